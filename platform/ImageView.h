#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class QTimer;

namespace platform {

// An image view: draws one image inside its bounds, scaled to fill them or fitted with its
// proportions kept. The bundle image it shows (if any) is remembered by name for tests.
class ImageView : public QWidget {
    Q_OBJECT
public:
    enum class ContentMode { ScaleToFill, AspectFit };

    explicit ImageView(QWidget *parent = nullptr);
    ImageView(const QImage &image, QWidget *parent = nullptr);

    void setImage(const QImage &image);
    QImage image() const { return m_image; }
    // An image of the bundle by file name.
    void setImageNamed(const QString &name);
    QString imageName() const { return m_name; }

    void setContentMode(ContentMode mode);
    ContentMode contentMode() const { return m_mode; }

    // Where the image is drawn inside the view.
    QRectF imageRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    QString m_name;
    ContentMode m_mode = ContentMode::ScaleToFill;
};

// A spinning activity indicator of the gray style (20 x 20), in a colour of the caller's choice.
class ActivityIndicatorView : public QWidget {
    Q_OBJECT
public:
    explicit ActivityIndicatorView(QWidget *parent = nullptr);

    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_timer;
    QColor m_color = Qt::gray;
    int m_step = 0;
};

} // namespace platform
