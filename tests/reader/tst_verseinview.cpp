// Keeping the recited verse in view without the reader: how far to scroll for a verse, where a
// verse lies in its row by the lengths of the verses.
#include "reader/VerseInView.h"

#include <QtTest>

// Tests the two verseinview functions as plain functions over table rows, without any widgets.
// offsetShowing is called with a 500-high view whose offset can go up to 2000, and returns the
// offset that shows a verse's rectangle given the offset intended. estimateInRow splits a row's
// height among verses by their letter counts and then grows the chosen verse by the room above and
// below.
class VerseInViewTest : public QObject {
    Q_OBJECT

private slots:
    // A view 500 high over a page that can scroll to 2000.
    void offsetShowing_data() {
        QTest::addColumn<QRect>("verse");
        QTest::addColumn<int>("intended");
        QTest::addColumn<int>("offset");
        QTest::newRow("in view: stays") << QRect(0, 100, 300, 200) << 0 << 0;
        // The verse runs from 400 to 600, past the view's end at 500, so the offset moves to its
        // start.
        QTest::newRow("ends below: its start to the top") << QRect(0, 400, 300, 200) << 0 << 400;
        // The intended view runs from 750 to 1250, so a verse starting at 700 is above it and the
        // offset becomes 700.
        QTest::newRow("starts above: its start to the top") << QRect(0, 700, 300, 100) << 750 << 700;
        QTest::newRow("far below") << QRect(0, 1500, 300, 300) << 0 << 1500;
        // A verse from 5 to 305 is already inside the view at 0, so nothing moves.
        QTest::newRow("after a turn, the first verse at the top") << QRect(0, 5, 300, 300) << 0 << 0;
        // A verse from 105 to 1005 cannot fit in 500, but the intended offset of 100 already shows
        // its start, so it stays.
        QTest::newRow("taller than the view, starting near the top: stays")
            << QRect(0, 105, 300, 900) << 100 << 100;
        QTest::newRow("taller than the view, starting low: to the top")
            << QRect(0, 400, 300, 900) << 0 << 400;
        // A wanted offset of 2300 is clamped to the page's limit of 2000.
        QTest::newRow("near the end: as far as the page goes") << QRect(0, 2300, 300, 150) << 0 << 2000;
        // A negative intended offset is clamped up to 0.
        QTest::newRow("an intended offset above the page") << QRect(0, 100, 300, 100) << -50 << 0;
        // A null rectangle leaves the intended offset unchanged.
        QTest::newRow("no verse: where the page goes") << QRect() << 300 << 300;
    }
    void offsetShowing() {
        QFETCH(QRect, verse);
        QFETCH(int, intended);
        QFETCH(int, offset);
        QCOMPARE(verseinview::offsetShowing(verse, intended, 500, 2000), offset);
    }

    void estimateInRow_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("above");
        QTest::addColumn<int>("below");
        QTest::addColumn<QRect>("place");
        // A row at 100, 1000 high, with verses of 100, 300 and 600 letters.
        QTest::newRow("first") << 0 << 0 << 0 << QRect(0, 100, 280, 100);
        // The three verses have 1000 letters in a 1000-high row, so one letter is one pixel. Verse
        // 1 therefore starts at 100 + 100 = 200 and is 300 high.
        QTest::newRow("middle") << 1 << 0 << 0 << QRect(0, 200, 280, 300);
        QTest::newRow("last") << 2 << 0 << 0 << QRect(0, 500, 280, 600);
        // The first verse spans 100 to 200; growing it 50 up and 60 down gives 50 to 260. The top
        // is held at the row's 100, so the rectangle is 160 high.
        QTest::newRow("with room, kept in the row") << 0 << 50 << 60 << QRect(0, 100, 280, 160);
        // The last verse spans 500 to 1100; growing it gives 450 to 1160. The bottom is held at
        // the row's end of 1100, so the rectangle is 650 high.
        QTest::newRow("last with room") << 2 << 50 << 60 << QRect(0, 450, 280, 650);
        // An index past the last verse gives a null rectangle.
        QTest::newRow("no such verse") << 3 << 0 << 0 << QRect();
    }
    void estimateInRow() {
        QFETCH(int, index);
        QFETCH(int, above);
        QFETCH(int, below);
        QFETCH(QRect, place);
        QCOMPARE(verseinview::estimateInRow(QRect(0, 100, 280, 1000), {100, 300, 600}, index, above, below),
                 place);
    }
};

QTEST_MAIN(VerseInViewTest)
#include "tst_verseinview.moc"
