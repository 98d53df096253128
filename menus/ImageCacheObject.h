#pragma once

#include <QDateTime>
#include <QImage>

// One entry of the image cache: the image, the size it counts for and when it was last used.
class ImageCacheObject {
public:
    ImageCacheObject() = default;
    ImageCacheObject(quint64 size, const QImage &image); // initWithSize_Image: stamped now

    quint64 size() const { return m_size; }
    QDateTime timeStamp() const { return m_timeStamp; }
    QImage image() const { return m_image; }
    // Orders entries used within the same millisecond.
    quint64 useCount() const { return m_useCount; }

    void resetTimeStamp();

private:
    quint64 m_size = 0;
    QDateTime m_timeStamp;
    QImage m_image;
    quint64 m_useCount = 0;
};
