// The image view and its cache against the in-process peer server: one request per address
// however many views ask, a placeholder and one spinner per view however often it reloads, a
// failed or undecodable answer neither shown nor kept, and a bounded cache that drops the least
// recently used image.
#include "menus/AsyncImageView.h"
#include "menus/ImageCache.h"
#include "platform/Clock.h"
#include "platform/Config.h"
#include "platform/ImageView.h"
#include "platform/ViewStyle.h"
#include "tests/support/ClickThrough.h"
#include "tools/peers/peerserver.h"

#include <QBuffer>
#include <QPointer>
#include <QVBoxLayout>
#include <QtTest>

using peers::PeerServer;

namespace {

QImage solid(QColor colour, QSize size = QSize(4, 4)) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// A picture far larger than the icon it is shown as: 1600 x 1200 (7.7 MB decoded), a few
// kilobytes as a PNG.
const QSize kLargeSize(1600, 1200);
QByteArray largePng() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    solid(QColor(0x0b, 0x6e, 0x2a), kLargeSize).save(&buffer, "PNG");
    return bytes;
}

} // namespace

class AsyncImageViewTest : public QObject {
    Q_OBJECT

    PeerServer m_server;
    QWidget m_window;

    QUrl icon(int n) const {
        return QUrl(m_server.baseUrl().toString() + QStringLiteral("/ws/icons/app%1.png").arg(n));
    }

    int requestsFor(const QUrl &url) const {
        int count = 0;
        for (const peers::Request &request : m_server.requests())
            count += request.path == url.path();
        return count;
    }

    AsyncImageView *makeView(int tag = 0) {
        auto *view = new AsyncImageView(QRect(0, 0, 70, 70), &m_window);
        if (tag)
            platform::setViewTag(view, tag);
        view->show();
        return view;
    }

    static int placeholders(AsyncImageView *view) {
        int count = 0;
        for (QWidget *child : view->subviewsWithTag(AsyncImageView::kImageTag))
            count +=
                qobject_cast<platform::ImageView *>(child)->imageName() == QLatin1String("placeholder.png");
        return count;
    }

private slots:
    void initTestCase() {
        // The views' cache at its least: a screenful of tablet icons' bytes, and room for more
        // images than that.
        platform::Config::set(QStringLiteral("ImageCacheMaxBytes"), QStringLiteral("1"));
        platform::Config::set(QStringLiteral("ImageCacheMaxSize"), QStringLiteral("1000"));
        QVERIFY(m_server.listen());
        m_window.resize(400, 200);
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    }
    void init() {
        m_server.clearBehaviours();
        m_server.clearCannedAnswers();
        m_server.clearRequests();
        ImageCache::shared()->removeAllObjects();
    }
    void cleanup() { qDeleteAll(m_window.findChildren<AsyncImageView *>(Qt::FindDirectChildrenOnly)); }

    // Two views on one address at once: one request, both show it; a third later comes from
    // the cache at once.
    void oneRequestPerAddress() {
        m_server.setBehaviour(icon(1).path(), PeerServer::Behaviour::Slow);
        m_server.setSlowDuration(300);
        AsyncImageView *first = makeView();
        AsyncImageView *second = makeView();
        first->loadImageFromURL(icon(1));
        second->loadImageFromURL(icon(1));
        QCOMPARE(placeholders(first), 1);
        QCOMPARE(second->subviewsWithTag(AsyncImageView::kSpinnerTag).size(), 1);
        QTRY_VERIFY(!first->shownImage().isNull());
        QTRY_VERIFY(!second->shownImage().isNull());
        QCOMPARE(requestsFor(icon(1)), 1);
        QCOMPARE(first->Size_, QSize(64, 64));
        for (AsyncImageView *view : {first, second}) {
            QVERIFY(view->subviewsWithTag(AsyncImageView::kSpinnerTag).isEmpty());
            QCOMPARE(placeholders(view), 0);
        }

        AsyncImageView *third = makeView();
        third->loadImageFromURL(icon(1));
        QVERIFY(!third->shownImage().isNull()); // at once, without a request
        QVERIFY(!third->isLoading());
        QCOMPARE(requestsFor(icon(1)), 1);
    }

    // The view's tag decides how its image is fitted.
    void contentModeByTag_data() {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("mode");
        QTest::newRow("1478") << 1478 << int(platform::ImageView::ContentMode::AspectFit);
        QTest::newRow("999") << 999 << int(platform::ImageView::ContentMode::ScaleToFill);
    }
    void contentModeByTag() {
        QFETCH(int, tag);
        QFETCH(int, mode);
        AsyncImageView *view = makeView(tag);
        view->loadImageFromURL(icon(2));
        QTRY_VERIFY(!view->shownImage().isNull());
        auto *image =
            qobject_cast<platform::ImageView *>(view->subviewsWithTag(AsyncImageView::kImageTag).first());
        QCOMPARE(int(image->contentMode()), mode);
        QCOMPARE(image->geometry(), view->rect());
    }

    // Loads one after another while each is on its way: one placeholder and one spinner at any
    // moment, and the last address is the one shown.
    void quickReloadsLeaveOneSpinner() {
        m_server.setBehaviour(icon(1).path(), PeerServer::Behaviour::Slow);
        m_server.setBehaviour(icon(2).path(), PeerServer::Behaviour::Slow);
        m_server.setSlowDuration(300);
        AsyncImageView *view = makeView();
        for (int i = 0; i < 5; ++i) {
            view->loadImageFromURL(icon(1 + i % 2));
            QCOMPARE(view->subviewsWithTag(AsyncImageView::kSpinnerTag).size(), 1);
            QCOMPARE(placeholders(view), 1);
        }
        QTRY_VERIFY(!view->shownImage().isNull());
        QCOMPARE(view->urlString, icon(1).toString());
        QVERIFY(view->subviewsWithTag(AsyncImageView::kSpinnerTag).isEmpty());
        QCOMPARE(view->subviewsWithTag(AsyncImageView::kImageTag).size(), 1);
        QTest::qWait(400); // the dropped loads never land
        QCOMPARE(view->subviewsWithTag(AsyncImageView::kImageTag).size(), 1);
        QCOMPARE(view->shownImage(), ImageCache::shared()->imageForKey(icon(1).toString()));
        QVERIFY(!ImageCache::shared()->contains(icon(2).toString()));
    }

    // A 404, a 500, a cut answer or bytes that are no image: the placeholder stays, the spinner
    // stops, nothing is cached, and the next load asks again.
    void failedLoadsKeepThePlaceholder_data() {
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("404") << int(PeerServer::Behaviour::NotFound) << QByteArray();
        QTest::newRow("500") << int(PeerServer::Behaviour::ServerError) << QByteArray();
        QTest::newRow("cut") << int(PeerServer::Behaviour::CutBody) << QByteArray();
        QTest::newRow("not an image") << int(PeerServer::Behaviour::Normal) << QByteArray("<html>no</html>");
    }
    void failedLoadsKeepThePlaceholder() {
        QFETCH(int, behaviour);
        QFETCH(QByteArray, body);
        m_server.setBehaviour(icon(3).path(), PeerServer::Behaviour(behaviour));
        if (!body.isEmpty())
            m_server.setCannedAnswer(icon(3).path(), body, "image/png");
        AsyncImageView *view = makeView();
        view->loadImageFromURL(icon(3));
        QTRY_VERIFY(!view->isLoading());
        QVERIFY(view->subviewsWithTag(AsyncImageView::kSpinnerTag).isEmpty());
        QCOMPARE(placeholders(view), 1);
        QVERIFY(view->shownImage().isNull());
        QVERIFY(!ImageCache::shared()->contains(icon(3).toString()));

        m_server.clearBehaviours();
        m_server.clearCannedAnswers();
        view->loadImageFromURL(icon(3));
        QTRY_VERIFY(!view->shownImage().isNull());
        QCOMPARE(requestsFor(icon(3)), 2);
    }

    // Addresses that are not http or https keep the placeholder and ask nobody.
    void onlyWebAddressesLoad_data() {
        QTest::addColumn<QUrl>("url");
        QTest::newRow("file") << QUrl(QStringLiteral("file:///usr/share/pixmaps/debian-logo.png"));
        QTest::newRow("data") << QUrl(QStringLiteral("data:image/png;base64,iVBORw0KGgo="));
        QTest::newRow("relative") << QUrl(QStringLiteral("/ws/icons/app1.png"));
        QTest::newRow("empty") << QUrl();
    }
    void onlyWebAddressesLoad() {
        QFETCH(QUrl, url);
        AsyncImageView *view = makeView();
        view->loadImageFromURL(url);
        QVERIFY(!view->isLoading());
        QCOMPARE(placeholders(view), 1);
        QVERIFY(view->subviewsWithTag(AsyncImageView::kSpinnerTag).isEmpty());
        QTest::qWait(100);
        QVERIFY(m_server.requests().isEmpty());
    }

    // A view that goes while loading takes its request with it; another view on the same
    // address still gets the image.
    void viewGoneWhileLoading() {
        m_server.setBehaviour(icon(4).path(), PeerServer::Behaviour::Slow);
        m_server.setSlowDuration(300);
        QPointer<AsyncImageView> gone = makeView();
        gone->loadImageFromURL(icon(4));
        delete gone;
        AsyncImageView *stays = makeView();
        QPointer<AsyncImageView> alsoGone = makeView();
        stays->loadImageFromURL(icon(4));
        alsoGone->loadImageFromURL(icon(4));
        delete alsoGone;
        QTRY_VERIFY(!stays->shownImage().isNull());
    }

    // The cache is bounded: past the maximum the least recently used image goes and the total
    // comes down with it; a lookup counts as a use.
    void cacheEvictsTheLeastRecentlyUsed() {
        platform::Clock::set(QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC)); // one moment for all
        ImageCache cache(3);
        cache.insertImage_withSize_forKey(solid(Qt::red), 1, "a");
        cache.insertImage_withSize_forKey(solid(Qt::green), 1, "b");
        cache.insertImage_withSize_forKey(solid(Qt::blue), 1, "c");
        QCOMPARE(cache.totalSize(), 3u);
        QVERIFY(!cache.imageForKey("a").isNull()); // "b" is now the oldest in use
        cache.insertImage_withSize_forKey(solid(Qt::black), 1, "d");
        QCOMPARE(cache.totalSize(), 3u);
        QCOMPARE(cache.count(), 3);
        QVERIFY(cache.imageForKey("b").isNull());
        QVERIFY(cache.contains("a") && cache.contains("c") && cache.contains("d"));
        // Replacing an entry does not count it twice.
        cache.insertImage_withSize_forKey(solid(Qt::white), 1, "d");
        QCOMPARE(cache.totalSize(), 3u);
        QCOMPARE(cache.imageForKey("d").pixelColor(0, 0), QColor(Qt::white));
        // A null image is never kept.
        cache.insertImage_withSize_forKey(QImage(), 1, "e");
        QVERIFY(!cache.contains("e"));
        platform::Clock::reset();

        // The views' cache holds at least a screenful of icons.
        QVERIFY(ImageCache::shared()->maxSize() >= 32);
    }

    // A large picture is decoded at the size its views show it, once for all the views of its
    // address; a larger view later has it fetched and decoded again for its own size.
    void largeImagesAreDecodedAtTheShownSize() {
        m_server.setBehaviour(icon(5).path(), PeerServer::Behaviour::Slow);
        m_server.setSlowDuration(200);
        m_server.setCannedAnswer(icon(5).path(), largePng(), "image/png");
        AsyncImageView *first = makeView();
        AsyncImageView *second = makeView(AsyncImageView::kAspectFitTag);
        first->loadImageFromURL(icon(5));
        second->loadImageFromURL(icon(5));
        QTRY_VERIFY(!first->shownImage().isNull() && !second->shownImage().isNull());
        const QSize shown = kLargeSize.scaled(first->pixelSize(), Qt::KeepAspectRatioByExpanding);
        QCOMPARE(first->shownImage().size(), shown); // 93 x 70 for a 70 x 70 view
        QCOMPARE(first->Size_, kLargeSize);
        QCOMPARE(second->Size_, kLargeSize);
        QCOMPARE(second->shownImage().cacheKey(), first->shownImage().cacheKey());
        QCOMPARE(requestsFor(icon(5)), 1);
        ImageCache *cache = ImageCache::shared();
        QCOMPARE(cache->totalSize(), quint64(first->shownImage().sizeInBytes()));
        // A third from the cache: the same image again.
        AsyncImageView *third = makeView();
        third->loadImageFromURL(icon(5));
        QCOMPARE(third->shownImage().cacheKey(), first->shownImage().cacheKey());

        AsyncImageView *large = makeView();
        large->resize(300, 200);
        large->loadImageFromURL(icon(5));
        QTRY_VERIFY(!large->shownImage().isNull());
        QCOMPARE(requestsFor(icon(5)), 2);
        QCOMPARE(large->shownImage().size(),
                 kLargeSize.scaled(large->pixelSize(), Qt::KeepAspectRatioByExpanding));
        QCOMPARE(first->shownImage().size(), shown); // the views shown before keep theirs
    }

    // Many large pictures: the cache's bytes stay within its bound, the least recently used going.
    void manyLargeImagesStayWithinTheBound() {
        const QByteArray png = largePng();
        ImageCache *cache = ImageCache::shared();
        QVERIFY(cache->maxSize() < 3000000);
        QCOMPARE(cache->maxCount(), 1000);
        QList<AsyncImageView *> views;
        for (int i = 0; i < 40; ++i) {
            m_server.setCannedAnswer(icon(100 + i).path(), png, "image/png");
            AsyncImageView *view = makeView();
            view->resize(140, 140);
            view->loadImageFromURL(icon(100 + i));
            views << view;
        }
        for (AsyncImageView *view : views) {
            QTRY_VERIFY(!view->isLoading());
            QVERIFY(!view->shownImage().isNull());
            QVERIFY(cache->totalSize() <= cache->maxSize());
        }
        // 40 x 187 x 140 x 4 bytes would be 4.2 MB.
        QVERIFY2(cache->count() < 40, qPrintable(QString::number(cache->count())));
    }

    // The cache counts what it is given: past either maximum the least recently used go; an
    // image larger than the whole cache is not kept.
    void cacheBounds_data() {
        QTest::addColumn<quint64>("maxBytes");
        QTest::addColumn<int>("maxCount");
        QTest::addColumn<QList<int>>("sides"); // inserted in order as "0", "1", ...
        QTest::addColumn<QStringList>("kept");
        // A 4 x 4 image is 64 bytes, 8 x 8 is 256.
        QTest::newRow("bytes") << quint64(200) << 100 << QList<int>{4, 4, 4, 4} << QStringList{"1", "2", "3"};
        QTest::newRow("a large one pushes out several")
            << quint64(300) << 100 << QList<int>{4, 4, 4, 8} << QStringList{"3"};
        QTest::newRow("count") << quint64(100000) << 2 << QList<int>{4, 8, 4} << QStringList{"1", "2"};
        QTest::newRow("larger than the cache") << quint64(200) << 100 << QList<int>{4, 8} << QStringList{"0"};
    }
    void cacheBounds() {
        QFETCH(quint64, maxBytes);
        QFETCH(int, maxCount);
        QFETCH(QList<int>, sides);
        QFETCH(QStringList, kept);
        ImageCache cache(maxBytes, maxCount);
        quint64 total = 0;
        for (int i = 0; i < sides.size(); ++i) {
            const QImage image = solid(Qt::red, QSize(sides[i], sides[i]));
            cache.insertImage_withSize_forKey(image, quint64(image.sizeInBytes()), QString::number(i));
            QVERIFY(cache.totalSize() <= maxBytes);
        }
        QStringList held;
        for (int i = 0; i < sides.size(); ++i)
            if (cache.contains(QString::number(i))) {
                held << QString::number(i);
                total += quint64(cache.imageForKey(QString::number(i)).sizeInBytes());
            }
        QCOMPARE(held, kept);
        QCOMPARE(cache.totalSize(), total);
    }

    void render() {
        m_window.setStyleSheet(QStringLiteral("background: #efe4c6;"));
        m_server.setBehaviour(icon(3).path(), PeerServer::Behaviour::NotFound);
        m_server.setBehaviour(icon(4).path(), PeerServer::Behaviour::Hang);
        const QList<std::pair<QUrl, int>> views{{icon(1), 1478}, {icon(2), 999}, {icon(3), 0}, {icon(4), 0}};
        int x = 10;
        QList<AsyncImageView *> made;
        for (const auto &[url, tag] : views) {
            AsyncImageView *view = makeView(tag);
            view->setGeometry(x, 20, 80, 60);
            view->loadImageFromURL(url);
            made << view;
            x += 95;
        }
        QTRY_VERIFY(!made[0]->shownImage().isNull() && !made[1]->shownImage().isNull() &&
                    !made[2]->isLoading());
        QVERIFY(!testsupport::renderWindow(&m_window, QStringLiteral("async-image-views")).isEmpty());
        m_window.setStyleSheet(QString());
    }
};

QTEST_MAIN(AsyncImageViewTest)
#include "tst_asyncimageview.moc"
