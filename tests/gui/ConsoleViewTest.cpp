// ConsoleViewTest.cpp -- the console view's rows: the newest log lines, their prefixes, the prompt
#include "GuiTestSupport.h"

#include "graphics/cModel.h"
#include "gui/cConsoleView.h"

#include <cmath>
#include <map>

namespace
{
using guitest::GuiTest;

// Log lines go into the shared console log, a frame turns the newest of them into glyph quads, and
// the tests decode those quads back into text. A change to the log, the command line or the open
// state is therefore visible only after the next Frame. Row 0 is the top; lines gather at the
// bottom, with the prompt below them when the console is open.
class ConsoleView : public GuiTest
{
  protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        view = dynamic_cast<cConsoleView*>(gui->FindChild("ConsoleView"));
        ASSERT_NE(view, nullptr) << "the GUI service makes the console view";
        // With the GUI as the current module the prompt reads "Interface[INTERFACE]>".
        gInterpreter->SetCurrentModule(gui);
        Frame(0.0f); // the first draw reserves the glyph storage; rows are built from the next frame
        // Lines logged during set-up would take up rows, so they are removed last.
        gConsoleLog.Clear();
    }

    // The glyphs of the mesh read back as rows of text.
    std::map<int, std::string> Rows() const
    {
        std::map<int, std::string> rows;
        const cModel* mesh = view->GetMesh();
        const auto* v = mesh->Vertices<cVertexColorTex>();
        for (int32_t i = 0; i < mesh->GetVertexCount() / 4; ++i)
        {
            const cVertexColorTex* q = v + 4 * i;
            // The font picture is a 16 x 16 table in character order, so the first corner gives
            // the code: "A" is 65, column 1 of row 4. Rounding takes out the float error of the
            // division.
            const int glyph = int(std::lround(q[0].u * 16)) + 16 * int(std::lround(q[0].v * 16));
            // A row is 24 high, the glyph height until fontsize changes it. Characters are
            // appended in mesh order, so the quads must run from left to right.
            rows[int(std::lround(q[0].y / 24.0f))] += char(glyph);
        }
        return rows;
    }

    cConsoleView* view = nullptr;
};

TEST_F(ConsoleView, ClosedItIsHiddenAndKeepsTheFourNewestLines)
{
    for (int i = 0; i < 6; ++i)
        Log(0, cString(("line " + std::to_string(i)).c_str()));
    Frame();
    EXPECT_FALSE(view->IsVisible());
    EXPECT_EQ(view->GetLineCount(), 4);
    const auto rows = Rows();
    EXPECT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows.at(0), "line 2");
    EXPECT_EQ(rows.at(3), "line 5");
}

TEST_F(ConsoleView, OpenItShowsSixteenLinesAndThePrompt)
{
    Log(2, "Cannot find font.", "Interface", "INTERFACE");
    Log(4, "Out of cheese.", "", "");
    Log(0, "Plain line.", "Loader", "");
    gConsoleLog.SetConsoleOpen(true);
    gConsoleLog.SetCommandLine("lm");
    Frame(0.1f);
    EXPECT_TRUE(view->IsVisible());
    // Sixteen log lines and the prompt make 17. The three lines logged fill the last rows before
    // it, 13 to 15.
    EXPECT_EQ(view->GetLineCount(), 17);
    const auto rows = Rows();
    EXPECT_EQ(rows.at(13), "Interface[INTERFACE]: Warning: Cannot find font.");
    EXPECT_EQ(rows.at(14), "Error: Out of cheese.") << "neither name nor type: only the level prefix";
    EXPECT_EQ(rows.at(15), "Loader: Plain line.");
    EXPECT_EQ(rows.at(16), "Interface[INTERFACE]>lm_") << "the cursor in the first half of the blink";
    // The blink clock goes on through the frames: 0.1, then 0.3, then 0.55 s.
    Frame(0.2f);
    EXPECT_EQ(Rows().at(16), "Interface[INTERFACE]>lm");
    Frame(0.25f);
    EXPECT_EQ(Rows().at(16), "Interface[INTERFACE]>lm_") << "a new blink period";
}

TEST_F(ConsoleView, CommandsSetTheGlyphsAndTheBlink)
{
    gInterpreter->ExecuteLine(view, "fontsize 8 12");
    gInterpreter->ExecuteLine(view, "colors 10203040 FFAABBCC");
    gInterpreter->ExecuteLine(view, "blinkdelay 0");
    // A delay of 0 is raised to 0.01, so the blink period cannot be zero.
    EXPECT_EQ(view->GetBlinkDelay(), 0.01f);
    Log(0, "ab");
    Frame(0.0f);
    const cModel* mesh = view->GetMesh();
    ASSERT_GE(mesh->GetVertexCount(), 8);
    const auto* v = mesh->Vertices<cVertexColorTex>();
    const int32_t last = mesh->GetVertexCount() / 4 - 1; // the "b" of the newest row
    // "b" is the second glyph, so it starts at 1 * 8 * 0.7 = 5.6.
    EXPECT_FLOAT_EQ(v[4 * last].x, 8 * 0.7f) << "monospaced: 0.7 glyph widths apart";
    EXPECT_FLOAT_EQ(v[4 * last + 2].y - v[4 * last].y, 12);
    EXPECT_EQ(v[4 * last].diffuse, 0x10203040u);
    // Corner 2 lies a glyph height below corner 0: the first colour is for the top of the glyph,
    // the second for the bottom.
    EXPECT_EQ(v[4 * last + 2].diffuse, 0xFFAABBCCu);
}

TEST_F(ConsoleView, RowsBeyondTheGlyphBudgetAreLeftOut)
{
    Log(0, cString(std::string(1500, 'x').c_str()));
    Log(0, cString(std::string(1000, 'y').c_str()));
    Log(0, "short");
    Frame();
    const auto rows = Rows();
    // Three lines sit in rows 1 to 3 of four. The first takes 1500 glyphs, 1000 more would pass
    // the budget, and the 5 of "short" still fit; a row goes in whole or not at all.
    EXPECT_EQ(rows.at(1).size(), 1500u);
    EXPECT_EQ(rows.count(2), 0u) << "the row that would pass the budget is left out";
    EXPECT_EQ(rows.at(3), "short") << "a shorter one after it is not";
    EXPECT_LT(view->GetGlyphCount(), cConsoleView::kMaxGlyphs);
}
} // namespace
