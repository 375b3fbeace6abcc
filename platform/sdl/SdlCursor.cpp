// SdlCursor.cpp -- the display counter of the system cursor over SDL
#include "platform/Cursor.h"

#include <SDL2/SDL.h>

namespace platform
{
namespace
{
int32_t gCounter = 0;
} // namespace

int32_t ShowCursor(bool show)
{
    const bool wasShown = gCounter >= 0;
    gCounter += show ? 1 : -1;
    const bool shown = gCounter >= 0;
    // SDL's cursor is a switch, not a counter: flip it only when the counter crosses zero.
    if (shown != wasShown && SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    return gCounter;
}

int32_t CursorCounter()
{
    return gCounter;
}

void SetCursorShown(bool shown)
{
    while ((gCounter >= 0) != shown)
        ShowCursor(shown);
}
} // namespace platform
