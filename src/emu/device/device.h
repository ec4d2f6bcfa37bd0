// The device object: base of every emulated component, and the mix-in
// interface base through which devices take part in the life cycle.
#pragma once

#include "osdcomm.h"
#include "emufwd.h"
#include "attotime.h"
#include "delegate.h"
#include "strformat.h"
#include "vecstream.h"
#include "runtime/savetypes.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

//**************************************************************************
//  DEVICE TYPES
//**************************************************************************

// One constant record per device type, linked into one global list before
// the program's main function runs.
struct device_type_record
{
	using creator_func = std::unique_ptr<device_t> (*)(machine_config &config, char const *tag, device_t *owner, u32 clock);

	creator_func creator;
	std::type_info const &class_type;
	char const *shortname;
	char const *fullname;
	char const *source;
	u32 unemulated_features;
	u32 imperfect_features;
	device_type_record const *parent_rom;
	mutable device_type_record const *next;

	// whether devices of this type are of exactly class T
	template <class T> bool is_class() const;
};

using device_type = device_type_record const &;

// Builds a device's input ports into the list; problems with the
// definitions are appended to the error text.
class ioport_list;
using ioport_constructor = void (*)(device_t &owner, ioport_list &portlist, std::string &errorbuf);

// The global list of type records, in registration order.
class device_type_registry
{
public:
	static void append(device_type_record const &type);
	static device_type_record const *first();
	static std::size_t count();
};

namespace emu::detail {

// The source path of a device type: the part of the compiler's file name
// from its last "src/" folder on, without the extension ("src/emu/screen").
template <std::size_t N>
constexpr std::array<char, N> device_source_path(char const (&file)[N])
{
	std::size_t start = 0;
	for (std::size_t i = 0; i + 4 < N; ++i)
	{
		if (file[i] == 's' && file[i + 1] == 'r' && file[i + 2] == 'c' && file[i + 3] == '/' && (i == 0 || file[i - 1] == '/'))
			start = i;
	}
	std::size_t end = N - 1;
	for (std::size_t i = N - 1; i > start; --i)
	{
		if (file[i - 1] == '/')
			break;
		if (file[i - 1] == '.')
		{
			end = i - 1;
			break;
		}
	}
	std::array<char, N> result{};
	for (std::size_t i = start; i < end; ++i)
		result[i - start] = file[i];
	return result;
}

template <class DeviceClass>
std::unique_ptr<device_t> create_device(machine_config &config, char const *tag, device_t *owner, u32 clock)
{
	return std::make_unique<DeviceClass>(config, tag, owner, clock);
}

// Appends its record to the registry when constructed; one static object of
// this kind per device type runs before main.
struct device_type_registrar
{
	explicit device_type_registrar(device_type_record const &type) { device_type_registry::append(type); }
};

} // namespace emu::detail

// Declares a device type in a header: `DECLARE_DEVICE_TYPE(Z80, z80_device)`.
// The class name is unqualified: the macro declares the class in the
// enclosing namespace.
#define DECLARE_DEVICE_TYPE(Type, Class) \
	class Class; \
	extern device_type_record const &Type;

// Defines and registers a device type in the device's source file.
#define DEFINE_DEVICE_TYPE(Type, Class, ShortName, FullName) \
	namespace { \
	constexpr auto Type##_source = emu::detail::device_source_path(__FILE__); \
	device_type_record const Type##_record{ \
			&emu::detail::create_device<Class>, typeid(Class), ShortName, FullName, Type##_source.data(), 0, 0, nullptr, nullptr }; \
	emu::detail::device_type_registrar const Type##_registrar(Type##_record); \
	} \
	device_type_record const &Type = Type##_record;


//**************************************************************************
//  DEVICE TAG REFERENCE
//**************************************************************************

// A device named relative to another one: a base device and a tag (none or
// empty means the base device itself). Resolved when the machine starts.
class device_tag_reference
{
public:
	device_tag_reference(device_t &base, char const *tag = nullptr) : m_base(&base), m_tag(tag) { }

	void retarget(char const *tag);
	device_t &base_device() const { return *m_base; }
	char const *tag() const { return m_tag; }
	device_t &resolve() const;

private:
	device_t *m_base;
	char const *m_tag;
};


//**************************************************************************
//  DEVICE INTERFACE
//**************************************************************************

class device_interface
{
	friend class device_t;

protected:
	device_interface(device_t &device, char const *type);

public:
	virtual ~device_interface();

	device_t &device() { return m_device; }
	device_t const &device() const { return m_device; }
	char const *interface_type() const { return m_type; }
	device_interface *interface_next() const { return m_interface_next; }

	virtual void hook_config_complete() { }
	virtual void hook_validity_check(validity_checker &valid) const { }
	virtual void hook_before_start() { }
	virtual void hook_after_start() { }
	virtual void hook_before_reset() { }
	virtual void hook_after_reset() { }
	virtual void hook_before_stop() { }
	virtual void hook_after_stop() { }
	virtual void hook_before_save() { }
	virtual void hook_after_load() { }
	virtual void hook_clock_changed(bool sync_on_new_clock_domain) { }
	virtual void hook_debugger_setup() { }

private:
	device_interface *m_interface_next = nullptr;
	device_t &m_device;
	char const *m_type;
};


//**************************************************************************
//  DEVICE
//**************************************************************************

class device_t : public delegate_late_bind
{
	friend class machine_config;
	friend class device_interface;
	friend class device_execute_interface;
	friend class device_memory_interface;

public:
	// The children of a device: a linked list in order of addition and a map
	// from base tag to the first child of that name.
	class child_device_list
	{
	public:
		~child_device_list() { clear(); }

		device_t *first() const { return m_head; }
		device_t *last() const { return m_tail; }
		int count() const { return m_count; }
		device_t *find(std::string_view base_tag) const;

		device_t &append(std::unique_ptr<device_t> &&device);
		void remove_device(device_t &device);
		void clear();

	private:
		device_t *m_head = nullptr;
		device_t *m_tail = nullptr;
		int m_count = 0;
		// looked up by string_view without building a string
		struct tag_hash
		{
			using is_transparent = void;
			std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>()(text); }
		};
		std::unordered_map<std::string, device_t *, tag_hash, std::equal_to<>> m_map;
	};

protected:
	device_t(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock);

public:
	virtual ~device_t();

	// identity
	char const *tag() const { return m_absolute_tag.c_str(); }
	char const *basetag() const { return m_base_tag.c_str(); }
	char const *name() const { return m_type.fullname; }
	char const *type_shortname() const { return m_type.shortname; }
	device_type type() const { return m_type; }
	device_t *owner() const { return m_owner; }
	device_t *next() const { return m_next_sibling; }
	child_device_list const &subdevices() const { return m_children; }
	device_t *first_child() const { return m_children.first(); }
	machine_config &mconfig() const { return const_cast<machine_config &>(m_configuration); }
	running_machine &machine() const { return *m_machine; }
	running_machine *machine_ptr() const { return m_machine; }
	bool configured() const { return m_configuration_complete; }
	bool started() const { return m_started; }
	device_debug *debug() const { return m_debug.get(); }
	device_interface *first_interface() const { return m_interface_list; }
	device_execute_interface *execute_interface() const { return m_execute_interface; }
	device_memory_interface *memory_interface() const { return m_memory_interface; }
	finder_base *first_finder() const { return m_finder_list; }

	// interface lookup by class
	template <class T> bool interface(T *&intf)
	{
		intf = dynamic_cast<T *>(this);
		return intf != nullptr;
	}
	template <class T> bool interface(T const *&intf) const
	{
		intf = dynamic_cast<T const *>(this);
		return intf != nullptr;
	}

	// clocks
	u32 configured_clock() const { return m_clock_as_configured; }
	u32 unscaled_clock() const { return m_unscaled_clock; }
	u32 clock() const { return m_effective_clock; }
	double clock_scale() const { return m_clock_scale; }
	s64 attoseconds_per_clock() const { return m_clock_period; }
	void change_clock(u32 clock);
	void change_clock_scale(double clockscale);
	void apply_base_clock(u32 clock, bool sync_on_new_clock_domain = false);
	void recompute_ratio_clock();
	u64 clocks_in_time(attotime const &duration) const;
	attotime time_of_clocks(u64 numclocks) const;

	// encodes a clock that is a ratio of the owner's clock
	static constexpr u32 ratio_clock(u32 multiplier, u32 divider)
	{
		return 0xff000000U | ((multiplier & 0xfffU) << 12) | (divider & 0xfffU);
	}

	// tags and lookups
	std::string expand_subtag(std::string_view tag) const;
	device_t *subdevice(std::string_view tag) const;
	device_t *find_subdevice(std::string_view tag) const;
	template <class T> T *subdevice(std::string_view tag) const { return dynamic_cast<T *>(subdevice(tag)); }
	ioport_port *find_ioport(std::string_view tag) const;
	memory_region *find_memory_region(std::string_view tag) const;
	memory_share *find_memory_share(std::string_view tag) const;
	memory_bank *find_memory_bank(std::string_view tag) const;
	std::string find_parameter(std::string_view tag) const;

	// ROMs and BIOS
	virtual std::vector<std::string> rom_search_paths() const;
	virtual compact_rom_entry const *rom_definition() const { return nullptr; }
	std::vector<rom_entry> const &rom_entries();
	u8 system_bios() const { return m_bios_in_use; }
	u8 default_bios() const { return m_default_bios_number; }
	std::string const &default_bios_tag() const { return m_default_bios_name; }
	void set_default_bios_tag(std::string_view tag) { m_default_bios_name = tag; }
	void set_system_bios(u8 bios) { m_bios_in_use = bios; }
	void const *input_default_table() const { return m_input_default_table; }
	void set_input_default_table(void const *table) { m_input_default_table = table; }

	// Saved state under the device's name and tag, index 0, registered while
	// the device starts: the member's type gives its element size and count
	// (runtime/savetypes.h).  A range refuses a state whose value lies
	// outside it before anything is applied; a time is checked as a time.
	template <typename T>
	void save_item(T &value, char const *name, save_range const &range = save_range()) { register_saved(name, save_shape_of(value), range); }
	void save_item(attotime &value, char const *name, save_range const &seconds = save_range());
	template <typename T>
	void save_pointer(T *values, std::size_t count, char const *name, save_range const &range = save_range()) { register_saved(name, save_shape_of(values, count), range); }
	void save_item(save_shape const &shape, char const *name, save_range const &range = save_range()) { register_saved(name, shape, range); }
	// one member of every entry of an array of structures
	template <typename S, typename M, typename = std::enable_if_t<std::is_member_object_pointer_v<M>>>
	void save_item(S &structs, M member, char const *name, save_range const &range = save_range()) { register_saved(name, save_shape_of(structs, member), range); }

	// machine binding and life cycle, driven by the configuration and the running machine
	void bind_machine(running_machine &machine);
	void apply_configuration(machine_config &config);
	void complete_configuration();
	void check_validity(validity_checker &valid) const;
	bool run_finders(validity_checker *valid);
	void resolve_finders_and_bind();
	void start_device();
	void reset_with_children();
	void stop_device();
	void prepare_for_save();
	void finish_load();
	void prepare_log_buffer();

	// finders push themselves onto their device's list when constructed
	finder_base *push_finder(finder_base &finder);

	// memory views made for the device register their state at start
	void add_memory_view(memory_view &view) { m_memory_views.push_back(&view); }
	std::vector<memory_view *> const &memory_views() const { return m_memory_views; }

	// logging: "[tag] " followed by the message, to the machine's log
	template <typename Format, typename... Params>
	void logerror(Format &&fmt, Params &&... args) const
	{
		if (log_enabled())
		{
			begin_log_line();
			util::format_to_stream(m_log_text_buffer, std::forward<Format>(fmt), std::forward<Params>(args)...);
			end_log_line();
		}
	}

	// life-cycle hooks of the device itself
	virtual void add_device_configuration(machine_config &config) { }
	virtual ioport_constructor input_port_definition() const { return nullptr; }
	virtual void on_config_complete() { }
	virtual void check_device_validity(validity_checker &valid) const { }
	virtual void bind_device_objects() { }
	virtual void on_start() = 0;
	virtual void on_stop() { }
	virtual void on_reset() { }
	virtual void on_children_reset() { }
	virtual void on_before_save() { }
	virtual void on_after_load() { }
	virtual void on_clock_change() { }
	virtual void on_debugger_setup() { }

	// the device's callbacks register here so the validity step can check them
	void register_callback(class devcb_base &callback) { m_callback_list.push_back(&callback); }

private:
	void register_saved(char const *name, save_shape const &shape, save_range const &range);
	void select_default_bios();
	void notify_clock_changed();
	bool has_interface_type(char const *type) const;
	bool log_enabled() const;
	void begin_log_line() const;
	void end_log_line() const;

	device_type_record const &m_type;
	device_t *m_owner;
	device_t *m_next_sibling = nullptr;
	child_device_list m_children;
	device_interface *m_interface_list = nullptr;
	device_execute_interface *m_execute_interface = nullptr;
	device_memory_interface *m_memory_interface = nullptr;

	u32 m_clock_as_configured = 0;
	u32 m_unscaled_clock = 0;
	u32 m_effective_clock = 0;
	double m_clock_scale = 1.0;
	s64 m_clock_period = 0;

	std::unique_ptr<device_debug> m_debug;
	machine_config const &m_configuration;
	void const *m_input_default_table = nullptr;
	u8 m_bios_in_use = 0;
	u8 m_default_bios_number = 0;
	std::string m_default_bios_name;
	running_machine *m_machine = nullptr;
	save_state_registry *m_save = nullptr;
	std::string m_absolute_tag;
	std::string m_base_tag;
	bool m_configuration_complete = false;
	bool m_started = false;
	finder_base *m_finder_list = nullptr;
	std::unique_ptr<std::vector<rom_entry>> m_rom_entry_cache;
	std::vector<class devcb_base *> m_callback_list;
	std::vector<memory_view *> m_memory_views;
	mutable util::ovectorstream m_log_text_buffer;
};

template <class T>
inline bool device_type_record::is_class() const
{
	return class_type == typeid(T);
}


// Calls the visitor on a device and then on every device below it, owners
// before their children, each list in order.  The walk stops 255 levels deep,
// as every other walk of the tree does.
template <typename Visitor>
void visit_devices(device_t &device, Visitor &&visitor, int depth = 0)
{
	visitor(device);
	if (depth < 255)
		for (device_t *child = device.first_child(); child; child = child->next())
			visit_devices(*child, visitor, depth + 1);
}
