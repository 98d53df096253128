// Property-list files: every value kind survives a write and a read in both formats, damaged
// files give an error instead of a value, and writing never leaves partial files behind.
#include "platform/PropertyList.h"
#include "tests/support/Files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrl>
#include <QtTest>

#include <limits>

using platform::PropertyList;
using testsupport::fileBytes;
using testsupport::writeBytes;

Q_DECLARE_METATYPE(PropertyList::Format)

namespace {

QDateTime utc(const char *iso) {
    QDateTime date = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
    date.setTimeZone(QTimeZone::utc());
    return date;
}

// The same value with the same type at every level (QVariant's == also accepts 1 == 1.0).
bool sameTypes(const QVariant &a, const QVariant &b) {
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
    QByteArray data = "bplist00" + objects;
    const int table = data.size();
    for (int offset : offsets)
        data.append(char(offset));
    QByteArray trailer(32, '\0');
    trailer[6] = 1;
    trailer[7] = 1;
    trailer[15] = char(offsets.size());
    trailer[31] = char(table);
    return data + trailer;
}

} // namespace

class PropertyListTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void roundTrip_data() {
        QTest::addColumn<PropertyList::Format>("format");
        QTest::addColumn<QVariant>("value");
        const QDateTime second = utc("2024-03-10T18:30:05.000");
        for (auto format : {PropertyList::Format::Binary, PropertyList::Format::Xml}) {
            const char *name = format == PropertyList::Format::Binary ? "binary" : "xml";
            QTest::addRow("%s: every kind", name) << format << QVariant(everyKind(second));
            QTest::addRow("%s: list root", name) << format << QVariant(QVariantList{second, qint64(-40)});
            QTest::addRow("%s: text root", name) << format << QVariant(QStringLiteral("only"));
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
        QVERIFY(fileBytes(file).startsWith(format == PropertyList::Format::Binary ? "bplist00" : "<?xml"));

        const QVariant back = PropertyList::read(file, &error);
        QCOMPARE(back, value);
        QVERIFY(sameTypes(back, value));
    }

    // Integers of any width come back as qint64; floats as double.
    void otherNumberTypesAreWidened() {
        const QVariantList in{QVariant(int(-3)), QVariant(uint(70000)), QVariant(float(0.5))};
        const QVariant back = PropertyList::fromData(PropertyList::toData(in));
        QVERIFY(sameTypes(back, QVariantList{qint64(-3), qint64(70000), 0.5}));
        QCOMPARE(back, QVariant(QVariantList{qint64(-3), qint64(70000), 0.5}));
    }

    void badFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = PropertyList::toData(everyKind(QDateTime::currentDateTimeUtc()));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("this is not a property list\n");
        QTest::newRow("binary cut short") << good.left(good.size() / 2);
        QTest::newRow("binary header only") << QByteArray("bplist00");
        QTest::newRow("xml cut short")
            << PropertyList::toData(everyKind(QDateTime::currentDateTimeUtc()), PropertyList::Format::Xml)
                   .left(120);
        // An array holding itself, and a reference past the last object.
        QTest::newRow("binary cycle") << binaryList(QByteArray("\xA1\x00", 2), {8});
        QTest::newRow("binary bad reference") << binaryList(QByteArray("\xA1\x05", 2), {8});
        // A 16-byte integer past the signed 64-bit range.
        QTest::newRow("binary integer too large")
            << binaryList(QByteArray("\x14", 1) + QByteArray(8, '\0') + QByteArray(8, '\xff'), {8});
        QTest::newRow("xml integer too large")
            << QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\">"
                          "<integer>18446744073709551615</integer></plist>");
    }
    void badFiles() {
        QFETCH(QByteArray, bytes);
        const QString file = path(QStringLiteral("bad.plist"));
        QVERIFY(writeBytes(file, bytes));
        QString error;
        const QVariant value = PropertyList::read(file, &error);
        QVERIFY(!value.isValid());
        QVERIFY2(error.contains(QStringLiteral("bad.plist")), qPrintable(error));
    }

    void missingFile() {
        QString error;
        QVERIFY(!PropertyList::read(path(QStringLiteral("absent.plist")), &error).isValid());
        QVERIFY(!error.isEmpty());
    }

    void refusedValues_data() {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("unsigned too large") << QVariant(std::numeric_limits<quint64>::max());
        QTest::newRow("unsupported type") << QVariant(QUrl(QStringLiteral("https://example.org")));
        QTest::newRow("unsupported inside a dictionary")
            << QVariant(QVariantMap{{"a", QVariantList{qint64(1), QVariant(QUrl())}}});
        QTest::newRow("empty value in a list") << QVariant(QVariantList{QVariant()});
        QTest::newRow("text with a NUL") << QVariant(QStringLiteral("cut\0short"));
        QTest::newRow("invalid date") << QVariant(QDateTime());
        QTest::newRow("date out of range") << QVariant(utc("2200-01-01T00:00:00.000"));
    }
    void refusedValues() {
        QFETCH(QVariant, value);
        const QString file = path(QStringLiteral("kept.plist"));
        QVERIFY(PropertyList::write(file, QVariantMap{{"old", true}}));
        const QByteArray before = fileBytes(file);
        QString error;
        QVERIFY(!PropertyList::write(file, value, PropertyList::Format::Binary, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(fileBytes(file), before);
    }

    void writeLeavesOnlyTheFile() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Only.plist"));
        QVERIFY(PropertyList::write(file, QVariantMap{{"a", qint64(1)}}));
        QVERIFY(PropertyList::write(file, QVariantMap{{"a", qint64(2)}}, PropertyList::Format::Xml));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Only.plist")});
        QCOMPARE(PropertyList::read(file), QVariant(QVariantMap{{"a", qint64(2)}}));

        QString error;
        QVERIFY(!PropertyList::write(dir.filePath(QStringLiteral("no/such/dir.plist")), QVariantMap{},
                                     PropertyList::Format::Binary, &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(PropertyListTest)
#include "tst_propertylist.moc"
