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
    // A file that is needed for a while (a page's font) stays registered while it is among the
    // kRecentFiles used last: every font registered makes each later font look-up slower, so a
    // reader turning through the whole book would otherwise get slower with every page; and each
    // removal makes Qt rebuild its font list, reading every registered font again at the next
    // look-up, so they are few: a page's and those on either side, with one to spare. The files
    // used longer ago are dropped together once the application rests (kTrimDelayMs after the last
    // registration), and Qt's list rebuilt then, so that turning pages pays for no rebuild; files
    // registered without a rest are dropped together at kMostFiles. Fonts that ship with the
    // application are kept.
    enum class Lifetime { Recent, Kept };
    static constexpr int kRecentFiles = 4;
    static constexpr int kMostFiles = 8;
    static constexpr int kTrimDelayMs = 50;

    // Registers the file unless it is registered already (then it counts as used now); returns
    // the families it carries, or an empty list when the file is missing or is not a font the
    // engine accepts (logged).
    static QStringList registerFile(const QString &path, Lifetime lifetime = Lifetime::Recent);
    static bool isRegistered(const QString &path);
    // Drops the file's registration (before it is deleted or replaced).
    static void forget(const QString &path);
    // Drops the files beyond the kRecentFiles used last now, rather than at the next rest.
    static void trim();

    // Whether a font of exactly this family name (case included) is known to the engine.
    static bool hasFamily(const QString &family);
    // A font of that family at that size, with no substitution; false in *exists when there is none.
    static QFont font(const QString &family, qreal pointSize, bool *exists = nullptr);
};

} // namespace platform
