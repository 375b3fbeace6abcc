// TextTest.cpp -- text layout on the game's own font metrics: markup, glyph codes, wrapping, shrink to fit
#include "GuiTestSupport.h"

#include "graphics/cModel.h"
#include "gui/cFont.h"
#include "gui/cText.h"
#include "kernel/cDataFile.h"
#include "kernel/cFileSystem.h"

#include <stb_image.h>

#include <cmath>
#include <cstring>

namespace
{
using guitest::GuiTest;

// One drawn glyph as read back from the mesh, with edges and colours in the text's own
// coordinates. Top and bottom are those of the upper and lower vertices, so on a y-up text bottom
// is the smaller number.
struct Quad
{
    // Cell number in the 16 x 16 font grid, column + 16 x row.
    int glyph;
    float left, right, top, bottom;
    cColor topColour, bottomColour;
};

class Text : public GuiTest
{
  protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        text = new cText();
        text->SetFont("menufont_01");
        // A fatal failure here keeps the test body from running, so the tests can use the font
        // without checking it.
        ASSERT_NE(text->GetFont(), nullptr);
        text->SetRect(0, 0, 1000, 200);
        // Proportional, 20 x 20 cells, no letter spacing, left aligned, no extra line spacing. The
        // 20 is also the default unit of Advance, so a change here must be made there too.
        text->SetFontMetrics(true, 20, 20, 0.0f, cText::Left, kTop, kBottom, 0.0f);
    }
    void TearDown() override
    {
        delete text;
        GuiTest::TearDown();
    }

    // Sets the text, rebuilds at once instead of waiting for a draw, and decodes the mesh into
    // quads in vertex order. Tests index the result by glyph, so a character that draws nothing
    // takes up no index.
    std::vector<Quad> Layout(const cString& s)
    {
        text->SetText(s);
        text->Rebuild();
        std::vector<Quad> quads;
        const cModel* mesh = text->GetMesh();
        const auto* v = mesh->Vertices<cVertexColorTex>();
        for (int32_t i = 0; i < mesh->GetVertexCount() / 4; ++i)
        {
            const cVertexColorTex* q = v + 4 * i;
            // The first vertex is the cell's top left corner, so its texture coordinates give
            // column and row in sixteenths: u = 0.0625 and v = 0.25 give 1 + 16 * 4 = 65, 'A'.
            // Rounding absorbs float error that truncation would turn into the neighbouring cell.
            const int glyph = int(std::lround(q[0].u * 16)) + 16 * int(std::lround(q[0].v * 16));
            // Vertex 0 holds left, top and the top colour, vertex 1 the right edge, vertex 2 the
            // bottom edge and bottom colour.
            quads.push_back({glyph, q[0].x, q[1].x, q[0].y, q[2].y, q[0].diffuse, q[2].diffuse});
        }
        // Two triangles for each quad, so six indices for four vertices.
        EXPECT_EQ(mesh->GetIndexCount(0), mesh->GetVertexCount() / 4 * 6);
        return quads;
    }

    // Glyph numbers above 127 become the same char values as "\x81" in a literal, so both compare
    // equal.
    static std::string Glyphs(const std::vector<Quad>& quads)
    {
        std::string s;
        for (const Quad& q : quads)
            s += char(q.glyph);
        return s;
    }

    // The advance of a glyph at the text's current metrics and the given unit.
    float Advance(char c, float unit = 20.0f) const { return text->GetFont()->GetWidth(uint8_t(c)) * unit; }
    // Sums bare glyph widths. Letter spacing is left out, so a test that uses spacing has to add
    // it for each glyph.
    float Advance(const std::string& s, float unit = 20.0f) const
    {
        float w = 0;
        for (char c : s)
            w += Advance(c, unit);
        return w;
    }

    // The two colours differ in every colour channel and are both opaque, so a result shows which
    // end of the gradient a code changed.
    static constexpr cColor kTop = 0xFF112233;
    static constexpr cColor kBottom = 0xFF445566;
    cText* text = nullptr;
};

struct MarkupCase
{
    const char* text;
    cColor top;
    std::string glyphs;
    cColor lastTop, lastBottom; // colours of the last glyph
};

// In the three-byte cases after 0xFF, second byte 0x81 with 0x41 gives glyph 0x41, and 0x82 with
// 0x01 gives 0x81, so one step of the second byte is worth 128. By that count 0x83 0x05 is 261,
// past the last cell 255, and all three bytes vanish without a quad.
TEST_F(Text, MarkupEscapesAndGlyphCodes)
{
    // With a top alpha of 0 the opacity code is not taken: only the '#' disappears and "O2" is
    // drawn as text.
    const cColor clearTop = 0x00112233;
    // Capital C and O change the top colour, small c and o the bottom one. Opacity digits count
    // quarters, so 2 turns alpha 0xFF into 0x80 and 1 into 0x40, while 0 returns to the starting
    // alpha, even 0x7F. An unknown colour letter or the digit 9 is swallowed without effect. Codes
    // behind the last glyph do not recolour it. The literal with \x41 is split because 'b' is a
    // hex digit and would join the escape.
    const MarkupCase cases[] = {
        {"#Crab", kTop, "ab", 0xFFFF0000, kBottom},
        {"#Cr#C0a", kTop, "a", kTop, kBottom},
        {"#cga", kTop, "a", kTop, 0xFF00FF00},
        {"#Ca#ca { #C0#c0", kTop, " { ", 0xFFFFFFFF, 0xFFFFFFFF},
        {"#O2a", kTop, "a", 0x80112233, kBottom},
        {"#o1a#o4", kTop, "a", kTop, 0x40445566},
        {"#O2a", clearTop, "O2a", clearTop, kBottom},
        {"#O0a", 0x7F112233, "a", 0x7F112233, kBottom},
        {"#Cza", kTop, "a", kTop, kBottom},
        {"#O9a", kTop, "a", kTop, kBottom},
        {"#xyz", kTop, "xyz", kTop, kBottom},
        {"##", kTop, "#", kTop, kBottom},
        // Cut short by the end of the text: nothing is read past it and nothing is drawn for it.
        {"ab#", kTop, "ab", kTop, kBottom},
        {"ab#C", kTop, "ab", kTop, kBottom},
        {"ab#+", kTop, "ab", kTop, kBottom},
        {"a\xFF\x81", kTop, "a", kTop, kBottom},
        {"a\xFF", kTop, "a", kTop, kBottom},
        // The three-byte form, and glyphs it names outside the 16 x 16 grid.
        {"\xFF\x81\x41"
         "b",
         kTop, "Ab", kTop, kBottom},
        {"\xFF\x82\x01", kTop, "\x81", kTop, kBottom},
        {"x\xFF\x83\x05y", kTop, "xy", kTop, kBottom},
        {"x\xFF\x10\x41y", kTop, "xy", kTop, kBottom},
    };
    for (const MarkupCase& c : cases)
    {
        text->SetColours(c.top, kBottom);
        const std::vector<Quad> quads = Layout(c.text);
        // Fatal, because the colours below belong to the last glyph and mean nothing if the glyphs
        // differ.
        ASSERT_EQ(Glyphs(quads), c.glyphs) << c.text;
        if (!quads.empty())
        {
            EXPECT_EQ(quads.back().topColour, c.lastTop) << c.text;
            EXPECT_EQ(quads.back().bottomColour, c.lastBottom) << c.text;
        }
    }
}

TEST_F(Text, ProportionalGlyphsAdvanceByTheirWidthsAndSpacing)
{
    // Spacing is a fraction of a cell: 0.125 * 20 adds 2.5 units after each glyph.
    text->SetFontMetrics(true, 20, 20, 0.125f, cText::Left, kTop, kBottom, 0.0f);
    // The last three bytes name 'A', which is why the width is later compared with "iWA".
    const std::vector<Quad> quads = Layout("iW\xFF\x81\x41");
    ASSERT_EQ(quads.size(), 3u);
    const cFont* font = text->GetFont();
    // Each quad is a whole cell, centred on the glyph's own width.
    EXPECT_FLOAT_EQ(quads[0].left, -(1 - font->GetWidth('i')) / 2 * 20);
    EXPECT_FLOAT_EQ(quads[0].right - quads[0].left, 20);
    // The pen moves by the glyph's own width, not by the cell drawn. For a width of 0.25 the cell
    // would start at -7.5 and the pen would move 5 units plus spacing, so neighbouring cells
    // overlap in their empty margins.
    const float penAfterI = (font->GetWidth('i') + 0.125f) * 20;
    EXPECT_FLOAT_EQ(quads[1].left, penAfterI - (1 - font->GetWidth('W')) / 2 * 20);
    EXPECT_LT(font->GetWidth('i'), font->GetWidth('W')) << "our font is proportional";
    // Three spacings for three glyphs: the one behind the last glyph counts as well.
    EXPECT_FLOAT_EQ(text->GetTextWidth(), Advance("iWA") + 3 * 0.125f * 20);

    text->SetFontMetrics(false, 20, 20, 0.5f, cText::Left, kTop, kBottom, 0.0f);
    const std::vector<Quad> mono = Layout("ab");
    EXPECT_FLOAT_EQ(mono[1].left, 30) << "not proportional: one and a half cells";

    text->SetFontMetrics(true, 20, 20, 0, cText::Left, kTop, kBottom, 0.0f);
    // The digit is added to the 20 units, giving 24 both across and down.
    const std::vector<Quad> bigger = Layout("#+4a");
    EXPECT_FLOAT_EQ(bigger[0].right - bigger[0].left, 24) << "'+' grows the advance unit";
    EXPECT_FLOAT_EQ(bigger[0].bottom - bigger[0].top, 24) << "and the line height";
}

TEST_F(Text, LinesBreakAtTheirLastSpaceAndLongWordsOverflow)
{
    const float line9 = Advance("aaaa bbbb");
    // Half a space of slack lets the first nine characters fit, but not the space after them, so
    // the break must fall there.
    text->SetSize(line9 + Advance(' ') * 0.5f, 200);
    const std::vector<Quad> quads = Layout("aaaa bbbb cccc");
    ASSERT_EQ(Glyphs(quads), "aaaa bbbbcccc") << "the space at the break is not drawn";
    // Quads 0 to 8 are "aaaa bbbb", its inner space included, so quad 9 is the first 'c'.
    EXPECT_FLOAT_EQ(quads[9].top, 20) << "the second line starts one line height lower";
    EXPECT_FLOAT_EQ(quads[9].left, -(1 - text->GetFont()->GetWidth('c')) / 2 * 20);
    // The width is that of the widest line, without the space at the break.
    EXPECT_FLOAT_EQ(text->GetTextWidth(), line9);
    EXPECT_FLOAT_EQ(text->GetTextHeight(), 40);
    EXPECT_EQ(text->GetScale(), 1.0f) << "without a maximum width a wrapped text keeps its size";

    // A box five cells wide with no space to break at: the word runs out of the box and is neither
    // split nor cut.
    text->SetSize(100, 200);
    const std::vector<Quad> word = Layout("aaaaaaaaaaaaaaaa");
    EXPECT_EQ(word.size(), 16u);
    for (const Quad& q : word)
        EXPECT_EQ(q.top, 0) << "one line";
    EXPECT_GT(text->GetTextWidth(), 100);

    const std::vector<Quad> feeds = Layout("a\n\nb");
    ASSERT_EQ(Glyphs(feeds), "ab");
    // The empty line between the two feeds keeps its height, so 'b' is on the third line at 2 *
    // 20.
    EXPECT_FLOAT_EQ(feeds[1].top, 40);
}

TEST_F(Text, AlignmentPlacesEachLine)
{
    const float w = 500;
    text->SetSize(w, 200);
    for (int32_t alignment : {cText::Centred, cText::Right})
    {
        text->SetFontMetrics(true, 20, 20, 0, alignment, kTop, kBottom, 0.0f);
        const std::vector<Quad> quads = Layout("aa\nbbbb");
        // Share of the free room placed before a line. With 460 units left over, centring shifts
        // by 230 and right alignment by 460, worked out for each line on its own.
        const float shift = alignment == cText::Centred ? 0.5f : 1.0f;
        EXPECT_FLOAT_EQ(quads[0].left,
                        (w - Advance("aa")) * shift - (1 - text->GetFont()->GetWidth('a')) / 2 * 20);
        // The line feed makes no quad, so quad 2 is the first 'b'.
        EXPECT_FLOAT_EQ(quads[2].left,
                        (w - Advance("bbbb")) * shift - (1 - text->GetFont()->GetWidth('b')) / 2 * 20);
    }
    // An empty text must also clear what the layout before it left in the mesh and the measured
    // size.
    EXPECT_TRUE(Layout("").empty());
    EXPECT_EQ(text->GetTextWidth(), 0);
    EXPECT_EQ(text->GetTextHeight(), 0);
}

TEST_F(Text, ShrinkToFitInStepsUntilItFitsUnwrapped)
{
    const std::string s = "Star coins {";
    const float full = Advance(s);
    text->SetMaxWidth(full + 1);
    Layout(s.c_str());
    EXPECT_EQ(text->GetScale(), 1.0f) << "a text that fits keeps its size";

    text->SetMaxWidth(full * 0.6f);
    Layout((s + " ").c_str()); // a new text restarts from scale 1
    // Repeats the shrinking passes: 5 percent off each time until the line fits. Without the extra
    // space 0.95^9 = 0.630 would be too wide for 0.6 and 0.95^10 = 0.599 would fit; the space can
    // ask for more passes.
    float expected = 1.0f;
    while (Advance(s + " ", 20 * expected) > full * 0.6f)
        expected *= 0.95f;
    EXPECT_NEAR(text->GetScale(), expected, 1e-5f);
    EXPECT_LE(text->GetTextWidth(), full * 0.6f);

    // Wider than the maximum only by wrapping: it shrinks until it stays on one line.
    text->SetMaxWidth(2000);
    // Here the box is the limit, not the maximum width of 2000. 0.95^4 = 0.815 would still wrap at
    // 0.8 of the full width, 0.95^5 = 0.774 does not.
    text->SetSize(full * 0.8f, 200);
    Layout(s.c_str());
    EXPECT_LT(text->GetScale(), 1.0f);
    EXPECT_LE(Advance(s, 20 * text->GetScale()), full * 0.8f);
    EXPECT_GT(Advance(s, 20 * text->GetScale() / 0.95f), full * 0.8f) << "one step less would wrap";
}

TEST_F(Text, ShrinkToFitStopsAfterItsBoundKeepingTheLastLayout)
{
    // The grown part of the advance does not shrink: this text can never be 1 unit wide.
    text->SetMaxWidth(1);
    const std::vector<Quad> quads = Layout("#+9#+9ab");
    EXPECT_EQ(quads.size(), 2u);
    // The first pass runs at scale 1, so n passes shrink n - 1 times; three passes would end at
    // 0.95 * 0.95 = 0.9025.
    EXPECT_NEAR(text->GetScale(), std::pow(0.95f, float(cText::kMaxShrinkPasses - 1)), 1e-6f);
}

TEST_F(Text, WorldTextLaysOutUpwardAndLineSpacingMovesLines)
{
    text->SetYDown(false);
    text->SetFontMetrics(true, 20, 20, 0, cText::Left, kTop, kBottom, -0.5f);
    // With y pointing up, lines go towards negative y: the first spans 0 to -20 and the second
    // starts at -30.
    const std::vector<Quad> quads = Layout("a\nb");
    EXPECT_FLOAT_EQ(quads[0].top, 0);
    EXPECT_FLOAT_EQ(quads[0].bottom, -20);
    EXPECT_FLOAT_EQ(quads[1].top, -20 - 10) << "one line down, plus line spacing x line x height";
}

TEST_F(Text, VeryLongTextsStayWithinSixteenBitIndices)
{
    // 20000 glyphs would need 80000 vertices, more than the 65536 that sixteen bits can number, so
    // the layout stops at kMaxGlyphs.
    const std::vector<Quad> quads = Layout(cString(std::string(20000, 'a').c_str()));
    EXPECT_EQ(int32_t(quads.size()), cText::kMaxGlyphs);
    const cModel* mesh = text->GetMesh();
    uint32_t largest = 0;
    for (int32_t i = 0; i < mesh->GetIndexCount(0); ++i)
        largest = std::max(largest, mesh->GetIndex(0, i));
    EXPECT_LT(largest, uint32_t(mesh->GetVertexCount()));
}

TEST_F(Text, ColourFadesShowAFrozenTextAndFreezeItWhenTransparent)
{
    text->SetFrozen(true);
    text->FadeColours(0xFFFFFFFF, 0xFF000000, 1.0f);
    text->Update(0.5f, 0.5f);
    EXPECT_FALSE(text->IsFrozen());
    EXPECT_NE(text->GetTopColour(), kTop);
    // The time adds up to 1.1, past the duration, so the colour has to be held at the target
    // instead of running beyond it.
    text->Update(0.6f, 0.6f);
    EXPECT_EQ(text->GetTopColour(), 0xFFFFFFFFu) << "the fade ends exactly at its target";
    EXPECT_EQ(text->GetBottomColour(), 0xFF000000u);
    EXPECT_FALSE(text->IsFrozen());
    // Both targets have alpha 0, which makes the end of the fade freeze the text. An elapsed time
    // equal to the duration already counts as the end.
    text->FadeColours(0x00FFFFFF, 0x00000000, 0.25f);
    text->Update(0.25f, 0.25f);
    EXPECT_TRUE(text->IsFrozen());
    // No Update follows: a duration of 0 has to take effect inside the call.
    text->FadeColours(0xFF000000, 0xFF000000, 0.0f);
    EXPECT_FALSE(text->IsFrozen()) << "a fade over no time shows the colours at once";
    EXPECT_EQ(text->GetTopColour(), 0xFF000000u);
}

TEST_F(Text, TheFontMetricsFileGivesTheWidths)
{
    // Our generator's metrics: 64ths of a cell, the star coin and star glyphs wide, a blank cell for
    // bytes the code page has no character for.
    const cFont* font = text->GetFont();
    EXPECT_GT(font->GetWidth('W'), 0.5f);
    EXPECT_LT(font->GetWidth('i'), 0.5f);
    EXPECT_GT(font->GetWidth('{'), 0.8f);
    // A byte without a character is as wide as a space.
    EXPECT_EQ(font->GetWidth(0x81), font->GetWidth(' '));
    EXPECT_EQ(font->GetWidth(300), 1.0f) << "the standard grid's metrics cover 256 glyphs";
    // A font whose metrics cannot be found falls back to whole cells, so text in it still has a
    // usable advance.
    cFont missing;
    missing.Load("no_such_font");
    EXPECT_EQ(missing.GetWidth('W'), 1.0f);
}
// Our proportional fonts are set as their faces set them: the visible ink of a glyph, its dark
// outline included, takes up about its whole width, so that letters do not stand apart. (The
// console's monospaced font leaves narrow letters room by design.)
TEST_F(Text, GlyphsFillTheirWidthsInOurFonts)
{
    for (const char* name : {"menufont_01", "menufont_02", "taskfont_01"})
    {
        cDataFile* file = GetFileSystem()->Open(cString("textures/fonts/") + name + ".png");
        ASSERT_TRUE(file->Exists()) << name;
        int w = 0, h = 0, n = 0;
        // Asking for four channels puts alpha at offset 3 whatever the image stores; n receives
        // the file's own count and is not needed.
        stbi_uc* rgba = stbi_load_from_memory(file->GetData(), file->GetSize(), &w, &h, &n, 4);
        // The decoded pixels are a buffer of their own, so the file can be closed before the
        // result is checked.
        GetFileSystem()->Close(file);
        ASSERT_NE(rgba, nullptr) << name;
        text->SetFont(name);
        const int cell = w / 16;
        float gaps = 0;
        const char* letters = "onmhudbqp";
        for (const char* c = letters; *c; ++c)
        {
            const int g = uint8_t(*c), left = (g % 16) * cell, top = (g / 16) * cell;
            // Start values that no column can have: if no pixel is visible, last stays below first
            // and the check after the loops fails.
            int first = cell, last = -1;
            for (int y = 0; y < cell; ++y)
                for (int x = 0; x < cell; ++x)
                    if (rgba[(size_t(top + y) * w + left + x) * 4 + 3] > 64)
                    {
                        first = std::min(first, x);
                        last = std::max(last, x);
                    }
            ASSERT_GE(last, first) << name << " " << *c;
            // Width minus inked columns, both in cells. In a 64 pixel cell, ink from column 10 to
            // 41 is 0.5, so a width of 0.53125 leaves 0.03125. Ink wider than the advance counts
            // as negative.
            gaps += text->GetFont()->GetWidth(g) - float(last - first + 1) / float(cell);
        }
        stbi_image_free(rgba);
        // The mean is tested, so a single letter may leave more than a sixteenth of a cell.
        EXPECT_LT(gaps / float(std::strlen(letters)), 1.0f / 16.0f)
            << name << ": the mean space a glyph leaves";
    }
}
} // namespace
