#include "analyses/Sales.h"

#include "common/Database.h"
#include "core/Locale.h"
#include "core/Settings.h"
#include "core/TextUtil.h"
#include "printing/ListReport.h"

#include <QSqlQuery>

namespace orvix {

using report::Align;
using report::Band;

AnalysisQuery salesQuery(const QDate& from, const QDate& to, const QString& orderBy) {
    static const QStringList columns{QStringLiteral("cikkszam_nev"), QStringLiteral("odb"), QStringLiteral("netto"),
                                     QStringLiteral("brutto")};
    const QString order = columns.contains(orderBy) ? orderBy + QStringLiteral(", cikkszam.cikkszam")
                                                    : QStringLiteral("cikkszam.cikkszam");
    // The lines are summed per code with a plain byte comparison (the
    // Hungarian collation of the column gives the same equality but costs
    // three times as much when the engine sorts 150 000 lines of a year by
    // it), then joined to their products.
    return {QStringLiteral("SELECT cikkszam.cikkszam, cikkszam.cikkszam_nev, SUM(g.odb) AS odb, SUM(g.netto) AS netto, "
                           "SUM(g.brutto) AS brutto FROM ("
                           "SELECT szla_sor.cikkszam || '' AS kod, SUM(szla_sor.db) AS odb, "
                           "SUM(szla_sor.db * szla_sor.netto) AS netto, SUM(szla_sor.db * szla_sor.brutto) AS brutto "
                           "FROM szla INNER JOIN szla_sor ON szla_sor.szla = szla.szla "
                           "INNER JOIN prntip ON prntip.prntip = szla.prntip "
                           "WHERE szla.konyvelve = 'I' AND szla.dat_kiadva BETWEEN ? AND ? "
                           "GROUP BY szla_sor.cikkszam || '') g "
                           "INNER JOIN cikkszam ON cikkszam.cikkszam = g.kod "
                           "GROUP BY cikkszam.cikkszam, cikkszam.cikkszam_nev ORDER BY ") +
                order,
            {isoDate(from), isoDate(to)}};
}

std::vector<SalesRow> sales(Database& db, const QDate& from, const QDate& to, const QString& orderBy) {
    return readRows<SalesRow>(db, salesQuery(from, to, orderBy), [](const QSqlQuery& q) {
        return SalesRow{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                        varFloat(q.value(2)), varFloat(q.value(3)), varFloat(q.value(4))};
    });
}

QString salesPanelText(const QDate& from, const QDate& to) {
    return periodText(from, to) + QStringLiteral("  ");
}

QString salesMailBody(const std::vector<SalesRow>& rows, const QString& panelText) {
    QStringList lines{QStringLiteral("Készletek, és készletváltozások"), panelText, QString(),
                      QStringLiteral("cikkszám       megnevezés                  db   bruttó")};
    for (const SalesRow& r : rows)
        lines << fixedWidth(r.cikkszam, 15) + fixedWidth(r.cikkszam_nev, 21) + padLeft(r.odb, 9) +
                     padLeft(r.brutto, 9);
    return lines.join(u'\n') + u'\n';
}

MailMessage salesMail(const std::vector<SalesRow>& rows, const QString& panelText, const QString& recipient) {
    MailMessage m;
    m.recipient = recipient;
    m.subject = QStringLiteral("Készletváltozások: ") + panelText;
    m.body = salesMailBody(rows, panelText);
    return m;
}

report::Document layOutSalesReport(Database& db, const Settings& settings, const QDate& from, const QDate& to,
                                   const QDateTime& printedAt) {
    const IssuerLines issuer = readIssuerLines(db);
    const QString quantity = displayPicture(settings.formatdb);
    const QString money = displayPicture(settings.formatft);
    const std::vector<ListColumn> columns{
        {QStringLiteral("cikkszám"), QStringLiteral("cikkszam"), 0, 30},
        {QStringLiteral("megnevezés"), QStringLiteral("cikkszam_nev"), 32, 70},
        {QStringLiteral("mennyiség"), QStringLiteral("odb"), 104, 24, Align::Right, quantity},
        {QStringLiteral("nettó"), QStringLiteral("netto"), 130, 29, Align::Right, money},
        {QStringLiteral("bruttó"), QStringLiteral("brutto"), 161, 29, Align::Right, money}};
    report::Report r = listReport(kSalesReportTitle,
                                  {periodText(from, to), issuer.name, issuer.addressLine(), issuer.telefon}, columns);
    Band& sum = r.add(Band::Kind::Summary, 6);
    sum.items.push_back(report::line(0, 0.4, listWidth(r), 0.4, 0.3));
    sum.items.push_back(listText(0, 1.2, 60, QStringLiteral("Összesen"), true));
    sum.items.push_back(listSum(columns[3], 1.2, QStringLiteral("### ### ##0.00")));
    sum.items.push_back(listSum(columns[4], 1.2, QStringLiteral("### ### ##0.00")));
    for (const SalesRow& s : sales(db, from, to))
        r.rows.push_back({{QStringLiteral("cikkszam"), s.cikkszam},
                          {QStringLiteral("cikkszam_nev"), s.cikkszam_nev},
                          {QStringLiteral("odb"), s.odb},
                          {QStringLiteral("netto"), s.netto},
                          {QStringLiteral("brutto"), s.brutto}});
    addListReportFooter(r, kSalesReportTitle, QStringLiteral("qrKeszletValtozas"), printTime(printedAt));
    return report::layOut(r);
}

} // namespace orvix
