// Mixer.cpp -- the software mixer of the sound buffers, run by the audio output under the mixer's lock
#include "platform/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform
{
namespace
{
constexpr uint32_t kBlockFrames = 1024;
constexpr uint64_t kUnit = uint64_t(1) << 32;
constexpr float kFraction = 1.0f / 4294967296.0f;

// The limiter: a sum at or past these rounds to full scale; one that would is brought down to the
// ceiling (-0.5 dBFS) by a linear ramp over the frames before it, held, then released slowly, so it is
// heard as a brief turn of the volume rather than as clipping.
constexpr float kFullScaleUp = 32766.5f;
constexpr float kFullScaleDown = -32766.5f;
constexpr float kCeiling = 30934.0f;
constexpr uint32_t kAttackFrames = 128; // 2.9 ms, within the block being mixed
constexpr uint32_t kHoldFrames = 882;   // 20 ms: the gain does not ride the waves of a low tone
constexpr float kRelease = 0.99971659f; // per frame: an 80 ms time constant
constexpr float kReleased = 0.99999f;

// Adds n frames read one to one from frame `first` on; the caller keeps them inside the buffer.
template <int C>
void AddDirect(const int16_t* data, uint32_t first, uint32_t n, float gl, float gr, float* acc)
{
    const int16_t* s = data + size_t(first) * C;
    for (uint32_t i = 0; i < n; ++i)
    {
        const float l = s[i * C];
        const float r = s[i * C + C - 1];
        acc[2 * i] += l * gl;
        acc[2 * i + 1] += r * gr;
    }
}

// Adds n frames interpolated between neighbours from position p on, stepping by step; the caller
// keeps every frame and its neighbour inside the buffer.
template <int C>
void AddResampled(const int16_t* data, uint64_t p, uint64_t step, uint32_t n, float gl, float gr, float* acc)
{
    for (uint32_t i = 0; i < n; ++i, p += step)
    {
        const int16_t* s = data + size_t(p >> 32) * C;
        const float t = float(uint32_t(p)) * kFraction;
        const float l = s[0] + (s[C] - s[0]) * t;
        const float r = s[C - 1] + (s[2 * C - 1] - s[C - 1]) * t;
        acc[2 * i] += l * gl;
        acc[2 * i + 1] += r * gr;
    }
}
} // namespace

Mixer::Mixer() : mAccumulator(2 * kBlockFrames), mNeed(kBlockFrames) {}

Mixer::~Mixer() = default;

SoundBuffer* Mixer::CreateBuffer(const SoundBufferDesc& desc)
{
    if ((desc.channels != 1 && desc.channels != 2) || desc.bytes < 2u * desc.channels)
        return nullptr;
    std::unique_ptr<SoundBuffer> buffer(new SoundBuffer(*this, desc));
    SoundBuffer* raw = buffer.get();
    std::lock_guard<std::mutex> guard(mLock);
    mBuffers.push_back(std::move(buffer));
    return raw;
}

void Mixer::DestroyBuffer(SoundBuffer* buffer)
{
    std::unique_ptr<SoundBuffer> gone;
    {
        std::lock_guard<std::mutex> guard(mLock);
        auto it = std::find_if(mBuffers.begin(), mBuffers.end(), [&](auto& b) { return b.get() == buffer; });
        if (it == mBuffers.end())
            return;
        gone = std::move(*it);
        mBuffers.erase(it);
    }
    // Freed after the lock is let go, so the audio thread never waits on the release of its memory.
}

void Mixer::Mix(int16_t* out, uint32_t frames)
{
    std::lock_guard<std::mutex> guard(mLock);
    while (frames > 0)
    {
        const uint32_t n = std::min(frames, kBlockFrames);
        float* acc = mAccumulator.data();
        std::fill(acc, acc + 2 * n, 0.0f);
        for (auto& b : mBuffers)
        {
            if (b->mPlaying)
                MixBuffer(*b, acc, n);
        }
        Limit(acc, n);
        // Clamped first, so the offset keeps the value positive and truncation rounds to nearest.
        for (uint32_t i = 0; i < 2 * n; ++i)
        {
            const float v = std::min(std::max(acc[i], -32768.0f), 32767.0f);
            out[i] = int16_t(int32_t(v + 32768.5f) - 32768);
        }
        out += 2 * n;
        frames -= n;
    }
}

// Caller holds the lock. Scales the block so that no frame reaches full scale; leaves it untouched
// when none would and no earlier limiting is still being released.
void Mixer::Limit(float* acc, uint32_t frames)
{
    float* need = mNeed.data();
    bool over = false;
    for (uint32_t i = 0; i < frames; ++i)
    {
        const float l = acc[2 * i], r = acc[2 * i + 1];
        const bool full = l >= kFullScaleUp || l < kFullScaleDown || r >= kFullScaleUp || r < kFullScaleDown;
        need[i] = full ? kCeiling / std::max(std::fabs(l), std::fabs(r)) : 1.0f;
        over = over || full;
    }
    if (!over && mLimiterGain == 1.0f)
        return;
    float g = mLimiterGain;
    for (uint32_t i = 0; i < frames; ++i)
    {
        // The steepest straight ramp from the last gain that meets every need ahead in the block.
        float attack = g;
        const uint32_t last = std::min(frames - 1, i + kAttackFrames);
        for (uint32_t j = i; j <= last; ++j)
            if (need[j] < g)
                attack = std::min(attack, g - (g - need[j]) / float(j - i + 1));
        if (attack < g)
        {
            g = attack;
            mLimiterHold = kHoldFrames;
        }
        else if (mLimiterHold > 0)
        {
            --mLimiterHold;
        }
        else if (g < 1.0f)
        {
            g = 1.0f - (1.0f - g) * kRelease;
            if (g > kReleased)
                g = 1.0f;
        }
        acc[2 * i] *= g;
        acc[2 * i + 1] *= g;
    }
    mLimiterGain = g;
}

// Caller holds the lock. Frame f is heard between data[f] and data[f + 1] by the fraction of the
// position; after the last frame comes the first (looping) or silence (once).
void Mixer::MixBuffer(SoundBuffer& b, float* acc, uint32_t frames)
{
    const uint64_t step = (uint64_t(b.mFrequency) << 32) / kSoundRate;
    const uint64_t length = uint64_t(b.mFrames) << 32;
    const int16_t* data = b.mData.data();
    const int c = b.mChannels;
    const float gl = b.mGainLeft;
    const float gr = b.mGainRight;
    uint32_t i = 0;
    while (i < frames && b.mPlaying)
    {
        const uint32_t f = uint32_t(b.mPosition >> 32);
        if (step == kUnit && (b.mPosition & 0xffffffffu) == 0 && !b.mLocked)
        {
            // The common case of an unpitched sound: whole runs up to the buffer's end.
            const uint32_t n = std::min(frames - i, b.mFrames - f);
            if (c == 1)
                AddDirect<1>(data, f, n, gl, gr, acc + 2 * i);
            else
                AddDirect<2>(data, f, n, gl, gr, acc + 2 * i);
            i += n;
            b.mPosition += uint64_t(n) << 32;
        }
        else if (!b.mLocked && b.mPosition < length - kUnit)
        {
            // Every frame before the last has its neighbour in the buffer.
            const uint64_t steps = (length - kUnit - b.mPosition + step - 1) / step;
            const uint32_t n = uint32_t(std::min<uint64_t>(frames - i, steps));
            if (c == 1)
                AddResampled<1>(data, b.mPosition, step, n, gl, gr, acc + 2 * i);
            else
                AddResampled<2>(data, b.mPosition, step, n, gl, gr, acc + 2 * i);
            i += n;
            b.mPosition += step * n;
        }
        else
        {
            uint32_t next = f + 1;
            bool silentNext = false;
            if (next == b.mFrames)
            {
                next = 0;
                silentNext = !b.mLooping;
            }
            const float t = float(uint32_t(b.mPosition & 0xffffffffu)) * kFraction;
            const bool lockedHere = b.IsLocked(f);
            const bool lockedNext = silentNext || b.IsLocked(next);
            for (int ch = 0; ch < 2; ++ch)
            {
                const int k = ch < c ? ch : 0;
                const float s0 = lockedHere ? 0.0f : float(data[size_t(f) * c + k]);
                const float s1 = lockedNext ? 0.0f : float(data[size_t(next) * c + k]);
                acc[2 * i + ch] += (s0 + (s1 - s0) * t) * (ch == 0 ? gl : gr);
            }
            ++i;
            b.mPosition += step;
        }
        if (b.mPosition >= length)
        {
            if (b.mLooping)
            {
                b.mPosition %= length;
            }
            else
            {
                b.mPlaying = false;
                b.mPosition = 0;
            }
        }
    }
}
} // namespace platform
