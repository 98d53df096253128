// A fitting label draws its text smaller when the label is too narrow for it, down to its least
// share of its font's size, and at its font's size again once there is room; its font stays
// the one set.
#include "platform/FittingLabel.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>
#include <QtTest>

using platform::FittingLabel;

namespace {

int drawnWidth(const FittingLabel &label) {
    return QFontMetrics(label.fittedFont()).horizontalAdvance(label.text());
}

// How far across the label its text is drawn, from the first to the last column with ink.
int inkWidth(FittingLabel &label) {
    const QImage image = label.grab().toImage();
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100 && qAlpha(image.pixel(x, y)) > 200) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
    return right - left + 1;
}

} // namespace

class FittingLabelTest : public QObject {
    Q_OBJECT

private slots:
    void shrinksToItsWidthAndGrowsBack_data() {
        QTest::addColumn<bool>("inPixels");
        QTest::newRow("points") << false;
        QTest::newRow("pixels") << true;
    }
    void shrinksToItsWidthAndGrowsBack() {
        QFETCH(bool, inPixels);
        FittingLabel label;
        label.setStyleSheet(QStringLiteral("background: white; color: black;"));
        QFont font = label.font();
        if (inPixels)
            font.setPixelSize(40);
        else
            font.setPointSize(30);
        label.setFont(font);
        label.setAlignment(Qt::AlignCenter);
        label.setText(QStringLiteral("Al-Fatihah, the Opening"));
        label.resize(2000, 80);
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        QCOMPARE(label.fittedFont(), font);
        const int whole = drawnWidth(label);

        label.resize(whole * 2 / 3, 80);
        QVERIFY(drawnWidth(label) <= label.width());
        QVERIFY(drawnWidth(label) >= label.width() * 8 / 10); // no smaller than it needs to be
        QVERIFY(inkWidth(label) < label.width() - 2);         // drawn whole, not cut at the sides
        QCOMPARE(label.font(), font);

        label.resize(2000, 80);
        QCOMPARE(label.fittedFont(), font);
    }

    // A text set later is fitted too; no share below the least is taken.
    void fitsANewTextAndKeepsItsLeast() {
        FittingLabel label;
        QFont font = label.font();
        font.setPixelSize(40);
        label.setFont(font);
        label.setMinimumScaleFactor(0.5);
        label.resize(200, 60);
        label.setText(QStringLiteral("Surah"));
        QVERIFY(drawnWidth(label) <= label.width());
        label.setText(QStringLiteral("A name far longer than any title bar could hold at any size"));
        QCOMPARE(label.fittedFont().pixelSize(), 20);
    }

    // In a row with a button that must show its whole text, the label takes the room left and
    // fits its text there.
    void takesTheRoomALayoutLeaves() {
        QWidget row;
        auto *layout = new QHBoxLayout(&row);
        auto *button = new QPushButton(QStringLiteral("Reading reminder"));
        button->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        auto *label = new FittingLabel;
        QFont font = label->font();
        font.setPixelSize(17);
        label->setFont(font);
        label->setMinimumScaleFactor(0.75);
        label->setText(QStringLiteral("10:30 PM"));
        layout->addWidget(button);
        layout->addWidget(label);
        const int whole = QFontMetrics(font).horizontalAdvance(label->text());
        row.resize(button->sizeHint().width() + whole * 9 / 10 + 2 * layout->spacing() +
                       layout->contentsMargins().left() + layout->contentsMargins().right(),
                   60);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QVERIFY(button->width() >= button->sizeHint().width());
        QVERIFY2(drawnWidth(*label) <= label->width(),
                 qPrintable(QStringLiteral("%1 in %2").arg(drawnWidth(*label)).arg(label->width())));
        QCOMPARE(label->text(), QStringLiteral("10:30 PM"));
    }
};

QTEST_MAIN(FittingLabelTest)
#include "tst_fittinglabel.moc"
