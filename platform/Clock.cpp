/*
 * Returns the real local time unless set() has fixed a moment, which is kept as milliseconds since
 * the epoch in atomics; reset() returns to the real clock without erasing the stored value.
 */
#include "platform/Clock.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<qint64> g_fixedMs{0};
std::atomic<bool> g_fixed{false};
} // namespace

QDateTime Clock::now() {
    if (g_fixed.load())
        return QDateTime::fromMSecsSinceEpoch(g_fixedMs.load());
    return QDateTime::currentDateTime();
}

void Clock::set(const QDateTime &moment) {
    g_fixedMs = moment.toMSecsSinceEpoch();
    g_fixed = true;
}

void Clock::reset() {
    g_fixed = false;
}

} // namespace platform
