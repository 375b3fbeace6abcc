// MenuWidgets.h -- the looks of the menu's widgets as table rows, and the calls that make them
#pragma once
#include <cstdint>

#include "kernel/cColor.h"
#include "kernel/cString.h"

class cButton;
class cEventHandler;
class cInterfaceObject;
class cText;
class ciImagePanel;

namespace menu
{
// A text's font and metrics.
struct cTextLook
{
    const char* font;
    float glyphWidth;
    float glyphHeight;
    float spacing;
    int32_t alignment; // 0 left, 1 centred, 2 right
    cColor top;
    cColor bottom;
    float lineSpacing;
};

// An image-look push button.
struct cButtonLook
{
    const char* image;
    const char* font;
    float textSize;
    cColor base;
    cColor text;
    int32_t scheme; // 0: the button's own
    float width;    // 0: the picture's width
    float textOffsetY;
};

// Each is made, named and attached to parent.
ciImagePanel* MakeImage(cInterfaceObject* parent, const char* name, const char* texture, float x, float y);
// Width from a share of the picture's own width, the aspect kept.
void ScaleImageWidth(ciImagePanel* panel, float share);
cText* MakeText(cInterfaceObject* parent, const char* name, const cTextLook& look, const cString& text,
                float x, float y, float width, float height);
cButton* MakeButton(cInterfaceObject* parent, const char* name, const cButtonLook& look,
                    const cString& caption, cEventHandler* handler, float x, float y);
// The width of the "gui/menu/menu_text" plate's parchment between its scroll ends: a longer title
// would run into them.
constexpr float kPlateTitleWidth = 400.0f;
// A plate's centred title ("menufont_02" 64, olive) in the 512-wide "gui/menu/menu_text" plate,
// shrunk to one line within the plate's parchment when it is longer.
cText* MakePlateTitle(ciImagePanel* plate, const cString& text);

// Both colours of a text fade together.
void FadeText(cText* text, cColor colour, float seconds);
} // namespace menu
