// What the two chart windows share: the chart view, "Nyomtat" (the print
// dialog, then the chart scaled onto the page), "Mentés" (PNG or BMP),
// "Adatexport" (the chart's query to the delimited export) and "Bezár". The
// window keeps its place and size and takes the program's font size.
#pragma once

#include "core/ui/WindowDialogs.h"

#include <QDialog>
#include <QImage>
#include <QString>

class QAction;
class QToolBar;

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
QT_END_NAMESPACE

namespace orvix {
class Database;
class Dialogs;
} // namespace orvix

namespace orvix::ui {

class ChartWindow : public QDialog {
    Q_OBJECT

public:
    ~ChartWindow() override;

    QChart* chart() const;
    QChartView* chartView() const { return m_view; }
    QAction* action(const QString& objectName) const;

    // "Nyomtat", "Mentés", "Adatexport".
    void printChart();
    void saveChart();
    void exportData();

    // The chart as a picture of the view's size.
    QImage picture() const;

protected:
    // exportName: the proposed file of "Adatexport".
    ChartWindow(Database& db, const QString& name, const QString& title, const QString& exportName, QWidget* parent,
                Dialogs* dialogs);

    Database& db() const { return m_db; }
    Dialogs& dialogs() const { return *m_dialogs; }
    // The statement "Adatexport" hands over.
    virtual QString exportStatement() const = 0;
    // The tool bar with the shared buttons and, before "Bezár", extra.
    void finishWindow(const QList<QAction*>& extra);

private:
    Database& m_db;
    QString m_exportName;
    WindowDialogs m_dialogs;
    QChartView* m_view = nullptr;
};

} // namespace orvix::ui
