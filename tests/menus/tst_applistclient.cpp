// The application-list service's client and its answer reader, against the in-process peer
// server: the SOAP requests as the server receives them, the error path, one request at a time,
// and answers of every shape read into aligned lists or refused.
#include "menus/WebManager_applist.h"
#include "menus/XmlParser_applist.h"
#include "platform/Config.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "store/DataManagerHey.h"
#include "tests/support/TempHome.h"
#include "tools/peers/peerserver.h"

#include <QtTest>

using peers::PeerServer;

namespace {

// The same service path the client posts both requests to.
const QString kService = QStringLiteral("/ws/server.php?wsdl");

// Stands in for a screen: records which of its slots the client and the reader called.
class Delegate : public QObject {
    Q_OBJECT
public:
    // Raw answer bytes, one per call of the answer slot.
    QList<QByteArray> answers;
    // Number of times the client called the error slot.
    int errors = 0;
    // Number of times the reader finished with parsing_end.
    int parsed = 0;
    // Messages the reader passed to parsing_failed, in order.
    QStringList parseErrors;

public slots:
    // The client and reader are given these slots by name. A name that does not match falls back
    // to the error slot, as delegateWithoutTheSlot shows.
    void answer(const QByteArray &data) { answers << data; }
    void failed() { ++errors; }
    void parsing_end() { ++parsed; }
    void parsing_failed(const QString &error) { parseErrors << error; }
};

// A copy of the list the shared store holds, as published by the reader.
QVariantMap held() {
    return DataManagerHey::DataManagerSharedInstance()->dictionary_appslist;
}

// One key's list from the held dictionary. A key that is absent gives an empty list.
QStringList heldList(const char *key) {
    return held().value(QString::fromLatin1(key)).toStringList();
}

// Wraps content in the service's SOAP envelope without adding an apps element, so tests choose
// between wrapped and bare records.
QByteArray envelopeAround(const QByteArray &inner) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><SOAP-ENV:Envelope "
           "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>" +
           inner + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// One complete application record. The description defaults to "d".
QByteArray app(const QByteArray &name, const QByteArray &description = "d") {
    return "<app><icon>http://h/i.png</icon><name>" + name +
           "</name><link>http://h/a</link><type>t</type>"
           "<description>" +
           description + "</description></app>";
}

} // namespace

// Tests the list service client and its answer reader directly, without a screen. Answers the
// client fetches are fed to the reader by hand, and the reader's results are read from the shared
// store's held dictionary.
class AppListClientTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempHome> m_home;
    PeerServer m_server;

    // Both are shared instances, so their state, such as requestBody and check, carries from test
    // to test. init resets the server and the store, not them.
    WebManager_applist *client() { return WebManager_applist::WebManagerSharedInstance(); }
    XmlParser_applist *reader() { return XmlParser_applist::XmlParserSharedInstance(); }

    // Full requests sent to the service path, with method, headers and body, in arrival order.
    QList<peers::Request> serviceRequests() const {
        QList<peers::Request> found;
        for (const peers::Request &request : m_server.requests())
            if (request.path == kService)
                found << request;
        return found;
    }

    // listAnswer selects how the reader treats the answer. As a list answer it publishes to the
    // store; as a status answer it only updates xml_updated, as onlyTheListAnswerPublishes shows.
    // The reader then calls parsing_end or parsing_failed on the delegate.
    void parse(const QByteArray &answer, Delegate *delegate, bool listAnswer = true) {
        reader()->startParsingData_delegate_requestSelector_WithErrorSelector(answer, delegate, "parsing_end",
                                                                              "parsing_failed", listAnswer);
    }

private slots:
    // Reachability is forced on here and again in init, because failuresPublishNothing turns it
    // off for its offline row.
    void initTestCase() {
        QVERIFY(m_server.listen());
        m_home = std::make_unique<testsupport::TempHome>();
        platform::Config::set(QStringLiteral("AppListHost"), m_server.baseUrl().toString());
        platform::Reachability::force(true);
        platform::startLogCapture();
    }
    void cleanupTestCase() {
        platform::Config::set(QStringLiteral("AppListHost"), QString());
        platform::Reachability::unforce();
    }
    // Each test starts with the Sample list, no special behaviours, an empty request log, nothing
    // held and no xml_updated preference.
    void init() {
        m_server.clearBehaviours();
        m_server.clearCannedAnswers();
        m_server.clearRequests();
        m_server.setAppList(PeerServer::AppList::Sample);
        platform::Reachability::force(true);
        DataManagerHey::DataManagerSharedInstance()->setDictionary_appslist({});
        platform::Preferences::standard().remove(QStringLiteral("xml_updated"));
    }

    // Both requests as the server receives them: the envelope byte for byte, its type and
    // length, and no SOAP action.
    void requestsAsSent_data() {
        // CheckStatus sends the status action and CheckLevel the list action. Each row gives the
        // action element expected inside the body.
        QTest::addColumn<bool>("list");
        QTest::addColumn<QByteArray>("action");
        QTest::newRow("status") << false << QByteArray("<get_xml_status></get_xml_status>");
        QTest::newRow("list") << true << QByteArray("<get_my_apps></get_my_apps>");
    }
    void requestsAsSent() {
        QFETCH(bool, list);
        QFETCH(QByteArray, action);
        // The action element follows "<soap:Body>\n" with no line break after it. The envelope
        // also ends without a trailing newline, which the last check confirms.
        const QByteArray expected = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                    "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                                    "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\n"
                                    "<soap:Body>\n" +
                                    action + "</soap:Body>\n</soap:Envelope>";
        Delegate delegate;
        if (list)
            client()->CheckLevel_WithRequestSelector_WithRequestErrorSelector(&delegate, "answer", "failed");
        else
            client()->CheckStatus_WithRequestSelector_WithRequestErrorSelector(&delegate, "answer", "failed");
        // Exactly one answer and no error must arrive before the request itself is examined.
        QTRY_COMPARE(delegate.answers.size(), 1);
        QCOMPARE(delegate.errors, 0);
        const QList<peers::Request> sent = serviceRequests();
        QCOMPARE(sent.size(), 1);
        const peers::Request &request = sent.first();
        QCOMPARE(request.method, QStringLiteral("POST"));
        QCOMPARE(request.body, expected);
        // Header names are read in lower case. The length must equal the envelope's byte count,
        // and no SOAPAction header may be present.
        QCOMPARE(request.headers.value("content-type"), QByteArray("text/xml; charset=utf-8"));
        QCOMPARE(request.headers.value("content-length"), QByteArray::number(expected.size()));
        QVERIFY(!request.headers.contains("soapaction"));
        // requestBody holds the last envelope sent as text, and its UTF-8 bytes must match what
        // the server received.
        QCOMPARE(client()->requestBody.toUtf8(), expected);
        QVERIFY(!expected.endsWith('\n'));
    }

    // A status "false" stores NO; any other text YES; no "status" leaves the preference alone.
    void statusPreference_data() {
        // An invalid "stored" value means the preference must not exist at all after the answer.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("false") << envelopeAround("<status>false</status>") << QVariant(false);
        QTest::newRow("true") << envelopeAround("<status>true</status>") << QVariant(true);
        // Only the exact text "false" stores false. "0" and " false" with a leading space both
        // store true, so the value is not trimmed.
        QTest::newRow("0") << envelopeAround("<status>0</status>") << QVariant(true);
        QTest::newRow("padded false") << envelopeAround("<status> false</status>") << QVariant(true);
        QTest::newRow("none") << envelopeAround(app("A")) << QVariant();
    }
    void statusPreference() {
        QFETCH(QByteArray, answer);
        QFETCH(QVariant, stored);
        Delegate delegate;
        // Read as a status answer, so only the preference can change.
        parse(answer, &delegate, false);
        QCOMPARE(delegate.parsed, 1);
        const QVariant now = platform::Preferences::standard().object(QStringLiteral("xml_updated"));
        // Presence is compared first. The stored value is checked only when one is expected.
        QCOMPARE(now.isValid(), stored.isValid());
        if (stored.isValid())
            QCOMPARE(platform::Preferences::standard().boolean(QStringLiteral("xml_updated")),
                     stored.toBool());
    }

    // The peers' indented answer: escaped, non-ASCII, empty and split values, each one entry,
    // the five lists aligned.
    void indentedAnswerGivesAlignedLists() {
        // The Tricky list's answer is indented and holds escaped, non-ASCII, empty and split
        // values.
        m_server.setAppList(PeerServer::AppList::Tricky);
        Delegate delegate;
        client()->CheckLevel_WithRequestSelector_WithRequestErrorSelector(&delegate, "answer", "failed");
        QTRY_COMPARE(delegate.answers.size(), 1);
        // The bytes the client received are fed to the reader as a list answer, as a screen would
        // do.
        parse(delegate.answers.first(), &delegate);
        QCOMPARE(delegate.parsed, 1);
        const QStringList names = heldList("name");
        // Entities are decoded, non-ASCII survives, an empty description stays as an empty entry,
        // and a value sent in pieces is still one entry. Together these keep all five lists at
        // four entries each.
        QCOMPARE(names, (QStringList{QStringLiteral("A & B"), QString::fromUtf8("المصحف المُعلّم"),
                                     QStringLiteral("Quiet \"Notes\""), QStringLiteral("Split")}));
        QCOMPARE(heldList("discription"),
                 (QStringList{QStringLiteral("Fast & simple <b>tools</b>"),
                              QString::fromUtf8("Lecture du Coran — édition complète"), QString(),
                              QStringLiteral("Text and a <cdata> section")}));
        for (const char *key : {"icons", "link", "type"})
            QCOMPARE(heldList(key).size(), 4);
        // Icon addresses in the Tricky answer point at the peer server itself.
        QVERIFY(heldList("icons").first().startsWith(m_server.baseUrl().toString()));
        QCOMPARE(XmlParser_applist::entryCount(held()), 4);
    }

    // A status answer never replaces the list held; a list answer does.
    void onlyTheListAnswerPublishes() {
        Delegate delegate;
        // A list answer publishes its two names. The status answer that follows leaves them
        // unchanged, and parsing_end runs for both.
        parse(envelopeAround(app("One") + app("Two")), &delegate);
        QCOMPARE(heldList("name"), (QStringList{"One", "Two"}));
        parse(envelopeAround("<status>false</status>"), &delegate, false);
        QCOMPARE(heldList("name"), (QStringList{"One", "Two"}));
        QCOMPARE(delegate.parsed, 2);
        // An empty list answer is a list too.
        parse(envelopeAround("<apps/>"), &delegate);
        QCOMPARE(XmlParser_applist::entryCount(held()), 0);
        QVERIFY(held().contains(QStringLiteral("name")));
    }

    // Error answers, failed connections and a network that is off never reach the reader: the
    // error slot runs (no callback at all without network) and the held list stays.
    void failuresPublishNothing_data() {
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("offline");
        QTest::newRow("404") << int(PeerServer::Behaviour::NotFound) << false << false;
        QTest::newRow("500") << int(PeerServer::Behaviour::ServerError) << false << false;
        QTest::newRow("cut body") << int(PeerServer::Behaviour::CutBody) << false << false;
        // "refused" points the client at a port where the connection is refused. "offline" forces
        // reachability off instead.
        QTest::newRow("refused") << int(PeerServer::Behaviour::Normal) << true << false;
        QTest::newRow("offline") << int(PeerServer::Behaviour::Normal) << false << true;
    }
    void failuresPublishNothing() {
        QFETCH(int, behaviour);
        QFETCH(bool, refused);
        QFETCH(bool, offline);
        Delegate holder;
        // "Kept" is held before the failing request, so a failure that published anything would
        // replace it.
        parse(envelopeAround(app("Kept")), &holder);
        m_server.setBehaviour(kService, PeerServer::Behaviour(behaviour));
        if (refused)
            platform::Config::set(QStringLiteral("AppListHost"),
                                  QStringLiteral("http://127.0.0.1:%1").arg(PeerServer::refusedPort()));
        platform::Reachability::force(!offline);
        Delegate delegate;
        client()->CheckLevel_WithRequestSelector_WithRequestErrorSelector(&delegate, "answer", "failed");
        // Offline, the client sends nothing and calls neither slot, and its check field stays 0.
        // In every other case the error slot runs once.
        if (offline) {
            QTest::qWait(200);
            QCOMPARE(delegate.errors, 0);
            QCOMPARE(client()->check, 0);
            QVERIFY(serviceRequests().isEmpty());
        } else {
            QTRY_COMPARE(delegate.errors, 1);
        }
        // Restored before the checks below, because a failing QCOMPARE returns from the test and
        // would skip this line.
        platform::Config::set(QStringLiteral("AppListHost"), m_server.baseUrl().toString());
        QCOMPARE(delegate.answers.size(), 0);
        QCOMPARE(heldList("name"), QStringList{"Kept"});
        // No request may stay pending after a failure of any kind.
        QVERIFY(!client()->isRequestInFlight());
    }

    // An HTML page served as 200 is read, found not to be a list and refused.
    void htmlPageIsRefused() {
        // The client passes the HTML page on as an ordinary answer. The reader refuses it: one
        // parsing_failed, no parsing_end, and "Kept" stays held.
        Delegate holder;
        parse(envelopeAround(app("Kept")), &holder);
        m_server.setBehaviour(kService, PeerServer::Behaviour::HtmlErrorPage);
        Delegate delegate;
        client()->CheckLevel_WithRequestSelector_WithRequestErrorSelector(&delegate, "answer", "failed");
        QTRY_COMPARE(delegate.answers.size(), 1);
        parse(delegate.answers.first(), &delegate);
        QCOMPARE(delegate.parsed, 0);
        QCOMPARE(delegate.parseErrors.size(), 1);
        QCOMPARE(heldList("name"), QStringList{"Kept"});
    }

    // A second request drops the first: only its delegate hears back, once. A delegate that
    // goes away takes its request with it.
    void oneRequestAtATime() {
        // Each answer takes 400 ms, which leaves time to start a second request before the first
        // one finishes.
        m_server.setBehaviour(kService, PeerServer::Behaviour::Slow);
        m_server.setSlowDuration(400);
        Delegate first, second;
        client()->CheckStatus_WithRequestSelector_WithRequestErrorSelector(&first, "answer", "failed");
        QTRY_COMPARE(serviceRequests().size(), 1);
        // The list request replaces the status request that is already in progress.
        client()->CheckLevel_WithRequestSelector_WithRequestErrorSelector(&second, "answer", "failed");
        QTRY_COMPARE(second.answers.size(), 1);
        // Waiting past the first answer's time shows the dropped request reaches its delegate
        // neither as an answer nor as an error.
        QTest::qWait(600);
        QCOMPARE(first.answers.size() + first.errors, 0);
        QCOMPARE(second.answers.size(), 1);

        auto *gone = new Delegate;
        client()->CheckLevel_WithRequestSelector_WithRequestErrorSelector(gone, "answer", "failed");
        QVERIFY(client()->isRequestInFlight());
        // Deleting the delegate ends the pending request at once, before the slow answer could
        // arrive.
        delete gone;
        QVERIFY(!client()->isRequestInFlight());
        QTest::qWait(600); // the slow answer would have come by now; nobody is called
    }

    // A delegate without the slot: logged, and the error slot runs instead.
    void delegateWithoutTheSlot() {
        Delegate delegate;
        platform::takeCapturedLog();
        // The answer slot named here does not exist on the delegate, so the error slot runs once
        // and the log says so.
        client()->CheckStatus_WithRequestSelector_WithRequestErrorSelector(&delegate, "noSuchSlot", "failed");
        QTRY_COMPARE(delegate.errors, 1);
        QVERIFY(!platform::takeCapturedLog().filter(QStringLiteral("No response from delegate")).isEmpty());
    }

    // Whatever the answer, the reader ends in its error slot or in aligned lists, never a crash.
    void fuzzedAnswers_data() {
        // "readable" tells whether the reader must finish with parsing_end. Otherwise it must call
        // parsing_failed and keep the held list.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("readable");
        const QByteArray whole = envelopeAround(app("A") + app("B"));
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("not xml") << QByteArray("{\"apps\": []}") << false;
        // Truncations at fixed sizes, at half, and three bytes short of the end are all refused.
        for (int cut : {1, 10, 60, 120, int(whole.size()) / 2, int(whole.size()) - 3})
            QTest::addRow("cut at %d", cut) << whole.left(cut) << false;
        QTest::newRow("mismatched tags") << envelopeAround("<app><name>A</icon></app>") << false;
        // An undeclared prefix is still read. A second root, formed by repeating the whole answer,
        // is refused.
        QTest::newRow("undeclared prefix") << envelopeAround("<x:name>A</x:name>") << true;
        QTest::newRow("bad entity") << envelopeAround("<name>&nope;</name>") << false;
        QTest::newRow("two roots") << whole + whole << false;
        // The length is given because the data begins with a zero byte, where construction from a
        // plain C string would stop.
        QTest::newRow("binary") << QByteArray("\x00\x01\xff\xfe<\x80>", 7) << false;
        // Twenty thousand nested elements around a single name.
        QByteArray deep;
        for (int i = 0; i < 20000; ++i)
            deep += "<n>";
        deep += "<name>deep</name>";
        for (int i = 0; i < 20000; ++i)
            deep += "</n>";
        // Far deeper than any answer: refused, however it is nested.
        QTest::newRow("deeply nested") << envelopeAround(deep) << false;
        // Five thousand applications, each with a 200-character description, about a megabyte and
        // a half. The reader must still finish them.
        QByteArray many;
        for (int i = 0; i < 5000; ++i)
            many += app("App " + QByteArray::number(i), QByteArray(200, 'x'));
        QTest::newRow("huge") << envelopeAround(many) << true;
        // A record with two names, one icon and nothing else must still be read, as must a name
        // nested inside another name.
        QTest::newRow("missing fields")
            << envelopeAround("<app><name>A</name><name>B</name><icon>i</icon></app>") << true;
        QTest::newRow("nested tracked") << envelopeAround("<name>A<name>B</name>C</name>") << true;
        // Each entity repeats the one before ten times. "a" is 10 characters, "e" is 100,000, and
        // the name holds ten of "e", so a million characters. It is refused regardless.
        QTest::newRow("entity expansion")
            << QByteArray(
                   "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
                   "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c "
                   "\"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d "
                   "\"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>"
                   "<Envelope><name>&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;</name></Envelope>")
            << false;
    }
    // Hostile answers from the service itself: refused with a clear reason before they cost
    // anything, and the list held stays.
    void hostileAnswersAreRefused_data() {
        // "list" selects the peer server's answer. "why" is text the refusal message must contain.
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("why");
        QTest::newRow("a name nested 55,000 deep")
            << int(PeerServer::AppList::DeepNesting) << "nested deeper than 256 levels";
        QTest::newRow("an entity expanding 180 kB to hundreds of MB")
            << int(PeerServer::AppList::EntityExpansion) << "document type definition";
    }
    void hostileAnswersAreRefused() {
        QFETCH(int, list);
        QFETCH(QString, why);
        Delegate holder;
        parse(envelopeAround(app("Kept")), &holder);
        m_server.setAppList(PeerServer::AppList(list));
        Delegate delegate;
        client()->CheckLevel_WithRequestSelector_WithRequestErrorSelector(&delegate, "answer", "failed");
        // The timeout is raised because these answers are large and can take longer to arrive.
        QTRY_COMPARE_WITH_TIMEOUT(delegate.answers.size(), 1, 20000);
        // Empties the log capture, so the search below sees only what the reader logged.
        platform::takeCapturedLog();
        parse(delegate.answers.first(), &delegate);
        QCOMPARE(delegate.parsed, 0);
        QCOMPARE(delegate.parseErrors.size(), 1);
        // On failure, the actual refusal message is printed.
        QVERIFY2(delegate.parseErrors.first().contains(why), qPrintable(delegate.parseErrors.first()));
        QVERIFY(!platform::takeCapturedLog().filter(QStringLiteral("NSXMLParser ERROR")).isEmpty());
        QCOMPARE(heldList("name"), QStringList{"Kept"});
    }

    // Each application is read as one record: one missing a field never lends another's to its
    // neighbours. A record without a name is left out, one without anything else is kept
    // without it; each says so in the log.
    void applicationsStayWhole_data() {
        // Each row gives an answer, the names, links and descriptions expected in the store, and
        // text the log must contain.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QStringList>("descriptions");
        QTest::addColumn<QString>("logged");
        const QStringList abc{"A", "B", "C"};
        // Builds one application whose icon and description carry its name. "fields" sits between
        // the name and the type, so a row can give a link there or leave it out.
        auto wrapped = [](const QByteArray &name, const QByteArray &fields) {
            return "<app><icon>i" + name + "</icon><name>" + name + "</name>" + fields +
                   "<type>t</type><description>d" + name + "</description></app>";
        };
        // B's missing link becomes an empty entry at B's position. C's link stays with C instead
        // of moving up to B.
        QTest::newRow("wrapped, B without link")
            << envelopeAround("<apps>" + wrapped("A", "<link>la</link>") + wrapped("B", "") +
                              wrapped("C", "<link>lc</link>") + "</apps>")
            << abc << QStringList{"la", "", "lc"} << QStringList{"dA", "dB", "dC"} << "(B) has no link";
        // Every field one after another in one element: a field that comes again starts the
        // next application.
        QTest::newRow("flat, B without link")
            << envelopeAround("<apps><icon>iA</icon><name>A</name><link>la</link><type>t</type>"
                              "<description>dA</description><icon>iB</icon><name>B</name><type>t</type>"
                              "<description>dB</description><icon>iC</icon><name>C</name><link>lc</link>"
                              "<type>t</type><description>dC</description></apps>")
            << abc << QStringList{"la", "", "lc"} << QStringList{"dA", "dB", "dC"} << "(B) has no link";
        // The application without a name is left out entirely, so its link "lb" appears nowhere,
        // and the log counts it as the second application.
        QTest::newRow("B without name") << envelopeAround("<apps>" + wrapped("A", "<link>la</link>") +
                                                          "<app><icon>iB</icon><link>lb</link></app>" +
                                                          wrapped("C", "<link>lc</link>") + "</apps>")
                                        << QStringList{"A", "C"} << QStringList{"la", "lc"}
                                        << QStringList{"dA", "dC"} << "Application 2 of the list left out";
        // A million-character name is cut to 4096 characters. The record has no icon or type, yet
        // it is kept.
        QTest::newRow("a name of a million characters")
            << envelopeAround("<apps><app><name>" + QByteArray(1000000, 'n') +
                              "</name><link>la</link><description>d</description></app></apps>")
            << QStringList{QString(4096, 'n')} << QStringList{"la"} << QStringList{"d"}
            << "longer than 4096 characters was cut";
    }
    void applicationsStayWhole() {
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, names);
        QFETCH(QStringList, links);
        QFETCH(QStringList, descriptions);
        QFETCH(QString, logged);
        Delegate delegate;
        platform::takeCapturedLog();
        parse(answer, &delegate);
        QCOMPARE(delegate.parsed, 1);
        QCOMPARE(heldList("name"), names);
        QCOMPARE(heldList("link"), links);
        // The number of entries the store reports matches the number of names kept.
        QCOMPARE(XmlParser_applist::entryCount(held()), int(names.size()));
        QCOMPARE(heldList("discription"), descriptions);
        QVERIFY2(!platform::takeCapturedLog().filter(logged).isEmpty(), qPrintable(logged));
    }

    // Feeds each answer to the reader on top of a held list, and requires exactly one finishing
    // slot call.
    void fuzzedAnswers() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, readable);
        Delegate holder;
        parse(envelopeAround(app("Kept")), &holder);
        Delegate delegate;
        parse(answer, &delegate);
        // Exactly one of parsing_end and parsing_failed runs, never both and never neither.
        QCOMPARE(delegate.parsed + delegate.parseErrors.size(), 1);
        if (!readable) {
            QCOMPARE(delegate.parseErrors.size(), 1);
            // A refused answer leaves "Kept" held.
            QCOMPARE(heldList("name"), QStringList{"Kept"});
            return;
        }
        QCOMPARE(delegate.parsed, 1);
        // Rows read only complete entries: none beyond the shortest list.
        const int count = XmlParser_applist::entryCount(held());
        for (const char *key : {"icons", "name", "link", "discription"})
            QVERIFY(heldList(key).size() >= count);
    }
};

QTEST_MAIN(AppListClientTest)
#include "tst_applistclient.moc"
