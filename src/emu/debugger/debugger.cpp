// The machine's debugger.

#include "debugger/debugger.h"

#include "debugger/debugcmd.h"
#include "debugger/debugcon.h"
#include "debugger/debugcpu.h"
#include "display/video.h"
#include "runtime/machine.h"

// Builds the processor state, console and command objects for one machine, then answers requests
// to stop, redraw or query execution through those objects and the machine itself.
debugger_manager::debugger_manager(running_machine &machine) :
	m_machine(machine)
{
	m_cpu = std::make_unique<debugger_cpu>(machine);
	m_console = std::make_unique<debugger_console>(machine);
	// Comes last because it dereferences the two pointers set above, which are null until then.
	m_commands = std::make_unique<debugger_commands>(machine, *m_cpu, *m_console);
}

debugger_manager::~debugger_manager()
{
	m_console.reset();
	m_cpu.reset();
	m_commands.reset();
}

void debugger_manager::request_break()
{
	if (device_t *const cpu = m_console->get_visible_cpu())
		if (device_debug *const debug = cpu->debug())
			debug->halt_on_next_instruction("Internal breakpoint\n");
}

void debugger_manager::refresh_display()
{
	m_machine.video().frame_update(true);
}

bool debugger_manager::own_code_running() const
{
	return m_machine.debugger_enabled() && m_cpu->own_code_running();
}
