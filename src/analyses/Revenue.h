// The revenue chart ("Árbevétel alakulása"): the monthly net and gross sums
// of the finalised invoices, credit notes and cancelling documents of a
// range of months, with their list report and a drawn chart; and the net
// sales of a period per product category ("Bevételek megoszlása").
//
// The monthly sums come from one grouped query on the caller's own
// connection, so two users drawing charts at once never see each other's
// months (the shared work table tmp_nyereseg is not used).
#pragma once

#include "analyses/ListBase.h"
#include "printing/Report.h"

#include <QColor>
#include <QDate>
#include <QImage>
#include <QString>
#include <optional>
#include <vector>

namespace orvix {

class Database;

inline const QString kRevenueTitle = QStringLiteral("Árbevétel alakulása");
inline const QString kCategoryTitle = QStringLiteral("Bevételek megoszlása");

// A month as the chart names it: "yyyymm".
QString monthText(const QDate& month);
// "202602" (also "2026.02", "2026-02", "2026.02.") as the first day of the
// month; nothing when the text is not a year and a month 01–12.
std::optional<QDate> parseMonth(const QString& text);

struct MonthSum {
    QString idoszak; // "yyyymm"
    double netto = 0;
    double brutto = 0;
};

// From the first day of the first month to the last day of the last month:
// the documents of type "S", "M", "J" and "W", finalised and not cancelled,
// summed per month of issue, by month (months without documents are not
// listed). Credit documents count with their stored signs.
AnalysisQuery revenueQuery(const QDate& firstMonth, const QDate& lastMonth);
std::vector<MonthSum> revenueSums(Database& db, const QDate& firstMonth, const QDate& lastMonth);

// The series a chart keeps: the net chart "Nettó" (bars, blue) and "Nettó
// átlag" (line, red); the gross chart "Bruttó" (bars, red) and "Bruttó
// átlag" (line, blue). The average line holds the bars' mean in every month.
struct ChartSeries {
    QString name;
    bool bars = true;
    QColor color;
    std::vector<double> values;
};
std::vector<ChartSeries> revenueSeries(const std::vector<MonthSum>& sums, bool gross);
QStringList revenueLabels(const std::vector<MonthSum>& sums);

// The chart drawn with QPainter: bars, the average line, the month labels
// and the legend, on a white ground. An empty range gives the axes alone.
QImage revenueChartImage(const std::vector<MonthSum>& sums, bool gross, const QSize& size = QSize(1200, 700));

// "Lista": the report "Árbevétel alakulása" (A4 portrait, report name
// "qrArbevetel") with "összesen" and "átlagosan" under the months.
report::Document layOutRevenueReport(Database& db, const QDate& firstMonth, const QDate& lastMonth,
                                     const QDateTime& printedAt = {});

struct CategoryShare {
    QString kategoria; // empty for products without a category
    double osszar = 0;
};

// Net sales (db × netto of the lines) of the finalised, not cancelled
// invoices ("S", "M") issued in the period, per category of the lines'
// products (lines without a product in cikkszam left out), by category.
AnalysisQuery categoryQuery(const QDate& from, const QDate& to);
std::vector<CategoryShare> categoryDistribution(Database& db, const QDate& from, const QDate& to);

// The pie drawn with QPainter: a flat slice per category (negative sums
// count as nothing), each marked with its label, on a white ground.
QImage categoryChartImage(const std::vector<CategoryShare>& shares, const QSize& size = QSize(900, 700));

} // namespace orvix
