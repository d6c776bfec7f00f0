#include "maintenance/Session.h"

#include "common/SqliteHandle.h"
#include "maintenance/Reporter.h"
#include "maintenance/Upgrade.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>

namespace orvix::maintenance {

QString MaintenanceError::message() const {
    if (m_step.isEmpty())
        return m_text;
    return QStringLiteral("Hiba ennél a lépésnél: %1\n%2").arg(m_step, m_text);
}

namespace {
// How long the tool waits for another program to let go of the file.
constexpr int kLockWaitMs = 2000;
} // namespace

Session::Session(const QString& folder) : m_db(QStringLiteral("Orvix_Upd")) {
    if (folder.trimmed().isEmpty() || !QFileInfo(folder).isDir())
        throw MaintenanceError(QString(), kNoFolder);
    try {
        m_db.open(folder);
    } catch (const DbError& e) {
        throw MaintenanceError(QString(), e.text());
    }
    try {
        m_db.execSql(QStringLiteral("PRAGMA busy_timeout=%1").arg(kLockWaitMs));
        m_tr = std::make_unique<Database::Transaction>(m_db, Database::Transaction::Lock::Exclusive);
        m_db.execSql(QStringLiteral("PRAGMA busy_timeout=10000"));
        // The version change rewrites whole tables; a large cache keeps the
        // pages it changes in memory until the commit.
        m_db.execSql(QStringLiteral("PRAGMA cache_size=-524288"));
    } catch (const DbError& e) {
        m_db.close();
        if (e.kind() == DbError::Kind::Busy)
            throw MaintenanceError(
                QString(), QStringLiteral("Az adatbázist egy másik program használja, ezért a karbantartás nem "
                                          "indítható.\nZárja be a számlázó programot minden számítógépen, majd "
                                          "próbálja újra.\n%1")
                               .arg(e.text()));
        throw MaintenanceError(QString(), e.text());
    }
}

Session::~Session() {
    m_tr.reset();
    m_db.close();
}

QString Session::archiveCopy() {
    const QDir dir(m_db.folder());
    if (!dir.mkpath(kArchiveFolder))
        throw MaintenanceError(QStringLiteral("Mentés"),
                               QStringLiteral("Az archív mappa nem hozható létre: %1")
                                   .arg(QDir::toNativeSeparators(dir.filePath(kArchiveFolder))));
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    QString target = dir.filePath(kArchiveFolder + QStringLiteral("/szamla_") + stamp + QStringLiteral(".sqlite3"));
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = dir.filePath(kArchiveFolder + QStringLiteral("/szamla_%1_%2.sqlite3").arg(stamp).arg(n));
    // The bytes are read through this run's own handle of the file, under
    // the exclusive lock it holds and before anything is written, so they
    // are a whole, consistent database. Opening the file any other way and
    // closing it again would drop the process's locks on it (POSIX advisory
    // locks belong to the process, not to the descriptor) and let other
    // programs in for the rest of the run; the engine's backup API refuses a
    // source that is in a write transaction.
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);
    const auto failed = [&](const QString& why) {
        QFile::remove(partial);
        return MaintenanceError(QStringLiteral("Mentés"),
                                QStringLiteral("Az adatbázisról nem készíthető mentés ide: %1\n%2")
                                    .arg(QDir::toNativeSeparators(target), why));
    };
    sqlite3* src = sqliteHandle(m_db);
    sqlite3_file* file = nullptr;
    if (!src || sqlite3_file_control(src, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        throw failed(QStringLiteral("Az adatbázis fájlja nem olvasható."));
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        throw failed(QStringLiteral("Az adatbázis fájljának mérete nem olvasható."));
    QFile out(partial);
    if (!out.open(QIODevice::WriteOnly))
        throw failed(out.errorString());
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (sqlite3_int64 offset = 0; offset < size;) {
        const int n = int(std::min<sqlite3_int64>(buffer.size(), size - offset));
        if (file->pMethods->xRead(file, buffer.data(), n, offset) != SQLITE_OK)
            throw failed(QStringLiteral("Olvasási hiba az adatbázis fájljában."));
        if (out.write(buffer.constData(), n) != n)
            throw failed(out.errorString());
        offset += n;
    }
    if (!out.flush() || ::fsync(out.handle()) != 0)
        throw failed(out.errorString());
    out.close();
    if (!QFile::rename(partial, target))
        throw failed(QStringLiteral("A mentés fájlja nem nevezhető át."));
    return target;
}

void Session::commit() {
    m_tr->commit();
    m_tr.reset();
}

} // namespace orvix::maintenance
