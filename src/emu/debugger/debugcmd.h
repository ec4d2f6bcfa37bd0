// The debugger's built-in console commands, the expression functions every
// expression can call, and the global-variable symbols.
#pragma once

#include "osdcomm.h"
#include "emufwd.h"
#include "runtime/consumers.h"

#include <iosfwd>
#include <ios>
#include <memory>
#include <ostream>
#include <string_view>
#include <vector>

class address_space;
class debugger_console;
class debugger_cpu;
class device_image_interface;
class device_debug;
class parsed_expression;
class screen_device;

// the help text of a topic: its own, the one a unique abbreviation names,
// the list of candidates of an ambiguous one, or the overview
char const *find_help_text(std::string_view topic);

class debugger_commands
{
public:
	using parameter_list = std::vector<std::string_view>;

	debugger_commands(running_machine &machine, debugger_cpu &cpu, debugger_console &console);
	~debugger_commands();

	// the debugger's own small printf: %d %x %o %c with a width and zero
	// fill, %%, and the escapes \\ and \n; false (after telling the console)
	// when a conversion finds no value left
	bool format_console_text(std::ostream &stream, std::string_view format, u32 count, u64 const *values);

	// the visible CPU's position in the CPU list, all ones when it is not
	// in it
	u64 get_cpunum();

	// the data items of fill and find, from parameter `first` on: values
	// with their sizes in bytes, text in double quotes, and (find only)
	// wildcards; false, with the console told, on an error or more than
	// MAX_DATA_ITEMS items
	struct data_item
	{
		u64 value;
		int size;
		bool wildcard;
	};
	static constexpr size_t MAX_DATA_ITEMS = 256;
	bool parse_items(address_space &space, parameter_list const &params, size_t first, bool wildcards, std::vector<data_item> &items);

private:
	struct global_entry
	{
		void *base = nullptr;
		u32 size = 0;
	};

	void add_global_symbols();
	u64 global_get(global_entry const &global) const;
	void global_set(global_entry &global, u64 value);

	// the visible CPU's debug state, or none (with the console told)
	device_debug *visible_debug();

	// A file a command writes: opened, or the console told what the host
	// said; then finished (flushed and closed), true when every byte reached
	// it, else the console told what the host said of the write
	bool open_output(std::ofstream &file, std::string_view name, std::ios::openmode mode = std::ios::out | std::ios::trunc);
	bool finish_output(std::ofstream &file, std::string_view name);

	// output
	void cmd_print(parameter_list const &params);
	void cmd_printf(parameter_list const &params);
	void cmd_logerror(parameter_list const &params);
	void cmd_do(parameter_list const &params);
	void cmd_cls(parameter_list const &params);

	// execution
	void cmd_quit(parameter_list const &params);
	void cmd_step(parameter_list const &params);
	void cmd_over(parameter_list const &params);
	void cmd_out(parameter_list const &params);
	void cmd_go(parameter_list const &params);
	void cmd_gvblank(parameter_list const &params);
	void cmd_gint(parameter_list const &params);
	void cmd_gex(parameter_list const &params);
	void cmd_gtime(parameter_list const &params);
	void cmd_gp(parameter_list const &params);
	void cmd_gbt(bool sense, parameter_list const &params);
	void cmd_gni(parameter_list const &params);
	void cmd_next(parameter_list const &params);
	void cmd_focus(parameter_list const &params);
	void cmd_ignore(parameter_list const &params);
	void cmd_observe(parameter_list const &params);
	void cmd_suspend(parameter_list const &params);
	void cmd_resume(parameter_list const &params);
	void cmd_cpulist(parameter_list const &params);
	void cmd_time(parameter_list const &params);
	void cmd_softreset(parameter_list const &params);
	void cmd_hardreset(parameter_list const &params);

	// code, trace and tracking
	void cmd_dasm(parameter_list const &params);
	void cmd_trace(bool trace_over, parameter_list const &params);
	void cmd_traceflush(parameter_list const &params);
	void cmd_tracelog(parameter_list const &params);
	void cmd_tracesym(parameter_list const &params);
	void cmd_history(parameter_list const &params);
	void cmd_trackpc(parameter_list const &params);
	void cmd_trackmem(parameter_list const &params);
	void cmd_pcatmem(int spacenum, parameter_list const &params);
	void cmd_symlist(parameter_list const &params);

	// memory
	void cmd_dump(int spacenum, parameter_list const &params);
	void cmd_strdump(int spacenum, parameter_list const &params);
	void cmd_fill(int spacenum, parameter_list const &params);
	void cmd_find(int spacenum, parameter_list const &params);
	void cmd_save(int spacenum, parameter_list const &params);
	void cmd_load(int spacenum, parameter_list const &params);
	void cmd_saver(parameter_list const &params);
	void cmd_loadr(parameter_list const &params);
	void cmd_map(int spacenum, parameter_list const &params);
	void cmd_memdump(parameter_list const &params);


	// comments
	void cmd_comadd(parameter_list const &params);
	void cmd_commit(parameter_list const &params);
	void cmd_comdelete(parameter_list const &params);
	void cmd_comsave(parameter_list const &params);
	void cmd_comlist(parameter_list const &params);

	// machine, media and states
	void cmd_snap(parameter_list const &params);
	void cmd_source(parameter_list const &params);
	void cmd_statesave(parameter_list const &params);
	void cmd_stateload(parameter_list const &params);
	void cmd_rewind(parameter_list const &params);
	void cmd_images(parameter_list const &params);
	void cmd_mount(parameter_list const &params);
	void cmd_unmount(parameter_list const &params);
	void cmd_input(parameter_list const &params);
	void cmd_dumpkbd(parameter_list const &params);
	void forget_tracking();
	device_image_interface *find_image(std::string_view instance);

	// cheat search
	struct cheat_candidate
	{
		u64 address;
		u64 first_value;
		u64 previous_value;
		u8 state;   // bit 0 active; bits 1-7 the step that removed it
	};
	struct cheat_search_state
	{
		address_space *space = nullptr;
		u8 width = 1;
		bool signed_values = false;
		bool swapped = false;
		std::vector<cheat_candidate> candidates;
		u8 undo_step = 0;
	};
	void cmd_cheatinit(bool init, parameter_list const &params);
	void cmd_cheatnext(bool initial, parameter_list const &params);
	void cmd_cheatlist(parameter_list const &params);
	void cmd_cheatundo(parameter_list const &params);
	u64 read_candidate_value(u64 address);

	// help
	void cmd_help(parameter_list const &params);

	// points
	void cmd_bpset(parameter_list const &params);
	void cmd_bpclear(parameter_list const &params);
	void cmd_bpenable(bool enable, parameter_list const &params);
	void cmd_bplist(parameter_list const &params);
	void cmd_wpset(int spacenum, parameter_list const &params);
	void cmd_wpclear(parameter_list const &params);
	void cmd_wpenable(bool enable, parameter_list const &params);
	void cmd_wplist(parameter_list const &params);
	void cmd_rpset(parameter_list const &params);
	void cmd_rpclear(parameter_list const &params);
	void cmd_rpenable(bool enable, parameter_list const &params);
	void cmd_rplist(parameter_list const &params);
	void cmd_epset(parameter_list const &params);
	void cmd_epclear(parameter_list const &params);
	void cmd_epenable(bool enable, parameter_list const &params);
	void cmd_eplist(parameter_list const &params);

	template <typename Operation>
	void apply_to_indices(parameter_list const &params, Operation &&operation, char const *done, char const *invalid);
	int list_breakpoints(device_t &device);
	int list_watchpoints(device_t &device);
	int list_registerpoints(device_t &device);
	int list_exception_points(device_t &device);
	void list_or_change(parameter_list const &params, int which);
	bool parse_condition(std::string_view param, parsed_expression &expression);
	void hold_snapshot_pixels();
	void print_state_outcome(char const *verb, std::string const &outcome);

	running_machine &m_machine;
	debugger_cpu &m_cpu;
	debugger_console &m_console;
	std::unique_ptr<global_entry []> m_global_array;
	cheat_search_state m_cheat;
	// the screens' pixels, taken by the first snapshot
	consumer_handle m_snapshot_pixels;
};
