#include "analyses/ui/Tfrm_ForgElemzes.h"

#include "common/Database.h"
#include "core/AppContext.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace orvix::ui {

namespace {

const QString kWindowName = QStringLiteral("Tfrm_ForgElemzes");
// The values page shows whole forints.
const QString kValuePicture = QStringLiteral("### ### ##0");

std::vector<AnalysisColumn> pageColumns(TurnoverPage page) {
    const bool values = page == TurnoverPage::Value;
    std::vector<AnalysisColumn> columns{{QStringLiteral("cikkszam"), QStringLiteral("cikkszám")},
                                        {QStringLiteral("cikkszam_nev"), QStringLiteral("megnevezés")}};
    const QStringList headings = turnoverHeadings(page);
    const QString prefix = values ? QStringLiteral("hn") : QStringLiteral("h");
    for (int m = 0; m < 14; ++m) {
        const QString field = m < 12  ? prefix + QString::number(m + 1)
                              : m == 12 ? prefix + QStringLiteral("atlag")
                                        : prefix + QStringLiteral("ossz");
        if (values)
            columns.push_back({field, headings.value(m), CellKind::Picture, kValuePicture});
        else
            columns.push_back({field, headings.value(m), CellKind::Quantity});
    }
    return columns;
}

} // namespace

Tfrm_ForgElemzes::Tfrm_ForgElemzes(Database& db, QWidget* parent, Dialogs* dialogs)
    : ListWindow(kWindowName, kTurnoverTitle, parent, dialogs), m_db(db) {
    QAction* aGeneral = addListAction(QStringLiteral("aGeneral"), QStringLiteral("Adatok generálása"), Qt::Key_F5);
    QAction* aNyomtat =
        addListAction(QStringLiteral("aNyomtat"), QStringLiteral("Nyomtat"), QKeySequence(Qt::CTRL | Qt::Key_P));
    QAction* aBezar = addListAction(QStringLiteral("aBezar"), QStringLiteral("Bezár"), Qt::Key_Escape);
    QToolBar* bar = makeToolBar({{aGeneral}, {aNyomtat}, {aBezar}});

    m_panel = new QLabel(turnoverPanelText(), this);
    m_panel->setObjectName(QStringLiteral("lblPanel"));
    QFont bold = m_panel->font();
    bold.setBold(true);
    m_panel->setFont(bold);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->hide();
    auto* panel = new QHBoxLayout;
    panel->setContentsMargins(6, 4, 6, 4);
    panel->addWidget(m_panel);
    panel->addWidget(m_progress, 1);
    panel->addStretch();

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    const TurnoverPage pageOf[2] = {TurnoverPage::Quantity, TurnoverPage::Value};
    const QString pageTitles[2] = {QStringLiteral("Mennyiség"), QStringLiteral("Nettó bevétel")};
    for (int p = 0; p < 2; ++p) {
        m_models[p] = new AnalysisModel(pageColumns(pageOf[p]), this);
        m_grids[p] = makeGrid(m_models[p], p == 0 ? QStringLiteral("DBGrid1") : QStringLiteral("DBGrid2"));
        m_pages->addTab(m_grids[p], pageTitles[p]);
        connect(m_grids[p]->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tfrm_ForgElemzes::titleClicked);
        // Code 12 %, name 18 %, each figure 5 % of the grid's width less 44.
        fitColumnsOnResize(m_grids[p], [](QTableView* g) {
            const int width = g->width() - 44;
            g->setColumnWidth(0, int(width * 0.12));
            g->setColumnWidth(1, int(width * 0.18));
            for (int c = 2; c < g->model()->columnCount(); ++c)
                g->setColumnWidth(c, int(width * 0.05));
        });
    }
    QStatusBar* status = makeStatusBar();
    layOut(bar, panel, nullptr, m_pages, status);

    connect(aGeneral, &QAction::triggered, this, &Tfrm_ForgElemzes::generate);
    connect(aNyomtat, &QAction::triggered, this, &Tfrm_ForgElemzes::print);
    connect(aBezar, &QAction::triggered, this, &QDialog::reject);
    connect(m_pages, &QTabWidget::currentChanged, this, [this] { updatePosition(); });

    finishWindow(980, 560);
    reload(m_order);
}

QTableView* Tfrm_ForgElemzes::grid(TurnoverPage page) const {
    return m_grids[page == TurnoverPage::Value ? 1 : 0];
}

AnalysisModel* Tfrm_ForgElemzes::model(TurnoverPage page) const {
    return m_models[page == TurnoverPage::Value ? 1 : 0];
}

TurnoverPage Tfrm_ForgElemzes::shownPage() const {
    return m_pages->currentIndex() == 1 ? TurnoverPage::Value : TurnoverPage::Quantity;
}

QString Tfrm_ForgElemzes::panelText() const {
    return m_panel->text();
}

QString Tfrm_ForgElemzes::positionText() const {
    return positionLabel()->text();
}

void Tfrm_ForgElemzes::reload(const QString& order) {
    m_order = order;
    try {
        m_rows = turnoverRows(m_db, order);
    } catch (const DbError& e) {
        dialogs().error(e.text());
        m_rows.clear();
    }
    const auto valueOf = [this](TurnoverPage page) {
        return [this, page](int row, int column) -> QVariant {
            const TurnoverRow& r = m_rows[size_t(row)];
            if (column == 0)
                return r.cikkszam;
            if (column == 1)
                return r.cikkszam_nev;
            const int m = column - 2;
            const bool values = page == TurnoverPage::Value;
            if (m < 12)
                return values ? r.hn[size_t(m)] : r.h[size_t(m)];
            if (m == 12)
                return values ? r.hnatlag : r.hatlag;
            return values ? r.hnossz : r.hossz;
        };
    };
    const int sortColumn = order == QLatin1String("cikkszam_nev") ? 1 : order == QLatin1String("cikkszam") ? 0 : -1;
    const TurnoverPage pageOf[2] = {TurnoverPage::Quantity, TurnoverPage::Value};
    for (int p = 0; p < 2; ++p) {
        m_models[p]->setRows(int(m_rows.size()), valueOf(pageOf[p]));
        m_models[p]->setHighlighted(sortColumn >= 0 ? QList<int>{sortColumn} : QList<int>{});
        connect(m_grids[p]->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                &Tfrm_ForgElemzes::updatePosition, Qt::UniqueConnection);
        if (!m_rows.empty())
            m_grids[p]->setCurrentIndex(m_models[p]->index(0, 0));
    }
    updatePosition();
}

void Tfrm_ForgElemzes::updatePosition() {
    const QTableView* g = m_grids[m_pages->currentIndex() == 1 ? 1 : 0];
    showPosition(int(m_rows.size()), g->currentIndex().isValid() ? g->currentIndex().row() : -1);
}

void Tfrm_ForgElemzes::titleClicked(int column) {
    if (column == 0)
        reload(QStringLiteral("cikkszam"));
    else if (column == 1)
        reload(QStringLiteral("cikkszam_nev"));
}

void Tfrm_ForgElemzes::generate() {
    const auto progress = [this](int value, int maximum) {
        m_progress->show();
        m_progress->setMaximum(maximum);
        m_progress->setValue(value);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // A failed generation is undone as a whole: the figures shown stay.
    const std::optional<int> year = askAndGenerateTurnover(m_db, dialogs(), QDate::currentDate(), progress);
    if (year) {
        m_panel->setText(turnoverPanelText(year));
        reload(m_order);
    }
    m_progress->reset();
    m_progress->hide();
}

void Tfrm_ForgElemzes::print() {
    const TurnoverPage page = shownPage();
    const QString title = panelText();
    outputListReport(
        this, dialogs(), analysisOutputs().systemPrinter(),
        [this, page, title] { return layOutTurnoverReport(m_db, app().settings, title, page); },
        [this] { analysisOutputs().exportQuery(this, m_db, turnoverQuery(QStringLiteral("kategoria")).inlined(), {}); },
        [this] { exportHtml(); });
}

// The page of the grid shown, grouped by category: the rows are read in
// category order for the page and in the window's order again afterwards.
void Tfrm_ForgElemzes::exportHtml() {
    const QString order = m_order;
    reload(QStringLiteral("kategoria"));
    const TurnoverPage page = shownPage();
    const QString prefix = page == TurnoverPage::Value ? QStringLiteral("hn") : QStringLiteral("h");
    QStringList sums;
    for (int m = 1; m <= 12; ++m)
        sums << prefix + QString::number(m);
    sums << prefix + QStringLiteral("atlag") << prefix + QStringLiteral("ossz");
    const HtmlList list = analysisHtmlList(*grid(page), *model(page), panelText(), QString(), sums.join(QLatin1Char(';')),
                                           QStringLiteral("kategoria"), [this](int row, const QString& field) {
                                               return field == QLatin1String("kategoria")
                                                          ? QVariant(m_rows[size_t(row)].kategoria)
                                                          : QVariant();
                                           });
    analysisOutputs().exportHtml(this, list);
    reload(order);
}

} // namespace orvix::ui
