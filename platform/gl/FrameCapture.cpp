// FrameCapture.cpp -- the SIGUSR1 frame capture
#include "platform/gl/FrameCapture.h"

#include <SDL2/SDL_log.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stb_image_write.h>
#include <string>
#include <unistd.h>

namespace platform::gl
{
namespace
{
// A signal handler raises a flag, and the presenting code polls and clears it, then hands over
// pixels to be written as a PNG. The capture folder comes from the environment, both when the
// handler is installed and at each write.
volatile std::sig_atomic_t gRequested = 0;
bool gInstalled = false;
unsigned gCount = 0;

void OnSignal(int)
{
    // Setting one flag is all a handler may do here: getenv, allocation and file writing are not
    // async-signal-safe.
    gRequested = 1;
}

const char* Folder()
{
    const char* folder = std::getenv("TIDEWYN_CAPTURE");
    return folder && *folder ? folder : nullptr;
}
} // namespace

void InstallCaptureSignal()
{
    if (gInstalled || !Folder())
        return;
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    gInstalled = sigaction(SIGUSR1, &action, nullptr) == 0;
}

bool TakeCaptureRequest()
{
    if (!gRequested)
        return false;
    gRequested = 0;
    return true;
}

bool WriteCapture(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height)
{
    const char* folder = Folder();
    if (!folder || pixels.size() < size_t(width) * height)
        return false;
    std::vector<uint8_t> rgba(pixels.size() * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
    {
        // 0xFF102030 becomes the bytes 10, 20, 30, FF, the red-first order the PNG writer expects.
        uint32_t p = pixels[i];
        rgba[i * 4 + 0] = uint8_t(p >> 16);
        rgba[i * 4 + 1] = uint8_t(p >> 8);
        rgba[i * 4 + 2] = uint8_t(p);
        rgba[i * 4 + 3] = uint8_t(p >> 24);
    }
    // The count moves on even when the write fails, so a number is not reused.
    std::string path = std::string(folder) + "/tidewyn-" + std::to_string(getpid()) + "-" +
                       std::to_string(gCount++) + ".png";
    if (!stbi_write_png(path.c_str(), int(width), int(height), 4, rgba.data(), int(width * 4)))
    {
        SDL_LogWarn(SDL_LOG_CATEGORY_RENDER, "capture: cannot write %s", path.c_str());
        return false;
    }
    return true;
}
} // namespace platform::gl
