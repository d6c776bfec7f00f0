// The monthly revenue sums and the category distribution: the month's
// bounds, the document types and states that count, the shared work table
// left alone, the list report and the drawn chart.
#include "AnalysesFixture.h"

#include "analyses/Revenue.h"

using namespace orvix;
using namespace orvix::test;

class RevenueTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AnalysesFixture> f;
    qint64 c = 0;

    void doc(const QString& type, const QDate& d, double net, const QString& booked = QStringLiteral("I"),
             const QString& storno = QStringLiteral("N")) {
        Doc x{type, d, c, {}, booked, storno};
        x.net = net;
        x.gross = net * 1.27;
        f->document(x);
    }

    // Pure-coloured pixels of an image from row fromY down.
    static int pixels(const QImage& image, QRgb colour, int fromY = 0) {
        int n = 0;
        for (int y = fromY; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == colour;
        return n;
    }

private Q_SLOTS:
    void init() {
        f = std::make_unique<AnalysesFixture>();
        c = f->customer(QStringLiteral("Vevő Kft."));
    }
    void cleanup() { f.reset(); }

    void februaryBounds_data() {
        QTest::addColumn<int>("year");
        QTest::newRow("szökőév") << 2024;
        QTest::newRow("közönséges év") << 2025;
    }
    void februaryBounds() {
        QFETCH(int, year);
        const QDate feb(year, 2, 1);
        doc(QStringLiteral("S"), feb.addDays(-1), 1);
        doc(QStringLiteral("S"), feb, 10);
        doc(QStringLiteral("S"), QDate(year, 2, feb.daysInMonth()), 100);
        doc(QStringLiteral("S"), feb.addMonths(1), 1000);
        const auto sums = revenueSums(f->db(), feb, feb);
        QCOMPARE(sums.size(), size_t(1));
        QCOMPARE(sums[0].idoszak, QString::number(year) + QStringLiteral("02"));
        QCOMPARE(sums[0].netto, 110.0);
        QCOMPARE(sums[0].brutto, 110 * 1.27);
    }

    void typesAndStates() {
        doc(QStringLiteral("S"), QDate(2026, 1, 5), 1000);
        doc(QStringLiteral("M"), QDate(2026, 1, 6), 200);
        doc(QStringLiteral("J"), QDate(2026, 1, 7), -100);
        doc(QStringLiteral("W"), QDate(2026, 3, 7), -50);
        // Never counted: proformas, advance invoices, unbooked and cancelled.
        doc(QStringLiteral("P"), QDate(2026, 1, 8), 7777);
        doc(QStringLiteral("E"), QDate(2026, 1, 8), 7777);
        doc(QStringLiteral("S"), QDate(2026, 1, 9), 7777, QStringLiteral("N"));
        doc(QStringLiteral("S"), QDate(2026, 1, 9), 7777, QStringLiteral("I"), QStringLiteral("I"));
        // Another user's rows in the old shared work table stay as they are.
        f->db().execSql(QStringLiteral("INSERT INTO tmp_nyereseg (idoszak, netto, brutto) VALUES ('199901', 5, 5)"));

        const auto sums = revenueSums(f->db(), QDate(2026, 1, 1), QDate(2026, 12, 1));
        QCOMPARE(sums.size(), size_t(2));
        QCOMPARE(sums[0].idoszak, QStringLiteral("202601"));
        QCOMPARE(sums[0].netto, 1100.0);
        QCOMPARE(sums[1].idoszak, QStringLiteral("202603"));
        QCOMPARE(sums[1].netto, -50.0);
        QCOMPARE(f->db().queryInt(QStringLiteral("SELECT COUNT(*) FROM tmp_nyereseg"), -1), qint64(1));

        const auto series = revenueSeries(sums, false);
        QCOMPARE(series.size(), size_t(2));
        QCOMPARE(series[0].name, QStringLiteral("Nettó"));
        QCOMPARE(series[1].name, QStringLiteral("Nettó átlag"));
        QCOMPARE(series[1].values, (std::vector<double>{525, 525}));
        QCOMPARE(revenueSeries(sums, true)[1].name, QStringLiteral("Bruttó átlag"));

        const QString text = f->pdfOf(layOutRevenueReport(f->db(), QDate(2026, 1, 1), QDate(2026, 12, 1),
                                                          QDateTime(QDate(2026, 12, 31), QTime(12, 0))));
        for (const QString& expected :
             {QStringLiteral("Árbevétel alakulása"), QStringLiteral("202601 - 202612"),
              QStringLiteral("időszak nettó bruttó"), QStringLiteral("202601 1 100 1 397"),
              QStringLiteral("202603 -50 -64"), QStringLiteral("összesen 1 050 1 334"),
              QStringLiteral("átlagosan 525 667"), QStringLiteral("qrArbevetel")})
            QVERIFY2(text.contains(expected), qPrintable(expected + u'\n' + text));
    }

    void emptyRange() {
        doc(QStringLiteral("S"), QDate(2026, 1, 5), 1000);
        const auto sums = revenueSums(f->db(), QDate(2025, 1, 1), QDate(2025, 12, 1));
        QVERIFY(sums.empty());
        const QString text = f->pdfOf(layOutRevenueReport(f->db(), QDate(2025, 1, 1), QDate(2025, 12, 1)));
        QVERIFY2(text.contains(QStringLiteral("időszak nettó bruttó")) &&
                     text.contains(QStringLiteral("összesen 0 0")) && text.contains(QStringLiteral("átlagosan 0 0")),
                 qPrintable(text));
        const QImage chart = revenueChartImage(sums, false, QSize(400, 300));
        QCOMPARE(chart.size(), QSize(400, 300));
        // The legend alone is coloured; no bar below it.
        QCOMPARE(pixels(chart, qRgb(0, 0, 255), 60), 0);
        QVERIFY(pixels(chart, qRgb(0, 0, 255)) > 0);
    }

    void chartColours() {
        doc(QStringLiteral("S"), QDate(2026, 1, 5), 1000);
        doc(QStringLiteral("S"), QDate(2026, 2, 5), 3000);
        const auto sums = revenueSums(f->db(), QDate(2026, 1, 1), QDate(2026, 2, 1));
        // Net: blue bars, a red average line; gross the other way round.
        const QImage net = revenueChartImage(sums, false, QSize(600, 400));
        QVERIFY(pixels(net, qRgb(0, 0, 255)) > pixels(net, qRgb(255, 0, 0)));
        QVERIFY(pixels(net, qRgb(255, 0, 0)) > 0);
        const QImage gross = revenueChartImage(sums, true, QSize(600, 400));
        QVERIFY(pixels(gross, qRgb(255, 0, 0)) > pixels(gross, qRgb(0, 0, 255)));
        QVERIFY(pixels(gross, qRgb(0, 0, 255)) > 0);
    }

    void categories() {
        f->product(QStringLiteral("A"), QStringLiteral("Alfa"), QStringLiteral("ELEKTR"));
        f->product(QStringLiteral("B"), QStringLiteral("Béta"), QVariant());
        f->product(QStringLiteral("C"), QStringLiteral("Céta"), QString());
        const auto sold = [&](const QString& type, const QString& code, double qty, const QString& storno = QStringLiteral("N")) {
            Doc x{type, QDate(2026, 4, 10), c, {{code, qty, 10, 10, 12.7}}};
            x.storno = storno;
            f->document(x);
        };
        sold(QStringLiteral("S"), QStringLiteral("A"), 2);
        sold(QStringLiteral("M"), QStringLiteral("A"), 1);
        sold(QStringLiteral("S"), QStringLiteral("B"), 3);
        sold(QStringLiteral("S"), QStringLiteral("C"), 4);
        sold(QStringLiteral("J"), QStringLiteral("A"), -1);
        sold(QStringLiteral("P"), QStringLiteral("A"), 100);
        sold(QStringLiteral("E"), QStringLiteral("A"), 100);
        sold(QStringLiteral("S"), QStringLiteral("A"), 100, QStringLiteral("I"));
        sold(QStringLiteral("S"), QStringLiteral("NINCS"), 100);
        const auto shares = categoryDistribution(f->db(), QDate(2026, 4, 1), QDate(2026, 4, 30));
        QCOMPARE(shares.size(), size_t(2));
        // Products without a category, empty or never filled: one slice.
        QCOMPARE(shares[0].kategoria, QString());
        QCOMPARE(shares[0].osszar, 70.0);
        QCOMPARE(shares[1].kategoria, QStringLiteral("ELEKTR"));
        QCOMPARE(shares[1].osszar, 30.0);

        // The pie: the larger slice takes more of the picture than the smaller.
        const QImage pie = categoryChartImage(shares, QSize(400, 400));
        const int first = pixels(pie, qRgb(31, 119, 180));
        const int second = pixels(pie, qRgb(255, 127, 14));
        QVERIFY2(first > 2 * second && second > 0, qPrintable(QStringLiteral("%1 %2").arg(first).arg(second)));
    }

    void months_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("month");
        QTest::newRow("yyyymm") << QStringLiteral("202602") << QDate(2026, 2, 1);
        QTest::newRow("pont") << QStringLiteral("2026.12") << QDate(2026, 12, 1);
        QTest::newRow("kötőjel") << QStringLiteral("2026-01") << QDate(2026, 1, 1);
        QTest::newRow("13. hónap") << QStringLiteral("202613") << QDate();
        QTest::newRow("nulladik") << QStringLiteral("202600") << QDate();
        QTest::newRow("szöveg") << QStringLiteral("jan") << QDate();
    }
    void months() {
        QFETCH(QString, text);
        QFETCH(QDate, month);
        QCOMPARE(parseMonth(text).value_or(QDate()), month);
    }
};

QTEST_MAIN(RevenueTest)
#include "revenue_test.moc"
