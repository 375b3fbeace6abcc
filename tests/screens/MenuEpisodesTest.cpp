// MenuEpisodesTest.cpp -- the episode page: locks, costs and progress from the profile, the unlock offer
#include "MenuTestSupport.h"
#include "screens/MenuPlaces.h"

using namespace menutest;
using M = cMenuInterface;
namespace places = menu::places;

namespace
{
class MenuEpisodes : public MenuTest
{
  protected:
    // Writes the unlocked mark of each episode, Episode4 = 1 for instance, straight into the
    // profile. Call it before the page opens, so that the page finds the marks there.
    void Unlock(std::initializer_list<int> episodes)
    {
        for (int k : episodes)
            host.numbers["Episode" + std::to_string(k)] = 1.0f;
    }
};

TEST_F(MenuEpisodes, AFreshProfileOpensTheFreeEpisodesAndLocksTheOthers)
{
    MenuOn(M::kPageEpisodes);
    // The test unlocks nothing itself: opening the page writes these two marks and saves the
    // profile at least once.
    EXPECT_EQ(host.numbers["Episode0"], 1.0f);
    EXPECT_EQ(host.numbers["Episode5"], 1.0f);
    EXPECT_GE(host.saves, 1);
    // The null entry skips episode 5 in the loop, because its caption comes from the text table
    // and is compared after the loop.
    const char* captions[M::kEpisodeCount] = {
        " ",    "50 #Ca#ca { #C0#c0", "100 #Ca#ca { #C0#c0", "100 #Ca#ca { #C0#c0", "50 #Ca#ca { #C0#c0",
        nullptr};
    for (int k = 0; k < M::kEpisodeCount; ++k)
    {
        const bool locked = k >= 1 && k <= 4;
        EXPECT_EQ(menu->Episodes().locks[k]->IsFrozen(), !locked) << k;
        EXPECT_EQ(menu->Episodes().panels[k]->GetOverrideColour(), locked ? 0xC0604080u : 0u) << k;
        if (captions[k])
        {
            EXPECT_EQ(menu->Episodes().panels[k]->GetCaption(), captions[k]) << k;
        }
        EXPECT_TRUE(At(menu->Episodes().panels[k], places::EpisodeShown(k).X(Width()), 160)) << k;
    }
    EXPECT_EQ(menu->Episodes().panels[5]->GetCaption(), GetText("GUI_FREECOINS"));
}

TEST_F(MenuEpisodes, ProgressLinesFollowTheProfile)
{
    struct Case
    {
        const char* name;
        int32_t episode;
        std::function<void(RecordingHost&)> profile;
        // Text that must occur somewhere in the info line. A leading line break ties the match to
        // the start of the number, so that 1999m would not pass for 999m.
        const char* info;
        bool frame;
    };
    // Fifteen levels at 3 stars give 45 of 45. A depth of 999.5 is cut to 999 rather than rounded,
    // and the sign after the depth appears at 1000.
    const Case cases[] = {
        {"no stars yet", 0, [](RecordingHost&) {}, "0/45  }", true},
        {"every star", 1,
         [](RecordingHost& h)
         {
             for (int n = 0; n < 15; ++n)
                 h.levelStates[M::GridLevelName(1, n).CStr()] = 3;
         },
         "45/45  }", true},
        {"no depth", 4, [](RecordingHost&) {}, " ", false},
        {"shallow dive", 4, [](RecordingHost& h) { h.numbers["MaxDepth"] = 999.5f; }, "\n999m", true},
        {"deep dive", 4, [](RecordingHost& h) { h.numbers["MaxDepth"] = 1000.0f; }, "\n1000m #Ca#ca }", true},
        {"no relaxed level", 5, [](RecordingHost&) {}, " ", false},
        {"one relaxed level", 5, [](RecordingHost& h) { h.numbers["ZenCounter"] = 1.0f; }, "\n1  }", true},
    };
    for (const Case& c : cases)
    {
        Restart();
        // The marks and the case's profile go in after Restart and before the page, so that the
        // page opens on finished data.
        Unlock({0, 1, 2, 3, 4, 5});
        c.profile(host);
        MenuOn(M::kPageEpisodes);
        const std::string info = menu->Episodes().infos[c.episode]->GetText().CStr();
        EXPECT_NE(info.find(c.info), std::string::npos) << c.name << ": " << info;
        EXPECT_EQ(menu->Episodes().infoFrames[c.episode]->IsFrozen(), !c.frame) << c.name;
        EXPECT_TRUE(menu->Episodes().locks[c.episode]->IsFrozen()) << c.name;
    }
    // Reading the progress creates the states of every story level.
    EXPECT_EQ(host.levelStates.count("level_4_15"), 1u);
}

TEST_F(MenuEpisodes, ALockedEpisodeOffersTheUnlockOrTheStore)
{
    struct Case
    {
        int32_t episode;
        float coins;
        const char* title;
        const char* message;
        const char* confirm;
    };
    // Having exactly the price is enough: 50 coins bring the yes button for episode 4 and 49 the
    // way to the store, while 60 fall short of the 100 for episode 2. Indices start at 0, so index
    // 1 is titled Episode 2.
    const Case cases[] = {
        {4, 49, "Unlock The Endless Dive", "Unlock The Endless Dive for 50 #Ca#ca { #C0#c0 star coins?",
         "GUI_TOSTORE"},
        {4, 50, "Unlock The Endless Dive", "Unlock The Endless Dive for 50 #Ca#ca { #C0#c0 star coins?",
         "GUI_YES"},
        {1, 50, "Unlock Episode 2", "Unlock Episode 2 for 50 #Ca#ca { #C0#c0 star coins?", "GUI_YES"},
        {2, 60, "Unlock Episode 3", "Unlock Episode 3 for 100 #Ca#ca { #C0#c0 star coins?", "GUI_TOSTORE"},
        {3, 100, "Unlock Heart of the Tide",
         "Unlock the bonus episode Heart of the Tide for 100 #Ca#ca { #C0#c0 star coins?", "GUI_YES"},
    };
    for (const Case& c : cases)
    {
        Restart();
        host.numbers["StarCoins"] = c.coins;
        MenuOn(M::kPageEpisodes);
        ClickOn(menu->Episodes().panels[c.episode]);
        EXPECT_EQ(menu->GetPage(), M::kPageDialog) << c.episode;
        EXPECT_EQ(menu->GetDialogKind(), M::kDialogUnlock) << c.episode;
        EXPECT_EQ(menu->GetChosenEpisode(), c.episode);
        EXPECT_EQ(menu->Dialog().title->GetText(), c.title);
        EXPECT_EQ(menu->Dialog().message->GetText(), c.message);
        // Title and message are the same whether or not the coins suffice; this button's caption
        // tells the two apart.
        EXPECT_EQ(menu->Dialog().buttons[0]->GetCaption(), GetText(c.confirm)) << c.episode << " " << c.coins;
        // An empty text would match an empty caption in the check above and hide a missing string.
        EXPECT_FALSE(GetText(c.confirm).IsEmpty()) << c.confirm;
        EXPECT_EQ(menu->Dialog().buttons[1]->GetCaption(), GetText("GUI_NO"));
        Settle();
        EXPECT_TRUE(At(menu->Dialog().message, Width() / 2 - 325, 400 - 96));
    }
}

TEST_F(MenuEpisodes, StarCoinsSlideInUnlessAlreadyInPlace)
{
    struct Case
    {
        const char* name;
        int32_t from;
        bool jumps;
    };
    const Case cases[] = {
        {"from the store", M::kPageStore, false},
        {"from the level choice", M::kPageLevels, false},
        {"from the main menu", M::kPageMainMenu, true},
    };
    for (const Case& c : cases)
    {
        Restart();
        MenuOn(c.from);
        const float before = menu->Shared().coinIcon->GetX();
        menu->SetPage(M::kPageEpisodes, M::kPageInGame);
        Run(1.0f / 64.0f);
        const float after = menu->Shared().coinIcon->GetX();
        // One frame after the change a jumping icon has barely left its start, so it is still more
        // than 200 units past the right edge on its way to Width() - 144. In the other cases it
        // may not be thrown further out than it was, or than Width() + 240.
        if (c.jumps)
        {
            EXPECT_GT(after, Width() + 200) << c.name;
        }
        else
        {
            EXPECT_LE(after, std::max(before, Width() + 240) + 0.01f) << c.name;
        }
        Settle();
        EXPECT_TRUE(At(menu->Shared().coinIcon, Width() - 144, 16)) << c.name;
    }
}

TEST_F(MenuEpisodes, ZenPanelPulsesWhileCoinsAreLeftAndTheStoreButtonFlashes)
{
    host.numbers["ZenCoinsLeft"] = 2;
    MenuOn(M::kPageEpisodes);
    // One set collects both seconds, before and after the timed blink is started, so a colour
    // added by the blink would show up as a third member.
    std::set<cColor> store;
    for (int i = 0; i < 64; ++i)
    {
        Run(1.0f / 64.0f);
        store.insert(menu->Shared().storeButton->GetOverrideColour());
    }
    // The page's own flash wins over the timed blink.
    menu->BlinkStoreButton();
    for (int i = 0; i < 64; ++i)
    {
        Run(1.0f / 64.0f);
        store.insert(menu->Shared().storeButton->GetOverrideColour());
    }
    EXPECT_EQ(store, (std::set<cColor>{0, 0xFFFFFFFF}));
    cButton* zen = menu->Episodes().panels[5];
    zen->Rebuild();
    EXPECT_NE(zen->GetText()->GetTopColour() >> 24, 0u);
    // Without coins left the caption is hidden.
    host.numbers["ZenCoinsLeft"] = 0;
    // A single frame has to suffice, so the page must read the count as it runs and not only on
    // opening.
    Run(1.0f / 64.0f);
    zen->Rebuild();
    EXPECT_EQ(zen->GetText()->GetTopColour() >> 24, 0u);
}

TEST_F(MenuEpisodes, OpenEpisodeLeadsToItsLevelsAndTheCornersToOptionsAndMenu)
{
    host.ListStoryLevels();
    MenuOn(M::kPageEpisodes);
    ClickOn(menu->Shared().optionsCornerButton);
    EXPECT_EQ(menu->GetDialogKind(), M::kDialogOptions);
    EXPECT_EQ(menu->GetDialogReturnPage(), M::kPageEpisodes);
    EXPECT_EQ(menu->Dialog().buttons[1]->GetCaption(), GetText("GUI_OK"));
    // The page is set directly, without pressing a dialog button, to get back for the second
    // click.
    menu->SetPage(M::kPageEpisodes, M::kPageInGame);
    // Episode 5 is open even in a fresh profile, so the click leads to the levels and not to the
    // unlock offer.
    ClickOn(menu->Episodes().panels[5]);
    EXPECT_EQ(menu->GetPage(), M::kPageLevels);
    EXPECT_EQ(menu->GetChosenEpisode(), 5);
}
} // namespace
