// What the analyses share: a query with its bound values (for the windows'
// models and for the delimited export), the issuer's lines of the list
// reports' page header, the period texts, and the skeleton of a list report
// (page header with the title and the issuer, column headings, one detail
// row per query row, the shared page foot).
#pragma once

#include "printing/Report.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

class QSqlQuery;

namespace orvix {

class Database;

// A statement and the values bound to its "?" places, in order.
struct AnalysisQuery {
    QString sql;
    QVariantList params;
    // The statement with its values written in as literals, for the
    // delimited export, which takes a statement text alone.
    QString inlined() const;
};

// Runs the query and hands each of its records to each, in order.
void forEachRecord(Database& db, const AnalysisQuery& query,
                   const std::function<void(const QSqlQuery&)>& each);

// The rows of the query, each read from its record by read.
template <typename Row, typename Read>
std::vector<Row> readRows(Database& db, const AnalysisQuery& query, Read read) {
    std::vector<Row> rows;
    forEachRecord(db, query, [&rows, &read](const QSqlQuery& q) { rows.push_back(read(q)); });
    return rows;
}

// Progress of a long operation: value out of maximum.
using AnalysisProgress = std::function<void(int value, int maximum)>;

// The issuer's name, postal code, town, street address and telephone.
struct IssuerLines {
    QString name;
    QString irsz;
    QString varos;
    QString cim; // street address with its public-space type and house number
    QString telefon;
    // "irsz varos, cim": the address line of the list reports' page header.
    QString addressLine() const;
    // "irsz, varos".
    QString townLine() const;
};
IssuerLines readIssuerLines(Database& db);

// "yyyy.MM.dd - yyyy.MM.dd".
QString periodText(const QDate& from, const QDate& to);
// The date as the engine stores it ("2026-12-31"), for bound values.
QString isoDate(const QDate& date);
// A date read from the engine (ISO text or a date value).
QDate dateValue(const QVariant& v);

// One column of a list report: heading, field, position and width in
// millimetres, alignment and number picture.
struct ListColumn {
    QString heading;
    QString field;
    double x = 0;
    double width = 20;
    report::Align align = report::Align::Left;
    QString format;
};

// The skeleton of a list report: page header (title in bold, then each of
// headerLines), a column-heading band, a detail band with the columns, but
// no page foot (addListReportFooter comes last, after the caller's group
// and summary bands). Width 190 mm (A4 portrait) or 277 mm (landscape).
report::Report listReport(const QString& title, const QStringList& headerLines,
                          const std::vector<ListColumn>& columns, bool landscape = false);

// The width of the printable area of a list report.
double listWidth(const report::Report& r);

// A text item of a list report (8 pt unless given).
report::Item listText(double x, double y, double w, const QString& text, bool bold = false,
                      report::Align align = report::Align::Left, double pointSize = 8);
// A sum item: the sum of field over the band's group (or over every row).
report::Item listSum(const ListColumn& column, double y, const QString& format, bool bold = true);

// The time a report names in its foot: the given one, or now.
QDateTime printTime(const QDateTime& printedAt);

} // namespace orvix
