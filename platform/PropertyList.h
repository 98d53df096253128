#pragma once

#include <QString>
#include <QVariant>

namespace platform {

// Property-list files (binary or XML) read and written through libplist.
// Values map to QVariant: string -> QString, integer -> qint64 (quint64 past its range),
// real -> double, bool -> bool, date -> QDateTime (UTC; invalid for a date that is not a number),
// data -> QByteArray, array -> QVariantList, dictionary -> QVariantMap.
// Whatever a binary file held when it was read can be written back in binary.
class PropertyList {
public:
    enum class Format { Binary, Xml };

    // What a file may hold: arrays and dictionaries nested at most this deep (the root is level
    // 0), and at most this much once decoded (binary files can share one object many times over).
    // Larger files are refused as unreadable; writing refuses what reading would refuse.
    static constexpr int kMaxDepth = 256;
    static constexpr qint64 kMaxDecodedBytes = 256LL * 1024 * 1024;

    // The root value of the file, or an invalid QVariant when the file is missing or not a
    // property list; *error (if given) then says why.
    static QVariant read(const QString &path, QString *error = nullptr);
    static QVariant fromData(const QByteArray &data, QString *error = nullptr);

    // Writes atomically (temporary file, then rename). Values of other types are refused.
    static bool write(const QString &path, const QVariant &root, Format format = Format::Binary,
                      QString *error = nullptr);
    static QByteArray toData(const QVariant &root, Format format = Format::Binary, QString *error = nullptr);
    // Writes encoded data atomically, as write() does.
    static bool writeData(const QString &path, const QByteArray &data, QString *error = nullptr);
};

} // namespace platform
