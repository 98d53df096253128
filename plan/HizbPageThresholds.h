#pragma once

#include <array>

namespace plan {

// The first printed page of each hizb from 2 to 60 (hizb 1 starts on page 1): the page that holds
// the hizb's first verse. The hizb are not of equal length (9 to 11 pages), so the plan screens
// count them from this table.
extern const std::array<int, 59> HizbPageThresholds;

// The number of hizb wholly read once the reader has reached the page: pages before hizb 2
// (also 0 and below) give 0, and the last hizb counts only at the last page, 604.
int GetHizbFromPAge(int page);

} // namespace plan
