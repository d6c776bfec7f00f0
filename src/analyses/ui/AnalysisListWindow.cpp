#include "analyses/ui/AnalysisListWindow.h"

#include "common/Database.h"
#include "core/Dialogs.h"
#include "printing/Report.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>

namespace orvix::ui {

AnalysisListWindow::AnalysisListWindow(const QString& name, const QString& title, QWidget* parent,
                                       Dialogs* dialogs)
    : ListWindow(name, title, parent, dialogs) {}

QString AnalysisListWindow::panelText() const {
    return panelLabel()->text();
}

QString AnalysisListWindow::positionText() const {
    return positionLabel()->text();
}

QAction* AnalysisListWindow::addCloseAction() {
    QAction* aBezar = addListAction(QStringLiteral("aBezar"), QStringLiteral("Bezár"), Qt::Key_Escape);
    connect(aBezar, &QAction::triggered, this, &QDialog::reject);
    return aBezar;
}

QHBoxLayout* AnalysisListWindow::makeCaptionPanel(const QString& caption) {
    auto* label = new QLabel(caption, this);
    label->setObjectName(QStringLiteral("lblPanel"));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    auto* panel = new QHBoxLayout;
    panel->setContentsMargins(6, 4, 6, 4);
    panel->addWidget(label, 1);
    return panel;
}

QLabel* AnalysisListWindow::panelLabel() const {
    return findChild<QLabel*>(QStringLiteral("lblPanel"));
}

void AnalysisListWindow::setPanelText(const QString& text) {
    panelLabel()->setText(text);
}

QTableView* AnalysisListWindow::makeAnalysisGrid(std::vector<AnalysisColumn> columns,
                                                 const QList<int>& highlighted, std::vector<double> shares) {
    m_model = new AnalysisModel(std::move(columns), this);
    m_model->setHighlighted(highlighted);
    QTableView* g = makeGrid(m_model);
    connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &AnalysisListWindow::updatePosition);
    fitColumnsOnResize(g, [shares = std::move(shares)](QTableView* grid) {
        fitColumnShares(grid, shares, grid->viewport()->width());
    });
    return g;
}

void AnalysisListWindow::updatePosition() {
    showPosition(m_model->rowCount(), grid()->currentIndex().isValid() ? grid()->currentIndex().row() : -1);
}

int AnalysisListWindow::currentRow() const {
    const int row = grid()->currentIndex().row();
    return row >= 0 && row < m_model->rowCount() ? row : -1;
}

bool AnalysisListWindow::orderByTitle(int column, QString& order) {
    if (column < 0 || column >= m_model->columnCount())
        return false;
    order = m_model->column(column).field;
    m_model->setHighlighted({column});
    return true;
}

bool AnalysisListWindow::askPeriod(const QString& caption, Period& period) {
    const std::optional<Period> chosen = dialogs().inputPeriod(caption, period);
    if (!chosen)
        return false;
    period = *chosen;
    return true;
}

bool AnalysisListWindow::readTold(const std::function<void()>& read) {
    try {
        read();
        return true;
    } catch (const DbError& e) {
        dialogs().error(e.text());
        return false;
    }
}

void AnalysisListWindow::showAnalysisReport(const std::function<report::Document()>& layOut, bool toPrinter) {
    readTold([&] { showReport(this, dialogs(), layOut(), toPrinter); });
}

} // namespace orvix::ui
