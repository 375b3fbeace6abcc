// cInterfaceObject.cpp -- the widget base: rectangle, tweens, hit test, focus and the input events
#include "gui/cInterfaceObject.h"

#include "graphics/cModel.h"
#include "graphics/cRectangle.h"
#include "graphics/cSprite.h"
#include "gui/cInterface.h"
#include "kernel/cProperty.h"

#include <algorithm>

namespace
{
// Height of the hop's arc in GUI units (upward is negative y).
constexpr float kHopHeight = 600.0f;

// Parabola over tween progress t from 0 to 1: zero at both ends, so a hop starts and lands exactly
// on its line. At t = 0.25, s is -0.5 and the result is 0.75 * 600 = 450; at t = 0.5 it peaks at
// 600.
float HopArc(float t)
{
    const float s = 2.0f * t - 1.0f;
    return (1.0f - s * s) * kHopHeight;
}
} // namespace

// The width comes from the GUI layer at construction and does not follow later changes of the
// screen width.
cInterfaceObject::cInterfaceObject() : mWidth(cInterface::GetGuiWidth())
{
    SetType("INTERFACEOBJECT");
    SetName("InterfaceObject0000");
    SetIntKey(1000);
    SetSolidInWireframe(true);
    RegisterProperty(kPropIPosition, 0.0f, 0, "IPosition");
    RegisterProperty(kPropSize, 0.0f, 0, "Size");
}

cInterfaceObject::~cInterfaceObject()
{
    // The layer may already be gone, hence the null test. While it exists it must drop its hover,
    // press, drop and focus pointers to this widget before the memory goes.
    if (cInterface* gui = cInterface::GetInstance())
        gui->ForgetWidget(this);
    if (mCreated)
        DeleteModels();
}

// The empty body stops commands here; they are not passed on to cBody.
void cInterfaceObject::ExecuteCommand(cCommand*) {}

void cInterfaceObject::UpdateProperty(cProperty* property)
{
    // Copies the widget's live values into the property; CommitProperty is the way back.
    switch (property->GetId())
    {
    case kPropIPosition:
        property->SetValue(mX, 0);
        property->SetValue(mY, 1);
        break;
    case kPropSize:
        property->SetValue(mWidth, 0);
        property->SetValue(mHeight, 1);
        break;
    default:
        cModule::UpdateProperty(property);
    }
}

void cInterfaceObject::CommitProperty(cProperty* property)
{
    switch (property->GetId())
    {
    case kPropIPosition:
        mX = property->GetValue(0);
        mY = property->GetValue(1);
        mDirty = true;
        break;
    case kPropSize:
        // Goes through SetSize, so a committed height of 0 or less keeps the aspect ratio.
        SetSize(property->GetValue(0), property->GetValue(1));
        mDirty = true;
        break;
    default:
        cModule::CommitProperty(property);
    }
}

// Callers keep t within 0 to 1. Going from 0 to 100 at t = 0.5, EaseOut gives 75 (fast start),
// EaseIn 25 (slow start) and Linear 50. None stays at the start value.
float cInterfaceObject::Ease(int32_t easing, float from, float to, float t)
{
    const float u = 1.0f - t;
    switch (easing)
    {
    case EaseOut:
        return from * u * u + to * (1.0f - u * u);
    case EaseIn:
        return to * t * t + from * (1.0f - t * t);
    case Linear:
    case Hop:
        return from * (1.0f - t) + to * t;
    default:
        return from;
    }
}

void cInterfaceObject::StepMove(float dt)
{
    // A duration of 0 marks an idle tween; IsMoving reads the same mark.
    if (mMove.duration == 0.0f)
        return;
    mMove.elapsed += dt;
    // Past the end the target is written directly, so no rounding from the easing remains. A step
    // landing exactly on the duration is still eased, with t = 1, and the tween closes on the next
    // one.
    if (mMove.elapsed > mMove.duration)
    {
        mX = mMove.toX;
        mY = mMove.toY;
        SetFrozen(mHideWhenDone);
        mMove.duration = mMove.elapsed = 0.0f;
        mMove.easing = None;
        mHideWhenDone = false;
        mDirty = true;
        return;
    }
    const float t = mMove.elapsed / mMove.duration;
    // Without easing the position stays put until the duration has passed, then jumps in the
    // branch above.
    if (mMove.easing != None)
    {
        mX = Ease(mMove.easing, mMove.fromX, mMove.toX, t);
        mY = Ease(mMove.easing, mMove.fromY, mMove.toY, t);
        // Subtracted because y grows downward: the arc lifts the widget.
        if (mMove.easing == Hop)
            mY -= HopArc(t);
    }
    mDirty = true;
}

void cInterfaceObject::StepSize(float dt)
{
    if (mSize.duration == 0.0f)
        return;
    mSize.elapsed += dt;
    if (mSize.elapsed > mSize.duration)
    {
        mSize.duration = mSize.elapsed = 0.0f;
        mSize.easing = None;
        // The duration is cleared first, and SetSize marks the widget dirty for the next Draw.
        SetSize(mSize.toWidth, mSize.toHeight);
        return;
    }
    if (mSize.easing == None)
        return;
    const float t = mSize.elapsed / mSize.duration;
    float height = Ease(mSize.easing, mSize.fromHeight, mSize.toHeight, t);
    if (mSize.easing == Hop)
        height -= HopArc(t);
    SetSize(Ease(mSize.easing, mSize.fromWidth, mSize.toWidth, t), height);
}

void cInterfaceObject::Update(float dt, float frameDt)
{
    // The delay holds back only the move; the size tween and the body update run on. The frame in
    // which the delay ends takes no move step either: with a delay of 0.05 and frames of 0.02, the
    // delay ends in the third frame and the move first steps in the fourth.
    bool moveNow = true;
    if (mMove.delay > 0.0f)
    {
        const float before = mMove.delay;
        mMove.delay -= dt;
        moveNow = false;
        if (mMove.delay <= 0.0f)
        {
            // The delay ran out this frame: the rest of the update takes the time that was left of it.
            mMove.delay = 0.0f;
            dt = before;
        }
    }
    if (moveNow)
        StepMove(dt);
    StepSize(dt);
    cBody::Update(dt, frameDt);
}

void cInterfaceObject::Draw(const cMatrix& parent, int queue)
{
    // Rebuilding here lets any number of setter calls between two draws cost a single rebuild.
    if (mDirty)
        Rebuild();
    // Rewritten on each draw, so a translation set directly on the body lasts only when following
    // is off. Hit tests use mX and mY in either case.
    if (mFollowPosition)
        SetPositionXYZ(mX, mY, 0.0f);
    cBody::Draw(parent, queue);
}

void cInterfaceObject::Create()
{
    // Release and the destructor delete the models only when this flag is set, so an override has
    // to call this base or set the flag itself.
    mCreated = true;
}

void cInterfaceObject::Release()
{
    if (mCreated)
        DeleteModels();
}

void cInterfaceObject::Rebuild()
{
    if (mSizeModels)
    {
        for (int32_t i = 0; i < GetModelCount(); ++i)
        {
            cModel* model = GetModel(i);
            // Only rectangles and sprites take the widget's size; other models keep theirs and are
            // just marked dirty.
            if (auto* rectangle = dynamic_cast<cRectangle*>(model))
                rectangle->SetSize(mWidth, mHeight);
            else if (auto* sprite = dynamic_cast<cSprite*>(model))
                sprite->SetSize(mWidth, mHeight);
            model->MarkDirty();
        }
    }
    // Draw calls Rebuild again each frame until this is cleared, so overrides must clear it too.
    mDirty = false;
}

// Passes the sender and its event id, so one handler can tell several widgets apart. Buttons, scan
// codes, characters and wheel deltas travel in x as floats: a right press arrives as MouseDown
// with x = 2.
void cInterfaceObject::SendEvent(int code, float x, float y, cInterfaceObject* other)
{
    if (mHandler)
        mHandler->OnEvent(this, code, mEventId, x, y, other);
}

void cInterfaceObject::OnMouseMove(float x, float y)
{
    SendEvent(MouseMove, x, y, nullptr);
}

void cInterfaceObject::OnMouseEnter()
{
    SendEvent(MouseEnter, 0, 0, nullptr);
}

void cInterfaceObject::OnMouseLeave()
{
    SendEvent(MouseLeave, 0, 0, nullptr);
}

void cInterfaceObject::OnMouseDown(int button)
{
    SendEvent(MouseDown, float(button), 0, nullptr);
}

void cInterfaceObject::OnMouseUp(int button)
{
    SendEvent(MouseUp, float(button), 0, nullptr);
}

void cInterfaceObject::OnClick(int button)
{
    SendEvent(Click, float(button), 0, nullptr);
}

void cInterfaceObject::OnDoubleClick()
{
    SendEvent(DoubleClick, 0, 0, nullptr);
}

void cInterfaceObject::OnDrag(float dx, float dy)
{
    if (!mDraggable)
        return;
    mX += dx;
    mY += dy;
    // A top-level widget has no widget parent and is bounded by the GUI screen.
    float parentWidth = cInterface::GetGuiWidth(), parentHeight = 1200.0f;
    if (const cInterfaceObject* parent = GetParentWidget())
    {
        parentWidth = parent->GetWidth();
        parentHeight = parent->GetHeight();
    }
    // max before min: a widget larger than its parent ends at 0 rather than beyond the left edge.
    mX = std::max(0.0f, std::min(mX, parentWidth - mWidth));
    // For example, a widget 300 high in a parent 1200 high stops at y = 900.
    mY = std::max(0.0f, std::min(mY, parentHeight - mHeight));
    mDirty = true;
    // Reports the requested deltas, even when the clamp shortened the actual movement.
    SendEvent(Drag, dx, dy, nullptr);
}

void cInterfaceObject::OnDragOver(cInterfaceObject* dragged)
{
    SendEvent(DragOver, 0, 0, dragged);
}

void cInterfaceObject::OnDrop(cInterfaceObject* dragged)
{
    SendEvent(Drop, 0, 0, dragged);
}

void cInterfaceObject::OnMouseWheel(int16_t delta)
{
    SendEvent(MouseWheel, float(delta), 0, nullptr);
}

void cInterfaceObject::OnKeyDown(int scanCode)
{
    SendEvent(KeyDown, float(scanCode), 0, nullptr);
}

void cInterfaceObject::OnKeyUp(int scanCode)
{
    SendEvent(KeyUp, float(scanCode), 0, nullptr);
}

void cInterfaceObject::OnChar(int character)
{
    SendEvent(Char, float(character), 0, nullptr);
}

void cInterfaceObject::SetLocation(float x, float y)
{
    mX = x;
    mY = y;
    mDirty = true;
}

// Stores the height as given, without the aspect rule of SetSize.
void cInterfaceObject::SetRect(float x, float y, float width, float height)
{
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
    mDirty = true;
}

void cInterfaceObject::SetSize(float width, float height)
{
    if (height <= 0.0f)
    {
        if (mWidth == 0.0f)
            return;
        // Uses the old width and height, so it must run before they are overwritten: 400 x 200
        // resized to width 200 gets height 200 / 400 * 200 = 100. The test above prevents a
        // division by zero.
        height = width / mWidth * mHeight;
    }
    mWidth = width;
    mHeight = height;
    mDirty = true;
}

void cInterfaceObject::SetEnabled(bool enabled)
{
    if (mEnabled != enabled)
    {
        mEnabled = enabled;
        mDirty = true;
    }
}

void cInterfaceObject::SetFocus(bool focus)
{
    mFocused = focus;
    cInterface* gui = cInterface::GetInstance();
    if (!gui)
        return;
    cInterfaceObject* current = gui->GetFocusedWidget();
    if (focus)
    {
        // The nested call takes the false branch, clearing the old widget's flag and the layer's
        // pointer, so it goes no deeper. The new pointer is stored afterwards.
        if (current && current != this && current->IsFocused())
            current->SetFocus(false);
        gui->StoreFocusedWidget(this);
    }
    else if (current == this)
        gui->StoreFocusedWidget(nullptr);
}

void cInterfaceObject::MoveTo(float x, float y, float duration, float delay, int32_t easing,
                              bool hideWhenDone)
{
    // The start is the current position, so a call during a running move continues from where the
    // widget is.
    mMove.fromX = mX;
    mMove.fromY = mY;
    mMove.toX = x;
    mMove.toY = y;
    mMove.elapsed = 0.0f;
    mMove.duration = duration;
    mMove.delay = delay;
    mMove.easing = easing;
    mHideWhenDone = hideWhenDone;
    // A frozen widget gets no updates, so its tween would never advance.
    if (!hideWhenDone)
        SetFrozen(false);
    if (duration == 0.0f && delay == 0.0f)
    {
        mX = x;
        mY = y;
        mDirty = true;
        mMove.easing = None;
        mHideWhenDone = false;
    }
}

void cInterfaceObject::SizeTo(float width, float height, float duration, int32_t easing)
{
    mSize.fromWidth = mWidth;
    mSize.fromHeight = mHeight;
    mSize.toWidth = width;
    // A target without height keeps the aspect of the size the tween starts from.
    if (height <= 0.0f && mWidth != 0.0f)
        height = width / mWidth * mHeight;
    mSize.toHeight = height;
    mSize.elapsed = 0.0f;
    mSize.duration = duration;
    mSize.easing = easing;
    // StepSize ignores a duration of 0, so the size has to be applied here.
    if (duration == 0.0f)
        SetSize(width, height);
}

void cInterfaceObject::FinishMoves()
{
    // A move still waiting for its delay also counts and goes straight to its target. Size tweens
    // are left running.
    if (mMove.duration != 0.0f)
    {
        mX = mMove.toX;
        mY = mMove.toY;
        mDirty = true;
    }
    mMove.duration = mMove.elapsed = mMove.delay = 0.0f;
    mMove.easing = None;
    mHideWhenDone = false;
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        cModule* child = GetChild(i);
        if (child->GetType() == "BODY")
            continue;
        if (auto* widget = dynamic_cast<cInterfaceObject*>(child))
            widget->FinishMoves();
    }
}

cInterfaceObject* cInterfaceObject::HitTest(float x, float y)
{
    // The widget's own area is tested first, so a child reaching outside it cannot be hit there.
    if (!IsInHitArea(x - mX, y - mY))
        return nullptr;
    if (!IsVisible() || IsFrozen())
        return nullptr;
    const float localX = x - mX, localY = y - mY;
    // Later children win where siblings overlap. Coordinates shift at each level: with this widget
    // at (100, 50) and a child at (20, 10), the point (130, 70) becomes (30, 20) here and (10, 10)
    // inside the child.
    for (int32_t i = GetChildCount() - 1; i >= 0; --i)
    {
        cModule* child = GetChild(i);
        if (child->GetType() == "BODY")
            continue;
        if (auto* widget = dynamic_cast<cInterfaceObject*>(child))
            if (cInterfaceObject* hit = widget->HitTest(localX, localY))
                return hit;
    }
    // Ignoring the mouse, the default, affects only the widget itself; its children were already
    // tried. The enabled flag plays no part here.
    return mIgnoreMouse ? nullptr : this;
}

cInterfaceObject* cInterfaceObject::GetParentWidget() const
{
    // The cast yields null both for a missing parent and for one that is not a widget, such as the
    // GUI layer.
    return dynamic_cast<cInterfaceObject*>(GetParent());
}
