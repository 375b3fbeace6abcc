// AnimTest.cpp -- keyframe tracks, bones with cross-fades and bind poses, and animated sprite sheets
#include "graphics/cAnimSprite.h"
#include "graphics/cAnimatedObject.h"
#include "graphics/cSprite.h"
#include "kernel/cInterpreter.h"
#include <gtest/gtest.h>

namespace
{
// Builds a two-key track whose x runs in a straight line from 0 at time 0 to lastX at lastTime.
// Both uses pass the new track straight to AddTrack and keep no pointer to it.
cAnimTrack* MakeTrack(float lastTime, float lastX)
{
    cAnimTrack* track = new cAnimTrack;
    track->AddKey({0.0f, 0, 0, 0, 0, 0, 0});
    track->AddKey({lastTime, 0, 0, 0, lastX, 0, 0});
    return track;
}
} // namespace

TEST(AnimTrack, InterpolatesAndHoldsTheEnds)
{
    cAnimTrack track;
    // A key holds the time, then three rotation angles, then the position. The keys go in as 2, 0,
    // 1, so the values below come out right only if the track orders them by time itself.
    track.AddKey({2.0f, 0, 0, 1.0f, 20, 0, 0});
    track.AddKey({0.0f, 0, 0, 0.0f, 0, 0, 0});
    track.AddKey({1.0f, 0, 0, 0.5f, 10, 0, 0});
    // Times outside the keys hold the end values: -1 gives 0 and 3 gives 20. The list also jumps
    // backwards, as from 3 to 0.25, so a lookup must not depend on the time set before it.
    struct Case
    {
        float t, x;
    } cases[] = {{-1, 0}, {0.5f, 5}, {1.5f, 15}, {1.0f, 10}, {3, 20}, {0.25f, 2.5f}};
    for (const Case& c : cases)
    {
        track.SetTime(c.t);
        EXPECT_FLOAT_EQ(track.GetPosition().x, c.x) << c.t;
    }
    track.SetTime(1.5f);
    EXPECT_FLOAT_EQ(track.GetRotation().z, 0.75f);
    EXPECT_FLOAT_EQ(track.GetMatrix().Translation().x, 15);
    // The angle is in radians: at 1.5 it lies halfway between 0.5 and 1.0, so a turn about z puts
    // cos(0.75) in the first cell.
    EXPECT_NEAR(track.GetMatrix().At(0, 0), std::cos(0.75f), 1e-6);
}

TEST(AnimTrack, PlaybackModes)
{
    struct Case
    {
        const char* what;
        bool loop, pingPong;
        float after; // time after 1.5 s of a 1 s track at speed 1
        // Ping-pong without loop is still playing at 1.5 s because it has turned at the end and is
        // only halfway through its way back.
        bool playing, reverse;
    } cases[] = {
        {"once", false, false, 1.0f, false, false},
        {"loop", true, false, 0.5f, true, false},
        {"ping-pong", false, true, 0.5f, true, true},
    };
    for (const Case& c : cases)
    {
        cAnimTrack track;
        track.AddKey({0, 0, 0, 0, 0, 0, 0});
        track.AddKey({1, 0, 0, 0, 1, 0, 0});
        track.Play(1, c.loop, c.pingPong);
        // Steps of 0.5 have exact float values, so the second one lands precisely on the end of
        // the track and the third shows what each mode does there.
        for (int i = 0; i < 3; ++i)
            track.Advance(0.5f);
        EXPECT_FLOAT_EQ(track.GetTime(), c.after) << c.what;
        EXPECT_EQ(track.IsPlaying(), c.playing) << c.what;
        EXPECT_EQ(track.IsReverse(), c.reverse) << c.what;
        // Reaching the end counts as one loop in all three modes, even when playback stops there.
        EXPECT_EQ(track.GetLoopCount(), 1) << c.what;
    }
    cAnimTrack bounce;
    bounce.AddKey({0, 0, 0, 0, 0, 0, 0});
    bounce.AddKey({1, 0, 0, 0, 1, 0, 0});
    bounce.Play(1, true, true);
    // 2.5 s is one second forward, one back and half a second forward again. The time is 0.5 just
    // as after 1.5 s, so only the direction flag tells the two apart.
    for (int i = 0; i < 5; ++i)
        bounce.Advance(0.5f);
    EXPECT_FLOAT_EQ(bounce.GetTime(), 0.5f) << "back at the start it turns forward";
    EXPECT_FALSE(bounce.IsReverse());
}

TEST(AnimBone, TrackDrivesTheLocalMatrixAndFadesBlend)
{
    cBone bone;
    // A bone that has no tracks yet must accept an update.
    bone.Update(0, 0);
    bone.SetCurrentTrack(bone.AddTrack(MakeTrack(1, 10)));
    const int second = bone.AddTrack(MakeTrack(1, -10));
    bone.GetTrack(0)->Play(1, false, false);
    bone.GetTrack(second)->Play(1, false, false);
    bone.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(bone.GetLocalMatrix().Translation().x, 5);
    EXPECT_TRUE(bone.IsAnimating());

    bone.FadeToTrack(second, 1.0f);
    // This is a quarter of the one-second fade, so the blend is 5.625 - 0.625 = 5.
    bone.Update(0.25f, 0.25f);
    // Current at 0.75 (x 7.5); the target runs from its own start, at 0.25 (x -2.5); w = 0.25.
    EXPECT_FLOAT_EQ(bone.GetLocalMatrix().Translation().x, 7.5f * 0.75f - 2.5f * 0.25f);
    // The fade has now run 1.25 s, past its length, and both one-shot tracks have passed their
    // last key, so x holds at -10 and nothing animates any more.
    bone.Update(1.0f, 1.0f);
    EXPECT_EQ(bone.GetCurrentTrack(), second) << "a finished fade makes the target current";
    EXPECT_EQ(bone.GetFadeTarget(), -1);
    EXPECT_FLOAT_EQ(bone.GetLocalMatrix().Translation().x, -10);
    EXPECT_FALSE(bone.IsAnimating());
}

TEST(AnimBone, ChildBonesChainAnimatedMatricesAndKeepTheirFirstBindPose)
{
    cBone root;
    cBone* child = new cBone;
    child->AttachAs(&root, "child");
    root.GetLocalMatrix().SetTranslation({1, 0, 0});
    child->GetLocalMatrix().SetTranslation({0, 2, 0});
    // The first draw fixes the bind pose. The child's matrix chains to (1, 0, 0) + (0, 2, 0) = (1,
    // 2, 0), and its inverse is kept from then on.
    root.DrawAsRoot(cMatrix(), 1);
    EXPECT_EQ(child->GetAnimatedMatrix().Translation(), cVector3(1, 2, 0));
    EXPECT_EQ(child->GetInverseBindMatrix().Translation(), cVector3(-1, -2, 0));
    root.GetLocalMatrix().SetTranslation({5, 0, 0});
    root.DrawAsRoot(cMatrix(), 1);
    EXPECT_EQ(child->GetInverseBindMatrix().Translation(), cVector3(-1, -2, 0)) << "taken once";
    // The skin matrix joins the inverse bind pose with the current pose: (5, 2, 0) + (-1, -2, 0) =
    // (4, 0, 0), which is how far the bone has moved since it was bound.
    EXPECT_EQ(child->GetSkinMatrix().Translation(), cVector3(4, 0, 0));
    // Nothing changed since the previous draw, so this one must report no movement.
    root.DrawAsRoot(cMatrix(), 1);
    EXPECT_FALSE(child->HasMoved());
}

TEST(AnimObject, BonesWithoutModelsFirstFromTheirLocalMatrices)
{
    cAnimatedObject object;
    object.GetLocalMatrix().SetTranslation({100, 0, 0});
    cBone* bone = new cBone;
    bone->AttachAs(&object, "bone");
    bone->GetLocalMatrix().SetTranslation({0, 3, 0});
    // The object's own placement reaches the world matrices only. The bones' animated matrices
    // leave it out, so moving the object does not count as bone movement.
    object.Draw(cMatrix(), 1);
    EXPECT_EQ(object.GetWorldMatrix().Translation(), cVector3(100, 0, 0));
    EXPECT_EQ(bone->GetAnimatedMatrix().Translation(), cVector3(0, 3, 0)) << "relative to the root";
    EXPECT_EQ(bone->GetWorldMatrix().Translation(), cVector3(100, 3, 0));
    EXPECT_EQ(object.GetInverseBindMatrix().Translation(), cVector3(0, 0, 0)) << "its own space";
}

TEST(AnimObject, BonesWithModelsStayInTheObjectsSpaceFromTheFirstDraw)
{
    cAnimatedObject object;
    object.GetLocalMatrix().SetTranslation({100, 0, 0});
    cBone* bone = new cBone;
    bone->AttachAs(&object, "bone");
    bone->AddModel(new cModel);
    bone->GetLocalMatrix().SetTranslation({0, 3, 0});
    // The first draw matters most because it takes the bind pose. If the placement of 100 slipped
    // into that pose, the skin matrix would be off by 100 in later draws.
    for (int draw = 0; draw < 3; ++draw)
    {
        object.Draw(cMatrix(), 1);
        EXPECT_EQ(bone->GetAnimatedMatrix().Translation(), cVector3(0, 3, 0)) << "draw " << draw;
        EXPECT_EQ(bone->GetSkinMatrix().Translation(), cVector3(0, 0, 0))
            << "a bone at rest does not move its skin, however the object is placed";
        EXPECT_EQ(bone->GetWorldMatrix().Translation(), cVector3(100, 3, 0));
    }
}

TEST(AnimSprite, SequencesFlipFramesOfTheSheet)
{
    cInterpreter interpreter;
    cAnimSprite sprite;
    cSprite* model = sprite.GetSprite();
    sprite.SetSheet(256, 128, 64, 64); // 4 columns, 2 rows
    // Sequence 0 runs over frames 2 to 5 at 10 frames a second.
    interpreter.ExecuteLine(&sprite, "DefineSequence 0 2 5 10 null 1");
    interpreter.ExecuteLine(&sprite, "SequenceSize 0 100 5 6");
    interpreter.ExecuteLine(&sprite, "SetReference hit 7");
    EXPECT_EQ(sprite.GetReference("hit", -1), 7);
    EXPECT_EQ(sprite.GetReference("miss", -1), -1);
    ASSERT_EQ(sprite.GetSequenceCount(), 1);

    sprite.Update(0.01f, 0.01f);
    EXPECT_FALSE(model->IsVisible()) << "sequences exist but none plays";

    sprite.PlaySequence(0, 1.0f);
    sprite.Update(0.01f, 0.01f);
    EXPECT_TRUE(model->IsVisible());
    EXPECT_EQ(model->GetWidth(), 100);
    // The script gives only the width; the height follows from the frame's shape, 100 * 64 / 64.
    EXPECT_EQ(model->GetHeight(), 100);
    EXPECT_EQ(model->GetPosition(), cVector3(5, 6, 0));
    model->Draw(cMatrix(), false);
    // Frame 2: column 2, row 0 -> u 0.5 .. 0.75, v 0 .. 0.5 (billboard off, y-down: V runs bottom up).
    const cVertexColorTex* v = model->Vertices<cVertexColorTex>();
    EXPECT_FLOAT_EQ(v[0].u, 0.5f);
    EXPECT_FLOAT_EQ(v[1].u, 0.75f);
    EXPECT_FLOAT_EQ(v[0].v, 0.5f);
    EXPECT_FLOAT_EQ(v[2].v, 0.0f);

    // The total stays clear of the frame change at 0.2 s, so float rounding cannot decide which
    // frame shows.
    for (int i = 0; i < 4; ++i)
        sprite.Update(0.05f, 0.05f); // 0.21 s: frame 4 (column 0, row 1)
    model->Draw(cMatrix(), false);
    v = model->Vertices<cVertexColorTex>();
    EXPECT_FLOAT_EQ(v[0].u, 0.0f);
    EXPECT_FLOAT_EQ(v[2].v, 0.5f);

    EXPECT_EQ(sprite.GetProperty("FrameWidth"), 64);
    sprite.SetProperty("FrameWidth", 128);
    // The new size is read after an update: 100 * 64 / 128 = 50.
    sprite.Update(0.01f, 0.01f);
    EXPECT_EQ(model->GetHeight(), 50) << "size follows the new grid's aspect";
}
