// SoundManagerTest.cpp -- the effect channels, the sound cache, volumes, no device, and damaged files
#include "SoundTestSupport.h"
#include "sound/VorbisFileCallbacks.h"
#include "support/OggPages.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using platform::kSoundFrequencyMax;

TEST(SoundVolumeLaw, AttenuationInHundredthsOfADecibel)
{
    struct Case
    {
        float e;
        int32_t mB;
    };
    const Case cases[] = {{1.0f, 0},      {0.5f, -900}, {0.0f, -9900}, {0.75f, -216},
                          {0.25f, -3062}, {1.5f, 0},    {-0.2f, -9900}};
    for (const Case& c : cases)
        EXPECT_EQ(cSoundChannel::Attenuation(c.e), c.mB) << c.e;
}

TEST_F(SoundTest, PlaySoundDecodesOnceAndReusesTheCache)
{
    WriteTone("sfx/menu_click", 0.3, 1);
    StdoutCapture capture;
    cSoundChannel* first = mManager->PlaySound("sfx/menu_click", 1.0f, 0.0f, 1.0f, false);
    cSoundChannel* second = mManager->PlaySound("sfx/menu_click", 1.0f, 0.0f, 1.0f, false);
    const std::string out = capture.Take();
    EXPECT_EQ(out, "Pull sound into memory: sfx/menu_click\n");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first, mManager->GetChannel(1));
    EXPECT_EQ(second, mManager->GetChannel(2));
    EXPECT_EQ(mManager->GetCachedSoundCount(), 1);
    const cSoundData* sound = mManager->GetSound("sfx/menu_click");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetSize(), int32_t(synth::Frames(0.3)) * 2);
}

TEST_F(SoundTest, MissingSoundIsLookedForOnEveryPlay)
{
    StdoutCapture capture;
    EXPECT_EQ(mManager->PlaySound("sfx/nothing", 1.0f, 0.0f, 1.0f, false), nullptr);
    EXPECT_EQ(mManager->PlaySound("sfx/nothing", 1.0f, 0.0f, 1.0f, false), nullptr);
    const std::string out = capture.Take();
    const std::string once = "Pull sound into memory: sfx/nothing\nfile not exists audio/sfx/nothing.ogg\n";
    EXPECT_EQ(out, once + once);
    EXPECT_EQ(mManager->GetCachedSoundCount(), 0);
    EXPECT_TRUE(mManager->GetChannel(1)->IsFree());
    // Once the file is there, the next play finds it.
    WriteTone("sfx/nothing", 0.2, 1);
    StdoutCapture again;
    EXPECT_NE(mManager->PlaySound("sfx/nothing", 1.0f, 0.0f, 1.0f, false), nullptr);
    again.Take();
}

TEST_F(SoundTest, EffectsTakeTheFirstFreeChannelAndAllBusyGivesNull)
{
    WriteTone("sfx/bed", 0.5, 1);
    std::vector<cSoundChannel*> playing;
    StdoutCapture capture;
    for (int i = 1; i <= 31; ++i)
    {
        cSoundChannel* c = mManager->PlaySound("sfx/bed", 0.5f, 0.0f, 1.0f, true);
        ASSERT_EQ(c, mManager->GetChannel(i));
        playing.push_back(c);
    }
    EXPECT_EQ(mManager->PlaySound("sfx/bed", 0.5f, 0.0f, 1.0f, true), nullptr);
    // Looping effects keep their channels until stopped; a stopped one is the next taken.
    Run(1.0);
    EXPECT_EQ(mManager->PlaySound("sfx/bed", 0.5f, 0.0f, 1.0f, false), nullptr);
    playing[6]->Stop();
    playing[2]->Stop();
    EXPECT_EQ(mManager->PlaySound("sfx/bed", 0.5f, 0.0f, 1.0f, false), mManager->GetChannel(3));
    capture.Take();
}

TEST_F(SoundTest, EffectSettingsReachTheBuffer)
{
    WriteTone("sfx/a", 0.2, 1);
    StdoutCapture capture;
    struct Case
    {
        float volume, pan, pitch, master;
        int32_t mB, panMb;
        uint32_t hertz;
    };
    const Case cases[] = {
        {0.5f, 0.0f, 1.0f, 1.0f, -900, 0, 44100},
        {1.0f, 1.5f, 2.0f, 1.0f, 0, 10000, 88200},
        {0.7f, -0.6666667f, 0.0f, 1.0f, cSoundChannel::Attenuation(0.7f), -6666, 44100},
        {1.0f, 0.0f, 0.5f, 0.0f, -9900, 0, 22050},
        // Outside 0..1 the volume is clamped; it never keeps the previous sound's setting.
        {1.2f, 0.0f, 1.0f, 1.0f, 0, 0, 44100},
        {-0.5f, 0.0f, 1.0f, 1.0f, -9900, 0, 44100},
        // Clamped before the effects volume scales it: never louder than the setting allows.
        {1.5f, 0.0f, 1.0f, 0.5f, -900, 0, 44100},
        {1.0f, NAN, 1.0f, 1.0f, 0, 0, 44100},
        {1.0f, 0.0f, 10.0f, 1.0f, 0, 0, kSoundFrequencyMax},
    };
    for (const Case& c : cases)
    {
        mManager->SetSfxVolume(c.master);
        cSoundChannel* ch = mManager->PlaySound("sfx/a", c.volume, c.pan, c.pitch, true);
        ASSERT_NE(ch, nullptr);
        EXPECT_EQ(ch->GetBuffer()->GetVolume(), c.mB) << c.volume << " x " << c.master;
        EXPECT_EQ(ch->GetBuffer()->GetPan(), c.panMb) << c.pan;
        EXPECT_EQ(ch->GetBuffer()->GetFrequency(), c.hertz) << c.pitch;
        ch->Stop();
    }
    capture.Take();
}

TEST_F(SoundTest, VolumeSettingsRoundTrip)
{
    mManager->SetMusicVolume(0.6f);
    EXPECT_NEAR(mManager->GetMusicVolume(), 0.6f, 1e-6f);
    EXPECT_NEAR(mManager->GetMusicChannel()->GetMasterVolume(), 0.45f, 1e-6f);
    mManager->SetSfxVolume(0.3f);
    EXPECT_FLOAT_EQ(mManager->GetSfxVolume(), 0.3f);
    for (int i = 1; i < cSoundManager::kChannelCount; ++i)
        EXPECT_FLOAT_EQ(mManager->GetChannel(i)->GetMasterVolume(), 0.3f);
}

TEST_F(SoundTest, ChannelsStartSilentUntilTheVolumesAreApplied)
{
    cSoundManager fresh(std::make_unique<platform::VirtualAudioDevice>());
    for (int i = 0; i < cSoundManager::kChannelCount; ++i)
    {
        EXPECT_EQ(fresh.GetChannel(i)->GetMasterVolume(), 0.0f);
        EXPECT_EQ(fresh.GetChannel(i)->GetBuffer()->GetVolume(), -9900);
    }
    EXPECT_EQ(fresh.GetChannel(0)->GetBuffer()->GetChannels(), 2);
    EXPECT_EQ(fresh.GetChannel(0)->GetBufferBytes(), 0x100000);
    EXPECT_EQ(fresh.GetChannel(5)->GetBuffer()->GetChannels(), 1);
    EXPECT_EQ(fresh.GetChannel(5)->GetBufferBytes(), 0x80000);
    EXPECT_EQ(cSoundManager::GetInstance(), &fresh);
}

TEST_F(SoundTest, WithoutADeviceEverythingIsSilent)
{
    WriteTone("sfx/a", 0.2, 1);
    cSoundManager silent(nullptr);
    EXPECT_TRUE(Logged("Warning! No sound device!"));
    EXPECT_FALSE(silent.HasDevice());
    EXPECT_EQ(silent.GetSfxVolume(), 0.0f);
    EXPECT_EQ(silent.GetMusicVolume(), 0.0f);
    silent.SetSfxVolume(1.0f);
    silent.SetMusicVolume(1.0f);
    EXPECT_EQ(silent.GetSfxVolume(), 0.0f);
    EXPECT_EQ(silent.PlaySound("sfx/a", 1.0f, 0.0f, 1.0f, false), nullptr);
    EXPECT_EQ(silent.GetMusicChannel(), nullptr);
    EXPECT_EQ(silent.GetSound("sfx/a"), nullptr);
    silent.PlayMusic("music/menu", 1.0f, 2, 2.0f, 0);
    silent.Update(0.1f);
}

TEST_F(SoundTest, DamagedFilesGiveALogLineAndSilence)
{
    WriteTone("sfx/whole", 2.0, 1);
    std::vector<char> good = ReadBytes("sfx/whole");
    ASSERT_GT(good.size(), 1000u);
    // Not an Ogg file at all; an Ogg header with the rest missing; the first part of a stream; and
    // a stream with its middle overwritten.
    std::vector<char> garbage(5000);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = char(i * 7919 % 251);
    WriteBytes("sfx/garbage", garbage);
    WriteBytes("sfx/header", std::vector<char>(good.begin(), good.begin() + 200));
    WriteBytes("sfx/truncated", std::vector<char>(good.begin(), good.begin() + long(good.size() * 6 / 10)));
    std::vector<char> smashed = good;
    std::memset(smashed.data() + smashed.size() / 3, 0x5a, smashed.size() / 3);
    WriteBytes("sfx/smashed", smashed);
    WriteBytes("sfx/empty", {});

    StdoutCapture capture;
    for (const char* name : {"sfx/garbage", "sfx/header", "sfx/empty"})
    {
        EXPECT_EQ(mManager->PlaySound(name, 1.0f, 0.0f, 1.0f, false), nullptr) << name;
        EXPECT_TRUE(Logged(std::string("Cannot load the sound audio/") + name)) << name;
    }
    // A stream cut short or damaged inside decodes as far as it can; what is lost stays silent.
    for (const char* name : {"sfx/truncated", "sfx/smashed"})
    {
        cSoundData* sound = mManager->GetSound(name);
        if (sound)
        {
            cSoundChannel* c = mManager->PlaySound(name, 1.0f, 0.0f, 1.0f, false);
            ASSERT_NE(c, nullptr);
            Run(2.5);
            EXPECT_TRUE(c->IsFree()) << name;
        }
        EXPECT_TRUE(Logged(std::string("audio/") + name)) << name;
    }
    capture.Take();
}

// A stream whose first codebook makes no code (eight codes of one bit) opens, but its decoder cannot be
// built: it is refused at once, before a second try could run on half-built books.
TEST_F(SoundTest, AStreamWhoseDecoderCannotBeBuiltIsRefused)
{
    WriteTone("sfx/books", 0.3, 1);
    const std::vector<char> good = ReadBytes("sfx/books");
    std::vector<uint8_t> bad(good.begin(), good.end());
    const std::string setup("\x05vorbis", 7);
    const auto at = std::search(bad.begin(), bad.end(), setup.begin(), setup.end());
    ASSERT_NE(at, bad.end());
    const size_t payload = size_t(at - bad.begin()) + setup.size();
    // Count, sync, dimensions and entries take 72 bits, the ordered and sparse flags two more; then
    // come the eight lengths, five bits each (length - 1).
    ASSERT_EQ(std::memcmp(&bad[payload + 1], "BCV", 3), 0);
    ASSERT_EQ(bad[payload + 6], 8);
    ASSERT_EQ(bad[payload + 9] & 3, 0) << "the first codebook is unordered and not sparse";
    for (size_t bit = 74; bit < 74 + 40; ++bit)
        bad[payload + bit / 8] &= uint8_t(~(1u << (bit % 8)));
    oggpages::SealPages(bad);
    WriteBytes("sfx/books", std::vector<char>(bad.begin(), bad.end()));
    StdoutCapture capture;
    EXPECT_EQ(mManager->GetSound("sfx/books"), nullptr);
    capture.Take();
    EXPECT_TRUE(Logged("Cannot load the sound audio/sfx/books.ogg"));
}

// A file holding pages of a second link is refused before the decoder opens it, whatever that link
// holds: one whose headers are damaged made the system's decoder lose a block of its own. The check
// after opening refuses these files too, so the decoder record is watched: opening it writes into it,
// and it must come back as it was given. (The sanitizer build's leak checker sees the lost block too.)
TEST_F(SoundTest, AFileWithASecondLinkIsRefusedBeforeItIsOpened)
{
    WriteTone("sfx/link", 0.2, 1);
    const std::vector<char> one = ReadBytes("sfx/link");
    struct Case
    {
        const char* what;
        const char* damage; // the header signature broken in the second link, or null
        bool startsStreams; // the second link's pages keep their stream-start flag
    };
    const Case cases[] = {
        {"a whole second link", nullptr, true},
        {"a second link with a damaged identification header", "\x01vorbis", true},
        {"a second link with a damaged setup header", "\x05vorbis", true},
        {"pages of a stream nothing started", nullptr, false},
    };
    int number = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string name = "sfx/chained" + std::to_string(++number);
        std::vector<uint8_t> second(one.begin(), one.end());
        oggpages::ForEachPage(second,
                              [&](size_t at, size_t)
                              {
                                  second[at + 14] ^= 0x5a; // another serial number
                                  if (!c.startsStreams)
                                      second[at + 5] &= uint8_t(~2u);
                              });
        if (c.damage)
        {
            const std::string signature(c.damage, 7);
            auto found = std::search(second.begin(), second.end(), signature.begin(), signature.end());
            ASSERT_NE(found, second.end());
            found[6] = 'X';
        }
        oggpages::SealPages(second);
        std::vector<char> both(one);
        both.insert(both.end(), second.begin(), second.end());
        WriteBytes(name, both);
        StdoutCapture capture;
        EXPECT_EQ(mManager->GetSound(name.c_str()), nullptr);
        capture.Take();
        EXPECT_TRUE(Logged("Cannot load the sound audio/" + name + ".ogg"));

        cDataFile* file = mFileSystem->Open(cString(("audio/" + name + ".ogg").c_str()));
        OggVorbis_File decoder;
        std::memset(&decoder, 0xA5, sizeof decoder);
        const std::vector<unsigned char> given(reinterpret_cast<unsigned char*>(&decoder),
                                               reinterpret_cast<unsigned char*>(&decoder) + sizeof decoder);
        EXPECT_FALSE(OpenVorbisRecord(file, &decoder));
        EXPECT_EQ(std::memcmp(&decoder, given.data(), sizeof decoder), 0) << "the decoder was opened";
        mFileSystem->Close(file);
    }
    EXPECT_NE(mManager->GetSound("sfx/link"), nullptr) << "one link alone plays";
}

TEST_F(SoundTest, EffectsOfAnotherLayoutOrRateKeepTheirSpeed)
{
    // A stereo file is mixed down as it is decoded: one second of it is one second of mono.
    WriteTone("sfx/wide", 1.0, 2);
    const std::vector<int16_t> stereo = Decode("data/audio/sfx/wide.ogg");
    StdoutCapture capture;
    cSoundChannel* c = mManager->PlaySound("sfx/wide", 1.0f, 0.0f, 1.0f, false);
    ASSERT_NE(c, nullptr);
    const cSoundData* wide = mManager->GetSound("sfx/wide");
    EXPECT_EQ(size_t(wide->GetSize()), stereo.size());
    std::vector<int16_t> heard = Run(0.96);
    EXPECT_TRUE(c->IsPlaying());
    size_t wrong = 0;
    for (size_t i = 0; i < heard.size() / 2; ++i)
    {
        const int mixed = (stereo[2 * i] + stereo[2 * i + 1]) / 2;
        wrong += std::abs(heard[2 * i] - mixed) > 1 || heard[2 * i + 1] != heard[2 * i];
    }
    EXPECT_EQ(wrong, 0u);
    Run(0.08);
    EXPECT_TRUE(c->IsFree());

    // A file at 22050 Hz plays at its own rate, pitch scaling that rate.
    WriteTone("sfx/slow", 1.0, 1, 330.0, 22050);
    const std::vector<int16_t> slow = Decode("data/audio/sfx/slow.ogg");
    c = mManager->PlaySound("sfx/slow", 1.0f, 0.0f, 2.0f, false);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(mManager->GetSound("sfx/slow")->GetRate(), 22050);
    EXPECT_EQ(c->GetBuffer()->GetFrequency(), 44100u);
    c->Stop();
    c = mManager->PlaySound("sfx/slow", 1.0f, 0.0f, 1.0f, false);
    EXPECT_EQ(c->GetBuffer()->GetFrequency(), 22050u);
    heard = Run(0.96);
    EXPECT_TRUE(c->IsPlaying());
    wrong = 0;
    for (size_t i = 0; i < heard.size() / 4; ++i)
        wrong += heard[4 * i] != slow[i]; // every other output frame falls on a recorded one
    EXPECT_EQ(wrong, 0u);
    Run(0.08);
    EXPECT_TRUE(c->IsFree());
    capture.Take();
}
