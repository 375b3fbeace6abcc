// cInterface.cpp -- the GUI layer: keyboard polling, mouse dispatch, focus, top-level widgets, fonts
#include "gui/cInterface.h"

#include "gui/cFader.h"
#include "gui/cFont.h"
#include "gui/cInterfaceObject.h"
#include "gui/cMousePointer.h"
#include "graphics/cRenderer.h"
#include "kernel/cCommand.h"
#include "kernel/cConsoleLog.h"
#include "kernel/cMatrix.h"
#include "kernel/cTarq.h"
#include "platform/Keyboard.h"
#include "platform/Window.h"
#include "sound/cSoundManager.h"

#include <algorithm>

// Turns keyboard and mouse input into calls on widgets, and owns the top-level widgets and the
// fonts. Presses, releases and moves mostly just set pending flags; Process then polls the
// keyboard, applies the latest pointer position and has DeliverPending call the widgets in a fixed
// order. mHovered, mPressed, mDropTarget and mFocused are plain pointers into the widget tree,
// which ForgetWidget clears when a widget goes. Init builds the contents and Shutdown deletes
// them, once each.
cInterface* gInterface = nullptr;

namespace
{
const cCommandTemplate kInterfaceCommands[] = {
    {cInterface::kCmdMouseMove, "mousemove 0 0"},   {cInterface::kCmdMouseMax, "mousemax 1280 1024"},
    {cInterface::kCmdMouseDown, "mousedown 1"},     {cInterface::kCmdMouseUp, "mouseup 1"},
    {cInterface::kCmdMouseWheel, "mousewheel 120"},
};

constexpr float kDoubleClickTime = 0.5f;
// A held pointer that has moved more than 10 units from the press point drags.
constexpr float kDragDistanceSquared = 100.0f;
const char* const kPointerUp = "gui/gizmos/cursor_v1_a";
const char* const kPointerDown = "gui/gizmos/cursor_v1_b";

// Null for a null body or one that is not a widget, so callers test the result.
cInterfaceObject* AsWidget(cBody* body)
{
    return dynamic_cast<cInterfaceObject*>(body);
}

// Script arguments are outside input: out-of-range and NaN values must not reach an integer cast.
int32_t ToInt(float value, int32_t low, int32_t high)
{
    // NaN is unequal to itself; clamp would let it through.
    if (!(value == value))
        return 0;
    return int32_t(std::clamp(value, float(low), float(high)));
}

// A point in screen GUI units made local to widget: less the position of the widget and of each of
// its ancestors below the GUI layer. A null widget leaves the point on the screen.
void ToWidgetUnits(const cInterfaceObject* widget, float& x, float& y)
{
    // A widget at x 30 in a parent at x 100 turns a screen x of 150 into 20.
    for (const cInterfaceObject* w = widget; w; w = w->GetParentWidget())
    {
        x -= w->GetX();
        y -= w->GetY();
    }
}

// True when widget is root or lies below it.
bool IsWithin(const cInterfaceObject* widget, const cInterfaceObject* root)
{
    for (const cModule* m = widget; m; m = m->GetParent())
        if (m == root)
            return true;
    return false;
}
} // namespace

cInterface::cInterface()
{
    SetType("INTERFACE");
    SetName("Interface");
    SetSortKey(kLayerOrder);
    SetSceneTreeDrawing(true);
    SetProcessBodies();
    if (NeedsCommands())
        AddCommands(kInterfaceCommands);
    mConsole = &cConsoleLog::GetInstance();
    gInterface = this;
}

cInterface::~cInterface()
{
    Shutdown();
    // A layer constructed later has taken over the global pointer and keeps it.
    if (gInterface == this)
        gInterface = nullptr;
}

cInterface* cInterface::GetInstance()
{
    return gInterface;
}

float cInterface::GetGuiWidth()
{
    return gInterface ? gInterface->mGuiWidth : 1600.0f;
}

void cInterface::Init(float guiWidth)
{
    if (mInitialised)
        return;
    mInitialised = true;
    SetGuiWidth(guiWidth);
    // SetGuiWidth ignores a width of 0 or less; this sets the projection in that case too, from
    // the width in force.
    SetOrtho(mGuiWidth, 1200.0f);
    if (cRenderer* renderer = cRenderer::GetInstance())
        renderer->AddLayer(this);

    struct
    {
        cFader** fader;
        const char* name;
        int32_t order;
    } faders[] = {{&mTopFader, "TopFader", kTopFaderOrder},
                  {&mMiddleFader, "MiddleFader", kMiddleFaderOrder},
                  {&mBottomFader, "BottomFader", kBottomFaderOrder}};
    for (auto& f : faders)
    {
        cFader* fader = new cFader();
        fader->SetName(f.name);
        fader->SetDrawOrder(f.order);
        fader->Create();
        AddWidget(fader);
        *f.fader = fader;
    }
    // The screen fades in from black at start-up.
    mTopFader->Show();
    // FadeOut starts from the current opacity, so Show has to come first to make it 1.
    mTopFader->FadeOut(2.0f);

    mPointer = new cMousePointer();
    mPointer->Create();
    AddWidget(mPointer);
    mPointer->SetImage(kPointerUp);

    mKeyboard = std::make_unique<platform::Keyboard>();
    mKeyboard->Acquire();

    // Loaded first because FindFont falls back to the font at index 0.
    LoadFont("system");
    LoadFont("menufont_01");
    SortWidgets();
}

void cInterface::Shutdown()
{
    if (mShutDown)
        return;
    mShutDown = true;
    // The last body is looked up anew each time, so the loop holds even if deleting one widget
    // takes others off the list.
    while (GetBodyCount() > 0)
    {
        cBody* body = GetBody(GetBodyCount() - 1);
        RemoveBody(body);
        delete body;
    }
    for (cFont* font : mFonts)
        delete font;
    mFonts.Clear();
    if (mKeyboard)
        mKeyboard->Unacquire();
    mKeyboard.reset();
    mHovered = mPressed = mDropTarget = mFocused = nullptr;
}

void cInterface::SetGuiWidth(float guiWidth)
{
    if (guiWidth > 0.0f)
    {
        mGuiWidth = guiWidth;
        SetOrtho(mGuiWidth, 1200.0f);
    }
}

bool cInterface::IsConsoleOpen() const
{
    return mConsole && mConsole->IsConsoleOpen();
}

bool cInterface::HasCustomCursor() const
{
    const cTarq* app = GetApplication();
    return app ? app->HasCustomCursors() : true;
}

void cInterface::PlayInterfaceSound(const char* name, float volume)
{
    if (cSoundManager* sound = cSoundManager::GetInstance())
        sound->PlaySound(name, volume, 0.0f, 1.0f, false);
}

void cInterface::Process(float dt)
{
    if (mPointer)
        mPointer->SetVisible(HasCustomCursor());
    PollKeyboard();
    mTimeSincePress += dt;
    mButtonRest += dt;
    if (mMovePending)
    {
        // However many positions arrived since the last frame, the newest one is used. Pixel 640
        // of a range of 1280 on a 1600 unit screen gives x 800; the lower bound of 1 prevents a
        // division by zero.
        mMovePending = false;
        MoveMouse(mGuiWidth * float(mPixelX) / float(std::max(mRangeX, 1)),
                  float(mPixelY) * 1200.0f / float(std::max(mRangeY, 1)));
    }
    // Comes after the move, so that a drag is measured to the new pointer position.
    DeliverPending();
    cLayer::Process(dt);
}

void cInterface::PollKeyboard()
{
    uint8_t state[256];
    // A state that was not read gives no key changes this frame.
    if (!mKeyboard || !mKeyboard->GetState(state))
        return;
    for (int code = 0; code < 256; ++code)
    {
        // mKeys holds the state of the previous poll, so a key held over many frames gives one
        // down and, later, one up.
        const bool down = state[code] == platform::kKeyHeld;
        if (down && !mKeys[code])
        {
            mKeys[code] = 1;
            DeliverKey(code, true);
        }
        else if (!down && mKeys[code])
        {
            mKeys[code] = 0;
            DeliverKey(code, false);
        }
    }
}

void cInterface::DeliverKey(int scanCode, bool down)
{
    // An open console keeps key events from the widgets. Escape closes it; its text comes in
    // through OnChar.
    if (IsConsoleOpen())
    {
        if (down && scanCode == platform::kKeyEscape)
            mConsole->CloseConsole();
        return;
    }
    SendToFocusOrAll(down ? &cInterfaceObject::OnKeyDown : &cInterfaceObject::OnKeyUp, scanCode);
}

void cInterface::SendToFocusOrAll(void (cInterfaceObject::*input)(int), int value)
{
    // A focused widget receives the input alone. Without one it goes to the top-level widgets from
    // the last to index 1, and none of them can stop it.
    if (mFocused)
    {
        (mFocused->*input)(value);
        return;
    }
    // The widget at index 0 (the bottom fader) gets nothing. A handler may remove widgets meanwhile.
    for (int32_t i = GetBodyCount() - 1; i >= 1; --i)
    {
        if (i >= GetBodyCount())
            continue;
        if (cInterfaceObject* widget = AsWidget(GetBody(i)))
            (widget->*input)(value);
    }
}

// The order is down, up, double click or click, drag, drag-over, drop. Each step tests mPressed
// again because a handler may have deleted the widget, and clears its flag before the call so that
// a nested Process does not deliver the event twice.
void cInterface::DeliverPending()
{
    if (mPressed && mDownPending)
    {
        mDownPending = false;
        mPressed->OnMouseDown(mDownButton);
    }
    if (mPressed && mUpPending)
    {
        mUpPending = false;
        mPressed->OnMouseUp(mUpButton);
        // A click or drop still needs the pressed widget and releases it later. Otherwise the
        // press ends here, as when the button is let go over empty space.
        if (!mClickPending && !mDropPending)
            ReleasePressed();
    }
    if (mPressed && mDoubleClickPending)
    {
        // The double click replaces a click, drag or drop waiting along with it.
        mDoubleClickPending = mClickPending = mDragging = mDragOverPending = mDropPending = false;
        mPressed->OnDoubleClick();
    }
    else if (mPressed && mClickPending)
    {
        mClickPending = false;
        // Remembered to see whether the press survived the handler. If the handler deleted the
        // widget, mPressed differs and the old pointer is not used again.
        cInterfaceObject* clicked = mPressed;
        clicked->OnClick(mClickButton);
        if (mPressed == clicked)
        {
            // Another widget loses the focus even when the clicked one cannot take it.
            if (mFocused && mFocused != clicked)
                mFocused->SetFocus(false);
            if (clicked->IsFocusable())
                clicked->SetFocus(true);
            ReleasePressed();
        }
    }
    if (mPressed && mDragging)
    {
        mDragging = false;
        // The movement since the last delivered drag, so several moves within a frame add up to
        // one call. The first drag includes the way to the threshold, as OnMouseDown starts the
        // last drag point at the press point.
        const float dx = mPointerX - mLastDragX, dy = mPointerY - mLastDragY;
        mLastDragX = mPointerX;
        mLastDragY = mPointerY;
        mPressed->OnDrag(dx, dy);
    }
    if (mPressed && mDragOverPending && mHovered)
    {
        mDragOverPending = false;
        mHovered->OnDragOver(mPressed);
    }
    if (mPressed && mDropPending && mDropTarget)
    {
        mDropPending = false;
        mDropTarget->OnDrop(mPressed);
        ReleasePressed();
    }
    // Without a pressed widget nothing may stay pending, or an old click would reach the next
    // widget pressed.
    if (!mPressed)
        mDownPending = mUpPending = mClickPending = mDoubleClickPending = mDragging = mDragOverPending =
            mDropPending = false;
}

void cInterface::MoveMouse(float x, float y)
{
    mPointerX = x;
    mPointerY = y;
    if (mPointer)
        mPointer->SetRect(x + 10.0f, y + 10.0f, 0.0f, 0.0f);

    cInterfaceObject* hit = PickWidget(true);
    if (hit != mHovered)
    {
        cInterfaceObject* old = mHovered;
        // Stored before the handlers run, so that ForgetWidget can clear it if the leave handler
        // deletes the new widget.
        mHovered = hit;
        if (old)
            old->OnMouseLeave();
        // The leave handler may have deleted the new widget; the layer has forgotten it then.
        if (mHovered == hit && hit)
            hit->OnMouseEnter();
    }
    if (mHovered)
    {
        float localX = x, localY = y;
        ToWidgetUnits(mHovered, localX, localY);
        mHovered->OnMouseMove(localX, localY);
    }
    if (mButtonHeld && mPressed)
    {
        // Drag-over needs no minimum distance, just a held button and a pointer that is no longer
        // over the pressed widget.
        if (mHovered != mPressed)
            mDragOverPending = true;
        const float dx = x - mPressX, dy = y - mPressY;
        // Squares are compared: a move of 6 by 8 units gives exactly 100 and is not yet a drag.
        if (dx * dx + dy * dy > kDragDistanceSquared)
            mDragging = true;
    }
}

// Asks the focused widget first, wherever it lies, then the top-level widgets from the end of the
// list, where SortWidgets puts the highest keys. Without a window in front nothing is hit.
cInterfaceObject* cInterface::PickWidget(bool includeDisabled)
{
    const platform::Window* window = platform::MainWindow();
    if (!window || !window->IsInFront())
        return nullptr;
    cInterfaceObject* hit = nullptr;
    if (mFocused && mFocused->GetType() != "BODY")
    {
        // HitTest takes the parent's units: the pointer less the offsets of the focus's ancestors.
        float x = mPointerX, y = mPointerY;
        ToWidgetUnits(mFocused->GetParentWidget(), x, y);
        hit = mFocused->HitTest(x, y);
    }
    for (int32_t i = GetBodyCount() - 1; i >= 0 && !hit; --i)
    {
        cInterfaceObject* widget = AsWidget(GetBody(i));
        if (widget && widget->GetType() != "BODY")
            hit = widget->HitTest(mPointerX, mPointerY);
    }
    // A disabled widget still covers what lies beneath it: the result is null, not the next widget
    // down.
    if (hit && !includeDisabled && !hit->IsEnabled())
        return nullptr;
    return hit;
}

void cInterface::SetMousePixel(int16_t x, int16_t y)
{
    mPixelX = x;
    mPixelY = y;
    mMovePending = true;
}

void cInterface::OnMouseDown(int button)
{
    // A drop from the last release is still waiting and needs the old mPressed, which this press
    // would replace. The zero step leaves the timers alone.
    if (mDropPending)
        Process(0.0f);
    cInterfaceObject* hit = PickWidget(true);
    mButtonRest = 0.0f;
    mDownPending = true;
    mDownButton = button;
    mPressX = mLastDragX = mPointerX;
    mPressY = mLastDragY = mPointerY;
    // The second press must hit the widget still held in mPressed, less than 0.5 seconds after the
    // first.
    if (hit && hit == mPressed && mTimeSincePress < kDoubleClickTime)
    {
        mDoubleClickPending = true;
        // A third press cannot make a second double click.
        mTimeSincePress = kDoubleClickTime;
    }
    else
        mTimeSincePress = 0.0f;
    if (hit && hit->IsEnabled())
        mPressed = hit;
    else
    {
        // A press on empty space or on a disabled widget leaves nothing pressed; the disabled one
        // answers with a sound.
        mPressed = nullptr;
        if (hit)
            PlayInterfaceSound("sfx/menu_disabled", 0.75f);
    }
    mButtonHeld = true;
    if (mPointer)
        mPointer->SetImage(kPointerDown);
}

void cInterface::OnMouseUp(int button)
{
    // Disabled widgets are left out here, so a release over one is neither a click nor a drop.
    cInterfaceObject* target = PickWidget(false);
    mButtonRest = 0.0f;
    mUpPending = true;
    mUpButton = mClickButton = button;
    // The pressed widget as target makes a click, another widget a drop, and no target just the up
    // event.
    if (target && target == mPressed)
        mClickPending = true;
    mDropTarget = target;
    if (target && mPressed && target != mPressed)
        mDropPending = true;
    mButtonHeld = false;
    if (mPointer)
        mPointer->SetImage(kPointerUp);
}

void cInterface::OnMouseWheel(int16_t delta)
{
    // Delivered at once rather than in Process, and to the widget under the pointer, not the
    // focused one.
    if (mHovered)
        mHovered->OnMouseWheel(delta);
}

void cInterface::OnChar(int character)
{
    if (IsConsoleOpen())
    {
        mConsole->KeyInput(character);
        return;
    }
    SendToFocusOrAll(&cInterfaceObject::OnChar, character);
}

void cInterface::AcquireKeyboard()
{
    if (mKeyboard)
        mKeyboard->Acquire();
}

void cInterface::SetMouseRange(int32_t width, int32_t height)
{
    mRangeX = width;
    mRangeY = height;
}

void cInterface::SetFocusedWidget(cInterfaceObject* widget)
{
    // The old widget is told before the pointer changes. Passing null just clears the focus.
    if (mFocused && mFocused != widget)
        mFocused->SetFocus(false);
    mFocused = widget;
    if (widget)
        widget->SetFocus(true);
}

void cInterface::AddWidget(cInterfaceObject* widget)
{
    if (!widget)
        return;
    // The widget becomes both a child in the module tree and a body in the layer's list. It lands
    // at the end of that list until SortWidgets runs.
    widget->AttachTo(this);
    AddBody(widget);
}

void cInterface::SortWidgets()
{
    // The layer's list can only be appended to: it is emptied and refilled in order.
    cArray<cBody*> sorted{16};
    for (int32_t i = 0; i < GetBodyCount(); ++i)
        sorted.PushBack(GetBody(i));
    // Stable, so widgets with equal keys keep their present order: keys 5, 3, 5 become 3, 5, 5
    // with the first 5 still ahead of the second.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const cBody* a, const cBody* b) { return a->intKey < b->intKey; });
    for (cBody* body : sorted)
        RemoveBody(body);
    for (cBody* body : sorted)
        AddBody(body);
}

void cInterface::RemoveWidget(cInterfaceObject* widget)
{
    if (!widget)
        return;
    // The lookup goes by name and may find a namesake, so the child is detached only if it is this
    // very widget.
    if (FindChild(widget->GetName()) == widget)
        RemoveChild(widget);
    ForgetWidget(widget);
}

cInterfaceObject* cInterface::GetWidget(int32_t i) const
{
    return i >= 0 && i < GetBodyCount() ? AsWidget(GetBody(i)) : nullptr;
}

void cInterface::ForgetWidget(cInterfaceObject* widget)
{
    if (!widget)
        return;
    RemoveBody(widget);
    // Widgets below the departing one count as well: removing a panel also drops a hovered button
    // inside it. This needs the parent links to be still intact.
    if (mHovered && IsWithin(mHovered, widget))
        mHovered = nullptr;
    if (mPressed && IsWithin(mPressed, widget))
        mPressed = nullptr;
    if (mDropTarget && IsWithin(mDropTarget, widget))
    {
        // Nothing to drop on any more: the release then simply releases.
        mDropTarget = nullptr;
        mDropPending = false;
    }
    if (mFocused && IsWithin(mFocused, widget))
        mFocused = nullptr;
    if (mPointer == widget)
        mPointer = nullptr;
    if (mTopFader == widget)
        mTopFader = nullptr;
    if (mMiddleFader == widget)
        mMiddleFader = nullptr;
    if (mBottomFader == widget)
        mBottomFader = nullptr;
}

// Adds an entry without looking for one of the same name; FindFont is the way to reuse a loaded
// font.
cFont* cInterface::LoadFont(const cString& name)
{
    cFont* font = new cFont();
    font->Load(name);
    mFonts.PushBack(font);
    return font;
}

cFont* cInterface::FindFont(const cString& name, bool loadIfMissing)
{
    for (cFont* font : mFonts)
        if (font->GetName() == name)
            return font;
    if (loadIfMissing)
        return LoadFont(name);
    // The first font stands in for a missing one; the result is null only when the list is empty.
    return mFonts.Count() > 0 ? mFonts.At(0) : nullptr;
}

void cInterface::ExecuteCommand(cCommand* command)
{
    auto arg = [command](int32_t i) { return command->GetArgument(i)->GetValue(); };
    constexpr int32_t kShortMin = -32768, kShortMax = 32767;
    switch (command->GetId())
    {
    // Script commands call the same methods as real input, so they go through the same pending
    // flags and hit tests.
    case kCmdMouseMove:
        SetMousePixel(int16_t(ToInt(arg(0), kShortMin, kShortMax)),
                      int16_t(ToInt(arg(1), kShortMin, kShortMax)));
        break;
    case kCmdMouseMax:
        // Half of INT32_MAX rounds to 1073741824 as a float and still fits an int32_t; the full
        // value would round up to 2147483648 and overflow the cast.
        SetMouseRange(ToInt(arg(0), 0, INT32_MAX / 2), ToInt(arg(1), 0, INT32_MAX / 2));
        break;
    case kCmdMouseDown:
        OnMouseDown(ToInt(arg(0), 0, 2));
        break;
    case kCmdMouseUp:
        OnMouseUp(ToInt(arg(0), 0, 2));
        break;
    case kCmdMouseWheel:
        OnMouseWheel(int16_t(ToInt(arg(0), kShortMin, kShortMax)));
        break;
    default:
        cModule::ExecuteCommand(command);
    }
}
