#include "exports/FreeSql.h"

#include "common/Database.h"
#include "common/SqliteHandle.h"
#include "core/Dialogs.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>
#include <sqlite3.h>

namespace orvix {

namespace {

// The position of the first character at or after pos that is neither white
// space nor part of a comment ("-- …" to the end of the line, "/* … */").
qsizetype skipBlank(const QString& text, qsizetype pos) {
    const qsizetype n = text.size();
    while (pos < n) {
        if (text.at(pos).isSpace()) {
            ++pos;
        } else if (text.mid(pos, 2) == QLatin1String("--")) {
            const qsizetype end = text.indexOf(QLatin1Char('\n'), pos);
            pos = end < 0 ? n : end + 1;
        } else if (text.mid(pos, 2) == QLatin1String("/*")) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), pos + 2);
            pos = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    return pos;
}

// Whether a piece holds a statement at all (not just comments and ";").
bool holdsStatement(const QString& piece) {
    const qsizetype pos = skipBlank(piece, 0);
    return pos < piece.size() && piece.at(pos) != QLatin1Char(';');
}

// Runs one statement of a script. Changes of the layout go through the
// engine's statement that also forgets the cached field lists.
void runStatement(Database& db, const QString& statement) {
    static const QRegularExpression layoutChange(QStringLiteral("^(ALTER|CREATE|DROP)\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
    if (layoutChange.match(statement).hasMatch()) {
        db.execSql(statement);
        return;
    }
    QSqlQuery q = db.select(statement);
    q.finish();
}

// A transaction the script began itself (BEGIN) and did not end would keep
// the write lock of the data folder, and every other workstation waiting,
// for as long as the window stays open: it is rolled back. True when there
// was one.
bool rollBackScriptTransaction(Database& db) {
    sqlite3* handle = sqliteHandle(db);
    if (!handle || db.inTransaction() || sqlite3_get_autocommit(handle))
        return false;
    QSqlQuery rollback(db.sql());
    rollback.exec(QStringLiteral("ROLLBACK"));
    return true;
}

} // namespace

SqlForm sqlFormOf(const QString& text) {
    const QString start = text.mid(skipBlank(text, 0)).trimmed().toUpper();
    if (start.startsWith(QLatin1String("TABLE")))
        return SqlForm::Table;
    if (start.startsWith(QLatin1String("SELECT")))
        return SqlForm::Query;
    return SqlForm::Script;
}

QString sqlTableName(const QString& text) {
    const QString body = text.mid(skipBlank(text, 0));
    const QString firstLine = body.section(QLatin1Char('\n'), 0, 0);
    const qsizetype colon = firstLine.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {};
    return firstLine.mid(colon + 1).section(QLatin1Char(':'), 0, 0).trimmed();
}

SqlScript splitSqlScript(const QString& text) {
    SqlScript script;
    QString collected;
    for (const QChar c : text) {
        collected.append(c);
        // The engine decides whether the text collected so far is a whole
        // statement: a ";" in a quoted text, a comment or a trigger body is not
        // the end of one.
        if (c == QLatin1Char(';') && sqlite3_complete(collected.toUtf8().constData())) {
            if (holdsStatement(collected))
                script.statements.append(collected.mid(skipBlank(collected, 0)));
            collected.clear();
        }
    }
    script.rest = collected;
    return script;
}

QString sqlTextToRun(const QString& wholeText, const QString& selection) {
    QString text = selection.isEmpty() ? wholeText : selection;
    text.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
    text.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
    return text;
}

QString sqlTableSelect(const Database& db, const QString& table) {
    const QString name = db.sql().driver()->escapeIdentifier(table, QSqlDriver::TableName);
    return QStringLiteral("SELECT * FROM %1").arg(name);
}

SqlRun runFreeSql(Database& db, Dialogs& dialogs, const QString& text, const SqlProgress& progress) {
    SqlRun run;
    run.form = sqlFormOf(text);
    switch (run.form) {
    case SqlForm::Table: {
        run.table = sqlTableName(text);
        if (run.table.isEmpty()) {
            run.error = QStringLiteral("A TABLE: után a tábla nevét kell megadni (például TABLE:cikkszam).");
            dialogs.error(sqlErrorText(run.error));
            return run;
        }
        // Reading no row of it is enough for the engine to tell a wrong name.
        try {
            QSqlQuery probe = db.select(sqlTableSelect(db, run.table) + QStringLiteral(" WHERE 1=0"));
            probe.finish();
        } catch (const DbError& e) {
            run.error = e.text();
            dialogs.error(sqlErrorText(run.error));
            return run;
        }
        run.ok = true;
        return run;
    }
    case SqlForm::Query: {
        // The engine reads the query as the user typed it (without the ";"
        // and comments closing it), so that its message speaks of that text;
        // a second statement behind it is refused, not run.
        QString body = text.trimmed();
        const SqlScript script = splitSqlScript(text);
        if (script.statements.size() == 1 && !holdsStatement(script.rest))
            body = script.statements.first().chopped(1);
        run.select = QStringLiteral("SELECT * FROM (%1\n) AS eredmeny").arg(body);
        try {
            QSqlQuery typed = db.select(body);
            typed.finish();
            QSqlQuery wrapped = db.select(run.select + QStringLiteral(" LIMIT 0"));
            wrapped.finish();
        } catch (const DbError& e) {
            run.select.clear();
            run.error = e.text();
            dialogs.error(sqlErrorText(run.error));
            return run;
        }
        run.ok = true;
        return run;
    }
    case SqlForm::Script: break;
    }

    const SqlScript script = splitSqlScript(text);
    run.total = int(script.statements.size());
    for (const QString& statement : script.statements) {
        if (progress)
            progress(run.executed, run.total);
        try {
            runStatement(db, statement);
        } catch (const DbError& e) {
            run.error = e.text();
            if (rollBackScriptTransaction(db))
                run.error += QLatin1Char('\n') + kSqlTransactionRolledBack;
            dialogs.error(sqlErrorText(run.error));
            return run;
        }
        ++run.executed;
    }
    if (progress)
        progress(run.executed, run.total);
    if (rollBackScriptTransaction(db)) {
        run.error = kSqlTransactionLeftOpen;
        dialogs.error(sqlErrorText(run.error));
        return run;
    }
    run.ok = true;
    dialogs.info(kSqlScriptDone);
    return run;
}

QString sqlErrorText(const QString& engineText) {
    return kSqlErrorPrefix + QLatin1Char('\n') + engineText;
}

} // namespace orvix
