// Outside services that cannot be reached from here: push stays off (and quiet about secrets),
// advertising fails later rather than at once, and a crash leaves a report behind.
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Services.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using platform::AdInterstitial;
using platform::CrashReporter;
using platform::PushClient;

namespace {

// When main sees this flag as the first argument, the process runs crashChild instead of the
// tests.
const char kCrashChild[] = "--crash-child";

// The child's life: start the reporter in the given documents folder, then crash.
int crashChild(const char *documents) {
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    platform::Paths::setDocumentsDirectory(QString::fromLocal8Bit(documents));
    // Start is called twice, and the parent still expects exactly one report file.
    CrashReporter::start();
    CrashReporter::start();
    // The parent requires a crash exit, so a passing run never reaches the return below.
    std::raise(SIGSEGV);
    return 0;
}

} // namespace

class ServicesTest : public QObject {
    Q_OBJECT

private slots:
    void pushIsOffWithoutIdentifiers() {
        // Capture starts before the calls, so the captured log holds only what these calls write.
        platform::startLogCapture();
        // An empty id, then an id without a key, then a save: push stays off, and the three calls
        // log the one line together.
        PushClient::shared()->setApplicationId_clientKey(QString(), QString());
        PushClient::shared()->setApplicationId_clientKey(QStringLiteral("an-application"), QString());
        PushClient::shared()->saveInBackground();
        QVERIFY(!PushClient::shared()->isEnabled());
        QCOMPARE(platform::takeCapturedLog(),
                 QStringList{QStringLiteral("Push notifications are off: no push identifiers configured")});
    }

    void pushKeepsSecretsOutOfTheLog() {
        const QString key = QStringLiteral("client-key-made-up-for-the-test");
        const QByteArray token = QByteArray::fromHex("0f1e2d3c4b5a69788796a5b4c3d2e1f0");
        platform::startLogCapture();
        PushClient *push = PushClient::shared();
        push->setApplicationId_clientKey(QStringLiteral("an-application"), key);
        push->setDeviceToken(token);
        push->setChannels({QStringLiteral("daily-verse")});
        push->saveInBackground();
        push->handlePush(
            {{QStringLiteral("aps"), QVariantMap{{QStringLiteral("alert"), QStringLiteral("Hello")}}}});
        QVERIFY(push->isEnabled());
        const QString log = platform::takeCapturedLog().join(QLatin1Char('\n'));
        // The log must show the channel and the alert text, yet neither the client key, nor the
        // token's hex in either case, nor the hex of its first 8 bytes.
        QVERIFY2(log.contains(QStringLiteral("daily-verse")), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("Hello")), qPrintable(log));
        QVERIFY(!log.contains(key));
        QVERIFY(!log.contains(QString::fromLatin1(token.toHex()), Qt::CaseInsensitive));
        QVERIFY(!log.contains(QString::fromLatin1(token.left(8).toHex()), Qt::CaseInsensitive));
        // Clearing the identifiers turns the shared client back off for the tests after this one.
        push->setApplicationId_clientKey(QString(), QString());
    }

    void interstitialFailsLater_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("error");
        // Without a unit the error names the missing identifier; with a unit it says that no
        // network is reachable.
        QTest::newRow("no unit") << QString() << "no advertising unit identifier configured";
        QTest::newRow("unit") << "a-unit"
                              << "no advertising network is reachable";
    }

    void interstitialFailsLater() {
        QFETCH(QString, unit);
        QFETCH(QString, error);
        AdInterstitial ad(QStringLiteral("AdNetwork"), unit);
        QSignalSpy failed(&ad, &AdInterstitial::didFailToLoad);
        QSignalSpy loaded(&ad, &AdInterstitial::didLoad);
        platform::startLogCapture();
        ad.load();
        // Nothing fails inside load() itself; the failure arrives afterwards, and the spy waits up
        // to 5 s for it.
        QCOMPARE(failed.size(), 0);
        QVERIFY(failed.wait(5000));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), error);
        QCOMPARE(loaded.size(), 0);
        QVERIFY(!ad.isReady());
        const QStringList log = platform::takeCapturedLog();
        // The failure is logged exactly once, and that one line carries the error text.
        QCOMPARE(log.size(), 1);
        QVERIFY2(log.first().contains(error), qPrintable(log.first()));
    }

    void crashLeavesReport() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString documents = home.filePath(QStringLiteral("Documents"));
        // The seconds taken before and after the child runs bracket the number in the report's
        // file name.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        QProcess child;
        child.setWorkingDirectory(home.path());
        // The test runs its own executable again, with the flag and the documents path as the two
        // arguments that main checks for.
        child.start(QCoreApplication::applicationFilePath(), {QLatin1String(kCrashChild), documents});
        QVERIFY(child.waitForFinished(30000));
        const qint64 after = QDateTime::currentSecsSinceEpoch();
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(child.exitCode(), SIGSEGV);

        const QDir reports(documents + QStringLiteral("/CrashReports"));
        const QStringList files = reports.entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        const QRegularExpressionMatch name =
            QRegularExpression(QStringLiteral("^crash-(\\d+)\\.txt$")).match(files.first());
        QVERIFY2(name.hasMatch(), qPrintable(files.first()));
        QVERIFY(name.captured(1).toLongLong() >= before && name.captured(1).toLongLong() <= after);
        QFile report(reports.filePath(files.first()));
        QVERIFY(report.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = report.readAll().split('\n');
        // The report's first line names the signal. The lines after it, more than four in all,
        // hold the backtrace.
        QVERIFY2(lines.first().contains("signal 11 (SIGSEGV)"), lines.first().constData());
        QVERIFY2(lines.size() > 4, "a backtrace follows");
        QVERIFY(QDir(home.path()).entryList({QStringLiteral("core*")}).isEmpty());
    }
};

int main(int argc, char **argv) {
    // This check runs before QCoreApplication is made, so the crash child never starts the
    // application or the tests.
    if (argc == 3 && qstrcmp(argv[1], kCrashChild) == 0)
        return crashChild(argv[2]);
    QCoreApplication app(argc, argv);
    ServicesTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_services.moc"
