#include "analyses/AnalysisCommands.h"

#include "analyses/Histories.h"
#include "analyses/ListReports.h"
#include "analyses/PriceLists.h"
#include "analyses/Revenue.h"
#include "analyses/Sales.h"
#include "analyses/Turnover.h"
#include "common/Database.h"
#include "core/Locale.h"
#include "core/Settings.h"
#include "core/TextUtil.h"

#include <QDir>
#include <QImage>

namespace orvix {

using namespace cli;

namespace {

const QString kTurnover = QStringLiteral("turnover");
const QString kSales = QStringLiteral("sales");
const QString kRevenue = QStringLiteral("revenue");
const QString kHistory = QStringLiteral("history");
const QString kStatement = QStringLiteral("statement");
const QString kCategories = QStringLiteral("categories");
const QString kYear = QStringLiteral("--year");
const QString kFrom = QStringLiteral("--from");
const QString kTo = QStringLiteral("--to");
const QString kPdf = QStringLiteral("--pdf");
const QString kPng = QStringLiteral("--png");
const QString kGross = QStringLiteral("--gross");
const QString kCustomer = QStringLiteral("--customer");
const QString kProduct = QStringLiteral("--product");
const QString kMailBody = QStringLiteral("--mail-body");
const QString kPriceList = QStringLiteral("price-list");
const QString kLayout = QStringLiteral("--layout");
const QString kUngrouped = QStringLiteral("--ungrouped");
const QString kOut = QStringLiteral("--out");
const QString kLabels = QStringLiteral("labels");
const QString kVatReport = QStringLiteral("vat-report");

const QString kExitCodes = QStringLiteral("\n\nKilépési kódok: 0 siker, 1 az adatmappa nem olvasható vagy a fájl nem írható,\n"
                                          "2 hibás parancssor.");

// A number as the lists print it: the shortest general form with the
// decimal comma.
QString num(double v) {
    return formatFloat(QString(), v);
}

// A file option given without a name: what follows it ("PDF fájl").
std::optional<QString> fileOption(const Arguments& parsed, const QString& name, const QString& what) {
    if (parsed.has(name) && parsed.value(name).trimmed().isEmpty())
        return QStringLiteral("a %1 után a %2 neve következik.").arg(name, what);
    return std::nullopt;
}

std::optional<QString> pdfOption(const Arguments& parsed) {
    return fileOption(parsed, kPdf, QStringLiteral("PDF fájl"));
}

std::optional<QString> pngOption(const Arguments& parsed) {
    return fileOption(parsed, kPng, QStringLiteral("kép fájl"));
}

// The months of --from YYYYMM --to YYYYMM: both given, from not after to.
std::optional<QString> monthOptions(const Arguments& parsed, QDate& from, QDate& to) {
    QDate* months[2] = {&from, &to};
    const QString names[2] = {kFrom, kTo};
    for (int i = 0; i < 2; ++i) {
        if (!parsed.has(names[i]))
            return QStringLiteral("hiányzik a(z) %1 hónap (ÉÉÉÉHH).").arg(names[i]);
        const std::optional<QDate> month = parseMonth(parsed.value(names[i]));
        if (!month)
            return QStringLiteral("érvénytelen hónap: \"%1\" (például 202612).").arg(parsed.value(names[i]));
        *months[i] = *month;
    }
    if (from > to)
        return QStringLiteral("a --from hónap nem lehet későbbi a --to hónapnál.");
    return std::nullopt;
}

// The first of the errors of a command line (all checked, told in order) as
// a bad command line: exit code 2; nothing when there is none.
std::optional<int> badCommandLine(const QString& command,
                                  std::initializer_list<std::optional<QString>> errors) {
    for (const std::optional<QString>& error : errors)
        if (error)
            return badArguments(command, *error);
    return std::nullopt;
}

// Saves the chart as PNG: 0, or 1 after the message when it cannot be
// written.
int savePng(const QImage& image, const QString& path) {
    if (image.save(path, "PNG"))
        return Success;
    printError(QStringLiteral("A kép nem írható: %1").arg(QDir::toNativeSeparators(path)));
    return Failed;
}

// Writes the report as a PDF file: 0, or 1 after the message when the file
// cannot be written.
int writePdfFile(const QString& path, const report::Document& doc) {
    QString error;
    if (!report::writePdf({doc}, path, &error)) {
        printError(error);
        return Failed;
    }
    return Success;
}

// Writes the report as PDF when --pdf names a file.
int pdfResult(const Arguments& parsed, const std::function<report::Document()>& layOut) {
    return parsed.has(kPdf) ? writePdfFile(parsed.value(kPdf), layOut()) : int(Success);
}

int runTurnover(const Arguments& parsed) {
    QString folder;
    qint64 year = 0;
    if (const auto bad =
            badCommandLine(kTurnover, {folderArgument(parsed, kTurnover, folder),
                                       parsed.has(kYear) ? numberOption(parsed, kYear, 1, 9999, year)
                                                         : QStringLiteral("hiányzik az év (--year Y)."),
                                       pdfOption(parsed)}))
        return *bad;
    return onFolder(QStringLiteral("cli-turnover"), folder, Open::AsIs, [&](Database& db) {
        generateTurnover(db, int(year));
        QStringList head{QStringLiteral("cikkszam"), QStringLiteral("megnevezes"), QStringLiteral("kategoria")};
        for (int m = 1; m <= 12; ++m)
            head << QStringLiteral("h%1").arg(m);
        head << QStringLiteral("hatlag") << QStringLiteral("hossz");
        for (int m = 1; m <= 12; ++m)
            head << QStringLiteral("hn%1").arg(m);
        head << QStringLiteral("hnatlag") << QStringLiteral("hnossz");
        print(head.join(u';'));
        for (const TurnoverRow& r : turnoverRows(db)) {
            QStringList cells{r.cikkszam, r.cikkszam_nev, r.kategoria};
            for (double v : r.h)
                cells << num(v);
            cells << num(r.hatlag) << num(r.hossz);
            for (double v : r.hn)
                cells << num(v);
            cells << num(r.hnatlag) << num(r.hnossz);
            print(cells.join(u';'));
        }
        return pdfResult(parsed, [&] {
            return layOutTurnoverReport(db, loadSettings(db), turnoverPanelText(int(year)), TurnoverPage::Quantity);
        });
    });
}

int runSales(const Arguments& parsed) {
    QString folder;
    QDate from, to;
    if (const auto bad = badCommandLine(kSales, {folderArgument(parsed, kSales, folder),
                                                 periodOptions(parsed, from, to), pdfOption(parsed)}))
        return *bad;
    return onFolder(QStringLiteral("cli-sales"), folder, Open::AsIs, [&](Database& db) {
        const std::vector<SalesRow> rows = sales(db, from, to);
        if (parsed.has(kMailBody)) {
            QString body = salesMailBody(rows, salesPanelText(from, to));
            body.chop(1);
            print(body);
        } else {
            print(QStringLiteral("cikkszam;megnevezes;mennyiseg;netto;brutto"));
            for (const SalesRow& r : rows)
                print(QStringList{r.cikkszam, r.cikkszam_nev, num(r.odb), num(r.netto), num(r.brutto)}.join(u';'));
        }
        return pdfResult(parsed, [&] { return layOutSalesReport(db, loadSettings(db), from, to); });
    });
}

int runRevenue(const Arguments& parsed) {
    QString folder;
    QDate first, last;
    if (const auto bad = badCommandLine(kRevenue, {folderArgument(parsed, kRevenue, folder),
                                                   monthOptions(parsed, first, last), pngOption(parsed),
                                                   pdfOption(parsed)}))
        return *bad;
    return onFolder(QStringLiteral("cli-revenue"), folder, Open::AsIs, [&](Database& db) {
        const std::vector<MonthSum> sums = revenueSums(db, first, last);
        print(QStringLiteral("idoszak;netto;brutto"));
        for (const MonthSum& s : sums)
            print(QStringList{s.idoszak, num(s.netto), num(s.brutto)}.join(u';'));
        if (parsed.has(kPng) &&
            savePng(revenueChartImage(sums, parsed.has(kGross)), parsed.value(kPng)) != Success)
            return int(Failed);
        return pdfResult(parsed, [&] { return layOutRevenueReport(db, first, last); });
    });
}

int runHistory(const Arguments& parsed) {
    QString folder;
    qint64 customer = 0;
    const QString product = parsed.value(kProduct).trimmed();
    QDate from, to;
    // A product's history may be of all time: no dates at all.
    const bool allTime = parsed.has(kProduct) && !parsed.has(kFrom) && !parsed.has(kTo);
    if (const auto bad = badCommandLine(
            kHistory,
            {folderArgument(parsed, kHistory, folder),
             parsed.has(kCustomer) == parsed.has(kProduct)
                 ? QStringLiteral("a --customer N és a --product CODE közül pontosan egyet kell megadni.")
                 : std::optional<QString>(),
             numberOption(parsed, kCustomer, 0, 2147483647, customer),
             parsed.has(kProduct) && product.isEmpty()
                 ? QStringLiteral("a --product után a cikkszám következik.")
                 : std::optional<QString>(),
             allTime ? std::nullopt : periodOptions(parsed, from, to), pdfOption(parsed)}))
        return *bad;
    return onFolder(QStringLiteral("cli-history"), folder, Open::AsIs, [&](Database& db) {
        if (parsed.has(kCustomer)) {
            print(QStringLiteral("szla;kiadva;fizhat;tipus;tipus_nev;szamla;netto;brutto;hatralek;fizetve"));
            for (const CustomerHistoryRow& r : customerHistory(db, customer, from, to))
                print(QStringList{QString::number(r.szla), formatDate(r.dat_kiadva), formatDate(r.dat_fizhat),
                                  r.szlatip, r.szlatip_nev, QString::number(r.szlaszam), num(r.netto),
                                  num(r.brutto), num(r.hatralek), r.fizetve}
                          .join(u';'));
            return pdfResult(parsed,
                             [&] { return layOutCustomerHistoryReport(db, loadSettings(db), customer, from, to); });
        }
        std::optional<Period> within;
        if (from.isValid())
            within = Period{from, to};
        print(QStringLiteral("szla;tipus;szamla;kiadva;ugyfel;sor;db;egysar;netto;afa;brutto"));
        for (const ProductHistoryRow& r : productHistory(db, product, {}, within))
            print(QStringList{QString::number(r.szla), r.prntip, QString::number(r.szlaszam),
                              formatDate(r.dat_kiadva), r.ugyfel_nev, QString::number(r.sor), num(r.db),
                              num(r.egysar), num(r.netto), num(r.afa), num(r.brutto)}
                      .join(u';'));
        if (parsed.has(kPdf) && !within)
            within = Period{QDate(1900, 1, 1), QDate(9999, 12, 31)};
        return pdfResult(parsed, [&] { return layOutProductHistoryReport(db, product, within->from, within->to); });
    });
}

int runStatement(const Arguments& parsed) {
    QString folder;
    qint64 n = 0;
    if (const auto bad = badCommandLine(kStatement, {folderArgument(parsed, kStatement, folder),
                                                     numberOption(parsed, kCustomer, 0, 2147483647, n),
                                                     pdfOption(parsed)}))
        return *bad;
    const std::optional<qint64> customer = parsed.has(kCustomer) ? std::optional<qint64>(n) : std::nullopt;
    return onFolder(QStringLiteral("cli-statement"), folder, Open::AsIs, [&](Database& db) {
        print(QStringLiteral("ugyfel;ugyfel_nev;szamla;tipus;kiadva;fizhat;brutto;eddig_fizetve;hatralek"));
        for (const StatementRow& r : accountStatement(db, customer))
            print(QStringList{QString::number(r.ugyfel), r.ugyfel_nev, QString::number(r.szlaszam), r.prntip,
                              formatDate(r.dat_kiadva), formatDate(r.dat_fizhat), num(r.brutto),
                              num(r.penzfizetve), num(r.hatralek)}
                      .join(u';'));
        return pdfResult(parsed, [&] { return layOutAccountStatement(db, loadSettings(db), customer); });
    });
}

int runCategories(const Arguments& parsed) {
    QString folder;
    QDate from, to;
    if (const auto bad = badCommandLine(kCategories, {folderArgument(parsed, kCategories, folder),
                                                      periodOptions(parsed, from, to), pngOption(parsed)}))
        return *bad;
    return onFolder(QStringLiteral("cli-categories"), folder, Open::AsIs, [&](Database& db) {
        const std::vector<CategoryShare> shares = categoryDistribution(db, from, to);
        print(QStringLiteral("kategoria;osszar"));
        for (const CategoryShare& s : shares)
            print(s.kategoria + u';' + num(s.osszar));
        return parsed.has(kPng) ? savePng(categoryChartImage(shares), parsed.value(kPng)) : int(Success);
    });
}

// The PDF file of --out, which these commands require.
std::optional<QString> outOption(const Arguments& parsed) {
    if (parsed.value(kOut).trimmed().isEmpty())
        return QStringLiteral("hiányzik a PDF fájl neve (--out FILE.pdf).");
    return std::nullopt;
}

int writeOut(const Arguments& parsed, const report::Document& doc) {
    return writePdfFile(parsed.value(kOut), doc);
}

int runPriceList(const Arguments& parsed) {
    QString folder;
    if (const auto error = folderArgument(parsed, kPriceList, folder))
        return badArguments(kPriceList, *error);
    PriceListOptions options;
    const QString layout = parsed.value(kLayout).trimmed();
    if (layout == QLatin1String("detailed"))
        options.layout = PriceListLayout::Detailed;
    else if (layout == QLatin1String("retail"))
        options.layout = PriceListLayout::Retail;
    else if (layout == QLatin1String("compact"))
        options.layout = PriceListLayout::Compact;
    else
        return badArguments(kPriceList, parsed.has(kLayout)
                                            ? QStringLiteral("ismeretlen elrendezés: \"%1\" (detailed, retail vagy compact).").arg(layout)
                                            : QStringLiteral("hiányzik az elrendezés (--layout detailed|retail|compact)."));
    options.net = !parsed.has(kGross);
    options.grouped = !parsed.has(kUngrouped);
    for (const QString& name : {kFrom, kTo})
        if (!parsed.has(name))
            return badArguments(kPriceList, QStringLiteral("hiányzik a(z) %1 kategória.").arg(name));
    options.from = parsed.value(kFrom).trimmed();
    options.to = parsed.value(kTo).trimmed();
    if (const auto error = outOption(parsed))
        return badArguments(kPriceList, *error);
    return onFolder(QStringLiteral("cli-price-list"), folder, Open::AsIs, [&](Database& db) {
        return writeOut(parsed, layOutPriceList(db, loadSettings(db), options));
    });
}

int runLabels(const Arguments& parsed) {
    QString folder;
    if (const auto error = folderArgument(parsed, kLabels, folder))
        return badArguments(kLabels, *error);
    const QString name = parsed.value(kLayout).trimmed();
    if (name.isEmpty())
        return badArguments(kLabels, QStringLiteral("hiányzik a címke elrendezés neve (--layout NAME)."));
    if (const auto error = outOption(parsed))
        return badArguments(kLabels, *error);
    return onFolder(QStringLiteral("cli-labels"), folder, Open::AsIs, [&](Database& db) {
        const std::optional<LabelSheet> sheet = labelSheetNamed(db, name);
        if (!sheet) {
            printError(QStringLiteral("Nincs ilyen címke elrendezés: \"%1\".").arg(name));
            return int(Failed);
        }
        if (const auto error = labelSheetError(*sheet)) {
            printError(*error);
            return int(Failed);
        }
        return writeOut(parsed, layOutLabels(db, *sheet));
    });
}

int runVatReport(const Arguments& parsed) {
    QString folder;
    if (const auto error = folderArgument(parsed, kVatReport, folder))
        return badArguments(kVatReport, *error);
    QDate from, to;
    if (const auto error = periodOptions(parsed, from, to))
        return badArguments(kVatReport, *error);
    if (const auto error = outOption(parsed))
        return badArguments(kVatReport, *error);
    return onFolder(QStringLiteral("cli-vat-report"), folder, Open::AsIs, [&](Database& db) {
        return writeOut(parsed, layOutVatByRate(db, loadSettings(db), from, to));
    });
}

} // namespace

const CommandTable& analysisCommands() {
    static const CommandTable table{
        {kTurnover, QStringLiteral("DIR --year Y [--pdf FILE]"), QStringLiteral("forgalom elemzés egy évre"),
         QStringLiteral("Használat: Orvix_Szamla_Cli turnover DIR --year Y [--pdf FILE]\n"
                        "\n"
                        "Elkészíti a DIR adatmappa Y évének forgalom elemzését (a termékek havi\n"
                        "mennyiségei és nettó bevételei, átlaguk és összegük a cikktörzsben, egy\n"
                        "lépésben: hiba esetén az előző elemzés adatai maradnak), majd kiírja a nem\n"
                        "törölt termékek sorait pontosvesszővel tagolva, cikkszám szerint.\n"
                        "--pdf FILE: a \"Forgalom elemzés\" lista (mennyiségek) PDF fájlba.") +
             kExitCodes,
         {{kYear, kPdf}}, runTurnover},
        {kSales, QStringLiteral("DIR --from D --to D [--mail-body] [--pdf FILE]"),
         QStringLiteral("értékesítések termékenként"),
         QStringLiteral("Használat: Orvix_Szamla_Cli sales DIR --from D --to D [--mail-body] [--pdf FILE]\n"
                        "\n"
                        "A két dátum között (mindkettőt beleértve) kiadott, könyvelt bizonylatok\n"
                        "tételeit összegzi termékenként (mennyiség, nettó, bruttó), cikkszám szerint,\n"
                        "pontosvesszővel tagolva. --mail-body: az e-mailben küldött szöveget írja ki.\n"
                        "--pdf FILE: az \"Értékesítések\" lista PDF fájlba.\n"
                        "A dátum alakja 2026-12-10 vagy 2026.12.10.") +
             kExitCodes,
         {{kFrom, kTo, kPdf}, {}, {kMailBody}}, runSales},
        {kRevenue, QStringLiteral("DIR --from YYYYMM --to YYYYMM [--gross] [--png FILE] [--pdf FILE]"),
         QStringLiteral("árbevétel havonta"),
         QStringLiteral("Használat: Orvix_Szamla_Cli revenue DIR --from YYYYMM --to YYYYMM [--gross]\n"
                        "                               [--png FILE] [--pdf FILE]\n"
                        "\n"
                        "A két hónap között (mindkettőt beleértve) kiadott, könyvelt, nem sztornózott\n"
                        "számlák, helyesbítő számlák és érvénytelenítő okiratok nettó és bruttó összegét\n"
                        "írja ki havonta, pontosvesszővel tagolva. --png FILE: a nettó (--gross: a bruttó)\n"
                        "árbevétel grafikonja PNG képként; --pdf FILE: az \"Árbevétel alakulása\" lista.") +
             kExitCodes,
         {{kFrom, kTo, kPng, kPdf}, {}, {kGross}}, runRevenue},
        {kHistory, QStringLiteral("DIR --customer N|--product CODE [--from D --to D] [--pdf FILE]"),
         QStringLiteral("ügyféltörténet vagy cikktörténet"),
         QStringLiteral("Használat: Orvix_Szamla_Cli history DIR --customer N --from D --to D [--pdf FILE]\n"
                        "       Orvix_Szamla_Cli history DIR --product CODE [--from D --to D] [--pdf FILE]\n"
                        "\n"
                        "--customer N: az N számú ügyfél két dátum között kiadott, könyvelt, nem\n"
                        "sztornózott bizonylatai. --product CODE: a termék minden bizonylattétele\n"
                        "(sztornózott és nem könyvelt bizonylatoké is), dátumok megadásával csak az\n"
                        "időszaké. Pontosvesszővel tagolva; --pdf FILE: az \"Ügyféltörténet\", illetve a\n"
                        "\"Cikktörténet\" lista PDF fájlba. A dátum alakja 2026-12-10 vagy 2026.12.10.") +
             kExitCodes,
         {{kCustomer, kProduct, kFrom, kTo, kPdf}}, runHistory},
        {kStatement, QStringLiteral("DIR [--customer N] [--pdf FILE]"), QStringLiteral("ügyfél folyószámla"),
         QStringLiteral("Használat: Orvix_Szamla_Cli statement DIR [--customer N] [--pdf FILE]\n"
                        "\n"
                        "A ki nem fizetett, könyvelt, nem sztornózott számlák, helyesbítő számlák és\n"
                        "érvénytelenítő okiratok ügyfelenként (--customer N: csak az N számú ügyfélé),\n"
                        "pontosvesszővel tagolva: bruttó, eddig fizetve, hátralék. --pdf FILE: az\n"
                        "\"Ügyfél folyószámla\" lista PDF fájlba.") +
             kExitCodes,
         {{kCustomer, kPdf}}, runStatement},
        {kCategories, QStringLiteral("DIR --from D --to D [--png FILE]"),
         QStringLiteral("értékesítés megoszlása kategóriánként"),
         QStringLiteral("Használat: Orvix_Szamla_Cli categories DIR --from D --to D [--png FILE]\n"
                        "\n"
                        "A két dátum között kiadott, könyvelt, nem sztornózott számlák nettó\n"
                        "értékesítése termékkategóriánként, pontosvesszővel tagolva (a kategória\n"
                        "nélküli termékek egy üres nevű sorban). --png FILE: a kördiagram PNG képként.\n"
                        "A dátum alakja 2026-12-10 vagy 2026.12.10.") +
             kExitCodes,
         {{kFrom, kTo, kPng}}, runCategories},
        {kPriceList, QStringLiteral("DIR --layout L [--gross] [--ungrouped] --from CAT --to CAT --out FILE"),
         QStringLiteral("árlista PDF fájlba"),
         QStringLiteral("Használat: Orvix_Szamla_Cli price-list DIR --layout detailed|retail|compact [--gross]\n"
                        "                               [--ungrouped] --from CAT --to CAT --out FILE.pdf\n"
                        "\n"
                        "Az \"Árlista nyomtatás\" listája a két kategóriakód között (mindkettőt\n"
                        "beleértve) a nem törölt termékekről: detailed a részletes lista (egység, nettó\n"
                        "és bruttó ár), retail a két oszlopos lista egy árral (nettó, --gross: bruttó),\n"
                        "compact a négy oszlopos tömör lista. --ungrouped: kategóriák szerinti\n"
                        "csoportosítás nélkül (a tömör lista ekkor név szerint rendezett).") +
             kExitCodes,
         {{kLayout, kFrom, kTo, kOut}, {}, {kGross, kUngrouped}}, runPriceList},
        {kLabels, QStringLiteral("DIR --layout NAME --out FILE"), QStringLiteral("vevők címkéi PDF fájlba"),
         QStringLiteral("Használat: Orvix_Szamla_Cli labels DIR --layout NAME --out FILE.pdf\n"
                        "\n"
                        "Minden vevő (a törölteké is) címkéje név szerint, a NAME nevű címke\n"
                        "elrendezés (oszlopszám, címkemagasság, oldal- és felső margó) szerint.") +
             kExitCodes,
         {{kLayout, kOut}}, runLabels},
        {kVatReport, QStringLiteral("DIR --from D --to D --out FILE"), QStringLiteral("számlaérték ÁFA kulcsonként PDF fájlba"),
         QStringLiteral("Használat: Orvix_Szamla_Cli vat-report DIR --from D --to D --out FILE.pdf\n"
                        "\n"
                        "A könyvelt számlák, helyesbítő számlák és érvénytelenítő okiratok (a\n"
                        "sztornózottak is), amelyek teljesítési dátuma a két dátum közé esik,\n"
                        "ÁFA kulcsonkénti adóalappal és adóval. A dátum alakja 2026-12-10 vagy 2026.12.10.") +
             kExitCodes,
         {{kFrom, kTo, kOut}}, runVatReport}};
    return table;
}

} // namespace orvix
