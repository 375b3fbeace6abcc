// ciImagePanel.cpp -- image panels: picture, three-slice strip, colour fade and texture scroll
#include "gui/ciImagePanel.h"

#include "graphics/ColorFunctions.h"
#include "graphics/ModelResources.h"
#include "graphics/cModel.h"
#include "graphics/cSprite.h"

#include <algorithm>
#include <cmath>

namespace
{
// Draws one texture either through a single sprite or through a strip model that exists only while
// slices are set. The sprite stays the store for texture and colour even while it is hidden, so
// the strip copies both from it and switching back loses nothing. Setters mostly mark the panel
// dirty for Rebuild, whereas Update moves the scroll and the fade each frame and writes their
// results straight to the models.
const char* const kGuiMaterial = "SYSTEM/blendedgui";
}

ciImagePanel::ciImagePanel() : mSprite(new cSprite())
{
    SetType("IMAGEPANEL");
    mSprite->SetMaterialByName(kGuiMaterial);
    AddModel(mSprite);
    MarkDirty();
}

void ciImagePanel::SetImage(const cString& name, bool force)
{
    if (name == mImageName && !force)
        return;
    if (mSliceModel)
        mSliceModel->SetTextureByName(name, 0);
    // The hidden sprite is loaded too, because the picture size is read from it and it must be
    // right when the strip goes away.
    mSprite->SetTextureByName(name, 0);
    if (const cTexture* texture = mSprite->GetFirstTexture())
    {
        SetSize(float(TextureImageWidth(texture)), float(TextureImageHeight(texture)));
        MarkDirty();
    }
    // Recorded even when no texture came back, so the same name is not tried again without force.
    mImageName = name;
}

void ciImagePanel::SetSlices(float leftWidth, float rightWidth)
{
    mLeftWidth = leftWidth;
    mRightWidth = rightWidth;
    if (!mSliceModel)
    {
        mSliceModel = new cModel();
        mSliceModel->SetVertexFormat(kVertexFormatColorTex);
        mSliceModel->SetIndexFormat(kIndexFormat16);
        mSliceModel->SetMaterialByName(kGuiMaterial);
        // The strip takes over the texture already loaded, so SetImage need not be called again
        // after slices are switched on.
        if (cTexture* texture = mSprite->GetFirstTexture())
            mSliceModel->SetTexture(texture);
        AddModel(mSliceModel);
        mSprite->SetVisible(false);
        MarkDirty();
    }
    else if (leftWidth == 0.0f && rightWidth == 0.0f)
    {
        // Taken off the model list before the delete, so the list never holds a dangling pointer.
        // The null pointer then sends Rebuild back to the sprite.
        RemoveModel(mSliceModel);
        delete mSliceModel;
        mSliceModel = nullptr;
        mSprite->SetVisible(true);
        MarkDirty();
    }
}

void ciImagePanel::SetColour(cColor colour)
{
    // Stopped first, or the next Update would overwrite the new colour with the fade's next step.
    mFade.Stop();
    mSprite->SetColor(colour);
    // The strip keeps its colour in its vertices, so a colour change reaches it only by a rebuild.
    if (mSliceModel)
        MarkDirty();
}

cColor ciImagePanel::GetColour() const
{
    return mSprite->GetColor();
}

void ciImagePanel::FadeColour(cColor colour, float seconds)
{
    // Written as a negated test so that NaN also takes the immediate path.
    if (!(seconds > 0.0f))
    {
        SetColour(colour);
        SetFrozen(false);
        return;
    }
    // A running fade is judged by its target, not by the colour on screen, so repeated calls with
    // one target do not restart it.
    const bool same = mFade.IsRunning() ? mFade.to == colour : mSprite->GetColor() == colour;
    if (!same)
    {
        mFade.Start(mSprite->GetColor(), colour, seconds);
        SetFrozen(false);
    }
    // With 1.2 of 2 seconds elapsed and seconds at 0.5, both become 0.5, which puts the fade at
    // its end. A longer request changes nothing.
    mFade.duration = std::min(mFade.duration, seconds);
    mFade.elapsed = std::min(mFade.elapsed, seconds);
}

void ciImagePanel::SetScroll(int32_t mode, float speed)
{
    mScrollMode = mode;
    mScrollSpeed = speed;
}

void ciImagePanel::Update(float dt, float frameDt)
{
    if (mScrollMode == 1)
    {
        // Whole texture widths change nothing on a wrapping texture; dropping them keeps precision.
        mUOffset = std::fmod(mUOffset - mScrollSpeed * dt, 1.0f);
        mSprite->SetUVRect(mUOffset, mVOffset, mUOffset + 1.0f, mVOffset + 1.0f);
    }
    bool hide = false;
    if (mFade.IsRunning())
    {
        mSprite->SetColor(mFade.Step(dt));
        // True only in the frame where the fade finishes, since the enclosing test needs it to
        // have been running before the step.
        hide = !mFade.IsRunning() && ColorAlpha(mFade.to) == 0;
        if (mSliceModel)
            RebuildSlices();
    }
    cInterfaceObject::Update(dt, frameDt);
    // Frozen after this frame's update, so that the children's fades of the same length end on
    // their targets too.
    if (hide)
        SetFrozen(true);
}

void ciImagePanel::Rebuild()
{
    if (mSliceModel)
        RebuildSlices();
    else
    {
        mSprite->SetSize(GetWidth(), GetHeight());
        mSprite->SetPosition(GetWidth() / 2.0f - 1.0f, GetHeight() / 2.0f - 1.0f, 0.0f);
        mSprite->RebuildGeometry();
    }
    cInterfaceObject::Rebuild();
}

void ciImagePanel::RebuildSlices()
{
    mSliceModel->SetVertexFormat(kVertexFormatColorTex);
    if (mSliceModel->GetVertexCapacity() < 8)
        mSliceModel->SetVertexCapacity(8);
    if (mSliceModel->GetIndexCapacity(0) < 18)
        mSliceModel->SetIndexCapacity(18);
    mSliceModel->SetVertexCount(8, false);
    mSliceModel->SetIndexCount(18, false);

    const cTexture* texture = mSliceModel->GetFirstTexture();
    const float imageWidth = texture ? float(TextureImageWidth(texture)) : 0.0f;
    const float su = texture ? TextureUScale(texture) : 1.0f;
    const float sv = texture ? TextureVScale(texture) : 1.0f;
    const float w = GetWidth(), h = GetHeight();
    // For a width of 200 with ends of 10 and 20 the columns lie at 0, 10, 180 and 200. On a
    // picture 64 texels wide with su 1, us becomes 0, 0.156, 0.6875 and 1.
    const float xs[4] = {0.0f, mLeftWidth, w - mRightWidth, w};
    // Without a picture size the ends get no share of the texture rather than a division by zero.
    const float us[4] = {0.0f, imageWidth > 0.0f ? mLeftWidth / imageWidth * su : 0.0f,
                         imageWidth > 0.0f ? (imageWidth - mRightWidth) / imageWidth * su : su, su};
    const cColor colour = mSprite->GetColor();
    cVertexColorTex* v = mSliceModel->Vertices<cVertexColorTex>();
    // Vertices 0 to 3 form the top edge and 4 to 7 the bottom edge, so i and i + 4 share a column.
    for (int32_t i = 0; i < 4; ++i)
    {
        v[i] = {xs[i], 0.0f, 0.0f, colour, us[i], 0.0f};
        v[i + 4] = {xs[i], h, 0.0f, colour, us[i], sv};
    }
    for (int32_t k = 0; k < 3; ++k)
    {
        // Two triangles per quad, sharing the diagonal from k + 1 to k + 4; the middle quad, k =
        // 1, uses 1, 2, 5 and 5, 6, 2.
        const uint32_t q[6] = {uint32_t(k),     uint32_t(k + 1), uint32_t(k + 4),
                               uint32_t(k + 4), uint32_t(k + 5), uint32_t(k + 1)};
        for (int32_t i = 0; i < 6; ++i)
            mSliceModel->SetIndex(0, 6 * k + i, q[i]);
    }
    mSliceModel->MarkDirty();
}
