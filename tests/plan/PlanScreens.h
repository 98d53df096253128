#pragma once

// A window with a navigation stack in a temporary home, for the plan screens' tests.
#include "platform/HttpClient.h"
#include "platform/LocalNotificationCenter.h"
#include "platform/Preferences.h"
#include "platform/ViewController.h"
#include "store/DataManagerHey.h"
#include "tests/support/TempHome.h"

#include <QVariantMap>

#include <memory>

namespace plantest {

// The page reader that a plan opens reads the verse store, which a process opens once: it is
// put in a home that lasts as long as the test, and no font is fetched from anywhere.
inline std::unique_ptr<testsupport::TempHome> openVerseStore() {
    auto home = std::make_unique<testsupport::TempHome>();
    platform::Reachability::force(false);
    DataManagerHey *data = DataManagerHey::DataManagerSharedInstance();
    if (!data->putDBFiles() || !data->managedObjectContext())
        return nullptr;
    return home;
}

class PlanHome {
public:
    PlanHome() {
        platform::LocalNotificationCenter::shared()->reload();
        m_window.resize(390, 844);
        m_stack = new platform::NavigationController(new platform::ViewController);
        // As the application shows them: each screen brings its own header.
        m_stack->setNavigationBarHidden(true);
        m_window.setRootViewController(m_stack);
        m_window.makeKeyAndVisible();
    }

    platform::Preferences &defaults() { return platform::Preferences::standard(); }
    platform::NavigationController *stack() const { return m_stack; }
    platform::ViewController *top() const { return m_stack->topViewController(); }

    template <typename Screen> Screen *push(Screen *screen) {
        m_stack->pushViewController(screen, false);
        return screen;
    }

    // Every stored key with its value, to see what a step wrote.
    QVariantMap snapshot() {
        QVariantMap values;
        for (const QString &key : defaults().keys())
            values.insert(key, defaults().object(key));
        return values;
    }

private:
    testsupport::TempHome m_home;
    platform::Window m_window;
    platform::NavigationController *m_stack = nullptr;
};

// The keys whose values differ between two snapshots, with their new values.
inline QVariantMap changes(const QVariantMap &before, const QVariantMap &after) {
    QVariantMap changed;
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (before.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (!after.contains(it.key()))
            changed.insert(it.key(), QVariant());
    }
    return changed;
}

} // namespace plantest
