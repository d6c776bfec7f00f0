// The free SQL runner: how a text is cut into statements, which form it
// takes, and what a run leaves in a real data folder.
#include "exports/FreeSql.h"

#include "ScriptedDialogs.h"
#include "TestFolders.h"

#include <QtTest>

using namespace orvix;

class FreeSqlTest : public QObject {
    Q_OBJECT

    static void addCustomer(Database& db, qint64 key, const QString& name) {
        db.execSql(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, kapcsolat) VALUES (?, ?, '')"),
                   {key, name});
    }

private Q_SLOTS:
    // A statement ends where the engine ends one: a ";" in a quoted text, a
    // quoted name, a comment or a trigger body does not cut it; text after the
    // last whole statement is left over; pieces of nothing but comments and
    // ";" are no statements.
    void split_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("rest");
        QTest::newRow("two statements, the second without ;")
            << "UPDATE a SET x=1;\nUPDATE a SET x=2" << QStringList{"UPDATE a SET x=1;"} << "\nUPDATE a SET x=2";
        QTest::newRow("; in a quoted text")
            << "UPDATE ugyfel SET kapcsolat='a;b';" << QStringList{"UPDATE ugyfel SET kapcsolat='a;b';"} << "";
        QTest::newRow("doubled quote before ;")
            << "UPDATE a SET x='it''s;';UPDATE a SET y=1;"
            << QStringList{"UPDATE a SET x='it''s;';", "UPDATE a SET y=1;"} << "";
        QTest::newRow("; in a quoted name") << "SELECT 1 AS \"a;b\";" << QStringList{"SELECT 1 AS \"a;b\";"} << "";
        QTest::newRow("line comment with ;")
            << "-- first; second\nDELETE FROM a;" << QStringList{"DELETE FROM a;"} << "";
        QTest::newRow("block comment with ;")
            << "DELETE /* not; here */ FROM a;" << QStringList{"DELETE /* not; here */ FROM a;"} << "";
        QTest::newRow("trigger body")
            << "CREATE TRIGGER t AFTER INSERT ON a BEGIN UPDATE a SET x=1; UPDATE a SET y=2; END; DELETE FROM a;"
            << QStringList{"CREATE TRIGGER t AFTER INSERT ON a BEGIN UPDATE a SET x=1; UPDATE a SET y=2; END;",
                           "DELETE FROM a;"}
            << "";
        QTest::newRow("empty statements and a trailing comment")
            << ";; DELETE FROM a; ;\n-- done" << QStringList{"DELETE FROM a;"} << "\n-- done";
        QTest::newRow("unclosed quote runs nothing") << "UPDATE a SET x='a;" << QStringList{} << "UPDATE a SET x='a;";
        QTest::newRow("accented text") << "UPDATE a SET n='Árvíztűrő;tükörfúrógép';"
                                       << QStringList{"UPDATE a SET n='Árvíztűrő;tükörfúrógép';"} << "";
    }
    void split() {
        QFETCH(QString, text);
        QFETCH(QStringList, statements);
        QFETCH(QString, rest);
        const SqlScript script = splitSqlScript(text);
        QCOMPARE(script.statements, statements);
        QCOMPARE(script.rest, rest);
    }

    void form_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("table");
        QTest::newRow("query in lower case") << "select * from ugyfel" << int(SqlForm::Query) << "";
        QTest::newRow("query after blanks and a comment")
            << "\n  -- list\n  Select 1" << int(SqlForm::Query) << "";
        QTest::newRow("table") << "TABLE:cikkszam" << int(SqlForm::Table) << "cikkszam";
        QTest::newRow("table in lower case, blanks, second colon")
            << "  table: ugyfel :whatever\nmore" << int(SqlForm::Table) << "ugyfel";
        QTest::newRow("table name on the first line only") << "TABLE:\ncikkszam" << int(SqlForm::Table) << "";
        QTest::newRow("table without colon") << "TABLE cikkszam" << int(SqlForm::Table) << "";
        QTest::newRow("script") << "update ugyfel set kapcsolat='x';" << int(SqlForm::Script) << "";
        QTest::newRow("select not first is a script")
            << "DELETE FROM a; SELECT 1;" << int(SqlForm::Script) << "";
    }
    void form() {
        QFETCH(QString, text);
        QFETCH(int, form);
        QFETCH(QString, table);
        QCOMPARE(int(sqlFormOf(text)), form);
        if (form == int(SqlForm::Table))
            QCOMPARE(sqlTableName(text), table);
    }

    // The editor's selection wins over the whole text, and its paragraph
    // separators are line breaks again (a "--" comment must end there).
    void textToRun() {
        QCOMPARE(sqlTextToRun(QStringLiteral("A;\nB;"), QString()), QStringLiteral("A;\nB;"));
        const QString selection = QStringLiteral("-- c") + QChar(QChar::ParagraphSeparator) + QStringLiteral("B;");
        QCOMPARE(sqlTextToRun(QStringLiteral("A;\n-- c\nB;"), selection), QStringLiteral("-- c\nB;"));
    }

    // The ";" inside a quoted text reaches the field whole.
    void scriptKeepsQuotedSemicolon() {
        test::TempDataFolder f;
        addCustomer(f.db, 1, QStringLiteral("Első"));
        test::ScriptedDialogs dialogs;
        const SqlRun run =
            runFreeSql(f.db, dialogs, QStringLiteral("UPDATE ugyfel SET kapcsolat='a;b' WHERE ugyfel=1;"));
        QVERIFY(run.ok);
        QCOMPARE(run.executed, 1);
        QCOMPARE(dialogs.asked, QStringList{QStringLiteral("info: SQL futtatás kész.")});
        QCOMPARE(f.db.queryText(QStringLiteral("SELECT kapcsolat FROM ugyfel WHERE ugyfel=1"), {}),
                 QStringLiteral("a;b"));
    }

    // Text after the last ";" is not run.
    void scriptWithoutFinalSemicolon() {
        test::TempDataFolder f;
        addCustomer(f.db, 1, QStringLiteral("Első"));
        test::ScriptedDialogs dialogs;
        const SqlRun run = runFreeSql(f.db, dialogs,
                                      QStringLiteral("UPDATE ugyfel SET kapcsolat='egy' WHERE ugyfel=1;\n"
                                                     "UPDATE ugyfel SET ugyfel_nev='kettő' WHERE ugyfel=1"));
        QVERIFY(run.ok);
        QCOMPARE(run.executed, 1);
        QCOMPARE(f.db.queryText(QStringLiteral("SELECT kapcsolat || '/' || ugyfel_nev FROM ugyfel"), {}),
                 QStringLiteral("egy/Első"));
    }

    // The first error stops the script with the engine's message; what ran
    // before it stays, what comes after it does not run.
    void scriptStopsAtFirstError() {
        test::TempDataFolder f;
        addCustomer(f.db, 1, QStringLiteral("Első"));
        test::ScriptedDialogs dialogs;
        QList<int> steps;
        const SqlRun run = runFreeSql(f.db, dialogs,
                                      QStringLiteral("UPDATE ugyfel SET kapcsolat='egy';\n"
                                                     "UPDATE nincsilyen SET x=1;\n"
                                                     "UPDATE ugyfel SET ugyfel_nev='három';"),
                                      [&](int done, int total) { steps << done * 10 + total; });
        QVERIFY(!run.ok);
        QCOMPARE(run.executed, 1);
        QCOMPARE(run.total, 3);
        QCOMPARE(steps, (QList<int>{3, 13}));
        QCOMPARE(dialogs.asked.size(), 1);
        QVERIFY2(dialogs.asked.first().startsWith(QStringLiteral("error: SQL hiba:\n")), qPrintable(dialogs.asked.first()));
        QVERIFY2(dialogs.asked.first().contains(QStringLiteral("no such table: nincsilyen")),
                 qPrintable(dialogs.asked.first()));
        QCOMPARE(f.db.queryText(QStringLiteral("SELECT kapcsolat || '/' || ugyfel_nev FROM ugyfel"), {}),
                 QStringLiteral("egy/Első"));
    }

    // A transaction the script begins itself is its own business while it
    // commits it; one left open (by an error or a missing COMMIT) is rolled
    // back and told, so that the folder's write lock is not kept.
    void scriptTransactions_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("message");
        QTest::newRow("committed") << "BEGIN; UPDATE ugyfel SET ugyfel_nev='B'; COMMIT;" << true << "B/"
                                   << "info: SQL futtatás kész.";
        QTest::newRow("error inside") << "UPDATE ugyfel SET kapcsolat='k'; BEGIN; UPDATE ugyfel SET ugyfel_nev='B';"
                                         " UPDATE nincs SET a=1; COMMIT;"
                                      << false << "A/k" << "visszagörgetve";
        QTest::newRow("no commit") << "BEGIN; UPDATE ugyfel SET ugyfel_nev='B';" << false << "A/"
                                   << "nem zárta le (COMMIT)";
    }
    void scriptTransactions() {
        QFETCH(QString, script);
        QFETCH(bool, ok);
        QFETCH(QString, names);
        QFETCH(QString, message);
        test::TempDataFolder f;
        addCustomer(f.db, 1, QStringLiteral("A"));
        test::ScriptedDialogs dialogs;
        const SqlRun run = runFreeSql(f.db, dialogs, script);
        QCOMPARE(run.ok, ok);
        QCOMPARE(dialogs.asked.size(), 1);
        QVERIFY2(dialogs.asked.first().contains(message), qPrintable(dialogs.asked.first()));
        QCOMPARE(f.db.queryText(QStringLiteral("SELECT ugyfel_nev || '/' || kapcsolat FROM ugyfel"), {}), names);
        // The program's own writes work again.
        Database::Transaction tx(f.db);
        f.db.execSql(QStringLiteral("UPDATE ugyfel SET kapcsolat='utána'"));
        tx.commit();
    }

    // A trigger made by a script is whole and works.
    void scriptCreatesTrigger() {
        test::TempDataFolder f;
        test::ScriptedDialogs dialogs;
        const SqlRun run = runFreeSql(
            f.db, dialogs,
            QStringLiteral("CREATE TABLE proba_lista (nev VARCHAR(50));\n"
                           "CREATE TRIGGER uj_ugyfel AFTER INSERT ON ugyfel BEGIN\n"
                           "  INSERT INTO proba_lista VALUES (NEW.ugyfel_nev);\n"
                           "  INSERT INTO proba_lista VALUES ('; vége');\n"
                           "END;\n"
                           "INSERT INTO ugyfel (ugyfel, ugyfel_nev) VALUES (5, 'Öt');"));
        QVERIFY2(run.ok, qPrintable(run.error));
        QCOMPARE(run.executed, 3);
        QCOMPARE(f.db.fillItems(QStringLiteral("SELECT nev FROM proba_lista ORDER BY rowid")),
                 (QStringList{QStringLiteral("Öt"), QStringLiteral("; vége")}));
    }

    // A query runs with the program's functions and collation, and may be
    // walked back and forth by a list.
    void query() {
        test::TempDataFolder f;
        addCustomer(f.db, 1, QStringLiteral("árvíz"));
        addCustomer(f.db, 2, QStringLiteral("Zsák"));
        addCustomer(f.db, 3, QStringLiteral("Ábel"));
        test::ScriptedDialogs dialogs;
        const SqlRun run = runFreeSql(
            f.db, dialogs,
            QStringLiteral("select upper(ugyfel_nev) as nev from ugyfel where ugyfel_nev like 'ÁRV%' or ugyfel > 1 "
                           "order by ugyfel_nev collate HU; -- by name"));
        QVERIFY2(run.ok, qPrintable(run.error));
        QCOMPARE(run.form, SqlForm::Query);
        QVERIFY(dialogs.asked.isEmpty());
        QStringList names;
        QSqlQuery q = f.db.select(run.select + QStringLiteral(" LIMIT 2 OFFSET 1"));
        while (q.next())
            names << q.value(QStringLiteral("nev")).toString();
        QCOMPARE(names, (QStringList{QStringLiteral("ÁRVÍZ"), QStringLiteral("ZSÁK")}));
        QCOMPARE(f.db.queryInt(QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(run.select), -1), 3);
    }

    // A query that hides a second statement behind its ";" runs nothing.
    void queryRunsOneStatement() {
        test::TempDataFolder f;
        addCustomer(f.db, 1, QStringLiteral("Első"));
        test::ScriptedDialogs dialogs;
        const SqlRun run = runFreeSql(f.db, dialogs, QStringLiteral("SELECT 1; DELETE FROM ugyfel;"));
        QVERIFY(!run.ok);
        QVERIFY(run.select.isEmpty());
        QCOMPARE(dialogs.askedOf(QStringLiteral("error")).size(), 1);
        QCOMPARE(f.db.queryInt(QStringLiteral("SELECT COUNT(*) FROM ugyfel"), -1), 1);
    }

    // Errors of a query and of a table name: "SQL hiba:" with the engine's
    // message, and nothing opened.
    void errors_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("query") << "SELECT * FROM nincsilyen" << "no such table: nincsilyen";
        QTest::newRow("query syntax") << "SELECT FROM" << "syntax error";
        QTest::newRow("table") << "TABLE:nincsilyen" << "no such table: nincsilyen";
        QTest::newRow("table name with a quote") << "TABLE:ugyfel\"x" << "no such table: ugyfel\"x";
        QTest::newRow("table without name") << "TABLE:" << "a tábla nevét kell megadni";
    }
    void errors() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        test::TempDataFolder f;
        test::ScriptedDialogs dialogs;
        const SqlRun run = runFreeSql(f.db, dialogs, text);
        QVERIFY(!run.ok);
        QCOMPARE(dialogs.asked.size(), 1);
        QVERIFY2(dialogs.asked.first().startsWith(QStringLiteral("error: SQL hiba:\n")), qPrintable(dialogs.asked.first()));
        QVERIFY2(dialogs.asked.first().contains(message), qPrintable(dialogs.asked.first()));
        QVERIFY(f.db.hasTable(QStringLiteral("ugyfel")));
    }

    void table() {
        test::TempDataFolder f;
        test::ScriptedDialogs dialogs;
        const SqlRun run = runFreeSql(f.db, dialogs, QStringLiteral("table:cikkszam\n"));
        QVERIFY(run.ok);
        QCOMPARE(run.form, SqlForm::Table);
        QCOMPARE(run.table, QStringLiteral("cikkszam"));
        QVERIFY(dialogs.asked.isEmpty());
    }
};

QTEST_GUILESS_MAIN(FreeSqlTest)
#include "freesql_test.moc"
