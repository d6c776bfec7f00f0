// The turnover analysis: which lines count in which month, the figures the
// generation leaves, the whole generation undone by an error half-way, the
// year's question; the customer purchase totals with their types and
// orders; both reports read back from PDF.
#include "AnalysesFixture.h"

#include "analyses/Turnover.h"

using namespace orvix;
using namespace orvix::test;

class TurnoverTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AnalysesFixture> f;

    const TurnoverRow& row(const std::vector<TurnoverRow>& rows, const QString& code) {
        for (const TurnoverRow& r : rows)
            if (r.cikkszam == code)
                return r;
        static const TurnoverRow none;
        return none;
    }

private Q_SLOTS:
    void init() {
        f = std::make_unique<AnalysesFixture>();
        f->product(QStringLiteral("MAR"), QStringLiteral("Csak márciusban"));
        f->product(QStringLiteral("VEG"), QStringLiteral("Hó végén"));
        f->product(QStringLiteral("NEM"), QStringLiteral("Nem könyvelt"));
        const qint64 c = f->customer(QStringLiteral("Vevő Kft."));
        // Net value is quantity × egysar (the list price), not the line's netto.
        f->document({QStringLiteral("S"), QDate(2026, 3, 10), c, {{QStringLiteral("MAR"), 3, 100, 90, 114.3}}});
        f->document({QStringLiteral("J"), QDate(2026, 3, 20), c, {{QStringLiteral("MAR"), -1, 100, 90, 114.3}}});
        // The last day of a month counts in that month; the first day of the
        // next year does not count at all.
        f->document({QStringLiteral("S"), QDate(2026, 4, 30), c, {{QStringLiteral("VEG"), 2, 50, 50, 63.5}}});
        f->document({QStringLiteral("S"), QDate(2027, 1, 1), c, {{QStringLiteral("VEG"), 7, 50, 50, 63.5}}});
        f->document({QStringLiteral("S"), QDate(2026, 5, 5), c, {{QStringLiteral("NEM"), 4, 10, 10, 12.7}},
                     QStringLiteral("N")});
        // A document type without a prntip row is left out.
        f->document({QStringLiteral("X"), QDate(2026, 5, 5), c, {{QStringLiteral("NEM"), 4, 10, 10, 12.7}}});
    }
    void cleanup() { f.reset(); }

    void generationFigures() {
        int last = 0, maximum = -1;
        generateTurnover(f->db(), 2026, [&](int v, int m) {
            last = v;
            maximum = m;
        });
        QCOMPARE(last, maximum);
        const auto rows = turnoverRows(f->db());
        const TurnoverRow& mar = row(rows, QStringLiteral("MAR"));
        for (int m = 0; m < 12; ++m) {
            QCOMPARE(mar.h[size_t(m)], m == 2 ? 2.0 : 0.0);
            QCOMPARE(mar.hn[size_t(m)], m == 2 ? 200.0 : 0.0);
        }
        QCOMPARE(mar.hossz, 2.0);
        QCOMPARE(mar.hatlag, 2.0 / 12);
        QCOMPARE(mar.hnossz, 200.0);
        QCOMPARE(mar.hnatlag, 200.0 / 12);
        const TurnoverRow& veg = row(rows, QStringLiteral("VEG"));
        QCOMPARE(veg.h[3], 2.0);
        QCOMPARE(veg.hossz, 2.0);
        const TurnoverRow& nem = row(rows, QStringLiteral("NEM"));
        QCOMPARE(nem.hossz, 0.0);
        QCOMPARE(nem.hnossz, 0.0);

        // Another year replaces every figure.
        generateTurnover(f->db(), 2027);
        const auto next = turnoverRows(f->db());
        QCOMPARE(row(next, QStringLiteral("MAR")).hossz, 0.0);
        QCOMPARE(row(next, QStringLiteral("MAR")).h[2], 0.0);
        QCOMPARE(row(next, QStringLiteral("VEG")).h[0], 7.0);
        QCOMPARE(row(next, QStringLiteral("VEG")).hossz, 7.0);
    }

    void errorHalfWayKeepsPreviousFigures() {
        generateTurnover(f->db(), 2026);
        // An engine error at the second product's figures of 2027.
        f->db().execSql(QStringLiteral("CREATE TRIGGER stop_veg BEFORE UPDATE OF h1 ON cikkszam "
                                       "WHEN NEW.cikkszam = 'VEG' AND NEW.h1 > 0 "
                                       "BEGIN SELECT RAISE(ABORT, 'leállítva'); END"));
        QVERIFY_THROWS_EXCEPTION(DbError, generateTurnover(f->db(), 2027));
        QVERIFY(!f->db().inTransaction());
        const auto rows = turnoverRows(f->db());
        QCOMPARE(row(rows, QStringLiteral("MAR")).h[2], 2.0);
        QCOMPARE(row(rows, QStringLiteral("MAR")).hossz, 2.0);
        QCOMPARE(row(rows, QStringLiteral("VEG")).h[3], 2.0);
        QCOMPARE(row(rows, QStringLiteral("VEG")).h[0], 0.0);

        // Through the question: the engine's message is shown, nothing changes.
        f->dialogs.answers = {2027.0};
        QCOMPARE(askAndGenerateTurnover(f->db(), f->dialogs, QDate(2026, 6, 1)), std::nullopt);
        QCOMPARE(f->dialogs.asked.first(), QStringLiteral("inputNumber: Év megadás | Add meg az évet!"));
        QVERIFY(f->dialogs.askedOf(QStringLiteral("error")).join(u' ').contains(QStringLiteral("leállítva")));
        QCOMPARE(row(turnoverRows(f->db()), QStringLiteral("MAR")).hossz, 2.0);
    }

    void yearQuestion() {
        f->dialogs.answers = {QVariant()};
        QCOMPARE(askAndGenerateTurnover(f->db(), f->dialogs, QDate(2026, 6, 1)), std::nullopt);
        QVERIFY(f->dialogs.askedOf(QStringLiteral("error")).isEmpty());
        f->dialogs.answers = {2026.5};
        QCOMPARE(askAndGenerateTurnover(f->db(), f->dialogs, QDate(2026, 6, 1)), std::nullopt);
        QCOMPARE(f->dialogs.askedOf(QStringLiteral("error")).size(), 1);
        QCOMPARE(row(turnoverRows(f->db()), QStringLiteral("MAR")).hossz, 0.0);
        f->dialogs.answers = {2026.0};
        QCOMPARE(askAndGenerateTurnover(f->db(), f->dialogs, QDate(2026, 6, 1)), std::optional<int>(2026));
        QCOMPARE(turnoverPanelText(2026), QStringLiteral("Forgalom elemzés 2026 évre"));
        QCOMPARE(row(turnoverRows(f->db()), QStringLiteral("MAR")).hossz, 2.0);
    }

    void turnoverReport() {
        f->product(QStringLiteral("B-1"), QStringLiteral("Másik kategória"), QStringLiteral("BETA"));
        f->product(QStringLiteral("T-1"), QStringLiteral("Törölt termék"), QStringLiteral("BETA"), QStringLiteral("I"));
        generateTurnover(f->db(), 2026);
        const QString text = f->pdfOf(layOutTurnoverReport(f->db(), f->settings, turnoverPanelText(2026),
                                                           TurnoverPage::Value, QDateTime(QDate(2026, 7, 1), QTime(8, 0))));
        for (const QString& expected :
             {QStringLiteral("Forgalom elemzés 2026 évre"), QStringLiteral("Árvíztűrő Tükörfúrógép Kft."),
              QStringLiteral("1111 Budapest, Fő utca 1"), QStringLiteral("jan feb márc ápr"),
              QStringLiteral("kategória: ALT"), QStringLiteral("kategória: BETA"),
              QStringLiteral("MAR Csak márciusban 0 0 200 0"), QStringLiteral("qrForgElemzes"),
              QStringLiteral("oldal: 1"), QStringLiteral("Orvix Számla"), QStringLiteral("2026.07.01 08:00:00")})
            QVERIFY2(text.contains(expected), qPrintable(expected + u'\n' + text));
        QVERIFY(!text.contains(QStringLiteral("Törölt termék")));
        QVERIFY(text.indexOf(QStringLiteral("kategória: ALT")) < text.indexOf(QStringLiteral("kategória: BETA")));
    }

    void customerTotalsTypesAndOrders() {
        const qint64 a = f->customer(QStringLiteral("Alma Kft."));
        const qint64 b = f->customer(QStringLiteral("Bükk Bt."));
        const QDate d(2026, 2, 10);
        const auto doc = [&](const QString& type, qint64 c, double net, const QString& booked = QStringLiteral("I")) {
            Doc x{type, d, c, {}, booked};
            x.net = net;
            x.gross = net * 1.27;
            f->document(x);
        };
        doc(QStringLiteral("S"), a, 1000);
        doc(QStringLiteral("S"), a, 500);
        doc(QStringLiteral("J"), a, -200);
        doc(QStringLiteral("W"), b, -100);
        doc(QStringLiteral("S"), b, 5000);
        // Never counted: proforma, advance, delivery-style types, unbooked,
        // and a customer no longer in ugyfel.
        doc(QStringLiteral("P"), a, 9999);
        doc(QStringLiteral("E"), a, 9999);
        doc(QStringLiteral("M"), a, 9999);
        doc(QStringLiteral("S"), a, 9999, QStringLiteral("N"));
        doc(QStringLiteral("S"), 4242, 9999);

        auto rows = customerTotals(f->db(), d, d);
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(rows[0].ugyfel_nev, QStringLiteral("Bükk Bt."));
        QCOMPARE(rows[0].netto, 4900.0);
        QCOMPARE(rows[1].ugyfel, a);
        QCOMPARE(rows[1].vasarlas, qint64(3));
        QCOMPARE(rows[1].netto, 1300.0);
        QCOMPARE(rows[1].brutto, 1300 * 1.27);
        QCOMPARE(customerTotals(f->db(), d, d, CustomerTotalsOrder::Purchases)[0].ugyfel, a);
        rows = customerTotals(f->db(), d, d, CustomerTotalsOrder::Name);
        QCOMPARE(rows[0].ugyfel, a);
        QCOMPARE(findCustomerTotal(rows, CustomerTotalsOrder::Name, QStringLiteral("bü")), 1);
        QCOMPARE(findCustomerTotal(rows, CustomerTotalsOrder::Net, QStringLiteral("bü")), -1);
        QCOMPARE(customerTotalsPanelText(d, d), QStringLiteral("2026.02.10 - 2026.02.10  "));

        // A period without documents: an empty list and a report of headers.
        QVERIFY(customerTotals(f->db(), QDate(2020, 1, 1), QDate(2020, 1, 31)).empty());
        const QString empty = f->pdfOf(layOutCustomerTotalsReport(f->db(), f->settings, QDate(2020, 1, 1),
                                                                  QDate(2020, 1, 31), CustomerTotalsOrder::Net));
        QVERIFY2(empty.contains(QStringLiteral("Ügyfelek vásárlási értékei")) &&
                     empty.contains(QStringLiteral("ügyfél vás.szám nettó bruttó")) &&
                     empty.contains(QStringLiteral("2020.01.01 - 2020.01.31")),
                 qPrintable(empty));
        const QString full =
            f->pdfOf(layOutCustomerTotalsReport(f->db(), f->settings, d, d, CustomerTotalsOrder::Net));
        QVERIFY2(full.contains(QStringLiteral("%1 2 4 900").arg(b)), qPrintable(full));
    }
};

QTEST_MAIN(TurnoverTest)
#include "turnover_test.moc"
