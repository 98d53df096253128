#include "menus/ImageCacheObject.h"

#include "platform/Clock.h"

namespace {
quint64 g_uses = 0;
} // namespace

ImageCacheObject::ImageCacheObject(quint64 size, const QImage &image) : m_size(size), m_image(image) {
    resetTimeStamp();
}

void ImageCacheObject::resetTimeStamp() {
    m_timeStamp = platform::Clock::now();
    m_useCount = ++g_uses;
}
