// What the list windows of the analyses share: the bold caption panel
// ("lblPanel"), the grid over an AnalysisModel with its column shares, the
// record position in the status bar following the current row, "Bezár",
// ordering by a clicked title, and showing a report.
#pragma once

#include "analyses/ui/AnalysisSupport.h"
#include "core/Dialogs.h"
#include "core/ui/ListWindow.h"

#include <QList>
#include <functional>
#include <vector>

class QHBoxLayout;
class QLabel;

namespace orvix::report {
struct Document;
}

namespace orvix::ui {

class AnalysisListWindow : public ListWindow {
    Q_OBJECT

public:
    AnalysisModel* model() const { return m_model; }
    QString panelText() const;
    QString positionText() const;

protected:
    AnalysisListWindow(const QString& name, const QString& title, QWidget* parent, Dialogs* dialogs);

    // "Bezár" (Escape), closing the window.
    QAction* addCloseAction();
    // The panel above the grid: the caption in bold ("lblPanel").
    QHBoxLayout* makeCaptionPanel(const QString& caption = {});
    // The caption of the panel, of makeCaptionPanel or makeSearchPanel.
    void setPanelText(const QString& text);
    // The grid over the columns (highlighted ones painted in the sort
    // colour), its column widths as shares of the visible width; the status
    // bar's position follows its current row.
    QTableView* makeAnalysisGrid(std::vector<AnalysisColumn> columns, const QList<int>& highlighted,
                                 std::vector<double> shares);
    // The record position of the rows the model shows.
    void updatePosition();
    // The current row of the grid, or -1 when there is none.
    int currentRow() const;
    // A clicked title orders by its column's field (into order) and
    // highlights it; false when it is not a column.
    bool orderByTitle(int column, QString& order);
    // A new period asked over period (caption: the dialog's title); false
    // when cancelled.
    bool askPeriod(const QString& caption, Period& period);
    // Runs read; an engine error it throws is told, and false returned.
    bool readTold(const std::function<void()>& read);
    // The report to the preview or to the printer; its DbError is told.
    void showAnalysisReport(const std::function<report::Document()>& layOut, bool toPrinter);

private:
    QLabel* panelLabel() const;

    AnalysisModel* m_model = nullptr;
};

} // namespace orvix::ui
