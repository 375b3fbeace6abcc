// HighScoreTest.cpp -- the placement of scores in the high-score tables
#include <gtest/gtest.h>

#include "game/cGame.h"

#include <cmath>

namespace
{
// Rows run in order on one game, so each list of scores is both the result of its row and the
// starting table of the next row with that table name. Moving or removing a row changes what later
// rows must expect.
struct Placement
{
    const char* what;
    const char* table;
    float score;
    // Index from 0. A place of 10, one past the last entry, means that the score was not stored.
    int32_t place;
    // The table's scores afterwards, best first.
    std::vector<float> scores;
};

TEST(HighScore, ScoresArePlacedAfterEqualOrBetterOnesAndZeroIsNeverStored)
{
    const std::vector<float> kDefault = {250000, 225000, 200000, 175000, 150000,
                                         125000, 100000, 75000,  50000,  25000};
    // Worked example: 100000 goes behind the equal score at index 6 and so lands at 7. 75000 and
    // 50000 move down one and 25000 falls off the end.
    const Placement cases[] = {
        {"0 on a missing table makes the default table", "Main", 0, 10, kDefault},
        {"after the equal 100000, the last one dropped",
         "Main",
         100000,
         7,
         {250000, 225000, 200000, 175000, 150000, 125000, 100000, 100000, 75000, 50000}},
        {"below every used entry",
         "Main",
         10,
         10,
         {250000, 225000, 200000, 175000, 150000, 125000, 100000, 100000, 75000, 50000}},
        {"a new table without defaults", "Other", 5, 0, {5, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"into the first empty entry", "Other", 3, 1, {5, 3, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a better one goes first", "Other", 7, 0, {7, 5, 3, 0, 0, 0, 0, 0, 0, 0}},
        {"equal goes after", "Other", 5, 2, {7, 5, 5, 3, 0, 0, 0, 0, 0, 0}},
        {"0 on an existing table", "Other", 0, 10, {7, 5, 5, 3, 0, 0, 0, 0, 0, 0}},
        {"NaN is refused", "Other", std::nanf(""), 10, {7, 5, 5, 3, 0, 0, 0, 0, 0, 0}},
        {"the best score",
         "Main",
         300000,
         0,
         {300000, 250000, 225000, 200000, 175000, 150000, 125000, 100000, 100000, 75000}},
    };
    cGame game;
    for (const Placement& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(game.AddHighScore(c.table, "Player", c.score), c.place);
        // Looked up again for each row, because the call above may have just created the table.
        const auto* table = game.GetHighScores().FindAs<cGame::cHighScores>(c.table);
        ASSERT_NE(table, nullptr);
        std::vector<float> scores;
        for (int32_t i = 0; i < cGame::cHighScores::kEntries; ++i)
            scores.push_back(table->GetScore(i));
        EXPECT_EQ(scores, c.scores);
        // A refused score has no entry, so there is no player name to read at index 10.
        if (c.place < 10)
        {
            EXPECT_EQ(table->GetPlayer(c.place), "Player");
        }
    }
    // After 300000 took the top, the best default entry sits at index 1. Its name must have moved
    // down together with its score.
    const auto* main = game.GetHighScores().FindAs<cGame::cHighScores>("Main");
    EXPECT_EQ(main->GetPlayer(1), "Morvane Games");
}
} // namespace
