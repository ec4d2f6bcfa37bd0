// The built-in systems, kept by hand in ascending order of their short names
// (letter case ignored).
//
// Each record is named here explicitly rather than registering itself: the
// reference makes the linker keep the record's object file even when the
// system lives in a static library that nothing else reaches.

#include "runtime/drivenum.h"

#include "runtime/driver.h"

// the placeholder system, shown when no system is named
extern game_driver const driver____empty;
extern game_driver const driver_nabupc;

namespace {

game_driver const *const s_systems[] =
{
	&driver____empty,
	&driver_nabupc,
};

} // anonymous namespace

system_table system_list::table() noexcept
{
	return system_table(s_systems);
}
