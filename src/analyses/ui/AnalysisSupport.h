// What the analysis windows share: a read-only table over the rows the
// analysis delivered (with the program's display formats and the highlighted
// columns), the paid-mark painter, and the outputs of their reports and
// lists (print-type dialog, preview or printer, delimited export, HTML page,
// mail, save dialog, print dialog), which the tests replace.
#pragma once

#include "core/HtmlExport.h"
#include "core/Mail.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <functional>
#include <utility>
#include <vector>

class QPrinter;
class QTableView;

namespace orvix {
class Database;
class Dialogs;
class PrintTarget;
namespace report {
struct Document;
}
} // namespace orvix

namespace orvix::ui {

// How a column shows its values.
enum class CellKind {
    Text,     // trimmed text
    Integer,  // whole number, right aligned
    Date,     // "yyyy.MM.dd"
    Money,    // the money picture of the settings (formatft)
    Quantity, // the quantity picture of the settings (formatdb)
    Picture,  // the column's own picture
    Tick      // "I": a ticked mark, anything else an empty one
};

struct AnalysisColumn {
    QString field;
    QString title;
    CellKind kind = CellKind::Text;
    QString picture; // CellKind::Picture
};

class AnalysisModel : public QAbstractTableModel {
public:
    // The value of a cell of the rows the model shows.
    using ValueOf = std::function<QVariant(int row, int column)>;

    explicit AnalysisModel(std::vector<AnalysisColumn> columns, QObject* parent = nullptr);

    void setRows(int count, ValueOf value);
    // The columns painted in the sort colour (cells and titles).
    void setHighlighted(const QList<int>& columns);
    QList<int> highlighted() const { return m_highlighted; }

    const AnalysisColumn& column(int c) const { return m_columns[size_t(c)]; }
    int columnOf(const QString& field) const;
    QVariant value(int row, int column) const;
    // The text the grid shows.
    QString text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<AnalysisColumn> m_columns;
    int m_count = 0;
    ValueOf m_value;
    QList<int> m_highlighted;
};

// Paints a Tick column as a check mark 3 pixels from the cell's left edge.
class TickDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Calls fit with the grid whenever its visible area changes size (the
// window's own resize comes before its layout has sized the grid).
void fitColumnsOnResize(QTableView* grid, std::function<void(QTableView* grid)> fit);

// The HTML page of a grid over an AnalysisModel: its visible columns with
// the shown texts; sums (field names separated by ";") with the columns'
// pictures; value and text of a field that is no column (the group field)
// come from extra.
HtmlList analysisHtmlList(const QTableView& grid, const AnalysisModel& model, const QString& title,
                          const QString& subtitle, const QString& sumList = {}, const QString& groupField = {},
                          std::function<QVariant(int row, const QString& field)> extra = {});

// The outputs the windows use; the program's own unless a test put its own in.
struct AnalysisOutputs {
    // The print-type dialog: 0 preview, 1 print, 2 delimited export, 3 HTML
    // (only with html), -1 cancelled; printer: proposed in, chosen out.
    std::function<int(QWidget* parent, QString& printer, bool html)> choosePrintType;
    // Where previews and prints of the reports go (null: the preview window
    // and the printers).
    PrintTarget* target = nullptr;
    // "Határolt szöveg export" over a statement, with the proposed file name.
    std::function<void(QWidget* parent, Database& db, const QString& select, const QString& fileName)> exportQuery;
    // The HTML export of a grid.
    std::function<void(QWidget* parent, const HtmlList& list)> exportHtml;
    // The e-mail composition window; true when the message was handed over.
    std::function<bool(QWidget* parent, const MailMessage& message)> mail;
    // The save dialog: the path and the filter chosen (empty path: cancelled).
    std::function<std::pair<QString, QString>(QWidget* parent, const QString& caption, const QString& proposed,
                                              const QStringList& filters)>
        saveFile;
    // The print dialog over printer; true when the user chose to print.
    std::function<bool(QWidget* parent, QPrinter& printer)> printDialog;
    // The name of the printer selected in the system (the turnover print's
    // proposal).
    std::function<QString()> systemPrinter;
};

AnalysisOutputs& analysisOutputs();
// Back to the program's own outputs.
void resetAnalysisOutputs();

// A report to the preview (print false) or to a printer (the named one when
// it is installed, else the system's default); a failed print is told.
void showReport(QWidget* parent, Dialogs& dialogs, const report::Document& doc, bool print,
                const QString& printer = {});

// The print-type dialog over a list report: 0 preview, 1 print on the chosen
// printer, 2 exportCsv, 3 exportHtml (offered only when given). layOut runs
// only for the preview and the print; its DbError is told.
void outputListReport(QWidget* parent, Dialogs& dialogs, const QString& proposedPrinter,
                      const std::function<report::Document()>& layOut, const std::function<void()>& exportCsv,
                      const std::function<void()>& exportHtml = {});

} // namespace orvix::ui
