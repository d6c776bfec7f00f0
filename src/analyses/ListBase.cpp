#include "analyses/ListBase.h"

#include "common/Database.h"
#include "invoicing/Documents.h"

#include <QSqlQuery>

namespace orvix {

using report::Align;
using report::Band;
using report::Item;

void forEachRecord(Database& db, const AnalysisQuery& query,
                   const std::function<void(const QSqlQuery&)>& each) {
    QSqlQuery q = db.select(query.sql, query.params);
    while (q.next())
        each(q);
}

QString AnalysisQuery::inlined() const {
    QString out;
    int next = 0;
    bool inString = false;
    for (const QChar c : sql) {
        if (c == u'\'')
            inString = !inString;
        if (c == u'?' && !inString && next < params.size()) {
            const QVariant& v = params.at(next++);
            out += v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int ||
                           v.typeId() == QMetaType::LongLong
                       ? (v.typeId() == QMetaType::Double ? sqlFloat(v.toDouble()) : QString::number(v.toLongLong()))
                       : varQuoted(v);
        } else {
            out += c;
        }
    }
    return out;
}

QString IssuerLines::addressLine() const {
    return (irsz + QLatin1Char(' ') + varos).trimmed() + QStringLiteral(", ") + cim;
}

QString IssuerLines::townLine() const {
    return irsz + QStringLiteral(", ") + varos;
}

IssuerLines readIssuerLines(Database& db) {
    QSqlQuery q = db.select(QStringLiteral(
        "SELECT tulajdonos, irsz, varos, cim, kozterulet, hazszam, epulet, lepcsohaz, szint, ajto, telefon "
        "FROM tulajdonos"));
    IssuerLines i;
    if (!q.next())
        return i;
    const auto t = [&q](int n) { return q.value(n).toString().trimmed(); };
    i.name = t(0);
    i.irsz = t(1);
    i.varos = t(2);
    i.cim = AddressLine({}, {}, {}, t(3), t(4), t(5), t(6), t(7), t(8), t(9)).trimmed();
    i.telefon = t(10);
    return i;
}

QString periodText(const QDate& from, const QDate& to) {
    return from.toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral(" - ") + to.toString(QStringLiteral("yyyy.MM.dd"));
}

QString isoDate(const QDate& date) {
    return date.toString(Qt::ISODate);
}

QDate dateValue(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

Item listText(double x, double y, double w, const QString& text, bool bold, Align align, double pointSize) {
    report::TextStyle s;
    s.pointSize = pointSize;
    s.bold = bold;
    return report::text(QRectF(x, y, w, pointSize * 0.45), text, s, align);
}

Item listSum(const ListColumn& column, double y, const QString& format, bool bold) {
    report::TextStyle s;
    s.bold = bold;
    Item item = report::field(QRectF(column.x, y, column.width, 3.6), QString(), s, column.align);
    item.sumOf = column.field;
    item.format = format;
    return item;
}

double listWidth(const report::Report& r) {
    return r.pageSize.size(QPageSize::Millimeter).width() - r.margins.left() - r.margins.right();
}

report::Report listReport(const QString& title, const QStringList& headerLines,
                          const std::vector<ListColumn>& columns, bool landscape) {
    report::Report r;
    r.title = title;
    if (landscape)
        r.pageSize = QPageSize(QSizeF(297, 210), QPageSize::Millimeter, QStringLiteral("A4"), QPageSize::ExactMatch);
    const double width = listWidth(r);
    Band& head = r.add(Band::Kind::PageHeader, 0);
    head.items.push_back(listText(0, 0, width, title, true, Align::Left, 14));
    double y = 7.5;
    for (const QString& line : headerLines) {
        head.items.push_back(listText(0, y, width, line, false, Align::Left, 9));
        y += 4.5;
    }
    head.height = y + 1.5;

    Band& headings = r.add(Band::Kind::ColumnHeader, 6);
    for (const ListColumn& c : columns)
        headings.items.push_back(listText(c.x, 0.5, c.width, c.heading, true, c.align));
    headings.items.push_back(report::line(0, 5, width, 5, 0.3));

    Band& detail = r.add(Band::Kind::Detail, 4.2);
    for (const ListColumn& c : columns) {
        if (c.field.isEmpty())
            continue;
        report::TextStyle s;
        Item item = report::field(QRectF(c.x, 0.3, c.width, 3.6), c.field, s, c.align);
        item.format = c.format;
        detail.items.push_back(item);
    }
    return r;
}

QDateTime printTime(const QDateTime& printedAt) {
    return printedAt.isValid() ? printedAt : QDateTime::currentDateTime();
}

} // namespace orvix
