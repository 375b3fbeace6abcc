// MenuPlaces.h -- the rest and shown places of the menu's widget groups, shared by the pages
#pragma once
#include <cstdint>

#include "screens/cMenuInterface.h"

namespace menu::places
{
// Shared widgets.
constexpr cMenuPlace kCoinIconRest{1.0f, -144.0f + 384.0f, 16.0f};
constexpr cMenuPlace kCoinIconShown{1.0f, -144.0f, 16.0f};
constexpr cMenuPlace kCoinIconRightEdge{1.0f, 240.0f, 16.0f};
constexpr cMenuPlace kCoinCounterRest{1.0f, -392.0f + 384.0f, 64.0f};
constexpr cMenuPlace kCoinCounterShown{1.0f, -392.0f, 64.0f};
constexpr cMenuPlace kCoinCounterRightEdge{1.0f, -8.0f, 64.0f};
constexpr cMenuPlace kStorePlateRest{0.5f, 268.0f, -224.0f};
constexpr cMenuPlace kStorePlateTop{0.5f, 268.0f, 0.0f};
// Right of the screen, in the row where the in-game page slides it in.
constexpr cMenuPlace kStorePlateInGame{1.0f, 16.0f, 128.0f};
constexpr cMenuPlace kLeftCornerRest{0.0f, -512.0f, 1087.14f};
constexpr cMenuPlace kLeftCornerShown{0.0f, 0.0f, 1087.14f};
constexpr cMenuPlace kRightCornerRest{1.0f, 16.0f, 1087.14f};
constexpr cMenuPlace kRightCornerShown{1.0f, -252.78f, 1087.14f};
constexpr cMenuPlace kRightCornerIntroEnd{1.0f, 259.22f, 1087.14f};
constexpr cMenuPlace kRightCornerTreasure{1.0f, 16.0f, 1046.1f};
constexpr cMenuPlace kOfferRest{1.0f, 16.0f, 256.0f};

// Title plates ("gui/menu/menu_text", 512 wide).
constexpr cMenuPlace kTitleAbove{0.5f, -256.0f, -248.0f};
constexpr cMenuPlace kTitleBelow{0.5f, -256.0f, 1350.0f};
constexpr cMenuPlace kTitleShown{0.5f, -256.0f, 8.0f};
constexpr cMenuPlace kCreditsTitleRest{0.5f, -256.0f, -256.0f};

// Main menu and the treasure-room button (423-wide plates).
constexpr cMenuPlace kPlayPlateRest{0.5f, -211.5f, 1250.0f};
constexpr cMenuPlace kPlayPlateShown{0.5f, -211.5f, 950.0f};
constexpr cMenuPlace kTreasurePlateRest{0.5f, -211.5f, 1250.0f};
constexpr cMenuPlace kTreasurePlateBelow{0.5f, -211.5f, 1200.0f};
constexpr cMenuPlace kTreasurePlateShown{0.5f, -211.5f, 1050.0f};
constexpr cMenuPlace kGobletRest{0.0f, -512.0f, -1.0f};
constexpr cMenuPlace kLeaderboardRest{0.0f, -384.0f, 0.0f};

// Episode panels: the first three rest left of the screen, the others right of it.
constexpr cMenuPlace EpisodeRest(int32_t k)
{
    return k < 3 ? cMenuPlace{0.0f, -304.0f, 160.0f} : cMenuPlace{1.0f, 64.0f, 160.0f};
}
constexpr cMenuPlace EpisodeShown(int32_t k)
{
    return {0.5f, -736.0f + 256.0f * float(k), 160.0f};
}

// Level plates: five to a row, resting below the screen.
constexpr cMenuPlace LevelPlateRest(int32_t n)
{
    return {0.5f, -544.0f + 224.0f * float(n % 5), 1232.0f};
}
constexpr cMenuPlace LevelPlateShown(int32_t n)
{
    return {0.5f, -544.0f + 224.0f * float(n % 5), 256.0f + 256.0f * float(n / 5)};
}
// The row's move time when the plates leave: 1, 0.75 and 0.5 s.
constexpr float LevelPlateLeaveTime(int32_t n)
{
    return 1.0f - 0.25f * float(n / 5);
}

// Dialog button rows: 460, 572, 716, 860, 972.
constexpr float DialogRow(int32_t i)
{
    return i < 3 ? 460.0f + 112.0f * float(i) + 32.0f * float(i / 2) : 460.0f + 112.0f * float(i) + 64.0f;
}
constexpr cMenuPlace kDialogPlateColumn{0.5f, -211.5f, 0.0f};
constexpr cMenuPlace kDialogTitleRest{0.5f, -256.0f, -150.0f};
constexpr cMenuPlace kDialogTitleShown{0.5f, -256.0f, 96.0f};
constexpr cMenuPlace DialogStar(int32_t i)
{
    return {0.5f, -192.0f + 128.0f * float(i), 300.0f};
}
} // namespace menu::places
