// The verse store's first-run copy, its backup exclusion, and how a store that cannot be opened
// ends the process.
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Preferences.h"
#include "store/DataManagerHey.h"
#include "tests/support/Files.h"
#include "tests/support/StoreFixture.h"
#include "tests/support/TempHome.h"

#include <QSqlQuery>
#include <QtTest>

// Each test builds its own TempHome, so its file checks run against that test's own documents
// folder.
class VerseStoreTest : public QObject {
    Q_OBJECT

    static QByteArray contents(const QString &path) { return testsupport::fileBytes(path); }
    static void write(const QString &path, const QByteArray &bytes) {
        QVERIFY(testsupport::writeBytes(path, bytes));
    }
    // The main store and its two SQLite side files, shared memory and write-ahead log, which are
    // copied and checked as a set.
    static QStringList storeFiles() {
        return {"QuranAyah.sqlite", "QuranAyah.sqlite-shm", "QuranAyah.sqlite-wal"};
    }

private slots:
    // Runs after every test function, so a bundle directory set by one test does not reach the
    // next.
    void cleanup() { platform::Paths::setBundleDirectory(QString()); }

    void firstRunCopiesAndMarksTheStore() {
        testsupport::TempHome home;
        DataManagerHey *dm = DataManagerHey::DataManagerSharedInstance();
        // A new temporary home has not stored the first-run flag yet, so this reads true.
        QVERIFY(dm->IsAppRunningFirstTime());
        QVERIFY(dm->putDBFiles());
        for (const QString &name : storeFiles()) {
            const QString copy = home.documents() + "/" + name;
            QVERIFY2(QFileInfo::exists(copy), qPrintable(name));
            QCOMPARE(contents(copy), contents(platform::Paths::bundleResource(name)));
            // Every copied file is excluded from backup, not only the main store.
            QVERIFY2(platform::isExcludedFromBackup(copy), qPrintable(name));
        }
        // The first-run answer follows the IsAppRunningFirstTime preference, so storing false
        // flips it.
        platform::Preferences::standard().setBool("IsAppRunningFirstTime", false);
        QVERIFY(!dm->IsAppRunningFirstTime());
    }

    // A second copy never replaces what the documents folder holds, even when the bundle changed;
    // each refused file is logged and the others are still tried.
    void laterCopyLeavesTheDocumentsAlone() {
        testsupport::TempHome home;
        QTemporaryDir bundle;
        // The bundle points at a temporary folder so its files can be rewritten between the two
        // copies.
        platform::Paths::setBundleDirectory(bundle.path());
        for (const QString &name : storeFiles())
            write(bundle.path() + "/" + name, "old " + name.toUtf8());
        DataManagerHey *dm = DataManagerHey::DataManagerSharedInstance();
        QVERIFY(dm->putDBFiles());

        for (const QString &name : storeFiles())
            write(bundle.path() + "/" + name, "new " + name.toUtf8());
        // Only this file is gone from the documents folder, so it alone may be copied from the
        // changed bundle.
        QFile::remove(home.documents() + "/QuranAyah.sqlite-shm");
        platform::startLogCapture();
        // Still true, because the main store stands in the documents folder. The two refused
        // files, the store and its write-ahead log, give the two log lines.
        QVERIFY(dm->putDBFiles());
        const QStringList lines = platform::takeCapturedLog().filter("Error creating the database: ");
        QCOMPARE(lines.size(), 2);
        QCOMPARE(contents(home.documents() + "/QuranAyah.sqlite"), QByteArray("old QuranAyah.sqlite"));
        QCOMPARE(contents(home.documents() + "/QuranAyah.sqlite-shm"),
                 QByteArray("new QuranAyah.sqlite-shm"));
        QCOMPARE(contents(home.documents() + "/QuranAyah.sqlite-wal"),
                 QByteArray("old QuranAyah.sqlite-wal"));
    }

    // The launch keeps asking at the next start until the store really is in place.
    void copyReportsAMissingStore() {
        testsupport::TempHome home;
        QTemporaryDir bundle;
        platform::Paths::setBundleDirectory(bundle.path());
        // Only the write-ahead log is in the bundle. The main store and the shared-memory file are
        // missing, which gives the two log lines below.
        write(bundle.path() + "/QuranAyah.sqlite-wal", "wal");
        platform::startLogCapture();
        // False because the main store could not be placed, yet the one file that exists is still
        // copied.
        QVERIFY(!DataManagerHey::DataManagerSharedInstance()->putDBFiles());
        QCOMPARE(platform::takeCapturedLog().filter("Error creating the database: ").size(), 2);
        QVERIFY(QFileInfo::exists(home.documents() + "/QuranAyah.sqlite-wal"));
    }

    void backupExclusion() {
        testsupport::TempHome home;
        DataManagerHey *dm = DataManagerHey::DataManagerSharedInstance();
        platform::startLogCapture();
        // An empty path fails quietly, with nothing logged.
        QVERIFY(!dm->addSkipBackupAttributeToItemAtURL(QString()));
        QVERIFY(platform::takeCapturedLog().isEmpty());

        // A path to a file that does not exist fails and logs one line naming that file.
        QVERIFY(!dm->addSkipBackupAttributeToItemAtURL(home.documents() + "/missing.ttf"));
        QCOMPARE(platform::takeCapturedLog().filter("Error excluding missing.ttf from backup").size(), 1);

        const QString file = home.documents() + "/page_3.ttf";
        write(file, "font");
        QVERIFY(dm->addSkipBackupAttributeToItemAtURL(file));
        QVERIFY(platform::isExcludedFromBackup(file));
    }

    void storeThatCannotBeOpenedEndsTheProcess_data() {
        QTest::addColumn<QByteArray>("storeBytes"); // empty: no file at all
        QTest::addColumn<bool>("opens");
        // The byte column doubles as a selector: "shipped" and "other" pick a setup below instead
        // of being written as file contents.
        QTest::newRow("shipped store") << QByteArray("shipped") << true;
        QTest::newRow("no store file") << QByteArray() << false;
        QTest::newRow("not a database") << QByteArray("this is not SQLite") << false;
        QTest::newRow("a database without the tables") << QByteArray("other") << false;
    }
    void storeThatCannotBeOpenedEndsTheProcess() {
        QFETCH(QByteArray, storeBytes);
        QFETCH(bool, opens);
        QTemporaryDir documents;
        const QString store = documents.path() + "/QuranAyah.sqlite";
        if (storeBytes == "shipped") {
            QVERIFY(testsupport::copyShippedStore(documents.path()));
        } else if (storeBytes == "other") {
            // A named connection keeps this setup apart from any default connection.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other");
            db.setDatabaseName(store);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec("CREATE TABLE t (x)"));
            db.close();
            // The handle is dropped before removeDatabase, since Qt warns and keeps the connection
            // while a QSqlDatabase still refers to it.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase("other");
        } else if (!storeBytes.isEmpty()) {
            write(store, storeBytes);
        }
        // Kept so the failing cases can show the probe left the file as it was.
        const QByteArray before = contents(store);

        // The store is opened in a separate program because a store that cannot be opened ends the
        // process with exit code 1. Opening it here would end this test run.
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The probe finds its documents folder through this variable, set here to the temporary
        // folder holding the prepared store.
        env.insert("QURAN_DOCUMENTS_DIR", documents.path());
        probe.setProcessEnvironment(env);
        probe.start(STORE_PROBE);
        // Gives the probe 30 seconds; a timeout fails the test.
        QVERIFY(probe.waitForFinished(30000));
        const QString output =
            QString::fromUtf8(probe.readAllStandardOutput() + probe.readAllStandardError());
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit); // no crash, no core
        if (opens) {
            QCOMPARE(probe.exitCode(), 0);
            QVERIFY2(output.contains("names 114"), qPrintable(output));
        } else {
            QCOMPARE(probe.exitCode(), 1);
            QVERIFY2(output.contains("Unresolved error "), qPrintable(output));
            QVERIFY(!output.contains("names"));
            // Nothing was created in place of the store, nor was a bad file touched.
            QCOMPARE(QFileInfo::exists(store), !storeBytes.isEmpty());
            QCOMPARE(contents(store), before);
        }
    }

    // At launch, a documents copy that is missing, cut short, emptied or damaged inside is
    // replaced by the bundle's, with a log line, and the launch goes on with every surah; a
    // sound copy is left as it is.
    void damagedCopyIsReplacedAtLaunch_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("sound copy") << "none" << false;
        QTest::newRow("missing") << "missing" << true;
        QTest::newRow("emptied") << "emptied" << true;
        QTest::newRow("cut to half") << "cut" << true;
        QTest::newRow("not a database") << "garbage" << true;
        QTest::newRow("damaged inside, header intact") << "inside" << true;
    }
    void damagedCopyIsReplacedAtLaunch() {
        QFETCH(QString, damage);
        QFETCH(bool, replaced);
        QTemporaryDir documents;
        // Every case starts from a sound copy of the shipped store and then damages it in one way.
        QVERIFY(testsupport::copyShippedStore(documents.path()));
        const QString store = documents.path() + "/QuranAyah.sqlite";
        const QByteArray shipped = contents(platform::Paths::bundleResource("QuranAyah.sqlite"));
        QByteArray bytes = contents(store);
        if (damage == "missing")
            QVERIFY(QFile::remove(store));
        else if (damage == "emptied")
            write(store, QByteArray());
        else if (damage == "cut")
            write(store, bytes.left(bytes.size() / 2));
        else if (damage == "garbage")
            write(store, QByteArray(bytes.size(), 'x'));
        else if (damage == "inside") {
            // Pages in the middle overwritten: the file still opens, its tables are still listed.
            bytes.replace(bytes.size() / 2, 8 * 4096, QByteArray(8 * 4096, '\xAB'));
            write(store, bytes);
        }
        // Recorded so a sound copy can be shown to be untouched by the launch.
        const QDateTime before = QFileInfo(store).lastModified();

        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QURAN_DOCUMENTS_DIR", documents.path());
        probe.setProcessEnvironment(env);
        // With --launch the probe runs the launch path, which replaces a damaged copy instead of
        // ending the process as in the test above.
        probe.start(STORE_PROBE, {"--launch"});
        QVERIFY(probe.waitForFinished(30000));
        const QString output =
            QString::fromUtf8(probe.readAllStandardOutput() + probe.readAllStandardError());
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
        QVERIFY2(output.contains("names 114"), qPrintable(output));
        QCOMPARE(output.contains("replaced it with the application's copy"), replaced);
        // Whatever the damage, the copy must end up byte for byte equal to the bundle's store.
        QCOMPARE(contents(store), shipped);
        // A replaced copy must carry the backup exclusion again.
        if (replaced)
            QVERIFY(platform::isExcludedFromBackup(store));
        else
            QCOMPARE(QFileInfo(store).lastModified(), before);
        // No *.part file may be left in the documents folder after the launch, whether or not the
        // copy was replaced.
        QCOMPARE(QDir(documents.path()).entryList({"*.part"}), QStringList());
    }
};

// Uses the same non-GUI main as the other test files.
QTEST_GUILESS_MAIN(VerseStoreTest)
#include "tst_versestore.moc"
