// The cash voucher and the cash report: what they print of the entries, the
// output choices of "Lista", and the cash-voucher and cash-report commands.
#include "../printing/PrintFixture.h"

#include "cash/CashPrint.h"
#include "common/Database.h"
#include "invoicing/CashEntries.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace orvix;
using namespace orvix::test;

namespace {

const QDate kDay(2026, 12, 10);

CashEntry entry(qint64 desk, const QDate& day, const QString& type, double amount, double effect,
                const QString& partner = QStringLiteral("Kovács Ödön"), const QString& comment = {}) {
    CashEntry e;
    e.desk = desk;
    e.date = day;
    e.type = type;
    e.amount = amount;
    e.effect = effect;
    e.partner = partner;
    e.comment = comment;
    return e;
}

int count(const QStringList& texts, const QString& text) {
    return int(texts.count(text));
}

// The amount in words may end in a blank ("ötezer ").
int countWords(const QStringList& texts, const QString& words) {
    int n = 0;
    for (const QString& t : texts)
        n += t.trimmed() == words;
    return n;
}

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

class CashPrintTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PrintFixture> f;
    Database& db() { return f->db(); }

    qint64 write(const CashEntry& e) { return WriteCashEntry(db(), e).key; }

    report::Document voucher(qint64 key) {
        const auto v = readCashVoucher(db(), key);
        if (!v)
            return {};
        return layOutCashVoucher(db(), f->setup, *v);
    }

    Run cli(const QStringList& args) {
        db().close();
        QProcess p;
        p.start(QString::fromLocal8Bit(qgetenv("ORVIX_CLI")), args);
        p.waitForFinished(120000);
        Run r{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
        db().open(f->folder->folder);
        return r;
    }

private Q_SLOTS:
    void init() {
        f = std::make_unique<PrintFixture>();
        db().execSql(QStringLiteral("UPDATE tulajdonos SET telefon='+36 1 234 5678'"));
        db().execSql(QStringLiteral("INSERT INTO cassak (cassak, cassak_nev, vat) VALUES (1, 'Bolt pénztár', 'HUF')"));
    }
    void cleanup() { f.reset(); }

    // Title, instruction and amount of the voucher from the stored sign
    // conventions: hand entries signed, entries booked from documents not.
    void voucherDirection_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("instruction");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("words");
        const QString in = kVoucherIncomeInstruction, out = kVoucherExpenseInstruction;
        QTest::newRow("hand expense") << "K" << -1200.0 << "Kiadási pénztárbizonylat" << out << "1 200"
                                      << "egyezer kettőszáz";
        QTest::newRow("booked expense (V, unsigned)") << "V" << 1200.0 << "Kiadási pénztárbizonylat" << out
                                                      << "1 200" << "egyezer kettőszáz";
        QTest::newRow("hand income") << "C" << 5000.0 << "Bevételi pénztárbizonylat" << in << "5 000" << "ötezer";
        QTest::newRow("booked income") << "B" << 12700.0 << "Bevételi pénztárbizonylat" << in << "12 700"
                                       << "tizenkettőezer hétszáz";
    }
    void voucherDirection() {
        QFETCH(QString, type);
        QFETCH(double, stored);
        QFETCH(QString, title);
        QFETCH(QString, instruction);
        QFETCH(QString, amount);
        QFETCH(QString, words);
        const qint64 key = write(entry(0, kDay, type, stored, type == "K" || type == "V" ? -std::fabs(stored) : stored,
                                       QStringLiteral("Kovács Ödön"), QStringLiteral("tétel")));
        const report::Document doc = voucher(key);
        QCOMPARE(doc.pageCount(), 1);
        const QStringList t = doc.texts(0);
        QCOMPARE(count(t, title), 2);
        QCOMPARE(count(t, instruction), 2);
        QCOMPARE(count(t, amount), 6); // amount line, item row, total box; both copies
        QCOMPARE(countWords(t, words), 2);
        QVERIFY(!t.join('|').contains(QStringLiteral("-1")));
        QCOMPARE(count(t, QStringLiteral("Kovács Ödön")), 2);
        QCOMPARE(count(t, QStringLiteral("2026.12.10")), 2);
        const QString typeName =
            db().queryValue(QStringLiteral("SELECT cassatip_nev FROM cassatip WHERE cassatip=?"), {type}).toString();
        QCOMPARE(count(t, typeName + QStringLiteral(" (tétel)")), 2);
    }

    // Both copies on one page: the number of entry 7 of desk 1, the copy
    // marks, every fixed text, the issuer; the PDF holds the letters.
    void voucherPage() {
        for (int i = 1; i <= 7; ++i)
            write(entry(1, kDay, QStringLiteral("C"), 100, 100));
        const qint64 seventh = db().queryInt(QStringLiteral("SELECT cassa FROM cassa WHERE cassak=1 AND bizszam=7"), 0);
        const report::Document doc = voucher(seventh);
        const QStringList t = doc.texts(0);
        QCOMPARE(count(t, QStringLiteral("200007")), 2);
        QCOMPARE(count(t, QStringLiteral("1. példány")), 1);
        QCOMPARE(count(t, QStringLiteral("2. példány")), 1);
        for (const char* fixed : {"Kiállító (ph)", "Kelt:", "azaz", "Készpénzforgalmi jogcím", "Könyvelési számlaszám",
                                  "Szöveg", "Összeg", "Melléklet:", "Kiállító:", "Ellenőr:", "Utalványozó", "Könyvelő",
                                  "Pénztáros:", "Az összeg befizetőjének aláírása, személyi igazolvány száma",
                                  "Brenova", "Árvíztűrő Tükörfúrógép Kft."})
            QVERIFY2(count(t, QString::fromUtf8(fixed)) == 2, fixed);
        const QString pdf = f->pdfOf({doc});
        QVERIFY2(pdf.contains(QStringLiteral("Árvíztűrő Tükörfúrógép Kft.")), qPrintable(pdf));
        QCOMPARE(pdf.count(QStringLiteral("200007")), 2);
        QVERIFY(pdf.indexOf(QStringLiteral("1. példány")) < pdf.indexOf(QStringLiteral("2. példány")));
    }

    // The amounts follow the money format of the settings.
    void voucherMoneyFormat() {
        const qint64 key = write(entry(0, kDay, QStringLiteral("C"), 1234.5, 1234.5));
        f->setup.settings.formatft = QStringLiteral("### ### ##0.00 'Ft'");
        const QStringList t = voucher(key).texts(0);
        QCOMPARE(count(t, QStringLiteral("1 234,50 Ft")), 6);
        // The words round a half upwards.
        QCOMPARE(countWords(t, QStringLiteral("egyezer kettőszázharmincöt")), 2);
    }

    // An entry without a voucher is told and nothing is printed; "Nyomtat"
    // prints on the system default printer.
    void voucherOutput() {
        const qint64 known = write(entry(0, kDay, QStringLiteral("C"), 500, 500));
        const qint64 typeless = write(entry(0, kDay, QStringLiteral("Z"), 500, 500));
        KeptCopies target;
        QVERIFY(!PenztarBizonylat(db(), f->dialogs, f->setup, target, typeless, false));
        QVERIFY(!PenztarBizonylat(db(), f->dialogs, f->setup, target, 999, true));
        QCOMPARE(f->dialogs.askedOf("error"),
                 (QStringList{QStringLiteral("A(z) %1 sorszámú pénztári tétel típusa (\"Z\") nem szerepel a "
                                             "kassza típusok között, ezért nincs pénztárbizonylata.")
                                  .arg(typeless),
                              QStringLiteral("Nincs 999 sorszámú pénztári tétel.")}));
        QVERIFY(target.previews.empty() && target.printed.empty());
        QVERIFY(PenztarBizonylat(db(), f->dialogs, f->setup, target, known, false));
        QVERIFY(PenztarBizonylat(db(), f->dialogs, f->setup, target, known, true));
        QCOMPARE(target.previews.size(), size_t(1));
        QCOMPARE(target.printed.size(), size_t(1));
        QCOMPARE(target.printed[0].second, QString());
    }

    // The report: heads, one row per entry of the period with the signed
    // amount and the balance, foot; entries outside the period are left out.
    void report() {
        write(entry(1, kDay.addDays(-1), QStringLiteral("C"), 9000, 9000, QStringLiteral("Előző nap")));
        write(entry(1, kDay, QStringLiteral("C"), 5000, 5000, QStringLiteral("Nyitó")));
        write(entry(1, kDay, QStringLiteral("K"), -1200, -1200, QStringLiteral("Bolt")));
        write(entry(1, kDay, QStringLiteral("V"), 700, -700, QStringLiteral("Visszáru Bt.")));
        write(entry(0, kDay, QStringLiteral("C"), 3, 3, QStringLiteral("Másik kassza")));
        const report::Document doc = layOutCashReport(db(), f->setup, 1, kDay, kDay.addDays(3));
        QCOMPARE(doc.pageCount(), 1);
        const QString pdf = f->pdfOf({doc});
        for (const char* head : {"Cassa", "2026.12.10 - 2026.12.13", "Bolt pénztár (HUF)", "Árvíztűrő Tükörfúrógép Kft.",
                                 "1111 Budapest", "Fő utca 1", "+36 1 234 5678", "biz.szám dátum ügyfél megnevezés "
                                 "összeg záró", "Orvix Számla", "oldal: 1", "2026.03.02 10:20:30", "qrCassa"})
            QVERIFY2(pdf.contains(QString::fromUtf8(head)), head);
        QVERIFY(pdf.contains(QStringLiteral("200002 2026.12.10 Nyitó Kp berakás 5 000 14 000")));
        QVERIFY(pdf.contains(QStringLiteral("200003 2026.12.10 Bolt Kiadás beszerzésből -1 200 12 800")));
        QVERIFY(pdf.contains(QStringLiteral("200004 2026.12.10 Visszáru Bt. Kiadás visszavétből -700 12 100")));
        QVERIFY(!pdf.contains(QStringLiteral("Előző nap")));
        QVERIFY(!pdf.contains(QStringLiteral("Másik kassza")));
        // The period opens with the balance of the day before and closes
        // with the last entry's, above and below the rows.
        const qsizetype opening = pdf.indexOf(QStringLiteral("Nyitó egyenleg 9 000"));
        const qsizetype closing = pdf.indexOf(QStringLiteral("Záró egyenleg 12 100"));
        QVERIFY2(opening >= 0 && closing >= 0, qPrintable(pdf));
        QVERIFY(opening < pdf.indexOf(QStringLiteral("200002")) && closing > pdf.indexOf(QStringLiteral("200004")));

        // An empty period: the heads without rows; it opens and closes with
        // the balance the desk has then.
        const QStringList empty = layOutCashReport(db(), f->setup, 1, kDay.addDays(5), kDay.addDays(6)).texts(0);
        QVERIFY(empty.contains(QStringLiteral("Nyitó egyenleg")) && empty.contains(QStringLiteral("Záró egyenleg")));
        QCOMPARE(empty.count(QStringLiteral("12 100")), 2);
        const QStringList before = layOutCashReport(db(), f->setup, 1, kDay.addDays(-9), kDay.addDays(-8)).texts(0);
        QCOMPARE(before.count(QStringLiteral("0")), 2);
        QVERIFY(empty.contains(QStringLiteral("Cassa")));
        QVERIFY(empty.contains(QStringLiteral("záró")));
        QVERIFY(empty.contains(QStringLiteral("oldal: 1")));
        QVERIFY(empty.filter(QRegularExpression(QStringLiteral("^2000\\d\\d$"))).isEmpty());
    }

    // A long period runs over pages: every page has the heads and its number.
    void reportPages() {
        for (int i = 0; i < 80; ++i)
            write(entry(1, kDay, QStringLiteral("C"), 10, 10));
        const report::Document doc = layOutCashReport(db(), f->setup, 1, kDay, kDay);
        QCOMPARE(doc.pageCount(), 2);
        for (int p = 0; p < 2; ++p) {
            const QStringList t = doc.texts(p);
            QVERIFY(t.contains(QStringLiteral("Cassa")));
            QVERIFY(t.contains(QStringLiteral("biz.szám")));
            QVERIFY(t.contains(QStringLiteral("oldal: %1").arg(p + 1)));
        }
        QVERIFY(doc.texts(1).contains(QStringLiteral("200080")));
    }

    // "Lista": preview, print on the chosen printer (the default when it is
    // not installed), or the report query to the delimited-text export.
    void listOutput() {
        write(entry(1, kDay, QStringLiteral("C"), 5000, 5000));
        write(entry(1, kDay, QStringLiteral("V"), 700, -700));
        f->setup.installedPrinters = QStringList{QStringLiteral("Irodai")};
        KeptCopies target;
        QString select, fileName;
        const auto exporter = [&](const QString& s, const QString& n) {
            select = s;
            fileName = n;
        };
        const Period period{kDay, kDay};
        QVERIFY(CassaLista(db(), f->dialogs, f->setup, target, 1, period, CashReportOutput::Preview, {}, exporter));
        QVERIFY(CassaLista(db(), f->dialogs, f->setup, target, 1, period, CashReportOutput::Print,
                           QStringLiteral("Irodai"), exporter));
        QVERIFY(CassaLista(db(), f->dialogs, f->setup, target, 1, period, CashReportOutput::Print,
                           QStringLiteral("Elköltözött"), exporter));
        QCOMPARE(target.previews.size(), size_t(1));
        QCOMPARE(target.printed.size(), size_t(2));
        QCOMPARE(target.printed[0].second, QStringLiteral("Irodai"));
        QCOMPARE(target.printed[1].second, QString());
        QVERIFY(select.isEmpty());

        QVERIFY(CassaLista(db(), f->dialogs, f->setup, target, 1, period, CashReportOutput::Csv, {}, exporter));
        QCOMPARE(fileName, QStringLiteral("cassa.csv"));
        QSqlQuery q = db().select(select);
        QStringList names;
        for (int i = 0; i < q.record().count(); ++i)
            names << q.record().fieldName(i);
        QCOMPARE(names, (QStringList{"bizszam", "cassa", "ugyfel_nev", "cassak", "cassak_nev", "vat", "datum",
                                     "cassatip_nev", "osszeg", "zaro", "mozgas", "mozgaz", "prntip", "megjegyzes",
                                     "prntip_nev"}));
        QList<double> amounts;
        while (q.next())
            amounts << q.value(QStringLiteral("osszeg")).toDouble();
        QCOMPARE(amounts, (QList<double>{5000, -700}));
        QVERIFY(f->dialogs.askedOf("error").isEmpty());
    }

    void commands() {
        write(entry(1, kDay, QStringLiteral("C"), 5000, 5000, QStringLiteral("Árvíztűrő Tükörfúrógép")));
        const QString dir = f->folder->folder;
        const QString out = QDir(f->work.path()).filePath(QStringLiteral("out.pdf"));
        const qint64 key = db().queryInt(QStringLiteral("SELECT MAX(cassa) FROM cassa"), 0);

        Run r = cli({QStringLiteral("cash-voucher"), dir, QString::number(key), QStringLiteral("--out"), out});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QString text = squeezed(pdfText(out));
        QCOMPARE(text.count(QStringLiteral("200001")), 2);
        QVERIFY(text.contains(QStringLiteral("Árvíztűrő Tükörfúrógép")));
        QFile::remove(out);

        for (const char* from : {"2026-12-10", "2026.12.10"}) {
            r = cli({QStringLiteral("cash-report"), dir, QStringLiteral("--desk"), QStringLiteral("1"),
                     QStringLiteral("--from"), QLatin1String(from), QStringLiteral("--to"),
                     QStringLiteral("2026.12.31"), QStringLiteral("--out"), out});
            QVERIFY2(r.exitCode == 0, qPrintable(r.err));
            text = squeezed(pdfText(out));
            QVERIFY(text.contains(QStringLiteral("2026.12.10 - 2026.12.31")));
            QVERIFY(text.contains(QStringLiteral("200001 2026.12.10 Árvíztűrő Tükörfúrógép Kp berakás 5 000 5 000")));
            QFile::remove(out);
        }

        struct Case {
            QStringList args;
            int exit;
        };
        const QStringList period{QStringLiteral("--from"), QStringLiteral("2026.12.01"), QStringLiteral("--to"),
                                 QStringLiteral("2026.12.31")};
        const std::vector<Case> failing{
            {{"cash-voucher", dir, "999", "--out", out}, 1},
            {{"cash-voucher", dir, QString::number(key)}, 2},
            {{"cash-voucher", dir, "x7", "--out", out}, 2},
            {{"cash-voucher", dir, "--out", out}, 2},
            {QStringList{"cash-report", dir, "--desk", "7", "--out", out} + period, 1},
            {QStringList{"cash-report", dir, "--desk", "1"} + period, 2},
            {{"cash-report", dir, "--desk", "1", "--from", "2026.13.01", "--to", "2026.12.31", "--out", out}, 2},
            {{"cash-report", dir, "--desk", "1", "--from", "2026.12.31", "--to", "2026.12.01", "--out", out}, 2},
            {QStringList{"cash-report", dir, "--out", out} + period, 2},
        };
        for (const Case& c : failing) {
            r = cli(c.args);
            QVERIFY2(r.exitCode == c.exit, qPrintable(c.args.join(' ') + " -> " + r.err));
            QVERIFY2(!r.err.isEmpty(), qPrintable(c.args.join(' ')));
            QVERIFY(!QFile::exists(out));
        }
    }
};

QTEST_MAIN(CashPrintTest)
#include "cashprint_test.moc"
