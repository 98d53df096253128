// Where the page's lines break, on every page of the book at every text size the readers offer:
// the reader shapes and breaks the text itself (in the page fonts read for shaping, not
// registered with Qt), and its lines must be those Qt's own QTextLayout gives the same text in
// the same fonts at the same width. A verse's end mark and its number are one unit that stays
// with the verse's last word: no line starts with the mark or a digit. Where Qt would leave the
// mark to start a line, the line ends instead at Qt's break before the verse's last word, as Qt
// breaks it at the widest width that does so. The same holds where a page font is missing and
// Qt lays the text out itself. Pages where the reader broke otherwise are drawn as shown.
#include "platform/HttpClient.h"
#include "platform/JustifiedTextLayout.h"
#include "platform/JustifiedTextView.h"
#include "platform/Paths.h"
#include "platform/Preferences.h"
#include "platform/ShapingFont.h"
#include "reader/PageVerseTable.h"
#include "reader/ReadCell.h"
#include "reader/VerseText.h"
#include "tests/reader/ReaderFixture.h"

#include "ui_ReadControllerTarvel.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QTextLayout>
#include <QtTest>

using platform::JustifiedTextLayout;
using readertest::Lines;
using readertest::linesOf;
using readertest::qtLines;
using readertest::startsNoLine;

namespace {

QString allPageFonts() {
    return qEnvironmentVariable("QURAN_ALL_PAGE_FONTS_DIR");
}

QString pageFontFile(int page) {
    return page == 1 ? platform::Paths::bundleResource(QStringLiteral("AQF_P001_HA.ttf"))
                     : allPageFonts() + QStringLiteral("/page_%1.ttf").arg(page);
}

// A section of a page as the page reader sets it: one run per verse, its plain spaces left out,
// its end mark after it, in the page's font read for shaping, or, without that, in the font
// registered with Qt.
QList<JustifiedTextLayout::Run> sectionRuns(int page, const SurahSection &section, int size, bool shaped) {
    const PageVerses &verses = PageVerseTable::bundled()->verses(page);
    const auto shaping = shaped ? platform::ShapingFont::load(pageFontFile(page), size) : nullptr;
    QList<JustifiedTextLayout::Run> runs;
    for (const int index : section.verses) {
        JustifiedTextLayout::Run run;
        run.text = QString(verses[index].text).remove(QLatin1Char(' ')) +
                   versetext::verseEnd(verses[index].idNumber);
        run.font = versetext::pageFont(page, size);
        run.shaping = shaping;
        run.key = index;
        runs.append(run);
    }
    return runs;
}


// What is wrong with a section's lines: those that start with an end mark or a digit, and the
// first line that differs from Qt's.
QStringList faultsOf(const JustifiedTextLayout &text, const QString &where) {
    QStringList faults;
    const Lines actual = linesOf(text);
    for (const auto &[start, length] : actual)
        if (startsNoLine(text.text()[start]))
            faults << QStringLiteral("%1: a line starts with U+%2")
                          .arg(where)
                          .arg(text.text()[start].unicode(), 4, 16, QLatin1Char('0'));
    const Lines expected = qtLines(text, text.width());
    for (qsizetype l = 0; l < qMax(actual.size(), expected.size()); ++l)
        if (actual.value(l) != expected.value(l)) {
            faults << QStringLiteral("%1, line %2: characters %3 to %4, Qt's %5 to %6 (%7 lines, Qt's %8)")
                          .arg(where)
                          .arg(l)
                          .arg(actual.value(l).first)
                          .arg(actual.value(l).first + actual.value(l).second)
                          .arg(expected.value(l).first)
                          .arg(expected.value(l).first + expected.value(l).second)
                          .arg(actual.size())
                          .arg(expected.size());
            break;
        }
    return faults;
}

} // namespace

class LineBreaksTest : public QObject {
    Q_OBJECT

    std::unique_ptr<readertest::Home> m_home;

private slots:
    void initTestCase() {
        QVERIFY2(QFileInfo::exists(allPageFonts() + QStringLiteral("/page_604.ttf")),
                 qPrintable(allPageFonts()));
        QCOMPARE(PageVerseTable::bundled()->pageCount(), 604);
        // Qt's layout, the reference, reads the same files registered.
        for (int page = 1; page <= 604; ++page)
            QVERIFY(QFontDatabase::addApplicationFont(pageFontFile(page)) >= 0);
        m_home = std::make_unique<readertest::Home>();
    }

    // Every page at one size, at the width of the text column it is read in.
    void breaksAsQtBreaks_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("shaped");
        // The page reader's column: 280 of 320 points on a phone (a window 390 wide), 572 of 768
        // on a tablet. The phone's size slider goes from 25 to 30; on a tablet the text starts
        // at 35, and 70 is the largest size it is drawn at.
        const int phone = 390 * 280 / 320;
        for (int size = 25; size <= 30; ++size)
            QTest::addRow("page reader, phone, %d pt", size) << size << phone << true;
        for (int size : {35, 70})
            QTest::addRow("page reader, tablet, %d pt", size) << size << 572 << true;
        // The verse-run readers' text: the window less a margin on either side (12 px on a phone,
        // a 50th of the width and 5 px on a tablet), at the sizes they open at.
        QTest::addRow("verse-run reader, phone, 20 pt") << 20 << 390 - 2 * 12 << true;
        QTest::addRow("verse-run reader, tablet, 45 pt") << 45 << 768 - 2 * (768 / 50 + 5) << true;
        // A page whose font is not read for shaping is laid out by Qt, to the same lines.
        for (int size : {29, 30})
            QTest::addRow("laid out by Qt, phone, %d pt", size) << size << phone << false;
    }
    void breaksAsQtBreaks() {
        QFETCH(int, size);
        QFETCH(int, width);
        QFETCH(bool, shaped);
        QStringList faults;
        int lines = 0;
        for (int page = 1; page <= 604; ++page) {
            const QList<SurahSection> sections = surahSections(PageVerseTable::bundled()->verses(page));
            for (int s = 0; s < sections.size(); ++s) {
                JustifiedTextLayout text(sectionRuns(page, sections[s], size, shaped), Qt::RightToLeft, true);
                QCOMPARE(bool(text.runs().first().shaping), shaped);
                text.layout(width);
                lines += int(text.lines().size());
                faults << faultsOf(text, QStringLiteral("page %1, section %2").arg(page).arg(s));
            }
        }
        QVERIFY(lines > 604 * 10);
        if (faults.size() > 20)
            faults = faults.mid(0, 20) << QStringLiteral("... %1 in all").arg(faults.size());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Pages that the reader broke otherwise than Qt, as a phone shows them: a verse's end mark
    // left alone at the end of a line with its number over the next line's first word, and a
    // line broken one word early, which stretched the words left over it and made the page a
    // line longer. Drawn with the verse in view, in both looks.
    void pagesAsShown_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("verse");
        QTest::addColumn<int>("words"); // of the verse's end that share one line with its mark
        QTest::addColumn<bool>("day");
        for (bool day : {true, false}) {
            const char *look = day ? "day" : "night";
            QTest::addRow("linebreaks_page_344_29pt_%s", look) << 344 << 29 << 37 << 1 << day;
            QTest::addRow("linebreaks_page_449_30pt_%s", look) << 449 << 30 << 80 << 3 << day;
        }
    }
    void pagesAsShown() {
        QFETCH(int, page);
        QFETCH(int, size);
        QFETCH(int, verse);
        QFETCH(int, words);
        QFETCH(bool, day);
        m_home->reset();
        platform::Reachability::force(false); // the page's font is in the documents folder
        QVERIFY(QFile::copy(pageFontFile(page), m_home->fontPath(page)));
        platform::Preferences::standard().setString("Day", day ? "1" : "0");
        platform::Preferences::standard().setInteger("FontSize", size);
        readertest::Screen screen = readertest::openReader(page);
        QVERIFY(readertest::waitForPage(screen.reader, page));
        QCOMPARE(screen.stack->size(), QSize(390, 844));

        platform::TableView *table = screen.reader->outlets()->myQuranTable_outlet;
        QCOMPARE(table->numberOfSections(), 1);
        auto *cell = qobject_cast<ReadCell *>(table->cellForRowAtIndexPath({0, 0}));
        QVERIFY(cell);
        platform::JustifiedTextView *view = cell->readTextView_outlet;
        const std::shared_ptr<const JustifiedTextLayout> text = view->textLayout();
        QVERIFY(text && text->runs().first().shaping);
        QCOMPARE(text->width(), qreal(390 * 280 / 320));
        QCOMPARE(text->runs().first().font.pointSize(), size);
        const QStringList faults = faultsOf(*text, QStringLiteral("page %1").arg(page));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

        // The verse's last words, its end mark and its number on one line.
        const PageVerses &verses = PageVerseTable::bundled()->verses(page);
        int run = 0;
        while (run < text->runs().size() && verses[text->runs()[run].key].idNumber != verse)
            ++run;
        QVERIFY(run < text->runs().size());
        const QString &runText = text->runs()[run].text;
        const int end = text->runStart(run) + int(runText.size()) - 1; // before the closing gap
        int start = end;
        for (int gaps = 0; start > text->runStart(run); --start)
            if (JustifiedTextLayout::isGap(text->text()[start - 1]) && ++gaps > words)
                break;
        QCOMPARE(text->text().mid(start, end - start).count(QChar(0x06DD)), 1);
        int shared = 0;
        for (const JustifiedTextLayout::Line &line : text->lines())
            if (line.start <= start && end <= line.start + line.length)
                ++shared;
        QVERIFY2(shared == 1, qPrintable(text->text().mid(start, end - start)));

        // In view in the middle of the screen, as drawn.
        const QList<QRect> rects = view->rectsForKey(text->runs()[run].key);
        QVERIFY(!rects.isEmpty());
        const QPoint at = view->mapTo(table->viewport(), rects.last().center());
        table->setContentOffset(table->contentOffset() + QPoint(0, at.y() - table->viewport()->height() / 2),
                                false);
        QVERIFY(readertest::render(screen.stack.get(), QLatin1String(QTest::currentDataTag())));
    }
};

QTEST_MAIN(LineBreaksTest)
#include "tst_linebreaks.moc"
