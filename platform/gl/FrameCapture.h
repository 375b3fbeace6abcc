// FrameCapture.h -- writes presented frames as PNG files on request (SIGUSR1), for tests and support
#pragma once
#include <cstdint>
#include <vector>

namespace platform::gl
{
// When TIDEWYN_CAPTURE names a folder, SIGUSR1 asks for the next presented frame; otherwise nothing.
void InstallCaptureSignal();
// True once per request.
bool TakeCaptureRequest();
// Writes 0xAARRGGBB pixels, rows top down, as the next "tidewyn-<pid>-<n>.png" in the capture folder.
bool WriteCapture(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height);
} // namespace platform::gl
