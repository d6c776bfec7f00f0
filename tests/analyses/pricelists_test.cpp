// Price lists: which products each range lists (categories without a row,
// deleted products, codes compared as text), the order of every layout, the
// retail list's one price and its heading, the foot names, and the command.
#include "AnalysesFixture.h"

#include "analyses/PriceLists.h"

using namespace orvix;
using namespace orvix::test;

class PriceListsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AnalysesFixture> f;

    void priced(const QString& code, const QString& name, const QString& category, double net, double gross,
                const QString& deleted = QStringLiteral("N")) {
        f->product(code, name, category, deleted);
        f->db().execSql(QStringLiteral("UPDATE cikkszam SET netto=?, brutto=?, mert='db' WHERE cikkszam=?"),
                        {net, gross, code});
    }

private Q_SLOTS:
    void initTestCase() {
        f = std::make_unique<AnalysesFixture>();
        f->db().execSql(QStringLiteral("UPDATE beallit SET formatft='### ### ##0'"));
        f->settings = loadSettings(f->db());
        for (const auto& [code, name] : {std::pair{"A", "Almafélék"}, {"B", "Bogyósok"}, {"BA", "Banánfélék"}})
            f->db().execSql(QStringLiteral("INSERT INTO kategoria (kategoria, kategoria_nev) VALUES (?, ?)"),
                            {QString::fromUtf8(code), QString::fromUtf8(name)});
        priced(QStringLiteral("A1"), QStringLiteral("Zöldalma"), QStringLiteral("A"), 1000, 1270);
        priced(QStringLiteral("A2"), QStringLiteral("Birsalma"), QStringLiteral("A"), 2000, 2540);
        priced(QStringLiteral("B1"), QStringLiteral("Áfonya"), QStringLiteral("B"), 3000, 3810);
        priced(QStringLiteral("BA1"), QStringLiteral("Banán"), QStringLiteral("BA"), 4000, 5080);
        priced(QStringLiteral("X1"), QStringLiteral("Gazdátlan"), QStringLiteral("NINCS"), 5000, 6350);
        priced(QStringLiteral("D1"), QStringLiteral("Töröltáru"), QStringLiteral("A"), 6000, 7620, QStringLiteral("I"));
    }
    void cleanupTestCase() { f.reset(); }

    // listed: the texts in the order printed; absent: never printed.
    void contents_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<bool>("net");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("absent");
        const int detailed = int(PriceListLayout::Detailed), retail = int(PriceListLayout::Retail),
                  compact = int(PriceListLayout::Compact);
        const QStringList orphanAndDeleted{QStringLiteral("Gazdátlan"), QStringLiteral("Töröltáru")};
        QTest::newRow("részletes, csoportos, A…B: BA kimarad")
            << detailed << true << true << "A" << "B"
            << QStringList{"Árlista", "A", "B", "megnevezés", "m.e.", "ár (nettó)", "ár (bruttó)", "A Almafélék",
                           "Zöldalma db 1 000 1 270", "A1", "Birsalma db 2 000 2 540", "A2", "B Bogyósok",
                           "Áfonya db 3 000 3 810", "B1", "qrArlista"}
            << (orphanAndDeleted + QStringList{"Banán", "qrArlista_nev"});
        QTest::newRow("részletes, egyben: kategória és kód szerint, a kategória neve a második sorban")
            << detailed << false << true << "A" << "Z"
            << QStringList{"Zöldalma db 1 000 1 270", "A1 Almafélék", "Birsalma", "A2 Almafélék", "Áfonya",
                           "B1 Bogyósok", "Banán", "BA1 Banánfélék", "qrArlista_nev"}
            << orphanAndDeleted;
        QTest::newRow("kisker nettó") << retail << true << true << "A" << "BA"
                                      << QStringList{"megnevezés nettó megnevezés nettó", "Almafélék",
                                                     "Zöldalma 1 000 Birsalma 2 000", "Bogyósok", "Áfonya 3 000",
                                                     "Banánfélék", "Banán 4 000", "qrArlista"}
                                      << (orphanAndDeleted + QStringList{"1 270", "bruttó"});
        QTest::newRow("kisker bruttó, egyben") << retail << false << false << "A" << "BA"
                                               << QStringList{"megnevezés bruttó megnevezés bruttó",
                                                              "Zöldalma 1 270 Birsalma 2 540", "Áfonya 3 810 Banán 5 080",
                                                              "qrArlista_nev"}
                                               << (orphanAndDeleted + QStringList{"1 000", "Almafélék", "nettó"});
        QTest::newRow("tömör, csoportos: mindkét ár, fejléc a sávban")
            << compact << true << false << "A" << "BA"
            << QStringList{"Árlista", "Almafélék", "megnevezés nettó bruttó", "Zöldalma 1 000 1 270 Birsalma 2 000 2 540",
                           "Bogyósok", "Áfonya 3 000 3 810", "Banánfélék", "Banán 4 000 5 080", "qrArlista3"}
            << orphanAndDeleted;
        QTest::newRow("tömör, egyben: név szerint, fejléc nélkül")
            << compact << false << true << "A" << "BA"
            << QStringList{"Áfonya 3 000 3 810 Banán 4 000 5 080 Birsalma 2 000 2 540 Zöldalma 1 000 1 270",
                           "qrArlista3"}
            << (orphanAndDeleted + QStringList{"Almafélék", "megnevezés"});
        QTest::newRow("fordított tartomány: üres lista") << detailed << true << true << "B" << "A"
                                                         << QStringList{"Árlista", "qrArlista"}
                                                         << QStringList{"Zöldalma", "Áfonya", "Banán"};
        QTest::newRow("aposztróf a beírt kódban: üres lista, hiba nélkül")
            << detailed << false << true << "O'Neil" << "O'Neil" << QStringList{"Árlista", "qrArlista_nev"}
            << QStringList{"Zöldalma", "Áfonya", "Banán"};
        QTest::newRow("nem létező kód: üres lista") << retail << true << true << "Q" << "QQ"
                                                    << QStringList{"Árlista", "qrArlista"}
                                                    << QStringList{"Zöldalma", "Áfonya", "Banán"};
    }
    void contents() {
        QFETCH(int, layout);
        QFETCH(bool, grouped);
        QFETCH(bool, net);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, absent);
        const PriceListOptions o{PriceListLayout(layout), grouped, net, from, to};
        const QString text = f->pdfOf(layOutPriceList(f->db(), f->settings, o));
        qsizetype at = 0;
        for (const QString& t : listed) {
            const qsizetype found = text.indexOf(t, at);
            QVERIFY2(found >= 0, qPrintable(QStringLiteral("'%1' missing (in order) from: %2").arg(t, text)));
            at = found + t.size();
        }
        for (const QString& t : absent)
            QVERIFY2(!text.contains(t), qPrintable(QStringLiteral("'%1' printed: %2").arg(t, text)));
    }

    void categoryBoxes() {
        QCOMPARE(categoryCodes(f->db()), (QStringList{"A", "B", "BA"}));
    }

    void command() {
        const QString folder = f->db().folder();
        const QString out = QDir(f->work.path()).filePath(QStringLiteral("arlista.pdf"));
        auto [code, text] = runCli({QStringLiteral("price-list"), folder, QStringLiteral("--layout"),
                                    QStringLiteral("retail"), QStringLiteral("--gross"), QStringLiteral("--ungrouped"),
                                    QStringLiteral("--from"), QStringLiteral("A"), QStringLiteral("--to"),
                                    QStringLiteral("B"), QStringLiteral("--out"), out});
        QVERIFY2(code == 0, qPrintable(text));
        const QString pdf = squeezed(pdfText(out));
        QVERIFY2(pdf.contains(QStringLiteral("Zöldalma 1 270 Birsalma 2 540")) && pdf.contains(QStringLiteral("qrArlista_nev")) &&
                     !pdf.contains(QStringLiteral("Banán")),
                 qPrintable(pdf));

        for (const QStringList& bad : {QStringList{QStringLiteral("--layout"), QStringLiteral("wide")},
                                       QStringList{QStringLiteral("--layout"), QStringLiteral("compact"),
                                                   QStringLiteral("--from"), QStringLiteral("A")},
                                       QStringList{QStringLiteral("--layout"), QStringLiteral("compact"),
                                                   QStringLiteral("--from"), QStringLiteral("A"),
                                                   QStringLiteral("--to"), QStringLiteral("B")}}) {
            QFile::remove(out);
            std::tie(code, text) = runCli(QStringList{QStringLiteral("price-list"), folder} + bad);
            QVERIFY2(code == 2 && text.contains(QStringLiteral("Hiba:")), qPrintable(text));
            QVERIFY(!QFile::exists(out));
        }
    }
};

QTEST_MAIN(PriceListsTest)
#include "pricelists_test.moc"
