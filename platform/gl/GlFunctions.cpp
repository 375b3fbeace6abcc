// GlFunctions.cpp -- loads the OpenGL entry points
#include "platform/gl/GlFunctions.h"

#include "platform/gl/GlMeasure.h"

#include <SDL2/SDL.h>

namespace platform::gl
{
// Every pointer starts out null, so none of these names may be called before LoadFunctions has
// filled them in.
#define TIDEWYN_GL_DEFINE(name, type) type name = nullptr;
TIDEWYN_GL_FUNCTIONS(TIDEWYN_GL_DEFINE)
#undef TIDEWYN_GL_DEFINE

bool LoadFunctions()
{
    bool complete = true;
// A missing name does not stop the loop: the rest are still looked up, and complete stays false.
#define TIDEWYN_GL_LOAD(name, type)                                                                          \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));                                             \
    complete = complete && name != nullptr;
    TIDEWYN_GL_FUNCTIONS(TIDEWYN_GL_LOAD)
#undef TIDEWYN_GL_LOAD
    if (complete)
        InstallMeasure();
    return complete;
}
} // namespace platform::gl
