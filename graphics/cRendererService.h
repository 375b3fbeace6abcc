// cRendererService.h -- the renderer as the application shell drives it
#pragma once
#include <memory>

#include "kernel/cTarq.h"

class cRenderer;

// What cTarq::SetServices takes for its renderer: makes the renderer, its window and device at Create
// and lets them go at Destroy. Without a device (start-up failed, after the "Fatal Error!" box) every
// call does nothing harmful and the program runs on without drawing.
std::unique_ptr<cTarq::cRendererService> MakeRendererService();
