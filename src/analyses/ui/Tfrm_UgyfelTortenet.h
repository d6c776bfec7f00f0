// "Ügyféltörténet": the finalised, not cancelled documents of one customer
// in a period; "Ugrás" closes the window returning the current document,
// which the main window then shows.
#pragma once

#include "analyses/Histories.h"
#include "analyses/ui/AnalysisListWindow.h"

#include <functional>
#include <optional>
#include <vector>

namespace orvix::ui {

class Tfrm_UgyfelTortenet : public AnalysisListWindow {
    Q_OBJECT

public:
    // customer 0: none (an empty history, "Ügyfél" chooses one).
    Tfrm_UgyfelTortenet(Database& db, qint64 customer, const Period& period, QWidget* parent = nullptr,
                        Dialogs* dialogs = nullptr);

    // The customer chooser of "Ügyfél" (positioned on the current customer);
    // tests put their own in.
    using CustomerChooser = std::function<std::optional<qint64>(qint64 current)>;
    void setCustomerChooser(CustomerChooser chooser) { m_chooseCustomer = std::move(chooser); }

    qint64 customer() const { return m_customer; }
    Period period() const { return m_period; }
    const std::vector<CustomerHistoryRow>& rows() const { return m_rows; }
    // The document chosen with "Ugrás".
    std::optional<qint64> chosen() const { return m_chosen; }

    void changeCustomer();
    void changePeriod();
    void jump();
    void print(bool toPrinter);
    void exportRows();
    void exportHtml();

private:
    void reload();

    Database& m_db;
    qint64 m_customer;
    Period m_period;
    std::vector<CustomerHistoryRow> m_rows;
    CustomerChooser m_chooseCustomer;
    std::optional<qint64> m_chosen;
};

} // namespace orvix::ui
