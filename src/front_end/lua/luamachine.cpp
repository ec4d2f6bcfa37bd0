// The running machine as scripts see it: emulated times, save-state items,
// option sets and slot options, the machine and its system record, the
// device collections, devices with their state registers and ROM lists,
// media images with their formats, cassette decks, and slots with their cards.

#include "luaengine.h"
#include "luamachineobj.h"
#include "luaapi.h"
#include "luamodules.h"

#include "emucore.h"
#include "device/device.h"
#include "device/dislot.h"
#include "device/distate.h"
#include "display/dipalette.h"
#include "imagedev/cassette.h"
#include "media/diimage.h"
#include "media/softlist.h"
#include "media/romentry.h"
#include "runtime/drivenum.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/main.h"
#include "runtime/params.h"
#include "runtime/save.h"
#include "screen.h"

#include "strformat.h"

#include <cmath>
#include <cstring>

namespace {

using lua_api::engine_of;
using lua_api::push_machine_object;

// The 64-bit result is narrowed by the callers where they need less: time_new casts the seconds to
// 32 bits and item_read keeps the low 32 bits of its index.
std::int64_t integer_argument(lua_State *L, int index)
{
	return lua_bind::convert<std::int64_t>::get(L, index);
}

std::string string_argument(lua_State *L, int index)
{
	return lua_bind::convert<std::string>::get(L, index);
}

// The length goes along with the pointer, so zero bytes inside the text survive, and Lua makes its
// own copy, so a temporary string may be passed. The count of results is returned so that a
// binding can end with this call.
int push_text(lua_State *L, std::string const &text)
{
	lua_pushlstring(L, text.data(), text.size());
	return 1;
}

// The pointer is passed on as it is, null included; entry_minimum and driver_compatible_with rely
// on that to report that there is no text.
int push_text_or_nil(lua_State *L, char const *text)
{
	lua_bind::convert<char const *>::push(L, text);
	return 1;
}


//**************************************************************************
//  ATTOTIME
//**************************************************************************

attotime &time_at(lua_State *L, int index)
{
	// The position is a parameter because time_add and time_subtract read a second time at
	// position 2.
	return lua_bind::check_self<attotime>(L, index, index);
}

int push_time(lua_State *L, attotime const &time)
{
	lua_bind::push_value(L, time);
	return 1;
}

// The form is chosen by the number of arguments alone, before any of them is looked at. lua_gettop
// counts a nil as well, so a single nil goes to the form that expects a time.
int time_new(lua_State *L)
{
	int const count = lua_gettop(L);
	if (count == 0)
		return push_time(L, attotime::zero);
	if (count == 1)
		return push_time(L, time_at(L, 1));
	// Whole seconds and the fraction are separate fields, the fraction in units of 10^-18 s: one
	// and a half seconds is given as 1 and 500000000000000000.
	if (count == 2)
		return push_time(L, attotime(std::int32_t(integer_argument(L, 1)), attoseconds_t(integer_argument(L, 2))));
	return luaL_error(L, "attotime takes no argument, a time, or seconds and attoseconds");
}

int time_zero(lua_State *L) { return push_time(L, attotime::zero); }

// Builds the time from the whole seconds and the fraction left over. Input that does not fit goes
// by its sign: a negative one, minus infinity included, gives zero, while a large positive one
// gives never. NaN compares false with 0 and so gives never too.
int time_from_double(lua_State *L)
{
	double const seconds = lua_bind::convert<double>::get(L, 1);
	// Rounding down instead of towards zero keeps the fraction from being negative: -0.25 becomes
	// -1 whole second and a fraction of 0.75.
	double const whole = std::floor(seconds);
	// outside the range of the fields the result is never
	if (!std::isfinite(seconds) || (whole > double(attotime::MAX_SECONDS)) || (whole < double(INT32_MIN)))
		return push_time(L, (seconds < 0) ? attotime::zero : attotime::never);
	// The checks above make both casts fit. For 1.5 the fields are 1 and 0.5 * 10^18; digits
	// beyond the precision of a double are not in the fraction.
	return push_time(L, attotime(std::int32_t(whole), attoseconds_t((seconds - whole) * double(ATTOSECONDS_PER_SECOND))));
}

// The tick count is read in 64 bits since 32 would soon run out: 2^32 ticks at 4000000 per second
// are less than 18 minutes.
int time_from_ticks(lua_State *L)
{
	std::uint64_t const ticks = lua_bind::convert<std::uint64_t>::get(L, 1);
	std::uint32_t const frequency = lua_bind::convert<std::uint32_t>::get(L, 2);
	return push_time(L, attotime::from_ticks(ticks, frequency));
}

// Seconds are cut to the 32 bits of their field, while the three finer units below hand over the
// full 64-bit count.
int time_from_seconds(lua_State *L) { return push_time(L, attotime::from_seconds(std::int32_t(integer_argument(L, 1)))); }
int time_from_msec(lua_State *L) { return push_time(L, attotime::from_msec(integer_argument(L, 1))); }
int time_from_usec(lua_State *L) { return push_time(L, attotime::from_usec(integer_argument(L, 1))); }
int time_from_nsec(lua_State *L) { return push_time(L, attotime::from_nsec(integer_argument(L, 1))); }

int time_as_double(lua_State *L) { lua_pushnumber(L, time_at(L, 1).as_double()); return 1; }
int time_as_hz(lua_State *L) { lua_pushnumber(L, time_at(L, 1).as_hz()); return 1; }
int time_as_khz(lua_State *L) { lua_pushnumber(L, time_at(L, 1).as_khz()); return 1; }
int time_as_mhz(lua_State *L) { lua_pushnumber(L, time_at(L, 1).as_mhz()); return 1; }

// The count is pushed through the binding's unsigned conversion and not with lua_pushinteger,
// because Lua's integers are signed and a count of 2^63 or more does not fit one.
int time_as_ticks(lua_State *L)
{
	attotime const &time = time_at(L, 1);
	lua_bind::convert<std::uint64_t>::push(L, time.as_ticks(lua_bind::convert<std::uint32_t>::get(L, 2)));
	return 1;
}

int time_is_zero(lua_State *L) { lua_pushboolean(L, time_at(L, 1) == attotime::zero); return 1; }
int time_is_never(lua_State *L) { lua_pushboolean(L, time_at(L, 1).is_never()); return 1; }
int time_attoseconds(lua_State *L) { lua_pushinteger(L, time_at(L, 1).attoseconds()); return 1; }
int time_seconds(lua_State *L) { lua_pushinteger(L, time_at(L, 1).seconds()); return 1; }
// This and the next two give the fraction of the current second in their unit, rounded down,
// without the whole seconds: for 2.0015 s msec is 1, usec is 1500 and nsec is 1500000.
int time_msec(lua_State *L) { lua_pushinteger(L, time_at(L, 1).attoseconds() / ATTOSECONDS_PER_MILLISECOND); return 1; }
int time_usec(lua_State *L) { lua_pushinteger(L, time_at(L, 1).attoseconds() / ATTOSECONDS_PER_MICROSECOND); return 1; }
int time_nsec(lua_State *L) { lua_pushinteger(L, time_at(L, 1).attoseconds() / ATTOSECONDS_PER_NANOSECOND); return 1; }
int time_text(lua_State *L) { return push_text(L, time_at(L, 1).as_timecode()); }

// Lua calls an arithmetic metamethod when either operand has it, so both positions are checked to
// be times.
int time_add(lua_State *L) { return push_time(L, time_at(L, 1) + time_at(L, 2)); }

// Subtracts field by field with a borrow, as on paper. For 3.2 - 1.5 the fractions give -0.3,
// which becomes 0.7 with a borrow of 1, and the seconds give 3 - 1 - 1 = 1, so the result is 1.7.
int time_subtract(lua_State *L)
{
	// the right operand is taken as it stands, never included
	attotime const &left = time_at(L, 1);
	attotime const &right = time_at(L, 2);
	// Only the left operand is tested: never less anything stays never, and without this return
	// the marker's fields would be used as plain numbers.
	if (left.is_never())
		return push_time(L, attotime::never);
	attoseconds_t attoseconds = left.attoseconds() - right.attoseconds();
	std::int64_t borrow = 0;
	// One borrow is enough as long as both fractions are below one second, since their difference
	// is then above minus one second.
	if (attoseconds < 0)
	{
		attoseconds += ATTOSECONDS_PER_SECOND;
		borrow = 1;
	}
	// The seconds are subtracted in 64 bits because the difference of two 32-bit values, less the
	// borrow, can leave the 32-bit range, and signed overflow is undefined.
	return push_time(L, attotime(std::int32_t(std::int64_t(left.seconds()) - right.seconds() - borrow), attoseconds));
}

// The time has to be the left operand and the factor the right one: Lua also calls this for a
// number times a time, but then position 1 holds the number and the check on it fails.
int time_multiply(lua_State *L) { return push_time(L, time_at(L, 1) * lua_bind::convert<std::uint32_t>::get(L, 2)); }
int time_divide(lua_State *L) { return push_time(L, time_at(L, 1) / lua_bind::convert<std::uint32_t>::get(L, 2)); }


//**************************************************************************
//  SAVE ITEMS
//**************************************************************************

} // anonymous namespace

// a copy of what the registry reports of one item, taken when it is made,
// with a share of the life of the machine whose storage it points into
struct lua_engine::save_item
{
	// Taken together with base in item_new; item_at asks it before any access, since base points
	// straight into the machine's storage.
	lua_bind::life_share life;
	// Null marks an empty item, made without an index or for an index the registry does not have.
	// Its size and count are 0, and the read and write functions test base before they use it.
	u8 *base = nullptr;
	u32 size = 0;
	u32 count = 0;
	// The elements lie in blocks of this many values, and the starts of two neighbouring blocks
	// are stride bytes apart. The stride may be larger than the values need, which leaves a gap
	// that is not part of the item.
	u32 values_per_block = 0;
	u32 blocks = 0;
	u32 stride = 0;

	// With 4 values of 2 bytes per block and a stride of 16, index 6 is value 2 of block 1, at
	// byte 16 + 4 = 20. The caller must have checked that index is below count; this also rules
	// out a division by zero, as count is a product with values_per_block.
	u8 *element(u32 index) const
	{
		return base + std::size_t(index / values_per_block) * stride + std::size_t(index % values_per_block) * size;
	}
};

namespace {

using save_item = lua_engine::save_item;

// an item of a machine that has ended points into freed storage
save_item &item_at(lua_State *L)
{
	// Every binding of the item type gets its object here, so none reaches base without the check.
	// luaL_error does not return, so the last line is reached only for a living machine.
	save_item &item = lua_bind::check_self<save_item>(L, 1);
	if (!item.life.alive())
		luaL_error(L, "object belongs to a machine that has ended");
	return item;
}

// Makes an item from its index in the registry, the number that the items table of a device gives
// for each name. An index that is negative, too large or unknown raises no error: the script gets
// an empty item with size and count 0.
int item_new(lua_State *L)
{
	save_item item;
	if (lua_gettop(L) >= 1)
	{
		std::int64_t const index = integer_argument(L, 1);
		running_machine &machine = engine_of(L).machine(L);
		// The range is checked in 64 bits before the cast to int, so a large number cannot be cut
		// down to the index of some other item.
		if ((index >= 0) && (index <= INT32_MAX))
		{
			if (std::optional<save_state_item_info> const info = machine.save().item_at(int(index)))
			{
				item.life = engine_of(L).machine_life();
				item.base = static_cast<u8 *>(info->base);
				item.size = info->element_size;
				item.values_per_block = info->element_count;
				item.blocks = info->block_count;
				item.stride = info->stride;
				// Counts values over all blocks, for example 4 values in each of 3 blocks make 12;
				// indices from scripts run from 0 to one less.
				item.count = item.values_per_block * item.blocks;
			}
		}
	}
	lua_bind::push_value(L, item);
	return 1;
}

int item_size(lua_State *L) { lua_pushinteger(L, item_at(L).size); return 1; }
int item_count(lua_State *L) { lua_pushinteger(L, item_at(L).count); return 1; }

// Reads one element, counted from 0 and not in bytes. An empty item or an index past the end
// returns no value, which a script sees as nil, where item_read_block raises an error.
int item_read(lua_State *L)
{
	save_item const &item = item_at(L);
	// The cast to unsigned lets one comparison cover negative indices: -1 becomes 4294967295,
	// which no count exceeds.
	u32 const index = u32(integer_argument(L, 2));
	if (!item.base || (index >= item.count))
		return 0;
	u8 const *const at = item.element(index);
	// The bytes are copied with memcpy because base is a byte pointer with no promise of alignment
	// for wider types. Values of 2 and 4 bytes fit Lua's signed integer as they are; those of 8
	// bytes may not and take the unsigned conversion. Other sizes yield the element's first byte.
	switch (item.size)
	{
	case 2: { u16 v; std::memcpy(&v, at, 2); lua_pushinteger(L, v); break; }
	case 4: { u32 v; std::memcpy(&v, at, 4); lua_pushinteger(L, v); break; }
	case 8: { u64 v; std::memcpy(&v, at, 8); lua_bind::convert<u64>::push(L, v); break; }
	default: lua_pushinteger(L, *at); break;
	}
	return 1;
}

// Writes straight into the machine's storage, with the element index and the bounds of item_read.
// An index past the end is ignored without an error.
int item_write(lua_State *L)
{
	save_item const &item = item_at(L);
	u32 const index = u32(integer_argument(L, 2));
	std::int64_t const value = integer_argument(L, 3);
	if (!item.base || (index >= item.count))
		return 0;
	u8 *const at = item.element(index);
	// The value is cut to the width of the element, so 300 written to a one-byte element is stored
	// as 44. The cases must match those of item_read, or a value would not read back as it was
	// written.
	switch (item.size)
	{
	case 2: { u16 const v = u16(value); std::memcpy(at, &v, 2); break; }
	case 4: { u32 const v = u32(value); std::memcpy(at, &v, 4); break; }
	case 8: { u64 const v = u64(value); std::memcpy(at, &v, 8); break; }
	default: *at = u8(value); break;
	}
	return 0;
}

// Copies a range of bytes into one Lua string. Offset and length are in bytes of the item's values
// laid end to end, with the gaps between blocks left out, unlike the element index of read and
// write.
int item_read_block(lua_State *L)
{
	save_item const &item = item_at(L);
	u64 offset = u32(integer_argument(L, 2));
	u64 remaining = u32(integer_argument(L, 3));
	if (!item.base)
		return luaL_error(L, "Invalid save item");
	// in 64 bits, so that a large offset cannot wrap past the end
	if (u64(item.count) * item.size < offset + remaining)
		return luaL_error(L, "Range extends beyond end of save item");
	// This is not zero when the loop divides by it: the loop runs only with bytes left to copy,
	// and the check above lets those through only when the item has values of some size.
	u64 const block_bytes = u64(item.values_per_block) * item.size;
	luaL_Buffer buffer;
	luaL_buffinit(L, &buffer);
	// Each pass copies up to the end of one block. With 8 bytes of values per block and a stride
	// of 16, offset 6 and length 4 take 2 bytes at 6 and then, with the offset at 8, 2 bytes at
	// 16. The buffer may keep a value on the Lua stack, so nothing else may be left there before
	// luaL_pushresult.
	while (remaining > 0)
	{
		u64 const within = offset % block_bytes;
		u64 const chunk = std::min(block_bytes - within, remaining);
		luaL_addlstring(&buffer, reinterpret_cast<char const *>(item.base + within + (offset / block_bytes) * item.stride), std::size_t(chunk));
		offset += chunk;
		remaining -= chunk;
	}
	luaL_pushresult(&buffer);
	return 1;
}


//**************************************************************************
//  OPTIONS
//**************************************************************************

using option_entry = core_options::entry;

int options_help(lua_State *L) { return push_text(L, lua_bind::check_self<core_options>(L, 1).write_help_text()); }
int options_command(lua_State *L) { return push_text(L, lua_bind::check_self<core_options>(L, 1).command()); }

// Builds a new table on each read, keyed by canonical name. The objects in it refer to the live
// entries, so a value set through one of them changes the options themselves.
int options_entries(lua_State *L)
{
	core_options &options = lua_bind::check_self<core_options>(L, 1);
	lua_newtable(L);
	int positional = 0;
	for (option_entry::shared_ptr const &entry : options.entry_list())
	{
		// Headers and commands stand in the same list but hold no value that a script could read
		// or set.
		if ((entry->type() == core_options::kind_header) || (entry->type() == core_options::kind_command))
			continue;
		std::string const &name = entry->canonical_name();
		// The counter moves on only after a match, so the positional entries are recognised when
		// they come in the order of their numbers, as 0, 1 and 2.
		if (!name.empty() && (name == core_options::positional_name(positional)))
		{
			++positional;
			continue;
		}
		// The bare pointer is passed, not the shared one, so the Lua object does not keep the
		// entry alive; the options do.
		lua_bind::push_reference(L, entry.get());
		lua_setfield(L, -2, name.c_str());
	}
	return 1;
}

int options_slot_option(lua_State *L)
{
	emu_options &options = lua_bind::check_self<emu_options>(L, 1);
	std::string const name = string_argument(L, 2);
	lua_bind::push_reference(L, options.slot_option_by_name(name));
	return 1;
}

// One method both reads and writes: without an argument it returns the value in the Lua type of
// the entry's kind, with one it sets it. A nil counts as an argument and ends in the error for a
// wrong type.
int entry_value(lua_State *L)
{
	option_entry &entry = lua_bind::check_self<option_entry>(L, 1);
	if (lua_gettop(L) < 2)
	{
		char const *const text = entry.value();
		// Values are held as text and parsed on each read; a missing text reads as false, 0 or
		// 0.0. Base 0 takes the prefixes of C, so "0x10" is read as 16.
		switch (entry.type())
		{
		case core_options::kind_boolean:
			lua_pushboolean(L, text && (std::strtol(text, nullptr, 0) != 0));
			return 1;
		case core_options::kind_integer:
			lua_pushinteger(L, text ? std::strtoll(text, nullptr, 0) : 0);
			return 1;
		case core_options::kind_float:
			lua_pushnumber(L, text ? std::strtod(text, nullptr) : 0.0);
			return 1;
		case core_options::kind_end:
			return 0;
		default:
			return push_text_or_nil(L, text);
		}
	}

	std::string text;
	int const type = lua_type(L, 2);
	// The Lua type must match the entry's kind, without conversion between strings and numbers:
	// the string "5" is an error for an integer entry. A float goes through single precision and
	// six decimals, so 0.1 is stored as "0.100000".
	if ((type == LUA_TBOOLEAN) && (entry.type() == core_options::kind_boolean))
		text.assign(1, lua_toboolean(L, 2) ? '1' : '0');
	else if ((type == LUA_TNUMBER) && (entry.type() == core_options::kind_float))
		text = util::string_format("%f", float(lua_tonumber(L, 2)));
	else if ((type == LUA_TNUMBER) && (entry.type() == core_options::kind_integer))
		text = util::string_format("%d", std::int32_t(lua_bind::lenient_integer(L, 2)));
	else if ((type == LUA_TSTRING) && (entry.type() == core_options::kind_string))
		text = string_argument(L, 2);
	else
		return luaL_error(L, "Cannot set option to wrong type");

	// the entry validates the text and keeps its value when it refuses it
	try
	{
		// Only options_exception counts as a refusal, and it is dropped here. The script gets no
		// result in either case, so it has to read the value back to learn whether the text was
		// taken.
		entry.assign_with_priority(text, OPTION_PRIORITY_CMDLINE);
	}
	catch (options_exception const &)
	{
	}
	return 0;
}

// a range needs both ends given; an entry without one has empty texts
bool entry_range(option_entry &entry)
{
	// Tests the pointers as well as the texts, so a null end counts as not given. The three range
	// functions below all ask here and therefore agree with each other.
	char const *const minimum = entry.minimum();
	char const *const maximum = entry.maximum();
	return minimum && *minimum && maximum && *maximum;
}

int entry_description(lua_State *L) { return push_text_or_nil(L, lua_bind::check_self<option_entry>(L, 1).description()); }
int entry_default(lua_State *L) { return push_text_or_nil(L, lua_bind::check_self<option_entry>(L, 1).default_value()); }

// An entry with a minimum but no maximum reports neither end, the same as one without a range.
int entry_minimum(lua_State *L)
{
	option_entry &entry = lua_bind::check_self<option_entry>(L, 1);
	return push_text_or_nil(L, entry_range(entry) ? entry.minimum() : nullptr);
}

int entry_maximum(lua_State *L)
{
	option_entry &entry = lua_bind::check_self<option_entry>(L, 1);
	return push_text_or_nil(L, entry_range(entry) ? entry.maximum() : nullptr);
}

int entry_has_range(lua_State *L) { lua_pushboolean(L, entry_range(lua_bind::check_self<option_entry>(L, 1))); return 1; }

// Sets the slot's text and, when a third argument is given, its BIOS. An empty string counts as
// given and is assigned, while nil or nothing leaves the BIOS alone.
int slot_specify(lua_State *L)
{
	slot_option &slot = lua_bind::check_self<slot_option>(L, 1);
	std::string const text = string_argument(L, 2);
	bool const with_bios = !lua_isnoneornil(L, 3);
	std::string const bios = with_bios ? string_argument(L, 3) : std::string();
	std::string failure;
	try
	{
		// The text is specified before the BIOS. When assign_bios throws, specify has already run
		// and nothing here takes it back, though the script gets an error.
		slot.specify(text, true);
		if (with_bios)
			slot.assign_bios(bios);
	}
	catch (...)
	{
		// Only the text is kept here. The Lua error is raised after the handler has ended, so that
		// it does not jump out of a catch block while its exception is still being handled.
		failure = lua_bind::current_exception_text();
	}
	if (!failure.empty())
		lua_bind::raise_text(L, failure);
	return 0;
}

int slot_value(lua_State *L) { return push_text(L, lua_bind::check_self<slot_option>(L, 1).current_value()); }
int slot_specified_value(lua_State *L) { return push_text(L, lua_bind::check_self<slot_option>(L, 1).compose_text()); }
int slot_bios(lua_State *L) { return push_text(L, lua_bind::check_self<slot_option>(L, 1).bios()); }
int slot_default_card_software(lua_State *L) { return push_text(L, lua_bind::check_self<slot_option>(L, 1).default_card_software()); }


//**************************************************************************
//  SYSTEM RECORD
//**************************************************************************

game_driver const &driver_at(lua_State *L) { return lua_bind::check_self<game_driver>(L, 1); }

int driver_name(lua_State *L) { return push_text_or_nil(L, driver_at(L).name); }
int driver_description(lua_State *L) { return push_text_or_nil(L, driver_at(L).type.fullname); }
int driver_year(lua_State *L) { return push_text_or_nil(L, driver_at(L).year); }
int driver_manufacturer(lua_State *L) { return push_text_or_nil(L, driver_at(L).manufacturer); }
int driver_parent(lua_State *L) { return push_text_or_nil(L, driver_at(L).parent); }
int driver_source_file(lua_State *L) { return push_text_or_nil(L, driver_at(L).type.source); }

// The record writes "0" for no compatible system; scripts get that as nil, like a missing text.
int driver_compatible_with(lua_State *L)
{
	char const *const compatible = driver_at(L).compatible_with;
	return push_text_or_nil(L, (compatible && std::strcmp(compatible, "0")) ? compatible : nullptr);
}

// The low three bits of the flags hold the orientation. Four of the eight combinations have a
// name, and 1, 2, 4 and 7 are reported as undefined.
int driver_orientation(lua_State *L)
{
	switch (driver_at(L).flags & 0x7)
	{
	case 0: return push_text_or_nil(L, "rot0");
	case 5: return push_text_or_nil(L, "rot90");
	case 3: return push_text_or_nil(L, "rot180");
	case 6: return push_text_or_nil(L, "rot270");
	default: return push_text_or_nil(L, "undefined");
	}
}

// The mask takes the three bits above the orientation, so the cases are the numbers 1, 2 and 3
// shifted left by 3. Zero and the higher values count as other.
int driver_type(lua_State *L)
{
	switch (driver_at(L).flags & 0x38)
	{
	case 8: return push_text_or_nil(L, "arcade");
	case 16: return push_text_or_nil(L, "console");
	case 24: return push_text_or_nil(L, "computer");
	default: return push_text_or_nil(L, "other");
	}
}

// The bit is a template argument because a Lua C function takes no data of its own: every flag
// gets a plain function that the property table can point at.
template <u32 Flag>
int driver_flag(lua_State *L)
{
	lua_pushboolean(L, (driver_at(L).flags & Flag) != 0);
	return 1;
}

// Finds a system's record by name, or gives nil when there is none. A number is accepted too and
// turned into text, so a name made of digits can be passed without quotes.
int driver_find(lua_State *L)
{
	int const type = lua_type(L, 1);
	if ((type != LUA_TSTRING) && (type != LUA_TNUMBER))
		lua_bind::type_error(L, 1, "string");
	std::string const name = lua_bind::error_text(L, 1);
	// The constness is cast away below because push_reference takes a plain pointer. Scripts still
	// cannot change the record, as its type is registered with getters alone.
	int const index = system_list::find_index(name.c_str());
	if (index < 0)
		lua_pushnil(L);
	else
		lua_bind::push_reference(L, const_cast<game_driver *>(&system_list::driver(std::size_t(index))));
	return 1;
}


//**************************************************************************
//  DEVICE COLLECTIONS
//**************************************************************************

// which devices a collection holds, and as what scripts see them
enum class collection_kind { devices, palettes, screens, cassettes, images, slots };

// the object a device stands for in a collection of a kind, or null when
// the device is not one of its members
void *collection_element(collection_kind kind, device_t &device)
{
	// The void pointer must hold the address of exactly the type of the kind, since push_member
	// casts it back to that type and an interface's address can differ from its device's. A new
	// kind needs a case here, in collection_element_type and in push_member.
	switch (kind)
	{
	case collection_kind::devices:
		return &device;
	case collection_kind::palettes:
	{
		// The call both answers whether the device has the interface and fills in the pointer; the
		// images and slots below work the same way.
		device_palette_interface *palette = nullptr;
		return device.interface(palette) ? palette : nullptr;
	}
	case collection_kind::screens:
		return dynamic_cast<screen_device *>(&device);
	case collection_kind::cassettes:
		return dynamic_cast<cassette_image_device *>(&device);
	case collection_kind::images:
	{
		device_image_interface *image = nullptr;
		return device.interface(image) ? image : nullptr;
	}
	case collection_kind::slots:
	{
		device_slot_interface *slot = nullptr;
		return device.interface(slot) ? slot : nullptr;
	}
	}
	return nullptr;
}

// The type that collection_index_of expects of its argument. It must be the type
// collection_element returns for the same kind, or the two pointers could not be compared; plain
// devices take the default.
lua_bind::type_record const &collection_element_type(collection_kind kind)
{
	switch (kind)
	{
	case collection_kind::palettes: return lua_bind::type_of<device_palette_interface>();
	case collection_kind::screens: return lua_bind::type_of<screen_device>();
	case collection_kind::cassettes: return lua_bind::type_of<cassette_image_device>();
	case collection_kind::images: return lua_bind::type_of<device_image_interface>();
	case collection_kind::slots: return lua_bind::type_of<device_slot_interface>();
	default: return lua_bind::type_of<device_t>();
	}
}

// every member device at or below a root, in pre-order, to a maximum depth;
// devices of other kinds are passed through but not visited
struct device_collection
{
	// Not owned and not checked by the walk itself: collection_self has to find the machine alive
	// before this pointer is followed.
	device_t *root;
	// The root is at depth 0, so 0 means the root alone, 1 adds its children, and so on.
	int maxdepth;
	// Below zero means not counted yet. collection_size fills it in once and gives the same number
	// from then on.
	int count = -1;
	lua_bind::life_share life;
	collection_kind kind = collection_kind::devices;

	// the visitor returns true to stop
	template <typename Visitor>
	bool walk(Visitor &&visitor) const
	{
		// Says whether a visitor stopped the walk. Nothing is remembered between walks, so each
		// lookup by position starts again at the root.
		return walk_from(*root, 0, visitor);
	}

	void *element(device_t &device) const { return collection_element(kind, device); }

private:
	template <typename Visitor>
	bool walk_from(device_t &device, int depth, Visitor &visitor) const
	{
		// The device comes before its children, and this order defines the positions that at,
		// index_of, pairs and ipairs share. A true result passes up through all levels, so the
		// walk ends at once.
		if (element(device) && visitor(device))
			return true;
		// The depth limit applies to levels of the device tree and not to members found: a device
		// of another kind still uses up a level.
		if (depth < maxdepth)
			for (device_t *child = device.first_child(); child; child = child->next())
				if (walk_from(*child, depth + 1, visitor))
					return true;
		return false;
	}
};

// pushes the member as its kind's usertype; nil for none
void push_member(lua_State *L, device_collection const &c, device_t *device)
{
	// The device is tested again here, since collection_get finds it by tag without regard to its
	// kind. A tag that exists but names no member therefore gives nil.
	void *const element = device ? c.element(*device) : nullptr;
	if (!element)
	{
		lua_pushnil(L);
		return;
	}
	switch (c.kind)
	{
	case collection_kind::palettes: push_machine_object(L, static_cast<device_palette_interface *>(element)); break;
	case collection_kind::screens:
		push_machine_object(L, static_cast<screen_device *>(element));
		// Handing out a screen also tells the engine that a script consumes pixels. The same
		// screen taken from a collection of plain devices goes through the default case without
		// this call.
		engine_of(L).consume(consumer_kind::pixels);
		break;
	case collection_kind::cassettes: push_machine_object(L, static_cast<cassette_image_device *>(element)); break;
	case collection_kind::images: push_machine_object(L, static_cast<device_image_interface *>(element)); break;
	case collection_kind::slots: push_machine_object(L, static_cast<device_slot_interface *>(element)); break;
	default: push_machine_object(L, device); break;
	}
}

// The entry point of all methods of a collection. It must run before the root is used, as a script
// can hold the object longer than the machine lives.
device_collection &collection_self(lua_State *L)
{
	device_collection &c = lua_bind::check_self<device_collection>(L, 1);
	if (!c.life.alive())
		luaL_error(L, "object belongs to a machine that has ended");
	return c;
}

int collection_size(lua_State *L)
{
	device_collection &c = collection_self(L);
	if (c.count < 0)
	{
		int count = 0;
		// The visitor returns false for each member, so the walk covers the whole tree down to the
		// depth limit.
		c.walk([&count] (device_t &) { ++count; return false; });
		c.count = count;
	}
	lua_pushinteger(L, c.count);
	return 1;
}

int collection_empty(lua_State *L)
{
	// The size stays on the stack below the boolean; the return count of 1 hands only the top
	// value to the script.
	collection_size(L);
	lua_pushboolean(L, lua_tointeger(L, -1) == 0);
	return 1;
}

// Looks a member up by tag, relative to the root. The device is asked for directly, without a
// walk, so the collection's depth limit plays no part here.
int collection_get(lua_State *L)
{
	device_collection &c = collection_self(L);
	int const type = lua_type(L, 2);
	// A key of any other type gives nil and not an error, because this function also serves plain
	// indexing of the collection, where an absent key is nil.
	if ((type != LUA_TSTRING) && (type != LUA_TNUMBER))
	{
		lua_pushnil(L);
		return 1;
	}
	std::string const tag = lua_bind::error_text(L, 2);
	push_member(L, c, c.root->subdevice(tag));
	return 1;
}

// Positions count from 1. The visitor counts down and stops at zero, so position 3 goes 2, 1, 0
// and takes the third member. A position below 1 or past the last member gives nil.
int collection_at(lua_State *L)
{
	device_collection &c = collection_self(L);
	std::int64_t position = integer_argument(L, 2);
	device_t *found = nullptr;
	if (position >= 1)
		c.walk([&found, &position] (device_t &device) { if (--position == 0) { found = &device; return true; } return false; });
	push_member(L, c, found);
	return 1;
}

int collection_index_of(lua_State *L)
{
	device_collection &c = collection_self(L);
	// Asking for the kind's own type gives the same sort of pointer as collection_element, so the
	// addresses can be compared directly.
	void *const wanted = lua_bind::object_pointer(L, 2, collection_element_type(c.kind));
	int position = 0;
	// The visitor's return expression stores the comparison here and stops the walk with it. It is
	// needed because after a full walk without a match position holds the number of members.
	bool found = false;
	if (wanted)
		c.walk([&] (device_t &device) { ++position; return found = (c.element(device) == wanted); });
	if (found)
		lua_pushinteger(L, position);
	else
		lua_pushnil(L);
	return 1;
}

// the iterators step by position; upvalue 1 holds the next position
int collection_pairs_step(lua_State *L)
{
	// The machine is checked at every step, since it may end between two rounds of a loop.
	device_collection &c = collection_self(L);
	// The upvalue holds the position given last, 0 before the first step, so the first call looks
	// for member 1. The new position must be stored before the walk below, which counts this
	// variable down to zero.
	std::int64_t position = lua_tointeger(L, lua_upvalueindex(1)) + 1;
	lua_pushinteger(L, position);
	lua_replace(L, lua_upvalueindex(1));
	device_t *found = nullptr;
	c.walk([&found, &position] (device_t &device) { if (--position == 0) { found = &device; return true; } return false; });
	if (!found)
	{
		lua_pushnil(L);
		return 1;
	}
	// The key is the tag, but the step does not look at the key Lua passes in; the place in the
	// loop comes from the upvalue.
	lua_pushstring(L, found->tag());
	push_member(L, c, found);
	return 2;
}

// Returns the three values of Lua's generic for: step function, collection and initial key. Each
// call makes a closure with its own counter, so nested loops over one collection do not disturb
// each other. The check comes first so that an ended machine is reported here and not in the loop.
int collection_pairs(lua_State *L)
{
	collection_self(L);
	lua_pushinteger(L, 0);
	lua_pushcclosure(L, &collection_pairs_step, 1);
	lua_pushvalue(L, 1);
	lua_pushnil(L);
	return 3;
}

int collection_ipairs_step(lua_State *L)
{
	device_collection &c = collection_self(L);
	// Kept apart from position, which the walk counts down to zero: this is the number pushed as
	// the key. Unlike pairs, the step keeps no state and works from the key it is given.
	std::int64_t const next = lua_bind::next_position(L, 2);
	std::int64_t position = next;
	device_t *found = nullptr;
	if (position > 0)
		c.walk([&found, &position] (device_t &device) { if (--position == 0) { found = &device; return true; } return false; });
	if (!found)
	{
		lua_pushnil(L);
		return 1;
	}
	lua_pushinteger(L, next);
	push_member(L, c, found);
	return 2;
}

int collection_ipairs(lua_State *L)
{
	collection_self(L);
	return lua_bind::iterate_positions(L, &collection_ipairs_step);
}

using lua_bind::collection_modify;

// The six names from find to erase share one function, since a collection only views the device
// tree and has nothing of its own to change. The null pair ends the table.
luaL_Reg const collection_methods[] = {
	{ "at", &collection_at }, { "get", &collection_get }, { "index_of", &collection_index_of },
	{ "size", &collection_size }, { "empty", &collection_empty }, { "pairs", &collection_pairs }, { "ipairs", &collection_ipairs },
	{ "find", &collection_modify }, { "set", &collection_modify }, { "add", &collection_modify },
	{ "insert", &collection_modify }, { "clear", &collection_modify }, { "erase", &collection_modify },
	{ nullptr, nullptr } };

// The fields are filled by position, so this list must follow the order of the struct's members.
// The count starts at -1, and the share of the machine's life is taken now, together with the root
// pointer.
void push_collection(lua_State *L, device_t &root, int maxdepth, collection_kind kind = collection_kind::devices)
{
	lua_bind::push_value(L, device_collection{ &root, maxdepth, -1, engine_of(L).machine_life(), kind });
}

// Makes a collection below any device, with the depth as an optional second argument. The default
// of 255 is the depth that the machine's own collections use.
template <collection_kind Kind>
int enumerator(lua_State *L)
{
	device_t &root = lua_bind::check_self<device_t>(L, 1);
	int maxdepth = 255;
	if (lua_gettop(L) >= 2)
		maxdepth = int(lua_bind::convert<std::int32_t>::get(L, 2));
	push_collection(L, root, maxdepth, Kind);
	return 1;
}


//**************************************************************************
//  MACHINE
//**************************************************************************

running_machine &machine_at(lua_State *L) { return lua_bind::check_self<running_machine>(L, 1); }

int machine_exit(lua_State *L)
{
	// the terminal is put back at once: what is printed until the machine
	// has ended comes out in the terminal's own mode
	lua_linenoise_restore_terminal();
	machine_at(L).request_exit();
	return 0;
}
int machine_hard_reset(lua_State *L) { machine_at(L).request_hard_reset(); return 0; }
int machine_soft_reset(lua_State *L) { machine_at(L).request_soft_reset(); return 0; }
// The machine is taken in a statement of its own so that self is checked before the name is read.
int machine_save(lua_State *L) { running_machine &m = machine_at(L); m.request_state_save(string_argument(L, 2)); return 0; }
int machine_load(lua_State *L) { running_machine &m = machine_at(L); m.request_state_load(string_argument(L, 2)); return 0; }

// Returns the whole state as a Lua string, or raises an error with the reason. The machine is
// asked first whether a state can be taken at this moment; an empty text means that it can.
int machine_buffer_save(lua_State *L)
{
	running_machine &machine = machine_at(L);
	if (std::string const refusal = machine.immediate_state_refusal(false); !refusal.empty())
		return luaL_error(L, "buffer_save: %s", refusal.c_str());
	// as large as the state the moment needs, as a file's
	memory_snapshot snapshot(machine.save());
	if (state_result const result = snapshot.capture(); result != state_result::ok)
		return luaL_error(L, "buffer_save: %s", machine.state_failure_reason(result, false).c_str());
	// The state is binary, so its length is passed; a copy up to the first zero byte would cut it.
	// Lua's copy outlives the snapshot, which ends with this function.
	lua_pushlstring(L, snapshot.stream().contents().data(), std::size_t(snapshot.size()));
	return 1;
}

// Restores a state from such a string. It returns true, and every refusal is an error with its
// reason, so a script need not test for false.
int machine_buffer_load(lua_State *L)
{
	running_machine &machine = machine_at(L);
	// The type is tested first because lua_tolstring would turn a number into text, which would
	// then be read as a state.
	if (lua_type(L, 2) != LUA_TSTRING)
		lua_bind::type_error(L, 2, "string");
	if (std::string const refusal = machine.immediate_state_refusal(true); !refusal.empty())
		return luaL_error(L, "buffer_load: %s", refusal.c_str());
	std::size_t length = 0;
	// Points into Lua's own string; the argument stays on the stack during the read and keeps it
	// alive.
	char const *const data = lua_tolstring(L, 2, &length);
	// a refused state says why, as a refused state file's line does
	if (state_result const result = machine.save().read_buffer_span(data, length); result != state_result::ok)
		return luaL_error(L, "buffer_load: %s", machine.state_failure_reason(result, true).c_str());
	lua_pushboolean(L, 1);
	return 1;
}

int machine_popmessage(lua_State *L)
{
	running_machine &machine = machine_at(L);
	// Nil or no argument takes the message away. A text is passed as the value of "%s" and not as
	// the format, so percent signs in it are shown as they stand; the log function below does the
	// same.
	if (lua_isnoneornil(L, 2))
		machine.clear_popup_message();
	else
		machine.show_popup_message("%s", string_argument(L, 2));
	return 0;
}

int machine_logerror(lua_State *L)
{
	running_machine &machine = machine_at(L);
	std::string const text = string_argument(L, 2);
	machine.logerror("[luaengine] %s\n", text);
	return 0;
}

int machine_time(lua_State *L) { return push_time(L, machine_at(L).time()); }
int machine_system(lua_State *L) { lua_bind::push_reference(L, const_cast<game_driver *>(&machine_at(L).system())); return 1; }
int machine_options(lua_State *L) { push_machine_object(L, &machine_at(L).options()); return 1; }
int machine_samplerate(lua_State *L) { lua_pushinteger(L, machine_at(L).sample_rate()); return 1; }
int machine_paused(lua_State *L) { lua_pushboolean(L, machine_at(L).paused()); return 1; }
int machine_exit_pending(lua_State *L) { lua_pushboolean(L, machine_at(L).exit_pending()); return 1; }
int machine_hard_reset_pending(lua_State *L) { lua_pushboolean(L, machine_at(L).hard_reset_pending()); return 1; }
// Each read of the property makes a new collection from the root device, with nothing counted yet.
// A script that asks for the size again and again does better to keep the object.
template <collection_kind Kind>
int machine_collection(lua_State *L) { push_collection(L, machine_at(L).root_device(), 255, Kind); return 1; }


//**************************************************************************
//  DEVICES
//**************************************************************************

device_t &device_at(lua_State *L) { return lua_bind::check_self<device_t>(L, 1); }

int device_text(lua_State *L)
{
	device_t &device = device_at(L);
	// Gives the short name with the tag in parentheses, as in ram(:ram).
	lua_pushfstring(L, "%s(%s)", device.type_shortname(), device.tag());
	return 1;
}

int device_subtag(lua_State *L)
{
	device_t &device = device_at(L);
	return push_text(L, device.expand_subtag(string_argument(L, 2)));
}

// The tag is resolved against the owner, as siblings are the owner's children. The root device has
// no owner, so there the tag comes back unchanged.
int device_siblingtag(lua_State *L)
{
	device_t &device = device_at(L);
	std::string const tag = string_argument(L, 2);
	return push_text(L, device.owner() ? device.owner()->expand_subtag(tag) : tag);
}

int device_subdevice(lua_State *L)
{
	device_t &device = device_at(L);
	push_machine_object(L, device.subdevice(string_argument(L, 2)));
	return 1;
}

// Finds a device next to this one. An empty tag means the device itself, which needs no owner.
int device_siblingdevice(lua_State *L)
{
	device_t &device = device_at(L);
	std::string tag = string_argument(L, 2);
	device_t *found = nullptr;
	if (tag.empty())
	{
		found = &device;
	}
	else
	{
		// One leading caret is dropped because the search already starts at the owner: "^x" finds
		// the same device as "x", and "^" alone leaves an empty tag that stands for the owner.
		if (tag[0] == '^')
			tag.erase(0, 1);
		device_t *base = device.owner();
		// The root has no owner to search from, so there only a tag that begins with a colon is
		// looked up, starting at the root itself. For other tags found stays null.
		if (!base && !tag.empty() && (tag[0] == ':'))
			base = &device;
		if (base)
			found = tag.empty() ? base : base->subdevice(tag);
	}
	push_machine_object(L, found);
	return 1;
}

// The name is completed with the device's own tag before the lookup, as the machine keeps the
// parameters of all devices in one place.
int device_parameter(lua_State *L)
{
	device_t &device = device_at(L);
	std::string const tag = device.expand_subtag(string_argument(L, 2));
	return push_text(L, engine_of(L).machine(L).parameters().value_of(tag));
}

int device_tag(lua_State *L) { return push_text_or_nil(L, device_at(L).tag()); }
int device_basetag(lua_State *L) { return push_text_or_nil(L, device_at(L).basetag()); }
int device_name(lua_State *L) { return push_text_or_nil(L, device_at(L).name()); }
int device_shortname(lua_State *L) { return push_text_or_nil(L, device_at(L).type_shortname()); }
int device_owner(lua_State *L) { push_machine_object(L, device_at(L).owner()); return 1; }
int device_configured(lua_State *L) { lua_pushboolean(L, device_at(L).configured()); return 1; }
int device_started(lua_State *L) { lua_pushboolean(L, device_at(L).started()); return 1; }

// Builds a table of register objects keyed by symbol. They are objects and not numbers, so one
// that a script keeps reads the current value on each use. A device without the state interface
// gives an empty table.
int device_state(lua_State *L)
{
	device_t &device = device_at(L);
	lua_newtable(L);
	device_state_interface *state = nullptr;
	if (device.interface(state))
		for (std::unique_ptr<device_state_entry> const &entry : state->state_entries())
		{
			push_machine_object(L, entry.get());
			lua_setfield(L, -2, entry->symbol().c_str());
		}
	return 1;
}

int device_items(lua_State *L)
{
	device_t &device = device_at(L);
	save_state_registry &registry = engine_of(L).machine(L).save();
	std::string_view const tag = device.tag();
	lua_newtable(L);
	for (int index = 0; ; ++index)
	{
		// Indices run without gaps from 0, and the first one without an item ends the loop.
		std::optional<save_state_item_info> const info = registry.item_at(index);
		if (!info)
			break;
		std::string_view const name = info->name;
		std::size_t const slash = name.find('/');
		if (slash == std::string_view::npos)
			continue;
		std::string_view const rest = name.substr(slash + 1);
		// the tag must end where the name's next part begins
		if (!rest.starts_with(tag) || (rest.size() <= tag.size()) || (rest[tag.size()] != '/'))
			continue;
		std::string_view const key = rest.substr(tag.size() + 1);
		lua_pushinteger(L, index);
		// The view is copied into a string because lua_setfield wants a terminated text, which a
		// view does not promise.
		lua_setfield(L, -2, std::string(key).c_str());
	}
	return 1;
}

int device_roms(lua_State *L)
{
	device_t &device = device_at(L);
	lua_newtable(L);
	for (rom_entry const &entry : device.rom_entries())
	{
		// An entry without a name has no key to be stored under. Of several entries with one name
		// the last stays, as each replaces the one before.
		if (entry.name().empty())
			continue;
		lua_bind::push_value(L, entry);
		lua_setfield(L, -2, entry.name().c_str());
	}
	return 1;
}

// state registers: found again by index on every use, and read and written
// through the entry as the debugger's views do (a register's entry holds
// its live value, so a read makes no device settle anything for a save)
device_state_entry const *live_entry(lua_State *L, device_state_entry &entry)
{
	// The result can be null when the index is no longer found: state_value then gives 0 and
	// state_set_value does nothing.
	return entry.owner().state_find_entry(entry.index());
}

int state_name(lua_State *L) { return push_text(L, lua_bind::check_self<device_state_entry>(L, 1).symbol()); }
int state_is_visible(lua_State *L) { lua_pushboolean(L, lua_bind::check_self<device_state_entry>(L, 1).visible()); return 1; }
int state_is_divider(lua_State *L) { lua_pushboolean(L, lua_bind::check_self<device_state_entry>(L, 1).divider()); return 1; }

int state_value(lua_State *L)
{
	device_state_entry &entry = lua_bind::check_self<device_state_entry>(L, 1);
	device_state_entry const *const live = live_entry(L, entry);
	lua_bind::convert<u64>::push(L, live ? live->current_value() : 0);
	return 1;
}

int state_set_value(lua_State *L)
{
	device_state_entry &entry = lua_bind::check_self<device_state_entry>(L, 1);
	// A property's setter is called with the object, the property's name and the value, so the
	// value is the third argument; the two cassette setters read theirs there too.
	std::int64_t const value = integer_argument(L, 3);
	if (device_state_entry const *const live = live_entry(L, entry))
		live->assign_value(u64(value));
	return 0;
}

rom_entry const &rom_at(lua_State *L) { return lua_bind::check_self<rom_entry>(L, 1); }
int rom_name(lua_State *L) { return push_text(L, rom_at(L).name()); }
int rom_hashdata(lua_State *L) { return push_text(L, rom_at(L).hashdata()); }
int rom_offset(lua_State *L) { lua_pushinteger(L, rom_at(L).offset()); return 1; }
int rom_length(lua_State *L) { lua_pushinteger(L, rom_at(L).length()); return 1; }
int rom_flags(lua_State *L) { lua_pushinteger(L, rom_at(L).flags()); return 1; }

//**************************************************************************
//  MEDIA AND SLOTS
//**************************************************************************

cassette_image_device &cassette_at(lua_State *L) { return lua_bind::check_self<cassette_image_device>(L, 1); }

// Stop, play and record pass the same mask and differ only in the state, so each of them takes the
// place of the one before.
int cassette_stop(lua_State *L) { cassette_at(L).set_state_bits(CASSETTE_STOPPED, CASSETTE_MASK_UISTATE); return 0; }
int cassette_play(lua_State *L) { cassette_at(L).set_state_bits(CASSETTE_PLAY, CASSETTE_MASK_UISTATE); return 0; }
int cassette_record(lua_State *L) { cassette_at(L).set_state_bits(CASSETTE_RECORD, CASSETTE_MASK_UISTATE); return 0; }
int cassette_forward(lua_State *L) { cassette_at(L).go_forward(); return 0; }
int cassette_reverse(lua_State *L) { cassette_at(L).go_reverse(); return 0; }

// the origin is "cur" or "end"; any other word is the start of the tape
int cassette_seek(lua_State *L)
{
	cassette_image_device &cassette = cassette_at(L);
	double const time = lua_bind::convert<double>::get(L, 2);
	std::string const whence = string_argument(L, 3);
	// The numbers are those of the usual SEEK_SET, SEEK_CUR and SEEK_END: 0 for the start, 1 for
	// the current position and 2 for the end.
	int const origin = (whence == "cur") ? 1 : (whence == "end") ? 2 : 0;
	// A deck without a tape ignores the request without an error, though the arguments have been
	// read by then.
	if (cassette.exists())
		cassette.seek(time, origin);
	return 0;
}

int cassette_is_stopped(lua_State *L) { lua_pushboolean(L, cassette_at(L).is_stopped()); return 1; }
int cassette_is_playing(lua_State *L) { lua_pushboolean(L, cassette_at(L).is_playing()); return 1; }
int cassette_is_recording(lua_State *L) { lua_pushboolean(L, cassette_at(L).is_recording()); return 1; }
int cassette_motor(lua_State *L) { lua_pushboolean(L, cassette_at(L).motor_on()); return 1; }
int cassette_speaker(lua_State *L) { lua_pushboolean(L, cassette_at(L).speaker_on()); return 1; }
int cassette_position(lua_State *L) { lua_pushnumber(L, cassette_at(L).position()); return 1; }

int cassette_set_motor(lua_State *L)
{
	cassette_image_device &cassette = cassette_at(L);
	cassette.set_motor(lua_bind::convert<bool>::get(L, 3));
	return 0;
}

int cassette_set_speaker(lua_State *L)
{
	cassette_image_device &cassette = cassette_at(L);
	cassette.set_speaker(lua_bind::convert<bool>::get(L, 3));
	return 0;
}

int cassette_length(lua_State *L)
{
	cassette_image_device &cassette = cassette_at(L);
	// Without a tape the length is 0.0, and the deck is not asked for it.
	lua_pushnumber(L, cassette.exists() ? cassette.tape_length() : 0.0);
	return 1;
}

device_image_interface &image_at(lua_State *L) { return lua_bind::check_self<device_image_interface>(L, 1); }

// Turns the result code into the word scripts compare with: 0 is "pass", 1 is "fail" and any other
// number is "invalid".
int push_load_result(lua_State *L, int result)
{
	lua_pushstring(L, (result == 0) ? "pass" : (result == 1) ? "fail" : "invalid");
	return 1;
}

// an emulator failure while mounting becomes the script's error
template <typename Operation>
int image_operation(lua_State *L, Operation &&operation)
{
	// Shared by load, load_software and create, which differ only in the call they pass in. The
	// image and the name are read before the try block, so its handler sees failures of the
	// operation alone.
	device_image_interface &image = image_at(L);
	std::string const name = string_argument(L, 2);
	int result = 0;
	std::string failure;
	try
	{
		result = int(operation(image, name));
	}
	catch (...)
	{
		failure = lua_bind::current_exception_text();
	}
	// The error is raised outside the handler, as in slot_specify, and before the result is looked
	// at, which still has its initial 0 after a failure. The text goes in through "%s" because it
	// may contain percent signs.
	if (!failure.empty())
		return luaL_error(L, "%s", failure.c_str());
	return push_load_result(L, result);
}

int image_load(lua_State *L) { return image_operation(L, [] (device_image_interface &i, std::string const &n) { return i.load(n); }); }
int image_load_software(lua_State *L) { return image_operation(L, [] (device_image_interface &i, std::string const &n) { return i.load_software(n); }); }
int image_create(lua_State *L) { return image_operation(L, [] (device_image_interface &i, std::string const &n) { return i.create(n); }); }
int image_unload(lua_State *L) { image_at(L).unload(); return 0; }
int image_display(lua_State *L) { return push_text(L, image_at(L).call_display()); }

int image_is_readable(lua_State *L) { lua_pushboolean(L, image_at(L).is_readable()); return 1; }
int image_is_writeable(lua_State *L) { lua_pushboolean(L, image_at(L).is_writeable()); return 1; }
int image_is_creatable(lua_State *L) { lua_pushboolean(L, image_at(L).is_creatable()); return 1; }
int image_must_be_loaded(lua_State *L) { lua_pushboolean(L, image_at(L).must_be_loaded()); return 1; }
int image_is_reset_on_load(lua_State *L) { lua_pushboolean(L, image_at(L).is_reset_on_load()); return 1; }
int image_type_name(lua_State *L) { return push_text_or_nil(L, image_at(L).image_type_name()); }
int image_instance_name(lua_State *L) { return push_text(L, image_at(L).instance_name()); }
int image_brief_instance_name(lua_State *L) { return push_text(L, image_at(L).brief_instance_name()); }
int image_exists(lua_State *L) { lua_pushboolean(L, image_at(L).exists()); return 1; }
int image_readonly(lua_State *L) { lua_pushboolean(L, image_at(L).is_readonly()); return 1; }
int image_crc(lua_State *L) { lua_pushinteger(L, image_at(L).crc()); return 1; }
int image_through_softlist(lua_State *L) { lua_pushboolean(L, image_at(L).loaded_through_softlist()); return 1; }
int image_software_list_name(lua_State *L) { return push_text(L, image_at(L).software_list_name()); }
int image_device(lua_State *L) { push_machine_object(L, &image_at(L).device()); return 1; }

int image_filename(lua_State *L)
{
	device_image_interface &image = image_at(L);
	// Without a mounted image scripts get nil and not an empty string.
	if (!image.exists())
	{
		lua_pushnil(L);
		return 1;
	}
	return push_text(L, image.filename());
}

// The getter is a template argument, so the four software properties of an image share this body.
// All of them are nil when there is no software item, for example with no image from a software
// list.
template <std::string const &(software_item::*Field)() const>
int image_software_text(lua_State *L)
{
	software_item const *const item = image_at(L).loaded_software_item();
	if (!item)
	{
		lua_pushnil(L);
		return 1;
	}
	return push_text(L, (item->*Field)());
}

image_device_format &format_at(lua_State *L) { return lua_bind::check_self<image_device_format>(L, 1); }
int format_name(lua_State *L) { return push_text(L, format_at(L).name()); }
int format_description(lua_State *L) { return push_text(L, format_at(L).description()); }
int format_option_spec(lua_State *L) { return push_text(L, format_at(L).optspec()); }

int format_extensions(lua_State *L)
{
	image_device_format &format = format_at(L);
	// The table is created with room for all extensions, and they are stored from position 1 on,
	// as Lua's sequences expect.
	lua_createtable(L, int(format.extensions().size()), 0);
	int position = 0;
	for (std::string const &extension : format.extensions())
	{
		push_text(L, extension);
		lua_rawseti(L, -2, ++position);
	}
	return 1;
}

device_slot_interface &slot_at(lua_State *L) { return lua_bind::check_self<device_slot_interface>(L, 1); }
int slot_fixed(lua_State *L) { lua_pushboolean(L, slot_at(L).fixed()); return 1; }
// A fixed slot answers false even when its option list has selectable cards, because the card
// cannot be exchanged.
int slot_has_selectable(lua_State *L) { device_slot_interface &s = slot_at(L); lua_pushboolean(L, !s.fixed() && s.has_selectable_options()); return 1; }
int slot_default_option(lua_State *L) { return push_text_or_nil(L, slot_at(L).default_option()); }
int slot_device(lua_State *L) { push_machine_object(L, &slot_at(L).device()); return 1; }

using card_option = device_slot_interface::slot_option;
card_option &card_at(lua_State *L) { return lua_bind::check_self<card_option>(L, 1); }
int card_name(lua_State *L) { return push_text_or_nil(L, card_at(L).name()); }
int card_fullname(lua_State *L) { return push_text_or_nil(L, card_at(L).devtype().fullname); }
int card_shortname(lua_State *L) { return push_text_or_nil(L, card_at(L).devtype().shortname); }
int card_selectable(lua_State *L) { lua_pushboolean(L, card_at(L).selectable()); return 1; }
int card_default_bios(lua_State *L) { return push_text_or_nil(L, card_at(L).default_bios()); }
int card_clock(lua_State *L) { lua_pushinteger(L, card_at(L).clock()); return 1; }

// a read-only view of an image's formats or of a slot's cards, by name and
// by position; the lists do not change once the machine is configured
struct named_list
{
	// Exactly one of image and slot is set, by image_formatlist or slot_options. The methods take
	// a null image to mean that slot is valid, so a list with neither must not be used.
	device_image_interface *image = nullptr;
	device_slot_interface *slot = nullptr;
	lua_bind::life_share life;

	std::size_t size() const { return image ? image->formats().size() : slot->option_list().size(); }

	// the name and object at a position from 0; false past the end
	template <typename Visitor>
	bool visit(std::size_t position, Visitor &&visitor) const
	{
		// Formats can be reached directly by index, and positions follow the order in which the
		// image holds them.
		if (image)
		{
			if (position >= image->formats().size())
				return false;
			visitor(image->formats()[position]->name(), image->formats()[position].get());
			return true;
		}
		// The cards are reached by stepping an iterator from the beginning, so a visit takes
		// longer the higher the position. The test for the end in the loop stops it there for any
		// position too large.
		auto it = slot->option_list().begin();
		for (std::size_t n = 0; (n < position) && (it != slot->option_list().end()); ++n)
			++it;
		if (it == slot->option_list().end())
			return false;
		visitor(it->first, it->second.get());
		return true;
	}

	// The object must come from this same list, because the cast trusts the kind of the list. The
	// share of the machine's life goes with it, so a format or card that a script keeps is tied to
	// that life as the list is.
	void push(lua_State *L, void *object) const
	{
		if (image)
			lua_bind::push_reference(L, static_cast<image_device_format *>(object), life);
		else
			lua_bind::push_reference(L, static_cast<card_option *>(object), life);
	}
};

// The check comes before image or slot is followed; both are bare pointers into the machine.
named_list &list_self(lua_State *L)
{
	named_list &l = lua_bind::check_self<named_list>(L, 1);
	if (!l.life.alive())
		luaL_error(L, "object belongs to a machine that has ended");
	return l;
}

int list_size(lua_State *L) { lua_pushinteger(L, lua_Integer(list_self(L).size())); return 1; }
int list_empty(lua_State *L) { lua_pushboolean(L, list_self(L).size() == 0); return 1; }

int list_get(lua_State *L)
{
	named_list &l = list_self(L);
	int const type = lua_type(L, 2);
	if ((type != LUA_TSTRING) && (type != LUA_TNUMBER))
	{
		lua_pushnil(L);
		return 1;
	}
	std::string const key = lua_bind::error_text(L, 2);
	if (l.slot)
	{
		// Cards are stored by name, so their container finds them itself; formats have no such
		// index and are searched one by one below.
		auto const found = l.slot->option_list().find(key);
		l.push(L, (found != l.slot->option_list().end()) ? found->second.get() : nullptr);
		return 1;
	}
	void *found = nullptr;
	// The loop ends with the first format of that name or when visit reports the end of the list.
	// With no match a null pointer is pushed.
	for (std::size_t n = 0; !found && l.visit(n, [&] (std::string const &name, void *object) { if (name == key) found = object; }); ++n) { }
	l.push(L, found);
	return 1;
}

int list_at(lua_State *L)
{
	named_list &l = list_self(L);
	std::int64_t const position = integer_argument(L, 2);
	void *found = nullptr;
	// Positions count from 1 and visit from 0. The guard keeps 0 and negative numbers from
	// becoming huge unsigned ones through the subtraction and the cast.
	if (position >= 1)
		l.visit(std::size_t(position - 1), [&found] (std::string const &, void *object) { found = object; });
	l.push(L, found);
	return 1;
}

int list_index_of(lua_State *L)
{
	named_list &l = list_self(L);
	void *const wanted = l.image
			? lua_bind::object_pointer(L, 2, lua_bind::type_of<image_device_format>())
			: lua_bind::object_pointer(L, 2, lua_bind::type_of<card_option>());
	bool found = false;
	std::size_t n = 0;
	// The search stops before n is increased on a match, so n is the match's position from 0 and
	// the script gets n + 1. An argument that is no object of the list's type gives nil.
	if (wanted)
		for ( ; l.visit(n, [&] (std::string const &, void *object) { found = (object == wanted); }) && !found; ++n) { }
	if (found)
		lua_pushinteger(L, lua_Integer(n + 1));
	else
		lua_pushnil(L);
	return 1;
}

// upvalue 1 holds the next position from 0; with names as keys
int list_pairs_step(lua_State *L)
{
	named_list &l = list_self(L);
	// Here the upvalue holds the position to visit now, from 0, and the one after it is stored
	// back before the visit.
	std::size_t const position = std::size_t(lua_tointeger(L, lua_upvalueindex(1)));
	lua_pushinteger(L, lua_Integer(position + 1));
	lua_replace(L, lua_upvalueindex(1));
	// The visitor pushes name and object itself. Past the end it is not called, so the nil stands
	// alone and ends the loop.
	if (!l.visit(position, [&] (std::string const &name, void *object) { push_text(L, name); l.push(L, object); }))
	{
		lua_pushnil(L);
		return 1;
	}
	return 2;
}

int list_pairs(lua_State *L)
{
	list_self(L);
	lua_pushinteger(L, 0);
	lua_pushcclosure(L, &list_pairs_step, 1);
	lua_pushvalue(L, 1);
	lua_pushnil(L);
	return 3;
}

int list_ipairs_step(lua_State *L)
{
	named_list &l = list_self(L);
	// The previous key counts from 1 and is therefore also the next element's position from 0:
	// after key 2 visit(2) takes the third element, which gets the key 3.
	std::int64_t const previous = luaL_checkinteger(L, 2);
	if ((previous < 0) || !l.visit(std::size_t(previous), [&] (std::string const &, void *object) { lua_pushinteger(L, previous + 1); l.push(L, object); }))
	{
		lua_pushnil(L);
		return 1;
	}
	return 2;
}

int list_ipairs(lua_State *L)
{
	list_self(L);
	return lua_bind::iterate_positions(L, &list_ipairs_step);
}

// Carries the same names as collection_methods, so that scripts can treat both sorts of list
// alike.
luaL_Reg const list_methods[] = {
	{ "at", &list_at }, { "get", &list_get }, { "index_of", &list_index_of },
	{ "size", &list_size }, { "empty", &list_empty }, { "pairs", &list_pairs }, { "ipairs", &list_ipairs },
	{ "find", &collection_modify }, { "set", &collection_modify }, { "add", &collection_modify },
	{ "insert", &collection_modify }, { "clear", &collection_modify }, { "erase", &collection_modify },
	{ nullptr, nullptr } };

int image_formatlist(lua_State *L)
{
	lua_bind::push_value(L, named_list{ &image_at(L), nullptr, engine_of(L).machine_life() });
	return 1;
}

int slot_options(lua_State *L)
{
	lua_bind::push_value(L, named_list{ nullptr, &slot_at(L), engine_of(L).machine_life() });
	return 1;
}

// driver_find and the enumerators of the running machine's devices
void register_finders(lua_State *L, int emu)
{
	// The index of the emu table must be absolute: each function is pushed before it is stored, so
	// an index counted from the top would no longer mean the table.
	lua_pushcfunction(L, &driver_find);
	lua_setfield(L, emu, "driver_find");
	struct { char const *name; lua_CFunction function; } const enumerators[] = {
		{ "device_enumerator", &enumerator<collection_kind::devices> },
		{ "palette_enumerator", &enumerator<collection_kind::palettes> },
		{ "screen_enumerator", &enumerator<collection_kind::screens> },
		{ "cassette_enumerator", &enumerator<collection_kind::cassettes> },
		{ "image_enumerator", &enumerator<collection_kind::images> },
		{ "slot_enumerator", &enumerator<collection_kind::slots> } };
	for (auto const &e : enumerators)
	{
		lua_pushcfunction(L, e.function);
		lua_setfield(L, emu, e.name);
	}
}

// emu.attotime and emu.item, the two types scripts make themselves
void register_time_and_items(lua_State *L, int emu)
{
	lua_bind::usertype(L, lua_bind::type_of<attotime>(), "attotime")
			.constructor(&time_new)
			.statics("from_double", &time_from_double)
			.statics("from_ticks", &time_from_ticks)
			.statics("from_seconds", &time_from_seconds)
			.statics("from_msec", &time_from_msec)
			.statics("from_usec", &time_from_usec)
			.statics("from_nsec", &time_from_nsec)
			.method("as_double", &time_as_double)
			.method("as_hz", &time_as_hz)
			.method("as_khz", &time_as_khz)
			.method("as_mhz", &time_as_mhz)
			.method("as_ticks", &time_as_ticks)
			.property("is_zero", &time_is_zero)
			.property("is_never", &time_is_never)
			.property("attoseconds", &time_attoseconds)
			.property("seconds", &time_seconds)
			.property("msec", &time_msec)
			.property("usec", &time_usec)
			.property("nsec", &time_nsec)
			.meta("__tostring", &time_text)
			.meta("__add", &time_add)
			.meta("__sub", &time_subtract)
			.meta("__mul", &time_multiply)
			.meta("__div", &time_divide)
			.store_in(emu);
	// "new" without arguments is zero
	lua_getfield(L, emu, "attotime");
	// The type must be stored in emu before this step, which fetches its table again to set the
	// entry. time_zero reads no arguments; the forms that take some belong to time_new, the
	// registered constructor.
	lua_pushcfunction(L, &time_zero);
	lua_setfield(L, -2, "new");
	lua_pop(L, 1);

	lua_bind::usertype(L, lua_bind::type_of<save_item>(), "item")
			.constructor(&item_new)
			.property("size", &item_size)
			.property("count", &item_count)
			.method("read", &item_read)
			.method("read_block", &item_read_block)
			.method("write", &item_write)
			.store_in(emu);
}

// the options and their entries, the slot options among them
void register_option_types(lua_State *L)
{
	// These types have no constructor and go to the registry instead of the emu table: scripts
	// meet them only as objects handed out by the bindings.
	lua_bind::usertype(L, lua_bind::type_of<core_options>(), "core_options")
			.method("help", &options_help)
			.method("command", &options_command)
			.property("entries", &options_entries)
			.store_in_registry();
	// The base declaration is what lets the inherited functions work, as they check self for
	// core_options and would otherwise be given another type. The base type is registered first.
	lua_bind::usertype(L, lua_bind::type_of<emu_options>(), "emu_options")
			.base<core_options, emu_options>()
			.method("help", &options_help)
			.method("command", &options_command)
			.property("entries", &options_entries)
			.method("slot_option", &options_slot_option)
			.store_in_registry();
	lua_bind::usertype(L, lua_bind::type_of<slot_option>(), "slot_option")
			.method("specify", &slot_specify)
			.property("value", &slot_value)
			.property("specified_value", &slot_specified_value)
			.property("bios", &slot_bios)
			.property("default_card_software", &slot_default_card_software)
			.store_in_registry();
	// The value is a method and not a property because the number of arguments decides between
	// reading and writing.
	lua_bind::usertype(L, lua_bind::type_of<option_entry>(), "core_options_entry")
			.method("value", &entry_value)
			.method("description", &entry_description)
			.method("default_value", &entry_default)
			.method("minimum", &entry_minimum)
			.method("maximum", &entry_maximum)
			.method("has_range", &entry_has_range)
			.store_in_registry();
}

// the running machine and its system's driver
void register_machine_types(lua_State *L)
{
	// All properties here have getters alone, so a script changes the machine through the methods.
	lua_bind::usertype(L, lua_bind::type_of<running_machine>(), "machine")
			.method("exit", &machine_exit)
			.method("hard_reset", &machine_hard_reset)
			.method("soft_reset", &machine_soft_reset)
			.method("save", &machine_save)
			.method("load", &machine_load)
			.method("buffer_save", &machine_buffer_save)
			.method("buffer_load", &machine_buffer_load)
			.method("popmessage", &machine_popmessage)
			.method("logerror", &machine_logerror)
			.property("time", &machine_time)
			.property("system", &machine_system)
			.property("debugger", &lua_api::machine_debugger)
			.property("options", &machine_options)
			.property("samplerate", &machine_samplerate)
			.property("paused", &machine_paused)
			.property("exit_pending", &machine_exit_pending)
			.property("hard_reset_pending", &machine_hard_reset_pending)
			.property("devices", &machine_collection<collection_kind::devices>)
			.property("memory", &lua_api::machine_memory)
			.property("ioport", &lua_api::machine_ioport)
			.property("input", &lua_api::machine_input)
			.property("natkeyboard", &lua_api::machine_natkeyboard)
			.property("uiinput", &lua_api::machine_uiinput)
			.property("video", &lua_api::machine_video)
			.property("sound", &lua_api::machine_sound)
			.property("output", &lua_api::machine_output)
			.property("parameters", &lua_api::machine_parameters)
			.property("render", &lua_api::machine_render)
			.property("palettes", &machine_collection<collection_kind::palettes>)
			.property("screens", &machine_collection<collection_kind::screens>)
			.property("cassettes", &machine_collection<collection_kind::cassettes>)
			.property("images", &machine_collection<collection_kind::images>)
			.property("slots", &machine_collection<collection_kind::slots>)
			.store_in_registry();

	// The flag properties take one bit each from 0x40 to 0x8000. The six bits below are left to
	// orientation and type, which read the same word.
	lua_bind::usertype(L, lua_bind::type_of<game_driver>(), "game_driver")
			.property("name", &driver_name)
			.property("description", &driver_description)
			.property("year", &driver_year)
			.property("manufacturer", &driver_manufacturer)
			.property("parent", &driver_parent)
			.property("compatible_with", &driver_compatible_with)
			.property("source_file", &driver_source_file)
			.property("orientation", &driver_orientation)
			.property("type", &driver_type)
			.property("not_working", &driver_flag<0x40>)
			.property("supports_save", &driver_flag<0x80>)
			.property("no_cocktail", &driver_flag<0x100>)
			.property("is_bios_root", &driver_flag<0x200>)
			.property("requires_artwork", &driver_flag<0x400>)
			.property("clickable_artwork", &driver_flag<0x800>)
			.property("unofficial", &driver_flag<0x1000>)
			.property("no_sound_hw", &driver_flag<0x2000>)
			.property("mechanical", &driver_flag<0x4000>)
			.property("is_incomplete", &driver_flag<0x8000>)
			.store_in_registry();
}

// the devices, their lists, state entries and ROM entries
void register_device_types(lua_State *L)
{
	// Indexing uses collection_get behind the methods. For a device whose tag equals a method's
	// name, such as "at", a script can call get, which looks at tags alone.
	lua_bind::register_read_only_list(L, lua_bind::type_of<device_collection>(), "devenum", collection_methods, &collection_size, &collection_pairs, &collection_ipairs, &lua_bind::methods_first<&collection_get>);

	lua_bind::usertype(L, lua_bind::type_of<device_t>(), "device")
			.meta("__tostring", &device_text)
			.method("subtag", &device_subtag)
			.method("siblingtag", &device_siblingtag)
			.method("subdevice", &device_subdevice)
			.method("siblingdevice", &device_siblingdevice)
			.method("parameter", &device_parameter)
			.property("tag", &device_tag)
			.property("basetag", &device_basetag)
			.property("name", &device_name)
			.property("shortname", &device_shortname)
			.property("owner", &device_owner)
			.property("configured", &device_configured)
			.property("started", &device_started)
			.property("debug", &lua_api::device_debug_state)
			.property("state", &device_state)
			.property("items", &device_items)
			.property("roms", &device_roms)
			.property("spaces", &lua_api::device_spaces)
			.method("memregion", &lua_api::device_memregion)
			.method("memshare", &lua_api::device_memshare)
			.method("membank", &lua_api::device_membank)
			.method("ioport", &lua_api::device_ioport)
			.store_in_registry();

	// The value has a setter as well as a getter, so assigning to it writes the device's register.
	// The name is a method here, while that of a device is a property; scripts depend on the
	// difference.
	lua_bind::usertype(L, lua_bind::type_of<device_state_entry>(), "dev_state")
			.method("name", &state_name)
			.property("value", &state_value, &state_set_value)
			.method("is_visible", &state_is_visible)
			.method("is_divider", &state_is_divider)
			.store_in_registry();

	lua_bind::usertype(L, lua_bind::type_of<rom_entry>(), "rom_entry")
			.method("name", &rom_name)
			.method("hashdata", &rom_hashdata)
			.method("offset", &rom_offset)
			.method("length", &rom_length)
			.method("flags", &rom_flags)
			.store_in_registry();
}

// cassettes, media images and their formats, slots and their cards, and
// the named lists the collections hand out
void register_media_types(lua_State *L)
{
	// The motor and speaker states can be assigned to; the other properties only report, and the
	// tape is moved through the methods.
	lua_bind::usertype(L, lua_bind::type_of<cassette_image_device>(), "cassette")
			.method("stop", &cassette_stop)
			.method("play", &cassette_play)
			.method("record", &cassette_record)
			.method("forward", &cassette_forward)
			.method("reverse", &cassette_reverse)
			.method("seek", &cassette_seek)
			.property("is_stopped", &cassette_is_stopped)
			.property("is_playing", &cassette_is_playing)
			.property("is_recording", &cassette_is_recording)
			.property("motor_state", &cassette_motor, &cassette_set_motor)
			.property("speaker_state", &cassette_speaker, &cassette_set_speaker)
			.property("position", &cassette_position)
			.property("length", &cassette_length)
			.store_in_registry();

	lua_bind::usertype(L, lua_bind::type_of<device_image_interface>(), "image")
			.method("load", &image_load)
			.method("load_software", &image_load_software)
			.method("unload", &image_unload)
			.method("create", &image_create)
			.method("display", &image_display)
			.property("is_readable", &image_is_readable)
			.property("is_writeable", &image_is_writeable)
			.property("is_creatable", &image_is_creatable)
			.property("must_be_loaded", &image_must_be_loaded)
			.property("is_reset_on_load", &image_is_reset_on_load)
			.property("image_type_name", &image_type_name)
			.property("instance_name", &image_instance_name)
			.property("brief_instance_name", &image_brief_instance_name)
			.property("formatlist", &image_formatlist)
			.property("exists", &image_exists)
			.property("readonly", &image_readonly)
			.property("filename", &image_filename)
			.property("crc", &image_crc)
			.property("loaded_through_softlist", &image_through_softlist)
			.property("software_list_name", &image_software_list_name)
			.property("software_longname", &image_software_text<&software_item::long_name>)
			.property("software_publisher", &image_software_text<&software_item::publisher>)
			.property("software_year", &image_software_text<&software_item::year>)
			.property("software_parent", &image_software_text<&software_item::parent_name>)
			.property("device", &image_device)
			.store_in_registry();

	lua_bind::usertype(L, lua_bind::type_of<image_device_format>(), "image_format")
			.property("name", &format_name)
			.property("description", &format_description)
			.property("extensions", &format_extensions)
			.property("option_spec", &format_option_spec)
			.store_in_registry();

	lua_bind::usertype(L, lua_bind::type_of<device_slot_interface>(), "slot")
			.property("fixed", &slot_fixed)
			.property("has_selectable_options", &slot_has_selectable)
			.property("default_option", &slot_default_option)
			.property("options", &slot_options)
			.property("device", &slot_device)
			.store_in_registry();

	lua_bind::usertype(L, lua_bind::type_of<card_option>(), "dislot_option")
			.property("name", &card_name)
			.property("device_fullname", &card_fullname)
			.property("device_shortname", &card_shortname)
			.property("selectable", &card_selectable)
			.property("default_bios", &card_default_bios)
			.property("clock", &card_clock)
			.store_in_registry();

	// Registered like the device collections, with lookup by name in place of lookup by tag.
	lua_bind::register_read_only_list(L, lua_bind::type_of<named_list>(), "named_list", list_methods, &list_size, &list_pairs, &list_ipairs, &lua_bind::methods_first<&list_get>);
}

} // anonymous namespace


int lua_api::manager_machine(lua_State *L)
{
	// Called for its check of self alone; the machine comes from the engine. machine_if_any is
	// used here and not machine(L), as a script may ask while no machine runs.
	lua_bind::check_self<machine_manager>(L, 1);
	push_machine_object(L, engine_of(L).machine_if_any());
	return 1;
}

int lua_api::manager_options(lua_State *L)
{
	machine_manager &manager = lua_bind::check_self<machine_manager>(L, 1);
	// Pushed as a plain reference, where machine_options uses push_machine_object: these options
	// are the manager's and do not come from a machine.
	lua_bind::push_reference(L, &manager.options());
	return 1;
}

// The first two calls store into the table at the index emu, which must stay valid across pushes;
// the other four write to the registry and do not need it.
void lua_api::register_machine_api(lua_State *L, int emu)
{
	register_finders(L, emu);
	register_time_and_items(L, emu);
	register_option_types(L);
	register_machine_types(L);
	register_device_types(L);
	register_media_types(L);
}
