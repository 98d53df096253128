// Log lines: text from outside can neither break a line into several (and so forge a line of
// its own) nor make a line without end; lines without such text are written as they are.
#include "platform/Alert.h"
#include "platform/Log.h"
#include "platform/Services.h"

#include <QtTest>

class LogTest : public QObject {
    Q_OBJECT

private slots:
    void valuesAreEscapedAndCapped_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("logged");
        QTest::newRow("plain text") << "Al-Fatihah الفاتحة"
                                    << "Al-Fatihah الفاتحة";
        QTest::newRow("forged line") << "x\nquran: Opening https://evil.example"
                                     << "x\\nquran: Opening https://evil.example";
        QTest::newRow("carriage return") << "a\rb"
                                         << "a\\rb";
        QTest::newRow("tab") << "a\tb"
                             << "a\\tb";
        QTest::newRow("NUL and escape") << QString("a") + QChar(0) + "b" + QChar(0x1b) + "[2Jc"
                                        << "a\\u0000b\\u001b[2Jc";
        QTest::newRow("line and paragraph separators")
            << QString::fromUtf16(u"a\u2028b\u2029c\u0085d") << "a\\u2028b\\u2029c\\u0085d";
        // Marks, embeddings, overrides and isolates would reorder the rest of the line.
        QTest::newRow("right-to-left override")
            << QString::fromUtf16(u"evil\u202Etxt.exe") << "evil\\u202etxt.exe";
        QTest::newRow("every bidirectional control")
            << QString::fromUtf16(u"\u200E\u200F\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069\u061C")
            << "\\u200e\\u200f\\u202a\\u202b\\u202c\\u202d\\u202e\\u2066\\u2067\\u2068\\u2069\\u061c";
        QTest::newRow("their neighbours stay") << QString::fromUtf16(u"\u200D\u2065\u206A\u0627\u060C")
                                               << QString::fromUtf16(u"\u200D\u2065\u206A\u0627\u060C");
        QTest::newRow("long") << QString(1000, QLatin1Char('x'))
                              << QString(200, QLatin1Char('x')) + "... (800 more characters)";
        QTest::newRow("long with breaks")
            << QString(300, QLatin1Char('\n')) << QString("\\n").repeated(200) + "... (100 more characters)";
    }
    void valuesAreEscapedAndCapped() {
        QFETCH(QString, value);
        QFETCH(QString, logged);
        QCOMPARE(platform::logValue(value), logged);
    }

    // Whatever a line holds, it is one line, and never endless.
    void linesStayLines() {
        platform::startLogCapture();
        platform::log("first\nsecond\r\nthird");
        platform::log(QString(100000, QLatin1Char('y')));
        const QStringList lines = platform::takeCapturedLog();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("first\\nsecond\\r\\nthird"));
        QVERIFY(lines[1].size() < platform::kMaxLogLine + 100);
        QVERIFY(lines[1].endsWith(QStringLiteral("(96000 more characters)")));
    }

    // Where outside text reaches the log: alert texts and push payloads.
    void outsideTextCannotForgeLines() {
        platform::startLogCapture();
        platform::Alert::show("Title\nquran: forged", QString(600, QLatin1Char('m')));
        platform::PushClient::shared()->handlePush(
            {{"aps", QVariantMap{{"alert", "hello\nquran: Opening https://evil.example"}}}});
        const QStringList lines = platform::takeCapturedLog();
        QCOMPARE(lines.size(), 2);
        for (const QString &line : lines)
            QVERIFY2(!line.contains('\n') && line.size() < 800, qPrintable(line));
        QVERIFY(lines[0].startsWith("Alert: Title\\nquran: forged - mmm"));
        QVERIFY(lines[0].endsWith("(100 more characters)"));
        QCOMPARE(lines[1], QStringLiteral("Push received: hello\\nquran: Opening https://evil.example"));
    }
};

QTEST_GUILESS_MAIN(LogTest)
#include "tst_log.moc"
