#include "plan/HizbPageThresholds.h"

#include <algorithm>

namespace plan {

namespace {
constexpr int kLastPage = 604;
}

const std::array<int, 59> HizbPageThresholds = {
    11,  21,  31,  41,  51,  61,  72,  81,  92,  101, 112, 121, 131, 141, 150, 161, 172, 181, 192, 201,
    211, 221, 231, 241, 251, 261, 272, 281, 292, 301, 312, 321, 331, 341, 351, 362, 371, 381, 391, 401,
    413, 421, 431, 441, 451, 461, 471, 481, 491, 502, 513, 521, 531, 541, 552, 561, 571, 581, 591,
};

int GetHizbFromPAge(int page) {
    if (page >= kLastPage)
        return int(HizbPageThresholds.size()) + 1;
    const auto firstAfter = std::upper_bound(HizbPageThresholds.begin(), HizbPageThresholds.end(), page);
    return int(firstAfter - HizbPageThresholds.begin());
}

} // namespace plan
