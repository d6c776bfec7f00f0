// The delivery note, the envelope and the registered-letter coupon read back
// from their PDF files: the delivery-note number and its numbering, the
// masked issuer numbers, the cut delivery address, a document without lines,
// the contact line and the enclosed-invoice note of the envelope, and the
// places of the envelope's and the coupon's texts to the millimetre.
#include "PrintFixture.h"

#include "printing/FormsPrint.h"

#include <QProcess>
#include <QRegularExpression>

using namespace orvix;
using namespace orvix::test;

namespace {

bool hasLine(const QString& text, const QString& pattern) {
    return QRegularExpression(pattern, QRegularExpression::MultilineOption).match(text).hasMatch();
}

// The first word of that text on the page.
const PdfWord* wordOf(const std::vector<PdfWord>& words, const QString& text) {
    for (const PdfWord& w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}

} // namespace

class FormsPrintTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PrintFixture> f;

    QString pdfPath() const { return QDir(f->work.path()).filePath(QStringLiteral("form.pdf")); }
    std::vector<PdfWord> wordsOf(const report::Document& doc) {
        QString error;
        if (!report::writePdf({doc}, pdfPath(), &error))
            qWarning("%s", qPrintable(error));
        return pdfWords(pdfPath());
    }

    // The word's top left corner lies within 1 mm of the place (left-aligned
    // items), or its centre within 1 mm of the centre (centred items).
    void verifyAt(const std::vector<PdfWord>& words, const QString& text, double x, double y, bool centred = false) {
        const PdfWord* w = wordOf(words, text);
        QVERIFY2(w, qPrintable(QStringLiteral("no word \"%1\" on the page").arg(text)));
        const double wx = centred ? w->box.center().x() : w->box.left();
        QVERIFY2(std::abs(wx - x) <= 1.0 && std::abs(w->box.top() - y) <= 1.0,
                 qPrintable(QStringLiteral("\"%1\" at %2, %3 mm instead of %4, %5")
                                .arg(text)
                                .arg(wx, 0, 'f', 1)
                                .arg(w->box.top(), 0, 'f', 1)
                                .arg(x)
                                .arg(y)));
    }

private Q_SLOTS:
    void init() {
        f = std::make_unique<PrintFixture>();
        f->db().execSql(QStringLiteral("UPDATE tulajdonos SET adoszam='12345678243', "
                                       "bankszamlaszam='117000002222222233333333', vallig='Cg.01-09-123456'"));
    }
    void cleanup() { f.reset(); }

    void masks() {
        QCOMPARE(maskDigits(QStringLiteral("12345678243"), QStringLiteral("99999999-9-99")),
                 QStringLiteral("12345678-2-43"));
        QCOMPARE(maskDigits(QStringLiteral("117000002222222233333333"), QStringLiteral("99999999-99999999-99999999")),
                 QStringLiteral("11700000-22222222-33333333"));
        // A sixteen-digit account ends after its second group; hyphens typed
        // into the field do not count.
        QCOMPARE(maskDigits(QStringLiteral("11700000-22222222"), QStringLiteral("99999999-99999999-99999999")),
                 QStringLiteral("11700000-22222222"));
        QCOMPARE(maskDigits(QString(), QStringLiteral("99999999-9-99")), QString());
    }

    // The number beside "No:" is the delivery-note number in five digits; a
    // document without one gets the highest + 1 before it prints, once.
    void deliveryNoteNumber() {
        const qint64 c = f->customer(QStringLiteral("Vevő Bt."));
        const qint64 numbered = f->document(c, {{QStringLiteral("Alma"), QStringLiteral("kg"), 2, 100}}, QStringLiteral("szallev=12"));
        const qint64 bare = f->document(c, {{QStringLiteral("Körte"), QStringLiteral("kg"), 1, 50}}, QStringLiteral("szallev=0"));
        const qint64 empty = f->document(c, {}, QStringLiteral("szallev=NULL"));
        KeptCopies target;
        QVERIFY(SzallevNyomtat(f->db(), f->dialogs, f->setup, target, numbered, false));
        QCOMPARE(target.previews.size(), size_t(1));
        QVERIFY(hasLine(f->pdfOf(target.previews), QStringLiteral("No: 00012")));

        QCOMPARE(assignDeliveryNoteNumber(f->db(), bare), qint64(13));
        QCOMPARE(assignDeliveryNoteNumber(f->db(), bare), qint64(13));
        QVERIFY(SzallevNyomtat(f->db(), f->dialogs, f->setup, target, empty, true));
        QCOMPARE(f->db().queryInt(QStringLiteral("SELECT szallev FROM szla WHERE szla=?"), 0, {empty}), qint64(14));
        QCOMPARE(target.printed.size(), size_t(1));
        // Without an installed delivery-note printer the default one prints.
        QCOMPARE(target.printed[0].second, QString());
        f->setup.deliveryNotePrinter = QStringLiteral("Szallito");
        f->setup.installedPrinters = QStringList{QStringLiteral("Szallito")};
        QVERIFY(SzallevNyomtat(f->db(), f->dialogs, f->setup, target, empty, true));
        QCOMPARE(target.printed[1].second, QStringLiteral("Szallito"));

        QVERIFY(!SzallevNyomtat(f->db(), f->dialogs, f->setup, target, 999999, false));
        QVERIFY(f->dialogs.asked.join('\n').contains(QStringLiteral("Nincs ilyen bizonylat")));
    }

    void deliveryNoteContent() {
        const qint64 c = f->customer(QStringLiteral("Kerekes és Társa Kft."),
                                     "cim_irsz='6720', cim_varos='Szeged', cim_cim='Tisza Lajos körút 103. II. emelet'");
        const qint64 doc = f->document(c,
                                       {{QStringLiteral("Szőlőprés"), QStringLiteral("db"), 3, 1000, 27,
                                         QStringLiteral("sor megjegyzés"), QString(), QStringLiteral("SZP-1")},
                                        {QStringLiteral("Dió"), QStringLiteral("kg"), 2.5, 400, 5}},
                                       "szallev=7, megjegyzes='Hétfőn szállítandó', mozgaz='REF-42'");
        // Without the number formats of the settings the default number form.
        f->db().execSql(QStringLiteral("UPDATE beallit SET formatszla='N'"));
        f->reloadSettings();
        const QString text = f->pdfOf({layOutDeliveryNote(f->db(), f->setup, doc)});
        QVERIFY2(text.contains(QStringLiteral("Szállítólevél")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("kiadva 2026.03.02")));
        QVERIFY(text.contains(QStringLiteral("12345678-2-43")));
        QVERIFY(text.contains(QStringLiteral("11700000-22222222-33333333")));
        QVERIFY(text.contains(QStringLiteral("Cg.01-09-123456")));
        // The delivery address is cut to 30 characters.
        QVERIFY(text.contains(QStringLiteral("6720 Szeged, Tisza Lajos körút")));
        QVERIFY(!text.contains(QStringLiteral("körút 1")));
        QVERIFY(text.contains(QStringLiteral("REF-42")));
        QVERIFY(text.contains(QStringLiteral("Hétfőn szállítandó")));
        // Line amounts are unit amounts times quantity; the comment and the
        // VAT amount do not print; the code prints under the name.
        QVERIFY2(hasLine(text, QStringLiteral("01 Szőlőprés db 3 1000 3000 27 3810")), qPrintable(text));
        QVERIFY(hasLine(text, QStringLiteral("^ *SZP-1")));
        QVERIFY(hasLine(text, QStringLiteral("02 Dió kg 2,5 400 1000 5 1050")));
        QVERIFY(!text.contains(QStringLiteral("sor megjegyzés")));
        QVERIFY(hasLine(text, QStringLiteral("Összesen 4 000 4 860")));
        QVERIFY(text.contains(QStringLiteral("kibocsátó (ph)")));
        QVERIFY(text.contains(QStringLiteral("átvétel igazolás")));
        QVERIFY(text.contains(QStringLiteral("qrSzallev")));
        QVERIFY(text.contains(QStringLiteral("oldal: 1")));

        // With the formats of the settings the amounts take the money
        // picture.
        f->db().execSql(QStringLiteral("UPDATE beallit SET formatszla='I', formatft='### ### ##0.00', formatdb='0.000'"));
        f->reloadSettings();
        const QString formatted = f->pdfOf({layOutDeliveryNote(f->db(), f->setup, doc)});
        QVERIFY2(hasLine(formatted, QStringLiteral("01 Szőlőprés db 3,000 1 000,00 3 000,00 27 3 810,00")),
                 qPrintable(formatted));
    }

    void deliveryNoteWithoutLinesAndLong() {
        const qint64 c = f->customer(QStringLiteral("Üres Kft."));
        const qint64 none = f->document(c, {}, QStringLiteral("szallev=1"));
        const QString text = f->pdfOf({layOutDeliveryNote(f->db(), f->setup, none)});
        QVERIFY2(hasLine(text, QStringLiteral("Összesen 0 0")), qPrintable(text));

        std::vector<Line> lines;
        for (int i = 1; i <= 30; ++i)
            lines.push_back({QStringLiteral("Termék %1").arg(i), QStringLiteral("db"), double(i), 100});
        const qint64 many = f->document(c, lines, QStringLiteral("szallev=2"));
        const report::Document doc = layOutDeliveryNote(f->db(), f->setup, many);
        QVERIFY(doc.pageCount() >= 2);
        // The head and the column titles print on every page.
        for (int p = 0; p < doc.pageCount(); ++p) {
            QVERIFY(doc.texts(p).contains(QStringLiteral("megnevezés")));
            QVERIFY(doc.texts(p).contains(QStringLiteral("00002")));
        }
        const QString all = f->pdfOf({doc});
        QVERIFY(all.contains(QStringLiteral("Termék 30")));
        QVERIFY(all.contains(QStringLiteral("összesen: %1").arg(doc.pageCount())));
    }

    void envelope() {
        const qint64 same = f->customer(QStringLiteral("Kiss Anna"),
                                        "kapcsolat='Kiss Anna', cim_irsz='7621', cim_varos='Pécs', "
                                        "cim_cim='Király', cim_kozterulet='utca', cim_hazszam='12', "
                                        "cim_kerulet='IX'");
        const std::vector<PdfWord> plain = wordsOf(layOutEnvelope(f->db(), f->setup, same, false));
        QVERIFY(!wordOf(plain, QStringLiteral("küldemény")));
        // The contact equal to the name prints no second name line.
        int annas = 0;
        for (const PdfWord& w : plain)
            annas += w.text == QStringLiteral("Anna");
        QCOMPARE(annas, 1);
        // Positions: margins 10 mm; issuer at 1/1, its postcode at 1/12, the
        // name centred over 44..136 at 44, "részére" at 54, the town at 62,
        // the street at 69, the postcode centred over 61..135 at 79.
        verifyAt(plain, QStringLiteral("Árvíztűrő"), 11, 11);
        verifyAt(plain, QStringLiteral("Budapest"), 11, 17);
        verifyAt(plain, QStringLiteral("1111"), 11, 22);
        // The customer's name, centred over 44..136 at 44.
        const PdfWord* first = wordOf(plain, QStringLiteral("Kiss"));
        const PdfWord* last = wordOf(plain, QStringLiteral("Anna"));
        QVERIFY(first && last && std::abs(first->box.top() - 54) <= 1.0);
        QVERIFY(std::abs((first->box.left() + last->box.right()) / 2 - 100) <= 1.0);
        verifyAt(plain, QStringLiteral("részére"), 100, 64, true);
        verifyAt(plain, QStringLiteral("Pécs"), 100, 72, true);
        verifyAt(plain, QStringLiteral("7621"), 108, 89, true);
        const PdfWord* street = wordOf(plain, QStringLiteral("Király"));
        QVERIFY(street && std::abs(street->box.top() - 79) <= 1.0);
        // The postal district is not printed.
        QVERIFY(!wordOf(plain, QStringLiteral("IX")));

        const qint64 other = f->customer(QStringLiteral("Nagy Kft."), "kapcsolat='Tóth Béla', cim_varos='Győr'");
        const std::vector<PdfWord> withContact = wordsOf(layOutEnvelope(f->db(), f->setup, other, true));
        const PdfWord* contact = wordOf(withContact, QStringLiteral("Tóth"));
        QVERIFY(contact && std::abs(contact->box.top() - 59) <= 1.0);
        verifyAt(withContact, QStringLiteral("A"), 11, 95);
        QVERIFY(wordOf(withContact, QStringLiteral("küldemény")));
    }

    void coupon() {
        const qint64 c = f->customer(QStringLiteral("Szabó Éva"), "cim_irsz='9021', cim_varos='Győr', cim_cim='Baross'");
        const std::vector<PdfWord> w = wordsOf(layOutCoupon(f->db(), c));
        // Margins: 12 mm at the top, 10 mm at the left.
        verifyAt(w, QStringLiteral("Árvíztűrő"), 35, 29);
        verifyAt(w, QStringLiteral("Budapest"), 35, 33);
        verifyAt(w, QStringLiteral("1111"), 35, 37);
        verifyAt(w, QStringLiteral("Szabó"), 40, 55);
        verifyAt(w, QStringLiteral("9021"), 40, 60);
        verifyAt(w, QStringLiteral("Győr"), 59, 60);
        verifyAt(w, QStringLiteral("Baross"), 40, 65);
        QVERIFY(!wordOf(w, QStringLiteral("részére")));
    }

    void commandLine() {
        const qint64 c = f->customer(QStringLiteral("Parancs Kft."), "kapcsolat='Kovács Ödön', cim_varos='Eger'");
        const qint64 doc = f->document(c, {{QStringLiteral("Toll"), QStringLiteral("db"), 4, 250}}, QStringLiteral("szallev=0"));
        const QString folder = f->db().folder();
        const auto run = [](const QStringList& args) {
            QProcess p;
            p.start(qEnvironmentVariable("ORVIX_CLI"), args);
            p.waitForFinished(60000);
            return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
        };
        const QString out = QDir(f->work.path()).filePath(QStringLiteral("szallito.pdf"));
        f->db().close();
        auto [code, text] = run({QStringLiteral("print-pdf"), folder, QString::number(doc),
                                 QStringLiteral("--delivery-note"), QStringLiteral("--out"), out});
        QVERIFY2(code == 0, qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("szállítólevél 00001")));
        QVERIFY(squeezed(pdfText(out)).contains(QStringLiteral("No: 00001")));

        const QString env = QDir(f->work.path()).filePath(QStringLiteral("boritek.pdf"));
        std::tie(code, text) = run({QStringLiteral("envelope"), folder, QString::number(c), QStringLiteral("--out"),
                                    env, QStringLiteral("--with-invoice")});
        QVERIFY2(code == 0, qPrintable(text));
        const QString envText = squeezed(pdfText(env));
        QVERIFY(envText.contains(QStringLiteral("Kovács Ödön")));
        QVERIFY(envText.contains(kInvoiceEnclosed));

        const QString cp = QDir(f->work.path()).filePath(QStringLiteral("szelveny.pdf"));
        std::tie(code, text) = run({QStringLiteral("coupon"), folder, QString::number(c), QStringLiteral("--out"), cp});
        QVERIFY2(code == 0, qPrintable(text));
        QVERIFY(squeezed(pdfText(cp)).contains(QStringLiteral("Parancs Kft.")));

        // Bad command lines and unknown keys.
        QCOMPARE(run({QStringLiteral("envelope"), folder, QStringLiteral("x"), QStringLiteral("--out"), cp}).first, 2);
        QCOMPARE(run({QStringLiteral("coupon"), folder, QString::number(c)}).first, 2);
        QCOMPARE(run({QStringLiteral("print-pdf"), folder, QString::number(doc), QStringLiteral("--delivery-note"),
                      QStringLiteral("--copy"), QStringLiteral("--out"), out})
                     .first,
                 2);
        std::tie(code, text) = run({QStringLiteral("envelope"), folder, QStringLiteral("99999"), QStringLiteral("--out"), cp});
        QCOMPARE(code, 1);
        QVERIFY(text.contains(QStringLiteral("Nincs ilyen vevő")));
        QCOMPARE(run({QStringLiteral("print-pdf"), folder, QStringLiteral("99999"), QStringLiteral("--delivery-note"),
                      QStringLiteral("--out"), out})
                     .first,
                 1);
    }
};

QTEST_MAIN(FormsPrintTest)
#include "formsprint_test.moc"
