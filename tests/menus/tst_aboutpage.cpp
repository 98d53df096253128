// The about page reached from the surah index, against the in-process peer server: the text
// shown as plain text, one "Error" alert for every answer that is not an about text, none for a
// connection that fails, and a page closed while its answer is on the way.
#include "ui_ViewController.h"

#include "SideScreens.h"

#include "menus/AboutFetch.h"
#include "menus/aboutuscontroller.h"
#include "platform/Alert.h"
#include "platform/Log.h"
#include "tools/peers/peerserver.h"
#include "ui_aboutuscontroller.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTextBlock>
#include <QTextFragment>
#include <QtTest>

using menustest::MenusHome;
using peers::PeerServer;

namespace {
// Each server call below is keyed by this path, and aboutRequests counts only requests to it, so
// other requests the page makes do not count.
const QString kAboutPath = QStringLiteral("/webservices/about_us.php");
const QString kError = QStringLiteral("Error");
// Matched exactly as it stands, so this message must follow the page's alert text character for
// character or errorAlerts finds nothing.
const QString kErrorMessage = QStringLiteral("Could not get response.Try again latter.");

// Counts only alerts whose title, message and button all match; each matching record adds the bool
// as 1, and any other alert adds 0.
int errorAlerts() {
    int count = 0;
    for (const platform::Alert::Record &record : platform::Alert::shown())
        count +=
            record.title == kError && record.message == kErrorMessage && record.button == QLatin1String("OK");
    return count;
}
} // namespace

// Drives the about page through its real path from the surah index against a local peer server,
// counting requests, alerts and log lines to check what each answer leads to.
class AboutPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempHome> m_store;
    // Listens once for the whole program; its behaviours, canned answers and recorded requests are
    // cleared before every test in init.
    PeerServer m_server;

    // Adds one for each recorded request whose path is the about path, so two requests means a
    // second fetch took place.
    int aboutRequests() const {
        int count = 0;
        for (const peers::Request &request : m_server.requests())
            count += request.path == kAboutPath;
        return count;
    }

    // Returns null when any step of the route fails (window, index, panel, button or the page
    // reaching the top), so each caller checks the result with QVERIFY.
    aboutuscontroller *openAbout(MenusHome &home) {
        return menustest::openFromIndex<aboutuscontroller>(home, &Ui::ViewController::aboutus);
    }

private slots:
    // The store must open first: openVerseStore returns null when the bundled font is missing or
    // the store fails to open. The host setting sends the page's fetch to the local server, and
    // the log capture lets tests read what the fetch logs.
    void initTestCase() {
        m_store = menustest::openVerseStore();
        QVERIFY(m_store);
        QVERIFY(m_server.listen());
        platform::Config::set(QStringLiteral("AboutPageHost"), m_server.baseUrl().toString());
        platform::startLogCapture();
    }
    // Undoes what initTestCase and openVerseStore set, including the forced reachability.
    void cleanupTestCase() {
        platform::Config::set(QStringLiteral("AboutPageHost"), QString());
        m_store.reset();
        platform::Reachability::unforce();
    }
    // Resets the server to its default answer for the about path and empties the alert records, so
    // every count in a test starts at zero.
    void init() {
        m_server.clearBehaviours();
        m_server.clearCannedAnswers();
        m_server.clearRequests();
        platform::Alert::clearRecords();
    }

    // The service's text, shown once the answer is in; the overlay is gone and no alert shows.
    void showsTheAboutText() {
        MenusHome home;
        aboutuscontroller *about = openAbout(home);
        QVERIFY(about);
        // The fetch answers after the page opens, so the check retries until the text arrives.
        QTRY_VERIFY(!about->outlets()->appinfo->toPlainText().isEmpty());
        QVERIFY(about->outlets()->appinfo->toPlainText().startsWith(QStringLiteral("Noor Software")));
        // The stored response and the text on screen must be the same string.
        QCOMPARE(about->responsestring, about->outlets()->appinfo->toPlainText());
        QTRY_VERIFY(!platform::ProgressOverlay::isShown(about->outlets()->mainview));
        // Opening the page makes exactly one request.
        QCOMPARE(aboutRequests(), 1);
        QCOMPARE(platform::Alert::shown().size(), 0);
        QVERIFY(!testsupport::renderWindow(home.window(), QStringLiteral("about-phone")).isEmpty());

        TAP_CENTRE(about->outlets()->backBtn);
        QVERIFY(home.waitForTop<ViewController>());
    }

    // A text that looks like markup is shown as it stands.
    void textIsPlain() {
        // Mixes a bold tag, an entity, a link and an Arabic line; if this were read as rich text,
        // toPlainText would differ from it.
        const QString text = QStringLiteral("<b>Bold?</b> A &amp; B <a href=\"http://x\">link</a>\nنور");
        m_server.setCannedAnswer(kAboutPath, QJsonDocument(QJsonObject{{"About_Us", text}}).toJson(),
                                 "application/json");
        MenusHome home;
        aboutuscontroller *about = openAbout(home);
        QVERIFY(about);
        QTRY_COMPARE(about->outlets()->appinfo->toPlainText(), text);
        // Walks the first block's fragments: no fragment is an anchor and none has a weight other
        // than the widget's font, so neither the b tag nor the a tag took effect.
        const QTextBlock first = about->outlets()->appinfo->document()->firstBlock();
        for (auto it = first.begin(); !it.atEnd(); ++it) {
            QVERIFY(!it.fragment().charFormat().isAnchor());
            QCOMPARE(it.fragment().charFormat().fontWeight(), about->outlets()->appinfo->font().weight());
        }
        QVERIFY(!testsupport::renderWindow(home.window(), QStringLiteral("about-markup-as-text")).isEmpty());
    }

    // Every answer that is not a JSON object with "About_Us" as text: the overlay goes, the
    // "Error" alert shows once and the text stays.
    void errorAnswers_data() {
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<QByteArray>("body");
        // The enum is passed as an int column; the body is served only for the Normal rows, as
        // errorAnswers shows.
        QTest::newRow("html page as 200") << int(PeerServer::Behaviour::HtmlErrorPage) << QByteArray();
        QTest::newRow("500") << int(PeerServer::Behaviour::ServerError) << QByteArray();
        QTest::newRow("404") << int(PeerServer::Behaviour::NotFound) << QByteArray();
        QTest::newRow("cut body") << int(PeerServer::Behaviour::CutBody) << QByteArray();
        QTest::newRow("array") << int(PeerServer::Behaviour::Normal) << QByteArray("[1]");
        QTest::newRow("number as text")
            << int(PeerServer::Behaviour::Normal) << QByteArray("{\"About_Us\":5}");
        QTest::newRow("no About_Us") << int(PeerServer::Behaviour::Normal) << QByteArray("{\"About\":\"x\"}");
        QTest::newRow("null") << int(PeerServer::Behaviour::Normal) << QByteArray("{\"About_Us\":null}");
        QTest::newRow("empty") << int(PeerServer::Behaviour::Normal) << QByteArray("");
    }
    void errorAnswers() {
        QFETCH(int, behaviour);
        QFETCH(QByteArray, body);
        MenusHome home;
        aboutuscontroller *about = openAbout(home);
        QVERIFY(about);
        // The first fetch gets the server's default answer; its text is kept so the test can show
        // that a failed fetch leaves it unchanged.
        QTRY_VERIFY(!about->outlets()->appinfo->toPlainText().isEmpty());
        const QString shown = about->outlets()->appinfo->toPlainText();

        // The next fetch meets the fault.
        m_server.setBehaviour(kAboutPath, PeerServer::Behaviour(behaviour));
        if (behaviour == int(PeerServer::Behaviour::Normal))
            m_server.setCannedAnswer(kAboutPath, body, "application/json");
        // Starts a second fetch directly, which is why the request count must reach 2.
        about->getdata();
        QTRY_COMPARE(aboutRequests(), 2);
        QTRY_COMPARE(errorAlerts(), 1);
        QTRY_VERIFY(!platform::ProgressOverlay::isShown(about->outlets()->mainview));
        // After the first alert, waits a little longer, then checks that the same failure did not
        // raise a second alert.
        QTest::qWait(100);
        QCOMPARE(errorAlerts(), 1);
        QCOMPARE(about->outlets()->appinfo->toPlainText(), shown);
        // Returns an empty string when the button was found and tapped, otherwise a description of
        // the problem; the alert is closed before Back is tapped.
        const QString problem = testsupport::tapDialogButton(QStringLiteral("OK"));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        TAP_CENTRE(about->outlets()->backBtn);
        QVERIFY(home.waitForTop<ViewController>());
    }

    // Nothing listening: logged, no alert, the overlay goes and back works.
    void refusedConnectionGivesNoAlert() {
        // Points the host at a port where nothing listens, for this page only.
        platform::Config::set(QStringLiteral("AboutPageHost"),
                              QStringLiteral("http://127.0.0.1:%1").arg(PeerServer::refusedPort()));
        // Drains earlier log lines so only this page's log is searched.
        platform::takeCapturedLog();
        MenusHome home;
        aboutuscontroller *about = openAbout(home);
        // Restored before the first check, so a failing QVERIFY cannot leave later tests pointed
        // at the refused port.
        platform::Config::set(QStringLiteral("AboutPageHost"), m_server.baseUrl().toString());
        QVERIFY(about);
        QTRY_VERIFY(!platform::ProgressOverlay::isShown(about->outlets()->mainview));
        QStringList logged;
        // Each take drains the capture, so lines are gathered across retries until one carries the
        // failure prefix.
        QTRY_VERIFY(!(logged += platform::takeCapturedLog())
                         .filter(QStringLiteral("Connection failed! Error - "))
                         .isEmpty());
        QCOMPARE(platform::Alert::shown().size(), 0);
        // With the connection refused, no text is shown.
        QVERIFY(about->outlets()->appinfo->toPlainText().isEmpty());
        TAP_CENTRE(about->outlets()->backBtn);
        QVERIFY(home.waitForTop<ViewController>());
    }

    // Back while the answer trickles in: the page goes, its request with it, and nothing calls
    // back into it.
    void closedDuringASlowAnswer() {
        // The answer is spread over 1500 ms, long enough to tap Back while it is still arriving.
        m_server.setBehaviour(kAboutPath, PeerServer::Behaviour::Slow);
        m_server.setSlowDuration(1500);
        MenusHome home;
        // A QPointer turns null once the page is deleted, which lets the test wait for that below.
        QPointer<aboutuscontroller> about = openAbout(home);
        QVERIFY(about);
        // The test expects the overlay to be gone while the fetch is still running.
        QTRY_VERIFY(!platform::ProgressOverlay::isShown(about->outlets()->mainview));
        QVERIFY(about->aboutFetch()->isRunning());
        TAP_CENTRE(about->outlets()->backBtn);
        QVERIFY(home.waitForTop<ViewController>());
        QTRY_VERIFY(!about);
        // Waits past the 1500 ms answer so a late reply would have time to arrive; there is still
        // no alert and only the one request.
        QTest::qWait(2000);
        QCOMPARE(platform::Alert::shown().size(), 0);
        QCOMPARE(aboutRequests(), 1);
    }

    // The service hanging: the busy cover stands over the text, the top bar stays free, and
    // Back leaves at once, taking the request with it.
    void backDuringAHangingAnswer() {
        // The server never answers, so the overlay stays up for as long as the test looks.
        m_server.setBehaviour(kAboutPath, PeerServer::Behaviour::Hang);
        MenusHome home;
        QPointer<aboutuscontroller> about = openAbout(home);
        QVERIFY(about);
        // Waits until the server has seen the request before checking the overlay and the running
        // fetch.
        QTRY_COMPARE(aboutRequests(), 1);
        QVERIFY(platform::ProgressOverlay::isShown(about->outlets()->mainview));
        QVERIFY(about->aboutFetch()->isRunning());
        QVERIFY(!testsupport::renderWindow(home.window(), QStringLiteral("about-busy")).isEmpty());
        TAP_CENTRE(about->outlets()->backBtn);
        QVERIFY(home.waitForTop<ViewController>());
        QTRY_VERIFY(!about);
        QCOMPARE(platform::Alert::shown().size(), 0);
    }

    // The answer is held to what fits a page of text, whatever the client's own limit: a long
    // text within it is shown whole; past it (declared or not), the "Error" alert shows and
    // nothing of it is kept.
    void aboutAnswerSize_data() {
        // "declared" picks a canned answer of that size (true) or the server's Oversized behaviour
        // (false); "shown" says whether the text should appear.
        QTest::addColumn<int>("chars");
        QTest::addColumn<bool>("declared");
        QTest::addColumn<bool>("shown");
        // 15,000 characters plus the JSON wrapper stay under the 16384 bytes named in the log;
        // 17,000 characters are already past it.
        QTest::newRow("15,000 characters on one line") << 15000 << true << true;
        QTest::newRow("just past a page of text") << 17000 << true << false;
        QTest::newRow("just under 8 MB on one line") << 8 * 1024 * 1024 - 100 << true << false;
        QTest::newRow("200 MB, no declared length") << -1 << false << false;
    }
    void aboutAnswerSize() {
        QFETCH(int, chars);
        QFETCH(bool, declared);
        QFETCH(bool, shown);
        // qMax turns the -1 row into a one-character text, which is never served because that row
        // uses Oversized.
        const QString text(qMax(chars, 1), QLatin1Char('w'));
        if (declared)
            m_server.setCannedAnswer(kAboutPath, QJsonDocument(QJsonObject{{"About_Us", text}}).toJson(),
                                     "application/json");
        else
            m_server.setBehaviour(kAboutPath, PeerServer::Behaviour::Oversized);
        platform::takeCapturedLog();
        MenusHome home;
        aboutuscontroller *about = openAbout(home);
        QVERIFY(about);
        if (shown) {
            QTRY_COMPARE(about->outlets()->appinfo->toPlainText(), text);
            QCOMPARE(platform::Alert::shown().size(), 0);
        } else {
            QTRY_COMPARE(errorAlerts(), 1);
            QVERIFY(about->outlets()->appinfo->toPlainText().isEmpty());
            // The refusal is logged with the byte limit.
            QVERIFY(!platform::takeCapturedLog().filter(QStringLiteral("larger than 16384 bytes")).isEmpty());
            const QString problem = testsupport::tapDialogButton(QStringLiteral("OK"));
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
        QTRY_VERIFY(!platform::ProgressOverlay::isShown(about->outlets()->mainview));
        TAP_CENTRE(about->outlets()->backBtn);
        QVERIFY(home.waitForTop<ViewController>());
    }

    // Tests the parser on its own: only a JSON object whose About_Us value is a string yields a
    // value, even when the string is empty.
    void aboutTextReading_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("read");
        QTest::newRow("text") << QByteArray("{\"About_Us\":\"text\"}") << true;
        QTest::newRow("empty text") << QByteArray("{\"About_Us\":\"\"}") << true;
        QTest::newRow("object") << QByteArray("{\"About_Us\":{}}") << false;
        QTest::newRow("string document") << QByteArray("\"About_Us\"") << false;
        QTest::newRow("trailing junk") << QByteArray("{\"About_Us\":\"x\"} junk") << false;
    }
    void aboutTextReading() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, read);
        // has_value is compared with the expected flag, so both accepting and rejecting are
        // checked.
        QCOMPARE(AboutFetch::aboutText(answer).has_value(), read);
    }
};

// Builds the application object and runs the slots in order, with init before each test.
QTEST_MAIN(AboutPageTest)
#include "tst_aboutpage.moc"
