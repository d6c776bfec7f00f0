// "SQL lekérdezés": the editor of free SQL on the open data folder, its
// result grid (a query's rows, or a table's rows to edit in place), scripts
// saved to and loaded from .sql files, and the export of the shown result.
#pragma once

#include "core/ui/WindowDialogs.h"

#include <QDialog>
#include <functional>

class QAbstractItemModel;
class QAction;
class QPlainTextEdit;
class QProgressBar;
class QTabWidget;
class QTableView;

namespace orvix {
class Database;
class Dialogs;
} // namespace orvix

namespace orvix::ui {

class QueryGridModel;
class SqlHighlighter;
class SqlTableModel;

class Tfrm_SQL : public QDialog {
    Q_OBJECT

public:
    enum Page { SqlPage = 0, ResultPage = 1 };

    Tfrm_SQL(Database& db, Dialogs* dialogs = nullptr, QWidget* parent = nullptr);
    ~Tfrm_SQL() override;

    QPlainTextEdit* editor() const { return m_editor; }
    QTabWidget* pages() const { return m_pages; }
    QTableView* grid() const { return m_grid; }
    QProgressBar* progressBar() const { return m_progress; }
    SqlHighlighter* highlighter() const { return m_highlighter; }
    QAction* action(const QString& name) const;
    // The model the grid shows: a query's rows, a table, or none.
    QAbstractItemModel* resultModel() const;
    // The file last loaded or saved (empty until then).
    QString fileName() const { return m_fileName; }

    // How the window asks for a file to open or to save (start: the folder
    // or the proposed path); empty when cancelled. Tests put their own in.
    using FileChooser = std::function<QString(const QString& start)>;
    void setOpenFileChooser(FileChooser chooser) { m_chooseOpen = std::move(chooser); }
    void setSaveFileChooser(FileChooser chooser) { m_chooseSave = std::move(chooser); }
    // Hands the statement that reads the shown result to the delimited-text
    // export; tests put their own in.
    using Exporter = std::function<void(const QString& select)>;
    void setExporter(Exporter exporter) { m_export = std::move(exporter); }

    // "Új SQL file", "Megnyit", "Mentés", "Export", "Futtat".
    void newFile();
    void openFile();
    void saveFile();
    void exportResult();
    void run();

    // The folder the file dialogs start in: "SQL" in the program folder.
    static QString scriptFolder();

protected:
    void done(int result) override;

private:
    void closeResult();
    void showResult(QAbstractItemModel* model);

    Database& m_db;
    WindowDialogs m_dialogs;
    QPlainTextEdit* m_editor = nullptr;
    SqlHighlighter* m_highlighter = nullptr;
    QTabWidget* m_pages = nullptr;
    QTableView* m_grid = nullptr;
    QProgressBar* m_progress = nullptr;
    QueryGridModel* m_query = nullptr;
    SqlTableModel* m_table = nullptr;
    QString m_select; // what the shown result reads, for the export
    QString m_fileName;
    FileChooser m_chooseOpen;
    FileChooser m_chooseSave;
    Exporter m_export;
};

// Opens the window modally over the register's data folder.
void installFreeSql();

} // namespace orvix::ui
