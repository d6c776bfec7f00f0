// The analyses' commands: two revenue runs of different years at the same
// moment on one folder each getting their own months, the outputs of the
// other commands, their PDF and PNG files, and the command-line errors.
#include "AnalysesFixture.h"

#include <QImage>

using namespace orvix;
using namespace orvix::test;

class AnalysisCommandsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AnalysesFixture> f;
    QString folder;
    qint64 alma = 0;

    QString file(const QString& name) const { return QDir(f->work.path()).filePath(name); }

private Q_SLOTS:
    void initTestCase() {
        f = std::make_unique<AnalysesFixture>();
        f->product(QStringLiteral("MAR"), QStringLiteral("Márciusi áru"));
        alma = f->customer(QStringLiteral("Alma Kft."));
        const auto doc = [&](const QDate& d, double net) {
            Doc x{QStringLiteral("S"), d, alma, {{QStringLiteral("MAR"), 1, net, net, net * 1.27}}};
            f->document(x);
        };
        doc(QDate(2025, 1, 15), 100);
        doc(QDate(2025, 5, 15), 200);
        doc(QDate(2026, 2, 15), 300);
        doc(QDate(2026, 3, 15), 400);
        doc(QDate(2026, 7, 15), 500);
        folder = f->db().folder();
        f->db().close();
    }
    void cleanupTestCase() { f.reset(); }

    void concurrentRevenueYears() {
        const QString own2025 = QStringLiteral("idoszak;netto;brutto\n202501;100;127\n202505;200;254\n");
        const QString own2026 =
            QStringLiteral("idoszak;netto;brutto\n202602;300;381\n202603;400;508\n202607;500;635\n");
        for (int round = 0; round < 4; ++round) {
            QProcess a, b;
            a.start(qEnvironmentVariable("ORVIX_CLI"), {QStringLiteral("revenue"), folder, QStringLiteral("--from"),
                                                        QStringLiteral("202501"), QStringLiteral("--to"),
                                                        QStringLiteral("202512")});
            b.start(qEnvironmentVariable("ORVIX_CLI"), {QStringLiteral("revenue"), folder, QStringLiteral("--from"),
                                                        QStringLiteral("2026.01"), QStringLiteral("--to"),
                                                        QStringLiteral("2026.12")});
            QVERIFY(a.waitForFinished(120000) && b.waitForFinished(120000));
            QCOMPARE(a.exitCode(), 0);
            QCOMPARE(b.exitCode(), 0);
            QCOMPARE(QString::fromUtf8(a.readAllStandardOutput()), own2025);
            QCOMPARE(QString::fromUtf8(b.readAllStandardOutput()), own2026);
        }
    }

    void outputsAndFiles() {
        auto [code, out] = runCli({QStringLiteral("turnover"), folder, QStringLiteral("--year"), QStringLiteral("2026"),
                                   QStringLiteral("--pdf"), file(QStringLiteral("forgalom.pdf"))});
        QCOMPARE(code, 0);
        QVERIFY2(out.contains(QStringLiteral("\nMAR;Márciusi áru;ALT;0;1;1;0;0;0;1;0;0;0;0;0;0,25;3;0;300;400;0;0;0;500;"
                                             "0;0;0;0;0;100;1200\n")),
                 qPrintable(out));
        QVERIFY(pdfText(file(QStringLiteral("forgalom.pdf"))).contains(QStringLiteral("qrForgElemzes")));

        std::tie(code, out) = runCli({QStringLiteral("sales"), folder, QStringLiteral("--from"),
                                      QStringLiteral("2026.02.01"), QStringLiteral("--to"), QStringLiteral("2026-03-31"),
                                      QStringLiteral("--mail-body")});
        QCOMPARE(code, 0);
        QCOMPARE(out, QStringLiteral("Készletek, és készletváltozások\n2026.02.01 - 2026.03.31  \n\n"
                                     "cikkszám       megnevezés                  db   bruttó\n"
                                     "MAR            Márciusi áru                 2      889\n"));

        std::tie(code, out) = runCli({QStringLiteral("revenue"), folder, QStringLiteral("--from"), QStringLiteral("202601"),
                                      QStringLiteral("--to"), QStringLiteral("202612"), QStringLiteral("--gross"),
                                      QStringLiteral("--png"), file(QStringLiteral("arbevetel.png")),
                                      QStringLiteral("--pdf"), file(QStringLiteral("arbevetel.pdf"))});
        QCOMPARE(code, 0);
        QCOMPARE(QImage(file(QStringLiteral("arbevetel.png"))).size(), QSize(1200, 700));
        QVERIFY(squeezed(pdfText(file(QStringLiteral("arbevetel.pdf")))).contains(QStringLiteral("összesen 1 200 1 524")));

        std::tie(code, out) = runCli({QStringLiteral("statement"), folder, QStringLiteral("--customer"),
                                      QString::number(alma), QStringLiteral("--pdf"), file(QStringLiteral("folyo.pdf"))});
        QCOMPARE(code, 0);
        QCOMPARE(out.count(u'\n'), 6);
        const QString statement = squeezed(pdfText(file(QStringLiteral("folyo.pdf"))));
        QVERIFY2(statement.contains(QStringLiteral("Ügyfél összesen 1 905 0 1 905")) &&
                     statement.contains(QStringLiteral("Mindösszesen 1 905 0 1 905")),
                 qPrintable(statement));

        std::tie(code, out) = runCli({QStringLiteral("history"), folder, QStringLiteral("--product"), QStringLiteral("MAR"),
                                      QStringLiteral("--pdf"), file(QStringLiteral("cikk.pdf"))});
        QCOMPARE(code, 0);
        QCOMPARE(out.count(u'\n'), 6);
        QVERIFY(pdfText(file(QStringLiteral("cikk.pdf"))).contains(QStringLiteral("qrCikkszam")));
        std::tie(code, out) = runCli({QStringLiteral("history"), folder, QStringLiteral("--customer"),
                                      QString::number(alma), QStringLiteral("--from"), QStringLiteral("2026.01.01"),
                                      QStringLiteral("--to"), QStringLiteral("2026.12.31")});
        QCOMPARE(code, 0);
        QCOMPARE(out.count(u'\n'), 4);

        std::tie(code, out) = runCli({QStringLiteral("categories"), folder, QStringLiteral("--from"),
                                      QStringLiteral("2026.01.01"), QStringLiteral("--to"), QStringLiteral("2026.12.31"),
                                      QStringLiteral("--png"), file(QStringLiteral("kor.png"))});
        QCOMPARE(code, 0);
        QCOMPARE(out, QStringLiteral("kategoria;osszar\nALT;1200\n"));
        QCOMPARE(QImage(file(QStringLiteral("kor.png"))).size(), QSize(900, 700));
    }

    void badCommandLines_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        const QString dir = QStringLiteral("DIR");
        QTest::newRow("turnover év nélkül") << QStringList{QStringLiteral("turnover"), dir} << 2;
        QTest::newRow("turnover rossz év") << QStringList{QStringLiteral("turnover"), dir, QStringLiteral("--year"), QStringLiteral("tavaly")} << 2;
        QTest::newRow("sales rossz dátum") << QStringList{QStringLiteral("sales"), dir, QStringLiteral("--from"), QStringLiteral("2026.13.01"), QStringLiteral("--to"), QStringLiteral("2026.12.31")} << 2;
        QTest::newRow("sales fordított") << QStringList{QStringLiteral("sales"), dir, QStringLiteral("--from"), QStringLiteral("2026.12.31"), QStringLiteral("--to"), QStringLiteral("2026.01.01")} << 2;
        QTest::newRow("revenue rossz hónap") << QStringList{QStringLiteral("revenue"), dir, QStringLiteral("--from"), QStringLiteral("202613"), QStringLiteral("--to"), QStringLiteral("202612")} << 2;
        QTest::newRow("revenue fordított") << QStringList{QStringLiteral("revenue"), dir, QStringLiteral("--from"), QStringLiteral("202612"), QStringLiteral("--to"), QStringLiteral("202601")} << 2;
        QTest::newRow("revenue üres --png") << QStringList{QStringLiteral("revenue"), dir, QStringLiteral("--from"), QStringLiteral("202601"), QStringLiteral("--to"), QStringLiteral("202612"), QStringLiteral("--png"), QString()} << 2;
        QTest::newRow("sales üres --pdf") << QStringList{QStringLiteral("sales"), dir, QStringLiteral("--from"), QStringLiteral("2026.01.01"), QStringLiteral("--to"), QStringLiteral("2026.12.31"), QStringLiteral("--pdf"), QStringLiteral(" ")} << 2;
        QTest::newRow("history cikk csak kezdő dátummal") << QStringList{QStringLiteral("history"), dir, QStringLiteral("--product"), QStringLiteral("MAR"), QStringLiteral("--from"), QStringLiteral("2026.01.01")} << 2;
        QTest::newRow("history üres cikkszám") << QStringList{QStringLiteral("history"), dir, QStringLiteral("--product"), QStringLiteral(" ")} << 2;
        QTest::newRow("history mindkettő") << QStringList{QStringLiteral("history"), dir, QStringLiteral("--customer"), QStringLiteral("1"), QStringLiteral("--product"), QStringLiteral("MAR")} << 2;
        QTest::newRow("history ügyfél időszak nélkül") << QStringList{QStringLiteral("history"), dir, QStringLiteral("--customer"), QStringLiteral("1")} << 2;
        QTest::newRow("statement rossz ügyfél") << QStringList{QStringLiteral("statement"), dir, QStringLiteral("--customer"), QStringLiteral("x")} << 2;
        QTest::newRow("nincs adatmappa") << QStringList{QStringLiteral("statement"), QStringLiteral("/nincs/ilyen/mappa")} << 1;
        QTest::newRow("súgó") << QStringList{QStringLiteral("revenue"), QStringLiteral("--help")} << 0;
    }
    void badCommandLines() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        args.replaceInStrings(QStringLiteral("DIR"), folder);
        const auto [code, out] = runCli(args);
        QVERIFY2(code == exitCode, qPrintable(out));
        if (exitCode == 2)
            QVERIFY2(out.contains(QStringLiteral("Hiba:")), qPrintable(out));
    }
};

QTEST_MAIN(AnalysisCommandsTest)
#include "analysiscommands_test.moc"
