// "Cikktörténet": every document line of one product, of every document
// state and type; "Ugrás" closes the window returning the line's document,
// "Nyomtat" prints the lines of a period.
#pragma once

#include "analyses/Histories.h"
#include "analyses/ui/AnalysisListWindow.h"

#include <functional>
#include <optional>
#include <vector>

namespace orvix::ui {

class Tfrm_CikkTortenet : public AnalysisListWindow {
    Q_OBJECT

public:
    Tfrm_CikkTortenet(Database& db, const QString& code, QWidget* parent = nullptr, Dialogs* dialogs = nullptr);

    // The product chooser of "Cikkszám" (products not deleted and not
    // advance items): the code chosen, or nothing; tests put their own in.
    using ProductChooser = std::function<std::optional<QString>(const QString& current)>;
    void setProductChooser(ProductChooser chooser) { m_chooseProduct = std::move(chooser); }

    QString code() const { return m_code; }
    QString order() const { return m_order; }
    const std::vector<ProductHistoryRow>& rows() const { return m_rows; }
    // The document of the line chosen with "Ugrás"; -1 when closed otherwise.
    qint64 chosen() const { return m_chosen; }

    void changeProduct();
    void jump();
    void print();
    void exportRows();
    void exportHtml();
    void titleClicked(int column);

private:
    void reload();

    Database& m_db;
    QString m_code;
    QString m_order;
    std::vector<ProductHistoryRow> m_rows;
    ProductChooser m_chooseProduct;
    qint64 m_chosen = -1;
};

// The product chooser of the history: the code chosen, or nothing.
std::optional<QString> chooseHistoryProduct(QWidget* parent, Database& db, const QString& current);

} // namespace orvix::ui
