#include "analyses/ui/Tfrm_UgyfelTortenet.h"

#include "common/Database.h"
#include "core/AppContext.h"
#include "masters/ui/Tfrm_UgyfelValaszt.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>

namespace orvix::ui {

namespace {

const QString kWindowName = QStringLiteral("Tfrm_UgyfelTortenet");

} // namespace

Tfrm_UgyfelTortenet::Tfrm_UgyfelTortenet(Database& db, qint64 customer, const Period& period, QWidget* parent,
                                         Dialogs* dialogs)
    : AnalysisListWindow(kWindowName, kCustomerHistoryTitle, parent, dialogs), m_db(db), m_customer(customer),
      m_period(period) {
    QAction* aUgyfel = addListAction(QStringLiteral("aUgyfel"), QStringLiteral("Ügyfél"), Qt::Key_F3);
    QAction* aIdoszak = addListAction(QStringLiteral("aIdoszak"), QStringLiteral("Időszak"), Qt::Key_F4);
    QAction* aUgras = addListAction(QStringLiteral("aUgras"), QStringLiteral("Ugrás"));
    aUgras->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    QAction* aNyomtat =
        addListAction(QStringLiteral("aNyomtat"), QStringLiteral("Nyomtat"), QKeySequence(Qt::CTRL | Qt::Key_P));
    QAction* aNyomtatKep = addListAction(QStringLiteral("aNyomtatKep"), QStringLiteral("Nyomtatási kép"),
                                        QKeySequence(Qt::CTRL | Qt::Key_K));
    QAction* aExcel =
        addListAction(QStringLiteral("aExcel"), QStringLiteral("Excelbe"), QKeySequence(Qt::CTRL | Qt::Key_E));
    QAction* aHtml =
        addListAction(QStringLiteral("aHtml"), QStringLiteral("Html export"), QKeySequence(Qt::CTRL | Qt::Key_H));
    QAction* aBezar = addCloseAction();
    QToolBar* bar = makeToolBar({{aUgyfel, aIdoszak, aUgras}, {aNyomtat, aNyomtatKep, aExcel, aHtml}, {aBezar}});

    QHBoxLayout* panel = makeCaptionPanel();

    QTableView* g =
        makeAnalysisGrid({{QStringLiteral("dat_kiadva"), QStringLiteral("kiadva"), CellKind::Date},
                          {QStringLiteral("dat_fizhat"), QStringLiteral("fiz.hat."), CellKind::Date},
                          {QStringLiteral("szlatip"), QStringLiteral("kód")},
                          {QStringLiteral("szlatip_nev"), QStringLiteral("számla típus")},
                          {QStringLiteral("szlaszam"), QStringLiteral("ssz."), CellKind::Integer},
                          {QStringLiteral("netto"), QStringLiteral("nettó"), CellKind::Money},
                          {QStringLiteral("brutto"), QStringLiteral("bruttó"), CellKind::Money},
                          {QStringLiteral("hatralek"), QStringLiteral("hátralék"), CellKind::Money},
                          {QStringLiteral("fizetve"), QStringLiteral("fizetve"), CellKind::Tick}},
                         {4}, {0.11, 0.11, 0.05, 0.17, 0.08, 0.13, 0.13, 0.13, 0.07});
    g->setItemDelegateForColumn(8, new TickDelegate(g));
    QStatusBar* status = makeStatusBar();
    layOut(bar, panel, nullptr, g, status);

    connect(aUgyfel, &QAction::triggered, this, &Tfrm_UgyfelTortenet::changeCustomer);
    connect(aIdoszak, &QAction::triggered, this, &Tfrm_UgyfelTortenet::changePeriod);
    connect(aUgras, &QAction::triggered, this, &Tfrm_UgyfelTortenet::jump);
    connect(g, &QTableView::doubleClicked, this, &Tfrm_UgyfelTortenet::jump);
    connect(aNyomtat, &QAction::triggered, this, [this] { print(true); });
    connect(aNyomtatKep, &QAction::triggered, this, [this] { print(false); });
    connect(aExcel, &QAction::triggered, this, &Tfrm_UgyfelTortenet::exportRows);
    connect(aHtml, &QAction::triggered, this, &Tfrm_UgyfelTortenet::exportHtml);

    m_chooseCustomer = [this](qint64 current) -> std::optional<qint64> {
        const auto choice = chooseCustomer(this, m_db, current);
        if (!choice)
            return std::nullopt;
        return choice->ugyfel;
    };
    finishWindow(760, 480);
    reload();
}

void Tfrm_UgyfelTortenet::reload() {
    QString name;
    if (!readTold([this, &name] {
            name = customerName(m_db, m_customer);
            m_rows = customerHistory(m_db, m_customer, m_period.from, m_period.to);
        }))
        m_rows.clear();
    setPanelText(customerHistoryPanelText(name, m_period.from, m_period.to));
    model()->setRows(int(m_rows.size()), [this](int row, int column) -> QVariant {
        const CustomerHistoryRow& r = m_rows[size_t(row)];
        switch (column) {
        case 0:
            return r.dat_kiadva;
        case 1:
            return r.dat_fizhat;
        case 2:
            return r.szlatip;
        case 3:
            return r.szlatip_nev;
        case 4:
            return r.szlaszam;
        case 5:
            return r.netto;
        case 6:
            return r.brutto;
        case 7:
            return r.hatralek;
        default:
            return r.fizetve;
        }
    });
    moveToRowNear(0);
    updatePosition();
}

void Tfrm_UgyfelTortenet::changeCustomer() {
    const std::optional<qint64> customer = m_chooseCustomer(m_customer);
    if (!customer || *customer < 0)
        return;
    m_customer = *customer;
    reload();
}

void Tfrm_UgyfelTortenet::changePeriod() {
    if (askPeriod(QStringLiteral("Időszak"), m_period))
        reload();
}

void Tfrm_UgyfelTortenet::jump() {
    const int row = currentRow();
    if (row < 0)
        return;
    m_chosen = m_rows[size_t(row)].szla;
    accept();
}

void Tfrm_UgyfelTortenet::print(bool toPrinter) {
    showAnalysisReport(
        [this] {
            return layOutCustomerHistoryReport(m_db, app().settings, m_customer, m_period.from, m_period.to);
        },
        toPrinter);
}

void Tfrm_UgyfelTortenet::exportRows() {
    analysisOutputs().exportQuery(this, m_db, customerHistoryQuery(m_customer, m_period.from, m_period.to).inlined(),
                                  QStringLiteral("Ügyfél történet.csv"));
}

void Tfrm_UgyfelTortenet::exportHtml() {
    analysisOutputs().exportHtml(this,
                                 analysisHtmlList(*grid(), *model(), kCustomerHistoryTitle, panelText()));
}

} // namespace orvix::ui
