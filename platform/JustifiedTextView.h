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

    // A line of its own drawn centred above the text (a surah's opening basmala), in the view's
    // ink; nothing in it can be tapped. None by default.
    void setLeadLine(std::shared_ptr<const JustifiedTextLayout> line);
    const std::shared_ptr<const JustifiedTextLayout> &leadLine() const { return m_lead; }
    // The room the lead line takes above the text, its gap below included; 0 without one.
    int leadLineHeight() const;
    static int leadLineHeightOf(const JustifiedTextLayout *line);

    // The colours the text is drawn in, given at draw time: the ink (invalid: the palette's
    // text colour) and, for the runs of one key (a verse recited; -1 none), the mark's colour.
    // Changing them repaints the view; the layout is not touched.
    void setInk(const QColor &ink);
    QColor ink() const;
    void setMarkedKey(int key, const QColor &color);
    int markedKey() const { return m_markedKey; }
    QColor markColor() const { return m_markColor; }
    // The colour the runs of a key are drawn in.
    QColor colorOfKey(int key) const;

    // The text drawn at this opacity (0 to 1) over whatever lies under the view, which stays
    // clear: the same as a fresh draw at that opacity after any scroll.
    void setTextOpacity(double opacity);
    double textOpacity() const { return m_opacity; }

    // The key of the run at a point of the view (-1 none), and where a key's runs are.
    int keyAt(const QPoint &point) const;
    QList<QRect> rectsForKey(int key) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPoint textOrigin() const;

    std::shared_ptr<const JustifiedTextLayout> m_layout;
    std::shared_ptr<const JustifiedTextLayout> m_lead;
    double m_opacity = 1.0;
    QColor m_ink;
    int m_markedKey = -1;
    QColor m_markColor;
};

} // namespace platform
