// "Ügyfelek vásárlási értékei" ("Ügyfél TOP50"): the customers of a period
// with the number of their documents, net and gross sums; a click on a
// column title orders by it, the search box finds a name in name order.
#pragma once

#include "analyses/Turnover.h"
#include "analyses/ui/AnalysisListWindow.h"

#include <vector>

namespace orvix::ui {

class Tfrm_Top50 : public AnalysisListWindow {
    Q_OBJECT

public:
    Tfrm_Top50(Database& db, const Period& period, QWidget* parent = nullptr, Dialogs* dialogs = nullptr);

    Period period() const { return m_period; }
    CustomerTotalsOrder order() const { return m_order; }
    const std::vector<CustomerTotal>& rows() const { return m_rows; }

    // "Időszak", "Nyomtatás"; a click on a column title.
    void changePeriod();
    void print();
    void titleClicked(int column);

private:
    void reload();
    void search(const QString& text);

    Database& m_db;
    Period m_period;
    CustomerTotalsOrder m_order = CustomerTotalsOrder::Net;
    std::vector<CustomerTotal> m_rows;
};

} // namespace orvix::ui
