// SdlAudioTest.cpp -- the SDL2 output plays buffers on its own thread; without an output the game runs silent
#include "SoundTestSupport.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "platform/Clock.h"

TEST(SdlAudio, OutputPlaysBuffersOnItsOwnThread)
{
    // The dummy driver (as the tests run) consumes sound at the real rate without hardware.
    std::string reason;
    std::unique_ptr<platform::SoundDevice> device = platform::OpenSoundDevice(&reason);
    ASSERT_NE(device, nullptr) << reason;
    platform::SoundBuffer* b = device->CreateSoundBuffer({1, 44100 * 2});
    ASSERT_NE(b, nullptr);
    b->Play(platform::kSoundPlayLooping);
    uint32_t cursor = 0;
    const double start = platform::Seconds();
    while (cursor == 0 && platform::Seconds() - start < 5.0)
    {
        platform::Sleep(5);
        b->GetCurrentPosition(&cursor, nullptr);
    }
    EXPECT_GT(cursor, 0u);
    device.reset();
}

TEST_F(SoundTest, NoOutputMeansASilentManager)
{
    const char* old = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        cSoundManager silent;
        EXPECT_FALSE(silent.HasDevice());
        EXPECT_TRUE(Logged("Warning! No sound device!"));
        EXPECT_TRUE(Logged("No audio output: "));
        EXPECT_EQ(silent.PlaySound("sfx/a", 1.0f, 0.0f, 1.0f, false), nullptr);
    }
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}
