#include "analyses/ui/Tfrm_Top50.h"

#include "common/Database.h"
#include "core/AppContext.h"
#include "printing/InvoicePrint.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>

namespace orvix::ui {

namespace {

const QString kWindowName = QStringLiteral("Tfrm_Top50");
constexpr CustomerTotalsOrder kOrderOfColumn[] = {CustomerTotalsOrder::Name, CustomerTotalsOrder::Purchases,
                                                  CustomerTotalsOrder::Net, CustomerTotalsOrder::Gross};

} // namespace

Tfrm_Top50::Tfrm_Top50(Database& db, const Period& period, QWidget* parent, Dialogs* dialogs)
    : AnalysisListWindow(kWindowName, kCustomerTotalsTitle, parent, dialogs), m_db(db), m_period(period) {
    QAction* aIdoszak = addListAction(QStringLiteral("aIdoszak"), QStringLiteral("Időszak"));
    QAction* aNyomtat =
        addListAction(QStringLiteral("aNyomtat"), QStringLiteral("Nyomtatás"), QKeySequence(Qt::CTRL | Qt::Key_P));
    QAction* aBezar = addCloseAction();
    QToolBar* bar = makeToolBar({{aIdoszak}, {aNyomtat}, {aBezar}});
    QHBoxLayout* panel = makeSearchPanel(customerTotalsPanelText(period.from, period.to), QString());

    QTableView* g =
        makeAnalysisGrid({{QStringLiteral("ugyfel_nev"), QStringLiteral("ügyfél")},
                          {QStringLiteral("vasarlas"), QStringLiteral("vásárlások.száma"), CellKind::Integer},
                          {QStringLiteral("netto"), QStringLiteral("nettó"), CellKind::Quantity},
                          {QStringLiteral("brutto"), QStringLiteral("bruttó"), CellKind::Money}},
                         {}, {0.42, 0.22, 0.18, 0.18});
    QStatusBar* status = makeStatusBar();
    layOut(bar, panel, nullptr, g, status);

    connect(aIdoszak, &QAction::triggered, this, &Tfrm_Top50::changePeriod);
    connect(aNyomtat, &QAction::triggered, this, &Tfrm_Top50::print);
    connect(g->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tfrm_Top50::titleClicked);
    connect(searchBox(), &QLineEdit::textChanged, this, &Tfrm_Top50::search);

    finishWindow(640, 480);
    reload();
}

void Tfrm_Top50::reload() {
    setPanelText(customerTotalsPanelText(m_period.from, m_period.to));
    if (!readTold([this] { m_rows = customerTotals(m_db, m_period.from, m_period.to, m_order); }))
        m_rows.clear();
    model()->setRows(int(m_rows.size()), [this](int row, int column) -> QVariant {
        const CustomerTotal& r = m_rows[size_t(row)];
        switch (column) {
        case 0:
            return r.ugyfel_nev;
        case 1:
            return r.vasarlas;
        case 2:
            return r.netto;
        default:
            return r.brutto;
        }
    });
    int column = 0;
    for (int c = 0; c < 4; ++c)
        if (kOrderOfColumn[c] == m_order)
            column = c;
    model()->setHighlighted({column});
    moveToRowNear(0);
    updatePosition();
}

void Tfrm_Top50::titleClicked(int column) {
    if (column < 0 || column > 3)
        return;
    m_order = kOrderOfColumn[column];
    reload();
    searchBox()->setFocus();
}

void Tfrm_Top50::search(const QString& text) {
    if (text.isEmpty())
        return;
    const int row = findCustomerTotal(m_rows, m_order, text);
    if (row >= 0)
        grid()->setCurrentIndex(model()->index(row, 0));
}

void Tfrm_Top50::changePeriod() {
    if (askPeriod(QStringLiteral("Időszak"), m_period))
        reload();
}

void Tfrm_Top50::print() {
    const Period period = m_period;
    const CustomerTotalsOrder order = m_order;
    outputListReport(
        this, dialogs(), printSetupFromApp().otherPrinter,
        [this, period, order] {
            return layOutCustomerTotalsReport(m_db, app().settings, period.from, period.to, order);
        },
        [this, period, order] {
            analysisOutputs().exportQuery(this, m_db, customerTotalsQuery(period.from, period.to, order).inlined(), {});
        },
        [this] {
            analysisOutputs().exportHtml(this, analysisHtmlList(*grid(), *model(), windowTitle(),
                                                                panelText().trimmed(),
                                                                QStringLiteral("vasarlas;netto;brutto")));
        });
}

} // namespace orvix::ui
