// The page foot every list report shares: "oldal: " and the page number with
// the product label at the left, the maker's web address in the centre, the
// print date and time, the report's title and its name at the right.
#pragma once

#include "printing/Report.h"

#include <QDateTime>
#include <QString>

namespace orvix {

inline const QString kProductLabel = QStringLiteral("Orvix Számla");

// Adds the page-footer band (12 mm) to a report of the given width (190 mm:
// A4 portrait; 277 mm: A4 landscape).
void addListReportFooter(report::Report& r, const QString& title, const QString& reportName,
                         const QDateTime& printedAt, const QString& productLabel = kProductLabel,
                         double width = 190);

} // namespace orvix
