#include "exports/ui/Tfrm_SQL.h"

#include "common/Database.h"
#include "core/AppContext.h"
#include "core/ui/Tfrm_Export.h"
#include "core/ui/WindowSupport.h"
#include "exports/FreeSql.h"
#include "exports/ui/QueryGridModel.h"
#include "exports/ui/SqlHighlighter.h"
#include "invoicing/ui/ExportHooks.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlTableModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace orvix::ui {

namespace {

constexpr int kColumnWidth = 64;
const QString kOpenFilter = QStringLiteral("SQL állományok (*.sql)");
const QString kSaveFilter = QStringLiteral("SQL file-ok (*.sql)");

} // namespace

// A table opened with "TABLE:name": every row read at once (so that no read
// stays open and keeps the other workstations from writing), each edited
// field written at once, and a write the engine refuses told to the user.
class SqlTableModel : public QSqlTableModel {
public:
    SqlTableModel(Database& db, Dialogs& dialogs, QObject* parent)
        : QSqlTableModel(parent, db.sql()), m_dialogs(dialogs) {
        setEditStrategy(QSqlTableModel::OnFieldChange);
    }

    bool select() override {
        const bool ok = QSqlTableModel::select();
        while (ok && canFetchMore())
            fetchMore();
        return ok;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override {
        const bool ok = QSqlTableModel::setData(index, value, role);
        if (!ok && role == Qt::EditRole && lastError().isValid()) {
            m_dialogs.error(sqlErrorText(lastError().text()));
            revertAll();
        }
        return ok;
    }

private:
    Dialogs& m_dialogs;
};

Tfrm_SQL::Tfrm_SQL(Database& db, Dialogs* dialogs, QWidget* parent)
    : QDialog(parent), m_db(db), m_dialogs(this, dialogs) {
    setObjectName(QStringLiteral("Tfrm_SQL"));
    setWindowTitle(QStringLiteral("SQL lekérdezés"));
    m_chooseOpen = [this](const QString& start) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("SQL megnyitás"), start, kOpenFilter);
    };
    m_chooseSave = [this](const QString& start) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("SQL mentése"), start, kSaveFilter);
    };

    auto* layout = new QVBoxLayout(this);
    auto* menus = new QMenuBar(this);
    menus->setObjectName(QStringLiteral("MainMenu1"));
    layout->setMenuBar(menus);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(bar);

    const auto add = [this](const char* name, const char* text, const QList<QKeySequence>& keys,
                            void (Tfrm_SQL::*slot)()) {
        QAction* a = addWindowAction(this, QLatin1String(name), QString::fromUtf8(text));
        a->setShortcuts(keys);
        connect(a, &QAction::triggered, this, [this, slot] {
            try {
                (this->*slot)();
            } catch (const DbError& e) {
                m_dialogs->error(sqlErrorText(e.text()));
            }
        });
        return a;
    };
    QAction* newFileAction = add("aUj", "Új SQL file", {QKeySequence(Qt::CTRL | Qt::Key_N)}, &Tfrm_SQL::newFile);
    QAction* openAction = add("aMegnyit", "Megnyit", {QKeySequence(Qt::CTRL | Qt::Key_O)}, &Tfrm_SQL::openFile);
    QAction* saveAction = add("aMentes", "Mentés", {QKeySequence(Qt::CTRL | Qt::Key_S)}, &Tfrm_SQL::saveFile);
    QAction* exportAction = add("aExport", "Export", {QKeySequence(Qt::CTRL | Qt::Key_E)}, &Tfrm_SQL::exportResult);
    QAction* runAction = add("aFuttat", "Futtat",
                             {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_Return),
                              QKeySequence(Qt::CTRL | Qt::Key_Enter)},
                             &Tfrm_SQL::run);
    QAction* closeAction = addWindowAction(this, QStringLiteral("aBezar"), QStringLiteral("Bezár"));
    connect(closeAction, &QAction::triggered, this, &QDialog::reject);
    exportAction->setEnabled(false);

    QMenu* file = menus->addMenu(QStringLiteral("Fájl"));
    file->addActions({newFileAction, openAction, saveAction});
    file->addSeparator();
    file->addAction(exportAction);
    file->addSeparator();
    file->addAction(closeAction);
    QMenu* sql = menus->addMenu(QStringLiteral("SQL"));
    sql->addAction(runAction);
    bar->addActions({newFileAction, openAction, saveAction});
    bar->addSeparator();
    bar->addActions({runAction, exportAction});
    bar->addSeparator();
    bar->addAction(closeAction);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_editor = new QPlainTextEdit(this);
    m_editor->setObjectName(QStringLiteral("SynEdit1"));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editor->setTabChangesFocus(false);
    keepOwnFocusColour(m_editor);
    keepOwnEnter(m_editor);
    m_highlighter = new SqlHighlighter(m_editor->document());
    m_pages->addTab(m_editor, QStringLiteral("SQL"));
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    // One line per row: the narrow columns cut long texts instead of making
    // rows tall.
    m_grid->setWordWrap(false);
    m_pages->addTab(m_grid, QStringLiteral("Eredmény"));
    layout->addWidget(m_pages, 1);

    // The popup menu: the editor's own items, then the window's.
    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    popup->addActions({runAction, exportAction});
    popup->addSeparator();
    popup->addActions({newFileAction, openAction, saveAction});
    m_editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_editor, &QWidget::customContextMenuRequested, this, [this, popup](const QPoint& at) {
        QMenu* menu = m_editor->createStandardContextMenu();
        menu->addSeparator();
        menu->addActions(popup->actions());
        menu->exec(m_editor->viewport()->mapToGlobal(at));
        delete menu;
    });
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup->exec(m_grid->viewport()->mapToGlobal(at)); });

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->hide();
    layout->addWidget(m_progress);

    m_query = new QueryGridModel(m_db, this);

    resize(760, 520);
    setupWindow(this, QStringLiteral("Tfrm_SQL"), true, false);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(font().pointSize());
    m_editor->setFont(fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_pages->setCurrentIndex(SqlPage);
    m_editor->setFocus();
}

Tfrm_SQL::~Tfrm_SQL() { closeResult(); }

QAction* Tfrm_SQL::action(const QString& name) const { return findChild<QAction*>(name); }

QAbstractItemModel* Tfrm_SQL::resultModel() const { return m_grid->model(); }

QString Tfrm_SQL::scriptFolder() {
    const QString program =
        app().folders.program.isEmpty() ? QCoreApplication::applicationDirPath() : app().folders.program;
    return QDir(program).filePath(QStringLiteral("SQL"));
}

void Tfrm_SQL::done(int result) {
    closeResult();
    QDialog::done(result);
}

void Tfrm_SQL::closeResult() {
    m_grid->setModel(nullptr);
    delete m_table;
    m_table = nullptr;
    if (!m_query->query().isEmpty())
        m_query->setQuery(QString());
    m_select.clear();
    if (QAction* a = action(QStringLiteral("aExport")))
        a->setEnabled(false);
}

void Tfrm_SQL::showResult(QAbstractItemModel* model) {
    m_grid->setModel(model);
    for (int c = 0; c < model->columnCount(); ++c)
        m_grid->horizontalHeader()->resizeSection(c, kColumnWidth);
    m_pages->setCurrentIndex(ResultPage);
    action(QStringLiteral("aExport"))->setEnabled(true);
}

void Tfrm_SQL::newFile() { m_editor->clear(); }

void Tfrm_SQL::openFile() {
    QDir().mkpath(scriptFolder());
    const QString path = m_chooseOpen(scriptFolder());
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_dialogs->error(QStringLiteral("A fájl nem nyitható meg: %1\n%2")
                             .arg(QDir::toNativeSeparators(path), file.errorString()));
        return;
    }
    m_editor->setPlainText(QString::fromUtf8(file.readAll()));
    m_fileName = path;
    m_pages->setCurrentIndex(SqlPage);
}

void Tfrm_SQL::saveFile() {
    QDir().mkpath(scriptFolder());
    const QString start = m_fileName.isEmpty()
                              ? scriptFolder()
                              : QDir(scriptFolder()).filePath(QFileInfo(m_fileName).fileName());
    QString path = m_chooseSave(start);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".sql");
    // The old file stays whole until the new text is written out completely.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_editor->toPlainText().toUtf8()) < 0 || !file.commit()) {
        m_dialogs->error(QStringLiteral("A fájl nem írható: %1\n%2")
                             .arg(QDir::toNativeSeparators(path), file.errorString()));
        return;
    }
    m_fileName = path;
}

void Tfrm_SQL::exportResult() {
    if (m_select.isEmpty())
        return;
    if (m_export)
        m_export(m_select);
    else
        exportQuery(this, m_db, m_select, QString());
}

void Tfrm_SQL::run() {
    closeResult();
    const QString text = sqlTextToRun(m_editor->toPlainText(), m_editor->textCursor().selectedText());
    if (text.trimmed().isEmpty())
        return;
    const SqlForm form = sqlFormOf(text);
    if (form == SqlForm::Script) {
        m_progress->setValue(0);
        m_progress->show();
    }
    const SqlRun result = runFreeSql(m_db, *m_dialogs, text, [this](int done, int total) {
        m_progress->setMaximum(qMax(total, 1));
        m_progress->setValue(done);
        // The window shows how far the script is before each statement.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    m_progress->hide();
    if (!result.ok) {
        m_pages->setCurrentIndex(SqlPage);
        return;
    }
    if (form == SqlForm::Table) {
        m_table = new SqlTableModel(m_db, *m_dialogs, this);
        m_table->setTable(result.table);
        if (!m_table->select()) {
            m_dialogs->error(sqlErrorText(m_table->lastError().text()));
            closeResult();
            return;
        }
        showResult(m_table);
        m_select = sqlTableSelect(m_db, result.table);
    } else if (form == SqlForm::Query) {
        m_query->setQuery(result.select);
        showResult(m_query);
        m_select = result.select;
    }
}

void installFreeSql() {
    freeSqlHooks().open = [](QWidget* parent, Database& db, Dialogs& dialogs) {
        Tfrm_SQL window(db, &dialogs, parent);
        window.exec();
    };
}

} // namespace orvix::ui
