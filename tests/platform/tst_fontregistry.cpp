// Font files registered once, families looked up by their exact name, only the files used last
// kept registered, and files that are no font refused without harm.
#include "platform/FontRegistry.h"
#include "platform/Paths.h"

#include <QFontDatabase>
#include <QRawFont>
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

    // Only the files used last stay registered (each registration slows every later font
    // look-up); those used longer ago go together once the application rests, or at once when
    // too many were registered without a rest; fonts that ship with the application stay for good.
    void keepsOnlyTheFilesUsedLast() {
        const QString bundled = m_dir.filePath("bundled.ttf");
        QVERIFY(QFile::copy(platform::Paths::bundleResource("noorehira.ttf"), bundled));
        QVERIFY(!FontRegistry::registerFile(bundled, FontRegistry::Lifetime::Kept).isEmpty());
        QStringList pages;
        for (int page = 0; page <= FontRegistry::kMostFiles + 2; ++page) {
            pages << m_dir.filePath(QStringLiteral("recent_%1.ttf").arg(page));
            QVERIFY(QFile::copy(platform::Paths::bundleResource("AQF_P001_HA.ttf"), pages.last()));
        }
        auto registeredPages = [&pages] {
            int registered = 0;
            for (const QString &page : std::as_const(pages))
                registered += FontRegistry::isRegistered(page) ? 1 : 0;
            return registered;
        };
        for (int page = 0; page < FontRegistry::kRecentFiles; ++page)
            QCOMPARE(FontRegistry::registerFile(pages[page]), QStringList{"AQF_P001_HA"});
        // Using the first again keeps it; the next new file pushes out the second, at the rest.
        FontRegistry::registerFile(pages[0]);
        FontRegistry::registerFile(pages[FontRegistry::kRecentFiles]);
        QCOMPARE(registeredPages(), FontRegistry::kRecentFiles + 1);
        QTRY_VERIFY(!FontRegistry::isRegistered(pages[1]));
        QVERIFY(FontRegistry::isRegistered(pages[0]));
        QVERIFY(FontRegistry::hasFamily("AQF_P001_HA"));
        QCOMPARE(registeredPages(), FontRegistry::kRecentFiles);

        // Without a rest, the files beyond the cap go at once, the ones used longest ago first.
        for (int page = FontRegistry::kRecentFiles + 1; page <= FontRegistry::kMostFiles + 2; ++page)
            FontRegistry::registerFile(pages[page]);
        QVERIFY(registeredPages() <= FontRegistry::kMostFiles);
        QVERIFY(FontRegistry::isRegistered(pages[FontRegistry::kMostFiles + 2]));
        QVERIFY(!FontRegistry::isRegistered(pages[0]));
        QTRY_COMPARE(registeredPages(), FontRegistry::kRecentFiles);
        for (int page = FontRegistry::kMostFiles + 2;
             page > FontRegistry::kMostFiles + 2 - FontRegistry::kRecentFiles; --page)
            QVERIFY(FontRegistry::isRegistered(pages[page]));
        QVERIFY(FontRegistry::isRegistered(bundled));
        QVERIFY(FontRegistry::hasFamily("AQF_P001_HA"));

        // A forgotten file may come back.
        QCOMPARE(FontRegistry::registerFile(pages[1]), QStringList{"AQF_P001_HA"});
        for (const QString &page : std::as_const(pages))
            FontRegistry::forget(page);
        QVERIFY(!FontRegistry::hasFamily("AQF_P001_HA"));
        FontRegistry::forget(bundled);
    }

    // Fonts come and go while the interface draws: a font registered where a dropped one was is
    // drawn with its own outlines, not with those of the font drawn before in its place.
    void aFontTakingADroppedOnesPlaceIsDrawnAsItself() {
        auto copy = [this](const char *resource, const QString &name) {
            const QString file = m_dir.filePath(name);
            return QFile::copy(platform::Paths::bundleResource(QLatin1String(resource)), file) ? file : QString();
        };
        auto drawnTable = [](const QString &family) {
            QFont font(family);
            font.setPixelSize(30);
            QFontMetricsF(font).horizontalAdvance(QStringLiteral("بسم"));
            return QRawFont::fromFont(font).fontTable("cmap");
        };
        auto fileTable = [](const QString &file) {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? QRawFont(f.readAll(), 30).fontTable("cmap") : QByteArray();
        };
        const QString dropped = copy("noorehira.ttf", "dropped.ttf");
        QVERIFY(!dropped.isEmpty());
        QCOMPARE(FontRegistry::registerFile(dropped), QStringList{"noorehira"});
        QCOMPARE(drawnTable("noorehira"), fileTable(dropped));
        QStringList others;
        for (int i = 0; i < FontRegistry::kRecentFiles; ++i) {
            others << copy("noorehira.ttf", QStringLiteral("other_%1.ttf").arg(i));
            QVERIFY(!FontRegistry::registerFile(others.last()).isEmpty());
        }
        QTRY_VERIFY(!FontRegistry::isRegistered(dropped));

        const QString next = copy("AQF_P001_HA.ttf", "next.ttf");
        QCOMPARE(FontRegistry::registerFile(next), QStringList{"AQF_P001_HA"});
        QVERIFY(fileTable(next) != fileTable(dropped));
        QCOMPARE(drawnTable("AQF_P001_HA"), fileTable(next));
        for (const QString &file : std::as_const(others) + QStringList{next})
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
