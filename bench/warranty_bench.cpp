// The search of a document by a serial number on a large data folder: the
// folder gets warranty rows up to the given count (100 000 by default: a
// row for a line of every third document, two or three serial numbers each),
// then "Garanciajegy keresés" is timed for a serial number that one row
// holds, for a part that many rows hold, and for one that none holds.
//
//   warranty_bench DIR [--rows N] [--cpu]
//
// DIR is changed (a copy of the 300 000-document demo folder). Target: every
// search under 200 ms; the exit code is 1 when one is slower.
#include "common/Database.h"
#include "warranty/Warranty.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace orvix;

namespace {

constexpr double kTargetMs = 200;

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

QString serial(quint32 n) {
    return QStringLiteral("SN%1-%2").arg(n % 1000, 3, 10, QLatin1Char('0')).arg(n, 8, 10, QLatin1Char('0'));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString folder;
    int wanted = 100000;
    bool cpu = false;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--rows") && i + 1 < args.size())
            wanted = args[++i].toInt();
        else if (args[i] == QLatin1String("--cpu"))
            cpu = true;
        else if (args[i].startsWith(QLatin1Char('-'))) {
            std::fprintf(stderr, "warranty_bench DIR [--rows N] [--cpu]\n");
            return 2;
        } else
            folder = args[i];
    }
    if (folder.isEmpty()) {
        std::fprintf(stderr, "warranty_bench DIR [--rows N] [--cpu]\n");
        return 2;
    }
    Database db(QStringLiteral("bench"));
    db.open(folder);
    const qint64 have = db.queryInt(QStringLiteral("SELECT COUNT(*) FROM gari"), 0);
    QString single;
    if (have < wanted) {
        QElapsedTimer fill;
        fill.start();
        Database::Transaction tr(db);
        QSqlQuery lines = db.select(QStringLiteral("SELECT szla, sor, cikkszam, cikkszam_nev FROM szla_sor "
                                                   "WHERE szla % 3 = 0 AND sor = 1 AND szla NOT IN (SELECT szla FROM gari) "
                                                   "ORDER BY szla"));
        quint32 n = 1;
        for (qint64 made = have; made < wanted && lines.next(); ++made) {
            QStringList serials;
            const int count = 2 + int(n % 2);
            for (int k = 0; k < count; ++k)
                serials << serial(n++);
            db.execSql(QStringLiteral("INSERT INTO gari (szla, sor, cikkszam, cikkszam_nev, gari, gariido) "
                                      "VALUES (?, ?, ?, ?, ?, '12 hónap')"),
                       {lines.value(0), lines.value(1), lines.value(2), lines.value(3), serials.join(u';')});
        }
        tr.commit();
        std::printf("warranty rows made in %.1f s\n", fill.elapsed() / 1000.0);
    }
    const qint64 rows = db.queryInt(QStringLiteral("SELECT COUNT(*) FROM gari"), 0);
    single = db.queryText(QStringLiteral("SELECT gari FROM gari ORDER BY szla DESC LIMIT 1"), QString())
                 .section(u';', 1, 1);
    std::printf("%lld warranty rows\n", rows);

    bool slow = false;
    const std::pair<const char*, QString> searches[] = {
        {"one serial number", single}, {"a part many rows hold", QStringLiteral("SN042-")},
        {"no such number", QStringLiteral("XX_99%")}};
    for (const auto& [what, text] : searches) {
        std::vector<double> ms;
        size_t found = 0;
        for (int r = 0; r < 5; ++r) {
            QElapsedTimer clock;
            clock.start();
            const double c0 = processCpuMs();
            found = searchWarranty(db, text).size();
            ms.push_back(cpu ? processCpuMs() - c0 : double(clock.nsecsElapsed()) / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        const double median = ms[ms.size() / 2];
        slow = slow || median > kTargetMs;
        std::printf("search %-24s \"%s\": %zu rows, median %.1f ms (limit %.0f ms) %s\n", what, qPrintable(text),
                    found, median, kTargetMs, median > kTargetMs ? "SLOW" : "ok");
    }
    return slow ? 1 : 0;
}
