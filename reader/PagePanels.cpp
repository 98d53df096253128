#include "reader/PagePanels.h"

namespace {

// Hidden until the reader places and shows it.
template <class Panel> void setUp(Panel *panel) {
    panel->setupUi(panel);
    panel->hide();
}

} // namespace

PageAudioPanel::PageAudioPanel(QWidget *parent) : QWidget(parent) {
    setUp(this);
}

PageFontPanel::PageFontPanel(QWidget *parent) : QWidget(parent) {
    setUp(this);
}

PageModePanel::PageModePanel(QWidget *parent) : QWidget(parent) {
    setUp(this);
}

PageNavigatePanel::PageNavigatePanel(QWidget *parent) : QWidget(parent) {
    setUp(this);
}

PageBookmarksPanel::PageBookmarksPanel(QWidget *parent) : QWidget(parent) {
    setUp(this);
}

PageReciterPanel::PageReciterPanel(QWidget *parent) : QWidget(parent) {
    setUp(this);
}
