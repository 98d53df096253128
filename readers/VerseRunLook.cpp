// The verse-run reader's day and night look applied to its text, background and controls (see
// VerseRunLook.h).
#include "readers/VerseRunLook.h"

#include "platform/Image.h"
#include "platform/JustifiedTextView.h"
#include "platform/Look.h"
#include "platform/Slider.h"
#include "platform/TableView.h"
#include "platform/ViewStyle.h"
#include "reader/ReaderLook.h"
#include "readers/ChunkTextView.h"
#include "readers/VerseRunReader.h"
#include "store/DataManagerHey.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>

namespace {

bool dayLook() {
    return DataManagerHey::DataManagerSharedInstance()->morning != 0;
}

} // namespace

VerseRunLook::VerseRunLook(VerseRunReader *reader) : QObject(reader), m_reader(reader) {}

void VerseRunLook::applyTheme() {
    VerseRunReader *r = m_reader;
    const bool day = dayLook();
    const QColor ink = day ? Qt::black : Qt::white;
    if (r->TextView) {
        // Given to the view as it draws: the chunk's layout is not touched.
        platform::JustifiedTextView *text = r->TextView->textView();
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, ink);
        text->setPalette(palette);
        text->setInk(ink);
        text->setMarkedKey(r->SelectedIndex, Qt::red);
        text->update();
    }
    platform::Image::setViewImage(r->readQuranBg_Img,
                                  day ? QStringLiteral("bgRead.png") : QStringLiteral("bgRead-night.png"));
    styleControls(day);
    r->morningImage->setVisible(day);
    r->nightImage->setVisible(!day);
}

void VerseRunLook::styleControls(bool day) {
    using readerlook::ButtonKind;
    VerseRunReader *r = m_reader;
    // Every chunk rendered comes here: the controls are styled again only when the look changes.
    if (!r->topView_outlet || m_styledLook == int(day))
        return;
    m_styledLook = int(day);
    const readerlook::Scheme scheme = readerlook::scheme(day);
    // The bars: Back quiet at the leading edge, the other actions outlined.
    for (QWidget *bar : {r->topView_outlet, r->bottomView_outlet}) {
        QList<std::pair<QAbstractButton *, ButtonKind>> buttons;
        for (QAbstractButton *button : bar->findChildren<QAbstractButton *>()) {
            const bool back = button->property("action").toString() == QLatin1String("backFromRead");
            buttons.append({button, back ? ButtonKind::Text : ButtonKind::Outlined});
        }
        readerlook::styleBar(bar, buttons, scheme);
    }
    // A hidden panel, and the menu, are styled when next shown.
    QList<QWidget *> panels{r->menuView, r->tableOfContentView, r->bookMark_NameView};
    for (int n : {201, 202, 203})
        panels << r->optionPanel(n);
    for (QWidget *panel : panels) {
        if (!panel)
            continue;
        if (panel->isHidden()) {
            if (!m_unstyledPanels.contains(panel))
                panel->installEventFilter(this);
            m_unstyledPanels.insert(panel);
        } else {
            stylePanel(panel);
        }
    }
    r->myTableOfContent->setBackgroundColor(platform::look::palette(scheme).surface);
    styleChoices();
}

void VerseRunLook::stylePanel(QWidget *panel) {
    using readerlook::ButtonKind;
    using readerlook::Ground;
    VerseRunReader *r = m_reader;
    m_unstyledPanels.remove(panel);
    const readerlook::Scheme scheme = readerlook::scheme(dayLook());
    if (panel == r->menuView) {
        // The menu's items float over the text on their own.
        for (QAbstractButton *item : r->menuView->findChildren<QAbstractButton *>())
            readerlook::styleButton(item, ButtonKind::Filled, Ground::Surface, scheme);
        return;
    }
    readerlook::stylePanel(panel, scheme);
    for (platform::Slider *slider : panel->findChildren<platform::Slider *>())
        platform::look::styleSlider(slider, scheme);
    for (QAbstractButton *button : panel->findChildren<QAbstractButton *>()) {
        // Save and Close are the panels' main actions; Cancel is the way out.
        const bool main = platform::viewTag(button) == 1 || panel == r->tableOfContentView;
        readerlook::styleButton(button, main ? ButtonKind::Filled : ButtonKind::Outlined, Ground::Surface,
                                scheme);
    }
    // The choices' own look is set over the panel's.
    if (panel == r->optionPanel(201) || panel == r->optionPanel(203))
        styleChoices();
}

void VerseRunLook::styleChoices() {
    VerseRunReader *r = m_reader;
    if (!r->topView_outlet)
        return;
    const readerlook::Scheme scheme = readerlook::scheme(dayLook());
    // Each choice shows which one holds: the day (tag 1) or night button, one verse or on (tag 1).
    const bool day = dayLook();
    const bool continuous = r->isContinuous();
    for (int n : {201, 203}) {
        QWidget *panel = r->optionPanel(n);
        // A panel not yet styled has its choices styled with it when it shows.
        if (!panel || m_unstyledPanels.contains(panel))
            continue;
        for (QAbstractButton *button : panel->findChildren<QAbstractButton *>()) {
            const bool tagged = platform::viewTag(button) == 1;
            readerlook::styleSegment(button, tagged == (n == 201 ? day : continuous), scheme);
        }
    }
}

bool VerseRunLook::eventFilter(QObject *watched, QEvent *event) {
    // Styled before it is first drawn.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        if (auto *panel = static_cast<QWidget *>(watched); m_unstyledPanels.contains(panel))
            stylePanel(panel);
    }
    return QObject::eventFilter(watched, event);
}
