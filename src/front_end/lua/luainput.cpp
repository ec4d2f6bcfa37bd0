// Inputs as scripts see them: the emulated machine's ports and fields with
// their sequences and user settings, the input-type table, the natural
// keyboard; the host's input classes, devices and items, codes and
// sequences evaluated and named, the pollers the input menus record with,
// and the UI's view of the mouse and of UI key presses.

#include "luaengine.h"
#include "luamachineobj.h"
#include "luaapi.h"

#include "poller.h"

#include "device/device.h"
#include "emucore.h"
#include "input/input.h"
#include "input/inputdev.h"
#include "input/ioport.h"
#include "input/natkeyboard.h"
#include "input/uiinput.h"
#include "runtime/machine.h"

#include "unicode.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace {

using lua_api::engine_of;
using lua_api::push_machine_object;
using lua_api::push_machine_value;

// Gives Lua ownership of the object and then ties it to the current machine's life. The push has
// to come first, because the second step writes into the box that the push left on top of the
// stack. The pollers need this: they are built on the machine's input manager, which a script's
// variable could otherwise outlast.
template <typename T>
void push_machine_unique(lua_State *L, std::unique_ptr<T> object)
{
	lua_bind::push_unique(L, std::move(object));
	static_cast<lua_bind::object_box *>(lua_touserdata(L, -1))->life = engine_of(L).machine_life();
}

// The length is passed along, so text with a zero byte in it arrives whole. The result count of 1
// lets a method end with a plain return of this call.
int push_text(lua_State *L, std::string const &text)
{
	lua_pushlstring(L, text.data(), text.size());
	return 1;
}

int integer_argument(lua_State *L, int index)
{
	return lua_bind::convert<int>::get(L, index);
}

// an exception of the input system becomes the script's error
template <typename Operation>
int guarded(lua_State *L, Operation &&operation)
{
	// The text is kept outside the handler so that raise_text runs after the catch block has
	// ended. A Lua error may leave by a long jump, and raised inside the handler it would skip the
	// release of the caught exception. raise_text must not return, since no result count follows
	// it. The callers read their arguments before they come here, which leaves the input system's
	// work and the pushing of results inside the try.
	std::string failure;
	try
	{
		return operation();
	}
	catch (...)
	{
		failure = lua_bind::current_exception_text();
	}
	lua_bind::raise_text(L, failure);
}

// the kind of sequence a name stands for: "increment", "decrement", and
// anything else (nil and absent too) the standard one
int kind_argument(lua_State *L, int index)
{
	// The result is also used as an array index into the user settings by field_set_input_seq, so
	// whatever the script passes has to end up as one of these three kinds.
	if (lua_isnoneornil(L, index))
		return SEQ_TYPE_STANDARD;
	std::string_view const name = lua_bind::convert<std::string_view>::get(L, index);
	if (name == "increment")
		return SEQ_TYPE_INCREMENT;
	if (name == "decrement")
		return SEQ_TYPE_DECREMENT;
	return SEQ_TYPE_STANDARD;
}

// The reference leads into the value the script holds, which is how reset and set_default change
// it in place. Methods that hand a sequence to a guarded call mostly take a copy first.
osd::input_seq &seq_at(lua_State *L, int index)
{
	return lua_bind::check_self<osd::input_seq>(L, index, index);
}

int push_seq(lua_State *L, osd::input_seq const &seq)
{
	lua_bind::push_value(L, seq);
	return 1;
}

input_code &code_at(lua_State *L, int index)
{
	return lua_bind::check_self<input_code>(L, index, index);
}

int push_code(lua_State *L, input_code code)
{
	lua_bind::push_value(L, code);
	return 1;
}


//**************************************************************************
//  INPUT TYPES
//**************************************************************************

ioport_manager &ioport_at(lua_State *L) { return lua_bind::check_self<ioport_manager>(L, 1); }

// a (type, player) pair from the arguments at index: an input_type_entry
// gives its own; the player may be absent or nil (0) where allowed
struct type_player
{
	int type;
	int player;
	int next;       // the index of the argument after the pair
};

// Null means that the argument is not an input_type_entry; pair_argument then goes on to read it
// as a number.
input_type_entry *entry_argument(lua_State *L, int index)
{
	return static_cast<input_type_entry *>(lua_bind::object_pointer(L, index, lua_bind::type_of<input_type_entry>()));
}

// The length of the pair depends on its form, so callers find later arguments through next. For
// type_seq(5, 2, "increment") the pair starts at index 2 and next is 4; for type_seq(entry,
// "increment") next is 3. A left out player still counts as a place: type_name(5) gives player 0
// and next 4.
type_player pair_argument(lua_State *L, int index, bool player_required)
{
	if (input_type_entry const *const entry = entry_argument(L, index))
		return { entry->type(), entry->player(), index + 1 };
	int const type = integer_argument(L, index);
	// Just a missing player is refused here. An explicit nil passes this test and becomes player 0
	// below, which keeps the places of the arguments after it.
	if (player_required && lua_isnone(L, index + 1))
		lua_bind::type_error(L, index + 1, "number");
	int const player = lua_isnoneornil(L, index + 1) ? 0 : integer_argument(L, index + 1);
	return { type, player, index + 2 };
}

int ioport_count_players(lua_State *L) { lua_pushinteger(L, ioport_at(L).count_players()); return 1; }

int ioport_type_pressed(lua_State *L)
{
	ioport_manager &ioport = ioport_at(L);
	type_player const pair = pair_argument(L, 2, false);
	// The pair is read before the guarded call, so a wrong argument is reported by the argument
	// check and not as a failure of the input system.
	return guarded(L, [&] { lua_pushboolean(L, ioport.type_pressed(pair.type, pair.player)); return 1; });
}

int ioport_type_name(lua_State *L)
{
	ioport_manager &ioport = ioport_at(L);
	type_player const pair = pair_argument(L, 2, false);
	return push_text(L, ioport.type_name(pair.type, pair.player));
}

int ioport_type_group(lua_State *L)
{
	ioport_manager &ioport = ioport_at(L);
	type_player const pair = pair_argument(L, 2, false);
	lua_pushinteger(L, ioport.type_group(pair.type, pair.player));
	return 1;
}

int ioport_type_seq(lua_State *L)
{
	ioport_manager &ioport = ioport_at(L);
	type_player const pair = pair_argument(L, 2, true);
	return push_seq(L, ioport.type_seq(pair.type, pair.player, kind_argument(L, pair.next)));
}

int ioport_set_type_seq(lua_State *L)
{
	ioport_manager &ioport = ioport_at(L);
	type_player const pair = pair_argument(L, 2, true);
	int const kind = kind_argument(L, pair.next);
	// The sequence sits one place after the kind even when the kind is nil, so a script setting
	// the standard sequence writes set_type_seq(type, player, nil, seq). It is copied here and no
	// longer depends on the Lua value.
	osd::input_seq const seq = seq_at(L, pair.next + 1);
	return guarded(L, [&] { ioport.set_type_seq(pair.type, pair.player, kind, seq); return 0; });
}

int ioport_token_to_input_type(lua_State *L)
{
	ioport_manager &ioport = ioport_at(L);
	std::string_view const token = lua_bind::convert<std::string_view>::get(L, 2);
	// The player comes back through this variable and becomes the second result, after the type.
	// It starts at 0, which is what the script gets if the call leaves it alone.
	int player = 0;
	ioport_type const type = ioport.token_to_input_type(token, player);
	lua_pushinteger(L, int(type));
	lua_pushinteger(L, player);
	return 2;
}

int ioport_input_type_to_token(lua_State *L)
{
	ioport_manager &ioport = ioport_at(L);
	type_player const pair = pair_argument(L, 2, false);
	return push_text(L, ioport.input_type_to_token(pair.type, pair.player));
}

// a copy of the table, one value per row
int ioport_types(lua_State *L)
{
	// The rows go into the table at positions from 1, so row 0 of the vector is types[1]. A row
	// can be handed back to the methods that take a type and player, because pair_argument
	// recognises it.
	std::vector<input_type_entry> const &types = ioport_at(L).types();
	lua_createtable(L, int(types.size()), 0);
	for (std::size_t i = 0; i < types.size(); ++i)
	{
		lua_bind::push_value(L, types[i]);
		lua_rawseti(L, -2, lua_Integer(i + 1));
	}
	return 1;
}

input_type_entry &type_entry_at(lua_State *L) { return lua_bind::check_self<input_type_entry>(L, 1); }
int type_entry_type(lua_State *L) { lua_pushinteger(L, type_entry_at(L).type()); return 1; }
int type_entry_group(lua_State *L) { lua_pushinteger(L, type_entry_at(L).group()); return 1; }
int type_entry_player(lua_State *L) { lua_pushinteger(L, type_entry_at(L).player()); return 1; }
int type_entry_token(lua_State *L) { lua_bind::convert<char const *>::push(L, type_entry_at(L).token()); return 1; }
int type_entry_name(lua_State *L) { return push_text(L, type_entry_at(L).name()); }

// Both ends of the range count as analog. The test relies on the analog types standing together
// between these two enumerators, so a new analog type has to be placed inside them.
int type_entry_is_analog(lua_State *L)
{
	int const type = type_entry_at(L).type();
	lua_pushboolean(L, (type >= int(IPT_ANALOG_FIRST)) && (type <= int(IPT_ANALOG_LAST)));
	return 1;
}


//**************************************************************************
//  PORTS
//**************************************************************************

// The manager's ports in tag order: indexing by tag, positions from 1,
// pairs and ipairs; nothing can be changed through it.
struct port_list
{
	// Borrowed from the ioport manager and not owned. The list is a view without a copy, so its
	// methods look at the manager's ports at the time of the call.
	ioport_list *ports;
};

port_list &ports_self(lua_State *L)
{
	return lua_bind::check_self<port_list>(L, 1);
}

// Turns a script's position from 1 into a port, or null when it is out of range. With three ports,
// position 3 moves the iterator on by 2, while 0 and 4 give null. The lower bound is tested first,
// so the cast to unsigned sees no negative number. The iteration steps below use the null as their
// end mark.
ioport_port *port_at_position(ioport_list &ports, std::int64_t position)
{
	if ((position < 1) || (std::uint64_t(position) > ports.size()))
		return nullptr;
	auto it = ports.begin();
	std::advance(it, std::size_t(position - 1));
	return it->second.get();
}

int ports_size(lua_State *L) { lua_pushinteger(L, lua_Integer(ports_self(L).ports->size())); return 1; }
int ports_empty(lua_State *L) { lua_pushboolean(L, ports_self(L).ports->empty()); return 1; }

int ports_at(lua_State *L)
{
	port_list &list = ports_self(L);
	push_machine_object(L, port_at_position(*list.ports, lua_bind::convert<std::int64_t>::get(L, 2)));
	return 1;
}

// a tag gives its port; a number its position; anything else nil
int ports_get(lua_State *L)
{
	port_list &list = ports_self(L);
	// The exact type matters here: lua_isnumber also accepts a string of digits, and a tag such as
	// "1" would then be looked up as a position.
	if (lua_type(L, 2) == LUA_TNUMBER)
		return ports_at(L);
	if (lua_type(L, 2) != LUA_TSTRING)
	{
		lua_pushnil(L);
		return 1;
	}
	auto const found = list.ports->find(lua_tostring(L, 2));
	push_machine_object(L, (found != list.ports->end()) ? found->second.get() : nullptr);
	return 1;
}

int ports_index_of(lua_State *L)
{
	port_list &list = ports_self(L);
	// Ports are compared by address, not by tag. The position found is the one that ports_at
	// takes, counted from 1 in the list's own order.
	void *const wanted = lua_bind::object_pointer(L, 2, lua_bind::type_of<ioport_port>());
	lua_Integer position = 1;
	for (auto const &entry : *list.ports)
	{
		if (entry.second.get() == wanted)
		{
			lua_pushinteger(L, position);
			return 1;
		}
		++position;
	}
	lua_pushnil(L);
	return 1;
}

// upvalue 1 holds the position of the next port from 0
int ports_pairs_step(lua_State *L)
{
	port_list &list = ports_self(L);
	// The key that Lua hands back is not used; the count in the upvalue alone says where the loop
	// is. From 0 the first call fetches position 1 and stores 1, the next fetches position 2. At
	// the end the count is left as it is, so a further call looks at the same position again.
	lua_Integer const position = lua_tointeger(L, lua_upvalueindex(1));
	ioport_port *const port = port_at_position(*list.ports, position + 1);
	if (!port)
	{
		lua_pushnil(L);
		return 1;
	}
	// The new count is stored before the results are pushed, since lua_replace takes its value
	// from the top of the stack.
	lua_pushinteger(L, position + 1);
	lua_replace(L, lua_upvalueindex(1));
	push_text(L, port->tag());
	push_machine_object(L, port);
	return 2;
}

// Returns the three values of Lua's generic for: the step, the list and a starting key. The list
// is passed on as the state so that the step finds it at index 1, where ports_self checks it. A
// new closure is made per call, so nested loops over the same list count separately.
int ports_pairs(lua_State *L)
{
	ports_self(L);
	lua_pushinteger(L, 0);
	lua_pushcclosure(L, &ports_pairs_step, 1);
	lua_pushvalue(L, 1);
	lua_pushnil(L);
	return 3;
}

// Works without an upvalue, unlike the pairs step: the place in the loop comes from the control
// value at index 2, and the position returned here is the control value of the next call.
int ports_ipairs_step(lua_State *L)
{
	port_list &list = ports_self(L);
	std::int64_t const position = lua_bind::next_position(L, 2);
	ioport_port *const port = port_at_position(*list.ports, position);
	if (!port)
	{
		lua_pushnil(L);
		return 1;
	}
	lua_pushinteger(L, position);
	push_machine_object(L, port);
	return 2;
}

int ports_ipairs(lua_State *L)
{
	ports_self(L);
	return lua_bind::iterate_positions(L, &ports_ipairs_step);
}

using lua_bind::collection_modify;

// The second and third rows of names after the readers lead to one shared handler, so a script
// that tries to change the list ends in collection_modify and not in a port. The null row is the
// end mark that a luaL_Reg list needs.
luaL_Reg const port_list_methods[] = {
	{ "at", &ports_at }, { "get", &ports_get }, { "index_of", &ports_index_of },
	{ "size", &ports_size }, { "empty", &ports_empty }, { "pairs", &ports_pairs }, { "ipairs", &ports_ipairs },
	{ "find", &collection_modify }, { "set", &collection_modify }, { "add", &collection_modify },
	{ "insert", &collection_modify }, { "clear", &collection_modify }, { "erase", &collection_modify },
	{ nullptr, nullptr } };

int ioport_ports(lua_State *L)
{
	push_machine_value(L, port_list{ &ioport_at(L).ports() });
	return 1;
}

ioport_port &port_at(lua_State *L) { return lua_bind::check_self<ioport_port>(L, 1); }

int port_read(lua_State *L)
{
	ioport_port &port = port_at(L);
	return guarded(L, [&] { lua_pushinteger(L, port.read()); return 1; });
}

int port_write(lua_State *L)
{
	ioport_port &port = port_at(L);
	// The data and the mask are both read up front, so a bad second value stops the call before
	// the port is touched.
	ioport_value const data = lua_bind::convert<ioport_value>::get(L, 2);
	ioport_value const mask = lua_bind::convert<ioport_value>::get(L, 3);
	return guarded(L, [&] { port.write(data, mask); return 0; });
}

int port_field(lua_State *L)
{
	ioport_port &port = port_at(L);
	push_machine_object(L, port.first_active_field_for_mask(lua_bind::convert<ioport_value>::get(L, 2)));
	return 1;
}

int port_device(lua_State *L) { push_machine_object(L, &port_at(L).device()); return 1; }
int port_tag(lua_State *L) { return push_text(L, port_at(L).tag()); }
int port_active(lua_State *L) { lua_pushinteger(L, port_at(L).active()); return 1; }
int port_live(lua_State *L) { push_machine_object(L, &port_at(L).live()); return 1; }

// the own name of a field, else its type's name
std::string default_name(ioport_field const &field)
{
	// A null specific name means that the field has none of its own; the manager then names it by
	// its type and player. port_fields and the default_name property both take their text from
	// here, so they agree.
	if (char const *const name = field.specific_name())
		return name;
	return field.manager().type_name(field.type(), field.player());
}

// the fields by display name first, then by their own or type names, so
// that a field renamed at run time is found under both
int port_fields(lua_State *L)
{
	// One field can stand under two keys: with "Button 1" as its default name and "Fire" as its
	// display name, both lead to it. A key that is set again keeps the later field, so on a clash
	// the second loop, with the default names, wins over the first.
	ioport_port &port = port_at(L);
	lua_newtable(L);
	for (auto const &field : port.fields())
	{
		// Internal fields are left out of both loops; the two tests have to stay alike, or such a
		// field would turn up under one of its names.
		if (field->type_class() == ioport_field::CLASS_INTERNAL)
			continue;
		push_text(L, field->name());
		push_machine_object(L, field.get());
		lua_settable(L, -3);
	}
	for (auto const &field : port.fields())
	{
		if (field->type_class() == ioport_field::CLASS_INTERNAL)
			continue;
		push_text(L, default_name(*field));
		push_machine_object(L, field.get());
		lua_settable(L, -3);
	}
	return 1;
}


//**************************************************************************
//  FIELDS
//**************************************************************************

ioport_field &field_at(lua_State *L) { return lua_bind::check_self<ioport_field>(L, 1); }

// a digital field is pressed by any value but 0; an analog one takes the
// value within its range
int field_set_value(lua_State *L)
{
	// The value is read as 64 bits and clamped before it is narrowed, because a bare cast would
	// wrap: 4294967297 would become 1, where the clamp gives 2147483647. Going through s32 keeps
	// the sign pattern of a negative analog value. For a digital field 7 and -1 both become 1.
	ioport_field &field = field_at(L);
	std::int64_t const value = lua_bind::convert<std::int64_t>::get(L, 2);
	if (field.is_analog())
		field.set_value(ioport_value(s32(std::clamp<std::int64_t>(value, std::numeric_limits<s32>::min(), std::numeric_limits<s32>::max()))));
	else
		field.set_value((value != 0) ? 1 : 0);
	return 0;
}

int field_clear_value(lua_State *L) { field_at(L).clear_value(); return 0; }

int field_input_seq(lua_State *L)
{
	ioport_field &field = field_at(L);
	return push_seq(L, field.input_seq(kind_argument(L, 2)));
}

int field_default_input_seq(lua_State *L)
{
	ioport_field &field = field_at(L);
	return push_seq(L, field.default_input_seq(kind_argument(L, 2)));
}

int field_set_default_input_seq(lua_State *L)
{
	ioport_field &field = field_at(L);
	// The kind keeps its place even when it is nil, so the sequence is read from index 3. This
	// stores the default directly and leaves the user settings alone, unlike set_input_seq.
	int const kind = kind_argument(L, 2);
	field.store_default_input_seq(kind, seq_at(L, 3));
	return 0;
}

// through the user settings, as the input menu assigns a sequence, with the
// text the configuration file keeps for it
int field_set_input_seq(lua_State *L)
{
	ioport_field &field = field_at(L);
	int const kind = kind_argument(L, 2);
	osd::input_seq const seq = seq_at(L, 3);
	return guarded(L, [&] {
		// The settings are read, changed in one place and written back whole. Without the read,
		// the user value and the sequences of the other kinds would be overwritten with whatever a
		// fresh structure holds.
		ioport_field_user_settings settings;
		field.get_user_settings(settings);
		settings.seq[kind] = seq;
		// Three cases are kept apart: a default sequence has empty text, a sequence with codes has
		// its tokens, and an empty one has "NONE", so that no assignment is not mistaken for the
		// default. The default is tested first and so gets empty text whatever its length is.
		if (seq.is_default())
			settings.cfg[kind].clear();
		else if (seq.length() > 0)
			settings.cfg[kind] = field.machine().input().seq_to_tokens(seq);
		else
			settings.cfg[kind] = "NONE";
		field.set_user_settings(settings);
		return 0;
	});
}

int field_keyboard_codes(lua_State *L)
{
	ioport_field &field = field_at(L);
	int const which = integer_argument(L, 2);
	return guarded(L, [&] {
		// Code points are turned into UTF-8 strings, so one entry is one character but may be
		// several bytes: U+00E9 becomes the two bytes C3 A9. The entries stand at positions from
		// 1.
		std::vector<char32_t> const codes = field.keyboard_codes(which);
		lua_createtable(L, int(codes.size()), 0);
		for (std::size_t i = 0; i < codes.size(); ++i)
		{
			push_text(L, utf8_from_codepoint(codes[i]));
			lua_rawseti(L, -2, lua_Integer(i + 1));
		}
		return 1;
	});
}

int field_device(lua_State *L) { push_machine_object(L, &field_at(L).device()); return 1; }
int field_port(lua_State *L) { push_machine_object(L, &field_at(L).port()); return 1; }
int field_live(lua_State *L) { push_machine_object(L, &field_at(L).live()); return 1; }
int field_type(lua_State *L) { lua_pushinteger(L, field_at(L).type()); return 1; }
int field_name(lua_State *L) { return push_text(L, field_at(L).name()); }
int field_default_name(lua_State *L) { return push_text(L, default_name(field_at(L))); }
int field_player(lua_State *L) { lua_pushinteger(L, field_at(L).player()); return 1; }
// The value is at index 3 because a property is set with the arguments of Lua's __newindex: the
// object, the key, then the value. The other property setters in this file read index 3 for the
// same reason.
int field_set_player(lua_State *L) { ioport_field &f = field_at(L); f.set_player(u8(lua_bind::convert<std::int64_t>::get(L, 3))); return 0; }
int field_mask(lua_State *L) { lua_pushinteger(L, field_at(L).mask()); return 1; }
int field_defvalue(lua_State *L) { lua_pushinteger(L, field_at(L).defvalue()); return 1; }
int field_way(lua_State *L) { lua_pushinteger(L, field_at(L).way()); return 1; }
int field_impulse(lua_State *L) { lua_pushinteger(L, field_at(L).impulse()); return 1; }
int field_enabled(lua_State *L) { lua_pushboolean(L, field_at(L).enabled()); return 1; }
int field_is_analog(lua_State *L) { lua_pushboolean(L, field_at(L).is_analog()); return 1; }
int field_is_digital_joystick(lua_State *L) { lua_pushboolean(L, field_at(L).is_digital_joystick()); return 1; }

// the analog range and sensitivity; nil for a digital field
template <typename T, T (ioport_field::*Get)() const>
int field_analog(lua_State *L)
{
	// The getter is a template argument, so one body serves minvalue, maxvalue and sensitivity,
	// and T picks the matching conversion. The analog test comes first, so the getter is not
	// called for a digital field.
	ioport_field &field = field_at(L);
	if (field.is_analog())
		lua_bind::convert<T>::push(L, (field.*Get)());
	else
		lua_pushnil(L);
	return 1;
}

// Makes one property getter per flag bit at compile time. The flags are read from the field on
// each access and nothing is stored.
template <u32 Flag>
int field_flag(lua_State *L)
{
	lua_pushboolean(L, (field_at(L).flags() & Flag) != 0);
	return 1;
}

int field_type_class(lua_State *L)
{
	// The class number is the index, so the order of the names has to follow the field's class
	// enumeration: 1 gives "keyboard" and 5 gives "misc". Number 0 has no name; the range test
	// below raises an error for it, and for 6 and above, before the array is used.
	static char const *const names[] = { nullptr, "keyboard", "controller", "config", "dipswitch", "misc" };
	int const type_class = field_at(L).type_class();
	if ((type_class <= 0) || (type_class >= int(std::size(names))))
		return luaL_error(L, "field has no type class");
	lua_pushstring(L, names[type_class]);
	return 1;
}

int field_crosshair_scale(lua_State *L) { lua_pushnumber(L, field_at(L).crosshair_scale()); return 1; }
int field_crosshair_offset(lua_State *L) { lua_pushnumber(L, field_at(L).crosshair_offset()); return 1; }
int field_set_crosshair_scale(lua_State *L) { ioport_field &f = field_at(L); f.set_crosshair_scale(lua_bind::convert<float>::get(L, 3)); return 0; }
int field_set_crosshair_offset(lua_State *L) { ioport_field &f = field_at(L); f.set_crosshair_offset(lua_bind::convert<float>::get(L, 3)); return 0; }

int field_user_value(lua_State *L)
{
	ioport_field &field = field_at(L);
	ioport_field_user_settings settings;
	field.get_user_settings(settings);
	lua_pushinteger(L, settings.value);
	return 1;
}

int field_set_user_value(lua_State *L)
{
	ioport_field &field = field_at(L);
	ioport_value const value = lua_bind::convert<ioport_value>::get(L, 3);
	// As in set_input_seq, the current settings are fetched first so that the assigned sequences
	// go back unchanged along with the new value.
	ioport_field_user_settings settings;
	field.get_user_settings(settings);
	settings.value = value;
	field.set_user_settings(settings);
	return 0;
}

// the settings whose condition holds, value to name
int field_settings(lua_State *L)
{
	ioport_field &field = field_at(L);
	lua_newtable(L);
	for (ioport_setting const &setting : field.settings())
	{
		// Conditions are asked again on each read, so the table can differ from one read to the
		// next. A setting without a name is skipped, as a nil in its place would store nothing.
		// The keys are the settings' values, such as 0 and 16, so the table may have gaps and is
		// walked with pairs. Two enabled settings with one value leave the later name.
		if (!setting.enabled() || !setting.name())
			continue;
		lua_pushinteger(L, setting.value());
		lua_pushstring(L, setting.name());
		lua_settable(L, -3);
	}
	return 1;
}

ioport_field_live &field_live_at(lua_State *L) { return lua_bind::check_self<ioport_field_live>(L, 1); }
int field_live_name(lua_State *L) { return push_text(L, field_live_at(L).name); }
int field_live_set_name(lua_State *L) { ioport_field_live &live = field_live_at(L); live.name = lua_bind::convert<std::string>::get(L, 3); return 0; }


//**************************************************************************
//  NATURAL KEYBOARD
//**************************************************************************

natural_keyboard &natkeyboard_at(lua_State *L) { return lua_bind::check_self<natural_keyboard>(L, 1); }

int natkeyboard_post(lua_State *L)
{
	natural_keyboard &natkeyboard = natkeyboard_at(L);
	// The view points into the Lua string at index 2. The string stays on the stack until the
	// guarded call has returned, so the text holds for the whole of post.
	std::string_view const text = lua_bind::convert<std::string_view>::get(L, 2);
	return guarded(L, [&] { natkeyboard.post(text); return 0; });
}

int natkeyboard_post_coded(lua_State *L)
{
	natural_keyboard &natkeyboard = natkeyboard_at(L);
	std::string_view const text = lua_bind::convert<std::string_view>::get(L, 2);
	return guarded(L, [&] { natkeyboard.post_coded(text); return 0; });
}

int natkeyboard_paste(lua_State *L)
{
	natural_keyboard &natkeyboard = natkeyboard_at(L);
	return guarded(L, [&] { natkeyboard.paste(); return 0; });
}

int natkeyboard_dump(lua_State *L) { return push_text(L, natkeyboard_at(L).dump()); }
int natkeyboard_empty(lua_State *L) { lua_pushboolean(L, natkeyboard_at(L).empty()); return 1; }
int natkeyboard_full(lua_State *L) { lua_pushboolean(L, natkeyboard_at(L).full()); return 1; }
int natkeyboard_can_post(lua_State *L) { lua_pushboolean(L, natkeyboard_at(L).can_post()); return 1; }
int natkeyboard_is_posting(lua_State *L) { lua_pushboolean(L, natkeyboard_at(L).is_posting()); return 1; }
int natkeyboard_in_use(lua_State *L) { lua_pushboolean(L, natkeyboard_at(L).in_use()); return 1; }

int natkeyboard_set_in_use(lua_State *L)
{
	natural_keyboard &natkeyboard = natkeyboard_at(L);
	// Lua's own notion of truth applies: nil and false switch it off, and anything else, the
	// number 0 included, switches it on.
	bool const on = lua_toboolean(L, 3) != 0;
	return guarded(L, [&] { natkeyboard.change_in_use(on); return 0; });
}

// one keyboard of the natural keyboard's list
struct natkbd_kbd_dev
{
	// A keyboard is known by its place in the natural keyboard's list, counted from 0, and not by
	// a device pointer. The device is looked up again on each use, so the index has to stay below
	// the keyboard count; the functions that push such a value check this first.
	natural_keyboard *natkeyboard;
	std::size_t index;

	device_t &device() const { return natkeyboard->keyboard_device(index); }
};

// the list of keyboards: positions from 1 and device tags
struct natkbd_kbd_list
{
	natural_keyboard *natkeyboard;
};

natkbd_kbd_list &keyboards_self(lua_State *L) { return lua_bind::check_self<natkbd_kbd_list>(L, 1); }

// Takes the index from 0. Callers that start from a script's position subtract 1 before they come
// here.
void push_keyboard(lua_State *L, natural_keyboard &natkeyboard, std::size_t index)
{
	push_machine_value(L, natkbd_kbd_dev{ &natkeyboard, index });
}

int natkeyboard_keyboards(lua_State *L)
{
	push_machine_value(L, natkbd_kbd_list{ &natkeyboard_at(L) });
	return 1;
}

int keyboards_size(lua_State *L) { lua_pushinteger(L, lua_Integer(keyboards_self(L).natkeyboard->keyboard_count())); return 1; }
int keyboards_empty(lua_State *L) { lua_pushboolean(L, keyboards_self(L).natkeyboard->keyboard_count() == 0); return 1; }

int keyboards_index(lua_State *L)
{
	natural_keyboard &natkeyboard = *keyboards_self(L).natkeyboard;
	std::size_t const count = natkeyboard.keyboard_count();
	if (lua_type(L, 2) == LUA_TNUMBER)
	{
		std::int64_t const position = lua_bind::convert<std::int64_t>::get(L, 2);
		// With two keyboards, position 2 becomes index 1, while 0 and 3 give nil. The lower bound
		// comes first so that a negative position is not cast to a large unsigned one.
		if ((position >= 1) && (std::uint64_t(position) <= count))
			push_keyboard(L, natkeyboard, std::size_t(position - 1));
		else
			lua_pushnil(L);
		return 1;
	}
	if (lua_type(L, 2) == LUA_TSTRING)
	{
		// The view makes the comparison below one of text and not of pointers. The first keyboard
		// with the tag is taken, and a tag that is not found falls through to the nil at the end.
		std::string_view const tag = lua_tostring(L, 2);
		for (std::size_t i = 0; i < count; ++i)
		{
			if (natkeyboard.keyboard_device(i).tag() == tag)
			{
				push_keyboard(L, natkeyboard, i);
				return 1;
			}
		}
	}
	lua_pushnil(L);
	return 1;
}

// the key is the tag (pairs) or the position (ipairs); upvalue 1 holds the
// next index from 0
template <bool ByTag>
int keyboards_step(lua_State *L)
{
	natural_keyboard &natkeyboard = *keyboards_self(L).natkeyboard;
	// Both forms of the loop count in the upvalue and differ just in the key they return. For
	// index 0 the upvalue becomes 1, the key is the first keyboard's tag or the position 1, and
	// the value is the keyboard at index 0.
	lua_Integer const index = lua_tointeger(L, lua_upvalueindex(1));
	if ((index < 0) || (std::size_t(index) >= natkeyboard.keyboard_count()))
	{
		lua_pushnil(L);
		return 1;
	}
	lua_pushinteger(L, index + 1);
	lua_replace(L, lua_upvalueindex(1));
	if constexpr (ByTag)
		lua_pushstring(L, natkeyboard.keyboard_device(std::size_t(index)).tag());
	else
		lua_pushinteger(L, index + 1);
	push_keyboard(L, natkeyboard, std::size_t(index));
	return 2;
}

// Hands the for loop a new closure with its count at 0, the list as the state and nil as the first
// key. The list is checked at once, so a wrong object fails here and not in the first step.
template <bool ByTag>
int keyboards_iterate(lua_State *L)
{
	keyboards_self(L);
	lua_pushinteger(L, 0);
	lua_pushcclosure(L, &keyboards_step<ByTag>, 1);
	lua_pushvalue(L, 1);
	lua_pushnil(L);
	return 3;
}

natkbd_kbd_dev &keyboard_at(lua_State *L) { return lua_bind::check_self<natkbd_kbd_dev>(L, 1); }
int keyboard_device(lua_State *L) { push_machine_object(L, &keyboard_at(L).device()); return 1; }
int keyboard_tag(lua_State *L) { lua_pushstring(L, keyboard_at(L).device().tag()); return 1; }
int keyboard_basetag(lua_State *L) { lua_pushstring(L, keyboard_at(L).device().basetag()); return 1; }
int keyboard_name(lua_State *L) { lua_pushstring(L, keyboard_at(L).device().name()); return 1; }
int keyboard_shortname(lua_State *L) { lua_pushstring(L, keyboard_at(L).device().type_shortname()); return 1; }
int keyboard_is_keypad(lua_State *L) { natkbd_kbd_dev &k = keyboard_at(L); lua_pushboolean(L, k.natkeyboard->keyboard_is_keypad(k.index)); return 1; }
int keyboard_enabled(lua_State *L) { natkbd_kbd_dev &k = keyboard_at(L); lua_pushboolean(L, k.natkeyboard->keyboard_enabled(k.index)); return 1; }

int keyboard_set_enabled(lua_State *L)
{
	natkbd_kbd_dev &keyboard = keyboard_at(L);
	// Read from index 3, after the object and the property name, and before the guarded call. As
	// with in_use, 0 counts as true.
	bool const enable = lua_toboolean(L, 3) != 0;
	return guarded(L, [&] { keyboard.natkeyboard->set_keyboard_enabled(keyboard.index, enable); return 0; });
}


//**************************************************************************
//  HOST INPUT
//**************************************************************************

input_manager &input_at(lua_State *L) { return lua_bind::check_self<input_manager>(L, 1); }

int input_code_value(lua_State *L)
{
	input_manager &input = input_at(L);
	input_code const code = code_at(L, 2);
	return guarded(L, [&] { lua_pushinteger(L, input.code_value(code)); return 1; });
}

int input_code_pressed(lua_State *L)
{
	input_manager &input = input_at(L);
	input_code const code = code_at(L, 2);
	// Any value other than 0 counts as pressed, so a code with a negative value, as an axis may
	// have, is pressed too.
	return guarded(L, [&] { lua_pushboolean(L, input.code_value(code) != 0); return 1; });
}

int input_code_pressed_once(lua_State *L)
{
	input_manager &input = input_at(L);
	input_code const code = code_at(L, 2);
	return guarded(L, [&] { lua_pushboolean(L, input.code_pressed_once(code)); return 1; });
}

int input_code_name(lua_State *L) { input_manager &input = input_at(L); return push_text(L, input.code_name(code_at(L, 2))); }
int input_code_to_token(lua_State *L) { input_manager &input = input_at(L); return push_text(L, input.code_to_token(code_at(L, 2))); }

int input_code_from_token(lua_State *L)
{
	input_manager &input = input_at(L);
	return push_code(L, input.code_from_token(lua_bind::convert<std::string_view>::get(L, 2)));
}

int input_seq_pressed(lua_State *L)
{
	input_manager &input = input_at(L);
	// A reference is enough here, since the sequence stays on the stack as argument 2 while it is
	// evaluated.
	osd::input_seq const &seq = seq_at(L, 2);
	return guarded(L, [&] { lua_pushboolean(L, input.seq_pressed(seq)); return 1; });
}

int input_seq_clean(lua_State *L) { input_manager &input = input_at(L); return push_seq(L, input.seq_clean(seq_at(L, 2))); }
int input_seq_name(lua_State *L) { input_manager &input = input_at(L); return push_text(L, input.seq_name(seq_at(L, 2))); }
int input_seq_to_tokens(lua_State *L) { input_manager &input = input_at(L); return push_text(L, input.seq_to_tokens(seq_at(L, 2))); }

int input_seq_from_tokens(lua_State *L)
{
	input_manager &input = input_at(L);
	return push_seq(L, input.seq_from_tokens(lua_bind::convert<std::string_view>::get(L, 2)));
}

// pollers belong to the script; they end with the machine
template <typename Poller>
int input_code_poller_new(lua_State *L)
{
	input_manager &input = input_at(L);
	// The poller is boxed as its base type, whatever the template argument is. Axis, switch and
	// keyboard pollers therefore share the one registered type and its reset and poll methods, and
	// a new kind needs no more than another line in the registration.
	push_machine_unique<input_code_poller>(L, std::make_unique<Poller>(input));
	return 1;
}

template <typename Poller>
int input_seq_poller_new(lua_State *L)
{
	input_manager &input = input_at(L);
	// Same scheme as for the code pollers, with input_sequence_poller as the shared base. It is a
	// separate type because its methods differ: start, poll, and the sequence recorded so far.
	push_machine_unique<input_sequence_poller>(L, std::make_unique<Poller>(input));
	return 1;
}

int input_device_classes(lua_State *L)
{
	input_manager &input = input_at(L);
	lua_newtable(L);
	for (int devclass = DEVICE_CLASS_FIRST_VALID; devclass <= DEVICE_CLASS_LAST_VALID; ++devclass)
	{
		// The table is keyed by class name, so a number without a class is passed over and leaves
		// no trace in it.
		input_class *const cls = input.class_for(devclass);
		if (!cls)
			continue;
		lua_pushstring(L, cls->name());
		push_machine_object(L, cls);
		lua_settable(L, -3);
	}
	return 1;
}

input_code_poller &code_poller_at(lua_State *L) { return lua_bind::check_self<input_code_poller>(L, 1); }

int code_poller_reset(lua_State *L)
{
	input_code_poller &poller = code_poller_at(L);
	return guarded(L, [&] { poller.reset(); return 0; });
}

int code_poller_poll(lua_State *L)
{
	input_code_poller &poller = code_poller_at(L);
	// The code from poll goes to the script as it is; this method makes no test of whether
	// something was pressed.
	return guarded(L, [&] { return push_code(L, poller.poll()); });
}

input_sequence_poller &seq_poller_at(lua_State *L) { return lua_bind::check_self<input_sequence_poller>(L, 1); }

int seq_poller_start(lua_State *L)
{
	input_sequence_poller &poller = seq_poller_at(L);
	// Without a sequence, or with nil, recording starts afresh through the overload without
	// arguments. A given sequence is copied below and handed over as the starting point.
	if (lua_isnoneornil(L, 2))
		return guarded(L, [&] { poller.start(); return 0; });
	osd::input_seq const seq = seq_at(L, 2);
	return guarded(L, [&] { poller.start(seq); return 0; });
}

int seq_poller_poll(lua_State *L)
{
	input_sequence_poller &poller = seq_poller_at(L);
	return guarded(L, [&] { lua_pushboolean(L, poller.poll()); return 1; });
}

int seq_poller_sequence(lua_State *L) { return push_seq(L, seq_poller_at(L).sequence()); }
int seq_poller_valid(lua_State *L) { lua_pushboolean(L, seq_poller_at(L).valid()); return 1; }
int seq_poller_modified(lua_State *L) { lua_pushboolean(L, seq_poller_at(L).modified()); return 1; }

// an empty sequence, or a copy of the one given
int seq_new(lua_State *L)
{
	// A constructor has no self, so the arguments are counted from index 1. An explicit nil counts
	// as an argument and goes on to the check in seq_at; it does not make an empty sequence.
	if (lua_gettop(L) == 0)
		return push_seq(L, osd::input_seq());
	if (lua_gettop(L) == 1)
		return push_seq(L, seq_at(L, 1));
	return luaL_error(L, "input_seq takes no argument or a sequence");
}

osd::input_seq &seq_self(lua_State *L) { return seq_at(L, 1); }
int seq_reset(lua_State *L) { seq_self(L).reset(); return 0; }
int seq_set_default(lua_State *L) { seq_self(L).set_default(); return 0; }
int seq_empty(lua_State *L) { lua_pushboolean(L, seq_self(L).empty()); return 1; }
int seq_length(lua_State *L) { lua_pushinteger(L, lua_Integer(seq_self(L).length())); return 1; }
int seq_is_valid(lua_State *L) { lua_pushboolean(L, seq_self(L).is_valid()); return 1; }
int seq_is_default(lua_State *L) { lua_pushboolean(L, seq_self(L).is_default()); return 1; }

input_class &class_at(lua_State *L) { return lua_bind::check_self<input_class>(L, 1); }
int class_name(lua_State *L) { lua_pushstring(L, class_at(L).name()); return 1; }
int class_enabled(lua_State *L) { lua_pushboolean(L, class_at(L).enabled()); return 1; }
int class_multi(lua_State *L) { lua_pushboolean(L, class_at(L).multi()); return 1; }

// the devices in slot order, empty slots left out
int class_devices(lua_State *L)
{
	input_class &cls = class_at(L);
	lua_newtable(L);
	lua_Integer position = 1;
	// The highest index is itself a slot, hence the <= test. The position advances just for a
	// filled slot, so the table has no holes: with slots 0 and 2 in use the devices stand at 1 and
	// 2. A position is therefore not a slot number.
	for (int index = 0; index <= cls.highest_index(); ++index)
	{
		if (input_device *const device = cls.device(index))
		{
			push_machine_object(L, device);
			lua_rawseti(L, -2, position++);
		}
	}
	return 1;
}

input_device &device_at(lua_State *L) { return lua_bind::check_self<input_device>(L, 1); }
int device_name(lua_State *L) { return push_text(L, device_at(L).name()); }
int device_id(lua_State *L) { return push_text(L, device_at(L).id()); }
int device_devindex(lua_State *L) { lua_pushinteger(L, device_at(L).devindex()); return 1; }

// item id to item, for the ids that hold one
int device_items(lua_State *L)
{
	input_device &device = device_at(L);
	lua_newtable(L);
	// Here the key is the item id itself, in contrast to the devices of a class. Ids without an
	// item leave gaps, so a script should walk the table with pairs and not rely on its length.
	for (int itemid = ITEM_ID_FIRST_VALID; itemid <= device.highest_item_id(); ++itemid)
	{
		if (input_device_item *const item = device.item(itemid))
		{
			push_machine_object(L, item);
			lua_rawseti(L, -2, itemid);
		}
	}
	return 1;
}

input_device_item &item_at(lua_State *L) { return lua_bind::check_self<input_device_item>(L, 1); }
int item_name(lua_State *L) { return push_text(L, item_at(L).name()); }
int item_token(lua_State *L) { return push_text(L, item_at(L).token()); }
int item_current(lua_State *L) { lua_pushinteger(L, item_at(L).current()); return 1; }

int item_code(lua_State *L)
{
	input_device_item &item = item_at(L);
	// The code is put together from the item's place in the host's input: the class and index of
	// its device, then its own class and id. No modifier is set, so it stands for the plain item.
	// It can be passed to code_value, code_name and the other methods that take a code.
	return push_code(L, input_code(item.device().device_class(), item.device().devindex(), item.itemclass(), ITEM_MODIFIER_NONE, item.itemid()));
}


//**************************************************************************
//  UI INPUT
//**************************************************************************

ui_input_manager &uiinput_at(lua_State *L) { return lua_bind::check_self<ui_input_manager>(L, 1); }

int uiinput_find_mouse(lua_State *L)
{
	ui_input_manager &uiinput = uiinput_at(L);
	// These are what the script gets if find_mouse leaves them alone. The results come in the
	// order x, y, button and target.
	s32 x = 0, y = 0;
	bool button = false;
	render_target *const target = uiinput.find_mouse(&x, &y, &button);
	lua_pushinteger(L, x);
	lua_pushinteger(L, y);
	lua_pushboolean(L, button);
	push_machine_object(L, target);
	return 4;
}

// types outside the UI's table read not pressed
int uiinput_pressed(lua_State *L)
{
	ui_input_manager &uiinput = uiinput_at(L);
	int const type = integer_argument(L, 2);
	// The range is tested before the call, and && stops at the first failed test, so pressed sees
	// types from 0 up to but not including IPT_COUNT.
	lua_pushboolean(L, (type >= 0) && (type < int(IPT_COUNT)) && uiinput.pressed(type));
	return 1;
}

int uiinput_pressed_repeat(lua_State *L)
{
	ui_input_manager &uiinput = uiinput_at(L);
	int const type = integer_argument(L, 2);
	int const speed = integer_argument(L, 3);
	// The type goes through the same range test as in pressed, while the speed is handed on as
	// given. An unknown type reads as not pressed whatever the speed is.
	lua_pushboolean(L, (type >= 0) && (type < int(IPT_COUNT)) && uiinput.pressed_repeat(type, speed));
	return 1;
}

int uiinput_presses_enabled(lua_State *L) { lua_pushboolean(L, uiinput_at(L).presses_enabled()); return 1; }
int uiinput_set_presses_enabled(lua_State *L) { ui_input_manager &u = uiinput_at(L); u.set_presses_enabled(lua_toboolean(L, 3) != 0); return 0; }

running_machine &machine_at(lua_State *L) { return lua_bind::check_self<running_machine>(L, 1); }

// the machine's ports and input types, and the list of its ports
void register_ioport_manager(lua_State *L)
{
	// The type goes into the registry and gets no constructor, so scripts reach the object through
	// the machine. Both properties build their result on each read, so a script that loops over
	// the types does better to keep the table in a variable.
	lua_bind::usertype(L, lua_bind::type_of<ioport_manager>(), "ioport")
			.method("count_players", &ioport_count_players)
			.method("type_pressed", &ioport_type_pressed)
			.method("type_name", &ioport_type_name)
			.method("type_group", &ioport_type_group)
			.method("type_seq", &ioport_type_seq)
			.method("set_type_seq", &ioport_set_type_seq)
			.method("token_to_input_type", &ioport_token_to_input_type)
			.method("input_type_to_token", &ioport_input_type_to_token)
			.property("types", &ioport_types)
			.property("ports", &ioport_ports)
			.store_in_registry();

	// ports_get does double duty: it is the "get" method in the list above and, wrapped in
	// methods_first, the lookup behind indexing.
	lua_bind::register_read_only_list(L, lua_bind::type_of<port_list>(), "ioport_list", port_list_methods, &ports_size, &ports_pairs, &ports_ipairs, &lua_bind::methods_first<&ports_get>);
}

// the natural keyboard and its list of keyboards
void register_natkeyboard_types(lua_State *L)
{
	// The dump serves both as a method and as __tostring, so printing the object shows the same
	// text as calling dump.
	lua_bind::usertype(L, lua_bind::type_of<natural_keyboard>(), "natkeyboard")
			.method("post", &natkeyboard_post)
			.method("post_coded", &natkeyboard_post_coded)
			.method("paste", &natkeyboard_paste)
			.method("dump", &natkeyboard_dump)
			.meta("__tostring", &natkeyboard_dump)
			.property("empty", &natkeyboard_empty)
			.property("full", &natkeyboard_full)
			.property("can_post", &natkeyboard_can_post)
			.property("is_posting", &natkeyboard_is_posting)
			.property("in_use", &natkeyboard_in_use, &natkeyboard_set_in_use)
			.property("keyboards", &natkeyboard_keyboards)
			.store_in_registry();

	lua_bind::usertype(L, lua_bind::type_of<natkbd_kbd_list>(), "natkbd_kbd_list")
			.method("size", &keyboards_size)
			.method("empty", &keyboards_empty)
			.meta("__len", &keyboards_size)
			.meta("__pairs", &keyboards_iterate<true>)
			.meta("__ipairs", &keyboards_iterate<false>)
			.meta("__newindex", &collection_modify)
			.store_in_registry();
	// numbers and tags are looked up as keyboards, "size" and "empty" are
	// the only names
	lua_bind::push_instance_metatable(L, lua_bind::type_of<natkbd_kbd_list>());
	lua_newtable(L);
	lua_pushcfunction(L, &keyboards_size);
	lua_setfield(L, -2, "size");
	lua_pushcfunction(L, &keyboards_empty);
	lua_setfield(L, -2, "empty");
	lua_pushcclosure(L, [] (lua_State *L) -> int
	{
		if (lua_type(L, 2) == LUA_TSTRING)
		{
			// The key is copied because lua_rawget replaces it with what it finds, and
			// keyboards_index still needs the original at index 2.
			lua_pushvalue(L, 2);
			lua_rawget(L, lua_upvalueindex(1));
			// A name in the table wins over a tag, so a keyboard tagged "size" could be reached by
			// its position but not by its tag. If nothing was found, the nil is removed and the
			// key is tried as a position or tag.
			if (!lua_isnil(L, -1))
				return 1;
			lua_pop(L, 1);
		}
		return keyboards_index(L);
	}, 1);
	lua_setfield(L, -2, "__index");
	lua_pop(L, 1);

	lua_bind::usertype(L, lua_bind::type_of<natkbd_kbd_dev>(), "natkeyboard_device")
			.property("device", &keyboard_device)
			.property("tag", &keyboard_tag)
			.property("basetag", &keyboard_basetag)
			.property("name", &keyboard_name)
			.property("shortname", &keyboard_shortname)
			.property("is_keypad", &keyboard_is_keypad)
			.property("enabled", &keyboard_enabled, &keyboard_set_enabled)
			.store_in_registry();
}

// a port, its fields and the input types they have
void register_port_types(lua_State *L)
{
	lua_bind::usertype(L, lua_bind::type_of<ioport_port>(), "ioport_port")
			.method("read", &port_read)
			.method("write", &port_write)
			.method("field", &port_field)
			.property("device", &port_device)
			.property("tag", &port_tag)
			.property("active", &port_active)
			.property("live", &port_live)
			.property("fields", &port_fields)
			.store_in_registry();

	// Has no members for scripts. The registration gives a type to the object that the live
	// property of a port returns.
	lua_bind::usertype(L, lua_bind::type_of<ioport_port_live>(), "ioport_port_live")
			.store_in_registry();

	// Properties with a second function can be assigned; those with one are for reading. The
	// sequences are methods and not properties because they take a kind along with the value.
	lua_bind::usertype(L, lua_bind::type_of<ioport_field>(), "ioport_field")
			.method("set_value", &field_set_value)
			.method("clear_value", &field_clear_value)
			.method("input_seq", &field_input_seq)
			.method("set_input_seq", &field_set_input_seq)
			.method("default_input_seq", &field_default_input_seq)
			.method("set_default_input_seq", &field_set_default_input_seq)
			.method("keyboard_codes", &field_keyboard_codes)
			.property("device", &field_device)
			.property("port", &field_port)
			.property("live", &field_live)
			.property("type", &field_type)
			.property("name", &field_name)
			.property("default_name", &field_default_name)
			.property("player", &field_player, &field_set_player)
			.property("mask", &field_mask)
			.property("defvalue", &field_defvalue)
			.property("minvalue", &field_analog<ioport_value, &ioport_field::minval>)
			.property("maxvalue", &field_analog<ioport_value, &ioport_field::maxval>)
			.property("sensitivity", &field_analog<s32, &ioport_field::sensitivity>)
			.property("way", &field_way)
			.property("type_class", &field_type_class)
			.property("is_analog", &field_is_analog)
			.property("is_digital_joystick", &field_is_digital_joystick)
			.property("enabled", &field_enabled)
			.property("optional", &field_flag<ioport_field::FIELD_FLAG_OPTIONAL>)
			.property("cocktail", &field_flag<ioport_field::FIELD_FLAG_COCKTAIL>)
			.property("toggle", &field_flag<ioport_field::FIELD_FLAG_TOGGLE>)
			.property("rotated", &field_flag<ioport_field::FIELD_FLAG_ROTATED>)
			.property("analog_reverse", &field_flag<ioport_field::ANALOG_FLAG_REVERSE>)
			.property("analog_reset", &field_flag<ioport_field::ANALOG_FLAG_RESET>)
			.property("analog_wraps", &field_flag<ioport_field::ANALOG_FLAG_WRAPS>)
			.property("analog_invert", &field_flag<ioport_field::ANALOG_FLAG_INVERT>)
			.property("impulse", &field_impulse)
			.property("crosshair_scale", &field_crosshair_scale, &field_set_crosshair_scale)
			.property("crosshair_offset", &field_crosshair_offset, &field_set_crosshair_offset)
			.property("user_value", &field_user_value, &field_set_user_value)
			.property("settings", &field_settings)
			.store_in_registry();

	// The name is a property that can be written, and it is set directly in the field's live
	// state, without going through the user settings.
	lua_bind::usertype(L, lua_bind::type_of<ioport_field_live>(), "ioport_field_live")
			.property("name", &field_live_name, &field_live_set_name)
			.store_in_registry();

	lua_bind::usertype(L, lua_bind::type_of<input_type_entry>(), "input_type_entry")
			.property("type", &type_entry_type)
			.property("group", &type_entry_group)
			.property("player", &type_entry_player)
			.property("token", &type_entry_token)
			.property("name", &type_entry_name)
			.property("is_analog", &type_entry_is_analog)
			.store_in_registry();
}

// the input manager with its codes, sequences and pollers; emu.input_seq
void register_input_manager_types(lua_State *L, int emu)
{
	lua_bind::usertype(L, lua_bind::type_of<input_manager>(), "input")
			.method("code_value", &input_code_value)
			.method("code_pressed", &input_code_pressed)
			.method("code_pressed_once", &input_code_pressed_once)
			.method("code_name", &input_code_name)
			.method("code_to_token", &input_code_to_token)
			.method("code_from_token", &input_code_from_token)
			.method("seq_pressed", &input_seq_pressed)
			.method("seq_clean", &input_seq_clean)
			.method("seq_name", &input_seq_name)
			.method("seq_to_tokens", &input_seq_to_tokens)
			.method("seq_from_tokens", &input_seq_from_tokens)
			.method("axis_code_poller", &input_code_poller_new<axis_code_poller>)
			.method("switch_code_poller", &input_code_poller_new<switch_code_poller>)
			.method("keyboard_code_poller", &input_code_poller_new<keyboard_code_poller>)
			.method("axis_sequence_poller", &input_seq_poller_new<axis_sequence_poller>)
			.method("switch_sequence_poller", &input_seq_poller_new<switch_sequence_poller>)
			.property("device_classes", &input_device_classes)
			.store_in_registry();

	// codes travel as opaque values
	lua_bind::usertype(L, lua_bind::type_of<input_code>(), "input_code")
			.store_in_registry();

	// Registered for the base class: the three code pollers made by the input manager arrive in
	// Lua as this type.
	lua_bind::usertype(L, lua_bind::type_of<input_code_poller>(), "input_code_poller")
			.method("reset", &code_poller_reset)
			.method("poll", &code_poller_poll)
			.store_in_registry();

	lua_bind::usertype(L, lua_bind::type_of<input_sequence_poller>(), "input_seq_poller")
			.method("start", &seq_poller_start)
			.method("poll", &seq_poller_poll)
			.property("sequence", &seq_poller_sequence)
			.property("valid", &seq_poller_valid)
			.property("modified", &seq_poller_modified)
			.store_in_registry();

	// Goes into emu and not into the registry, because scripts make sequences themselves with its
	// constructor. The other types registered in this file come from the machine or from methods
	// of its objects.
	lua_bind::usertype(L, lua_bind::type_of<osd::input_seq>(), "input_seq")
			.constructor(&seq_new)
			.method("reset", &seq_reset)
			.method("set_default", &seq_set_default)
			.property("empty", &seq_empty)
			.property("length", &seq_length)
			.property("is_valid", &seq_is_valid)
			.property("is_default", &seq_is_default)
			.store_in(emu);
}

// the host's input classes, devices and items, and the user interface's input
void register_input_device_types(lua_State *L)
{
	lua_bind::usertype(L, lua_bind::type_of<input_class>(), "input_class")
			.property("name", &class_name)
			.property("enabled", &class_enabled)
			.property("multi", &class_multi)
			.property("devices", &class_devices)
			.store_in_registry();

	// The index given by devindex is the device's own and need not match its position in the
	// class's devices table, where empty slots are left out.
	lua_bind::usertype(L, lua_bind::type_of<input_device>(), "input_device")
			.property("name", &device_name)
			.property("id", &device_id)
			.property("devindex", &device_devindex)
			.property("items", &device_items)
			.store_in_registry();

	lua_bind::usertype(L, lua_bind::type_of<input_device_item>(), "input_device_item")
			.property("name", &item_name)
			.property("code", &item_code)
			.property("token", &item_token)
			.property("current", &item_current)
			.store_in_registry();

	lua_bind::usertype(L, lua_bind::type_of<ui_input_manager>(), "uiinput")
			.method("find_mouse", &uiinput_find_mouse)
			.method("pressed", &uiinput_pressed)
			.method("pressed_repeat", &uiinput_pressed_repeat)
			.property("presses_enabled", &uiinput_presses_enabled, &uiinput_set_presses_enabled)
			.store_in_registry();
}

} // anonymous namespace


int lua_api::machine_ioport(lua_State *L) { push_machine_object(L, &machine_at(L).ioport()); return 1; }
int lua_api::machine_input(lua_State *L) { push_machine_object(L, &machine_at(L).input()); return 1; }
int lua_api::machine_natkeyboard(lua_State *L) { push_machine_object(L, &machine_at(L).natkeyboard()); return 1; }
int lua_api::machine_uiinput(lua_State *L)
{
	// The machine is checked first, so an invalid self fails before the engine is told anything.
	// Unlike the three accessors above, this one has an effect beyond its result: each read also
	// calls consume for the ui kind, even if the script makes no further use of the object.
	push_machine_object(L, &machine_at(L).ui_input());
	engine_of(L).consume(consumer_kind::ui);
	return 1;
}

int lua_api::device_ioport(lua_State *L)
{
	device_t &device = lua_bind::check_self<device_t>(L, 1);
	// The tag is resolved by the device and not by the manager's list, so this lookup does not go
	// through ports_get. The tag is the argument after the device, at index 2.
	push_machine_object(L, device.find_ioport(lua_bind::convert<std::string_view>::get(L, 2)));
	return 1;
}

void lua_api::register_input_api(lua_State *L, int emu)
{
	// The types have to be registered before the accessors above are used by a script, as these
	// push objects of the types set up here. Just one of the helpers is given emu, since input_seq
	// is the one type here that is stored there.
	register_ioport_manager(L);
	register_natkeyboard_types(L);
	register_port_types(L);
	register_input_manager_types(L, emu);
	register_input_device_types(L);
}
