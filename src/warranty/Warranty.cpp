#include "warranty/Warranty.h"

#include "common/Database.h"
#include "core/Dialogs.h"
#include "core/FieldLimits.h"
#include "invoicing/Documents.h"
#include "printing/ListReport.h"
#include "printing/ReportItems.h"

#include <QSqlQuery>

namespace orvix {

using report::Align;
using report::Band;
using report::F;
using report::Item;
using report::style;
using report::T;
using report::TextStyle;

namespace {

WarrantyRow rowOf(const QSqlQuery& q) {
    WarrantyRow r;
    r.szla = q.value(0).toLongLong();
    r.sor = q.value(1).toInt();
    r.cikkszam = q.value(2).toString().trimmed();
    r.cikkszam_nev = q.value(3).toString().trimmed();
    r.gari = q.value(4).toString().trimmed();
    r.gariido = q.value(5).toString().trimmed();
    return r;
}

QDate dateOf(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// A LIKE pattern that finds text anywhere, its own "%", "_" and "\" taken
// as they stand.
QString containsPattern(const QString& text) {
    QString escaped;
    for (const QChar c : text) {
        if (c == u'%' || c == u'_' || c == u'\\')
            escaped += u'\\';
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace

std::vector<WarrantyRow> warrantyRows(Database& db, qint64 document) {
    std::vector<WarrantyRow> rows;
    QSqlQuery q = db.select(QStringLiteral("SELECT szla, sor, cikkszam, cikkszam_nev, gari, gariido FROM gari "
                                           "WHERE szla = ? ORDER BY sor"),
                            {document});
    while (q.next())
        rows.push_back(rowOf(q));
    return rows;
}

int addAllWarrantyRows(Database& db, Dialogs& dialogs, qint64 document) {
    Database::Transaction tr(db);
    if (db.queryInt(QStringLiteral("SELECT COUNT(*) FROM gari WHERE szla = ?"), 0, {document}) > 0) {
        tr.commit();
        dialogs.error(QStringLiteral("Már vannak sorok."));
        return 0;
    }
    std::vector<WarrantyRow> rows;
    {
        QSqlQuery q = db.select(QStringLiteral("SELECT szla_sor.szla, szla_sor.sor, szla_sor.cikkszam, "
                                               "szla_sor.cikkszam_nev, '', cikkszam.gariido FROM szla_sor "
                                               "INNER JOIN cikkszam ON cikkszam.cikkszam = szla_sor.cikkszam "
                                               "WHERE szla_sor.szla = ? ORDER BY szla_sor.sor"),
                                {document});
        while (q.next())
            rows.push_back(rowOf(q));
    }
    for (const WarrantyRow& r : rows)
        db.execSql(QStringLiteral("INSERT INTO gari (szla, sor, cikkszam, cikkszam_nev, gari, gariido) "
                                  "VALUES (?, ?, ?, ?, ?, ?)"),
                   {r.szla, r.sor, r.cikkszam, r.cikkszam_nev, QStringLiteral(""), r.gariido});
    tr.commit();
    return int(rows.size());
}

int nextWarrantyLine(Database& db, qint64 document) {
    return int(db.queryInt(QStringLiteral("SELECT COALESCE(MAX(sor), 0) AS maxsor FROM gari WHERE szla = ?"), 0,
                           {document})) +
           1;
}

QString saveWarrantyRow(Database& db, const WarrantyRow& row) {
    const std::pair<const char*, const QString*> fields[] = {{"cikkszam", &row.cikkszam},
                                                             {"cikkszam_nev", &row.cikkszam_nev},
                                                             {"gari", &row.gari},
                                                             {"gariido", &row.gariido}};
    const char* captions[] = {"cikkszám", "termék", "gyártási számok", "gari.idő"};
    for (int i = 0; i < 4; ++i) {
        const QString problem = textLengthProblem(QStringLiteral("gari"), QLatin1String(fields[i].first),
                                                  *fields[i].second, QString::fromUtf8(captions[i]));
        if (!problem.isEmpty())
            return problem;
    }
    Database::Transaction tr(db);
    const int changed = db.execSql(QStringLiteral("UPDATE gari SET cikkszam=?, cikkszam_nev=?, gari=?, gariido=? "
                                                  "WHERE szla=? AND sor=?"),
                                   {row.cikkszam, row.cikkszam_nev, row.gari, row.gariido, row.szla, row.sor});
    if (changed == 0)
        db.execSql(QStringLiteral("INSERT INTO gari (szla, sor, cikkszam, cikkszam_nev, gari, gariido) "
                                  "VALUES (?, ?, ?, ?, ?, ?)"),
                   {row.szla, row.sor, row.cikkszam, row.cikkszam_nev, row.gari, row.gariido});
    tr.commit();
    return QString();
}

bool deleteWarrantyRow(Database& db, Dialogs& dialogs, qint64 document, int line) {
    if (!dialogs.question(kCaptionConfirm, kDeleteRowQuestion))
        return false;
    Database::Transaction tr(db);
    if (db.execSql(QStringLiteral("DELETE FROM gari WHERE (szla=?) AND (sor=?);"), {document, line}) == 0)
        return false;
    // The remaining rows get 1, 2, 3 … in their order; going upwards never
    // meets a number that is still taken.
    int next = 0;
    for (const WarrantyRow& r : warrantyRows(db, document)) {
        ++next;
        if (r.sor != next)
            db.execSql(QStringLiteral("UPDATE gari SET sor=? WHERE szla=? AND sor=?"), {next, document, r.sor});
    }
    tr.commit();
    return true;
}

std::vector<WarrantyHit> searchWarranty(Database& db, const QString& text) {
    std::vector<WarrantyHit> hits;
    QSqlQuery q = db.select(QStringLiteral("SELECT gari.szla, gari.sor, szla.szlaszam, szla.dat_kiadva, "
                                           "gari.cikkszam_nev, szla.ugyfel_nev, gari.gari FROM gari "
                                           "INNER JOIN szla ON szla.szla = gari.szla "
                                           "WHERE COALESCE(gari.gari, '') LIKE ? ESCAPE '\\' ORDER BY gari.szla, gari.sor"),
                            {containsPattern(text)});
    while (q.next()) {
        WarrantyHit h;
        h.szla = q.value(0).toLongLong();
        h.sor = q.value(1).toInt();
        h.szlaszam = q.value(2).toString().trimmed();
        h.datKiadva = dateOf(q.value(3));
        h.cikkszamNev = q.value(4).toString().trimmed();
        h.ugyfelNev = q.value(5).toString().trimmed();
        h.gari = q.value(6).toString().trimmed();
        hits.push_back(h);
    }
    return hits;
}

report::Document layOutWarrantyCard(Database& db, const QString& note, qint64 document, const QDateTime& printedAt) {
    report::Report r;
    r.title = QStringLiteral("Garanciajegy");
    QVariantMap& v = r.values;
    {
        QSqlQuery q = db.select(QStringLiteral("SELECT szlaszam, dat_kiadva, ugyfel_nev, szla_irsz, szla_varos, "
                                               "szla_cim FROM szla WHERE szla = ?"),
                                {document});
        if (!q.next())
            throw DocumentError(QStringLiteral("Nincs ilyen bizonylat: %1").arg(document));
        v[QStringLiteral("szlaszam")] = q.value(0).toString().trimmed();
        v[QStringLiteral("dat_kiadva")] = dateOf(q.value(1));
        v[QStringLiteral("ugyfel_nev")] = q.value(2).toString().trimmed();
        v[QStringLiteral("szla_irsz")] = q.value(3).toString().trimmed();
        v[QStringLiteral("szla_varos")] = q.value(4).toString().trimmed();
        v[QStringLiteral("szla_cim")] = q.value(5).toString().trimmed();
    }
    {
        QSqlQuery q = db.select(QStringLiteral("SELECT tulajdonos, irsz, varos, cim, adoszam FROM tulajdonos"));
        if (q.next()) {
            v[QStringLiteral("tulajdonos")] = q.value(0).toString().trimmed();
            v[QStringLiteral("tirszvaros")] =
                q.value(1).toString().trimmed() + QStringLiteral(", ") + q.value(2).toString().trimmed();
            v[QStringLiteral("tcim")] = q.value(3).toString().trimmed();
            v[QStringLiteral("tadoszam")] = q.value(4).toString().trimmed();
        }
    }
    v[QStringLiteral("megjegyzes")] = note.trimmed();
    for (const WarrantyRow& w : warrantyRows(db, document))
        r.rows.push_back({{QStringLiteral("sor"), w.sor},
                          {QStringLiteral("cikkszam"), w.cikkszam},
                          {QStringLiteral("cikkszam_nev"), w.cikkszam_nev},
                          {QStringLiteral("gariido"), w.gariido},
                          {QStringLiteral("gari"), w.gari}});

    const TextStyle small = style(7);
    const TextStyle normal = style(9);
    const TextStyle bold = style(9, true);
    Band& title = r.add(Band::Kind::Title, 0);
    title.items.push_back(T(0, 0, 190, QStringLiteral("Garanciajegy"), style(18, true), Align::Center));
    title.items.push_back(T(130, 11, 30, QStringLiteral("kiadás dátuma"), small));
    title.items.push_back(F(160, 10.5, 30, QStringLiteral("dat_kiadva"), bold, Align::Right));
    title.items.push_back(report::frame(QRectF(0, 16, 93, 27)));
    title.items.push_back(T(2, 17, 40, QStringLiteral("Kibocsátó"), small));
    title.items.push_back(F(2, 21, 89, QStringLiteral("tulajdonos"), style(10, true)));
    title.items.push_back(F(2, 27, 89, QStringLiteral("tirszvaros"), normal));
    title.items.push_back(F(2, 32, 89, QStringLiteral("tcim"), normal));
    title.items.push_back(F(2, 37, 89, QStringLiteral("tadoszam"), normal));
    title.items.push_back(report::frame(QRectF(97, 16, 93, 27)));
    title.items.push_back(T(99, 17, 40, QStringLiteral("Ügyfél"), small));
    title.items.push_back(F(99, 21, 89, QStringLiteral("ugyfel_nev"), style(10, true)));
    title.items.push_back(F(99, 27, 15, QStringLiteral("szla_irsz"), normal));
    title.items.push_back(F(114, 27, 74, QStringLiteral("szla_varos"), normal));
    title.items.push_back(F(99, 32, 89, QStringLiteral("szla_cim"), normal));
    title.items.push_back(T(0, 46, 35, QStringLiteral("kiállítás alapja"), small));
    title.items.push_back(F(35, 45.5, 60, QStringLiteral("szlaszam"), bold));
    Item remark = report::field(QRectF(0, 51, 190, 4), QStringLiteral("megjegyzes"), normal);
    remark.wrap = true;
    title.items.push_back(remark);
    title.height = 57;

    Band& head = r.add(Band::Kind::ColumnHeader, 7);
    head.items.push_back(T(0, 1, 8, QStringLiteral("#"), bold));
    head.items.push_back(T(10, 1, 35, QStringLiteral("cikkszám"), bold));
    head.items.push_back(T(47, 1, 110, QStringLiteral("megnevezés"), bold));
    head.items.push_back(T(160, 1, 30, QStringLiteral("garancia"), bold, Align::Right));
    head.items.push_back(report::line(0, 6, 190, 6, 0.3));

    Band& line = r.add(Band::Kind::Detail, 11);
    line.items.push_back(F(0, 1, 8, QStringLiteral("sor"), normal));
    line.items.push_back(F(10, 1, 35, QStringLiteral("cikkszam"), normal));
    line.items.push_back(F(47, 1, 110, QStringLiteral("cikkszam_nev"), bold));
    line.items.push_back(F(160, 1, 30, QStringLiteral("gariido"), normal, Align::Right));
    line.items.push_back(T(10, 5.5, 35, QStringLiteral("gyártási számok"), small));
    Item serials = report::field(QRectF(47, 5.5, 143, 4), QStringLiteral("gari"), normal);
    serials.wrap = true;
    line.items.push_back(serials);
    line.items.push_back(report::line(0, 10.7, 190, 10.7, 0.1));

    addListReportFooter(r, QStringLiteral("Garanciajegy"), QStringLiteral("qrGari"),
                        printedAt.isValid() ? printedAt : QDateTime::currentDateTime());
    return report::layOut(r);
}

} // namespace orvix
