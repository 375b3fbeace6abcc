// cInterfaceObject.h -- the widget base: a scene body with a rectangle in GUI units, tweens and input
//
// GUI units: the screen is 1200 high and as wide as the GUI layer (cInterface::GetGuiWidth); x grows
// to the right, y downward; x and y are relative to the parent widget (for a top-level widget, to the
// screen's top left corner). Every input operation's base sends one event (cEventHandler.h) to the
// widget's handler; a widget without a handler sends nothing.
//
// Ownership: a widget owns its models and child widgets through the body tree; it does not own its
// handler. Geometry is rebuilt lazily: setters mark the widget dirty and the next Draw rebuilds.
#pragma once
#include <cstdint>

#include "gui/cEventHandler.h"
#include "kernel/cString.h"
#include "scene/cBody.h"

enum TweenEasing : int32_t
{
    None = 0, // idle; values jump to the target when the tween ends
    EaseOut = 1,
    EaseIn = 2,
    Linear = 3,
    Hop = 4, // linear, with an arc 600 units high at half time (on y, or on the height)
};

class cInterfaceObject : public cBody
{
  public:
    // Property ids; they lie above the body's material range.
    enum : int32_t
    {
        kPropIPosition = 30,
        kPropSize = 31,
    };

    // Type "INTERFACEOBJECT", name "InterfaceObject0000", draw order 1000, as wide as the GUI screen.
    cInterfaceObject();
    // Deletes the owned models when created; the GUI layer forgets the widget and its subtree.
    ~cInterfaceObject() override;

    // Widgets take no script commands.
    void ExecuteCommand(cCommand* command) override;
    // "IPosition" and "Size"; other properties go to the module (a widget does not serve the body's).
    void UpdateProperty(cProperty* property) override;
    void CommitProperty(cProperty* property) override;

    // Tweens, then the body update.
    void Update(float dt, float frameDt) override;
    // Rebuild when dirty, the local translation := (x, y, 0) when following, then the body draw.
    void Draw(const cMatrix& parent, int queue) override;

    // Builds the owned models and child widgets once after construction; the base sets created.
    virtual void Create();
    // Deletes the owned models when created.
    virtual void Release();
    // Rebuilds the geometry now; the base sizes the models (when sizeModels) and clears dirty.
    virtual void Rebuild();
    // Input, called by the GUI layer. The bases send the matching event.
    virtual void OnMouseMove(float x, float y);
    virtual void OnMouseEnter();
    virtual void OnMouseLeave();
    virtual void OnMouseDown(int button);
    virtual void OnMouseUp(int button);
    virtual void OnClick(int button);
    virtual void OnDoubleClick();
    // Moves a draggable widget, kept inside its parent, then sends the event; otherwise nothing.
    virtual void OnDrag(float dx, float dy);
    virtual void OnDragOver(cInterfaceObject* dragged);
    virtual void OnDrop(cInterfaceObject* dragged);
    virtual void OnMouseWheel(int16_t delta);
    virtual void OnKeyDown(int scanCode);
    virtual void OnKeyUp(int scanCode);
    virtual void OnChar(int character);

    float GetX() const { return mX; }
    float GetY() const { return mY; }
    float GetWidth() const { return mWidth; }
    float GetHeight() const { return mHeight; }
    bool IsEnabled() const { return mEnabled; }
    bool IsFocused() const { return mFocused; }
    bool IsFocusable() const { return mFocusable; }
    bool IsIgnoreMouse() const { return mIgnoreMouse; }
    bool IsDraggable() const { return mDraggable; }
    bool IsCreated() const { return mCreated; }
    bool IsDirty() const { return mDirty; }
    bool IsYDown() const { return mYDown; }
    int32_t GetEventId() const { return mEventId; }
    cEventHandler* GetEventHandler() const { return mHandler; }
    const cString& GetClassName() const { return mClassName; }
    int32_t GetDrawOrder() const { return intKey; }

    // Each marks dirty.
    void SetLocation(float x, float y);
    void SetRect(float x, float y, float width, float height);
    // A height <= 0 keeps the aspect ratio (nothing changes while the width is 0).
    void SetSize(float width, float height);
    // Marks dirty only on a change.
    void SetEnabled(bool enabled);
    void SetIgnoreMouse(bool ignore) { mIgnoreMouse = ignore; }
    // A widget whose picture leaves a clear border within its rectangle takes the pointer only inside
    // that border: these many units in from each edge (0 unless set).
    void SetHitMargins(float left, float top, float right, float bottom)
    {
        mHitMargins = {left, top, right, bottom};
    }
    // Whether a point in the widget's own units (its top left at 0, 0) lies in the part that takes the
    // pointer.
    bool IsInHitArea(float localX, float localY) const
    {
        return localX >= mHitMargins.left && localY >= mHitMargins.top &&
               localX <= mWidth - mHitMargins.right && localY <= mHeight - mHitMargins.bottom;
    }
    void SetFollowPosition(bool follow) { mFollowPosition = follow; }
    void SetYDown(bool yDown) { mYDown = yDown; }
    void SetEventHandler(cEventHandler* handler) { mHandler = handler; }
    void SetEventId(int32_t id) { mEventId = id; }
    void SetFocusable(bool focusable) { mFocusable = focusable; }
    void SetDraggable(bool draggable) { mDraggable = draggable; }
    void SetSizeModels(bool sizeModels) { mSizeModels = sizeModels; }
    void SetClassName(const cString& name) { mClassName = name; }
    void SetDrawOrder(int32_t order) { SetIntKey(order); }
    // Frozen: neither updated nor drawn nor hit.
    void SetFrozen(bool frozen) { cBody::SetFrozen(frozen); }
    void MarkDirty() { mDirty = true; }
    // With true the GUI layer's focus moves here (unfocusing another focused widget); with false the
    // GUI layer forgets this widget as its focus.
    void SetFocus(bool focus);

    // Moves from the current position to (x, y) in duration seconds after delay seconds. Without
    // hideWhenDone the widget is unfrozen at once; with it the widget freezes when the move ends.
    // Duration and delay both 0 jump at once.
    void MoveTo(float x, float y, float duration, float delay, int32_t easing, bool hideWhenDone);
    // Resizes to (width, height) over duration seconds; a target height <= 0 keeps the aspect ratio.
    void SizeTo(float width, float height, float duration, int32_t easing);
    // Ends the running moves of this widget and its descendants at their targets (freezes nothing).
    void FinishMoves();
    bool IsMoving() const { return mMove.duration != 0.0f; }

    // (x, y) in the parent's units; null when outside, hidden or frozen. Edges count as inside.
    cInterfaceObject* HitTest(float x, float y);
    // The widget parent, or null below the GUI layer.
    cInterfaceObject* GetParentWidget() const;

  protected:
    // Sends one event to the handler, when there is one.
    void SendEvent(int code, float x, float y, cInterfaceObject* other);

    float mX = 0.0f;
    float mY = 0.0f;
    float mWidth;
    float mHeight = 1200.0f;

  private:
    struct cMoveTween
    {
        float fromX = 0, fromY = 0, toX = 0, toY = 0;
        int32_t easing = None;
        float elapsed = 0, duration = 0, delay = 0;
    };
    struct cSizeTween
    {
        float fromWidth = 0, fromHeight = 0, toWidth = 0, toHeight = 0;
        int32_t easing = None;
        float elapsed = 0, duration = 0;
    };

    // The eased value between from and to at t (Hop eases like Linear; its arc is added by the caller).
    static float Ease(int32_t easing, float from, float to, float t);
    void StepMove(float dt);
    void StepSize(float dt);

    cMoveTween mMove;
    cSizeTween mSize;
    bool mSizeModels = false;
    bool mFocusable = false;
    bool mFocused = false;
    bool mIgnoreMouse = true;
    struct
    {
        float left = 0, top = 0, right = 0, bottom = 0;
    } mHitMargins;
    bool mDraggable = false;
    bool mCreated = false;
    int32_t mEventId = -1;
    bool mDirty = false;
    cEventHandler* mHandler = nullptr;
    bool mYDown = true;
    bool mFollowPosition = true;
    cString mClassName = "None";
    bool mHideWhenDone = false;
    bool mEnabled = true;
};
