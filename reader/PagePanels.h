#pragma once

#include "ui_PageAudioPanel.h"
#include "ui_PageBookmarksPanel.h"
#include "ui_PageBottomMenu.h"
#include "ui_PageFontPanel.h"
#include "ui_PageModePanel.h"
#include "ui_PageNavigatePanel.h"
#include "ui_PageReciterPanel.h"
#include "ui_PageTopMenu.h"

#include <QWidget>

// The page reader's menus and panels, each built from its own interface file the first time the
// user opens it: most readings never open one, and building and styling them all at every open
// cost more than laying the page out. PageMenus builds, wires, places and colours them for the reader.
// Each starts hidden; its widgets keep the object names the reader and its tests find them by.

// What the panels share: they start hidden and draw their sheet's background.
class PagePanel : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Recitation: play, previous and next, repeat and continuous, and the reciter choice.
class PageAudioPanel : public PagePanel, public Ui::PageAudioPanel {
    Q_OBJECT
public:
    explicit PageAudioPanel(QWidget *parent);
};

// Text size and brightness sliders.
class PageFontPanel : public PagePanel, public Ui::PageFontPanel {
    Q_OBJECT
public:
    explicit PageFontPanel(QWidget *parent);
};

// The day and night looks.
class PageModePanel : public PagePanel, public Ui::PageModePanel {
    Q_OBJECT
public:
    explicit PageModePanel(QWidget *parent);
};

// The surah picker.
class PageNavigatePanel : public PagePanel, public Ui::PageNavigatePanel {
    Q_OBJECT
public:
    explicit PageNavigatePanel(QWidget *parent);
};

// The page bookmarks over the whole screen, with the list's header.
class PageBookmarksPanel : public PagePanel, public Ui::PageBookmarksPanel {
    Q_OBJECT
public:
    explicit PageBookmarksPanel(QWidget *parent);
};

// The four reciters over the whole screen.
class PageReciterPanel : public PagePanel, public Ui::PageReciterPanel {
    Q_OBJECT
public:
    explicit PageReciterPanel(QWidget *parent);
};

// The menus the first tap on the page brings in, and the next one takes away: above, the way
// home and the page bookmark; below, the five options that open the panels.
class PageTopMenu : public PagePanel, public Ui::PageTopMenu {
    Q_OBJECT
public:
    explicit PageTopMenu(QWidget *parent);
};

class PageBottomMenu : public PagePanel, public Ui::PageBottomMenu {
    Q_OBJECT
public:
    explicit PageBottomMenu(QWidget *parent);

protected:
    // The options' captions at the look's caption size, smaller where five options share a
    // window too narrow for the longest at that size.
    void resizeEvent(QResizeEvent *event) override;

private:
    int m_captionPixels = 0;
};
