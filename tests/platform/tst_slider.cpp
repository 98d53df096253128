// A slider over real numbers: its value stays inside the range, and only the user's moves are
// reported.
#include "platform/Slider.h"

#include <QSignalSpy>
#include <QtTest>

class SliderTest : public QObject {
    Q_OBJECT
private slots:
    void range() {
        platform::Slider slider;
        QSignalSpy changed(&slider, &platform::Slider::userChangedValue);
        slider.setMinimumValue(0.3);
        slider.setMaximumValue(1.0);
        slider.setValue(5);
        QCOMPARE(slider.value(), 1.0);
        slider.setValue(0.05);
        QCOMPARE(slider.value(), 0.3);
        slider.setValue(0.65);
        QCOMPARE(slider.value(), 0.65);
        QCOMPARE(changed.size(), 0);

        QTest::keyClick(&slider, Qt::Key_End);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toDouble(), 1.0);
        QTest::keyClick(&slider, Qt::Key_Home);
        QCOMPARE(slider.value(), 0.3);

        // A range narrowed under the value takes the value with it.
        slider.setMinimumValue(25);
        QCOMPARE(slider.maximumValue(), 25.0);
        QCOMPARE(slider.value(), 25.0);
    }
};

QTEST_MAIN(SliderTest)
#include "tst_slider.moc"
