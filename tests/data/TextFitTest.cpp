// TextFitTest.cpp -- texts that stand in fixed boxes fit them with the game's own fonts
#include "DataPictures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using namespace datatest;

namespace
{

std::map<std::string, std::string> Texts()
{
    std::map<std::string, std::string> texts;
    std::ifstream in(Staged("scripts/lang0.vln"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // id NUL text NUL, over and over.
    size_t start = 0;
    while (start < bytes.size())
    {
        const size_t idEnd = std::min(bytes.find('\0', start), bytes.size());
        const size_t textEnd = std::min(bytes.find('\0', idEnd + 1), bytes.size());
        if (idEnd + 1 <= bytes.size())
            texts[bytes.substr(start, idEnd - start)] =
                idEnd < bytes.size() ? bytes.substr(idEnd + 1, textEnd - idEnd - 1) : "";
        start = textEnd + 1;
    }
    return texts;
}

// A glyph's advance as a share of its cell, from the font's metrics (64ths).
std::vector<double> Advances(const std::string& font)
{
    std::ifstream in(Staged("fontmetrics/" + font + ".vfm"), std::ios::binary);
    const std::vector<unsigned char> raw((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    std::vector<double> out(256, 1.0);
    for (size_t g = 0; g < 256 && g * 2 + 1 < raw.size(); ++g)
        out[g] = double(raw[g * 2] | (raw[g * 2 + 1] << 8)) / 64.0;
    return out;
}

// The lines a text breaks into in a box of that width, as the text widget breaks them: at a new line,
// or at the last blank before the line grows wider than the box (a word alone stays whole).
std::vector<double> LineWidths(const std::string& text, const std::vector<double>& advance, double unit,
                               double box)
{
    std::vector<double> lines;
    size_t pos = 0;
    while (pos <= text.size())
    {
        double width = 0, breakWidth = -1;
        size_t breakAt = std::string::npos, end = pos;
        for (; end < text.size() && text[end] != '\n'; ++end)
        {
            const unsigned char g = static_cast<unsigned char>(text[end]);
            if (g == ' ' && end > pos)
            {
                breakAt = end;
                breakWidth = width;
            }
            width += advance[g] * unit;
            if (width > box && breakAt != std::string::npos)
                break;
        }
        if (width > box && breakAt != std::string::npos)
        {
            lines.push_back(breakWidth);
            pos = breakAt + 1;
            continue;
        }
        lines.push_back(width);
        if (end >= text.size())
            break;
        pos = end + 1;
    }
    return lines;
}

TEST(TextFit, LineBreakingFollowsTheTextWidget)
{
    const std::vector<double> one(256, 1.0);
    EXPECT_EQ(LineWidths("ab cd", one, 10, 50), (std::vector<double>{50}));
    EXPECT_EQ(LineWidths("ab cd", one, 10, 40), (std::vector<double>{20, 20}));
    EXPECT_EQ(LineWidths("abcdef", one, 10, 40), (std::vector<double>{60}));
    EXPECT_EQ(LineWidths("ab\ncd ef", one, 10, 40), (std::vector<double>{20, 20, 20}));
}

// The episode panels write the names in "menufont_01" with 52-unit glyphs in a box 180 wide, and
// have room for two lines above their progress line.
TEST(TextFit, EpisodeNamesTakeTwoLinesAtMostOnTheirPanels)
{
    const auto texts = Texts();
    const std::vector<double> advance = Advances("menufont_01");
    for (const char* id : {"ZIRARO2_EPISODE_01c", "ZIRARO2_EPISODE_02c", "ZIRARO2_EPISODE_03c",
                           "ZIRARO2_EPISODE_04", "ZIRARO2_EPISODE_05", "ZIRARO2_EPISODE_06"})
    {
        SCOPED_TRACE(id);
        ASSERT_TRUE(texts.count(id));
        const std::vector<double> lines = LineWidths(texts.at(id), advance, 52, 180);
        EXPECT_LE(lines.size(), size_t(2));
        for (double width : lines)
            EXPECT_LE(width, 180.0);
    }
}

// The titles on the "gui/menu/menu_text" plates shrink to one line 400 units wide between the
// plate's scroll ends ("menufont_02", 64-unit glyphs on the pages, 60 in the dialogs); a title that
// needed more than a third off would be hard to read there.
TEST(TextFit, PlateTitlesNeedOnlyAMildShrinkOnTheirPlates)
{
    const auto texts = Texts();
    const std::vector<double> advance = Advances("menufont_02");
    struct Title
    {
        const char* id;
        double glyph;
    };
    const Title titles[] = {
        {"GUI_CHOOSEEP", 64},       {"GUI_UNLOCKP", 64},        {"GUI_CREDITS", 64},
        {"GUI_STORE", 64},          {"ZIRARO2_EPISODE_01", 64}, {"ZIRARO2_EPISODE_02", 64},
        {"ZIRARO2_EPISODE_03", 64}, {"ZIRARO2_EPISODE_04", 64}, {"ZIRARO2_EPISODE_05", 64},
        {"ZIRARO2_EPISODE_06", 64}, {"GUI_PAUSED", 60},         {"GUI_OPTIONS", 60},
        {"GUI_QUIT", 60},           {"GUI_LEVELSELECT", 60},    {"GUI_CORRUPTED", 60},
        {"GUI_LEVELFAILED", 60},    {"GUI_LEVELCOMPLETED", 60}, {"UNLOCK_EPISODE", 60},
        {"UNLOCK_EPISODEB", 60},    {"UNLOCK_EPISODEC", 60},
    };
    for (const Title& t : titles)
    {
        SCOPED_TRACE(t.id);
        ASSERT_TRUE(texts.count(t.id));
        std::string text = texts.at(t.id);
        // Formats take the widest numbers they are given: episode 4, level 15.
        for (const char* number : {"4", "15"})
            if (const size_t at = text.find("%s"); at != std::string::npos)
                text.replace(at, 2, number);
        const std::vector<double> lines = LineWidths(text, advance, t.glyph, 1e9);
        ASSERT_EQ(lines.size(), size_t(1));
        EXPECT_LE(lines[0], 400.0 * 1.5);
    }
}

} // namespace
