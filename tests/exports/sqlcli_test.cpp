// "sql DIR" as a user runs it: the real command-line program reading its SQL
// from standard input, its output, its exit codes and the folder it leaves.
#include "common/Database.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvix;

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

class SqlCliTest : public QObject {
    Q_OBJECT

    QString m_program;
    QTemporaryDir m_dir;
    QString m_folder;

    Run run(const QStringList& args, const QString& input) {
        QProcess p;
        p.start(m_program, args);
        p.write(input.toUtf8());
        p.closeWriteChannel();
        if (!p.waitForFinished(120000))
            return {};
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    Run sql(const QString& input, const QStringList& extra = {}) {
        return run(QStringList{QStringLiteral("sql"), m_folder} + extra, input);
    }
    QString text(const QString& select) {
        Database db(QStringLiteral("sqlcli_check"));
        db.open(m_folder);
        return db.queryText(select, QStringLiteral("<nincs>"));
    }

private Q_SLOTS:
    void initTestCase() {
        m_program = qEnvironmentVariable("ORVIX_CLI");
        if (m_program.isEmpty())
            QSKIP("ORVIX_CLI (the path of Orvix_Szamla_Cli) is not set");
        QVERIFY(m_dir.isValid());
        m_folder = m_dir.filePath(QStringLiteral("Data"));
        const Run init = run({QStringLiteral("init"), m_folder}, {});
        QVERIFY2(init.exitCode == 0, qPrintable(init.err));
    }

    // A script keeps the ";" of a quoted text, runs with the program's
    // functions, and tells that it is done on the error output only.
    void script() {
        const Run r = sql(QStringLiteral(
            "INSERT INTO ugyfel (ugyfel, ugyfel_nev, kapcsolat) VALUES (1, 'árvíz', 'a;b');\n"
            "-- the second customer; named in capitals\n"
            "INSERT INTO ugyfel (ugyfel, ugyfel_nev, kapcsolat) VALUES (2, UPPER('zsák'), NULL);\n"
            "INSERT INTO ugyfel_cim (ugyfel_cim, ugyfel, irsz, varos, cim) VALUES (1, 1, '1111', 'Budapest', 'Fő u. 1.');\n"
            "UPDATE ugyfel SET kapcsolat='nem fut le'"));
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.contains(QStringLiteral("SQL futtatás kész.")), qPrintable(r.err));
        QCOMPARE(text(QStringLiteral("SELECT kapcsolat FROM ugyfel WHERE ugyfel=1")), QStringLiteral("a;b"));
        QCOMPARE(text(QStringLiteral("SELECT ugyfel_nev FROM ugyfel WHERE ugyfel=2")), QStringLiteral("ZSÁK"));
    }

    // Rows of a query (lower case) or a table, ";"-separated, values holding
    // the delimiter or a quote quoted, empty values empty.
    void rows_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("out");
        QTest::newRow("query") << "select ugyfel, ugyfel_nev, kapcsolat from ugyfel order by ugyfel_nev collate HU;"
                               << QStringList{} << "1;árvíz;\"a;b\"\n2;ZSÁK;\n";
        QTest::newRow("query with header and a quote")
            << "SELECT 'say \"hi\"' AS a, 1.5 AS b" << QStringList{"--header"} << "a;b\n\"say \"\"hi\"\"\";1.5\n";
        QTest::newRow("table") << "TABLE:ugyfel_cim" << QStringList{"--header"} << "ugyfel_cim;ugyfel;irsz;varos;cim;nev\n1;1;1111;Budapest;Fő u. 1.;\n";
    }
    void rows() {
        QFETCH(QString, input);
        QFETCH(QStringList, extra);
        QFETCH(QString, out);
        const Run r = sql(input, extra);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.out, out);
        QCOMPARE(r.exitCode, 0);
    }

    // Failures: the engine's message after "SQL hiba:"; a script stopped
    // part-way keeps what ran before (exit 3), a failure before anything ran
    // changes nothing (exit 1); a bad command line is exit 2.
    void failures_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("kapcsolat");
        QTest::newRow("stopped part-way")
            << QStringList{} << "UPDATE ugyfel SET kapcsolat='x' WHERE ugyfel=2; UPDATE nincs SET a=1; UPDATE ugyfel SET kapcsolat='y';"
            << 3 << "no such table: nincs" << "x";
        QTest::newRow("first statement fails")
            << QStringList{} << "UPDATE nincs SET a=1; UPDATE ugyfel SET kapcsolat='z';" << 1 << "SQL hiba:" << "x";
        QTest::newRow("query") << QStringList{} << "SELECT * FROM nincs" << 1 << "no such table: nincs" << "x";
        QTest::newRow("table") << QStringList{} << "TABLE:nincs" << 1 << "no such table: nincs" << "x";
        QTest::newRow("empty input") << QStringList{} << "  \n" << 1 << "nincs futtatandó SQL" << "x";
        QTest::newRow("no folder") << QStringList{"sql"} << "SELECT 1" << 2 << "mappát vár" << "x";
        QTest::newRow("not a data folder") << QStringList{"sql", "/nonexistent/orvix"} << "SELECT 1" << 1 << ""
                                          << "x";
    }
    void failures() {
        QFETCH(QStringList, args);
        QFETCH(QString, input);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QFETCH(QString, kapcsolat);
        const Run r = args.isEmpty() ? sql(input) : run(args, input);
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.contains(message) && !r.err.isEmpty(), qPrintable(r.err));
        QCOMPARE(text(QStringLiteral("SELECT kapcsolat FROM ugyfel WHERE ugyfel=2")), kapcsolat);
    }
};

QTEST_GUILESS_MAIN(SqlCliTest)
#include "sqlcli_test.moc"
