// The fixed forms besides the invoice: the delivery note of a stored
// document, the addressed envelope and the registered-letter coupon of a
// customer. They read the document, the customer master and the issuer
// table as they are now and write nothing back (the delivery-note number is
// given by the caller beforehand, see assignDeliveryNoteNumber).
#pragma once

#include "printing/InvoicePrint.h"
#include "printing/Report.h"

#include <QString>

namespace orvix {

class Database;
class Dialogs;

// The print job's name of the envelope and the coupon.
inline const QString kEnvelopeJob = QStringLiteral("Boríték nyomtatás");
inline const QString kInvoiceEnclosed = QStringLiteral("A küldemény számlát tartalmaz");

// Digits set into a mask of 9s and literals: "99999999-9-99" makes
// 12345678-1-12 of 12345678112. Anything but digits in the value is left
// out first; a value shorter than the mask ends the text where it ends.
QString maskDigits(const QString& value, const QString& mask);

// The document's delivery-note number; a document without one (empty or 0)
// gets the next one (the highest of all documents + 1) in one transaction,
// so two workstations never give out the same number. Throws DocumentError
// for an unknown document, DbError on a database error.
qint64 assignDeliveryNoteNumber(Database& db, qint64 document);

// The laid-out delivery note. Throws DocumentError for an unknown document.
report::Document layOutDeliveryNote(Database& db, const PrintSetup& setup, qint64 document);

// The laid-out envelope of a customer, on a C5 envelope (229 × 162 mm); invoiceEnclosed prints the note
// "A küldemény számlát tartalmaz". Throws DocumentError for an unknown
// customer.
report::Document layOutEnvelope(Database& db, const PrintSetup& setup, qint64 customer, bool invoiceEnclosed);

// The laid-out registered-letter coupon of a customer, on an A4 sheet.
report::Document layOutCoupon(Database& db, qint64 customer);

// "Szállítólevél nyomtatás": the number first when the document has none,
// then the delivery note on the printer of delivery notes (the default
// printer when that one is not installed), one copy; or the preview.
// Messages go to dialogs. False when nothing was printed.
bool SzallevNyomtat(Database& db, Dialogs& dialogs, const PrintSetup& setup, PrintTarget& target, qint64 document,
                    bool print);

// The envelope and the coupon of a customer, on the default printer or in
// the preview. False when nothing was printed.
bool BoritekNyomtat(Database& db, Dialogs& dialogs, const PrintSetup& setup, PrintTarget& target, qint64 customer,
                    bool print, bool invoiceEnclosed);
bool AjanlottNyomtat(Database& db, Dialogs& dialogs, PrintTarget& target, qint64 customer, bool print);

} // namespace orvix
