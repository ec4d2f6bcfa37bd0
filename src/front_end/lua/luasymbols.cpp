// The debugger's expression language as scripts see it: symbol tables whose
// symbols may be backed by Lua functions, the symbols themselves, and
// expressions parsed and evaluated against a table.
//
// Lua holds a table by shared ownership (a child keeps its parent, an
// expression its table).  A symbol handed to Lua is its table and its name:
// each use looks the symbol up again, so a value whose table is gone raises a
// Lua error instead of reaching a freed symbol.  An expression remembers
// the symbols it found when it was parsed; when its table was replaced or a
// symbol of its tables was added again since, it parses again before it runs.

#include "luaengine.h"
#include "luamachineobj.h"
#include "luaapi.h"

#include "debugger/express.h"
#include "device/device.h"
#include "emucore.h"
#include "memory/emumem.h"
#include "runtime/machine.h"

#include "osdprint.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

using lua_api::engine_of;

// the life share of the attached machine, so that objects over it raise once
// it has ended
void mark_machine_object(lua_State *L)
{
	// Works on the value at the top of the stack, so it has to follow the push directly. That
	// value must be a boxed object: nil has no userdata behind it to write the life share into.
	static_cast<lua_bind::object_box *>(lua_touserdata(L, -1))->life = engine_of(L).machine_life();
}

struct symbol_table_wrapper
{
	// The table gets the bare address of its parent's table, and the parent member then holds the
	// share that keeps that address valid for as long as this wrapper holds it.
	symbol_table_wrapper(running_machine &machine, std::shared_ptr<symbol_table_wrapper> const &parent, device_t *device) :
		table(machine, parent ? &parent->table : nullptr, device),
		parent(parent)
	{
	}

	symbol_table table;
	std::shared_ptr<symbol_table_wrapper> parent;
	// rises with every symbol added: expressions over the table parse again
	u64 generation = 0;
};
using table_ptr = std::shared_ptr<symbol_table_wrapper>;

// the added symbols of a table and its parents, counted together
u64 chain_generation(symbol_table_wrapper const *table)
{
	// One sum can stand for the whole chain because the counters only rise and a wrapper keeps the
	// parent it was built with. If a child counts 2 and its parent 3, the sum is 5; a symbol added
	// to either makes it 6, and an expression parsed at 5 sees the difference.
	u64 sum = 0;
	for (; table; table = table->parent.get())
		sum += table->generation;
	return sum;
}

// Ties a parsed expression to the table it reads. The expression itself knows only a bare pointer
// to the symbol table, so the shared holder beside it has to name the same table.
struct expression_wrapper
{
	std::unique_ptr<parsed_expression> expression;
	table_ptr table;
	// The chain_generation() of the table at the last parse; execute compares it with the present
	// sum.
	u64 parsed_generation = 0;
	// Set when the table is exchanged. The sums of two different tables may happen to be equal, so
	// the generation alone would not show the change.
	bool stale = false;
};

// A weak reference, so a symbol kept by a script does not keep its table alive. The name is looked
// up in that one table, which is why push_symbol() first finds the table that holds the entry.
struct lua_symbol
{
	std::weak_ptr<symbol_table_wrapper> table;
	std::string name;
};

// Returns a reference to the holder inside the userdata. Callers that go on to use the table take
// a copy of it, so that they own a share of the table while they work.
table_ptr &table_at(lua_State *L, int index)
{
	// the shared holder sits in the userdata; the box gives the object only,
	// so the holder is found through the wrapper's own weak reference
	return lua_bind::check_self<table_ptr>(L, index, index);
}

void push_table(lua_State *L, table_ptr const &table)
{
	// A table without a parent gives nil here. The early return also keeps nil away from
	// mark_machine_object(), which needs a userdata.
	if (!table)
	{
		lua_pushnil(L);
		return;
	}
	lua_bind::push_value(L, table);
	mark_machine_object(L);
}

void push_symbol(lua_State *L, table_ptr const &table, symbol_entry *entry)
{
	// A search that found nothing passes null, which scripts see as nil rather than as an error.
	if (!entry)
	{
		lua_pushnil(L);
		return;
	}
	// the wrapper of the table that holds the entry (a parent, for find_deep)
	table_ptr owner = table;
	// Tables are compared by address. With a child C over a parent P, a symbol that find_deep
	// finds in P does not match C, so the walk moves on to P and the Lua symbol refers to P. A
	// symbol of the same name added to C later does not take its place. If no wrapper in the chain
	// matches, the starting table is used.
	while (owner && (&owner->table != &entry->table()))
		owner = owner->parent;
	lua_bind::push_value(L, lua_symbol{ owner ? owner : table, entry->name() });
	mark_machine_object(L);
}

// what an expression error says, as a Lua error
[[noreturn]] void raise_expression_error(lua_State *L, expression_error const &error)
{
	lua_bind::raise_text(L, util::string_format("%s (at offset %d)", error.code_string(), error.offset()));
}

std::string string_argument(lua_State *L, int index)
{
	return lua_bind::convert<std::string>::get(L, index);
}


//**************************************************************************
//  LUA FUNCTIONS IN SYMBOLS
//**************************************************************************

using held_function = std::shared_ptr<lua_bind::protected_function>;

held_function hold(lua_State *L, int index)
{
	// Shared, so that a lambda that captures the function can be copied, with each copy holding
	// the same one.
	return std::make_shared<lua_bind::protected_function>(L, index);
}

// a Lua number as a 64-bit integer, floats rounded half away from zero
bool number_result(lua_State *L, int index, u64 &value)
{
	// Looks at the type itself, because lua_isnumber() would also accept a string such as "12".
	if (lua_type(L, index) != LUA_TNUMBER)
		return false;
	// A negative integer keeps its bit pattern: -1 becomes 0xffffffffffffffff. The subtype is
	// tested first because a large integer would lose low bits on its way through a float.
	value = lua_isinteger(L, index) ? u64(lua_tointeger(L, index)) : u64(lua_bind::integer_from_float(lua_tonumber(L, index)));
	return true;
}

// Runs the getter when C++ code reads the symbol. A failed call or a result that is not a number
// is printed and read as 0.
u64 call_getter(lua_State *L, held_function const &getter)
{
	int const top = lua_gettop(L);
	getter->push();
	int const status = getter->call(0, 1);
	u64 value = 0;
	// The result is looked at only after a status that allows one; after an error the top of the
	// stack is not a value of the symbol. LUA_YIELD is accepted here, whereas call_function()
	// takes LUA_OK alone.
	bool const good = ((status == LUA_OK) || (status == LUA_YIELD)) && number_result(L, -1, value);
	// Puts the stack back to its height before the call, whether a result, an error value or
	// nothing was left on it.
	lua_settop(L, top);
	if (!good)
	{
		osd_print_error("[LUA EROR] invalid return from symbol value getter callback\n");
		return 0;
	}
	return value;
}

void call_setter(lua_State *L, held_function const &setter, u64 value)
{
	int const top = lua_gettop(L);
	setter->push();
	lua_bind::convert<u64>::push(L, value);
	setter->call(1, 0);
	// Drops anything the call left behind, so that repeated writes do not make the stack grow.
	lua_settop(L, top);
}

// Runs a Lua function that an expression calls with already evaluated parameters. A failed call or
// a result that is not a number gives 0, without a message.
u64 call_function(lua_State *L, held_function const &function, int count, u64 const *params)
{
	int const top = lua_gettop(L);
	function->push();
	// Parameters are pushed in order as signed Lua integers, so one with the top bit set arrives
	// negative: 0xffffffffffffffff is -1 in the script. Returned as it is, number_result() turns
	// it back into the same bits.
	for (int i = 0; i < count; ++i)
		lua_pushinteger(L, lua_Integer(params[i]));
	int const status = function->call(count, 1);
	u64 value = 0;
	if ((status != LUA_OK) || !number_result(L, -1, value))
		value = 0;
	lua_settop(L, top);
	return value;
}


//**************************************************************************
//  SYMBOL TABLES
//**************************************************************************

int table_new(lua_State *L)
{
	// The machine comes from the engine whatever the arguments are; a machine passed as argument 1
	// only selects the form.
	running_machine &machine = engine_of(L).machine(L);
	table_ptr parent;
	device_t *device = nullptr;
	int const count = lua_gettop(L);
	// The body is empty because this form needs neither a parent nor a device, and both are null
	// already. The count is part of the test, so a machine followed by a device falls through to
	// the error.
	if (lua_bind::object_pointer(L, 1, lua_bind::type_of<running_machine>()) && (count == 1))
	{
	}
	else if (lua_bind::object_pointer(L, 1, lua_bind::type_of<device_t>()) && (count == 1))
	{
		device = &lua_bind::check_self<device_t>(L, 1);
	}
	else if (lua_bind::object_pointer(L, 1, lua_bind::type_of<table_ptr>()) && (count <= 2))
	{
		// Copying the holder is what makes the child own a share of its parent. The device after
		// it may be left out or nil.
		parent = table_at(L, 1);
		if (count == 2 && !lua_isnil(L, 2))
			device = &lua_bind::check_self<device_t>(L, 2, 2);
	}
	else
	{
		return luaL_error(L, "symbol_table takes a machine, a device, or a parent table and a device or nil");
	}
	push_table(L, std::make_shared<symbol_table_wrapper>(machine, parent, device));
	return 1;
}

int table_set_memory_modified_func(lua_State *L)
{
	table_ptr const table = table_at(L, 1);
	// Nil and a missing argument both remove the function that was set.
	if (lua_isnoneornil(L, 2))
	{
		table->table.set_memory_modified_func(nullptr);
	}
	else if (lua_isfunction(L, 2) || luaL_getmetafield(L, 2, "__call") != LUA_TNIL)
	{
		// For a callable that is not a function, luaL_getmetafield() has pushed its __call field,
		// which has to come off first. For a plain function the condition above stopped before
		// that call, so there is nothing to pop.
		if (!lua_isfunction(L, 2))
		{
			// a callable value is held through a function that calls it
			lua_pop(L, 1);
			// The chunk receives the callable as its argument and returns a closure that calls it.
			// The closure then replaces argument 2, so the code below holds a real function in
			// both cases.
			luaL_loadstring(L, "local f = ... return function() return f() end");
			lua_pushvalue(L, 2);
			lua_call(L, 1, 1);
			lua_replace(L, 2);
		}
		held_function const callback = hold(L, 2);
		table->table.set_memory_modified_func([L, callback] ()
		{
			// the function may set another in its place, which destroys
			// this closure while it runs: the call keeps its own copies
			lua_State *const state = L;
			// From the call on only the locals may be used, which is why lua_settop() below takes
			// the copied state and not the captured one.
			held_function const held = callback;
			int const top = lua_gettop(state);
			held->push();
			held->call(0, 0);
			lua_settop(state, top);
		});
	}
	else
	{
		// Only prints a message: the function set earlier stays in place and the script goes on.
		osd_print_error("[LUA ERROR] must call set_memory_modified_func with function or nil\n");
	}
	return 0;
}

// Chooses the kind of symbol by the number and types of the arguments; the count includes the
// table itself. A name alone gives a value that can be read and written, a number after it goes to
// add_pointer(), two numbers and a function make a callable symbol, and a function directly after
// the name is a getter.
int table_add(lua_State *L)
{
	table_ptr const table = table_at(L, 1);
	std::string const name = string_argument(L, 2);
	int const count = lua_gettop(L);
	symbol_entry *entry = nullptr;
	if (count == 2)
	{
		entry = &table->table.add_value(name, integer_symbol_entry::READ_WRITE);
	}
	else if ((count == 3) && (lua_type(L, 3) == LUA_TNUMBER))
	{
		// The type test takes real numbers only, so a numeric string such as "5" in this place
		// reaches the error at the end.
		entry = &table->table.add_pointer(name, u64(lua_bind::lenient_integer(L, 3)));
	}
	else if ((count == 5) && (lua_type(L, 3) == LUA_TNUMBER) && (lua_type(L, 4) == LUA_TNUMBER) && lua_isfunction(L, 5))
	{
		u16 const minparams = u16(lua_bind::lenient_integer(L, 3));
		u16 const maxparams = u16(lua_bind::lenient_integer(L, 4));
		held_function const function = hold(L, 5);
		entry = &table->table.add_function(name, minparams, maxparams,
				[L, function] (int numparams, u64 const *params) { return call_function(L, function, numparams, params); });
	}
	else if ((count >= 3) && (count <= 5) && lua_isfunction(L, 3))
	{
		held_function const getter = hold(L, 3);
		held_function setter;
		std::string format;
		// With four arguments a string in the last place is the format: add("a", get, "%04X").
		// With five, the fourth is the setter's place and must be a function or nil, as in
		// add("a", get, nil, "%04X").
		if ((count >= 4) && (lua_type(L, 4) == LUA_TSTRING) && (count == 4))
			format = string_argument(L, 4);
		else if (count >= 4)
		{
			if (lua_isfunction(L, 4))
				setter = hold(L, 4);
			else if (!lua_isnil(L, 4))
				return lua_bind::type_error(L, 4, "function or nil");
			if (count == 5)
				format = string_argument(L, 5);
		}
		// Stays empty when no setter was given, since a lambda around the missing function would
		// dereference a null holder.
		integer_symbol_entry::setter_func set;
		if (setter)
			set = [L, setter] (u64 value) { call_setter(L, setter, value); };
		entry = &table->table.add_integer(name, [L, getter] () { return call_getter(L, getter); }, std::move(set), format);
	}
	else
	{
		// The table is not counted in the message: with a count of 1 it speaks of 0 arguments.
		return luaL_error(L, "no form of add takes these %d argument(s)", count - 1);
	}
	// Reached only after a symbol was added, as the refused forms return earlier. Expressions over
	// this table or over a child of it now see another sum and parse again when next executed.
	++table->generation;
	push_symbol(L, table, entry);
	return 1;
}

int table_find(lua_State *L)
{
	table_ptr const table = table_at(L, 1);
	push_symbol(L, table, table->table.find(string_argument(L, 2)));
	return 1;
}

int table_find_deep(lua_State *L)
{
	table_ptr const table = table_at(L, 1);
	// The entry may belong to a parent; push_symbol() sorts out which table the Lua symbol refers
	// to.
	push_symbol(L, table, table->table.find_deep(string_argument(L, 2)));
	return 1;
}

int table_value(lua_State *L)
{
	table_ptr const table = table_at(L, 1);
	std::string const name = string_argument(L, 2);
	u64 value = 0;
	// The exception's text is carried out of the handler and raised afterwards, so that the C++
	// exception is finished with before the Lua error starts.
	std::string failure;
	try
	{
		value = table->table.value(name);
	}
	catch (...)
	{
		failure = lua_bind::current_exception_text();
	}
	if (!failure.empty())
		lua_bind::raise_text(L, failure);
	lua_bind::convert<u64>::push(L, value);
	return 1;
}

int table_set_value(lua_State *L)
{
	table_ptr const table = table_at(L, 1);
	std::string const name = string_argument(L, 2);
	// Read as a signed integer and then cast, so -1 sets all 64 bits.
	u64 const value = u64(lua_bind::convert<std::int64_t>::get(L, 3));
	std::string failure;
	try
	{
		table->table.set_value(name, value);
	}
	catch (...)
	{
		failure = lua_bind::current_exception_text();
	}
	if (!failure.empty())
		lua_bind::raise_text(L, failure);
	return 0;
}

// the expression language's memory space codes by name; another name reads
// the logical program space
int space_code(std::string const &name)
{
	// Each logical space has a short name and one with the prefix l, both with the same code; the
	// prefix p selects the physical one.
	static struct { char const *name; int code; } const spaces[] = {
		{ "p", EXPSPACE_PROGRAM_LOGICAL }, { "lp", EXPSPACE_PROGRAM_LOGICAL }, { "pp", EXPSPACE_PROGRAM_PHYSICAL },
		{ "d", EXPSPACE_DATA_LOGICAL }, { "ld", EXPSPACE_DATA_LOGICAL }, { "pd", EXPSPACE_DATA_PHYSICAL },
		{ "i", EXPSPACE_IO_LOGICAL }, { "li", EXPSPACE_IO_LOGICAL }, { "pi", EXPSPACE_IO_PHYSICAL },
		{ "3", EXPSPACE_OPCODE_LOGICAL }, { "l3", EXPSPACE_OPCODE_LOGICAL }, { "p3", EXPSPACE_OPCODE_PHYSICAL },
		{ "r", EXPSPACE_PRGDIRECT }, { "o", EXPSPACE_OPDIRECT }, { "m", EXPSPACE_REGION } };
	// The match is exact and depends on case: "d" gives the logical data space, but "D" matches
	// nothing and ends up at the program space.
	for (auto const &space : spaces)
		if (name == space.name)
			return space.code;
	return EXPSPACE_PROGRAM_LOGICAL;
}

int table_memory_value(lua_State *L)
{
	table_ptr const table = table_at(L, 1);
	// Keeps nil apart from an empty string: nil is handed on as a null pointer, "" as a pointer to
	// an empty name.
	bool const named = !lua_isnoneornil(L, 2);
	std::string const name = named ? string_argument(L, 2) : std::string();
	int const space = space_code(string_argument(L, 3));
	// Cut to 32 bits, so an offset of -1 means 0xffffffff.
	u32 const offset = u32(lua_bind::convert<std::int64_t>::get(L, 4));
	int const size = int(lua_bind::convert<std::int64_t>::get(L, 5));
	// Lua's idea of truth applies: a flag left out is false, but the number 0 is true.
	bool const disable_se = lua_toboolean(L, 6) != 0;
	u64 const value = table->table.memory_value(named ? name.c_str() : nullptr, space, offset, size, disable_se);
	lua_bind::convert<u64>::push(L, value);
	return 1;
}

int table_set_memory_value(lua_State *L)
{
	table_ptr const table = table_at(L, 1);
	bool const named = !lua_isnoneornil(L, 2);
	std::string const name = named ? string_argument(L, 2) : std::string();
	int const space = space_code(string_argument(L, 3));
	u32 const offset = u32(lua_bind::convert<std::int64_t>::get(L, 4));
	int const size = int(lua_bind::convert<std::int64_t>::get(L, 5));
	// The value follows the size here; write_memory takes its data before the size.
	u64 const value = u64(lua_bind::convert<std::int64_t>::get(L, 6));
	bool const disable_se = lua_toboolean(L, 7) != 0;
	table->table.set_memory_value(named ? name.c_str() : nullptr, space, offset, size, value, disable_se);
	return 0;
}

int table_read_memory(lua_State *L)
{
	table_ptr const table = table_at(L, 1);
	lua_api::addr_space &space = lua_bind::check_self<lua_api::addr_space>(L, 2, 2);
	// Converted as a signed 64-bit integer first and then narrowed to the width of offs_t.
	offs_t const address = offs_t(lua_bind::convert<std::int64_t>::get(L, 3));
	int const size = int(lua_bind::convert<std::int64_t>::get(L, 4));
	bool const translate = lua_toboolean(L, 5) != 0;
	lua_bind::convert<u64>::push(L, table->table.read_memory(*space.space, address, size, translate));
	return 1;
}

int table_write_memory(lua_State *L)
{
	table_ptr const table = table_at(L, 1);
	lua_api::addr_space &space = lua_bind::check_self<lua_api::addr_space>(L, 2, 2);
	offs_t const address = offs_t(lua_bind::convert<std::int64_t>::get(L, 3));
	// The data comes ahead of the size, so the size is argument 5 here but argument 4 in
	// read_memory.
	u64 const data = u64(lua_bind::convert<std::int64_t>::get(L, 4));
	int const size = int(lua_bind::convert<std::int64_t>::get(L, 5));
	bool const translate = lua_toboolean(L, 6) != 0;
	table->table.write_memory(*space.space, address, data, size, translate);
	return 0;
}

// the table's own symbols (its parents' left out) as a read-only collection:
// indexed by name, walked with pairs, counted with #
struct symbol_entries
{
	// A share of the table, so the collection stays usable after the script drops the table.
	// Nothing is copied out of the table: each access reads its present symbols.
	table_ptr table;
};

symbol_entries &entries_at(lua_State *L) { return lua_bind::check_self<symbol_entries>(L, 1); }

int entries_modify(lua_State *L) { return luaL_error(L, "this collection cannot be modified"); }

int entries_index(lua_State *L)
{
	symbol_entries &entries = entries_at(L);
	// Symbols are found by name only, so an index such as entries[1] gives nil.
	if (lua_type(L, 2) != LUA_TSTRING)
	{
		lua_pushnil(L);
		return 1;
	}
	// The method names are tested before the symbols. Indexing by "find" therefore gives the
	// function that raises the error, even if a symbol has that name; pairs still reaches such a
	// symbol.
	std::string const name = lua_tostring(L, 2);
	// adding, clearing, erasing and searching go through these names
	for (char const *method : { "find", "set", "add", "insert", "clear", "erase" })
		if (name == method)
		{
			lua_pushcfunction(L, &entries_modify);
			return 1;
		}
	auto const &map = entries.table->table.entries();
	auto const found = map.find(name);
	if (found == map.end())
		lua_pushnil(L);
	else
		push_symbol(L, entries.table, found->second.get());
	return 1;
}

int entries_length(lua_State *L)
{
	lua_pushinteger(L, lua_Integer(entries_at(L).table->table.entries().size()));
	return 1;
}

// the symbol after the one of the given name (the first for nil)
int entries_next(lua_State *L)
{
	// The name is the only state of the walk, and each step finds it anew, so no map iterator has
	// to survive from one step to the next. With two symbols, nil gives the first, its name gives
	// the second, and the second's name gives nil, which ends the loop.
	symbol_entries &entries = entries_at(L);
	auto const &map = entries.table->table.entries();
	auto it = map.begin();
	if (!lua_isnoneornil(L, 2))
	{
		if (lua_type(L, 2) != LUA_TSTRING)
			return luaL_error(L, "invalid key to 'next'");
		it = map.find(lua_tostring(L, 2));
		// The symbol has gone since the previous step, or the script passed a name of its own, so
		// there is no position to go on from.
		if (it == map.end())
			return luaL_error(L, "invalid key to 'next'");
		++it;
	}
	if (it == map.end())
	{
		lua_pushnil(L);
		return 1;
	}
	lua_pushlstring(L, it->first.data(), it->first.size());
	push_symbol(L, entries.table, it->second.get());
	return 2;
}

int entries_pairs(lua_State *L)
{
	// Called for its check of the argument; the result is not needed.
	entries_at(L);
	// The three values a generic for expects: the step function, the collection it is passed each
	// time, and nil as the key to start from.
	lua_pushcfunction(L, &entries_next);
	lua_pushvalue(L, 1);
	lua_pushnil(L);
	return 3;
}

int table_entries(lua_State *L)
{
	lua_bind::push_value(L, symbol_entries{ table_at(L, 1) });
	return 1;
}

int table_parent(lua_State *L)
{
	push_table(L, table_at(L, 1)->parent);
	return 1;
}


//**************************************************************************
//  SYMBOLS
//**************************************************************************

symbol_entry &symbol_at(lua_State *L)
{
	lua_symbol &ref = lua_bind::check_self<lua_symbol>(L, 1);
	// The lock gives null once the table is gone, and find() gives null when the name is no longer
	// in it; both end in the same error. luaL_error() does not return, so the dereference below is
	// reached only with an entry.
	table_ptr const table = ref.table.lock();
	symbol_entry *const entry = table ? table->table.find(ref.name) : nullptr;
	if (!entry)
		luaL_error(L, "symbol '%s' no longer exists", ref.name.c_str());
	return *entry;
}

// Even the name is read through the lookup, although the reference stores it, so a symbol that is
// gone raises an error here as well.
int symbol_name(lua_State *L) { lua_pushstring(L, symbol_at(L).name().c_str()); return 1; }
int symbol_format(lua_State *L) { lua_pushstring(L, symbol_at(L).format().c_str()); return 1; }
int symbol_is_function(lua_State *L) { lua_pushboolean(L, symbol_at(L).is_function()); return 1; }
int symbol_is_lval(lua_State *L) { lua_pushboolean(L, symbol_at(L).is_lval()); return 1; }

int symbol_value(lua_State *L)
{
	symbol_entry &entry = symbol_at(L);
	u64 value = 0;
	std::string failure;
	try
	{
		value = entry.value();
	}
	catch (...)
	{
		failure = lua_bind::current_exception_text();
	}
	if (!failure.empty())
		lua_bind::raise_text(L, failure);
	lua_bind::convert<u64>::push(L, value);
	return 1;
}

int symbol_set_value(lua_State *L)
{
	symbol_entry &entry = symbol_at(L);
	// The value is argument 3 because a property setter is called like __newindex, with the
	// object, the key and the value.
	u64 const value = u64(lua_bind::convert<std::int64_t>::get(L, 3));
	std::string failure;
	try
	{
		entry.set_value(value);
	}
	catch (...)
	{
		failure = lua_bind::current_exception_text();
	}
	if (!failure.empty())
		lua_bind::raise_text(L, failure);
	return 0;
}


//**************************************************************************
//  EXPRESSIONS
//**************************************************************************

expression_wrapper &expression_at(lua_State *L) { return lua_bind::check_self<expression_wrapper>(L, 1); }

// parses the text; an error becomes a Lua error
void parse_expression(lua_State *L, expression_wrapper &wrapper, std::string const &text)
{
	// The error is copied out of the handler so that the bookkeeping below runs first and the Lua
	// error is raised last.
	bool failed = false;
	expression_error error(0, 0);
	try
	{
		wrapper.expression->parse(text);
	}
	catch (expression_error const &e)
	{
		failed = true;
		error = e;
	}
	// Recorded after a failed parse too, so execute does not parse the same faulty text again
	// until a symbol is added or the table is exchanged.
	wrapper.parsed_generation = chain_generation(wrapper.table.get());
	wrapper.stale = false;
	if (failed)
		raise_expression_error(L, error);
}

// Builds the expression in a local wrapper and hands it to Lua only once it is complete; text that
// does not parse raises before any object is pushed. With just a table the expression stays empty
// until parse is called.
int expression_new(lua_State *L)
{
	int const count = lua_gettop(L);
	table_ptr const table = table_at(L, 1);
	expression_wrapper wrapper;
	wrapper.expression = std::make_unique<parsed_expression>(&table->table);
	wrapper.table = table;
	wrapper.parsed_generation = chain_generation(table.get());
	// The base is set ahead of the parse below so that it applies to the text given with it.
	if (count >= 3)
		wrapper.expression->set_default_base(int(lua_bind::convert<std::int64_t>::get(L, 3)));
	std::string const text = (count >= 2) ? string_argument(L, 2) : std::string();
	if (count >= 2)
		parse_expression(L, wrapper, text);
	// Has to be moved, since the wrapper owns its expression through a unique_ptr.
	lua_bind::push_value(L, std::move(wrapper));
	mark_machine_object(L);
	return 1;
}

int expression_set_default_base(lua_State *L)
{
	// Does not set stale, so a new base alone does not make execute parse again.
	expression_at(L).expression->set_default_base(int(lua_bind::convert<std::int64_t>::get(L, 2)));
	return 0;
}

int expression_parse(lua_State *L)
{
	expression_wrapper &wrapper = expression_at(L);
	parse_expression(L, wrapper, string_argument(L, 2));
	return 0;
}

int expression_execute(lua_State *L)
{
	// Suppose the text was parsed at sum 5 and a symbol was then added to a parent: the sum is 6,
	// so the text is parsed again and 6 recorded, and the next run skips this step. An empty
	// expression has no text to parse. The original string is copied so that the parser does not
	// read from text it may be replacing.
	expression_wrapper &wrapper = expression_at(L);
	// the symbols found at the last parse may be gone
	if ((wrapper.stale || (wrapper.parsed_generation != chain_generation(wrapper.table.get()))) && !wrapper.expression->is_empty())
		parse_expression(L, wrapper, std::string(wrapper.expression->original_string()));
	u64 value = 0;
	bool failed = false;
	expression_error error(0, 0);
	std::string failure;
	try
	{
		value = wrapper.expression->execute();
	}
	catch (expression_error const &e)
	{
		// Expression errors are kept apart from other exceptions because they carry an offset into
		// the text, which goes into the message.
		failed = true;
		error = e;
	}
	catch (...)
	{
		failure = lua_bind::current_exception_text();
	}
	if (failed)
		raise_expression_error(L, error);
	if (!failure.empty())
		lua_bind::raise_text(L, failure);
	lua_bind::convert<u64>::push(L, value);
	return 1;
}

int expression_is_empty(lua_State *L) { lua_pushboolean(L, expression_at(L).expression->is_empty()); return 1; }
int expression_original_string(lua_State *L) { lua_pushstring(L, expression_at(L).expression->original_string().c_str()); return 1; }
int expression_symbols(lua_State *L) { push_table(L, expression_at(L).table); return 1; }

int expression_set_symbols(lua_State *L)
{
	expression_wrapper &wrapper = expression_at(L);
	table_ptr const table = table_at(L, 3);
	// The expression is switched to the new table before the old share is released by the
	// assignment below, so it does not point at a table that may just have been freed.
	wrapper.expression->set_symbols(&table->table);
	wrapper.table = table;
	// Parsing waits until execute, so assigning a table does not itself raise an error over names
	// the new table lacks.
	wrapper.stale = true;
	return 0;
}

} // anonymous namespace


void lua_api::register_symbol_api(lua_State *L, int emu)
{
	// Registered under the shared holder's type, the same one table_at() asks for. This type and
	// the expression go into the emu table because scripts construct them.
	lua_bind::usertype(L, lua_bind::type_of<table_ptr>(), "symbol_table")
			.constructor(&table_new)
			.method("set_memory_modified_func", &table_set_memory_modified_func)
			.method("add", &table_add)
			.method("find", &table_find)
			.method("find_deep", &table_find_deep)
			.method("value", &table_value)
			.method("set_value", &table_set_value)
			.method("memory_value", &table_memory_value)
			.method("set_memory_value", &table_set_memory_value)
			.method("read_memory", &table_read_memory)
			.method("write_memory", &table_write_memory)
			.property("entries", &table_entries)
			.property("parent", &table_parent)
			.store_in(emu);

	lua_bind::usertype(L, lua_bind::type_of<expression_wrapper>(), "parsed_expression")
			.constructor(&expression_new)
			.method("set_default_base", &expression_set_default_base)
			.method("parse", &expression_parse)
			.method("execute", &expression_execute)
			.property("is_empty", &expression_is_empty)
			.property("original_string", &expression_original_string)
			.property("symbols", &expression_symbols, &expression_set_symbols)
			.store_in(emu);

	// Kept in the registry without a constructor: scripts get a collection only through a table's
	// entries property.
	lua_bind::usertype(L, lua_bind::type_of<symbol_entries>(), "symbol_entries")
			.meta("__len", &entries_length)
			.meta("__pairs", &entries_pairs)
			.meta("__newindex", &entries_modify)
			.store_in_registry();
	// names are looked up in the table itself
	lua_bind::push_instance_metatable(L, lua_bind::type_of<symbol_entries>());
	// The function goes straight into the metatable's __index, so any key reaches entries_index().
	// The pop then takes the metatable off and leaves the stack as it was.
	lua_pushcfunction(L, &entries_index);
	lua_setfield(L, -2, "__index");
	lua_pop(L, 1);

	// Of these properties only value has a setter. Like the collection, a symbol has no
	// constructor, as its table and name come from push_symbol().
	lua_bind::usertype(L, lua_bind::type_of<lua_symbol>(), "symbol_entry")
			.property("name", &symbol_name)
			.property("format", &symbol_format)
			.property("is_function", &symbol_is_function)
			.property("is_lval", &symbol_is_lval)
			.property("value", &symbol_value, &symbol_set_value)
			.store_in_registry();
}
