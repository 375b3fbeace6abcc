// OrbelGlowTest.cpp -- the glow pulse and growth, the lens mesh and when it is rebuilt, colour-blind pictures
#include "OrbelTestSupport.h"

#include <cmath>

#include "graphics/ColorFunctions.h"
#include "graphics/cModel.h"

TEST_F(OrbelTest, TheGlowPulsesByKind)
{
    struct Case
    {
        const char* kind;
        cColor bright;
        float rate; // the pulse is sin(rate x pi x t)
    } cases[] = {
        {"orbel_02", 0xffffffff, 1.0f},
        {"orbel_17", 0xffffffff, 1.0f},
        {"orbel_11", 0x80ffffff, 0.5f},
        {"orbel_fig_01", 0xffffffff, 2.0f},
    };
    const float pi = 3.14159265358979f;
    for (const Case& c : cases)
    {
        ceOrbel* orbel = Spawn(c.kind, 800.0f, 300.0f);
        orbel->SetLocked(true);
        for (float t : {0.1f, 0.25f, 0.7f})
        {
            orbel->Update(t - orbel->GetGlowPhase(), 0.0f);
            const float w = (std::sin(c.rate * pi * orbel->GetGlowPhase()) + 1.0f) / 2.0f;
            EXPECT_EQ(orbel->GetGlowSprite()->GetColor(), LerpColor(c.bright, 0x00ffffff, w))
                << c.kind << " " << t;
        }
        Remove(orbel);
    }
}

TEST_F(OrbelTest, ADissolvingGlowStopsPulsingAndGrows)
{
    ceOrbel* orbel = Spawn("orbel_03", 800.0f, 300.0f);
    orbel->SetLocked(true);
    orbel->Update(0.1f, 0.1f);
    orbel->Dissolve();
    const float phase = orbel->GetGlowPhase();
    const cColor colour = orbel->GetGlowSprite()->GetColor();
    const float width = orbel->GetGlowSprite()->GetWidth();
    orbel->Update(0.1f, 0.1f);
    EXPECT_FLOAT_EQ(orbel->GetGlowPhase(), phase);
    EXPECT_EQ(orbel->GetGlowSprite()->GetColor(), colour);
    EXPECT_NEAR(orbel->GetGlowSprite()->GetWidth(), width + 25.6f, 1e-3f);

    // A locked orbel's collection does not grow its glow: it stays in play.
    ceOrbel* locked = Spawn("orbel_03", 300.0f, 300.0f);
    locked->SetLocked(true);
    locked->Collect(0.3f, ceOrbel::kReasonMatch);
    const float before = locked->GetGlowSprite()->GetWidth();
    locked->Update(0.1f, 0.1f);
    EXPECT_FLOAT_EQ(locked->GetGlowSprite()->GetWidth(), before);
}

TEST_F(OrbelTest, TheLensIsARingedDiscOverTheBackground)
{
    ceOrbel* orbel = Spawn("orbel_04", 700.0f, 500.0f);
    orbel->SetHeld(true); // held: rebuilt every update
    orbel->Update(0.0f, 0.0f);
    cModel* lens = orbel->GetLensModel();
    ASSERT_EQ(lens->GetVertexCount(), 61);
    ASSERT_EQ(lens->GetIndexCount(0), 324);
    const cVertexColorTex* v = lens->Vertices<cVertexColorTex>();
    const float k = 0.00041643481f;
    EXPECT_FLOAT_EQ(v[0].u, (700.0f + 267.0f) * k);
    EXPECT_FLOAT_EQ(v[0].v, 500.0f * k * 2.0f);
    // Ring 4, segment 3 (theta = pi / 2): x = 0.42 x 101 x 1.0, sampling 700 units to the right.
    const cVertexColorTex& edge = v[1 + 12 * 4 + 3];
    EXPECT_NEAR(edge.x, 0.42f * 101.0f, 1e-3f);
    EXPECT_NEAR(edge.y, 0.0f, 1e-3f);
    EXPECT_NEAR(edge.u, (700.0f + 700.0f + 267.0f) * k, 1e-6f);
    EXPECT_EQ(edge.diffuse, 0x00ffffffu) << "the outer ring is clear";
    // The fan closes on vertex 1; every index is a vertex.
    EXPECT_EQ(lens->GetIndex(0, 33), 0u);
    EXPECT_EQ(lens->GetIndex(0, 35), 1u);
    for (int32_t i = 0; i < 324; ++i)
        EXPECT_LT(lens->GetIndex(0, i), 61u);

    // Low detail samples the smaller picture.
    link.lowDetail = true;
    orbel->Update(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(orbel->GetLensModel()->Vertices<cVertexColorTex>()[0].v, 500.0f * 0.00046860357f * 0.96f);

    // A launcher picture of 44 units gets a lens of that radius.
    link.lowDetail = false;
    orbel->ApplyColorBlindImage(true);
    orbel->Update(0.0f, 0.0f);
    EXPECT_NEAR(orbel->GetLensModel()->Vertices<cVertexColorTex>()[1 + 12 * 4 + 3].x, 0.42f * 44.0f, 1e-3f);
}

TEST_F(OrbelTest, AFramesUpdatesPlaceTheLensOnceAtTheDrawFromTheLast)
{
    ceOrbel* orbel = Spawn("orbel_04", 700.0f, 500.0f);
    orbel->SetHeld(true);
    const float k = 0.00041643481f;
    // Three fixed steps of one frame, the orbel somewhere else at each; then the frame's draw.
    for (float x : {700.0f, 720.0f, 760.0f})
    {
        orbel->SetPositionXYZ(x, 500.0f, 0.0f);
        orbel->Update(0.005f, x == 700.0f ? 0.005f : 0.0f);
    }
    link.lowDetail = true; // after the last update: the mesh keeps what that update saw
    const cMatrix identity;
    orbel->Draw(identity, 1);
    // The renderer reads the model itself, as the body's fourth.
    const cVertexColorTex* v = orbel->GetModel(3)->Vertices<cVertexColorTex>();
    EXPECT_FLOAT_EQ(v[0].u, (760.0f + 267.0f) * k);
    EXPECT_FLOAT_EQ(v[0].v, 500.0f * k * 2.0f);
}

TEST_F(OrbelTest, ARestingLensKeepsItsMeshUntilTheOrbelMoves)
{
    ceOrbel* orbel = Spawn("orbel_04", 700.0f, 500.0f);
    orbel->SetLocked(true);
    orbel->Update(1.5f, 1.5f); // the shadow's fade ends
    ASSERT_FALSE(orbel->GetShadowSprite()->IsFading());
    const float u = orbel->GetLensModel()->Vertices<cVertexColorTex>()[0].u;
    orbel->SetPositionXYZ(900.0f, 500.0f, 0.0f);
    orbel->Update(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(orbel->GetLensModel()->Vertices<cVertexColorTex>()[0].u, u) << "at rest: the last mesh";
    orbel->SetLocked(false);
    orbel->SetLinearMomentum(cVector3(3.0f, 0.0f, 0.0f)); // speed 3 > 2
    orbel->ApplyImpulse(cVector3(), cVector3());
    orbel->Update(0.0f, 0.0f);
    EXPECT_NE(orbel->GetLensModel()->Vertices<cVertexColorTex>()[0].u, u);
}

TEST_F(OrbelTest, TheColourBlindSettingSwitchesThePictureWithinOneFrame)
{
    ceOrbel* orbel = Spawn("orbel_05", 800.0f, 300.0f);
    EXPECT_FALSE(orbel->IsColorBlindImage());
    link.colorBlind = true;
    orbel->Update(0.0f, 0.0f);
    EXPECT_TRUE(orbel->IsColorBlindImage());
    EXPECT_EQ(orbel->GetImageSprite()->GetColor(), 0x00ffffffu) << "the tint fade restarts";
    EXPECT_EQ(orbel->GetImageSprite()->GetFadeTarget(), 0xffffffffu) << "plain while colour-blind";
    link.colorBlind = false;
    orbel->Update(0.0f, 0.0f);
    EXPECT_FALSE(orbel->IsColorBlindImage());
    EXPECT_EQ(orbel->GetImageSprite()->GetFadeTarget(), 0xdbf0f0f0u);

    // The launcher's form resizes and follows the setting without restarting the tint.
    link.colorBlind = true;
    orbel->GetImageSprite()->SetColor(0x9fe0e0e0);
    orbel->ApplyColorBlindImage(true);
    EXPECT_TRUE(orbel->IsColorBlindImage());
    EXPECT_FLOAT_EQ(orbel->GetImageSprite()->GetWidth(), 44.0f);
    EXPECT_FLOAT_EQ(orbel->GetShadowSprite()->GetWidth(), 44.0f);
    EXPECT_EQ(orbel->GetImageSprite()->GetColor(), 0x9fe0e0e0u);
}
