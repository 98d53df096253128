#pragma once

#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QVariant>

namespace platform {

// The per-user preference store: typed values under case-sensitive keys, kept in one property
// list ("Preferences.plist" in the documents folder) that is rewritten atomically on every change.
//
// Reading follows the phone platform's rules: integer() and real() read a text value by its
// leading number ("12abc" -> 12; absent or non-numeric -> 0), string() turns numbers into text.
// A file that cannot be read is renamed aside (never overwritten) and the store starts empty.
class Preferences {
public:
    explicit Preferences(const QString &filePath);

    // The store of the application, in Paths::documentsDirectory(). Tests that move the
    // documents folder call resetStandard() so that the next call opens the new file.
    static Preferences &standard();
    static void resetStandard();

    QString filePath() const { return m_path; }

    bool contains(const QString &key) const;
    QVariant object(const QString &key) const; // invalid when absent
    QStringList keys() const;

    QString string(const QString &key) const; // null QString when absent or not text/number
    qint64 integer(const QString &key) const; // 0 when absent or non-numeric; held within qint64
    double real(const QString &key) const;    // 0 when absent or non-numeric
    bool boolean(const QString &key) const;   // NO when absent; text "YES"/"true"/non-zero number read as YES
    QDateTime date(const QString &key) const; // invalid when absent or not a date
    QVariantList array(const QString &key) const;
    QVariantMap dictionary(const QString &key) const;

    void setObject(const QString &key, const QVariant &value); // invalid QVariant removes the key
    void setString(const QString &key, const QString &value) { setObject(key, value); }
    void setInteger(const QString &key, qint64 value) { setObject(key, value); }
    void setReal(const QString &key, double value) { setObject(key, value); }
    void setBool(const QString &key, bool value) { setObject(key, value); }
    void setDate(const QString &key, const QDateTime &value) { setObject(key, value); }
    void setArray(const QString &key, const QVariantList &value) { setObject(key, value); }
    void setDictionary(const QString &key, const QVariantMap &value) { setObject(key, value); }
    void remove(const QString &key);

    // Writes the file now (changes are written as they are made; this reports whether the
    // last write succeeded, and retries a failed one).
    bool synchronize();

    // Reads the file again, dropping what is held in memory (tests, and a second process).
    void reload();

    // Leading-number reading of a text, as integer() uses it: optional blanks and sign, then digits.
    static qint64 leadingInteger(const QString &text);
    static double leadingReal(const QString &text);

private:
    void load();
    void moveAside(const QString &why);
    bool save(const QByteArray &encoded = {}); // the file's bytes when already encoded

    QString m_path;
    QVariantMap m_values;
    bool m_dirty = false;
    bool m_writeBlocked = false; // an unreadable file could not be moved aside: never write over it
    mutable QMutex m_mutex;
};

} // namespace platform
