#pragma once

// A window with a navigation stack over the shipped verse store in a temporary home, for the
// surah index's and the saved-verse list's tests.
#include "platform/Animation.h"
#include "platform/Config.h"
#include "platform/FontRegistry.h"
#include "platform/HttpClient.h"
#include "platform/Paths.h"
#include "platform/ViewController.h"
#include "store/DataManagerHey.h"
#include "tests/support/ClickThrough.h"
#include "tests/support/TempHome.h"

#include <QElapsedTimer>
#include <QtTest>

#include <memory>

namespace menustest {

// The store is opened once per process, so its home lasts as long as the test program. The
// bundle's fonts are registered as the application does at start.
inline std::unique_ptr<testsupport::TempHome> openVerseStore() {
    for (const char *font : {"noorehira.ttf", "AQF_P001_HA.ttf"})
        platform::FontRegistry::registerFile(platform::Paths::bundleResource(QString::fromLatin1(font)),
                                             platform::FontRegistry::Lifetime::Kept);
    if (!platform::FontRegistry::hasFamily(QStringLiteral("noorehira")))
        return nullptr;
    auto home = std::make_unique<testsupport::TempHome>();
    platform::Reachability::force(false);
    DataManagerHey *data = DataManagerHey::DataManagerSharedInstance();
    if (!data->putDBFiles() || !data->managedObjectContext())
        return nullptr;
    data->surahNamesArray = data->getAyahNames();
    return home;
}

// A phone (390 x 844) or a tablet (768 x 1024) window with a plain screen at the root.
class MenusHome {
public:
    explicit MenusHome(bool tablet = false) {
        platform::Config::set(QStringLiteral("Idiom"), tablet ? QStringLiteral("tablet") : QString());
        m_window.resize(tablet ? QSize(768, 1024) : QSize(390, 844));
        m_stack = new platform::NavigationController(new platform::ViewController);
        m_stack->setNavigationBarHidden(true);
        m_window.setRootViewController(m_stack);
        m_window.makeKeyAndVisible();
    }
    ~MenusHome() { platform::Config::set(QStringLiteral("Idiom"), QString()); }

    platform::Window *window() { return &m_window; }
    platform::NavigationController *stack() const { return m_stack; }
    platform::ViewController *top() const { return m_stack->topViewController(); }

    template <typename Screen> Screen *push(Screen *screen) {
        m_stack->pushViewController(screen, false);
        return screen;
    }

    // The screen of that class once it is on top and has stopped sliding in.
    template <typename Screen> Screen *waitForTop(int timeoutMs = 10000) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            auto *screen = qobject_cast<Screen *>(top());
            if (screen && screen->isVisible() && screen->geometry().topLeft() == QPoint(0, 0) &&
                testsupport::waitForStillness(&m_window))
                return screen;
            QTest::qWait(20);
        }
        return nullptr;
    }

private:
    platform::Window m_window;
    platform::NavigationController *m_stack = nullptr;
};

} // namespace menustest
