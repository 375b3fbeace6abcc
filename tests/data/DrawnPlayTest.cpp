// DrawnPlayTest.cpp -- the frame a drawn play leaves on the back buffer, written as the board's picture
#include "DrawnPlay.h"

#include <unistd.h>

#include <set>

namespace
{
class DrawnPlayFrames : public datatest::DrawnPlay
{
  protected:
    void TearDown() override
    {
        std::error_code error;
        std::filesystem::remove_all(mFolder, error);
        datatest::DrawnPlay::TearDown();
    }

    const std::string mFolder =
        (std::filesystem::temp_directory_path() / ("tidewyn-drawn-play-" + std::to_string(getpid())))
            .string();
};
} // namespace

// The picture is the whole window, the level drawn over it (a clear frame is one colour).
TEST_F(DrawnPlayFrames, TheLastFrameIsWrittenAtTheWindowsSize)
{
    Play("level_1_01", autoplaytest::SeedOf(0), 1.0f, 0.0f);
    const std::string path = WriteFrame(mFolder + "/frames", "level_1_01-seed1009-end");
    ASSERT_EQ(path, mFolder + "/frames/level_1_01-seed1009-end.png");
    datatest::Picture picture;
    ASSERT_TRUE(datatest::Load(path, picture));
    EXPECT_EQ(picture.width, kWidth);
    EXPECT_EQ(picture.height, kHeight);
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4)
        colours.insert(uint32_t(picture.rgba[i]) << 16 | uint32_t(picture.rgba[i + 1]) << 8 |
                       picture.rgba[i + 2]);
    EXPECT_GT(colours.size(), 1000u);
}
