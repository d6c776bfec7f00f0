// "Forgalom elemzés": the products not deleted with the twelve monthly
// figures of the last generation, on two pages ("Mennyiség" and "Nettó
// bevétel"); "Adatok generálása" asks a year and generates its figures,
// "Nyomtat" goes through the print-type dialog.
#pragma once

#include "analyses/Turnover.h"
#include "analyses/ui/AnalysisSupport.h"
#include "core/ui/ListWindow.h"

#include <optional>
#include <vector>

class QLabel;
class QProgressBar;
class QTabWidget;

namespace orvix::ui {

class Tfrm_ForgElemzes : public ListWindow {
    Q_OBJECT

public:
    Tfrm_ForgElemzes(Database& db, QWidget* parent = nullptr, Dialogs* dialogs = nullptr);

    QTableView* grid(TurnoverPage page) const;
    AnalysisModel* model(TurnoverPage page) const;
    QTabWidget* pages() const { return m_pages; }
    TurnoverPage shownPage() const;
    QString panelText() const;
    QString positionText() const;
    QProgressBar* progressBar() const { return m_progress; }
    QString order() const { return m_order; }
    const std::vector<TurnoverRow>& rows() const { return m_rows; }

    // "Adatok generálása", "Nyomtat"; a click on a column title.
    void generate();
    void print();
    void titleClicked(int column);

private:
    void reload(const QString& order);
    void updatePosition();
    void exportHtml();

    Database& m_db;
    std::vector<TurnoverRow> m_rows;
    QString m_order = QStringLiteral("cikkszam");
    QLabel* m_panel = nullptr;
    QTabWidget* m_pages = nullptr;
    AnalysisModel* m_models[2] = {};
    QTableView* m_grids[2] = {};
    QProgressBar* m_progress = nullptr;
};

} // namespace orvix::ui
