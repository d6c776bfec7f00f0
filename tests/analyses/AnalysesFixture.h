// Documents for the analyses: a fresh data folder with an issuer, products,
// customers and documents whose type, dates, state and line amounts are
// exactly what a test needs.
#pragma once

#include "PdfText.h"
#include "ScriptedDialogs.h"
#include "TestFolders.h"

#include "common/Database.h"
#include "core/Settings.h"
#include "printing/Report.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

namespace orvix::test {

struct SoldLine {
    QString code;
    double quantity = 1;
    double unitPrice = 0; // egysar
    double unitNet = 0;   // netto of one unit (the price after discounts)
    double unitGross = 0;
    QString name;
};

struct Doc {
    QString type = QStringLiteral("S");
    QDate issued;
    qint64 customer = 0;
    std::vector<SoldLine> lines;
    QString konyvelve = QStringLiteral("I");
    QString storno = QStringLiteral("N");
    QString fizetve = QStringLiteral("N");
    double paid = 0;
    // Header totals; by default the sums of the lines.
    std::optional<double> net, gross;
};

class AnalysesFixture {
public:
    std::unique_ptr<TempDataFolder> folder = std::make_unique<TempDataFolder>();
    QTemporaryDir work;
    ScriptedDialogs dialogs;
    Settings settings;
    int nextNumber = 1;

    Database& db() { return folder->db; }

    AnalysesFixture() {
        db().execSql(QStringLiteral("UPDATE tulajdonos SET tulajdonos='Árvíztűrő Tükörfúrógép Kft.', irsz='1111', "
                                    "varos='Budapest', cim='Fő', kozterulet='utca', hazszam='1', telefon='06-1-234-5678'"));
        settings = loadSettings(db());
    }

    void product(const QString& code, const QString& name, const QVariant& category = QStringLiteral("ALT"),
                 const QString& deleted = QStringLiteral("N")) {
        db().execSql(QStringLiteral("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, torolve) VALUES (?, ?, ?, ?)"),
                     {code, name, category, deleted});
    }

    qint64 customer(const QString& name) {
        db().execSql(QStringLiteral("INSERT INTO ugyfel (ugyfel_nev, torolve) VALUES (?, 'N')"), {name});
        return db().queryInt(QStringLiteral("SELECT MAX(ugyfel) FROM ugyfel"), 0);
    }

    qint64 document(const Doc& d) {
        double net = 0, gross = 0;
        for (const SoldLine& l : d.lines) {
            net += l.quantity * l.unitNet;
            gross += l.quantity * l.unitGross;
        }
        net = d.net.value_or(net);
        gross = d.gross.value_or(gross);
        db().execSql(QStringLiteral("INSERT INTO szla (prntip, szlaszam, dat_kiadva, dat_fizhat, ugyfel, ugyfel_nev, "
                                    "netto, afa, brutto, storno, konyvelve, fizetve, penzfizetve, mozgaz) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')"),
                     {d.type, nextNumber++, d.issued.toString(Qt::ISODate), d.issued.addDays(8).toString(Qt::ISODate),
                      d.customer,
                      db().queryText(QStringLiteral("SELECT ugyfel_nev FROM ugyfel WHERE ugyfel=?"), {}, {d.customer}),
                      net, gross - net, gross, d.storno, d.konyvelve, d.fizetve, d.paid});
        const qint64 key = db().queryInt(QStringLiteral("SELECT MAX(szla) FROM szla"), 0);
        int sor = 0;
        for (const SoldLine& l : d.lines)
            db().execSql(QStringLiteral("INSERT INTO szla_sor (szla, sor, cikkszam, cikkszam_nev, db, egysar, netto, "
                                        "afa, brutto) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {key, ++sor, l.code, l.name.isEmpty() ? l.code : l.name, l.quantity, l.unitPrice, l.unitNet,
                          l.unitGross - l.unitNet, l.unitGross});
        return key;
    }

    // The report as pdftotext reads it back, blanks squeezed.
    QString pdfOf(const report::Document& doc, const QString& name = QStringLiteral("check.pdf")) {
        const QString path = QDir(work.path()).filePath(name);
        QString error;
        if (!report::writePdf({doc}, path, &error))
            return QStringLiteral("PDF error: ") + error;
        return squeezed(pdfText(path));
    }
};

// Runs the command-line program; exit code and both outputs.
inline std::pair<int, QString> runCli(const QStringList& args) {
    QProcess p;
    p.start(qEnvironmentVariable("ORVIX_CLI"), args);
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}

} // namespace orvix::test
