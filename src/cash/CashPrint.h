// The printed forms of the cash book: the cash voucher ("pénztárbizonylat")
// of one entry, two identical copies on one A4 page, and the cash report
// ("Cassa") of one desk for a period. Both only read the cash book, its desks
// and movement types, the document kinds and the issuer (tulajdonos).
#pragma once

#include "core/Dialogs.h"
#include "printing/InvoicePrint.h"
#include "printing/Report.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace orvix {

class Database;

inline const QString kVoucherIncomeTitle = QStringLiteral("Bevételi pénztárbizonylat");
inline const QString kVoucherExpenseTitle = QStringLiteral("Kiadási pénztárbizonylat");
inline const QString kVoucherIncomeInstruction = QStringLiteral("A pénztár vételezzen be az alábbiak szerint:");
inline const QString kVoucherExpenseInstruction = QStringLiteral("A pénztár fizessen az alábbiak szerint:");
inline const QString kCashReportTitle = QStringLiteral("Cassa");
inline const QString kCashReportLayout = QStringLiteral("qrCassa");
inline const QString kCashReportCsv = QStringLiteral("cassa.csv");
inline const QString kCashOpeningBalance = QStringLiteral("Nyitó egyenleg");
inline const QString kCashClosingBalance = QStringLiteral("Záró egyenleg");

// The balance a desk's period opens and closes with: the balance after the
// last entry (in key order) dated before the period, and after the last one
// dated up to its end; 0 before the desk's first entry.
struct CashPeriodBalances {
    double opening = 0;
    double closing = 0;
};
CashPeriodBalances cashPeriodBalances(Database& db, qint64 desk, const QDate& from, const QDate& to);

// The voucher number printed for an entry: the desk and the desk's own
// counter in one, (desk + 1) × 100000 + bizszam.
qint64 printedVoucherNumber(qint64 desk, qint64 bizszam);

// What a voucher prints of one entry.
struct CashVoucher {
    qint64 number = 0;     // printedVoucherNumber
    QString partner;       // ugyfel_nev
    QDate date;            // datum
    int szorzo = 1;        // direction of the movement type
    double amount = 0;     // the money taken in or paid out, never negative
    QString text;          // type name + " (" + comment + ")"
    bool income() const { return szorzo == 1; }
};

// The voucher of an entry; empty when the entry does not exist or its
// movement type is missing from cassatip (such an entry has no voucher).
// Throws DbError.
std::optional<CashVoucher> readCashVoucher(Database& db, qint64 entry);

// Why an entry has no voucher, as the user is told: it does not exist, or its
// movement type is missing. Empty when it has one.
QString cashVoucherProblem(Database& db, qint64 entry);

// The voucher page: the two copies "1. példány" and "2. példány" one under
// the other, amounts in the money format of the settings (formatft).
report::Document layOutCashVoucher(Database& db, const PrintSetup& setup, const CashVoucher& voucher);

// "Nyomtat (pénztárbizonylat)" (print set: on the system default printer) and
// "Nyomtatási kép (pénztárbizonylat)" (preview). An entry without a voucher
// is told with a message and nothing is printed. True when printed or shown.
bool PenztarBizonylat(Database& db, Dialogs& dialogs, const PrintSetup& setup, PrintTarget& target, qint64 entry,
                      bool print);

// The report query of a desk and period as a statement of its own (the CSV
// export reads it): voucher number as bizszam, cassa, ugyfel_nev, cassak,
// cassak_nev, vat, datum, cassatip_nev, osszeg, penzvan as zaro, mozgas,
// mozgaz, prntip, megjegyzes, prntip_nev; ordered by cassa. osszeg carries
// the sign of the movement type (hand entries store it signed, entries
// booked from documents unsigned), so that every amount moves the balance
// the way it reads.
QString cashReportSelect(qint64 desk, const QDate& from, const QDate& to);

// The cash report "Cassa" of a desk and period (both days included): the
// head with the period, the desk and the issuer on every page, one row per
// entry, the foot with the page number. An empty period prints the heads.
report::Document layOutCashReport(Database& db, const PrintSetup& setup, qint64 desk, const QDate& from,
                                  const QDate& to);

// Where "Lista" sends the cash report, as chosen in the print-type dialog.
enum class CashReportOutput { Preview, Print, Csv };

// "Lista": the report previewed, printed on the chosen printer (the system
// default when that one is not installed), or its query handed to the
// delimited-text export (exportCsv gets the statement and the file name).
// Errors are told through dialogs. True when done.
bool CassaLista(Database& db, Dialogs& dialogs, const PrintSetup& setup, PrintTarget& target, qint64 desk,
                const Period& period, CashReportOutput output, const QString& printer,
                const std::function<void(const QString& select, const QString& fileName)>& exportCsv);

} // namespace orvix
