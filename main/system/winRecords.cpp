/*
 * Turns a count of milliseconds since 1970-01-01 UTC into a SYSTEMTIME, and reads the current time
 * that way. The count is split by floor division into whole days and milliseconds of the day. The
 * days become a calendar date and a weekday, and the remainder becomes the time of day.
 */
#include "main/system/winRecords.h"

#include <chrono>

namespace {

// Days since 1970-01-01 to the proleptic Gregorian date (the era-based
// civil-from-days conversion: exact for every day count).
void CivilFromDays(int64_t z, int64_t& y, uint32_t& m, uint32_t& d) {
  // Moves day 0 to 0000-03-01, so that each year starts in March and the leap day falls at its
  // end.
  z += 719468;
  // An era is 400 years, or 146097 days. Subtracting 146096 first makes the division round down
  // for negative counts.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const uint32_t doe = uint32_t(z - era * 146097);
  const uint32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const uint32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const uint32_t mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = int64_t(yoe) + era * 400 + (m <= 2 ? 1 : 0);
}

int64_t FloorDiv(int64_t a, int64_t b) {
  // Rounds toward minus infinity. For example, FloorDiv(-1, 86400000) gives 0 - 1 = -1, so ms = -1
  // becomes 1969-12-31 23:59:59.999.
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

}  // namespace

SYSTEMTIME SystemTimeFromUnixMillis(int64_t ms) {
  constexpr int64_t kMsPerDay = 86400000;
  const int64_t days = FloorDiv(ms, kMsPerDay);
  const int64_t msOfDay = ms - days * kMsPerDay;
  int64_t year;
  uint32_t month, day;
  CivilFromDays(days, year, month, day);
  SYSTEMTIME st{};
  st.wYear = uint16_t(year);
  st.wMonth = uint16_t(month);
  // 1970-01-01 was a Thursday (4).
  st.wDayOfWeek = uint16_t(((days % 7) + 7 + 4) % 7);
  st.wDay = uint16_t(day);
  st.wHour = uint16_t(msOfDay / 3600000);
  st.wMinute = uint16_t(msOfDay / 60000 % 60);
  st.wSecond = uint16_t(msOfDay / 1000 % 60);
  st.wMilliseconds = uint16_t(msOfDay % 1000);
  return st;
}

void GetSystemTime(SYSTEMTIME& st) {
  const auto now = std::chrono::system_clock::now();
  const int64_t ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  st = SystemTimeFromUnixMillis(ms);
}
