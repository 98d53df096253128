/*
 * Holds the first page of each hizb and turns a page into the number of hizb finished, by a binary
 * search over that table.
 */
#include "plan/HizbPageThresholds.h"

#include <algorithm>

namespace plan {

namespace {
constexpr int kLastPage = 604;
}

const std::array<int, 59> HizbPageThresholds = {
    11,  22,  32,  42,  51,  62,  72,  82,  92,  102, 112, 121, 132, 142, 151, 162, 173, 182, 192, 201,
    212, 222, 231, 242, 252, 262, 272, 282, 292, 302, 312, 322, 332, 342, 352, 362, 371, 382, 392, 402,
    413, 422, 431, 442, 451, 462, 472, 482, 491, 502, 513, 522, 531, 542, 553, 562, 572, 582, 591,
};

int GetHizbFromPAge(int page) {
    if (page >= kLastPage)
        return int(HizbPageThresholds.size()) + 1;
    // upper_bound counts the entries not above the page: page 10 gives 0, 11 gives 1, 22 gives 2,
    // and 603 gives 59.
    const auto firstAfter = std::upper_bound(HizbPageThresholds.begin(), HizbPageThresholds.end(), page);
    return int(firstAfter - HizbPageThresholds.begin());
}

} // namespace plan
