// The page's justified lines, as the reader lays them out in the real page fonts (read for shaping,
// not registered): every word keeps the glyphs and glyph positions Qt's own layout gives it in the
// font registered, when shaped alone, the lines break where Qt's would, the extra width of a line goes only
// into the gaps between its words (all of them alike), and full lines reach both edges of the
// text column, which follows the window's width. The layout also answers which verse lies at a
// point and where a verse is. A verse's end mark never starts a line, in the page reader and in
// the verse-run readers alike.
#include "platform/Config.h"
#include "platform/FontRegistry.h"
#include "platform/HttpClient.h"
#include "platform/JustifiedTextView.h"
#include "platform/Preferences.h"
#include "platform/ShapingFont.h"
#include "reader/ReadCell.h"
#include "reader/VerseText.h"
#include "readers/ReadQuranController.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/support/ClickThrough.h"

#include "ui_ReadControllerTarvel.h"

#include <QRawFont>
#include <QScrollBar>
#include <QTextLayout>
#include <QtTest>

#include <algorithm>

using platform::JustifiedTextLayout;

namespace {

constexpr qreal kTolerance = 0.01;

// The font a run is drawn in, registered with Qt, for Qt's own layout of the same text.
QFont referenceFont(const JustifiedTextLayout::Run &run) {
    const QString family = run.font.family();
    if (run.shaping && family.startsWith(QLatin1String("AQF_P")))
        platform::FontRegistry::registerFile(versetext::pageFontFile(family.mid(5, 3).toInt()));
    return run.font;
}

// A word's glyphs: their indexes and their pen positions relative to the first glyph.
struct Shape {
    QList<quint32> glyphs;
    QList<QPointF> offsets;
};

Shape shapeOf(const QList<QGlyphRun> &runs) {
    Shape shape;
    QPointF first;
    for (const QGlyphRun &run : runs)
        for (qsizetype i = 0; i < run.glyphIndexes().size(); ++i) {
            if (shape.glyphs.isEmpty())
                first = run.positions()[i];
            shape.glyphs.append(run.glyphIndexes()[i]);
            shape.offsets.append(run.positions()[i] - first);
        }
    return shape;
}

// The word set alone in its font, on one line of its own.
Shape shapedAlone(const QString &word, const QFont &font) {
    QTextLayout layout(word, font);
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(100000);
    layout.endLayout();
    return shapeOf(line.glyphRuns());
}

// The same runs set by Qt as a ragged paragraph: right-aligned, nothing stretched. Where Qt
// would start a line with a verse's end mark, the line ends where the justified one does; any
// other break that differs from Qt's is noted.
struct Natural {
    std::unique_ptr<QTextLayout> layout;
    QStringList otherBreaks;
    explicit Natural(const JustifiedTextLayout &justified) : layout(new QTextLayout(justified.text())) {
        QList<QTextLayout::FormatRange> formats;
        for (int run = 0; run < justified.runs().size(); ++run) {
            QTextLayout::FormatRange range;
            range.start = justified.runStart(run);
            range.length = int(justified.runs()[run].text.size());
            range.format.setFont(referenceFont(justified.runs()[run]));
            formats.append(range);
        }
        layout->setFont(referenceFont(justified.runs().first()));
        layout->setFormats(formats);
        QTextOption option(Qt::AlignRight | Qt::AlignAbsolute);
        option.setTextDirection(Qt::RightToLeft);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        const QString &text = justified.text();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(justified.width());
            const int l = line.lineNumber();
            if (l >= justified.lines().size())
                continue;
            const JustifiedTextLayout::Line &kept = justified.lines()[l];
            const int end = line.textStart() + line.textLength();
            if (kept.start != line.textStart() || kept.start + kept.length == end)
                continue;
            if (end >= text.size() || text[end] != QChar(0x06DD) || kept.start + kept.length > end)
                otherBreaks << QStringLiteral("line %1 ends at %2, not %3")
                                   .arg(l)
                                   .arg(kept.start + kept.length)
                                   .arg(end);
            // Just wide enough for the words the justified line holds, right-aligned in the column.
            const int keptEnd = kept.start + kept.length;
            qreal width = kept.naturalWidth;
            do
                line.setLineWidth(++width);
            while (line.textStart() + line.textLength() < keptEnd && width < justified.width());
            line.setPosition(QPointF(justified.width() - width, line.y()));
            if (line.textStart() + line.textLength() != keptEnd)
                otherBreaks
                    << QStringLiteral("line %1 does not end at %2").arg(l).arg(kept.start + kept.length);
        }
        layout->endLayout();
    }
};

QList<std::shared_ptr<const JustifiedTextLayout>> sectionLayouts(ReadControllerTarvel *reader) {
    QList<std::shared_ptr<const JustifiedTextLayout>> layouts;
    platform::TableView *table = reader->outlets()->myQuranTable_outlet;
    const QPoint offset = table->contentOffset();
    for (int section = 0; section < table->numberOfSections(); ++section) {
        // Only the rows near the shown part of the page have cells.
        table->scrollToRowAtIndexPath({section, 0}, platform::TableView::ScrollPosition::Top, false);
        auto *cell = qobject_cast<ReadCell *>(table->cellForRowAtIndexPath({section, 0}));
        if (cell && cell->readTextView_outlet->textLayout())
            layouts.append(cell->readTextView_outlet->textLayout());
    }
    table->setContentOffset(offset, false);
    return layouts;
}

constexpr QChar kVerseEnd(0x06DD);
// The pages of the chunks below.
const QList<int> kChunkPages = {2,  3,  4,  5,  6,  7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  77,
                                78, 79, 80, 81, 82, 293, 294, 295, 296, 297, 298, 440, 441, 442, 443, 604};

// The lines of a layout that start with a verse's end mark, and lines that do not start at the
// column's right edge or reach out of the column.
QStringList misplacedLines(const JustifiedTextLayout &layout, const QString &where) {
    QStringList faults;
    for (int l = 0; l < layout.lines().size(); ++l) {
        const JustifiedTextLayout::Line &line = layout.lines()[l];
        const QString name = QStringLiteral("%1, line %2").arg(where).arg(l);
        if (line.length > 0 && layout.text()[line.start] == kVerseEnd)
            faults << name + QStringLiteral(" starts with an end mark");
        qreal left = layout.width(), right = 0;
        for (int p = line.firstPiece; p < line.firstPiece + line.pieceCount; ++p) {
            left = qMin(left, layout.pieces()[p].rect.left());
            right = qMax(right, layout.pieces()[p].rect.right());
        }
        if (left < -0.5 || qAbs(right - layout.width()) > 0.5)
            faults
                << name +
                       QStringLiteral(" lies from %1 to %2 of %3").arg(left).arg(right).arg(layout.width());
    }
    return faults;
}

} // namespace

class JustificationTest : public QObject {
    Q_OBJECT

    std::unique_ptr<readertest::Home> m_home;

private slots:
    void initTestCase() {
        m_home = std::make_unique<readertest::Home>();
        QVERIFY(readertest::makePageFonts({2, 440}));
        QVERIFY(readertest::makePageFonts(kChunkPages));
    }
    void init() {
        m_home->reset();
        platform::Reachability::force(false);
        QVERIFY(readertest::installPageFonts({2, 440}));
    }
    void cleanup() {
        platform::Config::set("Idiom", QString());
        platform::Reachability::unforce();
    }

    void wordsStayWhole_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("idiom");
        QTest::addColumn<int>("size");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("column");
        for (int page : {2, 440}) {
            QTest::addRow("page %d, phone, 25 pt", page) << page << "phone" << 25 << QSize(390, 844) << 341;
            QTest::addRow("page %d, phone, 30 pt", page) << page << "phone" << 30 << QSize(320, 568) << 280;
            QTest::addRow("page %d, tablet, 70 pt", page)
                << page << "tablet" << 70 << QSize(768, 1024) << 572;
        }
    }
    void wordsStayWhole() {
        QFETCH(int, page);
        QFETCH(QString, idiom);
        QFETCH(int, size);
        QFETCH(QSize, window);
        QFETCH(int, column);
        platform::Config::set("Idiom", idiom);
        platform::Preferences::standard().setInteger("FontSize", size);
        readertest::Screen screen = readertest::openReader(page);
        QVERIFY(readertest::waitForPage(screen.reader, page));
        // The column follows the window: laid out again at its new width.
        if (screen.stack->size() != window) {
            screen.stack->resize(window);
            QVERIFY(readertest::waitForPage(screen.reader, page));
        }

        const QList<std::shared_ptr<const JustifiedTextLayout>> layouts = sectionLayouts(screen.reader);
        QVERIFY(!layouts.isEmpty());
        // Read for shaping: turning pages registers nothing with Qt's font database.
        QVERIFY(!platform::FontRegistry::isRegistered(versetext::pageFontFile(page)));
        int justifiedLines = 0;
        for (const auto &layout : layouts) {
            QCOMPARE(layout->width(), qreal(column));
            QVERIFY(!layout->text().contains(QLatin1Char(' ')));
            QVERIFY(layout->runs().first().shaping);
            QCOMPARE(layout->runs().first().font.pointSize(), size);
            const Natural natural(*layout);
            QVERIFY2(natural.otherBreaks.isEmpty(),
                     qPrintable(natural.otherBreaks.join(QLatin1String(", "))));
            QCOMPARE(natural.layout->lineCount(), int(layout->lines().size()));

            for (int l = 0; l < layout->lines().size(); ++l) {
                const JustifiedTextLayout::Line &line = layout->lines()[l];
                const QTextLine ragged = natural.layout->lineAt(l);
                QCOMPARE(line.start, ragged.textStart());
                const bool last = l == layout->lines().size() - 1;
                // How far each word moved from where the ragged line has it, right to left.
                QList<QPair<qreal, qreal>> moves; // (where it is, how far it moved)
                for (int p = line.firstPiece; p < line.firstPiece + line.pieceCount; ++p) {
                    const JustifiedTextLayout::Piece &piece = layout->pieces()[p];
                    const QString word = layout->text().mid(piece.start, piece.length);
                    const Shape alone = shapedAlone(word, referenceFont(layout->runs()[piece.run]));
                    const Shape shown = shapeOf({piece.glyphs});
                    QCOMPARE(shown.glyphs, alone.glyphs);
                    for (qsizetype g = 0; g < alone.offsets.size(); ++g) {
                        const QPointF moved = shown.offsets[g] - alone.offsets[g];
                        QVERIFY2(qAbs(moved.x()) < kTolerance && qAbs(moved.y()) < kTolerance,
                                 qPrintable(QStringLiteral("line %1, word %2: glyph %3 moved by %4")
                                                .arg(l)
                                                .arg(word)
                                                .arg(g)
                                                .arg(moved.x())));
                    }
                    const Shape unstretched = shapeOf(ragged.glyphRuns(piece.start, piece.length));
                    QCOMPARE(unstretched.glyphs, shown.glyphs);
                    const qreal x = piece.glyphs.positions().first().x();
                    const qreal raggedX =
                        ragged.glyphRuns(piece.start, piece.length).first().positions().first().x();
                    moves.append({x, x - raggedX});
                }
                QVERIFY(!moves.isEmpty());
                std::sort(moves.begin(), moves.end(),
                          [](const auto &a, const auto &b) { return a.first > b.first; });
                // The line's first word stays at the column's right edge (where the ragged line
                // starts); a full line's last word moves by all of its spare width to the left edge.
                QVERIFY(qAbs(moves.first().second) < kTolerance);
                const qreal spare = column - ragged.naturalTextWidth();
                if (last || moves.size() < 2) {
                    for (const auto &move : std::as_const(moves))
                        QVERIFY(qAbs(move.second) < kTolerance);
                    continue;
                }
                ++justifiedLines;
                QVERIFY2(qAbs(moves.last().second + spare) < kTolerance,
                         qPrintable(QStringLiteral("line %1: the last word moved %2 of %3")
                                        .arg(l)
                                        .arg(-moves.last().second)
                                        .arg(spare)));
                // Every gap between two words took the same share.
                const qreal share = spare / (moves.size() - 1);
                for (qsizetype w = 1; w < moves.size(); ++w)
                    QVERIFY2(qAbs(moves[w - 1].second - moves[w].second - share) < kTolerance,
                             qPrintable(QStringLiteral("line %1, gap %2").arg(l).arg(w)));
            }
        }
        QVERIFY(justifiedLines >= 2);
    }

    // A verse's end mark stays on the line of the verse's last word, on every page and at every
    // text size: Qt would break before it at the narrow space that sets it apart.
    void verseEndsStayWithTheirVerse_data() {
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<QString>("idiom");
        QTest::addColumn<int>("size");
        // The first pages, then one in ten to the last ones (each page has a font of its own).
        QList<int> many;
        for (int page = 1; page <= 604; page += page < 30 || page > 595 ? 1 : 10)
            many << page;
        for (int size : {25, 30}) {
            QTest::addRow("page 1, %d pt", size) << QList<int>{1} << "phone" << size;
            QTest::addRow("page 604, %d pt", size) << QList<int>{604} << "phone" << size;
        }
        for (int size : {25, 26, 27, 28, 29, 30})
            QTest::addRow("%d pages, phone, %d pt", int(many.size()), size) << many << "phone" << size;
        for (int size : {35, 48, 60, 70})
            QTest::addRow("%d pages, tablet, %d pt", int(many.size()), size) << many << "tablet" << size;
    }
    void verseEndsStayWithTheirVerse() {
        QFETCH(QList<int>, pages);
        QFETCH(QString, idiom);
        QFETCH(int, size);
        QVERIFY(readertest::installPageFonts(pages));
        platform::Config::set("Idiom", idiom);
        platform::Preferences::standard().setInteger("FontSize", size);
        readertest::Screen screen = readertest::openReader(pages.first());
        if (idiom == QLatin1String("tablet"))
            screen.stack->resize(768, 1024);
        QVERIFY(readertest::waitForPage(screen.reader, pages.first()));
        ReadControllerTarvel *reader = screen.reader;
        QStringList faults;
        int lines = 0;
        for (const int page : std::as_const(pages)) {
            if (reader->pageNumber != page) {
                reader->pageNumber = page;
                reader->reloadDataOfTable();
            }
            const auto layouts = sectionLayouts(reader);
            QCOMPARE(layouts.size(), reader->outlets()->myQuranTable_outlet->numberOfSections());
            for (int section = 0; section < layouts.size(); ++section) {
                QCOMPARE(layouts[section]->runs().first().font.pointSize(), size);
                lines += int(layouts[section]->lines().size());
                faults << misplacedLines(*layouts[section],
                                         QStringLiteral("page %1, section %2").arg(page).arg(section));
            }
        }
        QVERIFY(lines >= 8 * pages.size());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The same in the verse-run readers' chunks (the surah reader stands for the three).
    void verseEndsStayWithTheirVerseInChunks_data() {
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("chunk");
        QTest::addColumn<QString>("idiom");
        for (const char *idiom : {"phone", "tablet"}) {
            QTest::addRow("surah 1, %s", idiom) << 1 << 0 << idiom;
            QTest::addRow("surah 114, %s", idiom) << 114 << 0 << idiom;
            QTest::addRow("surah 2 chunk 0, %s", idiom) << 2 << 0 << idiom;
            QTest::addRow("surah 2 chunk 5, %s", idiom) << 2 << 5 << idiom;
            QTest::addRow("surah 4 chunk 2, %s", idiom) << 4 << 2 << idiom;
            QTest::addRow("surah 18 chunk 1, %s", idiom) << 18 << 1 << idiom;
            QTest::addRow("surah 36 chunk 0, %s", idiom) << 36 << 0 << idiom;
        }
    }
    void verseEndsStayWithTheirVerseInChunks() {
        QFETCH(int, surah);
        QFETCH(int, chunk);
        QFETCH(QString, idiom);
        QVERIFY(readertest::installPageFonts(kChunkPages));
        platform::Config::set("Idiom", idiom);
        const bool tablet = idiom == QLatin1String("tablet");
        platform::NavigationController stack(new platform::ViewController);
        stack.setNavigationBarHidden(true);
        stack.resize(tablet ? QSize(768, 1024) : QSize(390, 844));
        stack.show();
        auto *reader = new ReadQuranController;
        reader->surahtapped = surah;
        reader->swipeValue1122 = chunk;
        stack.pushViewController(reader, false);
        testsupport::waitForWindow(&stack);
        QCOMPARE(reader->swipeValue, chunk);
        QVERIFY(reader->FinalAttrString);
        const JustifiedTextLayout &layout = *reader->FinalAttrString;
        QCOMPARE(layout.runs().first().font.pointSize(), tablet ? 45 : 20);
        QVERIFY(layout.lines().size() >= (surah == 114 ? 3 : 6));
        // Drawn in the page fonts (read for shaping), not a stand-in.
        for (const JustifiedTextLayout::Run &run : layout.runs())
            QVERIFY2(run.shaping && run.shaping->family().startsWith(QLatin1String("AQF_P")),
                     qPrintable(QStringLiteral("page ") + reader->ayahToShow.at(run.key).fontPage()));
        const QStringList faults =
            misplacedLines(layout, QStringLiteral("surah %1 chunk %2").arg(surah).arg(chunk));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A section is laid out once: a new look only recolours it (the user picks the day look in
    // the menus); a new text size or column width lays it out again.
    void laidOutOnce() {
        readertest::Screen screen = readertest::openReader(2);
        QVERIFY(readertest::waitForPage(screen.reader, 2));
        ReadControllerTarvel *reader = screen.reader;
        const Ui::ReadControllerTarvel *ui = reader->outlets();
        const auto first = sectionLayouts(reader);
        QVERIFY(!first.isEmpty());
        QCOMPARE(readertest::sectionRuns(reader, 0).first().color, QColor(Qt::white));

        auto click = [&](QWidget *widget) {
            QVERIFY(widget->isVisible());
            QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        };
        click(ui->myQuranTable_outlet->cellForRowAtIndexPath({0, 0}));
        QTRY_VERIFY(ui->bottomMenu_outlet->isVisible());
        click(ui->bottomOptionBtn3);
        click(ui->dayBtn_outlet);
        QVERIFY(readertest::waitForPage(reader, 2));
        const auto day = sectionLayouts(reader);
        QCOMPARE(day, first);
        QCOMPARE(readertest::sectionRuns(reader, 0).first().color, QColor(Qt::black));

        reader->reloadDataOfTable(); // as a recitation start does
        QCOMPARE(sectionLayouts(reader), first);

        screen.stack->resize(320, 568);
        QVERIFY(readertest::waitForPage(reader, 2));
        const auto narrower = sectionLayouts(reader);
        QVERIFY(narrower.first() != first.first());
        QCOMPARE(narrower.first()->width(), 280.0);
    }

    // No scroll bar, as on a phone: the page scrolls by a vertical drag (no page turn), the
    // wheel and the keys.
    void pageScrollsWithoutAScrollBar() {
        platform::Preferences::standard().setInteger("FontSize", 30);
        readertest::Screen screen = readertest::openReader(440);
        QVERIFY(readertest::waitForPage(screen.reader, 440));
        screen.stack->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.stack.get()));
        platform::TableView *table = screen.reader->outlets()->myQuranTable_outlet;
        QVERIFY(!table->verticalScrollBar()->isVisible());
        QVERIFY(table->contentSize().height() > table->height() + 200);
        QCOMPARE(table->contentOffset().y(), 0);

        QWidget *text = qobject_cast<ReadCell *>(table->cellForRowAtIndexPath({0, 0}))->readTextView_outlet;
        // A finger's slow path on the screen, from the middle of the text: the page follows it.
        QWidget *window = screen.stack.get();
        const QPoint from = text->mapTo(window, text->rect().center());
        QWidget *under = readertest::widgetAt(window, from);
        QVERIFY(under == text || text->isAncestorOf(under));
        testsupport::dragAcross(window, from, from - QPoint(10, 150), 5, 60);
        QVERIFY(testsupport::waitForScrollRest(table));
        QVERIFY2(qAbs(table->contentOffset().y() - 150) <= 30,
                 qPrintable(QString::number(table->contentOffset().y())));
        QCOMPARE(screen.reader->pageNumber, 440);

        QWheelEvent wheel(QPointF(100, 100), table->viewport()->mapToGlobal(QPointF(100, 100)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(table->viewport(), &wheel);
        QVERIFY(table->contentOffset().y() > 150);

        // The press gave the page the keyboard.
        QCOMPARE(QApplication::focusWidget(), table);
        const int before = table->contentOffset().y();
        QTest::keyClick(table, Qt::Key_PageDown);
        QCOMPARE(table->contentOffset().y(), before + table->viewport()->height());
        QTest::keyClick(table, Qt::Key_PageUp);
        QCOMPARE(table->contentOffset().y(), before);
        QCOMPARE(screen.reader->pageNumber, 440);
    }

    // Which verse lies at a point of the page's text, and where each verse is drawn.
    void verseQueries() {
        readertest::Screen screen = readertest::openReader(2);
        QVERIFY(readertest::waitForPage(screen.reader, 2));
        platform::TableView *table = screen.reader->outlets()->myQuranTable_outlet;
        auto *cell = qobject_cast<ReadCell *>(table->cellForRowAtIndexPath({0, 0}));
        QVERIFY(cell);
        platform::JustifiedTextView *text = cell->readTextView_outlet;
        const PageVerses &verses = screen.reader->pageVerses();
        QCOMPARE(text->textLayout()->runs().size(), verses.size());
        QRect previous;
        for (int verse = 0; verse < verses.size(); ++verse) {
            const QList<QRect> rects = text->rectsForKey(verse);
            QVERIFY2(!rects.isEmpty(), qPrintable(QString::number(verse)));
            for (const QRect &r : rects) {
                QVERIFY2(text->rect().adjusted(-1, 0, 1, 0).contains(r),
                         qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                        .arg(r.x())
                                        .arg(r.y())
                                        .arg(r.width())
                                        .arg(r.height())
                                        .arg(text->width())
                                        .arg(text->height())));
                QCOMPARE(text->keyAt(r.center()), verse);
            }
            // Verses follow one another down the page.
            if (previous.isValid())
                QVERIFY(rects.first().top() >= previous.top());
            previous = rects.first();
        }
        QCOMPARE(text->keyAt(QPoint(text->width() / 2, text->height() + 5)), -1);
        QCOMPARE(text->rectsForKey(999), QList<QRect>());
    }
};

QTEST_MAIN(JustificationTest)
#include "tst_justification.moc"
