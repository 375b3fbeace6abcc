// NumberText.h -- reading numbers from text in the C locale, whatever the process locale is
#pragma once
#include <cstdint>

// Decimal float as strtod reads it in the C locale: leading blanks, sign, digits, point, exponent
// ("inf", "nan" and hex floats too). No number gives 0. *end, when given, is set past what was read
// (to text itself when nothing was).
double ReadDouble(const char* text, const char** end = nullptr);
float ReadFloat(const char* text, const char** end = nullptr);

// Unsigned integer in base 2..36 (10 and 16 in use) as strtoul read it where unsigned long had 32 bits:
// leading blanks, an optional sign, for base 16 an optional "0x"; values beyond 0xFFFFFFFF saturate to
// 0xFFFFFFFF, and a leading '-' negates modulo 2^32 ("-1" gives 0xFFFFFFFF). No digits give 0.
uint32_t ReadUnsigned(const char* text, int base = 10, const char** end = nullptr);

// Signed decimal integer, saturating at the int32 limits.
int32_t ReadInt(const char* text, const char** end = nullptr);
