// WidgetTest.cpp -- the widget base: one event per input, hit tests, tweens, sizes, drags, properties, focus
#include "GuiTestSupport.h"

#include "gui/cPanel.h"
#include "gui/cWindow.h"

#include <functional>

namespace
{
using guitest::EventLog;
using guitest::GuiTest;

// One input call and the line it must log. The second widget is the drag source in the two cases
// that need one.
struct InputCase
{
    std::function<void(cInterfaceObject&, cInterfaceObject&)> call; // (widget, other)
    std::string expected;
};

TEST_F(GuiTest, EveryInputOperationSendsExactlyOneEvent)
{
    cInterfaceObject widget, other;
    widget.SetName("W");
    other.SetName("O");
    // Without this OnDrag would send nothing and its case would fail.
    widget.SetDraggable(true);
    widget.SetRect(10, 10, 50, 50);
    const InputCase cases[] = {
        {[](auto& w, auto&) { w.OnMouseMove(3.5f, 4.0f); }, "W move 3.5 4"},
        {[](auto& w, auto&) { w.OnMouseEnter(); }, "W enter"},
        {[](auto& w, auto&) { w.OnMouseLeave(); }, "W leave"},
        {[](auto& w, auto&) { w.OnMouseDown(2); }, "W down 2"},
        {[](auto& w, auto&) { w.OnMouseUp(1); }, "W up 1"},
        {[](auto& w, auto&) { w.OnClick(0); }, "W click 0"},
        {[](auto& w, auto&) { w.OnDoubleClick(); }, "W dblclick"},
        {[](auto& w, auto&) { w.OnDrag(5, -3); }, "W drag 5 -3"},
        {[](auto& w, auto& o) { w.OnDragOver(&o); }, "W dragover O"},
        {[](auto& w, auto& o) { w.OnDrop(&o); }, "W drop O"},
        {[](auto& w, auto&) { w.OnMouseWheel(-120); }, "W wheel -120"},
        {[](auto& w, auto&) { w.OnKeyDown(184); }, "W keydown 184"},
        {[](auto& w, auto&) { w.OnKeyUp(1); }, "W keyup 1"},
        {[](auto& w, auto&) { w.OnChar(233); }, "W char 233"},
    };
    for (const InputCase& c : cases)
    {
        // The first call runs with no handler, to show that an input nobody listens to is
        // harmless. The second runs with a fresh log.
        widget.SetEventHandler(nullptr);
        c.call(widget, other);
        EventLog log;
        widget.SetEventHandler(&log);
        c.call(widget, other);
        // Comparing the whole list catches a missing event and a second one alike.
        EXPECT_EQ(log.lines, std::vector<std::string>{c.expected});
    }
    // The fixture's own log was never set as handler here, so nothing may reach it.
    EXPECT_TRUE(events.lines.empty());
}

TEST_F(GuiTest, EventsCarryTheWidgetsEventId)
{
    // Keeps only code and id, as this test is about the id that goes along with the event.
    struct IdLog : cEventHandler
    {
        void OnEvent(cInterfaceObject*, int code, int id, float, float, cInterfaceObject*) override
        {
            got.push_back({code, id});
        }
        std::vector<std::pair<int, int>> got;
    } log;
    cInterfaceObject widget;
    // -1 means that no id has been set.
    EXPECT_EQ(widget.GetEventId(), -1);
    widget.SetEventId(42);
    widget.SetEventHandler(&log);
    widget.OnClick(0);
    EXPECT_EQ(log.got, (std::vector<std::pair<int, int>>{{Click, 42}}));
}

TEST_F(GuiTest, HitTestCountsEdgesAndSkipsHiddenSubtreesAndIgnoredWidgets)
{
    cInterfaceObject parent;
    parent.SetRect(100, 100, 200, 100);
    auto* child = new cInterfaceObject();
    child->SetName("Child");
    // The rectangle is relative to the parent, so on screen the child covers 250 to 350 across and
    // 150 to 250 down, while the parent ends at 300 and 200.
    child->SetRect(150, 50, 100, 100); // reaches past the parent's right edge
    child->SetIgnoreMouse(false);
    child->AttachTo(&parent);
    // The child does not reach this point, so only the parent could answer, and it still ignores
    // the mouse.
    EXPECT_EQ(parent.HitTest(110, 110), nullptr) << "the parent ignores the mouse itself";
    parent.SetIgnoreMouse(false);
    // Where both are hit, the child wins over its parent.
    EXPECT_EQ(parent.HitTest(300, 200), child) << "the bottom right corner belongs to both";
    EXPECT_EQ(parent.HitTest(100, 100), &parent);
    EXPECT_EQ(parent.HitTest(99.9f, 100), nullptr);
    // The point is on the child's right edge but 50 units past the parent, which cuts the search
    // off before the child is asked.
    EXPECT_EQ(parent.HitTest(350, 160), nullptr) << "a child outside its parent cannot be hit";
    // A frozen child is passed over and the point falls through to the parent behind it.
    child->SetFrozen(true);
    EXPECT_EQ(parent.HitTest(260, 160), &parent);
    // The child is active again, so the null result below comes from the hidden parent alone.
    child->SetFrozen(false);
    parent.SetVisible(false);
    EXPECT_EQ(parent.HitTest(260, 160), nullptr);
}

TEST_F(GuiTest, MoveToJumpsEasesAndHops)
{
    cInterfaceObject w;
    // The arguments are target, duration, delay, easing and whether to hide at the end. With no
    // duration and no delay the widget is there before any Update.
    w.MoveTo(100, 200, 0, 0, Linear, false);
    EXPECT_EQ(w.GetX(), 100);
    EXPECT_EQ(w.GetY(), 200);
    EXPECT_FALSE(w.IsMoving());

    // Halfway, EaseOut has covered 1 - 0.5 * 0.5 = 0.75 of the way and EaseIn 0.5 * 0.5 = 0.25.
    // Hop moves evenly but is lifted by 600, upward being negative y. None stays at the start
    // until the move ends.
    struct
    {
        int32_t easing;
        float x, y; // at half time, moving from (0, 0) to (100, 200)
    } const cases[] = {
        {Linear, 50, 100}, {EaseOut, 75, 150}, {EaseIn, 25, 50}, {Hop, 50, 100 - 600}, {None, 0, 0}};
    for (const auto& c : cases)
    {
        w.SetLocation(0, 0);
        w.MoveTo(100, 200, 1.0f, 0, c.easing, false);
        w.Update(0.5f, 0.5f);
        EXPECT_NEAR(w.GetX(), c.x, 1e-3f) << "easing " << c.easing;
        EXPECT_NEAR(w.GetY(), c.y, 1e-3f) << "easing " << c.easing;
        // Runs past the duration, after which each easing must be exactly on the target, with no
        // remainder.
        w.Update(0.6f, 0.6f);
        EXPECT_EQ(w.GetX(), 100);
        EXPECT_EQ(w.GetY(), 200);
        EXPECT_FALSE(w.IsMoving());
    }
}

TEST_F(GuiTest, AMoveThatHidesFreezesExactlyWhenItEnds)
{
    cInterfaceObject w;
    w.SetFrozen(true);
    w.MoveTo(10, 0, 1.0f, 0, Linear, true);
    EXPECT_TRUE(w.IsFrozen()) << "a hiding move leaves the frozen flag";
    w.SetFrozen(false);
    // 0.25 is exact in binary, so four steps make exactly 1.0. A step such as 0.1 would leave the
    // comparison to rounding.
    for (int i = 0; i < 4; ++i)
        w.Update(0.25f, 0.25f);
    EXPECT_FALSE(w.IsFrozen()) << "elapsed 1.0 does not exceed the duration yet";
    // The move ends only when the elapsed time is greater than the duration, so it takes this
    // fifth step to freeze.
    w.Update(0.25f, 0.25f);
    EXPECT_TRUE(w.IsFrozen());
    w.MoveTo(20, 0, 1.0f, 0, Linear, false);
    EXPECT_FALSE(w.IsFrozen()) << "any other move unfreezes at once";
}

TEST_F(GuiTest, FinishMovesEndsTheMovesOfTheSubtreeWithoutFreezing)
{
    cInterfaceObject parent;
    auto* child = new cInterfaceObject();
    child->AttachTo(&parent);
    parent.MoveTo(50, 60, 2.0f, 0, EaseOut, true);
    // The child's move is still waiting out its delay; finishing must take it to its target all
    // the same.
    child->MoveTo(5, 6, 2.0f, 1.0f, Linear, true);
    parent.FinishMoves();
    EXPECT_EQ(parent.GetX(), 50);
    EXPECT_EQ(child->GetY(), 6);
    EXPECT_FALSE(parent.IsFrozen());
    EXPECT_FALSE(child->IsFrozen());
    // Goes well past the old duration, to show that the pending hide was dropped along with the
    // move.
    parent.Update(3.0f, 3.0f);
    EXPECT_FALSE(parent.IsFrozen()) << "the finished move freezes nothing later either";
}

TEST_F(GuiTest, ADelayedMoveStartsAdvancingInTheFourthFrame)
{
    cInterfaceObject w;
    w.MoveTo(100, 0, 1.0f, 0.5f, Linear, false);
    // After three frames 0.6 has passed and the delay of 0.5 is over, but the frame that ends it
    // does not advance the move, and the 0.1 left over is not carried on.
    for (int frame = 1; frame <= 3; ++frame)
    {
        w.Update(0.2f, 0.2f);
        EXPECT_EQ(w.GetX(), 0) << "frame " << frame;
    }
    w.Update(0.2f, 0.2f);
    // The fourth frame counts in full: 0.2 of the way to 100.
    EXPECT_NEAR(w.GetX(), 20, 1e-3f);

    cInterfaceObject still;
    still.MoveTo(100, 0, 0, 0.5f, Linear, false);
    still.Update(1.0f, 1.0f);
    EXPECT_EQ(still.GetX(), 0) << "a move of no duration after a delay does not move";
}

TEST_F(GuiTest, SetSizeWithoutHeightKeepsTheAspect)
{
    cInterfaceObject w;
    w.SetSize(100, 50);
    // A height of 0 or less asks for the old proportions: 100 x 50 at width 200 becomes 200 x 100.
    w.SetSize(200, 0);
    EXPECT_EQ(w.GetWidth(), 200);
    EXPECT_EQ(w.GetHeight(), 100);
    // A width of 0 is stored as it is when a height is given.
    w.SetSize(0, 30);
    // There is no ratio to take from a width of 0, so the call is dropped as a whole, the new
    // width included.
    w.SetSize(40, -1);
    EXPECT_EQ(w.GetWidth(), 0) << "with width 0 nothing changes";
    EXPECT_EQ(w.GetHeight(), 30);

    w.SetSize(100, 100);
    // The missing height is worked out for the tween too: from 100 x 100 to 300 x 300, so the
    // width is 200 halfway.
    w.SizeTo(300, 0, 1.0f, Linear);
    w.Update(0.5f, 0.5f);
    EXPECT_NEAR(w.GetWidth(), 200, 1e-3f);
    w.Update(0.6f, 0.6f);
    EXPECT_EQ(w.GetWidth(), 300);
    EXPECT_EQ(w.GetHeight(), 300);
}

TEST_F(GuiTest, DraggingKeepsTheWidgetInsideItsParent)
{
    cInterfaceObject parent;
    parent.SetRect(0, 0, 400, 300);
    auto* w = new cInterfaceObject();
    w->SetName("W");
    w->AttachTo(&parent);
    w->SetRect(10, 10, 100, 100);
    w->SetEventHandler(&events);
    w->OnDrag(50, 50);
    EXPECT_TRUE(events.lines.empty()) << "not draggable: no move, no event";
    EXPECT_EQ(w->GetX(), 10);
    w->SetDraggable(true);
    // Unlimited, the widget would go to (510, -30). It is held at 400 - 100 = 300 across and at 0
    // down.
    w->OnDrag(500, -40);
    EXPECT_EQ(w->GetX(), 300);
    EXPECT_EQ(w->GetY(), 0);
    // The event reports the distance asked for, not the shorter one the widget moved.
    EXPECT_EQ(events.lines, std::vector<std::string>{"W drag 500 -40"});

    cInterfaceObject top;
    gui->AddWidget(&top);
    top.SetRect(0, 0, 100, 100);
    top.SetDraggable(true);
    top.OnDrag(5000, 5000);
    EXPECT_EQ(top.GetX(), cInterface::GetGuiWidth() - 100) << "a top-level widget stays on the GUI screen";
    // 1100 plus the widget's own 100 makes a GUI screen 1200 units high.
    EXPECT_EQ(top.GetY(), 1100);
    // The widget is on the stack, so it is taken out of the GUI before its scope ends.
    gui->RemoveWidget(&top);
}

TEST_F(GuiTest, PositionAndSizeAreScriptProperties)
{
    auto* w = new cInterfaceObject();
    w->SetName("Box");
    gui->AddWidget(w);
    w->SetSize(100, 40);
    gInterpreter->ExecuteLine(gui, "Box/sp IPosition 12 34");
    // The property follows the same rule as SetSize: height 0 keeps 100 : 40, which gives 300 x
    // 120.
    gInterpreter->ExecuteLine(gui, "Box/sp Size 300 0");
    EXPECT_EQ(w->GetX(), 12);
    EXPECT_EQ(w->GetY(), 34);
    EXPECT_EQ(w->GetWidth(), 300);
    EXPECT_EQ(w->GetHeight(), 120);
    EXPECT_TRUE(w->IsDirty());
    // The second argument picks the component, 0 for x or width and 1 for y or height.
    EXPECT_EQ(w->GetProperty("IPosition", 1), 34);
    EXPECT_EQ(w->GetProperty("Size", 0), 300);
}

TEST_F(GuiTest, FocusMovesBetweenWidgets)
{
    cInterfaceObject a, b;
    // Neither widget was added to the GUI; focus works without that.
    a.SetFocus(true);
    EXPECT_EQ(gui->GetFocusedWidget(), &a);
    b.SetFocus(true);
    EXPECT_FALSE(a.IsFocused());
    EXPECT_EQ(gui->GetFocusedWidget(), &b);
    // Only the widget that has the focus can give it up, so a late unfocus does not take it from
    // its successor.
    a.SetFocus(false);
    EXPECT_EQ(gui->GetFocusedWidget(), &b) << "unfocusing another widget keeps the focus";
    gui->SetFocusedWidget(&a);
    EXPECT_TRUE(a.IsFocused());
    EXPECT_FALSE(b.IsFocused());
    gui->SetFocusedWidget(nullptr);
    EXPECT_FALSE(a.IsFocused());
    EXPECT_EQ(gui->GetFocusedWidget(), nullptr);
}

TEST_F(GuiTest, DrawFollowsThePositionAndRebuildsOnce)
{
    // Counts rebuilds and still does the base class's work.
    struct Counting : cInterfaceObject
    {
        void Rebuild() override
        {
            ++rebuilds;
            cInterfaceObject::Rebuild();
        }
        int rebuilds = 0;
    } w;
    w.SetLocation(30, 40);
    w.SetSize(10, 10);
    w.Draw(cMatrix(), 1);
    // The first draw rebuilt the new widget; with nothing changed since, the second must reuse the
    // result.
    w.Draw(cMatrix(), 1);
    EXPECT_EQ(w.rebuilds, 1);
    EXPECT_EQ(w.GetWorldPosition().x, 30);
    EXPECT_EQ(w.GetWorldPosition().y, 40);
}
} // namespace

namespace
{
TEST_F(GuiTest, AWindowCollapsesToItsCaptionBarAndRestoresInsideItsParent)
{
    cInterfaceObject parent;
    parent.SetRect(0, 0, 800, 600);
    auto* window = new cWindow();
    window->AttachTo(&parent);
    window->SetCaption("Tools");
    window->SetRect(100, 100, 400, 300);
    window->OnDoubleClick();
    // The double click folds the window to the caption's height and freezes the body, so the
    // contents take no part while it is collapsed.
    EXPECT_TRUE(window->IsCollapsed());
    EXPECT_EQ(window->GetHeight(), cWindow::kCaptionHeight);
    EXPECT_TRUE(window->GetBody()->IsFrozen());
    // The limit uses the current, collapsed height, so the caption can go lower than the open
    // window could.
    window->OnDrag(0, 500); // dragged low while collapsed
    EXPECT_EQ(window->GetY(), 600 - cWindow::kCaptionHeight);
    window->OnDoubleClick();
    EXPECT_FALSE(window->IsCollapsed());
    EXPECT_EQ(window->GetHeight(), 300);
    EXPECT_FALSE(window->GetBody()->IsFrozen());
    // The full height of 300 comes back first, and then y is pulled up to 600 - 300.
    EXPECT_EQ(window->GetY(), 300) << "restored, it is moved back inside its parent";
}
} // namespace
