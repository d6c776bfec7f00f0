// Warranty cards: per document line the product's warranty period and the
// serial numbers of the items sold (table gari, several serial numbers
// separated by ";"), the card "Garanciajegy" of a document, and the search of
// a document by a serial number.
#pragma once

#include "printing/Report.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

namespace orvix {

class Database;
class Dialogs;

inline const QString kSerialSeparator = QStringLiteral(";");

struct WarrantyRow {
    qint64 szla = 0;
    int sor = 0;
    QString cikkszam;
    QString cikkszam_nev;
    QString gari;    // serial numbers, ";" between them
    QString gariido; // warranty period
};

// The warranty rows of a document by line number.
std::vector<WarrantyRow> warrantyRows(Database& db, qint64 document);

// "Összes hozzá": a row for every line of the document whose product is in
// the product master, with the product's warranty period and no serial
// numbers, all in one transaction. A document that has rows already gets
// the error "Már vannak sorok." and nothing changes. Returns the rows made.
int addAllWarrantyRows(Database& db, Dialogs& dialogs, qint64 document);

// The line number of a new row: the highest of the document + 1.
int nextWarrantyLine(Database& db, qint64 document);

// Writes a row (a new one or the one of its document and line number). A
// text longer than its field is refused with its message (returned, nothing
// written); empty on success.
QString saveWarrantyRow(Database& db, const WarrantyRow& row);

// "Sor törlése": after "Valóban töröljem a sort?" the row goes and the
// document's remaining rows are numbered 1, 2, 3 … in their order, in one
// transaction. False when the user said no or there is no such row.
bool deleteWarrantyRow(Database& db, Dialogs& dialogs, qint64 document, int line);

// A row found by the search, with its document's number, date and customer.
struct WarrantyHit {
    qint64 szla = 0;
    int sor = 0;
    QString szlaszam;
    QDate datKiadva;
    QString cikkszamNev;
    QString ugyfelNev;
    QString gari;
};

// Every warranty row whose serial numbers contain text anywhere (case and
// accents ignored as in every search; "%" and "_" are plain characters),
// ordered by document and line. An empty text finds every row.
std::vector<WarrantyHit> searchWarranty(Database& db, const QString& text);

// The card "Garanciajegy" of a document (A4 portrait). Throws DocumentError
// for an unknown document.
report::Document layOutWarrantyCard(Database& db, const QString& note, qint64 document,
                                    const QDateTime& printedAt = {});

} // namespace orvix
