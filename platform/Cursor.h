// Cursor.h -- the system mouse cursor over the game window, shown and hidden by a display counter
#pragma once
#include <cstdint>

namespace platform
{
// Raises (show) or lowers (hide) the display counter and returns its new value. The cursor is shown
// over the window while the counter is 0 or more; it starts at 0.
int32_t ShowCursor(bool show);
// The counter without changing it.
int32_t CursorCounter();
// Raises or lowers the counter only as far as it takes to show or hide the cursor, wherever it stood:
// a switch made this way is undone by the opposite switch, however many calls came before.
void SetCursorShown(bool shown);
} // namespace platform
