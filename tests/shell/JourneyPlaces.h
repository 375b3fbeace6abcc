// JourneyPlaces.h -- where the menus put what a player clicks, for the tests that drive the real program
#pragma once

namespace shelltest
{
// Places the pages move their widgets to (GUI units at the 1600-unit width of an 800 x 600 window).
struct PagePlace
{
    const char* widget;
    float x, y;
};
constexpr PagePlace kMainMenu{"MenuInterface/BackPlayPlate", 588.5f, 950.0f};
constexpr PagePlace kEpisodes{"MenuInterface/BackEpisodePanel0", 64.0f, 160.0f};
constexpr PagePlace kLevels{"MenuInterface/BackLevelPlate0", 256.0f, 256.0f};
constexpr PagePlace kInGame{"MenuInterface/LeftCorner", -512.0f, 1087.14f};
// The first button of a dialog: the pause dialog's and a question's.
constexpr PagePlace kPauseButtons{"MenuInterface/DialogPlate0", 588.5f, 460.0f};
constexpr PagePlace kQuestionButtons{"MenuInterface/DialogPlate0", 588.5f, 908.0f};
constexpr PagePlace kResultButtons{"MenuInterface/DialogPlate0", 588.5f, 720.0f};
constexpr PagePlace kDialogClosed{"MenuInterface/DialogTitlePlate", 544.0f, -150.0f};

// Centres of what the player clicks.
struct Point
{
    float x, y;
};
constexpr Point kPlayButton{800.0f, 1002.0f};
constexpr Point kFirstEpisode{160.0f, 480.0f};
constexpr Point kFirstLevel{346.0f, 346.0f};
constexpr Point kCornerButton{120.0f, 1150.0f};
// The options dialog's effects volume bar: its left edge on the screen, and where along it the
// volume starts and how long it runs.
constexpr Point kEffectsBar{400.0f + 312.0f, -150.0f + 448.0f};
constexpr float kBarStart = 30.0f, kBarLength = 251.0f;
// Dialog buttons: rows 460, 572, 716, 860, 972 plus the dialog's offset, 424 x 104 each.
constexpr float DialogButtonY(int row, float offset)
{
    constexpr float kRows[] = {460.0f, 572.0f, 716.0f, 860.0f, 972.0f};
    return kRows[row] + offset + 52.0f;
}

// An episode's panel and a level's button on the level choice (five to a row).
constexpr Point EpisodePanel(int k)
{
    return {160.0f + 256.0f * float(k), 480.0f};
}
constexpr Point LevelButton(int n)
{
    return {346.0f + 224.0f * float(n % 5), 346.0f + 256.0f * float(n / 5)};
}
} // namespace shelltest
