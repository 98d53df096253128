// The page's justified lines, as the reader lays them out in the real page fonts: every word keeps
// the glyph positions the font gives it when shaped alone, the extra width of a line goes only
// into the gaps between its words (all of them alike), and full lines reach both edges of the
// text column, which follows the window's width. The layout also answers which verse lies at a
// point and where a verse is.
#include "platform/Config.h"
#include "platform/HttpClient.h"
#include "platform/JustifiedTextView.h"
#include "platform/Preferences.h"
#include "reader/ReadCell.h"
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

// The same runs set by Qt as a ragged paragraph: right-aligned, nothing stretched.
struct Natural {
    std::unique_ptr<QTextLayout> layout;
    explicit Natural(const JustifiedTextLayout &justified) : layout(new QTextLayout(justified.text())) {
        QList<QTextLayout::FormatRange> formats;
        for (int run = 0; run < justified.runs().size(); ++run) {
            QTextLayout::FormatRange range;
            range.start = justified.runStart(run);
            range.length = int(justified.runs()[run].text.size());
            range.format.setFont(justified.runs()[run].font);
            formats.append(range);
        }
        layout->setFont(justified.runs().first().font);
        layout->setFormats(formats);
        QTextOption option(Qt::AlignRight | Qt::AlignAbsolute);
        option.setTextDirection(Qt::RightToLeft);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine())
            line.setLineWidth(justified.width());
        layout->endLayout();
    }
};

QList<std::shared_ptr<const JustifiedTextLayout>> sectionLayouts(ReadControllerTarvel *reader) {
    QList<std::shared_ptr<const JustifiedTextLayout>> layouts;
    platform::TableView *table = reader->outlets()->myQuranTable_outlet;
    for (int section = 0; section < table->numberOfSections(); ++section) {
        auto *cell = qobject_cast<ReadCell *>(table->cellForRowAtIndexPath({section, 0}));
        if (cell && cell->readTextView_outlet->textLayout())
            layouts.append(cell->readTextView_outlet->textLayout());
    }
    return layouts;
}

} // namespace

class JustificationTest : public QObject {
    Q_OBJECT

    std::unique_ptr<readertest::Home> m_home;

private slots:
    void initTestCase() {
        m_home = std::make_unique<readertest::Home>();
        QVERIFY(readertest::makePageFonts({2, 440}));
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
        int justifiedLines = 0;
        for (const auto &layout : layouts) {
            QCOMPARE(layout->width(), qreal(column));
            QVERIFY(!layout->text().contains(QLatin1Char(' ')));
            QCOMPARE(layout->runs().first().font.pointSize(), size);
            const Natural natural(*layout);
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
                    const Shape alone = shapedAlone(word, layout->runs()[piece.run].font);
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

    // A section is laid out once: a new look only recolours it (the user picks the day look in
    // the menus); a new text size or column width lays it out again.
    void laidOutOnce() {
        readertest::Screen screen = readertest::openReader(2);
        QVERIFY(readertest::waitForPage(screen.reader, 2));
        ReadControllerTarvel *reader = screen.reader;
        const Ui::ReadControllerTarvel *ui = reader->outlets();
        const auto first = sectionLayouts(reader);
        QVERIFY(!first.isEmpty());
        QCOMPARE(first.first()->runs().first().color, QColor(Qt::white));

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
        QCOMPARE(day.first()->runs().first().color, QColor(Qt::black));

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
