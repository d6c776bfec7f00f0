#include "printing/FormsPrint.h"

#include "common/Database.h"
#include "core/Dialogs.h"
#include "core/TextUtil.h"
#include "invoicing/Documents.h"
#include "printing/ReportItems.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSqlQuery>
#include <QSqlRecord>

namespace orvix {

using report::Align;
using report::Band;
using report::F;
using report::Item;
using report::style;
using report::T;
using report::TextStyle;
using report::underlined;

namespace {

const QString kWholeAmount = QStringLiteral("### ### ##0");
const QString kTaxNumberMask = QStringLiteral("99999999-9-99");
const QString kBankAccountMask = QStringLiteral("99999999-99999999-99999999");
// The delivery address of a line is cut to this length.
constexpr int kDeliveryAddressWidth = 30;

QVariantMap readRow(QSqlQuery& q) {
    QVariantMap row;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        row.insert(rec.fieldName(i), q.value(i));
    return row;
}

QString text(const QVariantMap& m, const char* name) {
    const QVariant v = m.value(QLatin1String(name));
    return v.isNull() ? QString() : v.toString().trimmed();
}

QVariantMap issuerRow(Database& db) {
    QSqlQuery q = db.select(QStringLiteral("SELECT * FROM tulajdonos"));
    return q.next() ? readRow(q) : QVariantMap();
}

QVariantMap customerRow(Database& db, qint64 customer) {
    QSqlQuery q = db.select(QStringLiteral("SELECT * FROM ugyfel WHERE ugyfel = ?"), {customer});
    if (!q.next())
        throw DocumentError(QStringLiteral("Nincs ilyen vevő: %1").arg(customer));
    return readRow(q);
}

// The issuer's address without a postcode, and the customer's postal street
// part alone, as the envelope and the coupon print them.
QString issuerAddress(const QVariantMap& t) {
    return AddressLine(QString(), text(t, "varos"), text(t, "kerulet"), text(t, "cim"), text(t, "kozterulet"),
                       text(t, "hazszam"), text(t, "epulet"), text(t, "lepcsohaz"), text(t, "szint"), text(t, "ajto"));
}
QString customerStreet(const QVariantMap& c) {
    return AddressLine(QString(), QString(), QString(), text(c, "cim_cim"), text(c, "cim_kozterulet"),
                       text(c, "cim_hazszam"), text(c, "cim_epulet"), text(c, "cim_lepcsohaz"), text(c, "cim_szint"),
                       text(c, "cim_ajto"));
}

QImage pictureOf(const QString& path) {
    QImage image;
    if (!path.isEmpty() && QFileInfo(path).isFile())
        image.load(path);
    return image;
}

// Runs a print or a preview of a laid-out form; errors go to dialogs.
bool produce(Dialogs& dialogs, PrintTarget& target, const report::Document& doc, bool print, const QString& printer) {
    if (!print) {
        target.preview(doc);
        return true;
    }
    QString error;
    if (!target.print(doc, printer, &error)) {
        dialogs.error(error.isEmpty() ? QStringLiteral("A nyomtatás nem sikerült.") : error);
        return false;
    }
    return true;
}

} // namespace

QString maskDigits(const QString& value, const QString& mask) {
    QString digits;
    for (const QChar c : value)
        if (c.isDigit())
            digits += c;
    QString out;
    int next = 0;
    for (const QChar m : mask) {
        if (next >= digits.size())
            break;
        out += m == QLatin1Char('9') ? digits.at(next++) : m;
    }
    // Digits beyond the mask are kept rather than lost.
    out += digits.mid(next);
    return out;
}

qint64 assignDeliveryNoteNumber(Database& db, qint64 document) {
    Database::Transaction tr(db);
    const QVariant stored = db.queryValue(QStringLiteral("SELECT COALESCE(szallev, 0) FROM szla WHERE szla = ?"),
                                          {document});
    if (!stored.isValid())
        throw DocumentError(QStringLiteral("Nincs ilyen bizonylat: %1").arg(document));
    qint64 number = stored.toLongLong();
    if (number == 0) {
        number = NextDeliveryNoteNumber(db);
        db.execSql(QStringLiteral("UPDATE szla SET szallev=? WHERE szla=?;"), {number, document});
    }
    tr.commit();
    return number;
}

report::Document layOutDeliveryNote(Database& db, const PrintSetup& setup, qint64 document) {
    const Settings& st = setup.settings;
    report::Report r;
    r.title = QStringLiteral("Szállítólevél");
    QVariantMap& v = r.values;
    {
        QSqlQuery q = db.select(
            QStringLiteral("SELECT szla.szla, szla.szallev, szla.prntip, szla.dat_kiadva, szla.dat_szallhat, "
                           "szla.dat_fizhat, szla.ugyfel_nev, szla.adoszam, szla.megjegyzes, szla.mozgaz, "
                           "prntip.prntip_nev, fiztip.fiztip_nev, ugyfel.szla_irsz, ugyfel.szla_varos, "
                           "ugyfel.szla_cim, ugyfel.cim_irsz, ugyfel.cim_varos, ugyfel.cim_cim "
                           "FROM szla LEFT JOIN prntip ON prntip.prntip = szla.prntip "
                           "LEFT JOIN fiztip ON fiztip.fiztip = szla.fiztip "
                           "LEFT JOIN ugyfel ON ugyfel.ugyfel = szla.ugyfel WHERE szla.szla = ?"),
            {document});
        if (!q.next())
            throw DocumentError(QStringLiteral("Nincs ilyen bizonylat: %1").arg(document));
        const QVariantMap h = readRow(q);
        v[QStringLiteral("szlaszam")] = zeroPad(h.value(QStringLiteral("szallev")).toLongLong(), 5);
        const QVariant issued = h.value(QStringLiteral("dat_kiadva"));
        v[QStringLiteral("dat_kiadva")] = issued.typeId() == QMetaType::QDate
                                              ? issued.toDate()
                                              : QDate::fromString(issued.toString().left(10), Qt::ISODate);
        v[QStringLiteral("ugyfel_nev")] = text(h, "ugyfel_nev");
        v[QStringLiteral("adoszam")] = text(h, "adoszam");
        v[QStringLiteral("megjegyzes")] = text(h, "megjegyzes");
        v[QStringLiteral("mozgaz")] = text(h, "mozgaz");
        v[QStringLiteral("irszvaros")] =
            (text(h, "szla_irsz") + QLatin1Char(' ') + text(h, "szla_varos") + QStringLiteral(", ") +
             text(h, "szla_cim"))
                .left(83);
        v[QStringLiteral("szallirszv")] =
            (text(h, "cim_irsz") + QLatin1Char(' ') + text(h, "cim_varos") + QStringLiteral(", ") + text(h, "cim_cim"))
                .left(kDeliveryAddressWidth);
        r.title = QStringLiteral("Szállítólevél ") + v[QStringLiteral("szlaszam")].toString();
    }
    const QVariantMap t = issuerRow(db);
    v[QStringLiteral("tulajdonos")] = text(t, "tulajdonos");
    v[QStringLiteral("tirszvaros")] = (text(t, "irsz") + QStringLiteral(", ") + text(t, "varos")).left(50);
    v[QStringLiteral("tcim")] = text(t, "cim");
    v[QStringLiteral("tadoszam")] = maskDigits(text(t, "adoszam"), kTaxNumberMask);
    v[QStringLiteral("tvallig")] = text(t, "vallig");
    v[QStringLiteral("tbankszamla")] = maskDigits(text(t, "bankszamlaszam"), kBankAccountMask);
    v[QStringLiteral("tkozadoszam")] = text(t, "kozadoszam");
    v[QStringLiteral("tengedelyszam")] = text(t, "engedelyszam");
    const QDateTime printedAt = setup.printedAt.isValid() ? setup.printedAt : QDateTime::currentDateTime();
    v[QStringLiteral("printed")] = printedAt.toString(QStringLiteral("yyyy.MM.dd HH:mm:ss"));

    {
        QSqlQuery q = db.select(QStringLiteral("SELECT sor, cikkszam, cikkszam_nev, mert, db, afakulcs, "
                                               "netto AS egysar, netto * db AS netto, brutto * db AS brutto "
                                               "FROM szla_sor WHERE szla = ? ORDER BY szla, sor"),
                                {document});
        while (q.next()) {
            QVariantMap row = readRow(q);
            row[QStringLiteral("sor")] = zeroPad(q.value(0).toLongLong(), 2);
            r.rows.push_back(row);
        }
    }
    // A document without lines prints one empty line row and sums of 0.
    if (r.rows.empty())
        r.rows.push_back(QVariantMap{{QStringLiteral("netto"), 0.0}, {QStringLiteral("brutto"), 0.0}});

    const QString quantityFormat = st.formatszla ? (st.formatdb.isEmpty() ? kWholeAmount : st.formatdb) : QString();
    const QString moneyFormat = st.formatszla ? (st.formatft.isEmpty() ? kWholeAmount : st.formatft) : QString();

    // Columns of the line block: #, name, unit, quantity, unit price, value,
    // rate, gross.
    const double cx[] = {0, 8, 79, 92, 110, 133, 158, 173};
    const double cw[] = {7, 70, 12, 17, 22, 24, 14, 17};

    const TextStyle small = style(7);
    const TextStyle normal = style(8);
    const TextStyle bold = style(8, true);
    Band& head = r.add(Band::Kind::PageHeader, 78);
    head.items.push_back(report::picture(QRectF(0, 0, 45, 20), pictureOf(setup.pic1)));
    head.items.push_back(T(50, 4, 86, QStringLiteral("Szállítólevél"), style(18, true), Align::Center));
    head.items.push_back(report::frame(QRectF(140, 0, 50, 9)));
    head.items.push_back(T(142, 2, 12, QStringLiteral("No:"), normal));
    head.items.push_back(F(154, 1.5, 34, QStringLiteral("szlaszam"), style(10, true), Align::Right));
    head.items.push_back(report::frame(QRectF(140, 10, 50, 9)));
    head.items.push_back(T(142, 12, 14, QStringLiteral("kiadva"), normal));
    head.items.push_back(F(156, 11.5, 32, QStringLiteral("dat_kiadva"), style(10, true), Align::Right));

    head.items.push_back(report::frame(QRectF(0, 23, 93, 42)));
    head.items.push_back(T(2, 24, 40, QStringLiteral("kibocsátó"), small));
    head.items.push_back(F(2, 28, 89, QStringLiteral("tulajdonos"), style(10, true)));
    head.items.push_back(F(2, 34, 89, QStringLiteral("tirszvaros"), normal));
    head.items.push_back(F(2, 38.5, 89, QStringLiteral("tcim"), normal));
    head.items.push_back(T(2, 44, 15, QStringLiteral("adószám"), small));
    head.items.push_back(F(17, 44, 28, QStringLiteral("tadoszam"), normal));
    head.items.push_back(T(47, 44, 16, QStringLiteral("váll.ig.sz"), small));
    head.items.push_back(F(63, 44, 28, QStringLiteral("tvallig"), normal));
    head.items.push_back(T(2, 49, 15, QStringLiteral("bankszla"), small));
    head.items.push_back(F(17, 49, 74, QStringLiteral("tbankszamla"), normal));
    head.items.push_back(T(2, 54, 15, QStringLiteral("köz.adósz."), small));
    head.items.push_back(F(17, 54, 28, QStringLiteral("tkozadoszam"), normal));
    head.items.push_back(T(47, 54, 16, QStringLiteral("eng.szám"), small));
    head.items.push_back(F(63, 54, 28, QStringLiteral("tengedelyszam"), normal));

    head.items.push_back(report::frame(QRectF(97, 23, 93, 21)));
    head.items.push_back(T(99, 24, 40, QStringLiteral("vevő"), small));
    head.items.push_back(F(99, 28, 89, QStringLiteral("ugyfel_nev"), style(10, true)));
    head.items.push_back(T(99, 34, 14, QStringLiteral("központ"), small));
    head.items.push_back(F(113, 34, 75, QStringLiteral("irszvaros"), normal));
    head.items.push_back(T(99, 39, 14, QStringLiteral("adószám"), small));
    head.items.push_back(F(113, 39, 75, QStringLiteral("adoszam"), normal));

    head.items.push_back(report::frame(QRectF(97, 46, 93, 19)));
    head.items.push_back(T(99, 47.5, 22, QStringLiteral("szállítási cím"), small));
    head.items.push_back(F(121, 47.5, 67, QStringLiteral("szallirszv"), normal));
    head.items.push_back(T(99, 53, 22, QStringLiteral("hivatkozás"), small));
    Item reference = report::field(QRectF(121, 53, 67, 8), QStringLiteral("mozgaz"), normal);
    reference.wrap = true;
    head.items.push_back(reference);

    const QStringList titles = {QStringLiteral("#"),        QStringLiteral("megnevezés"), QStringLiteral("m.e."),
                                QStringLiteral("menny."),   QStringLiteral("egységár"),   QStringLiteral("érték"),
                                QStringLiteral("áfakulcs"), QStringLiteral("bruttó")};
    for (int i = 0; i < 8; ++i)
        head.items.push_back(T(cx[i], 70, cw[i], titles[i], bold, i >= 3 ? Align::Right : Align::Left));
    head.items.push_back(report::line(0, 75, 190, 75, 0.3));

    Band& line = r.add(Band::Kind::Detail, 8.5);
    line.items.push_back(F(cx[0], 0.5, cw[0], QStringLiteral("sor"), normal));
    line.items.push_back(F(cx[1], 0.5, cw[1], QStringLiteral("cikkszam_nev"), bold));
    line.items.push_back(F(cx[2], 0.5, cw[2], QStringLiteral("mert"), normal));
    line.items.push_back(F(cx[3], 0.5, cw[3], QStringLiteral("db"), normal, Align::Right, quantityFormat));
    line.items.push_back(F(cx[4], 0.5, cw[4], QStringLiteral("egysar"), normal, Align::Right, moneyFormat));
    line.items.push_back(F(cx[5], 0.5, cw[5], QStringLiteral("netto"), normal, Align::Right, moneyFormat));
    line.items.push_back(F(cx[6], 0.5, cw[6], QStringLiteral("afakulcs"), normal, Align::Right));
    line.items.push_back(F(cx[7], 0.5, cw[7], QStringLiteral("brutto"), normal, Align::Right, moneyFormat));
    line.items.push_back(F(cx[1], 4.3, cw[1], QStringLiteral("cikkszam"), small));
    line.items.push_back(report::line(0, 8.2, 190, 8.2, 0.1));

    Band& sum = r.add(Band::Kind::Summary, 42);
    Item remark = report::field(QRectF(0, 2, 110, 4), QStringLiteral("megjegyzes"), normal);
    remark.wrap = true;
    sum.items.push_back(remark);
    sum.items.push_back(T(cx[4], 2, cw[4], QStringLiteral("Összesen"), bold, Align::Right));
    Item netSum = F(cx[5], 2, cw[5], QString(), bold, Align::Right, kWholeAmount);
    netSum.sumOf = QStringLiteral("netto");
    sum.items.push_back(netSum);
    Item grossSum = F(cx[7], 2, cw[7], QString(), bold, Align::Right, kWholeAmount);
    grossSum.sumOf = QStringLiteral("brutto");
    sum.items.push_back(grossSum);
    sum.items.push_back(report::line(10, 34, 70, 34, 0.2));
    sum.items.push_back(T(10, 35, 60, QStringLiteral("kibocsátó (ph)"), normal, Align::Center));
    sum.items.push_back(report::line(120, 34, 180, 34, 0.2));
    sum.items.push_back(T(120, 35, 60, QStringLiteral("átvétel igazolás"), normal, Align::Center));

    Band& foot = r.add(Band::Kind::PageFooter, 12);
    foot.items.push_back(report::line(0, 0.5, 190, 0.5, 0.2));
    foot.items.push_back(T(0, 1.5, 50, QStringLiteral("Orvix Szla"), small));
    foot.items.push_back(T(0, 5, 50, QStringLiteral("oldal: {page}"), small));
    foot.items.push_back(T(0, 8.5, 50, QStringLiteral("összesen: {pages}"), small));
    foot.items.push_back(T(60, 5, 70, report::kMakerWebAddress, small, Align::Center));
    foot.items.push_back(F(140, 1.5, 50, QStringLiteral("printed"), small, Align::Right));
    foot.items.push_back(T(140, 5, 50, QStringLiteral("Bizonylat nyomtatás"), small, Align::Right));
    foot.items.push_back(T(140, 8.5, 50, QStringLiteral("qrSzallev"), small, Align::Right));
    return report::layOut(r);
}

report::Document layOutEnvelope(Database& db, const PrintSetup& setup, qint64 customer, bool invoiceEnclosed) {
    const QVariantMap c = customerRow(db, customer);
    const QVariantMap t = issuerRow(db);
    report::Report r;
    r.title = kEnvelopeJob;
    // A C5 envelope fed lengthwise holds every position of the form.
    r.pageSize = QPageSize(QSizeF(229, 162), QPageSize::Millimeter, QStringLiteral("C5"), QPageSize::ExactMatch);
    r.margins = QMarginsF(10, 10, 10, 10);
    const QString name = text(c, "ugyfel_nev");
    const QString contact = text(c, "kapcsolat");
    const QImage logo = pictureOf(QDir(setup.programFolder).filePath(QStringLiteral("Logo.bmp")));
    Band& b = r.add(Band::Kind::Title, 92);
    b.items.push_back(T(1, 1, 74, text(t, "tulajdonos"), underlined(style(10, true))));
    b.items.push_back(T(1, 7, 74, issuerAddress(t), style(9)));
    b.items.push_back(T(1, 12, 74, text(t, "irsz"), style(10, true)));
    if (!logo.isNull())
        b.items.push_back(report::picture(QRectF(1, 26, 68, 14), logo));
    b.items.push_back(T(44, 44, 92, name, style(12, true), Align::Center));
    if (contact != name)
        b.items.push_back(T(44, 49, 92, contact, style(10), Align::Center));
    b.items.push_back(T(44, 54, 92, QStringLiteral("részére"), style(7), Align::Center));
    b.items.push_back(T(44, 62, 92, text(c, "cim_varos"), underlined(style(11)), Align::Center));
    b.items.push_back(T(44, 69, 92, customerStreet(c), style(11), Align::Center));
    b.items.push_back(T(61, 79, 74, text(c, "cim_irsz"), style(16, true), Align::Center));
    if (invoiceEnclosed)
        b.items.push_back(T(1, 85, 57, kInvoiceEnclosed, style(6)));
    return report::layOut(r);
}

report::Document layOutCoupon(Database& db, qint64 customer) {
    const QVariantMap c = customerRow(db, customer);
    const QVariantMap t = issuerRow(db);
    report::Report r;
    r.title = kEnvelopeJob;
    r.margins = QMarginsF(10, 12, 10, 10);
    Band& b = r.add(Band::Kind::Title, 60);
    b.items.push_back(T(25, 17, 74, text(t, "tulajdonos"), underlined(style(9))));
    b.items.push_back(T(25, 21, 74, issuerAddress(t), style(9)));
    b.items.push_back(T(25, 25, 74, text(t, "irsz"), style(9, true)));
    b.items.push_back(T(30, 43, 74, text(c, "ugyfel_nev"), style(9)));
    b.items.push_back(T(30, 48, 18, text(c, "cim_irsz"), style(9)));
    b.items.push_back(T(49, 48, 56, text(c, "cim_varos"), style(9)));
    b.items.push_back(T(30, 53, 74, customerStreet(c), style(9)));
    return report::layOut(r);
}

bool SzallevNyomtat(Database& db, Dialogs& dialogs, const PrintSetup& setup, PrintTarget& target, qint64 document,
                    bool print) {
    try {
        assignDeliveryNoteNumber(db, document);
        const report::Document doc = layOutDeliveryNote(db, setup, document);
        const QString printer = printerInstalled(setup, setup.deliveryNotePrinter) ? setup.deliveryNotePrinter
                                                                                    : QString();
        return produce(dialogs, target, doc, print, printer);
    } catch (const DocumentError& e) {
        dialogs.error(e.text());
    } catch (const DbError& e) {
        dialogs.error(e.text());
    }
    return false;
}

bool BoritekNyomtat(Database& db, Dialogs& dialogs, const PrintSetup& setup, PrintTarget& target, qint64 customer,
                    bool print, bool invoiceEnclosed) {
    try {
        return produce(dialogs, target, layOutEnvelope(db, setup, customer, invoiceEnclosed), print, QString());
    } catch (const DocumentError& e) {
        dialogs.error(e.text());
    } catch (const DbError& e) {
        dialogs.error(e.text());
    }
    return false;
}

bool AjanlottNyomtat(Database& db, Dialogs& dialogs, PrintTarget& target, qint64 customer, bool print) {
    try {
        return produce(dialogs, target, layOutCoupon(db, customer), print, QString());
    } catch (const DocumentError& e) {
        dialogs.error(e.text());
    } catch (const DbError& e) {
        dialogs.error(e.text());
    }
    return false;
}

} // namespace orvix
