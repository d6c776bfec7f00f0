#include "invoicing/ui/AnalysisHooks.h"

namespace orvix::ui {

AnalysisHooks& analysisHooks() {
    static AnalysisHooks hooks;
    return hooks;
}

} // namespace orvix::ui
