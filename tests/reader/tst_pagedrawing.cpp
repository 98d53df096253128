// The page as it reaches the screen: dimmed by the brightness slider over the reader's own
// ground, the same as a fresh draw after a scroll, a turn or a closed panel; the titles band
// opaque above the page; each surah but the first and the ninth opened by its basmala line.
// Pictures are taken from the window's backing store (what the screen shows), not drawn anew.
#include "platform/Config.h"
#include "platform/JustifiedTextView.h"
#include "platform/Preferences.h"
#include "platform/Slider.h"
#include "reader/ReadCell.h"
#include "reader/VerseText.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/support/ClickThrough.h"

#include "ui_ReadControllerTarvel.h"

#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QWindow>
#include <QtTest>

using platform::Preferences;

namespace {

// What the screen shows of the window now.
QImage shownOnScreen(QWidget *window) {
    QCoreApplication::processEvents();
    return window->windowHandle()
        ->screen()
        ->grabWindow(window->winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// How far, on average, the pixels of an area stand from its ground: the ink of the page.
double inkOf(const QImage &image, const QRect &area, QColor ground) {
    double sum = 0;
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            sum += qAbs(c.red() - ground.red()) + qAbs(c.green() - ground.green()) +
                   qAbs(c.blue() - ground.blue());
            ++count;
        }
    return count ? sum / count : 0;
}

// Pixels that differ between two pictures of one size.
int differingPixels(const QImage &a, const QImage &b) {
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            n += p[x] != q[x];
    }
    return n;
}

} // namespace

class PageDrawingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<readertest::Home> m_home;

    static platform::TableView *table(ReadControllerTarvel *reader) {
        return reader->outlets()->myQuranTable_outlet;
    }

    // A reader opened afresh on the page, scrolled to the offset, as a relaunch shows it.
    QImage freshPicture(int page, int offset) {
        readertest::Screen fresh = readertest::openReader(page);
        if (!readertest::waitForPage(fresh.reader, page) || !testsupport::waitForStillness(fresh.stack.get()))
            return {};
        table(fresh.reader)->setContentOffset(QPoint(0, offset), false);
        QTest::qWait(50);
        return shownOnScreen(fresh.stack.get());
    }

private slots:
    void initTestCase() {
        m_home = std::make_unique<readertest::Home>();
        QVERIFY(readertest::makePageFonts({2, 3, 4, 50, 187, 582, 604}));
    }
    void init() {
        m_home->reset();
        QVERIFY(readertest::installPageFonts({2, 3, 4, 50, 187, 582, 604}));
    }

    void dimmedPageIsAFreshDraw_data() {
        QTest::addColumn<bool>("day");
        QTest::newRow("day") << true;
        QTest::newRow("night") << false;
    }
    void dimmedPageIsAFreshDraw() {
        QFETCH(bool, day);
        Preferences::standard().setString("Day", day ? "1" : "0");
        const QColor ground = day ? Qt::white : Qt::black;
        readertest::Screen screen = readertest::openReader(3);
        QVERIFY(readertest::waitForPage(screen.reader, 3));
        QWidget *window = screen.stack.get();
        QVERIFY(testsupport::waitForStillness(window));
        const Ui::ReadControllerTarvel *ui = screen.reader->outlets();
        const QRect page = table(screen.reader)->geometry();
        const double fullInk = inkOf(shownOnScreen(window), page, ground);

        // The slider dragged to its least, in the panel the bottom menu opens; a tap on the page
        // closes the panel and hides the menus.
        QVERIFY(readertest::showMenus(screen.reader));
        QVERIFY(testsupport::waitForStillness(window));
        QCOMPARE(testsupport::tap(ui->bottomOptionBtn2), QString());
        QVERIFY(testsupport::waitForStillness(window));
        testsupport::dragSlider(ui->brightnessSlider_outlet, 0.3);
        QCOMPARE(Preferences::standard().real("BrightnessValue"), 0.3);
        readertest::tapPage(screen.reader);
        QTRY_VERIFY(ui->topMenu_outlet->isHidden());
        QVERIFY(testsupport::waitForStillness(window));
        const QImage closed = shownOnScreen(window);
        const double dimInk = inkOf(closed, page, ground);
        QVERIFY2(dimInk < fullInk * 0.5 && dimInk > fullInk * 0.1,
                 qPrintable(QStringLiteral("ink %1 at 0.3, %2 at 1.0").arg(dimInk).arg(fullInk)));
        QCOMPARE(differingPixels(closed, freshPicture(3, 0)), 0);

        // A drag of the page up, and back a little: no trails of the glyphs.
        const QPoint from = page.center() + QPoint(0, page.height() / 4);
        testsupport::dragAcross(window, from, from - QPoint(0, 260), 10, 30);
        QVERIFY(testsupport::waitForScrollRest(table(screen.reader)));
        testsupport::dragAcross(window, from, from + QPoint(0, 90), 6, 30);
        QVERIFY(testsupport::waitForScrollRest(table(screen.reader)));
        const int offset = table(screen.reader)->contentOffset().y();
        QVERIFY(offset > 0);
        const QImage scrolled = shownOnScreen(window);
        QDir().mkpath(qEnvironmentVariable("QURAN_RENDER_DIR"));
        scrolled.save(qEnvironmentVariable("QURAN_RENDER_DIR") +
                      QStringLiteral("/dimmed_after_scroll_%1.png").arg(day ? "day" : "night"));
        QCOMPARE(differingPixels(scrolled, freshPicture(3, offset)), 0);

        // A turn by the arrow that points to the next page.
        QVERIFY(readertest::clickAndWaitForPage(screen.reader, ui->topLeftBtn_outlet, 4));
        QVERIFY(testsupport::waitForStillness(window));
        QTRY_COMPARE(table(screen.reader)->contentOffset().y(), 0);
        QCOMPARE(differingPixels(shownOnScreen(window), freshPicture(4, 0)), 0);
    }

    // The surah and juz titles stand on a band of the look's ground that the page never
    // scrolls into, and neither title is cut.
    void titlesBandIsOpaque_data() {
        QTest::addColumn<bool>("day");
        QTest::addColumn<QSize>("window");
        QTest::newRow("phone, day") << true << QSize(390, 844);
        QTest::newRow("phone, night") << false << QSize(390, 844);
        QTest::newRow("tablet, day") << true << QSize(768, 1024);
        QTest::newRow("tablet, night") << false << QSize(768, 1024);
    }
    void titlesBandIsOpaque() {
        QFETCH(bool, day);
        QFETCH(QSize, window);
        Preferences::standard().setString("Day", day ? "1" : "0");
        const QColor ground = day ? Qt::white : Qt::black;
        platform::Config::set(QStringLiteral("Idiom"),
                              window.width() >= 768 ? QStringLiteral("tablet") : QString());
        auto phoneAgain = qScopeGuard([] { platform::Config::set(QStringLiteral("Idiom"), QString()); });
        readertest::Screen screen = readertest::openReader(50);
        screen.stack->resize(window);
        QVERIFY(readertest::waitForPage(screen.reader, 50));
        QVERIFY(testsupport::waitForStillness(screen.stack.get()));
        const Ui::ReadControllerTarvel *ui = screen.reader->outlets();
        // Every juz name, and the surah title of every page's last verse, fits its label.
        QStringList juzNames;
        for (int page = 1; page <= 604; page += 20)
            juzNames << screen.reader->GetJuzNameFromPAge(page);
        juzNames << screen.reader->GetJuzNameFromPAge(604);
        for (const QString &name : std::as_const(juzNames)) {
            const QFontMetrics metrics(ui->juzzTopLabel_outlet->font());
            const QRect ink = metrics.tightBoundingRect(name);
            const int baseline =
                (ui->juzzTopLabel_outlet->height() - metrics.height()) / 2 + metrics.ascent();
            QVERIFY2(baseline + ink.top() >= 0 &&
                         baseline + ink.bottom() < ui->juzzTopLabel_outlet->height() &&
                         ink.width() <= ui->juzzTopLabel_outlet->width(),
                     qPrintable(name));
        }
        for (QLabel *title : {ui->surahTopLabel_outlet, ui->juzzTopLabel_outlet}) {
            QVERIFY(title->isVisible());
            // Its letters lie inside it (a centred line box taller than the label stands out of
            // it at both ends, and what stands out is cut), and nothing lies over it.
            const QFontMetrics metrics(title->font());
            const QRect ink = metrics.tightBoundingRect(title->text());
            const int baseline = (title->height() - metrics.height()) / 2 + metrics.ascent();
            QVERIFY2(baseline + ink.top() >= 0 && baseline + ink.bottom() < title->height(),
                     qPrintable(QStringLiteral("%1: ink from %2 to %3 in %4")
                                    .arg(title->objectName())
                                    .arg(baseline + ink.top())
                                    .arg(baseline + ink.bottom())
                                    .arg(title->height())));
            const QRect onWindow(title->mapTo(screen.stack.get(), QPoint(0, 0)), title->size());
            QVERIFY2(
                !onWindow.intersects(table(screen.reader)
                                         ->geometry()
                                         .translated(screen.reader->mapTo(screen.stack.get(), QPoint(0, 0)))),
                qPrintable(title->objectName()));
        }
        // The band is the same before and after the page is dragged up under it.
        const QRect band(0, 0, screen.reader->width(), table(screen.reader)->y());
        const QImage before = shownOnScreen(screen.stack.get()).copy(band);
        const QRect page = table(screen.reader)->geometry();
        const QPoint from = page.center();
        testsupport::dragAcross(screen.stack.get(), from, from - QPoint(0, 300), 10, 30);
        QVERIFY(testsupport::waitForScrollRest(table(screen.reader)));
        QVERIFY(table(screen.reader)->contentOffset().y() > 0);
        const QImage after = shownOnScreen(screen.stack.get()).copy(band);
        QCOMPARE(differingPixels(before, after), 0);
        // Of the look's ground wherever no title or arrow is drawn.
        QCOMPARE(after.pixelColor(band.width() / 2, 1), ground);
        readertest::render(screen.stack.get(), QStringLiteral("titles_%1_%2x%3")
                                                   .arg(day ? "day" : "night")
                                                   .arg(window.width())
                                                   .arg(window.height()));
    }

    // Every surah but the first and the ninth opens under its banner with the basmala on a line
    // of its own, centred, in the page's font, tied to no verse.
    void basmalaUnderBanners_data() {
        QTest::addColumn<int>("pageNumber");
        QTest::addColumn<QList<bool>>("basmalas"); // per section
        QTest::newRow("1: it is the first verse") << 1 << QList<bool>{false};
        QTest::newRow("2: al-Baqara") << 2 << QList<bool>{true};
        QTest::newRow("50: Al Imran") << 50 << QList<bool>{true};
        QTest::newRow("187: at-Tawba has none") << 187 << QList<bool>{false};
        QTest::newRow("582: an-Naba") << 582 << QList<bool>{true};
        QTest::newRow("604: three surahs") << 604 << QList<bool>{true, true, true};
    }
    void basmalaUnderBanners() {
        QFETCH(int, pageNumber);
        QFETCH(QList<bool>, basmalas);
        for (const bool day : {true, false}) {
            Preferences::standard().setString("Day", day ? "1" : "0");
            readertest::Screen screen = readertest::openReader(pageNumber);
            QVERIFY(readertest::waitForPage(screen.reader, pageNumber));
            platform::TableView *page = table(screen.reader);
            QCOMPARE(page->numberOfSections(), basmalas.size());
            for (int section = 0; section < basmalas.size(); ++section) {
                page->scrollToRowAtIndexPath({section, 0}, platform::TableView::ScrollPosition::Top, false);
                auto *cell = qobject_cast<ReadCell *>(page->cellForRowAtIndexPath({section, 0}));
                QVERIFY(cell);
                platform::JustifiedTextView *text = cell->readTextView_outlet;
                const auto &lead = text->leadLine();
                QCOMPARE(bool(lead), basmalas[section]);
                if (!lead)
                    continue;
                QCOMPARE(lead->lines().size(), 1);
                QCOMPARE(lead->text(), versetext::basmalaText());
                QCOMPARE(lead->runs().first().font.family(), versetext::pageFontName(pageNumber));
                QCOMPARE(lead->runs().first().key, -1);
                // The row holds the line and the verses under it.
                QCOMPARE(page->rectForRowAtIndexPath({section, 0}).height(), text->sizeHint().height());
                // A tap on it reaches no verse.
                QCOMPARE(text->keyAt(QPoint(text->width() / 2,
                                            text->contentsMargins().top() + text->leadLineHeight() / 2)),
                         -1);
                QVERIFY(text->keyAt(QPoint(text->width() / 2, text->contentsMargins().top() +
                                                                  text->leadLineHeight() + 10)) >= 0);
            }
            page->setContentOffset(QPoint(0, 0), false);
            QVERIFY(testsupport::waitForStillness(screen.stack.get()));
            readertest::render(
                screen.stack.get(),
                QStringLiteral("basmala_page%1_%2").arg(pageNumber).arg(day ? "day" : "night"));
        }
    }
};

QTEST_MAIN(PageDrawingTest)
#include "tst_pagedrawing.moc"
