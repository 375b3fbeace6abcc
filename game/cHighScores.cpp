// cHighScores.cpp -- the named high-score tables of the game and their placement rule
#include "game/cGame.h"

#include <cmath>

#include "game/NameLength.h"

namespace
{
const char* const kDefaultPlayer = "Morvane Games";
// The ten scores of a table made by a line with the score 0, best first.
const float kDefaultScores[cGame::cHighScores::kEntries] = {250000, 225000, 200000, 175000, 150000,
                                                            125000, 100000, 75000,  50000,  25000};
} // namespace

cGame::cHighScores::cHighScores()
{
    for (cString& name : mNames)
        name = kDefaultPlayer;
}

void cGame::cHighScores::SetDefaultScores()
{
    for (int32_t i = 0; i < kEntries; ++i)
        mScores[i] = kDefaultScores[i];
}

int32_t cGame::cHighScores::Add(const cString& player, float score)
{
    // After every entry with an equal or higher score, into the first empty entry when it beats no
    // filled one; a score of 0 is never stored.
    auto passes = [&](int32_t i) { return (score <= mScores[i] && mScores[i] != 0.0f) || score == 0.0f; };
    int32_t i = 0;
    while (i <= kEntries - 2 && passes(i))
        ++i;
    if (passes(i))
        ++i;
    if (i < kEntries)
    {
        for (int32_t j = kEntries - 1; j > i; --j)
        {
            mScores[j] = mScores[j - 1];
            mNames[j] = mNames[j - 1];
        }
        mScores[i] = score;
        mNames[i] = player;
    }
    return i;
}

int32_t cGame::AddHighScore(const cString& table, const cString& player, float score)
{
    // A table name is the game's own, never a player's: one no one would give is no table at all.
    if (IsOverlongName(table))
    {
        cModule::Log(2, "Cannot add high score to table '" + ShownName(table) +
                            "'. Its name is longer than " + cString::FromInt(kMaxNameLength) + " bytes.");
        return cHighScores::kEntries;
    }
    // The score is the player's: it stays, under the start of the name.
    const cString kept = IsOverlongName(player) ? CutName(player) : player;
    if (IsOverlongName(player))
        cModule::Log(2, "Player name '" + ShownName(player) + "' of a high score in '" + table +
                            "' is longer than " + cString::FromInt(kMaxNameLength) + " bytes. It is cut.");
    // NaN compares false with every score: it would land at the top and turn the order over at each
    // write and read of the settings file.
    if (std::isnan(score))
    {
        cModule::Log(2, "Cannot add high score of '" + kept + "' to '" + table + "'. It is not a number.");
        return cHighScores::kEntries;
    }
    cHighScores* scores = mHighScores.FindAs<cHighScores>(table);
    if (!scores)
    {
        // Without the bound a file of many one-line tables cost its reading time squared (each table
        // is inserted in name order), and ten lines a table when written back.
        if (mHighScores.Count() >= kMaxHighScoreTables)
        {
            if (!mTableBoundLogged)
                cModule::Log(2, "Cannot add high score to table '" + ShownName(table) + "'. The game keeps " +
                                    cString::FromInt(kMaxHighScoreTables) +
                                    " tables at most; the scores of later new tables are dropped too.");
            mTableBoundLogged = true;
            return cHighScores::kEntries;
        }
        scores = new cHighScores();
        scores->SetName(table);
        if (score == 0.0f)
            scores->SetDefaultScores();
        mHighScores.Insert(scores);
    }
    return scores->Add(kept, score);
}
