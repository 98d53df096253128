// Property-list files: every value kind survives a write and a read in both formats, damaged
// files give an error instead of a value, and writing never leaves partial files behind.
#include "platform/PropertyList.h"
#include "tests/support/Files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrl>
#include <QtTest>

#include <cstring>
#include <limits>

using platform::PropertyList;
using testsupport::fileBytes;
using testsupport::writeBytes;

// Registers the enum with Qt's meta-type system so that QTest::addColumn and QFETCH can carry it
// as a data column in the roundTrip rows.
Q_DECLARE_METATYPE(PropertyList::Format)

namespace {

// The string has no zone, so it is parsed as local time; setTimeZone then keeps the wall-clock
// fields and only changes the zone. So utc("2024-03-10T18:30:05.000") is 18:30:05 UTC on any
// machine.
QDateTime utc(const char *iso) {
    QDateTime date = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
    date.setTimeZone(QTimeZone::utc());
    return date;
}

// The same value with the same type at every level (QVariant's == also accepts 1 == 1.0).
bool sameTypes(const QVariant &a, const QVariant &b) {
    // Lists are compared only up to the shorter length, and maps only over the keys of a. Sizes
    // and missing entries are left to the QCOMPARE that each caller runs beside this. A key absent
    // from b yields an invalid QVariant, whose type differs from any stored value.
    if (a.typeId() != b.typeId())
        return false;
    if (a.typeId() == QMetaType::QVariantList) {
        const QVariantList x = a.toList(), y = b.toList();
        for (qsizetype i = 0; i < x.size() && i < y.size(); ++i)
            if (!sameTypes(x[i], y[i]))
                return false;
    }
    if (a.typeId() == QMetaType::QVariantMap) {
        const QVariantMap x = a.toMap(), y = b.toMap();
        for (auto it = x.begin(); it != x.end(); ++it)
            if (!sameTypes(it.value(), y.value(it.key())))
                return false;
    }
    return true;
}

// One entry per value kind and per edge: text past the basic plane, empty text, the qint64
// extremes, a double near the bottom of its range, and bytes with an explicit length so the
// leading NUL is kept. It also has an empty list and dictionary inside a list, and keys "Key" and
// "key" that differ only in case.
QVariantMap everyKind(const QDateTime &date) {
    return {{"text", QStringLiteral("Al-Fātiḥah بِسۡمِ ٱللَّهِ 📖")},
            {"empty text", QString("")},
            {"small", qint64(7)},
            {"negative", qint64(-1)},
            {"wide", qint64(1) << 40},
            {"lowest", std::numeric_limits<qint64>::min()},
            {"highest", std::numeric_limits<qint64>::max()},
            {"real", 0.1},
            {"tiny", -2.5e-300},
            {"yes", true},
            {"no", false},
            {"date", date},
            {"bytes", QByteArray("\x00\xff\x10 bytes", 10)},
            {"list", QVariantList{qint64(1), QStringLiteral("two"), QVariantList{}, QVariantMap{}}},
            {"nested", QVariantMap{{"Key", QVariantMap{{"key", QVariantList{3.5, false}}}}}}};
}

// A binary property list assembled by hand: objects at the given offsets, one-byte offsets and
// references, the first object at the top.
QByteArray binaryList(const QByteArray &objects, const QList<int> &offsets) {
    // Worked layout for binaryList({A1 00}, {8}): the 8-byte magic plus 2 object bytes puts the
    // offset table at 10. The table holds the single byte 8, which is the object's offset. The
    // trailer follows, for 43 bytes in all.
    QByteArray data = "bplist00" + objects;
    const int table = data.size();
    for (int offset : offsets)
        data.append(char(offset));
    // Only the low byte of each 8-byte trailer number is set, so the offsets, the object count and
    // the table position must stay below 256. The top-object number stays 0, and bytes 6 and 7 are
    // the offset and reference widths.
    QByteArray trailer(32, '\0');
    trailer[6] = 1;
    trailer[7] = 1;
    trailer[15] = char(offsets.size());
    trailer[31] = char(table);
    return data + trailer;
}

// Keeps the low size bytes of value, most significant first: bigEndian(258, 2) gives 01 02. Higher
// bytes are dropped.
QByteArray bigEndian(quint64 value, int size) {
    QByteArray bytes(size, '\0');
    for (int i = size - 1; i >= 0; --i, value >>= 8)
        bytes[i] = char(value & 0xFF);
    return bytes;
}

// The same with offsets and references of the given widths, for files of many objects.
QByteArray binaryListWide(const QList<QByteArray> &objects, int offsetSize, int refSize) {
    // Objects are placed back to back after the magic, and each offset is recorded before its
    // bytes are appended. So the first object listed is object 0 and the top.
    QByteArray data = "bplist00";
    QList<quint64> offsets;
    for (const QByteArray &object : objects) {
        offsets << quint64(data.size());
        data += object;
    }
    const quint64 table = quint64(data.size());
    for (quint64 offset : offsets)
        data += bigEndian(offset, offsetSize);
    // Six zero bytes, the two widths, then the object count, the top object (0) and the table
    // position as full 8-byte numbers. That makes the 32 bytes that trailerIsThirtyTwoBytes checks
    // on written files.
    QByteArray trailer(6, '\0');
    trailer += char(offsetSize);
    trailer += char(refSize);
    trailer += bigEndian(quint64(objects.size()), 8) + bigEndian(0, 8) + bigEndian(table, 8);
    return data + trailer;
}

// Arrays (or dictionaries) nested the given number of levels below the root.
QByteArray xmlNested(int levels, bool dictionaries) {
    // Each dictionary level needs a key before its single value. xmlNested(2, false) gives
    // <array><array><true/></array></array> inside the plist element.
    QByteArray open = dictionaries ? "<dict><key>k</key>" : "<array>";
    QByteArray close = dictionaries ? "</dict>" : "</array>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + open.repeated(levels) +
           "<true/>" + close.repeated(levels) + "</plist>\n";
}

QByteArray binaryNested(int levels) {
    // Object i is a one-element array whose 2-byte reference points at object i + 1, and the last
    // object is the true that ends the chain. So binaryNested(n) nests n arrays, and 2-byte
    // references leave room for 5,000 levels.
    QList<QByteArray> objects;
    for (int i = 0; i < levels; ++i)
        objects << QByteArray("\xA1", 1) + bigEndian(quint64(i + 1), 2);
    objects << QByteArray("\x09", 1);
    return binaryListWide(objects, 4, 2);
}

// 312 kB on disk: one 100 kB data object referenced 100,000 times, 10 GB once decoded.
QByteArray binarySharedData() {
    // The array lists the same reference, object 1, 100,000 times at 2 bytes each; object 1 holds
    // 100,000 bytes. That is about 300,000 bytes on disk, but 100,000 × 100,000 = 10^10 bytes if
    // each reference were decoded to its own copy.
    const int refs = 100000;
    QByteArray array = QByteArray("\xAF\x12", 2) + bigEndian(refs, 4);
    for (int i = 0; i < refs; ++i)
        array += bigEndian(1, 2);
    const QByteArray data = QByteArray("\x4F\x12", 2) + bigEndian(100000, 4) + QByteArray(100000, 'x');
    return binaryListWide({array, data}, 4, 2);
}

// A date so many milliseconds from 2001-01-01 (UTC).
QDateTime fromReference(qint64 msecs) {
    // 978,307,200,000 ms is the gap from 1970-01-01 to 2001-01-01 UTC, so fromReference(0) is the
    // start of 2001.
    return QDateTime::fromMSecsSinceEpoch(978307200000LL + msecs, QTimeZone::utc());
}

// Reads a binary file with Python's plistlib, a reader that is none of ours, and writes what it
// read to another binary file with plistlib's own writer; the error when it cannot.
QString throughPlistlib(const QString &in, const QString &out) {
    // The script gets both paths as arguments. Success is an empty string, so callers can pass the
    // result straight to QVERIFY2.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import plistlib, sys\n"
                                 "with open(sys.argv[1], 'rb') as f: value = plistlib.load(f)\n"
                                 "with open(sys.argv[2], 'wb') as f: plistlib.dump(value, f, "
                                 "fmt=plistlib.FMT_BINARY)\n"),
                  in, out});
    // waitForFinished also returns false when python3 could not be started, so a missing
    // interpreter is reported here through errorString.
    if (!python.waitForFinished(60000))
        return QStringLiteral("python3 did not run: ") + python.errorString();
    // A crash or a non-zero exit returns the script's stderr, such as the Python traceback when
    // plistlib rejects our file.
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return QString::fromUtf8(python.readAllStandardError());
    return {};
}

} // namespace

// Data-driven QtTest class. Its tests write into one QTemporaryDir that lives as long as the
// object, and rows reuse file names, so each row overwrites the previous row's file.
class PropertyListTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void roundTrip_data() {
        QTest::addColumn<PropertyList::Format>("format");
        QTest::addColumn<QVariant>("value");
        // No milliseconds here, because these rows also go through the text format.
        const QDateTime second = utc("2024-03-10T18:30:05.000");
        for (auto format : {PropertyList::Format::Binary, PropertyList::Format::Xml}) {
            const char *name = format == PropertyList::Format::Binary ? "binary" : "xml";
            QTest::addRow("%s: every kind", name) << format << QVariant(everyKind(second));
            QTest::addRow("%s: list root", name) << format << QVariant(QVariantList{second, qint64(-40)});
            QTest::addRow("%s: text root", name) << format << QVariant(QStringLiteral("only"));
            // 1990 lies before the 2001 reference, so this row needs a negative offset from it.
            QTest::addRow("%s: date before 2001", name) << format << QVariant(utc("1990-07-01T00:00:01.000"));
        }
        // Text files keep whole seconds only.
        QTest::addRow("binary: milliseconds")
            << PropertyList::Format::Binary
            << QVariant(QVariantList{utc("2031-01-01T00:00:00.123"), utc("2000-12-31T23:59:59.500"),
                                     utc("1999-05-05T05:05:05.007")});
    }
    void roundTrip() {
        QFETCH(PropertyList::Format, format);
        QFETCH(QVariant, value);
        const QString file = path(QStringLiteral("round.plist"));
        QString error;
        QVERIFY2(PropertyList::write(file, value, format, &error), qPrintable(error));
        // The magic prefix confirms that the requested format was used, not merely that something
        // was written.
        QVERIFY(fileBytes(file).startsWith(format == PropertyList::Format::Binary ? "bplist00" : "<?xml"));

        const QVariant back = PropertyList::read(file, &error);
        QCOMPARE(back, value);
        // QCOMPARE alone accepts 1 == 1.0, so sameTypes also demands the same QVariant types at
        // every level.
        QVERIFY(sameTypes(back, value));
    }

    // Integers of any width come back as qint64; floats as double.
    void otherNumberTypesAreWidened() {
        // After a round trip -3 and 70000 must come back as qint64 and 0.5 as double. 0.5 is exact
        // in float and double, so the widened value compares equal.
        const QVariantList in{QVariant(int(-3)), QVariant(uint(70000)), QVariant(float(0.5))};
        const QVariant back = PropertyList::fromData(PropertyList::toData(in));
        QVERIFY(sameTypes(back, QVariantList{qint64(-3), qint64(70000), 0.5}));
        QCOMPARE(back, QVariant(QVariantList{qint64(-3), qint64(70000), 0.5}));
    }

    void badFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        // Built with the current time; only its prefixes are used, so its exact bytes do not
        // matter.
        const QByteArray good = PropertyList::toData(everyKind(QDateTime::currentDateTimeUtc()));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("this is not a property list\n");
        // Halving a valid binary file removes its trailer, which sits at the end.
        QTest::newRow("binary cut short") << good.left(good.size() / 2);
        QTest::newRow("binary header only") << QByteArray("bplist00");
        QTest::newRow("xml cut short")
            << PropertyList::toData(everyKind(QDateTime::currentDateTimeUtc()), PropertyList::Format::Xml)
                   .left(120);
        // An array holding itself, and a reference past the last object.
        QTest::newRow("binary cycle") << binaryList(QByteArray("\xA1\x00", 2), {8});
        QTest::newRow("binary bad reference") << binaryList(QByteArray("\xA1\x05", 2), {8});
        // Nesting that would exhaust the stack of a recursive reader, and sharing that would
        // exhaust memory.
        QTest::newRow("xml arrays 5000 deep") << xmlNested(5000, false);
        QTest::newRow("xml dictionaries 5000 deep") << xmlNested(5000, true);
        // Each nesting form is tried far past the limit and exactly one level past it. The second
        // pins the boundary that deepestNestingReads checks from below.
        QTest::newRow("xml arrays one level too deep") << xmlNested(PropertyList::kMaxDepth + 1, false);
        QTest::newRow("binary arrays 5000 deep") << binaryNested(5000);
        QTest::newRow("binary arrays one level too deep") << binaryNested(PropertyList::kMaxDepth + 1);
        // The file is small, so only a limit on decoded size can refuse it.
        QTest::newRow("binary shared data expanding to 10 GB") << binarySharedData();
    }
    void badFiles() {
        QFETCH(QByteArray, bytes);
        const QString file = path(QStringLiteral("bad.plist"));
        // Going through a real file lets the error be checked for the file's name, not just for
        // being set.
        QVERIFY(writeBytes(file, bytes));
        QString error;
        const QVariant value = PropertyList::read(file, &error);
        // An invalid QVariant is how read reports failure; the error text is the only detail.
        QVERIFY(!value.isValid());
        QVERIFY2(error.contains(QStringLiteral("bad.plist")), qPrintable(error));
    }

    // The deepest nesting allowed reads back, in both formats and from hand-made files.
    void deepestNestingReads() {
        // Wrapping true kMaxDepth times puts it exactly at the deepest allowed level.
        // refusedValues wraps once more to get a value that must be refused.
        QVariant value = true;
        for (int i = 0; i < PropertyList::kMaxDepth; ++i)
            value = QVariantList{value};
        for (auto format : {PropertyList::Format::Binary, PropertyList::Format::Xml}) {
            QString error;
            const QByteArray data = PropertyList::toData(value, format, &error);
            // toData signals failure with an empty array, so a non-empty result means the writer
            // accepted this depth.
            QVERIFY2(!data.isEmpty(), qPrintable(error));
            QCOMPARE(PropertyList::fromData(data, &error), value);
        }
        QVERIFY(PropertyList::fromData(xmlNested(PropertyList::kMaxDepth, false)).isValid());
        QVERIFY(PropertyList::fromData(xmlNested(PropertyList::kMaxDepth, true)).isValid());
        QVERIFY(PropertyList::fromData(binaryNested(PropertyList::kMaxDepth)).isValid());
        // A file under 320 KiB that must still be refused shows that the limit is on decoded
        // bytes, not on file size. The message text tells it apart from the depth refusals that
        // follow.
        QVERIFY(binarySharedData().size() < 320 * 1024);
        QString why;
        QVERIFY(!PropertyList::fromData(binarySharedData(), &why).isValid());
        QVERIFY2(why.contains("expands to more than"), qPrintable(why));
        QVERIFY(!PropertyList::fromData(binaryNested(PropertyList::kMaxDepth + 1), &why).isValid());
        QVERIFY2(why.contains("nested deeper than"), qPrintable(why));
        QVERIFY(!PropertyList::fromData(xmlNested(PropertyList::kMaxDepth + 1, true), &why).isValid());
        QVERIFY2(why.contains("nested deeper than"), qPrintable(why));
    }

    void missingFile() {
        QString error;
        // A path that does not exist gives an invalid value and a non-empty error.
        QVERIFY(!PropertyList::read(path(QStringLiteral("absent.plist")), &error).isValid());
        QVERIFY(!error.isEmpty());
    }

    // Values at the edges of what the format holds are read, not refused, and a binary file
    // writes back what it read.
    void everyValueTheFormatAllows_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QVariant>("value");
        const quint64 highest = std::numeric_limits<quint64>::max();
        // A 16-byte integer whose high half is zero and whose low half is all 0xFF is 2^64 − 1.
        // That fits only an unsigned 64-bit value, hence the quint64 expectation, which the typeId
        // comparison enforces.
        QTest::newRow("binary unsigned 2^64 - 1")
            << binaryList(QByteArray("\x14", 1) + QByteArray(8, '\0') + QByteArray(8, '\xff'), {8})
            << QVariant(highest);
        // 2^63 is one above qint64's highest, so it too must come back as quint64.
        QTest::newRow("binary unsigned 2^63")
            << binaryList(QByteArray("\x14", 1) + QByteArray(8, '\0') + bigEndian(quint64(1) << 63, 8), {8})
            << QVariant(quint64(1) << 63);
        // A high half of all ones with a low half of −5 is −5 sign-extended to 128 bits, which
        // fits qint64.
        QTest::newRow("binary 16-byte negative")
            << binaryList(QByteArray("\x14", 1) + QByteArray(8, '\xff') + bigEndian(quint64(-5), 8), {8})
            << QVariant(qint64(-5));
        // A high half of 1 means 2^64, beyond every 64-bit type, so the reader clamps to the
        // unsigned maximum instead of refusing.
        QTest::newRow("binary past 64 bits is held at the end")
            << binaryList(QByteArray("\x14", 1) + bigEndian(1, 8) + QByteArray(8, '\0'), {8})
            << QVariant(highest);
        // A high half of −2 with a zero low half is −2 × 2^64, below qint64's lowest, so the value
        // is clamped to that lowest value.
        QTest::newRow("binary below 64 bits is held at the end")
            << binaryList(QByteArray("\x14", 1) + bigEndian(quint64(-2), 8) + QByteArray(8, '\0'), {8})
            << QVariant(std::numeric_limits<qint64>::min());
        // The same unsigned maximum written as decimal text must also come back as quint64.
        QTest::newRow("xml unsigned 2^64 - 1")
            << QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\">"
                          "<integer>18446744073709551615</integer></plist>")
            << QVariant(highest);
        // The explicit length 10 covers one marker byte and the nine characters, NUL included.
        // QStringLiteral takes the literal's full size, so the expected string keeps its NUL too.
        QTest::newRow("binary text with a NUL") << binaryList(QByteArray("\x59"
                                                                         "cut\0short",
                                                                         10),
                                                              {8})
                                                << QVariant(QStringLiteral("cut\0short"));
        // Six UTF-16 units: 'a', a high-low pair forming 📖, the same pair reversed, then 'b'. The
        // valid pair decodes to one character and each reversed unit becomes U+FFFD, so bad
        // surrogates are replaced rather than refused.
        QTest::newRow("binary text with lone and reversed surrogates")
            << binaryList(QByteArray("\x66\x00"
                                     "a\xD8\x3D\xDC\xD6\xDC\xD6\xD8\x3D\x00"
                                     "b",
                                     13),
                          {8})
            << QVariant(QStringLiteral("a📖\uFFFD\uFFFDb"));
        // memcpy copies the double's bits into an integer, which is the defined way to reinterpret
        // them. They are stored big-endian after the marker, as seconds from 2001-01-01.
        const auto date = [](double seconds) {
            quint64 bits;
            std::memcpy(&bits, &seconds, sizeof bits);
            return binaryList(QByteArray("\x33", 1) + bigEndian(bits, 8), {8});
        };
        // 199 years with 48 leap days give 72,683 days, × 86,400 = 6,279,811,200 s. Likewise
        // 73,414 days back give −6,342,969,600 s for 1800.
        QTest::newRow("binary date in 2200")
            << date(6279811200.0) << QVariant(utc("2200-01-01T00:00:00.000"));
        QTest::newRow("binary date in 1800")
            << date(-6342969600.0) << QVariant(utc("1800-01-01T00:00:00.000"));
        // NaN names no instant, so it reads as an invalid QDateTime without failing the file.
        QTest::newRow("binary date not a number")
            << date(std::numeric_limits<double>::quiet_NaN()) << QVariant(QDateTime());
        // 10^300 s is held at 10^13 s, which is 10^16 ms from the 2001 reference and the same
        // bound the farthest-dates row writes.
        QTest::newRow("binary date past any calendar is held")
            << date(1e300)
            << QVariant(
                   QDateTime::fromMSecsSinceEpoch(978307200000LL + 10000000000000000LL, QTimeZone::utc()));
    }
    void everyValueTheFormatAllows() {
        QFETCH(QByteArray, bytes);
        QFETCH(QVariant, value);
        QString error;
        const QVariant read = PropertyList::fromData(bytes, &error);
        QVERIFY2(read.isValid(), qPrintable(error));
        QCOMPARE(read.typeId(), value.typeId());
        QCOMPARE(read, value);
        // Each value read must also be writable in binary and come back with the same type, so
        // clamped and replaced values cannot be refused on the way out.
        const QByteArray written = PropertyList::toData(read, PropertyList::Format::Binary, &error);
        QVERIFY2(!written.isEmpty(), qPrintable(error));
        const QVariant back = PropertyList::fromData(written, &error);
        QCOMPARE(back.typeId(), value.typeId());
        QCOMPARE(back, value);
    }

    // Large lists of shared keys write once per distinct text and read back whole.
    void manyObjectsRoundTrip() {
        // 70,000 maps plus their distinct name texts exceed 65,536 objects, more than 2-byte
        // references can index. The surah texts take only 114 distinct values, each repeated.
        QVariantList entries;
        for (int i = 0; i < 70000; ++i)
            entries << QVariantMap{{"surah", QString::number(i % 114 + 1)},
                                   {"page", qint64(i)},
                                   {"mName", QStringLiteral("name %1").arg(i)}};
        const QVariant value =
            QVariantMap{{"marked", entries}, {"Alldates", QVariantList{utc("2026-03-29T00:00:00.000")}}};
        QString error;
        const QByteArray data = PropertyList::toData(value, PropertyList::Format::Binary, &error);
        QVERIFY2(!data.isEmpty(), qPrintable(error));
        QCOMPARE(PropertyList::fromData(data, &error), value);
    }

    void refusedValues_data() {
        QTest::addColumn<QVariant>("value");
        // A URL has no property-list kind. The next row hides another one inside a list inside a
        // dictionary, and it must still be refused.
        QTest::newRow("unsupported type") << QVariant(QUrl(QStringLiteral("https://example.org")));
        QTest::newRow("unsupported inside a dictionary")
            << QVariant(QVariantMap{{"a", QVariantList{qint64(1), QVariant(QUrl())}}});
        // An invalid QVariant inside a list has no kind to write.
        QTest::newRow("empty value in a list") << QVariant(QVariantList{QVariant()});
        QVariant deep = true;
        // kMaxDepth + 1 wrappings, one more than deepestNestingReads accepts.
        for (int i = 0; i <= PropertyList::kMaxDepth; ++i)
            deep = QVariantList{deep};
        QTest::newRow("nested deeper than a reader accepts") << deep;
    }
    void refusedValues() {
        QFETCH(QVariant, value);
        const QString file = path(QStringLiteral("kept.plist"));
        // A valid file is written first, so each refused write can be checked against its bytes: a
        // refusal must leave the earlier file exactly as it was.
        QVERIFY(PropertyList::write(file, QVariantMap{{"old", true}}));
        const QByteArray before = fileBytes(file);
        QString error;
        QVERIFY(!PropertyList::write(file, value, PropertyList::Format::Binary, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(fileBytes(file), before);
    }

    // XML has no NUL, and libplist's text files no dates past 32-bit seconds: refused there.
    void refusedInXml_data() {
        QTest::addColumn<QVariant>("value");
        // Each of these must be refused in XML yet accepted in binary, which holds NULs and the
        // wider date range.
        QTest::newRow("text with a NUL") << QVariant(QStringLiteral("cut\0short"));
        QTest::newRow("invalid date") << QVariant(QDateTime());
        QTest::newRow("date out of range") << QVariant(utc("2200-01-01T00:00:00.000"));
    }
    void refusedInXml() {
        QFETCH(QVariant, value);
        QString error;
        QVERIFY(PropertyList::toData(value, PropertyList::Format::Xml, &error).isEmpty());
        // The XML error is checked before the binary call reuses the same string.
        QVERIFY(!error.isEmpty());
        QVERIFY(!PropertyList::toData(value, PropertyList::Format::Binary, &error).isEmpty());
    }

    // What is written reads back equal, through this reader and through Python's plistlib (then
    // written again by plistlib and read here), or is refused: never a file another reader
    // refuses or one that reads back something else.
    void writtenValuesReadBack_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("refused");
        // The third column skips the plistlib pass for values plistlib cannot hold.
        QTest::addColumn<bool>("plistlib"); // whether plistlib can hold it (its dates end at 9999)
        QVariantList many;
        for (int i = 0; i < 70000; ++i)
            many << QVariantMap{{"surah", QString::number(i % 114 + 1)}, {"page", qint64(i)}};
        QTest::newRow("every kind") << QVariant(everyKind(utc("2024-03-10T18:30:05.250"))) << false << true;
        QTest::newRow("texts past the basic plane, Latin and Arabic")
            << QVariant(QVariantMap{{"é", QStringLiteral("café 📖 ٱللَّهِ 𝕏")}, {"📖", QStringLiteral("\u00ff")}})
            << false << true;
        QTest::newRow("a NUL in a text") << QVariant(QStringLiteral("cut\0short")) << false << true;
        // 255 and 256 sit on either side of one byte, and the quint64 maximum must keep its
        // unsigned type through sameTypes.
        QTest::newRow("integers at their ends")
            << QVariant(QVariantList{std::numeric_limits<quint64>::max(), std::numeric_limits<qint64>::min(),
                                     std::numeric_limits<qint64>::max(), qint64(255), qint64(256)})
            << false << true;
        QTest::newRow("dates from the year 1 to 9999 to the millisecond")
            << QVariant(QVariantList{utc("0001-01-01T00:00:00.001"), utc("9999-12-31T23:59:59.999"),
                                     utc("1969-12-31T23:59:59.999")})
            << false << true;
        QTest::newRow("70,000 objects") << QVariant(many) << false << true;
        // ±10^16 ms is ±10^13 s from 2001, the bound the reader clamps to. Near 8 × 10^12 s a
        // double is spaced about 0.98 ms apart, fine enough for the extra millisecond.
        QTest::newRow("the farthest dates") << QVariant(QVariantList{fromReference(10'000'000'000'000'000LL),
                                                                     fromReference(-10'000'000'000'000'000LL),
                                                                     fromReference(8'000'000'000'000'001LL)})
                                            << false << false;
        // Unpaired or reversed surrogates would read back as U+FFFD, not as written, so every row
        // from here on expects a refusal, keys included.
        QTest::newRow("a lone high surrogate")
            << QVariant(QString(QStringLiteral("a")) + QChar(0xD83D) + QStringLiteral("b")) << true << true;
        QTest::newRow("a lone low surrogate at the end")
            << QVariant(QString(QStringLiteral("ab")) + QChar(0xDCD6)) << true << true;
        QTest::newRow("a reversed pair")
            << QVariant(QVariantList{QString(QChar(0xDCD6)) + QChar(0xD83D)}) << true << true;
        QTest::newRow("a lone surrogate in a key")
            << QVariant(QVariantMap{{QString(QChar(0xD800)), qint64(1)}}) << true << true;
        // Year 5,000,000 is about 1.6 × 10^14 s from 2001, past the 10^13 s bound.
        QTest::newRow("a date in the year 5,000,000")
            << QVariant(QVariantList{QDateTime(QDate(5'000'000, 1, 1), QTime(0, 0), QTimeZone::utc())})
            << true << false;
        // One second beyond −10^13 s.
        QTest::newRow("a date a second past 10^13 s before 2001")
            << QVariant(fromReference(-10'000'000'000'001'000LL)) << true << false;
        // Near 9 × 10^12 s a double is spaced about 1.95 ms apart, so one millisecond cannot be
        // held there.
        QTest::newRow("a date 9 * 10^12 s after 2001 to the millisecond")
            << QVariant(fromReference(9'000'000'000'000'001LL)) << true << false;
    }
    void writtenValuesReadBack() {
        QFETCH(QVariant, value);
        QFETCH(bool, refused);
        QFETCH(bool, plistlib);
        QString error;
        const QByteArray data = PropertyList::toData(value, PropertyList::Format::Binary, &error);
        if (refused) {
            // A refused row passes only with empty output and a non-empty error.
            QVERIFY2(data.isEmpty(), "written, though no reader reads it back as it was");
            QVERIFY(!error.isEmpty());
            return;
        }
        QVERIFY2(!data.isEmpty(), qPrintable(error));
        const QVariant back = PropertyList::fromData(data, &error);
        QCOMPARE(back, value);
        QVERIFY(sameTypes(back, value));
        // Rows that plistlib cannot hold stop after our own round trip.
        if (!plistlib)
            return;
        const QString file = path(QStringLiteral("ours.plist"));
        const QString again = path(QStringLiteral("plistlib.plist"));
        QVERIFY(writeBytes(file, data));
        // plistlib reads our file and rewrites it with its own writer. Reading that second file
        // checks both that another reader accepts ours and that ours reads another writer's file.
        const QString why = throughPlistlib(file, again);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        const QVariant theirs = PropertyList::read(again, &error);
        QVERIFY2(theirs.isValid(), qPrintable(error));
        QCOMPARE(theirs, value);
    }

    // A file holds, after its offset table, the 32-byte trailer of the format: 5 unused bytes,
    // the sort version, the offset and reference sizes, then three 8-byte numbers.
    void trailerIsThirtyTwoBytes_data() {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("one object") << QVariant(true);
        QTest::newRow("a dictionary") << QVariant(everyKind(utc("2024-03-10T18:30:05.000")));
        QTest::newRow("300 objects, 2-byte offsets and references")
            << QVariant(QVariantList(300, QVariant(QByteArray(300, 'x'))));
    }
    void trailerIsThirtyTwoBytes() {
        QFETCH(QVariant, value);
        const QByteArray data = PropertyList::toData(value);
        // The 8-byte magic plus the 32-byte trailer already make 40 bytes, which also keeps the
        // reads below inside data.
        QVERIFY(data.size() > 40);
        // Reads size bytes at at as one big-endian number.
        const auto number = [&data](qsizetype at, int size) {
            quint64 n = 0;
            for (int i = 0; i < size; ++i)
                n = (n << 8) | uchar(data[at + i]);
            return n;
        };
        const qsizetype trailer = data.size() - 32;
        QCOMPARE(data.mid(trailer, 6), QByteArray(6, '\0')); // unused, sort version
        const quint64 offsetSize = number(trailer + 6, 1);
        const quint64 count = number(trailer + 8, 8);
        const quint64 table = number(trailer + 24, 8);
        // The offset table ends where the trailer starts, and its last offset is the last object's.
        QCOMPARE(table + count * offsetSize, quint64(trailer));
        // The last offset sits at table + (count − 1) × offsetSize, and the object it names must
        // start before the table.
        QVERIFY(number(qsizetype(table + (count - 1) * offsetSize), int(offsetSize)) < table);
    }

    // The writer counts what reading back will count, texts used again included: at the reader's
    // limit exactly, the value is written and read back; one byte more, it is refused.
    void writerRefusesWhatTheReaderWould() {
        using Cost = PropertyList::Cost;
        QVariantList value;
        // The root list holds the 3,000 loop entries, "once" and the padding data, hence list(3001
        // + 1), plus one kValue for the root itself.
        qint64 cost = Cost::kValue + Cost::list(3001 + 1);
        for (int i = 0; i < 1000; ++i) {
            value << QStringLiteral("same") << QVariant(QVariantList{}) << QVariantMap{{"k", qint64(i)}};
            // Per iteration: "same" as a value, an empty list (value plus list), a one-entry
            // dictionary (value plus dictionary) and its integer value.
            cost += Cost::kValue + Cost::kValue + Cost::list(0) + Cost::kValue + Cost::dictionary(1) +
                    Cost::kValue;
        }
        value << QStringLiteral("once");
        // Text bytes are counted once per distinct text, although "same" and "k" each appear 1,000
        // times. Each use still costs the kValue counted above.
        cost += Cost::text(4) * 2 + Cost::text(1) + Cost::kValue; // "same", "once", "k"
        cost += Cost::kValue + Cost::data(0);
        // room is what is left under kMaxDecodedBytes, so a data object of room bytes lands
        // exactly on the limit.
        const qint64 room = PropertyList::kMaxDecodedBytes - cost;
        // One buffer of room + 1 bytes backs both data values. fromRawData wraps it without
        // copying, so pad must outlive both encodings.
        QByteArray pad(room + 1, 'p');
        value << QByteArray::fromRawData(pad.constData(), room);

        QString error;
        QByteArray data = PropertyList::toData(value, PropertyList::Format::Binary, &error);
        QVERIFY2(!data.isEmpty(), qPrintable(error));
        {
            const QVariant back = PropertyList::fromData(data, &error);
            QVERIFY2(back.isValid(), qPrintable(error));
            QCOMPARE(back.toList().size(), value.size());
            QCOMPARE(back.toList().constLast().toByteArray().size(), room);
        }
        // Frees the large encoded file before the second encoding.
        data.clear();
        value.last() = QByteArray::fromRawData(pad.constData(), room + 1);
        QVERIFY(PropertyList::toData(value, PropertyList::Format::Binary, &error).isEmpty());
        // One byte over the limit must be refused, with the limit named in the message.
        QVERIFY2(error.contains(QStringLiteral("more than 256 MB")), qPrintable(error));
    }

    void writeLeavesOnlyTheFile() {
        // A fresh directory of its own, so the listing sees only what these two writes leave.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Only.plist"));
        QVERIFY(PropertyList::write(file, QVariantMap{{"a", qint64(1)}}));
        QVERIFY(PropertyList::write(file, QVariantMap{{"a", qint64(2)}}, PropertyList::Format::Xml));
        // Hidden entries are listed too, so a leftover temporary file from either write would show
        // up beside Only.plist.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Only.plist")});
        QCOMPARE(PropertyList::read(file), QVariant(QVariantMap{{"a", qint64(2)}}));

        QString error;
        // A path whose directory does not exist must fail with an error.
        QVERIFY(!PropertyList::write(dir.filePath(QStringLiteral("no/such/dir.plist")), QVariantMap{},
                                     PropertyList::Format::Binary, &error));
        QVERIFY(!error.isEmpty());
    }
};

// Runs the tests under a QCoreApplication, with no GUI. The moc include follows because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(PropertyListTest)
#include "tst_propertylist.moc"
