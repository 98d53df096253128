// The application list reached from the surah index, against the in-process peer server: the
// status answer "false" leading to one list request and its rows, the excluded title, link
// buttons tapped at their visible centres (only web addresses open), icons by language, a long
// list scrolled, texts shown as plain text, and a screen closed while its answers are on the way.
#include "ui_ViewController.h"

#include "SideScreens.h"

#include "menus/AboutFetch.h"
#include "menus/AsyncImageView.h"
#include "menus/ListViewController.h"
#include "menus/WebManager_applist.h"
#include "menus/XmlParser_applist.h"
#include "platform/Alert.h"
#include "platform/ImageView.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/ViewStyle.h"
#include "tools/peers/peerserver.h"
#include "ui_ListViewController.h"

#include <QLabel>
#include <QPointer>
#include <QtTest>

using menustest::MenusHome;
using peers::PeerServer;

namespace {

// Path of the list service on the peer server. Both the status request and the list request are
// posted here, so serviceBodies counts only these and ignores the about page requests.
const QString kService = QStringLiteral("/ws/server.php?wsdl");

// Builds a list answer in the same SOAP envelope the service uses: one app element per (name,
// link) pair, each with the same icon address, type "t" and the description "About <name>". Name
// and link are spliced in as raw bytes without escaping, so a link written with "&lt;" reaches the
// reader as an entity and is decoded there.
QByteArray listAnswer(const QList<std::pair<QByteArray, QByteArray>> &apps) {
    QByteArray inner;
    for (const auto &[name, link] : apps)
        inner += "<app><icon>http://127.0.0.1:1/none.png</icon><name>" + name + "</name><link>" + link +
                 "</link><type>t</type><description>About " + name + "</description></app>";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><SOAP-ENV:Envelope "
           "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body><apps>" +
           inner + "</apps></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// Finds the label carrying the given tag in the cell the table currently holds for a row of
// section 0. It returns null when the table gives no cell for that row, which is why rowNames
// scrolls each row into view before asking.
QLabel *rowLabel(ListViewController *list, int row, int tag) {
    platform::TableViewCell *cell =
        list->outlets()->surahNameAndVersis_Table->cellForRowAtIndexPath({0, row});
    if (!cell)
        return nullptr;
    for (QLabel *label : cell->findChildren<QLabel *>())
        if (platform::viewTag(label) == tag)
            return label;
    return nullptr;
}

// Works like rowLabel but searches only the cell's direct children for the icon tag. The icon view
// itself is returned, never something tagged inside it, so the qobject_cast calls on the result
// tell an AsyncImageView from a plain ImageView.
QWidget *rowIcon(ListViewController *list, int row) {
    platform::TableViewCell *cell =
        list->outlets()->surahNameAndVersis_Table->cellForRowAtIndexPath({0, row});
    if (!cell)
        return nullptr;
    for (QWidget *child : cell->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (platform::viewTag(child) == ListViewController::kIconTag)
            return child;
    return nullptr;
}

// Collects every row's name in order. Each row is first scrolled to the middle without animation,
// because cells are reused and only rows on screen have one. A row that still has no cell is
// recorded as "<no row>", so the comparison fails with a readable list instead of dereferencing
// null.
QStringList rowNames(ListViewController *list) {
    QStringList names;
    const int rows = list->tableView_numberOfRowsInSection(list->outlets()->surahNameAndVersis_Table, 0);
    for (int row = 0; row < rows; ++row) {
        list->outlets()->surahNameAndVersis_Table->scrollToRowAtIndexPath(
            {0, row}, platform::TableView::ScrollPosition::Middle, false);
        QLabel *label = rowLabel(list, row, ListViewController::kNameTag);
        names << (label ? label->text() : QStringLiteral("<no row>"));
    }
    return names;
}

} // namespace

// Drives the application list screen end to end: a verse store in a temporary home, one peer
// server standing in for both remote services, and a recording URL opener. Together these let each
// test check requests, rows and opened links without touching the network.
class AppListTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempHome> m_store;
    // One server serves the whole test case. Its behaviours, canned answers, request log and list
    // are reset in init before every test.
    PeerServer m_server;
    // Every URL handed to the platform opener, in order. The handler installed in initTestCase
    // appends here and reports success, so no page is really opened.
    QList<QUrl> m_opened;

    // Request bodies sent to the list service, in arrival order. When both requests are sent,
    // index 0 is the status request and index 1 the list request.
    QList<QByteArray> serviceBodies() const {
        QList<QByteArray> bodies;
        for (const peers::Request &request : m_server.requests())
            if (request.path == kService)
                bodies << request.body;
        return bodies;
    }

    // Reaches the list screen the way a user does, through the index screen's application list
    // button. Every test checks the result before using it.
    ListViewController *openList(MenusHome &home) {
        return menustest::openFromIndex<ListViewController>(home, &Ui::ViewController::appListBtn);
    }

    // Row count as the data source reports it for section 0, not the number of cells built.
    // QTRY_COMPARE on this waits until a list answer has been read.
    int rows(ListViewController *list) {
        return list->tableView_numberOfRowsInSection(list->outlets()->surahNameAndVersis_Table, 0);
    }

private slots:
    // Points both the about page host and the list host at the peer server, so every service call
    // the screen makes is answered locally. Log capture starts here so tests can search for logged
    // messages.
    void initTestCase() {
        m_store = menustest::openVerseStore();
        QVERIFY(m_store);
        QVERIFY(m_server.listen());
        platform::Config::set(QStringLiteral("AboutPageHost"), m_server.baseUrl().toString());
        platform::Config::set(QStringLiteral("AppListHost"), m_server.baseUrl().toString());
        platform::UrlOpener::setHandler([this](const QUrl &url) {
            m_opened << url;
            return true;
        });
        platform::startLogCapture();
    }
    // Undoes each global setting made in initTestCase and lifts the reachability override that
    // init sets.
    void cleanupTestCase() {
        platform::Config::set(QStringLiteral("AboutPageHost"), QString());
        platform::Config::set(QStringLiteral("AppListHost"), QString());
        platform::UrlOpener::setHandler({});
        m_store.reset();
        platform::Reachability::unforce();
    }
    // Every test starts like a fresh launch: network reachable, the server answering status
    // "false" with the four-application Sample list, no list held, and neither preference stored.
    // A test that changes nothing therefore sees a status request followed by a list request.
    void init() {
        platform::Reachability::force(true);
        m_server.clearBehaviours();
        m_server.clearCannedAnswers();
        m_server.clearRequests();
        m_server.setAppList(PeerServer::AppList::Sample);
        m_server.setAppListStatus(QStringLiteral("false"));
        m_opened.clear();
        platform::Alert::clearRecords();
        DataManagerHey::DataManagerSharedInstance()->setDictionary_appslist({});
        platform::Preferences::standard().remove(QStringLiteral("xml_updated"));
        platform::Preferences::standard().remove(QStringLiteral("same_app_name"));
    }
    // Settings that single tests change are cleared after each one, so the next test starts from
    // the defaults.
    void cleanup() {
        platform::Config::set(QStringLiteral("ExcludedAppTitle"), QString());
        platform::Config::set(QStringLiteral("PreferredLanguages"), QString());
    }

    // Status "false": exactly one list request follows, its applications are listed (one fewer
    // with a title excluded) and a link button opens its own application's page.
    void statusFalseListsTheApplications_data() {
        // "excluded" is the title given as ExcludedAppTitle, empty for none; "names" holds the
        // rows expected, in order.
        QTest::addColumn<QString>("excluded");
        QTest::addColumn<QStringList>("names");
        const QStringList all{"Prayer Times", "Hadith Collection", "Tafsir Reader", "Islamic Calendar"};
        QTest::newRow("all") << QString() << all;
        // Leaving out the second of four applications moves every later one up by one row. The
        // link check in the test relies on this shift.
        QTest::newRow("one excluded") << QStringLiteral("Hadith Collection")
                                      << QStringList{"Prayer Times", "Tafsir Reader", "Islamic Calendar"};
    }
    // Opens the list under each exclusion and checks the requests sent, the rows shown, the
    // preferences stored, the about text, a link tap, the icons and a rendering, then leaves with
    // Back.
    void statusFalseListsTheApplications() {
        QFETCH(QString, excluded);
        QFETCH(QStringList, names);
        platform::Config::set(QStringLiteral("ExcludedAppTitle"), excluded);
        MenusHome home;
        ListViewController *list = openList(home);
        QVERIFY(list);
        // Waits until the list answer has been read and the table shows the expected number of
        // rows.
        QTRY_COMPARE(rows(list), int(names.size()));
        // The pause gives any extra request time to arrive. Counting exactly two bodies then
        // proves one list request followed the status request and nothing after it.
        QTest::qWait(300); // nothing more is asked for
        const QList<QByteArray> bodies = serviceBodies();
        QCOMPARE(bodies.size(), 2);
        QVERIFY(bodies[0].contains("<get_xml_status></get_xml_status>"));
        QVERIFY(bodies[1].contains("<get_my_apps></get_my_apps>"));
        // Once the list has been fetched the preference reads true, even though a status answer of
        // "false" on its own stores false.
        QVERIFY(platform::Preferences::standard().boolean(QStringLiteral("xml_updated")));
        QCOMPARE(rowNames(list), names);
        // same_app_name follows whether a title was excluded: false for the "all" row, true for
        // "one excluded".
        QCOMPARE(platform::Preferences::standard().boolean(QStringLiteral("same_app_name")),
                 !excluded.isEmpty());
        // The information text is filled from the about page service, which also answers from the
        // peer server.
        QTRY_VERIFY(!list->outlets()->appinfo->toPlainText().isEmpty());

        // Row 1's button opens its own application: the third with the second left out.
        list->outlets()->surahNameAndVersis_Table->scrollToRowAtIndexPath(
            {0, 1}, platform::TableView::ScrollPosition::Middle, false);
        // Tapping at the visible centre needs row 1 on screen, hence the scroll before it. With
        // all four listed, row 1 is Hadith Collection and opens /apps/app2. With that title
        // excluded, row 1 is Tafsir Reader and opens /apps/app3. The button follows the record,
        // not the row's original position.
        TAP_CENTRE(list->linkButton(1));
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened.first().path(),
                 excluded.isEmpty() ? QStringLiteral("/apps/app2") : QStringLiteral("/apps/app3"));

        // Icons come in and the spinner stops.
        QTRY_VERIFY(!qobject_cast<AsyncImageView *>(rowIcon(list, 0))->shownImage().isNull());
        QVERIFY(qobject_cast<AsyncImageView *>(rowIcon(list, 0))
                    ->subviewsWithTag(AsyncImageView::kSpinnerTag)
                    .isEmpty());
        // Scrolls back to the first row and pauses so the rendering shows the top of the list with
        // its images in place.
        list->outlets()->surahNameAndVersis_Table->scrollToRowAtIndexPath(
            {0, 0}, platform::TableView::ScrollPosition::Top, false);
        QTest::qWait(300);
        // Each case is rendered under its own name. The check only requires the rendering to
        // produce output.
        QVERIFY(!testsupport::renderWindow(home.window(), excluded.isEmpty()
                                                              ? QStringLiteral("applist-phone")
                                                              : QStringLiteral("applist-excluded"))
                     .isEmpty());
        // Back must return to the index screen.
        TAP_CENTRE(list->outlets()->backBtn);
        QVERIFY(home.waitForTop<ViewController>());
    }

    // A status answer other than "false" asks for nothing more and keeps the list held.
    void statusTrueKeepsTheHeldList() {
        // Holds a list of one complete entry under the five keys the reader fills, so the test can
        // tell a kept list from a fetched one.
        DataManagerHey::DataManagerSharedInstance()->setDictionary_appslist(
            {{"icons", QStringList{"x"}},
             {"name", QStringList{"Held"}},
             {"link", QStringList{"http://h/"}},
             {"type", QStringList{"t"}},
             {"discription", QStringList{"d"}}});
        // With status "true" and a list already held, only the status request is expected.
        m_server.setAppListStatus(QStringLiteral("true"));
        MenusHome home;
        ListViewController *list = openList(home);
        QVERIFY(list);
        // Waits for the status request, pauses, and counts again, so a late list request would be
        // caught. The held "Held" entry must still be the only row.
        QTRY_COMPARE(serviceBodies().size(), 1);
        QTest::qWait(300);
        QCOMPARE(serviceBodies().size(), 1);
        QCOMPARE(rowNames(list), QStringList{"Held"});
    }

    // A fresh launch holds no list: a status saying nothing changed still asks for it, once.
    void statusTrueWithNoListHeldAsksForIt() {
        // The status says nothing changed and xml_updated is already true, but init left no list
        // held. The test expects exactly one list request in spite of both.
        m_server.setAppListStatus(QStringLiteral("true"));
        platform::Preferences::standard().setBool(QStringLiteral("xml_updated"), true);
        MenusHome home;
        ListViewController *list = openList(home);
        QVERIFY(list);
        QTRY_COMPARE(rows(list), 4);
        QTest::qWait(300);
        const QList<QByteArray> bodies = serviceBodies();
        QCOMPARE(bodies.size(), 2);
        QVERIFY(bodies[1].contains("<get_my_apps></get_my_apps>"));
        QCOMPARE(rowNames(list),
                 (QStringList{"Prayer Times", "Hadith Collection", "Tafsir Reader", "Islamic Calendar"}));
    }

    // An application without a link: its row shows without a button, and the rows after it
    // keep their own links.
    void rowsShownPerRecord() {
        // The MissingLink list has three applications, and the second has no link.
        m_server.setAppList(PeerServer::AppList::MissingLink);
        MenusHome home;
        ListViewController *list = openList(home);
        QVERIFY(list);
        QTRY_COMPARE(rows(list), 3);
        QCOMPARE(rowNames(list), (QStringList{"Prayer Times", "Hadith Collection", "Tafsir Reader"}));
        platform::TableView *table = list->outlets()->surahNameAndVersis_Table;
        // Scrolls to the top and pauses so all three rows have cells before their buttons are
        // inspected.
        table->scrollToRowAtIndexPath({0, 0}, platform::TableView::ScrollPosition::Top, false);
        QTest::qWait(100);
        // A row without a link still has a button, only hidden. linkButton therefore returns a
        // widget for every row.
        QVERIFY(list->linkButton(1));
        QVERIFY(!list->linkButton(1)->isVisible());
        // Wrapped to the row's two lines.
        QCOMPARE(rowLabel(list, 1, ListViewController::kDescriptionTag)
                     ->text()
                     .replace(QLatin1Char('\n'), QLatin1Char(' ')),
                 QStringLiteral("Selected sayings with explanations in plain words"));
        // The rows on either side keep their own links: row 2 opens /apps/app3 and row 0 opens
        // /apps/app1. The missing link does not move any other link.
        QVERIFY(list->linkButton(2)->isVisible());
        TAP_CENTRE(list->linkButton(2));
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened.first().path(), QStringLiteral("/apps/app3"));
        TAP_CENTRE(list->linkButton(0));
        QCOMPARE(m_opened.size(), 2);
        QCOMPARE(m_opened.last().path(), QStringLiteral("/apps/app1"));
        QVERIFY(!testsupport::renderWindow(home.window(), QStringLiteral("applist-missing-link")).isEmpty());
    }

    // Both services hanging: the busy cover stands over the page, and Back still leaves at
    // once, taking both requests with it.
    void backDuringAHangingService() {
        // Both the list service and the about page service stay silent, so neither request ever
        // completes on its own.
        m_server.setBehaviour(kService, PeerServer::Behaviour::Hang);
        m_server.setBehaviour(QStringLiteral("/webservices/about_us.php"), PeerServer::Behaviour::Hang);
        MenusHome home;
        QPointer<ListViewController> list = openList(home);
        QVERIFY(list);
        // Once the status request has reached the server, the busy cover, the running about fetch
        // and the client's pending request are all checked while they are in progress.
        QTRY_COMPARE(serviceBodies().size(), 1);
        QVERIFY(platform::ProgressOverlay::isShown(list->outlets()->contentView));
        QVERIFY(list->aboutFetch()->isRunning());
        QVERIFY(WebManager_applist::WebManagerSharedInstance()->isRequestInFlight());
        QVERIFY(!testsupport::renderWindow(home.window(), QStringLiteral("applist-busy")).isEmpty());
        TAP_CENTRE(list->outlets()->backBtn);
        QVERIFY(home.waitForTop<ViewController>());
        // Leaving has already cancelled the client's pending request when the index screen is back
        // on top.
        QVERIFY(!WebManager_applist::WebManagerSharedInstance()->isRequestInFlight());
        // The QPointer becomes null once the controller is deleted. QTRY lets the event loop run
        // until that happens.
        QTRY_VERIFY(!list);
    }

    // A failing list service shows no alert and loses nothing shown.
    void failingServiceKeepsTheList_data() {
        // The behaviour is kept as an int and cast back to PeerServer::Behaviour in the test, so
        // the data column needs only a plain type.
        QTest::addColumn<int>("behaviour");
        QTest::newRow("500") << int(PeerServer::Behaviour::ServerError);
        QTest::newRow("html page") << int(PeerServer::Behaviour::HtmlErrorPage);
        QTest::newRow("cut body") << int(PeerServer::Behaviour::CutBody);
    }
    void failingServiceKeepsTheList() {
        QFETCH(int, behaviour);
        DataManagerHey::DataManagerSharedInstance()->setDictionary_appslist(
            {{"icons", QStringList{"x"}},
             {"name", QStringList{"Held"}},
             {"link", QStringList{"http://h/"}},
             {"type", QStringList{"t"}},
             {"discription", QStringList{"d"}}});
        // Only the list service path fails, so the status request gets the failure and no list
        // request follows it. The body count therefore stays at one.
        m_server.setBehaviour(kService, PeerServer::Behaviour(behaviour));
        MenusHome home;
        ListViewController *list = openList(home);
        QVERIFY(list);
        QTRY_COMPARE(serviceBodies().size(), 1);
        QTest::qWait(300);
        QCOMPARE(serviceBodies().size(), 1);
        QCOMPARE(rowNames(list), QStringList{"Held"});
        // A failing list service must show no alert at all.
        QCOMPARE(platform::Alert::shown().size(), 0);
    }

    // Only absolute web addresses with a host open; anything else is logged and ignored.
    void linkSchemes_data() {
        QTest::addColumn<QByteArray>("link");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << QByteArray("https://example.org/app") << true;
        QTest::newRow("HTTP upper case") << QByteArray("HTTP://example.org/app") << true;
        QTest::newRow("file") << QByteArray("file:///etc/passwd") << false;
        QTest::newRow("javascript") << QByteArray("javascript:alert(1)") << false;
        QTest::newRow("data") << QByteArray("data:text/html,&lt;b&gt;x") << false;
        QTest::newRow("relative") << QByteArray("/apps/app1") << false;
        QTest::newRow("no host") << QByteArray("http:///path") << false;
        QTest::newRow("other program") << QByteArray("itms-apps://store/app") << false;
        QTest::newRow("empty") << QByteArray("") << false;
    }
    void linkSchemes() {
        QFETCH(QByteArray, link);
        QFETCH(bool, opens);
        // A single application named "Only" is served, and only its link changes from row to row.
        m_server.setCannedAnswer(kService, listAnswer({{"Only", link}}), "text/xml; charset=utf-8");
        MenusHome home;
        ListViewController *list = openList(home);
        QVERIFY(list);
        QTRY_COMPARE(rows(list), 1);
        // Empties the log capture, so the later search sees only messages logged by the tap.
        platform::takeCapturedLog();
        if (link.isEmpty()) {
            // No link: the row has no button, and a tap where it would be opens nothing.
            QAbstractButton *button = list->linkButton(0);
            QVERIFY(button && !button->isVisible());
            // The button's geometry is in its parent's coordinates, so clicking the parent at the
            // geometry's centre hits the spot where the hidden button sits.
            QTest::mouseClick(button->parentWidget(), Qt::LeftButton, {}, button->geometry().center());
            QCOMPARE(m_opened.size(), 0);
            return;
        }
        TAP_CENTRE(list->linkButton(0));
        QCOMPARE(m_opened.size(), opens ? 1 : 0);
        // A refused link leaves a log line, and nothing reaches the opener.
        if (!opens)
            QVERIFY(
                !platform::takeCapturedLog().filter(QStringLiteral("Application link not opened")).isEmpty());
    }

    // Icons are loaded unless the first preferred language is one the list was never made for,
    // its primary subtag compared without regard to case.
    void iconsByLanguage_data() {
        // Only the first preferred language decides. With "en-GB,de" the first is en-GB, subtag
        // "en", so icons load. With "de-DE,en" the first is de-DE, so no icons, even with en
        // second. "FR_ca" is refused as well. "dex" loads icons, because the whole subtag is
        // compared, not a prefix.
        QTest::addColumn<QString>("languages");
        QTest::addColumn<bool>("icons");
        QTest::newRow("en") << QStringLiteral("en-GB,de") << true;
        QTest::newRow("ar") << QStringLiteral("ar") << true;
        QTest::newRow("de") << QStringLiteral("de") << false;
        QTest::newRow("de-DE") << QStringLiteral("de-DE,en") << false;
        QTest::newRow("FR_ca") << QStringLiteral("FR_ca") << false;
        QTest::newRow("pt-BR") << QStringLiteral("pt-BR") << false;
        QTest::newRow("dex") << QStringLiteral("dex") << true;
    }
    void iconsByLanguage() {
        QFETCH(QString, languages);
        QFETCH(bool, icons);
        // Checks the decision twice: directly through showsIcons on the split list, and through
        // the screen with the same languages set as PreferredLanguages.
        QCOMPARE(ListViewController::showsIcons(languages.split(QLatin1Char(','))), icons);
        platform::Config::set(QStringLiteral("PreferredLanguages"), languages);
        MenusHome home;
        ListViewController *list = openList(home);
        QVERIFY(list);
        QTRY_COMPARE(rows(list), 4);
        QWidget *icon = rowIcon(list, 0);
        QVERIFY(icon);
        // When icons load, the row holds an AsyncImageView. Otherwise it holds a plain ImageView
        // with no image, and the name is shown as usual.
        QCOMPARE(qobject_cast<AsyncImageView *>(icon) != nullptr, icons);
        QCOMPARE(qobject_cast<platform::ImageView *>(icon) != nullptr, !icons);
        if (!icons) {
            QVERIFY(qobject_cast<platform::ImageView *>(icon)->image().isNull());
            QCOMPARE(rowLabel(list, 0, ListViewController::kNameTag)->text(), QStringLiteral("Prayer Times"));
        }
    }

    // More applications than fit: scrolled to the end (cells reused) every row shows its own
    // entry and the last button opens the last application.
    void longListScrolls() {
        // The Many list holds forty applications, more than fit on screen at once.
        m_server.setAppList(PeerServer::AppList::Many);
        MenusHome home;
        ListViewController *list = openList(home);
        QVERIFY(list);
        QTRY_COMPARE(rows(list), 40);
        // rowNames scrolls through all forty rows, so cells are reused along the way. Each row
        // must still read its own name, from "Prayer Times 1" to "Islamic Calendar 40".
        const QStringList names = rowNames(list);
        QCOMPARE(names.size(), 40);
        QCOMPARE(names.first(), QStringLiteral("Prayer Times 1"));
        QCOMPARE(names.last(), QStringLiteral("Islamic Calendar 40"));
        // The fortieth entry carries the fourth sample name, and its button opens /apps/app4.
        QAbstractButton *last = list->linkButton(39);
        QVERIFY(last);
        TAP_CENTRE(last);
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened.first().path(), QStringLiteral("/apps/app4"));
        QTest::qWait(300);
        QVERIFY(!testsupport::renderWindow(home.window(), QStringLiteral("applist-scrolled")).isEmpty());
    }

    // Names and descriptions with markup, entities, non-ASCII and nothing at all are shown as
    // they stand, as plain text.
    void textsArePlain() {
        m_server.setAppList(PeerServer::AppList::Tricky);
        MenusHome home(true);
        ListViewController *list = openList(home);
        QVERIFY(list);
        QTRY_COMPARE(rows(list), 4);
        // Row height and font sizes are the ones this home's layout gives: 80 for a row, 25 for
        // the name and 20 for the description.
        QCOMPARE(list->tableView_heightForRowAtIndexPath(nullptr, {0, 0}), 80);
        QLabel *name = rowLabel(list, 0, ListViewController::kNameTag);
        QLabel *description = rowLabel(list, 0, ListViewController::kDescriptionTag);
        // The name arrives escaped and is shown decoded. Because both labels use PlainText,
        // "<b>tools</b>" appears as typed instead of in bold.
        QCOMPARE(name->text(), QStringLiteral("A & B"));
        QCOMPARE(description->text(), QStringLiteral("Fast & simple <b>tools</b>"));
        QCOMPARE(name->textFormat(), Qt::PlainText);
        QCOMPARE(description->textFormat(), Qt::PlainText);
        QCOMPARE(name->font().pointSize(), 25);
        QCOMPARE(description->font().pointSize(), 20);
        // Non-ASCII text is shown unchanged, and row 2's missing description leaves an empty
        // label.
        QCOMPARE(rowLabel(list, 1, ListViewController::kNameTag)->text(), QString::fromUtf8("المصحف المُعلّم"));
        QCOMPARE(rowLabel(list, 2, ListViewController::kDescriptionTag)->text(), QString());
        QTest::qWait(500);
        QVERIFY(!testsupport::renderWindow(home.window(), QStringLiteral("applist-tablet-tricky")).isEmpty());
    }

    // Back while the status answer trickles in: the screen goes with its requests, nothing
    // calls back into it and the held list stays.
    void closedDuringASlowAnswer() {
        // The service answers slowly, spreading its answer over 1.5 seconds.
        m_server.setBehaviour(kService, PeerServer::Behaviour::Slow);
        m_server.setSlowDuration(1500);
        MenusHome home;
        QPointer<ListViewController> list = openList(home);
        QVERIFY(list);
        QTRY_COMPARE(serviceBodies().size(), 1);
        // Waits until no busy cover is shown while the status answer is still arriving, then taps
        // Back on the uncovered screen.
        QTRY_VERIFY(!platform::ProgressOverlay::isShown(list->outlets()->contentView));
        QVERIFY(WebManager_applist::WebManagerSharedInstance()->isRequestInFlight());
        TAP_CENTRE(list->outlets()->backBtn);
        QVERIFY(home.waitForTop<ViewController>());
        QVERIFY(!WebManager_applist::WebManagerSharedInstance()->isRequestInFlight());
        QTRY_VERIFY(!list);
        // Waits past the 1.5 seconds a late answer would need. Still one body means no list
        // request followed, and the missing "name" key shows nothing was published after the
        // screen closed.
        QTest::qWait(2000);
        QCOMPARE(serviceBodies().size(), 1);
        QVERIFY(!DataManagerHey::DataManagerSharedInstance()->dictionary_appslist.contains(
            QStringLiteral("name")));
    }
};

QTEST_MAIN(AppListTest)
#include "tst_applist.moc"
