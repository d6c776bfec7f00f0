// The warranty cards as the register reaches them. They belong to a
// subsystem built on top of invoicing; the program installs them here at
// start, and the register offers "Gar.jegy" and "Garanciajegy keresés" only
// when they are installed (and the settings ask for them).
#pragma once

#include <QtGlobal>
#include <functional>
#include <optional>

class QWidget;

namespace orvix {
class Database;
}

namespace orvix::ui {

struct WarrantyHooks {
    // "Gar.jegy": the warranty window of a document.
    std::function<void(QWidget* parent, Database& db, qint64 document)> open;
    // "Garanciajegy keresés": the document found, or nothing.
    std::function<std::optional<qint64>(QWidget* parent, Database& db)> search;
};

WarrantyHooks& warrantyHooks();

} // namespace orvix::ui
