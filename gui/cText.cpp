// cText.cpp -- text layout: markup, glyph codes, line measuring and wrapping, alignment, shrink to fit
#include "gui/cText.h"

#include "graphics/ColorFunctions.h"
#include "graphics/cModel.h"
#include "gui/GlyphQuad.h"
#include "gui/cFont.h"
#include "gui/cInterface.h"
#include "kernel/cInterpreter.h"

#include <algorithm>

namespace
{
// Language numbers with their own font variants.
constexpr int32_t kLanguageJapanese = 4;
constexpr int32_t kLanguageCyrillic = 7;

enum TokenKind
{
    kGlyph,  // one glyph to lay out
    kEscape, // markup: code and argument
    kSkip,   // nothing to draw (an escape cut short, a glyph outside the grid)
};

// length is the number of bytes to step over, at least 1 for a position inside the text, so loops
// over tokens always move on. glyph has meaning for kGlyph, code and argument for kEscape.
struct cToken
{
    TokenKind kind;
    int32_t length;
    int32_t glyph = 0;
    uint8_t code = 0;
    uint8_t argument = 0;
};

// The byte sequence at pos, read without passing the end of the text. top and bottom are the current
// colours: an alpha escape on a transparent colour shows as text.
cToken NextToken(const uint8_t* text, int32_t length, int32_t pos, cColor top, cColor bottom, int32_t cells)
{
    const uint8_t b = text[pos];
    // Counts the byte at pos itself, so a three-byte sequence needs left to be at least 3.
    const int32_t left = length - pos;
    if (b == '#')
    {
        if (left < 2)
            return {kSkip, left};
        const uint8_t code = text[pos + 1];
        switch (code)
        {
        case '+':
        case '-':
        case 'C':
        case 'c':
        case 'O':
        case 'o':
            if (left < 3)
                return {kSkip, left};
            // With a transparent top colour, "#O2" draws the letter O and consumes two bytes; the
            // 2 is then read as an ordinary glyph.
            if ((code == 'O' && ColorAlpha(top) == 0) || (code == 'o' && ColorAlpha(bottom) == 0))
                return {kGlyph, 2, code};
            return {kEscape, 3, 0, code, text[pos + 2]};
        // This also makes "##" the way to draw a single "#".
        default:
            return {kGlyph, 2, code};
        }
    }
    if (b == 0xFF)
    {
        if (left < 3)
            return {kSkip, left};
        // Bytes 130 and 5 give glyph 133. Bytes 131 and 0 give 256, which a grid of 256 cells
        // skips but one of 1024 accepts. A first byte below 129 can give a negative number, also
        // skipped.
        const int32_t glyph = (int32_t(text[pos + 1]) - 129) * 128 + text[pos + 2];
        if (glyph < 0 || glyph >= cells)
            return {kSkip, 3};
        return {kGlyph, 3, glyph};
    }
    return {kGlyph, 1, b};
}

// Red, green and blue of a colour letter; false for a letter not in the table.
bool ColourLetter(uint8_t letter, cColor own, uint32_t& rgb)
{
    switch (letter)
    {
    case '0':
        rgb = own & 0xFFFFFF;
        return true;
    case 'a':
        rgb = 0xFFFFFF;
        return true;
    case 'b':
        rgb = 0x4040FF;
        return true;
    case 'c':
        rgb = 0x00FFFF;
        return true;
    case 'd':
        rgb = 0x808080;
        return true;
    case 'g':
        rgb = 0x00FF00;
        return true;
    case 'k':
        rgb = 0x000000;
        return true;
    case 'm':
        rgb = 0xFF00FF;
        return true;
    case 'r':
        rgb = 0xFF0000;
        return true;
    case 'y':
        rgb = 0xFFFF00;
        return true;
    default:
        return false;
    }
}

// Turns a level character into an alpha value, with "0" going back to the widget's own. On false,
// alpha is untouched and the caller keeps its running colour.
bool AlphaLevel(uint8_t level, cColor own, uint32_t& alpha)
{
    switch (level)
    {
    case '0':
        alpha = ColorAlpha(own);
        return true;
    case '1':
        alpha = 0x40;
        return true;
    case '2':
        alpha = 0x80;
        return true;
    case '3':
        alpha = 0xC0;
        return true;
    case '4':
        alpha = 0xFF;
        return true;
    default:
        return false;
    }
}

// Applies the colour part of an escape to the running colours.
void ApplyColourEscape(const cToken& t, cColor ownTop, cColor ownBottom, cColor& top, cColor& bottom)
{
    // Colour escapes change red, green and blue and keep alpha; alpha escapes do the reverse. From
    // 0xFFFFFFFF, "#Cr" gives 0xFFFF0000 and "#O2" then gives 0x80FF0000.
    uint32_t value = 0;
    switch (t.code)
    {
    case 'C':
        if (ColourLetter(t.argument, ownTop, value))
            top = (top & 0xFF000000u) | value;
        break;
    case 'c':
        if (ColourLetter(t.argument, ownBottom, value))
            bottom = (bottom & 0xFF000000u) | value;
        break;
    case 'O':
        if (AlphaLevel(t.argument, ownTop, value))
            top = (top & 0xFFFFFFu) | (value << 24);
        break;
    case 'o':
        if (AlphaLevel(t.argument, ownBottom, value))
            bottom = (bottom & 0xFFFFFFu) | (value << 24);
        break;
    // Size escapes arrive here when a line is being measured; they have no colour part.
    default:
        break;
    }
}

// Read afresh at each call, but a font and metrics already set keep the language they were chosen
// under until they are set again.
int32_t LanguageMode()
{
    return gLanguage;
}
} // namespace

// The running state of one layout pass.
struct cText::cPen
{
    // The width of a glyph's quad, and the factor that turns glyph widths and spacing into pen
    // movement.
    float unit;
    float lineHeight;
    float verticalOffset;
    cColor top;
    cColor bottom;
};

cText::cText()
{
    SetType("TEXT");
    SetSizeModels(false);
    mMesh = new cModel();
    mMesh->SetVertexFormat(kVertexFormatColorTex);
    mMesh->SetIndexFormat(kIndexFormat16);
    AddModel(mMesh);
    MarkDirty();
}

void cText::Update(float dt, float frameDt)
{
    // Testing the top fade is enough, because both fades are started and stopped together with the
    // same duration.
    if (mTopFade.IsRunning())
    {
        SetFrozen(false);
        mTopColour = mTopFade.Step(dt);
        mBottomColour = mBottomFade.Step(dt);
        // Tested after the step, so it holds just on the update that ends the fade. A text that
        // has become fully transparent is frozen again.
        if (!mTopFade.IsRunning() && ColorAlpha(mTopColour) == 0 && ColorAlpha(mBottomColour) == 0)
            SetFrozen(true);
        // Colours are written into the glyph quads, so each fade step needs a new layout.
        MarkDirty();
    }
    cInterfaceObject::Update(dt, frameDt);
}

void cText::SetText(const cString& text)
{
    // Setting the same text again costs no layout and keeps the scale that shrinking has already
    // found.
    if (text == mText)
        return;
    mText = text;
    MarkDirty();
    mScale = 1.0f;
}

void cText::SetText(const char* text)
{
    if (mText == text)
        return;
    mText = text;
    MarkDirty();
    mScale = 1.0f;
}

void cText::SetFont(const cString& name)
{
    cString full = name;
    // In the Cyrillic mode "menu" is looked up as "menu_cyr". If there is no GUI layer or the font
    // is not found, the present font stays.
    if (LanguageMode() == kLanguageCyrillic)
        full += "_cyr";
    else if (LanguageMode() == kLanguageJapanese)
        full += "_jp";
    cInterface* gui = cInterface::GetInstance();
    cFont* font = gui ? gui->FindFont(full, true) : nullptr;
    if (!font || font == mFont)
        return;
    mFont = font;
    mMesh->SetTexture(font->GetTexture());
    mMesh->SetMaterialByName("SYSTEM/blendedgui");
    MarkDirty();
}

void cText::SetFontMetrics(bool proportional, float glyphWidth, float glyphHeight, float spacing,
                           int32_t alignment, cColor topColour, cColor bottomColour, float lineSpacing)
{
    mProportional = proportional;
    mGlyphWidth = glyphWidth;
    mGlyphHeight = glyphHeight;
    mSpacing = spacing;
    mAlignment = alignment;
    mTopColour = topColour;
    mBottomColour = bottomColour;
    mLineSpacing = lineSpacing;
    if (LanguageMode() == kLanguageCyrillic)
    {
        mGlyphWidth *= 0.9f;
        mGlyphHeight *= 0.9f;
    }
    else if (LanguageMode() == kLanguageJapanese)
    {
        // Japanese glyphs get square cells sized from the width alone: 16 by 24 becomes 14.4 by
        // 14.4, and the given height and spacings are not used.
        mGlyphWidth = mGlyphHeight = 0.9f * glyphWidth;
        mSpacing = mLineSpacing = 0.0f;
    }
    MarkDirty();
    mScale = 1.0f;
}

void cText::SetColours(cColor top, cColor bottom)
{
    mTopColour = top;
    mBottomColour = bottom;
    MarkDirty();
}

void cText::FadeColours(cColor top, cColor bottom, float duration)
{
    // Written as a negation so that a NaN duration also takes this branch.
    if (!(duration > 0.0f))
    {
        // Nothing to fade over: the colours at once, with the fade's end rule.
        mTopFade.Stop();
        mBottomFade.Stop();
        SetColours(top, bottom);
        SetFrozen(ColorAlpha(top) == 0 && ColorAlpha(bottom) == 0);
        return;
    }
    // Starting from the current colours lets a new fade take over from a running one without a
    // jump.
    mTopFade.Start(mTopColour, top, duration);
    mBottomFade.Start(mBottomColour, bottom, duration);
}

void cText::SetBillboard(bool billboard)
{
    mMesh->SetBillboard(billboard);
}

void cText::ReserveMesh()
{
    // Each glyph uses at least one byte, so the byte length is an upper bound. Ten bytes reserve
    // 40 vertices and 60 indices.
    const int32_t glyphs = std::min(mText.Length(), kMaxGlyphs);
    if (mMesh->GetVertexCapacity() < glyphs * 4)
        mMesh->SetVertexCapacity(glyphs * 4);
    if (mMesh->GetIndexCapacity(0) < glyphs * 6)
        mMesh->SetIndexCapacity(glyphs * 6);
}

// Walks the text once, token by token. At the first glyph of each line measureLine looks ahead to
// find how many glyphs fit and how wide they are; the walk then places that many and moves to the
// next line. Quads go straight into the mesh, so ReserveMesh must have run before.
bool cText::LayoutPass(int32_t& glyphCount)
{
    const bool japanese = LanguageMode() == kLanguageJapanese;
    const int32_t grid = cFont::IsWideGrid(LanguageMode()) ? 32 : 16;
    const int32_t cells = grid * grid;
    const uint8_t* text = reinterpret_cast<const uint8_t*>(mText.CStr());
    const int32_t length = mText.Length();

    // Height shrinks at half the rate of width: at scale 0.5 a 16 by 24 glyph is 8 wide and 18
    // high.
    cPen pen{mScale * mGlyphWidth, (mScale + 1.0f) * mGlyphHeight * 0.5f, mOffset.y, mTopColour,
             mBottomColour};
    mMeasuredWidth = mMeasuredHeight = 0.0f;
    glyphCount = 0;

    // With spacing 0.125 and a unit of 16, a glyph of width 0.5 advances 10 and a fixed-width one
    // 18.
    auto advanceOf = [&](int32_t glyph, float unit)
    { return ((mProportional ? mFont->GetWidth(glyph) : 1.0f) + mSpacing) * unit; };

    // Glyphs of the line from pos on and its width; escapes are skipped (their colours followed only
    // so that alpha escapes read as they will be drawn).
    auto measureLine = [&](int32_t pos, int32_t& count, float& width)
    {
        // Copies, so that looking ahead does not change the colours the pen draws with.
        cColor top = pen.top, bottom = pen.bottom;
        int32_t breakCount = -1;
        float breakWidth = 0.0f;
        count = 0;
        width = 0.0f;
        while (pos < length)
        {
            const cToken t = NextToken(text, length, pos, top, bottom, cells);
            pos += t.length;
            if (t.kind == kEscape)
                ApplyColourEscape(t, mTopColour, mBottomColour, top, bottom);
            if (t.kind != kGlyph)
                continue;
            if (t.glyph == '\n')
                break;
            // The break is noted before the glyph is added, so a space there is in neither count
            // nor width. Requiring count above 0 prevents an empty line, which in the Japanese
            // mode would repeat forever because the glyph at a break is not consumed.
            if ((t.glyph == ' ' || japanese) && count > 0)
            {
                breakCount = count;
                breakWidth = width;
            }
            width += advanceOf(t.glyph, pen.unit);
            ++count;
            if (width > mWidth && breakCount >= 0)
                break;
        }
        // Goes back to the last break. With advances of 18 and a widget width of 80, "abc def"
        // overflows at d with 90, so the line becomes 3 glyphs of width 54.
        if (width > mWidth && breakCount >= 0)
        {
            count = breakCount;
            width = breakWidth;
        }
    };

    const int32_t vertexRoom = mMesh->GetVertexCapacity() / 4;
    const int32_t indexRoom = mMesh->GetIndexCapacity(0) / 6;
    // Glyphs beyond the storage are still measured and wrapped, but no quad is written for them.
    const int32_t room = std::min(vertexRoom, indexRoom);

    bool wrapped = false;
    int32_t line = 0;
    float penX = 0.0f;
    // Glyphs still to place on this line: -1 means the line has not been measured yet, 0 that its
    // break has been reached.
    int32_t remaining = -1;
    float lineWidth = 0.0f;
    int32_t pos = 0;
    while (pos < length)
    {
        const cToken t = NextToken(text, length, pos, pen.top, pen.bottom, cells);
        if (t.kind == kSkip)
        {
            pos += t.length;
            continue;
        }
        if (t.kind == kEscape)
        {
            const float d = float(int32_t(t.argument) - int32_t('0'));
            if (t.code == '+' || t.code == '-')
            {
                const float sign = t.code == '+' ? 1.0f : -1.0f;
                // From a unit of 16 and a line height of 24, "#+3" gives 19 and 27 and moves the
                // vertical offset by -1.5.
                pen.unit += sign * d;
                pen.lineHeight += sign * d;
                pen.verticalOffset -= sign * d / 2.0f;
            }
            else
                ApplyColourEscape(t, mTopColour, mBottomColour, pen.top, pen.bottom);
            pos += t.length;
            continue;
        }
        // Measuring waits for a real glyph, so escapes at the start of a line have already changed
        // the pen.
        if (remaining < 0)
        {
            measureLine(pos, remaining, lineWidth);
            penX = 0.0f;
            // In a widget 200 wide, a line of 140 starts at 30 when centred and at 60 when
            // right-aligned.
            if (mAlignment == Centred)
                penX += (mWidth - lineWidth) / 2.0f;
            else if (mAlignment == Right)
                penX += mWidth - lineWidth;
        }
        // Must come before the test for remaining == 0: a line feed is found with nothing
        // remaining, and would otherwise count as a wrap and set off shrinking.
        if (t.glyph == '\n')
        {
            ++line;
            remaining = -1;
            pos += t.length;
            continue;
        }
        if (remaining == 0)
        {
            // The line ends at its break: a space there is not drawn; in the Japanese mode any other
            // glyph starts the next line.
            ++line;
            remaining = -1;
            wrapped = true;
            if (t.glyph == ' ' || !japanese)
                pos += t.length;
            continue;
        }

        const float width = mProportional ? mFont->GetWidth(t.glyph) : 1.0f;
        // A narrow glyph sits in the middle of its full-width cell, so the quad starts further
        // left by half the blank. For width 0.5, spacing 0.125 and unit 16 the pen goes back 4 and
        // then forward 14, the same 10 that advanceOf gives.
        if (mProportional)
            penX -= (1.0f - width) / 2.0f * pen.unit;
        const float left = mOffset.x + penX;
        penX += (mProportional ? 1.0f + mSpacing - (1.0f - width) / 2.0f : 1.0f + mSpacing) * pen.unit;
        const float lh = pen.lineHeight;
        const float s = mLineSpacing * float(line) * lh;
        float top, bottom;
        if (IsYDown())
        {
            // The last term keeps the bottom edge in place when the size changes: after "#+3" on
            // the first line of 24-unit text without an offset, the top is -1.5 - 1.5 = -3 and the
            // bottom 24.
            top = float(line) * lh + pen.verticalOffset + s + (mGlyphHeight - lh) / 2.0f;
            bottom = top + lh;
        }
        else
        {
            top = pen.verticalOffset - float(line) * lh + s;
            bottom = top - lh;
        }
        // Reached for placed glyphs alone, so a line feed at the end of the text adds no height.
        mMeasuredWidth = std::max(mMeasuredWidth, lineWidth);
        mMeasuredHeight = std::max(mMeasuredHeight, float(line + 1) * lh + pen.verticalOffset + s);

        if (glyphCount < room)
        {
            WriteGlyphQuad(
                *mMesh, glyphCount,
                {left, top, left + pen.unit, bottom, mOffset.z, pen.top, pen.bottom, t.glyph, grid});
            ++glyphCount;
        }
        --remaining;
        pos += t.length;
    }
    return wrapped;
}

void cText::Rebuild()
{
    // Without a font there are no glyph widths to lay out with, so the mesh is emptied and the
    // measured size is zero.
    if (!mFont)
    {
        mMesh->SetVertexCount(0, false);
        mMesh->SetIndexCount(0, false);
        mMeasuredWidth = mMeasuredHeight = 0.0f;
        cInterfaceObject::Rebuild();
        return;
    }
    // Once is enough for all passes, since the number of bytes does not depend on the scale.
    ReserveMesh();
    for (int32_t pass = 0;; ++pass)
    {
        int32_t glyphs = 0;
        const bool wrapped = LayoutPass(glyphs);
        mMesh->SetVertexCount(glyphs * 4, false);
        mMesh->SetIndexCount(glyphs * 6, false);
        mMesh->MarkDirty();
        // Shrinking applies only with a maximum width: without one, a text wraps and keeps its size.
        const bool tooWide = mMaxWidth != 0.0f && (mMeasuredWidth > mMaxWidth || wrapped);
        // The pass limit is tested before the scale is reduced, so mScale always matches the
        // layout left in the mesh.
        if (!tooWide || pass + 1 >= kMaxShrinkPasses)
            break;
        // An unwrapped text 210 wide with a maximum of 200 fits on the second pass at 199.5. The
        // scale is kept for later rebuilds, which start from it until the text or the metrics are
        // set anew.
        mScale *= 0.95f;
    }
    cInterfaceObject::Rebuild();
}
