// cpComposite.h -- a rigid body made of segments: the tiles and gears of the game
#pragma once
#include <cstdint>

#include "kernel/cArray.h"
#include "scene/cPhysicsEntity.h"

class cCommand;
class cpLine;

// The segments are entities of their own in the world that was current when they were added (owner
// set, not dynamic, not rotating); the composite moves them in its update and deletes them with
// itself. The composite itself has no bounding sphere and takes part in contacts only through its
// segments, whose impulses go to it.
class cpComposite : public cPhysicsEntity
{
  public:
    enum : int32_t
    {
        kCmdAddLine = 2,
    };

    cpComposite();
    ~cpComposite() override;

    // 2 "AddLine x1 y1 x2 y2": a segment in the composite's frame; tiles of "Type" "rotating" and
    // "rotatingsmall" give their lines from the corner of a 512 or 256 square, moved to its centre.
    void ExecuteCommand(cCommand* command) override;
    // The composite, then each segment placed by the composite's world matrix of the last Draw (so
    // the segments follow a turning composite one draw late).
    void Update(float dt, float frameDt) override;
    // Diagonal 0.4 x mass x 200^2.
    void ComputeInertia() override;

    // Takes ownership of the segment and files it in the current physics world.
    void AddSegment(cpLine* segment);
    // Takes every segment out of its world and deletes it (a tile that reads a new outline).
    void DeleteSegments();
    int32_t GetSegmentCount() const { return mSegments.Count(); }
    cpLine* GetSegment(int32_t i) const { return mSegments.At(i); }

    // Registers "AddLine" and the body's commands for this composite's type when it has none yet.
    void RegisterCommands();
    static void AddCompositeCommands(const cModule& module);

  private:
    cArray<cpLine*> mSegments{16};
};
