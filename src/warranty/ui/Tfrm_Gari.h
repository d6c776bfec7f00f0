// The warranty windows: "Garanciajegy adatok" (the warranty rows of one
// document with their actions), its edit window "Termék garancia adatok",
// and the search "Garancia keresés" that returns the document of a serial
// number.
#pragma once

#include "warranty/Warranty.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTableView;

namespace orvix {
class Database;
class Dialogs;
class PrintTarget;
} // namespace orvix

namespace orvix::ui {

class Tfrm_Gari : public QDialog {
    Q_OBJECT

public:
    Tfrm_Gari(Database& db, qint64 document, Dialogs* dialogs = nullptr, QWidget* parent = nullptr);
    ~Tfrm_Gari() override;

    // What the window asks of others; tests put their own in.
    // The product chooser: code and name of the chosen product.
    using ProductChooser = std::function<std::optional<std::pair<QString, QString>>()>;
    // The edit window on a row; true when "OK" saved it.
    using RowEditor = std::function<bool(WarrantyRow& row)>;
    void setProductChooser(ProductChooser f) { m_chooseProduct = std::move(f); }
    void setRowEditor(RowEditor f) { m_editRow = std::move(f); }
    void setPrintTarget(PrintTarget* target) { m_target = target; }

    QAction* action(const QString& name) const;
    QTableView* grid() const { return m_grid; }
    const std::vector<WarrantyRow>& rows() const { return m_rows; }
    int currentIndex() const;

private:
    void reload(int line);
    void addAll();
    void addRow();
    void editCurrent();
    void deleteCurrent();
    void printCard(bool print);
    void exportRows();
    void exportHtml();

    Database& m_db;
    qint64 m_document;
    std::unique_ptr<Dialogs> m_ownDialogs;
    Dialogs* m_dialogs;
    ProductChooser m_chooseProduct;
    RowEditor m_editRow;
    PrintTarget* m_target = nullptr;
    QStandardItemModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    std::vector<WarrantyRow> m_rows;
};

// "Termék garancia adatok": code, name, serial numbers (Enter types ";"),
// warranty period.
class Tfrm_GariEdit : public QDialog {
    Q_OBJECT

public:
    Tfrm_GariEdit(const WarrantyRow& row, QWidget* parent = nullptr);
    WarrantyRow row() const;
    QLineEdit* field(const QString& name) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WarrantyRow m_row;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_serials = nullptr;
    QLineEdit* m_period = nullptr;
};

// "Garancia keresés": the document of the row double-clicked, or nothing.
class Tfrm_GariKeres : public QDialog {
    Q_OBJECT

public:
    Tfrm_GariKeres(Database& db, QWidget* parent = nullptr);
    QLineEdit* searchBox() const { return m_text; }
    QTableView* grid() const { return m_grid; }
    void search();
    // Closes the window returning the document of the row.
    void choose(int row);
    std::optional<qint64> chosen() const { return m_chosen; }

private:
    Database& m_db;
    QLineEdit* m_text = nullptr;
    QStandardItemModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    std::vector<WarrantyHit> m_hits;
    std::optional<qint64> m_chosen;
};

// Installs "Gar.jegy" and "Garanciajegy keresés" of the register.
void installWarranty();

} // namespace orvix::ui
