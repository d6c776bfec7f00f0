// Warranty rows of a document: "Összes hozzá" for the lines whose product
// exists, the renumbering after a delete, the search by serial number with
// "%" and "_" as plain characters, the card read back from its PDF, and the
// commands.
#include "../printing/PrintFixture.h"

#include "warranty/Warranty.h"

#include <QProcess>

using namespace orvix;
using namespace orvix::test;

class WarrantyTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PrintFixture> f;
    qint64 m_doc = 0;

    // A document with a warranted product, a product deleted from the master
    // since, and a free-text line.
    void makeDocument() {
        f->db().execSql(QStringLiteral("INSERT INTO cikkszam (cikkszam, cikkszam_nev, gariido, torolve) "
                                       "VALUES ('FUR-1', 'Fúrógép', '12 hónap', 'N')"));
        f->db().execSql(QStringLiteral("INSERT INTO cikkszam (cikkszam, cikkszam_nev, gariido, torolve) "
                                       "VALUES ('CSI-2', 'Csiszoló', '24 hónap', 'N')"));
        m_doc = f->document(f->customer(QStringLiteral("Garancia Kft.")),
                            {{QStringLiteral("Fúrógép"), QStringLiteral("db"), 1, 20000, 27, {}, {}, QStringLiteral("FUR-1")},
                             {QStringLiteral("Régi áru"), QStringLiteral("db"), 1, 100, 27, {}, {}, QStringLiteral("NINCS-1")},
                             {QStringLiteral("Szerelés"), QStringLiteral("óra"), 2, 5000, 27},
                             {QStringLiteral("Csiszoló"), QStringLiteral("db"), 1, 9000, 27, {}, {}, QStringLiteral("CSI-2")}});
    }

private Q_SLOTS:
    void init() {
        f = std::make_unique<PrintFixture>();
        makeDocument();
    }
    void cleanup() { f.reset(); }

    void addAllTakesExistingProducts() {
        QCOMPARE(addAllWarrantyRows(f->db(), f->dialogs, m_doc), 2);
        const auto rows = warrantyRows(f->db(), m_doc);
        QCOMPARE(rows.size(), size_t(2));
        // The document's line numbers and the products' periods.
        QCOMPARE(rows[0].sor, 1);
        QCOMPARE(rows[0].cikkszam, QStringLiteral("FUR-1"));
        QCOMPARE(rows[0].gariido, QStringLiteral("12 hónap"));
        QCOMPARE(rows[0].gari, QString());
        QCOMPARE(rows[1].sor, 4);
        QCOMPARE(rows[1].gariido, QStringLiteral("24 hónap"));
        // A second time: refused, nothing added.
        QCOMPARE(addAllWarrantyRows(f->db(), f->dialogs, m_doc), 0);
        QCOMPARE(f->dialogs.askedOf(QStringLiteral("error")), QStringList{QStringLiteral("Már vannak sorok.")});
        QCOMPARE(warrantyRows(f->db(), m_doc).size(), size_t(2));
        QCOMPARE(nextWarrantyLine(f->db(), m_doc), 5);
        QCOMPARE(nextWarrantyLine(f->db(), m_doc + 1000), 1);
    }

    void deleteRenumbers() {
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(saveWarrantyRow(f->db(), {m_doc, i, QStringLiteral("FUR-1"), QStringLiteral("Fúrógép"),
                                              QStringLiteral("SN%1").arg(i), QStringLiteral("1 év")}),
                     QString());
        f->dialogs.answers = {false};
        QVERIFY(!deleteWarrantyRow(f->db(), f->dialogs, m_doc, 2));
        QCOMPARE(warrantyRows(f->db(), m_doc).size(), size_t(3));
        QVERIFY(f->dialogs.asked.last().contains(QStringLiteral("Megerősítés | Valóban töröljem a sort?")));
        f->dialogs.answers = {true};
        QVERIFY(deleteWarrantyRow(f->db(), f->dialogs, m_doc, 2));
        const auto rows = warrantyRows(f->db(), m_doc);
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(rows[0].sor, 1);
        QCOMPARE(rows[0].gari, QStringLiteral("SN1"));
        // The former third row is now the second.
        QCOMPARE(rows[1].sor, 2);
        QCOMPARE(rows[1].gari, QStringLiteral("SN3"));
        f->dialogs.answers = {true};
        QVERIFY(!deleteWarrantyRow(f->db(), f->dialogs, m_doc, 7));

        // Texts longer than their fields are refused and nothing changes.
        QVERIFY(!saveWarrantyRow(f->db(), {m_doc, 1, QStringLiteral("FUR-1"), QStringLiteral("Fúrógép"),
                                           QString(300, u'x'), QStringLiteral("1 év")})
                     .isEmpty());
        QCOMPARE(warrantyRows(f->db(), m_doc)[0].gari, QStringLiteral("SN1"));
    }

    void searchTakesTextAsItIs() {
        const qint64 other = f->document(f->customer(QStringLiteral("Másik Bt.")), {}, QStringLiteral("szlaszam=777"));
        QCOMPARE(saveWarrantyRow(f->db(), {m_doc, 1, QStringLiteral("FUR-1"), QStringLiteral("Fúrógép"),
                                          QStringLiteral("X1;AB_12%;Y2"), QString()}),
                 QString());
        QCOMPARE(saveWarrantyRow(f->db(), {m_doc, 2, QStringLiteral("FUR-1"), QStringLiteral("Fúrógép"),
                                          QStringLiteral("AB312x"), QString()}),
                 QString());
        QCOMPARE(saveWarrantyRow(f->db(), {other, 1, QStringLiteral("CSI-2"), QStringLiteral("Csiszoló"),
                                          QStringLiteral("ab\\12"), QString()}),
                 QString());
        const auto hits = searchWarranty(f->db(), QStringLiteral("AB_12%"));
        QCOMPARE(hits.size(), size_t(1));
        QCOMPARE(hits[0].szla, m_doc);
        QCOMPARE(hits[0].sor, 1);
        QCOMPARE(hits[0].ugyfelNev, QStringLiteral("Garancia Kft."));
        QCOMPARE(hits[0].cikkszamNev, QStringLiteral("Fúrógép"));
        QCOMPARE(hits[0].datKiadva, QDate(2026, 3, 2));
        // Letter case does not count; a backslash is a plain character too.
        QCOMPARE(searchWarranty(f->db(), QStringLiteral("y2")).size(), size_t(1));
        QCOMPARE(searchWarranty(f->db(), QStringLiteral("b\\1")).size(), size_t(1));
        QCOMPARE(searchWarranty(f->db(), QStringLiteral("b\\1"))[0].szlaszam, QStringLiteral("777"));
        // An empty text lists every row, by document and line.
        const auto all = searchWarranty(f->db(), QString());
        QCOMPARE(all.size(), size_t(3));
        QCOMPARE(all[1].sor, 2);
        QCOMPARE(all[2].szla, other);
        QVERIFY(searchWarranty(f->db(), QStringLiteral("nincs ilyen")).empty());
    }

    void card() {
        f->db().execSql(QStringLiteral("UPDATE szla SET szlaszam=4711 WHERE szla=?"), {m_doc});
        QCOMPARE(saveWarrantyRow(f->db(), {m_doc, 1, QStringLiteral("FUR-1"), QStringLiteral("Fúrógép"),
                                          QStringLiteral("SN-1;SN-2;SN-3"), QStringLiteral("12 hónap")}),
                 QString());
        const report::Document doc = layOutWarrantyCard(f->db(), QStringLiteral("A garancia a vásárlástól számít."),
                                                        m_doc, QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
        const QString text = f->pdfOf({doc});
        for (const QString& expected :
             {QStringLiteral("Garanciajegy"), QStringLiteral("kiadás dátuma 2026.03.02"),
              QStringLiteral("Árvíztűrő Tükörfúrógép Kft."), QStringLiteral("1111, Budapest"),
              QStringLiteral("Garancia Kft."), QStringLiteral("6720 Szeged"), QStringLiteral("Kárász utca 5"),
              QStringLiteral("kiállítás alapja 4711"), QStringLiteral("A garancia a vásárlástól számít."),
              QStringLiteral("# cikkszám megnevezés garancia"), QStringLiteral("1 FUR-1 Fúrógép 12 hónap"),
              QStringLiteral("gyártási számok SN-1;SN-2;SN-3"), QStringLiteral("oldal: 1"), QStringLiteral("qrGari"),
              QStringLiteral("2026.03.05 09:00:00")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral("\n") + text));
        QVERIFY_THROWS_EXCEPTION(DocumentError, layOutWarrantyCard(f->db(), QString(), 999999));
    }

    void commandLine() {
        const QString folder = f->db().folder();
        f->db().close();
        const auto run = [](const QStringList& args) {
            QProcess p;
            p.start(qEnvironmentVariable("ORVIX_CLI"), args);
            p.waitForFinished(60000);
            return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
        };
        const QString key = QString::number(m_doc);
        auto [code, out] = run({QStringLiteral("warranty"), folder, key, QStringLiteral("--add-all")});
        QCOMPARE(code, 0);
        QVERIFY2(out.contains(QStringLiteral("1;FUR-1;Fúrógép;12 hónap;")), qPrintable(out));
        std::tie(code, out) = run({QStringLiteral("warranty"), folder, key, QStringLiteral("--add-all")});
        QCOMPARE(code, 1);
        QVERIFY(out.contains(QStringLiteral("Már vannak sorok.")));
        std::tie(code, out) = run({QStringLiteral("warranty-search"), folder, QString()});
        QCOMPARE(code, 0);
        QCOMPARE(out.trimmed().split(u'\n').size(), 3);
        const QString pdf = QDir(f->work.path()).filePath(QStringLiteral("gari.pdf"));
        std::tie(code, out) = run({QStringLiteral("warranty-card"), folder, key, QStringLiteral("--out"), pdf});
        QVERIFY2(code == 0, qPrintable(out));
        QVERIFY(pdfText(pdf).contains(QStringLiteral("Garanciajegy")));
        QCOMPARE(run({QStringLiteral("warranty-card"), folder, key}).first, 2);
        QCOMPARE(run({QStringLiteral("warranty"), folder, QStringLiteral("abc")}).first, 2);
        std::tie(code, out) = run({QStringLiteral("warranty"), folder, QStringLiteral("999999")});
        QCOMPARE(code, 1);
        QVERIFY(out.contains(QStringLiteral("Nincs ilyen bizonylat")));
    }
};

QTEST_MAIN(WarrantyTest)
#include "warranty_test.moc"
