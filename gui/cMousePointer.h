// cMousePointer.h -- the pointer the GUI layer moves: a picture cursor, or a drawn arrow without one
#pragma once
#include <cstdint>

#include "gui/cInterfaceObject.h"
#include "kernel/cColor.h"
#include "kernel/cString.h"

class cRadialPoly;
class cSprite;

// The GUI layer places it 10 units right of and below the hot spot; it ignores the mouse, so it never
// hides a widget from hit testing.
class cMousePointer : public cInterfaceObject
{
  public:
    enum Mode : int32_t
    {
        Arrow = 0,
        Image = 1,
    };

    // Type "MOUSEPOINTER", name "MousePointer", draw order 4000.
    cMousePointer();

    // The sprite (hidden) and the arrow's two polygons, all "SYSTEM/blendedgui".
    void Create() override;
    void Rebuild() override;

    // Image mode with the texture of that name; the picture is drawn at 1.3 times its size, its
    // corner 16 units left of and 26 above the pointer position. A texture that cannot be had leaves
    // the arrow.
    void SetImage(const cString& textureName);
    void SetColour(cColor colour);
    int32_t GetMode() const { return mMode; }
    // Owned by the widget's model list; null before Create.
    cSprite* GetSprite() const { return mSprite; }

  private:
    cRadialPoly* mArrow = nullptr;
    cRadialPoly* mRing = nullptr;
    cSprite* mSprite = nullptr;
    cColor mColour = 0xFF0000FF;
    int32_t mMode = Arrow;
};
