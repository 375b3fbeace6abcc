// cColourFade.h -- a timed blend of one colour towards a target, as the widgets' colour fades run it
#pragma once

#include "graphics/ColorFunctions.h"
#include "kernel/cColor.h"

#include <algorithm>

// Idle while its duration is 0. Step moves the time on and gives the colour for it: the blend of the
// start and the target, and the target itself (exactly) at the end, after which the fade is idle.
struct cColourFade
{
    cColor from = 0;
    cColor to = 0;
    float elapsed = 0.0f;
    float duration = 0.0f;

    bool IsRunning() const { return duration != 0.0f; }
    void Start(cColor start, cColor target, float seconds)
    {
        from = start;
        to = target;
        elapsed = 0.0f;
        duration = seconds;
    }
    void Stop() { elapsed = duration = 0.0f; }
    // Only while running.
    cColor Step(float dt)
    {
        elapsed = std::min(elapsed + dt, duration);
        if (elapsed >= duration)
        {
            Stop();
            return to;
        }
        // LerpColor(a, b, t) gives a at t = 1: the target goes first.
        return LerpColor(to, from, elapsed / duration);
    }
};
