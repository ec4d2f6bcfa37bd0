// The debugger's built-in console commands.

#include "debugger/debugcmd.h"

#include "debugger/debugbuf.h"
#include "debugger/debugcon.h"
#include "debugger/debugcpu.h"
#include "debugger/debugger.h"
#include "debugger/express.h"
#include "debugger/points.h"

#include "device/didisasm.h"
#include "device/diexec.h"
#include "device/dimemory.h"
#include "device/distate.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/save.h"

#include "osdfile.h"
#include "osdprint.h"
#include "strformat.h"
#include "vecstream.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <system_error>
#include <sstream>

namespace {

// the texts of the watchpoint types, by access type
char const *const point_type_names[] = { "unkn ", "read ", "write", "r/w  " };

// Reads the low bits of value as a two's complement number of that width and widens it to 64 bits.
// With bits 8 and value 0xFE, sign is 0x80, the exclusive or gives 0x7E, and subtracting 0x80
// leaves -2; 0x7E becomes 0xFE first and comes back as 0x7E. The caller must pass a width from 1
// to 64.
u64 sign_extend(u64 value, int bits)
{
	u64 const sign = u64(1) << (bits - 1);
	// Anything above the field is dropped first, or stray high bits would survive into the result.
	// For a width of 64 the shift wraps sign to 0 and the subtraction turns the mask into all
	// ones, so nothing is lost.
	value &= (sign << 1) - 1;
	return (value ^ sign) - sign;
}

} // anonymous namespace


//**************************************************************************
//  CONSTRUCTION
//**************************************************************************

debugger_commands::debugger_commands(running_machine &machine, debugger_cpu &cpu, debugger_console &console) :
	m_machine(machine),
	m_cpu(cpu),
	m_console(console),
	m_global_array(new global_entry[1000])
{
	// Some of the functions added to this table capture this object, so it has to stay alive for
	// as long as expressions can be evaluated against the table.
	symbol_table &symtable = cpu.global_symtable();

	// Expression values are unsigned 64-bit, so both comparisons are unsigned: min(-1, 1) is 1,
	// because -1 arrives as all ones.
	symtable.add_function("min", 2, 2, [] (int params, u64 const *param) { return std::min(param[0], param[1]); });
	symtable.add_function("max", 2, 2, [] (int params, u64 const *param) { return std::max(param[0], param[1]); });
	// Both alternatives arrive as finished values, so an expression with side effects in the arm
	// that is not chosen has already had them.
	symtable.add_function("if", 3, 3, [] (int params, u64 const *param) { return param[0] ? param[1] : param[2]; });
	// The negation is done in unsigned arithmetic, where it is defined for every input. The most
	// negative value has no positive counterpart and comes back unchanged.
	symtable.add_function("abs", 1, 1, [] (int params, u64 const *param) { return (s64(param[0]) < 0) ? u64(0) - param[0] : param[0]; });
	// With two parameters this gives one bit, with three a field of param[2] bits starting at bit
	// param[1]. For bit(0xF0, 3, 3) the shift gives 0x1E, the mask is 7, and the result is 6.
	symtable.add_function("bit", 2, 3,
			[] (int params, u64 const *param) -> u64
			{
				// A shift by 64 or more is undefined in C++, so the position is taken modulo 64:
				// asking for bit 64 reads bit 0.
				u64 const shifted = param[0] >> (param[1] & 63);
				if (params == 2)
					return shifted & 1;
				// A width of 64 or more takes everything the shift left. It needs its own case
				// because the mask below cannot be formed with a shift of 64.
				if (param[2] >= 64)
					return shifted;
				// A width of zero makes the mask zero, so the result is 0.
				return shifted & ((u64(1) << (param[2] & 63)) - 1);
			});
	symtable.add_function("s8", 1, 1, [] (int params, u64 const *param) { return sign_extend(param[0], 8); });
	symtable.add_function("s16", 1, 1, [] (int params, u64 const *param) { return sign_extend(param[0], 16); });
	symtable.add_function("s32", 1, 1, [] (int params, u64 const *param) { return sign_extend(param[0], 32); });

	// The getter runs whenever the symbol is read, so the number follows the CPU currently visible
	// in the console instead of the one visible at start-up.
	symtable.add_integer("cpunum", [this] () { return get_cpunum(); });

	// Takes in the save items registered up to this moment; an item registered later gets no
	// symbol from here.
	add_global_symbols();

	// The two counts are the fewest and the most parameters of a command. Handlers index params up
	// to their minimum without testing the size, so lowering a minimum here means adding a test in
	// the handler.
	auto const reg = [this] (char const *name, int minparams, int maxparams, auto &&handler)
	{
		m_console.register_command(name, 0, minparams, maxparams, std::forward<decltype(handler)>(handler));
	};
	// The inner function copies the method pointer and this, since it is called long after the
	// parameters of this helper are gone.
	auto const bind = [this] (void (debugger_commands::*method)(parameter_list const &)) { return [this, method] (parameter_list const &params) { (this->*method)(params); }; };
	// For handlers that serve a pair of opposite commands: the flag fixed here becomes their first
	// argument, as with bpenable and bpdisable.
	auto const bind_flag = [this] (void (debugger_commands::*method)(bool, parameter_list const &), bool flag) { return [this, method, flag] (parameter_list const &params) { (this->*method)(flag, params); }; };
	// For handlers that serve one command per address space: the space number fixed here becomes
	// their first argument, and -1 stands for a command that names no space.
	auto const bind_space = [this] (void (debugger_commands::*method)(int, parameter_list const &), int spacenum) { return [this, method, spacenum] (parameter_list const &params) { (this->*method)(spacenum, params); }; };

	// Differs from reg in the flag it passes; the find and fill families are registered through
	// it, while the rest pass 0.
	auto const keep = [this] (char const *name, int minparams, int maxparams, auto &&handler)
	{
		m_console.register_command(name, debugger_console::command_flag_keep_quotes, minparams, maxparams, std::forward<decltype(handler)>(handler));
	};

	reg("help", 0, 1, bind(&debugger_commands::cmd_help));
	reg("print", 1, 128, bind(&debugger_commands::cmd_print));
	// The minimum of 1 matters here: the handler sizes its value list as params.size() - 1, which
	// would wrap to a huge count for an empty list. The same holds for logerror and tracelog.
	reg("printf", 1, 128, bind(&debugger_commands::cmd_printf));
	reg("logerror", 1, 128, bind(&debugger_commands::cmd_logerror));
	reg("cls", 0, 0, bind(&debugger_commands::cmd_cls));
	reg("quit", 0, 0, bind(&debugger_commands::cmd_quit));
	reg("exit", 0, 0, bind(&debugger_commands::cmd_quit));
	reg("do", 1, 1, bind(&debugger_commands::cmd_do));
	reg("step", 0, 1, bind(&debugger_commands::cmd_step));
	reg("s", 0, 1, bind(&debugger_commands::cmd_step));
	reg("over", 0, 1, bind(&debugger_commands::cmd_over));
	reg("o", 0, 1, bind(&debugger_commands::cmd_over));
	reg("out", 0, 0, bind(&debugger_commands::cmd_out));
	reg("go", 0, 1, bind(&debugger_commands::cmd_go));
	reg("g", 0, 1, bind(&debugger_commands::cmd_go));
	reg("gvblank", 0, 0, bind(&debugger_commands::cmd_gvblank));
	reg("gv", 0, 0, bind(&debugger_commands::cmd_gvblank));
	reg("gint", 0, 1, bind(&debugger_commands::cmd_gint));
	reg("gi", 0, 1, bind(&debugger_commands::cmd_gint));
	reg("gex", 0, 2, bind(&debugger_commands::cmd_gex));
	reg("ge", 0, 2, bind(&debugger_commands::cmd_gex));
	reg("gtime", 0, 1, bind(&debugger_commands::cmd_gtime));
	reg("gt", 0, 1, bind(&debugger_commands::cmd_gtime));
	reg("gp", 0, 1, bind(&debugger_commands::cmd_gp));
	reg("gbt", 0, 1, bind_flag(&debugger_commands::cmd_gbt, true));
	reg("gbf", 0, 1, bind_flag(&debugger_commands::cmd_gbt, false));
	reg("gni", 0, 1, bind(&debugger_commands::cmd_gni));
	reg("next", 0, 0, bind(&debugger_commands::cmd_next));
	reg("n", 0, 0, bind(&debugger_commands::cmd_next));
	reg("focus", 1, 1, bind(&debugger_commands::cmd_focus));
	reg("ignore", 0, 128, bind(&debugger_commands::cmd_ignore));
	reg("observe", 0, 128, bind(&debugger_commands::cmd_observe));
	reg("suspend", 0, 128, bind(&debugger_commands::cmd_suspend));
	reg("resume", 0, 128, bind(&debugger_commands::cmd_resume));
	reg("cpulist", 0, 0, bind(&debugger_commands::cmd_cpulist));
	reg("time", 0, 0, bind(&debugger_commands::cmd_time));
	reg("comadd", 1, 2, bind(&debugger_commands::cmd_comadd));
	reg("//", 1, 2, bind(&debugger_commands::cmd_comadd));
	reg("comdelete", 1, 1, bind(&debugger_commands::cmd_comdelete));
	reg("comsave", 0, 0, bind(&debugger_commands::cmd_comsave));
	reg("comlist", 0, 0, bind(&debugger_commands::cmd_comlist));
	reg("commit", 1, 2, bind(&debugger_commands::cmd_commit));
	reg("/*", 1, 2, bind(&debugger_commands::cmd_commit));

	reg("bpset", 1, 3, bind(&debugger_commands::cmd_bpset));
	reg("bp", 1, 3, bind(&debugger_commands::cmd_bpset));
	reg("bpclear", 0, 128, bind(&debugger_commands::cmd_bpclear));
	reg("bpdisable", 0, 128, bind_flag(&debugger_commands::cmd_bpenable, false));
	reg("bpenable", 0, 128, bind_flag(&debugger_commands::cmd_bpenable, true));
	reg("bplist", 0, 1, bind(&debugger_commands::cmd_bplist));
	// The unsuffixed form leaves the space to the address parameter, while the d, i and o forms
	// preset data, I/O and opcode space. Long and short names share a handler and must be given
	// equal parameter counts.
	reg("wpset", 3, 5, bind_space(&debugger_commands::cmd_wpset, -1));
	reg("wp", 3, 5, bind_space(&debugger_commands::cmd_wpset, -1));
	reg("wpdset", 3, 5, bind_space(&debugger_commands::cmd_wpset, AS_DATA));
	reg("wpd", 3, 5, bind_space(&debugger_commands::cmd_wpset, AS_DATA));
	reg("wpiset", 3, 5, bind_space(&debugger_commands::cmd_wpset, AS_IO));
	reg("wpi", 3, 5, bind_space(&debugger_commands::cmd_wpset, AS_IO));
	reg("wposet", 3, 5, bind_space(&debugger_commands::cmd_wpset, AS_OPCODES));
	reg("wpo", 3, 5, bind_space(&debugger_commands::cmd_wpset, AS_OPCODES));
	reg("wpclear", 0, 128, bind(&debugger_commands::cmd_wpclear));
	reg("wpdisable", 0, 128, bind_flag(&debugger_commands::cmd_wpenable, false));
	reg("wpenable", 0, 128, bind_flag(&debugger_commands::cmd_wpenable, true));
	reg("wplist", 0, 1, bind(&debugger_commands::cmd_wplist));
	reg("rpset", 1, 2, bind(&debugger_commands::cmd_rpset));
	reg("rp", 1, 2, bind(&debugger_commands::cmd_rpset));
	reg("rpclear", 0, 128, bind(&debugger_commands::cmd_rpclear));
	reg("rpdisable", 0, 128, bind_flag(&debugger_commands::cmd_rpenable, false));
	reg("rpenable", 0, 128, bind_flag(&debugger_commands::cmd_rpenable, true));
	reg("rplist", 0, 1, bind(&debugger_commands::cmd_rplist));
	reg("epset", 1, 3, bind(&debugger_commands::cmd_epset));
	reg("ep", 1, 3, bind(&debugger_commands::cmd_epset));
	reg("epclear", 0, 128, bind(&debugger_commands::cmd_epclear));
	reg("epdisable", 0, 128, bind_flag(&debugger_commands::cmd_epenable, false));
	reg("epenable", 0, 128, bind_flag(&debugger_commands::cmd_epenable, true));
	reg("eplist", 0, 1, bind(&debugger_commands::cmd_eplist));

	reg("statesave", 1, 1, bind(&debugger_commands::cmd_statesave));
	reg("ss", 1, 1, bind(&debugger_commands::cmd_statesave));
	reg("stateload", 1, 1, bind(&debugger_commands::cmd_stateload));
	reg("sl", 1, 1, bind(&debugger_commands::cmd_stateload));
	reg("rewind", 0, 0, bind(&debugger_commands::cmd_rewind));
	reg("rw", 0, 0, bind(&debugger_commands::cmd_rewind));

	// Each suffix is appended to a base name to make four commands from one handler: save, saved,
	// savei and saveo, for example. Commands ending in r have handlers of their own and are
	// registered apart from the table.
	static struct { char const *suffix; int spacenum; } const spaces[] = { { "", -1 }, { "d", AS_DATA }, { "i", AS_IO }, { "o", AS_OPCODES } };
	for (auto const &sp : spaces)
		reg((std::string("save") + sp.suffix).c_str(), 3, 3, bind_space(&debugger_commands::cmd_save, sp.spacenum));
	reg("saver", 4, 4, bind(&debugger_commands::cmd_saver));
	for (auto const &sp : spaces)
		reg((std::string("load") + sp.suffix).c_str(), 2, 3, bind_space(&debugger_commands::cmd_load, sp.spacenum));
	reg("loadr", 4, 4, bind(&debugger_commands::cmd_loadr));
	for (auto const &sp : spaces)
		reg((std::string("dump") + sp.suffix).c_str(), 3, 6, bind_space(&debugger_commands::cmd_dump, sp.spacenum));
	for (auto const &sp : spaces)
		reg((std::string("strdump") + sp.suffix).c_str(), 3, 4, bind_space(&debugger_commands::cmd_strdump, sp.spacenum));

	// Starting a search and adding a range to it share one handler, told apart by the flag;
	// cheatrange requires its two parameters where cheatinit accepts none.
	reg("cheatinit", 0, 4, bind_flag(&debugger_commands::cmd_cheatinit, true));
	reg("ci", 0, 4, bind_flag(&debugger_commands::cmd_cheatinit, true));
	reg("cheatrange", 2, 2, bind_flag(&debugger_commands::cmd_cheatinit, false));
	reg("cr", 2, 2, bind_flag(&debugger_commands::cmd_cheatinit, false));
	reg("cheatnext", 1, 2, bind_flag(&debugger_commands::cmd_cheatnext, false));
	reg("cn", 1, 2, bind_flag(&debugger_commands::cmd_cheatnext, false));
	reg("cheatnextf", 1, 2, bind_flag(&debugger_commands::cmd_cheatnext, true));
	reg("cnf", 1, 2, bind_flag(&debugger_commands::cmd_cheatnext, true));
	reg("cheatlist", 0, 1, bind(&debugger_commands::cmd_cheatlist));
	reg("cl", 0, 1, bind(&debugger_commands::cmd_cheatlist));
	reg("cheatundo", 0, 0, bind(&debugger_commands::cmd_cheatundo));
	reg("cu", 0, 0, bind(&debugger_commands::cmd_cheatundo));

	// Both the one-letter and the long name are made for every suffix, so this loop registers
	// eight names: f, fd, fi and fo besides find, findd, findi and findo.
	for (auto const &sp : spaces)
	{
		keep((std::string("f") + sp.suffix).c_str(), 3, 128, bind_space(&debugger_commands::cmd_find, sp.spacenum));
		keep((std::string("find") + sp.suffix).c_str(), 3, 128, bind_space(&debugger_commands::cmd_find, sp.spacenum));
	}
	for (auto const &sp : spaces)
		keep((std::string("fill") + sp.suffix).c_str(), 3, 128, bind_space(&debugger_commands::cmd_fill, sp.spacenum));

	reg("dasm", 3, 5, bind(&debugger_commands::cmd_dasm));
	reg("trace", 1, 4, bind_flag(&debugger_commands::cmd_trace, false));
	reg("traceover", 1, 4, bind_flag(&debugger_commands::cmd_trace, true));
	reg("traceflush", 0, 0, bind(&debugger_commands::cmd_traceflush));
	reg("tracelog", 1, 128, bind(&debugger_commands::cmd_tracelog));
	reg("tracesym", 1, 128, bind(&debugger_commands::cmd_tracesym));
	reg("history", 0, 2, bind(&debugger_commands::cmd_history));
	reg("trackpc", 0, 3, bind(&debugger_commands::cmd_trackpc));
	reg("trackmem", 0, 3, bind(&debugger_commands::cmd_trackmem));
	reg("pcatmem", 1, 1, bind_space(&debugger_commands::cmd_pcatmem, -1));
	reg("pcatmemd", 1, 1, bind_space(&debugger_commands::cmd_pcatmem, AS_DATA));
	reg("pcatmemi", 1, 1, bind_space(&debugger_commands::cmd_pcatmem, AS_IO));
	reg("pcatmemo", 1, 1, bind_space(&debugger_commands::cmd_pcatmem, AS_OPCODES));
	reg("snap", 0, 2, bind(&debugger_commands::cmd_snap));
	reg("source", 1, 1, bind(&debugger_commands::cmd_source));
	for (auto const &sp : spaces)
		reg((std::string("map") + sp.suffix).c_str(), 1, 1, bind_space(&debugger_commands::cmd_map, sp.spacenum));
	reg("memdump", 0, 2, bind(&debugger_commands::cmd_memdump));
	reg("symlist", 0, 1, bind(&debugger_commands::cmd_symlist));

	reg("softreset", 0, 1, bind(&debugger_commands::cmd_softreset));
	reg("hardreset", 0, 1, bind(&debugger_commands::cmd_hardreset));
	reg("images", 0, 0, bind(&debugger_commands::cmd_images));
	reg("mount", 2, 2, bind(&debugger_commands::cmd_mount));
	reg("unmount", 1, 1, bind(&debugger_commands::cmd_unmount));
	reg("input", 1, 1, bind(&debugger_commands::cmd_input));
	reg("dumpkbd", 0, 1, bind(&debugger_commands::cmd_dumpkbd));

	// the command file runs whenever the debugger stops, once a run
	char const *const script = machine.options().value_text("debugscript");
	// Both a null and an empty option mean that no script was given.
	if (script && *script)
		m_console.open_run_command_file(script);
}

debugger_commands::~debugger_commands()
{
}

// Walks the save-state registry and gives each single-valued item under "/globals/" a symbol with
// a leading dot, readable and writable from expressions. The accessors go through global_get and
// global_set to the registered memory itself, so an assignment changes the running machine.
void debugger_commands::add_global_symbols()
{
	symbol_table &symtable = m_cpu.global_symtable();
	// The bound is on items looked at, not on symbols made, and equals the size of m_global_array
	// because the item number is also the slot number. Both figures have to change together.
	for (int itemnum = 0; itemnum < 1000; itemnum++)
	{
		std::optional<save_state_item_info> const item = m_machine.save().item_at(itemnum);
		if (!item)
			break;
		// Arrays and multi-block items are passed over, since a symbol stands for one integer.
		if ((item->element_count != 1) || (item->block_count != 1) || (item->name.find("/globals/") == std::string_view::npos))
			continue;
		// Keeps what follows the last slash: an item named "a/globals/0/credits" becomes the
		// symbol ".credits".
		std::string_view const name = item->name.substr(item->name.rfind('/') + 1);
		// The accessors below hold a reference to this slot, so the array must not be reallocated
		// or freed while the symbols exist. Slots of skipped items stay unused.
		global_entry &entry = m_global_array[itemnum];
		entry.base = item->base;
		entry.size = item->element_size;
		symtable.add_integer(util::string_format(".%s", name),
				[this, &entry] () { return global_get(entry); },
				[this, &entry] (u64 value) { global_set(entry, value); });
	}
}

// Reads the item at its own width and zero-extends it, so a signed byte of -1 reads as 0xFF. A
// width other than 1, 2, 4 or 8 yields all ones, which cannot be told apart from a 64-bit item
// holding that value.
u64 debugger_commands::global_get(global_entry const &global) const
{
	switch (global.size)
	{
	case 1: return *reinterpret_cast<u8 const *>(global.base);
	case 2: return *reinterpret_cast<u16 const *>(global.base);
	case 4: return *reinterpret_cast<u32 const *>(global.base);
	case 8: return *reinterpret_cast<u64 const *>(global.base);
	default: return ~u64(0);
	}
}

// Stores the low part of the value that fits the item: writing 0x1234 to a one-byte item stores
// 0x34. For an unsupported width the write is dropped silently.
void debugger_commands::global_set(global_entry &global, u64 value)
{
	switch (global.size)
	{
	case 1: *reinterpret_cast<u8 *>(global.base) = u8(value); break;
	case 2: *reinterpret_cast<u16 *>(global.base) = u16(value); break;
	case 4: *reinterpret_cast<u32 *>(global.base) = u32(value); break;
	case 8: *reinterpret_cast<u64 *>(global.base) = value; break;
	default: break;
	}
}

// Finds the position of the visible CPU among the executing devices that have a program counter
// entry in their state. With two such devices ahead of it in the device list the result is 2.
u64 debugger_commands::get_cpunum()
{
	device_t *const visible = m_console.get_visible_cpu();
	unsigned index = 0;
	for (device_t *device : debugger_device_list(m_machine))
	{
		if (!device->execute_interface())
			continue;
		// Compared before the count goes up, so the result is the number of counted devices in
		// front and the first one gets 0.
		if (device == visible)
			return index;
		device_state_interface *state;
		// An executing device without this entry takes up no number, so the devices behind it move
		// down by one.
		if (device->interface(state) && state->state_find_entry(STATE_GENPCBASE))
			index++;
	}
	// No visible CPU, or one that is not in the list, reads as all ones.
	return ~u64(0);
}

// Gives the debug object of the visible CPU, or prints the complaint and returns null. The
// execution commands test the result and do nothing on null, so they need no message of their own.
device_debug *debugger_commands::visible_debug()
{
	device_t *const cpu = m_console.get_visible_cpu();
	if (!cpu || !cpu->debug())
	{
		m_console.print_formatted("No valid CPU is currently selected\n");
		return nullptr;
	}
	return cpu->debug();
}

// A false return means the command should stop; callers pass an expression already bound to the
// symbol table its names are to be looked up in.
bool debugger_commands::parse_condition(std::string_view param, parsed_expression &expression)
{
	return m_console.parse_expression_param(param, expression);
}


//**************************************************************************
//  OUTPUT COMMANDS
//**************************************************************************

bool debugger_commands::format_console_text(std::ostream &stream, std::string_view format, u32 count, u64 const *values)
{
	// Expands a printf-like format against a list of 64-bit values, walking it once from left to
	// right. It returns false when a conversion finds no value left; the stream then holds a
	// partial text that the callers discard. Surplus values are ignored.
	size_t pos = 0;
	while (pos < format.size())
	{
		char const c = format[pos++];
		if (c == '\\')
		{
			if (pos >= format.size())
				break;
			char const escaped = format[pos++];
			if (escaped == '\\')
				stream << '\\';
			else if (escaped == 'n')
				stream << '\n';
			continue;
		}
		if (c != '%')
		{
			stream << c;
			continue;
		}

		// Digits after the percent sign form the minimum width. For "%08X" the leading 0 sets
		// zerofill and the 8 makes the width 8, so 0x1F prints as 0000001F; "%8X" pads with spaces
		// instead.
		int width = 0;
		bool zerofill = false;
		while ((pos < format.size()) && (format[pos] >= '0') && (format[pos] <= '9'))
		{
			// A zero counts as the fill flag while no width has been read yet; in "%10X" the width
			// is already 1 by then, so the zero is an ordinary digit.
			if ((format[pos] == '0') && (width == 0))
				zerofill = true;
			width = width * 10 + (format[pos] - '0');
			// Holding the width down at every digit keeps the next multiplication by ten within an
			// int, however many digits the format has, and bounds the padding that one conversion
			// can produce.
			if (width > 100000)
				width = 100000;
			pos++;
		}
		// A format that ends before its conversion letter, such as "abc%8", prints only the part
		// before the percent sign.
		if (pos >= format.size())
			break;

		char const conversion = format[pos++];
		switch (conversion)
		{
		case '%':
			stream << '%';
			break;

		case 'c': case 'C':
		case 'd': case 'D':
		case 'x': case 'X':
		case 'o': case 'O':
		{
			// Tested before the list is read, since values may point at nothing when the count is
			// zero.
			if (count == 0)
			{
				m_console.print_formatted("Not enough parameters for format!\n");
				return false;
			}
			u64 const value = *values++;
			count--;
			switch (conversion)
			{
			case 'c': case 'C':
				// Only the low eight bits are used: 0x141 prints as the letter A.
				stream << char(u8(value));
				break;
			case 'd': case 'D':
				// Decimal takes the low 32 bits as a signed number, so 0xFFFFFFFF prints as -1 and
				// anything above bit 31 is lost. Hexadecimal and octal below print the full 64
				// bits.
				util::format_to_stream(stream, zerofill ? "%0*d" : "%*d", width, s32(u32(value)));
				break;
			case 'x': case 'X':
				util::format_to_stream(stream, zerofill ? "%0*X" : "%*X", width, value);
				break;
			default:
				util::format_to_stream(stream, zerofill ? "%0*o" : "%*o", width, value);
				break;
			}
			break;
		}

		// An unknown letter prints nothing and uses up no value, so the conversions after it still
		// meet their own values.
		default:
			break;
		}
	}
	return true;
}

void debugger_commands::cmd_print(parameter_list const &params)
{
	// All expressions are evaluated before the first one is printed, so an error in a later
	// parameter leaves no half-finished output line.
	std::vector<u64> values(params.size());
	for (size_t i = 0; i < params.size(); i++)
		if (!m_console.parse_number_param(params[i], values[i]))
			return;
	for (u64 value : values)
		m_console.print_formatted("%X", value);
	m_console.print_formatted("\n");
}

void debugger_commands::cmd_printf(parameter_list const &params)
{
	// params[0] is the format, so parameter i fills value i - 1.
	std::vector<u64> values(params.size() - 1);
	for (size_t i = 1; i < params.size(); i++)
		if (!m_console.parse_number_param(params[i], values[i - 1]))
			return;
	std::ostringstream buffer;
	// The finished text is passed as an argument and not as a format, so percent signs in it are
	// not interpreted a second time.
	if (format_console_text(buffer, params[0], u32(values.size()), values.data()))
		m_console.print_formatted("%s\n", std::move(buffer).str());
}

void debugger_commands::cmd_logerror(parameter_list const &params)
{
	std::vector<u64> values(params.size() - 1);
	for (size_t i = 1; i < params.size(); i++)
		if (!m_console.parse_number_param(params[i], values[i - 1]))
			return;
	std::ostringstream buffer;
	// Formatting comes first in the test, so a shortage of parameters is reported even while
	// logging is switched off; only the log output depends on allow_logging.
	if (format_console_text(buffer, params[0], u32(values.size()), values.data()) && m_machine.allow_logging())
	{
		std::string const text = std::move(buffer).str();
		m_machine.emit_log_text(text.c_str());
	}
}

void debugger_commands::cmd_do(parameter_list const &params)
{
	// The expression is evaluated for its side effects, such as an assignment, and its value is
	// thrown away.
	u64 dummy;
	m_console.parse_number_param(params[0], dummy);
}

void debugger_commands::cmd_cls(parameter_list const &params)
{
	// The console may have no text buffer, in which case there is nothing to clear.
	if (text_buffer *const buffer = m_console.get_console_textbuf())
		buffer->clear();
}


//**************************************************************************
//  EXECUTION COMMANDS
//**************************************************************************

void debugger_commands::cmd_quit(parameter_list const &params)
{
	osd_print_warning("Exited via the debugger\n");
	m_machine.request_exit();
}

void debugger_commands::cmd_step(parameter_list const &params)
{
	// The count is parsed before the CPU is looked up, so a bad expression stops the command
	// before it touches the device. Without a parameter one instruction is stepped.
	u64 steps = 1;
	if ((params.size() > 0) && !m_console.parse_number_param(params[0], steps))
		return;
	if (device_debug *const debug = visible_debug())
		debug->single_step(int(steps));
}

void debugger_commands::cmd_over(parameter_list const &params)
{
	u64 steps = 1;
	if ((params.size() > 0) && !m_console.parse_number_param(params[0], steps))
		return;
	if (device_debug *const debug = visible_debug())
		debug->step_over(int(steps));
}

void debugger_commands::cmd_out(parameter_list const &params)
{
	if (device_debug *const debug = visible_debug())
		debug->step_out();
}

void debugger_commands::cmd_go(parameter_list const &params)
{
	// Without a parameter go receives the all-ones address. An address given by the user is cut
	// down to the width of offs_t.
	u64 addr = ~offs_t(0);
	if ((params.size() > 0) && !m_console.parse_number_param(params[0], addr))
		return;
	if (device_debug *const debug = visible_debug())
		debug->go(offs_t(addr));
}

void debugger_commands::cmd_gvblank(parameter_list const &params)
{
	if (device_debug *const debug = visible_debug())
		debug->go_vblank();
}

void debugger_commands::cmd_gint(parameter_list const &params)
{
	// All ones survives the narrowing to int as -1, which is what go_interrupt receives when no
	// line was named.
	u64 irqline = u64(s64(-1));
	if ((params.size() > 0) && !m_console.parse_number_param(params[0], irqline))
		return;
	if (device_debug *const debug = visible_debug())
		debug->go_interrupt(int(irqline));
}

void debugger_commands::cmd_gex(parameter_list const &params)
{
	u64 exception = u64(s64(-1));
	if ((params.size() > 0) && !m_console.parse_number_param(params[0], exception))
		return;
	// The condition is parsed against the visible CPU's symbols, so register names in it mean that
	// CPU's registers.
	parsed_expression condition(&m_console.visible_symbols());
	if ((params.size() > 1) && !parse_condition(params[1], condition))
		return;
	// A missing condition is handed on as the expression "1", which is true every time; the gp,
	// gbt and gbf commands do the same.
	if (device_debug *const debug = visible_debug())
		debug->go_exception(int(exception), condition.is_empty() ? "1" : condition.original_string());
}

void debugger_commands::cmd_gtime(parameter_list const &params)
{
	// With no parameter go_milliseconds receives all ones rather than a time chosen here.
	u64 milliseconds = ~u64(0);
	if ((params.size() > 0) && !m_console.parse_number_param(params[0], milliseconds))
		return;
	if (device_debug *const debug = visible_debug())
		debug->go_milliseconds(milliseconds);
}

void debugger_commands::cmd_gp(parameter_list const &params)
{
	parsed_expression condition(&m_console.visible_symbols());
	if ((params.size() > 0) && !parse_condition(params[0], condition))
		return;
	if (device_debug *const debug = visible_debug())
		debug->go_privilege(condition.is_empty() ? "1" : condition.original_string());
}

void debugger_commands::cmd_gbt(bool sense, parameter_list const &params)
{
	parsed_expression condition(&m_console.visible_symbols());
	if ((params.size() > 0) && !parse_condition(params[0], condition))
		return;
	// One handler serves both gbt and gbf: sense is true for the first and false for the second,
	// and go_branch gets it unchanged.
	if (device_debug *const debug = visible_debug())
		debug->go_branch(sense, condition.is_empty() ? "1" : condition.original_string());
}

void debugger_commands::cmd_gni(parameter_list const &params)
{
	u64 count = 1;
	if ((params.size() > 0) && !m_console.parse_number_param(params[0], count))
		return;
	// Zero instructions means that nothing is resumed, not that execution runs to the current
	// address.
	if (count == 0)
		return;
	// Each counted instruction costs a disassembly in the loop below, so the bound keeps the
	// command from stalling the debugger.
	if (count > 512)
	{
		m_console.print_formatted("Too many instructions (must be %d or fewer)\n", 512);
		return;
	}

	device_t *const cpu = m_console.get_visible_cpu();
	if (!cpu || !cpu->debug())
	{
		m_console.print_formatted("No valid CPU is currently selected\n");
		return;
	}
	device_state_interface *state;
	if (!cpu->interface(state))
	{
		m_console.print_formatted("No state interface available for %s\n", cpu->name());
		return;
	}

	// A device whose state has no program counter entry is walked from address 0.
	offs_t pc = state->state_find_entry(STATE_GENPCBASE) ? state->pcbase() : 0;
	debug_disasm_buffer buffer(*cpu);
	// Steps through memory by instruction length alone, without following jumps. In a
	// byte-addressed space with lengths 2, 3 and 1 from 0x100, a count of 3 gives 0x102, 0x105 and
	// 0x106, and execution runs to 0x106. If the code branches away, that address may not be
	// reached soon, or at all.
	for (u64 i = 0; i < count; i++)
		pc = buffer.next_pc_wrap(pc, util::disasm_interface::length_of(buffer.disassemble_info(pc)));
	cpu->debug()->go(pc);
}

void debugger_commands::cmd_next(parameter_list const &params)
{
	if (device_debug *const debug = visible_debug())
		debug->go_next_device();
}

void debugger_commands::cmd_focus(parameter_list const &params)
{
	device_t *cpu;
	if (!m_console.parse_cpu_param(params[0], cpu))
		return;
	// The chosen CPU is put back under observation before the others are ignored, so at no moment
	// are all of them ignored.
	cpu->debug()->set_ignored(false);
	for (device_t *device : debugger_device_list(m_machine))
		if ((device != cpu) && device->execute_interface() && device->debug())
			device->debug()->set_ignored(true);
	m_console.print_formatted("Now focused on CPU '%s'\n", cpu->tag());
}

// Common body of ignore, observe, suspend and resume. Without parameters it lists the devices in
// the matching state; with parameters it changes each one named. The number selects both the
// action and the texts, so the order of the three tables and the cases below have to agree.
void debugger_commands::list_or_change(parameter_list const &params, int which)
{
	// which: 0 ignore, 1 observe, 2 suspend, 3 resume
	static char const *const first_texts[] = { "Currently ignoring device '%s'", "Currently observing CPU '%s'", "Currently suspended device '%s'", "Currently suspended device '%s'" };
	static char const *const none_texts[] = { "Not currently ignoring any devices", "Not currently observing any devices", "No currently suspended devices", "No currently suspended devices" };
	static char const *const done_texts[] = { "Now ignoring device '%s'\n", "Now observing device '%s'\n", "Suspended device '%s'\n", "Resumed device '%s'\n" };

	// Only executing devices with a debug object take part, both in the listing and in the check
	// for a remaining device.
	std::vector<device_t *> executing;
	for (device_t *device : debugger_device_list(m_machine))
		if (device->execute_interface() && device->debug())
			executing.push_back(device);

	if (params.empty())
	{
		std::string line;
		for (device_t *device : executing)
		{
			device_debug &debug = *device->debug();
			// Resume without parameters lists the suspended devices just as suspend does, since
			// those are the ones it could act on.
			bool const selected = (which == 0) ? !debug.observing() : (which == 1) ? debug.observing() : debug.suspended();
			if (!selected)
				continue;
			if (line.empty())
				line = util::string_format(first_texts[which], device->tag());
			else
				line += util::string_format(", '%s'", device->tag());
		}
		if (line.empty())
			line = none_texts[which];
		m_console.print_formatted("%s\n", line);
		return;
	}

	// Every name is resolved before the first change, so a misspelt device leaves all of them as
	// they were.
	std::vector<device_t *> devices(params.size());
	for (size_t i = 0; i < params.size(); i++)
		if (!m_console.parse_cpu_param(params[i], devices[i]))
			return;

	for (device_t *device : devices)
	{
		if ((which == 0) || (which == 2))
		{
			// Looks for another device that is still observed, or still running when suspending,
			// so that the last one cannot be taken away. The check is repeated per device because
			// earlier turns count: with CPUs a and b, "ignore a,b" ignores a, then refuses b and
			// stops, leaving a ignored.
			bool other = false;
			for (device_t *candidate : executing)
				if ((candidate != device) && ((which == 0) ? candidate->debug()->observing() : !candidate->debug()->suspended()))
					other = true;
			if (!other)
			{
				m_console.print_formatted((which == 0) ? "Can't ignore all devices!\n" : "Can't suspend all devices!\n");
				return;
			}
		}
		switch (which)
		{
		case 0: device->debug()->set_ignored(true); break;
		case 1: device->debug()->set_ignored(false); break;
		case 2: device->debug()->set_suspended(true); break;
		default: device->debug()->set_suspended(false); break;
		}
		// The message is printed per device as the change is made, so after a refusal the output
		// shows which changes took effect.
		m_console.print_formatted(done_texts[which], device->tag());
	}
}

void debugger_commands::cmd_ignore(parameter_list const &params) { list_or_change(params, 0); }
void debugger_commands::cmd_observe(parameter_list const &params) { list_or_change(params, 1); }
void debugger_commands::cmd_suspend(parameter_list const &params) { list_or_change(params, 2); }
void debugger_commands::cmd_resume(parameter_list const &params) { list_or_change(params, 3); }

void debugger_commands::cmd_cpulist(parameter_list const &params)
{
	int index = 0;
	// The visible CPU's number carries a star, as in [*0]. The numbers follow the console's own
	// CPU list, so they need not match the cpunum symbol.
	for (device_t *device : m_console.cpu_list())
		m_console.print_formatted("[%s%d] %s\n", (device == m_console.get_visible_cpu()) ? "*" : "", index++, device->tag());
}

void debugger_commands::cmd_time(parameter_list const &params)
{
	m_console.print_formatted("%s\n", m_machine.time().as_text(9));
}

void debugger_commands::cmd_softreset(parameter_list const &params)
{
	m_machine.request_soft_reset();
}

void debugger_commands::cmd_hardreset(parameter_list const &params)
{
	m_machine.request_hard_reset();
}


//**************************************************************************
//  CODE, TRACE AND TRACKING COMMANDS
//**************************************************************************

void debugger_commands::cmd_dasm(parameter_list const &params)
{
	// Writes a disassembly listing to a file in two passes: the first disassembles everything into
	// memory and measures the columns, the second writes the aligned lines.
	u64 offset, length;
	bool bytes = true;
	address_space *space;
	if (!m_console.parse_number_param(params[1], offset) || !m_console.parse_number_param(params[2], length))
		return;
	if ((params.size() > 3) && !m_console.parse_bool_param(params[3], bytes))
		return;
	if (!m_console.parse_cpu_space_param((params.size() > 4) ? params[4] : std::string_view(), AS_PROGRAM, space))
		return;

	// The space parameter determines the device, and it is that device's disassembler and comments
	// that are used, not necessarily those of the visible CPU.
	device_t &device = space->device();
	device_disasm_interface *disasm;
	if (!device.interface(disasm))
	{
		m_console.print_formatted("No disassembler available for %s\n", device.name());
		return;
	}

	// at most one pass over the space
	u64 const units = u64(space->addrmask()) + 1;
	// For a 16-bit space the limit is 0x10000 units. It also bounds the memory taken by the lines
	// collected below. The sum is done in 64 bits because a full 32-bit mask plus one would wrap
	// to zero.
	if (length > units)
		length = units;

	struct line { offs_t pc; std::string address, opcodes, text; };
	std::vector<line> lines;
	size_t longest_opcodes = 0, longest_text = 0;
	debug_disasm_buffer buffer(device);
	offs_t pc = offs_t(offset);
	// Runs until the requested length is covered, so the last instruction may reach past it: a
	// length of 4 with three-unit instructions gives two lines covering six units.
	for (u64 done = 0; done < length; )
	{
		std::string text;
		offs_t next_pc, size;
		u32 info;
		buffer.disassemble(pc, text, next_pc, size, info);
		line l{ pc, buffer.pc_to_string(pc), buffer.data_to_string(pc, size, true), std::move(text) };
		longest_opcodes = std::max(longest_opcodes, l.opcodes.size());
		longest_text = std::max(longest_text, l.text.size());
		lines.push_back(std::move(l));
		// An instruction reported as zero units long still counts as one, otherwise the loop might
		// never end.
		done += std::max<offs_t>(size, 1);
		pc = next_pc;
	}

	std::ofstream file;
	// The file is opened once the listing is complete, so a bad parameter or a missing
	// disassembler leaves an existing file of that name untouched.
	if (!open_output(file, params[0]))
		return;
	for (line const &l : lines)
	{
		// Comments are looked up by the address of the instruction's first unit; a device without
		// a debug object has none.
		char const *const comment = device.debug() ? device.debug()->find_comment(l.pc) : nullptr;
		if (bytes && comment)
			util::format_to_stream(file, "%s: %-*s %-*s // %s\n", l.address, int(longest_opcodes), l.opcodes, int(longest_text), l.text, comment);
		else if (bytes)
			util::format_to_stream(file, "%s: %-*s %s\n", l.address, int(longest_opcodes), l.opcodes, l.text);
		else if (comment)
			util::format_to_stream(file, "%s: %-*s // %s\n", l.address, int(longest_text), l.text, comment);
		else
			util::format_to_stream(file, "%s: %s\n", l.address, l.text);
	}
	// Success is reported after the flush and the close have gone through, because a full disk may
	// show up only there.
	if (finish_output(file, params[0]))
		m_console.print_formatted("Data dumped successfully\n");
}

void debugger_commands::cmd_trace(bool trace_over, parameter_list const &params)
{
	// Starts or stops tracing a CPU. All parameters are checked before the file is opened, and the
	// file is open before start_trace replaces the device's trace, so a rejected command leaves
	// the current trace running.
	std::string filename(params[0]);
	std::string const game = m_machine.basename();
	// The search resumes behind the inserted name. Starting over from the front would loop forever
	// if the machine name itself contained the placeholder.
	for (size_t found = filename.find("{game}"); found != std::string::npos; found = filename.find("{game}", found + game.size()))
		filename.replace(found, 6, game);

	device_t *cpu;
	if (!m_console.parse_cpu_param((params.size() > 1) ? params[1] : std::string_view(), cpu))
		return;

	bool detect_loops = true;
	bool log_errors = false;
	if ((params.size() > 2) && !params[2].empty())
	{
		// parts between bars; a bar at the end adds no part
		std::string_view flags = params[2];
		while (!flags.empty())
		{
			// Without a bar the position is npos, and substr then yields the whole rest.
			// "noloop|logerror" is taken apart in two turns, while an empty part, as in
			// "noloop||logerror", is refused as an invalid flag.
			size_t const bar = flags.find('|');
			std::string_view const part = flags.substr(0, bar);
			if (part == "noloop")
				detect_loops = false;
			else if (part == "logerror")
				log_errors = true;
			else
			{
				m_console.print_formatted("Invalid flag '%s'\n", part);
				return;
			}
			flags = (bar == std::string_view::npos) ? std::string_view() : flags.substr(bar + 1);
		}
	}

	std::string_view const action = (params.size() > 3) ? params[3] : std::string_view();
	// The action is checked ahead of the file because opening it truncates what was there; a
	// typing error in the action must not cost the user an old trace.
	if (!action.empty() && !m_console.check_command(action))
		return;

	std::unique_ptr<std::ofstream> file;
	// The name "off" opens nothing and leaves the pointer null, and a null file is what tells
	// start_trace to stop.
	if (filename != "off")
	{
		std::ios::openmode mode = std::ios::out | std::ios::trunc;
		// A leading >> asks for appending and is not part of the name: ">>run.log" opens run.log
		// at its end, where "run.log" would empty it first. The test for "off" has already been
		// made on the full text, so ">>off" names a file.
		if (filename.compare(0, 2, ">>") == 0)
		{
			filename.erase(0, 2);
			mode = std::ios::out | std::ios::app;
		}
		file = std::make_unique<std::ofstream>();
		if (!open_output(*file, filename, mode))
			return;
	}

	// Noted before the call because the move hands the stream to the device and leaves this
	// pointer null, which would make the message below report a stop.
	bool const tracing = bool(file);
	cpu->debug()->start_trace(std::move(file), filename, trace_over, detect_loops, log_errors, action);
	if (tracing)
		m_console.print_formatted("Tracing CPU '%s' to file %s\n", cpu->tag(), filename);
	else
		m_console.print_formatted("Stopped tracing on CPU '%s'\n", cpu->tag());
}

namespace {

// the host's reason for a failed open or write, as errno gave it
std::string host_reason(int err)
{
	// A stream can fail without setting errno; a general input/output error is reported then, as a
	// code of 0 would read as success.
	return osd_error_text(std::error_condition(err ? err : EIO, std::generic_category()));
}

} // anonymous namespace

bool debugger_commands::open_output(std::ofstream &file, std::string_view name, std::ios::openmode mode)
{
	// Cleared first so that a value left by some earlier call is not reported as the reason for
	// this failure.
	errno = 0;
	file.open(std::string(name), mode);
	if (file.is_open())
		return true;
	m_console.print_formatted("Error opening file '%s' (%s)\n", name, host_reason(errno));
	return false;
}

bool debugger_commands::finish_output(std::ofstream &file, std::string_view name)
{
	// a write the host refused leaves the stream failed and errno saying
	// why; the bytes still buffered are written by the flush and the close
	if (!file.fail())
	{
		// Cleared only when the stream is still good: if an earlier write failed, errno may still
		// hold its reason and has to be kept.
		errno = 0;
		file.flush();
	}
	// Saved at once, because the close below can overwrite it.
	int err = errno;
	bool const written = !file.fail();
	errno = 0;
	// The close runs even after a failed write, and it is checked too because it can still have
	// bytes to hand to the host.
	file.close();
	if (written && !file.fail())
		return true;
	// The reason of the first failure wins. The close's own errno is used when the writes had
	// succeeded, or when they failed without leaving a reason.
	if (written || !err)
		err = errno;
	m_console.print_formatted("Error writing file '%s' (%s): it is incomplete\n", name, host_reason(err));
	return false;
}

void debugger_commands::cmd_traceflush(parameter_list const &params)
{
	m_cpu.flush_traces();
}

void debugger_commands::cmd_tracelog(parameter_list const &params)
{
	std::vector<u64> values(params.size() - 1);
	for (size_t i = 1; i < params.size(); i++)
		if (!m_console.parse_number_param(params[i], values[i - 1]))
			return;
	std::ostringstream buffer;
	if (!format_console_text(buffer, params[0], u32(values.size()), values.data()))
		return;
	// The text is formatted before the CPU is looked up, so format errors are shown in any case;
	// without a visible CPU the finished text is dropped without a message.
	device_t *const cpu = m_console.get_visible_cpu();
	if (cpu && cpu->debug())
		cpu->debug()->trace_print(std::move(buffer).str());
}

void debugger_commands::cmd_tracesym(parameter_list const &params)
{
	// Builds one format string and one value list from the named symbols, then expands them
	// together through format_console_text. Each symbol adds one piece to the format and one
	// value, which keeps the two in step.
	std::string format;
	std::vector<u64> values(params.size());
	symbol_table &symtable = m_console.visible_symbols();
	for (size_t i = 0; i < params.size(); i++)
	{
		std::string name(params[i]);
		// The lookup uses the lower-case name, while the output keeps the user's spelling. The
		// character is taken as unsigned because tolower is undefined for negative values.
		std::transform(name.begin(), name.end(), name.begin(), [] (unsigned char c) { return char(std::tolower(c)); });
		// The entry is needed for its display format; looking it up first also limits the command
		// to plain symbol names, so an expression such as pc+1 is reported as unknown.
		symbol_entry const *const sym = symtable.find(name);
		if (!sym)
		{
			m_console.print_formatted("Unknown symbol: %s\n", params[i]);
			return;
		}
		// A symbol without a format of its own is shown in hexadecimal, 16 wide and padded with
		// spaces. For "PC" the piece added is "PC=%16X ", and the trailing blank separates it from
		// the next symbol.
		format += util::string_format("%s=%s ", params[i], sym->format().empty() ? std::string("%16X") : sym->format());
		if (!m_console.parse_number_param(params[i], values[i]))
			return;
	}
	std::ostringstream buffer;
	if (!format_console_text(buffer, format, u32(values.size()), values.data()))
		return;
	device_t *const cpu = m_console.get_visible_cpu();
	if (cpu && cpu->debug())
		cpu->debug()->trace_print(std::move(buffer).str());
}

void debugger_commands::cmd_history(parameter_list const &params)
{
	device_t *cpu;
	if (!m_console.parse_cpu_param((params.size() > 0) ? params[0] : std::string_view(), cpu))
		return;
	u64 count = 256;
	if ((params.size() > 1) && !m_console.parse_number_param(params[1], count))
		return;
	// Larger requests are cut to 256 without a message. The limit also keeps the conversion to int
	// in the loop within range.
	if (count > 256)
		count = 256;

	device_disasm_interface *disasm;
	if (!cpu->interface(disasm))
	{
		m_console.print_formatted("No disassembler available for device %s\n", cpu->name());
		return;
	}

	debug_disasm_buffer buffer(*cpu);
	// Counts down to offset 0, which is printed last: for a count of 3 the offsets are -2, -1 and
	// 0. A count of zero starts at -1 and prints nothing.
	for (int i = int(count) - 1; i >= 0; i--)
	{
		auto const [pc, valid] = cpu->debug()->history_pc(-i);
		// Offsets for which no address is held are skipped, so fewer lines than asked for can
		// appear.
		if (!valid)
			continue;
		std::string text;
		offs_t next_pc, size;
		u32 info;
		// The history supplies addresses, not instruction bytes, so code that has been overwritten
		// since it ran is shown as it is in memory now.
		buffer.disassemble(pc, text, next_pc, size, info);
		m_console.print_formatted("%s: %s\n", buffer.pc_to_string(pc), text);
	}
}

void debugger_commands::cmd_trackpc(parameter_list const &params)
{
	bool enable = true;
	if ((params.size() > 0) && !m_console.parse_bool_param(params[0], enable))
		return;
	device_t *cpu;
	if (!m_console.parse_cpu_param((params.size() > 1) ? params[1] : std::string_view(), cpu))
		return;
	device_state_interface *state;
	if (!cpu->interface(state))
	{
		m_console.print_formatted("Device has no PC to be tracked\n");
		return;
	}
	// All three parameters are read before tracking is switched, so a bad last one leaves the
	// device's state alone.
	bool clear = false;
	if ((params.size() > 2) && !m_console.parse_bool_param(params[2], clear))
		return;

	cpu->debug()->set_track_pc(enable);
	if (enable && (cpu == m_console.get_visible_cpu()))
		cpu->debug()->mark_pc_visited(state->state_find_entry(STATE_GENPCBASE) ? state->pcbase() : 0);
	m_console.print_formatted(enable ? "PC tracking enabled\n" : "PC tracking disabled\n");
	if (clear)
		cpu->debug()->clear_visited_pcs();
}

void debugger_commands::cmd_trackmem(parameter_list const &params)
{
	bool enable = true;
	if ((params.size() > 0) && !m_console.parse_bool_param(params[0], enable))
		return;
	// The same text is resolved twice, as a CPU and as a CPU's program space, and both have to
	// succeed before anything is switched.
	std::string_view const cpuparam = (params.size() > 1) ? params[1] : std::string_view();
	device_t *cpu;
	if (!m_console.parse_cpu_param(cpuparam, cpu))
		return;
	bool clear = false;
	if ((params.size() > 2) && !m_console.parse_bool_param(params[2], clear))
		return;
	address_space *space;
	if (!m_console.parse_cpu_space_param(cpuparam, AS_PROGRAM, space))
		return;

	cpu->debug()->set_track_memory(enable);
	if (clear && space->device().debug())
		space->device().debug()->clear_memory_writes();
}

void debugger_commands::cmd_pcatmem(int spacenum, parameter_list const &params)
{
	// Reports which instruction last wrote the value now held at an address. It reads the memory
	// first and then asks the device's write record for that address and value together.
	address_space *space;
	u64 address;
	if (!m_console.parse_target_address_param(params[0], spacenum, space, address))
		return;

	// the taps record addresses as the space sees them
	offs_t a = offs_t(address) & space->logaddrmask();
	address_space *target = space;
	device_memory_interface *const memory = space->device().memory_interface();
	if (memory && !memory->memory_translate(space->spacenum(), debugger_translate::READ, a, target))
	{
		m_console.print_formatted("Address translation failed\n");
		return;
	}

	u64 data;
	{
		// The read is made for the debugger and not by the emulated program, so it must not
		// trigger what a real access would, such as clearing a status register. The inner block
		// ends the guard right after the read.
		auto const guard = m_machine.disable_side_effects();
		// One whole unit of the space's own data width is read, so on a 16-bit space the value
		// looked up is 16 bits wide.
		switch (space->data_width())
		{
		case 8: data = space->read_8(a); break;
		case 16: data = space->read_16(a); break;
		case 32: data = space->read_32(a); break;
		default: data = space->read_64(a); break;
		}
	}

	device_debug *const debug = space->device().debug();
	// All ones means that there is no matching write, or no debug object to ask. Memory that was
	// changed without being recorded therefore gives an unknown PC rather than a wrong one.
	offs_t const pc = debug ? debug->pc_of_last_write(space->spacenum(), a, data) : offs_t(-1);
	if (pc == offs_t(-1))
		m_console.print_formatted("UNKNOWN PC\n");
	else
		m_console.print_formatted("%02x\n", pc);
}

void debugger_commands::cmd_symlist(parameter_list const &params)
{
	// Without a parameter the global table is listed, with one the named CPU's own table.
	symbol_table *symtable = &m_cpu.global_symtable();
	if (params.empty())
	{
		m_console.print_formatted("Global symbols:\n");
	}
	else
	{
		device_t *cpu;
		if (!m_console.parse_cpu_param(params[0], cpu))
			return;
		symtable = &cpu->debug()->symtable();
		m_console.print_formatted("CPU '%s' symbols:\n", cpu->tag());
	}

	std::vector<std::string> names;
	for (auto const &entry : symtable->entries())
	{
		if (entry.second->is_function())
			continue;
		names.push_back(entry.first);
		// The limit applies before the sort, so for a larger table the names shown are the first
		// 1000 in the table's own order, not the first 1000 of the alphabet.
		if (names.size() >= 1000)
			break;
	}
	std::sort(names.begin(), names.end());
	for (std::string const &name : names)
	{
		// The values are read only now, while printing, so symbols backed by getters show their
		// current state.
		symbol_entry const *const sym = symtable->find(name);
		m_console.print_formatted("%s = %X%s\n", name, sym->value(), sym->is_lval() ? "" : "  (read-only)");
	}
}


//**************************************************************************
//  POINT COMMANDS
//**************************************************************************

template <typename Operation>
void debugger_commands::apply_to_indices(parameter_list const &params, Operation &&operation, char const *done, char const *invalid)
{
	// Shared by the clear, enable and disable commands of all four point kinds. Numbers are parsed
	// up front, so a bad one changes nothing; each number is then offered to the devices in turn
	// until one reports that it owns the point.
	std::vector<u64> indices(params.size());
	for (size_t i = 0; i < params.size(); i++)
		if (!m_console.parse_number_param(params[i], indices[i]))
			return;

	for (device_t *device : debugger_device_list(m_machine))
	{
		device_debug *const debug = device->debug();
		if (!debug)
			continue;
		for (auto it = indices.begin(); it != indices.end(); )
		{
			// A true return means that the device had the point. The number is then erased so no
			// further device is asked for it, and erase returns the position of the next one,
			// which is why the iterator moves on only in the other branch.
			if (operation(*debug, int(*it)))
			{
				m_console.print_formatted(done, *it);
				it = indices.erase(it);
			}
			else
			{
				++it;
			}
		}
	}
	// What is left belonged to no device. A number given twice to a clear command ends up here as
	// well: the first copy removes the point and the second finds nothing.
	for (u64 index : indices)
		m_console.print_formatted(invalid, index);
}

// Sets a breakpoint on the device the address parameter resolves to, which need not be the visible
// CPU. The condition and the action are checked here, so that a faulty one is reported now rather
// than when the breakpoint is hit.
void debugger_commands::cmd_bpset(parameter_list const &params)
{
	address_space *space;
	u64 address;
	if (!m_console.parse_target_address_param(params[0], AS_PROGRAM, space, address))
		return;
	device_t &device = space->device();
	// Tested before the device's debug object is used for the symbol table further down.
	if (!device.execute_interface())
	{
		m_console.print_formatted("Device %s is not a CPU\n", device.name());
		return;
	}
	// Program space is only the default; the address parameter can name another space, so the
	// result has to be tested.
	if (space->spacenum() != AS_PROGRAM)
	{
		m_console.print_formatted("Only program space breakpoints are supported\n");
		return;
	}
	// Names in the condition are resolved against the target device, so a breakpoint on a second
	// CPU can test that CPU's registers while another one is visible.
	parsed_expression condition(&device.debug()->symtable());
	if ((params.size() > 1) && !parse_condition(params[1], condition))
		return;
	if ((params.size() > 2) && !m_console.check_command(params[2]))
		return;
	// No condition is passed as a null pointer, unlike the go commands, which pass the text "1".
	int const index = device.debug()->add_breakpoint(offs_t(address), condition.is_empty() ? nullptr : condition.original_string().c_str(),
			(params.size() > 2) ? params[2] : std::string_view());
	m_console.print_formatted("Breakpoint %X set\n", index);
}

void debugger_commands::cmd_bpclear(parameter_list const &params)
{
	if (params.empty())
	{
		for (device_t *device : debugger_device_list(m_machine))
			if (device->debug())
				device->debug()->remove_all_breakpoints();
		m_console.print_formatted("Cleared all breakpoints\n");
		return;
	}
	apply_to_indices(params, [] (device_debug &debug, int index) { return debug.remove_breakpoint(index); }, "Breakpoint %X cleared\n", "Invalid breakpoint number %X\n");
}

void debugger_commands::cmd_bpenable(bool enable, parameter_list const &params)
{
	if (params.empty())
	{
		for (device_t *device : debugger_device_list(m_machine))
			if (device->debug())
				device->debug()->enable_all_breakpoints(enable);
		m_console.print_formatted(enable ? "Enabled all breakpoints\n" : "Disabled all breakpoints\n");
		return;
	}
	apply_to_indices(params, [enable] (device_debug &debug, int index) { return debug.enable_breakpoint(index, enable); },
			enable ? "Breakpoint %X enabled\n" : "Breakpoint %X disabled\n", "Invalid breakpoint number %X\n");
}

// Prints one device's breakpoints and returns how many there were. Callers use a zero to print
// their own "none" message, so an empty device stays silent and gets no heading.
int debugger_commands::list_breakpoints(device_t &device)
{
	device_debug *const debug = device.debug();
	if (!debug || debug->breakpoint_list().empty())
		return 0;

	device_memory_interface *memory;
	// Addresses are padded to the width of the device's program space, or to 8 digits when it has
	// none.
	int const digits = (device.interface(memory) && memory->has_space(AS_PROGRAM)) ? memory->space(AS_PROGRAM).logaddrchars() : 8;
	m_console.print_formatted("Device '%s' breakpoints:\n", device.tag());
	int count = 0;
	for (auto const &entry : debug->breakpoint_list())
	{
		debug_breakpoint const &bp = *entry.second;
		// A D in the first column marks a disabled breakpoint. Disabled number 1 at 0x1234 in a
		// six-digit space prints as "D   1 @ 001234".
		std::string line = util::string_format("%c%4X @ %0*X", bp.enabled() ? ' ' : 'D', bp.index(), digits, bp.address());
		// A condition of "1" is always true, so it is left out of the line.
		if (std::string_view(bp.condition()) != "1")
			line += util::string_format(" if %s", bp.condition());
		if (!bp.action().empty())
			line += util::string_format(" do %s", bp.action());
		m_console.print_formatted("%s\n", line);
		count++;
	}
	return count;
}

void debugger_commands::cmd_bplist(parameter_list const &params)
{
	if (params.empty())
	{
		int count = 0;
		// The counts are added up over all devices so that the message below appears once, and
		// only if no device had any.
		for (device_t *device : debugger_device_list(m_machine))
			count += list_breakpoints(*device);
		if (!count)
			m_console.print_formatted("No breakpoints currently installed\n");
		return;
	}
	device_t *cpu;
	if (!m_console.parse_cpu_param(params[0], cpu))
		return;
	if (!list_breakpoints(*cpu))
		m_console.print_formatted("No breakpoints currently installed for CPU %s\n", cpu->tag());
}

// Sets a watchpoint in the space the address resolves to; spacenum presets that space for the
// suffixed commands and is -1 for plain wpset. The order of parameters is address, length, type,
// condition, action.
void debugger_commands::cmd_wpset(int spacenum, parameter_list const &params)
{
	address_space *space;
	u64 address;
	if (!m_console.parse_target_address_param(params[0], spacenum, space, address))
		return;
	device_t &device = space->device();
	if (!device.execute_interface())
	{
		m_console.print_formatted("Device %s is not a CPU\n", device.name());
		return;
	}
	u64 length;
	if (!m_console.parse_number_param(params[1], length))
		return;

	// The type is compared in lower case, so RW and rw are the same, and the two letters may come
	// in either order.
	std::string type(params[2]);
	std::transform(type.begin(), type.end(), type.begin(), [] (unsigned char c) { return char(std::tolower(c)); });
	int access;
	if (type == "r")
		access = READ;
	else if (type == "w")
		access = WRITE;
	else if ((type == "rw") || (type == "wr"))
		access = READWRITE;
	else
	{
		m_console.print_formatted("Invalid watchpoint type: expected r, w, or rw\n");
		return;
	}

	// As with breakpoints, the condition sees the symbols of the device being watched, not those
	// of the visible CPU.
	parsed_expression condition(&device.debug()->symtable());
	if ((params.size() > 3) && !parse_condition(params[3], condition))
		return;
	if ((params.size() > 4) && !m_console.check_command(params[4]))
		return;
	int const index = device.debug()->add_watchpoint(*space, access, offs_t(address), offs_t(length),
			condition.is_empty() ? nullptr : condition.original_string().c_str(), (params.size() > 4) ? params[4] : std::string_view());
	m_console.print_formatted("Watchpoint %X set\n", index);
}

void debugger_commands::cmd_wpclear(parameter_list const &params)
{
	if (params.empty())
	{
		for (device_t *device : debugger_device_list(m_machine))
			if (device->debug())
				device->debug()->remove_all_watchpoints();
		m_console.print_formatted("Cleared all watchpoints\n");
		return;
	}
	apply_to_indices(params, [] (device_debug &debug, int index) { return debug.remove_watchpoint(index); }, "Watchpoint %X cleared\n", "Invalid watchpoint number %X\n");
}

void debugger_commands::cmd_wpenable(bool enable, parameter_list const &params)
{
	if (params.empty())
	{
		for (device_t *device : debugger_device_list(m_machine))
			if (device->debug())
				device->debug()->enable_all_watchpoints(enable);
		m_console.print_formatted(enable ? "Enabled all watchpoints\n" : "Disabled all watchpoints\n");
		return;
	}
	apply_to_indices(params, [enable] (device_debug &debug, int index) { return debug.enable_watchpoint(index, enable); },
			enable ? "Watchpoint %X enabled\n" : "Watchpoint %X disabled\n", "Invalid watchpoint number %X\n");
}

// Watchpoints are kept in one list per address space, and each list that is not empty gets its own
// heading. The return value counts the points of all spaces together.
int debugger_commands::list_watchpoints(device_t &device)
{
	device_debug *const debug = device.debug();
	if (!debug)
		return 0;
	int count = 0;
	for (auto const &spacelist : debug->watchpoint_vector())
	{
		// An empty list has no first element to take the space from, so it must be skipped before
		// front() is called.
		if (spacelist.empty())
			continue;
		address_space &space = spacelist.front()->space();
		m_console.print_formatted("Device '%s' %s space watchpoints:\n", device.tag(), space.name());
		for (auto const &wp : spacelist)
		{
			// The end shown is inclusive: address 0x100 with length 4 prints as 100-103, padded to
			// the width of the space. Masking the type with 3 keeps the index within the four
			// texts of point_type_names.
			std::string line = util::string_format("%c%4X @ %0*X-%0*X %s", wp->enabled() ? ' ' : 'D', wp->index(),
					space.addrchars(), wp->address(), space.addrchars(), wp->address() + wp->length() - 1, point_type_names[wp->type() & 3]);
			if (std::string_view(wp->condition()) != "1")
				line += util::string_format(" if %s", wp->condition());
			if (!wp->action().empty())
				line += util::string_format(" do %s", wp->action());
			m_console.print_formatted("%s\n", line);
			count++;
		}
	}
	return count;
}

void debugger_commands::cmd_wplist(parameter_list const &params)
{
	if (params.empty())
	{
		int count = 0;
		for (device_t *device : debugger_device_list(m_machine))
			count += list_watchpoints(*device);
		if (!count)
			m_console.print_formatted("No watchpoints currently installed\n");
		return;
	}
	device_t *cpu;
	if (!m_console.parse_cpu_param(params[0], cpu))
		return;
	// The message depends on the count returned, after any watchpoints have already been printed
	// by the call itself.
	if (!list_watchpoints(*cpu))
		m_console.print_formatted("No watchpoints currently installed for CPU %s\n", cpu->tag());
}

void debugger_commands::cmd_rpset(parameter_list const &params)
{
	device_t *cpu;
	// The command takes no CPU parameter; the empty text leaves the choice to the console.
	// Exception points are set the same way.
	if (!m_console.parse_cpu_param(std::string_view(), cpu))
		return;
	parsed_expression condition(&cpu->debug()->symtable());
	// The condition is required here, since without an address it is the only thing that can
	// trigger the point. The other point kinds treat it as optional.
	if (!parse_condition(params[0], condition))
		return;
	if ((params.size() > 1) && !m_console.check_command(params[1]))
		return;
	int const index = cpu->debug()->add_registerpoint(condition.original_string().c_str(), (params.size() > 1) ? params[1] : std::string_view());
	m_console.print_formatted("Registerpoint %X set\n", index);
}

void debugger_commands::cmd_rpclear(parameter_list const &params)
{
	if (params.empty())
	{
		for (device_t *device : debugger_device_list(m_machine))
			if (device->debug())
				device->debug()->remove_all_registerpoints();
		m_console.print_formatted("Cleared all registerpoints\n");
		return;
	}
	apply_to_indices(params, [] (device_debug &debug, int index) { return debug.remove_registerpoint(index); }, "Registerpoint %X cleared\n", "Invalid registerpoint number %X\n");
}

void debugger_commands::cmd_rpenable(bool enable, parameter_list const &params)
{
	if (params.empty())
	{
		for (device_t *device : debugger_device_list(m_machine))
			if (device->debug())
				device->debug()->enable_all_registerpoints(enable);
		m_console.print_formatted(enable ? "Enabled all registerpoints\n" : "Disabled all registerpoints\n");
		return;
	}
	apply_to_indices(params, [enable] (device_debug &debug, int index) { return debug.enable_registerpoint(index, enable); },
			enable ? "Registerpoint %X enabled\n" : "Registerpoint %X disabled\n", "Invalid registerpoint number %X\n");
}

// Works like the breakpoint listing, with a zero result telling the caller to print its own
// message, but the condition is printed every time, even if it is "1".
int debugger_commands::list_registerpoints(device_t &device)
{
	device_debug *const debug = device.debug();
	if (!debug || debug->registerpoint_list().empty())
		return 0;
	m_console.print_formatted("Device '%s' registerpoints:\n", device.tag());
	int count = 0;
	for (auto const &rp : debug->registerpoint_list())
	{
		std::string line = util::string_format("%c%4X if %s", rp->enabled() ? ' ' : 'D', rp->index(), rp->condition());
		if (!rp->action().empty())
			line += util::string_format(" do %s", rp->action());
		m_console.print_formatted("%s\n", line);
		count++;
	}
	return count;
}

void debugger_commands::cmd_rplist(parameter_list const &params)
{
	if (params.empty())
	{
		int count = 0;
		for (device_t *device : debugger_device_list(m_machine))
			count += list_registerpoints(*device);
		if (!count)
			m_console.print_formatted("No registerpoints currently installed\n");
		return;
	}
	device_t *cpu;
	if (!m_console.parse_cpu_param(params[0], cpu))
		return;
	if (!list_registerpoints(*cpu))
		m_console.print_formatted("No registerpoints currently installed for CPU %s\n", cpu->tag());
}

void debugger_commands::cmd_epset(parameter_list const &params)
{
	device_t *cpu;
	if (!m_console.parse_cpu_param(std::string_view(), cpu))
		return;
	// The exception number is parsed as an expression, so it can be computed from symbols, and is
	// narrowed to int when the point is added.
	u64 type;
	if (!m_console.parse_number_param(params[0], type))
		return;
	parsed_expression condition(&cpu->debug()->symtable());
	if ((params.size() > 1) && !parse_condition(params[1], condition))
		return;
	if ((params.size() > 2) && !m_console.check_command(params[2]))
		return;
	// A missing condition is passed as a null pointer and a missing action as an empty text; the
	// listing below leaves out an empty action.
	int const index = cpu->debug()->add_exception_point(int(type), condition.is_empty() ? nullptr : condition.original_string().c_str(),
			(params.size() > 2) ? params[2] : std::string_view());
	m_console.print_formatted("Exception point %X set\n", index);
}

void debugger_commands::cmd_epclear(parameter_list const &params)
{
	if (params.empty())
	{
		for (device_t *device : debugger_device_list(m_machine))
			if (device->debug())
				device->debug()->remove_all_exception_points();
		m_console.print_formatted("Cleared all exception points\n");
		return;
	}
	// Numbers are tried on every device with a debug object, so a point can be cleared while a CPU
	// other than its own is visible.
	apply_to_indices(params, [] (device_debug &debug, int index) { return debug.remove_exception_point(index); }, "Exception point %X cleared\n", "Invalid exception point number %X\n");
}

void debugger_commands::cmd_epenable(bool enable, parameter_list const &params)
{
	if (params.empty())
	{
		for (device_t *device : debugger_device_list(m_machine))
			if (device->debug())
				device->debug()->enable_all_exception_points(enable);
		m_console.print_formatted(enable ? "Enabled all exception points\n" : "Disabled all exception points\n");
		return;
	}
	apply_to_indices(params, [enable] (device_debug &debug, int index) { return debug.enable_exception_point(index, enable); },
			enable ? "Exception point %X enabled\n" : "Exception point %X disabled\n", "Invalid exception point number %X\n");
}

// Returns the number of points printed, which cmd_eplist adds up over the devices or tests for a
// single CPU.
int debugger_commands::list_exception_points(device_t &device)
{
	device_debug *const debug = device.debug();
	if (!debug || debug->exceptionpoint_list().empty())
		return 0;
	m_console.print_formatted("Device '%s' exception points:\n", device.tag());
	int count = 0;
	for (auto const &entry : debug->exceptionpoint_list())
	{
		debug_exception_point const &ep = *entry.second;
		// The exception type is printed in hexadecimal like the index: enabled point 2 for type 16
		// appears as "    2 : 10", with a blank where a disabled point has its D.
		std::string line = util::string_format("%c%4X : %X", ep.enabled() ? ' ' : 'D', ep.index(), ep.type());
		if (std::string_view(ep.condition()) != "1")
			line += util::string_format(" if %s", ep.condition());
		if (!ep.action().empty())
			line += util::string_format(" do %s", ep.action());
		m_console.print_formatted("%s\n", line);
		count++;
	}
	return count;
}

void debugger_commands::cmd_eplist(parameter_list const &params)
{
	if (params.empty())
	{
		int count = 0;
		for (device_t *device : debugger_device_list(m_machine))
			count += list_exception_points(*device);
		if (!count)
			m_console.print_formatted("No exception points currently installed\n");
		return;
	}
	device_t *cpu;
	if (!m_console.parse_cpu_param(params[0], cpu))
		return;
	if (!list_exception_points(*cpu))
		m_console.print_formatted("No exception points currently installed for CPU %s\n", cpu->tag());
}
