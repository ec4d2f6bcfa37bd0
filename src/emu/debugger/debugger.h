// The machine's debugger: the machine-wide execution state, the console and
// the console commands, made when a machine starts with debugging enabled.
#pragma once

#include "osdcomm.h"
#include "emufwd.h"

#include <memory>

class debugger_commands;
class debugger_console;
class debugger_cpu;

class debugger_manager
{
public:
	explicit debugger_manager(running_machine &machine);
	~debugger_manager();

	running_machine &machine() const { return m_machine; }
	debugger_commands &commands() const { return *m_commands; }
	debugger_cpu &cpu() const { return *m_cpu; }
	debugger_console &console() const { return *m_console; }

	// stops at the visible CPU's next instruction ("Internal breakpoint");
	// a machine without a CPU has nothing to stop
	void request_break();

	// redraws the screens and the debugger while the machine is stopped
	void refresh_display();

	// true while the debugger's own code runs: its hook before an
	// instruction (a stop's wait loop among it) or a watchpoint's check
	bool own_code_running() const;

private:
	running_machine &m_machine;
	std::unique_ptr<debugger_commands> m_commands;
	std::unique_ptr<debugger_cpu> m_cpu;
	std::unique_ptr<debugger_console> m_console;
};
