#include "warranty/WarrantyCommands.h"

#include "common/Database.h"
#include "core/Locale.h"
#include "core/Settings.h"
#include "invoicing/Documents.h"
#include "warranty/Warranty.h"

#include <QDir>

namespace orvix {

using namespace cli;

namespace {

const QString kWarranty = QStringLiteral("warranty");
const QString kSearch = QStringLiteral("warranty-search");
const QString kCard = QStringLiteral("warranty-card");
const QString kAddAll = QStringLiteral("--add-all");
const QString kOut = QStringLiteral("--out");

// Keeps the refusal of an action to report it as the command's failure.
class KeptError : public CommandDialogs<DocumentError> {
public:
    void error(const QString& text) override { refusal = text; }
    QString refusal;
};

int failed(const QString& text) {
    printError(text);
    return Failed;
}

// The rows as the window lists them, semicolon-separated.
void printRows(const std::vector<WarrantyRow>& rows) {
    print(QStringLiteral("sor;cikkszam;termek;gariido;gyartasi_szamok"));
    for (const WarrantyRow& r : rows)
        print(QStringList{QString::number(r.sor), r.cikkszam, r.cikkszam_nev, r.gariido, r.gari}.join(u';'));
}

void requireDocument(Database& db, qint64 key) {
    if (db.queryInt(QStringLiteral("SELECT COUNT(*) FROM szla WHERE szla=?"), 0, {key}) == 0)
        throw DocumentError(QStringLiteral("Nincs ilyen bizonylat: %1").arg(key));
}

int runWarranty(const Arguments& args) {
    QString folder;
    qint64 key = 0;
    if (const auto error = folderAndKey(args, kWarranty, folder, key))
        return badArguments(kWarranty, *error);
    return onFolder<DocumentError>(QStringLiteral("cli"), folder, Open::AsIs, [&](Database& db) -> int {
        requireDocument(db, key);
        if (args.has(kAddAll)) {
            KeptError dialogs;
            const int added = addAllWarrantyRows(db, dialogs, key);
            if (!dialogs.refusal.isEmpty())
                return failed(dialogs.refusal);
            print(QStringLiteral("%1 garanciasor készült.").arg(added));
        }
        printRows(warrantyRows(db, key));
        return Success;
    });
}

int runSearch(const Arguments& args) {
    if (const auto error = positionalArguments(
            args, 2, QStringLiteral("a warranty-search parancs egy adatmappát és a keresett gyártási számot várja "
                                    "(DIR TEXT; üres szöveg: minden sor).")))
        return badArguments(kSearch, *error);
    return onFolder(QStringLiteral("cli"), args.positional.at(0), Open::AsIs, [&](Database& db) -> int {
        print(QStringLiteral("szla;szamla;kiadva;sor;termek;ugyfel;gyartasi_szamok"));
        for (const WarrantyHit& h : searchWarranty(db, args.positional.at(1)))
            print(QStringList{QString::number(h.szla), h.szlaszam, formatDate(h.datKiadva), QString::number(h.sor),
                              h.cikkszamNev, h.ugyfelNev, h.gari}
                      .join(u';'));
        return Success;
    });
}

int runCard(const Arguments& args) {
    QString folder;
    qint64 key = 0;
    if (const auto error = folderAndKey(args, kCard, folder, key))
        return badArguments(kCard, *error);
    const QString out = args.value(kOut);
    if (out.trimmed().isEmpty())
        return badArguments(kCard, QStringLiteral("hiányzik a --out FILE: a PDF fájl neve."));
    return onFolder<DocumentError>(QStringLiteral("cli"), folder, Open::AsIs, [&](Database& db) -> int {
        const report::Document card = layOutWarrantyCard(db, loadSettings(db).garimegjegyzes, key);
        QString error;
        if (!report::writePdf({card}, out, &error))
            return failed(error);
        print(QStringLiteral("%1: %2 oldal").arg(QDir::toNativeSeparators(out)).arg(card.pageCount()));
        return Success;
    });
}

} // namespace

const CommandTable& warrantyCommands() {
    static const CommandTable table{
        {kWarranty, QStringLiteral("DIR KEY [--add-all]"), QStringLiteral("bizonylat garanciasorai"),
         QStringLiteral("Használat: Orvix_Szamla_Cli warranty DIR KEY [--add-all]\n"
                        "\n"
                        "A DIR adatmappa KEY kulcsú bizonylatának garanciasorait írja ki pontosvesszővel\n"
                        "tagolva. --add-all: előbb minden olyan tételhez sort készít, amelynek terméke\n"
                        "megvan a cikktörzsben (a termék garanciaidejével, gyártási szám nélkül); ha a\n"
                        "bizonylatnak már vannak garanciasorai, semmi nem változik (kilépési kód 1)."),
         {{}, {}, {kAddAll}}, runWarranty},
        {kSearch, QStringLiteral("DIR TEXT"), QStringLiteral("bizonylat keresése gyártási számra"),
         QStringLiteral("Használat: Orvix_Szamla_Cli warranty-search DIR TEXT\n"
                        "\n"
                        "Azokat a garanciasorokat írja ki (bizonylattal, dátummal, ügyféllel), amelyek\n"
                        "gyártási számai között bárhol szerepel TEXT (kis- és nagybetű, ékezet nem\n"
                        "számít; a % és az _ közönséges karakter). Üres TEXT: minden sor."),
         {}, runSearch},
        {kCard, QStringLiteral("DIR KEY --out FILE"), QStringLiteral("garanciajegy PDF fájlba"),
         QStringLiteral("Használat: Orvix_Szamla_Cli warranty-card DIR KEY --out FILE\n"
                        "\n"
                        "A DIR adatmappa KEY kulcsú bizonylatának garanciajegyét PDF fájlba írja."),
         {{kOut}}, runCard}};
    return table;
}

} // namespace orvix
