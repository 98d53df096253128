// The named bookmarks kept in "marked", without a window: what is listed, what is skipped (and
// left stored as it was), what is refused when saving, and removal of one entry.
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "readers/NamedBookmarks.h"
#include "tests/support/TempHome.h"

#include <QFile>
#include <QtTest>

namespace {

// Leaves out any key whose value is invalid. This lets the tests store entries that lack "surah",
// "page" or "mName".
QVariantMap entry(const QVariant &surah, const QVariant &page, const QVariant &name) {
    QVariantMap map;
    if (surah.isValid())
        map.insert(QStringLiteral("surah"), surah);
    if (page.isValid())
        map.insert(QStringLiteral("page"), page);
    if (name.isValid())
        map.insert(QStringLiteral("mName"), name);
    return map;
}

// Returns empty when the file cannot be opened. It is used to show that the preferences file is
// byte for byte unchanged.
QByteArray fileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each test creates its own TempHome, so each one starts from preferences of its own.
class NamedBookmarksTest : public QObject {
    Q_OBJECT

private slots:
    // Listing must not create the "marked" key as a side effect.
    void absentKeyListsNothing() {
        testsupport::TempHome home;
        QVERIFY(NamedBookmarks().list().isEmpty());
        QVERIFY(!platform::Preferences::standard().contains(QStringLiteral("marked")));
    }

    // Duplicates and names made only of spaces are accepted, and append returns true for each.
    void savedEntriesReadBackInOrder() {
        testsupport::TempHome home;
        NamedBookmarks bookmarks;
        QVERIFY(bookmarks.append(18, 3, QStringLiteral("الكهف")));
        QVERIFY(bookmarks.append(2, 0, QStringLiteral("B")));
        QVERIFY(bookmarks.append(2, 0, QStringLiteral("B")));    // the same twice: two entries
        QVERIFY(bookmarks.append(114, 0, QStringLiteral("  "))); // only spaces: kept as typed

        // Stored as the readers and earlier versions store them: three decimal texts.
        const QVariantList stored = platform::Preferences::standard().array(QStringLiteral("marked"));
        // Four appends give four stored entries. The first is stored as the strings "18" and "3"
        // plus the name.
        QCOMPARE(stored.size(), 4);
        QCOMPARE(stored.first().toMap(),
                 entry(QStringLiteral("18"), QStringLiteral("3"), QStringLiteral("الكهف")));

        // And they outlive the process: read again from the file.
        platform::Preferences::resetStandard();
        // After resetStandard the listing is read from the preferences file again, not from
        // memory.
        const QList<NamedBookmark> list = NamedBookmarks().list();
        QCOMPARE(list.size(), 4);
        QCOMPARE(list[0].surah, 18);
        QCOMPARE(list[0].page, 3);
        QCOMPARE(list[0].mName, QStringLiteral("الكهف"));
        QCOMPARE(list[1].mName, QStringLiteral("B"));
        QCOMPARE(list[2].mName, QStringLiteral("B"));
        QCOMPARE(list[3].mName, QStringLiteral("  "));
        // index is the entry's place in "marked". With no bad entries it equals the list position,
        // 0 to 3.
        for (int i = 0; i < list.size(); ++i)
            QCOMPARE(list[i].index, i);
    }

    // Each row breaks one rule: an empty name, a surah of 0 or 115 just outside the accepted
    // range, or a negative page. A name of only spaces is accepted, as shown above.
    void refusedSaves_data() {
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("name");
        QTest::newRow("empty name") << 1 << 0 << QString();
        QTest::newRow("surah 0") << 0 << 0 << QStringLiteral("a");
        QTest::newRow("surah 115") << 115 << 0 << QStringLiteral("a");
        QTest::newRow("negative chunk") << 3 << -1 << QStringLiteral("a");
    }
    // A valid entry is saved first, to show that a refused save leaves the existing list at one
    // entry.
    void refusedSaves() {
        QFETCH(int, surah);
        QFETCH(int, page);
        QFETCH(QString, name);
        testsupport::TempHome home;
        NamedBookmarks bookmarks;
        QVERIFY(bookmarks.append(5, 1, QStringLiteral("kept")));
        // Capture starts after the valid save, so only the refused save's log lines are searched.
        platform::startLogCapture();
        QVERIFY(!bookmarks.append(surah, page, name));
        QVERIFY(!platform::takeCapturedLog().filter(QStringLiteral("Bookmark not saved")).isEmpty());
        QCOMPARE(bookmarks.list().size(), 1);
    }

    // Entries that cannot be opened are skipped with a log line; the good ones around them are
    // listed with their place in "marked"; the stored list is not rewritten.
    void badEntriesSkippedAndKept() {
        testsupport::TempHome home;
        platform::Preferences &prefs = platform::Preferences::standard();
        // Of these eleven values, positions 0, 8, 9 and 10 are kept. Integers are read as well as
        // decimal strings, and "18abc" is read as surah 18.
        const QVariantList stored{
            entry(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("first")),
            QStringLiteral("not a dictionary"),
            entry(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("surah 0")),
            entry(QStringLiteral("115"), QStringLiteral("0"), QStringLiteral("surah 115")),
            entry(QStringLiteral("abc"), QStringLiteral("0"), QStringLiteral("surah text")),
            entry(QVariant(), QStringLiteral("0"), QStringLiteral("no surah")),
            QVariantList{QStringLiteral("a list")},
            qint64(7),
            entry(qint64(36), qint64(2), QStringLiteral("numbers")),
            entry(QStringLiteral("18abc"), QStringLiteral("-4"), QVariant()),
            entry(QStringLiteral("114"), QStringLiteral("9"), QStringLiteral("<b>last</b>")),
        };
        // synchronize writes the file, so before holds exactly what was on disk prior to listing.
        prefs.setArray(QStringLiteral("marked"), stored);
        QVERIFY(prefs.synchronize());
        const QByteArray before = fileBytes(prefs.filePath());

        platform::startLogCapture();
        const QList<NamedBookmark> list = NamedBookmarks().list();
        const QStringList logged = platform::takeCapturedLog();

        // Positions 1 to 7 are skipped, giving the seven "skipped" log lines. The kept entries
        // keep their positions 0, 8, 9 and 10 as index.
        QCOMPARE(list.size(), 4);
        QCOMPARE(list[0].index, 0);
        QCOMPARE(list[0].mName, QStringLiteral("first"));
        QCOMPARE(list[1].index, 8);
        QCOMPARE(list[1].surah, 36);
        QCOMPARE(list[1].page, 2);
        QCOMPARE(list[2].index, 9);
        QCOMPARE(list[2].surah, 18);
        QCOMPARE(list[2].page, 0);          // a negative chunk opens the first
        QCOMPARE(list[2].mName, QString()); // no name: an empty row
        QCOMPARE(list[3].mName, QStringLiteral("<b>last</b>"));
        // Log lines quote the entry's position and its raw surah text.
        QCOMPARE(logged.filter(QStringLiteral("skipped")).size(), 7);
        QVERIFY(!logged.filter(QStringLiteral("entry 1 is not a dictionary")).isEmpty());
        QVERIFY(!logged.filter(QStringLiteral("entry 3 names surah \"115\"")).isEmpty());

        // Both the in-memory array and the file bytes are compared, so any rewrite or cleanup of
        // the bad entries fails.
        QCOMPARE(prefs.array(QStringLiteral("marked")), stored);
        QCOMPARE(fileBytes(prefs.filePath()), before);
    }

    // When "marked" holds a string instead of a list, listing gives nothing and append refuses
    // rather than replacing it. Each of the two calls logs exactly one line, and the string is
    // left as it was.
    void markedNotAList() {
        testsupport::TempHome home;
        platform::Preferences &prefs = platform::Preferences::standard();
        prefs.setString(QStringLiteral("marked"), QStringLiteral("garbage"));
        platform::startLogCapture();
        QVERIFY(NamedBookmarks().list().isEmpty());
        QVERIFY(!NamedBookmarks().append(1, 0, QStringLiteral("a")));
        QCOMPARE(platform::takeCapturedLog().size(), 2);
        QCOMPARE(prefs.string(QStringLiteral("marked")), QStringLiteral("garbage"));
    }

    void removeOne() {
        testsupport::TempHome home;
        platform::Preferences &prefs = platform::Preferences::standard();
        // A and B sit at positions 1 and 2 behind the junk, so their index values are 1 and 2, not
        // 0 and 1.
        prefs.setArray(QStringLiteral("marked"),
                       {QStringLiteral("junk"),
                        entry(QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("A")),
                        entry(QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("B"))});
        NamedBookmarks bookmarks;
        const QList<NamedBookmark> list = bookmarks.list();
        QCOMPARE(list.size(), 2);
        // Removing A moves B from position 2 to 1. That is why the stale list[1], still carrying
        // index 2, is refused below.
        QVERIFY(bookmarks.remove(list[0]));
        // The list changed under the second entry's place: it is not removed by a stale listing.
        QVERIFY(!bookmarks.remove(list[1]));
        // A fresh listing gives B its new index of 1, and removing with it succeeds.
        const QList<NamedBookmark> now = bookmarks.list();
        QCOMPARE(now.size(), 1);
        QCOMPARE(now[0].mName, QStringLiteral("B"));
        QVERIFY(bookmarks.remove(now[0]));
        // Only the junk is left: removal never touches entries it could not read.
        QCOMPARE(prefs.array(QStringLiteral("marked")), QVariantList{QStringLiteral("junk")});
        // A default-constructed bookmark is refused.
        QVERIFY(!bookmarks.remove(NamedBookmark{}));
    }
};

QTEST_GUILESS_MAIN(NamedBookmarksTest)
#include "tst_namedbookmarks.moc"
