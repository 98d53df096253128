#pragma once

// Reaching the about page and the application list as a user does: the surah index's settings
// panel opened by its button, then the screen's own button, all by clicks at visible centres.
#include "MenusHome.h"
#include "menus/ViewController.h"
#include "ui_ViewController.h"

#include <QPushButton>

namespace menustest {

// Pushes the surah index, opens its panel and taps the button; the screen of that class once it
// is on top and still, or none.
template <typename Screen> Screen *openFromIndex(MenusHome &home, QPushButton *Ui::ViewController::*button) {
    auto *index = home.push(new ViewController);
    if (!testsupport::waitForWindow(home.window()) || !home.waitForTop<ViewController>())
        return nullptr;
    if (!testsupport::tap(index->outlets()->settingsBtn).isEmpty())
        return nullptr;
    if (!QTest::qWaitFor([&] {
            return index->panelPlace() == ViewController::PanelPlace::Open &&
                   index->outlets()->settingsView->x() == 0 &&
                   !index->testAttribute(Qt::WA_TransparentForMouseEvents);
        }))
        return nullptr;
    if (!testsupport::tap(index->outlets()->*button).isEmpty())
        return nullptr;
    return home.waitForTop<Screen>();
}

} // namespace menustest
