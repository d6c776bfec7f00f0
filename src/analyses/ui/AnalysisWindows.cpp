#include "analyses/ui/AnalysisWindows.h"

#include "analyses/Histories.h"
#include "analyses/Revenue.h"
#include "analyses/ui/AnalysisSupport.h"
#include "analyses/ui/ListPrints.h"
#include "analyses/ui/Tfrm_Arbevetel.h"
#include "analyses/ui/Tfrm_CikkTortenet.h"
#include "analyses/ui/Tfrm_ErtBong.h"
#include "analyses/ui/Tfrm_ForgElemzes.h"
#include "analyses/ui/Tfrm_Megoszlas.h"
#include "analyses/ui/Tfrm_Top50.h"
#include "analyses/ui/Tfrm_UgyfelTortenet.h"
#include "common/Database.h"
#include "core/AppContext.h"
#include "core/Dialogs.h"
#include "invoicing/ui/AnalysisHooks.h"
#include "masters/ui/Tfrm_UgyfelValaszt.h"
#include "printing/InvoicePrint.h"

namespace orvix::ui {

namespace {

Period today() {
    const QDate d = QDate::currentDate();
    return {d, d};
}

Period lastMonthToToday() {
    const QDate d = QDate::currentDate();
    return {d.addMonths(-1), d};
}

} // namespace

void openTurnover(QWidget* parent, Database& db, Dialogs& dialogs) {
    Tfrm_ForgElemzes window(db, parent, &dialogs);
    window.exec();
}

void openCustomerTotals(QWidget* parent, Database& db, Dialogs& dialogs) {
    const std::optional<Period> period = dialogs.inputPeriod(QStringLiteral("Ügyfél TOP50"), today());
    if (!period)
        return;
    Tfrm_Top50 window(db, *period, parent, &dialogs);
    window.exec();
}

std::optional<qint64> openCustomerHistory(QWidget* parent, Database& db, Dialogs& dialogs, qint64 customer) {
    if (customer < 0) {
        const auto choice = chooseCustomer(parent, db, -1);
        if (!choice)
            return std::nullopt;
        customer = choice->ugyfel;
    }
    const std::optional<Period> period = dialogs.inputPeriod(QStringLiteral("Vevőtörténet"), lastMonthToToday());
    if (!period)
        return std::nullopt;
    Tfrm_UgyfelTortenet window(db, customer, *period, parent, &dialogs);
    window.exec();
    return window.chosen();
}

void printAccountStatement(QWidget* parent, Database& db, Dialogs& dialogs, std::optional<qint64> customer) {
    outputListReport(
        parent, dialogs, printSetupFromApp().otherPrinter,
        [&db, customer] { return layOutAccountStatement(db, app().settings, customer); },
        [parent, &db, customer] {
            analysisOutputs().exportQuery(parent, db, accountStatementQuery(customer).inlined(), {});
        });
}

void printDocumentSummary(QWidget* parent, Database& db, Dialogs& dialogs, QChar type) {
    const std::optional<Period> period = dialogs.inputPeriod(kDocumentSummaryTitle, lastMonthToToday());
    if (!period)
        return;
    const Period p = *period;
    outputListReport(
        parent, dialogs, printSetupFromApp().otherPrinter,
        [&db, type, p] { return layOutDocumentSummary(db, type, p.from, p.to); },
        [parent, &db, type, p] {
            analysisOutputs().exportQuery(parent, db, documentSummaryQuery(type, p.from, p.to).inlined(), {});
        });
}

std::optional<qint64> openProductHistory(QWidget* parent, Database& db, Dialogs& dialogs, const QString& code) {
    QString product = code;
    if (product.isEmpty()) {
        const std::optional<QString> chosen = chooseHistoryProduct(parent, db, QString());
        if (!chosen)
            return std::nullopt;
        product = *chosen;
    }
    Tfrm_CikkTortenet window(db, product, parent, &dialogs);
    window.exec();
    if (window.chosen() < 0)
        return std::nullopt;
    return window.chosen();
}

void openSales(QWidget* parent, Database& db, Dialogs& dialogs) {
    const std::optional<Period> period = dialogs.inputPeriod(QStringLiteral("Értékesítések böngésző"), today());
    if (!period)
        return;
    Tfrm_ErtBong window(db, *period, parent, &dialogs);
    window.exec();
}

void openRevenueChart(QWidget* parent, Database& db, Dialogs& dialogs, bool gross) {
    const QString year = QString::number(QDate::currentDate().year());
    const std::optional<MonthPeriod> range =
        dialogs.inputMonthPeriod(gross ? QStringLiteral("Bruttó árbevétel grafikon") : QStringLiteral("Nettó árbevétel grafikon"),
                                 {year + QStringLiteral(".01"), year + QStringLiteral(".12")});
    if (!range)
        return;
    const std::optional<QDate> first = parseMonth(range->from);
    const std::optional<QDate> last = parseMonth(range->to);
    if (!first || !last) {
        dialogs.error(QStringLiteral("Hibás hónap: %1").arg(!first ? range->from : range->to));
        return;
    }
    if (*first > *last) {
        dialogs.error(QStringLiteral("A kezdő hónap nem lehet későbbi a záró hónapnál."));
        return;
    }
    Tfrm_Arbevetel window(db, *first, *last, gross, parent, &dialogs);
    window.exec();
}

void openCategoryChart(QWidget* parent, Database& db, Dialogs& dialogs) {
    const std::optional<Period> period =
        dialogs.inputPeriod(QStringLiteral("Értékesítés megoszlása kategóriánként"), lastMonthToToday());
    if (!period)
        return;
    Tfrm_Megoszlas window(db, *period, parent, &dialogs);
    window.exec();
}

void installAnalyses() {
    AnalysisHooks& hooks = analysisHooks();
    hooks.turnover = openTurnover;
    hooks.customerTotals = openCustomerTotals;
    hooks.customerHistory = openCustomerHistory;
    hooks.accountStatement = printAccountStatement;
    hooks.documentSummary = printDocumentSummary;
    hooks.productHistory = openProductHistory;
    hooks.sales = openSales;
    hooks.revenueChart = openRevenueChart;
    hooks.categoryChart = openCategoryChart;
    installListPrints();
}

} // namespace orvix::ui
