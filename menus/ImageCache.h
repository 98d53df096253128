#pragma once

#include "menus/ImageCacheObject.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <limits>

// Images already loaded in this process, by address. Bounded: when the sizes of the entries add
// up to more than the maximum, or there are more entries than the maximum count, the least
// recently used entries go first.
class ImageCache {
public:
    explicit ImageCache(quint64 maxSize, int maxCount = std::numeric_limits<int>::max()); // initWithMaxSize

    // The one cache of the image views, made at first use: its entries count their decoded bytes,
    // at most the setting "ImageCacheMaxBytes" together and "ImageCacheMaxSize" images.
    static ImageCache *shared();

    // Stores the image under the key, replacing an entry there. A null image is not stored, nor
    // one larger than the whole cache. natural: the image's own size, when it was decoded smaller.
    void insertImage_withSize_forKey(const QImage &image, quint64 size, const QString &key,
                                     const QSize &natural = {});
    // The entry's image, marked as just used; a null image when there is none.
    QImage imageForKey(const QString &key);
    // The entry's image's own size (before any scaled decoding); invalid when there is none.
    QSize naturalSizeForKey(const QString &key) const;

    quint64 totalSize() const { return m_totalSize; }
    quint64 maxSize() const { return m_maxSize; }
    int maxCount() const { return m_maxCount; }
    int count() const { return int(myDictionary.size()); }
    bool contains(const QString &key) const { return myDictionary.contains(key); }
    void removeAllObjects();

private:
    void evictFor(const QString &keep);

    quint64 m_totalSize = 0;
    quint64 m_maxSize;
    int m_maxCount;
    QHash<QString, ImageCacheObject> myDictionary;
};
