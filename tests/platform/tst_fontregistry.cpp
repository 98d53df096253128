// Font files registered once, families looked up by their exact name, and files that are no
// font refused without harm.
#include "platform/FontRegistry.h"
#include "platform/Paths.h"

#include <QFontDatabase>
#include <QtTest>

using platform::FontRegistry;

class FontRegistryTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void registersOnce() {
        const QString file = m_dir.filePath("page_1.ttf");
        QVERIFY(QFile::copy(platform::Paths::bundleResource("AQF_P001_HA.ttf"), file));
        QVERIFY(!FontRegistry::hasFamily("AQF_P001_HA"));
        QCOMPARE(FontRegistry::registerFile(file), QStringList{"AQF_P001_HA"});
        QVERIFY(FontRegistry::isRegistered(file));
        QVERIFY(FontRegistry::hasFamily("AQF_P001_HA"));
        const int families = int(QFontDatabase::families().size());
        QCOMPARE(FontRegistry::registerFile(file), QStringList{"AQF_P001_HA"});
        QCOMPARE(int(QFontDatabase::families().size()), families);

        // Exact names only: Qt itself would hand out some other font for these.
        QVERIFY(!FontRegistry::hasFamily("aqf_p001_ha"));
        QVERIFY(!FontRegistry::hasFamily("AQF_P001"));
        QVERIFY(!FontRegistry::hasFamily("AQF_P002_HA"));
        bool exists = true;
        FontRegistry::font("AQF_P002_HA", 20, &exists);
        QVERIFY(!exists);
        const QFont font = FontRegistry::font("AQF_P001_HA", 20, &exists);
        QVERIFY(exists);
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("AQF_P001_HA"));

        FontRegistry::forget(file);
        QVERIFY(!FontRegistry::isRegistered(file));
        QVERIFY(!FontRegistry::hasFamily("AQF_P001_HA"));
        QCOMPARE(FontRegistry::registerFile(file), QStringList{"AQF_P001_HA"});
        FontRegistry::forget(file);
    }

    void refusesWhatIsNoFont_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("error page") << QByteArray("<html><body>Service Unavailable</body></html>");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut short") << QByteArray("\x00\x01\x00\x00\x00\x10", 6);
    }
    void refusesWhatIsNoFont() {
        QFETCH(QByteArray, content);
        const QString file = m_dir.filePath(QStringLiteral("bad_%1.ttf").arg(QTest::currentDataTag()));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        QVERIFY(FontRegistry::registerFile(file).isEmpty());
        QVERIFY(!FontRegistry::isRegistered(file));
        QVERIFY(FontRegistry::registerFile(m_dir.filePath("missing.ttf")).isEmpty());
    }
};

QTEST_MAIN(FontRegistryTest)
#include "tst_fontregistry.moc"
