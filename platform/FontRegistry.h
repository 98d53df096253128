#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace platform {

// Font files registered with the text engine for this process. A file is registered once (until
// it is forgotten), and a family is looked up by its exact name, because Qt quietly falls back to
// another font when asked for one it does not have.
class FontRegistry {
public:
    // Registers the file unless it is registered already; returns the families it carries, or an
    // empty list when the file is missing or is not a font the engine accepts (logged).
    static QStringList registerFile(const QString &path);
    static bool isRegistered(const QString &path);
    // Drops the file's registration (before it is deleted or replaced).
    static void forget(const QString &path);

    // Whether a font of exactly this family name (case included) is known to the engine.
    static bool hasFamily(const QString &family);
    // A font of that family at that size, with no substitution; false in *exists when there is none.
    static QFont font(const QString &family, qreal pointSize, bool *exists = nullptr);
};

} // namespace platform
