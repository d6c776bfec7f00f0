#include "cash/CashCommands.h"

#include "cash/CashBook.h"
#include "cash/CashPrint.h"
#include "common/Database.h"
#include "core/Settings.h"
#include "core/TextUtil.h"

#include <QDir>

namespace orvix {

namespace {

using namespace cli;

const QString kCashBook = QStringLiteral("cash-book");
const QString kDesk = QStringLiteral("--desk");
const QString kFrom = QStringLiteral("--from");
const QString kTo = QStringLiteral("--to");
const QString kCashVoucher = QStringLiteral("cash-voucher");
const QString kCashReport = QStringLiteral("cash-report");
const QString kOut = QStringLiteral("--out");

QString cashBookHelp() {
    return QStringLiteral(
        "Használat: Orvix_Szamla_Cli cash-book DIR --desk N --from DATE --to DATE\n"
        "\n"
        "Kiírja a DIR adatmappa N számú kasszájának a két dátum közötti (mindkettőt\n"
        "beleértve) pénztári tételeit pontosvesszővel tagolva, rögzítési sorrendben, egy\n"
        "fejléc-sor után: bizonylatszám, dátum, típus, bizonylat száma, bizonylat fajtája,\n"
        "összeg, záró egyenleg, ügyfél, megjegyzés. Kézi tételnél az összeg előjeles,\n"
        "bizonylatból készült tételnél előjel nélküli (az irányt a típus adja).\n"
        "A dátum alakja 2026-12-10 vagy 2026.12.10.\n"
        "\n"
        "Kilépési kódok: 0 siker, 1 az adatmappa nem olvasható, 2 hibás parancssor.");
}

// The desk and the period of --desk N --from DATE --to DATE; the error text
// of a bad command line.
std::optional<QString> deskAndPeriod(const Arguments& parsed, qint64& desk, QDate& from, QDate& to) {
    if (!parsed.has(kDesk))
        return QStringLiteral("hiányzik a kassza száma (--desk N).");
    if (const auto error = numberOption(parsed, kDesk, 0, 2147483647, desk))
        return error;
    return periodOptions(parsed, from, to);
}

// A desk the data folder knows: one in cassak, or one that has entries.
bool deskExists(Database& db, qint64 desk) {
    return db.queryInt(QStringLiteral("SELECT COUNT(*) FROM cassak WHERE cassak=?;"), 0, {desk}) > 0 ||
           db.queryInt(QStringLiteral("SELECT COUNT(*) FROM cassa WHERE cassak=?;"), 0, {desk}) > 0;
}

// The print setup of a command: the data folder's settings record.
PrintSetup commandPrintSetup(Database& db) {
    PrintSetup setup;
    setup.settings = loadSettings(db);
    return setup;
}

int runCashBook(const Arguments& parsed) {
    const QString& command = kCashBook;
    QString folder;
    if (const auto error = folderArgument(parsed, command, folder))
        return badArguments(command, *error);
    qint64 desk = -1;
    QDate from, to;
    if (const auto error = deskAndPeriod(parsed, desk, from, to))
        return badArguments(command, *error);
    return onFolder(QStringLiteral("cli-cash-book"), folder, Open::AsIs, [&](Database& db) -> int {
        if (!deskExists(db, desk)) {
            printError(QStringLiteral("Nem létező kassza: %1").arg(desk));
            return Failed;
        }
        for (const QString& line : CashBookLines(CashBookRows(db, desk, from, to)))
            print(line);
        return Success;
    });
}

QString cashVoucherHelp() {
    return QStringLiteral(
        "Használat: Orvix_Szamla_Cli cash-voucher DIR ENTRY --out FILE\n"
        "\n"
        "A DIR adatmappa ENTRY sorszámú pénztári tételének pénztárbizonylatát (két\n"
        "példány egy A4-es oldalon) PDF fájlba írja (FILE), ahogy a \"Kassza\" ablak\n"
        "nyomtatási képe mutatja. ENTRY a tétel gépi sorszáma (a \"Kassza\" ablak \"#\"\n"
        "oszlopa). A bizonylatszám (kassza + 1) × 100000 + a kassza saját sorszáma.\n"
        "\n"
        "Kilépési kódok: 0 siker, 1 nincs ilyen tétel, a tétel típusa hiányzik vagy a fájl\n"
        "nem írható, 2 hibás parancssor.");
}

int runCashVoucher(const Arguments& parsed) {
    const QString& command = kCashVoucher;
    if (const auto error = positionalArguments(
            parsed, 2, QStringLiteral("a cash-voucher parancs egy adatmappát és egy pénztári tétel sorszámát várja (DIR ENTRY).")))
        return badArguments(command, *error);
    const std::optional<qint64> entry = positiveKey(parsed.positional.at(1));
    if (!entry)
        return badArguments(command, QStringLiteral("a tétel sorszáma pozitív egész szám, nem \"%1\".")
                                         .arg(parsed.positional.at(1)));
    const QString out = parsed.value(kOut);
    if (out.trimmed().isEmpty())
        return badArguments(command, QStringLiteral("hiányzik a --out FILE: a PDF fájl neve."));
    return onFolder(
        QStringLiteral("cli-cash-voucher"), parsed.positional.at(0), Open::AsIs, [&](Database& db) -> int {
            const std::optional<CashVoucher> voucher = readCashVoucher(db, *entry);
            if (!voucher) {
                printError(cashVoucherProblem(db, *entry));
                return Failed;
            }
            QString error;
            if (!report::writePdf({layOutCashVoucher(db, commandPrintSetup(db), *voucher)}, out, &error)) {
                printError(error);
                return Failed;
            }
            print(QStringLiteral("%1: %2 számú pénztárbizonylat")
                      .arg(QDir::toNativeSeparators(out))
                      .arg(voucher->number));
            return Success;
        });
}

QString cashReportHelp() {
    return QStringLiteral(
        "Használat: Orvix_Szamla_Cli cash-report DIR --desk N --from DATE --to DATE --out FILE\n"
        "\n"
        "A DIR adatmappa N számú kasszájának a két dátum közötti (mindkettőt beleértve)\n"
        "pénztárjelentését (\"Cassa\") PDF fájlba írja (FILE): bizonylatszám, dátum, ügyfél,\n"
        "típus, összeg (kiadás negatív előjellel) és záró egyenleg tételenként.\n"
        "A dátum alakja 2026-12-10 vagy 2026.12.10.\n"
        "\n"
        "Kilépési kódok: 0 siker, 1 nem létező kassza, az adatmappa nem olvasható vagy a\n"
        "fájl nem írható, 2 hibás parancssor.");
}

int runCashReport(const Arguments& parsed) {
    const QString& command = kCashReport;
    QString folder;
    if (const auto error = folderArgument(parsed, command, folder))
        return badArguments(command, *error);
    qint64 desk = -1;
    QDate from, to;
    if (const auto error = deskAndPeriod(parsed, desk, from, to))
        return badArguments(command, *error);
    const QString out = parsed.value(kOut);
    if (out.trimmed().isEmpty())
        return badArguments(command, QStringLiteral("hiányzik a --out FILE: a PDF fájl neve."));
    return onFolder(QStringLiteral("cli-cash-report"), folder, Open::AsIs, [&](Database& db) -> int {
        if (!deskExists(db, desk)) {
            printError(QStringLiteral("Nem létező kassza: %1").arg(desk));
            return Failed;
        }
        const report::Document doc = layOutCashReport(db, commandPrintSetup(db), desk, from, to);
        QString error;
        if (!report::writePdf({doc}, out, &error)) {
            printError(error);
            return Failed;
        }
        print(QStringLiteral("%1: %2 oldal").arg(QDir::toNativeSeparators(out)).arg(doc.pageCount()));
        return Success;
    });
}

} // namespace

const cli::CommandTable& cashCommands() {
    static const CommandTable table{
        {kCashBook,
         QStringLiteral("DIR --desk N --from DATE --to DATE"),
         QStringLiteral("pénztárkönyv egy kasszára és időszakra"),
         cashBookHelp(),
         {{kDesk, kFrom, kTo}, {}, {}},
         runCashBook},
        {kCashVoucher,
         QStringLiteral("DIR ENTRY --out FILE"),
         QStringLiteral("egy pénztári tétel pénztárbizonylata PDF fájlba"),
         cashVoucherHelp(),
         {{kOut}, {}, {}},
         runCashVoucher},
        {kCashReport,
         QStringLiteral("DIR --desk N --from DATE --to DATE --out FILE"),
         QStringLiteral("pénztárjelentés (Cassa) egy kasszára és időszakra PDF fájlba"),
         cashReportHelp(),
         {{kDesk, kFrom, kTo, kOut}, {}, {}},
         runCashReport},
    };
    return table;
}

} // namespace orvix
