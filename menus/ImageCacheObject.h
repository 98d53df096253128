#pragma once

#include <QDateTime>
#include <QImage>

// One entry of the image cache: the image, the size it counts for and when it was last used.
class ImageCacheObject {
public:
    ImageCacheObject() = default;
    ImageCacheObject(quint64 size, const QImage &image); // initWithSize_Image: stamped now
    // natural: the image's own size when it was decoded smaller.
    ImageCacheObject(quint64 size, const QImage &image, const QSize &natural);

    quint64 size() const { return m_size; }
    QDateTime timeStamp() const { return m_timeStamp; }
    QImage image() const { return m_image; }
    QSize naturalSize() const { return m_naturalSize; }
    // Orders entries used within the same millisecond.
    quint64 useCount() const { return m_useCount; }

    void resetTimeStamp();

private:
    quint64 m_size = 0;
    QDateTime m_timeStamp;
    QImage m_image;
    QSize m_naturalSize;
    quint64 m_useCount = 0;
};
