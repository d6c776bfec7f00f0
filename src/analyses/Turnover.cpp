#include "analyses/Turnover.h"

#include "common/Database.h"
#include "common/Hungarian.h"
#include "core/Dialogs.h"
#include "core/Locale.h"
#include "core/Settings.h"
#include "core/TextUtil.h"
#include "printing/ListReport.h"

#include <QHash>
#include <QSqlQuery>

namespace orvix {

using report::Align;
using report::Band;

namespace {

QString monthField(const char* prefix, int month) {
    return QLatin1String(prefix) + QString::number(month);
}

// "h1+h2+…+h12" with empty figures counted as 0.
QString monthSum(const char* prefix) {
    QStringList parts;
    for (int m = 1; m <= 12; ++m)
        parts << QStringLiteral("COALESCE(%1, 0)").arg(monthField(prefix, m));
    return parts.join(QStringLiteral(" + "));
}

} // namespace

QString turnoverPanelText(std::optional<int> year) {
    if (!year)
        return kTurnoverTitle + QStringLiteral("  ");
    return kTurnoverTitle + QStringLiteral(" %1 évre").arg(*year);
}

void generateTurnover(Database& db, int year, const AnalysisProgress& progress) {
    const auto report = [&](int value, int maximum) {
        if (progress)
            progress(value, maximum);
    };
    Database::Transaction tr(db);

    QStringList zeroes;
    for (int m = 1; m <= 12; ++m)
        zeroes << monthField("h", m) + QStringLiteral(" = 0") << monthField("hn", m) + QStringLiteral(" = 0");
    db.execSql(QStringLiteral("UPDATE cikkszam SET ") + zeroes.join(QStringLiteral(", ")));

    // The year's sums per product and month in one pass over the year's
    // documents; the month is the issue date's 6th and 7th characters.
    struct Figures {
        std::array<double, 12> h{};
        std::array<double, 12> hn{};
    };
    QHash<QString, Figures> figures;
    QStringList order;
    {
        const QString month = QStringLiteral("SUBSTR(CAST(szla.dat_kiadva AS VARCHAR(10)), 6, 2)");
        // Summed per code and month with a plain byte comparison (the
        // Hungarian collation of the column gives the same equality at a
        // much higher cost of sorting a year's lines), then joined to the
        // products, whose codes the statements below write to.
        QSqlQuery q = db.select(
            QStringLiteral("SELECT cikkszam.cikkszam, g.honap, SUM(g.db), SUM(g.ertek) FROM ("
                           "SELECT szla_sor.cikkszam || '' AS kod, %1 AS honap, SUM(szla_sor.db) AS db, "
                           "SUM(szla_sor.db * szla_sor.egysar) AS ertek "
                           "FROM szla INNER JOIN szla_sor ON szla_sor.szla = szla.szla "
                           "INNER JOIN prntip ON prntip.prntip = szla.prntip "
                           "WHERE szla.konyvelve = 'I' AND szla.dat_kiadva BETWEEN ? AND ? "
                           "GROUP BY szla_sor.cikkszam || '', %1) g "
                           "INNER JOIN cikkszam ON cikkszam.cikkszam = g.kod "
                           "GROUP BY cikkszam.cikkszam, g.honap ORDER BY cikkszam.cikkszam")
                .arg(month),
            {isoDate(QDate(year, 1, 1)), isoDate(QDate(year, 12, 31))});
        while (q.next()) {
            const int m = q.value(1).toString().toInt();
            if (m < 1 || m > 12)
                continue;
            const QString code = q.value(0).toString();
            if (!figures.contains(code))
                order << code;
            Figures& f = figures[code];
            f.h[size_t(m - 1)] = q.value(2).toDouble();
            f.hn[size_t(m - 1)] = q.value(3).toDouble();
        }
    }
    const int maximum = int(order.size()) + 2;
    report(1, maximum);

    QStringList sets;
    for (int m = 1; m <= 12; ++m)
        sets << monthField("h", m) + QStringLiteral(" = ?");
    for (int m = 1; m <= 12; ++m)
        sets << monthField("hn", m) + QStringLiteral(" = ?");
    const QString update = QStringLiteral("UPDATE cikkszam SET %1 WHERE cikkszam = ?").arg(sets.join(QStringLiteral(", ")));
    int done = 0;
    for (const QString& code : order) {
        const Figures& f = figures[code];
        QVariantList values;
        values.reserve(25);
        for (double v : f.h)
            values << v;
        for (double v : f.hn)
            values << v;
        values << code;
        db.execSql(update, values);
        if (++done % 50 == 0)
            report(1 + done, maximum);
    }

    db.execSql(QStringLiteral("UPDATE cikkszam SET hossz = %1, hnossz = %2 WHERE torolve = 'N'")
                   .arg(monthSum("h"), monthSum("hn")));
    db.execSql(QStringLiteral("UPDATE cikkszam SET hatlag = hossz / 12.0, hnatlag = hnossz / 12.0 WHERE torolve = 'N'"));
    tr.commit();
    report(maximum, maximum);
}

std::optional<int> askAndGenerateTurnover(Database& db, Dialogs& dialogs, const QDate& today,
                                          const AnalysisProgress& progress) {
    const std::optional<double> answer =
        dialogs.inputNumber(QStringLiteral("Év megadás"), QStringLiteral("Add meg az évet!"), today.year());
    if (!answer)
        return std::nullopt;
    const double y = *answer;
    if (y != double(qint64(y)) || y < 1 || y > 9999) {
        dialogs.error(QStringLiteral("Érvénytelen év: %1. Az év 1 és 9999 közötti egész szám.").arg(formatFloat({}, y)));
        return std::nullopt;
    }
    try {
        generateTurnover(db, int(y), progress);
    } catch (const DbError& e) {
        dialogs.error(e.text());
        return std::nullopt;
    }
    return int(y);
}

AnalysisQuery turnoverQuery(const QString& orderBy) {
    const QString order = orderBy == QLatin1String("cikkszam_nev") || orderBy == QLatin1String("kategoria")
                              ? orderBy + QStringLiteral(", cikkszam")
                              : QStringLiteral("cikkszam");
    QStringList fields{QStringLiteral("cikkszam"), QStringLiteral("cikkszam_nev"), QStringLiteral("kategoria")};
    for (int m = 1; m <= 12; ++m)
        fields << monthField("h", m);
    fields << QStringLiteral("hatlag") << QStringLiteral("hossz");
    for (int m = 1; m <= 12; ++m)
        fields << monthField("hn", m);
    fields << QStringLiteral("hnatlag") << QStringLiteral("hnossz");
    return {QStringLiteral("SELECT %1 FROM cikkszam WHERE torolve = 'N' ORDER BY %2")
                .arg(fields.join(QStringLiteral(", ")), order),
            {}};
}

std::vector<TurnoverRow> turnoverRows(Database& db, const QString& orderBy) {
    return readRows<TurnoverRow>(db, turnoverQuery(orderBy), [](const QSqlQuery& q) {
        TurnoverRow r;
        r.cikkszam = q.value(0).toString().trimmed();
        r.cikkszam_nev = q.value(1).toString().trimmed();
        r.kategoria = q.value(2).toString().trimmed();
        for (int m = 0; m < 12; ++m) {
            r.h[size_t(m)] = varFloat(q.value(3 + m));
            r.hn[size_t(m)] = varFloat(q.value(17 + m));
        }
        r.hatlag = varFloat(q.value(15));
        r.hossz = varFloat(q.value(16));
        r.hnatlag = varFloat(q.value(29));
        r.hnossz = varFloat(q.value(30));
        return r;
    });
}

QStringList turnoverHeadings(TurnoverPage page) {
    QStringList h = page == TurnoverPage::Quantity
                        ? QStringList{QStringLiteral("jan"), QStringLiteral("febr"), QStringLiteral("márc")}
                        : QStringList{QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("márc")};
    h << QStringLiteral("ápr") << QStringLiteral("máj") << QStringLiteral("jún") << QStringLiteral("júl")
      << QStringLiteral("aug") << QStringLiteral("szept") << QStringLiteral("okt") << QStringLiteral("nov")
      << QStringLiteral("dec") << QStringLiteral("átlag") << QStringLiteral("össz");
    return h;
}

report::Document layOutTurnoverReport(Database& db, const Settings& settings, const QString& panelText,
                                      TurnoverPage page, const QDateTime& printedAt) {
    const IssuerLines issuer = readIssuerLines(db);
    const bool quantities = page == TurnoverPage::Quantity;
    const QString format = quantities ? displayPicture(settings.formatdb)
                                      : QStringLiteral("### ### ##0");
    const QStringList headings = turnoverHeadings(page);
    std::vector<ListColumn> columns{{QStringLiteral("cikkszám"), QStringLiteral("cikkszam"), 0, 25},
                                    {QStringLiteral("megnevezés"), QStringLiteral("cikkszam_nev"), 26, 45}};
    double x = 72;
    for (int i = 0; i < 14; ++i) {
        const double w = i < 12 ? 14.5 : 15.5;
        columns.push_back({headings.at(i), QStringLiteral("f%1").arg(i), x, w, Align::Right, format});
        x += w;
    }
    report::Report r = listReport(panelText, {issuer.name, issuer.addressLine()}, columns, true);
    const double width = listWidth(r);
    Band& group = r.add(Band::Kind::GroupHeader, 5.5);
    group.groupKey = QStringLiteral("kategoria");
    group.items.push_back(listText(0, 1, 30, QStringLiteral("kategória:"), true));
    report::Item key = report::field(QRectF(20, 1, 60, 3.6), QStringLiteral("kategoria"), {}, Align::Left);
    key.style.bold = true;
    group.items.push_back(key);

    for (const TurnoverRow& t : turnoverRows(db, QStringLiteral("kategoria"))) {
        QVariantMap row{{QStringLiteral("cikkszam"), t.cikkszam},
                        {QStringLiteral("cikkszam_nev"), t.cikkszam_nev},
                        {QStringLiteral("kategoria"), t.kategoria}};
        for (int m = 0; m < 12; ++m)
            row[QStringLiteral("f%1").arg(m)] = quantities ? t.h[size_t(m)] : t.hn[size_t(m)];
        row[QStringLiteral("f12")] = quantities ? t.hatlag : t.hnatlag;
        row[QStringLiteral("f13")] = quantities ? t.hossz : t.hnossz;
        r.rows.push_back(row);
    }
    addListReportFooter(r, panelText, QStringLiteral("qrForgElemzes"), printTime(printedAt), kProductLabel, width);
    return report::layOut(r);
}

// ---- Customer purchase totals ----------------------------------------------

AnalysisQuery customerTotalsQuery(const QDate& from, const QDate& to, CustomerTotalsOrder order) {
    QString orderBy;
    switch (order) {
    case CustomerTotalsOrder::Name: orderBy = QStringLiteral("ugyfel.ugyfel_nev, szla.ugyfel"); break;
    case CustomerTotalsOrder::Purchases: orderBy = QStringLiteral("vasarlas DESC, szla.ugyfel"); break;
    case CustomerTotalsOrder::Net: orderBy = QStringLiteral("netto DESC, szla.ugyfel"); break;
    case CustomerTotalsOrder::Gross: orderBy = QStringLiteral("brutto DESC, szla.ugyfel"); break;
    }
    return {QStringLiteral("SELECT ugyfel.ugyfel_nev, szla.ugyfel, COUNT(*) AS vasarlas, SUM(szla.netto) AS netto, "
                           "SUM(szla.brutto) AS brutto FROM szla INNER JOIN ugyfel ON ugyfel.ugyfel = szla.ugyfel "
                           "WHERE szla.konyvelve = 'I' AND szla.dat_kiadva BETWEEN ? AND ? "
                           "AND szla.prntip || '' IN ('J', 'S', 'W') "
                           "GROUP BY szla.ugyfel, ugyfel.ugyfel_nev ORDER BY ") +
                orderBy,
            {isoDate(from), isoDate(to)}};
}

std::vector<CustomerTotal> customerTotals(Database& db, const QDate& from, const QDate& to,
                                          CustomerTotalsOrder order) {
    return readRows<CustomerTotal>(db, customerTotalsQuery(from, to, order), [](const QSqlQuery& q) {
        return CustomerTotal{q.value(1).toLongLong(), q.value(0).toString().trimmed(),
                             q.value(2).toLongLong(), varFloat(q.value(3)), varFloat(q.value(4))};
    });
}

QString customerTotalsPanelText(const QDate& from, const QDate& to) {
    return periodText(from, to) + QStringLiteral("  ");
}

int findCustomerTotal(const std::vector<CustomerTotal>& rows, CustomerTotalsOrder order, const QString& text) {
    if (order != CustomerTotalsOrder::Name || text.isEmpty())
        return -1;
    const QString wanted = text.toLower();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].ugyfel_nev.toLower().startsWith(wanted))
            return int(i);
    return -1;
}

report::Document layOutCustomerTotalsReport(Database& db, const Settings& settings, const QDate& from,
                                            const QDate& to, CustomerTotalsOrder order,
                                            const QDateTime& printedAt) {
    const IssuerLines issuer = readIssuerLines(db);
    const QString quantity = displayPicture(settings.formatdb);
    const QString money = displayPicture(settings.formatft);
    const std::vector<ListColumn> columns{
        {QStringLiteral("ügyfél"), QStringLiteral("ugyfel"), 0, 30},
        {QStringLiteral("vás.szám"), QStringLiteral("vasarlas"), 40, 30, Align::Right},
        {QStringLiteral("nettó"), QStringLiteral("netto"), 80, 50, Align::Right, quantity},
        {QStringLiteral("bruttó"), QStringLiteral("brutto"), 140, 50, Align::Right, money}};
    report::Report r = listReport(kCustomerTotalsTitle,
                                  {periodText(from, to), issuer.name, issuer.addressLine()}, columns);
    for (const CustomerTotal& t : customerTotals(db, from, to, order))
        r.rows.push_back({{QStringLiteral("ugyfel"), t.ugyfel},
                          {QStringLiteral("vasarlas"), t.vasarlas},
                          {QStringLiteral("netto"), t.netto},
                          {QStringLiteral("brutto"), t.brutto}});
    addListReportFooter(r, kCustomerTotalsTitle, QStringLiteral("qrUgyfelTop"), printTime(printedAt));
    return report::layOut(r);
}

} // namespace orvix
