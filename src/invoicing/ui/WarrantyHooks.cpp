#include "invoicing/ui/WarrantyHooks.h"

namespace orvix::ui {

WarrantyHooks& warrantyHooks() {
    static WarrantyHooks hooks;
    return hooks;
}

} // namespace orvix::ui
