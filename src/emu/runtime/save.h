// The save-state registry: every block of memory and every callback that
// makes up a machine's saved state, and the one format in which that state
// is written to files, buffers and in-memory snapshots.
//
// A state is a 32-byte header followed by the data of every registered item
// in name order:
//
//     offset  size  field
//      0       8    "VORNSAVE"
//      8       1    version, 2
//      9       1    flags: 0x02 = data stored most-significant byte first
//     10      18    short name of the system, zero-padded
//     28       4    signature of the item layout (CRC-32), little-endian
//
// State files compress the item data as one zlib stream behind the header;
// buffers and snapshots hold it as it is.  Items added to a layout later
// may be optional: a state whose signature is that of the layout without
// them (one written before they were added) still loads, its data lacking
// theirs, and leaves them as they are.
#pragma once

#include "osdcomm.h"
#include "emufwd.h"
#include "attotime.h"
#include "delegate.h"
#include "vecstream.h"
#include "runtime/savetypes.h"

#include <algorithm>
#include <cstddef>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace util {
class core_file;
class read_stream;
class write_stream;
}

class rewind_buffer;

using save_prepost_delegate = delegate<void ()>;

// Checks the values a state load put in place before anything uses them;
// returns an empty text when they are usable, otherwise what is wrong.
using save_check_delegate = delegate<std::string ()>;

enum class state_result : int
{
	ok = 0,
	nothing_saved = 1,      // no state to load (rewind)
	late_registration = 2,  // items were offered after registration closed
	header_mismatch = 3,    // magic, version, system or signature differ
	read_failed = 4,
	write_failed = 5,
	rewind_off = 6,
	old_layout = 7          // written by a build whose state layout this one cannot read
};

struct save_state_item
{
	void *base;
	std::string name;
	device_t *owner;
	std::string module;
	std::string tag;
	u32 index;
	u8 element_size;
	u32 element_count;
	u32 block_count;
	u32 stride;
	bool is_signed = false;   // how the range compares an element
	bool is_float = false;
	save_range range;         // values a loaded element may hold

	// the two fields of a time are checked as a time: the fraction below
	// one second, neither field negative
	enum class time_field : u8 { none, attoseconds, seconds };
	time_field time = time_field::none;
	std::string time_name;
	int optional = 0;         // 0, or the generation of optional items it came with: states written before lack it

	// bytes of data the item contributes to a state (never the gaps between
	// blocks), counted in 64 bits so that a large item cannot wrap to a small size
	u64 state_size() const { return u64(element_size) * element_count * block_count; }
	u64 block_size() const { return u64(element_size) * element_count; }
	u8 *block_base(u32 block) const { return static_cast<u8 *>(base) + std::size_t(block) * stride; }

	// reverses the byte order of every 2-, 4- and 8-byte element in place
	void swap_byte_order();
};

// What save_state_registry::item_at reports of one item.
struct save_state_item_info
{
	std::string_view name;
	void *base;
	u8 element_size;
	u32 element_count;
	u32 block_count;
	u32 stride;
};

class save_state_registry
{
public:
	static constexpr std::size_t HEADER_SIZE = 32;
	static constexpr u8 STATE_VERSION = 2;
	static constexpr u8 FLAG_BIG_ENDIAN = 0x02;

	explicit save_state_registry(running_machine &machine);
	~save_state_registry();

	save_state_registry(save_state_registry const &) = delete;
	save_state_registry &operator=(save_state_registry const &) = delete;

	running_machine &machine() const { return m_machine; }
	rewind_buffer &rewind() const { return *m_rewind; }
	bool registration_open() const { return m_registration_open; }
	int late_item_count() const { return m_late_item_count; }
	std::size_t item_count() const { return m_items.size(); }
	std::vector<std::unique_ptr<save_state_item>> const &items() const { return m_items; }
	std::optional<save_state_item_info> item_at(int index) const;

	// registration, allowed until the run loop closes it before the first reset
	void register_item(device_t *owner, char const *module, char const *tag, u32 index, char const *name, void *base, u8 element_size, u32 element_count, u32 block_count, u32 stride);
	void register_item(device_t *owner, char const *module, char const *tag, u32 index, char const *name, save_shape const &shape, save_range const &range = save_range());
	void register_attotime_item(device_t *owner, char const *module, char const *tag, u32 index, attotime &value, char const *name);
	void register_attotime_item(device_t *owner, char const *module, char const *tag, u32 index, attotime &value, char const *name, save_range const &seconds);

	// A member, its size and count taken from its type (savetypes.h); a
	// range, when given, refuses a state whose value lies outside it
	// before any item is applied.  A time is its two fields, each checked.
	template <typename T>
	void save_item(device_t *owner, char const *module, char const *tag, u32 index, T &value, char const *name, save_range const &range = save_range())
	{
		register_item(owner, module, tag, index, name, save_shape_of(value), range);
	}
	void save_item(device_t *owner, char const *module, char const *tag, u32 index, attotime &value, char const *name, save_range const &seconds = save_range())
	{
		register_attotime_item(owner, module, tag, index, value, name, seconds);
	}
	template <typename T>
	void save_pointer(device_t *owner, char const *module, char const *tag, u32 index, T *values, std::size_t count, char const *name, save_range const &range = save_range())
	{
		register_item(owner, module, tag, index, name, save_shape_of(values, count), range);
	}
	template <typename S, typename M, typename = std::enable_if_t<std::is_member_object_pointer_v<M>>>
	void save_item(device_t *owner, char const *module, char const *tag, u32 index, S &structs, M member, char const *name, save_range const &range = save_range())
	{
		register_item(owner, module, tag, index, name, save_shape_of(structs, member), range);
	}
	// An optional item (see the top of this file), of a generation: a
	// state holds the optional items of every generation up to one (none,
	// the first, the first two...), and leaves those it lacks as the
	// before-load callbacks left them, which is how a device tells.
	template <typename T>
	void save_optional_pointer(device_t *owner, char const *module, char const *tag, u32 index, T *values, std::size_t count, char const *name, save_range const &range = save_range(), int generation = 1)
	{
		register_optional_item(owner, module, tag, index, name, save_shape_of(values, count), range, generation);
	}
	template <typename T>
	void save_optional_item(device_t *owner, char const *module, char const *tag, u32 index, T &value, char const *name, save_range const &range = save_range(), int generation = 1)
	{
		register_optional_item(owner, module, tag, index, name, save_shape_of(value), range, generation);
	}
	void register_optional_item(device_t *owner, char const *module, char const *tag, u32 index, char const *name, save_shape const &shape, save_range const &range = save_range(), int generation = 1);
	static constexpr int ALL_GENERATIONS = 1 << 30;
	// An item that earlier builds' states held in place of the optional
	// items, and this one no longer reads: a state whose signature is that
	// of the layout with these instead is told apart from one of another
	// machine.  Only its name and shape are kept.
	void register_retired_item(char const *module, char const *tag, u32 index, char const *name, u32 element_size, u32 element_count);
	// A generation whose items a state holds only when a before-save
	// callback asks for them (write_generation): a state that needs none
	// keeps the smaller layout of the generations before it.  It must be
	// newer than every generation written always.
	void set_generation_on_demand(int generation);
	// from a before-save callback: the state being written holds the
	// optional items up to this generation
	void write_generation(int generation);
	// the generations a state holds when no callback asks for more
	int ordinary_generations() const { return std::min(m_generations, m_on_demand_generation - 1); }

	// the range of an item registered earlier, by its full name
	void set_item_range(std::string_view name, save_range const &range);
	void add_before_save_callback(save_prepost_delegate callback);
	// called around the copying of the item data into a state, after the
	// before-save callbacks, on success and failure alike: what a state
	// shows otherwise than the running machine does is set by the first and
	// put back by the second
	void add_state_writing_callbacks(save_prepost_delegate before_writing, save_prepost_delegate after_writing);
	// called when a state has passed the checks of its incoming values and
	// before any of it reaches an item: what the machine holds is still
	// its own
	void add_before_load_callback(save_prepost_delegate callback);
	void add_after_load_callback(save_prepost_delegate callback);
	void add_load_check_callback(save_check_delegate callback);
	void set_registration_open(bool open);

	// fixed once registration is closed; a state without the optional
	// items has the layout's signature and size without them
	u32 layout_crc(int generations = ALL_GENERATIONS) const;
	// the signature of the earlier builds' layout (the items without the
	// optional ones, with the retired ones); 0 when none was retired
	u32 retired_layout_crc() const;
	u64 total_state_size(int generations = ALL_GENERATIONS) const;
	// the generations the state being written holds, known once the
	// before-save callbacks have run
	int writing_generations() const { return m_writing_generations; }
	// the longest a state file written here can be: the header, then the
	// data as a zlib stream that compressed nothing
	u64 largest_state_file() const;

	void call_before_save_callbacks();
	void call_after_load_callbacks();

	// the writing of one state's item data: the before-save and the
	// before-writing callbacks run when it begins, the after-writing ones
	// when it ends.  The state holds the ordinary generations and those
	// the callbacks ask for, or (`every_generation`, a buffer of the
	// layout's full size) all of them.
	class state_writing
	{
	public:
		explicit state_writing(save_state_registry &registry, bool every_generation = false);
		~state_writing();
		state_writing(state_writing const &) = delete;
		state_writing &operator=(state_writing const &) = delete;
	private:
		save_state_registry &m_registry;
	};

	// state files: header, then the item data as one zlib stream
	state_result write_state_file(util::core_file &file);
	state_result write_to_compressed_stream(util::core_file &file, std::unique_ptr<util::write_stream> &holder);
	state_result read_state_file(util::core_file &file);
	state_result read_from_compressed_stream(util::core_file &file, std::unique_ptr<util::read_stream> &holder);

	// Writes a complete state file at a host path through a temporary file
	// beside it, which replaces the file at the path only once the whole
	// state is written; a failed save leaves the previous file untouched.
	// open_error is set when the temporary file cannot be created.
	state_result save_state_to_path(std::string const &path, std::error_condition &open_error);

	// uncompressed states in memory
	state_result write_to_buffer(void *data, u64 length);
	state_result read_from_buffer(u64 length, u8 const *begin, u8 const *end);
	state_result read_buffer_span(void const *data, u64 length);
	state_result read_from_stream(std::istream &stream);

	// why the last load was refused, when the loaded values were unusable
	std::string const &last_load_error() const { return m_last_load_error; }

	// the 32 header bytes of a state of this machine
	void fill_header(u8 *header) const;

private:
	void set_range(save_state_item &item, save_range const &range);
	state_result check_header(u8 const *header, bool &swap, int &generations) const;
	state_result apply_state(u8 const *data, bool swap, int generations);
	std::string check_incoming_values(u8 const *data, bool swap, int generations) const;
	std::string check_loaded_values() const;
	state_result refuse(std::string &&problem);

	running_machine &m_machine;
	std::unique_ptr<rewind_buffer> m_rewind;
	bool m_registration_open = true;
	int m_late_item_count = 0;
	std::vector<std::unique_ptr<save_state_item>> m_items;
	std::vector<std::unique_ptr<save_prepost_delegate>> m_before_save_callbacks;
	std::vector<std::unique_ptr<save_prepost_delegate>> m_before_writing_callbacks;
	std::vector<std::unique_ptr<save_prepost_delegate>> m_after_writing_callbacks;
	std::vector<std::unique_ptr<save_prepost_delegate>> m_before_load_callbacks;
	std::vector<std::unique_ptr<save_prepost_delegate>> m_after_load_callbacks;
	std::vector<std::unique_ptr<save_check_delegate>> m_load_check_callbacks;
	bool m_has_checked_items = false;   // items with a range or a time
	int m_generations = 0;       // the newest generation of optional items
	int m_on_demand_generation = ALL_GENERATIONS;   // the first one written only when asked for
	int m_writing_generations = ALL_GENERATIONS;    // those of the state being written
	struct retired_item
	{
		std::string name;
		u32 element_size;
		u32 element_count;
	};
	std::vector<retired_item> m_retired_items;
	// the layout's signature with the optional items of no generation, of
	// the first, the first two..., kept once registration is closed
	static constexpr int KEPT_LAYOUTS = 8;
	mutable u32 m_layout_crc[KEPT_LAYOUTS] = { };
	mutable bool m_layout_known[KEPT_LAYOUTS] = { };
	std::string m_last_load_error;
	std::vector<u8> m_staging;   // incoming item data, complete before any of it is applied
	std::vector<u8> m_backup;    // item data before a load, while the loaded values are checked
};

// One uncompressed state held in memory (an entry of the rewind buffer).
class memory_snapshot
{
public:
	explicit memory_snapshot(save_state_registry &registry);

	state_result capture();
	util::vectorstream &stream() { return m_stream; }
	// the bytes the last capture wrote
	u64 size() const { return m_size; }
	// the bytes its storage holds: its state's, whatever came before it
	u64 held() const { return m_stream.capacity(); }

private:
	save_state_registry &m_registry;
	util::vectorstream m_stream;
	u64 m_size = 0;
};
