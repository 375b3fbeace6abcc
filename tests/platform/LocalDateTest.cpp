/*
 * Checks that the platform's current date agrees with the C library's local date, and that an
 * installed hook replaces it until a null hook is set.
 */
#include "platform/LocalDate.h"

#include <gtest/gtest.h>

#include <ctime>

namespace
{
// Packs a date into one decimal number, so 1999, 3, 7 gives 19990307 and a single comparison
// covers all three fields.
int32_t Key(int32_t year, int32_t month, int32_t day)
{
    return year * 10000 + month * 100 + day;
}

int32_t LocalKeyNow()
{
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from zero.
    return Key(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}
} // namespace

TEST(LocalDate, TodayIsTheLocalCalendarDay)
{
    platform::SetLocalDateHook(nullptr);
    const int32_t before = LocalKeyNow();
    const platform::LocalDate today = platform::Today();
    const int32_t after = LocalKeyNow();
    // A midnight between the reads gives either day.
    const int32_t key = Key(today.year, today.month, today.day);
    EXPECT_TRUE(key == before || key == after) << key;
}

TEST(LocalDate, HookReplacesTheCalendarAndNullRestoresIt)
{
    platform::SetLocalDateHook([] { return platform::LocalDate{1999, 3, 7}; });
    const platform::LocalDate fake = platform::Today();
    EXPECT_EQ(Key(fake.year, fake.month, fake.day), 19990307);
    platform::SetLocalDateHook(nullptr);
    EXPECT_NE(platform::Today().year, 1999);
}
