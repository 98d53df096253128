#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <algorithm>

class QFile;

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

    // What reading a value counts against kMaxDecodedBytes, the one count that reading, writing
    // and the preference store all use, so that nothing written is refused when read back:
    // kValue for every value (not for a dictionary key), and besides, text() for each distinct
    // text, as a key or a value, once; data(), list() and dictionary() for each of those.
    struct Cost {
        static constexpr qint64 kValue = 32;
        static constexpr qint64 text(quint64 characters) { return 32 + 2 * held(characters); }
        static constexpr qint64 data(quint64 bytes) { return 32 + held(bytes); }
        static constexpr qint64 list(quint64 items) { return 32 + 16 * held(items); }
        static constexpr qint64 dictionary(quint64 entries) { return 32 + 64 * held(entries); }

    private:
        // Counts taken from a damaged file can be anything: past the limit they are all alike.
        static constexpr qint64 held(quint64 count) {
            return qint64(std::min<quint64>(count, quint64(kMaxDecodedBytes)));
        }
    };
    // The cost of reading the value back, every text counted as if it were the only use of it
    // (so at least what the reader counts).
    static qint64 decodedCost(const QVariant &value);

    // Why a text or a date would not read back equal, here or in another reader (empty when it
    // would): a text with a lone or reversed surrogate (not UTF-16 that readers accept), a date
    // more than 10^13 s from 2001 or finer than its seconds hold out there. Writing refuses them.
    static QString textProblem(const QString &text);
    static QString dateProblem(const QDateTime &date);

    // The root value of the file, or an invalid QVariant when the file is missing or not a
    // property list; *error (if given) then says why.
    static QVariant read(const QString &path, QString *error = nullptr);
    // Data that begins neither with "bplist00" nor as an XML property list is refused at once.
    static QVariant fromData(const QByteArray &data, QString *error = nullptr);
    // Reads a file opened for reading (as openForReading() opens it); *error does not name it.
    static QVariant fromFile(QFile &file, QString *error = nullptr);
    // Opens a file for reading without waiting on it: only a regular file (a pipe at the path
    // would keep the open waiting for a writer, a device could give bytes for ever).
    static bool openForReading(QFile &file, QString *error = nullptr);

    // Writes atomically (temporary file, then rename). Values of other types are refused.
    static bool write(const QString &path, const QVariant &root, Format format = Format::Binary,
                      QString *error = nullptr);
    static QByteArray toData(const QVariant &root, Format format = Format::Binary, QString *error = nullptr);
    // Writes encoded data atomically, as write() does.
    static bool writeData(const QString &path, const QByteArray &data, QString *error = nullptr);
};

} // namespace platform
