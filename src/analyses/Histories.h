// The read-only views of the issued documents: the customer history
// ("Ügyféltörténet"), the account statement ("Ügyfél folyószámla"), the
// document summary per type ("Kiadott számlák időszakra") and the product
// history ("Cikktörténet"), each a query and its list report.
#pragma once

#include "analyses/ListBase.h"
#include "core/Dialogs.h"
#include "printing/Report.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace orvix {

class Database;
struct Settings;

// ---- Customer history -------------------------------------------------------

inline const QString kCustomerHistoryTitle = QStringLiteral("Ügyféltörténet");

struct CustomerHistoryRow {
    qint64 szla = 0;
    QDate dat_kiadva;
    qint64 ugyfel = 0;
    QString ugyfel_nev;
    QString szlatip;
    QString szlatip_nev;
    qint64 szlaszam = 0;
    double netto = 0, brutto = 0;
    QDate dat_fizhat;
    QString fizetve;
    double penzfizetve = 0, hatralek = 0;
};

// The finalised, not cancelled documents of the period of one customer (0:
// none, an empty history), ordered by szla.
AnalysisQuery customerHistoryQuery(qint64 customer, const QDate& from, const QDate& to);
std::vector<CustomerHistoryRow> customerHistory(Database& db, qint64 customer, const QDate& from, const QDate& to);
// The customer's name; empty for an unknown customer.
QString customerName(Database& db, qint64 customer);
// "Vevő  történet  " with the customer's name and the period.
QString customerHistoryPanelText(const QString& customerName, const QDate& from, const QDate& to);
report::Document layOutCustomerHistoryReport(Database& db, const Settings& settings, qint64 customer,
                                             const QDate& from, const QDate& to, const QDateTime& printedAt = {});

// ---- Account statement ------------------------------------------------------

inline const QString kAccountStatementTitle = QStringLiteral("Ügyfél folyószámla");

struct StatementRow {
    qint64 ugyfel = 0;
    QString ugyfel_nev;
    qint64 szlaszam = 0;
    QDate dat_kiadva, dat_fizhat;
    double netto = 0, brutto = 0;
    QString szallito, prntip;
    double penzfizetve = 0, hatralek = 0;
};

// The unpaid, finalised, not cancelled invoices, credit notes and cancelling
// documents ("S", "J", "M", "W") of every customer or of one, by customer
// name, customer and document number.
AnalysisQuery accountStatementQuery(std::optional<qint64> customer = std::nullopt);
std::vector<StatementRow> accountStatement(Database& db, std::optional<qint64> customer = std::nullopt);
// The report: a group per customer with "Ügyfél összesen", then "Mindösszesen".
report::Document layOutAccountStatement(Database& db, const Settings& settings,
                                        std::optional<qint64> customer = std::nullopt,
                                        const QDateTime& printedAt = {});

// ---- Document summary per type ---------------------------------------------

inline const QString kDocumentSummaryTitle = QStringLiteral("Kiadott számlák időszakra");

struct SummaryRow {
    QString prntip, prntip_nev;
    qint64 szlaszam = 0;
    QString ugyfel_nev;
    QDate dat_kiadva, dat_fizhat;
    QString mozgaz;
    double netto = 0, afa = 0, brutto = 0;
};

// The finalised, not cancelled documents of one type letter in the period,
// by number.
AnalysisQuery documentSummaryQuery(QChar type, const QDate& from, const QDate& to);
std::vector<SummaryRow> documentSummary(Database& db, QChar type, const QDate& from, const QDate& to);
report::Document layOutDocumentSummary(Database& db, QChar type, const QDate& from, const QDate& to,
                                       const QDateTime& printedAt = {});

// ---- Product history --------------------------------------------------------

inline const QString kProductHistoryTitle = QStringLiteral("Cikktörténet");

struct ProductHistoryRow {
    qint64 szla = 0;
    QString ugyfel_nev, prntip;
    qint64 szlaszam = 0;
    QDate dat_kiadva;
    QString prntip_nev;
    int sor = 0;
    QString cikkszam, cikkszam_nev;
    double db = 0, egysar = 0, netto = 0, afa = 0, brutto = 0;
};

// Every line of the product in every document (cancelled and unfinished
// ones too), ordered by orderBy (a column of the window: "prntip",
// "szlaszam", "dat_kiadva", "ugyfel_nev", "db", "egysar", "netto", "brutto";
// anything else means the document key), optionally within a period.
AnalysisQuery productHistoryQuery(const QString& code, const QString& orderBy = {},
                                  std::optional<Period> period = std::nullopt);
std::vector<ProductHistoryRow> productHistory(Database& db, const QString& code, const QString& orderBy = {},
                                              std::optional<Period> period = std::nullopt);
// The report "Cikktörténet" of the product's lines in the period
// (report name "qrCikkszam").
report::Document layOutProductHistoryReport(Database& db, const QString& code, const QDate& from,
                                            const QDate& to, const QDateTime& printedAt = {});

} // namespace orvix
