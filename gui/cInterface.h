// cInterface.h -- the GUI layer: top-level widgets, keyboard polling, mouse dispatch, focus and fonts
//
// One instance, the root interface (gInterface). The window procedure leaves the pointer's pixel
// position and its presses for it; each frame Process polls the keyboard, turns that state into hover,
// press, release, click, double-click, drag, drag-over and drop deliveries, then updates and draws the
// widgets. Several window messages between two frames merge into the latest position and the pending
// flags. The wheel and characters reach widgets at once.
//
// Ownership: the layer owns its top-level widgets (deleted with their subtrees by Shutdown), the
// three faders, the pointer and the fonts. It never holds a widget that has been deleted or taken off
// the layer: hovered, pressed, drop target and focus are cleared when theirs goes.
#pragma once
#include <cstdint>
#include <memory>

#include "graphics/cLayer.h"
#include "kernel/cArray.h"
#include "kernel/cString.h"
#include "kernel/cVector3.h"

class cBody;
class cCommand;
class cConsoleLog;
class cFader;
class cFont;
class cInterfaceObject;
class cMousePointer;

namespace platform
{
class Keyboard;
}

class cInterface : public cLayer
{
  public:
    // Command ids of the type.
    enum : int32_t
    {
        kCmdMouseMove = 0,
        kCmdMouseMax = 1,
        kCmdMouseDown = 2,
        kCmdMouseUp = 3,
        kCmdMouseWheel = 4,
    };
    // Draw orders of the toolkit's own top-level widgets.
    static constexpr int32_t kBottomFaderOrder = 0;
    static constexpr int32_t kWidgetOrder = 1000;
    static constexpr int32_t kMiddleFaderOrder = 3000;
    static constexpr int32_t kConsoleOrder = 3500;
    static constexpr int32_t kPointerOrder = 4000;
    static constexpr int32_t kLayerOrder = 5000;
    static constexpr int32_t kTopFaderOrder = 6000;

    // Type "INTERFACE", name "Interface", sort key 5000, drawing its bodies' tree and processing them
    // itself; registers the commands; becomes gInterface.
    cInterface();
    // Shutdown; gInterface is cleared when it is this one.
    ~cInterface() override;

    static cInterface* GetInstance();
    // The GUI screen's width in units (its height is 1200): the root layer's, 1600 without one.
    static float GetGuiWidth();

    // Once: the projection of the GUI screen and a place among the renderer's layers (when there is
    // a renderer), the faders, the pointer, the keyboard, the fonts "system" and "menufont_01", the
    // sort. guiWidth is the renderer's virtual width.
    void Init(float guiWidth);
    // Deletes every top-level widget with its children and the fonts, releases the keyboard. Once.
    void Shutdown();
    // A new GUI screen width (the height stays 1200) and the projection for it, after a screen reset.
    void SetGuiWidth(float guiWidth);

    // The frame, called by the renderer: pointer visibility, keys, pending mouse deliveries, then the
    // layer's update and draw of every widget.
    void Process(float dt) override;

    // Input from the window procedure. Buttons: 0 left, 1 middle, 2 right.
    void SetMousePixel(int16_t x, int16_t y);
    void OnMouseDown(int button);
    void OnMouseUp(int button);
    // Goes to the hovered widget at once.
    void OnMouseWheel(int16_t delta);
    // To the console's line while it is open; else to the focused widget, or to every top-level
    // widget from the last down to index 1.
    void OnChar(int character);
    void AcquireKeyboard();

    // Window pixels that map onto the whole GUI screen.
    void SetMouseRange(int32_t width, int32_t height);
    // The pointer in GUI units (x, y, 0).
    cVector3 GetMousePosition() const { return cVector3(mPointerX, mPointerY, 0.0f); }
    // The widget under the pointer; null when the game window is not in front. Unless
    // includeDisabled, a disabled widget counts as none.
    cInterfaceObject* PickWidget(bool includeDisabled);

    // Focus.
    cInterfaceObject* GetFocusedWidget() const { return mFocused; }
    // Unfocuses the previous focused widget when it is another one, then focuses this one (or none).
    void SetFocusedWidget(cInterfaceObject* widget);
    // Only the stored pointer; cInterfaceObject::SetFocus keeps the flags.
    void StoreFocusedWidget(cInterfaceObject* widget) { mFocused = widget; }

    // The widget that took the last press while a button is held, else null.
    cInterfaceObject* GetPressedWidget() const { return mButtonHeld ? mPressed : nullptr; }
    // Seconds since a mouse button last went down or up anywhere, on the layer's own clock.
    float GetButtonRest() const { return mButtonRest; }
    cInterfaceObject* GetHoveredWidget() const { return mHovered; }
    cMousePointer* GetMousePointer() const { return mPointer; }
    cFader* GetTopFader() const { return mTopFader; }
    cFader* GetMiddleFader() const { return mMiddleFader; }
    cFader* GetBottomFader() const { return mBottomFader; }

    // Top-level widgets (the layer's body list).
    // Inserted under a unique name with the layer as parent, appended to the list.
    void AddWidget(cInterfaceObject* widget);
    // By draw order, ascending, keeping the order of equals; callers sort after adding.
    void SortWidgets();
    // Taken out of the children (when that name holds it) and out of the list; not deleted.
    void RemoveWidget(cInterfaceObject* widget);
    int32_t GetWidgetCount() const { return GetBodyCount(); }
    cInterfaceObject* GetWidget(int32_t i) const;
    // Called by every widget's destructor (and by RemoveWidget): the layer forgets the widget and
    // its subtree wherever it holds them.
    void ForgetWidget(cInterfaceObject* widget);

    // Fonts.
    cFont* LoadFont(const cString& name);
    // The font of that name; when missing, loaded (loadIfMissing) or else the first font, or null.
    cFont* FindFont(const cString& name, bool loadIfMissing);

    void ExecuteCommand(cCommand* command) override;

    // An interface sound: centred, at its own pitch, not looped; nothing without a sound manager.
    static void PlayInterfaceSound(const char* name, float volume);

    // The console history whose open flag routes keys and characters to the console.
    void SetConsoleLog(cConsoleLog* log) { mConsole = log; }
    cConsoleLog* GetConsoleLog() const { return mConsole; }

  private:
    void PollKeyboard();
    void DeliverKey(int scanCode, bool down);
    // To the focused widget, or else to every top-level widget from the last down to index 1.
    void SendToFocusOrAll(void (cInterfaceObject::*input)(int), int value);
    void DeliverPending();
    void MoveMouse(float x, float y);
    // Releases the pressed widget.
    void ReleasePressed() { mPressed = nullptr; }
    bool IsConsoleOpen() const;
    bool HasCustomCursor() const;

    std::unique_ptr<platform::Keyboard> mKeyboard;
    bool mInitialised = false;
    bool mShutDown = false;
    float mGuiWidth = 1600.0f;
    int16_t mPixelX = 512;
    int16_t mPixelY = 384;
    int32_t mRangeX = 1024;
    int32_t mRangeY = 768;
    bool mButtonHeld = false;
    bool mMovePending = false;
    bool mDownPending = false;
    int32_t mDownButton = 0;
    bool mUpPending = false;
    int32_t mUpButton = 0;
    bool mClickPending = false;
    int32_t mClickButton = 0;
    bool mDoubleClickPending = false;
    float mTimeSincePress = 0.0f;
    // Rested from the start: no button has moved yet.
    float mButtonRest = 1.0e6f;
    float mPointerX = 0.0f;
    float mPointerY = 0.0f;
    bool mDragging = false;
    bool mDragOverPending = false;
    bool mDropPending = false;
    float mPressX = 0.0f;
    float mPressY = 0.0f;
    float mLastDragX = 0.0f;
    float mLastDragY = 0.0f;
    cMousePointer* mPointer = nullptr;
    cFader* mTopFader = nullptr;
    cFader* mMiddleFader = nullptr;
    cFader* mBottomFader = nullptr;
    uint8_t mKeys[256] = {};
    cArray<cFont*> mFonts{16};
    cInterfaceObject* mHovered = nullptr;
    cInterfaceObject* mPressed = nullptr;
    cInterfaceObject* mDropTarget = nullptr;
    cInterfaceObject* mFocused = nullptr;
    cConsoleLog* mConsole = nullptr;
};

extern cInterface* gInterface;
