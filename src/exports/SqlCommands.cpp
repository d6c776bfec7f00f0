#include "exports/SqlCommands.h"

#include "common/Database.h"
#include "core/BatchDialogs.h"
#include "exports/FreeSql.h"

#include <QFile>
#include <QSqlRecord>

#include <cstdio>

namespace orvix {

using namespace cli;

namespace {

const QString kSql = QStringLiteral("sql");
const QString kHeader = QStringLiteral("--header");

QString help() {
    return QStringLiteral(
        "Használat: Orvix_Szamla_Cli sql DIR [--header]\n"
        "\n"
        "A szabványos bemenetről olvasott SQL-t futtatja a DIR adatmappán, a\n"
        "\"Szabad lekérdezés\" ablak szabályaival:\n"
        "  SELECT …        lekérdezés: a sorai pontosvesszővel elválasztva a kimenetre\n"
        "                  kerülnek (a --header az oszlopneveket is kiírja elöl);\n"
        "  TABLE:név       a tábla minden sora, ugyanígy;\n"
        "  minden más      utasítások sora, tranzakció nélkül, egymás után.\n"
        "Egy utasítás ott ér véget, ahol az adatbázismotor szerint is: az idézett\n"
        "szövegben, megjegyzésben vagy trigger törzsében álló \";\" nem vág. Az utolsó\n"
        "\";\" utáni szöveg nem fut le. Az első hibánál a futás megáll; a már lefutott\n"
        "utasítások megmaradnak.\n"
        "\n"
        "Kilépési kód: 0 siker; 1 hiba, semmi sem változott; 2 hibás parancssor;\n"
        "3 a szkript hibánál megállt, az előtte lefutott utasítások megmaradtak.");
}

// One value of a row: quoted when it holds the delimiter, a quote or a line
// break, so that the line can be read back.
QString field(const QVariant& value) {
    if (value.isNull())
        return {};
    QString text = value.toString();
    if (text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n')) ||
        text.contains(QLatin1Char('\r'))) {
        text.replace(QLatin1String("\""), QLatin1String("\"\""));
        text = QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

// Prints the rows of an executed query; false when the engine failed on a row.
bool printRows(QSqlQuery& query, bool header) {
    const QSqlRecord record = query.record();
    if (header) {
        QStringList names;
        for (int i = 0; i < record.count(); ++i)
            names << field(record.fieldName(i));
        print(names.join(QLatin1Char(';')));
    }
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < record.count(); ++i)
            values << field(query.value(i));
        print(values.join(QLatin1Char(';')));
    }
    if (query.lastError().isValid()) {
        printError(sqlErrorText(query.lastError().text()));
        return false;
    }
    return true;
}

int runSql(const Arguments& args) {
    QString folder;
    if (const auto error = folderArgument(args, kSql, folder))
        return badArguments(kSql, *error);
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        printError(QStringLiteral("a szabványos bemenet nem olvasható."));
        return Failed;
    }
    const QString text = QString::fromUtf8(in.readAll());
    if (text.trimmed().isEmpty()) {
        printError(QStringLiteral("a szabványos bemenet üres: nincs futtatandó SQL."));
        return Failed;
    }

    return onFolder(QStringLiteral("cli"), folder, Open::AsIs, [&](Database& db) -> int {
        CommandDialogs<DbError> dialogs;
        const SqlRun run = runFreeSql(db, dialogs, text);
        if (!run.ok)
            return run.form == SqlForm::Script && run.executed > 0 ? Stopped : Failed;
        if (run.form == SqlForm::Script)
            return Success;
        QSqlQuery rows = db.select(run.form == SqlForm::Query ? run.select : sqlTableSelect(db, run.table));
        return printRows(rows, args.has(kHeader)) ? Success : Failed;
    });
}

} // namespace

const CommandTable& sqlCommands() {
    static const CommandTable table{{kSql, QStringLiteral("DIR [--header] < FILE.sql"),
                                     QStringLiteral("SQL futtatása a szabványos bemenetről (Szabad lekérdezés)"), help(),
                                     {{}, {}, {kHeader}}, runSql}};
    return table;
}

} // namespace orvix
