// "Bevételek megoszlása": the net sales of a period per product category as
// a flat pie with a labelled slice per category.
#pragma once

#include "analyses/Revenue.h"
#include "analyses/ui/ChartWindow.h"
#include "core/Dialogs.h"

#include <vector>

namespace orvix::ui {

class Tfrm_Megoszlas : public ChartWindow {
    Q_OBJECT

public:
    Tfrm_Megoszlas(Database& db, const Period& period, QWidget* parent = nullptr, Dialogs* dialogs = nullptr);

    const std::vector<CategoryShare>& shares() const { return m_shares; }

protected:
    QString exportStatement() const override;

private:
    Period m_period;
    std::vector<CategoryShare> m_shares;
};

} // namespace orvix::ui
