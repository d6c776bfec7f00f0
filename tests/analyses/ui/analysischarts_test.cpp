// The chart windows offscreen: the revenue chart's kept series, colours,
// averages and months, the category pie with its labelled slices (an empty
// label for products without a category), "Mentés" as PNG and BMP, "Nyomtat"
// into a PDF, "Adatexport" and "Lista"; the month range told when it is not
// one; and the main window reaching every analysis through its hooks with
// the customer, product and type they work on, showing the document they
// return.
#include "../AnalysesFixture.h"
#include "ScriptedOutputs.h"

#include "analyses/ui/AnalysisWindows.h"
#include "analyses/ui/Tfrm_Arbevetel.h"
#include "analyses/ui/Tfrm_Megoszlas.h"
#include "core/AppContext.h"
#include "data/Schema.h"
#include "invoicing/PagedTableModel.h"
#include "invoicing/ui/AnalysisHooks.h"
#include "invoicing/ui/Tfrm_Main.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QImageReader>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QTableView>

using namespace orvix;
using namespace orvix::test;
using namespace orvix::ui;

namespace {

QStringList seriesNames(const QChart* chart) {
    QStringList names;
    for (const QAbstractSeries* s : chart->series())
        names << s->name();
    return names;
}

} // namespace

class AnalysisChartsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AnalysesFixture> f;
    std::unique_ptr<ScriptedOutputs> out;

private Q_SLOTS:
    void init() {
        f = std::make_unique<AnalysesFixture>();
        out = std::make_unique<ScriptedOutputs>(f->db());
        app().settings = f->settings;
        f->product(QStringLiteral("A1"), QStringLiteral("Alma"), QStringLiteral("GYÜMÖLCS"));
        f->product(QStringLiteral("C3"), QStringLiteral("Citrom"), QString());
        const qint64 c = f->customer(QStringLiteral("Ábel Kft."));
        f->document({QStringLiteral("S"), QDate(2026, 3, 10), c, {{QStringLiteral("A1"), 3, 100, 100, 127}}});
        f->document({QStringLiteral("S"), QDate(2026, 3, 31), c, {{QStringLiteral("C3"), 1, 500, 500, 635}}});
        f->document({QStringLiteral("J"), QDate(2026, 4, 5), c, {{QStringLiteral("A1"), -1, 100, 100, 127}}});
        // Proformas and advance invoices count in neither chart.
        f->document({QStringLiteral("P"), QDate(2026, 4, 6), c, {{QStringLiteral("A1"), 50, 100, 100, 127}}});
        f->document({QStringLiteral("E"), QDate(2026, 4, 7), c, {{QStringLiteral("A1"), 50, 100, 100, 127}}});
    }
    void cleanup() {
        out.reset();
        f.reset();
    }

    void revenueChartKeepsItsTwoSeries() {
        Tfrm_Arbevetel net(f->db(), QDate(2026, 3, 1), QDate(2026, 4, 1), false, nullptr, &f->dialogs);
        QCOMPARE(net.windowTitle(), QStringLiteral("Árbevétel alakulása"));
        QVERIFY(net.chart()->title().isEmpty());
        QCOMPARE(seriesNames(net.chart()), (QStringList{QStringLiteral("Nettó"), QStringLiteral("Nettó átlag")}));
        auto* bars = qobject_cast<QBarSeries*>(net.chart()->series().at(0));
        QVERIFY(bars);
        QCOMPARE(bars->barSets().at(0)->color(), QColor(Qt::blue));
        QCOMPARE(bars->barSets().at(0)->at(0), 800.0);
        QCOMPARE(bars->barSets().at(0)->at(1), -100.0);
        auto* average = qobject_cast<QLineSeries*>(net.chart()->series().at(1));
        QVERIFY(average);
        QCOMPARE(average->color(), QColor(Qt::red));
        QCOMPARE(average->count(), 2);
        QCOMPARE(average->at(1).y(), 350.0);
        auto* months = qobject_cast<QBarCategoryAxis*>(net.chart()->axes(Qt::Horizontal).at(0));
        QCOMPARE(months->categories(), (QStringList{QStringLiteral("202603"), QStringLiteral("202604")}));

        Tfrm_Arbevetel gross(f->db(), QDate(2026, 3, 1), QDate(2026, 4, 1), true, nullptr, &f->dialogs);
        QCOMPARE(seriesNames(gross.chart()), (QStringList{QStringLiteral("Bruttó"), QStringLiteral("Bruttó átlag")}));
        QCOMPARE(qobject_cast<QBarSeries*>(gross.chart()->series().at(0))->barSets().at(0)->color(), QColor(Qt::red));
        QCOMPARE(qobject_cast<QLineSeries*>(gross.chart()->series().at(1))->color(), QColor(Qt::blue));
        QCOMPARE(qobject_cast<QBarSeries*>(gross.chart()->series().at(0))->barSets().at(0)->at(0), 1016.0);

        // A range without documents: an empty chart, a list with the headers.
        Tfrm_Arbevetel empty(f->db(), QDate(2025, 1, 1), QDate(2025, 12, 1), false, nullptr, &f->dialogs);
        QCOMPARE(empty.sums().size(), size_t(0));
        QCOMPARE(qobject_cast<QLineSeries*>(empty.chart()->series().at(1))->count(), 0);
        out->choice = 0;
        empty.action(QStringLiteral("aLista"))->trigger();
        QVERIFY(!out->printTypeAsks.back().html);
        QVERIFY(pageTexts(out->previews.back()).contains(QStringLiteral("összesen")));
    }

    void chartButtons() {
        Tfrm_Arbevetel w(f->db(), QDate(2026, 3, 1), QDate(2026, 4, 1), false, nullptr, &f->dialogs);
        w.resize(800, 500);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        keepShot(w, QStringLiteral("arbevetel"));
        for (const char* name : {"aNyomtat", "aMentes", "aAdatexport", "aLista", "aBezar"})
            QVERIFY2(w.action(QLatin1String(name)), name);

        // "Mentés": PNG offered first, BMP as the second choice.
        out->savePath = f->work.filePath(QStringLiteral("arbevetel"));
        out->saveFilter = QStringLiteral("Bitmap file-ok (*.bmp)");
        w.action(QStringLiteral("aMentes"))->trigger();
        QCOMPARE(out->saveFilters, (QStringList{QStringLiteral("PNG képek (*.png)"), QStringLiteral("Bitmap file-ok (*.bmp)")}));
        QCOMPARE(QImageReader(out->savePath + QStringLiteral(".bmp")).format(), QByteArray("bmp"));
        out->savePath = f->work.filePath(QStringLiteral("arbevetel.png"));
        out->saveFilter = QStringLiteral("PNG képek (*.png)");
        w.action(QStringLiteral("aMentes"))->trigger();
        QImage saved(out->savePath);
        QCOMPARE(saved.size(), w.chartView()->size());
        // Cancelled: nothing written, nothing told.
        out->savePath.clear();
        w.action(QStringLiteral("aMentes"))->trigger();
        // A folder that cannot be written is told.
        out->savePath = f->work.filePath(QStringLiteral("nincs/ilyen/mappa/kep.png"));
        w.action(QStringLiteral("aMentes"))->trigger();
        QCOMPARE(f->dialogs.askedOf(QStringLiteral("error")).size(), 1);

        // "Nyomtat" through the print dialog; the legend prints as text.
        out->printFile = f->work.filePath(QStringLiteral("grafikon.pdf"));
        w.action(QStringLiteral("aNyomtat"))->trigger();
        QVERIFY(pdfText(out->printFile).contains(QStringLiteral("Nettó átlag")));
        out->printAccepted = false;
        out->printFile = f->work.filePath(QStringLiteral("nem.pdf"));
        w.action(QStringLiteral("aNyomtat"))->trigger();
        QVERIFY(!QFile::exists(out->printFile));

        w.action(QStringLiteral("aAdatexport"))->trigger();
        QCOMPARE(out->exports.back().fileName, QStringLiteral("Árbevétel.csv"));
        QCOMPARE(out->exports.back().rows, 2);
        out->choice = 2;
        w.action(QStringLiteral("aLista"))->trigger();
        QCOMPARE(out->exports.back().rows, 2);
        out->choice = 0;
        w.action(QStringLiteral("aLista"))->trigger();
        QVERIFY(pageTexts(out->previews.back()).contains(QStringLiteral("202603")));
    }

    void categoryPie() {
        Tfrm_Megoszlas w(f->db(), {QDate(2026, 3, 1), QDate(2026, 4, 30)}, nullptr, &f->dialogs);
        QCOMPARE(w.windowTitle(), QStringLiteral("Bevételek megoszlása"));
        QVERIFY(w.chart()->title().isEmpty());
        QCOMPARE(w.chart()->series().size(), 1);
        auto* pie = qobject_cast<QPieSeries*>(w.chart()->series().at(0));
        QVERIFY(pie);
        // The credit note is no "S" or "M": only the two invoices count.
        QCOMPARE(pie->count(), 2);
        QCOMPARE(pie->slices().at(0)->label(), QString());
        QCOMPARE(pie->slices().at(0)->value(), 500.0);
        QCOMPARE(pie->slices().at(1)->label(), QStringLiteral("GYÜMÖLCS"));
        QCOMPARE(pie->slices().at(1)->value(), 300.0);
        QVERIFY(pie->slices().at(1)->isLabelVisible());
        QVERIFY(!w.action(QStringLiteral("aLista")));
        keepShot(w, QStringLiteral("megoszlas"));
        w.action(QStringLiteral("aAdatexport"))->trigger();
        QCOMPARE(out->exports.back().fileName, QStringLiteral("megoszlás.csv"));
        QCOMPARE(out->exports.back().rows, 2);
    }

    void askedFirst() {
        // The month range: a wrong month or a reversed range is told and
        // opens nothing; a cancelled question neither.
        f->dialogs.answers = {QStringList{QStringLiteral("2026.13"), QStringLiteral("2026.12")}};
        openRevenueChart(nullptr, f->db(), f->dialogs, false);
        QCOMPARE(f->dialogs.askedOf(QStringLiteral("error")), QStringList{QStringLiteral("Hibás hónap: 2026.13")});
        f->dialogs.answers = {QStringList{QStringLiteral("2026.05"), QStringLiteral("2026.02")}};
        openRevenueChart(nullptr, f->db(), f->dialogs, true);
        QCOMPARE(f->dialogs.askedOf(QStringLiteral("error")).size(), 2);
        QVERIFY(f->dialogs.askedOf(QStringLiteral("inputMonthPeriod")).last().endsWith(QStringLiteral("Bruttó árbevétel grafikon")));
        f->dialogs.answers = {QVariant(), QVariant(), QVariant(), QVariant()};
        openRevenueChart(nullptr, f->db(), f->dialogs, false);
        openCustomerTotals(nullptr, f->db(), f->dialogs);
        openSales(nullptr, f->db(), f->dialogs);
        openCategoryChart(nullptr, f->db(), f->dialogs);
        QCOMPARE(f->dialogs.askedOf(QStringLiteral("error")).size(), 2);
        QCOMPARE(f->dialogs.askedOf(QStringLiteral("inputPeriod")).size(), 3);
        // The summary of a type: the period, then the print-type dialog
        // without the HTML choice.
        f->dialogs.answers = {QVariantList{QDate(2026, 3, 1), QDate(2026, 4, 30)}};
        out->choice = 0;
        printDocumentSummary(nullptr, f->db(), f->dialogs, QLatin1Char('J'));
        QVERIFY(!out->printTypeAsks.back().html);
        QVERIFY(pageTexts(out->previews.back()).contains(QStringLiteral("Sztornózott nélkül")));
        out->choice = 2;
        printAccountStatement(nullptr, f->db(), f->dialogs, std::nullopt);
        QCOMPARE(out->exports.back().rows, 3);
    }

    void programInstallsTheAnalyses() {
        analysisHooks() = {};
        installAnalyses();
        const AnalysisHooks& h = analysisHooks();
        QVERIFY(h.turnover && h.customerTotals && h.customerHistory && h.accountStatement && h.documentSummary &&
                h.productHistory && h.sales && h.revenueChart && h.categoryChart);
        analysisHooks() = {};
    }
};

// The main window's analysis actions on a data folder of its own.
class AnalysisHooksTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;

private Q_SLOTS:
    void mainWindowReachesTheAnalyses() {
        const QString program = m_tmp.filePath(QStringLiteral("program"));
        QDir().mkpath(program);
        qputenv("XDG_DATA_HOME", m_tmp.filePath(QStringLiteral("xdg")).toUtf8());
        app() = AppContext{};
        qint64 anna = 0, bela = 0, docOfAnna = 0, docOfBela = 0;
        {
            Database db(QStringLiteral("fixture"));
            data::createDataFolder(db, m_tmp.filePath(QStringLiteral("xdg/Orvix_Szamla/Data")));
            db.execSql(QStringLiteral("INSERT INTO cikkszam (cikkszam, cikkszam_nev, torolve, eloleg) VALUES ('K1', 'Körte', 'N', 'N')"));
            db.execSql(QStringLiteral("INSERT INTO ugyfel (ugyfel_nev, torolve) VALUES ('Anna', 'N')"));
            anna = db.queryInt(QStringLiteral("SELECT MAX(ugyfel) FROM ugyfel"), 0);
            db.execSql(QStringLiteral("INSERT INTO ugyfel (ugyfel_nev, torolve) VALUES ('Béla', 'N')"));
            bela = db.queryInt(QStringLiteral("SELECT MAX(ugyfel) FROM ugyfel"), 0);
            for (const qint64 c : {anna, bela})
                db.execSql(QStringLiteral("INSERT INTO szla (prntip, szlaszam, ugyfel, ugyfel_nev, dat_kiadva, konyvelve, "
                                          "storno) VALUES ('S', ?, ?, 'x', '2026-03-02', 'I', 'N')"),
                           {c, c});
            docOfAnna = db.queryInt(QStringLiteral("SELECT szla FROM szla WHERE ugyfel=?"), 0, {anna});
            docOfBela = db.queryInt(QStringLiteral("SELECT szla FROM szla WHERE ugyfel=?"), 0, {bela});
        }
        test::ScriptedDialogs dialogs;
        dialogs.answers = {0};

        // Not installed: the actions are visibly disabled.
        analysisHooks() = {};
        {
            Tfrm_Main bare(dialogs, program);
            for (const char* name : {"aForgElemez", "aTop50", "aVevoTortenet", "aChArbev1", "aSzla1", "aCikkKarton"})
                QVERIFY2(!bare.action(QLatin1String(name))->isEnabled(), name);
        }

        QStringList calls;
        qint64 historyCustomer = -2;
        QString historyProduct = QStringLiteral("?");
        std::optional<qint64> statementOf = -2;
        std::optional<qint64> returned;
        AnalysisHooks& h = analysisHooks();
        h.turnover = [&](QWidget*, Database&, Dialogs&) { calls << QStringLiteral("turnover"); };
        h.customerTotals = [&](QWidget*, Database&, Dialogs&) { calls << QStringLiteral("top50"); };
        h.sales = [&](QWidget*, Database&, Dialogs&) { calls << QStringLiteral("sales"); };
        h.categoryChart = [&](QWidget*, Database&, Dialogs&) { calls << QStringLiteral("pie"); };
        h.revenueChart = [&](QWidget*, Database&, Dialogs&, bool gross) {
            calls << (gross ? QStringLiteral("gross") : QStringLiteral("net"));
        };
        h.documentSummary = [&](QWidget*, Database&, Dialogs&, QChar type) { calls << QString(type); };
        h.accountStatement = [&](QWidget*, Database&, Dialogs&, std::optional<qint64> customer) { statementOf = customer; };
        h.customerHistory = [&](QWidget*, Database&, Dialogs&, qint64 customer) {
            historyCustomer = customer;
            return returned;
        };
        h.productHistory = [&](QWidget*, Database&, Dialogs&, const QString& code) {
            historyProduct = code;
            return returned;
        };
        dialogs.answers = {0};
        Tfrm_Main w(dialogs, program);
        QVERIFY(!w.startupEnded());
        for (const char* name : {"aForgElemez", "aTop50", "aErtBong", "aChMegoszlas", "aChArbev1", "aChArbev2", "aSzla1",
                                 "aJov", "aFizElo", "aProform"})
            w.action(QLatin1String(name))->trigger();
        QCOMPARE(calls, (QStringList{QStringLiteral("turnover"), QStringLiteral("top50"), QStringLiteral("sales"),
                                     QStringLiteral("pie"), QStringLiteral("net"), QStringLiteral("gross"),
                                     QStringLiteral("S"), QStringLiteral("J"), QStringLiteral("E"), QStringLiteral("P")}));
        w.action(QStringLiteral("aFolyoszamla"))->trigger();
        QCOMPARE(statementOf, std::nullopt);

        // "Vevőtörténet" from the products list: no customer, the list stays.
        w.switchToList(Tfrm_Main::Products);
        w.action(QStringLiteral("aVevoTortenet"))->trigger();
        QCOMPARE(historyCustomer, qint64(0));
        QCOMPARE(w.currentList(), int(Tfrm_Main::Products));

        // From the documents list: the document's customer, on whom the
        // customers list then stands; the document chosen is shown.
        w.switchToList(Tfrm_Main::Documents);
        QTableView* docs = w.grid(Tfrm_Main::Documents);
        docs->setCurrentIndex(docs->model()->index(w.model(Tfrm_Main::Documents)->rowOfKey(docOfBela), 0));
        QCOMPARE(w.currentKey(Tfrm_Main::Documents).toLongLong(), docOfBela);
        w.action(QStringLiteral("aVevoFolyo"))->trigger();
        QCOMPARE(statementOf, std::optional<qint64>(bela));
        w.action(QStringLiteral("aVevoTortenet"))->trigger();
        QCOMPARE(historyCustomer, bela);
        QCOMPARE(w.currentList(), int(Tfrm_Main::Customers));
        QCOMPARE(w.currentKey(Tfrm_Main::Customers).toLongLong(), bela);
        returned = docOfAnna;
        w.action(QStringLiteral("aVevoTortenet"))->trigger();
        QCOMPARE(w.currentList(), int(Tfrm_Main::Documents));
        QCOMPARE(w.currentKey(Tfrm_Main::Documents).toLongLong(), docOfAnna);

        // "Termék történet" from the documents list: the products list and
        // its current product; the document returned is shown.
        returned = docOfBela;
        w.action(QStringLiteral("aCikkKarton"))->trigger();
        QCOMPARE(historyProduct, QStringLiteral("K1"));
        QCOMPARE(w.currentList(), int(Tfrm_Main::Documents));
        QCOMPARE(w.currentKey(Tfrm_Main::Documents).toLongLong(), docOfBela);
        returned.reset();
        w.action(QStringLiteral("aCikkKarton"))->trigger();
        QCOMPARE(w.currentList(), int(Tfrm_Main::Products));
        analysisHooks() = {};
    }
};

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    int status = 0;
    {
        AnalysisChartsTest charts;
        status |= QTest::qExec(&charts, argc, argv);
    }
    {
        AnalysisHooksTest hooks;
        status |= QTest::qExec(&hooks, argc, argv);
    }
    return status;
}

#include "analysischarts_test.moc"
