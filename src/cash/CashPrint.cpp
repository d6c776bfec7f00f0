#include "cash/CashPrint.h"

#include "cash/CashBook.h"
#include "common/Database.h"
#include "core/Locale.h"
#include "core/TextUtil.h"
#include "invoicing/Documents.h"
#include "printing/InvoiceLayouts.h"
#include "printing/ReportItems.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace orvix {

using report::Align;
using report::Band;
using report::F;
using report::Item;
using report::ruled;
using report::style;
using report::T;
using report::TextStyle;

namespace {

// A4 portrait with 10 mm margins: 190 × 277 mm to print on; each copy of the
// voucher takes one half.
constexpr double kWidth = 190;
constexpr double kHalf = 138.5;

QString trimmedText(const QVariant& v) {
    return v.isNull() ? QString() : v.toString().trimmed();
}

QDate dateOf(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// The issuer as the forms print it: name, town, street address, telephone.
struct Issuer {
    QString name, town, street, phone;
};

Issuer readIssuer(Database& db) {
    QSqlQuery q = db.select(QStringLiteral(
        "SELECT tulajdonos, irsz, varos, kerulet, cim, kozterulet, hazszam, epulet, lepcsohaz, szint, ajto, "
        "telefon FROM tulajdonos;"));
    Issuer i;
    if (!q.next())
        return i;
    const auto t = [&q](int n) { return trimmedText(q.value(n)); };
    i.name = t(0);
    i.town = (t(1) + QLatin1Char(' ') + t(2) + QLatin1Char(' ') + t(3)).simplified();
    i.street = AddressLine({}, {}, {}, t(4), t(5), t(6), t(7), t(8), t(9), t(10)).trimmed();
    i.phone = t(11);
    return i;
}

QString printedAtText(const PrintSetup& setup) {
    const QDateTime at = setup.printedAt.isValid() ? setup.printedAt : QDateTime::currentDateTime();
    return at.toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
}

// One copy of the voucher, the copy mark under the number.
void addVoucherCopy(report::Report& r, const QString& copyMark, bool last) {
    const TextStyle caption = style(7);
    const TextStyle normal = style(8.5);
    Band& b = r.add(Band::Kind::Summary, kHalf);
    auto& it = b.items;

    // Head: title, issuer, number with the copy mark.
    it.push_back(F(0, 0, 78, QStringLiteral("kibenev"), style(13, true)));
    it.push_back(T(82, 0, 60, QStringLiteral("Kiállító (ph)"), caption));
    it.push_back(F(82, 3.5, 63, QStringLiteral("tulajdonos"), style(9, true)));
    it.push_back(F(145, 0, 45, QStringLiteral("bizszam"), style(14, true), Align::Right));
    it.push_back(T(145, 7.5, 45, copyMark, style(8), Align::Right));
    it.push_back(ruled(0, 12, kWidth, 0.4));

    // Instruction, payer or payee, date box.
    it.push_back(F(0, 15, 135, QStringLiteral("utasitas"), normal));
    it.push_back(F(0, 20.5, 135, QStringLiteral("ugyfel_nev"), style(10.5, true)));
    it.push_back(report::frame(QRectF(145, 14, 45, 12), 0.3));
    it.push_back(T(147, 15, 20, QStringLiteral("Kelt:"), caption));
    it.push_back(F(147, 19.5, 41, QStringLiteral("datum"), style(10, true), Align::Right));

    // Amount line.
    it.push_back(report::frame(QRectF(0, 29, kWidth, 9), 0.3));
    it.push_back(F(2, 30.8, 38, QStringLiteral("osszeg"), style(11, true), Align::Right));
    it.push_back(T(43, 31.6, 10, QStringLiteral("azaz"), caption));
    it.push_back(F(52, 31.3, 136, QStringLiteral("betuvel"), style(9, false, true)));

    // Item table: headings, the entry's row (two lines for a long text),
    // empty rows for handwriting.
    const double cols[] = {0, 38, 72, 152, kWidth};
    const double top = 41, head = 6, first = 10, row = 6;
    const int emptyRows = 3;
    const double bottom = top + head + first + emptyRows * row;
    it.push_back(report::frame(QRectF(0, top, kWidth, bottom - top), 0.3));
    it.push_back(ruled(0, top + head, kWidth, 0.3));
    for (int i = 0; i < emptyRows; ++i)
        it.push_back(ruled(0, top + head + first + i * row, kWidth, 0.1));
    for (int c = 1; c < 4; ++c)
        it.push_back(report::line(cols[c], top, cols[c], bottom, 0.2));
    const char* const headings[] = {"Készpénzforgalmi jogcím", "Könyvelési számlaszám", "Szöveg", "Összeg"};
    for (int c = 0; c < 4; ++c)
        it.push_back(T(cols[c] + 1.5, top + 1.4, cols[c + 1] - cols[c] - 3, QString::fromUtf8(headings[c]),
                       style(7.5, true), c == 3 ? Align::Right : Align::Left));
    Item text = F(cols[2] + 1.5, top + head + 1.2, cols[3] - cols[2] - 3, QStringLiteral("megjegyzes"), style(7.5));
    text.wrap = true;
    it.push_back(text);
    it.push_back(F(cols[3] + 1.5, top + head + 1.5, cols[4] - cols[3] - 3, QStringLiteral("osszeg"), normal,
                   Align::Right));

    // Attachments and the total under the amount column.
    it.push_back(T(0, bottom + 2.5, 30, QStringLiteral("Melléklet:"), caption));
    it.push_back(ruled(18, bottom + 5.5, 100, 0.1));
    it.push_back(report::frame(QRectF(cols[3], bottom, cols[4] - cols[3], 7), 0.4));
    it.push_back(F(cols[3] + 1.5, bottom + 1.5, cols[4] - cols[3] - 3, QStringLiteral("osszeg"), style(9, true),
                   Align::Right));

    // Signatures: five boxes in a row, then the payer's line.
    const double signTop = bottom + 12, signHeight = 16, signWidth = kWidth / 5;
    const char* const signers[] = {"Kiállító:", "Ellenőr:", "Utalványozó", "Könyvelő", "Pénztáros:"};
    for (int i = 0; i < 5; ++i) {
        it.push_back(report::frame(QRectF(i * signWidth, signTop, signWidth, signHeight), 0.2));
        it.push_back(T(i * signWidth + 1.5, signTop + 1, signWidth - 3, QString::fromUtf8(signers[i]), caption));
    }
    const double payerLine = signTop + signHeight + 14;
    it.push_back(ruled(85, payerLine, kWidth, 0.2));
    it.push_back(T(85, payerLine + 0.8, kWidth - 85,
                   QStringLiteral("Az összeg befizetőjének aláírása, személyi igazolvány száma"), caption,
                   Align::Center));

    // Foot; the second copy ends the page, a dashed line cuts the first off.
    it.push_back(T(0, payerLine + 6, 40, QStringLiteral("Brenova"), style(6.5)));
    if (!last)
        it.push_back(report::dashedLine(0, kHalf - 8, kWidth, kHalf - 8, 0.2));
}

QVariantMap readRow(const QSqlQuery& q) {
    QVariantMap row;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        row.insert(rec.fieldName(i), q.value(i));
    return row;
}

void addReportLayout(report::Report& r) {
    const TextStyle s = style(8);
    const TextStyle head = style(8, true);
    // Columns: voucher number, date, partner, type, amount, balance.
    const double x[] = {0, 19, 38, 106, 144, 168, kWidth};

    r.add(Band::Kind::PageHeader, 26).items = {
        T(0, 0, 90, kCashReportTitle, style(16, true)),
        F(0, 9, 90, QStringLiteral("idoszak"), style(9)),
        F(0, 14, 100, QStringLiteral("cv"), style(10, true)),
        F(105, 0, 85, QStringLiteral("tulajdonos"), style(9.5, true), Align::Right),
        F(105, 5, 85, QStringLiteral("tvaros"), s, Align::Right),
        F(105, 9, 85, QStringLiteral("tcim"), s, Align::Right),
        F(105, 13, 85, QStringLiteral("ttelefon"), s, Align::Right),
        ruled(0, 20, kWidth, 0.4)};

    const char* const headings[] = {"biz.szám", "dátum", "ügyfél", "megnevezés", "összeg", "záró"};
    Band& columns = r.add(Band::Kind::ColumnHeader, 6);
    for (int c = 0; c < 6; ++c)
        columns.items.push_back(T(x[c] + (c >= 4 ? 0 : 0.5), 0.5, x[c + 1] - x[c] - 1.5, QString::fromUtf8(headings[c]),
                                  head, c >= 4 ? Align::Right : Align::Left));
    columns.items.push_back(ruled(0, 5, kWidth, 0.3));

    // The balance the period opens with, before its first entry, and the one
    // it closes with, after its last.
    r.add(Band::Kind::Title, 5.5).items = {T(x[3] + 0.5, 0.6, x[5] - x[3] - 1.5, kCashOpeningBalance, head),
                                            F(x[5], 0.6, x[6] - x[5] - 1.5, QStringLiteral("nyitoText"), head,
                                              Align::Right)};
    r.add(Band::Kind::Summary, 7).items = {ruled(0, 0.5, kWidth, 0.3),
                                           T(x[3] + 0.5, 1.6, x[5] - x[3] - 1.5, kCashClosingBalance, head),
                                           F(x[5], 1.6, x[6] - x[5] - 1.5, QStringLiteral("zaroEgyenleg"), head,
                                             Align::Right)};

    const char* const fields[] = {"bizszam", "datumText", "ugyfel_nev", "cassatip_nev", "osszegText", "zaroText"};
    Band& detail = r.add(Band::Kind::Detail, 4.6);
    for (int c = 0; c < 6; ++c)
        detail.items.push_back(F(x[c] + (c >= 4 ? 0 : 0.5), 0.6, x[c + 1] - x[c] - 1.5, QString::fromLatin1(fields[c]),
                                 c == 5 ? head : s, c >= 4 ? Align::Right : Align::Left));

    const TextStyle foot = style(6.5);
    r.add(Band::Kind::PageFooter, 12).items = {
        ruled(0, 0, kWidth, 0.2),
        T(0, 1, 45, QStringLiteral("Orvix Számla"), foot),
        T(0, 4.5, 45, QStringLiteral("oldal: {page}"), foot),
        F(45, 1, 100, QStringLiteral("printedAt"), foot, Align::Center),
        T(45, 4.5, 100, kCashReportTitle, foot, Align::Center),
        T(45, 8, 100, report::kMakerWebAddress, foot, Align::Center),
        T(145, 1, 45, kCashReportLayout, foot, Align::Right)};
}

} // namespace

qint64 printedVoucherNumber(qint64 desk, qint64 bizszam) {
    return (desk + 1) * 100000 + bizszam;
}

std::optional<CashVoucher> readCashVoucher(Database& db, qint64 entry) {
    // Inner join: an entry whose movement type is gone has no voucher.
    QSqlQuery q = db.select(QStringLiteral("SELECT cassa.cassak, cassa.bizszam, cassa.ugyfel_nev, cassa.datum, "
                                           "cassa.osszeg, cassatip.szorzo, cassatip.cassatip_nev, cassa.megjegyzes "
                                           "FROM cassa INNER JOIN cassatip ON (cassa.cassatip=cassatip.cassatip) "
                                           "WHERE cassa.cassa=?;"),
                            {entry});
    if (!q.next())
        return std::nullopt;
    CashVoucher v;
    v.number = printedVoucherNumber(q.value(0).toLongLong(), q.value(1).toLongLong());
    v.partner = trimmedText(q.value(2));
    v.date = dateOf(q.value(3));
    v.szorzo = int(varInt(q.value(5), 1));
    // Hand entries store the amount signed by the type's direction, entries
    // booked from documents unsigned: the money moved is the same in both,
    // and the title tells its direction.
    v.amount = std::fabs(varFloat(q.value(4), 0));
    v.text = trimmedText(q.value(6)) + QStringLiteral(" (") + trimmedText(q.value(7)) + QStringLiteral(")");
    return v;
}

QString cashVoucherProblem(Database& db, qint64 entry) {
    if (readCashVoucher(db, entry))
        return {};
    const QVariant type = db.queryValue(QStringLiteral("SELECT cassatip FROM cassa WHERE cassa=?;"), {entry});
    if (!type.isValid())
        return QStringLiteral("Nincs %1 sorszámú pénztári tétel.").arg(entry);
    return QStringLiteral("A(z) %1 sorszámú pénztári tétel típusa (\"%2\") nem szerepel a kassza típusok között, "
                          "ezért nincs pénztárbizonylata.")
        .arg(entry)
        .arg(trimmedText(type));
}

report::Document layOutCashVoucher(Database& db, const PrintSetup& setup, const CashVoucher& voucher) {
    report::Report r;
    r.title = QStringLiteral("Pénztárbizonylat %1").arg(voucher.number);
    r.pageSize = QPageSize(QPageSize::A4);
    r.margins = QMarginsF(10, 10, 10, 10);
    const QString money = setup.settings.formatft;
    QVariantMap& v = r.values;
    v[QStringLiteral("kibenev")] = voucher.income() ? kVoucherIncomeTitle : kVoucherExpenseTitle;
    v[QStringLiteral("utasitas")] = voucher.income() ? kVoucherIncomeInstruction : kVoucherExpenseInstruction;
    v[QStringLiteral("tulajdonos")] = readIssuer(db).name;
    v[QStringLiteral("bizszam")] = QString::number(voucher.number);
    v[QStringLiteral("ugyfel_nev")] = voucher.partner;
    v[QStringLiteral("datum")] = formatDate(voucher.date);
    v[QStringLiteral("osszeg")] = formatMoney(voucher.amount, money);
    v[QStringLiteral("betuvel")] = amountInWords(voucher.amount);
    v[QStringLiteral("megjegyzes")] = voucher.text;
    addVoucherCopy(r, QStringLiteral("1. példány"), false);
    addVoucherCopy(r, QStringLiteral("2. példány"), true);
    return report::layOut(r);
}

bool PenztarBizonylat(Database& db, Dialogs& dialogs, const PrintSetup& setup, PrintTarget& target, qint64 entry,
                      bool print) {
    try {
        const std::optional<CashVoucher> voucher = readCashVoucher(db, entry);
        if (!voucher) {
            dialogs.error(cashVoucherProblem(db, entry));
            return false;
        }
        const report::Document doc = layOutCashVoucher(db, setup, *voucher);
        if (!print) {
            target.preview(doc);
            return true;
        }
        QString error;
        if (target.print(doc, QString(), &error))
            return true;
        dialogs.error(error.isEmpty() ? QStringLiteral("A pénztárbizonylat nyomtatása nem sikerült.") : error);
    } catch (const DbError& e) {
        dialogs.error(e.text());
    }
    return false;
}

CashPeriodBalances cashPeriodBalances(Database& db, qint64 desk, const QDate& from, const QDate& to) {
    // The desk's balance chain runs in the order of the entries' keys: the
    // balance after the last entry dated before the period opens it, the one
    // after the last entry dated up to its end closes it.
    const QString after = QStringLiteral(
        "SELECT penzvan FROM cassa WHERE cassa=(SELECT MAX(cassa) FROM cassa WHERE cassak=? AND datum%1?);");
    CashPeriodBalances b;
    b.opening = db.queryFloat(after.arg(QStringLiteral("<")), 0, {desk, from.toString(Qt::ISODate)});
    b.closing = db.queryFloat(after.arg(QStringLiteral("<=")), b.opening, {desk, to.toString(Qt::ISODate)});
    return b;
}

QString cashReportSelect(qint64 desk, const QDate& from, const QDate& to) {
    return QStringLiteral(
               "SELECT (cassa.cassak+1)*100000+cassa.bizszam AS bizszam, cassa.cassa, cassa.ugyfel_nev, "
               "cassa.cassak, cassak.cassak_nev, cassak.vat, cassa.datum, cassatip.cassatip_nev, "
               "CASE WHEN cassatip.szorzo<0 THEN -ABS(cassa.osszeg) WHEN cassatip.szorzo>0 THEN ABS(cassa.osszeg) "
               "ELSE cassa.osszeg END AS osszeg, "
               "cassa.penzvan AS zaro, cassa.mozgas, cassa.mozgaz, cassa.prntip, cassa.megjegyzes, "
               "prntip.prntip_nev "
               "FROM cassa LEFT JOIN cassatip ON (cassa.cassatip=cassatip.cassatip) "
               "LEFT JOIN cassak ON (cassa.cassak=cassak.cassak) "
               "LEFT JOIN prntip ON (cassa.prntip=prntip.prntip) "
               "WHERE cassa.cassak=%1 AND cassa.datum BETWEEN %2 AND %3 ORDER BY cassa.cassa;")
        .arg(desk)
        .arg(sqlDate(from), sqlDate(to));
}

report::Document layOutCashReport(Database& db, const PrintSetup& setup, qint64 desk, const QDate& from,
                                  const QDate& to) {
    report::Report r;
    r.title = kCashReportTitle;
    r.pageSize = QPageSize(QPageSize::A4);
    r.margins = QMarginsF(10, 10, 10, 10);
    const QString money = setup.settings.formatft;
    const Issuer issuer = readIssuer(db);
    QVariantMap& v = r.values;
    v[QStringLiteral("idoszak")] = PeriodCaption(from, to);
    v[QStringLiteral("cv")] = DeskCaption(db, desk);
    v[QStringLiteral("tulajdonos")] = issuer.name;
    v[QStringLiteral("tvaros")] = issuer.town;
    v[QStringLiteral("tcim")] = issuer.street;
    v[QStringLiteral("ttelefon")] = issuer.phone;
    v[QStringLiteral("printedAt")] = printedAtText(setup);
    const CashPeriodBalances balances = cashPeriodBalances(db, desk, from, to);
    v[QStringLiteral("nyitoText")] = formatMoney(balances.opening, money);
    v[QStringLiteral("zaroEgyenleg")] = formatMoney(balances.closing, money);
    QSqlQuery q = db.select(cashReportSelect(desk, from, to));
    while (q.next()) {
        QVariantMap row = readRow(q);
        row[QStringLiteral("bizszam")] = QString::number(q.value(0).toLongLong());
        row[QStringLiteral("ugyfel_nev")] = trimmedText(row.value(QStringLiteral("ugyfel_nev")));
        row[QStringLiteral("cassatip_nev")] = trimmedText(row.value(QStringLiteral("cassatip_nev")));
        row[QStringLiteral("datumText")] = formatDate(dateOf(row.value(QStringLiteral("datum"))));
        row[QStringLiteral("osszegText")] = formatMoney(varFloat(row.value(QStringLiteral("osszeg")), 0), money);
        row[QStringLiteral("zaroText")] = formatMoney(varFloat(row.value(QStringLiteral("zaro")), 0), money);
        r.rows.push_back(std::move(row));
    }
    addReportLayout(r);
    return report::layOut(r);
}

bool CassaLista(Database& db, Dialogs& dialogs, const PrintSetup& setup, PrintTarget& target, qint64 desk,
                const Period& period, CashReportOutput output, const QString& printer,
                const std::function<void(const QString& select, const QString& fileName)>& exportCsv) {
    try {
        if (output == CashReportOutput::Csv) {
            if (!exportCsv)
                return false;
            exportCsv(cashReportSelect(desk, period.from, period.to), kCashReportCsv);
            return true;
        }
        const report::Document doc = layOutCashReport(db, setup, desk, period.from, period.to);
        if (output == CashReportOutput::Preview) {
            target.preview(doc);
            return true;
        }
        QString error;
        if (target.print(doc, printerInstalled(setup, printer) ? printer : QString(), &error))
            return true;
        dialogs.error(error.isEmpty() ? QStringLiteral("A pénztárjelentés nyomtatása nem sikerült.") : error);
    } catch (const DbError& e) {
        dialogs.error(e.text());
    }
    return false;
}

} // namespace orvix
