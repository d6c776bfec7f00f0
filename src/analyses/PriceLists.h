// "Árlista nyomtatás": the product master as a price list for a range of
// product categories, in three layouts (detailed, retail in two columns,
// compact in four columns), grouped by category or as one list.
#pragma once

#include "analyses/ListBase.h"
#include "printing/Report.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace orvix {

class Database;
struct Settings;

inline const QString kPriceListTitle = QStringLiteral("Árlista nyomtatás");

enum class PriceListLayout { Detailed, Retail, Compact };

struct PriceListOptions {
    PriceListLayout layout = PriceListLayout::Detailed;
    bool grouped = true;
    // Retail layout: the net price ("nettó") or the gross one ("bruttó").
    // The other layouts print both prices.
    bool net = true;
    QString from; // first category code, included
    QString to;   // last category code, included
};

// The products of the list: not deleted, with a category that has a row in
// kategoria, the category code between from and to (both included, compared
// as text); ordered by category and code, the ungrouped compact list by
// name. Columns: cikkszam, cikkszam_nev, kategoria, kategoria_nev, mert,
// kisker_ar (net price), br_kisker (gross price).
AnalysisQuery priceListQuery(const PriceListOptions& options);

// The category codes, in order, for the range boxes of the window.
QStringList categoryCodes(Database& db);

// The report name printed at the bottom right of the list's foot.
QString priceListReportName(const PriceListOptions& options);

// The price list as a report: A4 portrait (detailed, retail) or landscape
// (compact), the prices in the money format of the settings.
report::Document layOutPriceList(Database& db, const Settings& settings, const PriceListOptions& options,
                                 const QDateTime& printedAt = {});

} // namespace orvix
