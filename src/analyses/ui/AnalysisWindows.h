// The analyses the main window offers: each asks what it needs (period,
// month range, customer, product), then opens its window or prints its
// report. installAnalyses puts them into the main window's hooks.
#pragma once

#include <QChar>
#include <QString>
#include <QtGlobal>
#include <optional>

class QWidget;

namespace orvix {
class Database;
class Dialogs;
} // namespace orvix

namespace orvix::ui {

// "Forgalom elemzés".
void openTurnover(QWidget* parent, Database& db, Dialogs& dialogs);
// "Ügyfél TOP50": the period (both dates today), then the window.
void openCustomerTotals(QWidget* parent, Database& db, Dialogs& dialogs);
// "Vevőtörténet": the chooser when no customer is given (-1; cancelled: no
// window), the period (a month before today to today), then the window; the
// document chosen with "Ugrás".
std::optional<qint64> openCustomerHistory(QWidget* parent, Database& db, Dialogs& dialogs, qint64 customer);
// "Vevő folyószámla" / "Folyószámla": the statement through the print-type
// dialog.
void printAccountStatement(QWidget* parent, Database& db, Dialogs& dialogs, std::optional<qint64> customer);
// "Számlák", "Jóváírások", "Fizetési előlegek", "Proformák": the period,
// then the summary through the print-type dialog.
void printDocumentSummary(QWidget* parent, Database& db, Dialogs& dialogs, QChar type);
// "Termék történet": the chooser when no code is given (cancelled: no
// window), then the window; the document chosen with "Ugrás".
std::optional<qint64> openProductHistory(QWidget* parent, Database& db, Dialogs& dialogs, const QString& code);
// "Értékesítések böngésző": the period (both dates today), then the window.
void openSales(QWidget* parent, Database& db, Dialogs& dialogs);
// "Nettó/Bruttó árbevétel grafikon": the month range (January to December
// of this year), then the chart. A range that is not one is told.
void openRevenueChart(QWidget* parent, Database& db, Dialogs& dialogs, bool gross);
// "Értékesítés megoszlása kategóriánként": the period (a month before today
// to today), then the pie.
void openCategoryChart(QWidget* parent, Database& db, Dialogs& dialogs);

// Installs the analyses into the main window's hooks.
void installAnalyses();

} // namespace orvix::ui
