// The preference store: typed reading of whatever a key holds, values and their types kept across
// instances on the same file, a damaged file moved aside untouched instead of lost, and changes
// that reach the file by themselves, off the caller's thread, whatever goes wrong on the way.
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/PropertyList.h"
#include "tests/support/Files.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <limits>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::Preferences;
using platform::PropertyList;
using testsupport::fileBytes;
using testsupport::writeBytes;

namespace {

const char kFileName[] = "Preferences.plist";

QStringList asideFiles(const QString &dir) {
    return QDir(dir).entryList({QStringLiteral("Preferences.plist.unreadable-*")}, QDir::Files | QDir::System,
                               QDir::Name);
}

// A binary property list whose root dictionary holds, under "a", an array of 100,000
// references to one 100 kB data object: about 300 kB on disk, 10 GB once expanded.
QByteArray sharedDataFile() {
    const auto be = [](quint64 value, int size) {
        QByteArray bytes(size, '\0');
        for (int i = size - 1; i >= 0; --i, value >>= 8)
            bytes[i] = char(value & 0xFF);
        return bytes;
    };
    const int refs = 100000;
    QList<QByteArray> objects;
    objects << QByteArray("\xD1", 1) + be(1, 2) + be(2, 2); // {key: array}
    objects << QByteArray("\x51"
                          "a",
                          2); // "a"
    QByteArray array = QByteArray("\xAF\x12", 2) + be(refs, 4);
    for (int i = 0; i < refs; ++i)
        array += be(3, 2);
    objects << array;
    objects << QByteArray("\x4F\x12", 2) + be(100000, 4) + QByteArray(100000, 'x');
    QByteArray data = "bplist00";
    QList<quint64> offsets;
    for (const QByteArray &object : objects) {
        offsets << quint64(data.size());
        data += object;
    }
    const quint64 table = quint64(data.size());
    for (quint64 offset : offsets)
        data += be(offset, 4);
    return data + QByteArray(6, '\0') + char(4) + char(2) + be(quint64(objects.size()), 8) + be(0, 8) +
           be(table, 8);
}

// A value of lists nested the given number of levels (the innermost holds a bool).
QVariant nestedLists(int levels) {
    QVariant value = true;
    for (int i = 0; i < levels; ++i)
        value = QVariantList{value};
    return value;
}

// Opens a pipe's writing end at the path for a moment, if a reader waits on it: a store stuck
// opening it goes on (with nothing read), so that a failing test ends instead of hanging.
struct PipeReleaser {
    QString path;
    ~PipeReleaser() {
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

class PreferencesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString file() const { return m_dir->filePath(QLatin1String(kFileName)); }

private slots:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void typedReaders_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<qint64>("integer");
        QTest::addColumn<double>("real");
        QTest::addColumn<QString>("string");
        QTest::addColumn<bool>("boolean");
        const qint64 max = std::numeric_limits<qint64>::max();
        const qint64 min = std::numeric_limits<qint64>::min();
        const QString null;
        QTest::newRow("text 12abc") << QVariant("12abc") << qint64(12) << 12.0 << "12abc" << true;
        QTest::newRow("text abc") << QVariant("abc") << qint64(0) << 0.0 << "abc" << false;
        QTest::newRow("empty text") << QVariant("") << qint64(0) << 0.0 << "" << false;
        QTest::newRow("text blank 7") << QVariant(" 7") << qint64(7) << 7.0 << " 7" << true;
        QTest::newRow("text -3") << QVariant("-3") << qint64(-3) << -3.0 << "-3" << true;
        QTest::newRow("text +0") << QVariant("+0") << qint64(0) << 0.0 << "+0" << false;
        QTest::newRow("text 2.5x") << QVariant("2.5x") << qint64(2) << 2.5 << "2.5x" << true;
        QTest::newRow("text 1e3") << QVariant("1e3 m") << qint64(1) << 1000.0 << "1e3 m" << true;
        QTest::newRow("text huge") << QVariant("99999999999999999999") << max << 1e20
                                   << "99999999999999999999" << true;
        QTest::newRow("text huge negative")
            << QVariant("-99999999999999999999") << min << -1e20 << "-99999999999999999999" << true;
        QTest::newRow("text lowest") << QVariant("-9223372036854775808") << min << -9223372036854775808.0
                                     << "-9223372036854775808" << true;
        QTest::newRow("text YES") << QVariant("YES") << qint64(0) << 0.0 << "YES" << true;
        QTest::newRow("text true") << QVariant("true") << qint64(0) << 0.0 << "true" << true;
        QTest::newRow("text no") << QVariant("no") << qint64(0) << 0.0 << "no" << false;
        QTest::newRow("integer") << QVariant(qint64(42)) << qint64(42) << 42.0 << "42" << true;
        QTest::newRow("integer zero") << QVariant(0) << qint64(0) << 0.0 << "0" << false;
        QTest::newRow("integer lowest")
            << QVariant(min) << min << double(min) << "-9223372036854775808" << true;
        QTest::newRow("real") << QVariant(2.75) << qint64(2) << 2.75 << "2.75" << true;
        QTest::newRow("real negative") << QVariant(-2.75) << qint64(-2) << -2.75 << "-2.75" << true;
        QTest::newRow("real tenth") << QVariant(0.1) << qint64(0) << 0.1 << "0.1" << true;
        QTest::newRow("real whole") << QVariant(100000.0) << qint64(100000) << 100000.0 << "100000" << true;
        QTest::newRow("real huge") << QVariant(1e300) << max << 1e300 << "1e+300" << true;
        QTest::newRow("bool true") << QVariant(true) << qint64(1) << 1.0 << null << true;
        QTest::newRow("bool false") << QVariant(false) << qint64(0) << 0.0 << null << false;
        QTest::newRow("date") << QVariant(QDateTime::currentDateTimeUtc()) << qint64(0) << 0.0 << null
                              << false;
        QTest::newRow("list") << QVariant(QVariantList{1}) << qint64(0) << 0.0 << null << false;
        QTest::newRow("absent") << QVariant() << qint64(0) << 0.0 << null << false;
    }
    void typedReaders() {
        QFETCH(QVariant, stored);
        QFETCH(qint64, integer);
        QFETCH(double, real);
        QFETCH(QString, string);
        QFETCH(bool, boolean);
        Preferences written(file());
        written.setObject(QStringLiteral("k"), stored);
        QCOMPARE(written.contains(QStringLiteral("k")), stored.isValid());
        // The same answers from memory and from a store that read the file.
        Preferences read(file());
        for (const Preferences *p : {&written, &read}) {
            QCOMPARE(p->integer(QStringLiteral("k")), integer);
            QCOMPARE(p->real(QStringLiteral("k")), real);
            QCOMPARE(p->string(QStringLiteral("k")), string);
            QCOMPARE(p->string(QStringLiteral("k")).isNull(), string.isNull());
            QCOMPARE(p->boolean(QStringLiteral("k")), boolean);
        }
    }

    void valuesAndTypesPersist() {
        const QDateTime when = QDateTime::fromMSecsSinceEpoch(1700000000123, QTimeZone::utc());
        const QVariantList list{qint64(1), QStringLiteral("two"), QVariantMap{{"x", 0.5}}};
        const QVariantMap map{{"Inner", QVariantList{true, QByteArray("\x00\x01", 2)}}};
        {
            Preferences p(file());
            p.setString(QStringLiteral("Key"), QStringLiteral("upper"));
            p.setString(QStringLiteral("key"), QStringLiteral("lower"));
            p.setObject(QStringLiteral("int"), int(5)); // any integer is kept as an integer
            p.setReal(QStringLiteral("real"), 1.25);
            p.setBool(QStringLiteral("bool"), true);
            p.setDate(QStringLiteral("date"), when);
            p.setObject(QStringLiteral("data"), QByteArray("\xff\x00", 2));
            p.setArray(QStringLiteral("array"), list);
            p.setDictionary(QStringLiteral("dict"), map);
        }
        Preferences p(file());
        QCOMPARE(p.keys(),
                 QStringList({"Key", "array", "bool", "data", "date", "dict", "int", "key", "real"}));
        QCOMPARE(p.string(QStringLiteral("Key")), QStringLiteral("upper"));
        QCOMPARE(p.string(QStringLiteral("key")), QStringLiteral("lower"));
        QCOMPARE(p.object(QStringLiteral("int")).typeId(), QMetaType::LongLong);
        QCOMPARE(p.integer(QStringLiteral("int")), qint64(5));
        QCOMPARE(p.object(QStringLiteral("real")).typeId(), QMetaType::Double);
        QCOMPARE(p.object(QStringLiteral("bool")).typeId(), QMetaType::Bool);
        QCOMPARE(p.date(QStringLiteral("date")), when);
        QCOMPARE(p.object(QStringLiteral("data")), QVariant(QByteArray("\xff\x00", 2)));
        QCOMPARE(p.array(QStringLiteral("array")), list);
        QCOMPARE(p.dictionary(QStringLiteral("dict")), map);
        // Readers of another kind answer empty rather than converting.
        QVERIFY(!p.date(QStringLiteral("Key")).isValid());
        QVERIFY(p.array(QStringLiteral("dict")).isEmpty());
        QVERIFY(p.dictionary(QStringLiteral("array")).isEmpty());

        // A second store on the file sees the other's writes after reload().
        Preferences other(file());
        other.setString(QStringLiteral("key"), QStringLiteral("changed"));
        QCOMPARE(p.string(QStringLiteral("key")), QStringLiteral("lower"));
        p.reload();
        QCOMPARE(p.string(QStringLiteral("key")), QStringLiteral("changed"));
    }

    void removing() {
        Preferences p(file());
        p.setInteger(QStringLiteral("a"), 1);
        p.setInteger(QStringLiteral("b"), 2);
        p.setInteger(QStringLiteral("c"), 3);
        p.remove(QStringLiteral("a"));
        p.setObject(QStringLiteral("b"), QVariant());
        QVERIFY(!p.contains(QStringLiteral("a")));
        QCOMPARE(Preferences(file()).keys(), QStringList{QStringLiteral("c")});
    }

    void refusedValueChangesNothing_data() {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("unsupported type") << QVariant(QUrl(QStringLiteral("https://example.org")));
        QTest::newRow("unsupported in a list") << QVariant(QVariantList{qint64(1), QVariant(QUrl())});
        // Stored, it would make the next launch set the whole file aside.
        QTest::newRow("nested deeper than the file is read") << nestedLists(PropertyList::kMaxDepth);
        QTest::newRow("nested 100000 deep") << nestedLists(100000);
        // Written, another reader would refuse the file, or this one read back something else.
        QTest::newRow("a lone surrogate") << QVariant(QString(QStringLiteral("a")) + QChar(0xD83D));
        QTest::newRow("a reversed pair in a list")
            << QVariant(QVariantList{QString(QChar(0xDCD6)) + QChar(0xD83D)});
        QTest::newRow("a lone surrogate in a dictionary key")
            << QVariant(QVariantMap{{QString(QChar(0xDC00)), qint64(1)}});
        QTest::newRow("a date in the year 5,000,000")
            << QVariant(QDateTime(QDate(5'000'000, 1, 1), QTime(0, 0), QTimeZone::utc()));
        QTest::newRow("a plan day in the year 5,000,000")
            << QVariant(QVariantList{QDateTime(QDate(2026, 3, 1), QTime(0, 0), QTimeZone::utc()),
                                     QDateTime(QDate(5'000'000, 3, 1), QTime(0, 0), QTimeZone::utc())});
    }
    void refusedValueChangesNothing() {
        QFETCH(QVariant, value);
        Preferences p(file());
        p.setString(QStringLiteral("setting"), QStringLiteral("kept"));
        QVERIFY(p.synchronize());
        const QByteArray before = fileBytes(file());
        platform::startLogCapture();
        p.setObject(QStringLiteral("setting"), value);
        const QStringList lines = platform::takeCapturedLog();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].contains(QStringLiteral("setting")), qPrintable(lines[0]));
        QCOMPARE(p.string(QStringLiteral("setting")), QStringLiteral("kept"));
        QCOMPARE(fileBytes(file()), before);
        // Later changes are still saved.
        p.setInteger(QStringLiteral("other"), 1);
        QVERIFY(p.synchronize());
        QCOMPARE(Preferences(file()).keys(), QStringList({"other", "setting"}));
    }

    // A key that no reader could read back is refused like a value.
    void keyWithALoneSurrogateIsRefused() {
        Preferences p(file());
        p.setString(QStringLiteral("keep"), QStringLiteral("kept"));
        const QString key = QStringLiteral("name") + QChar(0xD800);
        platform::startLogCapture();
        p.setString(key, QStringLiteral("x"));
        QCOMPARE(platform::takeCapturedLog().size(), 1);
        QVERIFY(!p.contains(key));
        QVERIFY(p.synchronize());
        QCOMPARE(Preferences(file()).keys(), QStringList{QStringLiteral("keep")});
    }

    // The largest value the store takes (every kind that has a size of its own, then data up to
    // the limit, as reading the file back counts it) is saved and read back with the other keys;
    // one byte more is refused alone.
    void largestValueReadsBack() {
        const QVariantMap others{{"keep", QStringLiteral("kept")}, {"count", qint64(5)}};
        QVariantList value;
        for (int i = 0; i < 1000; ++i)
            value << QStringLiteral("text %1").arg(i) << QVariant(QVariantList{})
                  << QVariantMap{{QStringLiteral("key %1").arg(i), qint64(i)}} << QByteArray("x");
        value << QByteArray();
        QVariantMap all = others;
        all.insert(QStringLiteral("big"), value);
        // Every text is used once, so this is what reading the file counts, not a bound.
        const qint64 room = PropertyList::kMaxDecodedBytes - PropertyList::decodedCost(all);
        QByteArray pad(room + 1, 'p');
        const auto withPad = [&value, &pad](qint64 size) {
            QVariantList sized = value;
            sized.last() = QByteArray::fromRawData(pad.constData(), size);
            return sized;
        };
        {
            Preferences p(file());
            for (auto it = others.begin(); it != others.end(); ++it)
                p.setObject(it.key(), it.value());
            platform::startLogCapture();
            p.setArray(QStringLiteral("big"), withPad(room));
            QVERIFY(platform::takeCapturedLog().isEmpty());
            QVERIFY(p.synchronize());

            p.setArray(QStringLiteral("big"), withPad(room + 1));
            const QStringList lines = platform::takeCapturedLog();
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines[0].contains(QStringLiteral("\"big\"")), qPrintable(lines[0]));
            QCOMPARE(p.array(QStringLiteral("big")).constLast().toByteArray().size(), room);
            QCOMPARE(p.string(QStringLiteral("keep")), QStringLiteral("kept"));
        }
        platform::startLogCapture();
        Preferences again(file());
        QVERIFY(platform::takeCapturedLog().isEmpty());
        QVERIFY(asideFiles(m_dir->path()).isEmpty());
        QCOMPARE(again.string(QStringLiteral("keep")), QStringLiteral("kept"));
        QCOMPARE(again.integer(QStringLiteral("count")), qint64(5));
        const QVariantList back = again.array(QStringLiteral("big"));
        QCOMPARE(back.size(), value.size());
        QCOMPARE(back.mid(0, back.size() - 1), value.mid(0, value.size() - 1));
        QCOMPARE(back.constLast().toByteArray().size(), room);
    }

    // Values that expand past what the file is read back with, though their file is far smaller,
    // are refused alone: the file and every other key stay as they were.
    void valueTooLargeToReadBackIsRefused_data() {
        QTest::addColumn<int>("emptyLists");
        QTest::addColumn<int>("texts");
        QTest::newRow("4,000,000 empty lists") << 4'000'000 << 0;
        QTest::newRow("3,500,000 short distinct texts") << 0 << 3'500'000;
    }
    void valueTooLargeToReadBackIsRefused() {
        QFETCH(int, emptyLists);
        QFETCH(int, texts);
        QVariantList value(emptyLists, QVariant(QVariantList{}));
        value.reserve(emptyLists + texts);
        for (int i = 0; i < texts; ++i)
            value << QString::number(i, 36);
        {
            Preferences p(file());
            p.setString(QStringLiteral("keep"), QStringLiteral("kept"));
            QVERIFY(p.synchronize());
            platform::startLogCapture();
            p.setArray(QStringLiteral("big"), value);
            const QStringList lines = platform::takeCapturedLog();
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines[0].contains(QStringLiteral("\"big\"")), qPrintable(lines[0]));
            QVERIFY(!p.contains(QStringLiteral("big")));
            QVERIFY(p.synchronize());
        }
        value.clear();
        platform::startLogCapture();
        Preferences again(file());
        QVERIFY(platform::takeCapturedLog().isEmpty());
        QVERIFY(asideFiles(m_dir->path()).isEmpty());
        QCOMPARE(again.keys(), QStringList{QStringLiteral("keep")});
    }

    // A file holding values at the edges of the format (written by another program, or by an
    // earlier version) is read whole: nothing is set aside, every other key stays, a change is
    // saved, and the odd value is written back as it was.
    void oddStoredValuesKeepTheFile_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        const auto bookmark = [](const QVariant &surah, const QVariant &name) {
            return QVariant(QVariantList{QVariantMap{{"surah", "18"}, {"page", "3"}, {"mName", "Cave"}},
                                         QVariantMap{{"surah", surah}, {"page", "0"}, {"mName", name}}});
        };
        const auto days = [](const QDateTime &odd) {
            return QVariant(QVariantList{QDateTime(QDate(2026, 3, 1), QTime(0, 0), QTimeZone::utc()), odd});
        };
        QTest::newRow("a surah of 2^63") << "marked" << bookmark(quint64(1) << 63, "far");
        QTest::newRow("a surah of 2^64 - 1")
            << "marked" << bookmark(std::numeric_limits<quint64>::max(), "far");
        QTest::newRow("a NUL in a name") << "marked" << bookmark("2", QStringLiteral("cut\0short"));
        QTest::newRow("a plan day in 2200")
            << "Alldates" << days(QDateTime(QDate(2200, 1, 1), QTime(0, 0), QTimeZone::utc()));
        QTest::newRow("a plan day in 1800")
            << "Alldates" << days(QDateTime(QDate(1800, 6, 1), QTime(12, 0), QTimeZone::utc()));
        QTest::newRow("a plan day that is not a date") << "Alldates" << days(QDateTime());
        QTest::newRow("a day count at the largest")
            << "05-03-2026 00:00" << QVariant(std::numeric_limits<quint64>::max());
    }
    void oddStoredValuesKeepTheFile() {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        const QVariantMap others{{"progress", qint64(12)},
                                 {"schedularset", "1"},
                                 {"target", "2"},
                                 {"count", qint64(5)},
                                 {"FontSize", 30.5}};
        QVariantMap root = others;
        root.insert(key, value);
        QString error;
        QVERIFY2(PropertyList::write(file(), root, PropertyList::Format::Binary, &error), qPrintable(error));

        platform::startLogCapture();
        Preferences p(file());
        QVERIFY(asideFiles(m_dir->path()).isEmpty());
        QCOMPARE(p.object(key), value);
        for (auto it = others.begin(); it != others.end(); ++it)
            QCOMPARE(p.object(it.key()), it.value());
        p.setInteger(QStringLiteral("count"), 6);
        QVERIFY(p.synchronize());
        QVERIFY(platform::takeCapturedLog().isEmpty());

        Preferences again(file());
        QCOMPARE(again.integer(QStringLiteral("count")), qint64(6));
        QCOMPARE(again.object(key), value);
        QCOMPARE(again.object(QStringLiteral("progress")), QVariant(qint64(12)));
        QVERIFY(asideFiles(m_dir->path()).isEmpty());
    }

    // Numbers past the signed range are held at its end by the typed readers.
    void unsignedPastTheRangeIsHeld() {
        Preferences p(file());
        p.setObject(QStringLiteral("n"), std::numeric_limits<quint64>::max());
        QCOMPARE(p.integer(QStringLiteral("n")), std::numeric_limits<qint64>::max());
        QCOMPARE(p.string(QStringLiteral("n")), QStringLiteral("18446744073709551615"));
        QVERIFY(p.boolean(QStringLiteral("n")));
        QCOMPARE(Preferences(file()).object(QStringLiteral("n")),
                 QVariant(std::numeric_limits<quint64>::max()));
    }

    // The deepest value the store takes is read back whole by the next instance.
    void deepestValueReadsBack() {
        const QVariant deepest = nestedLists(PropertyList::kMaxDepth - 1);
        Preferences(file()).setObject(QStringLiteral("deep"), deepest);
        Preferences again(file());
        QCOMPARE(again.object(QStringLiteral("deep")), deepest);
        QVERIFY(asideFiles(m_dir->path()).isEmpty());
    }

    void missingFileIsAnEmptyStore() {
        platform::startLogCapture();
        Preferences p(file());
        QVERIFY(p.keys().isEmpty());
        QVERIFY(p.synchronize());
        QVERIFY(platform::takeCapturedLog().isEmpty());
        QVERIFY(!QFile::exists(file()));
    }

    void unreadableFileIsMovedAside_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = PropertyList::toData(QVariantMap{{"a", QStringLiteral("some text")}});
        QTest::newRow("garbage") << QByteArray("\x01\x02 not a property list");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("binary cut short") << good.left(good.size() - 10);
        QTest::newRow("list root") << PropertyList::toData(QVariantList{qint64(1)});
        const QByteArray head =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>a</key>";
        QTest::newRow("binary, one object shared 100000 times") << sharedDataFile();
        QTest::newRow("xml arrays 5000 deep") << head + QByteArray("<array>").repeated(5000) +
                                                     QByteArray("</array>").repeated(5000) +
                                                     "</dict></plist>";
        QTest::newRow("xml dictionaries 5000 deep")
            << head + QByteArray("<dict><key>k</key>").repeated(5000) + "<true/>" +
                   QByteArray("</dict>").repeated(5000) + "</dict></plist>";
    }
    void unreadableFileIsMovedAside() {
        QFETCH(QByteArray, bytes);
        QVERIFY(writeBytes(file(), bytes));
        // Files moved aside earlier (same second, or the next) are never replaced.
        const QDateTime now = QDateTime::currentDateTime();
        const QStringList earlier{file() + QStringLiteral(".unreadable-") +
                                      now.toString(QStringLiteral("yyyyMMdd-HHmmss")),
                                  file() + QStringLiteral(".unreadable-") +
                                      now.addSecs(1).toString(QStringLiteral("yyyyMMdd-HHmmss"))};
        for (const QString &path : earlier)
            QVERIFY(writeBytes(path, "earlier"));

        platform::startLogCapture();
        Preferences p(file());
        const QStringList lines = platform::takeCapturedLog();
        QVERIFY(p.keys().isEmpty());
        QVERIFY(!QFile::exists(file()));
        for (const QString &path : earlier)
            QCOMPARE(fileBytes(path), QByteArray("earlier"));
        const QStringList aside = asideFiles(m_dir->path());
        QCOMPARE(aside.size(), 3);
        QString moved;
        for (const QString &name : aside)
            if (!earlier.contains(m_dir->filePath(name)))
                moved = m_dir->filePath(name);
        QCOMPARE(fileBytes(moved), bytes);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].contains(file()) && lines[0].contains(moved), qPrintable(lines[0]));

        // The next change starts a good file and leaves the moved one alone.
        p.setString(QStringLiteral("a"), QStringLiteral("b"));
        QCOMPARE(Preferences(file()).string(QStringLiteral("a")), QStringLiteral("b"));
        QCOMPARE(fileBytes(moved), bytes);
        QCOMPARE(asideFiles(m_dir->path()).size(), 3);
    }

    // With a name so long that the aside name is refused by the file system, the damaged file
    // stays where it is, and changes are held in memory rather than written over it.
    void unmovableDamagedFileIsNotOverwritten() {
        const QString path = m_dir->filePath(QString(240, QLatin1Char('p')));
        QVERIFY(writeBytes(path, "damaged"));
        platform::startLogCapture();
        Preferences p(path);
        p.setString(QStringLiteral("a"), QStringLiteral("b"));
        QVERIFY(!p.synchronize());
        QCOMPARE(p.string(QStringLiteral("a")), QStringLiteral("b"));
        QCOMPARE(fileBytes(path), QByteArray("damaged"));
        QVERIFY(!platform::takeCapturedLog().isEmpty());
    }

    // A write that fails is logged and keeps everything in memory; the next change is written
    // once the file can be written again, without anyone asking.
    void failedWriteIsRetried_data() {
        QTest::addColumn<bool>("nameTaken"); // else the folder is missing
        QTest::newRow("folder missing") << false;
        QTest::newRow("file name taken by a folder") << true;
    }
    void failedWriteIsRetried() {
        QFETCH(bool, nameTaken);
        const QString later = m_dir->filePath(QStringLiteral("later"));
        const QString path = later + QLatin1Char('/') + QLatin1String(kFileName);
        Preferences p(path);
        if (nameTaken)
            QVERIFY(QDir().mkpath(path));
        platform::startLogCapture();
        QStringList lines;
        const auto failures = [&lines] {
            lines += platform::takeCapturedLog();
            return lines.filter(QStringLiteral("could not save")).size();
        };
        p.setInteger(QStringLiteral("n"), 5);
        QTRY_VERIFY(failures() == 1);
        QCOMPARE(p.integer(QStringLiteral("n")), qint64(5));
        QVERIFY(!p.synchronize());
        QCOMPARE(failures(), 2);

        QVERIFY(nameTaken ? QDir(path).removeRecursively() : QDir().mkpath(later));
        p.setInteger(QStringLiteral("m"), 6);
        QTRY_VERIFY(QFileInfo(path).isFile());
        const QVariantMap onDisk = PropertyList::read(path).toMap();
        QCOMPARE(onDisk.value(QStringLiteral("n")), QVariant(qint64(5)));
        QCOMPARE(onDisk.value(QStringLiteral("m")), QVariant(qint64(6)));
        QVERIFY(p.synchronize());
    }

    // Changes reach the file on their own shortly after the last one, though nothing asks for it
    // and the process is never told to quit (as when it is killed); not at the change itself.
    void changesReachTheFileWithoutQuit() {
        Preferences p(file());
        p.setString(QStringLiteral("juzz3"), QStringLiteral("kept"));
        p.setInteger(QStringLiteral("2"), 7);
        QVERIFY(!QFile::exists(file())); // no loop has run: the change did not wait on the disk
        QTRY_VERIFY(QFile::exists(file()));
        QVariantMap onDisk = PropertyList::read(file()).toMap();
        QCOMPARE(onDisk.value(QStringLiteral("juzz3")), QVariant(QStringLiteral("kept")));
        QCOMPARE(onDisk.value(QStringLiteral("2")), QVariant(qint64(7)));

        // Changes that keep coming are written even before they stop.
        QElapsedTimer running;
        running.start();
        qint64 n = 0;
        while (PropertyList::read(file()).toMap().value(QStringLiteral("2")) != QVariant(qint64(n))) {
            p.setInteger(QStringLiteral("2"), ++n);
            QTest::qWait(50);
            QVERIFY2(running.elapsed() < 20000, "changes coming every 50 ms never reached the file");
        }
        QVERIFY(n > 1);
    }

    // A change made while a long write is under way is not lost behind it: the file ends with
    // the latest values, without asking, and synchronize() waits for them.
    void changeDuringAWriteEndsOnDisk_data() {
        QTest::addColumn<bool>("synchronize");
        QTest::newRow("by itself") << false;
        QTest::newRow("synchronize") << true;
    }
    void changeDuringAWriteEndsOnDisk() {
        QFETCH(bool, synchronize);
        Preferences p(file());
        p.setString(QStringLiteral("name"), QString(8'000'000, QChar(0x0643)));
        p.setInteger(QStringLiteral("count"), 1);
        p.saveSoon(); // the write of count 1 starts now
        for (qint64 count = 2; count <= 5; ++count)
            p.setInteger(QStringLiteral("count"), count);
        if (synchronize)
            QVERIFY(p.synchronize());
        QTRY_COMPARE(PropertyList::read(file()).toMap().value(QStringLiteral("count")), QVariant(qint64(5)));
        QCOMPARE(PropertyList::read(file()).toMap().value(QStringLiteral("name")).toString().size(),
                 8'000'000);
    }

    // A huge file is read on a worker; a callback asked for at the open runs before any other
    // access sees the store, and nothing in the file is lost.
    void hugeFileLoadsInTheBackground() {
        QVariantList days;
        for (int i = 0; i < 1'000'000; ++i)
            days << QDateTime::fromMSecsSinceEpoch(1'700'000'000'000LL + qint64(i) * 86'400'000LL,
                                                   QTimeZone::utc());
        const QVariantMap root{
            {"Alldates", days}, {"name", QString(4'000'000, QChar(0x0643))}, {"count", qint64(41)}};
        QVERIFY(PropertyList::write(file(), root));

        Preferences p(file(), Preferences::Load::InBackground);
        int runs = 0;
        p.whenLoaded(this, [&p, &runs] {
            ++runs;
            p.setInteger(QStringLiteral("count"), p.integer(QStringLiteral("count")) + 1);
        });
        // The callback runs before this access answers, whether or not the loop got to it.
        QCOMPARE(p.integer(QStringLiteral("count")), qint64(42));
        QCOMPARE(p.array(QStringLiteral("Alldates")), days);
        QCOMPARE(p.string(QStringLiteral("name")).size(), 4'000'000);
        // Once: the loop's turn finds it done.
        QTest::qWait(10);
        QCOMPARE(runs, 1);
        QCOMPARE(p.integer(QStringLiteral("count")), qint64(42));
    }

    // While a large file is read, the loop keeps running; the store is ready once it is read.
    void loopRunsWhileTheFileIsRead() {
        QVariantList days;
        for (int i = 0; i < 300'000; ++i)
            days << QDateTime::fromMSecsSinceEpoch(1'700'000'000'000LL + qint64(i) * 86'400'000LL,
                                                   QTimeZone::utc());
        QVERIFY(PropertyList::write(
            file(),
            QVariantMap{{"Alldates", days},
                        {"marked", QVariantList(10'000, QVariantMap{{"surah", "2"}, {"page", "3"}})}}));
        days.clear();
        Preferences p(file(), Preferences::Load::InBackground);
        int ticksWhileReading = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] {
            if (!p.isLoaded())
                ++ticksWhileReading;
        });
        ticker.start(1);
        // The loop itself, so that every tick is seen (a test wait sleeps between its turns).
        QTimer guard;
        guard.start(20000);
        while (!p.isLoaded() && guard.isActive())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QVERIFY(p.isLoaded());
        QVERIFY2(ticksWhileReading >= 3, qPrintable(QString::number(ticksWhileReading)));
        QCOMPARE(p.array(QStringLiteral("marked")).size(), 10'000);
        QCOMPARE(p.array(QStringLiteral("Alldates")).size(), 300'000);
    }

    // Anything but a regular file at the path (a pipe no one writes to, a device that gives bytes
    // for ever) is not read: it is set aside with a log line and the store starts at once.
    void nonRegularFileIsSetAside_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a pipe") << "pipe";
        QTest::newRow("a link to an endless device") << "device";
    }
    void nonRegularFileIsSetAside() {
        QFETCH(QString, kind);
        const QByteArray name = QFile::encodeName(file());
        if (kind == QLatin1String("pipe"))
            QVERIFY(::mkfifo(name.constData(), 0600) == 0);
        else
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), file()));
        platform::startLogCapture();
        Preferences p(file(), Preferences::Load::InBackground);
        PipeReleaser release{file()}; // before the store goes, which waits for its read
        QTRY_VERIFY_WITH_TIMEOUT(p.isLoaded(), 5000);
        const QStringList lines = platform::takeCapturedLog();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].contains(file()) && lines[0].contains(QStringLiteral("not a regular file")),
                 qPrintable(lines[0]));
        QVERIFY(p.keys().isEmpty());
        const QStringList aside = asideFiles(m_dir->path());
        QCOMPARE(aside.size(), 1);
        const QFileInfo moved(m_dir->filePath(aside.first()));
        QVERIFY(kind == QLatin1String("pipe") ? !moved.isSymLink() && !moved.isFile()
                                              : moved.symLinkTarget() == QLatin1String("/dev/zero"));

        p.setString(QStringLiteral("a"), QStringLiteral("b"));
        QVERIFY(p.synchronize());
        QVERIFY(QFileInfo(file()).isFile() && !QFileInfo(file()).isSymLink());
        QCOMPARE(Preferences(file()).string(QStringLiteral("a")), QStringLiteral("b"));
    }

    // An access that comes before the read ends waits for it and sees the file's values.
    void accessWaitsForTheBackgroundRead() {
        QVERIFY(PropertyList::write(file(), QVariantMap{{"FontSize", qint64(30)}}));
        Preferences p(file(), Preferences::Load::InBackground);
        QCOMPARE(p.integer(QStringLiteral("FontSize")), qint64(30));
        p.setInteger(QStringLiteral("FontSize"), 31);
        QCOMPARE(Preferences(file()).integer(QStringLiteral("FontSize")), qint64(31));
    }

    void changesFromSeveralThreads() {
        Preferences p(file());
        std::vector<std::unique_ptr<QThread>> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back(QThread::create([&p, t] {
                for (int i = 0; i < 25; ++i) {
                    p.setInteger(QStringLiteral("t%1-%2").arg(t).arg(i), i);
                    p.integer(QStringLiteral("t0-0"));
                }
            }));
            threads.back()->start();
        }
        for (auto &thread : threads)
            QVERIFY(thread->wait());
        QCOMPARE(p.keys().size(), 100);
        QCOMPARE(Preferences(file()).keys().size(), 100);
    }

    void standardFollowsTheDocumentsFolder() {
        {
            testsupport::TempHome home;
            QCOMPARE(Preferences::standard().filePath(), home.documents() + QLatin1Char('/') + kFileName);
            Preferences::standard().setBool(QStringLiteral("seen"), true);
            QVERIFY(
                Preferences(home.documents() + QLatin1Char('/') + kFileName).boolean(QStringLiteral("seen")));
        }
        testsupport::TempHome other;
        QCOMPARE(Preferences::standard().filePath(), other.documents() + QLatin1Char('/') + kFileName);
        QVERIFY(!Preferences::standard().contains(QStringLiteral("seen")));
    }

    // Quitting writes what is held before the loop returns (last: the loop ends here).
    void quitWritesBeforeTheEnd() {
        Preferences p(file());
        QTimer::singleShot(0, this, [&p] {
            p.setInteger(QStringLiteral("juzz30"), 3);
            QCoreApplication::exit(0);
        });
        QCOMPARE(QCoreApplication::exec(), 0);
        QCOMPARE(PropertyList::read(file()).toMap().value(QStringLiteral("juzz30")), QVariant(qint64(3)));
    }
};

QTEST_GUILESS_MAIN(PreferencesTest)
#include "tst_preferences.moc"
