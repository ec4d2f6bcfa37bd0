// A machine run over this host's OSD object (the SDL one): the options, the
// OSD object with its providers registered, and a test system whose start
// runs the test's callback while the windows and providers are up, then
// exits.
//
// Include from one test source per program: it defines a device type.
#pragma once

#include "osd/host_machine_fixture.h"

#include "sdl/sdlosd.h"
#include "sdl/sdlwindow.h"

namespace sdltest {

using sdl_machine_run = hosttest::host_machine_run<sdl_osd_interface>;

} // namespace sdltest
