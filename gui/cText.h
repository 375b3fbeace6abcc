// cText.h -- the text widget: one mesh of glyph quads with inline markup, wrapping and shrink to fit
//
// Markup: "#" with a code and an argument character (three bytes) changes every following glyph of
// the layout, also on later lines, and is not drawn:
//     "#+d" / "#-d"  the advance unit and the line height grow / shrink by the digit d
//     "#Cx" / "#cx"  the top / bottom colour's red, green and blue become colour letter x's
//                    ("0" the widget's own; a b c d g k m r y; any other letter changes nothing)
//     "#Ox" / "#ox"  the top / bottom alpha becomes level x's ("0" the widget's own, 1 to 4 a quarter
//                    each; any other changes nothing), only while that colour's alpha is above 0
// Otherwise "#" is dropped and the code character is drawn. An escape cut short by the end of the
// text draws nothing. The byte 0xFF and two more, b1 and b2, are one glyph (b1 - 129) x 128 + b2;
// glyphs outside the font's grid are skipped, as is a 0xFF that the text ends before its two bytes.
//
// Lines break at the last space before the widget width (a single word that is too long is never
// broken) and at line feeds. With a maximum width, a text whose layout is wider or has wrapped shrinks
// in steps of 0.95 until it fits on its lines unwrapped, within a bounded number of passes.
#pragma once
#include <cstdint>

#include "gui/cColourFade.h"
#include "gui/cInterfaceObject.h"
#include "kernel/cColor.h"
#include "kernel/cString.h"
#include "kernel/cVector3.h"

class cFont;
class cModel;

class cText : public cInterfaceObject
{
  public:
    enum Alignment : int32_t
    {
        Left = 0,
        Centred = 1,
        Right = 2,
    };
    // Passes of shrink to fit before the last layout is kept: 0.95^64 is below 4 percent.
    static constexpr int32_t kMaxShrinkPasses = 64;
    // 16-bit indices reach 65536 vertices: 16384 glyphs.
    static constexpr int32_t kMaxGlyphs = 16384;

    // Type "TEXT"; the owned mesh is made and attached; dirty.
    cText();

    // The colour fade, then the widget base's update.
    void Update(float dt, float frameDt) override;
    // The layout, repeated while shrinking.
    void Rebuild() override;

    // A different text is stored, marks dirty and restarts shrinking from scale 1.
    void SetText(const cString& text);
    // The same without a string made for it: texts rebuilt each frame are often C strings.
    void SetText(const char* text);
    cString GetText() const { return mText; }
    // Finds or loads the font (with the language's suffix) through the GUI layer and draws with it.
    void SetFont(const cString& name);
    cFont* GetFont() const { return mFont; }
    // All of them at once; marks dirty and restarts shrinking. The language modes adjust the sizes.
    void SetFontMetrics(bool proportional, float glyphWidth, float glyphHeight, float spacing,
                        int32_t alignment, cColor topColour, cColor bottomColour, float lineSpacing);
    // Marks dirty.
    void SetColours(cColor top, cColor bottom);
    // Fades both colours from their current values; a frozen text shows while it fades and freezes
    // when both targets are transparent.
    void FadeColours(cColor top, cColor bottom, float duration);
    // Neither marks dirty: they apply at the next rebuild.
    void SetMaxWidth(float width) { mMaxWidth = width; }
    void SetOffset(const cVector3& offset) { mOffset = offset; }
    const cVector3& GetOffset() const { return mOffset; }
    void SetBillboard(bool billboard);

    // The size of the last layout.
    float GetTextWidth() const { return mMeasuredWidth; }
    float GetTextHeight() const { return mMeasuredHeight; }
    float GetScale() const { return mScale; }
    cColor GetTopColour() const { return mTopColour; }
    cColor GetBottomColour() const { return mBottomColour; }
    float GetGlyphWidth() const { return mGlyphWidth; }
    float GetGlyphHeight() const { return mGlyphHeight; }
    bool IsFading() const { return mTopFade.IsRunning(); }
    // Where the colours end up: the running fade's targets, else the colours themselves.
    bool IsHeadingTo(cColor top, cColor bottom) const
    {
        return (mTopFade.IsRunning() ? mTopFade.to : mTopColour) == top &&
               (mBottomFade.IsRunning() ? mBottomFade.to : mBottomColour) == bottom;
    }
    // Owned by the widget's model list.
    cModel* GetMesh() const { return mMesh; }

  private:
    struct cPen;

    // One layout pass at the current scale; true when it wrapped a line.
    bool LayoutPass(int32_t& glyphCount);
    // Reserves mesh storage for the text's bytes (storage only grows).
    void ReserveMesh();

    cString mText;
    cFont* mFont = nullptr;
    float mGlyphWidth = 16.0f;
    float mGlyphHeight = 24.0f;
    float mSpacing = 0.125f;
    float mLineSpacing = 0.0f;
    cColor mTopColour = 0xFFFFFFFF;
    cColor mBottomColour = 0xFFFFFFFF;
    int32_t mAlignment = Left;
    bool mProportional = true;
    cModel* mMesh = nullptr;
    cVector3 mOffset;
    // The two colours fade together.
    cColourFade mTopFade;
    cColourFade mBottomFade;
    float mMeasuredWidth = 0.0f;
    float mMeasuredHeight = 0.0f;
    float mMaxWidth = 0.0f;
    float mScale = 1.0f;
};
