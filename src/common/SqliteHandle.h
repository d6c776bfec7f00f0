// The engine's own handle behind an open connection, for the calls Qt's
// driver does not offer (reading rows one by one, the backup API).
#pragma once

#include "common/Database.h"

#include <QSqlDriver>
#include <sqlite3.h>

namespace orvix {

// nullptr when the connection's driver is not SQLite.
inline sqlite3* sqliteHandle(const Database& db) {
    const QVariant handle = db.sql().driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(handle.constData());
    return nullptr;
}

} // namespace orvix
