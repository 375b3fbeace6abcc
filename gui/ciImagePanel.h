// ciImagePanel.h -- a picture from one texture, optionally a three-slice strip, with a colour fade and a
// scroll
#pragma once
#include <cstdint>

#include "gui/cColourFade.h"
#include "gui/cInterfaceObject.h"
#include "kernel/cColor.h"
#include "kernel/cString.h"

class cModel;
class cSprite;

// The picture sits centred in the widget. With slices, a strip of three quads replaces the sprite:
// its ends keep their widths in texels while its middle stretches. A colour fade that ends at alpha 0
// freezes (hides) the panel once that frame's update of it and its children is done; a later
// FadeColour shows it again.
class ciImagePanel : public cInterfaceObject
{
  public:
    // Type "IMAGEPANEL"; the sprite, drawn with "SYSTEM/blendedgui".
    ciImagePanel();

    // The scroll, then the colour fade, then the widget base's update.
    void Update(float dt, float frameDt) override;
    void Rebuild() override;

    // Loads the texture by name and sizes the widget to its picture; an unchanged name is skipped
    // unless forced.
    void SetImage(const cString& name, bool force);
    const cString& GetImageName() const { return mImageName; }
    // Both 0 return to the single sprite (a strip is made first when there is none, so a second
    // call with 0, 0 removes it again); otherwise a strip with those end widths.
    void SetSlices(float leftWidth, float rightWidth);
    bool HasSlices() const { return mSliceModel != nullptr; }
    // The colour at once; a running fade ends.
    void SetColour(cColor colour);
    // 0 seconds: the colour at once and the panel unfrozen. Otherwise a fade from the current colour
    // that unfreezes the panel, unless that target is already being faded to (or, with no fade, already
    // shown); a running fade longer than seconds is shortened to it.
    void FadeColour(cColor colour, float seconds);
    cColor GetColour() const;
    bool IsFading() const { return mFade.IsRunning(); }
    // Mode 1 scrolls the texture horizontally by speed texture widths per second.
    void SetScroll(int32_t mode, float speed);
    // Owned by the widget's model list.
    cSprite* GetSprite() const { return mSprite; }
    cModel* GetSliceModel() const { return mSliceModel; }

  private:
    void RebuildSlices();

    cSprite* mSprite;
    cModel* mSliceModel = nullptr;
    cString mImageName;
    cColourFade mFade;
    int32_t mScrollMode = 0;
    float mScrollSpeed = 0.0f;
    float mLeftWidth = 0.0f;
    float mRightWidth = 0.0f;
    float mUOffset = 0.0f;
    float mVOffset = 0.0f;
};
