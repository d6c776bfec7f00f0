// "Szabad lekérdezés": SQL typed by the user, run on the open data folder with
// the program's own functions and collation.
//
// The text decides what happens: "TABLE:name" on the first line opens a table
// for editing, a text beginning with SELECT is a query shown as a list, and
// anything else is a script of statements, run one after the other without a
// transaction until the first error. A statement ends where the database
// engine itself ends one, so a ";" inside a quoted text, a comment or a
// trigger body does not cut it.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace orvix {

class Database;
class Dialogs;

inline const QString kSqlErrorPrefix = QStringLiteral("SQL hiba:");
// "SQL hiba:" and the engine's text on the next line, as the window, the
// script runner and the command line show an error.
QString sqlErrorText(const QString& engineText);
inline const QString kSqlScriptDone = QStringLiteral("SQL futtatás kész.");
// A script that began a transaction of its own (BEGIN) and stopped at an
// error, or ended without COMMIT, gets it rolled back, so that the data
// folder's write lock is not kept.
inline const QString kSqlTransactionRolledBack =
    QStringLiteral("A szkript által nyitott tranzakció visszagörgetve: a BEGIN óta lefutott utasítások nem maradtak meg.");
inline const QString kSqlTransactionLeftOpen =
    QStringLiteral("A szkript BEGIN-nel tranzakciót nyitott, de nem zárta le (COMMIT): a tranzakció visszagörgetve, "
                   "a BEGIN óta lefutott utasítások nem maradtak meg.");

enum class SqlForm { Table, Query, Script };

// The form of a text: its trimmed, upper-cased start (comments before it
// skipped) begins with TABLE, with SELECT, or with anything else.
SqlForm sqlFormOf(const QString& text);

// The table of "TABLE:name": the first line's part after the first ":" up to
// the next ":", trimmed; empty when the line names none.
QString sqlTableName(const QString& text);

// A script cut into its statements, each with its closing ";". Text after
// the last complete statement is left in rest and not run; statements that
// hold nothing but comments and ";" are dropped.
struct SqlScript {
    QStringList statements;
    QString rest;
};
SqlScript splitSqlScript(const QString& text);

// The text an editor hands over for running: its selection when there is
// one, otherwise the whole text. Paragraph separators of the editor's
// selection become line breaks.
QString sqlTextToRun(const QString& wholeText, const QString& selection);

// The outcome of running a text. For a query, select reads its rows: the
// user's query wrapped so that a list can count it and read it in pieces,
// each read run to its end at once (an open read would keep the other
// workstations from writing). For a table, table names it (the engine found
// it). executed counts the script statements that ran.
struct SqlRun {
    SqlForm form = SqlForm::Script;
    bool ok = false;
    QString table;
    QString select;
    int executed = 0;
    int total = 0;
    QString error; // the engine's message, without the "SQL hiba:" line
};

// Called before each script statement with the number of statements done so
// far and their total (the window advances its progress bar and repaints).
using SqlProgress = std::function<void(int done, int total)>;

// Runs a text with the rules above. Errors are shown as "SQL hiba:", a line
// break and the engine's message; a script that ran to its end shows
// "SQL futtatás kész.". Statements of a script already run before an error
// stay applied.
SqlRun runFreeSql(Database& db, Dialogs& dialogs, const QString& text, const SqlProgress& progress = {});

// The statement that reads a whole table, with the name quoted as an
// identifier of the connection's engine.
QString sqlTableSelect(const Database& db, const QString& table);

} // namespace orvix
