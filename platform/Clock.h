#pragma once

#include <QDateTime>

namespace platform {

// The present moment. Tests fix it with set() and release it with reset().
class Clock {
public:
    static QDateTime now();
    static void set(const QDateTime &moment);
    static void reset();
};

} // namespace platform
