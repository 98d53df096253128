// The page reader's reading session without a window, with a page-font source that fetches the
// real page fonts (made by tools/make-page-fonts) from the in-process peer server: a page whose
// font is here is ready at once with the intent it was asked with; one whose font comes is ready
// when it comes; a newer request wins over one still waiting; a font that does not come, or no
// network, ends in the source's reason; the pages beside are prepared once a page is shown; a
// closed session says nothing more.
#include "platform/HttpClient.h"
#include "platform/Config.h"
#include "reading/PageSession.h"
#include "store/DataManagerHey.h"
#include "tests/reader/ReaderFixture.h"

#include <QtTest>

using reading::PageSession;
using reading::ScrollIntent;
using Kind = reading::ScrollIntent::Kind;
using Behaviour = peers::PeerServer::Behaviour;

Q_DECLARE_METATYPE(reading::ScrollIntent::Kind)

namespace {

constexpr int kSize = 25;
constexpr int kWidth = 341;

QFont standIn() {
    QFont font;
    font.setPointSize(kSize);
    return font;
}

// What a session said, in order: "waiting 50", "ready 50 End", "failed 187 GaveUp", "prepared".
struct Heard {
    QStringList lines;
    std::shared_ptr<const reading::PageSnapshot> last;
    explicit Heard(PageSession &session) {
        QObject::connect(&session, &PageSession::waiting, &session,
                         [this](int page) { lines << QStringLiteral("waiting %1").arg(page); });
        QObject::connect(&session, &PageSession::ready, &session,
                         [this](std::shared_ptr<const reading::PageSnapshot> snapshot, ScrollIntent intent) {
                             static const char *kinds[] = {"Keep", "Top", "End", "Surah"};
                             lines << QStringLiteral("ready %1 %2").arg(snapshot->page).arg(kinds[int(intent.kind)]);
                             last = snapshot;
                         });
        QObject::connect(&session, &PageSession::failed, &session, [this](int page, PageFontSource::Failure reason) {
            static const char *reasons[] = {"Offline", "GaveUp", "NotReceived"};
            lines << QStringLiteral("failed %1 %2").arg(page).arg(reasons[int(reason)]);
        });
        QObject::connect(&session, &PageSession::sidesPrepared, &session, [this] { lines << "prepared"; });
    }
};

} // namespace

class PageSessionTest : public QObject {
    Q_OBJECT

    DataManagerHey *dm = DataManagerHey::DataManagerSharedInstance();
    std::unique_ptr<readertest::Home> m_home;
    std::unique_ptr<peers::PeerServer> m_server;

    static std::unique_ptr<PageSession> newSession() {
        return std::make_unique<PageSession>(new PageFontSource(PageFontSource::Fetching::Priority),
                                             PageVerseTable::bundled());
    }

private slots:
    void initTestCase() {
        m_home = std::make_unique<readertest::Home>();
        QVERIFY(readertest::makePageFonts({50, 51, 52, 187}));
    }
    void init() {
        m_home->reset();
        QVERIFY(readertest::installPageFonts({51}));
        readertest::fillOtherPages({50, 52, 187});
        m_server = readertest::startPeers();
        QVERIFY(m_server);
    }
    void cleanup() {
        QTRY_VERIFY_WITH_TIMEOUT(!dm->isDownloading, 30000);
        m_server.reset();
        platform::Reachability::unforce();
    }

    // A page whose font is on the device (or ships) is ready before show() returns, with the
    // intent it was asked with; nothing waits and nothing is fetched.
    void fontHereIsReadyAtOnce_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("sections");
        QTest::newRow("page 1, its start") << 1 << Kind::Top << 1;
        QTest::newRow("page 51, its end") << 51 << Kind::End << 1;
        QTest::newRow("page 51, where it is") << 51 << Kind::Keep << 1;
    }
    void fontHereIsReadyAtOnce() {
        QFETCH(int, page);
        QFETCH(Kind, kind);
        QFETCH(int, sections);
        auto session = newSession();
        Heard heard(*session);
        session->startRequest();
        session->show(page, kSize, kWidth, standIn(), {kind, 0});
        static const char *kinds[] = {"Keep", "Top", "End", "Surah"};
        QCOMPARE(heard.lines, QStringList{QStringLiteral("ready %1 %2").arg(page).arg(kinds[int(kind)])});
        QVERIFY(heard.last->complete);
        QCOMPARE(heard.last->sections.size(), sections);
        QCOMPARE(session->snapshot(), heard.last);
        QVERIFY(!session->isWaiting());
        QVERIFY(readertest::requestedPaths(*m_server, "/Quran_fonts/").isEmpty());
    }

    // A missing font is asked for; the page is ready, in its own font, when it comes, with the
    // intent it was first asked with, even when the same page is asked for again meanwhile.
    void fontThatComesShowsThePage() {
        auto session = newSession();
        Heard heard(*session);
        session->startRequest();
        session->show(50, kSize, kWidth, standIn(), {Kind::End, 0});
        QCOMPARE(heard.lines, QStringList{"waiting 50"});
        QVERIFY(session->isWaiting());
        QCOMPARE(session->page(), 50);
        session->show(50, kSize, kWidth, standIn(), {Kind::Keep, 0}); // a new width, say
        QTRY_VERIFY_WITH_TIMEOUT(heard.lines.contains("ready 50 End"), 30000);
        QVERIFY(heard.last->complete);
        for (const reading::ComposedSection &section : heard.last->sections)
            for (const auto &run : section.text->runs())
                QCOMPARE(run.font.family(), QStringLiteral("AQF_P050_HA"));
        QVERIFY(!session->isWaiting());
    }

    // A page asked for while another waits for its font replaces it: only the newer is shown.
    void newerRequestWins() {
        auto session = newSession();
        Heard heard(*session);
        session->startRequest();
        session->show(50, kSize, kWidth, standIn(), {Kind::Top, 0});
        session->startRequest();
        session->show(52, kSize, kWidth, standIn(), {Kind::Top, 0});
        QTRY_VERIFY_WITH_TIMEOUT(heard.lines.contains("ready 52 Top"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!dm->isDownloading, 30000);
        QTest::qWait(50);
        QVERIFY2(!heard.lines.contains("ready 50 Top"), qPrintable(heard.lines.join(", ")));
        QCOMPARE(session->snapshot()->page, 52);
    }

    // A font that does not come is asked for twice, then the session says the source gave up; a
    // new request asks afresh. Offline, it says so at once.
    void fontThatDoesNotComeEndsInTheReason() {
        m_server->setBehaviour("/Quran_fonts/page_187.ttf", Behaviour::NotFound);
        auto session = newSession();
        Heard heard(*session);
        session->startRequest();
        session->show(187, kSize, kWidth, standIn(), {Kind::Top, 0});
        QTRY_VERIFY_WITH_TIMEOUT(heard.lines.contains("failed 187 GaveUp"), 30000);
        QCOMPARE(heard.lines, (QStringList{"waiting 187", "waiting 187", "failed 187 GaveUp"}));
        QVERIFY(!session->snapshot());
        QVERIFY(!session->isWaiting());

        heard.lines.clear();
        m_server->setBehaviour("/Quran_fonts/page_187.ttf", Behaviour::Normal);
        session->startRequest();
        session->show(187, kSize, kWidth, standIn(), {Kind::Top, 0});
        QTRY_VERIFY_WITH_TIMEOUT(heard.lines.contains("ready 187 Top"), 30000);
        QCOMPARE(heard.lines.mid(0, 2), (QStringList{"waiting 187", "ready 187 Top"}));
        // At-Tawbah opens with its banner and no basmala line.
        QVERIFY(heard.last->sections.last().opensWithBanner);
        QVERIFY(!heard.last->sections.last().leadLine);

        heard.lines.clear();
        QTRY_VERIFY_WITH_TIMEOUT(!dm->isDownloading, 30000); // the chain fetched page 50 meanwhile
        QFile::remove(m_home->fontPath(50));
        platform::Reachability::force(false);
        session->startRequest();
        session->show(50, kSize, kWidth, standIn(), {Kind::Top, 0});
        QCOMPARE(heard.lines, QStringList{"failed 50 Offline"});
        QVERIFY(!session->isWaiting());
    }

    // Once a page is shown and the loop has rested, the pages beside whose fonts are here are laid
    // out, and a turn to them takes those layouts as they are.
    void pagesBesideArePrepared() {
        QVERIFY(readertest::installPageFonts({50, 52}));
        auto session = newSession();
        Heard heard(*session);
        session->startRequest();
        session->show(51, kSize, kWidth, standIn(), {Kind::Top, 0});
        QTRY_VERIFY_WITH_TIMEOUT(heard.lines.contains("prepared"), 10000);
        QVERIFY(session->composer().isPrepared(50, kSize, kWidth));
        QVERIFY(session->composer().isPrepared(52, kSize, kWidth));
        const auto prepared = session->composer().composePage(52, kSize, kWidth, standIn());
        session->startRequest();
        session->show(52, kSize, kWidth, standIn(), {Kind::Top, 0});
        QCOMPARE(session->snapshot()->sections.first().text, prepared->sections.first().text);
    }

    // A new request stops the preparation until its page is shown; a closed session says nothing
    // more, even when the font it waited for comes.
    void closedSessionSaysNothing() {
        auto session = newSession();
        Heard heard(*session);
        session->startRequest();
        session->show(50, kSize, kWidth, standIn(), {Kind::Top, 0});
        session->close();
        QTRY_VERIFY_WITH_TIMEOUT(!dm->isDownloading, 30000);
        QTest::qWait(50);
        QCOMPARE(heard.lines, QStringList{"waiting 50"});
        session->show(51, kSize, kWidth, standIn(), {Kind::Top, 0});
        QCOMPARE(heard.lines, QStringList{"waiting 50"});
    }
};

QTEST_MAIN(PageSessionTest)
#include "tst_pagesession.moc"
