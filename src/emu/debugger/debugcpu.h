// The debugger's execution state: the machine-wide part (debugger_cpu: which
// device runs, whether the machine is stopped, the global symbols, the point
// counters) and the part of each device (device_debug: its symbols, its step
// and go modes, its points, history, trace, tracking and comments, and the
// hooks through which the core reports to it).
#pragma once

#include "osdcomm.h"
#include "attotime.h"
#include "emufwd.h"
#include "debugger/express.h"
#include "memory/emumem.h"

#include "notifier.h"

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

class debug_breakpoint;
class debugger_cpu;
class debug_exception_point;
class debug_register_point;
class debug_watchpoint;
class device_debug;
class device_disasm_interface;
class device_execute_interface;
class device_memory_interface;
class device_state_interface;
class screen_device;
class xml_tree_node;

// every device of the machine, a device before its children, at most 255
// levels deep
std::vector<device_t *> debugger_device_list(running_machine &machine);

enum execution_state : u32
{
	EXECUTION_STATE_STOPPED = 0,
	EXECUTION_STATE_RUNNING = 1
};


// An open trace: one disassembled line per executed instruction, with loops
// folded and calls optionally traced over.
class debug_trace
{
public:
	debug_trace(device_debug &debug, std::unique_ptr<std::ostream> &&file, std::string_view name, bool trace_over, bool detect_loops, bool log_errors, std::string_view action);
	~debug_trace();

	// whether the instruction gets a line: none inside a traced-over call or
	// a folded loop.  The action, run by the device before the line is
	// written, may stop this trace or start another.
	bool begins_line(offs_t pc);
	std::string const &action() const { return m_action; }
	void write_line(offs_t pc);
	void print(std::string_view text);
	void flush();
	bool log_errors() const { return m_log_errors; }

private:
	// a write the host refused: the console is told once what the host
	// said, and nothing more is written
	bool written();

	device_debug &m_debug;
	std::unique_ptr<std::ostream> m_file;
	std::string m_name;
	bool m_failed = false;
	std::string m_action;
	std::array<offs_t, 64> m_history{ };
	bool m_detect_loops;
	bool m_log_errors;
	int m_loops = 0;
	int m_nextdex = 0;
	bool m_trace_over;
	offs_t m_trace_over_target = ~offs_t(0);
};


class device_debug
{
public:
	// modes and lasting properties of the device
	static constexpr u32 DEBUG_FLAG_OBSERVING = 0x00000001;
	static constexpr u32 DEBUG_FLAG_HISTORY = 0x00000002;
	static constexpr u32 DEBUG_FLAG_STEPPING = 0x00000020;
	static constexpr u32 DEBUG_FLAG_STEPPING_OVER = 0x00000040;
	static constexpr u32 DEBUG_FLAG_STEPPING_OUT = 0x00000080;
	static constexpr u32 DEBUG_FLAG_STOP_PC = 0x00000100;
	static constexpr u32 DEBUG_FLAG_STOP_INTERRUPT = 0x00000400;
	static constexpr u32 DEBUG_FLAG_STOP_EXCEPTION = 0x00000800;
	static constexpr u32 DEBUG_FLAG_STOP_VBLANK = 0x00001000;
	static constexpr u32 DEBUG_FLAG_STOP_TIME = 0x00002000;
	static constexpr u32 DEBUG_FLAG_SUSPENDED = 0x00004000;
	static constexpr u32 DEBUG_FLAG_LIVE_BP = 0x00010000;
	static constexpr u32 DEBUG_FLAG_STOP_PRIVILEGE = 0x00020000;
	static constexpr u32 DEBUG_FLAG_STEPPING_BRANCH_TRUE = 0x00040000;
	static constexpr u32 DEBUG_FLAG_STEPPING_BRANCH_FALSE = 0x00080000;
	static constexpr u32 DEBUG_FLAG_CALL_IN_PROGRESS = 0x01000000;
	static constexpr u32 DEBUG_FLAG_TEST_IN_PROGRESS = 0x02000000;

	static constexpr u32 DEBUG_FLAG_STEPPING_BRANCH = DEBUG_FLAG_STEPPING_BRANCH_TRUE | DEBUG_FLAG_STEPPING_BRANCH_FALSE;
	static constexpr u32 DEBUG_FLAG_STEPPING_ANY = DEBUG_FLAG_STEPPING | DEBUG_FLAG_STEPPING_OVER | DEBUG_FLAG_STEPPING_OUT | DEBUG_FLAG_STEPPING_BRANCH;
	static constexpr u32 DEBUG_FLAG_STEPPING_PLANNED = DEBUG_FLAG_STEPPING_OVER | DEBUG_FLAG_STEPPING_OUT | DEBUG_FLAG_STEPPING_BRANCH;
	static constexpr u32 DEBUG_FLAG_LOOPING = DEBUG_FLAG_STEPPING_OUT | DEBUG_FLAG_STEPPING_BRANCH;
	static constexpr u32 DEBUG_FLAG_PENDING = DEBUG_FLAG_CALL_IN_PROGRESS | DEBUG_FLAG_TEST_IN_PROGRESS;
	static constexpr u32 DEBUG_FLAG_TRANSIENT = DEBUG_FLAG_STEPPING_ANY | DEBUG_FLAG_STOP_PC | DEBUG_FLAG_STOP_INTERRUPT | DEBUG_FLAG_STOP_EXCEPTION
			| DEBUG_FLAG_STOP_VBLANK | DEBUG_FLAG_STOP_TIME | DEBUG_FLAG_STOP_PRIVILEGE | DEBUG_FLAG_PENDING;

	// a comment on an instruction: kept with the CRC of the bytes it was
	// written for
	struct comment
	{
		offs_t address;
		u32 crc;
		std::string text;
		u32 color;
		bool operator<(comment const &that) const { return (address < that.address) || ((address == that.address) && (crc < that.crc)); }
	};

	explicit device_debug(device_t &device);
	~device_debug();

	device_t &device() const { return m_device; }
	symbol_table &symtable() { return *m_symtable; }
	u32 flags() const { return m_flags; }
	bool observing() const { return (m_flags & DEBUG_FLAG_OBSERVING) != 0; }
	bool suspended() const { return (m_flags & DEBUG_FLAG_SUSPENDED) != 0; }
	bool has_execute() const { return m_exec != nullptr; }
	device_state_interface *state() const { return m_state; }
	device_memory_interface *memory() const { return m_memory; }

	// hooks
	void on_instruction(offs_t pc);
	void on_interrupt(int line);
	void on_exception(int exception);
	void on_timeslice_start(attotime const &target);
	void on_timeslice_stop();
	void on_state_loaded();
	void refresh_hook_flags();

	// stepping and going
	void single_step(int numsteps = 1);
	void step_over(int numsteps = 1);
	void step_out();
	void go(offs_t targetpc = ~offs_t(0));
	void go_vblank();
	void go_interrupt(int irqline = -1);
	void go_exception(int exception, std::string_view condition);
	void go_milliseconds(u64 milliseconds);
	void go_privilege(std::string_view condition);
	void go_branch(bool sense, std::string_view condition);
	void go_next_device();
	void halt_on_next_instruction(std::string_view message);
	void set_ignored(bool ignore);
	void set_suspended(bool suspend);
	void set_observing() { m_flags |= DEBUG_FLAG_OBSERVING; }
	// the one-shot step and go modes end at every stop
	void clear_transient_flags() { m_flags &= ~DEBUG_FLAG_TRANSIENT; }

	// breakpoints
	std::multimap<offs_t, std::unique_ptr<debug_breakpoint>> const &breakpoint_list() const { return m_bplist; }
	debug_breakpoint *find_breakpoint(offs_t address);
	int add_breakpoint(offs_t address, char const *condition, std::string_view action);
	bool remove_breakpoint(int index);
	void remove_all_breakpoints();
	bool enable_breakpoint(int index, bool enable);
	void enable_all_breakpoints(bool enable);
	debug_breakpoint const *triggered_breakpoint() const { return m_triggered_breakpoint; }

	// watchpoints, per address space number
	std::vector<std::vector<std::unique_ptr<debug_watchpoint>>> const &watchpoint_vector() const { return m_wplist; }
	int add_watchpoint(address_space &space, int type, offs_t address, offs_t length, char const *condition, std::string_view action);
	debug_watchpoint *find_watchpoint(int index) const;
	bool remove_watchpoint(int index);
	void remove_all_watchpoints();
	bool enable_watchpoint(int index, bool enable);
	void enable_all_watchpoints(bool enable);
	debug_watchpoint const *triggered_watchpoint() const { return m_triggered_watchpoint; }
	void set_triggered_watchpoint(debug_watchpoint const *wp) { m_triggered_watchpoint = wp; }

	// registerpoints, newest first
	std::vector<std::unique_ptr<debug_register_point>> const &registerpoint_list() const { return m_rplist; }
	int add_registerpoint(char const *condition, std::string_view action);
	bool remove_registerpoint(int index);
	void remove_all_registerpoints();
	bool enable_registerpoint(int index, bool enable);
	void enable_all_registerpoints(bool enable);

	// exception points
	std::multimap<u64, std::unique_ptr<debug_exception_point>> const &exceptionpoint_list() const { return m_eplist; }
	int add_exception_point(int exception, char const *condition, std::string_view action);
	bool remove_exception_point(int index);
	void remove_all_exception_points();
	bool enable_exception_point(int index, bool enable);
	void enable_all_exception_points(bool enable);

	// history: 0 the newest PC, -1 the one before and so on
	std::pair<offs_t, bool> history_pc(int index) const;

	// tracing
	void start_trace(std::unique_ptr<std::ostream> &&file, std::string_view name, bool trace_over, bool detect_loops, bool log_errors, std::string_view action);
	bool is_tracing() const { return bool(m_trace); }
	void trace_print(std::string_view text);
	void trace_flush();

	// visited PCs
	void set_track_pc(bool value) { m_track_pc = value; }
	bool track_pc() const { return m_track_pc; }
	void mark_pc_visited(offs_t pc);
	bool pc_visited(offs_t pc) const;
	void clear_visited_pcs() { m_track_pc_set.clear(); }

	// the writer of each memory value
	void set_track_memory(bool value);
	bool track_memory() const { return m_track_mem; }
	offs_t pc_of_last_write(int spacenum, offs_t address, u64 data) const;
	void clear_memory_writes() { m_track_mem_set.clear(); }

	// comments
	u32 opcode_crc32(offs_t pc) const;
	void add_comment(offs_t address, std::string_view text, u32 color);
	bool remove_comment(offs_t address);
	char const *find_comment(offs_t address) const;
	std::set<comment> const &comment_list() const { return m_comment_set; }
	u32 comment_change() const { return m_comment_change; }
	bool export_comments(xml_tree_node &cpunode) const;
	bool import_comments(xml_tree_node const &cpunode, bool apply);

	// the machine's log lines go into the trace when it asks for them
	void log_line(char const *text);

private:
	void refresh_breakpoint_flag();
	void count_enabled_breakpoint(offs_t address, bool enabled);
	std::multimap<offs_t, std::unique_ptr<debug_breakpoint>>::iterator find_breakpoint_by_index(int index);
	void test_breakpoints(offs_t pc);
	void plan_step_over(offs_t pc);
	// The kinds of work of the instruction hook beyond the history, each
	// one test that both hook_has_work (whether the hook runs at all) and
	// run_instruction_hook (whether it does that work) ask: a kind of work
	// added to the hook is one more test here, seen by both
	bool steps() const { return m_flags & DEBUG_FLAG_STEPPING_ANY; }
	bool stops_at_time() const { return m_flags & DEBUG_FLAG_STOP_TIME; }
	bool stops_at_pc(offs_t pc) const { return (m_flags & DEBUG_FLAG_STOP_PC) && (m_stopaddr == pc); }
	// the breakpoints' bit filter: a breakpoint may be at pc
	bool breakpoint_may_be_at(offs_t pc) const { offs_t const low = pc & 0xffff; return (m_bp_filter[low >> 6] >> (low & 63)) & 1; }
	bool tests_points_at(offs_t pc) const { return (m_flags & DEBUG_FLAG_LIVE_BP) && (breakpoint_may_be_at(pc) || !m_rplist.empty()); }
	bool marks_pc() const { return m_track_pc; }
	bool traces() const { return bool(m_trace); }
	// true when the instruction hook has more to do before the instruction
	// at pc than keep the history: one of the kinds above, a step that
	// starts at this hook, or a machine stopped here
	bool hook_has_work(offs_t pc) const;
	// what the instruction hook does beyond the history: marks, tracing,
	// steps, stops, points and the wait loop
	[[gnu::noinline]] void run_instruction_hook(offs_t pc);
	void track_memory_taps(address_space &space, int change);
	void install_track_memory_tap(address_space &space);
	void note_step_from_outside_hook();
	void record_memory_write(address_space &space, offs_t address, u64 data);
	offs_t current_pcbase() const;
	void resume();
	debugger_cpu &cpu() const;

	device_t &m_device;
	device_execute_interface *m_exec = nullptr;
	device_memory_interface *m_memory = nullptr;
	device_state_interface *m_state = nullptr;
	device_disasm_interface *m_disasm = nullptr;
	u32 m_flags = 0;
	std::unique_ptr<symbol_table> m_symtable;

	offs_t m_stepaddr = 0;
	int m_stepsleft = 0;
	int m_delay_steps = 0;
	offs_t m_stopaddr = 0;
	attotime m_stoptime;
	int m_stopirq = 0;
	int m_stopexception = 0;
	std::unique_ptr<parsed_expression> m_branch_condition;
	std::unique_ptr<parsed_expression> m_exception_condition;
	attotime m_endexectime;
	u64 m_total_cycles = 0;
	u64 m_last_total_cycles = 0;

	std::array<offs_t, 256> m_pc_history{ };
	u32 m_pc_history_index = 0;
	u32 m_pc_history_valid = 0;

	std::multimap<offs_t, std::unique_ptr<debug_breakpoint>> m_bplist;
	std::array<u64, 0x10000 / 64> m_bp_filter{ };
	std::vector<u32> m_bp_low_counts;               // enabled breakpoints per low 16 address bits; empty until the first
	std::size_t m_enabled_bp_count = 0;
	std::unordered_map<int, offs_t> m_bp_addresses; // breakpoint index to address
	std::vector<std::vector<std::unique_ptr<debug_watchpoint>>> m_wplist;
	std::vector<std::unique_ptr<debug_register_point>> m_rplist;
	std::multimap<u64, std::unique_ptr<debug_exception_point>> m_eplist;
	debug_breakpoint const *m_triggered_breakpoint = nullptr;
	debug_watchpoint const *m_triggered_watchpoint = nullptr;

	std::unique_ptr<debug_trace> m_trace;
	std::vector<memory_passthrough_handler> m_track_mem_taps;
	std::vector<util::notifier_subscription> m_notifiers;
	std::set<std::pair<offs_t, u32>> m_track_pc_set;
	bool m_track_pc = false;
	std::map<std::tuple<int, offs_t, u64>, offs_t> m_track_mem_set;
	bool m_track_mem = false;
	bool m_track_mem_installing = false;
	bool m_step_starts_at_next_hook = false;

	std::set<comment> m_comment_set;
	u32 m_comment_change = 0;
};


class debugger_cpu
{
public:
	explicit debugger_cpu(running_machine &machine);
	~debugger_cpu();

	running_machine &machine() const { return m_machine; }
	symbol_table &global_symtable() { return *m_symtable; }

	u32 execution_state() const { return m_execution_state; }
	void set_execution_stopped() { m_execution_state = EXECUTION_STATE_STOPPED; }
	void set_execution_running() { m_execution_state = EXECUTION_STATE_RUNNING; }
	bool is_stopped() const { return m_execution_state == EXECUTION_STATE_STOPPED; }

	device_t *live_cpu() const { return m_livecpu; }
	void set_live_cpu(device_t *cpu) { m_livecpu = cpu; }
	device_t *break_cpu() const { return m_breakcpu; }
	void set_break_cpu(device_t *cpu) { m_breakcpu = cpu; }
	device_t *stop_when_not_device() const { return m_stop_when_not_device; }
	void set_stop_when_not_device(device_t *device) { m_stop_when_not_device = device; }

	// the debugger's own code running on the machine's thread, and where:
	// in the hook before an instruction (between two instructions, where a
	// state holds whole instructions) or in a watchpoint's condition and
	// action (inside an instruction).  The accesses of either fire no
	// watchpoint.
	enum class own_code : u8 { NONE, INSTRUCTION_HOOK, WATCHPOINT };
	// what runs for the scope's lifetime; what ran before comes back at its end
	class own_code_scope
	{
	public:
		own_code_scope(debugger_cpu &cpu, own_code code) : m_cpu(cpu), m_previous(cpu.m_own_code) { cpu.m_own_code = code; }
		~own_code_scope() { m_cpu.m_own_code = m_previous; }
		own_code_scope(own_code_scope const &) = delete;
		own_code_scope &operator=(own_code_scope const &) = delete;

	private:
		debugger_cpu &m_cpu;
		own_code const m_previous;
	};
	bool own_code_running() const { return m_own_code != own_code::NONE; }
	bool between_instructions() const { return m_own_code == own_code::INSTRUCTION_HOOK; }
	bool memory_modified() const { return m_memory_modified; }
	void clear_memory_modified() { m_memory_modified = false; }
	bool vblank_occurred() const { return m_vblank_occurred; }
	void clear_vblank_occurred() { m_vblank_occurred = false; }

	int get_breakpoint_index() { return m_bpindex++; }
	int get_watchpoint_index() { return m_wpindex++; }
	int get_registerpoint_index() { return m_rpindex++; }
	int get_exceptionpoint_index() { return m_epindex++; }

	void set_wpinfo(u64 address, u64 data, u64 size) { m_wpaddr = address; m_wpdata = data; m_wpsize = size; }

	void on_timeslice_start(device_t &device, bool stop_at_vblank);
	void on_vblank(screen_device &screen, bool vblank_state);
	void on_state_loaded();
	void mark_memory_modified() { m_memory_modified = true; }
	void reset_transient_flags();
	void flush_traces();

	bool comments_loaded() const { return m_comments_loaded; }
	void set_comments_loaded() { m_comments_loaded = true; }
	bool load_comments(bool apply);
	bool save_comments();

private:
	running_machine &m_machine;
	device_t *m_livecpu = nullptr;
	device_t *m_breakcpu = nullptr;
	std::unique_ptr<symbol_table> m_symtable;
	own_code m_own_code = own_code::NONE;
	bool m_vblank_occurred = false;
	bool m_memory_modified = false;
	u32 m_execution_state = EXECUTION_STATE_STOPPED;
	device_t *m_stop_when_not_device = nullptr;
	int m_bpindex = 1;
	int m_wpindex = 1;
	int m_rpindex = 1;
	int m_epindex = 1;
	u64 m_wpdata = 0;
	u64 m_wpaddr = 0;
	u64 m_wpsize = 0;
	std::array<u64, 10> m_tempvar{ };
	s64 m_last_periodic_update_time = 0;  // host ticks
	bool m_comments_loaded = false;
};
