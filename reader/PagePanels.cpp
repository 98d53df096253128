#include "reader/PagePanels.h"

#include <QPainter>
#include <QStyleOption>

namespace {

// Hidden until the reader places and shows it.
template <class Panel> void setUp(Panel *panel) {
    panel->setupUi(panel);
    panel->hide();
}

} // namespace

// A style sheet draws the background of a plain QWidget by itself, not that of a class derived
// from it: the panel draws its sheet's background as the plain widget it was built as did.
void PagePanel::paintEvent(QPaintEvent *) {
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

PageAudioPanel::PageAudioPanel(QWidget *parent) : PagePanel(parent) {
    setUp(this);
}

PageFontPanel::PageFontPanel(QWidget *parent) : PagePanel(parent) {
    setUp(this);
}

PageModePanel::PageModePanel(QWidget *parent) : PagePanel(parent) {
    setUp(this);
}

PageNavigatePanel::PageNavigatePanel(QWidget *parent) : PagePanel(parent) {
    setUp(this);
}

PageBookmarksPanel::PageBookmarksPanel(QWidget *parent) : PagePanel(parent) {
    setUp(this);
}

PageReciterPanel::PageReciterPanel(QWidget *parent) : PagePanel(parent) {
    setUp(this);
}

PageTopMenu::PageTopMenu(QWidget *parent) : PagePanel(parent) {
    setUp(this);
}

PageBottomMenu::PageBottomMenu(QWidget *parent) : PagePanel(parent) {
    setUp(this);
}
