/*
 * Stamps each cache entry with the clock time and a process-wide use counter, so that entries used
 * within one clock tick still order by recency.
 */
#include "menus/ImageCacheObject.h"

#include "platform/Clock.h"

namespace {
quint64 g_uses = 0;
} // namespace

ImageCacheObject::ImageCacheObject(quint64 size, const QImage &image)
    : ImageCacheObject(size, image, image.size()) {}

ImageCacheObject::ImageCacheObject(quint64 size, const QImage &image, const QSize &natural)
    : m_size(size), m_image(image), m_naturalSize(natural) {
    resetTimeStamp();
}

void ImageCacheObject::resetTimeStamp() {
    m_timeStamp = platform::Clock::now();
    m_useCount = ++g_uses;
}
