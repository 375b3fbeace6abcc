// cEventHandler.h -- the one-operation receiver of widget events, and the event codes
#pragma once
#include <cstdint>

class cInterfaceObject;

// What a widget reports. x, y and other carry what each code names; integers arrive as floats.
enum GuiEventCode : int32_t
{
    MouseMove = 0,   // pointer x, y in the widget's own units
    MouseEnter = 1,  //
    MouseLeave = 2,  //
    MouseDown = 3,   // x: button (0 left, 1 middle, 2 right)
    MouseUp = 4,     // x: button
    Click = 5,       // x: button
    DoubleClick = 6, //
    Drag = 7,        // x, y: the movement since the last drag
    DragOver = 8,    // other: the dragged (pressed) widget
    Drop = 9,        // other: the dragged (pressed) widget
    MouseWheel = 10, // x: the signed 16-bit wheel delta
    KeyDown = 11,    // x: scan code
    KeyUp = 12,      // x: scan code
    Char = 13,       // x: character code
};

// Taken as a second base by the classes that receive widget events (the level and the screens).
class cEventHandler
{
  public:
    virtual ~cEventHandler() = default;
    // sender is the widget, eventId its event id. The base ignores the event.
    virtual void OnEvent(cInterfaceObject* /*sender*/, int /*code*/, int /*eventId*/, float /*x*/,
                         float /*y*/, cInterfaceObject* /*other*/)
    {
    }
};
