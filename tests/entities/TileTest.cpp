// TileTest.cpp -- tiles from their kind and outline scripts: segments, pictures, gears, motors, fades
#include "EntityTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "entities/ceTile.h"
#include "graphics/cModel.h"
#include "graphics/cSprite.h"
#include "scene/cpLine.h"
#include "support/FolderCheck.h"

namespace
{

// One expected outline line in tile space, y down: the first pair is compared with the line's
// GetPosition, the second with its GetEndPoint.
struct Segment
{
    float x1, y1, x2, y2;
};

// Writes a small set of kinds into the test's data folder. The plain kinds and their "_motor"
// twins share picture and type, so a difference in behaviour between twins comes from the kind's
// name.
class TileTest : public entitytest::EntityTest
{
  protected:
    void SetUp() override
    {
        EntityTest::SetUp();
        Script("scripts/tiles/slab",
               {"sp \"Image\" \"slab\"", "sp \"Type\" \"fixed\"", "sp \"Surface\" \"stone\""});
        // The top edge and then the right edge of the 256 x 64 picture. The order matters, as
        // tests pick segment 1 to get the vertical line.
        Script("scripts/tilemasks/slab", {"AddLine 0 0 256 0", "AddLine 256 0 256 64"});
        Script("scripts/tiles/wheel", {"sp \"Image\" \"wheel\"", "sp \"Type\" \"rotating\""});
        // Runs across the middle of the 512 square, so it passes through the pin once the line is
        // taken relative to the centre.
        Script("scripts/tilemasks/wheel", {"AddLine 0 256 512 256"});
        for (const char* kind : {"pinion", "pinion_motor"})
        {
            Script(std::string("scripts/tiles/") + kind,
                   {"sp \"Image\" \"pinion\"", "sp \"Type\" \"rotatingsmall\""});
            // A diagonal, so that mirroring visibly changes both end points and cannot be mistaken
            // for a swap of the line's ends.
            Script(std::string("scripts/tilemasks/") + kind, {"AddLine 0 0 256 256"});
        }
        Script("scripts/tiles/wheel_motor", {"sp \"Image\" \"wheel\"", "sp \"Type\" \"rotating\""});
        Script("scripts/tilemasks/wheel_motor", {"AddLine 0 256 512 256"});
        Script("scripts/tiles/slab_motor", {"sp \"Image\" \"slab\"", "sp \"Type\" \"fixed\""});
        Script("scripts/tilemasks/slab_motor", {"AddLine 0 0 256 0"});
        Picture("tiles/slab", 256, 64);
        Picture("tiles/wheel", 512, 512);
        // The axle is narrower than the shadow, which lets a test tell the two apart by width. The
        // pinion gets neither picture here and is still expected to have all three models.
        Picture("tiles/wheel_axle", 128, 128);
        Picture("tiles/wheel_shadow", 512, 512);
        Picture("tiles/pinion", 256, 256);
    }

    // A tile as the level makes it: spawned, then defined.
    ceTile* Spawned(const char* kind, bool mirrored)
    {
        ceTile* tile = static_cast<ceTile*>(prototype.Spawn("tile"));
        // Must come before LoadDefinition: a tile that is not marked as spawned reads its
        // properties but gets no pictures and no outline. The caller owns the returned tile.
        tile->SetSpawned();
        tile->LoadDefinition(kind, mirrored);
        return tile;
    }

    // Never marked as spawned itself. It outlives the tiles made from it, which the tests hold in
    // local pointers.
    ceTile prototype;
};

// The texture coordinate u of the rebuilt sprite's top-left and top-right corners.
std::pair<float, float> CornerU(cSprite* sprite)
{
    // The corners are read only after a rebuild, so they show the mirroring that the definition
    // has just set.
    sprite->RebuildGeometry();
    const cVertexColorTex* v = sprite->Vertices<cVertexColorTex>();
    return {v[0].u, v[1].u};
}

} // namespace

// Mirroring negates x, and a gear first subtracts half its square. The wheel's (0, 256) becomes
// (-256, 0) with a half of 256; the pinion's (0, 0) becomes (-128, -128) with a half of 128, and
// mirrored (128, -128).
TEST_F(TileTest, OutlinesComeFromTheMaskScripts)
{
    struct Case
    {
        const char* kind;
        bool mirrored;
        std::vector<Segment> segments;
    };
    const Case cases[] = {
        {"slab", false, {{0, 0, 256, 0}, {256, 0, 256, 64}}},
        {"slab", true, {{0, 0, -256, 0}, {-256, 0, -256, 64}}},
        // Gears read their lines from the corner of their square and turn about its centre.
        {"wheel", false, {{-256, 0, 256, 0}}},
        {"pinion", false, {{-128, -128, 128, 128}}},
        {"pinion", true, {{128, -128, -128, 128}}},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<ceTile> tile(Spawned(c.kind, c.mirrored));
        // Stops the test on a wrong count, since the loop below indexes the tile's segments by the
        // expected number.
        ASSERT_EQ(tile->GetSegmentCount(), int32_t(c.segments.size())) << c.kind;
        for (size_t i = 0; i < c.segments.size(); ++i)
        {
            const cpLine* line = tile->GetSegment(int32_t(i));
            const Segment& s = c.segments[i];
            EXPECT_FLOAT_EQ(line->GetPosition().x, s.x1) << c.kind << " " << c.mirrored << " " << i;
            EXPECT_FLOAT_EQ(line->GetPosition().y, s.y1) << c.kind << " " << c.mirrored << " " << i;
            EXPECT_FLOAT_EQ(line->GetEndPoint().x, s.x2) << c.kind << " " << c.mirrored << " " << i;
            EXPECT_FLOAT_EQ(line->GetEndPoint().y, s.y2) << c.kind << " " << c.mirrored << " " << i;
            // The outline follows the tile from its captured placement.
            EXPECT_FLOAT_EQ(line->GetLocalPlacement().x, s.x1) << c.kind;
        }
    }
}

// The mirrored slab's right edge starts at local (-256, 0) and ends at (-256, 64). With the tile
// at (1000, 300) that gives x = 1000 - 256 = 744, and y from 300 to 364.
TEST_F(TileTest, PlacedOutlineFollowsTheTile)
{
    std::unique_ptr<ceTile> tile(Spawned("slab", true));
    tile->SetPositionXYZ(1000.0f, 300.0f, 0.0f);
    tile->Draw(cMatrix::Identity(), 0);
    tile->Update(0.005f, 0.0f);
    const cpLine* line = tile->GetSegment(1);
    EXPECT_FLOAT_EQ(line->GetPosition().x, 744.0f);
    EXPECT_FLOAT_EQ(line->GetPosition().y, 300.0f);
    EXPECT_FLOAT_EQ(line->GetEndPoint().y, 364.0f);
}

// A slab has one model and no dynamics; a gear has picture, axle and shadow and is dynamic.
// IsFixed follows the gear column too: it is false for the slab, although the slab's script gives
// its type as "fixed".
TEST_F(TileTest, PicturesAndPhysicsOfEachKind)
{
    struct Case
    {
        const char* kind;
        bool mirrored;
        // Where the sprite's centre lies from the body position: half of 256 x 64 is (128, 32),
        // and x changes sign when mirrored. Gears turn about their centre, so theirs is (0, 0).
        float x, y, uLeft, uRight;
        int32_t models;
        bool dynamic;
        float mass;
    };
    // The right edge samples the last texel, one short of the full width: (256 - 1) / 256.
    // Mirroring swaps the left and right values and leaves the corners in place.
    const float u = 255.0f / 256.0f;
    const Case cases[] = {
        // The body position is the picture's top-left corner, or its top-right when mirrored.
        {"slab", false, 128, 32, 0, u, 1, false, 1.0f},
        {"slab", true, -128, 32, u, 0, 1, false, 1.0f},
        {"wheel", false, 0, 0, 0, 511.0f / 512.0f, 3, true, 6.0f},
        {"pinion", true, 0, 0, u, 0, 3, true, 1.2f},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<ceTile> tile(Spawned(c.kind, c.mirrored));
        cSprite* sprite = tile->GetSprite();
        ASSERT_NE(sprite, nullptr) << c.kind;
        EXPECT_EQ(tile->GetModelCount(), c.models) << c.kind;
        // The main picture is the first model in the list, before any axle or shadow.
        EXPECT_EQ(tile->GetModel(0), sprite) << c.kind;
        EXPECT_FLOAT_EQ(sprite->GetPosition().x, c.x) << c.kind << " " << c.mirrored;
        EXPECT_FLOAT_EQ(sprite->GetPosition().y, c.y) << c.kind << " " << c.mirrored;
        const auto [left, right] = CornerU(sprite);
        EXPECT_FLOAT_EQ(left, c.uLeft) << c.kind << " " << c.mirrored;
        EXPECT_FLOAT_EQ(right, c.uRight) << c.kind << " " << c.mirrored;
        EXPECT_TRUE(sprite->IsYDown());
        EXPECT_FALSE(sprite->IsBillboard());
        // Every picture fades in from transparent white over 1 s.
        EXPECT_EQ(sprite->GetFadeTarget(), 0xFFFFFFFFu) << c.kind;
        EXPECT_FLOAT_EQ(sprite->GetFadeDuration(), 1.0f) << c.kind;
        EXPECT_EQ(tile->IsDynamic(), c.dynamic) << c.kind;
        EXPECT_EQ(tile->IsRotating(), c.dynamic) << c.kind;
        EXPECT_EQ(tile->IsFixed(), c.dynamic) << c.kind;
        EXPECT_FLOAT_EQ(tile->GetMass(), c.mass) << c.kind;
    }
    std::unique_ptr<ceTile> wheel(Spawned("wheel", false));
    EXPECT_FLOAT_EQ(wheel->GetAxle()->GetWidth(), 128.0f);
    EXPECT_FLOAT_EQ(wheel->GetShadow()->GetWidth(), 512.0f);
    EXPECT_EQ(wheel->GetStringProperty("Surface"), "");
}

// This entry skips SetSpawned, so LoadDefinition stops at the kind script: the properties are
// there, but no model or segment is built even though the slab has a mask script and a picture.
TEST_F(TileTest, CatalogueEntriesOnlyReadTheirKind)
{
    ceTile entry;
    entry.LoadDefinition("slab", false);
    EXPECT_EQ(entry.GetStringProperty("Image"), "slab");
    EXPECT_EQ(entry.GetStringProperty("Surface"), "stone");
    EXPECT_EQ(entry.GetKind(), "slab");
    EXPECT_EQ(entry.GetSegmentCount(), 0);
    EXPECT_EQ(entry.GetModelCount(), 0);
    EXPECT_EQ(entry.GetSprite(), nullptr);
}

// A missing kind script is logged and is not fatal. The tile still gets a sprite, which stays at x
// = 0 where a slab's would sit at 128, and it has no outline and no physics.
TEST_F(TileTest, MissingScriptsLeaveAPlainTile)
{
    std::unique_ptr<ceTile> tile(Spawned("nowhere", false));
    EXPECT_TRUE(log.Logged("File 'scripts/tiles/nowhere.vsc' not found."));
    EXPECT_EQ(tile->GetSegmentCount(), 0);
    ASSERT_NE(tile->GetSprite(), nullptr);
    EXPECT_FLOAT_EQ(tile->GetSprite()->GetPosition().x, 0.0f);
    EXPECT_FALSE(tile->IsDynamic());
}

// Loading again must replace and not add: a second wheel would otherwise list 6 models and 2
// segments. The mirrored reload also moves the line's start from x = -256 to 256.
TEST_F(TileTest, ASecondDefinitionReplacesPicturesAndOutline)
{
    std::unique_ptr<ceTile> tile(Spawned("wheel", false));
    tile->LoadDefinition("wheel", true);
    EXPECT_EQ(tile->GetModelCount(), 3);
    EXPECT_EQ(tile->GetSegmentCount(), 1);
    EXPECT_FLOAT_EQ(tile->GetSegment(0)->GetPosition().x, 256.0f);
    // Compares by address, so a model list still holding the first definition's parts would fail
    // even with the right count.
    for (cModel* part : {static_cast<cModel*>(tile->GetSprite()), static_cast<cModel*>(tile->GetAxle()),
                         static_cast<cModel*>(tile->GetShadow())})
    {
        bool listed = false;
        for (int32_t i = 0; i < tile->GetModelCount(); ++i)
            listed = listed || tile->GetModel(i) == part;
        EXPECT_TRUE(listed);
    }
    // Going from a gear to a plain kind must also clear the axle and shadow pointers, not just
    // take them off the model list.
    tile->LoadDefinition("slab", false);
    EXPECT_EQ(tile->GetModelCount(), 1);
    EXPECT_EQ(tile->GetAxle(), nullptr);
    EXPECT_EQ(tile->GetShadow(), nullptr);
    EXPECT_EQ(tile->GetSegmentCount(), 2);
}

TEST_F(TileTest, MotorsDriveGearsTowardTheirSpin)
{
    struct Case
    {
        const char* kind;
        bool mirrored;
        float spin;
    };
    // The sign gives the direction: the two gear sizes turn opposite ways, and mirroring reverses
    // each.
    const Case cases[] = {
        {"wheel_motor", false, -150000.0f},
        {"wheel_motor", true, 150000.0f},
        {"pinion_motor", false, 100000.0f},
        {"pinion_motor", true, -100000.0f},
        {"pinion", false, 0.0f},
        // A motor kind that is not a gear is not dynamic: no motor.
        {"slab_motor", false, 0.0f},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<ceTile> tile(Spawned(c.kind, c.mirrored));
        tile->SetPositionXYZ(800.0f, 600.0f, 0.0f);
        // Starts with spin about x and y only. The motor has to build up z from nothing while the
        // other axes die away.
        tile->SetAngularMomentum(cVector3(50.0f, -50.0f, 0.0f));
        // 1000 steps of 0.005 s make 5 s of physics. Frame time arrives on each third step as
        // 0.015 s, the way several short steps share one frame.
        for (int i = 0; i < 1000; ++i)
            tile->Update(0.005f, i % 3 == 0 ? 0.015f : 0.0f);
        const cVector3 l = tile->GetAngularMomentum();
        // A motored gear is allowed 5 percent, which is 7500 for the wheel. Without a motor
        // nothing ever turns the tile about z, so there the value must stay at zero.
        if (c.spin != 0.0f)
        {
            // Damping holds the steady spin a little short of the motor's target.
            EXPECT_NEAR(l.z, c.spin, std::fabs(c.spin) * 0.05f) << c.kind << " " << c.mirrored;
            EXPECT_NEAR(l.x, 0.0f, 1e-3f) << c.kind;
        }
        else
        {
            EXPECT_FLOAT_EQ(l.z, 0.0f) << c.kind;
        }
        // Pinned: gravity never moves the gear.
        EXPECT_FLOAT_EQ(tile->GetPosition().y, 600.0f) << c.kind;
    }
}

// 300 updates of 0.005 s give the motor 1.5 s to turn the gear by a measurable angle.
TEST_F(TileTest, AGearTurnsAndItsAxleStaysUpright)
{
    std::unique_ptr<ceTile> tile(Spawned("wheel_motor", false));
    tile->SetPositionXYZ(800.0f, 600.0f, 0.0f);
    for (int i = 0; i < 300; ++i)
    {
        tile->Update(0.005f, 0.005f);
        tile->Draw(cMatrix::Identity(), 0);
    }
    // The axle and shadow take the turn the gear has before this update's step.
    const cMatrix turn = tile->GetLocalMatrix();
    // Guards the checks below: on a gear that had not turned, an axle left at identity would look
    // upright as well.
    EXPECT_GT(std::fabs(turn.At(0, 1)), 0.05f);
    tile->Update(0.005f, 0.005f);
    // Axle: the transposed turn; world = axle x turn is upright.
    const cMatrix upright = cMatrix::MultiplyAffine(tile->GetAxle()->GetLocalMatrix(), turn);
    EXPECT_NEAR(upright.At(0, 0), 1.0f, 1e-4f);
    EXPECT_NEAR(upright.At(0, 1), 0.0f, 1e-4f);
    // Row 3 holds the translation, so the axle also has to stay on the gear's pin at x = 800.
    EXPECT_FLOAT_EQ(upright.At(3, 0), 800.0f);
    // Shadow: 16 units below the gear in world space.
    const cVector3 offset = turn.TransformDirection(tile->GetShadow()->GetPosition());
    EXPECT_NEAR(offset.x, 0.0f, 1e-2f);
    EXPECT_NEAR(offset.y, 16.0f, 1e-2f);
}

// 59 frames of 1/60 s come to about 0.983 s, just short of the 1 s fade, so the tile still lives.
TEST_F(TileTest, FadeOutKillsWhenThePictureHasFaded)
{
    std::unique_ptr<ceTile> tile(Spawned("slab", false));
    tile->SetPositionXYZ(100.0f, 500.0f, 0.0f);
    tile->FadeOut();
    // White with zero alpha: only the opacity changes during the fade.
    EXPECT_EQ(tile->GetSprite()->GetFadeTarget(), 0x00FFFFFFu);
    // The level updates a fixed tile once a frame with one short step: the frame time counts.
    for (int frame = 0; frame < 59; ++frame)
        tile->Update(0.005f, 1.0f / 60.0f);
    EXPECT_FALSE(tile->IsDead());
    // A second fade-out restarts at 1 s without lengthening the picture's fade.
    tile->FadeOut();
    EXPECT_FLOAT_EQ(tile->GetFadeTimer(), 1.0f);
    // Compares the time left, not the whole duration, since the picture may be well into its fade
    // when the timer restarts.
    EXPECT_LE(tile->GetSprite()->GetFadeDuration() - tile->GetSprite()->GetFadeElapsed(), 1.0f);
    // 61 frames are about 1.017 s, enough for the restarted timer. The loop ends at the kill, so a
    // dead tile is not updated again.
    for (int frame = 0; frame < 61 && !tile->IsDead(); ++frame)
        tile->Update(0.005f, 1.0f / 60.0f);
    EXPECT_TRUE(tile->IsDead());
    EXPECT_FLOAT_EQ(tile->GetFadeTimer(), 0.0f);
}

// The limit lies between y = -127 and y = -129. Both updates pass a frame time of 0, so the fade
// started in between cannot run out, and the kill can only come from the height.
TEST_F(TileTest, ATilePushedAboveThePlayfieldIsKilled)
{
    std::unique_ptr<ceTile> tile(Spawned("slab", false));
    tile->SetPositionXYZ(100.0f, -127.0f, 0.0f);
    tile->Update(0.005f, 0.0f);
    EXPECT_FALSE(tile->IsDead());
    tile->FadeOut();
    tile->SetPositionXYZ(100.0f, -129.0f, 0.0f);
    tile->Update(0.005f, 0.0f);
    EXPECT_TRUE(tile->IsDead());
}

// Uses a gear because a slab is never dynamic and could not show that holding switches this off.
// Releasing must restore each flag and the full alpha, which is 0x80 while held.
TEST_F(TileTest, HeldTilesNeitherCollideNorTurn)
{
    std::unique_ptr<ceTile> tile(Spawned("wheel", false));
    tile->SetHeld(true);
    EXPECT_FALSE(tile->Collides());
    EXPECT_FALSE(tile->CanBeHit());
    EXPECT_FALSE(tile->IsDynamic());
    EXPECT_EQ(tile->GetSprite()->GetColor(), 0x80FFFFFFu);
    tile->SetHeld(false);
    EXPECT_TRUE(tile->Collides());
    EXPECT_TRUE(tile->CanBeHit());
    EXPECT_TRUE(tile->IsDynamic());
    EXPECT_EQ(tile->GetSprite()->GetColor(), 0xFFFFFFFFu);
}

// Our own tile kinds: each has an outline that lies on its picture (gears about their pin).
TEST_F(TileTest, OurTileKindsHaveOutlinesOnTheirPictures)
{
    namespace fs = std::filesystem;
    const fs::path scripts = testfolders::SourceDir() / "data" / "scripts";
    ASSERT_TRUE(testfolders::IsFolder(scripts));
    // Copies over the fixture's own scripts, replacing those of the same name. The loop walks the
    // source folder, so leftover fixture kinds are not tested.
    fs::copy(scripts / "tiles", Data() / "scripts" / "tiles",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::copy(scripts / "tilemasks", Data() / "scripts" / "tilemasks",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    int kinds = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(scripts / "tiles"))
    {
        const std::string kind = entry.path().stem().string();
        ++kinds;
        std::unique_ptr<ceTile> tile(Spawned(kind.c_str(), false));
        EXPECT_GE(tile->GetSegmentCount(), 3) << kind;
        EXPECT_NE(tile->GetStringProperty("Image"), "") << kind;
        const cString type = tile->GetStringProperty("Type");
        // Half the gear's square, or 0 for a kind that does not turn and is measured from its
        // top-left corner.
        const float reach = type == "rotating" ? 256.0f : type == "rotatingsmall" ? 128.0f : 0.0f;
        for (int32_t i = 0; i < tile->GetSegmentCount(); ++i)
        {
            const cVector3 p = tile->GetSegment(i)->GetPosition();
            if (reach > 0.0f)
            {
                // Tests against the circle inside the square, not the square: a point at (-256,
                // -256) is about 362 from the pin and fails for a large gear.
                EXPECT_LE(p.Length(), reach) << kind;
            }
            else
            {
                EXPECT_GE(p.x, 0.0f) << kind;
                EXPECT_GE(p.y, 0.0f) << kind;
                EXPECT_LE(p.x, 512.0f) << kind;
            }
        }
        // A motor kind turns by itself only as a gear.
        if (kind.size() > 5 && kind.substr(kind.size() - 5) == "motor")
        {
            EXPECT_TRUE(tile->IsGearType()) << kind;
        }
    }
    // An empty folder would pass the loop without checking anything.
    EXPECT_GT(kinds, 0);
}
