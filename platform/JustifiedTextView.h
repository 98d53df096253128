#pragma once

#include "platform/JustifiedTextLayout.h"

#include <QWidget>

#include <memory>

namespace platform {

// Shows a laid-out paragraph (shared, so that the one who built it can keep it) inside the
// view's contents margins. Read-only like every text view here: no focus, no caret, nothing to
// select or copy; presses pass on to the views underneath (rows, recognisers).
class JustifiedTextView : public QWidget {
    Q_OBJECT
public:
    explicit JustifiedTextView(QWidget *parent = nullptr);

    void setTextLayout(std::shared_ptr<const JustifiedTextLayout> layout);
    const std::shared_ptr<const JustifiedTextLayout> &textLayout() const { return m_layout; }

    // The key of the run at a point of the view (-1 none), and where a key's runs are.
    int keyAt(const QPoint &point) const;
    QList<QRect> rectsForKey(int key) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::shared_ptr<const JustifiedTextLayout> m_layout;
};

} // namespace platform
