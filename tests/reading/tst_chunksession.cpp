// The verse-run readers' reading session without a window, against the real verse store and real
// page fonts fetched from the in-process peer server: the same verses again keep the snapshot and
// their place, other verses start from the top, and a font the chunk lacks is asked for by the
// reader's way of fetching and shows the chunk whole when it comes.
#include "reading/ChunkSession.h"
#include "store/DataManagerHey.h"
#include "tests/reader/ReaderFixture.h"

#include <QtTest>

using reading::ChunkSession;

namespace {
constexpr int kSize = 20;
constexpr int kWidth = 350;
QFont standIn() {
    QFont font;
    font.setPointSize(kSize);
    return font;
}
} // namespace

class ChunkSessionTest : public QObject {
    Q_OBJECT

    DataManagerHey *dm = DataManagerHey::DataManagerSharedInstance();
    std::unique_ptr<readertest::Home> m_home;
    std::unique_ptr<peers::PeerServer> m_server;

    ChunkSession::Request chunk(int surah, int number) {
        return {surah, number, dm->fetchSpecificAyahs_withChunk(surah, number)};
    }

private slots:
    void initTestCase() {
        m_home = std::make_unique<readertest::Home>();
        QVERIFY(readertest::makePageFonts({2, 3}));
    }
    void init() {
        m_home->reset();
        QVERIFY(readertest::installPageFonts({2}));
        readertest::fillOtherPages({3});
        m_server = readertest::startPeers();
        QVERIFY(m_server);
    }
    void cleanup() {
        QTRY_VERIFY_WITH_TIMEOUT(!dm->isDownloading, 30000);
        m_server.reset();
    }

    void sameVersesKeepTheirPlace() {
        ChunkSession session(new PageFontSource(PageFontSource::Fetching::Never));
        QList<std::pair<std::shared_ptr<const reading::ChunkSnapshot>, bool>> heard;
        connect(&session, &ChunkSession::ready, this,
                [&](std::shared_ptr<const reading::ChunkSnapshot> snapshot, bool top) { heard.append({snapshot, top}); });
        session.show(chunk(2, 0), kSize, kWidth, standIn());
        QCOMPARE(heard.size(), 1);
        QVERIFY(heard[0].second);
        QVERIFY(heard[0].first->complete);
        QVERIFY(heard[0].first->basmala); // Al-Baqarah opens with its basmala line
        session.show(chunk(2, 0), kSize, kWidth, standIn()); // a tap: the same verses
        QCOMPARE(heard[1].first, heard[0].first);
        QVERIFY(!heard[1].second);
        session.show(chunk(2, 0), kSize + 4, kWidth, standIn()); // a new size: laid out again, in place
        QVERIFY(heard[2].first != heard[0].first);
        QCOMPARE(heard[2].first->pointSize, kSize + 4);
        QVERIFY(!heard[2].second);
    }

    // The chunk on page 3 lacks its font: the surah reader's way fetches it and the chunk is shown
    // whole when it comes; the juz and hizb readers' way draws a stand-in and fetches nothing.
    void missingFontByTheReadersWay_data() {
        QTest::addColumn<bool>("fetches");
        QTest::newRow("surah reader") << true;
        QTest::newRow("juz and hizb readers") << false;
    }
    void missingFontByTheReadersWay() {
        QFETCH(bool, fetches);
        auto *fonts = new PageFontSource(fetches ? PageFontSource::Fetching::Single : PageFontSource::Fetching::Never);
        ChunkSession session(fonts);
        int arrived = 0;
        connect(&session, &ChunkSession::fontArrived, this, [&] { ++arrived; });
        session.show(chunk(2, 1), kSize, kWidth, standIn());
        QVERIFY(!session.snapshot()->complete);
        QCOMPARE(session.snapshot()->missingFontPages, QList<int>{3});
        if (fetches) {
            QTRY_COMPARE_WITH_TIMEOUT(arrived, 1, 30000);
            session.show(chunk(2, 1), kSize, kWidth, standIn());
            QVERIFY(session.snapshot()->complete);
            QCOMPARE(fonts->requests(), QList<int>{3});
        } else {
            QTest::qWait(100);
            QCOMPARE(arrived, 0);
            QVERIFY(fonts->requests().isEmpty());
            QVERIFY(!QFileInfo::exists(m_home->fontPath(3))); // the empty file of no use went
        }
    }
};

QTEST_MAIN(ChunkSessionTest)
#include "tst_chunksession.moc"
