#include "menus/ImageCache.h"

#include "platform/Config.h"
#include "platform/Log.h"

ImageCache::ImageCache(quint64 maxSize) : m_maxSize(maxSize) {}

ImageCache *ImageCache::shared() {
    static ImageCache *cache = [] {
        bool ok = false;
        const qulonglong configured =
            platform::Config::string(QStringLiteral("ImageCacheMaxSize")).trimmed().toULongLong(&ok);
        // Never fewer than a screenful of icons: a smaller cache would fetch them again on every scroll.
        constexpr qulonglong kLeast = 32;
        if (!ok || configured < kLeast)
            platform::log(QStringLiteral("Image cache: the maximum \"%1\" is unusable; keeping %2 images")
                              .arg(platform::logValue(
                                  platform::Config::string(QStringLiteral("ImageCacheMaxSize")), 40))
                              .arg(kLeast));
        return new ImageCache(ok && configured >= kLeast ? configured : kLeast);
    }();
    return cache;
}

void ImageCache::insertImage_withSize_forKey(const QImage &image, quint64 size, const QString &key) {
    if (image.isNull())
        return;
    if (auto it = myDictionary.find(key); it != myDictionary.end()) {
        m_totalSize -= it->size();
        myDictionary.erase(it);
    }
    myDictionary.insert(key, ImageCacheObject(size, image));
    m_totalSize += size;
    evictFor(key);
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
    while (m_totalSize > m_maxSize && myDictionary.size() > 1) {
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
