// VirtualAudioDevice.cpp -- in-memory output driven by the caller
#include "platform/virtualaudio/VirtualAudioDevice.h"

namespace platform
{
const std::vector<int16_t>& VirtualAudioDevice::Advance(uint32_t frames)
{
    mOut.resize(size_t(frames) * 2);
    mMixer.Mix(mOut.data(), frames);
    mFramesMixed += frames;
    return mOut;
}
} // namespace platform
