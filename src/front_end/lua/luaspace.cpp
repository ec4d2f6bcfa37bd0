// Memory as scripts see it: the address spaces of a device, read and written
// through the bus, through the device's address translation or straight into
// directly mapped memory; a range read into one string; the memory manager's
// regions, shares and banks, with byte-wise access to regions and shares.

#include "luaengine.h"
#include "luamachineobj.h"
#include "luaapi.h"

#include "emucore.h"
#include "device/device.h"
#include "device/dimemory.h"
#include "memory/addrmap.h"
#include "memory/emumem.h"
#include "runtime/machine.h"

#include "notifier.h"
#include "osdprint.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

namespace {

using lua_api::engine_of;
using lua_api::push_machine_object;
using lua_api::push_machine_value;

// the debugger's intentions for address translation
constexpr int READ_INTENTION = 8;
constexpr int WRITE_INTENTION = 9;

offs_t address_argument(lua_State *L, int index)
{
	return offs_t(lua_bind::convert<std::int64_t>::get(L, index));
}

u64 value_argument(lua_State *L, int index)
{
	return u64(lua_bind::convert<std::int64_t>::get(L, index));
}

// a read result as the member's type: sign- or zero-extended
template <typename T>
int push_result(lua_State *L, u64 value)
{
	lua_bind::convert<T>::push(L, T(value));
	return 1;
}


//**************************************************************************
//  ADDRESS SPACES
//**************************************************************************

// one address space of a device, with the device's memory interface for
// translation; both belong to the machine
using lua_api::addr_space;

addr_space &space_at(lua_State *L) { return lua_bind::check_self<addr_space>(L, 1); }

template <typename T>
u64 read_plain(address_space &space, offs_t address)
{
	if constexpr (sizeof(T) == 1)
		return space.read_8(address);
	else if constexpr (sizeof(T) == 2)
		return (address & 1) ? space.read_16_unaligned(address) : space.read_16(address);
	else if constexpr (sizeof(T) == 4)
		return (address & 3) ? space.read_32_unaligned(address) : space.read_32(address);
	else
		return (address & 7) ? space.read_64_unaligned(address) : space.read_64(address);
}

template <typename T>
void write_plain(address_space &space, offs_t address, u64 value)
{
	if constexpr (sizeof(T) == 1)
		space.write_8(address, u8(value));
	else if constexpr (sizeof(T) == 2)
		(address & 1) ? space.write_16_unaligned(address, u16(value)) : space.write_16(address, u16(value));
	else if constexpr (sizeof(T) == 4)
		(address & 3) ? space.write_32_unaligned(address, u32(value)) : space.write_32(address, u32(value));
	else
		(address & 7) ? space.write_64_unaligned(address, value) : space.write_64(address, value);
}

// an exception of the memory system becomes the script's error
template <typename Access>
int guarded(lua_State *L, Access &&access)
{
	std::string failure;
	try
	{
		return access();
	}
	catch (...)
	{
		failure = lua_bind::current_exception_text();
	}
	return luaL_error(L, "%s", failure.c_str());
}

template <typename T>
int space_read(lua_State *L)
{
	addr_space &s = space_at(L);
	offs_t const address = address_argument(L, 2);
	return guarded(L, [&] { return push_result<T>(L, read_plain<T>(*s.space, address)); });
}

template <typename T>
int space_write(lua_State *L)
{
	addr_space &s = space_at(L);
	offs_t const address = address_argument(L, 2);
	u64 const value = value_argument(L, 3);
	return guarded(L, [&] { write_plain<T>(*s.space, address, value); return 0; });
}

// the translated address and the space it lands in; null when refused
address_space *translate(addr_space &s, int intention, offs_t &address)
{
	address_space *target = s.space;
	if (s.memory && !s.memory->memory_translate(s.space->spacenum(), intention, address, target))
		return nullptr;
	return target ? target : s.space;
}

template <typename T>
int space_readv(lua_State *L)
{
	addr_space &s = space_at(L);
	offs_t address = address_argument(L, 2);
	return guarded(L, [&] {
		address_space *const target = translate(s, READ_INTENTION, address);
		return push_result<T>(L, target ? read_plain<T>(*target, address) : 0);
	});
}

template <typename T>
int space_writev(lua_State *L)
{
	addr_space &s = space_at(L);
	offs_t address = address_argument(L, 2);
	u64 const value = value_argument(L, 3);
	return guarded(L, [&] {
		if (address_space *const target = translate(s, WRITE_INTENTION, address))
			write_plain<T>(*target, address, value);
		return 0;
	});
}

// direct access: bytes without a direct pointer are skipped, the others
// packed together; writes go through the read side, so ROM changes too
template <typename T>
int space_read_direct(lua_State *L)
{
	address_space &space = *space_at(L).space;
	offs_t const address = address_argument(L, 2);
	bool const big = space.endianness() != ENDIANNESS_LITTLE;
	offs_t const lowmask = offs_t(space.data_width() / 8 - 1);
	u64 value = 0;
	for (offs_t i = 0; i < sizeof(T); ++i)
	{
		offs_t const b = big ? (address + i) : (address + offs_t(sizeof(T)) - 1 - i);
		u8 const *const p = static_cast<u8 const *>(space.read_pointer(b & ~lowmask));
		if (p)
			value = (value << 8) | p[big ? ((b ^ 7) & lowmask) : (b & lowmask)];
	}
	return push_result<T>(L, value);
}

template <typename T>
int space_write_direct(lua_State *L)
{
	address_space &space = *space_at(L).space;
	offs_t const address = address_argument(L, 2);
	u64 value = value_argument(L, 3);
	bool const big = space.endianness() != ENDIANNESS_LITTLE;
	offs_t const lowmask = offs_t(space.data_width() / 8 - 1);
	for (offs_t i = 0; i < sizeof(T); ++i)
	{
		offs_t const b = big ? (address + offs_t(sizeof(T)) - 1 - i) : (address + i);
		u8 *const p = static_cast<u8 *>(space.read_pointer(b & ~lowmask));
		if (p)
		{
			p[big ? ((b ^ 7) & lowmask) : (b & lowmask)] = u8(value);
			value >>= 8;
		}
	}
	return 0;
}

template <typename T>
void read_values(address_space &space, u64 first, u64 last, u64 step, char *out)
{
	for (u64 a = first; a <= last; a += step)
	{
		T const value = T(read_plain<T>(space, offs_t(a)));
		std::memcpy(out, &value, sizeof(T));
		out += sizeof(T);
		if (last - a < step)
			break;
	}
}

// the checks run in this order, and all before any read
int space_read_range(lua_State *L)
{
	addr_space &s = space_at(L);
	u64 const first = value_argument(L, 2);
	u64 const last = value_argument(L, 3);
	std::int64_t const width = lua_bind::convert<std::int64_t>::get(L, 4);
	u64 step = 1;
	if (lua_type(L, 5) == LUA_TNUMBER)
	{
		step = value_argument(L, 5);
		if ((step < 1) || (step > last - first))
			return luaL_error(L, "Invalid step");
	}
	u64 const mask = s.space->addrmask();
	if ((first > mask) || (last > mask) || (last < first))
		return luaL_error(L, "Invalid offset");
	if ((width != 8) && (width != 16) && (width != 32) && (width != 64))
		return luaL_error(L, "Invalid width. Must be 8/16/32/64");
	std::size_t const count = std::size_t((last - first) / step + 1);
	std::size_t const bytes = count * std::size_t(width / 8);
	luaL_Buffer buffer;
	char *const room = luaL_buffinitsize(L, &buffer, bytes);
	std::string failure;
	try
	{
		switch (width)
		{
		case 8: read_values<u8>(*s.space, first, last, step, room); break;
		case 16: read_values<u16>(*s.space, first, last, step, room); break;
		case 32: read_values<u32>(*s.space, first, last, step, room); break;
		default: read_values<u64>(*s.space, first, last, step, room); break;
		}
	}
	catch (...)
	{
		failure = lua_bind::current_exception_text();
	}
	if (!failure.empty())
		return luaL_error(L, "%s", failure.c_str());
	luaL_pushresultsize(&buffer, bytes);
	return 1;
}

int space_text(lua_State *L)
{
	address_space &space = *space_at(L).space;
	std::string const text = std::string(space.device().type_shortname()) + '(' + space.device().tag() + "):" + (space.name() ? space.name() : "");
	lua_pushlstring(L, text.data(), text.size());
	return 1;
}

int space_name(lua_State *L) { lua_bind::convert<char const *>::push(L, space_at(L).space->name()); return 1; }
int space_shift(lua_State *L) { lua_pushinteger(L, space_at(L).space->addr_shift()); return 1; }
int space_index(lua_State *L) { lua_pushinteger(L, space_at(L).space->spacenum()); return 1; }
int space_address_mask(lua_State *L) { lua_pushinteger(L, space_at(L).space->addrmask()); return 1; }
int space_data_width(lua_State *L) { lua_pushinteger(L, space_at(L).space->data_width()); return 1; }
int space_endianness(lua_State *L) { lua_pushstring(L, (space_at(L).space->endianness() != ENDIANNESS_LITTLE) ? "big" : "little"); return 1; }


//**************************************************************************
//  TAPS AND CHANGE NOTIFIERS
//**************************************************************************

// a Lua function kept in the registry while its holder lives
struct function_reference
{
	lua_State *L;
	int ref;

	// the value at index of the calling thread, called later on state (the
	// engine's main thread); the two share one registry
	function_reference(lua_State *state, lua_State *caller, int index) : L(state)
	{
		lua_pushvalue(caller, index);
		ref = luaL_ref(caller, LUA_REGISTRYINDEX);
	}
	function_reference(function_reference const &) = delete;
	~function_reference() { luaL_unref(L, LUA_REGISTRYINDEX, ref); }

	// pushes the function; false when the stack has no room
	bool push() const
	{
		if (!lua_checkstack(L, 4))
			return false;
		lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
		return true;
	}
};

// the count line of a kept function's errors after the first, named by
// where the function was defined
std::string count_text(function_reference const &function, std::uint64_t more)
{
	if (!function.push())
		return lua_bind::more_errors_text(function.L, lua_gettop(function.L) + 1, more);
	std::string text = lua_bind::more_errors_text(function.L, -1, more);
	lua_pop(function.L, 1);
	return text;
}

void check_callable(lua_State *L, int index)
{
	int const type = lua_type(L, index);
	if (type == LUA_TFUNCTION)
		return;
	if (((type == LUA_TTABLE) || (type == LUA_TUSERDATA)) && (luaL_getmetafield(L, index, "__call") != LUA_TNIL))
	{
		lua_pop(L, 1);
		return;
	}
	lua_bind::type_error(L, index, "function");
}

struct tap_helper;

// the taps whose function raised errors that have not all been printed
std::vector<tap_helper *> s_failing_taps;

// the taps of one script object over a range of a space; they are removed
// when the object goes, and with the space when the machine ends
struct tap_helper
{
	std::unique_ptr<function_reference> function;
	address_space *space;
	memory_passthrough_handler handle;
	std::string name;
	offs_t start, end;
	int mode;
	int installing = 0;
	lua_bind::life_share life;

	// a thread of its own holding only the function, so an outermost call
	// pushes it from the stack instead of looking it up in the registry;
	// calls made while one runs (the function reading its own range) use the
	// registry reference on the main thread.  The engine watches the thread
	// for a shutdown signal's interrupt.
	lua_State *thread = nullptr;
	int thread_ref = LUA_NOREF;
	int depth = 0;
	lua_engine *engine = nullptr;

	// the errors of the function since the last report: the first is
	// printed when it happens, the number of the others when the tap is
	// removed or its machine ends, so that a function failing at every
	// access costs one count each
	std::uint64_t errors = 0;

	// the script object went while the function ran: the tap is removed
	// already, and the outermost call frees it once the function returns
	bool released = false;

	tap_helper() = default;
	tap_helper(tap_helper const &) = delete;
	~tap_helper()
	{
		remove();
		if (engine)
			engine->unwatch_thread(thread);
		if (function)
			luaL_unref(function->L, LUA_REGISTRYINDEX, thread_ref);
	}

	bool machine_alive() const { return life.alive(); }

	char const *kind() const { return (mode == 1) ? "read tap" : "write tap"; }

	void failed(lua_State *L)
	{
		if (errors++ != 0)
			return;
		osd_print_error("[LUA ERROR] in %s \"%s\": %s\n", kind(), name, lua_bind::error_text(L, -1));
		s_failing_taps.push_back(this);
	}

	void report_errors()
	{
		if (errors == 0)
			return;
		if (errors > 1)
			osd_print_error("[LUA ERROR] in %s \"%s\": %s\n", kind(), name, count_text(*function, errors - 1));
		errors = 0;
		s_failing_taps.erase(std::find(s_failing_taps.begin(), s_failing_taps.end(), this));
	}

	// the function's first result, when a number, replaces the data; other
	// results and errors leave it as it is
	template <typename T>
	void call(offs_t offset, T &data, T mask)
	{
		// the thread holds only the function, so its stack is empty again
		// when the function returns nothing: the common case needs neither
		// a type check nor a pop
		lua_State *L = thread;
		int base = 1;
		if (depth == 0)
			lua_pushvalue(L, 1);
		else if (L = function->L, base = lua_gettop(L); !function->push())
			return;
		++depth;
		lua_pushinteger(L, lua_Integer(offset));
		lua_bind::convert<T>::push(L, data);
		lua_bind::convert<T>::push(L, mask);
		int const status = lua_pcall(L, 3, LUA_MULTRET, 0);
		if (lua_gettop(L) != base)
		{
			if (status != LUA_OK)
				failed(L);
			else if (lua_type(L, base + 1) == LUA_TNUMBER)
				data = T(lua_bind::lenient_integer(L, base + 1));
			lua_settop(L, base);
		}
		if ((--depth == 0) && released)
			delete this;
	}

	template <typename T>
	void install()
	{
		auto tap = [this] (offs_t offset, T &data, T mask) { call<T>(offset, data, mask); };
		if (mode == 1)
			handle = space->install_read_tap(start, end, 0, name, tap_function<T>(tap), &handle);
		else if (mode == 2)
			handle = space->install_write_tap(start, end, 0, name, tap_function<T>(tap), &handle);
	}

	void reinstall()
	{
		if (installing)
			return;
		++installing;
		try
		{
			handle.remove();
			switch (space->data_width())
			{
			case 8: install<u8>(); break;
			case 16: install<u16>(); break;
			case 32: install<u32>(); break;
			case 64: install<u64>(); break;
			}
		}
		catch (...)
		{
			--installing;
			throw;
		}
		--installing;
	}

	void remove()
	{
		report_errors();
		if (!machine_alive())
			return;
		++installing;
		handle.remove();
		--installing;
	}
};

// The script object's hold on its tap.  A function may let its own tap go
// while it runs (remove it, drop the last reference and collect): the tap
// then stops at once, but what the running call uses (the helper, its
// thread and function) stays until that call returns.
struct tap_release
{
	void operator()(tap_helper *tap) const
	{
		if (tap->depth == 0)
		{
			delete tap;
			return;
		}
		tap->remove();
		tap->released = true;
	}
};

int install_tap(lua_State *L, int mode)
{
	addr_space &s = space_at(L);
	offs_t const start = address_argument(L, 2);
	offs_t const end = address_argument(L, 3);
	std::string name = lua_bind::convert<std::string>::get(L, 4);
	check_callable(L, 5);
	std::unique_ptr<tap_helper, tap_release> helper(new tap_helper);
	helper->function = std::make_unique<function_reference>(engine_of(L).lua(), L, 5);
	helper->thread = lua_newthread(L);
	lua_pushvalue(L, 5);
	lua_xmove(L, helper->thread, 1);
	helper->thread_ref = luaL_ref(L, LUA_REGISTRYINDEX);
	helper->engine = &engine_of(L);
	helper->engine->watch_thread(helper->thread);
	helper->space = s.space;
	helper->name = std::move(name);
	helper->start = start;
	helper->end = end;
	helper->mode = mode;
	helper->life = engine_of(L).machine_life();
	std::string failure;
	try
	{
		helper->reinstall();
	}
	catch (...)
	{
		failure = lua_bind::current_exception_text();
	}
	if (!failure.empty())
	{
		helper.reset();
		return luaL_error(L, "%s", failure.c_str());
	}
	lua_bind::push_holder<tap_helper>(L, std::move(helper));
	return 1;
}

int space_install_read_tap(lua_State *L) { return install_tap(L, 1); }
int space_install_write_tap(lua_State *L) { return install_tap(L, 2); }

tap_helper &tap_at(lua_State *L) { return lua_bind::check_self<tap_helper>(L, 1); }

int tap_reinstall(lua_State *L)
{
	tap_helper &tap = tap_at(L);
	if (!tap.machine_alive())
		return luaL_error(L, "object belongs to a machine that has ended");
	return guarded(L, [&] { tap.reinstall(); return 0; });
}

int tap_remove(lua_State *L) { tap_at(L).remove(); return 0; }
int tap_addrstart(lua_State *L) { lua_pushinteger(L, tap_at(L).start); return 1; }
int tap_addrend(lua_State *L) { lua_pushinteger(L, tap_at(L).end); return 1; }
int tap_name(lua_State *L) { tap_helper &t = tap_at(L); lua_pushlstring(L, t.name.data(), t.name.size()); return 1; }

// a change notifier's function and the count of its errors, said as a
// tap's are: the first printed when it happens, the number of the others
// when the space lets the function go (a new subscription takes the slot an
// ended one left, or the space ends with its machine)
struct change_function
{
	function_reference function;
	std::uint64_t errors = 0;

	change_function(lua_State *state, lua_State *caller, int index) : function(state, caller, index) { }
	~change_function()
	{
		if (errors > 1)
			osd_print_error("[LUA ERROR] in change notifier: %s\n", count_text(function, errors - 1));
	}

	void failed(lua_State *L)
	{
		if (errors++ == 0)
			osd_print_error("[LUA ERROR] in change notifier: %s\n", lua_bind::error_text(L, -1));
	}
};

// the kind of change as "r", "w" or "rw"
int space_add_change_notifier(lua_State *L)
{
	addr_space &s = space_at(L);
	check_callable(L, 2);
	auto function = std::make_shared<change_function>(engine_of(L).lua(), L, 2);
	util::notifier_subscription subscription = s.space->add_change_notifier(
			delegate<void (read_or_write)>([function] (read_or_write mode)
			{
				// the function may end its own subscription and subscribe
				// anew, which can put another callable in this one's place
				// while it runs
				std::shared_ptr<change_function> const held = function;
				lua_State *const L = held->function.L;
				int const top = lua_gettop(L);
				if (!held->function.push())
					return;
				int const kind = int(mode);
				lua_pushstring(L, (kind == 1) ? "r" : (kind == 2) ? "w" : (kind == 3) ? "rw" : "");
				if (lua_pcall(L, 1, 0, 0) != LUA_OK)
					held->failed(L);
				lua_settop(L, top);
			}, "lua_change_notifier"));
	lua_bind::push_value(L, std::move(subscription));
	return 1;
}


//**************************************************************************
//  ADDRESS MAPS
//**************************************************************************

int space_map(lua_State *L) { push_machine_object(L, space_at(L).space->map()); return 1; }

address_map &map_at(lua_State *L) { return lua_bind::check_self<address_map>(L, 1); }
int map_spacenum(lua_State *L) { lua_pushinteger(L, map_at(L).m_spacenum); return 1; }
int map_device(lua_State *L) { push_machine_object(L, map_at(L).m_device); return 1; }
int map_unmap_value(lua_State *L) { lua_pushinteger(L, map_at(L).m_unmapval); return 1; }
int map_global_mask(lua_State *L) { lua_pushinteger(L, map_at(L).m_globalmask); return 1; }

// appends an entry for the range
int map_call(lua_State *L)
{
	address_map &map = map_at(L);
	offs_t const start = address_argument(L, 2);
	offs_t const end = address_argument(L, 3);
	push_machine_object(L, &map(start, end));
	return 1;
}

// the entries of a map in list order, by position from 1
struct entry_list
{
	address_map *map;
};

address_map_entry *entry_at(address_map &map, std::int64_t position)
{
	if (position < 1)
		return nullptr;
	address_map_entry *entry = map.first();
	while (entry && --position)
		entry = entry->next();
	return entry;
}

entry_list &entries_self(lua_State *L)
{
	entry_list &list = lua_bind::check_self<entry_list>(L, 1);
	return list;
}

int entries_length(lua_State *L) { lua_pushinteger(L, entries_self(L).map->count()); return 1; }

int entries_index(lua_State *L)
{
	entry_list &list = entries_self(L);
	if (!lua_isinteger(L, 2))
	{
		lua_pushnil(L);
		return 1;
	}
	push_machine_object(L, entry_at(*list.map, lua_tointeger(L, 2)));
	return 1;
}

int entries_step(lua_State *L)
{
	entry_list &list = entries_self(L);
	std::int64_t const position = lua_bind::next_position(L, 2);
	address_map_entry *const entry = entry_at(*list.map, position);
	if (!entry)
	{
		lua_pushnil(L);
		return 1;
	}
	lua_pushinteger(L, position);
	push_machine_object(L, entry);
	return 2;
}

int entries_pairs(lua_State *L)
{
	entries_self(L);
	return lua_bind::iterate_positions(L, &entries_step);
}


int map_entries(lua_State *L)
{
	address_map &map = map_at(L);
	push_machine_value(L, entry_list{ &map });
	return 1;
}

address_map_entry &mapentry_at(lua_State *L) { return lua_bind::check_self<address_map_entry>(L, 1); }
int mapentry_start(lua_State *L) { lua_pushinteger(L, mapentry_at(L).m_addrstart); return 1; }
int mapentry_end(lua_State *L) { lua_pushinteger(L, mapentry_at(L).m_addrend); return 1; }
int mapentry_mirror(lua_State *L) { lua_pushinteger(L, mapentry_at(L).m_addrmirror); return 1; }
int mapentry_address_mask(lua_State *L) { lua_pushinteger(L, mapentry_at(L).m_addrmask); return 1; }
int mapentry_mask(lua_State *L) { lua_bind::convert<u64>::push(L, mapentry_at(L).m_mask); return 1; }
int mapentry_cswidth(lua_State *L) { lua_pushinteger(L, mapentry_at(L).m_cswidth); return 1; }
int mapentry_read(lua_State *L) { push_machine_object(L, &mapentry_at(L).m_read); return 1; }
int mapentry_write(lua_State *L) { push_machine_object(L, &mapentry_at(L).m_write); return 1; }
int mapentry_share(lua_State *L) { lua_bind::convert<char const *>::push(L, mapentry_at(L).m_share); return 1; }
int mapentry_region(lua_State *L) { lua_bind::convert<char const *>::push(L, mapentry_at(L).m_region); return 1; }
int mapentry_region_offset(lua_State *L) { lua_pushinteger(L, mapentry_at(L).m_rgnoffs); return 1; }

map_handler_data &handler_at(lua_State *L) { return lua_bind::check_self<map_handler_data>(L, 1); }

int handler_type(lua_State *L)
{
	static char const *const names[] = { "none", "ram", "rom", "nop", "unmap", "delegate", "delegate", "delegate", "delegate", "delegate", "delegate", "port", "bank", "submap" };
	int const kind = int(handler_at(L).handlertype);
	lua_pushstring(L, ((kind >= 0) && (kind < int(std::size(names)))) ? names[kind] : "unknown");
	return 1;
}

int handler_bits(lua_State *L) { lua_pushinteger(L, handler_at(L).bits); return 1; }
int handler_name(lua_State *L) { lua_bind::convert<char const *>::push(L, handler_at(L).name); return 1; }
int handler_tag(lua_State *L) { lua_bind::convert<char const *>::push(L, handler_at(L).tag); return 1; }


//**************************************************************************
//  REGIONS, SHARES AND BANKS
//**************************************************************************

// where the bytes of a block are and which offsets it holds: a region
// compares 32-bit offsets, a share sign-extends them first
void *block_base(memory_region &region) { return region.base(); }
void *block_base(memory_share &share) { return share.ptr(); }
bool in_block(memory_region &region, offs_t offset) { return offset < region.bytes(); }
bool in_block(memory_share &share, offs_t offset) { return u64(std::int64_t(std::int32_t(offset))) < share.bytes(); }

// byte access to a block: out-of-range bytes are skipped, the byte order
// reversed within each unit of a big-endian block
template <typename Block, typename T>
int block_read(lua_State *L)
{
	Block &block = lua_bind::check_self<Block>(L, 1);
	offs_t const offset = address_argument(L, 2);
	u8 const *const base = static_cast<u8 const *>(block_base(block));
	offs_t const lowmask = block.bytewidth() - 1;
	bool const big = block.endianness() != ENDIANNESS_LITTLE;
	u64 value = 0;
	for (offs_t i = 0; i < sizeof(T); ++i)
	{
		offs_t const b = big ? (offset + i) : (offset + offs_t(sizeof(T)) - 1 - i);
		if (in_block(block, b))
			value = (value << 8) | base[big ? ((b & ~lowmask) | ((b ^ 7) & lowmask)) : b];
	}
	return push_result<T>(L, value);
}

template <typename Block, typename T>
int block_write(lua_State *L)
{
	Block &block = lua_bind::check_self<Block>(L, 1);
	offs_t const offset = address_argument(L, 2);
	u64 value = value_argument(L, 3);
	u8 *const base = static_cast<u8 *>(block_base(block));
	offs_t const lowmask = block.bytewidth() - 1;
	bool const big = block.endianness() != ENDIANNESS_LITTLE;
	for (offs_t i = 0; i < sizeof(T); ++i)
	{
		offs_t const b = big ? (offset + offs_t(sizeof(T)) - 1 - i) : (offset + i);
		if (in_block(block, b))
		{
			base[big ? ((b & ~lowmask) | ((b ^ 7) & lowmask)) : b] = u8(value);
			value >>= 8;
		}
	}
	return 0;
}

template <typename Block>
int block_size(lua_State *L) { lua_bind::convert<u64>::push(L, lua_bind::check_self<Block>(L, 1).bytes()); return 1; }
template <typename Block>
int block_length(lua_State *L) { Block &b = lua_bind::check_self<Block>(L, 1); lua_bind::convert<u64>::push(L, b.bytes() / b.bytewidth()); return 1; }
template <typename Block>
int block_endianness(lua_State *L) { lua_pushstring(L, (lua_bind::check_self<Block>(L, 1).endianness() != ENDIANNESS_LITTLE) ? "big" : "little"); return 1; }
template <typename Block>
int block_bitwidth(lua_State *L) { lua_pushinteger(L, lua_bind::check_self<Block>(L, 1).bitwidth()); return 1; }
template <typename Block>
int block_bytewidth(lua_State *L) { lua_pushinteger(L, lua_bind::check_self<Block>(L, 1).bytewidth()); return 1; }
template <typename Block>
int block_tag(lua_State *L) { std::string const &n = lua_bind::check_self<Block>(L, 1).name(); lua_pushlstring(L, n.data(), n.size()); return 1; }

int bank_tag(lua_State *L) { std::string const &t = lua_bind::check_self<memory_bank>(L, 1).tag(); lua_pushlstring(L, t.data(), t.size()); return 1; }
int bank_entry(lua_State *L) { lua_pushinteger(L, lua_bind::check_self<memory_bank>(L, 1).entry()); return 1; }

int bank_set_entry(lua_State *L)
{
	memory_bank &bank = lua_bind::check_self<memory_bank>(L, 1);
	int const entry = int(std::int32_t(lua_bind::convert<std::int64_t>::get(L, 3)));
	return guarded(L, [&] { bank.set_entry(entry); return 0; });
}

// the memory manager's tables, made afresh on each read: tag to object
template <typename Object>
void push_table(lua_State *L, std::unordered_map<std::string, std::unique_ptr<Object>> const &map)
{
	lua_createtable(L, 0, int(map.size()));
	for (auto const &entry : map)
	{
		push_machine_object(L, entry.second.get());
		lua_setfield(L, -2, entry.first.c_str());
	}
}

int memory_banks(lua_State *L) { push_table(L, lua_bind::check_self<memory_manager>(L, 1).banks()); return 1; }
int memory_regions(lua_State *L) { push_table(L, lua_bind::check_self<memory_manager>(L, 1).regions()); return 1; }
int memory_shares(lua_State *L) { push_table(L, lua_bind::check_self<memory_manager>(L, 1).shares()); return 1; }

} // anonymous namespace


void lua_api::report_tap_errors()
{
	std::vector<tap_helper *> const failing = s_failing_taps;
	for (tap_helper *const tap : failing)
		tap->report_errors();
}

int lua_api::device_spaces(lua_State *L)
{
	device_t &device = lua_bind::check_self<device_t>(L, 1);
	lua_newtable(L);
	device_memory_interface *memory = nullptr;
	if (device.interface(memory))
		for (int n = 0; n < memory->space_count(); ++n)
			if (memory->has_space(n))
			{
				address_space &space = memory->space(n);
				push_machine_value(L, addr_space{ &space, memory });
				lua_setfield(L, -2, space.name() ? space.name() : "");
			}
	return 1;
}

int lua_api::device_memregion(lua_State *L)
{
	device_t &device = lua_bind::check_self<device_t>(L, 1);
	push_machine_object(L, device.find_memory_region(lua_bind::convert<std::string>::get(L, 2)));
	return 1;
}

int lua_api::device_memshare(lua_State *L)
{
	device_t &device = lua_bind::check_self<device_t>(L, 1);
	push_machine_object(L, device.find_memory_share(lua_bind::convert<std::string>::get(L, 2)));
	return 1;
}

int lua_api::device_membank(lua_State *L)
{
	device_t &device = lua_bind::check_self<device_t>(L, 1);
	push_machine_object(L, device.find_memory_bank(lua_bind::convert<std::string>::get(L, 2)));
	return 1;
}

int lua_api::machine_memory(lua_State *L)
{
	running_machine &machine = lua_bind::check_self<running_machine>(L, 1);
	push_machine_object(L, &machine.memory());
	return 1;
}

namespace {

template <typename Block>
void register_block(lua_State *L, char const *name)
{
	lua_bind::usertype type(L, lua_bind::type_of<Block>(), name);
	type.method("read_i8", &block_read<Block, s8>).method("read_u8", &block_read<Block, u8>)
			.method("read_i16", &block_read<Block, s16>).method("read_u16", &block_read<Block, u16>)
			.method("read_i32", &block_read<Block, s32>).method("read_u32", &block_read<Block, u32>)
			.method("read_i64", &block_read<Block, s64>).method("read_u64", &block_read<Block, u64>)
			.method("write_i8", &block_write<Block, s8>).method("write_u8", &block_write<Block, u8>)
			.method("write_i16", &block_write<Block, s16>).method("write_u16", &block_write<Block, u16>)
			.method("write_i32", &block_write<Block, s32>).method("write_u32", &block_write<Block, u32>)
			.method("write_i64", &block_write<Block, s64>).method("write_u64", &block_write<Block, u64>)
			.property("tag", &block_tag<Block>)
			.property("size", &block_size<Block>)
			.property("length", &block_length<Block>)
			.property("endianness", &block_endianness<Block>)
			.property("bitwidth", &block_bitwidth<Block>)
			.property("bytewidth", &block_bytewidth<Block>)
			.store_in_registry();
}

#define VORN_SPACE_ACCESSORS(prefix, function) \
	.method(prefix "i8", &function<s8>).method(prefix "u8", &function<u8>) \
	.method(prefix "i16", &function<s16>).method(prefix "u16", &function<u16>) \
	.method(prefix "i32", &function<s32>).method(prefix "u32", &function<u32>) \
	.method(prefix "i64", &function<s64>).method(prefix "u64", &function<u64>)

} // anonymous namespace

void lua_api::register_memory_api(lua_State *L)
{
	lua_bind::usertype(L, lua_bind::type_of<addr_space>(), "addr_space")
			VORN_SPACE_ACCESSORS("read_", space_read)
			VORN_SPACE_ACCESSORS("write_", space_write)
			VORN_SPACE_ACCESSORS("readv_", space_readv)
			VORN_SPACE_ACCESSORS("writev_", space_writev)
			VORN_SPACE_ACCESSORS("read_direct_", space_read_direct)
			VORN_SPACE_ACCESSORS("write_direct_", space_write_direct)
			.method("read_range", &space_read_range)
			.method("install_read_tap", &space_install_read_tap)
			.method("install_write_tap", &space_install_write_tap)
			.method("add_change_notifier", &space_add_change_notifier)
			.property("name", &space_name)
			.property("shift", &space_shift)
			.property("index", &space_index)
			.property("address_mask", &space_address_mask)
			.property("data_width", &space_data_width)
			.property("endianness", &space_endianness)
			.property("map", &space_map)
			.meta("__tostring", &space_text)
			.store_in_registry();

	lua_bind::usertype(L, lua_bind::type_of<tap_helper>(), "mempassthrough")
			.method("reinstall", &tap_reinstall)
			.method("remove", &tap_remove)
			.property("addrstart", &tap_addrstart)
			.property("addrend", &tap_addrend)
			.property("name", &tap_name)
			.store_in_registry();

	lua_bind::usertype(L, lua_bind::type_of<address_map>(), "addrmap")
			.property("spacenum", &map_spacenum)
			.property("device", &map_device)
			.property("unmap_value", &map_unmap_value)
			.property("global_mask", &map_global_mask)
			.property("entries", &map_entries)
			.meta("__call", &map_call)
			.store_in_registry();

	lua_bind::usertype(L, lua_bind::type_of<entry_list>(), "mapentry_list")
			.meta("__len", &entries_length)
			.meta("__pairs", &entries_pairs)
			.meta("__ipairs", &entries_pairs)
			.meta("__newindex", &lua_bind::collection_modify)
			.store_in_registry();
	// any index but a position gives nil
	lua_bind::push_instance_metatable(L, lua_bind::type_of<entry_list>());
	lua_pushcfunction(L, &entries_index);
	lua_setfield(L, -2, "__index");
	lua_pop(L, 1);

	lua_bind::usertype(L, lua_bind::type_of<address_map_entry>(), "mapentry")
			.property("address_start", &mapentry_start)
			.property("address_end", &mapentry_end)
			.property("address_mirror", &mapentry_mirror)
			.property("address_mask", &mapentry_address_mask)
			.property("mask", &mapentry_mask)
			.property("cswidth", &mapentry_cswidth)
			.property("read", &mapentry_read)
			.property("write", &mapentry_write)
			.property("share", &mapentry_share)
			.property("region", &mapentry_region)
			.property("region_offset", &mapentry_region_offset)
			.store_in_registry();

	lua_bind::usertype(L, lua_bind::type_of<map_handler_data>(), "handlerdata")
			.property("handlertype", &handler_type)
			.property("bits", &handler_bits)
			.property("name", &handler_name)
			.property("tag", &handler_tag)
			.store_in_registry();

	register_block<memory_region>(L, "region");
	register_block<memory_share>(L, "share");

	lua_bind::usertype(L, lua_bind::type_of<memory_bank>(), "membank")
			.property("tag", &bank_tag)
			.property("entry", &bank_entry, &bank_set_entry)
			.store_in_registry();

	lua_bind::usertype(L, lua_bind::type_of<memory_manager>(), "memory")
			.property("banks", &memory_banks)
			.property("regions", &memory_regions)
			.property("shares", &memory_shares)
			.store_in_registry();
}
