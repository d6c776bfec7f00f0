// "Forgalom elemzés": a year's sales of every product spread over the twelve
// months, in quantity (h1 … h12) and net value (hn1 … hn12), stored in the
// product table itself with their averages and totals; and the customer
// purchase totals ("Ügyfelek vásárlási értékei") of a period.
#pragma once

#include "analyses/ListBase.h"
#include "printing/Report.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace orvix {

class Database;
class Dialogs;
struct Settings;

inline const QString kTurnoverTitle = QStringLiteral("Forgalom elemzés");

// The panel of the window: "Forgalom elemzés  " before a generation,
// "Forgalom elemzés 2026 évre" after one.
QString turnoverPanelText(std::optional<int> year = std::nullopt);

// Generates the figures of the year: every product's h1 … h12 and hn1 …
// hn12 become the year's monthly sums of db and db × egysar over the lines
// of finalised documents (konyvelve "I") whose type has a prntip row; then
// hossz, hatlag, hnossz and hnatlag of every product not deleted. All in one
// transaction: an error leaves the figures of the previous generation as
// they were. progress counts the steps. Throws DbError with the engine's
// text.
void generateTurnover(Database& db, int year, const AnalysisProgress& progress = {});

// "Adatok generálása": asks the year ("Év megadás", "Add meg az évet!",
// preset to today's year) and generates it. The year generated, or nothing
// when the user cancelled, the year was not one (a message says so) or the
// engine failed (its message is shown).
std::optional<int> askAndGenerateTurnover(Database& db, Dialogs& dialogs, const QDate& today,
                                          const AnalysisProgress& progress = {});

struct TurnoverRow {
    QString cikkszam;
    QString cikkszam_nev;
    QString kategoria;
    std::array<double, 12> h{};  // quantities per month
    std::array<double, 12> hn{}; // net values per month
    double hatlag = 0, hossz = 0, hnatlag = 0, hnossz = 0;
};

// The window's rows: products not deleted, ordered by orderBy ("cikkszam",
// "cikkszam_nev" or "kategoria"; anything else means "cikkszam").
AnalysisQuery turnoverQuery(const QString& orderBy = QStringLiteral("cikkszam"));
std::vector<TurnoverRow> turnoverRows(Database& db, const QString& orderBy = QStringLiteral("cikkszam"));

// The two pages of the window.
enum class TurnoverPage { Quantity, Value };

// The month headings of a page ("jan", "febr" … on the quantity page, "jan",
// "feb" … on the value page), then "átlag" and "össz".
QStringList turnoverHeadings(TurnoverPage page);

// The report "Forgalom elemzés" (A4 landscape, report name
// "qrForgElemzes"), titled with the panel text, grouped by kategoria, the
// figures of the page shown.
report::Document layOutTurnoverReport(Database& db, const Settings& settings, const QString& panelText,
                                      TurnoverPage page, const QDateTime& printedAt = {});

// ---- Customer purchase totals ("Ügyfél TOP50") ----------------------------

inline const QString kCustomerTotalsTitle = QStringLiteral("Ügyfelek vásárlási értékei");

// The order of the list: by name ascending, the others descending.
enum class CustomerTotalsOrder { Name, Purchases, Net, Gross };

struct CustomerTotal {
    qint64 ugyfel = 0;
    QString ugyfel_nev;
    qint64 vasarlas = 0;
    double netto = 0;
    double brutto = 0;
};

// Per customer in ugyfel, the finalised invoices ("S"), credit notes ("J")
// and cancelling documents ("W") issued in the period: their number, net and
// gross sums.
AnalysisQuery customerTotalsQuery(const QDate& from, const QDate& to,
                                  CustomerTotalsOrder order = CustomerTotalsOrder::Net);
std::vector<CustomerTotal> customerTotals(Database& db, const QDate& from, const QDate& to,
                                          CustomerTotalsOrder order = CustomerTotalsOrder::Net);

// The panel: "2026.01.01 - 2026.12.31  ".
QString customerTotalsPanelText(const QDate& from, const QDate& to);

// The search box: the first row whose name starts with text (case and
// accents as typed compared without regard to case); -1 when the list is
// not in name order (number columns and descending orders find nothing).
int findCustomerTotal(const std::vector<CustomerTotal>& rows, CustomerTotalsOrder order, const QString& text);

// The report "Ügyfelek vásárlási értékei" (A4 portrait) in the given order.
report::Document layOutCustomerTotalsReport(Database& db, const Settings& settings, const QDate& from,
                                            const QDate& to, CustomerTotalsOrder order,
                                            const QDateTime& printedAt = {});

} // namespace orvix
