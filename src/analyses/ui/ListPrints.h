// The printed lists the main window starts without a window of their own:
// the price lists' window, the product and customer masters, the address
// labels, one customer's purchases, the document values by VAT rate, and
// the print of any list grid.
#pragma once

#include "analyses/ListReports.h"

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

// The choosers the lists start with; the program's own unless a test put its
// own in.
struct ListChoosers {
    // The label-layout chooser in choose mode; nothing when cancelled.
    std::function<std::optional<LabelSheet>(QWidget* parent, Database& db)> labelLayout;
    // The customer chooser started on preset (-1: none); nothing when
    // cancelled.
    std::function<std::optional<qint64>(QWidget* parent, Database& db, qint64 preset)> customer;
};
ListChoosers& listChoosers();
void resetListChoosers();

// "Árlista nyomtatás": the window, modal.
void openPriceLists(QWidget* parent, Database& db, Dialogs& dialogs);
// "Cikktörzs nyomtatás": through the print-type dialog.
void printProductList(QWidget* parent, Database& db, Dialogs& dialogs);
// "Vevők törzse": the preview, or at once on the default printer.
void printCustomerList(QWidget* parent, Database& db, Dialogs& dialogs, bool printNow);
// "Címke nyomtatás": the label layout, then the preview of the labels. A
// layout that cannot be printed is told.
void printLabels(QWidget* parent, Database& db, Dialogs& dialogs);
// "Egy vevő vásárlásai": the customer (the chooser started on preset), the
// period (a month before today to today), then the print-type dialog.
void printCustomerPurchases(QWidget* parent, Database& db, Dialogs& dialogs, qint64 preset);
// "ÁFA összesítés": the period (a month before today to today, by
// performance date), then the print-type dialog.
void printVatByRate(QWidget* parent, Database& db, Dialogs& dialogs);

// The grid's rows as the grid shows its visible columns, in their on-screen
// order and widths.
GridPrint gridPrintOf(const QTableView& grid, bool portrait, double pointSize, const QString& title);
// Prints the grid at once on the default printer, or previews it.
void printGrid(QWidget* parent, Dialogs& dialogs, const QTableView& grid, bool printNow, bool portrait,
               double pointSize, const QString& title);

// Installs the lists into the main window's hooks.
void installListPrints();

} // namespace orvix::ui
