// "Értékesítések böngésző": per product what the finalised documents of a
// period moved; printed as "Értékesítések", exported, or sent by e-mail as
// the list of stock changes.
#pragma once

#include "analyses/Sales.h"
#include "analyses/ui/AnalysisListWindow.h"

#include <vector>

class QMenu;

namespace orvix::ui {

class Tfrm_ErtBong : public AnalysisListWindow {
    Q_OBJECT

public:
    Tfrm_ErtBong(Database& db, const Period& period, QWidget* parent = nullptr, Dialogs* dialogs = nullptr);

    Period period() const { return m_period; }
    QString order() const { return m_order; }
    QMenu* popupMenu() const { return m_popup; }
    const std::vector<SalesRow>& rows() const { return m_rows; }

    void changePeriod();
    void print(bool toPrinter);
    void exportRows();
    void mail();
    void exportHtml();
    void titleClicked(int column);

private:
    void reload();

    Database& m_db;
    Period m_period;
    QString m_order = QStringLiteral("cikkszam");
    std::vector<SalesRow> m_rows;
    QMenu* m_popup = nullptr;
};

} // namespace orvix::ui
