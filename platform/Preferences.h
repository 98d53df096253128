#pragma once

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QWaitCondition>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

// The per-user preference store: typed values under case-sensitive keys, kept in one property
// list ("Preferences.plist" in the documents folder).
//
// Memory holds the truth: a change is seen at once by every reader, and the file follows on a
// worker thread, rewritten whole and atomically, half a second after the last change (at most a
// second after the first unsaved one), when a screen goes away, and at quit (then synchronously).
// So the main thread never waits on the disk for a change, and a kill loses at most the last
// second's changes. A failed write is logged and tried again at the next change.
//
// Reading follows the phone platform's rules: integer() and real() read a text value by its
// leading number ("12abc" -> 12; absent or non-numeric -> 0), string() turns numbers into text.
// A file that cannot be read, or anything at the path but a regular file, is renamed aside (never
// overwritten) and the store starts empty. A value that could not be read back as it was (too
// large once read, a text with a lone surrogate, a date past what the file holds) is refused
// alone, with a log line.
class Preferences {
public:
    // Now: the file is read before the constructor returns. InBackground: it is read on a worker;
    // the first access waits for it (whenLoaded() does not).
    enum class Load { Now, InBackground };
    explicit Preferences(const QString &filePath, Load load = Load::Now);
    ~Preferences(); // writes what is not yet saved
    Preferences(const Preferences &) = delete;
    Preferences &operator=(const Preferences &) = delete;

    // The store of the application, in Paths::documentsDirectory(). Tests that move the
    // documents folder call resetStandard() so that the next call opens the new file.
    static Preferences &standard();
    static void resetStandard();
    // Starts reading the application's store on a worker (the launch, while the splash shows);
    // nothing happens when it is already open.
    static void openStandardInBackground();
    // Starts writing the application's store now if it has unsaved changes, without waiting
    // (a screen going away); nothing happens when it is not open.
    static void saveStandardSoon();

    // Runs fn on the thread that opened the store once the file has been read, unless context is
    // gone by then: at once when it already has, else from the event loop, or earlier, before the
    // first access from that thread returns, so that what fn changes comes first.
    void whenLoaded(QObject *context, std::function<void()> fn);
    bool isLoaded() const;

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

    // Writes what is not yet on disk now and waits for it (and for a write under way); true when
    // the file holds every change.
    bool synchronize();
    // Starts writing unsaved changes on the worker now, without waiting.
    void saveSoon();

    // Reads the file again after saving what is held (tests, and a second process).
    void reload();

    // Leading-number reading of a text, as integer() uses it: optional blanks and sign, then digits.
    static qint64 leadingInteger(const QString &text);
    static double leadingReal(const QString &text);

    // How long after a change the file is written: the quiet time after the last change, and
    // the longest a change waits while others keep coming.
    static constexpr int kIdleMs = 500;
    static constexpr int kLongestWaitMs = 1000;

private:
    class Saver;

    void ensureLoaded() const;
    void runLoadedCallbacks() const;
    void load();
    bool moveAside(const QString &why); // false when the file stays where it is
    void changed();                     // after m_generation moved on
    void requestWrite();
    void writeTask();
    bool writeOnce(QMutexLocker<QMutex> &lock); // the held values once; unlocked meanwhile
    bool flush(bool waitForLoad = true);        // synchronize() without the loaded callbacks
    static void flushOthersOn(const QString &path, const Preferences *except);

    QString m_path;
    QVariantMap m_values;
    // What each key costs once written and read back, counted as the property-list reader does
    // (an upper bound: shared texts are counted each time), so that no change can make the file
    // too large to read back.
    QHash<QString, qint64> m_costs;
    qint64 m_totalCost = 0;
    quint64 m_generation = 0;      // moves on at every change
    quint64 m_savedGeneration = 0; // what the file holds
    bool m_loaded = false;
    bool m_writing = false;        // a write is under way (the lock is not held meanwhile)
    bool m_taskActive = false;     // the worker's task is queued or running
    bool m_writeRequested = false; // the worker is to write what is held
    bool m_writeBlocked = false;   // an unreadable file could not be moved aside: never write over it
    mutable QMutex m_mutex;
    mutable QWaitCondition m_stateChanged; // loaded, a write ended, the task ended
    mutable std::vector<std::function<void()>> m_loadedCallbacks;
    std::unique_ptr<Saver> m_saver; // the idle timer, on the creating thread
};

} // namespace platform
