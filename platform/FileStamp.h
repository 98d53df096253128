#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace platform {

// What tells a file replaced on disk: its size and when it was last written, from one stat call.
// For checks made at every page turn or screen, without the time zone work of QFileInfo's times.
struct FileStamp {
    qint64 size = -1;
    qint64 modified = 0; // ns since the epoch
    bool operator==(const FileStamp &) const = default;
};

// The stamp of a regular file; none for a folder, anything else or nothing.
std::optional<FileStamp> regularFileStamp(const QString &path);

} // namespace platform
