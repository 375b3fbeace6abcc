// cMousePointer.cpp -- the pointer's picture and its drawn arrow
#include "gui/cMousePointer.h"

#include "gui/cInterface.h"
#include "graphics/ColorFunctions.h"
#include "graphics/ModelResources.h"
#include "graphics/cRadialPoly.h"
#include "graphics/cSprite.h"
#include "kernel/cMatrix.h"

namespace
{
const char* const kGuiMaterial = "SYSTEM/blendedgui";
// Minus 60 degrees in radians, about -1.047; Rebuild turns both arrow polygons by it.
constexpr float kArrowAngle = -60.0f * 3.14159265f / 180.0f;
} // namespace

cMousePointer::cMousePointer()
{
    SetType("MOUSEPOINTER");
    SetName("MousePointer");
    SetDrawOrder(cInterface::kPointerOrder);
    SetIgnoreMouse(true);
}

// A second call returns early, so the models are added once. Until the first call the three model
// pointers are null, which is why SetImage and Rebuild test them.
void cMousePointer::Create()
{
    if (IsCreated())
        return;
    mSprite = new cSprite();
    mSprite->SetMaterialByName(kGuiMaterial);
    mSprite->SetVisible(false);
    AddModel(mSprite);
    mArrow = new cRadialPoly();
    mRing = new cRadialPoly();
    for (cRadialPoly* poly : {mArrow, mRing})
    {
        poly->SetMaterialByName(kGuiMaterial);
        poly->SetYDown(true);
        AddModel(poly);
    }
    MarkDirty();
    cInterfaceObject::Create();
}

void cMousePointer::SetImage(const cString& textureName)
{
    // Image mode is assumed first and taken back below if the texture turns out to be missing or
    // has zero width.
    mMode = Image;
    if (mSprite)
    {
        mSprite->SetTextureByName(textureName, 0);
        const cTexture* texture = mSprite->GetFirstTexture();
        // Without its picture the image cursor would be a blank square: the drawn arrow stands in.
        if (!texture || TextureImageWidth(texture) == 0)
            mMode = Arrow;
        else
        {
            // A 32 by 32 picture is drawn at 41.6 by 41.6 units; the position offset below is
            // fixed and does not grow with the picture.
            mSprite->SetSize(1.3f * float(TextureImageWidth(texture)),
                             1.3f * float(TextureImageHeight(texture)));
            mSprite->SetCornerOrigin(true);
            mSprite->SetPosition(-16.0f, -26.0f, 0.0f);
        }
    }
    MarkDirty();
}

void cMousePointer::SetColour(cColor colour)
{
    mColour = colour;
    MarkDirty();
}

// Mode and colour take effect here, since the setters just store them and mark dirty. The sprite
// and the two polygons are never visible together.
void cMousePointer::Rebuild()
{
    if (mSprite && mArrow && mRing)
    {
        const bool image = mMode == Image;
        mSprite->SetVisible(image);
        mArrow->SetVisible(!image);
        mRing->SetVisible(!image);
        if (!image)
        {
            // The alpha of mColour is replaced, so just its red, green and blue count: 0xFF0000FF
            // gives 0x400000FF for the arrow and 0x600000FF for the ring.
            const cColor arrow = (mColour & 0x00FFFFFFu) | 0x40000000u;
            const cColor ring = (mColour & 0x00FFFFFFu) | 0x60000000u;
            mArrow->SetSides(4);
            mArrow->ClearRings();
            mArrow->SetCentreColor(arrow);
            mArrow->SetRing(0, 24.0f, 0.0f, arrow);
            // A band from 26 to 30 units, its inner edge softened over two units.
            mRing->SetSides(16);
            mRing->ClearRings();
            mRing->SetCentreColor(0);
            // Each ring's width adds to the one before: transparent out to 24, full ring colour at
            // 24 + 2 = 26, then level to 26 + 4 = 30.
            mRing->SetRing(0, 24.0f, 0.0f, 0);
            mRing->SetRing(1, 2.0f, 0.0f, ring);
            mRing->SetRing(2, 4.0f, 0.0f, ring);
            for (cRadialPoly* poly : {mArrow, mRing})
            {
                cMatrix m;
                cMatrix::RotateZ(m, kArrowAngle);
                poly->SetLocalMatrix(m);
                poly->MarkDirty();
                poly->RebuildGeometry();
            }
        }
    }
    cInterfaceObject::Rebuild();
}
