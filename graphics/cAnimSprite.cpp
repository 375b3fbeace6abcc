// cAnimSprite.cpp -- a body that flips its sprite through frame sequences of a sprite sheet
#include "graphics/cAnimSprite.h"
#include "graphics/cSprite.h"
#include "kernel/cCommand.h"
#include "kernel/cProperty.h"

namespace
{
// A sheet is cut into a grid of equal frames, and numbered sequences choose which of them the one
// sprite shows over time. Script commands or direct calls fill the sequences; PlaySequence picks
// one, and Update moves it on by scaled frame time and calls ShowFrame when the frame number
// differs from mShownFrame. Setting mShownFrame to -1 is how other methods force the same frame to
// be set up again. A sequence may carry its own grid and size; otherwise the values shared by the
// whole body apply.
enum
{
    kCmdDefineSequence = 2,
    kCmdSetReference = 3,
    kCmdSequenceSize = 4
};
const cCommandTemplate kAnimSpriteCommands[] = {
    {kCmdDefineSequence, "DefineSequence 0 0 0 10 null 1 0 0 0 0"},
    {kCmdSetReference, "SetReference null 0"},
    {kCmdSequenceSize, "SequenceSize 0 256 0 0"},
};
// A sequence index from a script argument; refuses absurd sizes.
constexpr int32_t kMaxSequences = 1024;
} // namespace

// Replaces the frame list and rewinds, but leaves grid, size and texture as they were. A first
// above last gives an empty sequence, whose GetFrame is -1.
void cAnimSequence::Define(int32_t first, int32_t last, float fps, bool loop)
{
    mFrames.Clear();
    mDurations.Clear();
    // An fps of 10 gives 0.1 seconds a frame; zero or less gives frames of no duration, which
    // Advance runs through without waiting.
    const float duration = fps > 0.0f ? 1.0f / fps : 0.0f;
    for (int32_t f = first; f <= last && mFrames.Count() < 65536; ++f)
    {
        mFrames.PushBack(f);
        mDurations.PushBack(duration);
    }
    mLoop = loop;
    mPlaying = false;
    mCursor = 0;
    mTimeLeft = duration;
    mLoopCount = 0;
}

void cAnimSequence::Play()
{
    mCursor = 0;
    mLoopCount = 0;
    mTimeLeft = mDurations.Count() ? mDurations[0] : 0.0f;
    mPlaying = mFrames.Count() > 0;
}

void cAnimSequence::Advance(float dt)
{
    if (!mPlaying || mFrames.Count() == 0)
        return;
    // The remainder carries over, so a long step skips frames instead of slowing playback: with
    // 0.1 second frames, 0.1 left and dt 0.25, mTimeLeft goes to -0.15, then -0.05 on the second
    // frame and 0.05 on the third, where it rests.
    mTimeLeft -= dt;
    // Frames of no duration would otherwise never let the loop end.
    for (int32_t steps = 0; mTimeLeft <= 0.0f && mPlaying && steps <= mFrames.Count(); ++steps)
    {
        if (mCursor + 1 < mFrames.Count())
            ++mCursor;
        else if (mLoop)
        {
            mCursor = 0;
            ++mLoopCount;
        }
        else
        {
            // The cursor stays on the last frame, so GetFrame goes on returning it after the end.
            mPlaying = false;
            break;
        }
        mTimeLeft += mDurations[mCursor];
    }
}

void cAnimSequence::SetGrid(int32_t sheetWidth, int32_t sheetHeight, int32_t frameWidth, int32_t frameHeight)
{
    mSheetWidth = sheetWidth;
    mSheetHeight = sheetHeight;
    mFrameWidth = frameWidth;
    mFrameHeight = frameHeight;
    // A grid counts only when all four sizes are positive; the zeros in the command's template
    // therefore select the shared grid in ShowFrame.
    mHasGrid = sheetWidth > 0 && sheetHeight > 0 && frameWidth > 0 && frameHeight > 0;
}

void cAnimSequence::SetSpriteSize(float width, float offsetX, float offsetY)
{
    mWidth = width;
    mOffsetX = offsetX;
    mOffsetY = offsetY;
    mHasSize = true;
}

cAnimSprite::cAnimSprite()
{
    SetType("ANIMSPRITE");
    if (NeedsCommands())
        AddAnimSpriteCommands(*this);
    RegisterProperty(kPropSheetWidth, float(mSheetWidth), 0, "SheetWidth");
    RegisterProperty(kPropSheetHeight, float(mSheetHeight), 0, "SheetHeight");
    RegisterProperty(kPropFrameWidth, float(mFrameWidth), 0, "FrameWidth");
    RegisterProperty(kPropFrameHeight, float(mFrameHeight), 0, "FrameHeight");
    mSprite = new cSprite;
    mSprite->SetBillboard(false);
    mSprite->SetYDown(true);
    AddModel(mSprite);
}

cAnimSprite::~cAnimSprite()
{
    // Slots below a high index may be null, which delete accepts; mSprite is not deleted here
    // because the model list owns it.
    for (cAnimSequence* sequence : mSequences)
        delete sequence;
    mSequences.Free();
    mReferences.DeleteAll();
}

void cAnimSprite::AddAnimSpriteCommands(const cModule& module)
{
    cBody::AddBodyCommands(module);
    module.AddCommands(kAnimSpriteCommands);
}

void cAnimSprite::ExecuteCommand(cCommand* command)
{
    auto arg = [command](int32_t i) -> const cCommandArg& { return *command->GetArgument(i); };
    switch (command->GetId())
    {
    case kCmdDefineSequence:
        // Of the commands, only this one creates a missing sequence; SequenceSize ignores an index
        // that does not exist yet, so scripts must define first.
        if (cAnimSequence* s = GetSequence(arg(0).GetInt(), true))
        {
            s->Define(arg(1).GetInt(), arg(2).GetInt(), arg(3).GetValue(), arg(5).IsTrue());
            s->SetTextureName(arg(4).GetText() == "null" ? cString() : arg(4).GetText());
            s->SetGrid(arg(6).GetInt(), arg(7).GetInt(), arg(8).GetInt(), arg(9).GetInt());
        }
        break;
    case kCmdSetReference:
        SetReference(arg(0).GetText(), arg(1).GetInt());
        break;
    case kCmdSequenceSize:
        if (cAnimSequence* s = GetSequence(arg(0).GetInt(), false))
            s->SetSpriteSize(arg(1).GetValue(), arg(2).GetValue(), arg(3).GetValue());
        break;
    default:
        cBody::ExecuteCommand(command);
        break;
    }
}

void cAnimSprite::UpdateProperty(cProperty* property)
{
    switch (property->GetId())
    {
    case kPropSheetWidth:
        property->SetValue(float(mSheetWidth), 0);
        break;
    case kPropSheetHeight:
        property->SetValue(float(mSheetHeight), 0);
        break;
    case kPropFrameWidth:
        property->SetValue(float(mFrameWidth), 0);
        break;
    case kPropFrameHeight:
        property->SetValue(float(mFrameHeight), 0);
        break;
    default:
        cBody::UpdateProperty(property);
        break;
    }
}

void cAnimSprite::CommitProperty(cProperty* property)
{
    const int32_t value = int32_t(property->GetValue(0));
    switch (property->GetId())
    {
    case kPropSheetWidth:
        mSheetWidth = value;
        break;
    case kPropSheetHeight:
        mSheetHeight = value;
        break;
    case kPropFrameWidth:
        mFrameWidth = value;
        break;
    case kPropFrameHeight:
        mFrameHeight = value;
        break;
    default:
        cBody::CommitProperty(property);
        return;
    }
    mShownFrame = -1; // show the frame again on the new grid
}

cAnimSequence* cAnimSprite::GetSequence(int32_t index, bool create)
{
    if (index < 0 || index >= kMaxSequences)
        return nullptr;
    if (index >= mSequences.Count())
    {
        if (!create)
            return nullptr;
        // Skipped indexes hold null: creating 5 in an empty list makes six slots, with 0 to 4
        // empty.
        while (mSequences.Count() <= index)
            mSequences.PushBack(nullptr);
    }
    if (!mSequences[index] && create)
        mSequences[index] = new cAnimSequence;
    return mSequences[index];
}

void cAnimSprite::PlaySequence(int32_t index, float speed)
{
    cAnimSequence* sequence = GetSequence(index, false);
    mCurrent = sequence ? index : -1;
    mSpeed = speed;
    // The new sequence may start on the same frame number with another texture or grid, so the
    // number alone cannot show that a change is due.
    mShownFrame = -1;
    if (sequence)
        sequence->Play();
}

void cAnimSprite::SetReference(const cString& name, int32_t value)
{
    cAnimReference* reference = mReferences.FindAs<cAnimReference>(name);
    if (!reference)
    {
        reference = new cAnimReference;
        mReferences.InsertAs(reference, name);
    }
    reference->value = value;
}

int32_t cAnimSprite::GetReference(const cString& name, int32_t fallback) const
{
    const cAnimReference* reference = mReferences.FindAs<cAnimReference>(name);
    return reference ? reference->value : fallback;
}

void cAnimSprite::SetSheet(int32_t sheetWidth, int32_t sheetHeight, int32_t frameWidth, int32_t frameHeight)
{
    mSheetWidth = sheetWidth;
    mSheetHeight = sheetHeight;
    mFrameWidth = frameWidth;
    mFrameHeight = frameHeight;
    mShownFrame = -1;
}

void cAnimSprite::ShowFrame(const cAnimSequence& sequence, int32_t frame)
{
    mSprite->SetVisible(true);
    if (!sequence.mTexture.IsEmpty())
        mSprite->SetTextureByName(sequence.mTexture, 0);
    // The grid is taken whole from one source, so frame and sheet sizes of the two are not mixed.
    const bool own = sequence.mHasGrid;
    const int32_t fw = own ? sequence.mFrameWidth : mFrameWidth;
    const int32_t fh = own ? sequence.mFrameHeight : mFrameHeight;
    const int32_t sw = own ? sequence.mSheetWidth : mSheetWidth;
    const int32_t sh = own ? sequence.mSheetHeight : mSheetHeight;
    if (fw <= 0 || fh <= 0 || sw <= 0 || sh <= 0)
        return;
    // Frames run left to right, then down. On a 256 by 256 sheet with 64 by 64 frames there are 4
    // columns, so frame 6 is column 2, row 1: u 0.5, v 0.25. The minimum of one column avoids a
    // division by zero when the frame is wider than the sheet.
    const int32_t columns = sw / fw > 0 ? sw / fw : 1;
    const float u = float(frame % columns) * float(fw) / float(sw);
    const float v = float(frame / columns) * float(fh) / float(sh);
    mSprite->SetUVRect(u, v, u + float(fw) / float(sw), v + float(fh) / float(sh));
    const float width = sequence.mHasSize ? sequence.mWidth : mDefaultWidth;
    // The height keeps the frame's proportions: width 128 with a 64 by 32 frame gives 64.
    mSprite->SetSize(width, width * float(fh) / float(fw));
    if (sequence.mHasSize)
        mSprite->SetPosition(sequence.mOffsetX, sequence.mOffsetY, 0.0f);
    else
        mSprite->SetPosition(0.0f, 0.0f, 0.0f);
}

void cAnimSprite::Update(float dt, float frameDt)
{
    if (frameDt != 0.0f)
    {
        cAnimSequence* sequence = GetSequence(mCurrent, false);
        if (!sequence)
        {
            // With sequences in the list but none current, nothing is shown; a body without any
            // sequences acts as a plain picture of its whole texture.
            if (mSequences.Count() > 0)
                mSprite->SetVisible(false);
            else if (mSprite->GetFirstTexture())
            {
                mSprite->SetVisible(true);
                mSprite->SetUVRect(0.0f, 0.0f, 1.0f, 1.0f);
            }
        }
        else
        {
            sequence->Advance(mSpeed * frameDt);
            const int32_t frame = sequence->GetFrame();
            // An empty sequence reports -1 and leaves the sprite as it was.
            if (frame != mShownFrame && frame >= 0)
            {
                ShowFrame(*sequence, frame);
                mShownFrame = frame;
            }
        }
    }
    cBody::Update(dt, frameDt);
}
