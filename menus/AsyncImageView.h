#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QWidget>

namespace platform {
class ActivityIndicatorView;
class ImageView;
} // namespace platform

// A view that shows an image loaded from an address: a placeholder and a spinner while it loads,
// then the image. Images come from the shared image cache when they are there; one address is
// fetched once at a time, however many views ask for it.
class AsyncImageView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kImageTag = 5002; // the placeholder and every image view it adds
    static constexpr int kSpinnerTag = 5555;
    static constexpr int kAspectFitTag = 1478; // a view so tagged fits its images; others fill

    explicit AsyncImageView(const QRect &frame = {}, QWidget *parent = nullptr); // initWithFrame
    ~AsyncImageView() override;

    // Shows the image from the cache, or the placeholder and the spinner while it loads. Only
    // http and https addresses are loaded; any other keeps the placeholder.
    void loadImageFromURL(const QUrl &url);
    // Adds the spinner, centred.
    void imageFrameChoice();

    bool isLoading() const { return m_loading; }
    // The subviews by tag, top-most last.
    QList<QWidget *> subviewsWithTag(int tag) const;
    // The image shown (null while only the placeholder is). Views of one address share it,
    // decoded no larger than the largest of them shows it.
    QImage shownImage() const;
    // The pixels the view covers on its screen.
    QSize pixelSize() const;

    QString urlString;
    QPoint centerPoint;
    QRect myFrame;
    QSize Size_; // the image's own size, whatever size it was decoded at

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend struct ImageLoads;
    void clearSubviews();
    // Decoded large enough for this view, or at its own size.
    bool sharpEnough(const QImage &image, const QSize &natural) const;
    void showImage(const QImage &image, const QSize &natural);
    void loadFinished(const QImage &image, const QSize &natural); // null image: the load failed
    void cancelLoad();

    bool m_loading = false;
};
