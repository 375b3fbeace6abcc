// WholeNumber.h -- whole numbers of values read from outside (level files, saves, profiles, scripts)
#pragma once
#include <climits>
#include <cstdint>

// A plain cast of a float outside the int32 range (NaN included) is undefined, and such values come
// from files a player can edit.
inline bool FitsInt32(float value)
{
    return value >= -2147483648.0f && value < 2147483648.0f; // false for NaN
}

// The value truncated toward zero, saturated at the ends of the range, and 0 for NaN.
inline int32_t WholeNumber(float value)
{
    if (FitsInt32(value))
        return int32_t(value);
    if (!(value == value))
        return 0;
    if (value >= 2147483648.0f)
        return INT32_MAX;
    return INT32_MIN;
}
