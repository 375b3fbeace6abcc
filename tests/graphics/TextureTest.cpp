// TextureTest.cpp -- loading with padding, the colour suffix, low-detail twins, splash pictures, channels
#include "RendererTestSupport.h"

#include "graphics/cTexture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <gmock/gmock.h>

using namespace rendertest;
using ::testing::HasSubstr;

namespace
{
// The tests write small pictures into the test's folders, load them through the texture manager or
// straight into a cTexture, and read the result back as texels, float planes and log lines. Two
// stores matter: the device texture, read by TexelOf, and the optional channel planes, which hold
// one float per texel and channel. An edit to the planes shows in the device texture only after
// WriteChannels or WriteChannelsIfDirty, so these come before TexelOf. The log and the device's
// call list run on through a test, so a step that expects a line, or none, clears them first.
class TextureTest : public RendererTest
{
  protected:
    // The one string serves as both names, so a colour suffix in it makes a texture of its own,
    // and FindTexture can later ask for it by the same string.
    cTexture* Load(const char* name, int32_t kind = kTextureMipmapped, bool channels = false)
    {
        return Manager()->LoadTexture(name, name, kind, channels);
    }
};

TEST_F(TextureTest, ImagesArePaddedToPowersOfTwoWithTransparentBlack)
{
    WritePng(Data() / "textures/wide.png", 100, 60, std::vector<uint32_t>(100 * 60, 0xFF204080));
    cTexture* t = Load("wide", kTextureNormal);
    EXPECT_EQ(t->GetWidth(), 128u);
    EXPECT_EQ(t->GetHeight(), 64u);
    EXPECT_EQ(t->GetImageWidth(), 100);
    // The scales tell how much of the padded texture the picture covers: 100 / 128 = 0.78125
    // across and 60 / 64 = 0.9375 down. Drawing with coordinates up to 1 would show the padding.
    EXPECT_FLOAT_EQ(t->GetUScale(), 0.78125f);
    EXPECT_FLOAT_EQ(t->GetVScale(), 0.9375f);
    // (99, 59) is the picture's last texel; column 100 and row 60 are the first ones of the
    // padding, whose alpha is 0 too.
    EXPECT_EQ(TexelOf(t->GetD3DTexture(), 99, 59), 0xFF204080u);
    EXPECT_EQ(TexelOf(t->GetD3DTexture(), 100, 10), 0u);
    EXPECT_EQ(TexelOf(t->GetD3DTexture(), 10, 60), 0u);
    // The padded size is what counts, 32768 bytes rather than the picture's 24000, and a texture
    // of the normal kind adds nothing for mipmaps.
    EXPECT_EQ(Manager()->GetTextureBytes(), 128 * 64 * 4);
    // Sizes below 2 become 1.
    WritePng(Data() / "textures/dot.png", 1, 3, std::vector<uint32_t>(3, 0xFFFFFFFF));
    cTexture* dot = Load("dot");
    EXPECT_EQ(dot->GetWidth(), 1u);
    // A side that is already a power of two stays, so 1 remains 1, while 3 goes up to 4.
    EXPECT_EQ(dot->GetHeight(), 4u);
}

TEST_F(TextureTest, ColourSuffixShiftsHueSaturationAndValueOfItsOwnTexture)
{
    // Pure red at half alpha shows that a shift leaves alpha alone; the second texel is a blue
    // with three different components, so losing its saturation can be seen.
    WritePng(Data() / "textures/gui/button.png", 2, 1, {0x80FF0000, 0xFF3366CC});
    cTexture* plain = Load("gui/button");
    // The suffix is three signed numbers of three digits after the colon, in the order hue,
    // saturation, value.
    cTexture* same = Load("gui/button:+000+000+000");
    cTexture* dark = Load("gui/button:+000+000-100");
    cTexture* grey = Load("gui/button:+000-100+000");
    cTexture* turned = Load("gui/button:+120+000+000");
    // Even a shift by nothing gives a separate texture, because the whole string with its suffix
    // is the name.
    EXPECT_NE(plain, same);
    EXPECT_EQ(same->GetName(), "gui/button:+000+000+000");
    for (uint32_t x = 0; x < 2; ++x)
        EXPECT_EQ(TexelOf(same->GetD3DTexture(), x, 0), TexelOf(plain->GetD3DTexture(), x, 0));
    // Value -100 takes any colour down to black, and the alpha bytes 0x80 and 0xFF come through
    // unchanged.
    EXPECT_EQ(TexelOf(dark->GetD3DTexture(), 0, 0), 0x80000000u);
    EXPECT_EQ(TexelOf(dark->GetD3DTexture(), 1, 0), 0xFF000000u);
    uint32_t g = TexelOf(grey->GetD3DTexture(), 1, 0);
    // Without saturation the three colour bytes are equal. They are compared with each other,
    // which leaves the exact grey open.
    EXPECT_EQ((g >> 16) & 0xFF, g & 0xFF);
    EXPECT_EQ((g >> 8) & 0xFF, g & 0xFF);
    // Hue is in degrees: red at 0 plus 120 is green.
    EXPECT_EQ(TexelOf(turned->GetD3DTexture(), 0, 0), 0x8000FF00u);
}

TEST_F(TextureTest, SuffixCutShortIsReadOnlyAsFarAsTheName)
{
    WritePng(Data() / "textures/a.png", 1, 1, {0xFF808080});
    for (const char* name : {"a:", "a:+", "a:+12", "a:+000-0", "a:+000+000+", "a:-"})
    {
        // Each name ends inside the suffix at a different place: after the colon, after a sign,
        // within a number or between numbers. All of them must still find the picture "a" and load
        // it.
        cTexture* t = Load(name);
        EXPECT_EQ(t->GetWidth(), 1u) << name;
    }
    // A lone sign shifts nothing; "+12" turns the hue, which passes grey through the conversion.
    EXPECT_EQ(TexelOf(Manager()->FindTexture("a:-", false)->GetD3DTexture(), 0, 0), 0xFF808080u);
    // The way to hue, saturation and value and back costs one step here, 0x80 to 0x7F, although a
    // grey has no hue to turn.
    EXPECT_EQ(TexelOf(Manager()->FindTexture("a:+12", false)->GetD3DTexture(), 0, 0), 0xFF7F7F7Fu);
}

TEST_F(TextureTest, ColourConversions)
{
    float h, s, v;
    // Hue comes out in degrees, saturation and value in percent.
    cTexture::RgbToHsv(255, 0, 0, h, s, v);
    EXPECT_EQ(h, 0.0f);
    EXPECT_EQ(s, 100.0f);
    EXPECT_EQ(v, 100.0f);
    cTexture::RgbToHsv(0, 0, 255, h, s, v);
    EXPECT_EQ(h, 240.0f);
    cTexture::RgbToHsv(255, 0, 128, h, s, v);
    // Between red and blue the hue would be negative, -60 * 128 / 255 = -30.12, and is brought
    // into range by adding 360.
    EXPECT_NEAR(h, 329.88f, 0.01f);
    cTexture::RgbToHsv(0, 0, 0, h, s, v);
    // Black has a largest component of 0, which cannot serve as the divisor for saturation, so
    // saturation is set to 0.
    EXPECT_EQ(s, 0.0f);
    float r, g, b;
    cTexture::HsvToRgb(-240, 100, 100, r, g, b); // 120: green
    EXPECT_EQ(r, 0.0f);
    EXPECT_EQ(g, 255.0f);
    // Hue 720 is two full turns, and the other two lie outside 0 to 100; the result is plain
    // black.
    cTexture::HsvToRgb(720, 150, -5, r, g, b);
    EXPECT_EQ(r + g + b, 0.0f);
}

// An empty subclass gives these tests a suite name of their own while they share the fixture.
class LowDetail : public TextureTest
{
};

TEST_F(LowDetail, TwinFolderComesFirstWhenAsked)
{
    WritePng(Data() / "textures/bg.png", 4, 4, std::vector<uint32_t>(16, 0xFF0000FF));
    WritePng(Data() / "textures_low/bg.png", 2, 2, std::vector<uint32_t>(4, 0xFFFF0000));
    WritePng(Data() / "textures/only.png", 4, 4, std::vector<uint32_t>(16, 0xFF00FF00));
    EXPECT_EQ(Load("bg")->GetWidth(), 4u);
    Manager()->SetLowDetail(true);
    // The same name was loaded a moment ago at 4 x 4. After the switch that texture must not
    // answer for it; the twin's 2 x 2 picture has to.
    EXPECT_EQ(Load("bg")->GetWidth(), 2u);
    // A picture without a twin falls back to the ordinary folder, so the low-detail folder need
    // not be complete.
    EXPECT_EQ(Load("only")->GetWidth(), 4u);
}

TEST_F(TextureTest, SplashPicturesComeFromDiskAtLeast1024WithWhiteFill)
{
    WriteJpg(folder.Path() / "branding/wide.jpg", 1920, 1080, 0x000000);
    WriteJpg(folder.Path() / "branding/small.jpg", 800, 600, 0x000000);
    // These textures are not made by the manager. As locals they are destroyed when the test body
    // ends, before the fixture is torn down.
    cTexture wide, small, missing;
    ASSERT_TRUE(wide.LoadFromFile("branding/wide.jpg", "w"));
    ASSERT_TRUE(small.LoadFromFile("branding/small.jpg", "s"));
    EXPECT_FALSE(missing.LoadFromFile("branding/none.jpg", "m"));
    // Splash pictures are not padded to powers of two: each side is the larger of the picture's
    // and 1024. So 1920 x 1080 stays as it is, and 800 x 600 becomes 1024 x 1024.
    EXPECT_EQ(wide.GetWidth(), 1920u);
    EXPECT_EQ(wide.GetHeight(), 1080u);
    EXPECT_EQ(small.GetWidth(), 1024u);
    EXPECT_EQ(small.GetHeight(), 1024u);
    EXPECT_EQ(small.GetKind(), kTextureMipmapped);
    // (900, 10) lies right of the 800 columns and (10, 700) below the 600 rows, so both strips of
    // the fill are looked at.
    EXPECT_EQ(TexelOf(small.GetD3DTexture(), 900, 10), 0xFFFFFFFFu);
    EXPECT_EQ(TexelOf(small.GetD3DTexture(), 10, 700), 0xFFFFFFFFu);
    // JPEG is lossy, so black may come back slightly off; the mask drops alpha before the
    // comparison.
    EXPECT_LT(TexelOf(small.GetD3DTexture(), 10, 10) & 0xFFFFFF, 0x080808u);
}

// A FIFO or a folder under a picture's name, splash or texture, is refused with a line at once: it is
// not opened to wait for a writer that never comes.
TEST_F(TextureTest, AFifoOrAFolderInPlaceOfAPictureIsRefusedWithALine)
{
    struct Case
    {
        const char* what;
        fs::path at;
        std::string logged;
        bool fifo;
    };
    const Case cases[] = {
        {"splash FIFO", folder.Path() / "branding/splash1.jpg",
         "'branding/splash1.jpg' is not a regular file", true},
        {"splash folder", folder.Path() / "branding/splash2.jpg",
         "'branding/splash2.jpg' is not a regular file", false},
        {"texture FIFO", Data() / "textures/pipe.png", "'data/textures/pipe.png' is not a regular file",
         true},
        {"texture folder", Data() / "textures/dir.png", "'data/textures/dir.png' is not a regular file",
         false},
    };
    // mkfifo makes no parent folders, so both must exist before the first case.
    fs::create_directories(folder.Path() / "branding");
    fs::create_directories(Data() / "textures");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.fifo)
            ASSERT_EQ(mkfifo(c.at.c_str(), 0600), 0);
        else
            fs::create_directories(c.at);
        // Each case must log its own line; one left from the case before does not count.
        log.Clear();
        // LoadFromPak takes the bare name and adds folder and extension itself, so the extension
        // is cut here and put back only for the splash path. The parent folder decides which of
        // the two loaders runs.
        const std::string name = c.at.stem().string();
        const bool splash = c.at.parent_path().filename() == "branding";
        // The load gets its own thread so that the test can stop waiting for it. The future of
        // std::async waits in its destructor for the task to finish, so the test cannot simply
        // leave a load that hangs.
        auto load =
            std::async(std::launch::async,
                       [&]
                       {
                           cTexture texture;
                           return splash ? texture.LoadFromFile(("branding/" + name + ".jpg").c_str(), "s")
                                         : texture.LoadFromPak(name.c_str(), "t", kTextureNormal, false);
                       });
        if (load.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
        {
            // ADD_FAILURE goes on where FAIL would return and then block in the future's
            // destructor. The loop below releases the load: opening the FIFO for writing ends the
            // reader's wait, and with O_NONBLOCK the open fails at once if no reader is there yet.
            ADD_FAILURE() << "the load waits on the FIFO";
            // A writer that comes and goes ends each wait.
            while (load.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
                ::close(::open(c.at.c_str(), O_WRONLY | O_NONBLOCK));
        }
        EXPECT_FALSE(load.get());
        EXPECT_TRUE(log.Logged(c.logged)) << log.AllLines();
    }
}

TEST_F(TextureTest, MissingAndUndecodableFilesAreLoggedAndLeaveAnEmptyListedTexture)
{
    // The eight signature bytes are those of a real PNG, so the failure has to come from decoding
    // what follows. The length 17 counts 8 signature bytes, 8 of text and the ending zero.
    WriteText(Data() / "textures/bad.png", std::string("\x89PNG\r\n\x1a\n garbage", 17));
    // From here on the device must not be called at all, which the check after the loop relies on.
    Device()->ClearCalls();
    cTexture* missing = Manager()->FindTexture("nothere", true);
    cTexture* bad = Manager()->FindTexture("bad", true);
    EXPECT_TRUE(log.Logged("Texture file 'textures/nothere.png' not found."));
    EXPECT_TRUE(log.Logged("Texture file 'textures/bad.png' cannot be decoded."));
    for (cTexture* t : {missing, bad})
    {
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->IsManaged());
        EXPECT_EQ(t->GetWidth(), 0u);
        // A failed load leaves the temporary kind, which has no device texture, so Lock has
        // nothing to lock and returns false.
        EXPECT_EQ(t->GetKind(), kTextureTemporary);
        EXPECT_FALSE(t->Lock(false));
        EXPECT_EQ(t->GetD3DTexture(), nullptr);
    }
    EXPECT_TRUE(Device()->Calls().empty());
    // Asked again, the listed empty texture answers; the file is not read twice.
    log.Clear();
    EXPECT_EQ(Manager()->FindTexture("nothere", true), missing);
    EXPECT_FALSE(log.Logged("not found"));
}

// A picture wider or taller than the device's largest texture (4096 here) is refused before it is
// decoded, whatever its kind, with a log line; one at the largest size loads.
TEST_F(TextureTest, PicturesLargerThanTheLargestTextureAreRefusedBeforeDecoding)
{
    WritePng(Data() / "textures/wide.png", 4097, 1, std::vector<uint32_t>(4097, 0xFFFFFFFF));
    WritePng(Data() / "textures/tall.png", 1, 5000, std::vector<uint32_t>(5000, 0xFFFFFFFF));
    WritePng(Data() / "textures/largest.png", 4096, 1, std::vector<uint32_t>(4096, 0xFFFFFFFF));
    WriteJpg(folder.Path() / "branding/wide.jpg", 4100, 8, 0x000000);
    Device()->ClearCalls();
    for (int32_t kind : {int32_t(kTextureNormal), int32_t(kTextureTemporary)})
    {
        for (const char* name : {"wide", "tall"})
        {
            SCOPED_TRACE(name);
            log.Clear();
            // Channels are asked for so that the null plane below means something. In the second
            // round the same names are loaded again and must log again: LoadTexture tries anew,
            // where FindTexture answers from its list.
            cTexture* refused = Load(name, kind, true);
            EXPECT_EQ(refused->GetWidth(), 0u);
            EXPECT_EQ(refused->GetD3DTexture(), nullptr);
            EXPECT_EQ(refused->GetChannels()[0], nullptr);
            EXPECT_TRUE(log.Logged(std::string("Texture file 'textures/") + name + ".png' is " +
                                   (name[0] == 'w' ? "4097 x 1" : "1 x 5000") +
                                   " pixels, larger than the largest texture (4096); it is not loaded."))
                << log.AllLines();
        }
    }
    // The size is checked before anything is created, so four refused loads leave no device call
    // behind.
    EXPECT_TRUE(Device()->Calls().empty());
    cTexture splash;
    EXPECT_FALSE(splash.LoadFromFile("branding/wide.jpg", "splash"));
    EXPECT_TRUE(
        log.Logged("Texture file 'branding/wide.jpg' is 4100 x 8 pixels, larger than the largest texture"));
    EXPECT_TRUE(Device()->Calls().empty());
    cTexture* largest = Load("largest", kTextureNormal, true);
    EXPECT_EQ(largest->GetWidth(), 4096u);
    EXPECT_NE(largest->GetD3DTexture(), nullptr);
    // Plane 1 is red and 4095 the last texel of the single row. Bytes are divided by 256, not 255,
    // so a full byte is 0.99609 and never 1.
    EXPECT_FLOAT_EQ(largest->GetChannels()[1][4095], 255.0f / 256.0f);
}

TEST_F(TextureTest, ClearColourWritesBackAsBytes)
{
    // Created without planes, so ClearColor has to make them first and logs that it did.
    cTexture* t = Manager()->CreateTexture("c", 4, 4, kTextureFormatArgb32, kTextureNormal, false);
    t->ClearColor(0xFF000000);
    EXPECT_TRUE(log.Logged("No Channel Data. Channel data created. "));
    // The planes are ordered alpha, red, green, blue: index 0 holds the 0xFF of the colour and
    // index 2 its zero green.
    EXPECT_FLOAT_EQ(t->GetChannels()[0][5], 255.0f / 256.0f);
    EXPECT_FLOAT_EQ(t->GetChannels()[2][5], 0.0f);
    EXPECT_TRUE(t->AreChannelsDirty());
    // Writing also clears the dirty mark, so a second call without a new edit has nothing to do.
    t->WriteChannelsIfDirty();
    EXPECT_FALSE(t->AreChannelsDirty());
    EXPECT_EQ(TexelOf(t->GetD3DTexture(), 3, 3), 0xFF000000u);
    // kChannelColor covers red, green and blue only. 0.5 * 256 = 128 gives 0x80 in those three,
    // and alpha stays 0xFF.
    t->ClearChannel(kChannelColor, 0.5f);
    t->WriteChannels();
    EXPECT_EQ(TexelOf(t->GetD3DTexture(), 0, 0), 0xFF808080u);
}

TEST_F(TextureTest, ChannelCopiesBySelectorAndSize)
{
    cTexture* a = Manager()->CreateTexture("a", 4, 4, kTextureFormatArgb32, kTextureNormal, true);
    cTexture* mask = Manager()->CreateTexture("m", 4, 4, kTextureFormatA8, kTextureNormal, true);
    cTexture* big = Manager()->CreateTexture("big", 8, 8, kTextureFormatArgb32, kTextureNormal, true);
    a->ClearChannel(kChannelAlpha, 0.5f);
    a->ClearChannel(kChannelRed, 0.25f);
    a->ClearChannel(kChannelGreen, 0.5f);
    a->ClearChannel(kChannelBlue, 0.75f);
    // The first selector says what is read from the source, the second where it goes. Three
    // colours into one plane are averaged: (0.25 + 0.5 + 0.75) / 3 = 0.5. The A8 texture keeps its
    // value in plane 0, whichever channel is named.
    mask->CopyChannel(a, kChannelColor, kChannelRed, kCopyFilterOff);
    EXPECT_NEAR(mask->GetChannels()[0][0], 0.5f, 1e-6f);
    big->ClearChannel(kChannelAlpha, 0.5f);
    big->CopyChannel(a, kChannelAll, kChannelBlue, kCopyFilterPoint);
    // Index 63 is the last of 8 x 8 texels, so the small source has to be spread over the whole
    // larger plane.
    EXPECT_NEAR(big->GetChannels()[3][63], 0.25f, 1e-6f);
    log.Clear();
    // With the filter off texels are copied one to one, so 8 x 8 into 4 x 4 is refused with a
    // line.
    a->CopyChannel(big, kChannelAll, kChannelAll, kCopyFilterOff);
    EXPECT_TRUE(log.Logged("Copy from 'big' failed! Resampling needed."));
    EXPECT_FLOAT_EQ(a->GetChannels()[0][0], 0.5f);
    // One source plane is spread over all channels: red goes from 0.25 to the mask's 0.5.
    a->CopyChannel(mask, kChannelAlpha, kChannelAll, kCopyFilterOff);
    EXPECT_NEAR(a->GetChannels()[1][0], 0.5f, 1e-6f);
    // A linear copy between sizes averages neighbours.
    big->ClearChannel(kChannelRed, 0.0f);
    big->GetChannels()[1][0] = 1.0f;
    // Halving the size makes each target texel the mean of 2 x 2 source texels, here (1 + 0 + 0 +
    // 0) / 4 = 0.25.
    a->CopyChannel(big, kChannelRed, kChannelRed, kCopyFilterLinear);
    EXPECT_NEAR(a->GetChannels()[1][0], 0.25f, 1e-6f);
}

TEST_F(TextureTest, TemporaryTexturesHoldPlanesButNoDeviceTexture)
{
    WritePng(Data() / "textures/t.png", 2, 2, {0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0x400000FF});
    cTexture* t = Load("t", kTextureTemporary, true);
    EXPECT_EQ(t->GetD3DTexture(), nullptr);
    t->Prepare();
    EXPECT_TRUE(log.Logged("Texture t: Warning! Temporary textures cannot be prepared for rendering."));
    EXPECT_FALSE(t->IsPrepared());
    // Index 3 is texel (1, 1), the one with alpha 0x40: 64 / 256 = 0.25.
    EXPECT_FLOAT_EQ(t->GetChannels()[0][3], 64.0f / 256.0f);
    cTexture* into = Manager()->CreateTexture("into", 2, 2, kTextureFormatArgb32, kTextureNormal, true);
    // The planes can still serve as a source for other textures. Dividing and multiplying by 256
    // is exact in floats, so the bytes 0x40 and 0xFF come back unchanged.
    into->CopyChannel(t, kChannelAll, kChannelAll, kCopyFilterOff);
    into->WriteChannels();
    EXPECT_EQ(TexelOf(into->GetD3DTexture(), 1, 1), 0x400000FFu);
}

TEST_F(TextureTest, DescriptionTellsTheTexelsAndTheLock)
{
    struct Case
    {
        int32_t format;
        int32_t bytesPerTexel;
    };
    for (const Case& c : {Case{kTextureFormatArgb32, 4}, Case{kTextureFormatA8, 1}})
    {
        SCOPED_TRACE(c.format);
        cTexture* t = Manager()->CreateTexture("d", 8, 4, c.format, kTextureNormal, false);
        cTextureDescription d = t->GetDescription();
        EXPECT_EQ(d.format, c.format);
        EXPECT_EQ(d.width, 8u);
        EXPECT_EQ(d.height, 4u);
        EXPECT_EQ(d.bytesPerTexel, c.bytesPerTexel);
        EXPECT_FALSE(d.locked);
        EXPECT_EQ(d.lockBits, nullptr);
        ASSERT_TRUE(t->Lock(false));
        // The description is a copy taken at the call, so it has to be fetched again after Lock
        // and after Unlock to show the new state.
        d = t->GetDescription();
        EXPECT_TRUE(d.locked);
        EXPECT_NE(d.lockBits, nullptr);
        // The device may pad its rows, so the pitch is only bounded from below; code that walks
        // the rows must step by the pitch, not by the width.
        EXPECT_GE(d.lockPitch, 8 * c.bytesPerTexel);
        t->Unlock();
        EXPECT_FALSE(t->GetDescription().locked);
        // The next format is created under the same name, so this one has to go first.
        Manager()->DestroyTexture("d");
    }
}

TEST_F(TextureTest, RecreatingDropsTheOldDeviceTexture)
{
    cTexture* t = Manager()->CreateTexture("r", 4, 4, kTextureFormatArgb32, kTextureNormal, true);
    t->Prepare();
    ASSERT_NE(t->GetD3DTexture(), nullptr);
    // Create on a live texture replaces size and format and lets the device texture go. None
    // exists until the planes are written or the texture is prepared again.
    t->Create("r", 16, 16, kTextureFormatA8, kTextureNormal, true);
    EXPECT_TRUE(log.Logged("Texture already exists. Overwriting."));
    EXPECT_EQ(t->GetD3DTexture(), nullptr);
    t->ClearChannel(kChannelAll, 1.0f);
    t->WriteChannels();
    ASSERT_TRUE(t->Lock(true));
    // This is the last texel of 16 x 16 at one byte each. 1.0 * 256 is one more than a byte holds
    // and must end at 0xFF, not wrap to 0.
    EXPECT_EQ(t->GetLockBits()[15 * t->GetLockPitch() + 15], 0xFF);
    t->Unlock();
    EXPECT_THAT(log.AllLines(), ::testing::Not(HasSubstr("References remained")));
}
} // namespace
