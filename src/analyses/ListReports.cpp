#include "analyses/ListReports.h"

#include "common/Database.h"
#include "core/Locale.h"
#include "core/Settings.h"
#include "core/TextUtil.h"
#include "printing/ListReport.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace orvix {

using report::Align;
using report::Band;
using report::Item;

namespace {

Item fieldItem(double x, double y, double w, const QString& name, double pointSize = 8, bool bold = false,
               Align align = Align::Left, const QString& format = {}, bool underline = false) {
    report::TextStyle s;
    s.pointSize = pointSize;
    s.bold = bold;
    s.underline = underline;
    Item item = report::field(QRectF(x, y, w, pointSize * 0.45), name, s, align);
    item.format = format;
    return item;
}

// Every row of the statement as a map of its column names (values trimmed).
std::vector<QVariantMap> rowsOf(Database& db, const AnalysisQuery& query) {
    QSqlQuery q = db.select(query.sql, query.params);
    std::vector<QVariantMap> rows;
    while (q.next()) {
        QVariantMap row;
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i) {
            QVariant v = q.value(i);
            if (rec.fieldName(i).startsWith(QLatin1String("dat_")))
                v = dateValue(v); // printed as yyyy.MM.dd
            else if (v.typeId() == QMetaType::QString)
                v = v.toString().trimmed();
            row.insert(rec.fieldName(i), v);
        }
        rows.push_back(row);
    }
    return rows;
}

// The issuer at the right of a page header: name (bold) and three lines.
void issuerAtRight(Band& head, double width, const IssuerLines& issuer, const QString& second) {
    head.items.push_back(listText(width - 90, 0, 90, issuer.name, true, Align::Right, 9));
    head.items.push_back(listText(width - 90, 4.5, 90, second, false, Align::Right, 8));
    head.items.push_back(listText(width - 90, 8.5, 90, issuer.cim, false, Align::Right, 8));
    head.items.push_back(listText(width - 90, 12.5, 90, issuer.telefon, false, Align::Right, 8));
}

QString money(const Settings& settings) {
    return settings.formatft.isEmpty() ? QStringLiteral("### ### ##0") : settings.formatft;
}

const QString kLineSums = QStringLiteral(
    "SUM(szla_sor.netto0 * szla_sor.db) AS netto0, SUM(szla_sor.netto12 * szla_sor.db) AS netto12, "
    "SUM(szla_sor.netto25 * szla_sor.db) AS netto25, SUM(szla_sor.afa0 * szla_sor.db) AS afa0, "
    "SUM(szla_sor.afa12 * szla_sor.db) AS afa12, SUM(szla_sor.afa25 * szla_sor.db) AS afa25, "
    "SUM(szla_sor.brutto0 * szla_sor.db) AS brutto0, SUM(szla_sor.brutto12 * szla_sor.db) AS brutto12, "
    "SUM(szla_sor.brutto25 * szla_sor.db) AS brutto25, SUM(szla_sor.tm * szla_sor.db) AS tm");

// The rows of a document report with szlaszam2 added.
std::vector<QVariantMap> documentRows(Database& db, const AnalysisQuery& query) {
    std::vector<QVariantMap> rows = rowsOf(db, query);
    for (QVariantMap& row : rows)
        row[QStringLiteral("szlaszam2")] =
            documentNumberText(row.value(QStringLiteral("szlatip")).toString(), row.value(QStringLiteral("szlaszam")).toLongLong());
    return rows;
}

// Which VAT rate slots are in use, and their rates.
struct RateGroups {
    bool shown[3];
    double rate[3];
};
RateGroups rateGroups(const Settings& s) {
    return {{s.vanafa0, s.vanafa1, s.vanafa2}, {s.afa0, s.afa1, s.afa2}};
}

const char* const kSlotSuffix[3] = {"0", "12", "25"};

// The words of a name that fit into its box on a label (at least the first):
// a longer name would run into the town line or make the label taller and
// push every later label off its place on the sheet.
QString labelName(const QString& name, const report::TextStyle& style, double width, double height) {
    if (report::wrappedTextHeight(style, width, name) <= height + 0.05)
        return name;
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString fitted = words.value(0);
    for (int i = 1; i < words.size(); ++i) {
        const QString longer = fitted + QLatin1Char(' ') + words.at(i);
        if (report::wrappedTextHeight(style, width, longer) > height + 0.05)
            break;
        fitted = longer;
    }
    return fitted;
}

} // namespace

// ---- Product and customer lists ----------------------------------------------

AnalysisQuery productListQuery() {
    return {QStringLiteral("SELECT * FROM cikkszam WHERE torolve='N' ORDER BY kategoria, cikkszam"), {}};
}

report::Document layOutProductList(Database& db, const QDateTime& printedAt) {
    const IssuerLines issuer = readIssuerLines(db);
    report::Report r;
    r.title = kProductListTitle;
    Band& head = r.add(Band::Kind::PageHeader, 24);
    head.items.push_back(listText(0, 0, 100, kProductListTitle, true, Align::Left, 16));
    issuerAtRight(head, 190, issuer, issuer.varos);
    const std::vector<ListColumn> columns{{QStringLiteral("cikkszám"), QStringLiteral("cikkszam"), 0, 28},
                                          {QStringLiteral("megnevezés"), QStringLiteral("cikkszam_nev"), 30, 78},
                                          {QStringLiteral("m.e."), QStringLiteral("mert"), 110, 16},
                                          {QStringLiteral("nettó"), QStringLiteral("netto"), 128, 20, Align::Right},
                                          {QStringLiteral("áfa"), QStringLiteral("afa"), 149, 19, Align::Right},
                                          {QStringLiteral("bruttó"), QStringLiteral("brutto"), 170, 20, Align::Right}};
    for (const ListColumn& c : columns)
        head.items.push_back(listText(c.x, 19, c.width, c.heading, true, c.align));
    head.items.push_back(report::line(0, 23.2, 190, 23.2, 0.3));
    Band& group = r.add(Band::Kind::GroupHeader, 6);
    group.groupKey = QStringLiteral("kategoria");
    group.items.push_back(fieldItem(0, 1.2, 60, QStringLiteral("kategoria"), 10, true));
    Band& detail = r.add(Band::Kind::Detail, 4.2);
    for (const ListColumn& c : columns)
        detail.items.push_back(fieldItem(c.x, 0.3, c.width, c.field, 8, false, c.align));
    r.rows = rowsOf(db, productListQuery());
    addListReportFooter(r, QStringLiteral("Raktári készletek"), QStringLiteral("qrCikkszam"), printTime(printedAt));
    return report::layOut(r);
}

AnalysisQuery customerListQuery() {
    return {QStringLiteral("SELECT * FROM ugyfel WHERE torolve='N' ORDER BY ugyfel_nev"), {}};
}

report::Document layOutCustomerList(Database& db, const QDateTime& printedAt) {
    const IssuerLines issuer = readIssuerLines(db);
    report::Report r;
    r.title = kCustomerListTitle;
    Band& head = r.add(Band::Kind::PageHeader, 24);
    head.items.push_back(listText(0, 0, 100, kCustomerListTitle, true, Align::Left, 16));
    head.items.push_back(listText(0, 8, 100, QStringLiteral("Vevők"), true, Align::Left, 10));
    issuerAtRight(head, 190, issuer, issuer.townLine());
    const double x[4] = {0, 60, 98, 150};
    const double w[4] = {58, 36, 50, 40};
    const QString headings[4] = {QStringLiteral("ügyfél"), QStringLiteral("telefon"), QStringLiteral("cím"),
                                 QStringLiteral("bankszámla")};
    for (int i = 0; i < 4; ++i)
        head.items.push_back(listText(x[i], 19, w[i], headings[i], true));
    head.items.push_back(report::line(0, 23.2, 190, 23.2, 0.3));

    Band& group = r.add(Band::Kind::GroupHeader, 6.5);
    group.groupKey = QStringLiteral("betu");
    group.items.push_back(fieldItem(0, 1.2, 20, QStringLiteral("betu"), 11, true));

    Band& detail = r.add(Band::Kind::Detail, 12.8);
    detail.items.push_back(fieldItem(x[0], 0.3, w[0], QStringLiteral("ugyfel_nev"), 8, true));
    detail.items.push_back(fieldItem(x[1], 0.3, w[1], QStringLiteral("telefon")));
    detail.items.push_back(fieldItem(x[2], 0.3, w[2], QStringLiteral("cim_irszvaros")));
    detail.items.push_back(fieldItem(x[3], 0.3, w[3], QStringLiteral("bankszamla")));
    detail.items.push_back(fieldItem(x[0], 4.3, w[0], QStringLiteral("kapcsolat2")));
    detail.items.push_back(fieldItem(x[1], 4.3, w[1], QStringLiteral("fax")));
    detail.items.push_back(fieldItem(x[2], 4.3, w[2], QStringLiteral("cim_cim")));
    detail.items.push_back(fieldItem(x[3], 4.3, w[3], QStringLiteral("adoszam2")));
    detail.items.push_back(fieldItem(x[0], 8.3, w[0], QStringLiteral("emil2")));
    detail.items.push_back(fieldItem(x[1], 8.3, w[1], QStringLiteral("mobil")));

    for (QVariantMap row : rowsOf(db, customerListQuery())) {
        const auto v = [&row](const char* name) { return row.value(QLatin1String(name)).toString(); };
        row[QStringLiteral("betu")] = v("ugyfel_nev").left(1);
        row[QStringLiteral("cim_irszvaros")] = (v("cim_irsz") + QLatin1Char(' ') + v("cim_varos")).trimmed();
        row[QStringLiteral("kapcsolat2")] = QStringLiteral("kapcsolattartó ") + v("kapcsolat");
        row[QStringLiteral("adoszam2")] = QStringLiteral("adószám ") + v("adoszam");
        row[QStringLiteral("emil2")] = QStringLiteral("E-mail ") + v("emil");
        r.rows.push_back(row);
    }
    addListReportFooter(r, QStringLiteral("Ügyféltörzs nyomtatás"), QStringLiteral("qrUgyfel"), printTime(printedAt));
    return report::layOut(r);
}

// ---- Address labels ------------------------------------------------------------

LabelLines labelLines(double h) {
    if (h < 24)
        return {{8, 0}, {8, 6.6}, {8, 10.6}, {8, 15.9}};
    if (h < 32)
        return {{9, 0}, {8, 7.9}, {8, 13.2}, {9, 18.5}};
    if (h < 40)
        return {{9, 1.3}, {8, 13.2}, {8, 18.5}, {10, 23.8}};
    if (h < 50)
        return {{11, 2.6}, {10, 17.2}, {10, 23.8}, {12, 33.1}};
    return {{11, 2.6}, {10, 19.8}, {10, 26.5}, {14, 42.3}};
}

double labelLineWidth(const LabelSheet& sheet) {
    return (210 - 2 * sheet.sideMargin) / sheet.columns - 4;
}

std::optional<QString> labelSheetError(const LabelSheet& s) {
    if (s.columns < 1)
        return QStringLiteral("A címke elrendezés oszlopszáma legalább 1 legyen (most %1).").arg(s.columns);
    if (s.labelHeight <= 0)
        return QStringLiteral("A címke magassága nagyobb legyen 0 mm-nél.");
    if (s.sideMargin < 0 || s.topMargin < 0)
        return QStringLiteral("A címke elrendezés margói nem lehetnek negatívak.");
    if (2 * s.topMargin + s.labelHeight > 297)
        return QStringLiteral("A felső és alsó margó mellett egy %1 mm magas címke sem fér el az A4-es lapon.")
            .arg(formatFloat({}, s.labelHeight));
    if (labelLineWidth(s) <= 0)
        return QStringLiteral("A címkék sorai nem férnek el: %1 oszlop %2 mm oldalmargóval túl keskeny.")
            .arg(s.columns)
            .arg(formatFloat({}, s.sideMargin));
    return std::nullopt;
}

std::optional<LabelSheet> labelSheetNamed(Database& db, const QString& name) {
    QSqlQuery q = db.select(
        QStringLiteral("SELECT oszlop, cimkemagas, szelsomargo, felsomargo FROM cimke WHERE TRIM(cimke) = ?"),
        {name.trimmed()});
    if (!q.next())
        return std::nullopt;
    return LabelSheet{int(varInt(q.value(0), 1)), varFloat(q.value(1)), varFloat(q.value(2)), varFloat(q.value(3))};
}

report::Document layOutLabels(Database& db, const LabelSheet& sheet) {
    report::Report r;
    r.title = QStringLiteral("Címke nyomtatás");
    r.margins = QMarginsF(sheet.sideMargin, sheet.topMargin, sheet.sideMargin, sheet.topMargin);
    const double column = (210 - 2 * sheet.sideMargin) / sheet.columns;
    const double lineWidth = labelLineWidth(sheet);
    const LabelLines lines = labelLines(sheet.labelHeight);
    report::TextStyle nameStyle;
    nameStyle.pointSize = lines.name.pointSize;
    nameStyle.bold = true;
    Band& detail = r.add(Band::Kind::Detail, sheet.labelHeight);
    for (int k = 0; k < sheet.columns; ++k) {
        const QString n = QString::number(k);
        const double x = k * column + 2;
        // The name wraps within its line: down to the town line (see
        // labelName for a name longer than that).
        Item name = report::field(QRectF(x, lines.name.top, lineWidth, lines.town.top - lines.name.top),
                                  QStringLiteral("nev") + n, nameStyle);
        name.wrap = true;
        detail.items.push_back(name);
        detail.items.push_back(fieldItem(x, lines.town.top, lineWidth, QStringLiteral("varos") + n,
                                         lines.town.pointSize, false, Align::Left, {}, true));
        detail.items.push_back(fieldItem(x, lines.street.top, lineWidth, QStringLiteral("cim") + n,
                                         lines.street.pointSize));
        detail.items.push_back(fieldItem(x, lines.postcode.top, lineWidth, QStringLiteral("irsz") + n,
                                         lines.postcode.pointSize, true));
    }
    QSqlQuery q = db.select(QStringLiteral("SELECT ugyfel_nev, cim_varos, cim_cim, cim_irsz FROM ugyfel ORDER BY ugyfel_nev"));
    QVariantMap row;
    int filled = 0;
    while (q.next()) {
        const QString n = QString::number(filled);
        row[QStringLiteral("nev") + n] = labelName(q.value(0).toString().trimmed(), nameStyle, lineWidth,
                                                   lines.town.top - lines.name.top);
        row[QStringLiteral("varos") + n] = q.value(1).toString().trimmed();
        row[QStringLiteral("cim") + n] = q.value(2).toString().trimmed();
        row[QStringLiteral("irsz") + n] = q.value(3).toString().trimmed();
        if (++filled == sheet.columns) {
            r.rows.push_back(row);
            row.clear();
            filled = 0;
        }
    }
    if (filled > 0)
        r.rows.push_back(row);
    return report::layOut(r);
}

// ---- Document reports ----------------------------------------------------------

QString documentNumberText(const QString& kind, qint64 number) {
    return kind.trimmed() + QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0'));
}

QString vatGroupTitle(double rate) {
    return formatFloat({}, rate) + QLatin1Char('%');
}

AnalysisQuery customerPurchasesQuery(qint64 customer, const QDate& from, const QDate& to) {
    return {QStringLiteral("SELECT szla.ugyfel, szla.szlaszam, szla.prntip AS szlatip, szla.ugyfel_nev, szla.szla_irsz, "
                           "szla.szla_varos, szla.szla_cim, szla.adoszam, szla.szla, szla.dat_kiadva, szla.dat_szallhat, "
                           "szla.dat_fizhat, szla.fiztip, szla.netto, szla.afa, szla.brutto, ") +
                kLineSums +
                QStringLiteral(" FROM szla INNER JOIN szla_sor ON szla_sor.szla = szla.szla "
                               "WHERE szla.dat_kiadva >= ? AND szla.dat_kiadva <= ? AND szla.storno = 'N' "
                               "AND szla.konyvelve = 'I' AND szla.prntip IN ('S', 'J', 'W') AND szla.ugyfel = ? "
                               "GROUP BY szla.szla ORDER BY szla.ugyfel_nev, szla.szla"),
            {isoDate(from), isoDate(to), customer}};
}

report::Document layOutCustomerPurchases(Database& db, const Settings& settings, qint64 customer, const QDate& from,
                                         const QDate& to, const QDateTime& printedAt) {
    const IssuerLines issuer = readIssuerLines(db);
    const RateGroups groups = rateGroups(settings);
    const QString format = money(settings);
    const QString sumFormat = QStringLiteral("### ### ##0");
    report::Report r;
    r.title = kPurchasesTitle;
    r.pageSize = QPageSize(QSizeF(297, 210), QPageSize::Millimeter, QStringLiteral("A4"), QPageSize::ExactMatch);
    const double width = 277;
    Band& head = r.add(Band::Kind::PageHeader, 18);
    head.items.push_back(listText(0, 0, 150, kPurchasesTitle, true, Align::Left, 16));
    head.items.push_back(listText(0, 9, 100, periodText(from, to), true, Align::Left, 9));
    issuerAtRight(head, width, issuer, issuer.townLine());

    // The amount columns with their rate slot (-1: not a rate group's).
    struct Amount {
        QString field;
        double x;
        int slot;
        QString heading;
    };
    const double w = 26;
    const std::vector<Amount> amounts{{QStringLiteral("brutto0"), 46, 0, QStringLiteral("bruttó")},
                                      {QStringLiteral("tm"), 74, -1, QStringLiteral("bruttó")},
                                      {QStringLiteral("netto12"), 102, 1, QStringLiteral("nettó")},
                                      {QStringLiteral("afa12"), 130, 1, QStringLiteral("áfa")},
                                      {QStringLiteral("brutto12"), 158, 1, QStringLiteral("bruttó")},
                                      {QStringLiteral("netto25"), 188, 2, QStringLiteral("nettó")},
                                      {QStringLiteral("afa25"), 216, 2, QStringLiteral("áfa")},
                                      {QStringLiteral("brutto25"), 244, 2, QStringLiteral("bruttó")}};
    const auto shown = [&](const Amount& a) { return a.slot < 0 || groups.shown[a.slot]; };

    Band& headings = r.add(Band::Kind::ColumnHeader, 9.5);
    headings.items.push_back(listText(0, 4.5, 22, QStringLiteral("bizszám"), true));
    headings.items.push_back(listText(24, 4.5, 20, QStringLiteral("dátum"), true));
    if (groups.shown[0])
        headings.items.push_back(listText(46, 0.5, w, vatGroupTitle(groups.rate[0]), true, Align::Right));
    headings.items.push_back(listText(74, 0.5, w, QStringLiteral("TM"), true, Align::Right));
    if (groups.shown[1])
        headings.items.push_back(listText(102, 0.5, 3 * w + 4, vatGroupTitle(groups.rate[1]), true, Align::Center));
    if (groups.shown[2])
        headings.items.push_back(listText(188, 0.5, 3 * w + 4, vatGroupTitle(groups.rate[2]), true, Align::Center));
    for (const Amount& a : amounts)
        if (shown(a))
            headings.items.push_back(listText(a.x, 4.5, w, a.heading, true, Align::Right));
    headings.items.push_back(report::line(0, 8.8, width, 8.8, 0.3));

    Band& group = r.add(Band::Kind::GroupHeader, 10);
    group.groupKey = QStringLiteral("ugyfel");
    group.items.push_back(fieldItem(0, 1, 30, QStringLiteral("adoszam"), 8));
    group.items.push_back(fieldItem(32, 0.5, 150, QStringLiteral("ugyfel_nev"), 10, true));
    group.items.push_back(fieldItem(32, 5.5, 150, QStringLiteral("szla_cim_sor"), 8));

    Band& detail = r.add(Band::Kind::Detail, 4.2);
    detail.items.push_back(fieldItem(0, 0.3, 22, QStringLiteral("szlaszam2")));
    detail.items.push_back(fieldItem(24, 0.3, 20, QStringLiteral("dat_kiadva")));
    for (const Amount& a : amounts)
        if (shown(a))
            detail.items.push_back(fieldItem(a.x, 0.3, w, a.field, 8, false, Align::Right, format));

    Band& foot = r.add(Band::Kind::GroupFooter, 6);
    foot.groupKey = QStringLiteral("ugyfel");
    foot.items.push_back(report::line(46, 0.4, width, 0.4, 0.2));
    foot.items.push_back(listText(0, 1, 44, QStringLiteral("ügyfél összesen"), true));
    for (const Amount& a : amounts)
        if (shown(a))
            foot.items.push_back(listSum({QString(), a.field, a.x, w, Align::Right}, 1, sumFormat));

    for (QVariantMap row : documentRows(db, customerPurchasesQuery(customer, from, to))) {
        const auto v = [&row](const char* name) { return row.value(QLatin1String(name)).toString(); };
        row[QStringLiteral("szla_cim_sor")] = QStringList{v("szla_irsz"), v("szla_varos"), v("szla_cim")}.join(u' ').simplified();
        r.rows.push_back(row);
    }
    addListReportFooter(r, kPurchasesTitle, QStringLiteral("qrVevoVasarlas"), printTime(printedAt), kProductLabel, width);
    return report::layOut(r);
}

AnalysisQuery vatByRateQuery(const QDate& from, const QDate& to) {
    return {QStringLiteral("SELECT szla.szla, szla.prntip AS szlatip, szla.szlaszam, szla.dat_kiadva, "
                           "szla.dat_szallhat AS dat_telj, szla.dat_fizhat, szla.dat_fizetve, szla.bizonylat AS fizbiz, "
                           "szla.fiztip, fiztip.fiztip_nev, szla.netto, szla.afa, szla.brutto, ") +
                kLineSums +
                QStringLiteral(" FROM szla LEFT OUTER JOIN szla_sor ON szla_sor.szla = szla.szla "
                               "LEFT OUTER JOIN fiztip ON fiztip.fiztip = szla.fiztip "
                               "LEFT OUTER JOIN prntip ON prntip.prntip = szla.prntip "
                               "WHERE szla.dat_szallhat >= ? AND szla.dat_szallhat <= ? AND szla.konyvelve = 'I' "
                               "AND szla.prntip IN ('S', 'J', 'W') GROUP BY szla.szla ORDER BY szla.szla"),
            {isoDate(from), isoDate(to)}};
}

report::Document layOutVatByRate(Database& db, const Settings& settings, const QDate& from, const QDate& to,
                                 const QDateTime& printedAt) {
    const IssuerLines issuer = readIssuerLines(db);
    const RateGroups groups = rateGroups(settings);
    const QString format = money(settings);
    report::Report r;
    r.title = kVatByRateTitle;
    r.pageSize = QPageSize(QSizeF(297, 210), QPageSize::Millimeter, QStringLiteral("A4"), QPageSize::ExactMatch);
    const double width = 277;
    Band& head = r.add(Band::Kind::PageHeader, 18);
    head.items.push_back(listText(0, 0, 150, kVatByRateTitle, true, Align::Left, 16));
    head.items.push_back(listText(0, 9, 100, periodText(from, to), true, Align::Left, 9));
    issuerAtRight(head, width, issuer, issuer.townLine());

    struct Column {
        QString heading, field;
        double x, w;
        int slot; // the VAT rate slot (-1: none)
        bool amount;
    };
    const std::vector<Column> columns{
        {QStringLiteral("bizszám"), QStringLiteral("szlaszam2"), 0, 18, -1, false},
        {QStringLiteral("telj.dátum"), QStringLiteral("dat_telj"), 19, 17, -1, false},
        {QStringLiteral("kiad.dátum"), QStringLiteral("dat_kiadva"), 37, 17, -1, false},
        {QStringLiteral("fiz.dátum"), QStringLiteral("dat_fizetve"), 55, 17, -1, false},
        {QStringLiteral("fiz.biz."), QStringLiteral("fizbiz"), 73, 20, -1, false},
        {QStringLiteral("fizmód"), QStringLiteral("fiztip_nev"), 94, 20, -1, false},
        {QStringLiteral("adóalap"), QStringLiteral("tm"), 115, 18, -1, true},
        {QStringLiteral("adóalap"), QStringLiteral("netto0"), 134, 18, 0, true},
        {QStringLiteral("adó"), QStringLiteral("afa0"), 153, 16, 0, true},
        {QStringLiteral("adóalap"), QStringLiteral("netto12"), 170, 18, 1, true},
        {QStringLiteral("adó"), QStringLiteral("afa12"), 189, 16, 1, true},
        {QStringLiteral("adóalap"), QStringLiteral("netto25"), 206, 18, 2, true},
        {QStringLiteral("adó"), QStringLiteral("afa25"), 225, 16, 2, true},
        {QStringLiteral("ÁFA össz."), QStringLiteral("afa"), 242, 17, -1, true},
        {QStringLiteral("bruttó"), QStringLiteral("brutto"), 260, 17, -1, true}};
    const auto shown = [&](const Column& c) { return c.slot < 0 || groups.shown[c.slot]; };

    Band& headings = r.add(Band::Kind::ColumnHeader, 9.5);
    headings.items.push_back(listText(115, 0.5, 18, QStringLiteral("TM"), true, Align::Right, 7));
    for (int slot = 0; slot < 3; ++slot)
        if (groups.shown[slot])
            headings.items.push_back(
                listText(134 + slot * 36, 0.5, 35, vatGroupTitle(groups.rate[slot]), true, Align::Center, 7));
    for (const Column& c : columns)
        if (shown(c))
            headings.items.push_back(listText(c.x, 4.5, c.w, c.heading, true, c.amount ? Align::Right : Align::Left, 7));
    headings.items.push_back(report::line(0, 8.8, width, 8.8, 0.3));

    Band& detail = r.add(Band::Kind::Detail, 4);
    for (const Column& c : columns)
        if (shown(c))
            detail.items.push_back(fieldItem(c.x, 0.3, c.w, c.field, 7, false, c.amount ? Align::Right : Align::Left,
                                             c.amount ? format : QString()));

    Band& summary = r.add(Band::Kind::Summary, 7);
    summary.items.push_back(report::line(115, 0.5, width, 0.5, 0.3));
    summary.items.push_back(listText(0, 1.5, 60, QStringLiteral("összesen"), true, Align::Left, 7));
    for (const Column& c : columns)
        if (c.amount && shown(c)) {
            Item sum = listSum({QString(), c.field, c.x, c.w, Align::Right}, 1.5, format);
            sum.style.pointSize = 7;
            summary.items.push_back(sum);
        }

    r.rows = documentRows(db, vatByRateQuery(from, to));
    addListReportFooter(r, kVatByRateTitle, QStringLiteral("qrSzlaAfaIdoszak"), printTime(printedAt), kProductLabel,
                        width);
    return report::layOut(r);
}

// ---- Grid print ------------------------------------------------------------------

std::vector<std::pair<double, double>> gridColumnPlaces(const GridPrint& grid) {
    const double printable = grid.portrait ? 190 : 277;
    std::vector<std::pair<double, double>> places;
    double x = 0;
    for (const GridPrintColumn& c : grid.columns) {
        const double share = grid.gridWidth > 0 ? double(c.width) / grid.gridWidth : 0;
        const double width = std::round(printable * share / kReportPixel) * kReportPixel;
        places.emplace_back(x, width);
        x += width + 4 * kReportPixel;
    }
    return places;
}

report::Document layOutGrid(const GridPrint& grid, const QDateTime& printedAt) {
    report::Report r;
    r.title = grid.title;
    if (!grid.portrait)
        r.pageSize = QPageSize(QSizeF(297, 210), QPageSize::Millimeter, QStringLiteral("A4"), QPageSize::ExactMatch);
    const double width = grid.portrait ? 190 : 277;
    const double lineHeight = grid.pointSize * 0.45 + 0.6;
    const auto places = gridColumnPlaces(grid);

    Band& head = r.add(Band::Kind::PageHeader, 0);
    head.items.push_back(listText(0, 0, width, grid.title, true, Align::Left, 14));
    const double headingTop = 7 + lineHeight; // the title, then an empty line
    for (size_t i = 0; i < grid.columns.size(); ++i) {
        report::TextStyle s;
        s.pointSize = grid.pointSize;
        s.italic = true;
        head.items.push_back(report::text(QRectF(places[i].first, headingTop, places[i].second, lineHeight - 0.3),
                                          grid.columns[i].title, s, grid.columns[i].align));
    }
    head.height = headingTop + lineHeight + 1;
    head.items.push_back(report::line(0, head.height - 0.6, width, head.height - 0.6, 0.2));

    Band& detail = r.add(Band::Kind::Detail, lineHeight);
    for (size_t i = 0; i < grid.columns.size(); ++i) {
        report::TextStyle s;
        s.pointSize = grid.pointSize;
        detail.items.push_back(report::field(QRectF(places[i].first, 0.3, places[i].second, lineHeight - 0.3),
                                             grid.columns[i].field, s, grid.columns[i].align));
    }
    r.rows = grid.rows;

    const QDateTime printed = printTime(printedAt);
    Band& foot = r.add(Band::Kind::PageFooter, 9);
    foot.items.push_back(report::line(0, 0.5, width, 0.5, 0.2));
    foot.items.push_back(listText(0, 1.5, width / 2, kProductLabel + QLatin1Char(' ') +
                                                         printed.toString(QStringLiteral("yyyy.MM.dd HH:mm:ss")),
                                  false, Align::Left, 6.5));
    foot.items.push_back(listText(0, 5, width / 3, grid.title, false, Align::Left, 6.5));
    foot.items.push_back(listText(width / 3, 5, width / 6, QStringLiteral("oldal: {page}"), false, Align::Center, 6.5));
    foot.items.push_back(listText(width / 2, 5, width / 4, report::kMakerWebAddress, false, Align::Center, 6.5));
    foot.items.push_back(listText(width * 3 / 4, 5, width / 4, QStringLiteral("qrGridPrint"), false, Align::Right, 6.5));
    return report::layOut(r);
}

} // namespace orvix
