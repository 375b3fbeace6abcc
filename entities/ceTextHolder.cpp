// ceTextHolder.cpp -- a floating text over the HUD: combos, notices, rewards
#include "entities/ceTextHolder.h"

#include <algorithm>
#include <cmath>

#include "entities/EntityPlay.h"
#include "game/WholeNumber.h"
#include "graphics/ColorFunctions.h"
#include "graphics/cModel.h"
#include "gui/cText.h"
#include "gui/ciImagePanel.h"
#include "screens/cGameInterface.h"

namespace
{
const char* const kDefaultFont = "menufont_01";
const char* const kTextMaterial = "SYSTEM/blendedgui";
constexpr float kBoxWidth = 1600.0f;
constexpr float kBoxHeight = 64.0f;
// How far the sliding modes start (or end) off their place: 1024 x (1 - t)^2.
constexpr float kSlide = 1024.0f;
constexpr int32_t kLastMode = 6;
// A step at full colour, not faded.
constexpr int32_t kFull = -1;
// The backing band's picture and its margins around the text.
const char* const kBandImage = "gui/main/maingui_white";
constexpr float kBandMarginX = 32.0f;
constexpr float kBandMarginY = 8.0f;
} // namespace

// The holder's text; it tells the holder when something else (the HUD, deleting its children)
// deletes it first.
class ceTextHolder::cHeldText : public cText
{
  public:
    explicit cHeldText(ceTextHolder* holder) : mHolder(holder) {}
    ~cHeldText() override
    {
        if (mHolder)
            mHolder->mText = nullptr;
    }
    void ForgetHolder() { mHolder = nullptr; }

  private:
    ceTextHolder* mHolder;
};

// The backing band; like the text, it tells the holder when the HUD deletes it first.
class ceTextHolder::cHeldBand : public ciImagePanel
{
  public:
    explicit cHeldBand(ceTextHolder* holder) : mHolder(holder) {}
    ~cHeldBand() override
    {
        if (mHolder)
            mHolder->mBand = nullptr;
    }
    void ForgetHolder() { mHolder = nullptr; }

  private:
    ceTextHolder* mHolder;
};

ceTextHolder::ceTextHolder()
{
    SetType("TEXTHOLDER");
    RegisterCommands();
}

ceTextHolder::~ceTextHolder()
{
    RemoveText();
}

cBody* ceTextHolder::Spawn(const cString& name)
{
    ceTextHolder* holder = new ceTextHolder();
    holder->SetName(name);
    return holder;
}

cText* ceTextHolder::GetText() const
{
    return mText;
}

void ceTextHolder::Init()
{
    if (!mText)
        mText = new cHeldText(this);
    mText->SetFont(kDefaultFont);
    mText->SetText(cString());
    JoinGroup("TextHolders");
}

void ceTextHolder::SetFont(const cString& font)
{
    if (mText)
        mText->SetFont(font);
}

// Out of the HUD (the module destructor takes it out of its parent's children) and deleted.
void ceTextHolder::RemoveText()
{
    if (!mText)
        return;
    cHeldText* text = mText;
    mText = nullptr;
    text->ForgetHolder();
    delete text;
    if (cHeldBand* band = mBand)
    {
        mBand = nullptr;
        band->ForgetHolder();
        delete band;
    }
}

void ceTextHolder::SetBacking(cColor colour)
{
    mBacking = colour;
    cGameInterface* hud = GetPlayHud();
    if (!mText || !hud || colour == 0)
        return;
    if (!mBand)
    {
        mBand = new cHeldBand(this);
        mBand->SetImage(kBandImage, false);
    }
    hud->AttachFloatingText(mBand, true);
    PlaceBacking(0, cText::Centred);
}

// The band around the text as laid out, its alpha faded as the text's is.
void ceTextHolder::PlaceBacking(int32_t fade, int32_t alignment)
{
    if (!mBand || !mText)
        return;
    mText->Rebuild();
    const float width = mText->GetTextWidth() + 2.0f * kBandMarginX;
    const float height = std::max(mText->GetTextHeight(), mSize) + 2.0f * kBandMarginY;
    const float centre =
        mText->GetX() + (alignment == cText::Left ? mText->GetTextWidth() / 2.0f : kBoxWidth / 2.0f);
    mBand->SetRect(centre - width / 2.0f, mText->GetY() - kBandMarginY, width, height);
    mBand->SetColour(fade == kFull ? mBacking : ScaleColorAlpha(mBacking, fade));
}

void ceTextHolder::Show(int32_t mode, float appearTime, float holdTime, float vanishTime,
                        bool vanishAfterHold, const cVector3& position, const cString& text, float size,
                        cColor colour, cColor colour2)
{
    cGameInterface* hud = GetPlayHud();
    // 1.
    if (mText && hud && mText->GetParent() == hud)
        hud->RemoveChild(mText);
    // 2.
    mMode = mode;
    mAppearTime = appearTime;
    mHoldTime = holdTime;
    mVanishTime = vanishTime;
    mVanishAfterHold = vanishAfterHold;
    mSize = size;
    mColour = colour;
    mColour2 = colour2;
    mPosition = position;
    mVelocity = cVector3();
    mPhaseTime = 0.0f;
    // 4.
    mPhase = kAppear;
    if (!mText)
        return;
    // 3. The first update of the appear phase gives the real metrics.
    mText->SetFontMetrics(true, 0.0f, 0.0f, 0.0f, cText::Centred, 0, 0, 0.0f);
    mText->SetText(text);
    // 5.
    mText->SetYDown(true);
    mText->SetBillboard(false);
    mText->SetFollowPosition(true);
    mText->SetSize(kBoxWidth, kBoxHeight);
    mText->SetLocation(0.0f, 0.0f);
    mText->SetOffset(cVector3());
    if (cModel* mesh = mText->GetMesh())
        mesh->SetMaterialByName(kTextMaterial);
    mText->Rebuild();
    if (hud)
        hud->AttachFloatingText(mText);
}

void ceTextHolder::Update(float dt, float frameDt)
{
    // 1.
    if (IsDead())
    {
        cBody::Update(frameDt, frameDt);
        return;
    }
    // 2.
    mPhaseTime += frameDt;
    mPosition += mVelocity * frameDt;
    // 3. A phase that is over hands its remaining time to the next one in the same update.
    if (mPhase == kAppear)
    {
        if (mPhaseTime >= mAppearTime)
        {
            mPhaseTime -= mAppearTime;
            mPhase = kHold;
        }
        else
        {
            ModeStep(false, mPhaseTime / mAppearTime);
        }
    }
    // 4.
    if (mPhase == kHold)
    {
        if (mPhaseTime >= mHoldTime && mVanishAfterHold)
        {
            mPhaseTime -= mHoldTime;
            mPhase = kVanish;
        }
        else
        {
            if (mPhaseTime >= mHoldTime)
                mPhaseTime = mHoldTime;
            HoldStep();
            // Without a vanish the text holds for ever.
            if (mPhaseTime >= mHoldTime)
                mPhaseTime = 0.0f;
        }
    }
    // 5.
    if (mPhase == kVanish)
    {
        if (mPhaseTime >= mVanishTime)
        {
            mPhaseTime = 0.0f;
            mPhase = kIdle;
            RemoveText();
            Kill();
        }
        else
        {
            ModeStep(true, (mVanishTime - mPhaseTime) / mVanishTime);
        }
    }
    // 6.
    cBody::Update(dt, frameDt);
}

// The mode's look at s through a phase: p from 0 to 1 while appearing, r from 1 to 0 while vanishing.
// Modes 1 and 2 fade, 3 shrinks from (grows to) double size drifting, 4 and 5 slide in from one side
// and out to the other, 6 grows from nothing but only fades out; 0 shows at once.
void ceTextHolder::ModeStep(bool vanishing, float s)
{
    const int32_t f = WholeNumber(255.0f * s); // NaN for a phase time of NaN from a script
    const float slide = kSlide * (1.0f - s) * (1.0f - s);
    switch (mMode)
    {
    case 0:
        Place(1.0f, kFull, cText::Centred, 0.0f, 0.0f);
        break;
    case 1:
        Place(1.0f, f, cText::Centred, 0.0f, 0.0f);
        break;
    case 2:
        Place(1.0f, f, cText::Left, 0.0f, 0.0f);
        break;
    case 3:
    {
        const float z = 2.0f - s;
        Place(z, f, cText::Centred, 0.0f, mSize * (1.0f - z) * (vanishing ? -0.5f : 0.5f));
        break;
    }
    case 4:
        Place(1.0f, f, cText::Centred, vanishing ? slide : -slide, 0.0f);
        break;
    case 5:
        Place(1.0f, f, cText::Centred, vanishing ? -slide : slide, 0.0f);
        break;
    case 6:
        if (vanishing)
            Place(1.0f, f, cText::Centred, 0.0f, 0.0f);
        else
            Place(s, f, cText::Centred, 0.0f, mSize * (1.0f - s) * 0.5f);
        break;
    default:
        break;
    }
}

void ceTextHolder::HoldStep()
{
    if (mMode < 0 || mMode > kLastMode)
        return;
    Place(1.0f, kFull, mMode == 2 ? cText::Left : cText::Centred, 0.0f, 0.0f);
    if (mText)
        mText->SetOffset(cVector3());
}

// fade kFull is the colours themselves, else their alpha scaled by fade / 256; the offset is only
// written by the modes that move the glyphs.
void ceTextHolder::Place(float glyphScale, int32_t fade, int32_t alignment, float slide, float offsetY)
{
    if (!mText)
        return;
    const float glyph = mSize * glyphScale;
    const cColor top = fade == kFull ? mColour : ScaleColorAlpha(mColour, fade);
    const cColor bottom = fade == kFull ? mColour2 : ScaleColorAlpha(mColour2, fade);
    mText->SetFontMetrics(true, glyph, glyph, 0.0f, alignment, top, bottom, 0.0f);
    if (offsetY != 0.0f || mMode == 3 || mMode == 6)
        mText->SetOffset(cVector3(0.0f, offsetY, 0.0f));
    mText->SetLocation(mPosition.x + slide, mPosition.y);
    mText->MarkDirty();
    PlaceBacking(fade, alignment);
}
