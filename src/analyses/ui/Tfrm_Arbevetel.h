// "Árbevétel alakulása": the monthly net or gross revenue of a range of
// months as bars with their average as a line; "Lista" prints the monthly
// figures.
#pragma once

#include "analyses/Revenue.h"
#include "analyses/ui/ChartWindow.h"

#include <vector>

namespace orvix::ui {

class Tfrm_Arbevetel : public ChartWindow {
    Q_OBJECT

public:
    // firstMonth, lastMonth: any day of the first and of the last month.
    Tfrm_Arbevetel(Database& db, const QDate& firstMonth, const QDate& lastMonth, bool gross,
                   QWidget* parent = nullptr, Dialogs* dialogs = nullptr);

    const std::vector<MonthSum>& sums() const { return m_sums; }

    // "Lista".
    void printList();

protected:
    QString exportStatement() const override;

private:
    void buildChart();

    QDate m_first;
    QDate m_last;
    bool m_gross;
    std::vector<MonthSum> m_sums;
};

} // namespace orvix::ui
