// Every character of a page's verses is drawn by that page's own font, and each font carries the
// name the readers ask for ("AQF_P%03d_HA"); a verse set in another page's font shows holes.
// Each font also carries the basmala line, which the readers draw in every page's font, and the
// composed letters the text makes (HarfBuzz composes alef and madda when the font has the
// composed alef), and names the page-font set the application reads.
#include "platform/FontFile.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"

#include <QProcess>
#include <QRawFont>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

class PageFontsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_fonts;
    QVariantList m_pages;
    QString m_basmala;

    static QString fontName(int page) {
        return QStringLiteral("AQF_P%1_HA").arg(page, 3, 10, QLatin1Char('0'));
    }

    // The characters of a text, and those it composes to, that the font cannot draw.
    static QString missingIn(const QRawFont &font, const QString &text) {
        QString missing;
        for (const char32_t c : (text + text.normalized(QString::NormalizationForm_C)).toUcs4())
            if (!font.supportsCharacter(c) && !missing.contains(QString::fromUcs4(&c, 1)))
                missing += QString::fromUcs4(&c, 1);
        return missing;
    }

    QString missingCharacters(const QRawFont &font, int page) const {
        QString missing;
        for (const QVariant &verse : m_pages.value(page - 1).toList())
            for (const QChar c : missingIn(font, verse.toMap().value("text").toString()))
                if (!missing.contains(c))
                    missing += c;
        return missing;
    }

    static QString hex(const QString &text) {
        QStringList codes;
        for (const char32_t c : text.toUcs4())
            codes << QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
        return codes.join(' ');
    }

    static QByteArray bytes(const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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

        // The basmala line as the store holds it (surah 2's verse 0).
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "basmala");
            db.setDatabaseName(platform::Paths::bundleResource("QuranAyah.sqlite"));
            db.setConnectOptions("QSQLITE_OPEN_READONLY");
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec("SELECT text FROM Ayah WHERE ayahSurahNumber = 2 AND iD = '0'"));
            QVERIFY(query.next());
            m_basmala = query.value(0).toString();
        }
        QSqlDatabase::removeDatabase("basmala");
        QCOMPARE(hex(m_basmala).section(' ', 0, 5),
                 QStringLiteral("U+0628 U+0650 U+0633 U+06E1 U+0645 U+0650"));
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
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing: %1").arg(hex(missing))));
    }

    // The readers draw a surah's basmala line in the font of the page where the surah starts.
    void basmalaInEveryPageFont_data() { everyCharacterInItsPageFont_data(); }
    void basmalaInEveryPageFont() {
        QFETCH(int, page);
        const QRawFont font(m_fonts.path() + QStringLiteral("/page_%1.ttf").arg(page), 20);
        QVERIFY(font.isValid());
        const QString missing = missingIn(font, m_basmala);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing: %1").arg(hex(missing))));
    }

    // Each font names the page-font set the application reads, and the application takes it.
    void ofTheCurrentSet_data() { everyCharacterInItsPageFont_data(); }
    void ofTheCurrentSet() {
        QFETCH(int, page);
        const QByteArray font = bytes(m_fonts.path() + QStringLiteral("/page_%1.ttf").arg(page));
        QCOMPARE(platform::fontName(font, 5), QStringLiteral("AQF page-font set 2"));
        QCOMPARE(platform::pageFontProblem(font, fontName(page)), QString());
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
        QCOMPARE(hex(missingCharacters(first, 1)), QString());
        QCOMPARE(hex(missingIn(first, m_basmala)), QString());
        // Shipped with the application, it must be of the set the application reads: a page
        // font of another set is turned down.
        const QByteArray firstBytes = bytes(platform::Paths::bundleResource("AQF_P001_HA.ttf"));
        QCOMPARE(platform::pageFontProblem(firstBytes, fontName(1)), QString());
        QVERIFY(firstBytes == bytes(m_fonts.path() + "/page_1.ttf")); // what the maker makes
        const QRawFont titles(platform::Paths::bundleResource("noorehira.ttf"), 20);
        QVERIFY(titles.isValid());
        QCOMPARE(titles.familyName(), QStringLiteral("noorehira"));
        for (const char32_t c : QStringLiteral("سورة البقرة").toUcs4())
            QVERIFY(titles.supportsCharacter(c));
    }
};

QTEST_MAIN(PageFontsTest)
#include "tst_pagefonts.moc"
