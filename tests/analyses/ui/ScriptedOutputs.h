// The outputs of the analysis windows, answered and recorded by the test:
// the print-type dialog's choice, the copies previewed and printed, the
// statements handed to the export (run on the data folder to show they
// work), the HTML pages, the mails, the save and print dialogs.
#pragma once

#include "analyses/ui/AnalysisSupport.h"
#include "common/Database.h"
#include "printing/InvoicePrint.h"

#include <QCoreApplication>
#include <QHash>
#include <QPrinter>
#include <QWidget>
#include <QSqlQuery>
#include <QSqlRecord>

#include <vector>

namespace orvix::test {

class ScriptedOutputs : public PrintTarget {
public:
    struct Export {
        QString select;
        QString fileName;
        int rows = -1; // the rows the statement gives; -1: it failed
        QStringList fields;
    };
    struct PrintTypeAsk {
        QString printer;
        bool html = false;
    };

    int choice = -1;              // the print-type dialog's answer
    QString chosenPrinter;        // the printer chosen there (empty: as proposed)
    std::vector<PrintTypeAsk> printTypeAsks;
    std::vector<report::Document> previews;
    std::vector<std::pair<report::Document, QString>> printed;
    std::vector<Export> exports;
    std::vector<HtmlList> pages;
    // The texts of each page's rows by field (its columns and its group
    // field), read while the export runs, as the page writer reads them.
    std::vector<std::vector<QHash<QString, QString>>> pageRows;
    std::vector<MailMessage> mails;
    QString savePath;             // the save dialog's answer
    QString saveFilter;
    QStringList saveFilters;      // what the save dialog offered
    QString printFile;            // the print dialog prints to this PDF
    bool printAccepted = true;
    QString systemPrinter = QStringLiteral("Rendszer nyomtató");

    explicit ScriptedOutputs(Database& db) : m_db(db) {
        ui::AnalysisOutputs& o = ui::analysisOutputs();
        o.target = this;
        o.choosePrintType = [this](QWidget*, QString& printer, bool html) {
            printTypeAsks.push_back({printer, html});
            if (!chosenPrinter.isEmpty())
                printer = chosenPrinter;
            return choice;
        };
        o.exportQuery = [this](QWidget*, Database&, const QString& select, const QString& fileName) {
            Export e{select, fileName};
            try {
                QSqlQuery q = m_db.select(select);
                e.rows = 0;
                for (int i = 0; i < q.record().count(); ++i)
                    e.fields << q.record().fieldName(i);
                while (q.next())
                    ++e.rows;
            } catch (const DbError&) {
                e.rows = -1;
            }
            exports.push_back(e);
        };
        o.exportHtml = [this](QWidget*, const HtmlList& list) {
            pages.push_back(list);
            std::vector<QHash<QString, QString>> rows;
            for (int r = 0; r < list.rowCount; ++r) {
                QHash<QString, QString> row;
                for (const HtmlColumn& c : list.columns)
                    row.insert(c.field, list.text(r, c.field));
                if (!list.groupField.isEmpty())
                    row.insert(list.groupField, list.text(r, list.groupField));
                rows.push_back(row);
            }
            pageRows.push_back(rows);
        };
        o.mail = [this](QWidget*, const MailMessage& m) {
            mails.push_back(m);
            return true;
        };
        o.saveFile = [this](QWidget*, const QString&, const QString&, const QStringList& filters) {
            saveFilters = filters;
            return std::pair{savePath, saveFilter};
        };
        o.printDialog = [this](QWidget*, QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printFile);
            return printAccepted;
        };
        o.systemPrinter = [this] { return systemPrinter; };
    }
    ~ScriptedOutputs() override { ui::resetAnalysisOutputs(); }

    void preview(const report::Document& copy) override { previews.push_back(copy); }
    bool print(const report::Document& copy, const QString& printer, QString*) override {
        printed.emplace_back(copy, printer);
        return true;
    }

private:
    Database& m_db;
};

// With ORVIX_SHOTS naming a folder, the window as it looks is saved there as
// name.png, to be looked at by a person.
inline void keepShot(QWidget& window, const QString& name) {
    const QString folder = qEnvironmentVariable("ORVIX_SHOTS");
    if (folder.isEmpty())
        return;
    window.show();
    QCoreApplication::processEvents();
    window.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Every text of a page of a laid-out report, joined by blanks.
inline QString pageTexts(const report::Document& doc, int page = 0) {
    return doc.texts(page).join(QLatin1Char(' '));
}

} // namespace orvix::test
