// The analyses as the main window reaches them. They belong to a subsystem
// built on top of invoicing; the program installs them here at start, and
// the main window offers their actions only when they are installed.
//
// The main window finds the customer, product or document an analysis works
// on (and switches its lists as the action asks); the analysis asks its own
// period and shows its window or report. What an analysis returns (a
// document chosen with "Ugrás") the main window shows in its documents list.
#pragma once

#include <QChar>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

class QTableView;
class QWidget;

namespace orvix {
class Database;
class Dialogs;
} // namespace orvix

namespace orvix::ui {

struct AnalysisHooks {
    // "Forgalom elemzés".
    std::function<void(QWidget* parent, Database& db, Dialogs& dialogs)> turnover;
    // "Ügyfél TOP50": the period, then the purchase totals.
    std::function<void(QWidget* parent, Database& db, Dialogs& dialogs)> customerTotals;
    // "Vevőtörténet" of a customer (0: none): the period, then the history;
    // the document chosen with "Ugrás", or nothing.
    std::function<std::optional<qint64>(QWidget* parent, Database& db, Dialogs& dialogs, qint64 customer)>
        customerHistory;
    // "Vevő folyószámla" (every customer) and "Folyószámla" (one customer).
    std::function<void(QWidget* parent, Database& db, Dialogs& dialogs, std::optional<qint64> customer)>
        accountStatement;
    // "Számlák", "Jóváírások", "Fizetési előlegek", "Proformák": the period,
    // then the summary of the documents of the type letter.
    std::function<void(QWidget* parent, Database& db, Dialogs& dialogs, QChar type)> documentSummary;
    // "Termék történet" of a product (empty: the chooser asks): the document
    // chosen with "Ugrás", or nothing.
    std::function<std::optional<qint64>(QWidget* parent, Database& db, Dialogs& dialogs, const QString& code)>
        productHistory;
    // "Értékesítések böngésző": the period, then the sales browser.
    std::function<void(QWidget* parent, Database& db, Dialogs& dialogs)> sales;
    // "Nettó árbevétel grafikon" (gross false) and "Bruttó árbevétel
    // grafikon" (gross true): the month range, then the chart.
    std::function<void(QWidget* parent, Database& db, Dialogs& dialogs, bool gross)> revenueChart;
    // "Értékesítés megoszlása kategóriánként": the period, then the pie.
    std::function<void(QWidget* parent, Database& db, Dialogs& dialogs)> categoryChart;
    // "Árlista nyomtatás": the price lists' window.
    std::function<void(QWidget* parent, Database& db, Dialogs& dialogs)> priceList;
    // "Cikktörzs nyomtatás": the product list through the print-type dialog.
    std::function<void(QWidget* parent, Database& db, Dialogs& dialogs)> productList;
    // "Vevők törzse": the customer list previewed, or printed at once.
    std::function<void(QWidget* parent, Database& db, Dialogs& dialogs, bool printNow)> customerList;
    // "Címke nyomtatás": the label layout, then the labels' preview.
    std::function<void(QWidget* parent, Database& db, Dialogs& dialogs)> labels;
    // "Egy vevő vásárlásai": the chooser started on the customer (-1: none),
    // the period, then the report.
    std::function<void(QWidget* parent, Database& db, Dialogs& dialogs, qint64 customer)> customerPurchases;
    // "ÁFA összesítés": the period, then the report.
    std::function<void(QWidget* parent, Database& db, Dialogs& dialogs)> vatByRate;
    // The print of a list grid: at once or previewed, portrait or
    // landscape, in the font size, under the title.
    std::function<void(QWidget* parent, Dialogs& dialogs, const QTableView& grid, bool printNow, bool portrait,
                       double pointSize, const QString& title)>
        printGrid;
};

AnalysisHooks& analysisHooks();

} // namespace orvix::ui
