#pragma once

#include <QPixmap>
#include <QWidget>

// An image view whose image is stretched to the view's size except for a top band of fixed
// height (the cap), which is stretched across only. Row backgrounds use it.
class StretchableImageView : public QWidget {
    Q_OBJECT
public:
    StretchableImageView(const QString &imageName, int topCapHeight, QWidget *parent = nullptr);

    QString imageName() const { return m_name; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    QPixmap m_image;
    int m_topCap;
};
