// The sales browser ("Értékesítések böngésző"): per product what the
// finalised documents of a period moved (quantity, net and gross value), its
// report "Értékesítések" and the e-mail text of the stock changes.
#pragma once

#include "analyses/ListBase.h"
#include "core/Mail.h"
#include "printing/Report.h"

#include <QDate>
#include <QString>
#include <vector>

namespace orvix {

class Database;
struct Settings;

inline const QString kSalesReportTitle = QStringLiteral("Értékesítések");

struct SalesRow {
    QString cikkszam;
    QString cikkszam_nev;
    double odb = 0;
    double netto = 0;
    double brutto = 0;
};

// Lines of finalised documents of every type issued in the period whose
// product is in cikkszam, summed per product, ordered by orderBy (a column:
// "cikkszam", "cikkszam_nev", "odb", "netto", "brutto"; anything else means
// the code), ascending.
AnalysisQuery salesQuery(const QDate& from, const QDate& to, const QString& orderBy = {});
std::vector<SalesRow> sales(Database& db, const QDate& from, const QDate& to, const QString& orderBy = {});

// The panel: "2026.01.01 - 2026.12.31  ".
QString salesPanelText(const QDate& from, const QDate& to);

// The e-mail body of the list: the title, the panel text, an empty line and
// the heading, then a line per row: the code cut or padded to 15 characters,
// the name to 21, the quantity and the gross value in the shortest general
// form padded on the left to 9 (never cut). Lines end with "\n".
QString salesMailBody(const std::vector<SalesRow>& rows, const QString& panelText);
// The message "E-Mail-ben" hands to the composition window: the recipient
// (the configuration's KEmil), the subject "Készletváltozások: " and the
// panel text, the body above.
MailMessage salesMail(const std::vector<SalesRow>& rows, const QString& panelText, const QString& recipient);

// The report "Értékesítések" (A4 portrait, report name "qrKeszletValtozas").
report::Document layOutSalesReport(Database& db, const Settings& settings, const QDate& from, const QDate& to,
                                   const QDateTime& printedAt = {});

} // namespace orvix
