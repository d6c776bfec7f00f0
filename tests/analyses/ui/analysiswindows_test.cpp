// The analysis list windows offscreen on a small data folder: the turnover
// window with its generation, pages, order and print choices; the customer
// purchase totals with their order and search; the customer and product
// histories with "Ugrás"; the sales browser with its e-mail; each window's
// export, HTML page and report.
#include "../AnalysesFixture.h"
#include "ScriptedOutputs.h"

#include "analyses/ui/Tfrm_CikkTortenet.h"
#include "analyses/ui/Tfrm_ErtBong.h"
#include "analyses/ui/Tfrm_ForgElemzes.h"
#include "analyses/ui/Tfrm_Top50.h"
#include "analyses/ui/Tfrm_UgyfelTortenet.h"
#include "core/AppContext.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableView>

using namespace orvix;
using namespace orvix::test;
using namespace orvix::ui;

namespace {

QStringList titles(const QAbstractItemModel* m) {
    QStringList out;
    for (int c = 0; c < m->columnCount(); ++c)
        out << m->headerData(c, Qt::Horizontal).toString();
    return out;
}

QString cell(const QAbstractItemModel* m, int row, int column) {
    return m->data(m->index(row, column)).toString();
}

const Period kSpring{QDate(2026, 3, 1), QDate(2026, 4, 30)};

} // namespace

class AnalysisWindowsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AnalysesFixture> f;
    std::unique_ptr<ScriptedOutputs> out;
    qint64 abel = 0, zoltan = 0;
    qint64 d1 = 0, d2 = 0, d3 = 0, d4 = 0, d5 = 0;

private Q_SLOTS:
    void init() {
        f = std::make_unique<AnalysesFixture>();
        out = std::make_unique<ScriptedOutputs>(f->db());
        app().settings = f->settings;
        f->product(QStringLiteral("A1"), QStringLiteral("Alma"), QStringLiteral("GY"));
        f->product(QStringLiteral("B2"), QStringLiteral("Barack"), QStringLiteral("GY"));
        f->product(QStringLiteral("C3"), QStringLiteral("Citrom"), QString());
        f->product(QStringLiteral("D4"), QStringLiteral("Törölt dinnye"), QStringLiteral("GY"), QStringLiteral("I"));
        abel = f->customer(QStringLiteral("Ábel Kft."));
        zoltan = f->customer(QStringLiteral("Zoltán Bt."));
        d1 = f->document({QStringLiteral("S"), QDate(2026, 3, 10), abel, {{QStringLiteral("A1"), 3, 100, 100, 127}},
                          QStringLiteral("I"), QStringLiteral("N"), QStringLiteral("I"), 381});
        d2 = f->document({QStringLiteral("S"), QDate(2026, 3, 31), zoltan,
                          {{QStringLiteral("A1"), 2, 100, 100, 127}, {QStringLiteral("B2"), 5, 200, 200, 254}}});
        d3 = f->document({QStringLiteral("J"), QDate(2026, 4, 5), abel, {{QStringLiteral("A1"), -1, 100, 100, 127}}});
        d4 = f->document({QStringLiteral("S"), QDate(2026, 4, 6), abel, {{QStringLiteral("B2"), 1, 200, 200, 254}},
                          QStringLiteral("N")});
        d5 = f->document({QStringLiteral("S"), QDate(2026, 4, 7), abel, {{QStringLiteral("A1"), 1, 100, 100, 127}},
                          QStringLiteral("I"), QStringLiteral("I")});
        f->document({QStringLiteral("P"), QDate(2026, 4, 8), zoltan, {{QStringLiteral("B2"), 9, 200, 200, 254}}});
    }
    void cleanup() {
        out.reset();
        f.reset();
    }

    void turnoverWindow() {
        Tfrm_ForgElemzes w(f->db(), nullptr, &f->dialogs);
        QCOMPARE(w.windowTitle(), QStringLiteral("Forgalom elemzés"));
        QCOMPARE(w.panelText(), QStringLiteral("Forgalom elemzés  "));
        QCOMPARE(w.pages()->tabText(0), QStringLiteral("Mennyiség"));
        QCOMPARE(w.pages()->tabText(1), QStringLiteral("Nettó bevétel"));
        QCOMPARE(w.action(QStringLiteral("aGeneral"))->text(), QStringLiteral("Adatok generálása"));
        QCOMPARE(w.action(QStringLiteral("aGeneral"))->shortcut(), QKeySequence(Qt::Key_F5));
        QCOMPARE(w.action(QStringLiteral("aNyomtat"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
        QCOMPARE(w.action(QStringLiteral("aBezar"))->shortcut(), QKeySequence(Qt::Key_Escape));
        const AnalysisModel* quantities = w.model(TurnoverPage::Quantity);
        const AnalysisModel* values = w.model(TurnoverPage::Value);
        // The deleted product is not listed.
        QCOMPARE(quantities->rowCount(), 3);
        QCOMPARE(titles(quantities).mid(0, 5), (QStringList{QStringLiteral("cikkszám"), QStringLiteral("megnevezés"),
                                                            QStringLiteral("jan"), QStringLiteral("febr"),
                                                            QStringLiteral("márc")}));
        QCOMPARE(titles(quantities).mid(14), (QStringList{QStringLiteral("átlag"), QStringLiteral("össz")}));
        QCOMPARE(titles(values).at(3), QStringLiteral("feb"));
        QCOMPARE(quantities->columnCount(), 16);
        QCOMPARE(w.positionText(), QStringLiteral("3: 1"));

        // A cancelled year changes nothing.
        f->dialogs.answers = {QVariant()};
        w.action(QStringLiteral("aGeneral"))->trigger();
        QCOMPARE(w.panelText(), QStringLiteral("Forgalom elemzés  "));
        QCOMPARE(cell(quantities, 0, 4), QStringLiteral("0"));

        f->dialogs.answers = {2026};
        w.action(QStringLiteral("aGeneral"))->trigger();
        QCOMPARE(f->dialogs.askedOf(QStringLiteral("inputNumber")).last(),
                 QStringLiteral("Év megadás | Add meg az évet!"));
        QCOMPARE(w.panelText(), QStringLiteral("Forgalom elemzés 2026 évre"));
        QVERIFY(!w.progressBar()->isVisible());
        // A1: March 3 + 2, April -1 + 1 (the cancelled one is finalised too).
        QCOMPARE(cell(quantities, 0, 0), QStringLiteral("A1"));
        QCOMPARE(cell(quantities, 0, 4), QStringLiteral("5"));
        QCOMPARE(cell(quantities, 0, 15), QStringLiteral("5"));
        QCOMPARE(cell(values, 1, 4), QStringLiteral("1 000"));
        QCOMPARE(values->data(values->index(1, 4), Qt::TextAlignmentRole).toInt() & Qt::AlignRight, int(Qt::AlignRight));

        // Only the code and the name titles sort.
        w.titleClicked(1);
        QCOMPARE(w.order(), QStringLiteral("cikkszam_nev"));
        QCOMPARE(quantities->highlighted(), QList<int>{1});
        QCOMPARE(cell(quantities, 2, 1), QStringLiteral("Citrom"));
        w.titleClicked(6);
        QCOMPARE(w.order(), QStringLiteral("cikkszam_nev"));

        // "Nyomtat": the system's printer proposed, the HTML choice offered.
        out->choice = 0;
        w.action(QStringLiteral("aNyomtat"))->trigger();
        QCOMPARE(out->printTypeAsks.back().printer, QStringLiteral("Rendszer nyomtató"));
        QVERIFY(out->printTypeAsks.back().html);
        QCOMPARE(out->previews.size(), size_t(1));
        QVERIFY(pageTexts(out->previews[0]).contains(QStringLiteral("Forgalom elemzés 2026 évre")));
        out->choice = 1;
        w.action(QStringLiteral("aNyomtat"))->trigger();
        QCOMPARE(out->printed.size(), size_t(1));
        out->choice = 2;
        w.action(QStringLiteral("aNyomtat"))->trigger();
        QCOMPARE(out->exports.back().rows, 3);
        QVERIFY(out->exports.back().fields.contains(QStringLiteral("kategoria")));

        // The HTML page of the page shown, by category, the window's order
        // kept.
        w.pages()->setCurrentIndex(1);
        out->choice = 3;
        w.action(QStringLiteral("aNyomtat"))->trigger();
        QCOMPARE(out->pages.size(), size_t(1));
        const HtmlList& page = out->pages[0];
        QCOMPARE(page.title, QStringLiteral("Forgalom elemzés 2026 évre"));
        QCOMPARE(page.groupField, QStringLiteral("kategoria"));
        QVERIFY(page.sumList.startsWith(QStringLiteral("hn1;hn2;")));
        QVERIFY(page.sumList.endsWith(QStringLiteral("hnatlag;hnossz")));
        QCOMPARE(page.rowCount, 3);
        // Grouped: the product without a category first, then the "GY" ones.
        const auto& pageRows = out->pageRows.back();
        QCOMPARE(pageRows[0].value(QStringLiteral("kategoria")), QString());
        QCOMPARE(pageRows[0].value(QStringLiteral("cikkszam")), QStringLiteral("C3"));
        QCOMPARE(pageRows[1].value(QStringLiteral("kategoria")), QStringLiteral("GY"));
        QCOMPARE(pageRows[1].value(QStringLiteral("hn3")), QStringLiteral("500"));
        QCOMPARE(w.order(), QStringLiteral("cikkszam_nev"));
        QCOMPARE(cell(quantities, 0, 1), QStringLiteral("Alma"));

        // Column widths follow the grid: 12 %, 18 % and 5 % of its width
        // less 44.
        w.resize(1000, 500);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTableView* g = w.grid(TurnoverPage::Value);
        QCOMPARE(g->columnWidth(0), int((g->width() - 44) * 0.12));
        QCOMPARE(g->columnWidth(7), int((g->width() - 44) * 0.05));
        keepShot(w, QStringLiteral("forgelemzes"));
    }

    void customerTotalsWindow() {
        Tfrm_Top50 w(f->db(), kSpring, nullptr, &f->dialogs);
        QCOMPARE(w.windowTitle(), QStringLiteral("Ügyfelek vásárlási értékei"));
        QCOMPARE(w.panelText(), QStringLiteral("2026.03.01 - 2026.04.30  "));
        const AnalysisModel* m = w.model();
        QCOMPARE(titles(m), (QStringList{QStringLiteral("ügyfél"), QStringLiteral("vásárlások.száma"),
                                         QStringLiteral("nettó"), QStringLiteral("bruttó")}));
        QCOMPARE(m->highlighted(), QList<int>{2});
        // Largest net first; proformas and unfinished documents do not count.
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(cell(m, 0, 0), QStringLiteral("Zoltán Bt."));
        QCOMPARE(cell(m, 0, 1), QStringLiteral("1"));
        QCOMPARE(cell(m, 0, 2), QStringLiteral("1 200"));
        QCOMPARE(cell(m, 1, 1), QStringLiteral("3"));
        QCOMPARE(w.positionText(), QStringLiteral("2: 1"));
        keepShot(w, QStringLiteral("top50"));

        // In a number order the search finds nothing.
        w.searchBox()->setText(QStringLiteral("áb"));
        QCOMPARE(w.grid()->currentIndex().row(), 0);
        w.searchBox()->clear();
        w.titleClicked(0);
        QCOMPARE(w.order(), CustomerTotalsOrder::Name);
        QCOMPARE(m->highlighted(), QList<int>{0});
        QCOMPARE(w.focusWidget(), static_cast<QWidget*>(w.searchBox()));
        QCOMPARE(cell(m, 0, 0), QStringLiteral("Ábel Kft."));
        // A letter typed on the grid starts the search.
        w.grid()->setFocus();
        QTest::keyClicks(w.grid(), QStringLiteral("z"));
        QCOMPARE(w.searchBox()->text(), QStringLiteral("z"));
        QCOMPARE(w.grid()->currentIndex().row(), 1);
        QCOMPARE(w.positionText(), QStringLiteral("2: 2"));
        w.titleClicked(1);
        QCOMPARE(cell(m, 0, 0), QStringLiteral("Ábel Kft."));

        // "Nyomtatás": the printer of other prints proposed, HTML offered.
        out->choice = 3;
        w.action(QStringLiteral("aNyomtat"))->trigger();
        QVERIFY(out->printTypeAsks.back().html);
        QCOMPARE(out->pages.back().title, QStringLiteral("Ügyfelek vásárlási értékei"));
        QCOMPARE(out->pages.back().subtitle, QStringLiteral("2026.03.01 - 2026.04.30"));
        QCOMPARE(out->pages.back().sumList, QStringLiteral("vasarlas;netto;brutto"));
        QCOMPARE(out->pages.back().value(1, QStringLiteral("vasarlas")).toInt(), 1);
        out->choice = 2;
        w.action(QStringLiteral("aNyomtat"))->trigger();
        QCOMPARE(out->exports.back().rows, 2);

        // A period without documents: an empty grid and an empty report.
        f->dialogs.answers = {QVariantList{QDate(2025, 1, 1), QDate(2025, 1, 31)}};
        w.action(QStringLiteral("aIdoszak"))->trigger();
        QCOMPARE(w.panelText(), QStringLiteral("2025.01.01 - 2025.01.31  "));
        QCOMPARE(m->rowCount(), 0);
        QCOMPARE(w.positionText(), QStringLiteral("0: 0"));
        out->choice = 0;
        w.action(QStringLiteral("aNyomtat"))->trigger();
        QCOMPARE(out->previews.size(), size_t(1));
        QVERIFY(pageTexts(out->previews[0]).contains(QStringLiteral("Ügyfelek vásárlási értékei")));
        // A cancelled period changes nothing.
        f->dialogs.answers = {QVariant()};
        w.action(QStringLiteral("aIdoszak"))->trigger();
        QCOMPARE(w.period().from, QDate(2025, 1, 1));
    }

    void customerHistoryWindow() {
        Tfrm_UgyfelTortenet w(f->db(), 0, kSpring, nullptr, &f->dialogs);
        QCOMPARE(w.windowTitle(), QStringLiteral("Ügyféltörténet"));
        QCOMPARE(w.model()->rowCount(), 0);
        QVERIFY(w.panelText().startsWith(QStringLiteral("Vevő  történet  ")));
        QCOMPARE(titles(w.model()).mid(2, 6),
                 (QStringList{QStringLiteral("kód"), QStringLiteral("számla típus"), QStringLiteral("ssz."),
                              QStringLiteral("nettó"), QStringLiteral("bruttó"), QStringLiteral("hátralék")}));
        QCOMPARE(w.model()->highlighted(), QList<int>{4});
        QCOMPARE(w.action(QStringLiteral("aUgyfel"))->shortcut(), QKeySequence(Qt::Key_F3));
        QCOMPARE(w.action(QStringLiteral("aIdoszak"))->shortcut(), QKeySequence(Qt::Key_F4));
        QVERIFY(w.action(QStringLiteral("aUgras"))->shortcuts().contains(QKeySequence(Qt::Key_Return)));
        QCOMPARE(w.action(QStringLiteral("aNyomtatKep"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+K")));
        QCOMPARE(w.action(QStringLiteral("aExcel"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
        QCOMPARE(w.action(QStringLiteral("aHtml"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+H")));

        // A chooser closed without a customer changes nothing.
        w.setCustomerChooser([](qint64) { return std::optional<qint64>(); });
        w.action(QStringLiteral("aUgyfel"))->trigger();
        QCOMPARE(w.customer(), qint64(0));
        w.setCustomerChooser([this](qint64) { return std::optional<qint64>(abel); });
        w.action(QStringLiteral("aUgyfel"))->trigger();
        // Neither the unfinished nor the cancelled document is listed.
        QCOMPARE(w.model()->rowCount(), 2);
        QVERIFY(w.panelText().contains(QStringLiteral("Ábel Kft.")));
        QVERIFY(w.panelText().contains(QStringLiteral("2026.03.01 - 2026.04.30")));
        QCOMPARE(cell(w.model(), 0, 0), QStringLiteral("2026.03.10"));
        QCOMPARE(cell(w.model(), 0, 2), QStringLiteral("S"));
        QCOMPARE(cell(w.model(), 1, 2), QStringLiteral("J"));
        QCOMPARE(w.model()->data(w.model()->index(0, 8), Qt::EditRole).toString(), QStringLiteral("I"));
        QCOMPARE(cell(w.model(), 0, 8), QString());
        QCOMPARE(w.positionText(), QStringLiteral("2: 1"));
        keepShot(w, QStringLiteral("ugyfeltortenet"));

        out->choice = -1;
        w.action(QStringLiteral("aExcel"))->trigger();
        QCOMPARE(out->exports.back().fileName, QStringLiteral("Ügyfél történet.csv"));
        QCOMPARE(out->exports.back().rows, 2);
        w.action(QStringLiteral("aHtml"))->trigger();
        QCOMPARE(out->pages.back().title, QStringLiteral("Ügyféltörténet"));
        QCOMPARE(out->pages.back().rowCount, 2);
        // "Nyomtat" prints at once, "Nyomtatási kép" previews.
        w.action(QStringLiteral("aNyomtat"))->trigger();
        QCOMPARE(out->printed.size(), size_t(1));
        QVERIFY(out->printTypeAsks.empty());
        w.action(QStringLiteral("aNyomtatKep"))->trigger();
        QVERIFY(pageTexts(out->previews.back()).contains(QStringLiteral("Ábel Kft.")));

        f->dialogs.answers = {QVariantList{QDate(2026, 4, 1), QDate(2026, 4, 30)}};
        w.action(QStringLiteral("aIdoszak"))->trigger();
        QCOMPARE(w.model()->rowCount(), 1);
        QVERIFY(w.panelText().contains(QStringLiteral("2026.04.01 - 2026.04.30")));

        // "Ugrás" closes the window with the current document.
        w.grid()->setCurrentIndex(w.model()->index(0, 0));
        w.action(QStringLiteral("aUgras"))->trigger();
        QCOMPARE(w.chosen(), std::optional<qint64>(d3));
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    void productHistoryWindow() {
        Tfrm_CikkTortenet w(f->db(), QStringLiteral("A1"), nullptr, &f->dialogs);
        QCOMPARE(w.windowTitle(), QStringLiteral("Cikktörténet"));
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lblPanel"))->text(), QStringLiteral("Cikktörténet  "));
        QCOMPARE(titles(w.model()), (QStringList{QStringLiteral("tip"), QStringLiteral("szlaszám"),
                                                 QStringLiteral("kiadva"), QStringLiteral("ügyfél"), QStringLiteral("db"),
                                                 QStringLiteral("egys.ár"), QStringLiteral("nettó"),
                                                 QStringLiteral("bruttó")}));
        QCOMPARE(w.model()->highlighted(), (QList<int>{0, 1}));
        // Every line of the product, the cancelled document's included.
        QCOMPARE(w.model()->rowCount(), 4);
        QCOMPARE(cell(w.model(), 3, 1), QString::number(f->db().queryInt(QStringLiteral("SELECT szlaszam FROM szla WHERE szla=?"), 0, {d5})));
        QCOMPARE(cell(w.model(), 2, 4), QStringLiteral("-1"));
        keepShot(w, QStringLiteral("cikktortenet"));

        w.titleClicked(3);
        QCOMPARE(w.order(), QStringLiteral("ugyfel_nev"));
        QCOMPARE(w.model()->highlighted(), QList<int>{3});
        QCOMPARE(cell(w.model(), 3, 3), QStringLiteral("Zoltán Bt."));

        // Another product: the unfinished document's line is listed too.
        w.setProductChooser([](const QString&) { return std::optional<QString>(QStringLiteral("B2")); });
        w.action(QStringLiteral("aCikkszam"))->trigger();
        QCOMPARE(w.code(), QStringLiteral("B2"));
        QCOMPARE(w.model()->rowCount(), 3);

        w.action(QStringLiteral("aExcel"))->trigger();
        QCOMPARE(out->exports.back().fileName, QStringLiteral("Cikktortenet.csv"));
        QCOMPARE(out->exports.back().rows, 3);
        w.action(QStringLiteral("aHtml"))->trigger();
        QCOMPARE(out->pages.back().title, QStringLiteral("Cikk-karton"));

        // "Nyomtat": the period first; cancelled, nothing more is asked.
        f->dialogs.answers = {QVariant()};
        w.action(QStringLiteral("aNyomtat"))->trigger();
        QVERIFY(out->printTypeAsks.empty());
        f->dialogs.answers = {QVariantList{QDate(2026, 4, 1), QDate(2026, 4, 30)}};
        out->choice = 0;
        w.action(QStringLiteral("aNyomtat"))->trigger();
        QVERIFY(!out->printTypeAsks.back().html);
        QVERIFY(pageTexts(out->previews.back()).contains(QStringLiteral("Cikktörténet")));
        f->dialogs.answers = {QVariantList{QDate(2026, 4, 1), QDate(2026, 4, 30)}};
        out->choice = 2;
        w.action(QStringLiteral("aNyomtat"))->trigger();
        // The lines of April: the unfinished document and the proforma.
        QCOMPARE(out->exports.back().rows, 2);

        w.grid()->setCurrentIndex(w.model()->index(0, 0));
        const qint64 expected = w.rows()[0].szla;
        w.action(QStringLiteral("aUgras"))->trigger();
        QCOMPARE(w.chosen(), expected);

        Tfrm_CikkTortenet closed(f->db(), QStringLiteral("A1"), nullptr, &f->dialogs);
        closed.action(QStringLiteral("aBezar"))->trigger();
        QCOMPARE(closed.chosen(), qint64(-1));
    }

    void salesBrowser() {
        app().config.kEmil = QStringLiteral("raktar@example.hu");
        Tfrm_ErtBong w(f->db(), kSpring, nullptr, &f->dialogs);
        QCOMPARE(w.windowTitle(), QStringLiteral("Értékesítések böngésző"));
        QCOMPARE(w.panelText(), QStringLiteral("2026.03.01 - 2026.04.30  "));
        QCOMPARE(titles(w.model()), (QStringList{QStringLiteral("cikkszám"), QStringLiteral("megnevezés"),
                                                 QStringLiteral("mennyiség"), QStringLiteral("nettó"),
                                                 QStringLiteral("bruttó")}));
        QCOMPARE(w.model()->highlighted(), QList<int>{0});
        // A1: 3 + 2 - 1 + 1; B2: 5 and the proforma's 9 (every type
        // counts), the unfinished one left out.
        QCOMPARE(w.model()->rowCount(), 2);
        QCOMPARE(cell(w.model(), 0, 2), QStringLiteral("5"));
        QCOMPARE(cell(w.model(), 1, 2), QStringLiteral("14"));
        QCOMPARE(cell(w.model(), 1, 3), QStringLiteral("2 800"));
        for (const char* name : {"aDatum", "aNyomtat", "aNyomKep", "aExcel", "aEmail", "aHtml", "aBezar"})
            QVERIFY(w.popupMenu()->actions().contains(w.action(QLatin1String(name))));
        QCOMPARE(w.action(QStringLiteral("aEmail"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
        QCOMPARE(w.action(QStringLiteral("aNyomKep"))->text(), QStringLiteral("Nyom.kép"));
        keepShot(w, QStringLiteral("ertbong"));

        w.action(QStringLiteral("aEmail"))->trigger();
        QCOMPARE(out->mails.size(), size_t(1));
        const MailMessage& mail = out->mails[0];
        QCOMPARE(mail.recipient, QStringLiteral("raktar@example.hu"));
        QCOMPARE(mail.subject, QStringLiteral("Készletváltozások: 2026.03.01 - 2026.04.30  "));
        const QStringList lines = mail.body.split(QLatin1Char('\n'));
        QCOMPARE(lines.mid(0, 4), (QStringList{QStringLiteral("Készletek, és készletváltozások"),
                                               QStringLiteral("2026.03.01 - 2026.04.30  "), QString(),
                                               QStringLiteral("cikkszám       megnevezés                  db   bruttó")}));
        QCOMPARE(lines.at(4), QStringLiteral("A1             Alma                         5      635"));

        // "Nyomtatás" without a dialog, on the default printer.
        w.action(QStringLiteral("aNyomtat"))->trigger();
        QCOMPARE(out->printed.size(), size_t(1));
        QCOMPARE(out->printed[0].second, QString());
        QVERIFY(out->printTypeAsks.empty());
        w.action(QStringLiteral("aNyomKep"))->trigger();
        QVERIFY(pageTexts(out->previews.back()).contains(QStringLiteral("Értékesítések")));
        w.action(QStringLiteral("aExcel"))->trigger();
        QCOMPARE(out->exports.back().fileName, QStringLiteral("Keszletvaltozas.csv"));
        QCOMPARE(out->exports.back().rows, 2);
        w.action(QStringLiteral("aHtml"))->trigger();
        QCOMPARE(out->pages.back().title, QStringLiteral("Készletváltozások"));

        w.titleClicked(4);
        QCOMPARE(w.order(), QStringLiteral("brutto"));
        QCOMPARE(cell(w.model(), 0, 0), QStringLiteral("A1"));
        QCOMPARE(w.model()->highlighted(), QList<int>{4});

        f->dialogs.answers = {QVariantList{QDate(2025, 1, 1), QDate(2025, 1, 1)}};
        w.action(QStringLiteral("aDatum"))->trigger();
        QCOMPARE(w.model()->rowCount(), 0);
        w.action(QStringLiteral("aEmail"))->trigger();
        QCOMPARE(out->mails.back().body.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 3);

        // Column widths 22, 33, 15, 15 and 15 % of the grid.
        w.resize(900, 400);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int width = w.grid()->viewport()->width();
        QCOMPARE(w.grid()->columnWidth(0), int(width * 0.22));
        QCOMPARE(w.grid()->columnWidth(1), int(width * 0.33));
        QCOMPARE(w.grid()->columnWidth(4), int(width * 0.15));
    }
};

QTEST_MAIN(AnalysisWindowsTest)
#include "analysiswindows_test.moc"
