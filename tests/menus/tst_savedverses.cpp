// The saved-verse list driven by clicks: what it lists from "marked" (and what it skips), the
// surah reader it opens at the saved surah and chunk, the list shown again on the way back,
// and the phone and tablet sizes. Reading the list never rewrites "marked".
#include "MenusHome.h"

#include "menus/BookMarkViewController.h"
#include "platform/Alert.h"
#include "platform/Log.h"
#include "platform/Look.h"
#include "platform/Preferences.h"
#include "readers/NamedBookmarks.h"
#include "readers/ReadQuranController.h"
#include "ui_BookMarkViewController.h"

#include <QFile>
#include <QLabel>
#include <QtTest>

using menustest::MenusHome;
using testsupport::renderWindow;

namespace {

// All three fields are given as strings, the form the readers store.
QVariantMap entry(const QString &surah, const QString &page, const QString &name) {
    return {
        {QStringLiteral("surah"), surah}, {QStringLiteral("page"), page}, {QStringLiteral("mName"), name}};
}

// Finds the label by its object name "textLabel". Returns null when the row has no cell.
QLabel *rowLabel(BookMarkViewController *list, int row) {
    platform::TableViewCell *cell = list->outlets()->bookMark_Table->cellForRowAtIndexPath({0, row});
    return cell ? cell->findChild<QLabel *>(QStringLiteral("textLabel")) : nullptr;
}

// Collects each row's label text in order. A row without a label shows as "<no label>", so a
// mismatch shows up in the failed comparison instead of as a null dereference.
QStringList rowTexts(BookMarkViewController *list) {
    QStringList texts;
    const int rows = list->outlets()->bookMark_Table->numberOfRowsInSection(0);
    for (int row = 0; row < rows; ++row)
        texts << (rowLabel(list, row) ? rowLabel(list, row)->text() : QStringLiteral("<no label>"));
    return texts;
}

// Returns empty when the file cannot be opened. It is used to show that the preferences file was
// not rewritten.
QByteArray fileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Good entries in the order saved, with bad ones between them; the store has 1 chunk in
// surah 1, 11 in surah 18 and 1 in surah 114.
const QVariantList kMarked{
    entry("18", "3", "الكهف: الثالثة"),
    QStringLiteral("not a dictionary"),
    entry("1", "0", "<b>Opening</b> & more"),
    entry("0", "0", "surah zero"),
    entry("115", "2", "surah 115"),
    entry("114", "9", "past the end"),
    entry("18", "-3", "before the start"),
    QVariantList{QStringLiteral("a list")},
    entry("2", "40", ""),
};

} // namespace

// The verse store and the log capture are shared across all tests. init removes "marked" before
// every test function and data row, so each test stores its own entries.
class SavedVersesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempHome> m_store;

    // Returns null if the window or the list never comes up, which the callers turn into a failed
    // QVERIFY.
    BookMarkViewController *openList(MenusHome &home) {
        auto *list = home.push(new BookMarkViewController);
        if (!testsupport::waitForWindow(home.window()) || !home.waitForTop<BookMarkViewController>())
            return nullptr;
        return list;
    }

private slots:
    // Capture runs for the whole run. Tests that count log lines first call takeCapturedLog to
    // discard older lines.
    void initTestCase() {
        m_store = menustest::openVerseStore();
        QVERIFY(m_store);
        platform::startLogCapture();
    }
    void cleanupTestCase() {
        m_store.reset();
        platform::Reachability::unforce();
    }
    void init() { platform::Preferences::standard().remove(QStringLiteral("marked")); }

    // With nothing saved the screen says so, and how to save verses; the first saved verse
    // takes the message's place when the user comes back.
    void noneSaved_data() {
        QTest::addColumn<bool>("tablet");
        QTest::newRow("phone") << false;
        QTest::newRow("tablet") << true;
    }
    void noneSaved() {
        QFETCH(bool, tablet);
        MenusHome home(tablet);
        BookMarkViewController *list = openList(home);
        QVERIFY(list);
        QCOMPARE(list->outlets()->bookMark_Table->numberOfRowsInSection(0), 0);
        Ui::BookMarkViewController *ui = list->outlets();
        QVERIFY(ui->emptyView->isVisible());
        QCOMPARE(ui->emptyTitle->text(), QStringLiteral("No saved verses yet"));
        QVERIFY(ui->emptyHint->text().contains(QStringLiteral("tap Mark")));
        for (QLabel *label : {ui->emptyTitle, ui->emptyHint}) {
            QVERIFY(label->isVisible());
            // Whole, inside the window, and wrapped rather than cut.
            const QRect at(label->mapTo(home.window(), QPoint(0, 0)), label->size());
            QVERIFY(home.window()->rect().contains(at));
            // Being at least heightForWidth means the wrapped text has room for all its lines.
            QVERIFY(label->height() >= label->heightForWidth(label->width()));
        }
        QVERIFY(!renderWindow(home.window(), tablet ? "saved-verses-empty-tablet" : "saved-verses-empty")
                     .isEmpty());
        // Saved while the list is open. The test checks it only after leaving and opening a new
        // list.
        NamedBookmarks().append(36, 1, QStringLiteral("Ya Sin"));
        TAP_CENTRE(ui->backBtn);
        // A stack size of one means the list has been popped.
        QTRY_COMPARE(home.stack()->viewControllers().size(), 1);
        list = openList(home);
        QVERIFY(list);
        QVERIFY(!list->outlets()->emptyView->isVisible());
        QCOMPARE(rowTexts(list), QStringList{QStringLiteral("Ya Sin")});
        QVERIFY(!renderWindow(home.window(), "saved-verses-empty").isEmpty());
        VERIFY_BUTTONS_REACHABLE(home.window());
    }

    // Good entries are listed in the order saved; the others are skipped with a log line. Names
    // show as typed, never as markup; a name left empty gives an empty row.
    void listsGoodEntriesSkipsBadOnes() {
        // kMarked holds nine values. Five are listed in saved order: 18/3, 1/0, 114/9, 18/-3, and
        // 2/40 with an empty name. Four are skipped: the string, surah 0, surah 115 and the list.
        platform::Preferences &prefs = platform::Preferences::standard();
        prefs.setArray(QStringLiteral("marked"), kMarked);
        QVERIFY(prefs.synchronize());
        const QByteArray stored = fileBytes(prefs.filePath());

        // Discards earlier log lines, so only this listing's skip lines are counted.
        platform::takeCapturedLog();
        MenusHome home;
        BookMarkViewController *list = openList(home);
        QVERIFY(list);
        QCOMPARE(
            rowTexts(list),
            QStringList({QStringLiteral("الكهف: الثالثة"), QStringLiteral("<b>Opening</b> & more"),
                         QStringLiteral("past the end"), QStringLiteral("before the start"), QString()}));
        QCOMPARE(platform::takeCapturedLog().filter(QStringLiteral("skipped")).size(), 4);
        // Row 1 is the name written with markup. Plain text format keeps the tags visible.
        QLabel *markup = rowLabel(list, 1);
        QCOMPARE(markup->textFormat(), Qt::PlainText);
        // AlignAbsolute keeps the text on the right whatever the layout direction.
        QCOMPARE(markup->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight | Qt::AlignAbsolute);
        QCOMPARE(markup->font().family(), QStringLiteral("noorehira"));
        QCOMPARE(markup->font().pointSize(), 20);
        // Twice the type size, yet never under a row a finger can hit.
        QCOMPARE(list->outlets()->bookMark_Table->rectForRowAtIndexPath({0, 0}).height(),
                 platform::look::kRowHeight);
        QVERIFY(!renderWindow(home.window(), "saved-verses").isEmpty());
        VERIFY_BUTTONS_REACHABLE(home.window());

        // Reading and showing the list left both the array and the file bytes unchanged.
        QCOMPARE(prefs.array(QStringLiteral("marked")), kMarked);
        QCOMPARE(fileBytes(prefs.filePath()), stored);
    }

    // A name longer than its row ends with an ellipsis on one line, however long it is; one that
    // fits shows whole.
    void longNamesEndWithAnEllipsis_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("elided");
        QTest::newRow("fits") << QStringLiteral("الكهف") << false;
        QTest::newRow("a long Latin name") << QString(300, QLatin1Char('m')) << true;
        QTest::newRow("twenty million characters") << QString(20'000'000, QChar(0x0628)) << true;
    }
    void longNamesEndWithAnEllipsis() {
        QFETCH(QString, name);
        QFETCH(bool, elided);
        platform::Preferences &prefs = platform::Preferences::standard();
        // The second entry shows that a huge first name does not disturb the next row.
        prefs.setArray(QStringLiteral("marked"), {entry("18", "3", name), entry("1", "0", "next")});
        MenusHome home;
        BookMarkViewController *list = openList(home);
        QVERIFY(list);
        QLabel *label = rowLabel(list, 0);
        QVERIFY(label);
        const QString shown = label->text();
        if (!elided) {
            QCOMPARE(shown, name);
        } else {
            // A length under 600 shows that even twenty million characters were cut to a short
            // string.
            QVERIFY(shown.size() < 600);
            QVERIFY(shown.endsWith(QChar(0x2026)));
            // Qt keeps the last letter's joined form before the ellipsis with a joiner.
            QString kept = shown.chopped(1);
            if (kept.endsWith(QChar(0x200D)))
                kept.chop(1);
            // The kept text must be a true start of the name and longer than 10 characters.
            QVERIFY(name.startsWith(kept));
            QVERIFY(kept.size() > 10);
        }
        // The width check applies to the whole name and to the elided name alike.
        QVERIFY(QFontMetrics(label->font()).horizontalAdvance(shown) <= label->width());
        QCOMPARE(rowLabel(list, 1)->text(), QStringLiteral("next"));
        QVERIFY(
            !renderWindow(home.window(), QStringLiteral("saved-verses-long-%1").arg(QTest::currentDataTag()))
                 .isEmpty());
    }

    // row indexes the listed rows, not places in "marked". Row 2 is 114/9, row 3 is 18/-3 and row
    // 4 is 2/40.
    void opensReaderAtSurahAndChunk_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("chunk");
        QTest::newRow("surah 18, chunk 3") << 0 << 18 << 3;
        QTest::newRow("surah 1") << 1 << 1 << 0;
        // Surah 114 has one chunk in the store, so chunk 9 opens chunk 0.
        QTest::newRow("chunk past the last: the last") << 2 << 114 << 0;
        QTest::newRow("negative chunk: the first") << 3 << 18 << 0;
        QTest::newRow("surah 2, chunk 40 of 0 to 47") << 4 << 2 << 40;
    }
    void opensReaderAtSurahAndChunk() {
        QFETCH(int, row);
        QFETCH(int, surah);
        QFETCH(int, chunk);
        platform::Preferences::standard().setArray(QStringLiteral("marked"), kMarked);
        MenusHome home;
        BookMarkViewController *list = openList(home);
        QVERIFY(list);
        // SelectedSurah is zeroed first so the comparison shows that the tap set it.
        DataManagerHey::DataManagerSharedInstance()->SelectedSurah = 0;
        platform::TableView *table = list->outlets()->bookMark_Table;
        TAP_CENTRE(table->cellForRowAtIndexPath({0, row}));
        // The overlay is up straight after the tap, before the reader is waited for. It is gone
        // once the reader is shown.
        QVERIFY(platform::ProgressOverlay::isShown(list));
        auto *reader = home.waitForTop<ReadQuranController>();
        QVERIFY(reader);
        QCOMPARE(reader->surahtapped, surah);
        QCOMPARE(reader->swipeValue1122, chunk);
        QCOMPARE(DataManagerHey::DataManagerSharedInstance()->SelectedSurah, surah);
        QTRY_VERIFY(!platform::ProgressOverlay::isShown(list));
        // Opening a bookmark leaves "marked" exactly as stored.
        QCOMPARE(platform::Preferences::standard().array(QStringLiteral("marked")), kMarked);
    }

    void chunkInSurah_data() {
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("chunk");
        QTest::addColumn<int>("opened");
        // The last chunk index of surah 2 is the size of its page details minus one. It must be
        // above 40 so that the "chunk 40" row above opens 40 unchanged.
        const int lastOf2 = int(DataManagerHey::DataManagerSharedInstance()->getPageDeatils(2).size()) - 1;
        QVERIFY(lastOf2 > 40);
        QTest::newRow("inside") << 2 << 5 << 5;
        QTest::newRow("the last") << 2 << lastOf2 << lastOf2;
        // Every index past the last gives the last one.
        QTest::newRow("one past the last") << 2 << lastOf2 + 1 << lastOf2;
        QTest::newRow("far past") << 2 << 100000 << lastOf2;
        // Index 1 is past a one-chunk surah's only chunk, so it gives 0.
        QTest::newRow("one-chunk surah") << 112 << 1 << 0;
        // Negative indexes give 0.
        QTest::newRow("negative") << 3 << -1 << 0;
    }
    void chunkInSurah() {
        QFETCH(int, surah);
        QFETCH(int, chunk);
        QFETCH(int, opened);
        // Called without a window, as a static member.
        QCOMPARE(BookMarkViewController::chunkInSurah(surah, chunk), opened);
    }

    // A bookmark saved while the list is below the reader is listed on the way back.
    void listedAgainOnReturn() {
        // Row 0 is A. B is appended while the reader covers the list.
        NamedBookmarks().append(36, 1, QStringLiteral("A"));
        MenusHome home;
        BookMarkViewController *list = openList(home);
        QVERIFY(list);
        TAP_CENTRE(list->outlets()->bookMark_Table->cellForRowAtIndexPath({0, 0}));
        QVERIFY(home.waitForTop<ReadQuranController>());
        QVERIFY(NamedBookmarks().append(36, 2, QStringLiteral("B")));
        // Popping shows the same list object again, and its rows must now include B.
        home.stack()->popViewControllerAnimated(true);
        QVERIFY(home.waitForTop<BookMarkViewController>());
        QCOMPARE(rowTexts(list), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
        TAP_CENTRE(list->outlets()->backBtn);
        QTRY_COMPARE(home.stack()->viewControllers().size(), 1);
    }

    void tabletSizes() {
        NamedBookmarks().append(2, 0, QStringLiteral("البقرة"));
        MenusHome home(true);
        BookMarkViewController *list = openList(home);
        QVERIFY(list);
        // The tablet size is 40, with 80 px rows and a 40-point font, twice the 20 points checked
        // on a phone.
        QCOMPARE(list->size, 40);
        QCOMPARE(list->outlets()->bookMark_Table->rectForRowAtIndexPath({0, 0}).height(), 80);
        QCOMPARE(rowLabel(list, 0)->font().pointSize(), 40);
        QVERIFY(!renderWindow(home.window(), "saved-verses-tablet").isEmpty());
        VERIFY_BUTTONS_REACHABLE(home.window());
    }
};

QTEST_MAIN(SavedVersesTest)
#include "tst_savedverses.moc"
