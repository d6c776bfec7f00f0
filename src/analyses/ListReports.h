// The printed lists of the main window: the product master ("Cikktörzs"),
// the customer master ("Ügyféltörzs"), address labels, the purchases of one
// customer ("Kiadott számlák ügyfelenként"), the document values by VAT rate
// ("Számlaérték ÁFA kulcsonként"), and the print of any list grid.
#pragma once

#include "analyses/ListBase.h"
#include "printing/Report.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace orvix {

class Database;
struct Settings;

inline const QString kProductListTitle = QStringLiteral("Cikktörzs");
inline const QString kCustomerListTitle = QStringLiteral("Ügyféltörzs");
inline const QString kPurchasesTitle = QStringLiteral("Kiadott számlák ügyfelenként");
inline const QString kVatByRateTitle = QStringLiteral("Számlaérték ÁFA kulcsonként");

// "Cikktörzs": the products not deleted by category and code.
AnalysisQuery productListQuery();
report::Document layOutProductList(Database& db, const QDateTime& printedAt = {});

// "Ügyféltörzs": the customers not deleted by name, three lines each.
AnalysisQuery customerListQuery();
report::Document layOutCustomerList(Database& db, const QDateTime& printedAt = {});

// ---- Address labels ----------------------------------------------------------

// A label sheet: columns of labels of a height, the page's side and top
// (and bottom) margins, all in millimetres.
struct LabelSheet {
    int columns = 1;
    double labelHeight = 0;
    double sideMargin = 0;
    double topMargin = 0;
};

// The size (points) and the distance from the label's top edge (mm) of one
// text line of a label.
struct LabelLine {
    double pointSize = 0;
    double top = 0;
};
struct LabelLines {
    LabelLine name, town, street, postcode;
};
// The lines of a label of the height: the lowest bracket (50, 40, 32, 24 mm)
// that the height is under, or the one of 50 mm and more.
LabelLines labelLines(double labelHeight);

// The width of a label's text lines: the printable width shared by the
// columns, less 4 mm.
double labelLineWidth(const LabelSheet& sheet);

// Why the sheet cannot be printed (in Hungarian), or nothing when it can.
std::optional<QString> labelSheetError(const LabelSheet& sheet);

// The layout of the label-layout table (cimke) of the name, or nothing.
std::optional<LabelSheet> labelSheetNamed(Database& db, const QString& name);

// Every customer (deleted ones too) by name, one label each, filling each
// row of the sheet from the left; no page header or foot. The sheet must be
// one that labelSheetError accepts.
report::Document layOutLabels(Database& db, const LabelSheet& sheet);

// ---- Document reports ----------------------------------------------------------

// The posted invoices, credit notes and cancelling documents (S, J, W) of the
// customer issued in the period, cancelled ones left out, with their line
// sums per VAT rate slot; by name, then document.
AnalysisQuery customerPurchasesQuery(qint64 customer, const QDate& from, const QDate& to);
report::Document layOutCustomerPurchases(Database& db, const Settings& settings, qint64 customer, const QDate& from,
                                         const QDate& to, const QDateTime& printedAt = {});

// The posted S, J and W documents (cancelled ones too) whose performance
// date is in the period, with their line sums per VAT rate slot; by
// document.
AnalysisQuery vatByRateQuery(const QDate& from, const QDate& to);
report::Document layOutVatByRate(Database& db, const Settings& settings, const QDate& from, const QDate& to,
                                 const QDateTime& printedAt = {});

// "S00012": the document kind and its number written with at least five
// digits.
QString documentNumberText(const QString& kind, qint64 number);

// The title of a VAT rate slot's column group ("27%").
QString vatGroupTitle(double rate);

// ---- Grid print ----------------------------------------------------------------

struct GridPrintColumn {
    QString title;
    QString field;
    int width = 0; // on screen, in pixels
    report::Align align = report::Align::Left;
};

struct GridPrint {
    QString title;
    bool portrait = true;
    double pointSize = 8;
    int gridWidth = 0; // the grid's whole width on screen, in pixels
    std::vector<GridPrintColumn> columns;
    std::vector<QVariantMap> rows;
};

// The length of a report pixel in millimetres.
inline constexpr double kReportPixel = 25.4 / 96.0 / 0.8;

// The columns' places on the page: left edge and width in millimetres.
std::vector<std::pair<double, double>> gridColumnPlaces(const GridPrint& grid);

report::Document layOutGrid(const GridPrint& grid, const QDateTime& printedAt = {});

} // namespace orvix
