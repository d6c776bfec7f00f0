// "Árlista nyomtatás": three pages, one per price-list layout, each with the
// category range ("kategóriák", from and to) and its options; "OK" prints
// through the print-type dialog and leaves the window open for the next
// list, "Bezár" (Esc) closes it.
#pragma once

#include "analyses/PriceLists.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QRadioButton;
class QTabWidget;

namespace orvix {
class Database;
class Dialogs;
} // namespace orvix

namespace orvix::ui {

class Tfrm_Arlista : public QDialog {
public:
    Tfrm_Arlista(Database& db, Dialogs& dialogs, QWidget* parent = nullptr);

    // The options of the page shown, as "OK" prints them.
    PriceListOptions options() const;
    // "OK": the list of the page shown through the print-type dialog.
    void print();

    QTabWidget* pages() const { return m_pages; }
    QComboBox* fromBox(int page) const { return m_from[page]; }
    QComboBox* toBox(int page) const { return m_to[page]; }
    QCheckBox* groupedBox(int page) const { return m_grouped[page]; }
    QRadioButton* netButton() const { return m_net; }
    QRadioButton* grossButton() const { return m_gross; }

private:
    Database& m_db;
    Dialogs& m_dialogs;
    QTabWidget* m_pages = nullptr;
    QComboBox* m_from[3] = {};
    QComboBox* m_to[3] = {};
    QCheckBox* m_grouped[3] = {};
    QRadioButton* m_net = nullptr;
    QRadioButton* m_gross = nullptr;
};

} // namespace orvix::ui
