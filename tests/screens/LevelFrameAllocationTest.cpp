// LevelFrameAllocationTest.cpp -- a running level's frames, with the HUD and the draw, allocate nothing
#include "HudTestSupport.h"

#include "kernel/cInterpreter.h"
#include "support/AllocationCounter.h"

#if TIDEWYN_COUNTS_ALLOCATIONS
namespace
{
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kButtonDown = 3;

// A level of our data set played as the game plays it: its update, its bodies queued, then the
// renderer's frame, in which the GUI layer updates and queues the HUD.
class LevelFrame : public hudtest::HudTest
{
  protected:
    void SetUp() override
    {
        hudtest::HudTest::SetUp();
        // The device's call log is the test's record of calls: it grows by every call.
        static_cast<platform::recording::RecordingDevice*>(Renderer()->GetDevice())->SetCallLog(false);
        root.SetName("Root");
        root.SetType("ROOT");
        gInterpreter->SetRoot(&root);
        live = std::make_unique<cLevel>();
        live->SetName("Level");
        live->AttachTo(&root);
        live->Initialise();
        cGameTestAccess::Set(*game, hud, menu, live.get());
    }
    void TearDown() override
    {
        cGameTestAccess::Set(*game, hud, menu, level);
        live.reset();
        gInterpreter->SetRoot(nullptr);
        hudtest::HudTest::TearDown();
    }

    // Frames of the level; its first words are pressed away as soon as they take a press.
    void Play(int32_t frames)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            if (live->IsInDialogue() && live->GetSayGuard() == 0.0f)
                live->OnEvent(nullptr, kButtonDown, 0, 800.0f, 600.0f, nullptr);
            live->Update(kFrame, kFrame);
            static_cast<cBody*>(live.get())->Draw(cMatrix::Identity(), 1);
            Renderer()->RenderFrame(kFrame);
        }
    }

    cModule root;
    std::unique_ptr<cLevel> live;
};
} // namespace

// The quest level with its layout's orbels at rest, the launcher loaded and the level's clock running
// (two whole seconds, so that the HUD's time changes twice), after its tutorial line has come up.
TEST_F(LevelFrame, ARunningLevelFrameAllocatesNothing)
{
    live->Load("level_1_02", false);
    live->StartScene();
    hud->SetMode(cGameInterface::kModeLevelStart);
    Play(480);
    ASSERT_TRUE(live->IsStarted());
    ASSERT_FALSE(live->IsEnding());
    ASSERT_EQ(hud->GetMode(), cGameInterface::kModePlaying);
    ASSERT_NE(live->GetLoadedOrbel(), nullptr);

    AllocationCounter::Start();
    Play(120);
    EXPECT_EQ(AllocationCounter::Stop(), 0);
}
#endif
