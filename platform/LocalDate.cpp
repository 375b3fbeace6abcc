// LocalDate.cpp -- today's date over localtime_r
#include "platform/LocalDate.h"

#include <ctime>

namespace platform
{
namespace
{
// Answers with the installed hook's date, or else with the system clock's time converted to the
// local calendar.
LocalDateHook gHook = nullptr;
} // namespace

LocalDate Today()
{
    if (gHook)
        return gHook();
    const time_t now = time(nullptr);
    tm local{};
    LocalDate date;
    // When the conversion fails, the defaults stand: 1 January 1970.
    if (!localtime_r(&now, &local))
        return date;
    // tm_year 124 with tm_mon 0 means January 2024.
    date.year = local.tm_year + 1900;
    date.month = local.tm_mon + 1;
    date.day = local.tm_mday;
    return date;
}

void SetLocalDateHook(LocalDateHook hook)
{
    gHook = hook;
}
} // namespace platform
