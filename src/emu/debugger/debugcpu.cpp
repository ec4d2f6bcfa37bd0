// The debugger's execution state, per machine and per device.

#include "debugger/debugcpu.h"

#include "debugger/debugbuf.h"
#include "debugger/debugcon.h"
#include "debugger/debugger.h"
#include "debugger/debugvw.h"
#include "debugger/points.h"

#include "audio/soundmgr.h"
#include "device/devcpu.h"
#include "device/devenum.h"
#include "device/didisasm.h"
#include "device/diexec.h"
#include "device/dimemory.h"
#include "device/distate.h"
#include "input/ioport.h"
#include "input/uiinput.h"
#include "media/fileio.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/main.h"
#include "osdepend.h"
#include "screen.h"

#include "corefile.h"
#include "hashing.h"
#include "osdcore.h"
#include "osdfile.h"
#include "strformat.h"
#include "xmlfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

namespace {

// every device of the machine, a device before its children
void collect_devices(device_t &device, std::vector<device_t *> &list, int depth)
{
	// Pre-order: the device goes in before the recursion into its children, so callers meet a
	// parent ahead of its subdevices.
	list.push_back(&device);
	// The depth limit bounds the recursion: a device at depth 255 is still listed, but its
	// children are not.
	if (depth < 255)
		for (device_t *child = device.first_child(); child; child = child->next())
			collect_devices(*child, list, depth + 1);
}

} // anonymous namespace

std::vector<device_t *> debugger_device_list(running_machine &machine)
{
	std::vector<device_t *> list;
	collect_devices(machine.root_device(), list, 0);
	return list;
}


//**************************************************************************
//  MACHINE-WIDE STATE
//**************************************************************************

debugger_cpu::debugger_cpu(running_machine &machine) :
	m_machine(machine)
{
	// This table has no parent and no device. Each device_debug builds its own table with this one
	// as parent, so it must exist before the first device's debug state is made.
	m_symtable = std::make_unique<symbol_table>(machine, nullptr, nullptr);
	// The callback just raises a flag. The wait loop in run_instruction_hook() reads it after each
	// pass and then redraws the memory and disassembly views.
	m_symtable->set_memory_modified_func([this] () { mark_memory_modified(); });

	m_symtable->add_value("wpaddr", integer_symbol_entry::READ_ONLY, &m_wpaddr);
	m_symtable->add_value("wpdata", integer_symbol_entry::READ_ONLY, &m_wpdata);
	m_symtable->add_value("wpsize", integer_symbol_entry::READ_ONLY, &m_wpsize);

	// the beam and frame of the screens: unnumbered for a single screen,
	// numbered from 0 when there are more
	std::vector<screen_device *> screens;
	// The screens are gathered before any symbol is made, because the names depend on how many
	// there are: one screen gives "beamx", two give "beamx0" and "beamx1".
	device_type_enumerator<screen_device>::for_each(machine.root_device(), [&screens] (screen_device &screen) { screens.push_back(&screen); });
	auto const add_screen = [this] (screen_device &screen, std::string const &suffix)
	{
		// Going through s64 sign-extends a negative beam position: -1 becomes a u64 with all bits
		// set, which 64-bit signed arithmetic still reads as -1.
		m_symtable->add_integer("beamx" + suffix, [&screen] () { return u64(s64(screen.beam_pixel())); });
		m_symtable->add_integer("beamy" + suffix, [&screen] () { return u64(s64(screen.beam_line())); });
		m_symtable->add_integer("frame" + suffix, [&screen] () { return screen.frame_number(); });
		screen.add_vblank_listener(vblank_state_delegate(VORN_FUNC(debugger_cpu::on_vblank), this));
	};
	if (screens.size() == 1)
		add_screen(*screens[0], std::string());
	else
		for (size_t i = 0; i < screens.size(); i++)
			add_screen(*screens[i], util::string_format("%d", int(i)));

	// The symbols refer to the array elements themselves, so an expression that assigns to temp0
	// writes m_tempvar[0].
	for (int i = 0; i < int(m_tempvar.size()); i++)
		m_symtable->add_value(util::string_format("temp%d", i), integer_symbol_entry::READ_WRITE, &m_tempvar[i]);

	machine.save().add_after_load_callback(save_prepost_delegate(VORN_FUNC(debugger_cpu::on_state_loaded), this));
}

debugger_cpu::~debugger_cpu()
{
}

// Hands the event on to each device that has debug state, so that its cycle counts are read again
// from the loaded machine.
void debugger_cpu::on_state_loaded()
{
	for (device_t *device : debugger_device_list(m_machine))
		if (device_debug *const debug = device->debug())
			debug->on_state_loaded();
}

void debugger_cpu::on_vblank(screen_device &screen, bool vblank_state)
{
	// Just the start of VBLANK is recorded, for whichever screen enters it. The stop itself is
	// left to on_timeslice_start(), so the machine is not halted from within a screen callback.
	if (vblank_state)
		m_vblank_occurred = true;
}

// Called when a stop is taken, so that a step or go still outstanding on another device cannot
// cause a second stop later.
void debugger_cpu::reset_transient_flags()
{
	for (device_t *device : debugger_device_list(m_machine))
		if (device_debug *const debug = device->debug())
			debug->clear_transient_flags();
	m_stop_when_not_device = nullptr;
}

void debugger_cpu::flush_traces()
{
	for (device_t *device : debugger_device_list(m_machine))
		if (device_debug *const debug = device->debug())
			debug->trace_flush();
}

// Runs at the start of a device's timeslice, before that device's hook flags are computed. A stop
// set here is therefore seen by refresh_hook_flags() and taken at the device's first instruction.
void debugger_cpu::on_timeslice_start(device_t &device, bool stop_at_vblank)
{
	// Recorded first, since halt_on_next_instruction() further down compares against it to choose
	// between stopping now and waiting for the device's next slice.
	m_livecpu = &device;

	device_debug *const debug = device.debug();
	if (is_stopped() && debug && !debug->state())
	{
		// nothing to show or step in this device: run on until a device
		// that has
		if (!m_stop_when_not_device)
			m_stop_when_not_device = &device;
		m_execution_state = EXECUTION_STATE_RUNNING;
	}
	else if (m_stop_when_not_device && (m_stop_when_not_device != &device) && debug && debug->observing())
	{
		// This slice belongs to a device other than the one being left, and it is observed, so the
		// deferred stop is taken here and the request is used up.
		m_stop_when_not_device = nullptr;
		m_execution_state = EXECUTION_STATE_STOPPED;
		reset_transient_flags();
	}

	// A stopped machine is served by the wait loop, which refreshes the views and takes input
	// itself. The checks below matter only while it runs.
	if (is_stopped())
		return;

	// while running, the views of the visible device follow about four
	// times a second
	debugger_manager &debugger = m_machine.debugger();
	if (&device == debugger.console().get_visible_cpu())
	{
		s64 const now = osd_ticks();
		// A quarter of a second in host ticks. At 1,000,000 ticks per second, for example, more
		// than 250,000 ticks must pass between refreshes.
		if (now > m_last_periodic_update_time + osd_ticks_per_second() / 4)
		{
			m_machine.debug_view().refresh_views(DVT_NONE);
			m_machine.debug_view().flush_front_end_updates();
			m_last_periodic_update_time = now;
		}
	}

	// A stop left for this device by on_timeslice_stop() or halt_on_next_instruction() is taken
	// now, and the request is cleared so that it stops the device once.
	if (&device == m_breakcpu)
	{
		m_execution_state = EXECUTION_STATE_STOPPED;
		m_breakcpu = nullptr;
	}

	if (m_vblank_occurred)
	{
		// Cleared even if this device does not stop at VBLANK, so the event does not linger into
		// later slices.
		m_vblank_occurred = false;
		if (stop_at_vblank)
		{
			m_execution_state = EXECUTION_STATE_STOPPED;
			debugger.console().print_formatted("Stopped at VBLANK\n");
		}
	}

	if (m_machine.ui_input().pressed(IPT_UI_DEBUG_BREAK))
	{
		if (device_t *const visible = debugger.console().get_visible_cpu())
		{
			if (device_debug *const visible_debug = visible->debug())
			{
				// Observing must be on first: refresh_hook_flags() asks for no instruction hook on
				// an ignored device, so a halt would not be taken there.
				visible_debug->set_observing();
				visible_debug->halt_on_next_instruction("User-initiated break\n");
			}
		}
	}
}


//**************************************************************************
//  COMMENT FILE
//**************************************************************************

bool debugger_cpu::load_comments(bool apply)
{
	emu_file file(m_machine.options().value_text("comment_directory"), OPEN_FLAG_FOR_READ);
	// open() yields an error value, so a true result means that it failed.
	if (file.open(m_machine.basename() + ".cmt"))
		return false;

	xml_tree_node *const root = xml_tree_node::load_from_file(file, nullptr);
	if (!root)
		return false;

	bool result = false;
	xml_tree_node *const commentnode = root->first_child_named("vorncommentfile");
	xml_tree_node *const systemnode = commentnode ? commentnode->first_child_named("system") : nullptr;
	char const *const name = systemnode ? systemnode->attribute_text("name", "") : "";
	// The node pointers may be null here. The order of the tests keeps a missing node from being
	// dereferenced, and a missing system node leaves the name empty.
	if (commentnode && (commentnode->attribute_as_integer("version", 0) == 1) && systemnode && (std::string_view(name) == m_machine.system().name))
	{
		device_t &root_device = m_machine.root_device();
		for (xml_tree_node *cpunode = systemnode->first_child_named("cpu"); cpunode; cpunode = cpunode->next_sibling_named("cpu"))
		{
			device_t *const device = root_device.subdevice(cpunode->attribute_text("tag", ""));
			// A tag that matches no device, or a device without debug state, is passed over and
			// the remaining entries are still read.
			if (!device || !device->debug())
				continue;
			if (!apply)
				m_machine.debugger().console().print_formatted("@%s\n", device->tag());
			device->debug()->import_comments(*cpunode, apply);
		}
		result = true;
	}
	// Frees the whole tree, including the strings that name and the node pointers refer to, so it
	// comes after their last use.
	root->free_document();
	return result;
}

// Builds the whole document in memory first and opens the file only if there is something to
// write. With no comments on any device it returns false and leaves an existing file untouched.
bool debugger_cpu::save_comments()
{
	xml_tree_node *const root = xml_tree_node::create_document();
	if (!root)
		return false;

	bool found = false;
	xml_tree_node *const commentnode = root->append_child("vorncommentfile");
	xml_tree_node *const systemnode = commentnode ? commentnode->append_child("system") : nullptr;
	if (systemnode)
	{
		commentnode->store_attribute_integer("version", 1);
		systemnode->store_attribute("name", m_machine.system().name);
		for (device_t *device : debugger_device_list(m_machine))
		{
			device_debug *const debug = device->debug();
			// A device without comments gets no node, so found stays false until one with comments
			// turns up.
			if (!debug || debug->comment_list().empty())
				continue;
			xml_tree_node *const cpunode = systemnode->append_child("cpu");
			if (!cpunode)
				continue;
			cpunode->store_attribute("tag", device->tag());
			debug->export_comments(*cpunode);
			found = true;
		}
	}

	bool result = false;
	if (found)
	{
		emu_file file(m_machine.options().value_text("comment_directory"), OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS);
		if (!file.open(m_machine.basename() + ".cmt"))
		{
			root->save_to_file(file);
			result = true;
		}
	}
	root->free_document();
	return result;
}


//**************************************************************************
//  TRACE
//**************************************************************************

debug_trace::debug_trace(device_debug &debug, std::unique_ptr<std::ostream> &&file, std::string_view name, bool trace_over, bool detect_loops, bool log_errors, std::string_view action) :
	m_debug(debug),
	m_file(std::move(file)),
	m_name(name),
	m_action(action),
	m_detect_loops(detect_loops),
	m_log_errors(log_errors),
	m_trace_over(trace_over)
{
}

debug_trace::~debug_trace()
{
	// every line was flushed as written: the console may be gone by now
	if (m_file && !m_failed)
		m_file->flush();
}

// Tests the stream after a write. The first failure is reported and latched in m_failed, after
// which the other methods do nothing, so a full disk gives one message and not one per
// instruction.
bool debug_trace::written()
{
	if (m_failed)
		return false;
	if (!m_file->fail())
		return true;
	m_failed = true;
	// errno is taken before the console is used, since later calls may change it. It can be 0
	// after a failed stream write, in which case a general I/O error is reported.
	int const err = errno ? errno : EIO;
	m_debug.device().machine().debugger().console().print_formatted("Error writing trace file '%s' (%s): tracing of CPU '%s' stopped\n",
			m_name, osd_error_text(std::error_condition(err, std::generic_category())), m_debug.device().tag());
	return false;
}

void debug_trace::flush()
{
	if (m_failed)
		return;
	m_file->flush();
	written();
}

void debug_trace::print(std::string_view text)
{
	if (m_failed)
		return;
	m_file->write(text.data(), text.size());
	// Flushed at once, so that a failure shows up in the written() call just below and the text is
	// not left in the stream's buffer.
	m_file->flush();
	written();
}

// Decides whether the instruction at pc gets a line. It changes state as it goes, counting loops
// and ending a traced-over call, so it must be called once per instruction and before
// write_line().
bool debug_trace::begins_line(offs_t pc)
{
	if (m_failed)
		return false;
	// inside a traced-over call nothing is written until it returns
	if (m_trace_over && (m_trace_over_target != ~offs_t(0)))
	{
		// All bits set means that no call is being skipped. Otherwise tracing stays silent until
		// execution reaches the address after the call, and that instruction is logged again.
		if (pc != m_trace_over_target)
			return false;
		m_trace_over_target = ~offs_t(0);
	}

	// an instruction seen twice among the recent ones is part of a loop
	if (m_detect_loops)
	{
		// Take a loop over 100, 101 and 102 that runs five times. Two passes are logged, then each
		// address is in the history twice and the last three passes only raise m_loops, to 9.
		// Suppressed instructions do not enter the history, so the counts hold however long the
		// loop runs.
		int const count = int(std::count(m_history.begin(), m_history.end(), pc));
		if (count >= 2)
		{
			m_loops++;
			return false;
		}
		// The first instruction outside the loop writes the summary before its own line and starts
		// the count anew.
		if (m_loops != 0)
		{
			*m_file << util::string_format("\n   (loops for %d instructions)\n\n", m_loops);
			m_loops = 0;
		}
	}

	return true;
}

void debug_trace::write_line(offs_t pc)
{
	// The line is disassembled from memory as it stands before the instruction runs.
	debug_disasm_buffer buffer(m_debug.device());
	std::string instruction;
	offs_t next_pc, size;
	u32 info;
	buffer.disassemble(pc, instruction, next_pc, size, info);
	*m_file << buffer.pc_to_string(pc) << ": " << instruction << '\n';

	if (m_trace_over && (info & util::disasm_interface::SUPPORTED) && (info & util::disasm_interface::STEP_OVER))
	{
		// The return address lies behind the call's delay slots, and each slot is measured on its
		// own because lengths can differ. On a byte-addressed CPU, a 4-byte call at 1000 with one
		// 4-byte slot gives 1008.
		int delay_slots = util::disasm_interface::delay_slots_of(info);
		m_trace_over_target = buffer.next_pc_wrap(pc, util::disasm_interface::length_of(info));
		while (delay_slots-- > 0)
			m_trace_over_target = buffer.next_pc_wrap(m_trace_over_target, util::disasm_interface::length_of(buffer.disassemble_info(m_trace_over_target)));
	}

	// A ring of the addresses written most recently. begins_line() searches it for loops, so the
	// entry is added only for instructions that got a line.
	m_nextdex = (m_nextdex + 1) % int(m_history.size());
	m_history[m_nextdex] = pc;
	m_file->flush();
	written();
}


//**************************************************************************
//  PER-DEVICE STATE
//**************************************************************************

device_debug::device_debug(device_t &device) :
	m_device(device)
{
	// The device's symbol table is given the machine-wide one as parent, so the debugger's cpu()
	// must already be usable when this constructor runs.
	running_machine &machine = device.machine();
	m_symtable = std::make_unique<symbol_table>(machine, &machine.debugger().cpu().global_symtable(), &device);

	// A device may lack any of these interfaces, which is why the code below tests each pointer
	// before using it.
	device.interface(m_exec);
	device.interface(m_memory);
	device.interface(m_state);
	device.interface(m_disasm);

	// memory tracking lays its taps again whenever a space's handlers change
	if (m_memory)
	{
		// Sized once for all space numbers. install_track_memory_tap() passes out addresses of
		// elements of this vector, so it must not be resized afterwards.
		m_track_mem_taps.resize(m_memory->max_space_count());
		m_notifiers.resize(m_memory->max_space_count());
		for (int spacenum = 0; spacenum < m_memory->max_space_count(); spacenum++)
		{
			if (m_memory->has_space(spacenum))
			{
				address_space &space = m_memory->space(spacenum);
				m_notifiers[spacenum] = space.add_change_notifier(
						delegate<void (read_or_write)>([this, &space] (read_or_write mode) { track_memory_taps(space, mode); }, "device_debug::track_memory_taps"));
			}
		}
	}

	if (m_state)
	{
		if (m_exec)
		{
			m_symtable->add_integer("cycles", [this] () { return u64(s64(m_exec->cycles_remaining())); });
			m_symtable->add_value("totalcycles", integer_symbol_entry::READ_ONLY, &m_total_cycles);
			// The difference between the totals read at two successive hooks: 1000 and then 1004
			// makes the last instruction cost 4 cycles.
			m_symtable->add_integer("lastinstructioncycles", [this] () { return m_total_cycles - m_last_total_cycles; });
		}

		// every register but the dividers; read-only registers take no writes
		for (auto const &entry : m_state->state_entries())
		{
			if (entry->divider())
				continue;
			device_state_entry const *const e = entry.get();
			std::string name(e->symbol());
			// The lambda takes an unsigned char because tolower() is undefined for negative
			// values, which a plain char above 127 could become.
			std::transform(name.begin(), name.end(), name.begin(), [] (unsigned char c) { return char(std::tolower(c)); });
			// For a read-only register the setter stays empty, and it is passed on that way.
			integer_symbol_entry::setter_func setter;
			if (!(e->flags() & device_state_entry::FLAG_READONLY))
				setter = [e] (u64 value) { e->assign_value(value); };
			m_symtable->add_integer(name, [e] () { return e->current_value(); }, std::move(setter), e->format_text());
		}

		// the switch that logs unmapped accesses: one name, the last space
		if (m_memory)
		{
			for (int spacenum = 0; spacenum < 4; spacenum++)
			{
				if (!m_memory->has_space(spacenum))
					continue;
				address_space &space = m_memory->space(spacenum);
				m_symtable->add_integer("logunmap",
						[&space] () { return u64(space.log_unmap() ? 1 : 0); },
						[&space] (u64 value) { space.set_log_unmap(value != 0); });
			}
		}
	}

	if (m_exec)
	{
		// An executing device starts out observed and with history on. The history flag alone is
		// enough for refresh_hook_flags() to ask for the hook before each instruction.
		m_flags = DEBUG_FLAG_OBSERVING | DEBUG_FLAG_HISTORY;
		// A device may already have a register of this name among its state entries, and that one
		// is kept.
		if (m_state && !m_symtable->find("curpc"))
			m_symtable->add_integer("curpc", [this] () { return u64(current_pcbase()); });
	}

	// the device outlives its debug state: the callback asks for it anew
	machine.add_logerror_callback([&device] (char const *text) { if (device.debug()) device.debug()->log_line(text); });
}

device_debug::~device_debug()
{
	m_bplist.clear();
	// The triggered pointers do not own anything. They point into the lists, so they are cleared
	// along with them.
	m_triggered_breakpoint = nullptr;
	m_wplist.clear();
	m_triggered_watchpoint = nullptr;
	m_rplist.clear();
	m_eplist.clear();
	for (memory_passthrough_handler &tap : m_track_mem_taps)
		tap.remove();
	m_notifiers.clear();
	m_trace.reset();
}

debugger_cpu &device_debug::cpu() const
{
	return m_device.machine().debugger().cpu();
}

// Gives 0 for a device without state or without a PC base entry, and curpc and the stop messages
// then show 0 as well.
offs_t device_debug::current_pcbase() const
{
	return (m_state && m_state->state_find_entry(STATE_GENPCBASE)) ? m_state->pcbase() : 0;
}

void device_debug::resume()
{
	cpu().set_execution_running();
}


//-------------------------------------------------
//  hooks
//-------------------------------------------------

void device_debug::on_timeslice_start(attotime const &target)
{
	cpu().on_timeslice_start(m_device, (m_flags & DEBUG_FLAG_STOP_VBLANK) != 0);
	// The end of the slice must be stored before the flags are computed, because the stop-at-time
	// test in refresh_hook_flags() compares against it.
	m_endexectime = target;
	refresh_hook_flags();
}

void device_debug::on_timeslice_stop()
{
	debugger_cpu &debugcpu = cpu();
	debugcpu.set_live_cpu(nullptr);

	// a stop asked for while the device ran, but not taken by a hook, waits
	// for the device's next instruction
	if (debugcpu.is_stopped())
	{
		// The stop is turned into a request for this device and the machine set running again.
		// Otherwise the next device to run would find the machine stopped and halt in its own
		// hook.
		debugcpu.set_break_cpu(&m_device);
		debugcpu.set_execution_running();
	}
}

void device_debug::on_state_loaded()
{
	// a state loaded while the machine stands in a hook puts the device at
	// the loaded moment: the cycle count read at the hook is the loaded one,
	// and no instruction has run since
	if (m_exec)
	{
		m_total_cycles = m_exec->total_cycles();
		// Both counts are made equal, so lastinstructioncycles reads 0 until the next instruction
		// has run.
		m_last_total_cycles = m_total_cycles;
	}
}

// Rebuilds the machine's debug flags from nothing but the front-end bit. The flags belong to the
// machine and describe the device now running, so this must be called again after a change that
// bears on the hook: a stop, a point, a trace or a new slice.
void device_debug::refresh_hook_flags()
{
	running_machine &machine = m_device.machine();
	u32 flags = (machine.debug_flags() & running_machine::DEBUG_FLAG_OSD_ENABLED) | running_machine::DEBUG_FLAG_ENABLED;
	// An ignored device gets no hook, and neither does a machine about to exit, reset, save or
	// load, so that it can get to that work without being held.
	if (observing() && !machine.exit_pending() && !machine.hard_reset_pending() && !machine.save_load_pending())
	{
		// Each condition here needs a look at every instruction. A time stop asks for the hook
		// only in the slice that reaches it: for a stop at 2.5 s, a slice ending at 2.4 s does not
		// need it and one ending at 2.6 s does.
		bool const hook = cpu().is_stopped()
				|| (m_flags & (DEBUG_FLAG_HISTORY | DEBUG_FLAG_STEPPING_ANY | DEBUG_FLAG_STOP_PC | DEBUG_FLAG_LIVE_BP))
				|| m_trace
				|| ((m_flags & DEBUG_FLAG_STOP_TIME) && (m_endexectime >= m_stoptime));
		if (hook)
			flags |= running_machine::DEBUG_FLAG_CALL_HOOK;
	}
	machine.set_debug_flags(flags);
}

void device_debug::on_interrupt(int line)
{
	if (!(m_flags & DEBUG_FLAG_STOP_INTERRUPT))
		return;
	// -1 stands for any interrupt line.
	if ((m_stopirq != -1) && (m_stopirq != line))
		return;
	cpu().set_execution_stopped();
	m_device.machine().debugger().console().print_formatted("Stopped on interrupt (CPU '%s', IRQ %d)\n", m_device.tag(), line);
	// The flags are refreshed in mid-slice so that the hook is called, and the stop taken, before
	// the next instruction and not in a later slice.
	refresh_hook_flags();
}

void device_debug::on_exception(int exception)
{
	debugger_cpu &debugcpu = cpu();
	debugger_console &console = m_device.machine().debugger().console();

	if ((m_flags & DEBUG_FLAG_STOP_EXCEPTION) && ((m_stopexception == -1) || (m_stopexception == exception)))
	{
		// Without a condition, or with an empty one, every exception that passes the number test
		// stops the machine.
		bool matched = true;
		if (m_exception_condition && !m_exception_condition->original_string().empty())
		{
			try
			{
				matched = m_exception_condition->execute() != 0;
			}
			catch (expression_error const &)
			{
				return;
			}
		}
		if (matched)
		{
			debugcpu.set_execution_stopped();
			console.print_formatted("Stopped on exception (CPU '%s', exception %X, PC=%X)\n", m_device.tag(), exception, current_pcbase());
			refresh_hook_flags();
		}
	}

	// the exception points of this number, oldest first
	auto const [first, last] = m_eplist.equal_range(u64(u32(exception)));
	for (auto it = first; it != last; ++it)
	{
		debug_exception_point &ep = *it->second;
		if (!ep.hit(exception))
			continue;
		// the action may clear this point (a one-shot point): the stop
		// names it from what was taken before
		int const index = ep.index();
		// The stop is set before the action runs, so the action can undo it: if it sets the
		// machine going, the method returns without a message. The loop ends after the first point
		// that hits, since the action may have erased the entry the iterator stands on.
		debugcpu.set_execution_stopped();
		if (!ep.action().empty())
			console.run_command(ep.action(), false);
		if (!debugcpu.is_stopped())
			return;
		debugcpu.set_execution_stopped();
		console.print_formatted("Stopped at exception point %X (CPU '%s', PC=%X)\n", index, m_device.tag(), current_pcbase());
		refresh_hook_flags();
		break;
	}
}

// hot path: before every instruction while the hook flag is set
inline bool device_debug::hook_has_work(offs_t pc) const
{
	// ("go" without an address leaves a temporary breakpoint no PC reaches)
	return steps() || stops_at_time() || stops_at_pc(pc) || tests_points_at(pc) || marks_pc() || traces()
			|| m_step_starts_at_next_hook || cpu().is_stopped();
}

// hot path: while the hook flag is set, before every instruction
void device_debug::on_instruction(offs_t pc)
{
	// Stored before the hook runs, so that in the wait loop history_pc(0) is the instruction about
	// to execute.
	m_pc_history[m_pc_history_index] = pc;
	// Wraps at 256: after slot 255 comes slot 0 again. The valid count below stops at 256, from
	// where on the oldest entry is overwritten.
	m_pc_history_index = (m_pc_history_index + 1) & 255;
	if (m_pc_history_valid < 256)
		m_pc_history_valid++;

	// The hook comes before the instruction, so the difference between the new total and the old
	// one is the cost of the previous instruction.
	m_last_total_cycles = m_total_cycles;
	if (m_exec)
		m_total_cycles = m_exec->total_cycles();

	// with nothing to mark, trace, step, stop at or test here, the debugger
	// runs none of its own code before this instruction
	if (hook_has_work(pc))
		run_instruction_hook(pc);
}

void device_debug::run_instruction_hook(offs_t pc)
{
	running_machine &machine = m_device.machine();
	debugger_cpu &debugcpu = cpu();
	// the hook runs before the instruction: a state saved or loaded from
	// here (a stop, a breakpoint's action) holds a whole instruction, and
	// the debugger's own accesses fire no watchpoint
	debugger_cpu::own_code_scope const hook(debugcpu, debugger_cpu::own_code::INSTRUCTION_HOOK);

	// Marking and tracing come before the stop tests, so an instruction the machine stops at has
	// already been marked and written to the trace.
	if (marks_pc())
		mark_pc_visited(pc);
	if (traces() && m_trace->begins_line(pc))
	{
		// the action may stop the trace, or start another, which then
		// takes this instruction's line
		if (!m_trace->action().empty())
			machine.debugger().console().run_command(m_trace->action(), false);
		if (m_trace)
			m_trace->write_line(pc);
	}

	// a step asked for while the machine stood stopped before reaching this
	// hook (from its start, before its first instruction) starts here, as
	// one asked for in the wait loop of this hook would: this instruction is
	// the first it takes, not one it has taken
	bool const step_starts_here = m_step_starts_at_next_hook;
	m_step_starts_at_next_hook = false;

	debugger_console &console = machine.debugger().console();
	// a machine on its way out (an exit asked for by a shutdown signal or a
	// command) neither checks its points nor stands still for the debugger
	bool const leaving = machine.exit_pending();
	if (leaving && debugcpu.is_stopped())
		debugcpu.set_execution_running();
	if (!debugcpu.is_stopped() && !step_starts_here && !leaving)
	{
		// This step logic works with plan_step_over(), which ran at the end of an earlier hook. It
		// stored in m_stepaddr the address behind the instruction and its delay slots, and in
		// m_delay_steps the number of slots plus one.
		if (steps())
		{
			bool proceed = true;
			if (m_flags & DEBUG_FLAG_PENDING)
			{
				// Arriving at m_stepaddr means that the branch was not taken or that the call has
				// returned. A branch of length 2 at 100 without delay slots has m_stepaddr 102, so
				// a hook at 102 ends a wait for a branch not taken.
				if (pc == m_stepaddr)
				{
					if ((m_flags & DEBUG_FLAG_TEST_IN_PROGRESS) && (m_flags & DEBUG_FLAG_STEPPING_BRANCH_FALSE))
					{
						debugcpu.set_execution_stopped();
						proceed = false;
					}
					m_flags &= ~DEBUG_FLAG_PENDING;
					m_delay_steps = 0;
				}
				else
				{
					// The slot count has already run out and the address has not been reached, so
					// these instructions belong to the routine being stepped over and are not
					// counted as steps.
					if (m_delay_steps == 0)
					{
						// still inside the called routine
						proceed = false;
					}
					else if (--m_delay_steps == 0)
					{
						// The count ran out somewhere other than m_stepaddr, so control went
						// elsewhere: the branch was taken or the return happened. In the example
						// above, a hook at 200 brings the count from 1 to 0 and ends the wait.
						if ((m_flags & DEBUG_FLAG_TEST_IN_PROGRESS) && (m_flags & (DEBUG_FLAG_STEPPING_BRANCH_TRUE | DEBUG_FLAG_STEPPING_OUT)))
						{
							debugcpu.set_execution_stopped();
							proceed = false;
						}
						// For a call this is the first instruction of the routine. It must not use
						// up a step, and the pending state stays until the return.
						if (m_flags & DEBUG_FLAG_CALL_IN_PROGRESS)
							proceed = false;
						// The outcome of the branch is known now, so only a call, if there is one,
						// remains pending.
						m_flags &= ~DEBUG_FLAG_TEST_IN_PROGRESS;
					}
				}
			}

			if (proceed)
			{
				// A step count of 1 reaches 0 at the next instruction, which is where the machine
				// stops, before running it.
				if (--m_stepsleft == 0)
				{
					debugcpu.set_execution_stopped();
				}
				else if (!(m_flags & DEBUG_FLAG_LOOPING) && ((m_stepsleft < 200) || ((m_stepsleft % 100) == 0)))
				{
					// the views follow a long run of steps
					machine.debug_view().refresh_views(DVT_NONE);
					// Above 200 steps left the display is redrawn for every hundredth, below that
					// for each one. A run of 1000 steps redraws at 900, 800 and so on down to 200,
					// then at 199, 198 and the rest.
					machine.debug_view().flush_front_end_updates();
					machine.debugger().refresh_display();
				}
			}
		}

		// Time, address and points are tried in that order and one of them at most is handled. A
		// step that has just ended skips them all.
		if (!debugcpu.is_stopped())
		{
			// The machine's time is worked out only when a time stop is set, as this path runs for
			// each hooked instruction.
			attotime const now = stops_at_time() ? machine.time() : attotime::zero;
			if (stops_at_time() && (now >= m_stoptime))
			{
				console.print_formatted("Stopped at time interval %.1g\n", double(now.seconds()) + double(now.attoseconds()) * 1e-18);
				debugcpu.set_execution_stopped();
			}
			else if (stops_at_pc(pc))
			{
				console.print_formatted("Stopped at temporary breakpoint %X on CPU '%s'\n", m_stopaddr, m_device.tag());
				debugcpu.set_execution_stopped();
			}
			else if (tests_points_at(pc))
			{
				test_breakpoints(pc);
			}
		}
	}

	if (debugcpu.is_stopped())
	{
		// the wait loop: the machine stands still while the debugger holds it
		if (!debugcpu.comments_loaded())
		{
			// Done at the first stop and marked as done whatever the result, so a missing file is
			// not looked for at each stop.
			debugcpu.load_comments(true);
			debugcpu.set_comments_loaded();
		}

		// Whatever brought the machine here, the other devices' outstanding steps and stops end
		// with it. This must come before the loop, in which commands set new ones.
		debugcpu.reset_transient_flags();
		debugcpu.set_break_cpu(nullptr);
		console.set_visible_cpu(&m_device);
		machine.debug_view().refresh_views(DVT_NONE);
		machine.debugger().refresh_display();
		machine.sound().set_muted(true, sound_manager::MUTE_REASON_DEBUGGER);

		bool first = true;
		while (debugcpu.is_stopped())
		{
			machine.debug_view().flush_front_end_updates();
			if (machine_manager *const manager = machine.manager())
				manager->lua_periodic();
			// Cleared ahead of the command file and the front end, so that the test further down
			// sees only what this pass changed.
			debugcpu.clear_memory_modified();

			// the command file runs first; the front end only while the
			// machine is still stopped
			console.process_command_file();
			if (debugcpu.is_stopped())
			{
				osd_interface *const osd = machine.osd_layer();
				if (osd && (machine.debug_flags() & running_machine::DEBUG_FLAG_OSD_ENABLED))
					osd->enter_debugger(m_device, first);
				else if (!console.command_file_open())
					go();   // nothing could ever resume a machine without a front end
			}

			if (debugcpu.memory_modified())
			{
				machine.debug_view().refresh_views(DVT_MEMORY);
				machine.debug_view().refresh_views(DVT_DISASSEMBLY);
				machine.debugger().refresh_display();
			}
			// The front end is told on the first pass only that this is a new stop.
			first = false;

			// A pending reset or exit can be carried out only once the CPU loop goes on, so it
			// ends the wait.
			if (machine.hard_reset_pending() || machine.exit_pending())
				debugcpu.set_execution_running();
		}

		machine.sound().set_muted(false, sound_manager::MUTE_REASON_DEBUGGER);
		// A command may have chosen another CPU during the stop. The one that stopped is made
		// visible again on the way out.
		console.set_visible_cpu(&m_device);
		// the keys typed into the debugger, which a frame's poll would
		// still hand on a key a poll, are not the machine's; those typed
		// after the key that let the machine go (in the same pass over the
		// host's events as it) are, and wait for its polls
		if (osd_interface *const osd = machine.osd_layer())
			osd->input_catch_up(osd->debugger_input_taken());
	}

	// Planned after the wait loop, so a step just asked for is measured from the instruction about
	// to run. While an earlier call or branch is pending there is nothing to plan, as m_stepaddr
	// is still in use.
	if ((m_flags & DEBUG_FLAG_STEPPING_PLANNED) && !(m_flags & DEBUG_FLAG_PENDING))
		plan_step_over(current_pcbase());
}

// Looks at the next instruction and, for a call to be skipped or a branch or return to be watched,
// records where execution continues if control falls through. The hook settles the outcome at the
// following instructions.
void device_debug::plan_step_over(offs_t pc)
{
	using dis = util::disasm_interface;
	// Without a disassembler nothing becomes pending, and the request is counted out as plain
	// single steps.
	if (!m_disasm)
		return;
	debug_disasm_buffer buffer(m_device);
	u32 const info = buffer.disassemble_info(pc);
	if (!(info & dis::SUPPORTED))
		return;

	bool const return_here = (m_flags & DEBUG_FLAG_STEPPING_OUT) && (info & dis::STEP_OUT);
	// Says whether the outcome of this instruction is to be watched. It covers a conditional
	// instruction in a branch run and a return while stepping out, and in both cases a condition
	// that gives 0 turns it off.
	bool judge = false;
	if (((info & dis::CONDITIONAL) && (m_flags & DEBUG_FLAG_STEPPING_BRANCH)) || return_here)
	{
		judge = true;
		if (m_branch_condition && !m_branch_condition->original_string().empty())
		{
			try
			{
				judge = m_branch_condition->execute() != 0;
			}
			catch (expression_error const &)
			{
				// A condition that cannot be evaluated counts as not met, and the run goes on.
				judge = false;
			}
		}
	}

	int const delays = dis::delay_slots_of(info);
	if ((info & dis::STEP_OVER) || judge)
	{
		offs_t next = buffer.next_pc_wrap(pc, dis::length_of(info));
		m_delay_steps = delays + 1;
		// Keeps the count from running out inside the delay slots. Stepping once over a call with
		// one slot sets both counts to 2: the slot takes them to 1, the routine's first
		// instruction takes m_delay_steps to 0, and the return takes m_stepsleft to 0 and stops.
		if (m_stepsleft < m_delay_steps)
			m_stepsleft = m_delay_steps;
		for (int i = 0; i < delays; i++)
			next = buffer.next_pc_wrap(next, dis::length_of(buffer.disassemble_info(next)));
		m_stepaddr = next;
		if (info & dis::STEP_OVER)
			m_flags |= DEBUG_FLAG_CALL_IN_PROGRESS;
		if (judge)
			m_flags |= DEBUG_FLAG_TEST_IN_PROGRESS;
	}

	if (!(m_flags & DEBUG_FLAG_LOOPING))
		return;
	if (judge || !return_here)
	{
		// Refilled at each instruction planned, so a looping run does not end by count but goes on
		// until the watched branch or return, or another stop.
		m_stepsleft = 100;
	}
	else
	{
		// an unconditional return while stepping out: stop right after it
		m_stepsleft = delays + 1;
		m_flags = (m_flags & ~DEBUG_FLAG_STEPPING_OUT) | DEBUG_FLAG_STEPPING;
	}
}


//-------------------------------------------------
//  stepping and going
//-------------------------------------------------

void device_debug::single_step(int numsteps)
{
	// The state is captured before anything changes, so that this step can be rewound.
	m_device.machine().rewind_capture_state();
	m_stepsleft = numsteps;
	m_delay_steps = 0;
	// A call or branch left pending by an earlier step would hold back the new count, so it is
	// dropped first.
	m_flags = (m_flags & ~DEBUG_FLAG_PENDING) | DEBUG_FLAG_STEPPING;
	// Must come before resume(), as it tests whether the machine is stopped and resume() ends
	// that.
	note_step_from_outside_hook();
	resume();
}

void device_debug::step_over(int numsteps)
{
	m_device.machine().rewind_capture_state();
	m_stepsleft = numsteps;
	m_delay_steps = 0;
	m_flags = (m_flags & ~DEBUG_FLAG_PENDING) | DEBUG_FLAG_STEPPING_OVER;
	note_step_from_outside_hook();
	resume();
}

void device_debug::step_out()
{
	m_device.machine().rewind_capture_state();
	// plan_step_over() also applies the branch condition to returns, so one left from an earlier
	// go_branch() would decide whether the return counts.
	m_branch_condition.reset();
	m_stepsleft = 100;
	m_delay_steps = 0;
	m_flags = (m_flags & ~DEBUG_FLAG_PENDING) | DEBUG_FLAG_STEPPING_OUT;
	note_step_from_outside_hook();
	resume();
}

void device_debug::note_step_from_outside_hook()
{
	debugger_cpu const &debugcpu = cpu();
	// True only for a machine that is stopped while none of the debugger's own code is running, so
	// not in the wait loop. The next hook then plans the step without counting the instruction it
	// stands at.
	m_step_starts_at_next_hook = debugcpu.is_stopped() && !debugcpu.own_code_running();
}

void device_debug::go(offs_t targetpc)
{
	m_device.machine().discard_rewind_future();
	m_flags |= DEBUG_FLAG_STOP_PC;
	m_stopaddr = targetpc;
	// A go takes the place of a step asked for earlier, so the next hook must make its normal stop
	// tests.
	m_step_starts_at_next_hook = false;
	resume();
}

void device_debug::go_vblank()
{
	m_device.machine().discard_rewind_future();
	m_flags |= DEBUG_FLAG_STOP_VBLANK;
	// A VBLANK that has already gone by would otherwise stop the machine at the next slice.
	cpu().clear_vblank_occurred();
	resume();
}

void device_debug::go_interrupt(int irqline)
{
	m_device.machine().discard_rewind_future();
	m_flags |= DEBUG_FLAG_STOP_INTERRUPT;
	m_stopirq = irqline;
	resume();
}

void device_debug::go_exception(int exception, std::string_view condition)
{
	m_device.machine().discard_rewind_future();
	// Parsed into a local first: if this throws, the exception number, the old condition and the
	// flags are as they were.
	auto parsed = std::make_unique<parsed_expression>(*m_symtable, condition, 16);
	m_stopexception = exception;
	m_exception_condition = std::move(parsed);
	m_flags |= DEBUG_FLAG_STOP_EXCEPTION;
	resume();
}

void device_debug::go_milliseconds(u64 milliseconds)
{
	running_machine &machine = m_device.machine();
	machine.discard_rewind_future();

	// the limit saturates at never
	attotime const now = machine.time();
	// The range is checked on whole seconds before anything is narrowed to s32, so a huge count
	// ends up as never and does not wrap.
	u64 const whole_seconds = milliseconds / 1000;
	if (now.is_never() || (whole_seconds >= u64(attotime::MAX_SECONDS + 1 - now.seconds())))
	{
		m_stoptime = attotime::never;
	}
	else
	{
		// 2500 ms splits into 2 s and 500 ms, so from a time of 10.6 s the stop is at 13.1 s.
		// Adding the fractions can carry one more second, and the test below catches a carry past
		// the maximum.
		m_stoptime = now + attotime(s32(whole_seconds), attoseconds_t(milliseconds % 1000) * ATTOSECONDS_PER_MILLISECOND);
		if (m_stoptime.seconds() > attotime::MAX_SECONDS)
			m_stoptime = attotime::never;
	}
	m_flags |= DEBUG_FLAG_STOP_TIME;
	resume();
}

void device_debug::go_privilege(std::string_view condition)
{
	m_device.machine().discard_rewind_future();
	m_branch_condition = std::make_unique<parsed_expression>(*m_symtable, condition, 16);
	m_flags |= DEBUG_FLAG_STOP_PRIVILEGE;
	resume();
}

void device_debug::go_branch(bool sense, std::string_view condition)
{
	m_device.machine().discard_rewind_future();
	// As in go_exception(), the expression is parsed before the old condition is given up.
	auto parsed = std::make_unique<parsed_expression>(*m_symtable, condition, 16);
	m_branch_condition = std::move(parsed);
	m_stepsleft = 100;
	m_delay_steps = 0;
	m_flags = (m_flags & ~DEBUG_FLAG_PENDING) | (sense ? DEBUG_FLAG_STEPPING_BRANCH_TRUE : DEBUG_FLAG_STEPPING_BRANCH_FALSE);
	resume();
}

void device_debug::go_next_device()
{
	// The machine runs on until another observed device starts its slice, where
	// debugger_cpu::on_timeslice_start() stops it.
	cpu().set_stop_when_not_device(&m_device);
	resume();
}

void device_debug::halt_on_next_instruction(std::string_view message)
{
	debugger_cpu &debugcpu = cpu();
	// A halt is already waiting for this device, so a second request prints no second message.
	if (debugcpu.break_cpu() == &m_device)
		return;
	m_device.machine().debugger().console().print_formatted("%s", message);
	if (debugcpu.live_cpu() == &m_device)
	{
		// The device is in the middle of its slice, so it is stopped at once and the hook switched
		// on for its next instruction. For a device not running, the request waits for its slice
		// to begin.
		debugcpu.set_execution_stopped();
		refresh_hook_flags();
	}
	else
	{
		debugcpu.set_break_cpu(&m_device);
	}
}

void device_debug::set_ignored(bool ignore)
{
	if (ignore)
		m_flags &= ~DEBUG_FLAG_OBSERVING;
	else
		m_flags |= DEBUG_FLAG_OBSERVING;

	debugger_cpu &debugcpu = cpu();
	// The running device can no longer hold the machine once it is ignored, so the machine moves
	// on and stops at the next observed device.
	if (ignore && (debugcpu.live_cpu() == &m_device))
	{
		debugcpu.set_stop_when_not_device(&m_device);
		resume();
	}
}

void device_debug::set_suspended(bool suspend)
{
	if (suspend)
	{
		m_flags |= DEBUG_FLAG_SUSPENDED;
		if (m_exec)
			m_exec->add_suspend_reasons(device_execute_interface::SUSPEND_REASON_HALT, true);
		debugger_cpu &debugcpu = cpu();
		// A suspended device reaches no further instruction to stop at, so if it is the running
		// one the stop is handed on to another.
		if (debugcpu.live_cpu() == &m_device)
		{
			debugcpu.set_stop_when_not_device(&m_device);
			resume();
		}
	}
	else
	{
		m_flags &= ~DEBUG_FLAG_SUSPENDED;
		if (m_exec)
			m_exec->clear_suspend_reasons(device_execute_interface::SUSPEND_REASON_HALT);
	}
}


//-------------------------------------------------
//  points
//-------------------------------------------------

void device_debug::refresh_breakpoint_flag()
{
	// A registerpoint can hit at any address, so a single enabled one keeps the hook on just as an
	// enabled breakpoint does.
	bool live = m_enabled_bp_count > 0;
	for (auto const &rp : m_rplist)
		live = live || rp->enabled();
	if (live)
		m_flags |= DEBUG_FLAG_LIVE_BP;
	else
		m_flags &= ~DEBUG_FLAG_LIVE_BP;

	// The machine's flags describe the running device, which need not be the one whose points
	// changed, so it is that device that recomputes them.
	if (device_t *const live_cpu = cpu().live_cpu())
		if (device_debug *const debug = live_cpu->debug())
			debug->refresh_hook_flags();
}

// one bit per low 16 bits of the addresses of enabled breakpoints, kept
// with a count of them: most instructions are at none, and the bit says so
// without a search; adding, removing or switching one costs the same with
// any number of them
void device_debug::count_enabled_breakpoint(offs_t address, bool enabled)
{
	// The 65,536 counters are allocated when the first enabled breakpoint is counted.
	if (m_bp_low_counts.empty())
		m_bp_low_counts.resize(0x10000);
	// Address 0x12345 has the low part 0x2345, which is bit 5 of filter word 0x8D. 0x2345 shares
	// that bit, so it is cleared only when the count for both reaches 0, and a set bit means just
	// that a breakpoint may be there.
	offs_t const low = address & 0xffff;
	u32 &count = m_bp_low_counts[low];
	if (enabled)
	{
		++count;
		++m_enabled_bp_count;
	}
	else
	{
		// Must be called only for a breakpoint counted earlier, as the count would otherwise wrap
		// below zero.
		--count;
		--m_enabled_bp_count;
	}
	if (count)
		m_bp_filter[low >> 6] |= u64(1) << (low & 63);
	else
		m_bp_filter[low >> 6] &= ~(u64(1) << (low & 63));
}

// The list is keyed by address, so the number is first turned into its address and only the
// breakpoints there are compared. This relies on m_bp_addresses and m_bplist being changed
// together.
std::multimap<offs_t, std::unique_ptr<debug_breakpoint>>::iterator device_debug::find_breakpoint_by_index(int index)
{
	auto const found = m_bp_addresses.find(index);
	if (found == m_bp_addresses.end())
		return m_bplist.end();
	auto const [first, last] = m_bplist.equal_range(found->second);
	for (auto it = first; it != last; ++it)
		if (it->second->index() == index)
			return it;
	return m_bplist.end();
}

void device_debug::test_breakpoints(offs_t pc)
{
	// most instructions are at no breakpoint and there is no registerpoint
	bool const maybe_bp = breakpoint_may_be_at(pc);
	if (!maybe_bp && m_rplist.empty())
		return;

	debugger_cpu &debugcpu = cpu();
	debugger_console &console = m_device.machine().debugger().console();

	if (maybe_bp)
	{
		// The filter looks at the low 16 bits alone, so the full address is looked up here, and
		// the range may turn out empty.
		auto const [first, last] = m_bplist.equal_range(pc);
		for (auto it = first; it != last; ++it)
		{
			debug_breakpoint &bp = *it->second;
			if (!bp.hit(pc))
				continue;
			// the action may clear this point or every point (a one-shot
			// point): the stop names the point by the number taken before,
			// and it is the triggered one only while it still exists
			int const index = bp.index();
			debugcpu.set_execution_stopped();
			if (!bp.action().empty())
				console.run_command(bp.action(), false);
			if (debugcpu.is_stopped())
			{
				console.print_formatted("Stopped at breakpoint %X\n", index);
				auto const still = find_breakpoint_by_index(index);
				m_triggered_breakpoint = (still != m_bplist.end()) ? still->second.get() : nullptr;
			}
			// One breakpoint at most is handled per instruction. The loop has to end here, as the
			// action may have erased the entry the iterator stands on.
			break;
		}
	}

	for (auto const &rp : m_rplist)
	{
		if (!rp->hit())
			continue;
		// as for breakpoints: the action may clear the point, or add one
		// (which moves the list)
		int const index = rp->index();
		debugcpu.set_execution_stopped();
		if (!rp->action().empty())
			console.run_command(rp->action(), false);
		if (debugcpu.is_stopped())
			console.print_formatted("Stopped at registerpoint %X\n", index);
		// The action may have changed m_rplist, so the loop must not go on over it.
		break;
	}
}

debug_breakpoint *device_debug::find_breakpoint(offs_t address)
{
	auto const found = m_bplist.find(address);
	// Disabled breakpoints are found too. With several at one address, the result is one of them.
	return (found != m_bplist.end()) ? found->second.get() : nullptr;
}

int device_debug::add_breakpoint(offs_t address, char const *condition, std::string_view action)
{
	int const index = cpu().get_breakpoint_index();
	auto bp = std::make_unique<debug_breakpoint>(this, *m_symtable, index, address, condition, action);
	// Read before the move into the list, after which bp is null.
	bool const enabled = bp->enabled();
	m_bplist.emplace(address, std::move(bp));
	m_bp_addresses[index] = address;
	if (enabled)
		count_enabled_breakpoint(address, true);
	refresh_breakpoint_flag();
	return index;
}

bool device_debug::remove_breakpoint(int index)
{
	auto const it = find_breakpoint_by_index(index);
	if (it == m_bplist.end())
		return false;
	// The triggered pointer and the filter count are both put right while the entry still exists,
	// since it->first and the enabled state are gone after the erase.
	if (m_triggered_breakpoint == it->second.get())
		m_triggered_breakpoint = nullptr;
	if (it->second->enabled())
		count_enabled_breakpoint(it->first, false);
	m_bp_addresses.erase(index);
	m_bplist.erase(it);
	refresh_breakpoint_flag();
	return true;
}

void device_debug::remove_all_breakpoints()
{
	m_bplist.clear();
	m_bp_addresses.clear();
	// The counts, the filter and the total are emptied as a set. If one were left behind, later
	// changes would count from wrong numbers.
	m_bp_low_counts.clear();
	m_bp_filter.fill(0);
	m_enabled_bp_count = 0;
	m_triggered_breakpoint = nullptr;
	refresh_breakpoint_flag();
}

bool device_debug::enable_breakpoint(int index, bool enable)
{
	auto const it = find_breakpoint_by_index(index);
	if (it == m_bplist.end())
		return false;
	// Only a real change is counted. Enabling the same breakpoint twice would otherwise raise its
	// count twice, and the filter bit would outlive it.
	if (it->second->enabled() != enable)
	{
		it->second->set_enabled(enable);
		count_enabled_breakpoint(it->first, enable);
	}
	refresh_breakpoint_flag();
	return true;
}

void device_debug::enable_all_breakpoints(bool enable)
{
	for (auto &bp : m_bplist)
	{
		if (bp.second->enabled() != enable)
		{
			bp.second->set_enabled(enable);
			count_enabled_breakpoint(bp.first, enable);
		}
	}
	refresh_breakpoint_flag();
}

int device_debug::add_watchpoint(address_space &space, int type, offs_t address, offs_t length, char const *condition, std::string_view action)
{
	// One list per address space, indexed by space number and grown when a space gets its first
	// watchpoint.
	if (m_wplist.size() <= size_t(space.spacenum()))
		m_wplist.resize(space.spacenum() + 1);
	int const index = cpu().get_watchpoint_index();
	// The address is cut to the space's range: with a mask of 0xFFFF, 0x12345 is watched as
	// 0x2345.
	auto wp = std::make_unique<debug_watchpoint>(this, *m_symtable, index, space, read_or_write(type), address & space.addrmask(), length, condition, action);
	m_wplist[space.spacenum()].push_back(std::move(wp));
	return index;
}

debug_watchpoint *device_debug::find_watchpoint(int index) const
{
	for (auto const &spacelist : m_wplist)
		for (auto const &wp : spacelist)
			if (wp->index() == index)
				return wp.get();
	return nullptr;
}

bool device_debug::remove_watchpoint(int index)
{
	for (auto &spacelist : m_wplist)
	{
		for (auto it = spacelist.begin(); it != spacelist.end(); ++it)
		{
			if ((*it)->index() == index)
			{
				// Compared before the erase, so the pointer does not outlive the watchpoint.
				if (m_triggered_watchpoint == it->get())
					m_triggered_watchpoint = nullptr;
				spacelist.erase(it);
				return true;
			}
		}
	}
	return false;
}

void device_debug::remove_all_watchpoints()
{
	for (auto &spacelist : m_wplist)
		spacelist.clear();
	m_triggered_watchpoint = nullptr;
}

bool device_debug::enable_watchpoint(int index, bool enable)
{
	for (auto &spacelist : m_wplist)
	{
		for (auto &wp : spacelist)
		{
			if (wp->index() == index)
			{
				wp->set_enabled(enable);
				return true;
			}
		}
	}
	return false;
}

void device_debug::enable_all_watchpoints(bool enable)
{
	for (auto &spacelist : m_wplist)
		for (auto &wp : spacelist)
			wp->set_enabled(enable);
}

int device_debug::add_registerpoint(char const *condition, std::string_view action)
{
	int const index = cpu().get_registerpoint_index();
	// Added at the front, so the newest is tested first. As test_breakpoints() ends after one hit,
	// the newest wins when several conditions are true at once.
	m_rplist.insert(m_rplist.begin(), std::make_unique<debug_register_point>(*m_symtable, index, condition, action));
	refresh_breakpoint_flag();
	return index;
}

bool device_debug::remove_registerpoint(int index)
{
	for (auto it = m_rplist.begin(); it != m_rplist.end(); ++it)
	{
		if ((*it)->index() == index)
		{
			m_rplist.erase(it);
			// With the last enabled point gone, the running device may no longer need the hook.
			refresh_breakpoint_flag();
			return true;
		}
	}
	return false;
}

void device_debug::remove_all_registerpoints()
{
	m_rplist.clear();
	refresh_breakpoint_flag();
}

bool device_debug::enable_registerpoint(int index, bool enable)
{
	for (auto &rp : m_rplist)
	{
		if (rp->index() == index)
		{
			rp->set_enabled(enable);
			refresh_breakpoint_flag();
			return true;
		}
	}
	return false;
}

void device_debug::enable_all_registerpoints(bool enable)
{
	for (auto &rp : m_rplist)
	{
		rp->set_enabled(enable);
		refresh_breakpoint_flag();
	}
}

int device_debug::add_exception_point(int exception, char const *condition, std::string_view action)
{
	int const index = cpu().get_exceptionpoint_index();
	auto ep = std::make_unique<debug_exception_point>(this, *m_symtable, index, exception, condition, action);
	// on_exception() looks up with the same double cast, and the two must agree: -1 becomes
	// 0xFFFFFFFF in both, not a sign-extended 64-bit value. Equal keys keep the order in which
	// they were added.
	m_eplist.emplace(u64(u32(exception)), std::move(ep));
	return index;
}

bool device_debug::remove_exception_point(int index)
{
	// The map is keyed by exception number, so finding a point by its index takes a walk over all
	// of it.
	for (auto it = m_eplist.begin(); it != m_eplist.end(); ++it)
	{
		if (it->second->index() == index)
		{
			m_eplist.erase(it);
			return true;
		}
	}
	return false;
}

void device_debug::remove_all_exception_points()
{
	m_eplist.clear();
}

bool device_debug::enable_exception_point(int index, bool enable)
{
	for (auto &ep : m_eplist)
	{
		if (ep.second->index() == index)
		{
			ep.second->set_enabled(enable);
			return true;
		}
	}
	return false;
}

void device_debug::enable_all_exception_points(bool enable)
{
	for (auto &ep : m_eplist)
		ep.second->set_enabled(enable);
}


//-------------------------------------------------
//  history, trace and tracking
//-------------------------------------------------

std::pair<offs_t, bool> device_debug::history_pc(int index) const
{
	// 0 is the latest instruction and -1 the one before. m_pc_history_index is the next free slot:
	// at 5, index 0 reads slot 4, and at 0 the mask turns -1 into slot 255. Positive indexes and
	// ones older than the valid entries give false.
	if ((index <= 0) && (u32(-index) < m_pc_history_valid))
		return { m_pc_history[(index + m_pc_history_index - 1) & 255], true };
	return { 0, false };
}

void device_debug::start_trace(std::unique_ptr<std::ostream> &&file, std::string_view name, bool trace_over, bool detect_loops, bool log_errors, std::string_view action)
{
	// The old trace ends first, and its destructor flushes what is left. Passing no file therefore
	// just switches tracing off.
	m_trace.reset();
	if (file)
		m_trace = std::make_unique<debug_trace>(*this, std::move(file), name, trace_over, detect_loops, log_errors, action);
	// A trace is one of the reasons for the hook. For a device not running now, the flags are
	// computed at the start of its next slice.
	if (cpu().live_cpu() == &m_device)
		refresh_hook_flags();
}

void device_debug::trace_print(std::string_view text)
{
	if (m_trace)
		m_trace->print(text);
}

void device_debug::trace_flush()
{
	if (m_trace)
		m_trace->flush();
}

void device_debug::log_line(char const *text)
{
	// The machine's log text arrives here through the callback set in the constructor, and is
	// written only to a trace that was started with error logging.
	if (m_trace && m_trace->log_errors())
		m_trace->print(text);
}

void device_debug::mark_pc_visited(offs_t pc)
{
	// The checksum of the instruction is part of the key, so an address whose code has since been
	// replaced no longer counts as visited.
	m_track_pc_set.emplace(pc, opcode_crc32(pc));
}

bool device_debug::pc_visited(offs_t pc) const
{
	// Saves disassembling and summing the instruction when nothing has been marked.
	if (m_track_pc_set.empty())
		return false;
	return m_track_pc_set.find(std::make_pair(pc, opcode_crc32(pc))) != m_track_pc_set.end();
}

void device_debug::set_track_memory(bool value)
{
	if (m_track_mem == value)
		return;
	m_track_mem = value;
	// Each space's tap is laid or lifted to match the new setting. The writes recorded so far are
	// kept when tracking ends.
	if (m_memory)
		for (int spacenum = 0; spacenum < m_memory->max_space_count(); spacenum++)
			if (m_memory->has_space(spacenum))
				track_memory_taps(m_memory->space(spacenum), WRITE);
}

void device_debug::track_memory_taps(address_space &space, int change)
{
	if (!(change & WRITE))
		return;
	// laying or lifting the tap makes the space call its change notifiers,
	// this one too: the call from inside is ignored, or it would lay a
	// second tap that the outer call's handle then loses
	if (m_track_mem_installing)
		return;
	m_track_mem_installing = true;
	install_track_memory_tap(space);
	m_track_mem_installing = false;
}

void device_debug::install_track_memory_tap(address_space &space)
{
	memory_passthrough_handler &tap = m_track_mem_taps[space.spacenum()];
	// The old tap is removed whether tracking is on or off, so a space has one tap of this kind at
	// most.
	tap.remove();
	if (!m_track_mem)
		return;

	offs_t const end = space.addrmask();
	// The handler's data type has to match the width of the space's data bus, hence one case per
	// width.
	switch (space.data_width())
	{
	case 8:
		tap = space.install_write_tap(0, end, 0, "track_mem", [this, &space] (offs_t address, u8 &data, u8) { record_memory_write(space, address, data); }, &tap);
		break;
	case 16:
		tap = space.install_write_tap(0, end, 0, "track_mem", [this, &space] (offs_t address, u16 &data, u16) { record_memory_write(space, address, data); }, &tap);
		break;
	case 32:
		tap = space.install_write_tap(0, end, 0, "track_mem", [this, &space] (offs_t address, u32 &data, u32) { record_memory_write(space, address, data); }, &tap);
		break;
	case 64:
		tap = space.install_write_tap(0, end, 0, "track_mem", [this, &space] (offs_t address, u64 &data, u64) { record_memory_write(space, address, data); }, &tap);
		break;
	}
}

void device_debug::record_memory_write(address_space &space, offs_t address, u64 data)
{
	// The value is part of the key, so a later write of the same value to the same address just
	// updates the PC, while another value gets an entry of its own.
	m_track_mem_set[std::make_tuple(space.spacenum(), address, data)] = current_pcbase();
}

offs_t device_debug::pc_of_last_write(int spacenum, offs_t address, u64 data) const
{
	// Finds the PC that last wrote this very value. If PC 100 wrote 10 and PC 200 then wrote 20 to
	// the same address, asking for 10 still gives 100. All bits set means that no such write was
	// recorded.
	auto const found = m_track_mem_set.find(std::make_tuple(spacenum, address, data));
	return (found != m_track_mem_set.end()) ? found->second : offs_t(-1);
}


//-------------------------------------------------
//  comments
//-------------------------------------------------

u32 device_debug::opcode_crc32(offs_t pc) const
{
	// With no code to read, the checksum is 0 for each address, and comments and visited marks
	// then depend on the address alone.
	if (!m_disasm || !m_memory)
		return 0;
	debug_disasm_buffer buffer(m_device);
	u32 const length = util::disasm_interface::length_of(buffer.disassemble_info(pc));
	std::vector<u8> bytes;
	buffer.data_get(pc, length, true, bytes);
	return crc32_update(0, bytes.data(), u32(bytes.size()));
}

void device_debug::add_comment(offs_t address, std::string_view text, u32 color)
{
	comment c{ address, opcode_crc32(address), std::string(text), color };
	auto const found = m_comment_set.find(c);
	// Elements of a set cannot be changed in place, so a comment on the same address and code is
	// erased and inserted again with its new text and colour.
	if (found != m_comment_set.end())
		m_comment_set.erase(found);
	m_comment_set.insert(std::move(c));
	m_comment_change++;
}

bool device_debug::remove_comment(offs_t address)
{
	// Text and colour play no part in the lookup, so they are left blank. The checksum does: if
	// the code at this address has changed since, the comment is not found and false is returned.
	comment const key{ address, opcode_crc32(address), std::string(), 0 };
	auto const found = m_comment_set.find(key);
	if (found == m_comment_set.end())
		return false;
	m_comment_set.erase(found);
	m_comment_change++;
	return true;
}

char const *device_debug::find_comment(offs_t address) const
{
	comment const key{ address, opcode_crc32(address), std::string(), 0 };
	auto const found = m_comment_set.find(key);
	// The pointer leads into the stored comment and holds only until that comment is removed or
	// replaced.
	return (found != m_comment_set.end()) ? found->text.c_str() : nullptr;
}

bool device_debug::export_comments(xml_tree_node &cpunode) const
{
	for (comment const &c : m_comment_set)
	{
		xml_tree_node *const node = cpunode.append_child("comment", c.text.c_str());
		if (!node)
			return false;
		node->store_attribute_integer("address", c.address);
		node->store_attribute_integer("color", c.color);
		// Written as eight hexadecimal digits, the form that import_comments() reads back.
		node->store_attribute("crc", util::string_format("%08X", c.crc));
	}
	return true;
}

bool device_debug::import_comments(xml_tree_node const &cpunode, bool apply)
{
	for (xml_tree_node const *node = cpunode.first_child_named("comment"); node; node = node->next_sibling_named("comment"))
	{
		// the writer always gives the CRC; a comment without one would
		// belong to no code and is skipped
		char const *const crctext = node->attribute_text("crc");
		unsigned crc = 0;
		if (!crctext || (std::sscanf(crctext, "%08X", &crc) != 1))
			continue;
		offs_t const address = offs_t(node->attribute_as_integer("address", 0));
		u32 const color = u32(node->attribute_as_integer("color", 0));
		if (apply)
		{
			comment c{ address, u32(crc), node->get_value(), color };
			// A comment already present for the same address and code is kept, unlike in
			// add_comment(), where the new one takes its place.
			if (m_comment_set.find(c) == m_comment_set.end())
				m_comment_set.insert(std::move(c));
		}
		else
		{
			// The listing mode prints the entry and leaves the device's comments alone.
			m_device.machine().debugger().console().print_formatted(" %08X - %s\n", address, node->get_value());
		}
	}
	return true;
}
