#include "analyses/PriceLists.h"

#include "common/Database.h"
#include "core/Locale.h"
#include "core/Settings.h"
#include "core/TextUtil.h"
#include "printing/ListReport.h"

#include <QSqlQuery>

namespace orvix {

using report::Align;
using report::Band;
using report::Item;

namespace {

struct PriceRow {
    QString cikkszam, cikkszam_nev, kategoria, kategoria_nev, mert;
    double kisker_ar = 0, br_kisker = 0;
};

std::vector<PriceRow> priceRows(Database& db, const PriceListOptions& options) {
    return readRows<PriceRow>(db, priceListQuery(options), [](const QSqlQuery& q) {
        return PriceRow{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                        q.value(2).toString().trimmed(), q.value(3).toString().trimmed(),
                        q.value(4).toString().trimmed(), varFloat(q.value(5)), varFloat(q.value(6))};
    });
}

Item styledField(double x, double y, double w, double h, const QString& name, double pointSize, bool bold = false,
                 Align align = Align::Left, const QString& format = {}, bool underline = false) {
    report::TextStyle s;
    s.pointSize = pointSize;
    s.bold = bold;
    s.underline = underline;
    Item item = report::field(QRectF(x, y, w, h), name, s, align);
    item.format = format;
    return item;
}

Item styledText(double x, double y, double w, const QString& text, double pointSize, bool bold = false,
                Align align = Align::Left) {
    return listText(x, y, w, text, bold, align, pointSize);
}

// The page header of the detailed and retail layouts: "Árlista", the range,
// the print date at the left, the issuer at the right; the headings below.
Band& portraitHeader(report::Report& r, const PriceListOptions& o, const IssuerLines& issuer, const QDate& printed) {
    Band& head = r.add(Band::Kind::PageHeader, 27);
    head.items.push_back(styledText(0, 0, 100, QStringLiteral("Árlista"), 16, true));
    head.items.push_back(styledText(0, 9, 30, o.from, 9, true));
    head.items.push_back(styledText(32, 9, 30, o.to, 9, true));
    head.items.push_back(styledText(0, 14, 60, printed.toString(QStringLiteral("yyyy.MM.dd")), 9, true));
    head.items.push_back(styledText(100, 0, 90, issuer.name, 9, true, Align::Right));
    head.items.push_back(styledText(100, 4.5, 90, issuer.varos, 8, false, Align::Right));
    head.items.push_back(styledText(100, 8.5, 90, issuer.cim, 8, false, Align::Right));
    head.items.push_back(styledText(100, 12.5, 90, issuer.telefon, 8, false, Align::Right));
    head.items.push_back(report::line(0, 26, 190, 26, 0.3));
    return head;
}

QString money(const Settings& settings) {
    return displayPicture(settings.formatft);
}

// The rows of a layout of `columns` products side by side: each printed row
// holds up to that many products of one category (or of the whole list when
// ungrouped), as n0, p0, q0, n1, … (name, net price, gross price).
std::vector<QVariantMap> packed(const std::vector<PriceRow>& rows, int columns, bool grouped) {
    std::vector<QVariantMap> out;
    QVariantMap current;
    int filled = 0;
    QString category;
    const auto flush = [&] {
        if (filled > 0)
            out.push_back(current);
        current.clear();
        filled = 0;
    };
    for (const PriceRow& p : rows) {
        if (grouped && p.kategoria != category)
            flush();
        category = p.kategoria;
        if (filled == 0) {
            current[QStringLiteral("kategoria")] = p.kategoria;
            current[QStringLiteral("kategoria_nev")] = p.kategoria_nev;
        }
        const QString k = QString::number(filled);
        current[QStringLiteral("n") + k] = p.cikkszam_nev;
        current[QStringLiteral("p") + k] = p.kisker_ar;
        current[QStringLiteral("q") + k] = p.br_kisker;
        if (++filled == columns)
            flush();
    }
    flush();
    return out;
}

report::Report detailedReport(const std::vector<PriceRow>& rows, const Settings& settings, const PriceListOptions& o,
                              const IssuerLines& issuer, const QDateTime& printed) {
    report::Report r;
    r.title = kPriceListTitle;
    Band& head = portraitHeader(r, o, issuer, printed.date());
    head.items.push_back(styledText(0, 21, 100, QStringLiteral("megnevezés"), 8, true));
    head.items.push_back(styledText(102, 21, 25, QStringLiteral("m.e."), 8, true));
    head.items.push_back(styledText(128, 21, 30, QStringLiteral("ár (nettó)"), 8, true, Align::Right));
    head.items.push_back(styledText(160, 21, 30, QStringLiteral("ár (bruttó)"), 8, true, Align::Right));
    if (o.grouped) {
        Band& group = r.add(Band::Kind::GroupHeader, 7);
        group.groupKey = QStringLiteral("kategoria");
        group.items.push_back(styledField(0, 1.5, 25, 4.5, QStringLiteral("kategoria"), 10, true));
        group.items.push_back(styledField(26, 1.5, 120, 4.5, QStringLiteral("kategoria_nev"), 10, true));
    }
    const QString format = money(settings);
    Band& detail = r.add(Band::Kind::Detail, 7.2);
    detail.items.push_back(styledField(0, 0.3, 100, 3.6, QStringLiteral("cikkszam_nev"), 8));
    detail.items.push_back(styledField(102, 0.3, 25, 3.6, QStringLiteral("mert"), 8));
    detail.items.push_back(styledField(128, 0.3, 30, 3.6, QStringLiteral("kisker_ar"), 8, false, Align::Right, format));
    detail.items.push_back(styledField(160, 0.3, 30, 3.6, QStringLiteral("br_kisker"), 8, false, Align::Right, format));
    detail.items.push_back(styledField(5, 4, 40, 2.8, QStringLiteral("cikkszam"), 6));
    if (!o.grouped)
        detail.items.push_back(styledField(47, 4, 100, 2.8, QStringLiteral("kategoria_nev"), 6));
    for (const PriceRow& p : rows)
        r.rows.push_back({{QStringLiteral("cikkszam"), p.cikkszam},
                          {QStringLiteral("cikkszam_nev"), p.cikkszam_nev},
                          {QStringLiteral("kategoria"), p.kategoria},
                          {QStringLiteral("kategoria_nev"), p.kategoria_nev},
                          {QStringLiteral("mert"), p.mert},
                          {QStringLiteral("kisker_ar"), p.kisker_ar},
                          {QStringLiteral("br_kisker"), p.br_kisker}});
    return r;
}

report::Report retailReport(const std::vector<PriceRow>& rows, const Settings& settings, const PriceListOptions& o,
                            const IssuerLines& issuer, const QDateTime& printed) {
    report::Report r;
    r.title = kPriceListTitle;
    Band& head = portraitHeader(r, o, issuer, printed.date());
    const QString priceHeading = o.net ? QStringLiteral("nettó") : QStringLiteral("bruttó");
    const double stride = 98, nameWidth = 64, priceWidth = 26;
    for (int k = 0; k < 2; ++k) {
        head.items.push_back(styledText(k * stride, 21, nameWidth, QStringLiteral("megnevezés"), 8, true));
        head.items.push_back(styledText(k * stride + nameWidth + 2, 21, priceWidth, priceHeading, 8, true, Align::Right));
    }
    if (o.grouped) {
        Band& group = r.add(Band::Kind::GroupHeader, 6.5);
        group.groupKey = QStringLiteral("kategoria");
        group.items.push_back(styledField(0, 1.5, 190, 4.2, QStringLiteral("kategoria_nev"), 9, true, Align::Left, {}, true));
    }
    const QString format = money(settings);
    const QString price = o.net ? QStringLiteral("p") : QStringLiteral("q");
    Band& detail = r.add(Band::Kind::Detail, 4.2);
    for (int k = 0; k < 2; ++k) {
        const QString n = QString::number(k);
        detail.items.push_back(styledField(k * stride, 0.3, nameWidth, 3.6, QStringLiteral("n") + n, 8));
        detail.items.push_back(styledField(k * stride + nameWidth + 2, 0.3, priceWidth, 3.6, price + n, 8, false,
                                           Align::Right, format));
    }
    r.rows = packed(rows, 2, o.grouped);
    return r;
}

report::Report compactReport(const std::vector<PriceRow>& rows, const Settings& settings, const PriceListOptions& o,
                             const IssuerLines& issuer, const QDateTime& printed) {
    report::Report r;
    r.title = kPriceListTitle;
    r.pageSize = QPageSize(QSizeF(297, 210), QPageSize::Millimeter, QStringLiteral("A4"), QPageSize::ExactMatch);
    const double width = 277;
    Band& head = r.add(Band::Kind::PageHeader, 14);
    head.items.push_back(styledText(0, 0, 80, QStringLiteral("Árlista"), 14, true));
    head.items.push_back(styledText(0, 7, 80, printed.date().toString(QStringLiteral("yyyy.MM.dd")), 8));
    head.items.push_back(styledText(80, 1, width - 160, issuer.name, 10, true, Align::Center));
    head.items.push_back(styledText(width - 80, 1, 80, issuer.townLine(), 8, false, Align::Right));
    head.items.push_back(styledText(width - 80, 5, 80, issuer.telefon, 8, false, Align::Right));
    head.items.push_back(report::line(0, 12.5, width, 12.5, 0.3));

    const double stride = 70.5, nameWidth = 39, priceWidth = 13;
    if (o.grouped) {
        Band& group = r.add(Band::Kind::GroupHeader, 8);
        group.groupKey = QStringLiteral("kategoria");
        group.items.push_back(styledField(0, 1, width, 4, QStringLiteral("kategoria_nev"), 8, true, Align::Center, {}, true));
        for (int k = 0; k < 4; ++k) {
            const double x = k * stride;
            group.items.push_back(styledText(x, 5.3, nameWidth, QStringLiteral("megnevezés"), 5));
            group.items.push_back(styledText(x + nameWidth, 5.3, priceWidth, QStringLiteral("nettó"), 5, false, Align::Right));
            group.items.push_back(
                styledText(x + nameWidth + priceWidth, 5.3, priceWidth, QStringLiteral("bruttó"), 5, false, Align::Right));
        }
    }
    const QString format = money(settings);
    Band& detail = r.add(Band::Kind::Detail, 3);
    for (int k = 0; k < 4; ++k) {
        const QString n = QString::number(k);
        const double x = k * stride;
        detail.items.push_back(styledField(x, 0.2, nameWidth, 2.6, QStringLiteral("n") + n, 6));
        detail.items.push_back(styledField(x + nameWidth, 0.2, priceWidth, 2.6, QStringLiteral("p") + n, 6, false,
                                           Align::Right, format));
        detail.items.push_back(styledField(x + nameWidth + priceWidth, 0.2, priceWidth, 2.6, QStringLiteral("q") + n, 6,
                                           false, Align::Right, format));
    }
    r.rows = packed(rows, 4, o.grouped);

    // Its own foot on one line in very small type.
    Band& foot = r.add(Band::Kind::PageFooter, 6);
    foot.items.push_back(report::line(0, 1, width, 1, 0.2));
    const QStringList parts{QStringLiteral("oldal: {page}"), printed.toString(QStringLiteral("yyyy.MM.dd HH:mm:ss")),
                            kProductLabel, report::kMakerWebAddress, priceListReportName(o)};
    const double part = width / double(parts.size());
    for (int i = 0; i < parts.size(); ++i)
        foot.items.push_back(styledText(i * part, 2, part, parts.at(i), 5.5, false,
                                        i == 0 ? Align::Left : i == parts.size() - 1 ? Align::Right : Align::Center));
    return r;
}

} // namespace

AnalysisQuery priceListQuery(const PriceListOptions& options) {
    const bool byName = options.layout == PriceListLayout::Compact && !options.grouped;
    return {QStringLiteral("SELECT cikkszam.cikkszam, cikkszam.cikkszam_nev, cikkszam.kategoria, kategoria.kategoria_nev, "
                           "cikkszam.mert, cikkszam.netto AS kisker_ar, cikkszam.brutto AS br_kisker "
                           "FROM cikkszam INNER JOIN kategoria ON kategoria.kategoria = cikkszam.kategoria "
                           "WHERE cikkszam.torolve = 'N' AND cikkszam.kategoria >= ? AND cikkszam.kategoria <= ? "
                           "ORDER BY ") +
                (byName ? QStringLiteral("cikkszam.cikkszam_nev, cikkszam.cikkszam")
                        : QStringLiteral("cikkszam.kategoria, cikkszam.cikkszam")),
            {options.from, options.to}};
}

QStringList categoryCodes(Database& db) {
    QSqlQuery q = db.select(QStringLiteral("SELECT kategoria FROM kategoria ORDER BY kategoria"));
    QStringList codes;
    while (q.next())
        codes << q.value(0).toString().trimmed();
    return codes;
}

QString priceListReportName(const PriceListOptions& options) {
    if (options.layout == PriceListLayout::Compact)
        return QStringLiteral("qrArlista3");
    return options.grouped ? QStringLiteral("qrArlista") : QStringLiteral("qrArlista_nev");
}

report::Document layOutPriceList(Database& db, const Settings& settings, const PriceListOptions& options,
                                 const QDateTime& printedAt) {
    const IssuerLines issuer = readIssuerLines(db);
    const QDateTime printed = printTime(printedAt);
    const std::vector<PriceRow> rows = priceRows(db, options);
    report::Report r;
    switch (options.layout) {
    case PriceListLayout::Detailed: r = detailedReport(rows, settings, options, issuer, printed); break;
    case PriceListLayout::Retail: r = retailReport(rows, settings, options, issuer, printed); break;
    case PriceListLayout::Compact: r = compactReport(rows, settings, options, issuer, printed); break;
    }
    if (options.layout != PriceListLayout::Compact)
        addListReportFooter(r, kPriceListTitle, priceListReportName(options), printed);
    return report::layOut(r);
}

} // namespace orvix
