#include "analyses/ui/Tfrm_Arlista.h"

#include "analyses/ui/AnalysisSupport.h"
#include "common/Database.h"
#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "core/ui/WindowSupport.h"
#include "printing/InvoicePrint.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orvix::ui {

namespace {
const QString kWindowName = QStringLiteral("Tfrm_Arlista");
} // namespace

Tfrm_Arlista::Tfrm_Arlista(Database& db, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_db(db), m_dialogs(dialogs) {
    setObjectName(kWindowName);
    setWindowTitle(kPriceListTitle);
    QStringList codes;
    try {
        codes = categoryCodes(db);
    } catch (const DbError& e) {
        dialogs.error(e.text());
    }

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    const QString titles[3] = {QStringLiteral("Részletes"), QStringLiteral("Csak kisker (2 oszlop)"),
                               QStringLiteral("Tömör (4 oszlop)")};
    for (int p = 0; p < 3; ++p) {
        auto* page = new QWidget(m_pages);
        auto* grid = new QGridLayout(page);
        grid->addWidget(new QLabel(QStringLiteral("kategóriák"), page), 0, 0, 1, 2);
        for (QComboBox** box : {&m_from[p], &m_to[p]}) {
            *box = new QComboBox(page);
            (*box)->setEditable(true);
            (*box)->addItems(codes);
            limitToField(*box, QStringLiteral("kategoria"), QStringLiteral("kategoria"));
        }
        m_from[p]->setObjectName(QStringLiteral("cbTol%1").arg(p + 1));
        m_to[p]->setObjectName(QStringLiteral("cbIg%1").arg(p + 1));
        // With an empty category table the boxes stay empty: the list is
        // then empty too.
        m_from[p]->setCurrentIndex(codes.isEmpty() ? -1 : 0);
        m_to[p]->setCurrentIndex(codes.isEmpty() ? -1 : int(codes.size()) - 1);
        grid->addWidget(m_from[p], 1, 0);
        grid->addWidget(m_to[p], 1, 1);
        int row = 2;
        if (p == 1) {
            auto* type = new QGroupBox(QStringLiteral("Típus"), page);
            type->setObjectName(QStringLiteral("rgTipus"));
            auto* typeLayout = new QHBoxLayout(type);
            m_net = new QRadioButton(QStringLiteral("Nettó"), type);
            m_gross = new QRadioButton(QStringLiteral("Bruttó"), type);
            m_net->setChecked(true);
            auto* group = new QButtonGroup(type);
            group->addButton(m_net);
            group->addButton(m_gross);
            typeLayout->addWidget(m_net);
            typeLayout->addWidget(m_gross);
            grid->addWidget(type, row++, 0, 1, 2);
        }
        m_grouped[p] = new QCheckBox(QStringLiteral("Kategóriánként sorba"), page);
        m_grouped[p]->setObjectName(QStringLiteral("cbKategoria%1").arg(p + 1));
        m_grouped[p]->setChecked(true);
        grid->addWidget(m_grouped[p], row++, 0, 1, 2);
        grid->setRowStretch(row, 1);

        auto* buttons = new QHBoxLayout;
        auto* ok = new QPushButton(QStringLiteral("OK"), page);
        ok->setObjectName(QStringLiteral("btnOk%1").arg(p + 1));
        auto* close = new QPushButton(QStringLiteral("Bezár"), page);
        close->setObjectName(QStringLiteral("btnBezar%1").arg(p + 1));
        buttons->addStretch();
        buttons->addWidget(ok);
        buttons->addWidget(close);
        grid->addLayout(buttons, row + 1, 0, 1, 2);
        connect(ok, &QPushButton::clicked, this, &Tfrm_Arlista::print);
        connect(close, &QPushButton::clicked, this, &QDialog::reject); // Esc does the same
        m_pages->addTab(page, titles[p]);
    }
    // Every page's title shows without scrolling the tabs.
    m_pages->setMinimumWidth(m_pages->tabBar()->sizeHint().width() + 24);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    setupWindow(this, kWindowName, false, false);
    setFixedSize(sizeHint());
}

PriceListOptions Tfrm_Arlista::options() const {
    const int p = m_pages->currentIndex();
    PriceListOptions o;
    o.layout = p == 0 ? PriceListLayout::Detailed : p == 1 ? PriceListLayout::Retail : PriceListLayout::Compact;
    o.grouped = m_grouped[p]->isChecked();
    o.net = p != 1 || m_net->isChecked();
    o.from = m_from[p]->currentText().trimmed();
    o.to = m_to[p]->currentText().trimmed();
    return o;
}

void Tfrm_Arlista::print() {
    const PriceListOptions o = options();
    Database& db = m_db;
    outputListReport(
        this, m_dialogs, printSetupFromApp().otherPrinter,
        [&db, o] { return layOutPriceList(db, app().settings, o); },
        [this, &db, o] { analysisOutputs().exportQuery(this, db, priceListQuery(o).inlined(), {}); });
}

} // namespace orvix::ui
