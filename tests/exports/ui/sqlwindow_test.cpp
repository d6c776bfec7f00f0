// The SQL window offscreen: what F5 makes of a query, a table and a script,
// the selection run alone, the file dialogs, the export of the shown result,
// the editor's colours, and the register's action with its right.
#include "ScriptedDialogs.h"
#include "TestFolders.h"

#include "core/AppContext.h"
#include "core/Rights.h"
#include "data/Schema.h"
#include "exports/ui/SqlHighlighter.h"
#include "exports/ui/Tfrm_SQL.h"
#include "invoicing/ui/ExportHooks.h"
#include "invoicing/ui/Tfrm_Main.h"

#include <QAction>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

using namespace orvix;
using namespace orvix::test;
using orvix::ui::Tfrm_SQL;

class SqlWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;

    static void addCustomer(Database& db, qint64 key, const QString& name) {
        db.execSql(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, kapcsolat) VALUES (?, ?, '')"), {key, name});
    }
    static QString cell(const QAbstractItemModel* model, int row, int column) {
        return model->data(model->index(row, column)).toString();
    }
    static void press(Tfrm_SQL& window, const char* action) { window.action(QLatin1String(action))->trigger(); }
    // Another workstation can write while the result is shown: the window
    // keeps no read open on the folder.
    static void otherWorkstationWrites(const QString& folder) {
        Database other(QStringLiteral("other_workstation"));
        other.open(folder);
        QCOMPARE(other.execSql(QStringLiteral("UPDATE ugyfel SET kapcsolat='máshonnan' WHERE ugyfel=1")), 1);
    }

private Q_SLOTS:
    void init() { app() = AppContext{}; }

    void opensOnTheEditor() {
        TempDataFolder f;
        ScriptedDialogs dialogs;
        Tfrm_SQL window(f.db, &dialogs);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("SQL lekérdezés"));
        QCOMPARE(window.pages()->currentIndex(), int(Tfrm_SQL::SqlPage));
        QCOMPARE(window.pages()->tabText(1), QStringLiteral("Eredmény"));
        QCOMPARE(QApplication::focusWidget(), window.editor());
        QVERIFY(window.progressBar()->isHidden());
        QVERIFY(!window.action(QStringLiteral("aExport"))->isEnabled());
        QVERIFY(window.action(QStringLiteral("aFuttat"))->shortcuts().contains(QKeySequence(Qt::Key_F5)));
        QCOMPARE(window.fileName(), QString());
    }

    // A lower-case query typed and run with Ctrl+Enter fills the grid with
    // 64-pixel columns and may be exported; "Új SQL file" empties the editor.
    void queryShowsRowsAndExports() {
        TempDataFolder f;
        addCustomer(f.db, 1, QStringLiteral("Zsák"));
        addCustomer(f.db, 2, QStringLiteral("Ábel"));
        ScriptedDialogs dialogs;
        Tfrm_SQL window(f.db, &dialogs);
        QStringList exported;
        window.setExporter([&](const QString& select) { exported << select; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.editor()->setPlainText(QStringLiteral("select ugyfel_nev, ugyfel from ugyfel order by ugyfel_nev collate HU;"));
        QTest::keyClick(window.editor(), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY2(dialogs.asked.isEmpty(), qPrintable(dialogs.asked.join('|')));
        QCOMPARE(window.pages()->currentIndex(), int(Tfrm_SQL::ResultPage));
        const QAbstractItemModel* model = window.resultModel();
        QVERIFY(model);
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(cell(model, 0, 0), QStringLiteral("Ábel"));
        QCOMPARE(cell(model, 1, 0), QStringLiteral("Zsák"));
        QCOMPARE(window.grid()->horizontalHeader()->sectionSize(0), 64);
        QCOMPARE(window.grid()->horizontalHeader()->sectionSize(1), 64);
        QVERIFY(window.action(QStringLiteral("aExport"))->isEnabled());
        press(window, "aExport");
        QCOMPARE(exported.size(), 1);
        QCOMPARE(f.db.fillItems(exported.first()), (QStringList{QStringLiteral("Ábel"), QStringLiteral("Zsák")}));
        press(window, "aUj");
        QCOMPARE(window.editor()->toPlainText(), QString());
        // Running again closes the old result first; an error keeps the SQL page.
        window.editor()->setPlainText(QStringLiteral("SELECT * FROM nincsilyen"));
        press(window, "aFuttat");
        QCOMPARE(window.pages()->currentIndex(), int(Tfrm_SQL::SqlPage));
        QVERIFY(!window.resultModel());
        QVERIFY(!window.action(QStringLiteral("aExport"))->isEnabled());
        QCOMPARE(dialogs.askedOf(QStringLiteral("error")).size(), 1);
        QVERIFY(dialogs.askedOf(QStringLiteral("error")).first().startsWith(QStringLiteral("SQL hiba:\nno such table")));
    }

    // Neither form keeps a read open on the folder, also with more rows than
    // a grid reads at first: another workstation can write meanwhile.
    void resultsKeepNoReadOpen() {
        TempDataFolder f;
        f.db.execSql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
                                    "INSERT INTO ugyfel (ugyfel, ugyfel_nev) SELECT i, 'Vevő ' || i FROM n"));
        ScriptedDialogs dialogs;
        Tfrm_SQL window(f.db, &dialogs);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const char* text : {"SELECT * FROM ugyfel", "TABLE:ugyfel"}) {
            window.editor()->setPlainText(QLatin1String(text));
            press(window, "aFuttat");
            QCOMPARE(window.resultModel()->rowCount(), 600);
            window.grid()->scrollToBottom();
            QCoreApplication::processEvents();
            otherWorkstationWrites(f.folder);
        }
        QVERIFY(dialogs.asked.isEmpty());
    }

    // Only the selected statement of a longer script runs, even when the
    // selection spans lines with a comment.
    void selectionRunsAlone() {
        TempDataFolder f;
        addCustomer(f.db, 1, QStringLiteral("Első"));
        ScriptedDialogs dialogs;
        Tfrm_SQL window(f.db, &dialogs);
        const QString first = QStringLiteral("UPDATE ugyfel SET kapcsolat='egy';\n");
        const QString second = QStringLiteral("-- the name\nUPDATE ugyfel SET ugyfel_nev='kettő';");
        window.editor()->setPlainText(first + second);
        QTextCursor cursor = window.editor()->textCursor();
        cursor.setPosition(int(first.size()));
        cursor.setPosition(int((first + second).size()), QTextCursor::KeepAnchor);
        window.editor()->setTextCursor(cursor);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::keyClick(window.editor(), Qt::Key_F5);
        QCOMPARE(dialogs.asked, QStringList{QStringLiteral("info: SQL futtatás kész.")});
        QCOMPARE(f.db.queryText(QStringLiteral("SELECT kapcsolat || '/' || ugyfel_nev FROM ugyfel"), {}),
                 QStringLiteral("/kettő"));
        QVERIFY(window.progressBar()->isHidden());
        QCOMPARE(window.pages()->currentIndex(), int(Tfrm_SQL::SqlPage));
    }

    // A script stops at its first error: what ran stays, the SQL page stays.
    void scriptStopsAtError() {
        TempDataFolder f;
        addCustomer(f.db, 1, QStringLiteral("Első"));
        ScriptedDialogs dialogs;
        Tfrm_SQL window(f.db, &dialogs);
        window.editor()->setPlainText(QStringLiteral("UPDATE ugyfel SET kapcsolat='a;b';\nUPDATE x SET y=1;\n"
                                                     "UPDATE ugyfel SET ugyfel_nev='nem';"));
        press(window, "aFuttat");
        QCOMPARE(dialogs.askedOf(QStringLiteral("error")).size(), 1);
        QVERIFY(dialogs.askedOf(QStringLiteral("info")).isEmpty());
        QCOMPARE(f.db.queryText(QStringLiteral("SELECT kapcsolat || '/' || ugyfel_nev FROM ugyfel"), {}),
                 QStringLiteral("a;b/Első"));
        QVERIFY(window.progressBar()->isHidden());
        QCOMPARE(window.progressBar()->maximum(), 3);
        QCOMPARE(window.progressBar()->value(), 1);
    }

    // "TABLE:name" opens the table for editing: an edited cell is written at
    // once; a write the engine refuses is told and changes nothing.
    void tableEditsInPlace() {
        TempDataFolder f;
        addCustomer(f.db, 1, QStringLiteral("Első"));
        addCustomer(f.db, 2, QStringLiteral("Második"));
        ScriptedDialogs dialogs;
        Tfrm_SQL window(f.db, &dialogs);
        QStringList exported;
        window.setExporter([&](const QString& select) { exported << select; });
        window.editor()->setPlainText(QStringLiteral("table:ugyfel\n"));
        press(window, "aFuttat");
        QVERIFY2(dialogs.asked.isEmpty(), qPrintable(dialogs.asked.join('|')));
        QCOMPARE(window.pages()->currentIndex(), int(Tfrm_SQL::ResultPage));
        QAbstractItemModel* model = window.resultModel();
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(window.grid()->horizontalHeader()->sectionSize(3), 64);
        int nameColumn = -1;
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString() == QLatin1String("ugyfel_nev"))
                nameColumn = c;
        QVERIFY(nameColumn >= 0);
        const int row = cell(model, 0, 0) == QLatin1String("2") ? 0 : 1;
        QVERIFY(model->setData(model->index(row, nameColumn), QStringLiteral("Árvíztűrő")));
        QCOMPARE(f.db.queryText(QStringLiteral("SELECT ugyfel_nev FROM ugyfel WHERE ugyfel=2"), {}),
                 QStringLiteral("Árvíztűrő"));
        // The key of row "2" made equal to customer 1's.
        QVERIFY(!model->setData(model->index(row, 0), 1));
        QCOMPARE(dialogs.askedOf(QStringLiteral("error")).size(), 1);
        QVERIFY(dialogs.askedOf(QStringLiteral("error")).first().startsWith(QStringLiteral("SQL hiba:\n")));
        QCOMPARE(f.db.queryInt(QStringLiteral("SELECT COUNT(*) FROM ugyfel WHERE ugyfel=2"), -1), 1);
        press(window, "aExport");
        QCOMPARE(exported.size(), 1);
        QCOMPARE(f.db.fillItems(exported.first()).size(), 2);

        dialogs.asked.clear();
        window.editor()->setPlainText(QStringLiteral("TABLE:nincsilyen"));
        press(window, "aFuttat");
        QCOMPARE(window.pages()->currentIndex(), int(Tfrm_SQL::SqlPage));
        QVERIFY(!window.resultModel());
        QCOMPARE(dialogs.askedOf(QStringLiteral("error")).size(), 1);
    }

    // "Mentés" adds .sql, remembers the name and proposes it next time in the
    // SQL folder; "Megnyit" loads a file; a file that cannot be read is told.
    void filesSaveAndOpen() {
        TempDataFolder f;
        app().folders.program = m_tmp.filePath(QStringLiteral("program"));
        ScriptedDialogs dialogs;
        Tfrm_SQL window(f.db, &dialogs);
        QStringList starts;
        QString answer = m_tmp.filePath(QStringLiteral("lista"));
        window.setSaveFileChooser([&](const QString& start) { starts << start; return answer; });
        window.setOpenFileChooser([&](const QString& start) { starts << start; return answer; });
        const QString script = QStringLiteral("UPDATE ugyfel SET kapcsolat='ő;ű';\n");
        window.editor()->setPlainText(script);
        press(window, "aMentes");
        const QString saved = m_tmp.filePath(QStringLiteral("lista.sql"));
        QCOMPARE(window.fileName(), saved);
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), script);
        press(window, "aMentes");
        const QString folder = QDir(app().folders.program).filePath(QStringLiteral("SQL"));
        QCOMPARE(starts, (QStringList{folder, QDir(folder).filePath(QStringLiteral("lista.sql"))}));

        press(window, "aUj");
        answer = saved;
        press(window, "aMegnyit");
        QCOMPARE(window.editor()->toPlainText(), script);
        QCOMPARE(starts.last(), folder);

        answer = m_tmp.filePath(QStringLiteral("nincs.sql"));
        press(window, "aMegnyit");
        QCOMPARE(window.editor()->toPlainText(), script);
        QCOMPARE(window.fileName(), saved);
        QCOMPARE(dialogs.askedOf(QStringLiteral("error")).size(), 1);
        QVERIFY(dialogs.askedOf(QStringLiteral("error")).first().startsWith(QStringLiteral("A fájl nem nyitható meg")));
    }

    // Key words, quoted texts (a "--" inside one is no comment) and comments,
    // also a block comment running over lines.
    void highlighting() {
        TempDataFolder f;
        ScriptedDialogs dialogs;
        Tfrm_SQL window(f.db, &dialogs);
        window.editor()->setPlainText(
            QStringLiteral("select x from t where a = 'b--c' -- megjegyzés\n/* egy\nkettő */ update"));
        const ui::SqlHighlighter* h = window.highlighter();
        const auto formatAt = [&](int blockNumber, int position) {
            const QTextBlock block = window.editor()->document()->findBlockByNumber(blockNumber);
            for (const QTextLayout::FormatRange& r : block.layout()->formats())
                if (position >= r.start && position < r.start + r.length)
                    return r.format;
            return QTextCharFormat();
        };
        QCOMPARE(formatAt(0, 0), h->keywordFormat());   // select
        QCOMPARE(formatAt(0, 7), QTextCharFormat());    // x
        QCOMPARE(formatAt(0, 9), h->keywordFormat());   // from
        QCOMPARE(formatAt(0, 28), h->stringFormat());   // the -- inside 'b--c'
        QCOMPARE(formatAt(0, 36), h->commentFormat());  // -- megjegyzés
        QCOMPARE(formatAt(2, 0), h->commentFormat());   // kettő, still in /* */
        QCOMPARE(formatAt(2, 10), h->keywordFormat());  // update after */
    }

    // The register's "Szabad lekérdezés" opens the window for a user with the
    // write right; the others get the rights message.
    void registerActionNeedsWriteRight() {
        const QString program = m_tmp.filePath(QStringLiteral("program"));
        QDir().mkpath(program);
        qputenv("XDG_DATA_HOME", m_tmp.filePath(QStringLiteral("xdg")).toUtf8());
        {
            Database db(QStringLiteral("fixture"));
            data::createDataFolder(db, m_tmp.filePath(QStringLiteral("xdg/Orvix_Szamla/Data")));
        }
        int opened = 0;
        ui::freeSqlHooks().open = [&](QWidget*, Database&, Dialogs&) { ++opened; };
        ScriptedDialogs dialogs;
        dialogs.answers = {0};
        {
            Tfrm_Main window(dialogs, program);
            QAction* action = window.action(QStringLiteral("aSQL"));
            QVERIFY(action->isEnabled());
            action->trigger();
            QCOMPARE(opened, 1);
            app().user.iras = false;
            dialogs.asked.clear();
            action->trigger();
            QCOMPARE(opened, 1);
            QCOMPARE(dialogs.asked, QStringList{QStringLiteral("error: ") + kNoRightMessage});
        }
        ui::freeSqlHooks() = {};
    }

    // A picture of the window with a result, for looking at it
    // (ORVIX_SCREENSHOT_DIR names the folder).
    void screenshot() {
        const QString dir = qEnvironmentVariable("ORVIX_SCREENSHOT_DIR");
        if (dir.isEmpty())
            QSKIP("ORVIX_SCREENSHOT_DIR is not set");
        TempDataFolder f;
        addCustomer(f.db, 1, QStringLiteral("Árvíztűrő Kft."));
        addCustomer(f.db, 2, QStringLiteral("Zsák és Társa"));
        ScriptedDialogs dialogs;
        Tfrm_SQL window(f.db, &dialogs);
        window.resize(760, 460);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.editor()->setPlainText(QStringLiteral(
            "-- vevők név szerint\nSELECT ugyfel, ugyfel_nev, kapcsolat\n  FROM ugyfel\n"
            " WHERE ugyfel_nev LIKE '%a%' /* kis- és nagybetű */\n ORDER BY ugyfel_nev COLLATE HU;"));
        QVERIFY(window.grab().save(QDir(dir).filePath(QStringLiteral("sql_editor.png"))));
        press(window, "aFuttat");
        QVERIFY(window.grab().save(QDir(dir).filePath(QStringLiteral("sql_result.png"))));
    }
};

QTEST_MAIN(SqlWindowTest)
#include "sqlwindow_test.moc"
