#pragma once

#include <QFont>
#include <QLabel>

namespace platform {

// A label that, as a phone's label can, draws its line of text in a smaller size when the text is
// wider than the label, down to a least share of its font's size. Its font stays the one set: the
// smaller size is only how the text is drawn, and a label wide enough draws it at its font's size.
class FittingLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(double minimumScaleFactor READ minimumScaleFactor WRITE setMinimumScaleFactor)
public:
    explicit FittingLabel(QWidget *parent = nullptr);

    // The least share of the font's size the text may be drawn at (0.5 unless set).
    void setMinimumScaleFactor(double factor);
    double minimumScaleFactor() const { return m_leastScale; }

    // The font the text is drawn in at the label's present width.
    QFont fittedFont() const;

    // A layout may leave it as little room as its text takes at the least size.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont scaled(double factor) const;

    double m_leastScale = 0.5;
};

} // namespace platform
