#include "menus/AsyncImageView.h"

#include "menus/ImageCache.h"
#include "platform/HttpClient.h"
#include "platform/ImageView.h"
#include "platform/Log.h"
#include "platform/ViewStyle.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>

namespace {
constexpr int kTimeoutMs = 60000;
constexpr qint64 kMaxImageBytes = 4 * 1024 * 1024;
} // namespace

// The loads under way, one per address, each with the views waiting for it.
struct ImageLoads {
    struct Load {
        QObject *context = nullptr; // deleting it aborts the request
        QList<QPointer<AsyncImageView>> waiters;
    };

    static ImageLoads &shared() {
        static ImageLoads loads;
        return loads;
    }

    platform::HttpClient *client() {
        if (!m_client)
            m_client = new platform::HttpClient(QCoreApplication::instance());
        return m_client;
    }

    void wait(AsyncImageView *view, const QUrl &url) {
        const QString key = view->urlString;
        Load &load = m_loads[key];
        load.waiters.append(view);
        if (load.context)
            return;
        load.context = new QObject(client());
        platform::HttpClient::Request request;
        request.url = url;
        request.timeoutMs = kTimeoutMs;
        request.maxBytes = kMaxImageBytes;
        client()->fetch(
            request,
            [this, key](const platform::HttpClient::Response &, const QByteArray &body,
                        const QString &error) { finished(key, body, error); },
            load.context);
    }

    void leave(AsyncImageView *view, const QString &key) {
        auto it = m_loads.find(key);
        if (it == m_loads.end())
            return;
        it->waiters.removeAll(view);
        it->waiters.removeAll(nullptr);
        if (it->waiters.isEmpty()) {
            delete it->context; // nobody waits: abort quietly
            m_loads.erase(it);
        }
    }

    void finished(const QString &key, const QByteArray &body, const QString &error) {
        if (!m_loads.contains(key))
            return;
        const Load load = m_loads.take(key);
        load.context->deleteLater();
        QImage image;
        if (error.isEmpty()) {
            image = QImage::fromData(body);
            if (image.isNull())
                platform::log(QStringLiteral("Image of %1 not shown: the answer is not an image")
                                  .arg(platform::logValue(key)));
        } else {
            platform::log(QStringLiteral("Image of %1 not loaded: %2").arg(platform::logValue(key), error));
        }
        // Only a good image is kept, so that a later view asks again for one that failed.
        if (!image.isNull())
            ImageCache::shared()->insertImage_withSize_forKey(image, 1, key);
        for (const QPointer<AsyncImageView> &view : load.waiters)
            if (view)
                view->loadFinished(image);
    }

private:
    platform::HttpClient *m_client = nullptr;
    QHash<QString, Load> m_loads;
};

AsyncImageView::AsyncImageView(const QRect &frame, QWidget *parent) : QWidget(parent), myFrame(frame) {
    if (frame.isValid())
        setGeometry(frame);
    setAttribute(Qt::WA_TranslucentBackground);
}

AsyncImageView::~AsyncImageView() {
    cancelLoad();
}

void AsyncImageView::cancelLoad() {
    if (m_loading)
        ImageLoads::shared().leave(this, urlString);
    m_loading = false;
}

QList<QWidget *> AsyncImageView::subviewsWithTag(int tag) const {
    QList<QWidget *> found;
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (platform::viewTag(child) == tag)
            found.append(child);
    return found;
}

QImage AsyncImageView::shownImage() const {
    for (QWidget *child : subviewsWithTag(kImageTag)) {
        auto *view = qobject_cast<platform::ImageView *>(child);
        if (view && view->imageName().isEmpty())
            return view->image();
    }
    return {};
}

void AsyncImageView::clearSubviews() {
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->deleteLater();
        child->setParent(nullptr);
    }
}

void AsyncImageView::showImage(const QImage &image) {
    clearSubviews();
    Size_ = image.size();
    auto *view = new platform::ImageView(image, this);
    view->setContentMode(platform::viewTag(this) == kAspectFitTag
                             ? platform::ImageView::ContentMode::AspectFit
                             : platform::ImageView::ContentMode::ScaleToFill);
    platform::setViewTag(view, kImageTag);
    view->setGeometry(rect());
    centerPoint = view->geometry().center();
    view->show();
}

void AsyncImageView::loadImageFromURL(const QUrl &url) {
    // Each load starts from nothing: the last load's placeholder, spinner or image go with it.
    cancelLoad();
    clearSubviews();
    urlString = url.toString(QUrl::FullyEncoded);

    const QString scheme = url.scheme().toLower();
    const bool web = url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
                     !url.host().isEmpty();

    if (web) {
        const QImage cached = ImageCache::shared()->imageForKey(urlString);
        if (!cached.isNull()) {
            showImage(cached);
            return;
        }
    }

    auto *placeholder = new platform::ImageView(this);
    placeholder->setImageNamed(QStringLiteral("placeholder.png"));
    placeholder->setContentMode(platform::ImageView::ContentMode::AspectFit);
    platform::setViewTag(placeholder, kImageTag);
    placeholder->setGeometry(rect());
    centerPoint = placeholder->geometry().center();
    placeholder->show();

    if (!web) {
        platform::log(
            QStringLiteral("Image not loaded: %1 is not a web address").arg(platform::logValue(urlString)));
        return;
    }
    imageFrameChoice();
    m_loading = true;
    ImageLoads::shared().wait(this, url);
}

void AsyncImageView::imageFrameChoice() {
    auto *spinner = new platform::ActivityIndicatorView(this);
    spinner->setColor(QColor::fromRgbF(192 / 255.0, 135 / 255.0, 0, 1));
    platform::setViewTag(spinner, kSpinnerTag);
    centerPoint = QPoint(width() / 2, height() / 2);
    spinner->move(centerPoint - QPoint(spinner->width() / 2, spinner->height() / 2));
    spinner->startAnimating();
}

void AsyncImageView::loadFinished(const QImage &image) {
    m_loading = false;
    if (!image.isNull()) {
        showImage(image);
        return;
    }
    // The placeholder stays; the spinner stops, since nothing more will come.
    for (QWidget *spinner : subviewsWithTag(kSpinnerTag)) {
        spinner->hide();
        spinner->deleteLater();
        spinner->setParent(nullptr);
    }
}

void AsyncImageView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (platform::viewTag(child) == kSpinnerTag)
            child->move(width() / 2 - child->width() / 2, height() / 2 - child->height() / 2);
        else
            child->setGeometry(rect());
    }
}
