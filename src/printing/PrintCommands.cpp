#include "printing/PrintCommands.h"

#include "common/Database.h"
#include "common/IniFile.h"
#include "core/Mail.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "core/TextUtil.h"
#include "invoicing/Documents.h"
#include "printing/FormsPrint.h"
#include "printing/InvoicePrint.h"
#include "printing/SendCopy.h"

#include <QCoreApplication>
#include <QDir>

namespace orvix {

using namespace cli;

namespace {

const QString kPrintPdf = QStringLiteral("print-pdf");
const QString kSendCopy = QStringLiteral("send-copy");
const QString kOut = QStringLiteral("--out");
const QString kLayout = QStringLiteral("--layout");
const QString kCopy = QStringLiteral("--copy");
const QString kDeliveryNote = QStringLiteral("--delivery-note");
const QString kEnvelope = QStringLiteral("envelope");
const QString kCoupon = QStringLiteral("coupon");
const QString kWithInvoice = QStringLiteral("--with-invoice");

QString help() {
    return QStringLiteral(
        "Használat: Orvix_Szamla_Cli print-pdf DIR KEY --out FILE [--copy] [--layout 1|2|receipt]\n"
        "           Orvix_Szamla_Cli print-pdf DIR KEY --delivery-note --out FILE\n"
        "\n"
        "A DIR adatmappa KEY kulcsú bizonylatát PDF fájlba írja (FILE) a nyomtatási\n"
        "képpel azonos tartalommal; könyveletlen bizonylatot is, a jelzésével.\n"
        "A nyomtatási számláló nem változik.\n"
        "\n"
        "Kapcsolók:\n"
        "  --out FILE      a PDF fájl neve (kötelező)\n"
        "  --delivery-note a bizonylat szállítólevele; szállítólevélszám nélküli bizonylat\n"
        "                  előbb megkapja a következő számot (mint a nyomtatáskor)\n"
        "  --copy          a \"Nyomtat\" által nyomtatott példányok mind (első nyomtatáskor\n"
        "                  a beállított példányszám, utána egy)\n"
        "  --layout L      a nyomtatási forma erre a futásra: 1 (1. minta), 2 (2. minta),\n"
        "                  receipt (blokknyomtató); alapértelmezés: a beállítás");
}

int failed(const QString& text) {
    printError(text);
    return Failed;
}

// The print setup of the command line: the folder's settings record, the ini
// values, the pictures and the language files of this installation.
PrintSetup commandLineSetup(Database& db) {
    PrintSetup setup;
    setup.settings = loadSettings(db);
    const Folders folders = locateFolders(QCoreApplication::applicationDirPath());
    const AppConfig config = readConfig(IniFile(folders.iniPath()), folders);
    setup.atvet = config.atvet;
    setup.pic1 = config.pic1;
    setup.pic2 = config.pic2;
    setup.workFolder = folders.work;
    setup.programFolder = folders.program;
    setup.deliveryNotePrinter = config.prnSzallLev;
    setup.otherPrinter = config.prnEgyeb;
    return setup;
}

QString envelopeHelp(bool coupon) {
    if (coupon)
        return QStringLiteral(
            "Használat: Orvix_Szamla_Cli coupon DIR CUSTOMER --out FILE\n"
            "\n"
            "A DIR adatmappa CUSTOMER kódú vevőjének ajánlott levél szelvényét PDF fájlba írja\n"
            "(A4 lap, a feladó és a címzett a nyomtatvány helyein).");
    return QStringLiteral(
        "Használat: Orvix_Szamla_Cli envelope DIR CUSTOMER --out FILE [--with-invoice]\n"
        "\n"
        "A DIR adatmappa CUSTOMER kódú vevőjének címzett borítékát PDF fájlba írja (C5).\n"
        "A programmappa Logo.bmp képe a feladó alá kerül, ha van.\n"
        "\n"
        "Kapcsolók:\n"
        "  --out FILE      a PDF fájl neve (kötelező)\n"
        "  --with-invoice  \"A küldemény számlát tartalmaz\" megjegyzéssel (mint a számlák listájáról)");
}

int runEnvelope(const Arguments& args, bool coupon) {
    const QString command = coupon ? kCoupon : kEnvelope;
    if (const auto error = positionalArguments(
            args, 2, QStringLiteral("a parancs egy adatmappát és egy vevőkódot vár (DIR CUSTOMER).")))
        return badArguments(command, *error);
    const std::optional<qint64> customer = positiveKey(args.positional.at(1));
    if (!customer)
        return badArguments(command,
                            QStringLiteral("a vevőkód pozitív egész szám, nem \"%1\".").arg(args.positional.at(1)));
    const QString out = args.value(kOut);
    if (out.trimmed().isEmpty())
        return badArguments(command, QStringLiteral("hiányzik a --out FILE: a PDF fájl neve."));
    return onFolder<DocumentError>(
        QStringLiteral("cli"), args.positional.at(0), Open::AsIs, [&](Database& db) -> int {
            const PrintSetup setup = commandLineSetup(db);
            const report::Document doc = coupon
                                             ? layOutCoupon(db, *customer)
                                             : layOutEnvelope(db, setup, *customer, args.has(kWithInvoice));
            QString error;
            if (!report::writePdf({doc}, out, &error))
                return failed(error);
            print(QDir::toNativeSeparators(out));
            return Success;
        });
}

int runPrintPdf(const Arguments& args) {
    QString folder;
    qint64 key = 0;
    if (const auto error = folderAndKey(args, kPrintPdf, folder, key))
        return badArguments(kPrintPdf, *error);
    const QString out = args.value(kOut);
    if (out.trimmed().isEmpty())
        return badArguments(kPrintPdf, QStringLiteral("hiányzik a --out FILE: a PDF fájl neve."));
    const QString layoutText = args.value(kLayout);
    std::optional<InvoiceLayout> layout;
    if (layoutText == QLatin1String("1"))
        layout = InvoiceLayout::Design1;
    else if (layoutText == QLatin1String("2"))
        layout = InvoiceLayout::Design2;
    else if (layoutText == QLatin1String("receipt"))
        layout = InvoiceLayout::Receipt;
    else if (args.has(kLayout))
        return badArguments(kPrintPdf,
                            QStringLiteral("a --layout értéke 1, 2 vagy receipt lehet, nem \"%1\".").arg(layoutText));

    if (args.has(kDeliveryNote) && (args.has(kCopy) || args.has(kLayout)))
        return badArguments(kPrintPdf, QStringLiteral("a --delivery-note mellett nincs --copy és --layout."));

    return onFolder<DocumentError>(QStringLiteral("cli"), folder, Open::AsIs, [&](Database& db) -> int {
        PrintSetup setup = commandLineSetup(db);
        setup.layout = layout;
        if (args.has(kDeliveryNote)) {
            const qint64 number = assignDeliveryNoteNumber(db, key);
            const report::Document note = layOutDeliveryNote(db, setup, key);
            QString error;
            if (!report::writePdf({note}, out, &error))
                return failed(error);
            print(QStringLiteral("%1: szállítólevél %2, %3 oldal")
                      .arg(QDir::toNativeSeparators(out), zeroPad(number, 5))
                      .arg(note.pageCount()));
            return Success;
        }
        const std::vector<report::Document> copies = invoiceCopies(db, setup, key, args.has(kCopy));
        if (copies.empty())
            return failed(QStringLiteral("a beállított példányszám 0: nincs mit kiírni."));
        QString error;
        if (!report::writePdf(copies, out, &error))
            return failed(error);
        int pages = 0;
        for (const report::Document& d : copies)
            pages += d.pageCount();
        print(QStringLiteral("%1: %2 példány, %3 oldal")
                  .arg(QDir::toNativeSeparators(out))
                  .arg(copies.size())
                  .arg(pages));
        return Success;
    });
}

QString sendCopyHelp() {
    return QStringLiteral(
        "Használat: Orvix_Szamla_Cli send-copy DIR KEY\n"
        "\n"
        "A DIR adatmappa KEY kulcsú könyvelt bizonylatának elektronikus másolatát a PDF\n"
        "nyomtatóval (printernev, printerutv) PDF-be írja, és elküldi a vevő e-mail címére\n"
        "\"Elektronikus számlamásolat küldés\" tárggyal: az Orvix_Szamla.ini [Mail]\n"
        "szakaszában megadott SMTP kiszolgálón át (Host, Port, User, Password, TLS 0/1/2,\n"
        "Sender), ha van ilyen, különben a levelezőprogramnak adja át (xdg-email).\n"
        "Sikeres küldés után a bizonylat elküldöttnek számít (kuldve).\n"
        "\n"
        "Kilépési kód: 0 elküldve, 1 nem ment el (könyveletlen, már elküldött, nincs PDF\n"
        "nyomtató, nincs e-mail cím vagy a küldés hibája), 2 hibás parancssor.");
}

// No paper and no preview on the command line.
class NoPaper : public PrintTarget {
public:
    void preview(const report::Document&) override {}
};

int runSendCopy(const Arguments& args) {
    QString folder;
    qint64 key = 0;
    if (const auto error = folderAndKey(args, kSendCopy, folder, key))
        return badArguments(kSendCopy, *error);
    return onFolder<DocumentError>(QStringLiteral("cli"), folder, Open::AsIs, [&](Database& db) -> int {
        const PrintSetup setup = commandLineSetup(db);
        const SmtpSettings smtp =
            readSmtpSettings(IniFile(locateFolders(QCoreApplication::applicationDirPath()).iniPath()));
        CommandDialogs<DocumentError> dialogs;
        NoPaper target;
        QString mailError;
        const SendCopyResult r =
            sendElectronicCopy(db, dialogs, setup, target, key, [&](const MailMessage& m) {
                mailError = handOverMail(smtp, m);
                return mailError.isEmpty();
            });
        if (!r.pdfPath.isEmpty())
            print(QStringLiteral("PDF: %1").arg(QDir::toNativeSeparators(r.pdfPath)));
        if (r.outcome == SendCopyOutcome::Sent) {
            print(QStringLiteral("Elküldve: %1").arg(r.message.recipient));
            return Success;
        }
        if (!mailError.isEmpty())
            printError(mailError);
        return Failed;
    });
}

} // namespace

const CommandTable& printCommands() {
    static const CommandTable table{{kPrintPdf, QStringLiteral("DIR KEY --out FILE"),
                                     QStringLiteral("bizonylat PDF fájlba (mint a nyomtatási kép)"), help(),
                                     {{kOut, kLayout}, {}, {kCopy, kDeliveryNote}}, runPrintPdf},
                                    {kEnvelope, QStringLiteral("DIR CUSTOMER --out FILE"),
                                     QStringLiteral("vevő címzett borítéka PDF fájlba"), envelopeHelp(false),
                                     {{kOut}, {}, {kWithInvoice}},
                                     [](const Arguments& a) { return runEnvelope(a, false); }},
                                    {kCoupon, QStringLiteral("DIR CUSTOMER --out FILE"),
                                     QStringLiteral("vevő ajánlott levél szelvénye PDF fájlba"), envelopeHelp(true),
                                     {{kOut}}, [](const Arguments& a) { return runEnvelope(a, true); }},
                                    {kSendCopy, QStringLiteral("DIR KEY"),
                                     QStringLiteral("könyvelt bizonylat PDF másolata e-mailben a vevőnek"),
                                     sendCopyHelp(), {}, runSendCopy}};
    return table;
}

int runPrintPdfCommand(const QStringList& args) {
    return runCommand({&printCommands()}, QStringList{kPrintPdf} + args);
}

} // namespace orvix
