// Debug views: the engine side of one debugger pane, a grid of character
// cells that the engine fills and a front end only draws, and the machine's
// collection of them.  The concrete kinds (console, registers, disassembly,
// memory, log and the point lists) derive from debug_view.
#pragma once

#include "osdcomm.h"
#include "emufwd.h"
#include "debugger/express.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum debug_view_kind : int
{
	DVT_NONE = 0,
	DVT_CONSOLE,
	DVT_STATE,
	DVT_DISASSEMBLY,
	DVT_MEMORY,
	DVT_LOG,
	DVT_BREAK_POINTS,
	DVT_WATCH_POINTS,
	DVT_REGISTER_POINTS
};

enum debug_view_notification : int
{
	VIEW_NOTIFY_NONE = 0,
	VIEW_NOTIFY_VISIBLE_CHANGED,
	VIEW_NOTIFY_CURSOR_CHANGED,
	VIEW_NOTIFY_SOURCE_CHANGED
};

// a size or a position in cells: columns and rows
struct debug_view_xy
{
	s32 x = 0;
	s32 y = 0;
	bool operator==(debug_view_xy const &) const = default;
};

// the attribute bits of a cell, which the front ends turn into colours
namespace debug_view_attribute {
	constexpr u8 changed = 0x01;     // a value that changed when the machine last ran
	constexpr u8 selected = 0x02;    // under the cursor
	constexpr u8 highlight = 0x04;
	constexpr u8 dimmed = 0x08;
	constexpr u8 auxiliary = 0x10;   // labels, headers, addresses
	constexpr u8 current = 0x20;     // the instruction about to run
	constexpr u8 comment = 0x40;
	constexpr u8 visited = 0x80;     // an instruction that has run
}

// one cell: a character and the attribute bits the concrete view chose
struct debug_view_char
{
	u8 byte = 0;
	u8 attrib = 0;
};

class debug_view;
using debug_view_update_func = void (*)(debug_view &view, void *user_data);

// what a view shows: a device, a space, a region
class debug_view_source
{
public:
	debug_view_source(std::string &&name, device_t *device = nullptr) : m_name(std::move(name)), m_device(device) { }
	virtual ~debug_view_source() = default;

	std::string const &name() const { return m_name; }
	device_t *device() const { return m_device; }

private:
	std::string m_name;
	device_t *m_device;
};

class debug_view
{
	friend class debug_view_collection;

public:
	debug_view(running_machine &machine, debug_view_kind kind, debug_view_update_func callback, void *user_data);
	virtual ~debug_view();

	running_machine &machine() const { return m_machine; }
	debug_view_kind kind() const { return m_kind; }
	debug_view_source const *source() const { return m_source; }
	std::vector<std::unique_ptr<debug_view_source>> const &sources() const { return m_source_list; }
	debug_view_xy total_size() const { return m_total; }
	debug_view_xy visible_size() const { return m_visible; }
	debug_view_xy visible_position() const { return m_topleft; }
	debug_view_xy cursor_position() const { return m_cursor; }
	bool cursor_supported() const { return m_supports_cursor; }
	bool cursor_visible() const { return m_cursor_visible; }
	bool update_pending() const { return m_update_pending; }
	bool front_end_update_pending() const { return m_front_end_update_pending; }
	std::vector<debug_view_char> const &viewdata() const { return m_viewdata; }

	// every change of what a view shows sits inside a bracket; the
	// outermost one closing recomputes the cells
	void begin_update() { m_update_level++; }
	void finish_update();

	void set_visible_size(debug_view_xy size);
	void set_visible_position(debug_view_xy pos);
	void set_cursor_position(debug_view_xy pos);
	void set_cursor_visible(bool visible);
	virtual void select_source(debug_view_source const &source);
	debug_view_source const *source_for_device(device_t *device) const;

	virtual void on_char(int key) { }
	virtual void on_click(int button, debug_view_xy pos) { }

protected:
	virtual void recompute() = 0;
	virtual void on_notify(debug_view_notification type) { }

	void adjust_visible_x_for_cursor();
	void adjust_visible_y_for_cursor();

	debug_view_kind m_kind;
	debug_view_source const *m_source = nullptr;
	std::vector<std::unique_ptr<debug_view_source>> m_source_list;
	debug_view_update_func m_update_callback;
	void *m_user_data;
	debug_view_xy m_visible{ 80, 10 };
	debug_view_xy m_total{ 80, 10 };
	debug_view_xy m_topleft{ 0, 0 };
	debug_view_xy m_cursor{ 0, 0 };
	bool m_supports_cursor = false;
	bool m_cursor_visible = false;
	bool m_recompute = true;
	u8 m_update_level = 0;
	bool m_update_pending = true;
	bool m_front_end_update_pending = true;
	std::vector<debug_view_char> m_viewdata;

private:
	debug_view *m_next = nullptr;
	running_machine &m_machine;
};

// The start address of the disassembly and memory views: an expression
// re-evaluated on demand, keeping the last text that parsed.
class debug_view_expression
{
public:
	explicit debug_view_expression(running_machine &machine);

	bool dirty() const { return m_dirty; }
	u64 value() const { return m_result; }
	std::string const &string() const { return m_string; }
	symbol_table *context() const { return m_parsed.symbols(); }

	void set_string(std::string_view string) { m_string.assign(string); m_dirty = true; }
	void set_context(symbol_table *context);
	void set_default_base(int base) { m_parsed.set_default_base(base); m_dirty = true; }

	bool recompute();

private:
	running_machine &m_machine;
	bool m_dirty = true;
	u64 m_result = 0;
	parsed_expression m_parsed;
	std::string m_string{ "0" };
};

class debug_view_collection
{
public:
	explicit debug_view_collection(running_machine &machine);
	~debug_view_collection();

	// makes a view of kinds 1 to 8; any other kind is a fatal error
	debug_view *create_view(int kind, debug_view_update_func callback, void *user_data);
	void free_view(debug_view &view);

	// kind 0 refreshes every view
	void refresh_views(int kind);
	// calls the front end of each view that changed since the last flush
	void flush_front_end_updates();

	debug_view *first_view() const { return m_viewlist; }

private:
	running_machine &m_machine;
	debug_view *m_viewlist = nullptr;
};
