#include "analyses/ui/Tfrm_ErtBong.h"

#include "common/Database.h"
#include "core/AppContext.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>

namespace orvix::ui {

namespace {

const QString kWindowName = QStringLiteral("Tfrm_ErtBong");

} // namespace

Tfrm_ErtBong::Tfrm_ErtBong(Database& db, const Period& period, QWidget* parent, Dialogs* dialogs)
    : AnalysisListWindow(kWindowName, QStringLiteral("Értékesítések böngésző"), parent, dialogs), m_db(db),
      m_period(period) {
    QAction* aDatum = addListAction(QStringLiteral("aDatum"), QStringLiteral("Dátum"));
    QAction* aNyomtat =
        addListAction(QStringLiteral("aNyomtat"), QStringLiteral("Nyomtatás"), QKeySequence(Qt::CTRL | Qt::Key_P));
    QAction* aNyomKep =
        addListAction(QStringLiteral("aNyomKep"), QStringLiteral("Nyom.kép"), QKeySequence(Qt::CTRL | Qt::Key_K));
    QAction* aExcel =
        addListAction(QStringLiteral("aExcel"), QStringLiteral("Excelbe..."), QKeySequence(Qt::CTRL | Qt::Key_E));
    QAction* aEmail =
        addListAction(QStringLiteral("aEmail"), QStringLiteral("E-Mail-ben"), QKeySequence(Qt::CTRL | Qt::Key_M));
    QAction* aHtml =
        addListAction(QStringLiteral("aHtml"), QStringLiteral("Html export"), QKeySequence(Qt::CTRL | Qt::Key_H));
    QAction* aBezar = addCloseAction();
    QToolBar* bar = makeToolBar({{aDatum}, {aNyomtat, aNyomKep, aExcel, aEmail, aHtml}, {aBezar}});

    QHBoxLayout* panel = makeCaptionPanel();

    QTableView* g =
        makeAnalysisGrid({{QStringLiteral("cikkszam"), QStringLiteral("cikkszám")},
                          {QStringLiteral("cikkszam_nev"), QStringLiteral("megnevezés")},
                          {QStringLiteral("odb"), QStringLiteral("mennyiség"), CellKind::Quantity},
                          {QStringLiteral("netto"), QStringLiteral("nettó"), CellKind::Money},
                          {QStringLiteral("brutto"), QStringLiteral("bruttó"), CellKind::Money}},
                         {0}, {0.22, 0.33, 0.15, 0.15, 0.15});
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    m_popup->addActions({aDatum});
    m_popup->addSeparator();
    m_popup->addActions({aNyomtat, aNyomKep, aExcel, aEmail, aHtml});
    m_popup->addSeparator();
    m_popup->addAction(aBezar);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this,
            [this, g](const QPoint& at) { m_popup->popup(g->viewport()->mapToGlobal(at)); });
    QStatusBar* status = makeStatusBar();
    layOut(bar, panel, nullptr, g, status);

    connect(aDatum, &QAction::triggered, this, &Tfrm_ErtBong::changePeriod);
    connect(aNyomtat, &QAction::triggered, this, [this] { print(true); });
    connect(aNyomKep, &QAction::triggered, this, [this] { print(false); });
    connect(aExcel, &QAction::triggered, this, &Tfrm_ErtBong::exportRows);
    connect(aEmail, &QAction::triggered, this, &Tfrm_ErtBong::mail);
    connect(aHtml, &QAction::triggered, this, &Tfrm_ErtBong::exportHtml);
    connect(g->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tfrm_ErtBong::titleClicked);

    finishWindow(720, 480);
    reload();
}

void Tfrm_ErtBong::reload() {
    setPanelText(salesPanelText(m_period.from, m_period.to));
    if (!readTold([this] { m_rows = sales(m_db, m_period.from, m_period.to, m_order); }))
        m_rows.clear();
    model()->setRows(int(m_rows.size()), [this](int row, int column) -> QVariant {
        const SalesRow& r = m_rows[size_t(row)];
        switch (column) {
        case 0:
            return r.cikkszam;
        case 1:
            return r.cikkszam_nev;
        case 2:
            return r.odb;
        case 3:
            return r.netto;
        default:
            return r.brutto;
        }
    });
    moveToRowNear(0);
    updatePosition();
}

void Tfrm_ErtBong::titleClicked(int column) {
    if (orderByTitle(column, m_order))
        reload();
}

void Tfrm_ErtBong::changePeriod() {
    if (askPeriod(QStringLiteral("Dátum"), m_period))
        reload();
}

// "Nyomtatás" prints on the system's default printer without a dialog;
// "Nyom.kép" previews.
void Tfrm_ErtBong::print(bool toPrinter) {
    showAnalysisReport([this] { return layOutSalesReport(m_db, app().settings, m_period.from, m_period.to); },
                       toPrinter);
}

void Tfrm_ErtBong::exportRows() {
    analysisOutputs().exportQuery(this, m_db, salesQuery(m_period.from, m_period.to, m_order).inlined(),
                                  QStringLiteral("Keszletvaltozas.csv"));
}

void Tfrm_ErtBong::mail() {
    analysisOutputs().mail(this, salesMail(m_rows, panelText(), app().config.kEmil));
}

void Tfrm_ErtBong::exportHtml() {
    analysisOutputs().exportHtml(
        this, analysisHtmlList(*grid(), *model(), QStringLiteral("Készletváltozások"), panelText()));
}

} // namespace orvix::ui
