#pragma once

#include "platform/JustifiedTextLayout.h"

#include <QScrollArea>

#include <memory>

namespace platform {
class JustifiedTextView;
}

// The verse-run readers' text: one laid-out chunk, scrolled vertically when it is taller than
// the screen. Read-only; which verse lies under a point is asked of it.
class ChunkTextView : public QScrollArea {
    Q_OBJECT
public:
    explicit ChunkTextView(QWidget *parent = nullptr);

    void setTextLayout(std::shared_ptr<const platform::JustifiedTextLayout> layout);
    // A line of its own over the text (a surah's basmala), centred and not tappable; null: none.
    void setLeadLine(std::shared_ptr<const platform::JustifiedTextLayout> line);
    // Room kept above and below the text for the bars and panels lying over the view: the text
    // can be scrolled clear of them at both ends. What is shown does not move when they change,
    // but for text shown from its top, whose first line stays in sight.
    void setInsets(int top, int bottom);
    int topInset() const { return m_insetTop; }
    int bottomInset() const { return m_insetBottom; }
    // Shows the text from its first line.
    void scrollToTop();
    // Scrolls as little as needed for the rectangle (this view's coordinates) to lie between the
    // insets; one taller than that band is shown from its top.
    void ensureShown(const QRect &rect);
    const std::shared_ptr<const platform::JustifiedTextLayout> &textLayout() const;
    void clear();

    // The width the text is laid out in (the view less its margins).
    int textWidth() const;
    // The key (verse index) drawn at a point of the window, -1 for none.
    int keyAtGlobal(const QPoint &global) const;
    // Where a key's runs are drawn, in this view's coordinates.
    QList<QRect> rectsForKey(int key) const;
    platform::JustifiedTextView *textView() const { return m_text; }

    static constexpr int kMargin = 12;
    // The text's room at each side: the page's frame is drawn a fiftieth of the width in, so a
    // wide view keeps the text clear of it as a phone's does.
    int sideMargin() const;

signals:
    // A press and release without moving away, over the run of this key.
    void keyTapped(int key);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyMargins();

    int m_insetTop = 0;
    int m_insetBottom = 0;
    QPoint m_pressAt;
    int m_lastY = 0;
    bool m_pressed = false;

    platform::JustifiedTextView *m_text;
};
