// cShownModels.cpp -- models a body shows but does not own: drawn with it, deleted by their owner
#include "graphics/cShownModels.h"

#include "graphics/cModel.h"

cShownModels::~cShownModels()
{
    HideAll();
    mModels.Free();
}

void cShownModels::Show(cModel* model)
{
    if (!model || model->mShownOn == this)
        return;
    if (model->mShownOn)
        model->mShownOn->Hide(model);
    mModels.PushBack(model);
    model->mShownOn = this;
}

void cShownModels::Hide(cModel* model)
{
    if (!model || model->mShownOn != this)
        return;
    // Shown here once (its mark says where): one search, not a second over the whole list to find no
    // other copy. A crowd's effects show thousands on one body.
    const int32_t at = mModels.FindLast(model);
    if (at >= 0)
        mModels.RemoveAt(at);
    model->mShownOn = nullptr;
}

void cShownModels::HideAll()
{
    for (int32_t i = 0; i < mModels.Count(); ++i)
        mModels.At(i)->mShownOn = nullptr;
    mModels.Clear();
}

void cShownModels::Update(float dt)
{
    for (int32_t i = 0; i < mModels.Count(); ++i)
        mModels.At(i)->Update(dt);
}

void cShownModels::Draw(const cMatrix& parent, bool queue)
{
    for (int32_t i = 0; i < mModels.Count(); ++i)
        mModels.At(i)->Draw(parent, queue);
}
