// LocalDate.h -- today's date on the local calendar, replaceable in tests
#pragma once
#include <cstdint>

namespace platform
{
struct LocalDate
{
    int32_t year = 1970;
    int32_t month = 1; // 1..12
    int32_t day = 1;   // 1..31
};

// Today in the local time zone.
LocalDate Today();

// Tests replace the calendar; null restores the real one.
using LocalDateHook = LocalDate (*)();
void SetLocalDateHook(LocalDateHook hook);
} // namespace platform
