#pragma once

#include "menus/ImageCacheObject.h"

#include <QHash>
#include <QImage>
#include <QString>

// Images already loaded in this process, by address. Bounded: when the sizes of the entries add
// up to more than the maximum, the least recently used entries go first.
class ImageCache {
public:
    explicit ImageCache(quint64 maxSize); // initWithMaxSize

    // The one cache of the image views, made at first use; its maximum is the setting
    // "ImageCacheMaxSize" (every image counts 1).
    static ImageCache *shared();

    // Stores the image under the key, replacing an entry there. A null image is not stored.
    void insertImage_withSize_forKey(const QImage &image, quint64 size, const QString &key);
    // The entry's image, marked as just used; a null image when there is none.
    QImage imageForKey(const QString &key);

    quint64 totalSize() const { return m_totalSize; }
    quint64 maxSize() const { return m_maxSize; }
    int count() const { return int(myDictionary.size()); }
    bool contains(const QString &key) const { return myDictionary.contains(key); }
    void removeAllObjects();

private:
    void evictFor(const QString &keep);

    quint64 m_totalSize = 0;
    quint64 m_maxSize;
    QHash<QString, ImageCacheObject> myDictionary;
};
