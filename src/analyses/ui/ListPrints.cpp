#include "analyses/ui/ListPrints.h"

#include "analyses/PriceLists.h"
#include "analyses/ui/AnalysisSupport.h"
#include "analyses/ui/Tfrm_Arlista.h"
#include "common/Database.h"
#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "invoicing/ui/AnalysisHooks.h"
#include "masters/ui/Tfrm_CodeTable.h"
#include "masters/ui/Tfrm_UgyfelValaszt.h"
#include "printing/InvoicePrint.h"

#include <QHeaderView>
#include <QTableView>

namespace orvix::ui {

namespace {

ListChoosers programChoosers() {
    ListChoosers c;
    c.labelLayout = [](QWidget* parent, Database& db) -> std::optional<LabelSheet> {
        const std::optional<LabelLayout> l = chooseLabelLayout(parent, db);
        if (!l)
            return std::nullopt;
        return LabelSheet{l->columns, l->labelHeight, l->sideMargin, l->topMargin};
    };
    c.customer = [](QWidget* parent, Database& db, qint64 preset) -> std::optional<qint64> {
        const auto choice = chooseCustomer(parent, db, preset);
        if (!choice)
            return std::nullopt;
        return choice->ugyfel;
    };
    return c;
}

Period lastMonthToToday() {
    const QDate d = QDate::currentDate();
    return {d.addMonths(-1), d};
}

} // namespace

ListChoosers& listChoosers() {
    static ListChoosers choosers = programChoosers();
    return choosers;
}

void resetListChoosers() {
    listChoosers() = programChoosers();
}

void openPriceLists(QWidget* parent, Database& db, Dialogs& dialogs) {
    Tfrm_Arlista window(db, dialogs, parent);
    window.exec();
}

void printProductList(QWidget* parent, Database& db, Dialogs& dialogs) {
    outputListReport(
        parent, dialogs, printSetupFromApp().otherPrinter, [&db] { return layOutProductList(db); },
        [parent, &db] { analysisOutputs().exportQuery(parent, db, productListQuery().inlined(), {}); });
}

void printCustomerList(QWidget* parent, Database& db, Dialogs& dialogs, bool printNow) {
    try {
        showReport(parent, dialogs, layOutCustomerList(db), printNow);
    } catch (const DbError& e) {
        dialogs.error(e.text());
    }
}

void printLabels(QWidget* parent, Database& db, Dialogs& dialogs) {
    const std::optional<LabelSheet> sheet = listChoosers().labelLayout(parent, db);
    if (!sheet)
        return;
    if (const auto error = labelSheetError(*sheet)) {
        dialogs.error(*error);
        return;
    }
    try {
        showReport(parent, dialogs, layOutLabels(db, *sheet), false);
    } catch (const DbError& e) {
        dialogs.error(e.text());
    }
}

void printCustomerPurchases(QWidget* parent, Database& db, Dialogs& dialogs, qint64 preset) {
    const std::optional<qint64> customer = listChoosers().customer(parent, db, preset);
    if (!customer)
        return;
    const std::optional<Period> period = dialogs.inputPeriod(kPurchasesTitle, lastMonthToToday());
    if (!period)
        return;
    const qint64 c = *customer;
    const Period p = *period;
    outputListReport(
        parent, dialogs, printSetupFromApp().otherPrinter,
        [&db, c, p] { return layOutCustomerPurchases(db, app().settings, c, p.from, p.to); },
        [parent, &db, c, p] {
            analysisOutputs().exportQuery(parent, db, customerPurchasesQuery(c, p.from, p.to).inlined(), {});
        });
}

void printVatByRate(QWidget* parent, Database& db, Dialogs& dialogs) {
    const std::optional<Period> period = dialogs.inputPeriod(kVatByRateTitle, lastMonthToToday());
    if (!period)
        return;
    const Period p = *period;
    outputListReport(
        parent, dialogs, printSetupFromApp().otherPrinter,
        [&db, p] { return layOutVatByRate(db, app().settings, p.from, p.to); },
        [parent, &db, p] { analysisOutputs().exportQuery(parent, db, vatByRateQuery(p.from, p.to).inlined(), {}); });
}

GridPrint gridPrintOf(const QTableView& grid, bool portrait, double pointSize, const QString& title) {
    GridPrint g;
    g.title = title;
    g.portrait = portrait;
    g.pointSize = pointSize;
    g.gridWidth = grid.width();
    QAbstractItemModel* model = grid.model();
    if (!model)
        return g;
    while (model->canFetchMore({}))
        model->fetchMore({});
    const QHeaderView* header = grid.horizontalHeader();
    std::vector<int> logical;
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (grid.isColumnHidden(c))
            continue;
        logical.push_back(c);
        const QVariant a = model->rowCount() > 0 ? model->data(model->index(0, c), Qt::TextAlignmentRole) : QVariant();
        const int flags = a.toInt();
        const report::Align align = (flags & Qt::AlignRight)     ? report::Align::Right
                                    : (flags & Qt::AlignHCenter) ? report::Align::Center
                                                                 : report::Align::Left;
        g.columns.push_back({model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
                             QStringLiteral("c%1").arg(c), grid.columnWidth(c), align});
    }
    for (int r = 0; r < model->rowCount(); ++r) {
        QVariantMap row;
        for (int c : logical)
            row.insert(QStringLiteral("c%1").arg(c), model->data(model->index(r, c), Qt::DisplayRole).toString());
        g.rows.push_back(row);
    }
    return g;
}

void printGrid(QWidget* parent, Dialogs& dialogs, const QTableView& grid, bool printNow, bool portrait,
               double pointSize, const QString& title) {
    showReport(parent, dialogs, layOutGrid(gridPrintOf(grid, portrait, pointSize, title)), printNow);
}

void installListPrints() {
    AnalysisHooks& hooks = analysisHooks();
    hooks.priceList = openPriceLists;
    hooks.productList = printProductList;
    hooks.customerList = printCustomerList;
    hooks.labels = printLabels;
    hooks.customerPurchases = printCustomerPurchases;
    hooks.vatByRate = printVatByRate;
    hooks.printGrid = printGrid;
}

} // namespace orvix::ui
