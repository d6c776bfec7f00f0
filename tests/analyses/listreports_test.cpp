// The list reports: who is on the customer list and who gets a label, the
// document kinds and states each document report takes, the performance
// date against the issue date, hidden VAT rate groups, the label brackets
// and their placing on the sheet to the millimetre, the grid print's
// columns, and the labels and vat-report commands.
#include "AnalysesFixture.h"

#include "analyses/ListReports.h"

using namespace orvix;
using namespace orvix::test;

class ListReportsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AnalysesFixture> f;
    qint64 alma = 0, korte = 0;

    // A posted document of one 27% line; performed on `performed`.
    qint64 doc(const QString& type, const QDate& issued, const QDate& performed, qint64 customer, double net,
               const QString& storno = QStringLiteral("N")) {
        Doc d{type, issued, customer, {{QStringLiteral("P1"), 2, net / 2, net / 2, net / 2 * 1.27}}};
        d.storno = storno;
        const qint64 key = f->document(d);
        f->db().execSql(QStringLiteral("UPDATE szla SET dat_szallhat=?, szla_irsz='1000', szla_varos='Budapest', "
                                       "szla_cim='Fa utca 2.', adoszam='12345678-1-42' WHERE szla=?"),
                        {performed.toString(Qt::ISODate), key});
        f->db().execSql(QStringLiteral("UPDATE szla_sor SET netto25=netto, afa25=afa, brutto25=brutto, netto12=0, "
                                       "afa12=0, brutto12=0, netto0=0, afa0=0, brutto0=0, tm=0 WHERE szla=?"),
                        {key});
        return key;
    }

    void setRates(bool third) {
        f->db().execSql(QStringLiteral("UPDATE beallit SET afa0=5, afa1=18, afa2=27, vanafa0='I', vanafa1='I', vanafa2=?, "
                                       "formatft='### ### ##0'"),
                        {third ? QStringLiteral("I") : QStringLiteral("N")});
        f->settings = loadSettings(f->db());
    }

private Q_SLOTS:
    void initTestCase() {
        f = std::make_unique<AnalysesFixture>();
        f->product(QStringLiteral("P1"), QStringLiteral("Próbaáru"));
        f->product(QStringLiteral("P2"), QStringLiteral("Leselejtezett"), QStringLiteral("ALT"), QStringLiteral("I"));
        f->db().execSql(QStringLiteral("UPDATE cikkszam SET netto=1234.5, afa=333.3, brutto=1567.8, mert='kg' WHERE cikkszam='P1'"));
        alma = f->customer(QStringLiteral("Alma Kft."));
        korte = f->customer(QStringLiteral("Körte Bt."));
        f->customer(QStringLiteral("Banán Zrt."));
        const qint64 gone = f->customer(QStringLiteral("Megszűnt Kft."));
        f->db().execSql(QStringLiteral("UPDATE ugyfel SET torolve='I' WHERE ugyfel=?"), {gone});
        f->db().execSql(QStringLiteral("UPDATE ugyfel SET cim_irsz='1000', cim_varos='Budapest', cim_cim='Fa utca 2.', "
                                       "kapcsolat='Kiss Anna', emil='anna@alma.hu', adoszam='12345678-1-42'"));
        setRates(true);

        // March: an invoice and its cancellation, a credit note, the other
        // kinds, one not posted; an April invoice performed in March.
        const QDate m(2026, 3, 10);
        const qint64 cancelled = doc(QStringLiteral("S"), m, m, alma, 1000, QStringLiteral("I"));
        Q_UNUSED(cancelled);
        doc(QStringLiteral("W"), m.addDays(1), m, alma, -1000);
        doc(QStringLiteral("S"), m.addDays(2), m, alma, 2000);
        doc(QStringLiteral("J"), m.addDays(3), m, alma, -200);
        for (const char* kind : {"P", "E", "M", "V"})
            doc(QString::fromLatin1(kind), m, m, alma, 7000);
        const qint64 draft = doc(QStringLiteral("S"), m, m, alma, 8000);
        f->db().execSql(QStringLiteral("UPDATE szla SET konyvelve='N' WHERE szla=?"), {draft});
        doc(QStringLiteral("S"), QDate(2026, 4, 2), QDate(2026, 3, 30), alma, 500);
        doc(QStringLiteral("S"), m, m, korte, 3000);
    }
    void cleanupTestCase() { f.reset(); }

    void productAndCustomerLists() {
        const QString products = f->pdfOf(layOutProductList(f->db()));
        QVERIFY2(products.contains(QStringLiteral("cikkszám megnevezés m.e. nettó áfa bruttó")) &&
                     products.contains(QStringLiteral("P1 Próbaáru kg 1234,5 333,3 1567,8")) &&
                     products.contains(QStringLiteral("Raktári készletek")) && products.contains(QStringLiteral("qrCikkszam")) &&
                     !products.contains(QStringLiteral("Leselejtezett")),
                 qPrintable(products));

        const QString customers = f->pdfOf(layOutCustomerList(f->db()));
        QVERIFY2(customers.contains(QStringLiteral("Ügyféltörzs")) && customers.contains(QStringLiteral("Vevők")) &&
                     customers.contains(QStringLiteral("ügyfél telefon cím bankszámla")) &&
                     customers.contains(QStringLiteral("kapcsolattartó Kiss Anna")) &&
                     customers.contains(QStringLiteral("adószám 12345678-1-42")) &&
                     customers.contains(QStringLiteral("E-mail anna@alma.hu")) &&
                     customers.contains(QStringLiteral("qrUgyfel")) && !customers.contains(QStringLiteral("Megszűnt")),
                 qPrintable(customers));
        // A band per first letter, in name order.
        const qsizetype a = customers.indexOf(QStringLiteral("\nA\nAlma Kft."));
        const qsizetype b = customers.indexOf(QStringLiteral("\nB\nBanán Zrt."));
        const qsizetype k = customers.indexOf(QStringLiteral("\nK\nKörte Bt."));
        QVERIFY2(a > 0 && b > a && k > b, qPrintable(customers));
    }

    void customerPurchases() {
        setRates(true);
        const QString text = f->pdfOf(layOutCustomerPurchases(f->db(), f->settings, alma, QDate(2026, 3, 1),
                                                              QDate(2026, 3, 31)));
        QVERIFY2(text.contains(QStringLiteral("Kiadott számlák ügyfelenként")) &&
                     text.contains(QStringLiteral("2026.03.01 - 2026.03.31")) &&
                     text.contains(QStringLiteral("5% TM 18% 27%")) &&
                     text.contains(QStringLiteral("bizszám dátum bruttó bruttó nettó áfa bruttó nettó áfa bruttó")) &&
                     text.contains(QStringLiteral("12345678-1-42 Alma Kft.")) &&
                     text.contains(QStringLiteral("1000 Budapest Fa utca 2.")),
                 qPrintable(text));
        // The cancelling document is listed, the cancelled invoice is not;
        // the April invoice performed in March belongs to April here.
        QVERIFY2(text.contains(QStringLiteral("W00002 2026.03.11 0 0 0 0 0 -1 000 -270 -1 270")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("S00003 2026.03.12")) && text.contains(QStringLiteral("J00004 2026.03.13")),
                 qPrintable(text));
        for (const QString& absent : {QStringLiteral("S00001"), QStringLiteral("P00005"), QStringLiteral("E00006"),
                                      QStringLiteral("M00007"), QStringLiteral("V00008"), QStringLiteral("S00009"),
                                      QStringLiteral("S00010"), QStringLiteral("Körte")})
            QVERIFY2(!text.contains(absent), qPrintable(absent + QLatin1Char(' ') + text));
        QVERIFY2(text.contains(QStringLiteral("ügyfél összesen 0 0 0 0 0 800 216 1 016")), qPrintable(text));

        const QString april = f->pdfOf(layOutCustomerPurchases(f->db(), f->settings, alma, QDate(2026, 4, 1),
                                                               QDate(2026, 4, 30)));
        QVERIFY2(april.contains(QStringLiteral("S00010 2026.04.02")), qPrintable(april));

        // The third rate not in use: its title, headings, values and sums go.
        setRates(false);
        const QString hidden = f->pdfOf(layOutCustomerPurchases(f->db(), f->settings, alma, QDate(2026, 3, 1),
                                                                QDate(2026, 3, 31)));
        QVERIFY2(!hidden.contains(QStringLiteral("27%")) &&
                     hidden.contains(QStringLiteral("bizszám dátum bruttó bruttó nettó áfa bruttó\n")) &&
                     hidden.contains(QStringLiteral("W00002 2026.03.11 0 0 0 0 0\n")) &&
                     hidden.contains(QStringLiteral("ügyfél összesen 0 0 0 0 0\n")) && !hidden.contains(QStringLiteral("1 016")),
                 qPrintable(hidden));

        // No documents: headers only.
        const QString none = f->pdfOf(layOutCustomerPurchases(f->db(), f->settings, korte, QDate(2025, 1, 1),
                                                              QDate(2025, 1, 31)));
        QVERIFY2(none.contains(QStringLiteral("bizszám")) && !none.contains(QStringLiteral("ügyfél összesen")), qPrintable(none));
    }

    void vatByRate() {
        setRates(true);
        const QString text = f->pdfOf(layOutVatByRate(f->db(), f->settings, QDate(2026, 3, 1), QDate(2026, 3, 31)));
        QVERIFY2(text.contains(QStringLiteral("Számlaérték ÁFA kulcsonként")) && text.contains(QStringLiteral("qrSzlaAfaIdoszak")) &&
                     text.contains(QStringLiteral("TM 5% 18% 27%")),
                 qPrintable(text));
        // Both the cancelled invoice and its cancellation; the April invoice
        // performed in March; every other kind and the draft left out.
        for (const QString& listed : {QStringLiteral("S00001 2026.03.10 2026.03.10"), QStringLiteral("W00002"),
                                      QStringLiteral("S00003"), QStringLiteral("J00004"),
                                      QStringLiteral("S00010 2026.03.30 2026.04.02"), QStringLiteral("S00011")})
            QVERIFY2(text.contains(listed), qPrintable(listed + QLatin1Char(' ') + text));
        for (const QString& absent : {QStringLiteral("P00005"), QStringLiteral("E00006"), QStringLiteral("M00007"),
                                      QStringLiteral("V00008"), QStringLiteral("S00009")})
            QVERIFY2(!text.contains(absent), qPrintable(absent + QLatin1Char(' ') + text));
        // 1000 - 1000 + 2000 - 200 + 500 + 3000 = 5300 net, 1431 VAT.
        QVERIFY2(text.contains(QStringLiteral("összesen 0 0 0 0 0 5 300 1 431 1 431 6 731")), qPrintable(text));

        setRates(false);
        const QString hidden = f->pdfOf(layOutVatByRate(f->db(), f->settings, QDate(2026, 3, 1), QDate(2026, 3, 31)));
        QVERIFY2(!hidden.contains(QStringLiteral("27%")) && hidden.contains(QStringLiteral("TM 5% 18%")) &&
                     hidden.contains(QStringLiteral("összesen 0 0 0 0 0 1 431 6 731")),
                 qPrintable(hidden));
        setRates(true);
    }

    void documentNumbers() {
        QCOMPARE(documentNumberText(QStringLiteral("S"), 12), QStringLiteral("S00012"));
        QCOMPARE(documentNumberText(QStringLiteral("W"), 123456), QStringLiteral("W123456"));
        QCOMPARE(vatGroupTitle(27), QStringLiteral("27%"));
        QCOMPARE(vatGroupTitle(5.5), QStringLiteral("5,5%"));
    }

    void labelBrackets_data() {
        QTest::addColumn<double>("height");
        QTest::addColumn<QList<double>>("expected"); // name pt, top; town; street; postcode
        QTest::newRow("60") << 60.0 << QList<double>{11, 2.6, 10, 19.8, 10, 26.5, 14, 42.3};
        QTest::newRow("50") << 50.0 << QList<double>{11, 2.6, 10, 19.8, 10, 26.5, 14, 42.3};
        QTest::newRow("49.9") << 49.9 << QList<double>{11, 2.6, 10, 17.2, 10, 23.8, 12, 33.1};
        QTest::newRow("40") << 40.0 << QList<double>{11, 2.6, 10, 17.2, 10, 23.8, 12, 33.1};
        QTest::newRow("39.9") << 39.9 << QList<double>{9, 1.3, 8, 13.2, 8, 18.5, 10, 23.8};
        QTest::newRow("32") << 32.0 << QList<double>{9, 1.3, 8, 13.2, 8, 18.5, 10, 23.8};
        QTest::newRow("31.9") << 31.9 << QList<double>{9, 0, 8, 7.9, 8, 13.2, 9, 18.5};
        QTest::newRow("24") << 24.0 << QList<double>{9, 0, 8, 7.9, 8, 13.2, 9, 18.5};
        QTest::newRow("23.9") << 23.9 << QList<double>{8, 0, 8, 6.6, 8, 10.6, 8, 15.9};
    }
    void labelBrackets() {
        QFETCH(double, height);
        QFETCH(QList<double>, expected);
        const LabelLines l = labelLines(height);
        const QList<double> got{l.name.pointSize,   l.name.top,   l.town.pointSize,     l.town.top,
                                l.street.pointSize, l.street.top, l.postcode.pointSize, l.postcode.top};
        QCOMPARE(got, expected);
    }

    void labelSheetChecks() {
        QVERIFY(qAbs(labelLineWidth({3, 38, 5, 10}) - 62.6667) < 0.001);
        QVERIFY(!labelSheetError({3, 38, 5, 10}));
        for (const LabelSheet& bad : {LabelSheet{0, 38, 5, 10}, LabelSheet{2, 0, 5, 10}, LabelSheet{2, 38, -1, 10},
                                      LabelSheet{2, 290, 5, 10}, LabelSheet{60, 38, 5, 10}}) {
            const auto error = labelSheetError(bad);
            QVERIFY(error && !error->isEmpty());
        }
    }

    // Three columns, 38 mm labels, 5 mm side and 10 mm top margin: every
    // line where its bracket puts it, within a millimetre; the deleted
    // customer gets a label.
    void labelPlaces() {
        const LabelSheet sheet{3, 38, 5, 10};
        const QString path = QDir(f->work.path()).filePath(QStringLiteral("cimke.pdf"));
        QVERIFY(report::writePdf({layOutLabels(f->db(), sheet)}, path));
        const std::vector<PdfWord> words = pdfWords(path);
        const auto find = [&](const QString& text, int nth = 0) -> QRectF {
            for (const PdfWord& w : words)
                if (w.text == text && nth-- == 0)
                    return w.box;
            return {};
        };
        const double column = 200.0 / 3;
        // By name: Alma, Banán, Körte in the first row, Megszűnt in the second.
        const struct {
            QString word;
            int nth;
            double x, y;
        } expected[] = {{QStringLiteral("Alma"), 0, 5 + 2, 10 + 1.3},
                        {QStringLiteral("Banán"), 0, 5 + column + 2, 10 + 1.3},
                        {QStringLiteral("Körte"), 0, 5 + 2 * column + 2, 10 + 1.3},
                        {QStringLiteral("Megszűnt"), 0, 5 + 2, 10 + 38 + 1.3},
                        {QStringLiteral("Budapest"), 0, 5 + 2, 10 + 13.2},
                        {QStringLiteral("Budapest"), 3, 5 + 2, 10 + 38 + 13.2},
                        {QStringLiteral("Fa"), 1, 5 + column + 2, 10 + 18.5},
                        {QStringLiteral("1000"), 2, 5 + 2 * column + 2, 10 + 23.8}};
        for (const auto& e : expected) {
            const QRectF box = find(e.word, e.nth);
            QVERIFY2(!box.isNull(), qPrintable(e.word));
            QVERIFY2(qAbs(box.left() - e.x) < 1 && qAbs(box.top() - e.y) < 1,
                     qPrintable(QStringLiteral("%1: %2,%3 instead of %4,%5")
                                    .arg(e.word)
                                    .arg(box.left())
                                    .arg(box.top())
                                    .arg(e.x)
                                    .arg(e.y)));
        }
    }

    // A name longer than its box on a small label keeps the words that fit;
    // the town line and the next row of labels stay in their places.
    void longNameOnSmallLabel() {
        const qint64 longName = f->customer(QStringLiteral("Aaa Nagyon Hosszú Nevű Kereskedelmi Szolgáltató Kft"));
        f->db().execSql(QStringLiteral("UPDATE ugyfel SET cim_varos='Budapest' WHERE ugyfel=?"), {longName});
        const LabelSheet sheet{8, 12, 5, 10};
        const QString path = QDir(f->work.path()).filePath(QStringLiteral("kicsi.pdf"));
        QVERIFY(report::writePdf({layOutLabels(f->db(), sheet)}, path));
        f->db().execSql(QStringLiteral("DELETE FROM ugyfel WHERE ugyfel=?"), {longName});
        const LabelLines lines = labelLines(12);
        double townTop = -1;
        double lowestNameBottom = 0;
        bool cut = true;
        for (const PdfWord& w : pdfWords(path)) {
            if (w.box.left() > 5 + 200.0 / 8)
                continue; // the first column only
            if (w.text == QLatin1String("Budapest") && townTop < 0)
                townTop = w.box.top();
            else if (townTop < 0)
                lowestNameBottom = std::max(lowestNameBottom, w.box.bottom());
            if (w.text == QLatin1String("Kft"))
                cut = false;
        }
        QVERIFY(cut);
        QVERIFY2(qAbs(townTop - (10 + lines.town.top)) < 1, qPrintable(QString::number(townTop)));
        QVERIFY2(lowestNameBottom <= townTop + 0.3, qPrintable(QString::number(lowestNameBottom)));
    }

    void gridPrint() {
        GridPrint grid;
        grid.title = QStringLiteral("Sablonok");
        grid.portrait = true;
        grid.pointSize = 9;
        grid.gridWidth = 400;
        grid.columns = {{QStringLiteral("név"), QStringLiteral("nev"), 100, report::Align::Left},
                        {QStringLiteral("összeg"), QStringLiteral("osszeg"), 300, report::Align::Right}};
        grid.rows = {{{QStringLiteral("nev"), QStringLiteral("Első")}, {QStringLiteral("osszeg"), 12}},
                     {{QStringLiteral("nev"), QStringLiteral("Második")}, {QStringLiteral("osszeg"), 345}}};
        const auto places = gridColumnPlaces(grid);
        // 47.5 mm → 144 pixels; the second starts 4 pixels after the first.
        QVERIFY(qAbs(places[0].second - 144 * kReportPixel) < 1e-9);
        QVERIFY(qAbs(places[1].first - 148 * kReportPixel) < 1e-9);
        QVERIFY(qAbs(places[1].second - 431 * kReportPixel) < 1e-9);
        grid.portrait = false;
        QVERIFY(qAbs(gridColumnPlaces(grid)[0].second - 209 * kReportPixel) < 1e-9);
        grid.portrait = true;

        const QString text = f->pdfOf(layOutGrid(grid));
        QVERIFY2(text.contains(QStringLiteral("Sablonok")) && text.contains(QStringLiteral("név összeg")) &&
                     text.contains(QStringLiteral("Első 12")) && text.contains(QStringLiteral("Második 345")) &&
                     text.contains(QStringLiteral("qrGridPrint")) && text.contains(QStringLiteral("Orvix Számla")),
                 qPrintable(text));
    }

    void commands() {
        f->db().execSql(QStringLiteral("INSERT INTO cimke (cimke, felsomargo, szelsomargo, cimkemagas, oszlop) "
                                       "VALUES ('Hármas', 10, 5, 38, 3), ('Rossz', 10, 5, 38, 0)"));
        const QString folder = f->db().folder();
        const QString out = QDir(f->work.path()).filePath(QStringLiteral("cli.pdf"));
        auto [code, text] = runCli({QStringLiteral("labels"), folder, QStringLiteral("--layout"), QStringLiteral("Hármas"),
                                    QStringLiteral("--out"), out});
        QVERIFY2(code == 0, qPrintable(text));
        QVERIFY(squeezed(pdfText(out)).contains(QStringLiteral("Megszűnt Kft.")));
        std::tie(code, text) = runCli({QStringLiteral("vat-report"), folder, QStringLiteral("--from"),
                                       QStringLiteral("2026.03.01"), QStringLiteral("--to"), QStringLiteral("2026-03-31"),
                                       QStringLiteral("--out"), out});
        QVERIFY2(code == 0, qPrintable(text));
        QVERIFY(squeezed(pdfText(out)).contains(QStringLiteral("qrSzlaAfaIdoszak")));

        const struct {
            QStringList args;
            int code;
        } bad[] = {{{QStringLiteral("labels"), folder, QStringLiteral("--layout"), QStringLiteral("Nincs"),
                     QStringLiteral("--out"), out},
                    1},
                   {{QStringLiteral("labels"), folder, QStringLiteral("--layout"), QStringLiteral("Rossz"),
                     QStringLiteral("--out"), out},
                    1},
                   {{QStringLiteral("labels"), folder, QStringLiteral("--out"), out}, 2},
                   {{QStringLiteral("vat-report"), folder, QStringLiteral("--from"), QStringLiteral("2026.04.01"),
                     QStringLiteral("--to"), QStringLiteral("2026.03.01"), QStringLiteral("--out"), out},
                    2},
                   {{QStringLiteral("vat-report"), folder, QStringLiteral("--from"), QStringLiteral("2026.03.01"),
                     QStringLiteral("--to"), QStringLiteral("2026.03.31")},
                    2}};
        for (const auto& b : bad) {
            QFile::remove(out);
            std::tie(code, text) = runCli(b.args);
            QVERIFY2(code == b.code && text.contains(QStringLiteral("Hiba")), qPrintable(b.args.join(u' ') + text));
            QVERIFY(!QFile::exists(out));
        }
    }
};

QTEST_MAIN(ListReportsTest)
#include "listreports_test.moc"
