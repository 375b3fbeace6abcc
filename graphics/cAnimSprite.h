// cAnimSprite.h -- a body that flips its sprite through frame sequences of a sprite sheet
#pragma once
#include "kernel/cNamedList.h"
#include "scene/cBody.h"

class cSprite;

// One frame sequence: frames with their durations, optionally its own sheet grid, size and texture.
class cAnimSequence
{
  public:
    // Frames first to last, each lasting 1 / fps; not playing.
    void Define(int32_t first, int32_t last, float fps, bool loop);
    // Consumes frames while the elapsed time allows; at the end loops (counting) or stops.
    void Advance(float dt);
    void Play();
    void Stop() { mPlaying = false; }
    bool IsPlaying() const { return mPlaying; }
    int32_t GetFrame() const { return mFrames.Count() ? mFrames[mCursor] : -1; }
    int32_t GetLoopCount() const { return mLoopCount; }

    void SetGrid(int32_t sheetWidth, int32_t sheetHeight, int32_t frameWidth, int32_t frameHeight);
    bool HasGrid() const { return mHasGrid; }
    void SetSpriteSize(float width, float offsetX, float offsetY);
    void SetTextureName(const cString& name) { mTexture = name; }

  private:
    friend class cAnimSprite;
    cArray<int32_t> mFrames{16};
    cArray<float> mDurations{16};
    bool mLoop = false;
    bool mPlaying = false;
    int32_t mCursor = 0;
    float mTimeLeft = 0.0f;
    int32_t mLoopCount = 0;
    bool mHasGrid = false;
    int32_t mFrameWidth = 0, mFrameHeight = 0, mSheetWidth = 0, mSheetHeight = 0;
    bool mHasSize = false;
    float mWidth = 0.0f, mOffsetX = 0.0f, mOffsetY = 0.0f;
    cString mTexture;
};

class cAnimSprite : public cBody
{
  public:
    // A named number that scripts set for the owner to read.
    class cAnimReference : public cSearchable
    {
      public:
        int32_t value = 0;
    };

    enum : int32_t
    {
        kPropSheetWidth = 23,
        kPropSheetHeight = 24,
        kPropFrameWidth = 25,
        kPropFrameHeight = 26
    };

    cAnimSprite();
    ~cAnimSprite() override;

    // "DefineSequence", "SetReference", "SequenceSize"; other commands go to the body.
    void ExecuteCommand(cCommand* command) override;
    void UpdateProperty(cProperty* property) override;
    void CommitProperty(cProperty* property) override;
    // Advances the current sequence and shows its frame, then updates as every body does.
    void Update(float dt, float frameDt) override;

    // Grows the list up to index; the sequence at index is owned by the sprite.
    cAnimSequence* GetSequence(int32_t index, bool create);
    int32_t GetSequenceCount() const { return mSequences.Count(); }
    // Starts a sequence from its first frame at speed (1 = as defined); -1 stops showing any.
    void PlaySequence(int32_t index, float speed);
    int32_t GetCurrentSequence() const { return mCurrent; }
    void SetReference(const cString& name, int32_t value);
    // The value of a reference, or fallback when none has that name.
    int32_t GetReference(const cString& name, int32_t fallback) const;
    void SetSheet(int32_t sheetWidth, int32_t sheetHeight, int32_t frameWidth, int32_t frameHeight);
    void SetDefaultWidth(float width) { mDefaultWidth = width; }
    cSprite* GetSprite() const { return mSprite; }

    static void AddAnimSpriteCommands(const cModule& module);

  private:
    void ShowFrame(const cAnimSequence& sequence, int32_t frame);

    cSprite* mSprite = nullptr; // owned through the body's model list
    int32_t mSheetWidth = 256, mSheetHeight = 256, mFrameWidth = 256, mFrameHeight = 256;
    cArray<cAnimSequence*> mSequences{16};
    int32_t mCurrent = -1;
    float mSpeed = 1.0f;
    int32_t mShownFrame = -1;
    float mDefaultWidth = 256.0f;
    cNamedList mReferences;
};
