#include "analyses/ui/Tfrm_CikkTortenet.h"

#include "common/Database.h"
#include "core/AppContext.h"
#include "invoicing/ui/Tfrm_CikkValaszt.h"
#include "printing/InvoicePrint.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>

namespace orvix::ui {

namespace {

const QString kWindowName = QStringLiteral("Tfrm_CikkTortenet");

} // namespace

std::optional<QString> chooseHistoryProduct(QWidget* parent, Database& db, const QString& current) {
    Tfrm_CikkValaszt chooser(db, ProductChoiceMode::Plain, current, -1, QString(), parent);
    if (chooser.exec() != QDialog::Accepted || !chooser.choice())
        return std::nullopt;
    return chooser.choice()->cikkszam;
}

Tfrm_CikkTortenet::Tfrm_CikkTortenet(Database& db, const QString& code, QWidget* parent, Dialogs* dialogs)
    : AnalysisListWindow(kWindowName, kProductHistoryTitle, parent, dialogs), m_db(db), m_code(code) {
    QAction* aCikkszam = addListAction(QStringLiteral("aCikkszam"), QStringLiteral("Cikkszám"), Qt::Key_F3);
    QAction* aUgras = addListAction(QStringLiteral("aUgras"), QStringLiteral("Ugrás"));
    aUgras->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    QAction* aNyomtat =
        addListAction(QStringLiteral("aNyomtat"), QStringLiteral("Nyomtat"), QKeySequence(Qt::CTRL | Qt::Key_P));
    QAction* aExcel =
        addListAction(QStringLiteral("aExcel"), QStringLiteral("Excelbe..."), QKeySequence(Qt::CTRL | Qt::Key_E));
    QAction* aHtml =
        addListAction(QStringLiteral("aHtml"), QStringLiteral("Html export"), QKeySequence(Qt::CTRL | Qt::Key_H));
    QAction* aBezar = addCloseAction();
    QToolBar* bar = makeToolBar({{aCikkszam, aUgras}, {aNyomtat, aExcel, aHtml}, {aBezar}});

    QHBoxLayout* panel = makeCaptionPanel(QStringLiteral("Cikktörténet  "));

    QTableView* g =
        makeAnalysisGrid({{QStringLiteral("prntip"), QStringLiteral("tip")},
                          {QStringLiteral("szlaszam"), QStringLiteral("szlaszám"), CellKind::Integer},
                          {QStringLiteral("dat_kiadva"), QStringLiteral("kiadva"), CellKind::Date},
                          {QStringLiteral("ugyfel_nev"), QStringLiteral("ügyfél")},
                          {QStringLiteral("db"), QStringLiteral("db"), CellKind::Quantity},
                          {QStringLiteral("egysar"), QStringLiteral("egys.ár"), CellKind::Money},
                          {QStringLiteral("netto"), QStringLiteral("nettó"), CellKind::Money},
                          {QStringLiteral("brutto"), QStringLiteral("bruttó"), CellKind::Money}},
                         {0, 1}, {0.05, 0.09, 0.11, 0.31, 0.08, 0.12, 0.12, 0.12});
    QStatusBar* status = makeStatusBar();
    layOut(bar, panel, nullptr, g, status);

    connect(aCikkszam, &QAction::triggered, this, &Tfrm_CikkTortenet::changeProduct);
    connect(aUgras, &QAction::triggered, this, &Tfrm_CikkTortenet::jump);
    connect(g, &QTableView::doubleClicked, this, &Tfrm_CikkTortenet::jump);
    connect(aNyomtat, &QAction::triggered, this, &Tfrm_CikkTortenet::print);
    connect(aExcel, &QAction::triggered, this, &Tfrm_CikkTortenet::exportRows);
    connect(aHtml, &QAction::triggered, this, &Tfrm_CikkTortenet::exportHtml);
    connect(g->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tfrm_CikkTortenet::titleClicked);

    m_chooseProduct = [this](const QString& current) { return chooseHistoryProduct(this, m_db, current); };
    finishWindow(780, 480);
    reload();
}

void Tfrm_CikkTortenet::reload() {
    if (!readTold([this] { m_rows = productHistory(m_db, m_code, m_order); }))
        m_rows.clear();
    model()->setRows(int(m_rows.size()), [this](int row, int column) -> QVariant {
        const ProductHistoryRow& r = m_rows[size_t(row)];
        switch (column) {
        case 0:
            return r.prntip;
        case 1:
            return r.szlaszam;
        case 2:
            return r.dat_kiadva;
        case 3:
            return r.ugyfel_nev;
        case 4:
            return r.db;
        case 5:
            return r.egysar;
        case 6:
            return r.netto;
        default:
            return r.brutto;
        }
    });
    moveToRowNear(0);
    updatePosition();
}

void Tfrm_CikkTortenet::titleClicked(int column) {
    if (orderByTitle(column, m_order))
        reload();
}

void Tfrm_CikkTortenet::changeProduct() {
    const std::optional<QString> code = m_chooseProduct(m_code);
    if (!code)
        return;
    m_code = *code;
    reload();
}

void Tfrm_CikkTortenet::jump() {
    const int row = currentRow();
    if (row < 0)
        return;
    m_chosen = m_rows[size_t(row)].szla;
    accept();
}

void Tfrm_CikkTortenet::print() {
    const QDate today = QDate::currentDate();
    const std::optional<Period> period =
        dialogs().inputPeriod(QStringLiteral("Időszak"), Period{today.addMonths(-1), today});
    if (!period)
        return;
    // The product of the current row (every row is of the same product).
    const int row = currentRow();
    const QString code = row >= 0 ? m_rows[size_t(row)].cikkszam : m_code;
    const Period p = *period;
    outputListReport(
        this, dialogs(), printSetupFromApp().otherPrinter,
        [this, code, p] { return layOutProductHistoryReport(m_db, code, p.from, p.to); },
        [this, code, p] {
            analysisOutputs().exportQuery(this, m_db, productHistoryQuery(code, {}, p).inlined(), {});
        });
}

void Tfrm_CikkTortenet::exportRows() {
    analysisOutputs().exportQuery(this, m_db, productHistoryQuery(m_code, m_order).inlined(),
                                  QStringLiteral("Cikktortenet.csv"));
}

void Tfrm_CikkTortenet::exportHtml() {
    analysisOutputs().exportHtml(this,
                                 analysisHtmlList(*grid(), *model(), QStringLiteral("Cikk-karton"), m_code));
}

} // namespace orvix::ui
