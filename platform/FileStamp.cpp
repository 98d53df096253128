/*
 * Builds a file's stamp from one stat call.
 */
#include "platform/FileStamp.h"

#include <QFile>

#include <sys/stat.h>

namespace platform {

std::optional<FileStamp> regularFileStamp(const QString &path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    // Seconds and nanoseconds join into one count: 2 s and 5 ns give 2000000005.
    return FileStamp{qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

} // namespace platform
