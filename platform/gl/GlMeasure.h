// GlMeasure.h -- the device's measuring mode: what the frames send to the driver, and what it stores
#pragma once

namespace platform::gl
{
// When TIDEWYN_MEASURE names a file, wraps the entry points that draw, switch programs, bind textures
// and give them storage, and writes the running totals into that file (rewritten whole, at most ten
// times a second, so a reader always finds one consistent set). SIGUSR2 turns on (and again off) an
// occlusion query around each draw, which makes every frame wait for its pixels: off in play. Call
// it once the entry points are loaded (again after each load); without the variable it does nothing.
// With TIDEWYN_MEASURE_DRAWS set too, each queried draw also waits for the driver before and after, and
// the last queried frame's draws go to "<file>.draws", a line each: texture width and height, minifying
// filter, blend factors (0 0 unblended), triangles, pixels filled and milliseconds.
// The totals also give the drawable's size and malloc's ledger. Under callgrind (started with
// instrumentation off), a file "<file>.callgrind" holding "<frames> <name>" is taken at the next
// present: counting runs from there to the present that many frames later, where a dump named
// <name> is made and "callgrind_counts" goes up by one.
void InstallMeasure();
// At each presented frame: folds the frame's figures into the totals.
void MeasureFrame();
} // namespace platform::gl
