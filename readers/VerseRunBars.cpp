// The verse-run reader's bars, menu and panels: their places, their motions and the room they
// leave the text (see VerseRunBars.h).
#include "readers/VerseRunBars.h"

#include "platform/Animation.h"
#include "platform/Application.h"
#include "platform/Gestures.h"
#include "platform/Look.h"
#include "platform/ViewStyle.h"
#include "reader/ReaderLook.h"
#include "readers/ChunkTextView.h"
#include "readers/VerseRunReader.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QPointer>

#include <memory>

namespace {

constexpr double kBarSeconds = 0.4;
constexpr double kFadeSeconds = 0.5;

} // namespace

VerseRunBars::VerseRunBars(VerseRunReader *reader) : m_reader(reader) {}

// ---------------------------------------------------------------------------------------------
// Layout

void VerseRunBars::layoutScreen() {
    VerseRunReader *r = m_reader;
    const int w = r->width();
    const int h = r->height();
    r->readQuranBg_Img->setGeometry(r->rect());
    const int oldWidth = r->TextView->textWidth();
    r->TextView->setGeometry(0, 0, w, h);
    // The bars, the menu and the panels come and go: their places are set here, what is inside
    // them by the interface file's layouts.
    r->topView_outlet->resize(w, r->topView_outlet->height());
    r->bottomView_outlet->resize(w, r->bottomView_outlet->height());
    if (!m_barsMoving)
        placeBars(m_barsShown);
    const int barH = r->bottomView_outlet->height();
    const int gap = readerlook::kPanelGap;
    // The menu over the bottom bar, the panels over the menu.
    const int menuHeight = platform::look::kTouchTarget;
    r->menuView->setGeometry(0, h - barH - menuHeight - gap, w, menuHeight);
    for (int n : {201, 202, 203})
        if (QWidget *panel = r->optionPanel(n))
            panel->setGeometry(gap, r->menuView->y() - panel->height() - gap, w - 2 * gap, panel->height());
    // The table of contents between the bars.
    const int side = platform::look::kMargin;
    const int listTop = r->topView_outlet->height() + readerlook::kContentsGap;
    r->tableOfContentView->setGeometry(side, listTop, w - 2 * side,
                                       h - listTop - barH - readerlook::kContentsGap);
    const QSize s = r->bookMark_NameView->size();
    if (r->bookMark_NameView->isHidden())
        r->bookMark_NameView->move((w - s.width()) / 2, 3 * h / 2 - s.height() / 2);
    else
        r->bookMark_NameView->move((w - s.width()) / 2, (h - s.height()) / 2);
    if (r->TextView->textWidth() != oldWidth && r->FinalAttrString)
        r->Load_Ayat_Data();
    updateInsets();
}

void VerseRunBars::updateInsets() {
    VerseRunReader *r = m_reader;
    if (!r->TextView)
        return;
    const int h = r->height();
    // Where the bars come to rest, also while they are still sliding in.
    const int top = m_barsShown && !r->topView_outlet->isHidden() ? r->topView_outlet->height() : 0;
    int bottom = h;
    if (m_barsShown && !r->bottomView_outlet->isHidden())
        bottom = h - r->bottomView_outlet->height();
    if (!r->menuView->isHidden())
        bottom = qMin(bottom, r->menuView->y());
    for (int n : {201, 202, 203})
        if (QWidget *panel = r->optionPanel(n); panel && !panel->isHidden())
            bottom = qMin(bottom, panel->y());
    r->TextView->setInsets(top, h - bottom);
    if (r->recitation()->isUnfinished())
        r->keepRecitedVerseShown();
}

void VerseRunBars::Calculate_Lables_Heights() {
    VerseRunReader *r = m_reader;
    QFont title(QStringLiteral("noorehira"));
    title.setPointSize(r->size);
    r->surahName_Label->setFont(title);
    r->setSurahTitles(r->surahtapped);
    // The top bar grows with the title (a tablet's is more than twice a phone's). The title's font
    // ships with the application, so its height at a size is found once: each page font registered
    // since would otherwise have it looked up again.
    static QHash<int, int> titleHeights;
    auto known = titleHeights.constFind(r->size);
    if (known == titleHeights.constEnd())
        known = titleHeights.insert(r->size, QFontMetrics(title).height());
    // A little room over and under the title's line.
    const int titleHeight = *known + 4;
    const int countHeight = r->totalAyat_label->sizeHint().height();
    r->surahName_Label->setFixedHeight(titleHeight);
    r->totalAyat_label->setFixedHeight(countHeight);
    // The bar's layout places the titles in the middle of the width, under the room its
    // interface file keeps over them; the bar is as tall as they need with that room.
    QMargins room;
    if (auto *titles = r->topView_outlet->findChild<QLayout *>(QStringLiteral("barTitlesLayout")))
        room = titles->contentsMargins();
    r->topView_outlet->resize(r->width(), qMax(readerlook::kBarLeastHeight,
                                               room.top() + titleHeight + countHeight + room.bottom()));
    layoutScreen();
}

// ---------------------------------------------------------------------------------------------
// The bars and the menu

void VerseRunBars::placeBars(bool shown) {
    VerseRunReader *r = m_reader;
    const int h = r->height();
    r->topView_outlet->move(0, shown ? 0 : -r->topView_outlet->height());
    r->bottomView_outlet->move(0, shown ? h - r->bottomView_outlet->height()
                                        : h + r->bottomView_outlet->height());
}

void VerseRunBars::moveBars(bool in, std::function<void()> done) {
    VerseRunReader *r = m_reader;
    const int h = r->height();
    QWidget *topBar = r->topView_outlet;
    QWidget *bottomBar = r->bottomView_outlet;
    if (in) {
        m_barsShown = true;
        topBar->show();
        bottomBar->show();
        topBar->raise();
        bottomBar->raise();
    }
    m_barsMoving = true;
    auto remaining = std::make_shared<int>(2);
    if (in)
        updateInsets();
    auto finished = [this, r, in, remaining, done](QWidget *bar) {
        if (!in)
            bar->hide();
        if (--*remaining == 0) {
            m_barsMoving = false;
            if (!in) {
                m_barsShown = false;
                updateInsets();
            }
            r->setAttribute(Qt::WA_TransparentForMouseEvents, false);
            if (done)
                done();
        }
    };
    const QRect top = topBar->geometry();
    const QRect bottom = bottomBar->geometry();
    platform::Animation::animateFrame(topBar, QRect(QPoint(top.x(), in ? 0 : -top.height()), top.size()),
                                      kBarSeconds, [topBar, finished] { finished(topBar); });
    platform::Animation::animateFrame(
        bottomBar, QRect(QPoint(bottom.x(), in ? h - bottom.height() : h + bottom.height()), bottom.size()),
        kBarSeconds, [bottomBar, finished] { finished(bottomBar); });
}

void VerseRunBars::open() {
    if (m_barsMoving)
        return;
    platform::TapRecognizer *tap = m_reader->tap;
    tap->setEnabled(true);
    moveBars(!m_barsShown, [tap] { tap->setEnabled(true); });
}

void VerseRunBars::openTopAndBottom_menu(QAbstractButton *sender) {
    if (m_barsMoving)
        return;
    if (sender)
        sender->setEnabled(false);
    QPointer<QAbstractButton> button(sender);
    moveBars(!m_barsShown, [button] {
        if (button)
            button->setEnabled(true);
    });
}

void VerseRunBars::openMenu(QAbstractButton *sender) {
    if (!sender)
        return;
    QWidget *menu = m_reader->menuView;
    const int tag = platform::viewTag(sender);
    if (tag == 0) {
        platform::setViewTag(sender, 11);
        menu->show();
        menu->raise();
        updateInsets();
        const QList<QAbstractButton *> items = menu->findChildren<QAbstractButton *>();
        for (QAbstractButton *item : items) {
            const int k = platform::viewTag(item);
            if (k >= 1 && k <= 3)
                // A fade still waiting when the menu is closed again is dropped, and the other way
                // round, so that a quick close and reopen leaves every item as the menu is.
                platform::performAfter(item, 100 * k, [this, item, sender] {
                    if (platform::viewTag(sender) == 11)
                        setAlpha1(item);
                });
        }
        openBarsMenu();
    } else if (tag == 11) {
        platform::setViewTag(sender, 0);
        for (int n : {203, 202, 201}) {
            if (QWidget *panel = m_reader->optionPanel(n))
                panel->hide();
            updateInsets();
            for (QAbstractButton *item : menu->findChildren<QAbstractButton *>())
                if (platform::viewTag(item) == n - 200)
                    platform::performAfter(item, 100 * (204 - n), [this, item, sender] {
                        if (platform::viewTag(sender) == 0)
                            setAlpha0(item);
                    });
        }
        closeBarsMenu();
    }
}

void VerseRunBars::openBarsMenu() {
    moveBars(true, {});
}

void VerseRunBars::closeBarsMenu() {
    moveBars(false, {});
}

void VerseRunBars::setAlpha1(QWidget *item) {
    item->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    item->setEnabled(true);
    item->show();
    platform::Animation::animateAlpha(item, 1, kFadeSeconds);
}

void VerseRunBars::setAlpha0(QWidget *item) {
    item->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    item->setEnabled(false);
    platform::Animation::animateAlpha(item, 0, kFadeSeconds, [this, item] {
        if (!item->isEnabled())
            item->hide();
        hideEmptyMenu();
    });
}

// The menu's strip has no look of its own: with no item in it, taps and swipes there are the
// text's.
void VerseRunBars::hideEmptyMenu() {
    for (QAbstractButton *item : m_reader->menuView->findChildren<QAbstractButton *>())
        if (!item->isHidden())
            return;
    m_reader->menuView->hide();
    updateInsets();
}

void VerseRunBars::removeBackLayer() {
    for (int n : {203, 202, 201})
        if (QWidget *panel = m_reader->optionPanel(n))
            panel->hide();
    updateInsets();
}

void VerseRunBars::menuButtons(QAbstractButton *sender) {
    removeBackLayer();
    if (QWidget *panel = m_reader->optionPanel(200 + platform::viewTag(sender))) {
        panel->show();
        panel->raise();
    }
    updateInsets();
}
