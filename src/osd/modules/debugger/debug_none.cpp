// The debugger front end that shows nothing: every stop resumes at once.

#include "modules/provider_creators.h"

#include "debugger/debugcon.h"
#include "debugger/debugcpu.h"
#include "debugger/debugger.h"
#include "device/device.h"
#include "runtime/machine.h"

namespace {

// Answers a debugger stop by telling the console's visible CPU to run on, without waiting for
// input. start_debugger records the machine whose console enter_debugger then asks for that CPU.
class debug_none : public osd_module, public debug_module
{
public:
	debug_none() : osd_module("debugger", "none") { }
	int start(osd_options const &options) override { return 0; }
	void start_debugger(running_machine &machine) override { m_machine = &machine; }

	void enter_debugger(device_t &device, bool first_stop) override
	{
		// A stop that comes before start_debugger takes the machine from the stopping device
		// instead.
		running_machine &machine = m_machine ? *m_machine : device.machine();
		device_t *const cpu = machine.debugger().console().get_visible_cpu();
		// With no visible CPU, or one without debug state, the stop returns without resuming
		// anything.
		if (cpu && cpu->debug())
			cpu->debug()->go();
	}

	void refresh_debugger() override { }

private:
	running_machine *m_machine = nullptr;
};

} // anonymous namespace

osd_module::ptr make_debug_none()
{
	return std::make_unique<debug_none>();
}
