/*
 * One scrolling wheel of rows whose vertical scroll value maps to rows: row r sits at value r ×
 * kRowHeight, and padding puts the row at the current value in the band across the viewport's
 * middle. Drags and flicks go through the DragScroller's QScroller, which snaps in row steps;
 * whenever it stops, settle glides to the nearest row or picks it. Taps, the mouse wheel and arrow
 * keys pick a row first and then turn to it. pick emits didSelectRow only on a change, while
 * selectRow and reloads set the row directly, so they do not emit.
 */
#include "platform/WheelPicker.h"

#include "platform/Gestures.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QScroller>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr int kTurnMs = 220;   // a tap's or a key's turn to the row
constexpr int kSettleMs = 160; // the last bit of a slow drag onto the nearest row

} // namespace

WheelPicker::WheelPicker(QWidget *parent) : QAbstractScrollArea(parent), m_drag(new DragScroller(this)) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground, false);
    // A scroll area's viewport fills with Base; a transparent Base lets the holder's background
    // and band show through.
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    // One arrow or page step of the scroll bar moves exactly one row.
    verticalScrollBar()->setSingleStep(kRowHeight);
    verticalScrollBar()->setPageStep(kRowHeight);

    QScroller *glide = m_drag->scroller();
    QScrollerProperties properties = glide->scrollerProperties();
    // The wheel stops at its ends; it does not stretch past them as a long list does.
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    glide->setScrollerProperties(properties);
    // Snap points every kRowHeight from 0, so a flick comes to rest on a row.
    glide->setSnapPositionsY(0, kRowHeight);
    // Every stop of the scroller, after a drag, a glide or turnTo, ends in settle; turns made by
    // program are filtered out there.
    connect(glide, &QScroller::stateChanged, this, [this](QScroller::State state) {
        if (state == QScroller::Inactive)
            settle();
    });
    // A tap picks at once, emitting, then turns there; a tap in the blank padding above row 0 or
    // below the last row finds -1 and is ignored.
    connect(m_drag, &DragScroller::tapped, this, [this](const QPoint &at) {
        const int row = rowAt(at.y());
        if (row < 0)
            return;
        pick(row);
        turnTo(row, true);
    });
    setVisibleRows(m_visibleRows);
}

void WheelPicker::setDataSource(std::function<int()> numberOfRows, std::function<QString(int)> titleForRow) {
    m_numberOfRows = std::move(numberOfRows);
    m_title = std::move(titleForRow);
    reloadAllComponents();
}

void WheelPicker::reloadAllComponents() {
    // A missing data source or a negative count means no rows.
    m_rows = m_numberOfRows ? std::max(0, m_numberOfRows()) : 0;
    updateRange();
    if (m_rows == 0) {
        m_selected = -1;
    } else {
        // Keeps the chosen row if it still exists, else the nearest end: row 7 with 5 rows left
        // becomes 4, and -1 from an empty wheel becomes 0.
        m_selected = std::clamp(m_selected, 0, m_rows - 1);
        turnTo(m_selected, false);
    }
    viewport()->update();
}

QString WheelPicker::titleForRow(int row) const {
    return row >= 0 && row < m_rows && m_title ? m_title(row) : QString();
}

void WheelPicker::selectRow(int row, bool animated) {
    if (row < 0 || row >= m_rows)
        return;
    m_selected = row;
    turnTo(row, animated);
}

void WheelPicker::setVisibleRows(int rows) {
    // rows | 1 forces an odd count: 4 becomes 5, 5 stays 5, 0 becomes 1, and negatives end at 1
    // through max.
    m_visibleRows = std::max(1, rows | 1);
    setFixedHeight(m_visibleRows * kRowHeight + 2 * frameWidth());
    updateRange();
}

void WheelPicker::setDrawsBand(bool draws) {
    m_drawsBand = draws;
    viewport()->update();
}

// Space above row 0 at value 0, so row 0 can sit in the band; with five rows of height h visible
// it is (5h − h) / 2 = 2h.
int WheelPicker::padding() const {
    return (viewport()->height() - kRowHeight) / 2;
}

QRect WheelPicker::rowRect(int row) const {
    // Top = padding + row × h − value; when value is row × h this is padding, the band's top.
    const int y = padding() + row * kRowHeight - verticalScrollBar()->value();
    return QRect(0, y, viewport()->width(), kRowHeight);
}

QRect WheelPicker::bandRect() const {
    return QRect(0, padding(), viewport()->width(), kRowHeight);
}

// Inverse of rowRect: integer division gives each row its whole height, so offsets 0 to h − 1 are
// row 0; -1 above row 0 or past the last row.
int WheelPicker::rowAt(int y) const {
    const int offset = y - padding() + verticalScrollBar()->value();
    if (offset < 0)
        return -1;
    const int row = offset / kRowHeight;
    return row < m_rows ? row : -1;
}

bool WheelPicker::isMoving() const {
    return m_drag->isMoving();
}

void WheelPicker::updateRange() {
    // The range ends at the last row's value, so the wheel cannot scroll past either end; an empty
    // wheel gets 0 to 0.
    verticalScrollBar()->setRange(0, std::max(0, m_rows - 1) * kRowHeight);
}

void WheelPicker::turnTo(int row, bool animated) {
    const int target = row * kRowHeight;
    QScroller *glide = m_drag->scroller();
    // Animates only when shown and not already there; otherwise the value jumps, as for a wheel
    // set up before it is shown.
    if (animated && isVisible() && verticalScrollBar()->value() != target) {
        glide->scrollTo(QPointF(0, target), kTurnMs);
        return;
    }
    // Settling is for the user's turns; one made here lands exactly on its row.
    m_turningByProgram = true;
    // Stopping may end the scroller and so call settle; the flag makes settle ignore it.
    m_drag->stop();
    verticalScrollBar()->setValue(target);
    m_turningByProgram = false;
    viewport()->update();
}

// The wheel came to rest: on a row it is chosen, between two it turns on to the nearer.
void WheelPicker::settle() {
    if (m_turningByProgram || m_rows == 0)
        return;
    const int value = verticalScrollBar()->value();
    // Rounds to the nearest row: value 2.4h gives row 2, 2.6h gives row 3, clamped to the wheel.
    const int row = std::clamp((value + kRowHeight / 2) / kRowHeight, 0, m_rows - 1);
    if (value != row * kRowHeight) {
        // That glide ends the scroller again, and the next settle lands exactly and picks.
        m_drag->scroller()->scrollTo(QPointF(0, row * kRowHeight), kSettleMs);
        return;
    }
    pick(row);
}

void WheelPicker::pick(int row) {
    // No signal for the row already chosen, so coming to rest after a tap or key turn is silent.
    if (row == m_selected)
        return;
    m_selected = row;
    viewport()->update();
    emit didSelectRow(row);
}

void WheelPicker::wheelEvent(QWheelEvent *event) {
    // 120 units are one notch; a smaller delta, as from a touchpad, gives 0 and is passed on.
    const int notches = event->angleDelta().y() / 120;
    if (notches == 0 || m_rows == 0) {
        event->ignore();
        return;
    }
    // Turning up (positive delta) moves to earlier rows: chosen 5 and two notches up gives 3.
    const int row = std::clamp(m_selected - notches, 0, m_rows - 1);
    pick(row);
    turnTo(row, true);
    event->accept();
}

void WheelPicker::keyPressEvent(QKeyEvent *event) {
    int step = 0;
    if (event->key() == Qt::Key_Up)
        step = -1;
    else if (event->key() == Qt::Key_Down)
        step = 1;
    if (step == 0 || m_rows == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // A step past either end is clamped to the same row, which pick then ignores.
    const int row = std::clamp(m_selected + step, 0, m_rows - 1);
    pick(row);
    turnTo(row, true);
    event->accept();
}

void WheelPicker::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    updateRange();
}

QSize WheelPicker::sizeHint() const {
    int width = 0;
    // Measured in the bold font the chosen row is drawn in.
    const QFontMetrics metrics(look::font(look::kBodySize, true));
    // Enough for the widest of the first rows; long wheels (years) have rows of one width.
    for (int row = 0; row < std::min(m_rows, 40); ++row)
        width = std::max(width, metrics.horizontalAdvance(titleForRow(row)));
    return QSize(std::max(look::kTouchTarget, width + 2 * look::kMargin), m_visibleRows * kRowHeight);
}

QSize WheelPicker::minimumSizeHint() const {
    return QSize(look::kTouchTarget, m_visibleRows * kRowHeight);
}

void WheelPicker::paintEvent(QPaintEvent *) {
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const look::Palette &colours = look::palette();
    if (m_drawsBand) {
        QColor band = colours.accent;
        band.setAlpha(40);
        painter.setPen(Qt::NoPen);
        painter.setBrush(band);
        painter.drawRoundedRect(QRectF(bandRect()).adjusted(2, 0, -2, 0), 8, 8);
    }
    if (m_rows == 0)
        return;
    const QFont plain = look::font(look::kBodySize);
    const QFont chosen = look::font(look::kBodySize, true);
    const int value = verticalScrollBar()->value();
    // Position in rows, fractional mid-turn: value 2.5h gives 2.5.
    const double centre = double(value) / kRowHeight;
    // rowAt(0) is the row at the viewport's top, -1 while the padding shows, hence 0.
    const int first = std::max(0, rowAt(0));
    // One row beyond the visible count covers the row partly showing at the bottom.
    const int last = std::min(m_rows - 1, first + m_visibleRows + 1);
    for (int row = first; row <= last; ++row) {
        const QRect rect = rowRect(row);
        const double away = std::abs(row - centre);
        // Only the row within half a row of the centre is bold and in full ink.
        const bool inBand = away < 0.5;
        painter.setFont(inBand ? chosen : plain);
        QColor ink = inBand ? colours.ink : colours.secondaryInk;
        // Rows further from the band fade, as on a wheel turning away from the eye.
        ink.setAlphaF(float(std::clamp(1.0 - away * 0.28, 0.25, 1.0)));
        painter.setPen(ink);
        const QString text =
            painter.fontMetrics().elidedText(titleForRow(row), Qt::ElideRight, rect.width() - 8);
        painter.drawText(rect, Qt::AlignCenter, text);
    }
}

// The band's top is the wheel's top in the picker plus the wheel's own padding, so it is level
// with the middle row; inset 2 px at each side, as in paintEvent.
void WheelPicker::paintBand(QWidget *picker, const WheelPicker *wheel) {
    QPainter painter(picker);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor band = look::palette().accent;
    band.setAlpha(40);
    painter.setPen(Qt::NoPen);
    painter.setBrush(band);
    const int top = wheel->geometry().y() + (wheel->height() - kRowHeight) / 2;
    painter.drawRoundedRect(QRectF(2, top, picker->width() - 4, kRowHeight), 8, 8);
}

} // namespace platform
