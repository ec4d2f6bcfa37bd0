// The debugger's points and the taps through which watchpoints see memory.

#include "debugger/points.h"

#include "debugger/debugcon.h"
#include "debugger/debugcpu.h"
#include "debugger/debugger.h"
#include "device/device.h"
#include "device/distate.h"
#include "runtime/machine.h"

#include "strformat.h"

namespace {

// every point is made with a condition; none given means "1"
char const *condition_or_true(char const *condition)
{
	return condition ? condition : "1";
}

// a condition holds when it is empty or evaluates to non-zero; a condition
// that cannot be evaluated never holds
bool condition_holds(parsed_expression &condition)
{
	if (condition.is_empty())
		return true;
	try
	{
		return condition.execute() != 0;
	}
	catch (expression_error const &)
	{
		return false;
	}
}

} // anonymous namespace


//**************************************************************************
//  BREAKPOINTS, EXCEPTION POINTS, REGISTERPOINTS
//**************************************************************************

debug_breakpoint::debug_breakpoint(device_debug *debugInterface, symbol_table &symbols, int index, offs_t address, char const *condition, std::string_view action) :
	m_debugInterface(debugInterface),
	m_index(index),
	m_address(address),
	m_condition(symbols, condition_or_true(condition), 16),
	m_action(action)
{
}

bool debug_breakpoint::hit(offs_t pc)
{
	return m_enabled && (m_address == pc) && condition_holds(m_condition);
}

debug_exception_point::debug_exception_point(device_debug *debugInterface, symbol_table &symbols, int index, int type, char const *condition, std::string_view action) :
	m_index(index),
	m_type(type),
	m_condition(symbols, condition_or_true(condition), 16),
	m_action(action)
{
}

bool debug_exception_point::hit(int exception)
{
	return m_enabled && (m_type == exception) && condition_holds(m_condition);
}

debug_register_point::debug_register_point(symbol_table &symbols, int index, char const *condition, std::string_view action) :
	m_index(index),
	m_condition(symbols, condition_or_true(condition), 16),
	m_action(action)
{
}

bool debug_register_point::hit()
{
	return m_enabled && condition_holds(m_condition);
}


//**************************************************************************
//  WATCHPOINTS
//**************************************************************************

debug_watchpoint::debug_watchpoint(device_debug *debugInterface, symbol_table &symbols, int index, address_space &space, read_or_write type, offs_t address, offs_t length, char const *condition, std::string_view action) :
	m_debugInterface(debugInterface),
	m_space(space),
	m_index(index),
	m_type(type),
	m_address(address & space.addrmask()),
	m_length(length),
	m_condition(symbols, condition_or_true(condition), 16),
	m_action(action)
{
	// the watched range in whole bus words, each with the mask of the data
	// lanes that lie inside the range
	int const shift = space.addr_shift();
	int const unit_bits = (shift > 0) ? (8 >> shift) : (8 << -shift);
	offs_t const units_per_word = (shift >= 0) ? ((space.data_width() / 8) << shift) : ((space.data_width() / 8) >> -shift);
	u64 const word_mask = (space.data_width() == 64) ? ~u64(0) : ((u64(1) << space.data_width()) - 1);
	bool const little = space.endianness() == ENDIANNESS_LITTLE;

	offs_t const start = m_address;
	offs_t end = (start + m_length - 1) & space.addrmask();
	if (end < start)
		end = space.addrmask();
	offs_t const aligned_start = start & ~(units_per_word - 1);
	offs_t const aligned_end = end | (units_per_word - 1);

	auto low_bits = [word_mask] (u32 bits) { return (bits >= 64) ? word_mask : (((u64(1) << bits) - 1) & word_mask); };
	u64 first_mask = word_mask;
	if (start != aligned_start)
	{
		if (little)
			first_mask = word_mask & ~low_bits(unit_bits * (start - aligned_start));
		else
			first_mask = low_bits(unit_bits * (units_per_word - (start - aligned_start)));
	}
	u64 last_mask = word_mask;
	if (end != aligned_end)
	{
		if (little)
			last_mask = low_bits(unit_bits * (units_per_word - (aligned_end - end)));
		else
			last_mask = word_mask & ~low_bits(unit_bits * (aligned_end - end));
	}

	if (((start & ~(units_per_word - 1)) == (end & ~(units_per_word - 1))) || (first_mask == last_mask))
	{
		m_start_address[0] = aligned_start;
		m_end_address[0] = aligned_end;
		m_masks[0] = first_mask & last_mask;
	}
	else
	{
		int range = 0;
		offs_t next = aligned_start;
		if (first_mask != word_mask)
		{
			m_start_address[range] = aligned_start;
			m_end_address[range] = aligned_start + units_per_word - 1;
			m_masks[range++] = first_mask;
			next = aligned_start + units_per_word;
		}
		if (last_mask == word_mask)
		{
			m_start_address[range] = next;
			m_end_address[range] = aligned_end;
			m_masks[range++] = word_mask;
		}
		else
		{
			offs_t const last_word = end & ~(units_per_word - 1);
			if (next < last_word)
			{
				m_start_address[range] = next;
				m_end_address[range] = last_word - 1;
				m_masks[range++] = word_mask;
			}
			m_start_address[range] = last_word;
			m_end_address[range] = aligned_end;
			m_masks[range++] = last_mask;
		}
	}

	install_taps(READWRITE);

	// a change of the space's handlers may have put something over the
	// taps: lay them on top again.  A change that only placed or removed
	// taps (this watchpoint's, another's, a script's) leaves every other tap
	// where it was, and laying again then would only make each new tap cost
	// a round of all the others.
	m_notifier = m_space.add_change_notifier(
			delegate<void (read_or_write)>([this] (read_or_write mode)
			{
				if (m_enabled && !m_space.passthroughs_changing())
					install_taps(mode);
			}, "debug_watchpoint"));
}

debug_watchpoint::~debug_watchpoint()
{
	// a tap still in an access calls nothing; no re-installation while the
	// taps go
	*m_self = nullptr;
	m_notifier = util::notifier_subscription();
	m_read_tap.remove();
	m_write_tap.remove();
}

void debug_watchpoint::set_enabled(bool value)
{
	if (m_enabled == value)
		return;
	m_enabled = value;
	if (value)
	{
		install_taps(READWRITE);
	}
	else
	{
		m_installing = true;
		m_read_tap.remove();
		m_write_tap.remove();
		m_installing = false;
	}
}

template <typename T>
void debug_watchpoint::install_taps_of_width(read_or_write mode, char const *name)
{
	int const watched = int(mode) & int(m_type);
	std::shared_ptr<debug_watchpoint *> const &self = m_self;
	if (sizeof(T) == 1)
	{
		// one range, and every access of an 8-bit bus is inside it
		if (watched & READ)
			m_read_tap = m_space.install_read_tap(m_start_address[0], m_end_address[0], 0, name,
					[self] (offs_t offset, T &data, T mem_mask) { if (*self) (*self)->on_access(READ, offset, data, mem_mask); }, &m_read_tap);
		if (watched & WRITE)
			m_write_tap = m_space.install_write_tap(m_start_address[0], m_end_address[0], 0, name,
					[self] (offs_t offset, T &data, T mem_mask) { if (*self) (*self)->on_access(WRITE, offset, data, mem_mask); }, &m_write_tap);
		return;
	}

	for (int i = 0; i < 3; i++)
	{
		if (!m_masks[i])
			continue;
		T const mask = T(m_masks[i]);
		if (watched & READ)
			m_read_tap = m_space.install_read_tap(m_start_address[i], m_end_address[i], 0, name,
					[self, mask] (offs_t offset, T &data, T mem_mask) { if ((mem_mask & mask) && *self) (*self)->on_access(READ, offset, data, mem_mask); }, &m_read_tap);
		if (watched & WRITE)
			m_write_tap = m_space.install_write_tap(m_start_address[i], m_end_address[i], 0, name,
					[self, mask] (offs_t offset, T &data, T mem_mask) { if ((mem_mask & mask) && *self) (*self)->on_access(WRITE, offset, data, mem_mask); }, &m_write_tap);
	}
}

void debug_watchpoint::install_taps(read_or_write mode)
{
	// laying taps makes the space call its change notifiers, this one too
	if (m_installing)
		return;
	m_installing = true;
	if (mode & READ)
		m_read_tap.remove();
	if (mode & WRITE)
		m_write_tap.remove();

	std::string const name = util::string_format("wp@%x", m_address);
	switch (m_space.data_width())
	{
	case 8: install_taps_of_width<u8>(mode, name.c_str()); break;
	case 16: install_taps_of_width<u16>(mode, name.c_str()); break;
	case 32: install_taps_of_width<u32>(mode, name.c_str()); break;
	case 64: install_taps_of_width<u64>(mode, name.c_str()); break;
	}
	m_installing = false;
}

void debug_watchpoint::on_access(int type, offs_t address, u64 data, u64 mem_mask)
{
	running_machine &machine = m_space.machine();
	debugger_cpu &cpu = machine.debugger().cpu();

	// the debugger's own accesses, and those made with side effects
	// suppressed, fire nothing; nor does a watchpoint disabled by another's
	// action during this access
	if (!m_enabled || cpu.own_code_running() || machine.side_effects_disabled())
		return;

	// which lanes of the bus word the access used
	int const shift = m_space.addr_shift();
	int const unit_bits = (shift > 0) ? (8 >> shift) : (8 << -shift);
	offs_t const units_per_word = (shift >= 0) ? ((m_space.data_width() / 8) << shift) : ((m_space.data_width() / 8) >> -shift);
	u64 const unit_mask = (unit_bits >= 64) ? ~u64(0) : ((u64(1) << unit_bits) - 1);
	if (!mem_mask)
		mem_mask = 0xff;
	offs_t lane_offset = 0;
	while (!(mem_mask & unit_mask))
	{
		mem_mask >>= unit_bits;
		data >>= unit_bits;
		lane_offset++;
	}
	offs_t size_units = 0;
	while (mem_mask)
	{
		mem_mask = (unit_bits >= 64) ? 0 : (mem_mask >> unit_bits);
		size_units++;
	}
	int const size_bits = unit_bits * size_units;
	if (size_bits < 64)
		data &= (u64(1) << size_bits) - 1;

	if (m_space.endianness() == ENDIANNESS_LITTLE)
		address += lane_offset;
	else
		address += units_per_word - lane_offset - size_units;

	cpu.set_wpinfo(address, data, size_bits);

	// the condition's and the action's own accesses fire nothing
	debugger_cpu::own_code_scope const own(cpu, debugger_cpu::own_code::WATCHPOINT);
	if (!m_condition.is_empty())
	{
		bool hold = false;
		try
		{
			hold = m_condition.execute() != 0;
		}
		catch (expression_error const &)
		{
		}
		if (!hold)
			return;
	}

	// the action may clear this watchpoint, or every one (a one-shot
	// point): what the stop needs is taken before.  The taps stay alive to
	// the end of this access; this object is used again only while it
	// still exists.
	address_space &space = m_space;
	device_debug *const debug = m_debugInterface;
	int const index = m_index;
	bool const was_running = !cpu.is_stopped();
	cpu.set_execution_stopped();

	debugger_console &console = machine.debugger().console();
	if (!m_action.empty())
		console.run_command(m_action, false);
	debug_watchpoint *const still = debug->find_watchpoint(index);

	// an action that resumed execution takes the stop back
	if (!cpu.is_stopped())
		return;

	std::string message;
	int const address_width = space.addr_width();
	if (space.is_octal())
		message = util::string_format((type == READ) ? "Stopped at watchpoint %X reading %0*o from %0*o" : "Stopped at watchpoint %X writing %0*o to %0*o",
				index, (size_bits + 2) / 3, data, (address_width + 2) / 3, address);
	else
		message = util::string_format((type == READ) ? "Stopped at watchpoint %X reading %0*X from %0*X" : "Stopped at watchpoint %X writing %0*X to %0*X",
				index, size_bits / 4, data, (address_width + 3) / 4, address);

	device_state_interface *const state = debug->state();
	if ((cpu.live_cpu() == &space.device()) && state)
	{
		console.print_formatted("%s (PC=%s)\n", message, state->state_string(STATE_GENPCBASE));
		debug->refresh_hook_flags();
	}
	else if (was_running)
	{
		// another device touched the memory: stop when this one next runs
		console.print_formatted("%s\n", message);
		cpu.set_execution_running();
		cpu.set_break_cpu(&space.device());
	}

	debug->set_triggered_watchpoint(still);
}
