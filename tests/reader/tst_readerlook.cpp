// The page reader's menus and panels as a user meets them, in both looks: every control in
// sight is at least 44 px either way and drawn in the application's look, and the surah picker
// takes the look's ground, ink and tall rows, at night too.
#include "tests/reader/ReaderFixture.h"

#include "platform/Look.h"
#include "platform/PickerView.h"
#include "platform/Preferences.h"
#include "tests/support/ClickThrough.h"
#include "tests/support/LookCheck.h"
#include "ui_ReadControllerTarvel.h"

#include <QAbstractButton>
#include <QScrollBar>
#include <QtTest>

namespace {

bool near(const QColor &a, const QColor &b) {
    return qAbs(a.red() - b.red()) <= 3 && qAbs(a.green() - b.green()) <= 3 && qAbs(a.blue() - b.blue()) <= 3;
}

// The colour a button is filled with as its panel shows it, inside its edge at half its height.
QColor fillOf(QAbstractButton *button) {
    return button->parentWidget()->grab(button->geometry()).toImage().pixelColor(8, button->height() / 2);
}

// The chosen button filled, the other outlined over its panel's ground.
bool showsChoice(QAbstractButton *chosen, QAbstractButton *other) {
    const QColor ground = other->parentWidget()->grab().toImage().pixelColor(2, 2);
    return !near(fillOf(chosen), ground) && near(fillOf(other), ground);
}

} // namespace

class TstReaderLook : public QObject {
    Q_OBJECT
    std::unique_ptr<readertest::Home> m_home;

private slots:
    void initTestCase() {
        m_home = std::make_unique<readertest::Home>();
        QVERIFY(readertest::makePageFonts({2, 3, 4}));
    }
    void init() {
        m_home->reset();
        QVERIFY(readertest::installPageFonts({2, 3, 4}));
        readertest::fillOtherPages({2, 3, 4});
    }

    void menusAndPanelsAreLargeAndInTheLook_data() {
        QTest::addColumn<bool>("day");
        QTest::newRow("day") << true;
        QTest::newRow("night") << false;
    }
    void menusAndPanelsAreLargeAndInTheLook() {
        QFETCH(bool, day);
        platform::Preferences::standard().setString(QStringLiteral("Day"),
                                                    day ? QStringLiteral("1") : QStringLiteral("0"));
        const QString look = day ? QStringLiteral("day") : QStringLiteral("night");
        readertest::Screen screen = readertest::openReader(3);
        QVERIFY(readertest::waitForPage(screen.reader, 3));
        const Ui::ReadControllerTarvel *ui = screen.reader->outlets();
        QVERIFY(readertest::showMenus(screen.reader));
        QVERIFY(testsupport::waitForStillness(screen.reader));
        const int least = platform::look::kTouchTarget;
        for (QWidget *menu : {ui->topMenu_outlet, ui->bottomMenu_outlet}) {
            const QStringList faults = testsupport::faultyControls(menu, least);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        }
        const QList<QWidget *> options = {ui->bottomOptionBtn1, ui->bottomOptionBtn2, ui->bottomOptionBtn3,
                                          ui->bottomOptionBtn4};
        const QList<QWidget *> panels = {ui->audioChooseView_outlet, ui->fontChooseView_outlet,
                                         ui->modeChooseView_outlet, ui->navigateChooseView_outlet};
        for (int i = 0; i < options.size(); ++i) {
            TAP_CENTRE(options[i]);
            QTRY_VERIFY(panels[i]->isVisible());
            QVERIFY(testsupport::waitForStillness(screen.reader));
            const QStringList faults = testsupport::faultyControls(panels[i], least);
            QVERIFY2(faults.isEmpty(), qPrintable(panels[i]->objectName() + QStringLiteral(":\n") +
                                                  faults.join(QLatin1Char('\n'))));
            QVERIFY(readertest::render(
                screen.stack.get(), QStringLiteral("look_reader_%1_%2").arg(panels[i]->objectName(), look)));
        }

        // The look that holds is filled, the other outlined over the panel's ground; a tap on the
        // other turns them round.
        TAP_CENTRE(ui->bottomOptionBtn3);
        QTRY_VERIFY(ui->modeChooseView_outlet->isVisible());
        QVERIFY(testsupport::waitForStillness(screen.reader));
        QAbstractButton *chosen = day ? ui->dayBtn_outlet : ui->nightBtn_outlet;
        QAbstractButton *other = day ? ui->nightBtn_outlet : ui->dayBtn_outlet;
        QVERIFY(showsChoice(chosen, other));
        QSignalSpy reloaded(screen.reader, &ReadControllerTarvel::pageTableReloaded);
        TAP_CENTRE(other);
        QVERIFY(!reloaded.isEmpty() || reloaded.wait(5000));
        QCOMPARE(platform::Preferences::standard().string(QStringLiteral("Day")),
                 day ? QStringLiteral("0") : QStringLiteral("1"));
        QVERIFY(showsChoice(other, chosen));
        reloaded.clear();
        TAP_CENTRE(chosen);
        QVERIFY(!reloaded.isEmpty() || reloaded.wait(5000));
        QVERIFY(showsChoice(chosen, other));
        TAP_CENTRE(ui->bottomOptionBtn4);
        QTRY_VERIFY(ui->navigateChooseView_outlet->isVisible());

        // The picker shown last: in the look's surface and ink, its rows tall enough to touch.
        platform::PickerView *picker = ui->pickerView_outlet;
        const platform::look::Palette &palette =
            platform::look::palette(day ? platform::look::Scheme::Day : platform::look::Scheme::Night);
        QVERIFY(!picker->verticalScrollBar()->isVisible());
        const QImage shown = picker->viewport()->grab().toImage();
        QVERIFY(near(shown.pixelColor(2, 2), palette.surface) ||
                near(shown.pixelColor(2, shown.height() - 3), palette.surface));
        const QRect row = picker->visualItemRect(picker->item(0));
        QVERIFY2(row.height() >= least, qPrintable(QString::number(row.height())));
        // Some of the rows' text is drawn in the look's ink.
        bool inked = false;
        const int unselected = picker->selectedRowInComponent() == 0 ? 1 : 0;
        picker->scrollToItem(picker->item(unselected));
        const QRect text = picker->visualItemRect(picker->item(unselected));
        const QImage rows = picker->viewport()->grab(text).toImage();
        for (int y = 0; y < rows.height() && !inked; ++y)
            for (int x = 0; x < rows.width() && !inked; ++x)
                inked = near(rows.pixelColor(x, y), palette.ink);
        QVERIFY(inked);
    }
};

QTEST_MAIN(TstReaderLook)
#include "tst_readerlook.moc"
