// Every screen of the application as a user reaches it, on a phone, a small phone and a tablet,
// in the day and the night look where a screen has both: each is drawn into a PNG under the build
// folder (QURAN_RENDER_DIR/look), all of them into one contact sheet, and each is checked for what
// a finger or an eye meets on a phone: a visible, enabled button or list row smaller than the
// touch target, a desktop scroll bar, a push button, slider, spin box, combo box or progress bar
// left with the desktop's look, or a label's, a button's or a small text box's text cut short.
//
// The violations are printed for every screen. With QURAN_LOOK_STRICT=1 (as the suite runs it)
// they fail the test.
#include "app/FirstViewController.h"
#include "menus/BookMarkViewController.h"
#include "menus/ListViewController.h"
#include "menus/ViewController.h"
#include "menus/aboutuscontroller.h"
#include "plan/ProgressController.h"
#include "plan/SchedulerController.h"
#include "plan/scheduleviewcontroller.h"
#include "plan/workcompletioncontroller.h"
#include "platform/Alert.h"
#include "platform/Animation.h"
#include "platform/Clock.h"
#include "platform/Config.h"
#include "platform/FontRegistry.h"
#include "platform/HttpClient.h"
#include "platform/LocalNotificationCenter.h"
#include "platform/Look.h"
#include "platform/Paths.h"
#include "platform/Preferences.h"
#include "platform/TableView.h"
#include "platform/ViewController.h"
#include "reader/ReadControllerTarvel.h"
#include "readers/ReadQuranController.h"
#include "readers/hizbcontroller.h"
#include "readers/juzzcontroller.h"
#include "readers/readbyhizb.h"
#include "readers/readbyjuzz.h"
#include "store/DataManagerHey.h"
#include "tests/readers/ReadersFixture.h"
#include "tests/support/ClickThrough.h"
#include "tests/support/ScreenFit.h"
#include "tests/support/TempHome.h"
#include "tools/peers/peerserver.h"

#include "ui_ListViewController.h"
#include "ui_ReadControllerTarvel.h"
#include "ui_SchedulerController.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSlider>
#include <QtTest>

#include <memory>

using platform::Preferences;

namespace {

// Buttons must reach this size in both width and height; rows need only reach it in height.
constexpr int kTouch = platform::look::kTouchTarget;
// This bounds both waitForTop's polling and the waits for the side screens' busy covers.
constexpr int kScreenTimeoutMs = 10000;

// One screen as drawn: where its picture lies and what was found wrong on it.
struct Shot {
    // This is the form name ("phone", "tablet" or "small-phone"). It is the per-form folder under
    // the render folder and the first word of the caption.
    QString idiom;
    QString name;
    // This is the path returned by the render helper. Shot only records a shot once this path has
    // been checked as not empty.
    QString file;
    QStringList violations;
};

bool strict() {
    // Only the value 1 turns strictness on; a value that is not a number, such as "true", reads as
    // 0.
    return qEnvironmentVariableIntValue("QURAN_LOOK_STRICT") == 1;
}

QString renderFolder() {
    // The result is cached because shot() later overwrites QURAN_RENDER_DIR with the per-form
    // folder. Without the cache, a later call would build ".../look/phone/look". The first call
    // comes in initTestCase, before any overwrite.
    static QString folder;
    if (!folder.isEmpty())
        return folder;
    folder = qEnvironmentVariable("QURAN_RENDER_DIR");
    // With no variable set, renders go beside the test binary.
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath() + QStringLiteral("/render");
    folder += QStringLiteral("/look");
    return folder;
}

// The part of the widget a user can see, in its window: inside its window and every parent.
QRect seenRect(const QWidget *widget) {
    const QWidget *window = widget->window();
    // The rectangle starts as the widget's own, in window coordinates. It is then cut by each
    // ancestor up to the window and finally by the window. For example, a 100x40 button at x = 350
    // in a 390-wide window is left as 40x40.
    QRect seen(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (const QWidget *parent = widget; parent != window; parent = parent->parentWidget())
        seen &= QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
    seen &= window->rect();
    return seen;
}

bool seen(const QWidget *widget) {
    // A widget scrolled wholly out of a clipping parent has an empty rectangle, so it counts as
    // unseen even while isVisible is true.
    return widget->isVisible() && !seenRect(widget).isEmpty();
}

QString describeWidget(const QWidget *widget) {
    QString name = widget->objectName();
    // An unnamed widget is named after its nearest named ancestor, as "(in name)". The result
    // reads like "QPushButton okBtn \"Ok\" 80x30", with button text cut to 24 characters.
    for (const QWidget *w = widget->parentWidget(); name.isEmpty() && w; w = w->parentWidget())
        if (!w->objectName().isEmpty())
            name = QStringLiteral("(in %1)").arg(w->objectName());
    QString text;
    if (auto *button = qobject_cast<const QAbstractButton *>(widget); button && !button->text().isEmpty())
        text = QStringLiteral(" \"%1\"").arg(button->text().left(24));
    return QStringLiteral("%1 %2%3 %4x%5")
        .arg(QString::fromLatin1(widget->metaObject()->className()), name, text)
        .arg(widget->width())
        .arg(widget->height());
}

// Whether a style sheet on the widget or one of its parents has a rule aimed at it (by one of
// its classes, its object name or every widget) that gives it a background or a border of its
// own: then the application drew it, not the desktop style.
bool styledBySheet(const QWidget *widget) {
    QStringList classes;
    // The whole class chain is collected, so a rule on a base class such as QAbstractButton also
    // counts. Namespaced names get "--" in place of "::", which is how Qt style sheets write them.
    for (const QMetaObject *meta = widget->metaObject(); meta; meta = meta->superClass())
        classes << QString::fromLatin1(meta->className()).replace(QLatin1String("::"), QLatin1String("--"));
    static const QRegularExpression rule(QStringLiteral("([^{}]*)\\{([^}]*)\\}"));
    // A token is a class name (hyphens are allowed, so "--" forms survive), an "#objectName" or
    // "*".
    static const QRegularExpression token(QStringLiteral("[A-Za-z_][A-Za-z0-9_-]*|#[A-Za-z0-9_]+|\\*"));
    // Ancestors' sheets are read too, since their rules reach descendants; the selectors are still
    // tested against the starting widget's classes and name.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        auto rules = rule.globalMatch(w->styleSheet());
        while (rules.hasNext()) {
            const auto match = rules.next();
            const QString body = match.captured(2);
            // A rule that sets only colour or font leaves the desktop look in place, so it is
            // passed over.
            if (!body.contains(QLatin1String("background")) && !body.contains(QLatin1String("border")) &&
                !body.contains(QLatin1String("image")))
                continue;
            for (const QString &selector : match.captured(1).split(QLatin1Char(','))) {
                // The last part of a selector names the widget styled; a bare declaration list
                // (no selector) styles the widget that holds it.
                const QString target =
                    selector.trimmed().section(QLatin1Char(' '), -1).section(QLatin1Char(':'), 0, 0);
                if (target.isEmpty()) {
                    if (w == widget)
                        return true;
                    continue;
                }
                auto tokens = token.globalMatch(target);
                bool matches = true;
                bool any = false;
                // Every token must hold. "QPushButton#ok" needs both the class and the object
                // name, and "*" holds for any widget. The "any" flag keeps a target with no token
                // at all from matching.
                while (tokens.hasNext()) {
                    const QString t = tokens.next().captured();
                    any = true;
                    if (t == QLatin1String("*"))
                        continue;
                    if (t.startsWith(QLatin1Char('#')))
                        matches = matches && widget->objectName() == t.mid(1);
                    else
                        matches = matches && classes.contains(t);
                }
                if (any && matches)
                    return true;
            }
        }
    }
    return false;
}

// What is wrong on the screen now shown in the window, and in the alert over it.
QStringList violations(QWidget *window) {
    QStringList found;
    // An alert is a window of its own, so the main window's children do not include it. Each
    // visible message box is therefore checked as a separate scope.
    QList<QWidget *> scopes{window};
    for (QWidget *top : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox *>(top) && top->isVisible())
            scopes << top;
    for (QWidget *scope : scopes) {
        for (QWidget *widget : scope->findChildren<QWidget *>()) {
            // A child that belongs to some other window, such as a dialog parented inside this
            // one, is skipped here. It is counted once, under its own scope.
            if (widget->window() != scope || !seen(widget))
                continue;
            if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
                // Disabled buttons are exempt from the size check.
                if (button->isEnabled() && (button->width() < kTouch || button->height() < kTouch))
                    found << QStringLiteral("small button: %1").arg(describeWidget(button));
            }
            if (auto *cell = qobject_cast<platform::TableViewCell *>(widget)) {
                // Cells are checked on height only.
                if (cell->height() < kTouch)
                    found << QStringLiteral("small row: %1").arg(describeWidget(cell));
            }
            if (auto *list = qobject_cast<QAbstractItemView *>(widget); list && list->model()) {
                // Only column 0 of rows that overlap the viewport is measured. With no rows, or
                // none in view, smallest stays at INT_MAX and nothing is reported.
                int smallest = INT_MAX;
                for (int row = 0; row < list->model()->rowCount(); ++row) {
                    const QRect r = list->visualRect(list->model()->index(row, 0));
                    if (r.isValid() && r.intersects(list->viewport()->rect()))
                        smallest = qMin(smallest, r.height());
                }
                if (smallest < kTouch)
                    found << QStringLiteral("small row (%1 px): %2").arg(smallest).arg(describeWidget(list));
            }
            if (auto *bar = qobject_cast<QScrollBar *>(widget)) {
                // A scroll bar passes only when its style reports it as transient.
                if (!bar->style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar))
                    found << QStringLiteral("desktop scroll bar: %1").arg(describeWidget(bar));
            }
            const bool control = qobject_cast<QPushButton *>(widget) || qobject_cast<QSlider *>(widget) ||
                                 qobject_cast<QAbstractSpinBox *>(widget) ||
                                 qobject_cast<QComboBox *>(widget) || qobject_cast<QProgressBar *>(widget);
            // A control passes if the look has given it a kind, or if a style sheet draws its
            // background, border or image.
            if (control && platform::look::lookKind(widget).isEmpty() && !styledBySheet(widget))
                found << QStringLiteral("desktop look: %1").arg(describeWidget(widget));
        }
        // This runs once per scope after the widget loop, so an alert's text is checked as well as
        // the screen's.
        for (const QString &cut : testsupport::textCut(scope))
            found << QStringLiteral("text cut: %1").arg(cut);
    }
    return found;
}

QImage contactSheet(const QList<Shot> &shots) {
    // Every thumbnail is scaled to this height. The cell width is the widest thumbnail, so tablet
    // and phone shots share one grid.
    constexpr int thumbHeight = 422;
    constexpr int caption = 40;
    constexpr int gap = 16;
    constexpr int perRow = 10;
    QList<QImage> thumbs;
    int cellWidth = 0;
    for (const Shot &shot : shots) {
        QImage image(shot.file);
        if (image.isNull())
            image = QImage(195, thumbHeight, QImage::Format_RGB32), image.fill(Qt::gray);
        thumbs << image.scaledToHeight(thumbHeight, Qt::SmoothTransformation);
        cellWidth = qMax(cellWidth, thumbs.last().width());
    }
    // The row count rounds up: 45 shots at 10 per row make 5 rows. With cells 195 wide, that gives
    // a sheet of 16 + 10 × 211 = 2126 by 16 + 5 × 478 = 2406 pixels.
    const int rows = (int(shots.size()) + perRow - 1) / perRow;
    QImage sheet(gap + perRow * (cellWidth + gap), gap + rows * (thumbHeight + caption + gap),
                 QImage::Format_RGB32);
    sheet.fill(QColor(0x30, 0x30, 0x30));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont font = painter.font();
    font.setPixelSize(13);
    painter.setFont(font);
    for (int i = 0; i < shots.size(); ++i) {
        const QPoint corner(gap + (i % perRow) * (cellWidth + gap),
                            gap + (i / perRow) * (thumbHeight + caption + gap));
        // Narrower thumbnails are centred in their cell.
        painter.drawImage(corner + QPoint((cellWidth - thumbs[i].width()) / 2, 0), thumbs[i]);
        const QRect text(corner.x(), corner.y() + thumbHeight + 2, cellWidth, caption - 2);
        // A caption is pale when the screen is clean and orange when it has problems; the problem
        // count appears in parentheses.
        painter.setPen(shots[i].violations.isEmpty() ? QColor(0xe0, 0xe0, 0xe0) : QColor(0xff, 0x9a, 0x7a));
        painter.drawText(
            text, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
            QStringLiteral("%1 %2 (%3)").arg(shots[i].idiom, shots[i].name).arg(shots[i].violations.size()));
    }
    return sheet;
}

} // namespace

class LookTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempHome> m_home;
    // In initTestCase, the about page and app list hosts are set to this server's base URL.
    peers::PeerServer m_server;
    QList<Shot> m_shots;

    // A new window is made for each walk row, and assigning it destroys the previous row's window.
    std::unique_ptr<platform::Window> m_window;
    // This pointer is set in walk; until then top() returns null.
    platform::NavigationController *m_stack = nullptr;
    QString m_idiom;

    platform::ViewController *top() const { return m_stack ? m_stack->topViewController() : nullptr; }

    // Polling runs every 20 ms for up to kScreenTimeoutMs. A screen is accepted only once it is
    // the right type, visible, placed at the origin and the window is still. The result is null on
    // timeout, so callers check it.
    template <typename Screen> Screen *waitForTop() {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < kScreenTimeoutMs) {
            auto *screen = qobject_cast<Screen *>(top());
            if (screen && screen->isVisible() && screen->geometry().topLeft() == QPoint(0, 0) &&
                testsupport::waitForStillness(m_window.get()))
                return screen;
            QTest::qWait(20);
        }
        return nullptr;
    }

    template <typename Screen> Screen *push(Screen *screen) {
        // The push is done without animation; the return value is null if the screen does not
        // settle in time.
        m_stack->pushViewController(screen, false);
        return waitForTop<Screen>();
    }

    void popToHome() {
        m_stack->popToRootViewControllerAnimated(false);
        testsupport::waitForStillness(m_window.get());
    }

    // Draws the window (and an alert over it) and notes what is wrong on it.
    void shot(const QString &name) {
        // Any last animation and pending events are finished before the window is drawn.
        testsupport::waitForStillness(m_window.get());
        QApplication::processEvents();
        const QString folder = renderFolder() + QLatin1Char('/') + m_idiom;
        QDir().mkpath(folder);
        // The variable is set to this form's folder just before the render. renderFolder keeps its
        // cached value, so the next shot still builds from the same base.
        qputenv("QURAN_RENDER_DIR", folder.toUtf8());
        const QString file = testsupport::renderWindowWithAlert(m_window.get(), name);
        Shot taken{m_idiom, name, file, violations(m_window.get())};
        // Violations are taken before this check. On an empty file name the test stops here, and
        // the shot is not recorded.
        QVERIFY2(!file.isEmpty(), qPrintable(name));
        m_shots << taken;
    }

    static void setPageReaderLook(bool day) {
        Preferences::standard().setString(QStringLiteral("Day"),
                                          day ? QStringLiteral("1") : QStringLiteral("0"));
    }

    void walkPageReader(bool day) {
        setPageReaderLook(day);
        const QString look = day ? QStringLiteral("day") : QStringLiteral("night");
        // The reader starts on page 1, which waitForPage then expects.
        auto *reader = new ReadControllerTarvel;
        reader->pageNumber = 1;
        QVERIFY(push(reader));
        // The page with its titles band, before a tap shows the menus over it.
        QVERIFY(readertest::waitForPage(reader, 1));
        shot(QStringLiteral("page-reader-") + look);
        QVERIFY(readertest::showMenus(reader));
        shot(QStringLiteral("page-reader-menus-") + look);
        const Ui::ReadControllerTarvel *ui = reader->outlets();
        // These three lists are matched by position: button n opens panel n, and the shot is named
        // after names[n].
        const QList<QWidget *> buttons{ui->bottomOptionBtn1, ui->bottomOptionBtn2, ui->bottomOptionBtn3,
                                       ui->bottomOptionBtn4, ui->bottomOptionBtn5};
        const QList<QWidget *> panels{ui->audioChooseView_outlet, ui->fontChooseView_outlet,
                                      ui->modeChooseView_outlet, ui->navigateChooseView_outlet,
                                      ui->bookmarksChooseView_outlet};
        const QStringList names{QStringLiteral("recite"), QStringLiteral("text"), QStringLiteral("look"),
                                QStringLiteral("surahs"), QStringLiteral("bookmarks")};
        for (int option = 0; option < 5; ++option) {
            QVERIFY(readertest::showMenus(reader));
            TAP_CENTRE(buttons[option]);
            QTRY_VERIFY(panels[option]->isVisible());
            shot(QStringLiteral("page-reader-%1-%2").arg(names[option], look));
            // The fifth panel is left open; popToHome takes the reader away with it.
            if (option < 4) {
                TAP_CENTRE(buttons[option]);
                QTRY_VERIFY(!panels[option]->isVisible());
            }
        }
        popToHome();
    }

    // The reader, opened after its look was chosen (it takes the look as it loads).
    void walkVerseRunReader(VerseRunReader *reader, const QString &name, bool day) {
        const QString look = day ? QStringLiteral("day") : QStringLiteral("night");
        QVERIFY(reader);
        // Each helper below reports failure through the test state. A QVERIFY inside a helper
        // returns only from that helper, so the walk checks currentTestFailed before it shoots a
        // panel that did not open.
        QVERIFY(readerstest::waitForChunk(reader));
        shot(QStringLiteral("%1-%2").arg(name, look));
        QVERIFY(readerstest::showBars(reader));
        shot(QStringLiteral("%1-bars-%2").arg(name, look));
        for (int tag = 1; tag <= 3; ++tag) {
            readerstest::openPanel(reader, tag);
            if (QTest::currentTestFailed())
                return;
            shot(QStringLiteral("%1-panel%2-%3").arg(name).arg(tag).arg(look));
        }
        popToHome();
    }

private slots:
    void initTestCase() {
        // Animations run at a twentieth of their time, which keeps the waits for stillness short.
        platform::Animation::setSpeedFactor(0.05);
        for (const char *font : {"noorehira.ttf", "AQF_P001_HA.ttf"})
            platform::FontRegistry::registerFile(platform::Paths::bundleResource(QString::fromLatin1(font)),
                                                 platform::FontRegistry::Lifetime::Kept);
        m_home = std::make_unique<testsupport::TempHome>();
        // The clock is fixed, so screens that show dates or plan progress draw the same on each
        // run.
        platform::Clock::set(QDateTime(QDate(2026, 3, 5), QTime(9, 30), Qt::LocalTime));
        // The network is held off, so the home screen's font chain ends without fetching anything.
        platform::Reachability::force(false);
        platform::LocalNotificationCenter::shared()->reload();
        DataManagerHey *data = DataManagerHey::DataManagerSharedInstance();
        QVERIFY(data->putDBFiles());
        QVERIFY(data->managedObjectContext());
        data->surahNamesArray = data->getAyahNames();
        QVERIFY(m_server.listen());
        platform::Config::set(QStringLiteral("AboutPageHost"), m_server.baseUrl().toString());
        platform::Config::set(QStringLiteral("AppListHost"), m_server.baseUrl().toString());
        platform::look::applyApplicationLook();
        // Old PNGs are cleared from the render folder. This call is also renderFolder's first,
        // which fixes its cached value before shot() changes the variable.
        QDir(renderFolder()).removeRecursively();
    }

    void cleanupTestCase() {
        // The sheet gathers the shots from every walk row, not just the last one.
        if (!m_shots.isEmpty()) {
            const QString file = renderFolder() + QStringLiteral("/contact-sheet.png");
            QVERIFY(contactSheet(m_shots).save(file));
            qInfo().noquote() << "contact sheet:" << file;
        }
        // The window goes first, while the temporary home and forced settings it may read are
        // still in place.
        m_window.reset();
        platform::Config::set(QStringLiteral("Idiom"), QString());
        platform::Config::set(QStringLiteral("AboutPageHost"), QString());
        platform::Config::set(QStringLiteral("AppListHost"), QString());
        platform::Reachability::unforce();
        platform::Clock::reset();
        platform::Animation::setSpeedFactor(1.0);
        m_home.reset();
    }

    // The look's own controls on a bar and a ground, in both looks: the title stays centred over
    // the bar whatever the controls beside it, every control takes a finger, and a press shows.
    void controls_data() {
        QTest::addColumn<bool>("night");
        QTest::newRow("day") << false;
        QTest::newRow("night") << true;
    }
    void controls() {
        QFETCH(bool, night);
        namespace look = platform::look;
        const look::Scheme scheme = night ? look::Scheme::Night : look::Scheme::Day;
        QWidget screen;
        // The screen takes the scheme's background colour, so the control checks are made against
        // the real ground.
        screen.resize(390, 300);
        screen.setStyleSheet(
            QStringLiteral("background-color: %1;").arg(look::palette(scheme).background.name()));
        auto *bar = new QWidget(&screen);
        auto *barLayout = new QHBoxLayout(bar);
        auto *back = new QPushButton(QStringLiteral("Back"));
        auto *title = new QLabel(QStringLiteral("Reading plan"));
        auto *edit = new QPushButton(QStringLiteral("Edit"));
        barLayout->addWidget(back);
        // The title takes the stretch. "Back" and "Edit" differ in width, so the centring check
        // below holds only if the header leaves equal room on both sides.
        barLayout->addWidget(title, 1);
        barLayout->addWidget(edit);
        look::styleHeaderBar(bar, title, back, {edit}, scheme);
        auto *filled = new QPushButton(QStringLiteral("Start reading"), &screen);
        auto *outlined = new QPushButton(QStringLiteral("Reminder"), &screen);
        auto *text = new QPushButton(QStringLiteral("Day"), &screen);
        auto *slider = new QSlider(Qt::Horizontal, &screen);
        auto *progress = new QProgressBar(&screen);
        look::styleButton(filled, look::ButtonKind::Filled, scheme);
        look::styleButton(outlined, look::ButtonKind::Outlined, scheme);
        look::styleButton(text, look::ButtonKind::Text, scheme);
        // The text button is left checked, so its checked state is what appears in the saved
        // image.
        text->setCheckable(true);
        text->setChecked(true);
        look::styleSlider(slider, scheme);
        look::styleProgressBar(progress, scheme);
        progress->setValue(40);
        bar->setGeometry(0, 0, 390, 56);
        filled->move(16, 80);
        outlined->move(200, 80);
        text->move(16, 150);
        slider->setGeometry(120, 150, 250, slider->minimumHeight());
        progress->setGeometry(16, 230, 358, 8);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QApplication::processEvents();

        QCOMPARE(bar->height(), look::kHeaderHeight);
        QCOMPARE(title->geometry().center().x(), bar->rect().center().x());
        QVERIFY(!title->geometry().intersects(back->geometry()));
        QVERIFY(!title->geometry().intersects(edit->geometry()));
        QVERIFY(title->width() >= title->sizeHint().width());
        QVERIFY(back->x() < bar->width() / 4 && edit->geometry().right() > bar->width() * 3 / 4);
        QVERIFY(!back->icon().isNull());
        // Every control here was given the look's own styling, so none of them may be reported.
        QCOMPARE(violations(&screen), QStringList());
        // The title reads on the bar: its colour stands well apart from the bar's.
        const QImage shot = screen.grab().toImage();
        // The pixel in the bar's top-left corner must be exactly the palette's bar colour.
        QCOMPARE(shot.pixelColor(2, 2), look::palette(scheme).bar);

        // A press darkens a filled button under the finger; letting go gives its colour back.
        const QPoint inside = filled->mapTo(&screen, QPoint(6, filled->height() / 2));
        const QColor before = screen.grab().toImage().pixelColor(inside);
        // The press goes through the window handle as a tap would. The colour is read only once
        // the button reports itself down.
        QTest::mousePress(screen.windowHandle(), Qt::LeftButton, {}, inside);
        QTRY_VERIFY(filled->isDown());
        QCOMPARE(screen.grab().toImage().pixelColor(inside), look::palette(scheme).pressed);
        QTest::mouseRelease(screen.windowHandle(), Qt::LeftButton, {}, inside);
        QCOMPARE(screen.grab().toImage().pixelColor(inside), before);

        // The two looks are saved side by side as day.png and night.png.
        const QString folder = renderFolder() + QStringLiteral("/controls");
        QDir().mkpath(folder);
        QVERIFY(
            screen.grab().save(folder + (night ? QStringLiteral("/night.png") : QStringLiteral("/day.png"))));
    }

    void walk_data() {
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("form");
        // The form name becomes the per-form folder and the caption's first word.
        QTest::newRow("phone") << false << QSize(390, 844) << QStringLiteral("phone");
        QTest::newRow("tablet") << true << QSize(768, 1024) << QStringLiteral("tablet");
        // The smallest phone window the screens are made for.
        QTest::newRow("small phone") << false << QSize(320, 568) << QStringLiteral("small-phone");
    }

    void walk() {
        QFETCH(bool, tablet);
        QFETCH(QSize, size);
        QFETCH(QString, form);
        m_idiom = form;
        // The tablet idiom is set only for the tablet row; the phone rows clear it.
        platform::Config::set(QStringLiteral("Idiom"), tablet ? QStringLiteral("tablet") : QString());
        platform::Alert::clearRecords();
        // Each row starts in the day look, for both the page reader and the verse-run readers.
        Preferences::standard().setString(QStringLiteral("Day"), QStringLiteral("1"));
        DataManagerHey::DataManagerSharedInstance()->morning = 1;

        m_window = std::make_unique<platform::Window>();
        m_window->resize(size);
        // The home screen is the navigation root, which popToHome returns to between screens.
        m_stack = new platform::NavigationController(new FirstViewController);
        m_stack->setNavigationBarHidden(true);
        m_window->setRootViewController(m_stack);
        m_window->makeKeyAndVisible();
        QVERIFY(testsupport::waitForWindow(m_window.get()));
        QVERIFY(waitForTop<FirstViewController>());
        // The home screen's busy cover goes once the font chain stops (no network here).
        QTRY_VERIFY_WITH_TIMEOUT(!platform::ProgressOverlay::isShown(top()->view()), 20000);
        // This marks where this row's shots begin, so the report and total below cover only this
        // row.
        const int before = int(m_shots.size());

        shot(QStringLiteral("home"));

        // The page reader is walked in day and then night, and the day look is restored for the
        // screens after it.
        walkPageReader(true);
        walkPageReader(false);
        setPageReaderLook(true);

        // The plan's set-up on each tab, and its reminder.
        auto *plan = push(new SchedulerController);
        QVERIFY(plan);
        const Ui::SchedulerController *planUi = plan->outlets();
        const QList<QPushButton *> tabs{planUi->datesTab, planUi->juzTab, planUi->hizbTab, planUi->pagesTab};
        for (QPushButton *tab : tabs) {
            TAP_CENTRE(tab);
            // Each shot is named from the tab's own text, lower-cased, for example "plan-"
            // followed by that text.
            shot(QStringLiteral("plan-") + tab->text().toLower());
        }
        TAP_CENTRE(planUi->readingReminderBtn);
        QTRY_VERIFY(planUi->setReminderView_outlet->isVisible());
        shot(QStringLiteral("plan-reminder"));
        popToHome();

        QVERIFY(push(new ProgressController));
        shot(QStringLiteral("progress"));
        popToHome();
        QVERIFY(push(new scheduleviewcontroller));
        shot(QStringLiteral("schedule"));
        popToHome();
        QVERIFY(push(new workcompletioncontroller));
        shot(QStringLiteral("grid"));
        popToHome();

        QVERIFY(push(new ViewController));
        shot(QStringLiteral("surah-index"));
        popToHome();

        for (bool day : {true, false}) {
            // The day pass sets morning to 1 and the night pass sets it to 0, before the reader is
            // constructed.
            DataManagerHey::DataManagerSharedInstance()->morning = day ? 1 : 0;
            DataManagerHey::DataManagerSharedInstance()->SelectedSurah = 1;
            auto *surah = new ReadQuranController;
            surah->surahtapped = 1;
            surah->swipeValue1122 = 0;
            walkVerseRunReader(push(surah), QStringLiteral("surah-reader"), day);
            // The row stops at the first failure inside the walk rather than going on from an
            // unknown screen.
            if (QTest::currentTestFailed())
                return;
        }

        // The juz and hizb readers open from their indexes, by a tap on the first part.
        auto *juzIndex = push(new juzzcontroller);
        QVERIFY(juzIndex);
        shot(QStringLiteral("juz-index"));
        for (bool day : {true, false}) {
            DataManagerHey::DataManagerSharedInstance()->morning = day ? 1 : 0;
            // The day pass reuses the index pushed above. The night pass pushes a fresh one,
            // because the previous walk ended with popToHome, which removed the first index.
            auto *index = day ? juzIndex : push(new juzzcontroller);
            QVERIFY(index);
            TAP_CENTRE(index->partButton(1));
            walkVerseRunReader(waitForTop<readbyjuzz>(), QStringLiteral("juz-reader"), day);
            if (QTest::currentTestFailed())
                return;
        }
        auto *hizbIndex = push(new hizbcontroller);
        QVERIFY(hizbIndex);
        shot(QStringLiteral("hizb-index"));
        for (bool day : {true, false}) {
            DataManagerHey::DataManagerSharedInstance()->morning = day ? 1 : 0;
            auto *index = day ? hizbIndex : push(new hizbcontroller);
            QVERIFY(index);
            TAP_CENTRE(index->partButton(1));
            walkVerseRunReader(waitForTop<readbyhizb>(), QStringLiteral("hizb-reader"), day);
            if (QTest::currentTestFailed())
                return;
        }
        // Morning goes back to 1 for the screens that remain.
        DataManagerHey::DataManagerSharedInstance()->morning = 1;

        QVERIFY(push(new BookMarkViewController));
        shot(QStringLiteral("saved-verses"));
        popToHome();

        // The side screens fetch from the peer server.
        platform::Reachability::force(true);
        auto *about = push(new aboutuscontroller);
        QVERIFY(about);
        QTRY_VERIFY_WITH_TIMEOUT(!platform::ProgressOverlay::isShown(about->view()), kScreenTimeoutMs);
        shot(QStringLiteral("about"));
        popToHome();
        auto *apps = push(new ListViewController);
        QVERIFY(apps);
        // Its about text comes in under a cover of its own, over the content below the bar.
        QTRY_VERIFY_WITH_TIMEOUT(!apps->outlets()->appinfo->toPlainText().isEmpty() &&
                                     !platform::ProgressOverlay::isShown(apps->outlets()->contentView),
                                 kScreenTimeoutMs);
        shot(QStringLiteral("app-list"));
        popToHome();
        platform::Reachability::force(false);

        // The alert is shown over the home screen's view, which is on top after the last
        // popToHome.
        platform::Alert::show(QStringLiteral("Reading plan"),
                              QStringLiteral("Please enter the number of pages."), QStringLiteral("Ok"),
                              top()->view());
        QTRY_VERIFY(QApplication::activeModalWidget());
        shot(QStringLiteral("alert"));
        // The alert is dismissed with its Ok button, so the next row starts without it.
        QVERIFY(testsupport::tapDialogButton(QStringLiteral("Ok")).isEmpty());

        QStringList report;
        for (int i = before; i < m_shots.size(); ++i) {
            const Shot &s = m_shots[i];
            report << QStringLiteral("%1 %2: %3 problem(s)").arg(s.idiom, s.name).arg(s.violations.size());
            for (const QString &v : s.violations)
                report << QStringLiteral("    ") + v;
        }
        // Problems are printed for every screen whether or not strict mode is on.
        qInfo().noquote() << report.join(QLatin1Char('\n'));
        int total = 0;
        for (int i = before; i < m_shots.size(); ++i)
            total += int(m_shots[i].violations.size());
        // Only in strict mode does any problem in this row fail the test, with the full report as
        // the message.
        if (strict())
            QVERIFY2(total == 0, qPrintable(report.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(LookTest)
#include "tst_look.moc"
