// The page on screen: sections, banners and titles from the real bundle, each verse in its
// page's font; a missing font fetched from the peer server, a damaged one replaced, a server
// that never gives it ending in the connection alert; the surah picker; a closed reader.
#include "platform/Alert.h"
#include "platform/Device.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/PickerView.h"
#include "platform/Preferences.h"
#include "store/DataManagerHey.h"
#include "tests/reader/ReaderFixture.h"

#include "ui_ReadControllerTarvel.h"

#include <QLabel>
#include <QtTest>

using Behaviour = peers::PeerServer::Behaviour;

namespace {
const QString kConnectionError =
    QStringLiteral("Connection error - check your internet connection and try again");

QString family(int page) {
    return QStringLiteral("AQF_P%1_HA").arg(page, 3, 10, QLatin1Char('0'));
}
} // namespace

class ReaderPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<readertest::Home> m_home;
    DataManagerHey *dm = DataManagerHey::DataManagerSharedInstance();

    static platform::TableView *page(ReadControllerTarvel *reader) {
        return reader->outlets()->myQuranTable_outlet;
    }

private slots:
    void initTestCase() {
        m_home = std::make_unique<readertest::Home>();
        QVERIFY(readertest::makePageFonts({2, 106, 299, 300, 301, 302, 303, 604}));
    }
    void init() { m_home->reset(); }
    void cleanup() {
        QTRY_VERIFY_WITH_TIMEOUT(!dm->isDownloading, 30000);
        QCOMPARE(dm->NeedsToDownload, -1);
        platform::Reachability::unforce();
    }

    // Page 1 needs neither network nor a downloaded font.
    void firstPageOffline() {
        platform::Reachability::force(false);
        readertest::Screen screen = readertest::openReader(1);
        QVERIFY(readertest::waitForPage(screen.reader, 1));
        const Ui::ReadControllerTarvel *ui = screen.reader->outlets();
        QCOMPARE(page(screen.reader)->numberOfSections(), 1);
        QCOMPARE(readertest::pageFamilies(screen.reader), QStringList{family(1)});
        QCOMPARE(ui->surahTopLabel_outlet->text(), QStringLiteral("     سورة    الفاتحة"));
        QCOMPARE(ui->juzzTopLabel_outlet->text(), QStringLiteral("الجزء الأول"));
        QCOMPARE(page(screen.reader)->rectForHeaderInSection(0).height(), 100);
        QVERIFY(platform::Alert::shown().isEmpty());
        QVERIFY(QDir(m_home->documents()).entryList({"page_*"}).isEmpty());
    }

    // Banners go over the sections whose surah starts on the page; the title names the
    // surah of the page's last verse.
    void sectionsAndBanners_data() {
        QTest::addColumn<int>("pageNumber");
        QTest::addColumn<QList<int>>("headerHeights");
        QTest::addColumn<QStringList>("bannerTitles");
        QTest::addColumn<QString>("topLabel");
        QTest::newRow("inside one surah") << 300 << QList<int>{1} << QStringList{""} << "الكهف";
        QTest::newRow("one ends, the next starts")
            << 106 << QList<int>{1, 100} << QStringList{"", "سورة    المائدة"} << "المائدة";
        QTest::newRow("three short surahs")
            << 604 << QList<int>{100, 100, 100}
            << QStringList{"سورة    الإخلاص", "سورة    الفلق", "سورة    الناس"} << "الناس";
    }
    void sectionsAndBanners() {
        QFETCH(int, pageNumber);
        QFETCH(QList<int>, headerHeights);
        QFETCH(QStringList, bannerTitles);
        QFETCH(QString, topLabel);
        platform::Reachability::force(false);
        QVERIFY(readertest::installPageFonts({pageNumber}));
        readertest::Screen screen = readertest::openReader(pageNumber);
        QVERIFY(readertest::waitForPage(screen.reader, pageNumber));
        platform::TableView *table = page(screen.reader);
        table->viewport()->grab(); // drawn, as the banners' titles take their checked size there
        QCOMPARE(table->numberOfSections(), headerHeights.size());
        for (int section = 0; section < headerHeights.size(); ++section) {
            QCOMPARE(table->rectForHeaderInSection(section).height(), headerHeights[section]);
            QWidget *header = table->headerViewForSection(section);
            auto *title = header ? header->findChild<QLabel *>("bannerTitle") : nullptr;
            QCOMPARE(title ? title->text() : QString(), bannerTitles[section]);
            if (title) {
                // The title's size is the largest half point at which it fits its label.
                QFont font = title->font();
                QVERIFY(QFontMetricsF(font).horizontalAdvance(title->text()) <= title->width());
                const bool largest = font.pointSizeF() >= platform::Device::pick(15, 25);
                font.setPointSizeF(font.pointSizeF() + 0.5);
                QVERIFY(largest || QFontMetricsF(font).horizontalAdvance(title->text()) > title->width());
            }
            // The row is at least as tall as its text.
            QVERIFY(table->rectForRowAtIndexPath({section, 0}).height() > 40);
        }
        QCOMPARE(readertest::pageFamilies(screen.reader), QStringList{family(pageNumber)});
        QCOMPARE(screen.reader->outlets()->surahTopLabel_outlet->text(),
                 QStringLiteral("     سورة    ") + topLabel);
        QVERIFY(platform::Alert::shown().isEmpty());
    }

    // Offline without the next page's font: the alert, the titles of the new page, the old
    // page still in the table.
    void offlineWithoutTheFont() {
        platform::Reachability::force(false);
        readertest::Screen screen = readertest::openReader(1);
        QVERIFY(readertest::waitForPage(screen.reader, 1));
        QSignalSpy reloads(screen.reader, &ReadControllerTarvel::pageTableReloaded);
        screen.reader->nextAndPreviousPage_Action(screen.reader->outlets()->topLeftBtn_outlet); // forward
        QTRY_COMPARE(readertest::alertMessages(), QStringList{kConnectionError});
        QCOMPARE(platform::Alert::shown().first().title, QString());
        QCOMPARE(platform::Alert::shown().first().button, QStringLiteral("ok"));
        QCOMPARE(screen.reader->pageNumber, 2);
        QCOMPARE(screen.reader->outlets()->surahTopLabel_outlet->text(),
                 QStringLiteral("     سورة    البقرة"));
        QCOMPARE(reloads.size(), 0);
        QCOMPARE(readertest::pageFamilies(screen.reader), QStringList{family(1)});
    }

    // Online without the font: the page and the three after it come first from the server,
    // then the page is drawn in its own font.
    void missingFontIsFetched() {
        auto server = readertest::startPeers();
        QVERIFY(server);
        readertest::fillOtherPages({300, 301, 302, 303});
        server->setSlowDuration(500);
        server->setBehaviour("/Quran_fonts/page_300.ttf", Behaviour::Slow);
        readertest::Screen screen = readertest::openReader(300);
        QTRY_VERIFY(platform::ProgressOverlay::isShown(screen.reader->outlets()->myQuranTable_outlet));
        // While the busy overlay covers the page, a swipe over it turns nothing.
        QWidget *overlay = screen.reader->findChild<QWidget *>("progressOverlay");
        QVERIFY(overlay);
        QTest::mousePress(overlay, Qt::LeftButton, {}, {60, 400});
        QTest::mouseMove(overlay, {200, 400});
        QTest::mouseRelease(overlay, Qt::LeftButton, {}, {260, 400});
        QVERIFY(readertest::waitForPage(screen.reader, 300, 60000));
        QCOMPARE(screen.reader->pageNumber, 300);
        QCOMPARE(readertest::requestedPaths(*server, "/Quran_fonts/"),
                 (QStringList{"page_300.ttf", "page_301.ttf", "page_302.ttf", "page_303.ttf"}));
        QCOMPARE(readertest::pageFamilies(screen.reader), QStringList{family(300)});
        QTRY_VERIFY(!platform::ProgressOverlay::isShown(screen.reader->outlets()->myQuranTable_outlet));
        QVERIFY(platform::Alert::shown().isEmpty());
    }

    // A file that is there but gives no font is replaced once.
    void damagedFontIsReplaced() {
        auto server = readertest::startPeers();
        QVERIFY(server);
        readertest::fillOtherPages({300, 301, 302, 303});
        QVERIFY(readertest::installPageFonts({301, 302, 303}));
        QFile damaged(m_home->fontPath(300));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("<html>Service Unavailable</html>");
        damaged.close();
        readertest::Screen screen = readertest::openReader(300);
        QVERIFY(readertest::waitForPage(screen.reader, 300, 60000));
        QCOMPARE(readertest::requestedPaths(*server, "/Quran_fonts/"), QStringList{"page_300.ttf"});
        QCOMPARE(readertest::pageFamilies(screen.reader), QStringList{family(300)});
        QVERIFY(platform::Alert::shown().isEmpty());
    }

    // A server that never gives the font: asked for twice, then the connection alert, and no
    // more asking.
    void fontThatNeverComes() {
        auto server = readertest::startPeers();
        QVERIFY(server);
        readertest::fillOtherPages({300, 301, 302, 303});
        for (int p = 300; p <= 303; ++p)
            server->setBehaviour(QStringLiteral("/Quran_fonts/page_%1.ttf").arg(p), Behaviour::NotFound);
        platform::startLogCapture();
        readertest::Screen screen = readertest::openReader(300);
        QTRY_COMPARE_WITH_TIMEOUT(readertest::alertMessages(), QStringList{kConnectionError}, 30000);
        QVERIFY(!platform::takeCapturedLog()
                     .filter("The font of page 300 did not come after 2 requests")
                     .isEmpty());
        QTRY_VERIFY(!platform::ProgressOverlay::isShown(screen.reader->outlets()->myQuranTable_outlet));
        QTRY_VERIFY(!dm->isDownloading);
        const qsizetype fetched = server->requests().size();
        QTest::qWait(300);
        QCOMPARE(server->requests().size(), fetched);
        QCOMPARE(readertest::alertMessages().size(), 1);
        QVERIFY(!QFileInfo::exists(m_home->fontPath(300)));
    }

    // The limit of two requests holds for one request to show the page: turned away and back,
    // or asked again by a setting once the server answers, the page fetches its font afresh.
    void fontAskedAfreshOnANewRequest() {
        auto server = readertest::startPeers();
        QVERIFY(server);
        readertest::fillOtherPages({300, 301, 302, 303});
        QVERIFY(readertest::installPageFonts({299, 301, 302, 303}));
        server->setBehaviour("/Quran_fonts/page_300.ttf", Behaviour::NotFound);
        readertest::Screen screen = readertest::openReader(300);
        QVERIFY(QTest::qWaitForWindowExposed(screen.stack.get()));
        QTRY_COMPARE_WITH_TIMEOUT(readertest::alertMessages(), QStringList{kConnectionError}, 30000);
        QTRY_VERIFY(!dm->isDownloading);
        const auto asked = [&server] {
            return readertest::requestedPaths(*server, "/Quran_fonts/").count("page_300.ttf");
        };
        const qsizetype first = asked();
        QVERIFY(first >= 2);

        // Away to page 299 and back with the arrows: asked for twice more, still refused.
        const Ui::ReadControllerTarvel *ui = screen.reader->outlets();
        QVERIFY(readertest::dismissAlert());
        QVERIFY(readertest::clickAndWaitForPage(screen.reader, ui->topRightBtn_outlet, 299));
        readertest::clickAt(ui->topLeftBtn_outlet);
        QTRY_COMPARE_WITH_TIMEOUT(readertest::alertMessages().size(), 2, 30000);
        QTRY_VERIFY(!dm->isDownloading);
        QVERIFY(asked() >= first + 2);

        // The server gives it now; the next request to show the page (the night look, chosen in
        // its panel) brings it.
        server->clearBehaviours();
        QVERIFY(readertest::dismissAlert());
        QVERIFY(readertest::showMenus(screen.reader));
        readertest::clickAt(ui->bottomOptionBtn3);
        QTRY_VERIFY(ui->modeChooseView_outlet->isVisible());
        QVERIFY(readertest::clickAndWaitForPage(screen.reader, ui->nightBtn_outlet, 300, 60000));
        QCOMPARE(readertest::pageFamilies(screen.reader), QStringList{family(300)});
        QCOMPARE(readertest::alertMessages().size(), 2);
    }

    // Offline, a font file that gives no font stays where it is (nothing could replace it) and
    // the page says why; once online, it is replaced.
    void damagedFontKeptOffline() {
        QVERIFY(readertest::installPageFonts({299}));
        QFile damaged(m_home->fontPath(300));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("<html>Service Unavailable</html>");
        damaged.close();
        platform::Reachability::force(false);
        platform::startLogCapture();
        readertest::Screen screen = readertest::openReader(300);
        QVERIFY(QTest::qWaitForWindowExposed(screen.stack.get()));
        QTRY_COMPARE(readertest::alertMessages(), QStringList{kConnectionError});
        QVERIFY(!platform::takeCapturedLog().filter("kept until the network is back").isEmpty());
        QVERIFY(!dm->isDownloading);
        QCOMPARE(QFileInfo(m_home->fontPath(300)).size(), qint64(32));
        QVERIFY(!platform::ProgressOverlay::isShown(page(screen.reader)));

        auto server = readertest::startPeers();
        QVERIFY(server);
        readertest::fillOtherPages({300, 301, 302, 303});
        platform::Reachability::force(true);
        const Ui::ReadControllerTarvel *ui = screen.reader->outlets();
        QVERIFY(readertest::dismissAlert());
        QVERIFY(readertest::clickAndWaitForPage(screen.reader, ui->topRightBtn_outlet, 299));
        QVERIFY(readertest::clickAndWaitForPage(screen.reader, ui->topLeftBtn_outlet, 300, 60000));
        QCOMPARE(readertest::pageFamilies(screen.reader), QStringList{family(300)});
        QVERIFY(readertest::requestedPaths(*server, "/Quran_fonts/").contains("page_300.ttf"));
        QCOMPARE(readertest::alertMessages().size(), 1);
    }

    // The chain's answer after the reader has been closed reaches nobody.
    void closedReaderIsNotCalledBack() {
        auto server = readertest::startPeers();
        QVERIFY(server);
        readertest::fillOtherPages({300, 301, 302, 303});
        server->setSlowDuration(600);
        server->setBehaviour("/Quran_fonts/page_300.ttf", Behaviour::Slow);
        readertest::Screen screen = readertest::openReader(300);
        QTRY_VERIFY(dm->isDownloading);
        QSignalSpy reloads(screen.reader, &ReadControllerTarvel::pageTableReloaded);
        screen.stack->popViewControllerAnimated(false);
        screen.reader->LoadDatOnQuranTextField(); // a delayed call asked for after the close
        screen.reader->swipeRightAction(nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!dm->isDownloading, 60000);
        QTRY_VERIFY(screen.reader.isNull());
        QCOMPARE(reloads.size(), 0);
        QVERIFY(platform::Alert::shown().isEmpty());
        QCOMPARE(screen.reader.isNull(), true);
    }

    // A jump to a surah that starts in the middle of a page: its section (with the banner) goes
    // to the top as far as the page can scroll, and its first verse is the one to recite.
    void pickerJump() {
        platform::Reachability::force(false);
        QVERIFY(readertest::installPageFonts({106}));
        readertest::Screen screen = readertest::openReader(1);
        QVERIFY(readertest::waitForPage(screen.reader, 1));
        platform::PickerView *picker = screen.reader->outlets()->pickerView_outlet;
        QCOMPARE(picker->numberOfRows(), 114);
        QCOMPARE(picker->item(4)->text(), QStringLiteral("المائدة"));
        picker->setCurrentRow(4); // as the user picks it
        QVERIFY(readertest::waitForPage(screen.reader, 106));
        platform::TableView *table = page(screen.reader);
        const int top = table->rectForSection(1).top();
        const int maximum = table->contentSize().height() - table->bounds().height();
        QVERIFY(top > 0);
        QCOMPARE(table->contentOffset().y(), qMin(top, maximum));
        QCOMPARE(screen.reader->SelectedIndex, 1);
        QCOMPARE(screen.reader->SurahScrollTarget, -1);
    }

    // A target that is not on the page scrolls nowhere and is used up.
    void scrollTargetNotOnThePage() {
        platform::Reachability::force(false);
        readertest::Screen screen = readertest::openReader(1);
        QVERIFY(readertest::waitForPage(screen.reader, 1));
        screen.reader->SurahScrollTarget = 9;
        screen.reader->LoadAndSetQuranText();
        QVERIFY(readertest::waitForPage(screen.reader, 1));
        QCOMPARE(page(screen.reader)->contentOffset().y(), 0);
        QCOMPARE(screen.reader->SelectedIndex, 0);
        QCOMPARE(screen.reader->SurahScrollTarget, -1);
    }

    // Whatever page an opener asks for, the reader shows one of the 604.
    void pageNumberKeptInRange_data() {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("shown");
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("-3") << -3 << 1;
        QTest::newRow("900") << 900 << 604;
    }
    void pageNumberKeptInRange() {
        QFETCH(int, asked);
        QFETCH(int, shown);
        platform::Reachability::force(false);
        QVERIFY(readertest::installPageFonts({604}));
        readertest::Screen screen = readertest::openReader(asked);
        QVERIFY(readertest::waitForPage(screen.reader, shown));
        QCOMPARE(screen.reader->pageNumber, shown);
    }

    // A bundle whose page table cannot be read: empty titles, an empty page, no crash.
    void unreadablePageTable() {
        QTemporaryDir bundle;
        for (const QString &name : QDir(platform::Paths::bundleDirectory()).entryList(QDir::Files))
            if (name != "Quran.plist")
                QFile::copy(platform::Paths::bundleDirectory() + "/" + name, bundle.filePath(name));
        QFile broken(bundle.filePath("Quran.plist"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("bplist00 cut short");
        broken.close();
        platform::Paths::setBundleDirectory(bundle.path());
        platform::Reachability::force(false);
        readertest::Screen screen = readertest::openReader(1);
        const bool shown = readertest::waitForPage(screen.reader, 1);
        platform::Paths::setBundleDirectory(QString());
        QVERIFY(shown);
        QCOMPARE(screen.reader->outlets()->surahTopLabel_outlet->text(), QString());
        QCOMPARE(screen.reader->outlets()->juzzTopLabel_outlet->text(), QString());
        QCOMPARE(page(screen.reader)->numberOfSections(), 1);
        QCOMPARE(page(screen.reader)->rectForHeaderInSection(0).height(), 1);
    }
};

QTEST_MAIN(ReaderPageTest)
#include "tst_readerpage.moc"
