// The analyses on a large data folder: the turnover generation of a year,
// the sales browser of a year, the monthly revenue sums of a year and the
// product history of the most frequent product, each next to the bare
// grouped query run on the engine; and the list reports laid out over those
// rows. Targets: generation under 5 s, the others under 1 s.
//
// The bare query is the straightforward statement of the same sums (grouped
// on the column as it is, through the plan the engine picks), read to its
// end with nothing else; where the program's statement is shaped to read
// less, its ratio falls below 1.
//
//   analyses_bench DIR [--cpu]
//
// DIR is a folder made by "Orvix_Szamla_Cli demo-data DIR --customers 20000
// --products 5000 --documents 300000". The generation writes the year's
// figures into the folder's products, as the program does.
#include "analyses/Histories.h"
#include "analyses/Revenue.h"
#include "analyses/Sales.h"
#include "analyses/Turnover.h"
#include "common/Database.h"
#include "core/Settings.h"
#include "data/Indexes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

using namespace orvix;

namespace {

QTextStream out(stdout);
bool useCpuTime = false;

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

class Stopwatch {
public:
    Stopwatch() { restart(); }
    void restart() {
        m_clock.start();
        m_cpu = processCpuMs();
    }
    double ms() const { return useCpuTime ? processCpuMs() - m_cpu : double(m_clock.nsecsElapsed()) / 1e6; }

private:
    QElapsedTimer m_clock;
    double m_cpu = 0;
};

double median(int repeats, const std::function<void()>& f) {
    std::vector<double> runs;
    for (int i = 0; i < repeats; ++i) {
        Stopwatch t;
        f();
        runs.push_back(t.ms());
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// Reads every row of a bare query.
int drain(Database& db, const QString& sql, const QVariantList& params = {}) {
    QSqlQuery q = db.select(sql, params);
    const int columns = q.record().count();
    int rows = 0;
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            (void)q.value(c);
        ++rows;
    }
    return rows;
}

struct Figure {
    QString what;
    double program = 0;
    double bare = 0;
    double target = 0; // ms; 0: none
    int rows = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv); // the reports measure their fonts
    QStringList args = QCoreApplication::arguments();
    useCpuTime = args.removeAll(QStringLiteral("--cpu")) > 0;
    if (args.size() != 2 || args.at(1).startsWith(QLatin1Char('-'))) {
        out << "Használat: analyses_bench MAPPA [--cpu]\n";
        return 2;
    }
    Database db(QStringLiteral("bench"));
    try {
        db.open(args.at(1));
        const int documents = int(db.queryInt(QStringLiteral("SELECT COUNT(*) FROM szla"), 0));
        out << "Adatmappa: " << args.at(1) << ", " << documents << " bizonylat, "
            << db.queryInt(QStringLiteral("SELECT COUNT(*) FROM szla_sor"), 0) << " sor, "
            << db.queryInt(QStringLiteral("SELECT COUNT(*) FROM cikkszam"), 0) << " termék\n";
        Stopwatch t;
        data::ensureIndexes(db);
        out << "ensureIndexes: " << QString::number(t.ms(), 'f', 0) << " ms\n";
        out.flush();

        // The busiest year and the product on the most lines.
        const int year = db.queryText(QStringLiteral("SELECT SUBSTR(dat_kiadva, 1, 4) FROM szla GROUP BY 1 "
                                                     "ORDER BY COUNT(*) DESC LIMIT 1"),
                                      QStringLiteral("2026"))
                             .toInt();
        const QString product = db.queryText(QStringLiteral("SELECT cikkszam FROM szla_sor GROUP BY cikkszam "
                                                            "ORDER BY COUNT(*) DESC LIMIT 1"),
                                             QString());
        const QDate from(year, 1, 1), to(year, 12, 31);
        const QVariantList yearParams{from.toString(Qt::ISODate), to.toString(Qt::ISODate)};
        out << "Év: " << year << " ("
            << db.queryInt(QStringLiteral("SELECT COUNT(*) FROM szla WHERE dat_kiadva BETWEEN ? AND ?"), 0, yearParams)
            << " bizonylat), termék: " << product << " ("
            << db.queryInt(QStringLiteral("SELECT COUNT(*) FROM szla_sor WHERE cikkszam = ?"), 0, {product})
            << " sor)\n";
        out.flush();
        const Settings settings = loadSettings(db);

        std::vector<Figure> figures;
        {
            Figure f{QStringLiteral("forgalom elemzés generálása"), 0, 0, 5000};
            f.program = median(3, [&] { generateTurnover(db, year); });
            f.bare = median(3, [&] {
                f.rows = drain(db,
                               QStringLiteral("SELECT szla_sor.cikkszam, SUBSTR(szla.dat_kiadva, 6, 2), SUM(szla_sor.db), "
                                              "SUM(szla_sor.db * szla_sor.egysar) FROM szla "
                                              "INNER JOIN szla_sor ON szla_sor.szla = szla.szla "
                                              "INNER JOIN prntip ON prntip.prntip = szla.prntip "
                                              "WHERE szla.konyvelve = 'I' AND szla.dat_kiadva BETWEEN ? AND ? "
                                              "GROUP BY 1, 2"),
                               yearParams);
            });
            figures.push_back(f);
        }
        {
            Figure f{QStringLiteral("forgalom elemzés lista (A4 fekvő)")};
            f.program = median(3, [&] {
                f.rows = layOutTurnoverReport(db, settings, turnoverPanelText(year), TurnoverPage::Quantity).pageCount();
            });
            figures.push_back(f);
        }
        {
            Figure f{QStringLiteral("értékesítések egy évre"), 0, 0, 1000};
            f.program = median(5, [&] { f.rows = int(sales(db, from, to).size()); });
            f.bare = median(5, [&] {
                drain(db,
                      QStringLiteral("SELECT szla_sor.cikkszam, SUM(szla_sor.db), SUM(szla_sor.db * szla_sor.netto), "
                                     "SUM(szla_sor.db * szla_sor.brutto) FROM szla "
                                     "INNER JOIN szla_sor ON szla_sor.szla = szla.szla "
                                     "WHERE szla.konyvelve = 'I' AND szla.dat_kiadva BETWEEN ? AND ? GROUP BY 1"),
                      yearParams);
            });
            figures.push_back(f);
        }
        {
            Figure f{QStringLiteral("árbevétel havonta egy évre"), 0, 0, 1000};
            f.program = median(5, [&] { f.rows = int(revenueSums(db, from, QDate(year, 12, 1)).size()); });
            f.bare = median(5, [&] {
                drain(db,
                      QStringLiteral("SELECT SUBSTR(dat_kiadva, 1, 7), SUM(netto), SUM(brutto) FROM szla "
                                     "WHERE dat_kiadva BETWEEN ? AND ? AND storno = 'N' AND konyvelve = 'I' "
                                     "AND prntip IN ('S', 'M', 'J', 'W') GROUP BY 1"),
                      yearParams);
            });
            figures.push_back(f);
        }
        {
            Figure f{QStringLiteral("cikktörténet (leggyakoribb termék)"), 0, 0, 1000};
            f.program = median(5, [&] { f.rows = int(productHistory(db, product).size()); });
            f.bare = median(5, [&] {
                drain(db,
                      QStringLiteral("SELECT szla.szla, szla_sor.sor, szla_sor.db FROM szla_sor "
                                     "INNER JOIN szla ON szla.szla = szla_sor.szla WHERE szla_sor.cikkszam = ?"),
                      {product});
            });
            figures.push_back(f);
        }
        {
            Figure f{QStringLiteral("cikktörténet lista egy évre")};
            f.program = median(3, [&] { f.rows = layOutProductHistoryReport(db, product, from, to).pageCount(); });
            figures.push_back(f);
        }
        {
            Figure f{QStringLiteral("ügyfél folyószámla, minden ügyfél")};
            f.program = median(3, [&] { f.rows = int(accountStatement(db).size()); });
            figures.push_back(f);
        }

        out << QStringLiteral("\n%1 %2 %3 %4 %5 %6\n")
                   .arg(QStringLiteral("művelet"), -40)
                   .arg(QStringLiteral("program ms"), 11)
                   .arg(QStringLiteral("nyers ms"), 9)
                   .arg(QStringLiteral("arány"), 7)
                   .arg(QStringLiteral("cél ms"), 8)
                   .arg(QStringLiteral("sor/oldal"), 10);
        int slow = 0;
        for (const Figure& f : figures) {
            const bool late = f.target > 0 && f.program > f.target;
            slow += late;
            out << QStringLiteral("%1 %2 %3 %4 %5 %6%7\n")
                       .arg(f.what, -40)
                       .arg(f.program, 11, 'f', 0)
                       .arg(f.bare > 0 ? QString::number(f.bare, 'f', 0) : QStringLiteral("-"), 9)
                       .arg(f.bare > 0 ? QString::number(f.program / f.bare, 'f', 1) : QStringLiteral("-"), 7)
                       .arg(f.target > 0 ? QString::number(f.target, 'f', 0) : QStringLiteral("-"), 8)
                       .arg(f.rows, 10)
                       .arg(late ? QStringLiteral("  LASSÚ") : QString());
        }
        out.flush();
        return slow == 0 ? 0 : 1;
    } catch (const DbError& e) {
        out << "Hiba: " << e.text() << "\n";
        return 1;
    }
}
