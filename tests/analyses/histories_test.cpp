// The customer history, the account statement, the document summary per
// type and the product history: which documents each lists (cancelled,
// unbooked, paid ones), the amounts and sums, the reports read back from PDF.
#include "AnalysesFixture.h"

#include "analyses/Histories.h"

using namespace orvix;
using namespace orvix::test;

class HistoriesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AnalysesFixture> f;
    qint64 alma = 0, bukk = 0;
    qint64 invoice = 0, credit = 0, partPaid = 0, cancelled = 0, unbooked = 0, paid = 0, proforma = 0;
    const QDate from{2026, 3, 1};
    const QDate to{2026, 3, 31};
    const QDateTime at{QDate(2026, 4, 2), QTime(9, 30)};

private Q_SLOTS:
    void init() {
        f = std::make_unique<AnalysesFixture>();
        f->product(QStringLiteral("CSAP"), QStringLiteral("Csaptelep"));
        alma = f->customer(QStringLiteral("Alma Kft."));
        bukk = f->customer(QStringLiteral("Bükk Bt."));
        const SoldLine tap{QStringLiteral("CSAP"), 2, 1000, 900, 1143, QStringLiteral("Csaptelep")};
        invoice = f->document({QStringLiteral("S"), QDate(2026, 3, 2), alma, {tap}});
        credit = f->document({QStringLiteral("J"), QDate(2026, 3, 5), alma, {{QStringLiteral("CSAP"), -1, 1000, 900, 1143}}});
        Doc part{QStringLiteral("S"), QDate(2026, 3, 6), bukk, {tap}};
        part.paid = 1000;
        partPaid = f->document(part);
        Doc st{QStringLiteral("S"), QDate(2026, 3, 7), alma, {tap}};
        st.storno = QStringLiteral("I");
        cancelled = f->document(st);
        unbooked = f->document({QStringLiteral("S"), QDate(2026, 3, 8), alma, {tap}, QStringLiteral("N")});
        Doc done{QStringLiteral("S"), QDate(2026, 3, 9), alma, {tap}};
        done.fizetve = QStringLiteral("I");
        done.paid = 2286;
        paid = f->document(done);
        proforma = f->document({QStringLiteral("P"), QDate(2026, 3, 9), alma, {tap}});
    }
    void cleanup() { f.reset(); }

    void customerHistoryLists() {
        const auto rows = customerHistory(f->db(), alma, from, to);
        QList<qint64> keys;
        for (const auto& r : rows)
            keys << r.szla;
        // By key; cancelled and unbooked ones left out, paid and proformas kept.
        QCOMPARE(keys, (QList<qint64>{invoice, credit, paid, proforma}));
        QCOMPARE(rows[1].szlatip, QStringLiteral("J"));
        QCOMPARE(rows[1].szlatip_nev, QStringLiteral("Helyesbítő számla"));
        QCOMPARE(rows[1].brutto, -1143.0);
        QCOMPARE(rows[2].hatralek, 0.0);
        QCOMPARE(rows[2].fizetve, QStringLiteral("I"));
        // Customer 0 (started from the product list): an empty history.
        QVERIFY(customerHistory(f->db(), 0, from, to).empty());
        QVERIFY(customerHistory(f->db(), alma, QDate(2026, 4, 1), QDate(2026, 4, 30)).empty());
        QCOMPARE(customerHistoryPanelText(customerName(f->db(), alma), from, to),
                 QStringLiteral("Vevő  történet  Alma Kft.  2026.03.01 - 2026.03.31"));
        const QString text = f->pdfOf(layOutCustomerHistoryReport(f->db(), f->settings, alma, from, to, at));
        for (const QString& expected :
             {QStringLiteral("Ügyféltörténet"), QStringLiteral("1111, Budapest"), QStringLiteral("Fő utca 1"),
              QStringLiteral("06-1-234-5678"), QStringLiteral("2026.03.01 - 2026.03.31"), QStringLiteral("Alma Kft."),
              QStringLiteral("dátum ssz. kód típus nettó bruttó"),
              QStringLiteral("2026.03.05 2 J Helyesbítő számla -900 -1 143"), QStringLiteral("oldal: 1")})
            QVERIFY2(text.contains(expected), qPrintable(expected + u'\n' + text));
    }

    void accountStatementSums() {
        const auto all = accountStatement(f->db());
        QList<qint64> numbers;
        for (const auto& r : all)
            numbers << r.szlaszam;
        // Alma: the invoice and the unpaid credit note (amounts as stored);
        // then Bükk's part-paid invoice. No cancelled, unbooked, paid or
        // proforma document.
        QCOMPARE(numbers, (QList<qint64>{1, 2, 3}));
        QCOMPARE(all[1].brutto, -1143.0);
        QCOMPARE(all[1].hatralek, -1143.0);
        QCOMPARE(all[2].penzfizetve, 1000.0);
        QCOMPARE(all[2].hatralek, 2286.0 - 1000);
        QCOMPARE(accountStatement(f->db(), bukk).size(), size_t(1));

        const QString text = f->pdfOf(layOutAccountStatement(f->db(), f->settings, std::nullopt, at));
        for (const QString& expected :
             {QStringLiteral("Ügyfél folyószámla"), QStringLiteral("Nem teljesült kifizetések"),
              QStringLiteral("2026.04.02 09:30:00"), QStringLiteral("számla dátum fiz.hat bruttó eddig fizetve hátralék"),
              QStringLiteral("Alma Kft."), QStringLiteral("Ügyfél összesen 1 143 0 1 143"), QStringLiteral("Bükk Bt."),
              QStringLiteral("3 2026.03.06 2026.03.14 2 286 1 000 S 1 286"),
              QStringLiteral("Ügyfél összesen 2 286 1 000 1 286"), QStringLiteral("Mindösszesen 3 429 1 000 2 429")})
            QVERIFY2(text.contains(expected), qPrintable(expected + u'\n' + text));
    }

    void statementKeepsNamesakesApart() {
        const qint64 other = f->customer(QStringLiteral("Alma Kft."));
        f->document({QStringLiteral("S"), QDate(2026, 3, 1), other, {{QStringLiteral("CSAP"), 1, 10, 10, 10}}});
        const auto rows = accountStatement(f->db());
        QCOMPARE(rows[0].ugyfel, alma);
        QCOMPARE(rows[1].ugyfel, alma);
        QCOMPARE(rows[2].ugyfel, other);
        const QString text = f->pdfOf(layOutAccountStatement(f->db(), f->settings, std::nullopt, at));
        QCOMPARE(text.count(QStringLiteral("Ügyfél összesen")), 3);
    }

    void documentSummaryPerType() {
        const auto rows = documentSummary(f->db(), u'S', from, to);
        QList<qint64> numbers;
        for (const auto& r : rows)
            numbers << r.szlaszam;
        QCOMPARE(numbers, (QList<qint64>{1, 3, 6}));
        const QString text = f->pdfOf(layOutDocumentSummary(f->db(), u'S', from, to, at));
        for (const QString& expected :
             {QStringLiteral("Kiadott számlák időszakra"), QStringLiteral("Sztornózott nélkül"),
              QStringLiteral("számla dátum fiz.hat nettó áfa bruttó vevő"), QStringLiteral("Számla"),
              QStringLiteral("Összesen 5 400 1 458 6 858"), QStringLiteral("Bükk Bt.")})
            QVERIFY2(text.contains(expected), qPrintable(expected + u'\n' + text));
        // A type without documents in the period: the headers alone.
        QVERIFY(documentSummary(f->db(), u'E', from, to).empty());
        const QString empty = f->pdfOf(layOutDocumentSummary(f->db(), u'E', from, to, at));
        QVERIFY(empty.contains(QStringLiteral("számla dátum fiz.hat nettó áfa bruttó vevő")));
        QVERIFY(!empty.contains(QStringLiteral("Összesen")));
    }

    void productHistoryEveryLine() {
        const auto rows = productHistory(f->db(), QStringLiteral("CSAP"));
        QList<qint64> keys;
        for (const auto& r : rows)
            keys << r.szla;
        // Every document, cancelled and unbooked ones too, by key.
        QCOMPARE(keys, (QList<qint64>{invoice, credit, partPaid, cancelled, unbooked, paid, proforma}));
        QCOMPARE(rows[0].egysar, 900.0);
        QCOMPARE(rows[0].netto, 1800.0);
        QCOMPARE(rows[0].brutto, 2286.0);
        QCOMPARE(rows[1].netto, -900.0);
        QCOMPARE(productHistory(f->db(), QStringLiteral("CSAP"), QStringLiteral("netto"))[0].szla, credit);
        QCOMPARE(productHistory(f->db(), QStringLiteral("CSAP"), {}, Period{QDate(2026, 3, 6), QDate(2026, 3, 7)}).size(),
                 size_t(2));
        QVERIFY(productHistory(f->db(), QStringLiteral("NINCS")).empty());

        const QString text = f->pdfOf(
            layOutProductHistoryReport(f->db(), QStringLiteral("CSAP"), QDate(2026, 3, 5), QDate(2026, 3, 7), at));
        for (const QString& expected :
             {QStringLiteral("Cikktörténet"), QStringLiteral("2026.03.05 - 2026.03.07"),
              QStringLiteral("bizonylat típus dátum sor egys.ár ügyfél nettó áfa bruttó"), QStringLiteral("CSAP Csaptelep"),
              QStringLiteral("2 Helyesbítő számla 2026.03.05 1 900 Alma Kft. -900 -243 -1 143"),
              QStringLiteral("qrCikkszam")})
            QVERIFY2(text.contains(expected), qPrintable(expected + u'\n' + text));
        QVERIFY(!text.contains(QStringLiteral("2026.03.02")));
    }
};

QTEST_MAIN(HistoriesTest)
#include "histories_test.moc"
