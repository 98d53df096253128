// Every character of a page's verses is drawn by that page's own font, and each font carries the
// name the readers ask for ("AQF_P%03d_HA"); a verse set in another page's font shows holes.
#include "platform/Paths.h"
#include "platform/PropertyList.h"

#include <QProcess>
#include <QRawFont>
#include <QtTest>

class PageFontsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_fonts;
    QVariantList m_pages;

    static QString fontName(int page) {
        return QStringLiteral("AQF_P%1_HA").arg(page, 3, 10, QLatin1Char('0'));
    }

    QString missingCharacters(const QRawFont &font, int page) const {
        QString missing;
        for (const QVariant &verse : m_pages.value(page - 1).toList()) {
            const QString text = verse.toMap().value("text").toString();
            for (const char32_t c : text.toUcs4())
                if (!font.supportsCharacter(c) && !missing.contains(QString::fromUcs4(&c, 1)))
                    missing += QString::fromUcs4(&c, 1);
        }
        return missing;
    }

private slots:
    void initTestCase() {
        QString error;
        m_pages = platform::PropertyList::read(platform::Paths::bundleResource("Quran.plist"), &error)
                      .toMap()
                      .value("Ayat")
                      .toList();
        QVERIFY2(m_pages.size() == 604, qPrintable(error));

        QProcess make;
        make.start(qEnvironmentVariable("QURAN_SOURCE_DIR") + "/tools/make-page-fonts",
                   {"--out", m_fonts.path(), "1", "2", "50", "187", "300", "604"});
        QVERIFY(make.waitForFinished(240000));
        QVERIFY2(make.exitStatus() == QProcess::NormalExit && make.exitCode() == 0,
                 make.readAllStandardError().constData());
    }

    void pageTableHasNoPlainSpaces() {
        int verses = 0;
        for (int page = 1; page <= 604; ++page) {
            for (const QVariant &verse : m_pages[page - 1].toList()) {
                const QVariantMap v = verse.toMap();
                QCOMPARE(v.value("page").toString(), QString::number(page));
                QVERIFY(!v.value("text").toString().contains(QLatin1Char(' ')));
                ++verses;
            }
        }
        QCOMPARE(verses, 6236);
    }

    void everyCharacterInItsPageFont_data() {
        QTest::addColumn<int>("page");
        for (int page : {1, 2, 50, 187, 300, 604})
            QTest::addRow("page %d", page) << page;
    }
    void everyCharacterInItsPageFont() {
        QFETCH(int, page);
        const QRawFont font(m_fonts.path() + QStringLiteral("/page_%1.ttf").arg(page), 20);
        QVERIFY(font.isValid());
        QCOMPARE(font.familyName(), fontName(page));
        const QString missing = missingCharacters(font, page);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing: %1").arg(missing)));
    }

    // A page's font is cut down to its own page: another page's verses show holes in it.
    void anotherPagesFontLacksCharacters() {
        const QRawFont page2(m_fonts.path() + "/page_2.ttf", 20);
        bool anyMissing = false;
        for (int page : {50, 187, 300, 604})
            anyMissing = anyMissing || !missingCharacters(page2, page).isEmpty();
        QVERIFY(anyMissing);
    }

    void bundledFonts() {
        const QRawFont first(platform::Paths::bundleResource("AQF_P001_HA.ttf"), 20);
        QVERIFY(first.isValid());
        QCOMPARE(first.familyName(), fontName(1));
        QVERIFY(missingCharacters(first, 1).isEmpty());
        const QRawFont titles(platform::Paths::bundleResource("noorehira.ttf"), 20);
        QVERIFY(titles.isValid());
        QCOMPARE(titles.familyName(), QStringLiteral("noorehira"));
        for (const char32_t c : QStringLiteral("سورة البقرة").toUcs4())
            QVERIFY(titles.supportsCharacter(c));
    }
};

QTEST_MAIN(PageFontsTest)
#include "tst_pagefonts.moc"
