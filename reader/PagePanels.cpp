#include "reader/PagePanels.h"

#include "platform/Look.h"

#include <QFontMetrics>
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

void PageBottomMenu::resizeEvent(QResizeEvent *event) {
    PagePanel::resizeEvent(event);
    namespace look = platform::look;
    const QList<QLabel *> captions{bottomOptionLbl1, bottomOptionLbl2, bottomOptionLbl3, bottomOptionLbl4,
                                   bottomOptionLbl5};
    // The options share the width evenly; the narrowest of them has the whole part.
    const int room = width() / int(captions.size());
    const auto widest = [&captions](int pixels) {
        const QFontMetrics metrics(look::font(pixels));
        int widest = 0;
        for (const QLabel *caption : captions)
            widest = qMax(widest, metrics.horizontalAdvance(caption->text()));
        return widest;
    };
    constexpr int kLeastPixels = 9;
    int pixels = look::kCaptionSize;
    while (pixels > kLeastPixels && widest(pixels) > room)
        --pixels;
    if (pixels == m_captionPixels)
        return;
    m_captionPixels = pixels;
    for (QLabel *caption : captions)
        caption->setFont(look::font(pixels));
}
