// The sales browser: which lines it sums, the e-mail text line by line with
// its cut and padded columns, and the report read back from PDF.
#include "AnalysesFixture.h"

#include "analyses/Sales.h"
#include "core/DelimitedExport.h"

using namespace orvix;
using namespace orvix::test;

class SalesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AnalysesFixture> f;
    const QDate from{2026, 5, 1};
    const QDate to{2026, 5, 31};

private Q_SLOTS:
    void init() {
        f = std::make_unique<AnalysesFixture>();
        f->product(QStringLiteral("A-1"), QStringLiteral("Rövid"));
        f->product(QStringLiteral("ABCDEFGHIJKLMNO"), QStringLiteral("Árvíztűrő tükörfúrógép nagy teljesítményű"));
        f->product(QStringLiteral("DRAGA"), QStringLiteral("Drága gép"));
        const qint64 c = f->customer(QStringLiteral("Vevő Kft."));
        f->document({QStringLiteral("S"), QDate(2026, 5, 1), c,
                     {{QStringLiteral("A-1"), 3, 100, 100, 127},
                      {QStringLiteral("ABCDEFGHIJKLMNO"), 2.5, 80, 80, 100},
                      {QStringLiteral("DRAGA"), 1, 1e7, 1e7, 12345678.5},
                      // No such product: left out.
                      {QStringLiteral("NINCS"), 1, 5, 5, 5}}});
        // Every type counts with its stored signs; unbooked ones and other
        // periods do not.
        f->document({QStringLiteral("J"), QDate(2026, 5, 31), c, {{QStringLiteral("A-1"), -1, 100, 100, 127}}});
        f->document({QStringLiteral("P"), QDate(2026, 5, 20), c, {{QStringLiteral("A-1"), 10, 100, 100, 127}}});
        f->document({QStringLiteral("S"), QDate(2026, 5, 20), c, {{QStringLiteral("A-1"), 50, 100, 100, 127}},
                     QStringLiteral("N")});
        f->document({QStringLiteral("S"), QDate(2026, 6, 1), c, {{QStringLiteral("A-1"), 70, 100, 100, 127}}});
    }
    void cleanup() { f.reset(); }

    void sumsPerProduct() {
        const auto rows = sales(f->db(), from, to);
        QCOMPARE(rows.size(), size_t(3));
        QCOMPARE(rows[0].cikkszam, QStringLiteral("A-1"));
        QCOMPARE(rows[0].odb, 12.0);
        QCOMPARE(rows[0].netto, 1200.0);
        QCOMPARE(rows[0].brutto, 12 * 127.0);
        // The grid shows the whole name.
        QCOMPARE(rows[1].cikkszam_nev, QStringLiteral("Árvíztűrő tükörfúrógép nagy teljesítményű"));
        QCOMPARE(sales(f->db(), from, to, QStringLiteral("brutto")).back().cikkszam, QStringLiteral("DRAGA"));
        QCOMPARE(sales(f->db(), from, to, QStringLiteral("odb")).front().cikkszam, QStringLiteral("DRAGA"));
        // The delimited export takes the statement with its dates written in.
        const auto exported = queryRows(f->db(), salesQuery(from, to).inlined());
        QCOMPARE(exported->rowCount(), 3);
        QVERIFY(exported->next());
        QCOMPARE(exported->value(0).toString(), QStringLiteral("A-1"));
    }

    void mailBodyLineByLine() {
        const QString panel = salesPanelText(from, to);
        QCOMPARE(panel, QStringLiteral("2026.05.01 - 2026.05.31  "));
        const QStringList lines = salesMailBody(sales(f->db(), from, to), panel).split(u'\n');
        const QStringList expected{
            QStringLiteral("Készletek, és készletváltozások"),
            QStringLiteral("2026.05.01 - 2026.05.31  "),
            QString(),
            QStringLiteral("cikkszám       megnevezés                  db   bruttó"),
            // code to 15, name to 21, quantity and gross right-aligned in 9.
            QStringLiteral("A-1            Rövid                       12     1524"),
            // A name over 21 characters is cut; the decimal comma.
            QStringLiteral("ABCDEFGHIJKLMNOÁrvíztűrő tükörfúrógé      2,5      250"),
            // A value of more than 9 characters is written whole.
            QStringLiteral("DRAGA          Drága gép                    112345678,5"),
            QString()};
        QCOMPARE(lines.size(), expected.size());
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(lines[i], expected[i]);

        const MailMessage mail = salesMail(sales(f->db(), from, to), panel, QStringLiteral("raktar@pelda.hu"));
        QCOMPARE(mail.recipient, QStringLiteral("raktar@pelda.hu"));
        QCOMPARE(mail.subject, QStringLiteral("Készletváltozások: 2026.05.01 - 2026.05.31  "));

        // A period without booked documents: the four heading lines alone.
        const QString none = salesPanelText(QDate(2020, 1, 1), QDate(2020, 1, 31));
        QCOMPARE(salesMailBody(sales(f->db(), QDate(2020, 1, 1), QDate(2020, 1, 31)), none),
                 QStringLiteral("Készletek, és készletváltozások\n2020.01.01 - 2020.01.31  \n\n"
                                "cikkszám       megnevezés                  db   bruttó\n"));
    }

    void report() {
        const QString text = f->pdfOf(layOutSalesReport(f->db(), f->settings, from, to,
                                                        QDateTime(QDate(2026, 6, 2), QTime(7, 5))));
        for (const QString& expected :
             {QStringLiteral("Értékesítések"), QStringLiteral("2026.05.01 - 2026.05.31"),
              QStringLiteral("1111 Budapest, Fő utca 1"), QStringLiteral("06-1-234-5678"),
              QStringLiteral("cikkszám megnevezés mennyiség nettó bruttó"),
              QStringLiteral("A-1 Rövid 12 1 200 1 524"),
              QStringLiteral("Árvíztűrő tükörfúrógép nagy teljesítményű"),
              QStringLiteral("Összesen 10 001 400,00 12 347 452,50"), QStringLiteral("qrKeszletValtozas"),
              QStringLiteral("2026.06.02 07:05:00"), QStringLiteral("www.orvix.hu")})
            QVERIFY2(text.contains(expected), qPrintable(expected + u'\n' + text));
    }
};

QTEST_MAIN(SalesTest)
#include "sales_test.moc"
