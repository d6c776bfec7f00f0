// The printed lists offscreen: the price-list window (its boxes with and
// without categories, its pages and options, "OK" for each choice of the
// print-type dialog, "Bezár"), the lists started from the main window with
// their choosers and periods (cancelling each), the grid print of a grid as
// it is shown, and the main window's actions reaching them.
#include "../AnalysesFixture.h"
#include "ScriptedOutputs.h"

#include "analyses/ui/AnalysisWindows.h"
#include "analyses/ui/ListPrints.h"
#include "analyses/ui/Tfrm_Arlista.h"
#include "core/AppContext.h"
#include "data/Schema.h"
#include "invoicing/PagedTableModel.h"
#include "invoicing/ui/AnalysisHooks.h"
#include "invoicing/ui/Tfrm_Main.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>

using namespace orvix;
using namespace orvix::test;
using namespace orvix::ui;

class ListWindowsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AnalysesFixture> f;
    std::unique_ptr<ScriptedOutputs> out;
    qint64 alma = 0;

    QPushButton* button(QWidget& w, const QString& name) { return w.findChild<QPushButton*>(name); }

private Q_SLOTS:
    void init() {
        f = std::make_unique<AnalysesFixture>();
        out = std::make_unique<ScriptedOutputs>(f->db());
        app().settings = f->settings;
        alma = f->customer(QStringLiteral("Alma Kft."));
        const qint64 gone = f->customer(QStringLiteral("Megszűnt Bt."));
        f->db().execSql(QStringLiteral("UPDATE ugyfel SET torolve='I' WHERE ugyfel=?"), {gone});
    }
    void cleanup() {
        out.reset();
        f.reset();
        resetListChoosers();
    }

    void priceListWindowWithoutCategories() {
        Tfrm_Arlista w(f->db(), f->dialogs);
        for (int p = 0; p < 3; ++p) {
            QCOMPARE(w.fromBox(p)->count(), 0);
            QCOMPARE(w.fromBox(p)->currentText(), QString());
        }
        // "OK" still gives the (empty) list.
        out->choice = 0;
        button(w, QStringLiteral("btnOk1"))->click();
        QCOMPARE(out->previews.size(), size_t(1));
        QVERIFY(f->dialogs.askedOf(QStringLiteral("error")).isEmpty());
    }

    void priceListWindow() {
        for (const char* code : {"B", "A", "C"})
            f->db().execSql(QStringLiteral("INSERT INTO kategoria (kategoria, kategoria_nev) VALUES (?, ?)"),
                            {QString::fromLatin1(code), QStringLiteral("Kategória ") + QString::fromLatin1(code)});
        f->product(QStringLiteral("A1"), QStringLiteral("Alma"), QStringLiteral("A"));
        f->product(QStringLiteral("C1"), QStringLiteral("Cékla"), QStringLiteral("C"));
        f->db().execSql(QStringLiteral("UPDATE cikkszam SET netto=100, brutto=127"));
        Tfrm_Arlista w(f->db(), f->dialogs);
        keepShot(w, QStringLiteral("arlista"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Árlista nyomtatás"));
        QCOMPARE(w.pages()->count(), 3);
        QCOMPARE(w.pages()->tabText(0), QStringLiteral("Részletes"));
        QCOMPARE(w.pages()->tabText(1), QStringLiteral("Csak kisker (2 oszlop)"));
        QCOMPARE(w.pages()->tabText(2), QStringLiteral("Tömör (4 oszlop)"));
        for (int p = 0; p < 3; ++p) {
            QCOMPARE(w.fromBox(p)->count(), 3);
            QCOMPARE(w.fromBox(p)->currentText(), QStringLiteral("A"));
            QCOMPARE(w.toBox(p)->currentText(), QStringLiteral("C"));
            QVERIFY(w.fromBox(p)->isEditable());
            QVERIFY(w.groupedBox(p)->isChecked());
            QCOMPARE(w.groupedBox(p)->text(), QStringLiteral("Kategóriánként sorba"));
        }
        QVERIFY(w.netButton()->isChecked());
        QCOMPARE(w.netButton()->parentWidget()->parentWidget(), w.pages()->widget(1));

        // Detailed: previewed; the window stays open for the next list.
        w.show();
        out->choice = 0;
        button(w, QStringLiteral("btnOk1"))->click();
        QVERIFY(w.isVisible());
        QVERIFY(!out->printTypeAsks.back().html);
        QVERIFY(pageTexts(out->previews.back()).contains(QStringLiteral("qrArlista")));

        // Retail, gross, ungrouped, a typed range: printed.
        w.pages()->setCurrentIndex(1);
        w.grossButton()->setChecked(true);
        w.groupedBox(1)->setChecked(false);
        w.toBox(1)->setEditText(QStringLiteral("B"));
        const PriceListOptions o = w.options();
        QVERIFY(o.layout == PriceListLayout::Retail && !o.net && !o.grouped && o.from == QLatin1String("A") &&
                o.to == QLatin1String("B"));
        out->choice = 1;
        button(w, QStringLiteral("btnOk2"))->click();
        const QString printed = pageTexts(out->printed.back().first);
        QVERIFY2(printed.contains(QStringLiteral("bruttó")) && printed.contains(QStringLiteral("Alma")) &&
                     !printed.contains(QStringLiteral("Cékla")) && printed.contains(QStringLiteral("qrArlista_nev")),
                 qPrintable(printed));

        // Compact ignores "Típus"; the export takes the filtered rows.
        w.pages()->setCurrentIndex(2);
        QVERIFY(w.options().net);
        out->choice = 2;
        button(w, QStringLiteral("btnOk3"))->click();
        QCOMPARE(out->exports.back().rows, 2);
        QCOMPARE(out->exports.back().fileName, QString());
        QVERIFY(out->exports.back().fields.contains(QStringLiteral("kisker_ar")));

        // Cancelled: nothing more.
        const size_t shown = out->previews.size() + out->printed.size();
        out->choice = -1;
        button(w, QStringLiteral("btnOk1"))->click();
        QCOMPARE(out->previews.size() + out->printed.size(), shown);

        button(w, QStringLiteral("btnBezar3"))->click();
        QVERIFY(!w.isVisible());
    }

    void listsFromTheMainWindow() {
        f->product(QStringLiteral("A1"), QStringLiteral("Alma"));
        // Product list: print-type dialog.
        out->choice = 0;
        printProductList(nullptr, f->db(), f->dialogs);
        QVERIFY(pageTexts(out->previews.back()).contains(QStringLiteral("qrCikkszam")));
        out->choice = 2;
        printProductList(nullptr, f->db(), f->dialogs);
        QCOMPARE(out->exports.back().rows, 1);

        // Customer list: preview, or at once on the default printer.
        printCustomerList(nullptr, f->db(), f->dialogs, false);
        QVERIFY(pageTexts(out->previews.back()).contains(QStringLiteral("qrUgyfel")));
        const size_t asks = out->printTypeAsks.size();
        printCustomerList(nullptr, f->db(), f->dialogs, true);
        QCOMPARE(out->printed.back().second, QString());
        QCOMPARE(out->printTypeAsks.size(), asks);

        // Labels: cancelled chooser; a layout that cannot be printed is told.
        std::optional<LabelSheet> sheet;
        listChoosers().labelLayout = [&sheet](QWidget*, Database&) { return sheet; };
        const size_t previews = out->previews.size();
        printLabels(nullptr, f->db(), f->dialogs);
        QCOMPARE(out->previews.size(), previews);
        sheet = LabelSheet{0, 38, 5, 10};
        printLabels(nullptr, f->db(), f->dialogs);
        QCOMPARE(out->previews.size(), previews);
        QCOMPARE(f->dialogs.askedOf(QStringLiteral("error")).size(), 1);
        sheet = LabelSheet{3, 38, 5, 10};
        printLabels(nullptr, f->db(), f->dialogs);
        QVERIFY(pageTexts(out->previews.back()).contains(QStringLiteral("Megszűnt Bt.")));

        // One customer's purchases: the chooser, then the period.
        qint64 presetSeen = -2;
        std::optional<qint64> chosen;
        listChoosers().customer = [&](QWidget*, Database&, qint64 preset) {
            presetSeen = preset;
            return chosen;
        };
        const size_t before = out->printTypeAsks.size();
        printCustomerPurchases(nullptr, f->db(), f->dialogs, 7);
        QCOMPARE(presetSeen, qint64(7));
        QVERIFY(f->dialogs.askedOf(QStringLiteral("inputPeriod")).isEmpty());
        chosen = alma;
        f->dialogs.answers = {QVariant()};
        printCustomerPurchases(nullptr, f->db(), f->dialogs, -1);
        QCOMPARE(out->printTypeAsks.size(), before);
        f->dialogs.answers = {QVariantList{QDate(2026, 3, 1), QDate(2026, 3, 31)}};
        out->choice = 0;
        printCustomerPurchases(nullptr, f->db(), f->dialogs, -1);
        QVERIFY(pageTexts(out->previews.back()).contains(QStringLiteral("2026.03.01 - 2026.03.31")));
        QVERIFY(f->dialogs.askedOf(QStringLiteral("inputPeriod")).last().contains(kPurchasesTitle));

        // VAT report: period cancelled, then given and exported.
        f->dialogs.answers = {QVariant()};
        printVatByRate(nullptr, f->db(), f->dialogs);
        QCOMPARE(out->printTypeAsks.size(), before + 1);
        f->dialogs.answers = {QVariantList{QDate(2026, 3, 1), QDate(2026, 3, 31)}};
        out->choice = 2;
        printVatByRate(nullptr, f->db(), f->dialogs);
        QCOMPARE(out->exports.back().rows, 0);
        QVERIFY(out->exports.back().fields.contains(QStringLiteral("fiztip_nev")));
    }

    // The grid's visible columns in their on-screen order and widths, the
    // values as the grid shows them.
    void gridAsShown() {
        QStandardItemModel model(2, 3);
        model.setHorizontalHeaderLabels({QStringLiteral("kód"), QStringLiteral("rejtett"), QStringLiteral("összeg")});
        for (int r = 0; r < 2; ++r) {
            model.setItem(r, 0, new QStandardItem(QStringLiteral("K%1").arg(r)));
            model.setItem(r, 1, new QStandardItem(QStringLiteral("titok")));
            auto* amount = new QStandardItem(QStringLiteral("%1 000").arg(r + 1));
            amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            model.setItem(r, 2, amount);
        }
        QTableView grid;
        grid.setModel(&model);
        grid.resize(500, 200);
        grid.setColumnWidth(0, 100);
        grid.setColumnWidth(2, 150);
        grid.setColumnHidden(1, true);
        grid.horizontalHeader()->moveSection(2, 0);
        const GridPrint g = gridPrintOf(grid, false, 9, QStringLiteral("Sablonok"));
        QCOMPARE(g.gridWidth, 500);
        QCOMPARE(g.columns.size(), size_t(2));
        QCOMPARE(g.columns[0].title, QStringLiteral("összeg"));
        QCOMPARE(g.columns[0].width, 150);
        QVERIFY(g.columns[0].align == report::Align::Right);
        QCOMPARE(g.columns[1].title, QStringLiteral("kód"));
        QCOMPARE(g.rows.size(), size_t(2));
        QCOMPARE(g.rows[1].value(g.columns[0].field).toString(), QStringLiteral("2 000"));

        printGrid(nullptr, f->dialogs, grid, false, true, 9, QStringLiteral("Sablonok"));
        const QString texts = pageTexts(out->previews.back());
        QVERIFY2(texts.contains(QStringLiteral("összeg kód")) && texts.contains(QStringLiteral("qrGridPrint")) &&
                     !texts.contains(QStringLiteral("titok")),
                 qPrintable(texts));
        printGrid(nullptr, f->dialogs, grid, true, true, 9, QStringLiteral("Sablonok"));
        QCOMPARE(out->printed.back().second, QString());
    }

    void programInstallsTheLists() {
        analysisHooks() = {};
        installAnalyses();
        const AnalysisHooks& h = analysisHooks();
        QVERIFY(h.priceList && h.productList && h.customerList && h.labels && h.customerPurchases && h.vatByRate &&
                h.printGrid);
        analysisHooks() = {};
    }
};

// The main window's list actions on a data folder of its own.
class ListHooksTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;

private Q_SLOTS:
    void mainWindowReachesTheLists() {
        const QString program = m_tmp.filePath(QStringLiteral("program"));
        QDir().mkpath(program);
        qputenv("XDG_DATA_HOME", m_tmp.filePath(QStringLiteral("xdg")).toUtf8());
        app() = AppContext{};
        qint64 anna = 0, bela = 0, docOfBela = 0;
        {
            Database db(QStringLiteral("fixture"));
            data::createDataFolder(db, m_tmp.filePath(QStringLiteral("xdg/Orvix_Szamla/Data")));
            db.execSql(QStringLiteral("INSERT INTO cikkszam (cikkszam, cikkszam_nev, torolve, eloleg) VALUES ('K1', 'Körte', 'N', 'N')"));
            db.execSql(QStringLiteral("INSERT INTO ugyfel (ugyfel_nev, torolve) VALUES ('Anna', 'N')"));
            anna = db.queryInt(QStringLiteral("SELECT MAX(ugyfel) FROM ugyfel"), 0);
            db.execSql(QStringLiteral("INSERT INTO ugyfel (ugyfel_nev, torolve) VALUES ('Béla', 'N')"));
            bela = db.queryInt(QStringLiteral("SELECT MAX(ugyfel) FROM ugyfel"), 0);
            db.execSql(QStringLiteral("INSERT INTO szla (prntip, szlaszam, ugyfel, ugyfel_nev, dat_kiadva, konyvelve, "
                                      "storno) VALUES ('S', 1, ?, 'Béla', '2026-03-02', 'I', 'N')"),
                       {bela});
            docOfBela = db.queryInt(QStringLiteral("SELECT szla FROM szla WHERE ugyfel=?"), 0, {bela});
        }
        test::ScriptedDialogs dialogs;
        const char* const actions[] = {"aNyomArlista", "aCikkNyom", "aVevoLista", "aCimkeNyom", "aVevoVesz", "aAfa"};

        analysisHooks() = {};
        {
            dialogs.answers = {0};
            Tfrm_Main bare(dialogs, program);
            for (const char* name : actions)
                QVERIFY2(!bare.action(QLatin1String(name))->isEnabled(), name);
        }

        QStringList calls;
        qint64 purchasesOf = -2;
        AnalysisHooks& h = analysisHooks();
        h.priceList = [&](QWidget*, Database&, Dialogs&) { calls << QStringLiteral("arlista"); };
        h.productList = [&](QWidget*, Database&, Dialogs&) { calls << QStringLiteral("cikk"); };
        h.customerList = [&](QWidget*, Database&, Dialogs&, bool now) {
            calls << (now ? QStringLiteral("vevo-nyomtat") : QStringLiteral("vevo-kep"));
        };
        h.labels = [&](QWidget*, Database&, Dialogs&) { calls << QStringLiteral("cimke"); };
        h.vatByRate = [&](QWidget*, Database&, Dialogs&) { calls << QStringLiteral("afa"); };
        h.customerPurchases = [&](QWidget*, Database&, Dialogs&, qint64 customer) { purchasesOf = customer; };
        dialogs.answers = {0};
        Tfrm_Main w(dialogs, program);
        QVERIFY(!w.startupEnded());
        for (const char* name : actions)
            QVERIFY2(w.action(QLatin1String(name))->isEnabled(), name);
        for (const char* name : {"aNyomArlista", "aCikkNyom", "aVevoLista", "aCimkeNyom", "aAfa"})
            w.action(QLatin1String(name))->trigger();
        QCOMPARE(calls, (QStringList{QStringLiteral("arlista"), QStringLiteral("cikk"), QStringLiteral("vevo-kep"),
                                     QStringLiteral("cimke"), QStringLiteral("afa")}));

        // "Nyomtatási kép" and "Nyomtat" of the products and customers lists.
        calls.clear();
        w.switchToList(Tfrm_Main::Products);
        w.action(QStringLiteral("aNyomtatKep"))->trigger();
        w.action(QStringLiteral("aNyomtat"))->trigger();
        w.switchToList(Tfrm_Main::Customers);
        w.action(QStringLiteral("aNyomtatKep"))->trigger();
        w.action(QStringLiteral("aNyomtat"))->trigger();
        QCOMPARE(calls, (QStringList{QStringLiteral("cikk"), QStringLiteral("cikk"), QStringLiteral("vevo-kep"),
                                     QStringLiteral("vevo-nyomtat")}));

        // The purchases' chooser starts on nothing, the current customer, or
        // the current document's customer.
        w.switchToList(Tfrm_Main::Products);
        w.action(QStringLiteral("aVevoVesz"))->trigger();
        QCOMPARE(purchasesOf, qint64(-1));
        w.switchToList(Tfrm_Main::Customers);
        QTableView* customers = w.grid(Tfrm_Main::Customers);
        customers->setCurrentIndex(customers->model()->index(w.model(Tfrm_Main::Customers)->rowOfKey(anna), 0));
        w.action(QStringLiteral("aVevoVesz"))->trigger();
        QCOMPARE(purchasesOf, anna);
        w.switchToList(Tfrm_Main::Documents);
        QTableView* docs = w.grid(Tfrm_Main::Documents);
        docs->setCurrentIndex(docs->model()->index(w.model(Tfrm_Main::Documents)->rowOfKey(docOfBela), 0));
        w.action(QStringLiteral("aVevoVesz"))->trigger();
        QCOMPARE(purchasesOf, bela);
        analysisHooks() = {};
    }
};

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    int status = 0;
    {
        ListWindowsTest windows;
        status |= QTest::qExec(&windows, argc, argv);
    }
    {
        ListHooksTest hooks;
        status |= QTest::qExec(&hooks, argc, argv);
    }
    return status;
}

#include "listwindows_test.moc"
