// The warranty windows offscreen: the rows of a document with "Összes hozzá",
// a new row through the chooser and the edit window (cancelled and saved),
// the delete, the card's preview, Enter typing ";" between serial numbers,
// the search returning its document, and the register's two actions.
#include "../../printing/PrintFixture.h"

#include "invoicing/ui/WarrantyHooks.h"
#include "warranty/ui/Tfrm_Gari.h"

#include <QAction>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

using namespace orvix;
using namespace orvix::test;
using orvix::ui::Tfrm_Gari;
using orvix::ui::Tfrm_GariEdit;
using orvix::ui::Tfrm_GariKeres;

class WarrantyWindowsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PrintFixture> f;
    qint64 m_doc = 0;

private Q_SLOTS:
    void init() {
        f = std::make_unique<PrintFixture>();
        f->db().execSql(QStringLiteral("INSERT INTO cikkszam (cikkszam, cikkszam_nev, gariido, torolve) "
                                       "VALUES ('FUR-1', 'Fúrógép', '12 hónap', 'N')"));
        m_doc = f->document(f->customer(QStringLiteral("Ablak Kft.")),
                            {{QStringLiteral("Fúrógép"), QStringLiteral("db"), 1, 20000, 27, {}, {}, QStringLiteral("FUR-1")}},
                            QStringLiteral("szlaszam=31"));
    }
    void cleanup() { f.reset(); }

    void rowsOfADocument() {
        Tfrm_Gari w(f->db(), m_doc, &f->dialogs);
        QCOMPARE(w.windowTitle(), QStringLiteral("Garanciajegy adatok"));
        QVERIFY(!w.action(QStringLiteral("aSzerkeszt"))->isEnabled());
        QCOMPARE(w.action(QStringLiteral("aOsszes"))->shortcut(), QKeySequence(Qt::Key_F5));
        w.action(QStringLiteral("aOsszes"))->trigger();
        QCOMPARE(w.rows().size(), size_t(1));
        QCOMPARE(w.grid()->model()->data(w.grid()->model()->index(0, 3)).toString(), QStringLiteral("12 hónap"));

        // "Új sor": the chooser's product, then the edit window; "Mégsem"
        // leaves nothing.
        w.setProductChooser([] { return std::optional<std::pair<QString, QString>>{{QStringLiteral("FUR-1"), QStringLiteral("Fúrógép")}}; });
        int edits = 0;
        w.setRowEditor([&](WarrantyRow&) { ++edits; return false; });
        w.action(QStringLiteral("aUj"))->trigger();
        QCOMPARE(edits, 1);
        QCOMPARE(w.rows().size(), size_t(1));
        WarrantyRow offered;
        w.setRowEditor([&offered](WarrantyRow& row) {
            offered = row;
            row.gari = QStringLiteral("SN-9");
            return true;
        });
        w.action(QStringLiteral("aUj"))->trigger();
        QCOMPARE(offered.sor, 2);
        QCOMPARE(offered.gariido, QStringLiteral("12 hónap"));
        QCOMPARE(w.rows().size(), size_t(2));
        QCOMPARE(w.rows()[1].gari, QStringLiteral("SN-9"));
        QCOMPARE(w.currentIndex(), 1);
        // A chooser closed without a product adds nothing.
        w.setProductChooser([] { return std::optional<std::pair<QString, QString>>{}; });
        w.action(QStringLiteral("aUj"))->trigger();
        QCOMPARE(w.rows().size(), size_t(2));

        // "Szerkeszt" on the first row.
        w.grid()->setCurrentIndex(w.grid()->model()->index(0, 0));
        w.setRowEditor([](WarrantyRow& row) { row.gari = QStringLiteral("A1;A2"); row.sor = 99; return true; });
        w.action(QStringLiteral("aSzerkeszt"))->trigger();
        QCOMPARE(warrantyRows(f->db(), m_doc)[0].gari, QStringLiteral("A1;A2"));
        QCOMPARE(warrantyRows(f->db(), m_doc)[0].sor, 1);

        // "Sor törlése" after the question.
        f->dialogs.answers = {true};
        w.action(QStringLiteral("aTorol"))->trigger();
        QCOMPARE(w.rows().size(), size_t(1));
        QCOMPARE(w.rows()[0].sor, 1);
        QCOMPARE(w.rows()[0].gari, QStringLiteral("SN-9"));

        // The card goes to the preview.
        KeptCopies target;
        w.setPrintTarget(&target);
        w.action(QStringLiteral("aNyomtatKep"))->trigger();
        QCOMPARE(target.previews.size(), size_t(1));
        QVERIFY(target.previews[0].texts(0).contains(QStringLiteral("SN-9")));
        w.action(QStringLiteral("aNyomtat"))->trigger();
        QCOMPARE(target.printed.size(), size_t(1));
    }

    void enterSeparatesSerialNumbers() {
        WarrantyRow row{m_doc, 1, QStringLiteral("FUR-1"), QStringLiteral("Fúrógép"), QString(), QStringLiteral("1 év")};
        Tfrm_GariEdit edit(row);
        edit.show();
        QLineEdit* serials = edit.field(QStringLiteral("gari"));
        serials->setFocus();
        QTest::keyClicks(serials, QStringLiteral("S1"));
        QTest::keyClick(serials, Qt::Key_Return);
        QTest::keyClicks(serials, QStringLiteral("S2"));
        QTest::keyClick(serials, Qt::Key_Enter);
        QTest::keyClicks(serials, QStringLiteral("S3"));
        QCOMPARE(edit.row().gari, QStringLiteral("S1;S2;S3"));
        QVERIFY(edit.isVisible());
        QCOMPARE(edit.windowTitle(), QStringLiteral("Termék garancia adatok"));
        QCOMPARE(serials->maxLength(), 255);
    }

    void searchReturnsTheDocument() {
        QCOMPARE(saveWarrantyRow(f->db(), {m_doc, 1, QStringLiteral("FUR-1"), QStringLiteral("Fúrógép"),
                                          QStringLiteral("ZX-100;ZX-200"), QString()}),
                 QString());
        Tfrm_GariKeres w(f->db());
        QCOMPARE(w.windowTitle(), QStringLiteral("Garancia keresés"));
        w.searchBox()->setText(QStringLiteral("zx-2"));
        w.search();
        QCOMPARE(w.grid()->model()->rowCount(), 1);
        QCOMPARE(w.grid()->model()->data(w.grid()->model()->index(0, 0)).toString(), QStringLiteral("31"));
        QCOMPARE(w.grid()->model()->data(w.grid()->model()->index(0, 4)).toString(), QStringLiteral("Ablak Kft."));
        w.choose(0);
        QCOMPARE(w.chosen(), std::optional<qint64>(m_doc));
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    void programInstallsTheWindows() {
        ui::warrantyHooks() = {};
        ui::installWarranty();
        QVERIFY(ui::warrantyHooks().open);
        QVERIFY(ui::warrantyHooks().search);
        ui::warrantyHooks() = {};
    }
};

QTEST_MAIN(WarrantyWindowsTest)
#include "warrantywindows_test.moc"
