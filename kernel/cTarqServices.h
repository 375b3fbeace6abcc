// cTarqServices.h -- the program's own services behind the shell's interfaces: renderer and GUI layer
#pragma once
#include "kernel/cTarq.h"

// The factories of the running program (the tests give the shell stand-ins instead).
cTarq::cServices StandardTarqServices();
