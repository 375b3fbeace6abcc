// SoundTestSupport.h -- a sound manager on the virtual output over a scratch data folder of test sounds
#pragma once
#include <gtest/gtest.h>

#include <vorbis/vorbisfile.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Dsp.h"
#include "OggWriter.h"
#include "kernel/cConsoleLog.h"
#include "kernel/cFileSystem.h"
#include "platform/virtualaudio/VirtualAudioDevice.h"
#include "sound/cSoundManager.h"

// Captures the standard output for its lifetime, also when an assertion leaves the test early.
class StdoutCapture
{
  public:
    StdoutCapture() { testing::internal::CaptureStdout(); }
    // Ends the capture only if Take has not. gtest allows one stdout capture at a time, so one
    // left open would abort the next test that starts its own.
    ~StdoutCapture()
    {
        if (mActive)
            testing::internal::GetCapturedStdout();
    }
    std::string Take()
    {
        // Cleared first, so that the destructor does not end the same capture a second time.
        mActive = false;
        return testing::internal::GetCapturedStdout();
    }

  private:
    bool mActive = true;
};

// Gives each test its own folder and makes it the working directory, so the relative
// "data/audio/..." paths of the helpers lead into it.
class SoundTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The counter keeps the tests of one process apart, the process id those of test programs
        // running side by side.
        static int counter = 0;
        mRoot = std::filesystem::temp_directory_path() /
                ("tidewyn_sound_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(mRoot / "data/audio/sfx");
        std::filesystem::create_directories(mRoot / "data/audio/music");
        mOldPath = std::filesystem::current_path();
        std::filesystem::current_path(mRoot);
        mLog.Init();
        // In place before the manager is built, so that Logged also finds what construction
        // reports.
        SetLogSink(&mLog);
        mFileSystem = std::make_unique<cFileSystem>();
        auto device = std::make_unique<platform::VirtualAudioDevice>();
        // Taken before the move: the manager owns the device from then on, and Run still needs it
        // to advance the output.
        mDevice = device.get();
        mManager = std::make_unique<cSoundManager>(std::move(device));
        // A new manager's channels are silent; full volume lets tests compare heard samples with
        // decoded ones.
        mManager->SetSfxVolume(1.0f);
        // Set on the channel itself because SetMusicVolume scales its value: 0.6 arrives there as
        // 0.45.
        mManager->GetMusicChannel()->SetMasterVolume(1.0f);
    }

    void TearDown() override
    {
        // Undoes SetUp backwards: the manager goes while the file system and log still exist, and
        // the working directory is left before it is deleted.
        mManager.reset();
        mFileSystem.reset();
        SetLogSink(nullptr);
        mLog.Release();
        std::filesystem::current_path(mOldPath);
        std::filesystem::remove_all(mRoot);
    }

    // Writes "data/audio/<name>.ogg": a soft chord-like tone (a different one on the right of a
    // stereo file) of the given length, recorded at rate frames a second.
    static void WriteTone(const std::string& name, double seconds, int channels, double frequency = 440.0,
                          int rate = synth::kRate)
    {
        // Rounded to the nearest frame: 0.3 s at 44100 gives 13230.
        synth::Track t(channels, size_t(seconds * rate + 0.5), false);
        for (size_t i = 0; i < t.FrameCount(); ++i)
        {
            const double s = double(i) / rate;
            for (int c = 0; c < channels; ++c)
            {
                // The right side is a fifth higher (440 becomes 660 Hz), so swapped or dropped
                // channels show up. The two partials peak at 0.5 at most, well short of clipping.
                const double f = frequency * (c ? 1.5 : 1.0);
                t.samples[i * size_t(channels) + size_t(c)] = float(
                    0.4 * std::sin(synth::kTwoPi * f * s) + 0.1 * std::sin(synth::kTwoPi * 3.01 * f * s));
            }
        }
        // A failure here leaves only this helper; the calling test runs on.
        ASSERT_TRUE(synth::WriteOgg(t, "data/audio/" + name + ".ogg", 0.4f, rate));
    }

    static void WriteBytes(const std::string& name, const std::vector<char>& bytes)
    {
        FILE* f = fopen(("data/audio/" + name + ".ogg").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // An empty vector still leaves a file of zero bytes behind.
        if (!bytes.empty())
            fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }

    static std::vector<char> ReadBytes(const std::string& name)
    {
        std::vector<char> bytes;
        FILE* f = fopen(("data/audio/" + name + ".ogg").c_str(), "rb");
        // A value-returning function cannot use ASSERT, so a file that will not open yields an
        // empty vector.
        if (!f)
            return bytes;
        char buffer[4096];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        fclose(f);
        return bytes;
    }

  public:
    // The whole file decoded, interleaved as in the file.
    static std::vector<int16_t> Decode(const std::string& path, int* channels = nullptr)
    {
        std::vector<int16_t> pcm;
        OggVorbis_File vf;
        if (ov_fopen(path.c_str(), &vf) != 0)
            return pcm;
        if (channels)
            *channels = ov_info(&vf, -1)->channels;
        char buffer[8192];
        int section = 0;
        long got = 0;
        // Asks for little-endian, 16-bit, signed samples. The result counts bytes, hence got / 2
        // below; zero at the end or a negative error stops the loop.
        while ((got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) > 0)
        {
            const auto* s = reinterpret_cast<const int16_t*>(buffer);
            pcm.insert(pcm.end(), s, s + got / 2);
        }
        ov_clear(&vf);
        return pcm;
    }

  protected:
    // Runs frame ticks of dt for the given time: each tick updates the manager, then the output plays
    // dt of sound. Returns the stereo samples heard.
    std::vector<int16_t> Run(double seconds, double dt = 0.02)
    {
        std::vector<int16_t> heard;
        // The default tick of 0.02 s is 882 frames, or 1764 interleaved samples.
        const uint32_t frames = uint32_t(dt * synth::kRate);
        // Rounded, since the division may fall just short of a whole number: 0.96 s makes 48
        // ticks.
        const int ticks = int(seconds / dt + 0.5);
        for (int i = 0; i < ticks; ++i)
        {
            // Updating first lets the manager fill its buffers before the output plays from them.
            mManager->Update(float(dt));
            const auto& out = mDevice->Advance(frames);
            heard.insert(heard.end(), out.begin(), out.end());
        }
        return heard;
    }

    // Searches from the newest entry back for a part of the text. A match is not used up, so an
    // earlier line of the same test can satisfy a later check.
    bool Logged(const std::string& part) const
    {
        for (int32_t i = 1; i <= mLog.RingSize(); ++i)
        {
            const cLogEntry* e = mLog.GetLatest(i);
            if (e && std::string(e->text.CStr()).find(part) != std::string::npos)
                return true;
        }
        return false;
    }

    std::filesystem::path mRoot;
    std::filesystem::path mOldPath;
    cConsoleLog mLog;
    std::unique_ptr<cFileSystem> mFileSystem;
    // Borrowed from mManager, and invalid once that is reset.
    platform::VirtualAudioDevice* mDevice = nullptr;
    std::unique_ptr<cSoundManager> mManager;
};
