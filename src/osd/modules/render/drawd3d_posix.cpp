// Direct3D 9 on a host without it: the runtime is looked for by its library
// name, which no library of this host carries, and windows get no host for
// the renderer, so a window renderer of the mode fails its creation.

#include "drawd3d.h"

#include "osdprint.h"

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

std::unique_ptr<d3d9_window_host> make_d3d9_window_host(std::shared_ptr<osd_window> window)
{
	return nullptr;
}
