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

signals:
    // A press and release without moving away, over the run of this key.
    void keyTapped(int key);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPoint m_pressAt;
    int m_lastY = 0;
    bool m_pressed = false;

    platform::JustifiedTextView *m_text;
};
