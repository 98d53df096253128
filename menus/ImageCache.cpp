/*
 * Keeps decoded images in memory by key, each with its own natural size, within a limit on total
 * bytes and on count. Adding an image evicts others, oldest time stamp first, and a lookup through
 * imageForKey renews an entry's stamp. The shared cache takes both limits from settings, never
 * below a floor.
 */
#include "menus/ImageCache.h"

#include "platform/Config.h"
#include "platform/Log.h"

// A count of zero or less becomes 1, so the newest image always has room.
ImageCache::ImageCache(quint64 maxSize, int maxCount) : m_maxSize(maxSize), m_maxCount(qMax(1, maxCount)) {}

namespace {

// A setting read as a whole number no smaller than least; the least when it is not one.
qulonglong atLeast(const QString &key, qulonglong least, const QString &unit) {
    bool ok = false;
    const QString text = platform::Config::string(key);
    // Negative, empty or non-numeric text fails the conversion and falls back to least.
    const qulonglong configured = text.trimmed().toULongLong(&ok);
    if (ok && configured >= least)
        return configured;
    platform::log(QStringLiteral("Image cache: the maximum \"%1\" is unusable; keeping %2 %3")
                      .arg(platform::logValue(text, 40))
                      .arg(least)
                      .arg(unit));
    return least;
}

} // namespace

ImageCache *ImageCache::shared() {
    // Built once on first use and never deleted.
    static ImageCache *cache = [] {
        // Never fewer than a screenful of icons: a smaller cache would fetch them again on every scroll.
        const qulonglong count = atLeast(QStringLiteral("ImageCacheMaxSize"), 32, QStringLiteral("images"));
        // A screenful of tablet icons at twice their points: 32 x 140 x 140 x 4 bytes.
        const qulonglong bytes =
            atLeast(QStringLiteral("ImageCacheMaxBytes"), 32 * 140 * 140 * 4, QStringLiteral("bytes"));
        // A configured count above the int range is held at the largest int.
        return new ImageCache(bytes, int(qMin<qulonglong>(count, std::numeric_limits<int>::max())));
    }();
    return cache;
}

void ImageCache::insertImage_withSize_forKey(const QImage &image, quint64 size, const QString &key,
                                             const QSize &natural) {
    if (image.isNull())
        return;
    // The old entry's bytes come off first, so m_totalSize stays the sum of the stored sizes.
    if (auto it = myDictionary.find(key); it != myDictionary.end()) {
        m_totalSize -= it->size();
        myDictionary.erase(it);
    }
    // By now the old entry is gone, so an image too large leaves its key uncached.
    if (size > m_maxSize) {
        platform::log(
            QStringLiteral("Image cache: the image of %1 (%2 bytes) is larger than the cache; not kept")
                .arg(platform::logValue(key, 80))
                .arg(size));
        return;
    }
    myDictionary.insert(key, ImageCacheObject(size, image, natural.isValid() ? natural : image.size()));
    m_totalSize += size;
    // The image just added is never the one evicted.
    evictFor(key);
}

QSize ImageCache::naturalSizeForKey(const QString &key) const {
    const auto it = myDictionary.find(key);
    return it == myDictionary.end() ? QSize() : it->naturalSize();
}

QImage ImageCache::imageForKey(const QString &key) {
    auto it = myDictionary.find(key);
    if (it == myDictionary.end())
        return {};
    it->resetTimeStamp();
    return it->image();
}

void ImageCache::removeAllObjects() {
    myDictionary.clear();
    m_totalSize = 0;
}

void ImageCache::evictFor(const QString &keep) {
    // For example, with a limit of 32 images, a 33rd entry removes the one whose stamp is oldest;
    // on equal stamps, the less used one goes.
    while ((m_totalSize > m_maxSize || myDictionary.size() > m_maxCount) && myDictionary.size() > 1) {
        auto oldest = myDictionary.end();
        for (auto it = myDictionary.begin(); it != myDictionary.end(); ++it) {
            if (it.key() == keep)
                continue;
            if (oldest == myDictionary.end() || it->timeStamp() < oldest->timeStamp() ||
                (it->timeStamp() == oldest->timeStamp() && it->useCount() < oldest->useCount()))
                oldest = it;
        }
        if (oldest == myDictionary.end())
            return;
        m_totalSize -= oldest->size();
        myDictionary.erase(oldest);
    }
}
