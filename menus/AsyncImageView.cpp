#include "menus/AsyncImageView.h"

#include "menus/ImageCache.h"
#include "platform/HttpClient.h"
#include "platform/ImageView.h"
#include "platform/Log.h"
#include "platform/ViewStyle.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFutureWatcher>
#include <QHash>
#include <QImageReader>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace {
constexpr int kTimeoutMs = 60000;
constexpr qint64 kMaxImageBytes = 4 * 1024 * 1024;
// For views without a size yet: no image is decoded larger than this on either side.
constexpr int kUnsizedSide = 1024;

// Decodes the image no larger than it is drawn (wanted, in device pixels; empty: not known), so
// that a large picture costs the memory of the icon it is shown as. natural: its own size.
struct Decoded {
    QImage image;
    QSize natural; // the image's own size
};

Decoded decodeAtSize(const QByteArray &body, const QSize &wanted) {
    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize own = reader.size();
    if (own.isValid()) {
        const QSize bound = wanted.isEmpty() ? QSize(kUnsizedSide, kUnsizedSide) : wanted;
        if (own.width() > bound.width() || own.height() > bound.height()) {
            // Enough pixels for either fitting: the image filling the view or fitted inside it.
            const QSize scaled =
                own.scaled(bound, wanted.isEmpty() ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding)
                    .boundedTo(own)
                    .expandedTo(QSize(1, 1));
            reader.setScaledSize(scaled);
        }
    }
    Decoded decoded;
    decoded.image = reader.read();
    decoded.natural = own.isValid() ? own : decoded.image.size();
    return decoded;
}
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
        if (!m_client) {
            m_client = new platform::HttpClient(QCoreApplication::instance());
            // Gone while the application still is: deleted with the application's children, its
            // network thread could still deliver an event once the application had gone (a crash
            // at exit).
            qAddPostRoutine([] {
                delete shared().m_client;
                shared().m_client = nullptr;
            });
        }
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
        const auto it = m_loads.find(key);
        if (it == m_loads.end())
            return;
        if (!error.isEmpty()) {
            platform::log(QStringLiteral("Image of %1 not loaded: %2").arg(platform::logValue(key), error));
            deliver(key, {});
            return;
        }
        // One image for every view waiting, decoded for the largest of them, on a worker thread:
        // a large picture must not hold up the screen. Leaving the load drops the result.
        QSize wanted;
        for (const QPointer<AsyncImageView> &view : it->waiters)
            if (view)
                wanted = wanted.expandedTo(view->pixelSize());
        auto *watcher = new QFutureWatcher<Decoded>(it->context);
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [this, key, watcher] {
            const Decoded decoded = watcher->result();
            if (decoded.image.isNull())
                platform::log(QStringLiteral("Image of %1 not shown: the answer is not an image")
                                  .arg(platform::logValue(key)));
            deliver(key, decoded);
        });
        watcher->setFuture(QtConcurrent::run(decodeAtSize, body, wanted));
    }

    void deliver(const QString &key, const Decoded &decoded) {
        if (!m_loads.contains(key))
            return;
        const Load load = m_loads.take(key);
        load.context->deleteLater();
        // Only a good image is kept, so that a later view asks again for one that failed.
        if (!decoded.image.isNull())
            ImageCache::shared()->insertImage_withSize_forKey(
                decoded.image, quint64(decoded.image.sizeInBytes()), key, decoded.natural);
        for (const QPointer<AsyncImageView> &view : load.waiters)
            if (view)
                view->loadFinished(decoded.image, decoded.natural);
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

QSize AsyncImageView::pixelSize() const {
    return (QSizeF(size()) * devicePixelRatioF()).toSize();
}

bool AsyncImageView::sharpEnough(const QImage &image, const QSize &natural) const {
    const QSize wanted = pixelSize();
    return image.size() == natural || wanted.isEmpty() ||
           (image.width() >= wanted.width() && image.height() >= wanted.height());
}

void AsyncImageView::showImage(const QImage &image, const QSize &natural) {
    clearSubviews();
    Size_ = natural;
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
        // An image decoded for smaller views is fetched again for this one.
        ImageCache *cache = ImageCache::shared();
        const QImage cached = cache->imageForKey(urlString);
        const QSize natural = cache->naturalSizeForKey(urlString);
        if (!cached.isNull() && sharpEnough(cached, natural)) {
            showImage(cached, natural);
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

void AsyncImageView::loadFinished(const QImage &image, const QSize &natural) {
    m_loading = false;
    if (!image.isNull()) {
        showImage(image, natural);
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
