#pragma once

// The verse-run reader's screen around its text: where the top and bottom bars, the menu, the
// option panels, the table of contents and the bookmark panel lie, how the bars slide in and out
// and the menu's items fade in turn, the top bar sized to the title, and the room all of these
// leave the text (its insets, with the recited verse kept in sight).

#include <functional>

class QAbstractButton;
class QWidget;
class VerseRunReader;

class VerseRunBars {
public:
    explicit VerseRunBars(VerseRunReader *reader);

    bool barsShown() const { return m_barsShown; }
    bool barsMoving() const { return m_barsMoving; }

    // ---- the screen's layout
    void layoutScreen();
    // The text keeps clear of the shown bars, the open menu and panel.
    void updateInsets();
    // The title in the text size, the top bar as tall as it needs, then the screen laid out.
    void Calculate_Lables_Heights();

    // ---- the bars and the menu
    void placeBars(bool shown);
    void moveBars(bool in, std::function<void()> done);
    void open();
    void openTopAndBottom_menu(QAbstractButton *sender);
    void openMenu(QAbstractButton *sender);
    void openBarsMenu();
    void closeBarsMenu();
    void setAlpha1(QWidget *item);
    void setAlpha0(QWidget *item);
    void hideEmptyMenu();
    void removeBackLayer();
    void menuButtons(QAbstractButton *sender);

private:
    VerseRunReader *const m_reader;
    bool m_barsMoving = false;
    bool m_barsShown = false;
};
