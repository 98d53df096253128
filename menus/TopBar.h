#pragma once

#include <QWidget>

// The side screens' top bar: across the whole width, its title centred between the back button's
// room and the same room on the other side. Gives the bar's height, where the content starts.
inline int layOutTopBar(QWidget *topBar, QWidget *title, int width) {
    constexpr int kButtonRoom = 56;
    const int bar = topBar->height();
    topBar->setGeometry(0, 0, width, bar);
    title->setGeometry(kButtonRoom, 0, qMax(0, width - 2 * kButtonRoom), bar);
    return bar;
}
