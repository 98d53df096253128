// The composer without a window, in real page fonts made by tools/make-page-fonts: a page's
// sections break where Qt's QTextLayout breaks the same runs, with the banners and basmala lines
// of the surahs they open; a snapshot drawn in either look, with or without a marked verse, is
// left as it was, and only the marked verse's pixels change; the pages prepared beside the page
// shown are the ones a direct composition gives; a missing font gives an incomplete snapshot that
// names its page, and the composer fetches nothing.
#include "platform/JustifiedTextLayout.h"
#include "reader/PageVerseTable.h"
#include "reader/VerseText.h"
#include "reading/TextComposer.h"
#include "store/DataManagerHey.h"
#include "tests/reader/ReaderFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QtTest>

using platform::JustifiedTextLayout;
using reading::TextComposer;
using readertest::Lines;
using readertest::linesOf;
using readertest::qtLines;

namespace {

constexpr int kSize = 25;
constexpr int kWidth = 390 * 280 / 320; // the page reader's column on a phone
// The pages whose fonts the tests have: one surah's start with its banner and basmala (2), a page
// two surahs share (106: the last verse of An-Nisa, the start of Al-Ma'idah), the ninth surah's
// start, which has no basmala line (187), three surahs on the last page, and their neighbours.
const QList<int> kPages{2, 3, 4, 105, 106, 107, 187, 603, 604};

QFont standIn() {
    QFont font;
    font.setPointSize(kSize);
    return font;
}

// Everything a draw could have changed: the runs, the lines and where each glyph is.
QString stateOf(const JustifiedTextLayout &text) {
    QString state;
    QTextStream out(&state);
    out << text.width() << ' ' << text.size().height() << '\n';
    for (const JustifiedTextLayout::Run &run : text.runs())
        out << run.key << ' ' << run.font.toString() << ' ' << run.text << '\n';
    for (const JustifiedTextLayout::Line &line : text.lines())
        out << line.start << ' ' << line.length << ' ' << line.extra << ' ' << line.rect.y() << '\n';
    for (const JustifiedTextLayout::Piece &piece : text.pieces()) {
        out << piece.run << ' ' << piece.rect.x() << ' ' << piece.rect.y();
        for (const QPointF &p : piece.glyphs.positions())
            out << ' ' << p.x() << ',' << p.y();
        for (const quint32 glyph : piece.glyphs.glyphIndexes())
            out << ' ' << glyph;
        out << '\n';
    }
    return state;
}

// A page's sections drawn one under another, as the table sets them (banner rooms left blank).
QImage drawPage(const reading::PageSnapshot &page, const QColor &ground, const QColor &ink, int markedKey,
                const QColor &mark) {
    int height = 0;
    for (const reading::ComposedSection &section : page.sections)
        height += section.headerHeight + section.rowHeight;
    QImage image(page.width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(ink);
    int y = 0;
    for (const reading::ComposedSection &section : page.sections) {
        y += section.headerHeight + TextComposer::kTextMargin;
        if (section.leadLine) {
            const JustifiedTextLayout::Line &line = section.leadLine->lines().first();
            const qreal shift = (line.rect.width() - line.naturalWidth) / 2;
            section.leadLine->draw(&painter, QPointF((page.width - section.leadLine->width()) / 2 - shift, y));
        }
        const int lead = JustifiedTextLayout::leadLineHeight(section.leadLine.get());
        section.text->draw(&painter, QPointF(0, y + lead), QRectF(), markedKey, mark);
        y += section.rowHeight - TextComposer::kTextMargin;
    }
    return image;
}

QRegion markedRegion(const reading::PageSnapshot &page, int key) {
    QRegion region;
    int y = 0;
    for (const reading::ComposedSection &section : page.sections) {
        y += section.headerHeight + TextComposer::kTextMargin;
        const int lead = JustifiedTextLayout::leadLineHeight(section.leadLine.get());
        for (const QRectF &r : section.text->rectsForKey(key)) {
            // Marks may stand out of a word's box: half a line around it.
            const qreal reach = r.height() / 2;
            region += r.translated(0, y + lead).adjusted(-reach, -reach, reach, reach).toAlignedRect();
        }
        y += section.rowHeight - TextComposer::kTextMargin;
    }
    return region;
}

QString renderDir() {
    const QString dir = qEnvironmentVariable("QURAN_RENDER_DIR");
    QDir().mkpath(dir);
    return dir;
}

} // namespace

class TextComposerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<readertest::Home> m_home;

private slots:
    void initTestCase() {
        m_home = std::make_unique<readertest::Home>();
        QVERIFY(readertest::makePageFonts(kPages));
        // Qt's layout, the reference, reads the same files registered.
        QVERIFY(QFontDatabase::addApplicationFont(versetext::pageFontFile(1)) >= 0);
        for (const int page : kPages)
            QVERIFY(QFontDatabase::addApplicationFont(readertest::fontCache() +
                                                      QStringLiteral("/page_%1.ttf").arg(page)) >= 0);
    }
    void init() {
        m_home->reset();
        QVERIFY(readertest::installPageFonts(kPages));
    }

    void pageAsQtBreaksIt_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QList<int>>("openingSurahs"); // the surahs whose banners the page shows
        QTest::addColumn<QList<int>>("basmalaLines");  // the sections that have one
        QTest::newRow("page 2: Al-Baqarah opens") << 2 << QList<int>{2} << QList<int>{0};
        QTest::newRow("page 3: no surah opens") << 3 << QList<int>{} << QList<int>{};
        QTest::newRow("page 106: two surahs, Al-Ma'idah opens") << 106 << QList<int>{5} << QList<int>{1};
        QTest::newRow("page 187: At-Tawbah opens without a basmala") << 187 << QList<int>{9} << QList<int>{};
        QTest::newRow("page 604: three surahs open") << 604 << QList<int>{112, 113, 114}
                                                     << QList<int>{0, 1, 2};
    }
    void pageAsQtBreaksIt() {
        QFETCH(int, page);
        QFETCH(QList<int>, openingSurahs);
        QFETCH(QList<int>, basmalaLines);
        TextComposer composer;
        const auto snapshot = composer.composePage(page, kSize, kWidth, standIn());
        QVERIFY(snapshot->complete);
        QVERIFY(snapshot->missingFontPages.isEmpty());
        QCOMPARE(snapshot->sections.size(), surahSections(PageVerseTable::bundled()->verses(page)).size());
        QList<int> banners, leads;
        for (int s = 0; s < snapshot->sections.size(); ++s) {
            const reading::ComposedSection &section = snapshot->sections[s];
            const JustifiedTextLayout &text = *section.text;
            QVERIFY(section.complete);
            QCOMPARE(text.width(), qreal(kWidth));
            for (const JustifiedTextLayout::Run &run : text.runs())
                QVERIFY(run.shaping && run.font.family() == versetext::pageFontName(page));
            QCOMPARE(linesOf(text), qtLines(text, kWidth));
            if (section.opensWithBanner) {
                banners << section.surah.surah;
                QCOMPARE(section.headerHeight, TextComposer::bannerHeight());
                QCOMPARE(section.banner.sura, QString::number(section.surah.surah));
                QVERIFY(section.banner.text.endsWith(TextComposer::surahName(section.banner.sura)));
                QVERIFY(section.banner.pointSize >= 6 && section.banner.pointSize <= 25);
            } else {
                QCOMPARE(section.headerHeight, 1);
            }
            if (section.leadLine) {
                leads << s;
                QCOMPARE(section.leadLine->lines().size(), 1);
                QCOMPARE(section.leadLine->text(), versetext::basmalaText());
            }
            QCOMPARE(section.rowHeight,
                     JustifiedTextLayout::leadLineHeight(section.leadLine.get()) +
                         int(std::ceil(text.size().height())) + 2 * TextComposer::kTextMargin);
        }
        QCOMPARE(banners, openingSurahs);
        QCOMPARE(leads, basmalaLines);
    }

    // Drawn twice in a look, without and with a marked verse: the layouts are as they were, and
    // the pixels differ only where the marked verse lies.
    void drawingLeavesTheSnapshot_data() {
        QTest::addColumn<bool>("day");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("section"); // whose first verse is marked
        QTest::newRow("day, page 604, Al-Falaq's first verse") << true << 604 << 1;
        QTest::newRow("night, page 604, Al-Falaq's first verse") << false << 604 << 1;
        QTest::newRow("day, page 106, An-Nisa's last verse") << true << 106 << 0;
        QTest::newRow("night, page 106, Al-Ma'idah's first verse") << false << 106 << 1;
    }
    void drawingLeavesTheSnapshot() {
        QFETCH(bool, day);
        QFETCH(int, page);
        QFETCH(int, section);
        TextComposer composer;
        const auto snapshot = composer.composePage(page, kSize, kWidth, standIn());
        QVERIFY(section < snapshot->sections.size());
        const int marked = snapshot->sections[section].surah.verses.first();
        QStringList before;
        for (const reading::ComposedSection &section : snapshot->sections)
            before << stateOf(*section.text) + (section.leadLine ? stateOf(*section.leadLine) : QString());
        const QColor ground = day ? Qt::white : Qt::black;
        const QColor ink = day ? Qt::black : Qt::white;
        const QColor mark = Qt::cyan;

        const QImage plain = drawPage(*snapshot, ground, ink, -1, QColor());
        const QImage withMark = drawPage(*snapshot, ground, ink, marked, mark);
        const QImage again = drawPage(*snapshot, ground, ink, -1, QColor());
        const QString name = QStringLiteral("/composer_page%1_%2").arg(page).arg(day ? "day" : "night");
        QVERIFY(plain.save(renderDir() + name + QStringLiteral(".png")));
        QVERIFY(withMark.save(renderDir() + name + QStringLiteral("_marked.png")));

        QStringList after;
        for (const reading::ComposedSection &section : snapshot->sections)
            after << stateOf(*section.text) + (section.leadLine ? stateOf(*section.leadLine) : QString());
        QCOMPARE(after, before);
        QCOMPARE(again, plain);

        const QRegion where = markedRegion(*snapshot, marked);
        QVERIFY(!where.isEmpty());
        int changedInside = 0, changedOutside = 0, cyanInside = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x) {
                if (plain.pixel(x, y) == withMark.pixel(x, y))
                    continue;
                const bool inside = where.contains(QPoint(x, y));
                ++(inside ? changedInside : changedOutside);
                const QColor c = withMark.pixelColor(x, y);
                if (inside && c.blue() > 150 && c.green() > 150 && c.red() < 100)
                    ++cyanInside;
            }
        QCOMPARE(changedOutside, 0);
        QVERIFY(changedInside > 100);
        QVERIFY(cyanInside > 50);
        // The ink itself is the painter's: the whole text changes with the look.
        const QImage otherLook = drawPage(*snapshot, ground, day ? Qt::darkBlue : Qt::yellow, -1, QColor());
        QVERIFY(otherLook != plain);
    }

    // The pages beside the one shown, prepared a section at a time, are what composing them
    // directly gives; a turn then lays out nothing.
    void preparedAsComposed_data() {
        QTest::addColumn<int>("shown");
        QTest::addColumn<QList<int>>("beside");
        QTest::newRow("page 3") << 3 << QList<int>{4, 2};
        QTest::newRow("page 106") << 106 << QList<int>{107, 105};
        QTest::newRow("page 603") << 603 << QList<int>{604, 602};
    }
    void preparedAsComposed() {
        QFETCH(int, shown);
        QFETCH(QList<int>, beside);
        TextComposer composer;
        const auto page = composer.composePage(shown, kSize, kWidth, standIn());
        int steps = 0;
        while (composer.prepareNextSection(shown, kSize, kWidth, standIn()))
            QVERIFY(++steps < 20);
        for (const int other : beside) {
            const bool hasFont = kPages.contains(other);
            QCOMPARE(composer.isPrepared(other, kSize, kWidth), hasFont);
            if (!hasFont)
                continue;
            TextComposer direct;
            const auto expected = direct.composePage(other, kSize, kWidth, standIn());
            const auto prepared = composer.composePage(other, kSize, kWidth, standIn());
            QCOMPARE(prepared->sections.size(), expected->sections.size());
            for (int s = 0; s < expected->sections.size(); ++s) {
                QCOMPARE(stateOf(*prepared->sections[s].text), stateOf(*expected->sections[s].text));
                QCOMPARE(bool(prepared->sections[s].leadLine), bool(expected->sections[s].leadLine));
                QCOMPARE(prepared->sections[s].rowHeight, expected->sections[s].rowHeight);
                QCOMPARE(prepared->sections[s].opensWithBanner, expected->sections[s].opensWithBanner);
            }
        }
        // A new width lets the prepared pages go.
        QVERIFY(composer.prepareNextSection(shown, kSize, kWidth - 20, standIn()));
        for (const int other : beside)
            QVERIFY(!composer.isPrepared(other, kSize, kWidth));
        Q_UNUSED(page);
    }

    // Without a page's font the page is drawn in the stand-in, marked incomplete and naming the
    // page; nothing is asked of the network, and the idle preparation passes the page by.
    void missingFont_data() {
        QTest::addColumn<int>("page");
        QTest::newRow("page 300") << 300;
        QTest::newRow("page 50") << 50;
    }
    void missingFont() {
        QFETCH(int, page);
        TextComposer composer;
        const auto snapshot = composer.composePage(page, kSize, kWidth, standIn());
        QVERIFY(!snapshot->complete);
        QCOMPARE(snapshot->missingFontPages, QList<int>{page});
        for (const reading::ComposedSection &section : snapshot->sections) {
            QVERIFY(!section.complete);
            QVERIFY(section.text->lines().size() > 1);
            for (const JustifiedTextLayout::Run &run : section.text->runs())
                QVERIFY(!run.shaping);
        }
        QVERIFY(!QFileInfo::exists(m_home->fontPath(page)));
        while (composer.prepareNextSection(page - 1, kSize, kWidth, standIn()))
            ;
        QVERIFY(!composer.isPrepared(page, kSize, kWidth));
        // Once the font is here, the next composition is complete.
        QVERIFY(readertest::installPageFonts({page}));
        const auto again = composer.composePage(page, kSize, kWidth, standIn());
        QVERIFY(again->complete);
        QVERIFY(again->missingFontPages.isEmpty());
        QVERIFY(!snapshot->complete); // the one handed out before stays as it was
    }

    // A chunk of the verse store: the store's basmala record of surah 2 is not a verse of the
    // text, the chunk's basmala line is; a missing font names its page.
    void chunk_data() {
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("chunk");
        QTest::addColumn<bool>("opensSurah");
        QTest::addColumn<bool>("fontsHere");
        QTest::newRow("surah 2, chunk 0") << 2 << 0 << true << true;
        QTest::newRow("surah 2, chunk 1") << 2 << 1 << false << true;
        QTest::newRow("surah 114, fonts here") << 114 << 0 << true << true;
        QTest::newRow("surah 2, chunk 0, no fonts") << 2 << 0 << true << false;
    }
    void chunk() {
        QFETCH(int, surah);
        QFETCH(int, chunk);
        QFETCH(bool, opensSurah);
        QFETCH(bool, fontsHere);
        const QList<Ayah> verses = DataManagerHey::DataManagerSharedInstance()->fetchSpecificAyahs_withChunk(surah, chunk);
        QVERIFY(!verses.isEmpty());
        QList<int> pages;
        for (const Ayah &ayah : verses)
            if (!pages.contains(ayah.fontPage().toInt()))
                pages << ayah.fontPage().toInt();
        if (fontsHere)
            QVERIFY(readertest::installPageFonts(pages));
        else
            m_home->reset();
        const int width = 390 - 2 * 12;
        const auto snapshot = TextComposer::composeChunk(verses, 20, width, standIn());
        QCOMPARE(snapshot->opensSurah, opensSurah);
        QCOMPARE(bool(snapshot->basmala), opensSurah && fontsHere);
        QCOMPARE(snapshot->complete, fontsHere);
        QList<int> keys;
        for (const JustifiedTextLayout::Run &run : snapshot->text->runs())
            keys << run.key;
        QList<int> expected;
        for (int i = 0; i < verses.size(); ++i)
            if (verses[i].number() != 0)
                expected << i;
        QCOMPARE(keys, expected);
        QCOMPARE(snapshot->text->width(), qreal(width));
        if (fontsHere) {
            QVERIFY(snapshot->missingFontPages.isEmpty());
            QCOMPARE(linesOf(*snapshot->text), qtLines(*snapshot->text, width));
        } else {
            QList<int> missing = pages;
            missing.removeAll(1);
            QCOMPARE(snapshot->missingFontPages, missing);
        }
    }
};

QTEST_MAIN(TextComposerTest)
#include "tst_textcomposer.moc"
