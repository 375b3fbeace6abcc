// MenuTextFitTest.cpp -- texts that stand in fixed boxes fit them, laid out by the menu's own widgets
#include "MenuTestSupport.h"

#include "graphics/cModel.h"
#include "screens/MenuWidgets.h"

#include <cmath>
#include <set>

using namespace menutest;
using M = cMenuInterface;

namespace
{
// The lines a text widget laid out: its glyphs' distinct tops.
int32_t LineCount(cText* text)
{
    text->Rebuild();
    const cModel* mesh = text->GetMesh();
    const auto* v = mesh->Vertices<cVertexColorTex>();
    std::set<long> tops;
    for (int32_t i = 0; i < mesh->GetVertexCount() / 4; ++i)
        tops.insert(std::lround(v[4 * i].y * 16.0f));
    return int32_t(tops.size());
}

// A format takes the widest numbers it is given: episode 4, level 15.
std::string Filled(std::string text)
{
    for (const char* number : {"4", "15"})
        if (const size_t at = text.find("%s"); at != std::string::npos)
            text.replace(at, 2, number);
    return text;
}

class MenuTextFit : public MenuTest
{
};
} // namespace

// The episode panels write their names in a box 180 wide, with room for two lines above their
// progress line.
TEST_F(MenuTextFit, EpisodeNamesTakeTwoLinesAtMostOnTheirPanels)
{
    MenuOn(M::kPageEpisodes);
    for (int32_t k = 0; k < M::kEpisodeCount; ++k)
    {
        cText* name = menu->Episodes().names[k];
        ASSERT_NE(name, nullptr) << k;
        SCOPED_TRACE(name->GetText().CStr());
        EXPECT_GT(name->GetText().Length(), 1);
        EXPECT_LE(LineCount(name), 2);
        EXPECT_LE(name->GetTextWidth(), 180.0f);
        EXPECT_LE(name->GetTextWidth(), name->GetWidth());
    }
}

// The titles on the "gui/menu/menu_text" plates shrink to one line between the plate's scroll ends,
// on the pages and in the dialog; a title that needed more than a third off would be hard to read.
TEST_F(MenuTextFit, PlateTitlesNeedOnlyAMildShrinkOnTheirPlates)
{
    MenuOn(M::kPageMainMenu);
    ciImagePanel* plate = menu::MakeImage(menu, "FitPlate", "gui/menu/menu_text", 0, 0);
    cText* pageTitle = menu::MakePlateTitle(plate, " ");
    cText* dialogTitle = menu->Dialog().title;
    ASSERT_NE(dialogTitle, nullptr);
    struct Title
    {
        const char* id;
        cText* widget;
    };
    const Title titles[] = {
        {"GUI_CHOOSEEP", pageTitle},         {"GUI_UNLOCKP", pageTitle},
        {"GUI_CREDITS", pageTitle},          {"GUI_STORE", pageTitle},
        {"ZIRARO2_EPISODE_01", pageTitle},   {"ZIRARO2_EPISODE_02", pageTitle},
        {"ZIRARO2_EPISODE_03", pageTitle},   {"ZIRARO2_EPISODE_04", pageTitle},
        {"ZIRARO2_EPISODE_05", pageTitle},   {"ZIRARO2_EPISODE_06", pageTitle},
        {"GUI_PAUSED", dialogTitle},         {"GUI_OPTIONS", dialogTitle},
        {"GUI_QUIT", dialogTitle},           {"GUI_LEVELSELECT", dialogTitle},
        {"GUI_CORRUPTED", dialogTitle},      {"GUI_LEVELFAILED", dialogTitle},
        {"GUI_LEVELCOMPLETED", dialogTitle}, {"UNLOCK_EPISODE", dialogTitle},
        {"UNLOCK_EPISODEB", dialogTitle},    {"UNLOCK_EPISODEC", dialogTitle},
    };
    for (const Title& t : titles)
    {
        SCOPED_TRACE(t.id);
        const std::string text = Filled(GetText(t.id).CStr());
        ASSERT_GT(text.size(), 1u);
        t.widget->SetText(text.c_str());
        EXPECT_EQ(LineCount(t.widget), 1);
        EXPECT_LE(t.widget->GetTextWidth(), menu::kPlateTitleWidth + 0.5f);
        EXPECT_GE(t.widget->GetScale(), 2.0f / 3.0f);
    }
}
