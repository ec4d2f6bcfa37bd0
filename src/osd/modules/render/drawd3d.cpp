// Direct3D 9: the runtime is looked for by its library name, which no
// library of this host carries.

#include "drawd3d.h"

#include "osdcore.h"
#include "osdlib.h"

bool renderer_d3d9_start()
{
	osd::dynamic_module::ptr const library = osd::dynamic_module::open_first({ "d3d9.dll" });
	if (!library || !library->lookup_symbol("Direct3DCreate9"))
	{
		osd_print_verbose("Direct3D: Unable to find Direct3D 9 runtime library\n");
		return true;
	}
	// a library of that name is not a runtime this host can drive: its
	// entry point is never called
	osd_print_verbose("Direct3D: Unable to initialize Direct3D 9\n");
	return true;
}

void renderer_d3d9_stop()
{
}

bool renderer_d3d9::create()
{
	osd_print_error("Unable to initialize Direct3D 9\n");
	return true;
}
