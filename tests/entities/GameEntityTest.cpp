// GameEntityTest.cpp -- game entities: definitions, properties, stages, moves, fades, sizes, removal
// timers and the saved state
#include "GameEntityTestSupport.h"

#include <cmath>

#include "entities/ceDetectorSphere.h"
#include "entities/EntitySprites.h"
#include "graphics/cSprite.h"
#include "graphics/cTexture.h"

namespace
{

// Checks how game entities are built from definition scripts and how their properties, moves,
// fades, sizes and removal then behave. SetUp writes the definitions, and Spawn turns one into an
// entity in the level, registers it in its groups and gives it the parts its type calls for. Tests
// then call the entity directly, or step it with Update for one entity alone and Frames for the
// whole level. Entities find the current level through SetPlayScreens, so a test that swaps the
// level must put it back.
class GameEntity : public entitytest::GameEntityTest
{
  protected:
    void SetUp() override
    {
        GameEntityTest::SetUp();
        // The ground centre is half of the picture's displayed 96 x 48, so the expected image
        // offset is simply its negative, (-48, -24).
        Definition("hidden/snail",
                   {"sp \"Image\" \"hidden/snail\"", "sp \"Type\" \"hidden\"", "sp \"HiddenGroup\" 3",
                    "sp \"Size\" 96", "sp \"GroundCenter\" 48 24 0", "sp \"Clickable\" 1"});
        Definition("hidden/held",
                   {"sp \"Image\" \"hidden/snail\"", "sp \"Type\" \"hidden\"", "sp \"HiddenGroup\" 17"});
        Definition("hidden/glint", {"sp \"Image\" \"particles/blob_01\"", "sp \"Type\" \"hidden\"",
                                    "sp \"HiddenGroup\" 52", "sp \"Size\" 48"});
        Definition("hidden/chest", {"sp \"Image\" \"hidden/chest_a\"", "sp \"Type\" \"hidden\"",
                                    "sp \"HiddenGroup\" 200", "sp \"Size\" 160"});
        Definition("hidden/star",
                   {"sp \"Image\" \"controls/ho_star\"", "sp \"Type\" \"collectible\"", "sp \"Size\" 80"});
        Definition("hidden/blank", {"sp \"Type\" \"hidden\"", "sp \"HiddenGroup\" 4"});
        Definition("controls/ho_star", {"sp \"Image\" \"controls/ho_star\"", "sp \"Type\" \"hidden\"",
                                        "sp \"HiddenGroup\" 101", "sp \"Size\" 64"});
        Definition("controls/image_sr", {"sp \"Type\" \"control\""});
        Definition("controls/bgview", {"sp \"Type\" \"control\"", "AddStage \"calm\"", "AddStage \"open\""});
        Definition("controls/image_water", {"sp \"Type\" \"control\""});
        // The type "image" matters to the fade test: such an entity passes its opacity on to its
        // picture as a fade.
        Definition("actors/plain", {"sp \"Image\" \"hidden/snail\"", "sp \"Type\" \"image\""});
    }
    bool In(const char* group, const cModule* m) { return gInterpreter->GetGroup(group)->HasMember(m); }
};

} // namespace

TEST_F(GameEntity, DefinitionsSetEntitiesUpByTypeAndGroup)
{
    struct Case
    {
        const char* definition;
        const char* group;
        bool image, glow, highlight, detector, waiting;
        float glowWidth;
    };
    // Rows give the definition, its group, then image, glow, highlight, detector, waiting and glow
    // width. The width counts only where a glow is expected. It is not one fixed multiple of
    // "Size": 48 gives 160, while 64 and 80 both give 96.
    const Case cases[] = {
        {"hidden/snail", "HOs", true, false, false, false, false, 0},
        {"hidden/held", "HOs", true, false, false, false, true, 0},
        {"hidden/glint", "HOs", true, true, false, false, false, 160},
        {"hidden/chest", "HOs", true, false, false, false, false, 0},
        {"controls/ho_star", "HOs", true, true, true, false, false, 96},
        {"hidden/star", "GameEntities", true, true, false, true, false, 96},
        {"controls/image_sr", "ImageSRs", false, false, false, false, false, 0},
        {"controls/bgview", "BGControls", false, false, false, false, false, 0},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        // The names follow the row order, and the checks after the loop fetch rows by them:
        // entity0 is the snail, entity2 the glint, entity5 the collectible and entity7 the control
        // with stages. Moving a row breaks those checks.
        const std::string name = "entity" + std::to_string(n++);
        ceGameEntity* e = Spawn(name, c.definition, 400, 300);
        ASSERT_NE(e, nullptr) << c.definition;
        EXPECT_EQ(e->GetDefinition(), c.definition);
        EXPECT_TRUE(In("GameEntities", e)) << c.definition;
        EXPECT_TRUE(In(c.group, e)) << c.definition;
        EXPECT_EQ(e->GetImage() != nullptr, c.image) << c.definition;
        EXPECT_EQ(e->GetGlow() != nullptr, c.glow) << c.definition;
        EXPECT_EQ(e->GetHighlight() != nullptr, c.highlight) << c.definition;
        EXPECT_EQ(e->GetDetector() != nullptr, c.detector) << c.definition;
        EXPECT_EQ(e->IsWaiting(), c.waiting) << c.definition;
        if (c.glow)
        {
            EXPECT_FLOAT_EQ(e->GetGlow()->GetWidth(), c.glowWidth) << c.definition;
        }
    }
    // A hidden object waits 0.5 to 2.5 s and fades in over 1 to 10 s; glints and bubbles at once.
    ceGameEntity* snail = Child<ceGameEntity>("entity0");
    EXPECT_GE(snail->GetDelay(), 0.5f);
    EXPECT_LT(snail->GetDelay(), 2.5f);
    EXPECT_GE(snail->GetFadeDuration(), 1.0f);
    EXPECT_LT(snail->GetFadeDuration(), 10.0f);
    EXPECT_FLOAT_EQ(Child<ceGameEntity>("entity2")->GetFadeDuration(), 0.0f);
    EXPECT_EQ(Child<ceGameEntity>("entity7")->GetStageCount(), 2);
    // The sensor hangs on the level and not on the collectible, which only borrows it. Its radius
    // is 0.4 of the size: 80 gives 32.
    EXPECT_EQ(Child<ceGameEntity>("entity5")->GetDetector()->GetParent(), level.get());
    EXPECT_FLOAT_EQ(Child<ceGameEntity>("entity5")->GetDetector()->GetRadius(), 32.0f);
    // The image: the picture "Size" wide, its ground centre on the entity.
    EXPECT_FLOAT_EQ(snail->GetImage()->GetWidth(), 96.0f);
    // Only the width is set by "Size". The height follows from the picture's proportions of two to
    // one.
    EXPECT_FLOAT_EQ(snail->GetImage()->GetHeight(), 48.0f);
    EXPECT_FLOAT_EQ(snail->GetImage()->GetPosition().x, -48.0f);
    EXPECT_FLOAT_EQ(snail->GetImage()->GetPosition().y, -24.0f);
    EXPECT_TRUE(snail->IsClickable());
}

TEST_F(GameEntity, CatalogueEntitiesOnlyReadTheirDefinition)
{
    // This entity is never marked as spawned, so loading fills in its properties but makes no
    // picture or sensor and joins no group.
    ceGameEntity entry;
    entry.LoadDefinition("hidden/star");
    EXPECT_EQ(entry.GetStringProperty("Type"), "collectible");
    EXPECT_EQ(entry.GetModelCount(), 0);
    EXPECT_EQ(entry.GetDetector(), nullptr);
    EXPECT_FALSE(entry.IsInGroup("GameEntities"));
}

TEST_F(GameEntity, EdgeDefinitionsAreSafe)
{
    // A mirrored hidden object without a picture, a definition that is missing, a collectible in a
    // level that cannot make its sensor.
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(Spawn("blank" + std::to_string(i), "hidden/blank", 100, 100), nullptr);
    // A missing script is reported in the log, and the caller still gets an entity, only without
    // an image.
    ceGameEntity* missing = Spawn("missing", "hidden/nowhere", 100, 100);
    EXPECT_TRUE(log.Logged("File 'scripts/hidden/nowhere.vsc' not found."));
    EXPECT_EQ(missing->GetImage(), nullptr);
    cLevel bare;
    // Makes the bare level current, so that the entities loaded below look there for their sensor
    // and bubble items.
    SetPlayScreens(&bare, hud.get());
    ceGameEntity lonely;
    // Sets by hand the mark that separates a live entity from a catalogue entry; without it the
    // definition would be read but no parts attempted.
    lonely.SetSpawned(true);
    lonely.LoadDefinition("hidden/star");
    EXPECT_EQ(lonely.GetDetector(), nullptr);
    lonely.Update(0.005f, 0.1f);
    // A chest in a level that cannot make bubble items releases none.
    Definition("hidden/chest",
               {"sp \"Image\" \"hidden/chest_a\"", "sp \"Type\" \"hidden\"", "sp \"HiddenGroup\" 200"});
    ceGameEntity chest;
    chest.SetSpawned(true);
    chest.LoadDefinition("hidden/chest");
    for (uint32_t seed = 1; seed < 10; ++seed)
    {
        bare.GetRandom() = cRandom(seed);
        // An open chest ignores further opening, so the closed picture is put back before each
        // try. Nine seeds are used because a release depends on the draws.
        chest.SetStringProperty("Image", "hidden/chest_a");
        chest.OpenChest();
    }
    EXPECT_EQ(bare.GetChildCount(), 0);
    // The usual level has to be current again before the next Spawn, and before the bare one is
    // destroyed at the end of the test.
    SetPlayScreens(level.get(), hud.get());
    // A bubble star without its glow.
    Definition("controls/ho_star", {"sp \"Image\" \"controls/ho_star\"", "sp \"Type\" \"hidden\""});
    ceGameEntity* star = Spawn("star", "controls/ho_star", 400, 300);
    EXPECT_EQ(star->GetGlow(), nullptr);
    star->StartRemoval();
    // This definition has no HiddenGroup 101, so the star is removed in the ordinary 1 s and not
    // in a bubble item's 5 s; 1.2 s is enough.
    Frames(12, 0.1f);
    EXPECT_TRUE(star->IsDead());
}

TEST_F(GameEntity, InheritedPropertyNamesKeepTheirOwnMeaning)
{
    ceGameEntity* e = Spawn("snail", "hidden/snail", 400, 300);
    cSprite* image = e->GetImage();
    // The number of models is kept as a baseline: a property wrongly taken for a picture, or an
    // old picture left behind, would change it.
    const int32_t models = e->GetModelCount();
    // "Name" renames and makes no picture; "Position" and "Direction" neither move nor turn.
    e->SetStringProperty("Name", "renamed");
    EXPECT_EQ(e->GetName(), "renamed");
    EXPECT_EQ(e->GetImage(), image);
    EXPECT_EQ(e->GetModelCount(), models);
    // "Position" is set once through a script and once through the numeric call, since both routes
    // must store the value without moving the entity from x = 400.
    Run("renamed.setproperty Position 10 20 0");
    e->SetProperty("Position", 5.0f, 0);
    EXPECT_FLOAT_EQ(e->GetLocalPosition().x, 400.0f);
    e->SetProperty("Direction", 1.0f, 0);
    EXPECT_FLOAT_EQ(e->GetLocalMatrix().At(0, 0), 1.0f);
    // "Image" committed again leaves one picture.
    e->SetStringProperty("Image", "hidden/chest_a");
    // The old picture is replaced, not joined by a second one, so a sprite pointer fetched before
    // this point must not be used any more.
    EXPECT_EQ(e->GetModelCount(), models);
    ASSERT_NE(e->GetImage(), nullptr);
    EXPECT_EQ(e->GetImage()->GetFirstTexture()->GetName(), "hidden/chest_a");
    // Empty or "0" make none.
    e->SetStringProperty("Image", "0");
    EXPECT_EQ(e->GetModelCount(), models);
}

TEST_F(GameEntity, TheSavedStateIsWrittenInItsOrderAndRestored)
{
    ceGameEntity* e = Spawn("snail", "hidden/snail", 400, 300);
    // Thirty steps of 0.1 s in single precision add up to slightly less than 3, which is why the
    // saved timer is looked for as 2.99.
    for (int i = 0; i < 30; ++i)
        e->Update(0.005f, 0.1f);
    const std::string script = e->PropertiesToScript().CStr();
    // A text that is not found gives npos, the largest value. A missing "GroundCenter" or "Image"
    // therefore fails the comparison in which it should come first.
    const size_t size = script.find("\"Size\"");
    const size_t centre = script.find("\"GroundCenter\"");
    const size_t image = script.find("\"Image\"");
    const size_t state = script.find("\"Save_EntityState\"");
    ASSERT_NE(size, std::string::npos);
    EXPECT_LT(size, centre);
    EXPECT_LT(centre, image);
    EXPECT_LT(image, state);
    EXPECT_NE(script.find("\"Save_InternalTimer\" 2.99"), std::string::npos) << script;

    ceGameEntity* restored = Spawn("copy", "hidden/snail", 400, 300);
    // States are saved as plain numbers, and 5 is read back as kDimming. Changing the numbers of
    // the states would change the meaning of saved games.
    restored->SetProperty("Save_EntityState", 5.0f);
    restored->SetProperty("Save_EntityStateTimer", 1.5f);
    restored->SetProperty("Save_InternalTimer", 3.0f);
    EXPECT_EQ(restored->GetState(), ceGameEntity::kDimming);
    EXPECT_FLOAT_EQ(restored->GetStateTimer(), 1.5f);
    EXPECT_FLOAT_EQ(restored->GetInternalTimer(), 3.0f);
    EXPECT_FLOAT_EQ(restored->GetProperty("Save_EntityState"), 5.0f);
}

TEST_F(GameEntity, StagesComeFromTheDefinition)
{
    ceGameEntity* view = Spawn("view", "controls/bgview", 800, 600, 1);
    EXPECT_EQ(view->GetStage(), 1);
    EXPECT_EQ(view->GetStageName(0), "calm");
    // Advancing returns the new stage and wraps round: with two stages, 1 goes to 0 and then to 1
    // again.
    EXPECT_EQ(view->AdvanceStage(), 0);
    EXPECT_EQ(view->AdvanceStage(), 1);
    ceGameEntity* plain = Spawn("plain", "actors/plain", 800, 600, 3);
    // Without any stages, a requested start stage of 3 falls back to 0, and advancing reports -1.
    EXPECT_EQ(plain->GetStage(), 0);
    EXPECT_EQ(plain->AdvanceStage(), -1);
}

TEST_F(GameEntity, MovesEaseAndTakeTheirConnectionsAlongOnce)
{
    struct Case
    {
        int32_t mode;
        float quarter;
    };
    // The share of the way covered after a quarter of the time t = 0.25: mode 0 gives 2t² = 0.125,
    // mode 1 gives t² = 0.0625 and mode 7 is even, 0.25.
    const Case cases[] = {{0, 0.125f}, {1, 0.0625f}, {7, 0.25f}};
    for (const Case& c : cases)
    {
        ceGameEntity* a = Spawn("a", "actors/plain", 100, 100);
        ceGameEntity* b = Spawn("b", "actors/plain", 150, 100);
        cBody* stone = new cBody();
        stone->AttachAs(level.get(), "stone");
        stone->SetPositionXYZ(10, 10, 0);
        // b follows a and a follows b: a cycle; the plain body follows a but is not an entity.
        b->ConnectTo(a, false);
        a->ConnectTo(b, false);
        stone->ConnectTo(a, false);
        // The move shifts a by 400, and b, connected to it, by the same amount, from 150 to 550.
        // The cycle must not pass the shift on a second time.
        a->MoveTo(cVector3(500, 100, 0), 1.0f, c.mode);
        EXPECT_EQ(a->GetState(), ceGameEntity::kMoving);
        EXPECT_EQ(b->GetState(), ceGameEntity::kMoving);
        Frames(5, 0.05f);
        EXPECT_NEAR(a->GetLocalPosition().x, 100 + 400 * c.quarter, 1e-2f) << c.mode;
        EXPECT_NEAR(b->GetLocalPosition().x, 150 + 400 * c.quarter, 1e-2f) << c.mode;
        Frames(15, 0.05f);
        EXPECT_FLOAT_EQ(a->GetLocalPosition().x, 500.0f) << c.mode;
        EXPECT_FLOAT_EQ(b->GetLocalPosition().x, 550.0f) << c.mode;
        EXPECT_EQ(a->GetState(), ceGameEntity::kShown);
        EXPECT_FLOAT_EQ(stone->GetLocalPosition().x, 10.0f);
        // z follows y every frame.
        EXPECT_FLOAT_EQ(a->GetLocalPosition().z, -100.0f);
        // Frees the names and connections, so that the next mode starts from fresh entities in the
        // same places.
        delete a;
        delete b;
        delete stone;
    }
}

TEST_F(GameEntity, AMoveWithoutDurationEndsAtTheNextUpdate)
{
    ceGameEntity* a = Spawn("a", "actors/plain", 100, 100);
    a->MoveTo(cVector3(500, 100, 0), 0.0f, 0);
    EXPECT_EQ(a->GetState(), ceGameEntity::kMoving);
    a->Update(0.005f, 0.1f);
    EXPECT_EQ(a->GetState(), ceGameEntity::kShown);
    // With no duration the move ends where it began: the state returns to kShown and x stays at
    // 100.
    EXPECT_FLOAT_EQ(a->GetLocalPosition().x, 100.0f);
}

TEST_F(GameEntity, AMoveFollowsItsTargetBodyUntilItGoes)
{
    ceGameEntity* a = Spawn("a", "actors/plain", 0, 0);
    ceGameEntity* goal = Spawn("goal", "actors/plain", 100, 0);
    a->MoveToBody(goal, 1.0f, 0);
    a->Update(0.005f, 0.5f);
    goal->SetPositionXYZ(300, 0, 0);
    a->Update(0.005f, 0.25f);
    // The path is worked out anew from the starting point to the goal's present place. At t = 0.75
    // mode 0 has covered 1 - 2 x 0.25² = 0.875 of the way, so x is 262.5.
    EXPECT_NEAR(a->GetLocalPosition().x, 300.0f * 0.875f, 1e-2f);
    // Once the goal is deleted, the move finishes at the last place it was seen, x = 300.
    delete goal;
    a->Update(0.005f, 0.25f);
    EXPECT_FLOAT_EQ(a->GetLocalPosition().x, 300.0f);
}

TEST_F(GameEntity, ImagesFade)
{
    ceGameEntity* e = Spawn("plain", "actors/plain", 400, 300);
    e->FadeImage(0x80FF0000, 2.0f);
    EXPECT_EQ(e->GetImage()->GetFadeTarget(), 0x80FF0000u);
    EXPECT_FLOAT_EQ(e->GetImage()->GetFadeDuration(), 2.0f);
    // A duration of zero sets the colour at once and leaves no fade running.
    e->FadeImage(0x40FFFFFF, 0.0f);
    EXPECT_FALSE(e->GetImage()->IsFading());
    EXPECT_EQ(e->GetImage()->GetColor(), 0x40FFFFFFu);
    // An "image" entity follows its opacity, and fades back to full alpha when it returns to 1.
    e->FadeImage(0xFFFFFFFF, 0.0f);
    e->SetOpacity(0.5f);
    e->Update(0.005f, 0.1f);
    // Half opacity blends transparent and opaque white, so only the alpha of the fade target
    // changes.
    EXPECT_EQ(e->GetImage()->GetFadeTarget(), BlendColor(0x00FFFFFF, 0xFFFFFFFF, 0.5f));
    for (int i = 0; i < 5; ++i)
        e->Update(0.005f, 0.1f);
    e->SetOpacity(1.0f);
    e->Update(0.005f, 0.1f);
    EXPECT_EQ(e->GetImage()->GetFadeTarget(), 0xFFFFFFFFu);
    ceGameEntity* none = Spawn("none", "controls/image_water", 0, 0);
    // An entity without an image must accept a fade and do nothing.
    none->FadeImage(0xFF000000, 1.0f);
}

TEST_F(GameEntity, SizesKeepTheirProportionsAndStayFinite)
{
    ceGameEntity* e = Spawn("snail", "hidden/snail", 400, 300);
    // Going from 96 to 200 scales the ground centre by the same factor, from (48, 24) to (100,
    // 50), and the image offset follows. The radius is 0.4 of the size, 80.
    e->SetSize(200);
    EXPECT_FLOAT_EQ(e->GetProperty("Size"), 200.0f);
    EXPECT_FLOAT_EQ(e->GetGroundCenter().x, 100.0f);
    EXPECT_FLOAT_EQ(e->GetGroundCenter().y, 50.0f);
    EXPECT_FLOAT_EQ(e->GetRadius(), 80.0f);
    EXPECT_FLOAT_EQ(e->GetImage()->GetPosition().x, -100.0f);
    EXPECT_FLOAT_EQ(e->GetImage()->GetPosition().y, -50.0f);
    // The same size again changes nothing, not even the offset.
    e->GetImage()->SetPosition(1, 2, 3);
    e->SetSize(200);
    EXPECT_FLOAT_EQ(e->GetImage()->GetPosition().x, 1.0f);
    // A ground centre without width gives no infinite offsets.
    ceGameEntity* ray = Spawn("ray", "actors/plain", 400, 300);
    // This definition gives no ground centre, so there is no old width to scale from. The x
    // becomes half the new size, 32, and y must stay finite.
    ray->SetSize(64);
    EXPECT_TRUE(std::isfinite(ray->GetGroundCenter().y));
    EXPECT_TRUE(std::isfinite(ray->GetImage()->GetPosition().y));
    EXPECT_FLOAT_EQ(ray->GetGroundCenter().x, 32.0f);
}

TEST_F(GameEntity, ScreenPositionsMoveByHalfTheWidthOverThePlayfield)
{
    ceGameEntity* e = Spawn("a", "actors/plain", 400, 300);
    const cVector3 s = e->GetScreenPosition();
    // The playfield is 1600 wide and centred: a play width of 1920 would shift x by 960 - 800 =
    // 160, and one of 1600 not at all.
    EXPECT_FLOAT_EQ(s.x, 400.0f + float(GetPlayWidth() / 2 - 800));
    EXPECT_FLOAT_EQ(s.y, 300.0f);
}

TEST_F(GameEntity, StretchingControlsSizeAndTurnTheirRays)
{
    ceGameEntity* control = Spawn("sr", "controls/image_sr", 800, 600);
    ceGameEntity* below = Spawn("below", "actors/plain", 800, 700);
    ceGameEntity* right = Spawn("right", "actors/plain", 900, 600);
    cBody* stone = new cBody();
    stone->AttachAs(level.get(), "stone");
    control->ConnectTo(below, false);
    control->ConnectTo(right, false);
    control->ConnectTo(stone, false);
    // Each connected entity gets its distance from the control as its size, here 100 for both. The
    // one straight below needs no turn, and the plain body is passed over.
    control->UpdateSpinControls();
    EXPECT_FLOAT_EQ(below->GetProperty("Size"), 100.0f);
    EXPECT_NEAR(below->GetLocalMatrix().At(1, 1), 1.0f, 1e-5f);
    // Its local y axis points from the control to it.
    EXPECT_NEAR(right->GetLocalMatrix().At(1, 0), 1.0f, 1e-5f);
    EXPECT_NEAR(right->GetLocalMatrix().At(1, 1), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(right->GetLocalPosition().x, 900.0f);
    // Other entities do nothing.
    below->UpdateSpinControls();
    EXPECT_FLOAT_EQ(right->GetProperty("Size"), 100.0f);
}

// Removal: 1 s for a found object, 5 s for a bubble item; the reports at its end.
TEST_F(GameEntity, RemovalTimersReportAndKill)
{
    // Both goals ask for group 3. The first has one object left and drops to 0; the second is
    // already at 0 and must not go below it.
    level->GetHiddenGoal(0) = {3, 1};
    level->GetHiddenGoal(1) = {3, 0};
    level->GetTaskSlot(0) = {TaskSlot::kStars, TaskSlot::kActive, 2};
    // A finished slot keeps its count, so only the active one may be credited.
    level->GetTaskSlot(1) = {TaskSlot::kStars, TaskSlot::kDone, 2};
    ceGameEntity* snail = Spawn("snail", "hidden/snail", 400, 300);
    ceGameEntity* star = Spawn("star", "controls/ho_star", 400, 300);
    snail->StartRemoval();
    star->StartRemoval();
    EXPECT_TRUE(snail->IsRemoving());
    EXPECT_FLOAT_EQ(snail->GetRemovalTimer(), 1.0f);
    EXPECT_FLOAT_EQ(star->GetRemovalTimer(), 5.0f);
    EXPECT_EQ(star->GetHighlight()->GetFadeTarget(), 0x00FFFFFFu);
    // After 0.9 s the snail is still there; two more frames take it past 1 s, when it dies and
    // reports to the goals.
    Frames(9, 0.1f);
    EXPECT_FALSE(snail->IsDead());
    Frames(2, 0.1f);
    EXPECT_TRUE(snail->IsDead());
    EXPECT_EQ(level->GetHiddenGoal(0).remaining, 0);
    EXPECT_EQ(level->GetHiddenGoal(1).remaining, 0);
    // The star credits the stars tasks once, as its removal passes 4 s.
    EXPECT_EQ(level->GetTaskSlot(0).target, 1);
    // At 4.1 s in all the star is still short of its 5 s and has not been credited again. Ten more
    // frames bring it to 5.1 s and its end.
    Frames(30, 0.1f);
    EXPECT_EQ(level->GetTaskSlot(0).target, 1);
    EXPECT_EQ(level->GetTaskSlot(1).target, 2);
    EXPECT_FALSE(star->IsDead());
    Frames(10, 0.1f);
    EXPECT_TRUE(star->IsDead());
    EXPECT_EQ(level->GetTaskSlot(0).target, 1);
}
