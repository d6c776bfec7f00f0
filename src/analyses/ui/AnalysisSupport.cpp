#include "analyses/ui/AnalysisSupport.h"

#include "common/Database.h"
#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/ListLook.h"
#include "core/Locale.h"
#include "core/ui/Tfrm_Export.h"
#include "core/ui/Tfrm_HtmlExport.h"
#include "core/ui/Tfrm_Level.h"
#include "core/ui/WindowSupport.h"
#include "printing/InvoicePrint.h"
#include "printing/ui/PrintWindows.h"
#include "printing/ui/Tfrm_NyomValaszt.h"

#include <QApplication>
#include <QEvent>
#include <QDir>
#include <QFileDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTableView>

namespace orvix::ui {

// ---- AnalysisModel --------------------------------------------------------------

AnalysisModel::AnalysisModel(std::vector<AnalysisColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)) {}

void AnalysisModel::setRows(int count, ValueOf value) {
    beginResetModel();
    m_count = count;
    m_value = std::move(value);
    endResetModel();
}

void AnalysisModel::setHighlighted(const QList<int>& columns) {
    m_highlighted = columns;
    if (m_count > 0)
        Q_EMIT dataChanged(index(0, 0), index(m_count - 1, columnCount() - 1), {Qt::BackgroundRole});
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int AnalysisModel::columnOf(const QString& field) const {
    for (size_t c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].field == field)
            return int(c);
    return -1;
}

QVariant AnalysisModel::value(int row, int column) const {
    if (row < 0 || row >= m_count || column < 0 || column >= columnCount() || !m_value)
        return {};
    return m_value(row, column);
}

QString AnalysisModel::text(int row, int column) const {
    const QVariant v = value(row, column);
    if (!v.isValid() || v.isNull())
        return {};
    const AnalysisColumn& c = m_columns[size_t(column)];
    switch (c.kind) {
    case CellKind::Text:
        return v.toString().trimmed();
    case CellKind::Integer:
        return QString::number(v.toLongLong());
    case CellKind::Date:
        return formatDate(v.toDate());
    case CellKind::Money:
        return formatMoney(v.toDouble(), app().settings.formatft);
    case CellKind::Quantity:
        return formatQuantity(v.toDouble(), app().settings.formatdb);
    case CellKind::Picture:
        return formatFloat(c.picture, v.toDouble());
    case CellKind::Tick:
        return {};
    }
    return {};
}

int AnalysisModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_count;
}

int AnalysisModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant AnalysisModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const AnalysisColumn& c = m_columns[size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case Qt::EditRole:
        return value(index.row(), index.column());
    case Qt::CheckStateRole:
        return {};
    case Qt::TextAlignmentRole:
        switch (c.kind) {
        case CellKind::Integer:
        case CellKind::Money:
        case CellKind::Quantity:
        case CellKind::Picture:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    case Qt::BackgroundRole:
        return m_highlighted.contains(index.column()) ? QVariant(kSortColumnColor) : QVariant();
    default:
        return {};
    }
}

QVariant AnalysisModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[size_t(section)].title;
    if (role == Qt::BackgroundRole && m_highlighted.contains(section))
        return kSortColumnColor;
    return {};
}

// ---- TickDelegate ---------------------------------------------------------------

void TickDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    QStyleOptionButton box;
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, widget);
    box.rect = QRect(opt.rect.left() + 3, opt.rect.center().y() - h / 2, w, h);
    const bool ticked = index.data(Qt::EditRole).toString().trimmed() == QLatin1String("I");
    box.state = QStyle::State_Enabled | (ticked ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
}

// ---- Column widths ---------------------------------------------------------------

namespace {

class ColumnFitter : public QObject {
public:
    ColumnFitter(QTableView* grid, std::function<void(QTableView*)> fit)
        : QObject(grid), m_grid(grid), m_fit(std::move(fit)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            m_fit(m_grid);
        return QObject::eventFilter(watched, event);
    }

private:
    QTableView* m_grid;
    std::function<void(QTableView*)> m_fit;
};

} // namespace

void fitColumnsOnResize(QTableView* grid, std::function<void(QTableView* grid)> fit) {
    grid->viewport()->installEventFilter(new ColumnFitter(grid, std::move(fit)));
}

// ---- HTML page --------------------------------------------------------------------

HtmlList analysisHtmlList(const QTableView& grid, const AnalysisModel& model, const QString& title,
                          const QString& subtitle, const QString& sumList, const QString& groupField,
                          std::function<QVariant(int row, const QString& field)> extra) {
    HtmlList list;
    list.title = title;
    list.subtitle = subtitle;
    list.groupField = groupField;
    list.sumList = sumList;
    list.columns = gridColumns(grid, [&model](int c) { return model.column(c).field; });
    for (HtmlColumn& c : list.columns) {
        const int column = model.columnOf(c.field);
        if (column < 0)
            continue;
        const AnalysisColumn& ac = model.column(column);
        switch (ac.kind) {
        case CellKind::Integer:
            c.numeric = true;
            c.sumFormat = QStringLiteral("0");
            break;
        case CellKind::Money:
            c.numeric = true;
            c.sumFormat = displayPicture(app().settings.formatft);
            break;
        case CellKind::Quantity:
            c.numeric = true;
            c.sumFormat = displayPicture(app().settings.formatdb);
            break;
        case CellKind::Picture:
            c.numeric = true;
            c.sumFormat = ac.picture;
            break;
        default:
            break;
        }
    }
    list.gridWidth = grid.viewport()->width();
    list.rowCount = model.rowCount();
    const AnalysisModel* m = &model;
    list.value = [m, extra](int row, const QString& field) -> QVariant {
        const int column = m->columnOf(field);
        if (column >= 0)
            return m->value(row, column);
        return extra ? extra(row, field) : QVariant();
    };
    list.text = [m, extra](int row, const QString& field) -> QString {
        const int column = m->columnOf(field);
        if (column >= 0)
            return m->text(row, column);
        return extra ? extra(row, field).toString().trimmed() : QString();
    };
    return list;
}

// ---- Outputs ------------------------------------------------------------------------

namespace {

AnalysisOutputs programOutputs() {
    AnalysisOutputs o;
    o.choosePrintType = [](QWidget* parent, QString& printer, bool html) { return NyomValaszt(parent, printer, html); };
    o.exportQuery = [](QWidget* parent, Database& db, const QString& select, const QString& fileName) {
        exportQuery(parent, db, select, fileName);
    };
    o.exportHtml = [](QWidget* parent, const HtmlList& list) { htmlExport(parent, list); };
    o.mail = [](QWidget* parent, const MailMessage& message) { return ShowMailWindow(parent, message); };
    o.saveFile = [](QWidget* parent, const QString& caption, const QString& proposed, const QStringList& filters) {
        QString filter = filters.value(0);
        const QString path = QFileDialog::getSaveFileName(parent, caption, QDir(userFilesFolder()).filePath(proposed),
                                                          filters.join(QStringLiteral(";;")), &filter);
        return std::pair{path, filter};
    };
    o.printDialog = [](QWidget* parent, QPrinter& printer) {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    o.systemPrinter = [] { return QPrinterInfo::defaultPrinterName(); };
    return o;
}

} // namespace

AnalysisOutputs& analysisOutputs() {
    static AnalysisOutputs outputs = programOutputs();
    return outputs;
}

void resetAnalysisOutputs() {
    analysisOutputs() = programOutputs();
}

void showReport(QWidget* parent, Dialogs& dialogs, const report::Document& doc, bool print, const QString& printer) {
    PreviewTarget preview(parent);
    PrintTarget& target = analysisOutputs().target ? *analysisOutputs().target : preview;
    if (!print) {
        target.preview(doc);
        return;
    }
    const PrintSetup setup = printSetupFromApp();
    QString error;
    if (!target.print(doc, printerInstalled(setup, printer) ? printer : QString(), &error))
        dialogs.error(error.isEmpty() ? QStringLiteral("A nyomtatás nem sikerült.") : error);
}

void outputListReport(QWidget* parent, Dialogs& dialogs, const QString& proposedPrinter,
                      const std::function<report::Document()>& layOut, const std::function<void()>& exportCsv,
                      const std::function<void()>& exportHtml) {
    QString printer = proposedPrinter;
    const int choice = analysisOutputs().choosePrintType(parent, printer, bool(exportHtml));
    try {
        switch (choice) {
        case Tfrm_NyomValaszt::Preview:
            showReport(parent, dialogs, layOut(), false);
            break;
        case Tfrm_NyomValaszt::Print:
            showReport(parent, dialogs, layOut(), true, printer);
            break;
        case Tfrm_NyomValaszt::Csv:
            exportCsv();
            break;
        case Tfrm_NyomValaszt::Html:
            if (exportHtml)
                exportHtml();
            break;
        default:
            break; // cancelled
        }
    } catch (const DbError& e) {
        dialogs.error(e.text());
    }
}

} // namespace orvix::ui
