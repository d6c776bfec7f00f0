// Bringing over a Paradox data folder: tables written here with pxlib (in
// code pages 852 and 1250) come over with every row and accent, unknown
// tables are listed and left alone, the result has the layout of a new folder
// and the invoicing program opens it; a damaged table stops the transfer and
// leaves no database behind.
#include "OldLayouts.h"
#include "ScriptedDialogs.h"
#include "TestFolders.h"
#include "common/Codepage.h"
#include "core/Startup.h"
#include "maintenance/ParadoxImport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <iconv.h>

extern "C" {
#include <paradox.h>
}

using namespace orvix;
using namespace orvix::maintenance;

namespace {

struct Recorder : Reporter {
    QStringList steps, errors;
    void step(const QString& t) override { steps << t; }
    void error(const QString& t) override { errors << t; }
};

QString u(const char* s) {
    return QString::fromUtf8(s);
}

struct PxField {
    const char* name;
    char type;
    int length;
};

int codepageNumber(Codepage cp) {
    return cp == Codepage::Cp1250 ? 1250 : 852;
}

// Whether the system's converter knows a code page (one other than the two
// Hungarian ones).
bool systemKnows(int codepage) {
    const iconv_t cd = iconv_open("UTF-8", ("CP" + QByteArray::number(codepage)).constData());
    if (cd == iconv_t(-1))
        return false;
    iconv_close(cd);
    return true;
}

// A text in a code page: the Hungarian ones by the program's tables, others
// by the system's converter (Latin-1 when it does not know the code page).
QByteArray encodeIn(const QString& text, int codepage) {
    if (codepage == 852 || codepage == 1250)
        return encodeCodepage(text, codepage == 1250 ? Codepage::Cp1250 : Codepage::Cp852);
    const iconv_t cd = iconv_open(("CP" + QByteArray::number(codepage)).constData(), "UTF-8");
    if (cd == iconv_t(-1))
        return text.toLatin1();
    QByteArray in = text.toUtf8();
    QByteArray out(in.size() + 1, '\0');
    char* from = in.data();
    char* to = out.data();
    size_t inLeft = size_t(in.size()), outLeft = size_t(out.size());
    const size_t converted = iconv(cd, &from, &inLeft, &to, &outLeft);
    iconv_close(cd);
    if (converted == size_t(-1))
        qWarning() << "not in code page" << codepage << text;
    out.truncate(int(to - out.data()));
    return out;
}

// Writes one Paradox table whose header declares the code page; each row
// holds a value per field (null: an invalid QVariant).
void writeTable(const QString& path, const std::vector<PxField>& fields,
                const std::vector<QVariantList>& rows, int codepage) {
    PX_boot();
    pxdoc_t* doc = PX_new();
    auto* defs = static_cast<pxfield_t*>(doc->malloc(doc, sizeof(pxfield_t) * fields.size(), "fields"));
    for (size_t i = 0; i < fields.size(); ++i) {
        defs[i].px_fname = PX_strdup(doc, fields[i].name);
        defs[i].px_ftype = fields[i].type;
        defs[i].px_flen = fields[i].length;
        defs[i].px_fdc = 0;
    }
    QVERIFY(PX_create_file(doc, defs, int(fields.size()), QFile::encodeName(path).constData(), pxfFileTypNonIndexDB) == 0);
    PX_set_value(doc, "codepage", codepage);
    std::vector<char> record(size_t(PX_get_recordsize(doc)));
    for (const QVariantList& row : rows) {
        std::fill(record.begin(), record.end(), 0);
        int offset = 0;
        for (size_t i = 0; i < fields.size(); ++i) {
            char* at = record.data() + offset;
            const QVariant& v = row.at(int(i));
            offset += fields[i].length;
            if (!v.isValid())
                continue;
            switch (fields[i].type) {
            case pxfAlpha: {
                QByteArray bytes = encodeIn(v.toString(), codepage);
                PX_put_data_alpha(doc, at, fields[i].length, bytes.data());
                break;
            }
            case pxfShort:
                PX_put_data_short(doc, at, 2, short(v.toInt()));
                break;
            case pxfLong:
            case pxfAutoInc:
                PX_put_data_long(doc, at, 4, v.toInt());
                break;
            case pxfNumber:
                PX_put_data_double(doc, at, 8, v.toDouble());
                break;
            case pxfDate: {
                const QDate d = v.toDate();
                PX_put_data_long(doc, at, 4, int(PX_GregorianToSdn(d.year(), d.month(), d.day()) - 1721425));
                break;
            }
            }
        }
        QVERIFY(PX_put_record(doc, record.data()) >= 0);
    }
    PX_close(doc);
    PX_delete(doc);
}

void writeTable(const QString& path, const std::vector<PxField>& fields,
                const std::vector<QVariantList>& rows, Codepage cp) {
    writeTable(path, fields, rows, codepageNumber(cp));
}

QString customerName(int i) {
    return i % 2 ? u("Árvíztűrő Tükörfúrógép Kft %1").arg(i) : u("Őz Ödön Üvegező %1").arg(i);
}

QString customerAddress(int i) {
    return u("Győr, Fő út %1").arg(i);
}

// Every accented letter, capital and small, among the product names.
QString productName(int i) {
    return u("Tűzőgép ŰŐ ÉÍÓÚ éíóú %1").arg(i);
}

// The product of a document line.
int lineProduct(int document) {
    return 1 + document % 20;
}

QString lineText(int document, int line) {
    return u("%1 / %2. tétel").arg(productName(lineProduct(document))).arg(line);
}

void writeOldFolder(const QString& folder, int documents) {
    QDir().mkpath(folder);
    std::vector<QVariantList> rows;
    for (int i = 1; i <= 50; ++i)
        rows.push_back({i, customerName(i),
                        i % 3 ? QVariant(QStringLiteral("v%1@pelda.hu").arg(i)) : QVariant(),
                        customerAddress(i), QStringLiteral("N")});
    writeTable(folder + "/ugyfel.DB",
               {{"ugyfel", pxfAutoInc, 4}, {"ugyfel_nev", pxfAlpha, 50}, {"emil", pxfAlpha, 30},
                {"cim_cim", pxfAlpha, 50}, {"torolve", pxfAlpha, 1}},
               rows, Codepage::Cp852);
    rows.clear();
    for (int i = 1; i <= 20; ++i)
        rows.push_back({QStringLiteral("T%1").arg(i), productName(i), u("db"), 1500.5 * i, 27});
    writeTable(folder + "/CIKKSZAM.DB",
               {{"cikkszam", pxfAlpha, 15}, {"cikkszam_nev", pxfAlpha, 50}, {"mert", pxfAlpha, 5},
                {"netto", pxfNumber, 8}, {"afakulcs", pxfShort, 2}},
               rows, Codepage::Cp1250);
    rows.clear();
    std::vector<QVariantList> lines;
    for (int d = 1; d <= documents; ++d) {
        rows.push_back({d, QStringLiteral("S"), d, QDate(2025, 1 + d % 12, 1 + d % 28), 1 + d % 50,
                        customerName(1 + d % 50), 3000.0 * d, 810.0 * d, 3810.0 * d,
                        d % 2 ? QStringLiteral("I") : QStringLiteral("N")});
        for (int s = 1; s <= 2; ++s)
            lines.push_back({d, s, QStringLiteral("T%1").arg(lineProduct(d)), lineText(d, s), u("db"),
                             double(s), 27, 1500.0 * s, 0.0, 0.0, 0.0, 0.0, 1500.0 * s, 405.0 * s});
    }
    writeTable(folder + "/szla.DB",
               {{"szla", pxfAutoInc, 4}, {"prntip", pxfAlpha, 1}, {"szlaszam", pxfLong, 4},
                {"dat_kiadva", pxfDate, 4}, {"ugyfel", pxfLong, 4}, {"ugyfel_nev", pxfAlpha, 50},
                {"netto", pxfNumber, 8}, {"afa", pxfNumber, 8}, {"brutto", pxfNumber, 8}, {"fizetve", pxfAlpha, 1}},
               rows, Codepage::Cp852);
    writeTable(folder + "/szla_sor.DB",
               {{"szla", pxfLong, 4}, {"sor", pxfLong, 4}, {"cikkszam", pxfAlpha, 15}, {"cikkszam_nev", pxfAlpha, 50},
                {"mert", pxfAlpha, 5}, {"db", pxfNumber, 8}, {"afakulcs", pxfShort, 2}, {"netto", pxfNumber, 8},
                {"netto0", pxfNumber, 8}, {"afa0", pxfNumber, 8}, {"netto12", pxfNumber, 8}, {"afa12", pxfNumber, 8},
                {"netto25", pxfNumber, 8}, {"afa25", pxfNumber, 8}},
               lines, Codepage::Cp852);
    writeTable(folder + "/prntip.DB", {{"prntip", pxfAlpha, 1}, {"prntip_nev", pxfAlpha, 20}, {"tipus", pxfShort, 2}},
               {{QStringLiteral("S"), u("Számla"), 0},
                {QStringLiteral("P"), u("Proforma számla"), 0},
                {QStringLiteral("J"), u("Jóváíró számla"), 0},
                {QStringLiteral("E"), u("Előlegszámla"), 0}},
               Codepage::Cp852);
    writeTable(folder + "/fiztip.DB",
               {{"fiztip", pxfAutoInc, 4}, {"fiztip_nev", pxfAlpha, 15}, {"fizetve", pxfAlpha, 1}, {"fizhat", pxfShort, 2}},
               {{1, u("Készpénz"), QStringLiteral("I"), 0}, {2, u("Átutalás"), QStringLiteral("N"), 8}},
               Codepage::Cp852);
    writeTable(folder + "/beallit.DB",
               {{"beallit", pxfAutoInc, 4}, {"alapafakulcs", pxfShort, 2}, {"egyeni", pxfAlpha, 1},
                {"alapmert", pxfAlpha, 7}},
               {{1, 27, QStringLiteral("N"), u("db")}}, Codepage::Cp852);
    writeTable(folder + "/tulajdonos.DB",
               {{"tulajdonos", pxfAlpha, 50}, {"irsz", pxfAlpha, 5}, {"varos", pxfAlpha, 25}, {"vallig", pxfAlpha, 30},
                {"regi_mezo", pxfAlpha, 10}},
               {{u("Kőbányai Kárpitos Bt"), QStringLiteral("1101"), u("Budapest"), u("Kis Éva"), QStringLiteral("x")}},
               Codepage::Cp1250);
    writeTable(folder + "/LELTAR.DB", {{"tetel", pxfAlpha, 10}}, {{QStringLiteral("a")}}, Codepage::Cp852);
}

// Cuts the end off a table and overwrites a part of its first block.
void damage(const QString& path) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    const qint64 size = f.size();
    QVERIFY(f.resize(size - 700));
    f.seek(2048);
    f.write(QByteArray(300, '\xff'));
}

struct Run {
    int exitCode = -1;
    QStringList out;
    QString err;
};

Run runUpd(const QStringList& args) {
    QProcess p;
    p.start(qEnvironmentVariable("ORVIX_UPD"), args);
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

class ParadoxTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void folderComesOver() {
        QTemporaryDir dir;
        const QString old = dir.filePath(QStringLiteral("Regi"));
        const QString target = dir.filePath(QStringLiteral("Uj"));
        writeOldFolder(old, 1000);
        Recorder r;
        const ParadoxImportResult result = importParadox(old, target, r);
        QCOMPARE(result.integrity, QStringLiteral("ok"));
        QCOMPARE(result.unknownTables, QStringList{QStringLiteral("LELTAR.DB")});
        QCOMPARE(result.unknownFields, QStringList{QStringLiteral("tulajdonos.regi_mezo")});
        QVERIFY(result.tables.contains(QStringLiteral("szla: 1000 sor")));

        Database db(QStringLiteral("px"));
        db.open(target);
        QCOMPARE(db.queryInt("SELECT COUNT(*) FROM szla", 0), 1000);
        QCOMPARE(db.queryInt("SELECT COUNT(*) FROM szla_sor", 0), 2000);
        QCOMPARE(db.queryInt("SELECT COUNT(*) FROM ugyfel", 0), 50);
        QCOMPARE(db.queryInt("SELECT COUNT(*) FROM cikkszam", 0), 20);
        // Every text as it was written: the customers and the documents'
        // customers (cp852), the products (cp1250) and the line texts
        // (cp852) with the same letters.
        QStringList customers, products, documents, lines;
        for (int i = 1; i <= 50; ++i)
            customers << QStringLiteral("%1|%2|%3").arg(i).arg(customerName(i), customerAddress(i));
        for (int i = 1; i <= 20; ++i)
            products << QStringLiteral("T%1|%2").arg(i).arg(productName(i));
        for (int d = 1; d <= 1000; ++d) {
            documents << QStringLiteral("%1|%2").arg(d).arg(customerName(1 + d % 50));
            for (int l = 1; l <= 2; ++l)
                lines << QStringLiteral("%1|%2|T%3|%4").arg(d).arg(l).arg(lineProduct(d)).arg(lineText(d, l));
        }
        QCOMPARE(
            db.fillItems("SELECT ugyfel || '|' || ugyfel_nev || '|' || cim_cim FROM ugyfel ORDER BY ugyfel"),
            customers);
        QCOMPARE(db.fillItems("SELECT cikkszam || '|' || cikkszam_nev FROM cikkszam "
                              "ORDER BY CAST(substr(cikkszam, 2) AS INTEGER)"),
                 products);
        QCOMPARE(db.fillItems("SELECT szla || '|' || ugyfel_nev FROM szla ORDER BY szla"), documents);
        QCOMPARE(
            db.fillItems("SELECT szla || '|' || sor || '|' || cikkszam || '|' || cikkszam_nev FROM szla_sor "
                         "ORDER BY szla, sor"),
            lines);
        QCOMPARE(db.queryText("SELECT tulajdonos FROM tulajdonos", {}), u("Kőbányai Kárpitos Bt"));
        QCOMPARE(db.queryText("SELECT dat_kiadva FROM szla WHERE szla=10", {}), QStringLiteral("2025-11-11"));
        QCOMPARE(db.queryFloat("SELECT brutto FROM szla WHERE szla=999", 0), 3810.0 * 999);
        QCOMPARE(db.queryInt("SELECT COUNT(*) FROM ugyfel WHERE emil IS NULL", 0), 16);
        // The version change ran: issuer on the documents, later fields, new rows.
        QCOMPARE(db.queryInt("SELECT COUNT(*) FROM szla WHERE tulajdonos=?", 0, {u("Kőbányai Kárpitos Bt")}), 1000);
        QCOMPARE(db.queryInt("SELECT COUNT(*) FROM szla WHERE fizetve='I' AND penzfizetve=brutto", 0), 500);
        QCOMPARE(db.queryInt("SELECT COUNT(*) FROM prntip WHERE prntip IN ('W','M')", 0), 2);
        QCOMPARE(db.fieldInfo("szla_sor", "afakulcs").type, QStringLiteral("FLOAT"));
        QCOMPARE(db.queryFloat("SELECT afakulcs FROM szla_sor WHERE szla=1 AND sor=1", 0), 27.0);
        test::TempDataFolder fresh(QStringLiteral("fresh"));
        QCOMPARE(test::describeLayout(db), test::describeLayout(fresh.db));
        db.close();

        // The invoicing program opens it as it opens its own folders.
        test::ScriptedDialogs dialogs;
        Database app(QStringLiteral("app"));
        QVERIFY(openDataFolder(app, target, dialogs));
        QVERIFY2(dialogs.asked.isEmpty(), qPrintable(dialogs.asked.join('\n')));
        QCOMPARE(mainCaption(app), u("Orvix Számla: [Kőbányai Kárpitos Bt]"));
        app.close();
        QProcess cli;
        cli.start(qEnvironmentVariable("ORVIX_CLI"), {QStringLiteral("check"), target});
        QVERIFY(cli.waitForFinished(120000));
        QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
    }

    // A damaged table stops the transfer naming it; the new folder gets no
    // database, and a new folder that already has one is refused.
    void damagedTableStops() {
        QTemporaryDir dir;
        const QString old = dir.filePath(QStringLiteral("Regi"));
        const QString target = dir.filePath(QStringLiteral("Uj"));
        writeOldFolder(old, 30);
        damage(old + "/szla_sor.DB");
        Recorder r;
        try {
            importParadox(old, target, r);
            QFAIL("a damaged table should stop the transfer");
        } catch (const MaintenanceError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("szla_sor.DB")), qPrintable(e.message()));
        }
        QVERIFY(!Database::isDataFolder(target));
        QCOMPARE(QDir(target).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());

        test::TempDataFolder existing(QStringLiteral("existing"));
        existing.db.close();
        QVERIFY_THROWS_EXCEPTION(MaintenanceError, importParadox(old, existing.folder, r));
        QVERIFY_THROWS_EXCEPTION(MaintenanceError, importParadox(dir.filePath("nincs"), target, r));
    }

    // The command line prints each table brought over, the tables and fields
    // left alone and the version change's steps, and ends with 0; a damaged
    // table ends it with 1 and the table's name, and no database is left.
    void commandLine() {
        QTemporaryDir dir;
        const QString old = dir.filePath(QStringLiteral("Regi"));
        writeOldFolder(old, 20);
        const Run ok = runUpd({QStringLiteral("import-paradox"), old, dir.filePath(QStringLiteral("Uj"))});
        QVERIFY2(ok.exitCode == 0, qPrintable(ok.err));
        const QStringList expected{u("Ismeretlen tábla, kihagyva: LELTAR.DB"),
                                   u("Átvéve: CIKKSZAM.DB (20 sor)"),
                                   u("Átvéve: szla.DB (20 sor)"),
                                   u("Átvéve: szla_sor.DB (40 sor)"),
                                   u("Átvéve: ugyfel.DB (50 sor)"),
                                   u("Index készítés: ugyfel"),
                                   u("Ismeretlen mező, nem vettem át: tulajdonos.regi_mezo"),
                                   u("Kész.")};
        qsizetype last = -1;
        for (const QString& line : expected) {
            const qsizetype at = ok.out.indexOf(line);
            QVERIFY2(at > last, qPrintable(line + QStringLiteral("\n---\n") + ok.out.join('\n')));
            last = at;
        }
        QVERIFY(Database::isDataFolder(dir.filePath(QStringLiteral("Uj"))));

        damage(old + "/szla_sor.DB");
        const QString target = dir.filePath(QStringLiteral("Uj2"));
        const Run failed = runUpd({QStringLiteral("import-paradox"), old, target});
        QCOMPARE(failed.exitCode, 1);
        QVERIFY2(failed.err.contains(QStringLiteral("szla_sor.DB")), qPrintable(failed.err));
        QVERIFY(!failed.out.contains(u("Kész.")));
        QVERIFY(!Database::isDataFolder(target));
    }

    // Texts are read in the code page of the table's header: the two
    // Hungarian ones, and others the system can convert, give the letters
    // written; a code page it cannot convert stops the transfer naming the
    // table and the code page, before anything lands in the new folder.
    void codepageOfTheHeader_data() {
        QTest::addColumn<int>("codepage");
        QTest::addColumn<QString>("name");
        QTest::newRow("852") << 852 << u("Árvíztűrő Tükörfúrógép ŐÚŰÍÓÉ %1");
        QTest::newRow("1250") << 1250 << u("Árvíztűrő Tükörfúrógép ŐÚŰÍÓÉ %1");
        QTest::newRow("437") << 437 << u("Éva Ödön Üveg áéíóú öü %1");
        QTest::newRow("1252") << 1252 << u("Ábel Éva Ödön Üveg ÍÓÚ áéíóú öü %1");
        QTest::newRow("unknown") << 9999 << u("Ábel Éva %1");
    }
    void codepageOfTheHeader() {
        QFETCH(int, codepage);
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString old = dir.filePath(QStringLiteral("Regi"));
        const QString target = dir.filePath(QStringLiteral("Uj"));
        writeOldFolder(old, 5);
        QVERIFY(QFile::remove(old + "/ugyfel.DB"));
        writeTable(old + "/ugyfel.DB", {{"ugyfel", pxfAutoInc, 4}, {"ugyfel_nev", pxfAlpha, 50}},
                   {{1, name.arg(1)}, {2, name.arg(2)}, {3, QVariant()}}, codepage);
        Recorder r;
        if (codepage == 852 || codepage == 1250 || systemKnows(codepage)) {
            importParadox(old, target, r);
            Database db(QStringLiteral("cp"));
            db.open(target);
            QCOMPARE(db.fillItems("SELECT COALESCE(ugyfel_nev, '-') FROM ugyfel ORDER BY ugyfel"),
                     (QStringList{name.arg(1), name.arg(2), QStringLiteral("-")}));
            return;
        }
        try {
            importParadox(old, target, r);
            QFAIL("a table in an unknown code page should stop the transfer");
        } catch (const MaintenanceError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("ugyfel.DB")) &&
                         e.message().contains(QStringLiteral("kódlapja (%1)").arg(codepage)),
                     qPrintable(e.message()));
        }
        QVERIFY(!Database::isDataFolder(target));
        QCOMPARE(QDir(target).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
    }
};

QTEST_GUILESS_MAIN(ParadoxTest)
#include "paradox_test.moc"
