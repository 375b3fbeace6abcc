// main.cpp -- bench_mixer: CPU time to mix 31 effects and the music for 60 s, ours against SDL_mixer
//
// Usage: bench_mixer [audio folder]   (default: the build's generated sounds)
// Both mixers get the same decoded sounds, volumes and pans and write 44100 Hz 16-bit stereo in blocks
// of 1024 frames. SDL_mixer runs on SDL's "disk" audio driver with no delay, writing to /dev/null, so
// it too mixes as fast as it can; its time is the CPU time of SDL's audio thread.
#include "platform/Mixer.h"
#include "sound/cSoundChannel.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <vorbis/vorbisfile.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kRate = 44100;
constexpr uint32_t kBlock = 1024;
constexpr uint64_t kFrames = uint64_t(kRate) * 60;
constexpr int kEffects = 31;

const char* const kEffectNames[] = {
    "sfx/match3",       "sfx/gui_star",   "sfx/orbel_hit1",        "sfx/orbel_metalhit2", "sfx/ambient_sea",
    "sfx/powerup_bomb", "sfx/chest_open", "sfx/treasure_appear",   "sfx/taskcomplete",    "sfx/intro_fade",
    "sfx/ambient_deep", "sfx/meter_fill", "sfx/powerup_colorclear"};

struct Sound
{
    int channels = 0;
    std::vector<int16_t> pcm;
};

Sound Decode(const std::string& path)
{
    Sound s;
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0)
        return s;
    s.channels = ov_info(&vf, -1)->channels;
    char buffer[8192];
    int section = 0;
    long got = 0;
    while ((got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) > 0)
    {
        const auto* p = reinterpret_cast<const int16_t*>(buffer);
        s.pcm.insert(s.pcm.end(), p, p + got / 2);
    }
    ov_clear(&vf);
    return s;
}

// One playing sound of the scene: which sound, its volume and pan in hundredths of a decibel, and the
// pitch the game might give it.
struct Voice
{
    const Sound* sound;
    int32_t volume;
    int32_t pan;
    float pitch;
};

double ThreadSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Ours: the voices as looping buffers of the platform mixer, mixed block by block on this thread.
double MixOurs(const std::vector<Voice>& voices, bool pitched, std::vector<int16_t>* firstSeconds)
{
    platform::Mixer mixer;
    for (const Voice& v : voices)
    {
        platform::SoundBuffer* b =
            mixer.CreateBuffer({uint16_t(v.sound->channels), uint32_t(v.sound->pcm.size() * 2)});
        void* p1 = nullptr;
        uint32_t n1 = 0;
        b->Lock(0, 0, &p1, &n1, nullptr, nullptr, platform::kSoundLockEntireBuffer);
        std::memcpy(p1, v.sound->pcm.data(), n1);
        b->Unlock(p1, n1, nullptr, 0);
        b->SetVolume(v.volume);
        b->SetPan(v.pan);
        b->SetFrequency(pitched ? int32_t(v.pitch * 44100.0f) : 0);
        b->Play(platform::kSoundPlayLooping);
    }
    std::vector<int16_t> out(kBlock * 2);
    const double start = ThreadSeconds();
    for (uint64_t done = 0; done < kFrames; done += kBlock)
    {
        mixer.Mix(out.data(), kBlock);
        if (firstSeconds && firstSeconds->size() < size_t(kRate) * 20)
            firstSeconds->insert(firstSeconds->end(), out.begin(), out.end());
    }
    return ThreadSeconds() - start;
}

// SDL_mixer's side of the run, filled on SDL's audio thread.
struct SdlRun
{
    std::atomic<uint64_t> frames{0};
    std::atomic<bool> done{false};
    double start = 0, end = 0;
    std::vector<int16_t>* firstSeconds = nullptr;
};
SdlRun gSdl;

void CountMixed(void*, Uint8* stream, int bytes)
{
    const uint64_t before = gSdl.frames.load();
    if (before == 0)
        gSdl.start = ThreadSeconds();
    const uint64_t now = before + uint64_t(bytes) / 4;
    if (gSdl.firstSeconds && gSdl.firstSeconds->size() < size_t(kRate) * 20)
    {
        const auto* p = reinterpret_cast<const int16_t*>(stream);
        gSdl.firstSeconds->insert(gSdl.firstSeconds->end(), p, p + bytes / 2);
    }
    if (before < kFrames && now >= kFrames)
    {
        gSdl.end = ThreadSeconds();
        gSdl.done = true;
    }
    gSdl.frames = now;
}

// SDL_mixer: the same voices as looping chunks (mono ones made stereo, as its loader does), each on
// its own channel with the same linear gains.
double MixSdl(const std::vector<Voice>& voices, std::vector<int16_t>* firstSeconds)
{
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(int(kRate), AUDIO_S16SYS, 2, int(kBlock)) != 0)
    {
        fprintf(stderr, "SDL_mixer: %s\n", SDL_GetError());
        return -1;
    }
    // SDL_mixer keeps its device to itself: find the one open device and hold it while the voices start,
    // so that they all start in the same block and no silent block is counted.
    SDL_AudioDeviceID device = 0;
    for (SDL_AudioDeviceID id = 1; id < 64 && !device; ++id)
        if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING)
            device = id;
    SDL_PauseAudioDevice(device, 1);
    Mix_AllocateChannels(int(voices.size()));
    std::vector<std::vector<int16_t>> stereo(voices.size());
    std::vector<Mix_Chunk*> chunks;
    for (size_t i = 0; i < voices.size(); ++i)
    {
        const Voice& v = voices[i];
        if (v.sound->channels == 1)
        {
            for (int16_t s : v.sound->pcm)
                stereo[i].insert(stereo[i].end(), {s, s});
        }
        else
        {
            stereo[i] = v.sound->pcm;
        }
        Mix_Chunk* c =
            Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(stereo[i].data()), Uint32(stereo[i].size() * 2));
        chunks.push_back(c);
        const float gain = std::pow(10.0f, float(v.volume) / 2000.0f);
        const float left = v.pan > 0 ? std::pow(10.0f, float(-v.pan) / 2000.0f) : 1.0f;
        const float right = v.pan < 0 ? std::pow(10.0f, float(v.pan) / 2000.0f) : 1.0f;
        Mix_Volume(int(i), int(std::lround(gain * MIX_MAX_VOLUME)));
        Mix_SetPanning(int(i), Uint8(std::lround(left * 255)), Uint8(std::lround(right * 255)));
        Mix_PlayChannel(int(i), c, -1);
    }
    gSdl.firstSeconds = firstSeconds;
    Mix_SetPostMix(&CountMixed, nullptr);
    SDL_PauseAudioDevice(device, 0);
    while (!gSdl.done)
        SDL_Delay(1);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    for (Mix_Chunk* c : chunks)
        Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_Quit();
    return gSdl.end - gSdl.start;
}

// Root mean square of the difference of two mixes, in decibels below the first mix's level.
double DifferenceDb(const std::vector<int16_t>& a, const std::vector<int16_t>& b)
{
    const size_t n = std::min(a.size(), b.size());
    double signal = 0, diff = 0;
    for (size_t i = 0; i < n; ++i)
    {
        signal += double(a[i]) * a[i];
        diff += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    }
    return 10.0 * std::log10((diff + 1e-9) / (signal + 1e-9));
}
} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : TIDEWYN_AUDIO_DIR;
    std::vector<Sound> sounds;
    for (const char* name : kEffectNames)
        sounds.push_back(Decode(folder + "/" + name + ".ogg"));
    sounds.push_back(Decode(folder + "/music/menu.ogg"));
    for (const Sound& s : sounds)
        if (s.pcm.empty())
        {
            fprintf(stderr, "bench_mixer: cannot read the sounds in %s\n", folder.c_str());
            return 1;
        }

    // The scene: 31 effects at the game's kind of volumes and pans, the music at 0.75 on top.
    std::vector<Voice> voices;
    uint32_t seed = 12345;
    auto next = [&]
    {
        seed = seed * 69069u + 1u;
        return float(seed >> 8) / 16777216.0f;
    };
    const size_t effectCount = sizeof kEffectNames / sizeof kEffectNames[0];
    for (int i = 0; i < kEffects; ++i)
    {
        const float volume = 0.2f + 0.4f * next();
        const float pan = (next() * 2.0f - 1.0f) * 0.6666667f;
        voices.push_back({&sounds[size_t(i) % effectCount], cSoundChannel::Attenuation(volume),
                          int32_t(pan * 10000.0f), 0.7f + 0.6f * next()});
    }
    voices.push_back({&sounds.back(), cSoundChannel::Attenuation(0.75f), 0, 1.0f});

    std::vector<int16_t> oursHeard, sdlHeard;
    const double ours = MixOurs(voices, false, &oursHeard);
    const double pitched = MixOurs(voices, true, nullptr);
    const double sdl = MixSdl(voices, &sdlHeard);
    if (sdl <= 0)
        return 1;
    SDL_version v;
    SDL_MIXER_VERSION(&v);
    printf("bench_mixer: %d effects and the music, 60 s of 44100 Hz 16-bit stereo in blocks of %u frames\n",
           kEffects, kBlock);
    printf("  ours, every voice at its own rate:    %8.1f ms CPU (%6.0fx real time)\n", ours * 1000,
           60.0 / ours);
    printf("  ours, effects pitched 0.7..1.3:       %8.1f ms CPU (%6.0fx real time)\n", pitched * 1000,
           60.0 / pitched);
    printf("  SDL_mixer %d.%d.%d, same voices:        %8.1f ms CPU (%6.0fx real time)\n", v.major, v.minor,
           v.patch, sdl * 1000, 60.0 / sdl);
    printf("  ratio ours / SDL_mixer:               %8.2f (pitched: %.2f)\n", ours / sdl, pitched / sdl);
    size_t clipped = 0;
    for (int16_t x : oursHeard)
        clipped += x == 32767 || x == -32768;
    printf("  clipped samples in ours: %.3f%%\n", 100.0 * double(clipped) / double(oursHeard.size()));
    printf("  the two mixes differ by %.1f dB (volume and pan in steps of 1/128 and 1/255, clipping per "
           "voice)\n",
           DifferenceDb(oursHeard, sdlHeard));
    return 0;
}
