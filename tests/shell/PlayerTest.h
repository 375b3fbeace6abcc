// PlayerTest.h -- a test of the real program driven as a player drives it: waits for pages, clicks,
// frames and the log, shared by the journey and the level runs
#pragma once
#include "JourneyDriver.h"
#include "JourneyPlaces.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace shelltest
{
class PlayerTest : public ::testing::Test
{
  protected:
    // frames: the folder the captured frames and the log are kept in.
    explicit PlayerTest(const std::string& frames) : mFrames(frames), game(frames) {}

    bool At(const PagePlace& page, int ms = 20000)
    {
        return game.WaitForPlace(page.widget, page.x, page.y, ms);
    }
    bool ClickTo(Point point, const PagePlace& page)
    {
        return game.ClickUntil(point.x, point.y, page.widget, page.x, page.y);
    }
    // A click that loads a level: the fade and the load can take long on a loaded machine, and a
    // second click would land on the page that follows.
    bool ClickToLoad(Point point, const PagePlace& page)
    {
        return game.ClickUntil(point.x, point.y, page.widget, page.x, page.y, 2, 30000);
    }
    std::string Profile() { return game.ReadUserFile("profile0.vsc"); }
    void Capture(const std::string& name) { EXPECT_TRUE(game.Capture(name)) << "frame " << name; }

    // The log, kept beside the frames: no errors in it.
    void CheckLog()
    {
        std::ofstream log(mFrames + "/log.txt");
        for (const std::string& line : game.Log())
        {
            log << line << "\n";
            EXPECT_EQ(line.find("Error"), std::string::npos) << line;
        }
    }

  private:
    std::string mFrames;

  protected:
    JourneyDriver game;
};
} // namespace shelltest
