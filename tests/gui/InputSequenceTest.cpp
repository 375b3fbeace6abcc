// InputSequenceTest.cpp -- pointer, wheel, key and character input reaching a widget tree, in order
#include "GuiTestSupport.h"

#include <cmath>
#include <sstream>

namespace
{
using guitest::GuiTest;

// A step: "move x y", "down b", "up b", "wheel d", "key k" / "unkey k" (a scan code held or let
// go), "char c", or "frame" (one GUI layer frame of 1/60 s).
struct SequenceCase
{
    // Printed when the case fails. The name of the generated test carries the index in kCases
    // instead, so a case inserted in the middle renumbers those after it.
    const char* name;
    // Run reads each text as a verb and up to two whole numbers. Both routes play the same list.
    std::vector<const char*> steps;
    // The complete recording, compared as a whole: an extra event fails the case just as a missing
    // or misplaced one does.
    std::vector<std::string> expected;
};

// The tree: A (100, 100, 200 x 100, focusable) with its child A1 (10, 10, 40 x 40); B (400, 100,
// 200 x 100); C (700, 100, 200 x 100, disabled); D (100, 400, 100 x 100, draggable).
const SequenceCase kCases[] = {
    {"hover moves between widgets",
     {"move 200 150", "frame", "move 450 150", "frame", "move 1000 1000", "frame"},
     {"A enter", "A move 100 50", "A leave", "B enter", "B move 50 50", "B leave"}},
    {"press and release between frames give down, up and click in the next frame",
     {"move 200 150", "frame", "down 0", "up 0", "frame"},
     {"A enter", "A move 100 50", "A down 0", "A up 0", "A click 0"}},
    {"a child inside its parent is hit first, in its own units",
     {"move 130 130", "frame", "down 2", "up 2", "frame"},
     {"A1 enter", "A1 move 20 20", "A1 down 2", "A1 up 2", "A1 click 2"}},
    {"the right and bottom edges belong to the widget",
     {"move 300 200", "frame"},
     {"A enter", "A move 200 100"}},
    {"release over another widget drops there and clicks nothing",
     {"move 200 150", "frame", "down 0", "frame", "move 450 150", "frame", "up 0", "frame"},
     {"A enter", "A move 100 50", "A down 0", "A leave", "B enter", "B move 50 50", "B dragover A", "A up 0",
      "B drop A"}},
    {"a held pointer drags once it has moved more than 10 units, then once a frame by the movement",
     {"move 150 450", "frame", "down 0", "frame", "move 160 450", "frame", "move 161 450", "frame",
      "move 171 455", "frame", "up 0", "frame"},
     {"D enter", "D move 50 50", "D down 0", "D move 60 50", "D move 61 50", "D drag 11 0", "D move 60 55",
      "D drag 10 5", "D up 0", "D click 0"}},
    {"a second press before the first click is delivered is a double click",
     {"move 200 150", "frame", "down 0", "up 0", "down 0", "up 0", "frame", "frame"},
     {"A enter", "A move 100 50", "A down 0", "A up 0", "A dblclick"}},
    {"a second press after the first click was delivered is another click",
     {"move 200 150", "frame", "down 0", "up 0", "frame", "down 0", "up 0", "frame"},
     {"A enter", "A move 100 50", "A down 0", "A up 0", "A click 0", "A down 0", "A up 0", "A click 0"}},
    {"the wheel goes to the hovered widget at once",
     {"move 450 150", "frame", "wheel 120", "wheel -240"},
     {"B enter", "B move 50 50", "B wheel 120", "B wheel -240"}},
    {"without focus keys go to every top-level widget from the last down, characters too",
     {"key 30", "frame", "frame", "unkey 30", "frame", "char 97"},
     {"D keydown 30", "C keydown 30", "B keydown 30", "A keydown 30", "D keyup 30", "C keyup 30",
      "B keyup 30", "A keyup 30", "D char 97", "C char 97", "B char 97", "A char 97"}},
    {"a click on a focusable widget focuses it: keys and characters go there alone",
     {"move 200 150", "frame", "down 0", "up 0", "frame", "key 57", "frame", "unkey 57", "frame", "char 65"},
     {"A enter", "A move 100 50", "A down 0", "A up 0", "A click 0", "A keydown 57", "A keyup 57",
      "A char 65"}},
    {"a disabled widget is hovered but neither pressed nor released",
     {"move 750 150", "frame", "down 0", "up 0", "frame", "frame"},
     {"C enter", "C move 50 50"}},
};

// How the steps reach the GUI layer.
enum class Route
{
    Script,   // the GUI layer's script commands (characters straight to the layer)
    Platform, // system events through the shell's window procedure
};

// Plays each case once per route against one expected list, so script commands and system events
// must lead to the same widget events. The parameter is the route and the index into kCases.
class InputSequence : public GuiTest, public ::testing::WithParamInterface<std::tuple<Route, int>>
{
  protected:
    // Must run before the first step. A1's rectangle is relative to A, so it covers 110 to 150 on
    // the screen in both directions, and a pointer at (130, 130) is reported to it as (20, 20).
    void BuildTree()
    {
        // The order of adding shows in the results: without focus the key cases expect D, C, B, A,
        // the reverse of this order.
        cInterfaceObject* a = AddWidget("A", 100, 100, 200, 100);
        a->SetFocusable(true);
        // As a child, A1 is attached to A and not added to the layer itself, which is why the key
        // cases without focus expect no line from it.
        AddWidget("A1", 10, 10, 40, 40, a);
        AddWidget("B", 400, 100, 200, 100);
        AddWidget("C", 700, 100, 200, 100)->SetEnabled(false);
        // The drag case presses D at (150, 450). Moving to x 160 is exactly 10 units and gives no
        // drag; x 161 gives "drag 11 0", the whole way since the press; (171, 455) then gives
        // "drag 10 5", the way since the frame before.
        AddWidget("D", 100, 400, 100, 100)->SetDraggable(true);
    }

    // Only queues the event; the next "frame" step pumps it, so a press and a release without a
    // frame between them arrive together. Run passes 0, 0 as the position of a button, yet the
    // cases expect the press on the widget of the last move: a button event must not move the
    // pointer.
    void PushMouse(uint32_t type, int x, int y, uint8_t button)
    {
        SDL_Event e = {};
        e.type = type;
        if (type == SDL_MOUSEMOTION)
        {
            e.motion.windowID = WindowId();
            e.motion.x = x;
            e.motion.y = y;
        }
        else
        {
            e.button.windowID = WindowId();
            // The steps count buttons from 0 as left, middle, right, while SDL counts from 1.
            // "down 2" goes out as the right button and has to come back from the window procedure
            // as 2.
            e.button.button = button == 0   ? SDL_BUTTON_LEFT
                              : button == 1 ? SDL_BUTTON_MIDDLE
                                            : SDL_BUTTON_RIGHT;
            e.button.x = x;
            e.button.y = y;
        }
        // SDL copies the event into its queue, so the local variable may go out of scope.
        SDL_PushEvent(&e);
    }

    // Performs one step. Moves, buttons, wheel and characters depend on the route; held keys do
    // not, because both routes read them from gHeldKeys through the keyboard hook. That array has
    // 256 entries, so a key step needs a code from 0 to 255. FAIL() leaves only this function, and
    // the steps after an unknown one still run.
    void Run(const char* step, Route route)
    {
        std::istringstream in(step);
        std::string verb;
        // The zeros matter: once the text is used up, extraction leaves its variable untouched.
        // "down 0" sets a and never writes b, and "frame" writes neither.
        int a = 0, b = 0;
        in >> verb >> a >> b;
        const bool script = route == Route::Script;
        auto line = [&](const std::string& text) { gInterpreter->ExecuteLine(gui, text.c_str()); };
        if (verb == "frame")
        {
            // The queued events have to reach the shell before the layer's frame, or their effects
            // would show one frame later than on the script route, where the commands have already
            // run.
            if (!script)
                Pump();
            Frame();
        }
        else if (verb == "key" || verb == "unkey")
            guitest::gHeldKeys[a] = verb == "key";
        else if (verb == "move")
            script ? line("mousemove " + std::to_string(a) + " " + std::to_string(b))
                   : PushMouse(SDL_MOUSEMOTION, a, b, 0);
        else if (verb == "down")
            script ? line("mousedown " + std::to_string(a))
                   : PushMouse(SDL_MOUSEBUTTONDOWN, 0, 0, uint8_t(a));
        else if (verb == "up")
            script ? line("mouseup " + std::to_string(a)) : PushMouse(SDL_MOUSEBUTTONUP, 0, 0, uint8_t(a));
        else if (verb == "wheel")
        {
            if (script)
                line("mousewheel " + std::to_string(a));
            else
            {
                SDL_Event e = {};
                e.type = SDL_MOUSEWHEEL;
                e.wheel.windowID = WindowId();
                // SDL counts wheel steps where the script command takes 120 units for each: 120
                // becomes 1 and -240 becomes -2. Whole-number division turns less than 120 into 0,
                // so use multiples of 120.
                e.wheel.y = a / 120;
                SDL_PushEvent(&e);
                // Pumped here and not at the next frame, because the wheel case ends without one
                // and expects its events at once.
                Pump();
            }
        }
        else if (verb == "char")
        {
            if (script)
                gui->OnChar(a);
            else
            {
                SDL_Event e = {};
                e.type = SDL_TEXTINPUT;
                e.text.windowID = WindowId();
                // SDL delivers text as UTF-8 and only one byte is filled in, so a "char" step
                // should stay within ASCII, such as 97 for 'a'.
                e.text.text[0] = char(a);
                SDL_PushEvent(&e);
                Pump();
            }
        }
        else
            FAIL() << "unknown step " << step;
    }
};

TEST_P(InputSequence, DeliversTheEventsInOrder)
{
    const auto [route, index] = GetParam();
    const SequenceCase& c = kCases[index];
    BuildTree();
    for (const char* step : c.steps)
        Run(step, route);
    EXPECT_EQ(events.lines, c.expected) << c.name;
}

// Twelve cases on two routes make 24 tests, Script0 to Script11 and Platform0 to Platform11.
INSTANTIATE_TEST_SUITE_P(Cases, InputSequence,
                         ::testing::Combine(::testing::Values(Route::Script, Route::Platform),
                                            ::testing::Range(0, int(std::size(kCases)))),
                         [](const auto& info)
                         {
                             // Googletest wants unique names of letters, digits and underscores,
                             // which rules out the sentences in SequenceCase::name.
                             return std::string(std::get<0>(info.param) == Route::Script ? "Script"
                                                                                         : "Platform") +
                                    std::to_string(std::get<1>(info.param));
                         });

TEST_F(GuiTest, WhileTheConsoleIsOpenKeysAndCharactersReachNoWidgetAndEscapeClosesIt)
{
    AddWidget("A", 100, 100, 200, 100);
    gConsoleLog.SetConsoleOpen(true);
    gui->OnChar('l');
    gui->OnChar('s');
    EXPECT_STREQ(gConsoleLog.GetCommandLine().CStr(), "ls") << "characters go to the console's line";
    // Key 30 goes down while the console is open and stays down until after it has closed, so the
    // release falls on the other side of the change.
    guitest::gHeldKeys[30] = 1;
    Frame();
    guitest::gHeldKeys[platform::kKeyEscape] = 1;
    Frame();
    EXPECT_FALSE(gConsoleLog.IsConsoleOpen());
    // Closing by Escape also drops the "ls" typed so far.
    EXPECT_STREQ(gConsoleLog.GetCommandLine().CStr(), "");
    EXPECT_TRUE(events.lines.empty());
    // Held keys are tracked meanwhile: letting go after the console closed reaches the widgets.
    guitest::gHeldKeys[30] = 0;
    Frame();
    // Escape is still held in this last frame, yet A gets no "keydown" for it: the layer saw it go
    // down while the console was open.
    EXPECT_EQ(events.lines, std::vector<std::string>{"A keyup 30"});
}

TEST_F(GuiTest, TheBottomWidgetGetsNoKeysOrCharactersByBroadcast)
{
    cInterfaceObject* a = AddWidget("A", 0, 0, 10, 10);
    // Moves A below the layer's bottom fader, which otherwise holds index 0, the one place that
    // the broadcast leaves out.
    a->SetDrawOrder(-5);
    gui->SortWidgets();
    // An assertion that stops the test, since silence from A proves nothing unless A really is the
    // bottom widget.
    ASSERT_EQ(gui->GetWidget(0), a);
    guitest::gHeldKeys[28] = 1;
    Frame();
    gui->OnChar('x');
    EXPECT_TRUE(events.lines.empty());
}

TEST_F(GuiTest, FrozenAndHiddenWidgetsAreNotHit)
{
    AddWidget("A", 100, 100, 200, 100)->SetFrozen(true);
    cInterfaceObject* b = AddWidget("B", 100, 100, 200, 100);
    b->SetDrawOrder(900); // under A
    gui->SortWidgets();
    gui->SetMousePixel(150, 150);
    Frame();
    EXPECT_EQ(gui->PickWidget(true), b) << "a frozen widget lets the pointer through";
    b->SetVisible(false);
    // A still covers the point but is frozen, and B is now hidden, so nothing is left to hit.
    EXPECT_EQ(gui->PickWidget(true), nullptr);
}

// The layer never keeps a widget that has gone: no event reaches it afterwards.
TEST_F(GuiTest, DeletingTheHoveredPressedOrFocusedWidgetClearsThem)
{
    cInterfaceObject* a = AddWidget("A", 100, 100, 200, 100);
    a->SetFocusable(true);
    cInterfaceObject* a1 = AddWidget("A1", 10, 10, 40, 40, a);
    AddWidget("B", 400, 100, 200, 100);
    // A point in A but outside A1, so that the click focuses A itself.
    gui->SetMousePixel(200, 150);
    Frame();
    gui->OnMouseDown(0);
    gui->OnMouseUp(0);
    Frame();
    ASSERT_EQ(gui->GetFocusedWidget(), a);
    // Inside A1, which covers 110 to 150: the child becomes hovered and then pressed while its
    // parent keeps the focus. Deleting A therefore has to clear all three.
    gui->SetMousePixel(120, 120);
    Frame();
    ASSERT_EQ(gui->GetHoveredWidget(), a1);
    gui->OnMouseDown(0);
    delete a; // the pressed and hovered child goes with it
    EXPECT_EQ(gui->GetHoveredWidget(), nullptr);
    EXPECT_EQ(gui->GetPressedWidget(), nullptr);
    EXPECT_EQ(gui->GetFocusedWidget(), nullptr);
    EXPECT_EQ(gui->GetWidgetCount(), 6) << "five of the toolkit's own and B: A is not left in the list";
    gui->OnMouseUp(0);
    guitest::gHeldKeys[30] = 1;
    Frame();
    gui->OnMouseWheel(120);
    // With the focus gone the key is broadcast again and reaches B. The wheel finds no widget of
    // the tree under the pointer, so the key stays the last line.
    EXPECT_EQ(events.lines.back(), "B keydown 30");
}

TEST_F(GuiTest, RemovingAWidgetFromTheLayerForgetsItsSubtreeAsDropTarget)
{
    cInterfaceObject* a = AddWidget("A", 100, 100, 200, 100);
    cInterfaceObject* b = AddWidget("B", 400, 100, 200, 100);
    cInterfaceObject* b1 = AddWidget("B1", 10, 10, 50, 50, b);
    gui->SetMousePixel(200, 150);
    Frame();
    gui->OnMouseDown(0);
    gui->SetMousePixel(420, 120);
    Frame();
    gui->OnMouseUp(0); // a drop on B1 is pending
    // Drops the lines of the hover and the press, leaving only what arrives after the removal.
    events.lines.clear();
    // The pending target is B1, but its parent B is removed, so the layer has to look through the
    // whole subtree. A still gets its release, without the drop that would normally follow.
    gui->RemoveWidget(b);
    Frame();
    EXPECT_EQ(events.lines, std::vector<std::string>{"A up 0"});
    EXPECT_EQ(b1->GetParent(), b);
    EXPECT_EQ(a->GetParent(), gui);
    // Out of the layer, B is the test's to delete; B1 goes with it.
    delete b;
}

TEST_F(GuiTest, ScriptArgumentsOutOfRangeAreClampedNotWrapped)
{
    AddWidget("A", 0, 0, 100, 100);
    // Neither value fits into 32 bits. The signs are checked below because a wrapped number could
    // come out on the wrong side of zero.
    gInterpreter->ExecuteLine(gui, "mousemove 1e12 -1e12");
    // A range of 0 must not turn the position into infinity or NaN.
    gInterpreter->ExecuteLine(gui, "mousemax 0 0");
    Frame();
    const cVector3 p = gui->GetMousePosition();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_GT(p.x, 0.0f);
    EXPECT_LT(p.y, 0.0f);
}
} // namespace
