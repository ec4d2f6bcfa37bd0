// The debugger front end that shows nothing.

#include "modules/provider_creators.h"

namespace {

class debug_none : public osd_module, public debug_module
{
public:
	debug_none() : osd_module("debugger", "none") { }
	int start(osd_options const &options) override { return 0; }
	void start_debugger(running_machine &machine) override { }
	void enter_debugger(device_t &device, bool first_stop) override { }
	void refresh_debugger() override { }
};

} // anonymous namespace

osd_module::ptr make_debug_none()
{
	return std::make_unique<debug_none>();
}
