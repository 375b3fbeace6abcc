// ceGrid.cpp -- a fixed plane body with a grid model (an editing aid; the game builds none)
#include "entities/ceGrid.h"

#include "game/WholeNumber.h"
#include "graphics/cGrid.h"
#include "kernel/cProperty.h"

// Joins a plane body to a visible grid that its properties control. The constructor takes the
// three number properties from the new model, so both agree from the start. CommitProperty then
// passes each edit on to the model and marks it for rebuilding.
ceGrid::ceGrid()
{
    SetType("GRID");
    RegisterCommands();
    SetGlobal(true);
    mDynamic = false;
    mCollides = true;
    mGrid = new cGrid();
    mGrid->EnsureParts(1);
    mGrid->SetMaterialByName("SYSTEM/default");
    AddModel(mGrid);
    RegisterProperty(kPropSize, float(mGrid->GetHalfCount()), 0, "Size");
    RegisterProperty(kPropSpacing, mGrid->GetSpacing(), 0, "Spacing");
    RegisterProperty(kPropHighlightEvery, float(mGrid->GetHighlightInterval()), 0, "HighlightEvery");
    RegisterStringProperty(kPropColor, 0, "Color", "ff303030");
    RegisterStringProperty(kPropColorHighlight, 0, "ColorHighlight", "ff505050");
}

void ceGrid::UpdateProperty(cProperty* property)
{
    // The grid's own ids are one unbroken range and need no refresh; others go to the base class.
    if (property->GetId() < kPropSize || property->GetId() > kPropColorHighlight)
        cPhysicsEntity::UpdateProperty(property);
}

void ceGrid::CommitProperty(cProperty* property)
{
    switch (property->GetId())
    {
    case kPropSize:
        // A count saturated at the top would build a grid of billions of lines.
        if (FitsInt32(property->GetValue(0)))
            mGrid->SetHalfCount(int32_t(property->GetValue(0)));
        break;
    case kPropSpacing:
        mGrid->SetSpacing(property->GetValue(0));
        break;
    case kPropHighlightEvery:
        mGrid->SetHighlightInterval(WholeNumber(property->GetValue(0)));
        break;
    case kPropColor:
        // Both colours are set together, so the unchanged one is read back from the model.
        mGrid->SetColors(property->GetHex(), mGrid->GetHighlightColor());
        break;
    case kPropColorHighlight:
        mGrid->SetColors(mGrid->GetColor(), property->GetHex());
        break;
    default:
        cPhysicsEntity::CommitProperty(property);
        // Leaves before MarkDirty, since inherited properties do not change the grid's lines.
        return;
    }
    mGrid->MarkDirty();
}

void ceGrid::Init()
{
    JoinGroup("Helpers");
    cPhysicsEntity::Init();
}

cBody* ceGrid::Spawn(const cString& name)
{
    ceGrid* grid = new ceGrid();
    grid->SetName(name);
    return grid;
}
