#include "analyses/Histories.h"

#include "common/Database.h"
#include "core/Locale.h"
#include "core/Settings.h"
#include "core/TextUtil.h"
#include "printing/ListReport.h"

#include <QSqlQuery>

namespace orvix {

using report::Align;
using report::Band;

namespace {

QString moneyFormat(const Settings& settings) {
    return displayPicture(settings.formatft);
}

QString text(const QSqlQuery& q, int n) {
    return q.value(n).toString().trimmed();
}

double number(const QSqlQuery& q, int n) {
    return varFloat(q.value(n));
}

QString printedText(const QDateTime& at) {
    return at.toString(QStringLiteral("yyyy.MM.dd HH:mm:ss"));
}

// A group footer or summary line: the caption at the left and the sums of
// the columns named.
Band& sumBand(report::Report& r, Band::Kind kind, const QString& caption, const std::vector<ListColumn>& columns,
              const QStringList& summed, const QString& format, const QString& groupKey = {}) {
    Band& b = r.add(kind, 6);
    b.groupKey = groupKey;
    const double width = listWidth(r);
    b.items.push_back(report::line(0, 0.4, width, 0.4, 0.15));
    b.items.push_back(listText(0, 1.2, 60, caption, true));
    for (const ListColumn& c : columns)
        if (summed.contains(c.field))
            b.items.push_back(listSum(c, 1.2, format));
    return b;
}

} // namespace

// ---- Customer history -------------------------------------------------------

AnalysisQuery customerHistoryQuery(qint64 customer, const QDate& from, const QDate& to) {
    return {QStringLiteral(
                "SELECT szla.szla, szla.dat_kiadva, szla.ugyfel, ugyfel.ugyfel_nev, szla.prntip AS szlatip, "
                "prntip.prntip_nev AS szlatip_nev, szla.szlaszam, szla.netto, szla.brutto, szla.dat_fizhat, "
                "szla.fizetve, szla.penzfizetve, szla.brutto - COALESCE(szla.penzfizetve, 0) AS hatralek "
                "FROM szla INNER JOIN prntip ON prntip.prntip = szla.prntip "
                "INNER JOIN ugyfel ON ugyfel.ugyfel = szla.ugyfel "
                "WHERE szla.storno = 'N' AND szla.konyvelve = 'I' AND szla.dat_kiadva BETWEEN ? AND ? "
                "AND szla.ugyfel = ? ORDER BY szla.szla"),
            {isoDate(from), isoDate(to), customer}};
}

std::vector<CustomerHistoryRow> customerHistory(Database& db, qint64 customer, const QDate& from, const QDate& to) {
    return readRows<CustomerHistoryRow>(db, customerHistoryQuery(customer, from, to), [](const QSqlQuery& q) {
        CustomerHistoryRow r;
        r.szla = q.value(0).toLongLong();
        r.dat_kiadva = dateValue(q.value(1));
        r.ugyfel = q.value(2).toLongLong();
        r.ugyfel_nev = text(q, 3);
        r.szlatip = text(q, 4);
        r.szlatip_nev = text(q, 5);
        r.szlaszam = q.value(6).toLongLong();
        r.netto = number(q, 7);
        r.brutto = number(q, 8);
        r.dat_fizhat = dateValue(q.value(9));
        r.fizetve = text(q, 10);
        r.penzfizetve = number(q, 11);
        r.hatralek = number(q, 12);
        return r;
    });
}

QString customerName(Database& db, qint64 customer) {
    return db.queryText(QStringLiteral("SELECT ugyfel_nev FROM ugyfel WHERE ugyfel = ?"), {}, {customer}).trimmed();
}

QString customerHistoryPanelText(const QString& name, const QDate& from, const QDate& to) {
    return QStringLiteral("Vevő  történet  ") + name + QStringLiteral("  ") + periodText(from, to);
}

report::Document layOutCustomerHistoryReport(Database& db, const Settings& settings, qint64 customer,
                                             const QDate& from, const QDate& to, const QDateTime& printedAt) {
    const IssuerLines issuer = readIssuerLines(db);
    const QString money = moneyFormat(settings);
    const std::vector<ListColumn> columns{
        {QStringLiteral("dátum"), QStringLiteral("dat_kiadva"), 0, 22},
        {QStringLiteral("ssz."), QStringLiteral("szlaszam"), 24, 18, Align::Right},
        {QStringLiteral("kód"), QStringLiteral("szlatip"), 46, 10},
        {QStringLiteral("típus"), QStringLiteral("szlatip_nev"), 56, 60},
        {QStringLiteral("nettó"), QStringLiteral("netto"), 118, 35, Align::Right, money},
        {QStringLiteral("bruttó"), QStringLiteral("brutto"), 155, 35, Align::Right, money}};
    report::Report r = listReport(kCustomerHistoryTitle,
                                  {issuer.name, issuer.townLine(), issuer.cim, issuer.telefon, periodText(from, to),
                                   customerName(db, customer)},
                                  columns);
    for (const CustomerHistoryRow& h : customerHistory(db, customer, from, to))
        r.rows.push_back({{QStringLiteral("dat_kiadva"), h.dat_kiadva},
                          {QStringLiteral("szlaszam"), h.szlaszam},
                          {QStringLiteral("szlatip"), h.szlatip},
                          {QStringLiteral("szlatip_nev"), h.szlatip_nev},
                          {QStringLiteral("netto"), h.netto},
                          {QStringLiteral("brutto"), h.brutto}});
    addListReportFooter(r, kCustomerHistoryTitle, QStringLiteral("qrUgyfelTortenet"), printTime(printedAt));
    return report::layOut(r);
}

// ---- Account statement ------------------------------------------------------

AnalysisQuery accountStatementQuery(std::optional<qint64> customer) {
    AnalysisQuery query{
        QStringLiteral("SELECT szla.ugyfel, ugyfel.ugyfel_nev, szla.szlaszam, szla.dat_kiadva, szla.dat_fizhat, "
                       "szla.netto, szla.brutto, szla.mozgaz AS szallito, szla.prntip, szla.penzfizetve, "
                       "szla.brutto - COALESCE(szla.penzfizetve, 0) AS hatralek "
                       "FROM szla INNER JOIN ugyfel ON ugyfel.ugyfel = szla.ugyfel "
                       "WHERE szla.prntip IN ('S', 'J', 'M', 'W') AND szla.storno = 'N' AND szla.konyvelve = 'I' "
                       "AND szla.fizetve = 'N'"),
        {}};
    if (customer) {
        query.sql += QStringLiteral(" AND szla.ugyfel = ?");
        query.params << *customer;
    }
    // The customer key after the name keeps two customers of one name apart,
    // so that each gets its own group.
    query.sql += QStringLiteral(" ORDER BY ugyfel.ugyfel_nev, szla.ugyfel, szla.szlaszam");
    return query;
}

std::vector<StatementRow> accountStatement(Database& db, std::optional<qint64> customer) {
    return readRows<StatementRow>(db, accountStatementQuery(customer), [](const QSqlQuery& q) {
        StatementRow r;
        r.ugyfel = q.value(0).toLongLong();
        r.ugyfel_nev = text(q, 1);
        r.szlaszam = q.value(2).toLongLong();
        r.dat_kiadva = dateValue(q.value(3));
        r.dat_fizhat = dateValue(q.value(4));
        r.netto = number(q, 5);
        r.brutto = number(q, 6);
        r.szallito = text(q, 7);
        r.prntip = text(q, 8);
        r.penzfizetve = number(q, 9);
        r.hatralek = number(q, 10);
        return r;
    });
}

report::Document layOutAccountStatement(Database& db, const Settings& settings, std::optional<qint64> customer,
                                        const QDateTime& printedAt) {
    const IssuerLines issuer = readIssuerLines(db);
    const QString money = moneyFormat(settings);
    const QDateTime at = printTime(printedAt);
    const std::vector<ListColumn> columns{
        {QStringLiteral("számla"), QStringLiteral("szlaszam"), 4, 20, Align::Right},
        {QStringLiteral("dátum"), QStringLiteral("dat_kiadva"), 28, 22},
        {QStringLiteral("fiz.hat"), QStringLiteral("dat_fizhat"), 52, 22},
        {QStringLiteral("bruttó"), QStringLiteral("brutto"), 76, 32, Align::Right, money},
        {QStringLiteral("eddig fizetve"), QStringLiteral("penzfizetve"), 110, 32, Align::Right, money},
        {QString(), QStringLiteral("prntip"), 145, 6, Align::Center},
        {QStringLiteral("hátralék"), QStringLiteral("hatralek"), 153, 37, Align::Right, money}};
    report::Report r = listReport(kAccountStatementTitle,
                                  {QStringLiteral("Nem teljesült kifizetések"), printedText(at), issuer.name,
                                   issuer.townLine(), issuer.cim, issuer.telefon},
                                  columns);
    Band& head = r.add(Band::Kind::GroupHeader, 6);
    head.groupKey = QStringLiteral("ugyfel");
    report::Item name = report::field(QRectF(0, 1.5, 150, 3.8), QStringLiteral("ugyfel_nev"));
    name.style.bold = true;
    name.style.pointSize = 9;
    head.items.push_back(name);
    const QStringList summed{QStringLiteral("brutto"), QStringLiteral("penzfizetve"), QStringLiteral("hatralek")};
    sumBand(r, Band::Kind::GroupFooter, QStringLiteral("Ügyfél összesen"), columns, summed, money,
            QStringLiteral("ugyfel"));
    Band& all = sumBand(r, Band::Kind::Summary, QStringLiteral("Mindösszesen"), columns, summed, money);
    all.items.front() = report::line(0, 0.4, listWidth(r), 0.4, 0.4);
    for (const StatementRow& s : accountStatement(db, customer))
        r.rows.push_back({{QStringLiteral("ugyfel"), s.ugyfel},
                          {QStringLiteral("ugyfel_nev"), s.ugyfel_nev},
                          {QStringLiteral("szlaszam"), s.szlaszam},
                          {QStringLiteral("dat_kiadva"), s.dat_kiadva},
                          {QStringLiteral("dat_fizhat"), s.dat_fizhat},
                          {QStringLiteral("brutto"), s.brutto},
                          {QStringLiteral("penzfizetve"), s.penzfizetve},
                          {QStringLiteral("prntip"), s.prntip},
                          {QStringLiteral("hatralek"), s.hatralek}});
    addListReportFooter(r, kAccountStatementTitle, QStringLiteral("qrFolyoszamla"), at);
    return report::layOut(r);
}

// ---- Document summary per type ---------------------------------------------

AnalysisQuery documentSummaryQuery(QChar type, const QDate& from, const QDate& to) {
    return {QStringLiteral("SELECT szla.prntip, prntip.prntip_nev, szla.szlaszam, szla.ugyfel_nev, szla.dat_kiadva, "
                           "szla.dat_fizhat, szla.mozgaz, szla.netto, szla.afa, szla.brutto "
                           "FROM szla INNER JOIN prntip ON prntip.prntip = szla.prntip "
                           "WHERE szla.storno = 'N' AND szla.konyvelve = 'I' AND szla.dat_kiadva BETWEEN ? AND ? "
                           "AND szla.prntip = ? ORDER BY szla.prntip, szla.szlaszam"),
            {isoDate(from), isoDate(to), QString(type)}};
}

std::vector<SummaryRow> documentSummary(Database& db, QChar type, const QDate& from, const QDate& to) {
    return readRows<SummaryRow>(db, documentSummaryQuery(type, from, to), [](const QSqlQuery& q) {
        SummaryRow r;
        r.prntip = text(q, 0);
        r.prntip_nev = text(q, 1);
        r.szlaszam = q.value(2).toLongLong();
        r.ugyfel_nev = text(q, 3);
        r.dat_kiadva = dateValue(q.value(4));
        r.dat_fizhat = dateValue(q.value(5));
        r.mozgaz = text(q, 6);
        r.netto = number(q, 7);
        r.afa = number(q, 8);
        r.brutto = number(q, 9);
        return r;
    });
}

report::Document layOutDocumentSummary(Database& db, QChar type, const QDate& from, const QDate& to,
                                       const QDateTime& printedAt) {
    const IssuerLines issuer = readIssuerLines(db);
    const QString sums = QStringLiteral("### ### ### ##0");
    const std::vector<ListColumn> columns{
        {QStringLiteral("számla"), QStringLiteral("szlaszam"), 0, 16, Align::Right},
        {QStringLiteral("dátum"), QStringLiteral("dat_kiadva"), 18, 18},
        {QStringLiteral("fiz.hat"), QStringLiteral("dat_fizhat"), 37, 18},
        {QStringLiteral("nettó"), QStringLiteral("netto"), 56, 25, Align::Right, sums},
        {QStringLiteral("áfa"), QStringLiteral("afa"), 82, 22, Align::Right, sums},
        {QStringLiteral("bruttó"), QStringLiteral("brutto"), 105, 25, Align::Right, sums},
        {QString(), QStringLiteral("prntip"), 132, 5, Align::Center},
        {QStringLiteral("vevő"), QStringLiteral("ugyfel_nev"), 139, 51}};
    report::Report r = listReport(kDocumentSummaryTitle,
                                  {QStringLiteral("Sztornózott nélkül"), periodText(from, to), issuer.name,
                                   issuer.townLine(), issuer.cim, issuer.telefon},
                                  columns);
    Band& head = r.add(Band::Kind::GroupHeader, 6);
    head.groupKey = QStringLiteral("prntip");
    report::Item name = report::field(QRectF(0, 1.5, 150, 3.8), QStringLiteral("prntip_nev"));
    name.style.bold = true;
    name.style.pointSize = 9;
    head.items.push_back(name);
    sumBand(r, Band::Kind::GroupFooter, QStringLiteral("Összesen"), columns,
            {QStringLiteral("netto"), QStringLiteral("afa"), QStringLiteral("brutto")}, sums, QStringLiteral("prntip"));
    for (const SummaryRow& s : documentSummary(db, type, from, to))
        r.rows.push_back({{QStringLiteral("prntip"), s.prntip},
                          {QStringLiteral("prntip_nev"), s.prntip_nev},
                          {QStringLiteral("szlaszam"), s.szlaszam},
                          {QStringLiteral("dat_kiadva"), s.dat_kiadva},
                          {QStringLiteral("dat_fizhat"), s.dat_fizhat},
                          {QStringLiteral("netto"), s.netto},
                          {QStringLiteral("afa"), s.afa},
                          {QStringLiteral("brutto"), s.brutto},
                          {QStringLiteral("ugyfel_nev"), s.ugyfel_nev}});
    addListReportFooter(r, kDocumentSummaryTitle, QStringLiteral("qrKiadottSzamlak"), printTime(printedAt));
    return report::layOut(r);
}

// ---- Product history --------------------------------------------------------

AnalysisQuery productHistoryQuery(const QString& code, const QString& orderBy, std::optional<Period> period) {
    static const QStringList columns{QStringLiteral("prntip"), QStringLiteral("szlaszam"),
                                     QStringLiteral("dat_kiadva"), QStringLiteral("ugyfel_nev"),
                                     QStringLiteral("db"), QStringLiteral("egysar"),
                                     QStringLiteral("netto"), QStringLiteral("brutto")};
    const QString order = columns.contains(orderBy) ? orderBy + QStringLiteral(", szla.szla, szla_sor.sor")
                                                    : QStringLiteral("szla.szla, szla_sor.sor");
    AnalysisQuery query{
        QStringLiteral("SELECT szla.szla, szla.ugyfel_nev, szla.prntip, szla.szlaszam, szla.dat_kiadva, "
                       "prntip.prntip_nev, szla_sor.sor, szla_sor.cikkszam, szla_sor.cikkszam_nev, szla_sor.db, "
                       "szla_sor.netto AS egysar, szla_sor.netto * szla_sor.db AS netto, "
                       "szla_sor.afa * szla_sor.db AS afa, szla_sor.brutto * szla_sor.db AS brutto "
                       "FROM szla INNER JOIN szla_sor ON szla_sor.szla = szla.szla "
                       "INNER JOIN prntip ON prntip.prntip = szla.prntip "
                       "WHERE szla_sor.cikkszam = ?"),
        {code}};
    if (period) {
        query.sql += QStringLiteral(" AND szla.dat_kiadva BETWEEN ? AND ?");
        query.params << isoDate(period->from) << isoDate(period->to);
    }
    query.sql += QStringLiteral(" ORDER BY ") + order;
    return query;
}

std::vector<ProductHistoryRow> productHistory(Database& db, const QString& code, const QString& orderBy,
                                              std::optional<Period> period) {
    const AnalysisQuery query = productHistoryQuery(code, orderBy, period);
    return readRows<ProductHistoryRow>(db, query, [](const QSqlQuery& q) {
        ProductHistoryRow r;
        r.szla = q.value(0).toLongLong();
        r.ugyfel_nev = text(q, 1);
        r.prntip = text(q, 2);
        r.szlaszam = q.value(3).toLongLong();
        r.dat_kiadva = dateValue(q.value(4));
        r.prntip_nev = text(q, 5);
        r.sor = q.value(6).toInt();
        r.cikkszam = text(q, 7);
        r.cikkszam_nev = text(q, 8);
        r.db = number(q, 9);
        r.egysar = number(q, 10);
        r.netto = number(q, 11);
        r.afa = number(q, 12);
        r.brutto = number(q, 13);
        return r;
    });
}

report::Document layOutProductHistoryReport(Database& db, const QString& code, const QDate& from, const QDate& to,
                                            const QDateTime& printedAt) {
    const IssuerLines issuer = readIssuerLines(db);
    const QString amounts = QStringLiteral("### ### ##0.##");
    const std::vector<ListColumn> columns{
        {QStringLiteral("bizonylat"), QStringLiteral("szlaszam"), 0, 14, Align::Right},
        {QStringLiteral("típus"), QStringLiteral("prntip_nev"), 16, 28},
        {QStringLiteral("dátum"), QStringLiteral("dat_kiadva"), 45, 17},
        {QStringLiteral("sor"), QStringLiteral("sor"), 62, 7, Align::Right},
        {QStringLiteral("egys.ár"), QStringLiteral("egysar"), 70, 18, Align::Right, amounts},
        {QStringLiteral("ügyfél"), QStringLiteral("ugyfel_nev"), 90, 40},
        {QStringLiteral("nettó"), QStringLiteral("netto"), 131, 20, Align::Right, amounts},
        {QStringLiteral("áfa"), QStringLiteral("afa"), 152, 17, Align::Right, amounts},
        {QStringLiteral("bruttó"), QStringLiteral("brutto"), 170, 20, Align::Right, amounts}};
    report::Report r = listReport(kProductHistoryTitle,
                                  {periodText(from, to), issuer.name, issuer.townLine(), issuer.cim, issuer.telefon},
                                  columns);
    Band& head = r.add(Band::Kind::GroupHeader, 6);
    head.groupKey = QStringLiteral("cikkszam");
    report::Item c = report::field(QRectF(0, 1.5, 40, 3.8), QStringLiteral("cikkszam"));
    c.style.bold = true;
    c.style.pointSize = 9;
    head.items.push_back(c);
    c.field = QStringLiteral("cikkszam_nev");
    c.rect = QRectF(42, 1.5, 148, 3.8);
    head.items.push_back(c);
    // The group is headed by the product master's name; the lines' own
    // names (typed on each document) vary.
    const QString masterName =
        db.queryText(QStringLiteral("SELECT cikkszam_nev FROM cikkszam WHERE cikkszam = ?"), {}, {code}).trimmed();
    for (const ProductHistoryRow& p : productHistory(db, code, {}, Period{from, to}))
        r.rows.push_back({{QStringLiteral("cikkszam"), p.cikkszam},
                          {QStringLiteral("cikkszam_nev"), masterName.isEmpty() ? p.cikkszam_nev : masterName},
                          {QStringLiteral("szlaszam"), p.szlaszam},
                          {QStringLiteral("prntip_nev"), p.prntip_nev},
                          {QStringLiteral("dat_kiadva"), p.dat_kiadva},
                          {QStringLiteral("sor"), p.sor},
                          {QStringLiteral("egysar"), p.egysar},
                          {QStringLiteral("ugyfel_nev"), p.ugyfel_nev},
                          {QStringLiteral("netto"), p.netto},
                          {QStringLiteral("afa"), p.afa},
                          {QStringLiteral("brutto"), p.brutto}});
    addListReportFooter(r, kProductHistoryTitle, QStringLiteral("qrCikkszam"), printTime(printedAt));
    return report::layOut(r);
}

} // namespace orvix
