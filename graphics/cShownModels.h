// cShownModels.h -- models a body shows but does not own: drawn with it, deleted by their owner
#pragma once
#include <cstdint>

#include "kernel/cArray.h"

struct cMatrix;
class cModel;

// A model is shown on at most one holder at a time. Either side may go first: a model deleted while
// shown takes itself off its holder, and a holder deleted first lets go of its models (their
// GetShownOn becomes null), so neither keeps a dangling pointer.
class cShownModels
{
  public:
    cShownModels() = default;
    ~cShownModels();
    cShownModels(const cShownModels&) = delete;
    cShownModels& operator=(const cShownModels&) = delete;

    // Appends the model once; a model shown on another holder moves here. Null is ignored.
    void Show(cModel* model);
    // Takes the model off when it is shown here; it is not deleted.
    void Hide(cModel* model);
    void HideAll();
    int32_t Count() const { return mModels.Count(); }
    cModel* At(int32_t i) const { return mModels.At(i); }

    // The body passes: every model's Update(dt), then Draw(parent, queue), in the order shown.
    void Update(float dt);
    void Draw(const cMatrix& parent, bool queue);

  private:
    cArray<cModel*> mModels{16};
};
