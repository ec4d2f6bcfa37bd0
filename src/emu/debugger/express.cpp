// The expression language: tokens, postfix conversion and evaluation, and the
// symbol tables with their memory access.

#include "debugger/express.h"

#include "emucore.h"
#include "device/device.h"
#include "device/dimemory.h"
#include "memory/emumem.h"
#include "runtime/machine.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

namespace {

// operator codes
enum : int
{
	// The order of the codes carries meaning. The level table is indexed by code, right_to_left
	// tests the runs NOT to NEGATE and ASSIGN to ASSIGNBOR, and execute tests MULTIPLY to LOR and
	// ASSIGNMULTIPLY to ASSIGNBOR. A new code has to go inside the run it belongs to and needs its
	// level at the same place in the table.
	TVL_LPAREN = 0, TVL_RPAREN, TVL_PLUSPLUS, TVL_MINUSMINUS, TVL_PREINCREMENT, TVL_PREDECREMENT,
	TVL_POSTINCREMENT, TVL_POSTDECREMENT, TVL_NOT, TVL_COMPLEMENT, TVL_IDENTITY, TVL_NEGATE,
	TVL_MULTIPLY, TVL_DIVIDE, TVL_MODULO, TVL_ADD, TVL_SUBTRACT, TVL_LSHIFT, TVL_RSHIFT,
	TVL_LESS, TVL_LESSOREQUAL, TVL_GREATER, TVL_GREATEROREQUAL, TVL_EQUAL, TVL_NOTEQUAL,
	TVL_BAND, TVL_BXOR, TVL_BOR, TVL_LAND, TVL_LOR,
	TVL_ASSIGN, TVL_ASSIGNMULTIPLY, TVL_ASSIGNDIVIDE, TVL_ASSIGNMODULO, TVL_ASSIGNADD, TVL_ASSIGNSUBTRACT,
	TVL_ASSIGNLSHIFT, TVL_ASSIGNRSHIFT, TVL_ASSIGNBAND, TVL_ASSIGNBXOR, TVL_ASSIGNBOR,
	TVL_COMMA, TVL_MEMORYAT, TVL_EXECUTEFUNC
};

// the precedence level of each code (0 binds tightest)
constexpr u8 s_levels[] =
{
	0, 0, 1, 1, 2, 2, 1, 1, 2, 2, 2, 2,
	3, 3, 3, 4, 4, 5, 5,
	6, 6, 6, 6, 7, 7,
	8, 9, 10, 11, 12,
	13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,
	14, 2, 0
};

// An operator token packs its facts into one 32-bit word: the code in the low bits, these flags at
// bits 16 and 17, a memory operand's size code from bit 18 and its space kind from bit 20, the
// precedence level from bit 24, and the no-side-effects mark at bit 29. FLAG_CALL means "opens
// parameters" on a parenthesis and "separates parameters" on a comma.
constexpr u32 FLAG_RTL = 1u << 16;
constexpr u32 FLAG_CALL = 1u << 17;
constexpr u32 FLAG_NOSE = 1u << 29;

// Decides ties in to_postfix. A pending operator of equal level stays pending if it groups to the
// right, so a = b = c assigns b first, and -~x complements before it negates.
constexpr bool right_to_left(int code)
{
	return code == TVL_PREINCREMENT || code == TVL_PREDECREMENT || (code >= TVL_NOT && code <= TVL_NEGATE)
			|| (code >= TVL_ASSIGN && code <= TVL_ASSIGNBOR) || code == TVL_MEMORYAT;
}

// The level is passed apart from the code because the same operation can bind differently by
// spelling: "&&" takes level 11 from the table, while the word "and" gives the same code with
// level 8. As a worked value, TVL_ADD is code 15 at level 4 and groups to the left, which packs to
// 0x0400000f.
constexpr u32 operator_flags(int code, int level)
{
	return u32(code) | (u32(level) << 24) | (right_to_left(code) ? FLAG_RTL : 0);
}

constexpr u32 operator_flags(int code)
{
	return operator_flags(code, s_levels[code]);
}

// the operator words, matched against a whole lower-case run
struct operator_word { char const *word; int code; int level; };
// These words are tested before the symbol tables are searched, so a symbol registered under one
// of them, such as "mod", cannot be reached from an expression.
constexpr operator_word s_words[] =
{
	{ "bnot", TVL_COMPLEMENT, 2 }, { "plus", TVL_ADD, 4 }, { "minus", TVL_SUBTRACT, 4 },
	{ "times", TVL_MULTIPLY, 3 }, { "mul", TVL_MULTIPLY, 3 }, { "div", TVL_DIVIDE, 3 }, { "mod", TVL_MODULO, 3 },
	{ "lt", TVL_LESS, 6 }, { "le", TVL_LESSOREQUAL, 6 }, { "gt", TVL_GREATER, 6 }, { "ge", TVL_GREATEROREQUAL, 6 },
	{ "eq", TVL_EQUAL, 7 }, { "ne", TVL_NOTEQUAL, 7 }, { "not", TVL_NOT, 2 },
	// the word "and" is the logical and, bound as tightly as the bitwise and
	{ "and", TVL_LAND, 8 }, { "band", TVL_BAND, 8 }, { "or", TVL_LOR, 12 }, { "bor", TVL_BOR, 10 },
	{ "bxor", TVL_BXOR, 9 }, { "lshift", TVL_LSHIFT, 5 }, { "rshift", TVL_RSHIFT, 5 }
};

// The characters that make up one run. Besides names it takes in "#" and "$", which prefix
// numbers, and "." and ":", which occur in memory names, so that "maincpu.pb" arrives as a single
// run. "^" is absent and is read as an operator.
constexpr char s_symbol_chars[] = "abcdefghijklmnopqrstuvwxyz0123456789_$#.:";

constexpr char fold(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// The test for zero comes first because strchr also finds the terminator of the string it
// searches, which would make a NUL count as a symbol character.
bool is_symbol_char(char c)
{
	c = fold(c);
	return c != 0 && std::strchr(s_symbol_chars, c) != nullptr;
}

bool is_blank(char c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string lower(std::string_view text)
{
	std::string result(text);
	for (char &c : result)
		c = fold(c);
	return result;
}

// The value reported for a read that cannot be done, cut to the access size: size 2 gives 0xffff.
// Size 8 is handled apart because shifting a 64-bit value by 64 bits is undefined.
constexpr u64 all_ones(int size)
{
	return (size >= 8) ? ~u64(0) : ((u64(1) << (size * 8)) - 1);
}

} // anonymous namespace


//**************************************************************************
//  expression_error
//**************************************************************************

std::string expression_error::code_string() const
{
	// Only the two parameter count messages use m_number, which call_function fills with the
	// function's own lower or upper limit.
	switch (m_code)
	{
	case NOT_LVAL:             return "not an lvalue";
	case NOT_RVAL:             return "not an rvalue";
	case SYNTAX:               return "syntax error";
	case UNKNOWN_SYMBOL:       return "unknown symbol";
	case INVALID_NUMBER:       return "invalid number";
	case INVALID_TOKEN:        return "invalid token";
	case STACK_OVERFLOW:       return "stack overflow";
	case STACK_UNDERFLOW:      return "stack underflow";
	case UNBALANCED_PARENS:    return "unbalanced parentheses";
	case DIVIDE_BY_ZERO:       return "divide by zero";
	case OUT_OF_MEMORY:        return "out of memory";
	case INVALID_PARAM_COUNT:  return "invalid number of parameters";
	case TOO_FEW_PARAMS:       return "too few parameters (at least " + std::to_string(m_number) + " required)";
	case TOO_MANY_PARAMS:      return "too many parameters (no more than " + std::to_string(m_number) + " accepted)";
	case UNBALANCED_QUOTES:    return "unbalanced quotes";
	case TOO_MANY_STRINGS:     return "too many strings";
	case INVALID_MEMORY_SIZE:  return "invalid memory size (b/w/d/q expected)";
	case INVALID_MEMORY_SPACE: return "invalid memory space (p/d/i/o/r/m expected)";
	case NO_SUCH_MEMORY_SPACE: return "non-existent memory space";
	case INVALID_MEMORY_NAME:  return "invalid memory name";
	case MISSING_MEMORY_NAME:  return "missing memory name";
	default:                   return "unknown error";
	}
}


//**************************************************************************
//  symbol entries
//**************************************************************************

symbol_entry::symbol_entry(symbol_table &table, symbol_type type, std::string_view name, std::string_view format) :
	m_table(table), m_type(type), m_name(name), m_format(format)
{
}

// An empty setter is what makes a symbol read-only; set_value tests for it and nothing else.
integer_symbol_entry::integer_symbol_entry(symbol_table &table, std::string_view name, getter_func getter, setter_func setter, std::string_view format) :
	symbol_entry(table, SMT_INTEGER, name, format),
	m_getter(std::move(getter)),
	m_setter(std::move(setter))
{
}

integer_symbol_entry::integer_symbol_entry(symbol_table &table, std::string_view name, read_write access, u64 *ptr) :
	symbol_entry(table, SMT_INTEGER, name, {})
{
	// With a pointer the symbol is a window on the caller's variable, which must outlive the
	// entry. Without one the value lives in the entry itself and the lambdas capture this, so an
	// entry must stay at one address; the tables keep it behind a unique_ptr for its whole life.
	if (ptr)
	{
		m_getter = [ptr] () { return *ptr; };
		if (access != READ_ONLY)
			m_setter = [ptr] (u64 value) { *ptr = value; };
	}
	else
	{
		m_getter = [this] () { return m_value; };
		if (access != READ_ONLY)
			m_setter = [this] (u64 value) { m_value = value; };
	}
}

void integer_symbol_entry::set_value(u64 newvalue)
{
	if (!m_setter)
		throw emu_fatalerror("Symbol '%s' is read-only", m_name);
	m_setter(newvalue);
}

function_symbol_entry::function_symbol_entry(symbol_table &table, std::string_view name, u16 minparams, u16 maxparams, execute_func execute) :
	symbol_entry(table, SMT_FUNCTION, name, {}),
	m_minparams(minparams),
	m_maxparams(maxparams),
	m_execute(std::move(execute))
{
}

// A function has a value only through a call. pop_rvalue turns a bare function name away with an
// expression_error first, so this fatal error is met by code that asks the symbol directly, for
// instance through symbol_table::value.
u64 function_symbol_entry::value() const
{
	throw emu_fatalerror("Symbol '%s' is a function and cannot be used in this context", m_name);
}

void function_symbol_entry::set_value(u64 newvalue)
{
	throw emu_fatalerror("Symbol '%s' is a function and cannot be written", m_name);
}

// call_function has already tested the same limits and reported them as expression errors with a
// position; the tests here cover callers that come straight to the entry. The parameters are
// expected in source order.
u64 function_symbol_entry::execute(int numparams, u64 const *paramlist)
{
	if (numparams < int(m_minparams))
		throw emu_fatalerror("Function '%s' requires at least %d parameters", m_name, int(m_minparams));
	if (numparams > int(m_maxparams))
		throw emu_fatalerror("Function '%s' accepts no more than %d parameters", m_name, int(m_maxparams));
	return m_execute(numparams, paramlist);
}


//**************************************************************************
//  symbol_table: entries
//**************************************************************************

symbol_table::symbol_table(running_machine &machine, symbol_table *parent, device_t *device) :
	m_machine(machine),
	m_parent(parent),
	m_memintf(device ? dynamic_cast<device_memory_interface *>(device) : nullptr)
{
}

symbol_table::~symbol_table() = default;

// The old entry is erased first because emplace leaves an existing key alone, and the new entry
// would then be dropped while its reference was returned. Replacing a name destroys the former
// entry, so pointers taken earlier, including those held in parsed tokens, end with it. The parser
// looks names up in lower case, so names meant for expressions are registered that way.
integer_symbol_entry &symbol_table::add_value(std::string_view name, integer_symbol_entry::read_write access, u64 *ptr)
{
	std::string key(name);
	m_symlist.erase(key);
	auto entry = std::make_unique<integer_symbol_entry>(*this, name, access, ptr);
	integer_symbol_entry &result = *entry;
	m_symlist.emplace(std::move(key), std::move(entry));
	return result;
}

integer_symbol_entry &symbol_table::add_integer(std::string_view name, integer_symbol_entry::getter_func getter, integer_symbol_entry::setter_func setter, std::string_view format)
{
	std::string key(name);
	m_symlist.erase(key);
	auto entry = std::make_unique<integer_symbol_entry>(*this, name, std::move(getter), std::move(setter), format);
	integer_symbol_entry &result = *entry;
	m_symlist.emplace(std::move(key), std::move(entry));
	return result;
}

integer_symbol_entry &symbol_table::add_pointer(std::string_view name, u64 constvalue)
{
	// a named constant: read-only, over the entry's own value
	integer_symbol_entry &entry = add_value(name, integer_symbol_entry::READ_ONLY);
	// The entry has no setter, so the constant is stored directly in the member its getter reads.
	entry.m_value = constvalue;
	return entry;
}

function_symbol_entry &symbol_table::add_function(std::string_view name, u16 minparams, u16 maxparams, function_symbol_entry::execute_func execute)
{
	std::string key(name);
	m_symlist.erase(key);
	auto entry = std::make_unique<function_symbol_entry>(*this, name, minparams, maxparams, std::move(execute));
	function_symbol_entry &result = *entry;
	m_symlist.emplace(std::move(key), std::move(entry));
	return result;
}

symbol_entry *symbol_table::find(std::string const &name) const
{
	auto const found = m_symlist.find(name);
	return (found != m_symlist.end()) ? found->second.get() : nullptr;
}

// Searches from this table outwards through its parents and stops at the first match, so a
// device's own symbol hides one of the same name further out.
symbol_entry *symbol_table::find_deep(std::string const &name) const
{
	for (symbol_table const *table = this; table; table = table->m_parent)
		if (symbol_entry *const entry = table->find(name))
			return entry;
	return nullptr;
}

// An unknown name gives 0, the same as a symbol whose value is 0; a caller that must tell them
// apart uses find_deep. A function's name throws.
u64 symbol_table::value(std::string const &name) const
{
	symbol_entry *const entry = find_deep(name);
	return entry ? entry->value() : 0;
}

// An unknown name is ignored without an error, but a known symbol that is read-only or a function
// throws.
void symbol_table::set_value(std::string const &name, u64 newvalue) const
{
	if (symbol_entry *const entry = find_deep(name))
		entry->set_value(newvalue);
}

// Tells this table and all its ancestors, so a listener set on an outer table also hears of writes
// made through an inner one.
void symbol_table::notify_memory_modified() const
{
	for (symbol_table const *table = this; table; table = table->m_parent)
		if (table->m_memory_modified)
			table->m_memory_modified();
}


//**************************************************************************
//  symbol_table: memory names
//**************************************************************************

// The device a memory name is taken relative to; a leading "." (and a ":"
// after it) that names the table's own device is removed from the name.
device_t &symbol_table::base_device(char const *&name) const
{
	// The table's own device is the one it was built with if that device has a memory interface,
	// otherwise the root. The name is advanced through the reference, so the caller must go on
	// with the changed pointer: ".:ram" becomes "ram" under the own device, while "maincpu" is
	// left whole under the root. A dot followed by some other character is not taken as a prefix.
	device_t &own = m_memintf ? m_memintf->device() : m_machine.root_device();
	if (name[0] == '.' && (name[1] == 0 || name[1] == ':' || name[1] == '^'))
	{
		++name;
		if (*name == ':')
			++name;
		return own;
	}
	if (name[0] == '^' && m_memintf)
		return own;
	return m_machine.root_device();
}

// Finds the device and space number for a name; a code of 0 means success and any other is an
// expression_error code that the parser can throw as it stands. A null name means the table's own
// device, which then must have a memory interface.
symbol_table::space_result symbol_table::resolve_space(char const *name, int spacenum) const
{
	space_result result;
	device_t *device = nullptr;
	std::string spacename;
	bool named_space = false;
	if (name)
	{
		device_t &base = base_device(name);
		std::string const whole = lower(name);
		// The whole name is tried as a device first, and only if that fails is its last part taken
		// as a space name. If "maincpu:io" is no device, it is split at the colon into device
		// "maincpu" and space "io". A name without a separator, such as "io", is looked for among
		// the spaces of the table's own device.
		device = base.subdevice(whole);
		if (!device)
		{
			auto const sep = whole.find_last_of(":^");
			if (sep != std::string::npos && whole[sep] == '^')
			{
				result.code = expression_error::INVALID_MEMORY_NAME;
				return result;
			}
			named_space = true;
			if (sep == std::string::npos)
			{
				spacename = whole;
				device = m_memintf ? &m_memintf->device() : &m_machine.root_device();
			}
			else
			{
				spacename = whole.substr(sep + 1);
				if (sep == 0)
					device = &m_machine.root_device();
				else
					device = base.subdevice(std::string_view(whole).substr(0, sep));
				if (!device)
				{
					result.code = expression_error::INVALID_MEMORY_NAME;
					return result;
				}
			}
		}
	}
	else
	{
		if (!m_memintf)
		{
			result.code = expression_error::INVALID_MEMORY_NAME;
			return result;
		}
		device = &m_memintf->device();
	}

	device_memory_interface *const memory = device->memory_interface();
	if (!memory)
		return result;

	// A space named in the text overrides the number that came from the access kind. With a
	// negative number and no name the first space that exists is taken. The comparison is exact
	// and spacename is already in lower case.
	if (named_space || spacenum < 0)
	{
		for (int index = 0; index < memory->max_space_count(); index++)
		{
			if (memory->has_space(index) && (!named_space || spacename == memory->space(index).name()))
			{
				result = { 0, memory, index };
				return result;
			}
		}
		return result;
	}
	if (spacenum < memory->space_count() && memory->has_space(spacenum))
		result = { 0, memory, spacenum };
	return result;
}

memory_region *symbol_table::find_region(char const *name) const
{
	// base_device reads the first character at once, so a null name has to become a real string
	// before the call.
	if (!name)
		name = "";
	device_t &base = base_device(name);
	return base.find_memory_region(name);
}


//**************************************************************************
//  symbol_table: memory access
//**************************************************************************

namespace {

// Gives the space number that belongs to an access kind. The opcode kinds, logical, physical and
// direct, fall to the default of 3. Region access would land there too, so callers deal with
// EXPSPACE_REGION before they ask.
int spacenum_of_kind(int kind)
{
	switch (kind)
	{
	case EXPSPACE_PROGRAM_LOGICAL: case EXPSPACE_PROGRAM_PHYSICAL: case EXPSPACE_PRGDIRECT: return 0;
	case EXPSPACE_DATA_LOGICAL: case EXPSPACE_DATA_PHYSICAL: return 1;
	case EXPSPACE_IO_LOGICAL: case EXPSPACE_IO_PHYSICAL: return 2;
	default: return 3;
	}
}

// Masks the address to the logical range and translates it in place. A device without a memory
// interface has nothing to translate and counts as a success with the masked address. On false the
// address must not be used.
bool translate(address_space &space, int intention, offs_t &address)
{
	address &= space.logaddrmask();
	address_space *target = nullptr;
	device_memory_interface *const memory = space.device().memory_interface();
	return !memory || memory->memory_translate(space.spacenum(), intention, address, target);
}

} // anonymous namespace

// Reads one value for an expression without ever throwing for a bad place: an invalid kind, a
// region without a name or an unresolved space gives 0, while an address that does not translate
// gives all ones. The name is resolved afresh on each call, so nothing is kept from one access to
// the next.
u64 symbol_table::memory_value(char const *name, int space, u32 address, int size, bool disable_se)
{
	if (space < EXPSPACE_PROGRAM_LOGICAL || space > EXPSPACE_REGION)
		return 0;
	if (space == EXPSPACE_REGION)
		return name ? read_region(name, address, size) : 0;

	space_result const found = resolve_space(name, spacenum_of_kind(space));
	if (found.code != 0)
		return 0;
	address_space &target = found.memory->space(found.spacenum);

	// The guard sits in an optional so that it is taken only on request and still lasts until the
	// method returns, covering the translation as well as the read.
	std::optional<running_machine::side_effects_guard> guard;
	if (disable_se)
		guard.emplace(m_machine);
	if (space == EXPSPACE_PRGDIRECT || space == EXPSPACE_OPDIRECT)
		return read_direct(target, address, size);
	// This relies on the order of the EXPSPACE values: the logical kinds come up to
	// EXPSPACE_OPCODE_LOGICAL and the physical ones after it. Physical addresses skip translation
	// and its mask and reach the space as given.
	if (space <= EXPSPACE_OPCODE_LOGICAL)
	{
		offs_t translated = address;
		if (!translate(target, debugger_translate::READ, translated))
			return all_ones(size);
		address = translated;
	}
	switch (size)
	{
	case 1: return target.read_8(address);
	case 2: return target.read_16_unaligned(address);
	case 4: return target.read_32_unaligned(address);
	case 8: return target.read_64_unaligned(address);
	default: return all_ones(size);
	}
}

// The counterpart of memory_value, with the same order of cases. A write whose space is not found,
// whose address does not translate or whose size is unknown is dropped silently, and listeners are
// not told of it.
void symbol_table::set_memory_value(char const *name, int space, u32 address, int size, u64 data, bool disable_se)
{
	if (space < EXPSPACE_PROGRAM_LOGICAL || space > EXPSPACE_REGION)
		return;
	if (space == EXPSPACE_REGION)
	{
		if (name)
			write_region(name, address, size, data);
		return;
	}

	space_result const found = resolve_space(name, spacenum_of_kind(space));
	if (found.code != 0)
		return;
	address_space &target = found.memory->space(found.spacenum);

	std::optional<running_machine::side_effects_guard> guard;
	if (disable_se)
		guard.emplace(m_machine);
	if (space == EXPSPACE_PRGDIRECT || space == EXPSPACE_OPDIRECT)
	{
		write_direct(target, address, size, data);
		return;
	}
	if (space <= EXPSPACE_OPCODE_LOGICAL)
	{
		offs_t translated = address;
		if (!translate(target, debugger_translate::WRITE, translated))
			return;
		address = translated;
	}
	switch (size)
	{
	case 1: target.write_8(address, u8(data)); break;
	case 2: target.write_16_unaligned(address, u16(data)); break;
	case 4: target.write_32_unaligned(address, u32(data)); break;
	case 8: target.write_64_unaligned(address, data); break;
	default: return;
	}
	notify_memory_modified();
}

// For callers that already hold the space. It takes no side effects guard, so a caller that wants
// a quiet read must hold one itself. The address is a by-value copy, which lets translate change
// it in place.
u64 symbol_table::read_memory(address_space &space, offs_t address, int size, bool translate_address)
{
	if (translate_address && !translate(space, debugger_translate::READ, address))
		return all_ones(size);
	switch (size)
	{
	case 1: return space.read_8(address);
	case 2: return space.read_16_unaligned(address);
	case 4: return space.read_32_unaligned(address);
	case 8: return space.read_64_unaligned(address);
	default: return all_ones(size);
	}
}

void symbol_table::write_memory(address_space &space, offs_t address, u64 data, int size, bool translate_address)
{
	if (translate_address && !translate(space, debugger_translate::WRITE, address))
		return;
	switch (size)
	{
	case 1: space.write_8(address, u8(data)); break;
	case 2: space.write_16_unaligned(address, u16(data)); break;
	case 4: space.write_32_unaligned(address, u32(data)); break;
	case 8: space.write_64_unaligned(address, data); break;
	default: return;
	}
	notify_memory_modified();
}

// Reads the byte at an address as the emulated machine counts it. The lane is the byte's place in
// its unit, counted from the least significant end. In a big-endian region with units of 2, offset
// 0 has lane 1, which a little-endian host keeps at index 1; offset 1 has lane 0 and index 0. A
// big-endian host counts lanes the other way round.
u64 symbol_table::read_region_byte(memory_region &region, u32 offset)
{
	// Past the end reads as 0xff, so a wider value that straddles the end of the region keeps its
	// real bytes and is filled up with ones.
	if (offset >= region.bytes())
		return 0xff;
	u32 const width = region.bytewidth() ? region.bytewidth() : 1;
	u32 const unit = offset - offset % width;
	u32 const lane = region.big_endian() ? (width - 1 - offset % width) : (offset % width);
	// units are stored in host order
	u32 const index = unit + (std::endian::native == std::endian::little ? lane : (width - 1 - lane));
	return region.base()[index];
}

// Puts the value together byte by byte, so neither alignment nor unit width matters. The bytes 12
// 34 give 0x1234 for size 2 in a big-endian region and 0x3412 in a little-endian one. A region
// that is not found reads as all ones.
u64 symbol_table::read_region(char const *name, u32 offset, int size) const
{
	memory_region *const region = find_region(name);
	if (!region)
		return all_ones(size);
	// wider values are read as two halves, the first half the high part of
	// a big-endian region
	u64 result = 0;
	bool const big = region->big_endian();
	for (int index = 0; index < size; index++)
	{
		u64 const byte = read_region_byte(*region, offset + index);
		if (big)
			result = (result << 8) | byte;
		else
			result |= byte << (8 * index);
	}
	return result;
}

void symbol_table::write_region(char const *name, u32 offset, int size, u64 data)
{
	memory_region *const region = find_region(name);
	if (!region)
		return;
	bool const big = region->big_endian();
	u32 const width = region->bytewidth() ? region->bytewidth() : 1;
	// Bytes are taken from the value in the order read_region puts them together: for 0x1234 in a
	// big-endian region, index 0 stores 0x12 and index 1 stores 0x34. Bytes beyond the end are
	// skipped and the others still stored. Listeners are told once per stored byte, not once per
	// value.
	for (int index = 0; index < size; index++)
	{
		u32 const at = offset + index;
		if (at >= region->bytes())
			continue;
		u8 const byte = u8(big ? (data >> (8 * (size - 1 - index))) : (data >> (8 * index)));
		u32 const unit = at - at % width;
		u32 const lane = big ? (width - 1 - at % width) : (at % width);
		region->base()[unit + (std::endian::native == std::endian::little ? lane : (width - 1 - lane))] = byte;
		notify_memory_modified();
	}
}

// Reads through the space's memory pointer instead of a bus access, so no read handler runs. The
// width is held to at least 1 because a data bus narrower than 8 bits would otherwise lead to a
// division by zero. Where the space offers no pointer the byte reads as 0.
u64 symbol_table::read_direct_byte(address_space &space, u32 address)
{
	u32 const width = std::max(1, space.data_width() / 8);
	u8 const *const base = static_cast<u8 const *>(space.read_pointer(address - address % width));
	if (!base)
		return 0;
	u32 const lane = (space.endianness() == ENDIANNESS_BIG) ? (width - 1 - address % width) : (address % width);
	return base[std::endian::native == std::endian::little ? lane : (width - 1 - lane)];
}

namespace {

// Turns an address in the space's own units into a byte address. With a shift of -1 each address
// covers two bytes and 0x100 becomes 0x200; with a shift of 3 addresses count bits and 0x100
// becomes 0x20.
u32 direct_byte_address(address_space &space, u32 address)
{
	int const shift = space.addr_shift();
	return (shift < 0) ? (address << -shift) : (address >> shift);
}

} // anonymous namespace

u64 symbol_table::read_direct(address_space &space, u32 address, int size) const
{
	u32 const byteaddress = direct_byte_address(space, address);
	bool const big = space.endianness() == ENDIANNESS_BIG;
	u64 result = 0;
	for (int index = 0; index < size; index++)
	{
		u64 const byte = read_direct_byte(space, byteaddress + index);
		if (big)
			result = (result << 8) | byte;
		else
			result |= byte << (8 * index);
	}
	return result;
}

// Stores through the same pointer that direct reads use, so no write handler runs. Each byte finds
// its own unit, which allows a value to cross units; bytes without backing memory are skipped and
// only stored ones are reported.
void symbol_table::write_direct(address_space &space, u32 address, int size, u64 data)
{
	u32 const byteaddress = direct_byte_address(space, address);
	bool const big = space.endianness() == ENDIANNESS_BIG;
	u32 const width = std::max(1, space.data_width() / 8);
	for (int index = 0; index < size; index++)
	{
		u32 const at = byteaddress + index;
		u8 *const base = static_cast<u8 *>(space.read_pointer(at - at % width));
		if (!base)
			continue;
		u32 const lane = big ? (width - 1 - at % width) : (at % width);
		base[std::endian::native == std::endian::little ? lane : (width - 1 - lane)] = u8(big ? (data >> (8 * (size - 1 - index))) : (data >> (8 * index)));
		notify_memory_modified();
	}
}


//**************************************************************************
//  parsed_expression: parsing
//**************************************************************************

parsed_expression::parsed_expression(symbol_table *symtable) :
	m_symtable(symtable)
{
	m_token_stack.reserve(16);
}

// Parses at once, so construction throws expression_error on bad text. The table is kept by
// pointer and used again at each evaluation, so it must outlive the expression.
parsed_expression::parsed_expression(symbol_table &symtable, std::string_view expression, int default_base) :
	m_symtable(&symtable),
	m_default_base(default_base)
{
	m_token_stack.reserve(16);
	parse(expression);
}

parsed_expression::~parsed_expression() = default;

// Tokens hold raw c_str pointers into m_stringlist, so that list is emptied only together with the
// tokens and its strings must not move while the tokens are in use. After a throw the token list
// is incomplete, and the text has to be parsed again before execute.
void parsed_expression::parse(std::string_view expression)
{
	m_original_string.assign(expression);
	m_tokenlist.clear();
	m_stringlist.clear();
	tokenize();
	to_postfix();
}

void parsed_expression::tokenize()
{
	std::string const &text = m_original_string;
	size_t pos = 0;
	while (true)
	{
		while (pos < text.size() && is_blank(text[pos]))
			pos++;
		if (pos >= text.size())
			break;

		// The token is added first and filled in through the reference. Its offset is set before
		// anything can fail, because the errors thrown below report it.
		m_tokenlist.emplace_back();
		token &tok = m_tokenlist.back();
		tok.offset = s32(pos);
		char const c = text[pos];
		// Past the end both look-ahead characters are 0, which matches no operator, so the switch
		// needs no bounds tests of its own.
		char const next = (pos + 1 < text.size()) ? text[pos + 1] : 0;
		char const third = (pos + 2 < text.size()) ? text[pos + 2] : 0;
		int code = -1;
		int length = 1;
		switch (c)
		{
		case '(': code = TVL_LPAREN; break;
		case ')': code = TVL_RPAREN; break;
		case '~': code = TVL_COMPLEMENT; break;
		case ',': code = TVL_COMMA; break;
		case '+': code = (next == '+') ? TVL_PLUSPLUS : (next == '=') ? TVL_ASSIGNADD : TVL_ADD; break;
		case '-': code = (next == '-') ? TVL_MINUSMINUS : (next == '=') ? TVL_ASSIGNSUBTRACT : TVL_SUBTRACT; break;
		case '*': code = (next == '=') ? TVL_ASSIGNMULTIPLY : TVL_MULTIPLY; break;
		case '/': code = (next == '=') ? TVL_ASSIGNDIVIDE : TVL_DIVIDE; break;
		case '%': code = (next == '=') ? TVL_ASSIGNMODULO : TVL_MODULO; break;
		case '^': code = (next == '=') ? TVL_ASSIGNBXOR : TVL_BXOR; break;
		case '<':
			// Three characters are tried before two, and two before one, so "<<=" is not split
			// into "<<" and "=".
			if (next == '<' && third == '=') { code = TVL_ASSIGNLSHIFT; length = 3; }
			else code = (next == '<') ? TVL_LSHIFT : (next == '=') ? TVL_LESSOREQUAL : TVL_LESS;
			break;
		case '>':
			if (next == '>' && third == '=') { code = TVL_ASSIGNRSHIFT; length = 3; }
			else code = (next == '>') ? TVL_RSHIFT : (next == '=') ? TVL_GREATEROREQUAL : TVL_GREATER;
			break;
		case '=': code = (next == '=') ? TVL_EQUAL : TVL_ASSIGN; break;
		case '!': code = (next == '=') ? TVL_NOTEQUAL : TVL_NOT; break;
		case '&': code = (next == '&') ? TVL_LAND : (next == '=') ? TVL_ASSIGNBAND : TVL_BAND; break;
		case '|': code = (next == '|') ? TVL_LOR : (next == '=') ? TVL_ASSIGNBOR : TVL_BOR; break;
		// The quote and symbol parsers move pos themselves, so these cases go straight on and skip
		// the length step below.
		case '"': parse_quoted_string(tok, pos); continue;
		case '\'': parse_quoted_char(tok, pos); continue;
		default: parse_symbol_or_number(tok, pos); continue;
		}
		// every two-character form above differs from the one-character one
		if (length == 1 && code != TVL_LPAREN && code != TVL_RPAREN && code != TVL_COMPLEMENT && code != TVL_COMMA)
		{
			// The codes written with one character. A code not listed here nor excluded above is
			// taken to be two characters long, so a new single-character operator has to be added
			// in one of the two places or the character after it would be swallowed.
			static constexpr int singles[] = { TVL_ADD, TVL_SUBTRACT, TVL_MULTIPLY, TVL_DIVIDE, TVL_MODULO, TVL_BXOR,
					TVL_LESS, TVL_GREATER, TVL_ASSIGN, TVL_NOT, TVL_BAND, TVL_BOR };
			if (std::find(std::begin(singles), std::end(singles), code) == std::end(singles))
				length = 2;
		}
		tok.kind = OPERATOR;
		tok.flags = operator_flags(code);
		pos += length;
	}
}

// The order of the attempts settles what a run means: memory reference, operator word, number with
// a prefix, symbol, then number in the default base. With base 16, a symbol named "a" therefore
// hides the number a, which can still be written as $a.
void parsed_expression::parse_symbol_or_number(token &tok, size_t &pos)
{
	std::string const &text = m_original_string;
	size_t const start = pos;
	while (pos < text.size() && is_symbol_char(text[pos]))
		pos++;
	std::string const run = lower(std::string_view(text).substr(start, pos - start));

	// a run followed by "@" or "!" may be a memory reference
	if (pos < text.size() && (text[pos] == '@' || text[pos] == '!'))
	{
		// A failed attempt is no error, and the "@" or "!" stays unread. In x!=3 the "x" is no
		// size letter, so x goes on to be looked up as a symbol and "!=" becomes the next token.
		if (parse_memory_reference(tok, run, text[pos] == '@'))
		{
			pos++;
			return;
		}
	}

	// Reached when the character starts nothing known, such as an "@" with no size before it.
	if (run.empty())
		throw expression_error(expression_error::INVALID_TOKEN, tok.offset);

	for (operator_word const &word : s_words)
	{
		if (run == word.word)
		{
			tok.kind = OPERATOR;
			tok.flags = operator_flags(word.code, word.level);
			return;
		}
	}

	std::string_view const digits(run);
	if (run[0] == '#')
		return parse_number(tok, digits.substr(1), 10, expression_error::INVALID_NUMBER);
	if (run[0] == '$')
		return parse_number(tok, digits.substr(1), 16, expression_error::INVALID_NUMBER);
	if (run[0] == '0' && run.size() >= 2)
	{
		if (run[1] == 'x')
			return parse_number(tok, digits.substr(2), 16, expression_error::INVALID_NUMBER);
		if (run[1] == 'o')
			return parse_number(tok, digits.substr(2), 8, expression_error::INVALID_NUMBER);
		// "0b" is also a valid start of a hexadecimal number. With base 16, "0b10" is binary 2,
		// but "0b1f" fails at the f and is read again whole as 0xb1f. parse_number fills the token
		// only on success, so the failed attempt leaves no trace in it.
		if (run[1] == 'b')
		{
			// with base 16, a run that is no binary number is a hexadecimal one
			try
			{
				return parse_number(tok, digits.substr(2), 2, expression_error::INVALID_NUMBER);
			}
			catch (expression_error const &)
			{
				if (m_default_base != 16)
					throw;
			}
			return parse_number(tok, digits, 16, expression_error::INVALID_NUMBER);
		}
	}

	if (m_symtable)
	{
		if (symbol_entry *const symbol = m_symtable->find_deep(run))
		{
			tok.kind = SYMBOL;
			tok.symbol = symbol;
			if (symbol->is_function())
			{
				// the call follows the name at once
				token call;
				call.kind = OPERATOR;
				call.offset = s32(pos);
				call.flags = operator_flags(TVL_EXECUTEFUNC);
				// The list is a vector and may move when it grows, which ends the reference tok.
				// The symbol token is therefore complete before this push and is not touched after
				// it.
				m_tokenlist.push_back(call);
			}
			return;
		}
	}

	// A run that gets this far is no known name, so a bad digit is reported as an unknown symbol
	// and not as an invalid number.
	parse_number(tok, digits, m_default_base, expression_error::UNKNOWN_SYMBOL);
}

// Reads an optional name, a dot, an optional space and a size letter: "w" is a logical program
// word, "maincpu.pb" a program byte of maincpu, and "ppd" a physical program double word. The
// errors thrown inside never leave the method; they all turn into false, with the token reset, so
// that the caller can try the run as something else.
bool parsed_expression::parse_memory_reference(token &tok, std::string_view run, bool disable_se)
{
	try
	{
		char const *name = nullptr;
		std::string_view specifier = run;
		// The last dot splits the run because the name may hold dots itself: ".:ram.mb" is the
		// name ".:ram" with the specifier "mb".
		auto const dot = run.rfind('.');
		if (dot != std::string_view::npos)
		{
			m_stringlist.emplace_back(run.substr(0, dot));
			name = m_stringlist.back().c_str();
			specifier = run.substr(dot + 1);
		}

		int kind = EXPSPACE_PROGRAM_LOGICAL;
		char sizechar;
		if (specifier.size() == 1)
		{
			sizechar = specifier[0];
		}
		else if (specifier.size() == 2)
		{
			switch (specifier[0])
			{
			case 'p': kind = EXPSPACE_PROGRAM_LOGICAL; break;
			case 'd': kind = EXPSPACE_DATA_LOGICAL; break;
			case 'i': kind = EXPSPACE_IO_LOGICAL; break;
			case '3': kind = EXPSPACE_OPCODE_LOGICAL; break;
			case 'r': kind = EXPSPACE_PRGDIRECT; break;
			case 'o': kind = EXPSPACE_OPDIRECT; break;
			case 'm': kind = EXPSPACE_REGION; break;
			default: throw expression_error(expression_error::INVALID_MEMORY_SPACE, tok.offset);
			}
			sizechar = specifier[1];
		}
		else if (specifier.size() == 3)
		{
			bool physical;
			if (specifier[0] == 'l')
				physical = false;
			else if (specifier[0] == 'p')
				physical = true;
			else
				throw expression_error(expression_error::INVALID_MEMORY_SPACE, tok.offset);
			switch (specifier[1])
			{
			case 'p': kind = EXPSPACE_PROGRAM_LOGICAL; break;
			case 'd': kind = EXPSPACE_DATA_LOGICAL; break;
			case 'i': kind = EXPSPACE_IO_LOGICAL; break;
			case '3': kind = EXPSPACE_OPCODE_LOGICAL; break;
			default: throw expression_error(expression_error::INVALID_MEMORY_SPACE, tok.offset);
			}
			// This needs the physical kinds to stand in the same order as the logical ones, at one
			// fixed distance.
			if (physical)
				kind += EXPSPACE_PROGRAM_PHYSICAL - EXPSPACE_PROGRAM_LOGICAL;
			sizechar = specifier[2];
		}
		else
		{
			throw expression_error(expression_error::INVALID_TOKEN, tok.offset);
		}

		// The size is kept as a power of two, 0 to 3 for 1, 2, 4 and 8 bytes, so that it fits in
		// the two bits below the space kind.
		u32 sizecode;
		switch (sizechar)
		{
		case 'b': sizecode = 0; break;
		case 'w': sizecode = 1; break;
		case 'd': sizecode = 2; break;
		case 'q': sizecode = 3; break;
		default: throw expression_error(expression_error::INVALID_MEMORY_SIZE, tok.offset);
		}

		// the name is checked now and resolved again at every access
		if (!m_symtable)
			throw expression_error(expression_error::NO_SUCH_MEMORY_SPACE, tok.offset);
		if (kind == EXPSPACE_REGION)
		{
			if (!name)
				throw expression_error(expression_error::MISSING_MEMORY_NAME, tok.offset);
			memory_region *const region = m_symtable->find_region(name);
			if (!region || region->bytes() == 0)
				throw expression_error(expression_error::INVALID_MEMORY_NAME, tok.offset);
		}
		else
		{
			symbol_table::space_result const found = m_symtable->resolve_space(name, spacenum_of_kind(kind));
			if (found.code != 0)
				throw expression_error(found.code, tok.offset);
		}

		tok.kind = OPERATOR;
		// "@" sets the no-side-effects flag and "!" leaves it clear. execute copies these flags to
		// the MEMORY token, which is how the later read or write learns its space, size and mode.
		tok.flags = operator_flags(TVL_MEMORYAT) | (sizecode << 18) | (u32(kind) << 20) | (disable_se ? FLAG_NOSE : 0);
		tok.text = name;
		return true;
	}
	catch (expression_error const &)
	{
		tok.kind = INVALID;
		tok.flags = 0;
		tok.text = nullptr;
		return false;
	}
}

// The caller chooses the error code, since the same bad digit may mean a malformed number or an
// unknown name. Values beyond 64 bits keep only their low 64 bits, and no digits at all give 0.
void parsed_expression::parse_number(token &tok, std::string_view digits, int base, int errcode)
{
	static constexpr char digitchars[] = "0123456789abcdef";
	u64 value = 0;
	for (char const c : digits)
	{
		char const *const found = std::strchr(digitchars, fold(c));
		if (!c || !found || (found - digitchars) >= base)
			throw expression_error(errcode, tok.offset);
		value = value * u64(base) + u64(found - digitchars);
	}
	tok.kind = NUMBER;
	tok.value = value;
}

// A doubled quote stands for one: the first is stepped over and the second is added like any other
// character, so "a""b" holds a"b. A string token has no numeric value, and pop_rvalue refuses it.
void parsed_expression::parse_quoted_string(token &tok, size_t &pos)
{
	std::string const &text = m_original_string;
	std::string contents;
	pos++;
	while (true)
	{
		if (pos >= text.size())
			throw expression_error(expression_error::UNBALANCED_QUOTES, tok.offset);
		if (text[pos] == '"')
		{
			if (pos + 1 < text.size() && text[pos + 1] == '"')
				pos++;
			else
				break;
		}
		contents += text[pos++];
	}
	pos++;
	m_stringlist.push_back(std::move(contents));
	tok.kind = STRING;
	tok.text = m_stringlist.back().c_str();
}

// Packs the characters into a number with the first one highest, so 'AB' is 0x4142. With more than
// eight, the earliest are shifted out. The cast to u8 keeps characters from 0x80 up from spreading
// their sign bit over the value.
void parsed_expression::parse_quoted_char(token &tok, size_t &pos)
{
	std::string const &text = m_original_string;
	u64 value = 0;
	pos++;
	while (true)
	{
		if (pos >= text.size())
			throw expression_error(expression_error::UNBALANCED_QUOTES, tok.offset);
		if (text[pos] == '\'')
		{
			if (pos + 1 < text.size() && text[pos + 1] == '\'')
				pos++;
			else
				break;
		}
		value = (value << 8) | u8(text[pos++]);
	}
	pos++;
	tok.kind = NUMBER;
	tok.value = value;
}

// Reorders the tokens so that operands come before their operator, with waiting operators and open
// parentheses in pending. A smaller level binds tighter. f(1,2) arrives as f, call, (, 1, comma,
// 2, ) and leaves as f, 1, 2, comma, call; the marked comma does nothing when run, and the call
// then gathers the values above f.
void parsed_expression::to_postfix()
{
	std::vector<token> input;
	input.swap(m_tokenlist);
	std::vector<token> &output = m_tokenlist;
	output.reserve(input.size());
	std::vector<token> pending;
	token const *previous = nullptr;
	// tok is a new local on each pass, so the last token is remembered as a copy. The pointer
	// stays null until there has been a token, which is how an operator at the very start is
	// recognised.
	token previous_copy;
	bool after_close = false;

	auto set_previous = [&] (token const &tok) { previous_copy = tok; previous = &previous_copy; };
	auto is_call = [] (token const &tok) { return tok.kind == OPERATOR && tok.optype() == TVL_EXECUTEFUNC; };
	// how many pending entries open a function's parameters, so that a
	// comma need not search the whole pending stack
	size_t calls_pending = 0;
	// Counts both the call operator and its marked parenthesis. All changes to pending have to go
	// through push_pending and pop_pending, or the count drifts from the stack. The mark must be
	// on a parenthesis before it is pushed, since popping tests it again.
	auto opens_call = [&] (token const &tok) { return is_call(tok) || (tok.optype() == TVL_LPAREN && tok.call_mark()); };
	auto push_pending = [&] (token const &tok) { pending.push_back(tok); calls_pending += opens_call(tok) ? 1 : 0; };
	auto pop_pending = [&] () { calls_pending -= opens_call(pending.back()) ? 1 : 0; pending.pop_back(); };
	auto is_memory_op = [] (token const &tok) { return tok.kind == OPERATOR && tok.optype() == TVL_MEMORYAT; };

	for (size_t index = 0; index < input.size(); index++)
	{
		token tok = input[index];
		if (tok.kind == NUMBER || tok.kind == STRING || tok.kind == SYMBOL)
		{
			output.push_back(tok);
			set_previous(tok);
			after_close = false;
			continue;
		}
		if (tok.kind != OPERATOR)
			continue;

		int const code = tok.optype();
		if (code == TVL_LPAREN)
		{
			if (previous && is_call(*previous))
				tok.flags |= FLAG_CALL;
			push_pending(tok);
			set_previous(tok);
			after_close = false;
			continue;
		}
		if (code == TVL_RPAREN)
		{
			while (!pending.empty() && pending.back().optype() != TVL_LPAREN)
			{
				output.push_back(pending.back());
				pop_pending();
			}
			if (pending.empty())
				throw expression_error(expression_error::UNBALANCED_PARENS, tok.offset);
			pop_pending();
			// previous still names the last token inside the parentheses, so this flag records
			// that a value has just ended. In f()-1 the previous token is "(", and without the
			// flag the minus would be taken as a sign.
			after_close = true;
			continue;
		}

		if (code == TVL_PLUSPLUS || code == TVL_MINUSMINUS)
		{
			// Decides between prefix and postfix form. What follows is looked at first, so an
			// operator with a symbol on both sides goes to the one on its right.
			token const *const next = (index + 1 < input.size()) ? &input[index + 1] : nullptr;
			if (next && (next->kind == SYMBOL || is_memory_op(*next)))
				tok.flags = operator_flags(code == TVL_PLUSPLUS ? TVL_PREINCREMENT : TVL_PREDECREMENT);
			else if (previous && (previous->kind == SYMBOL || is_memory_op(*previous)))
				tok.flags = operator_flags(code == TVL_PLUSPLUS ? TVL_POSTINCREMENT : TVL_POSTDECREMENT);
			else
				throw expression_error(expression_error::SYNTAX, tok.offset);
		}
		else if (code == TVL_ADD || code == TVL_SUBTRACT)
		{
			// Plus and minus are signs unless a value stands before them. In 5*-3 the previous
			// token is "*", so the minus becomes NEGATE; its level 2 binds tighter than 3, and the
			// result is 5, 3, negate, multiply.
			if (!previous || (previous->kind != NUMBER && previous->kind != SYMBOL && !after_close))
				tok.flags = operator_flags(code == TVL_ADD ? TVL_IDENTITY : TVL_NEGATE);
		}
		else if (code == TVL_COMMA)
		{
			// The mark makes execute pass over this comma and leave both values on the stack for
			// call_function to collect.
			if (calls_pending)
				tok.flags |= FLAG_CALL;
		}

		int const level = tok.precedence();
		// Moves out the waiting operators that must run before this one. In 9-4-3 the first minus
		// has the same level and groups to the left, so it goes out first and the result is 2. In
		// a = b = c the first assignment waits, giving a, b, c and then two assignments. An open
		// parenthesis stops the loop.
		while (!pending.empty())
		{
			token const &top = pending.back();
			if (top.optype() == TVL_LPAREN || top.precedence() > level || (top.precedence() == level && top.right_to_left()))
				break;
			output.push_back(top);
			pop_pending();
		}
		push_pending(tok);
		set_previous(tok);
		after_close = false;
	}

	// What still waits at the end goes out from the top down, tightest binding first. A
	// parenthesis left here was never closed.
	while (!pending.empty())
	{
		if (pending.back().optype() == TVL_LPAREN)
			throw expression_error(expression_error::UNBALANCED_PARENS, pending.back().offset);
		output.push_back(pending.back());
		pop_pending();
	}
}


//**************************************************************************
//  parsed_expression: evaluation
//**************************************************************************

void parsed_expression::push_token(token const &tok)
{
	// the stack grows as needed; only an exhausted host stops it
	try
	{
		m_token_stack.push_back(tok);
	}
	catch (std::bad_alloc const &)
	{
		throw expression_error(expression_error::STACK_OVERFLOW, tok.offset);
	}
}

// Takes a place to write to off the stack without reading it, so a plain assignment to memory
// causes no read there. The copy is needed because the pop destroys the stack's own token. The
// error points at the operand, not at the operator.
parsed_expression::token parsed_expression::pop_lvalue(token const &op)
{
	if (m_token_stack.empty())
		throw expression_error(expression_error::STACK_UNDERFLOW, op.offset);
	token const tok = m_token_stack.back();
	m_token_stack.pop_back();
	bool const writable = tok.kind == MEMORY || (tok.kind == SYMBOL && tok.symbol->is_lval());
	if (!writable)
		throw expression_error(expression_error::NOT_LVAL, tok.offset);
	return tok;
}

// Memory is resolved by name again on each access, so a compound assignment looks its target up
// once for the read and once for the write.
u64 parsed_expression::read_lvalue(token const &tok)
{
	if (tok.kind == SYMBOL)
		return tok.symbol->value();
	if (!m_symtable)
		return 0;
	return m_symtable->memory_value(tok.text, tok.memspace(), u32(tok.value), tok.memsize(), tok.side_effects_disabled());
}

void parsed_expression::write_lvalue(token const &tok, u64 value)
{
	if (tok.kind == SYMBOL)
		tok.symbol->set_value(value);
	else if (m_symtable)
		m_symtable->set_memory_value(tok.text, tok.memspace(), u32(tok.value), tok.memsize(), value, tok.side_effects_disabled());
}

// Symbols and memory are read here, when an operator takes them, and not when they are pushed.
// With a at 5, a+a++ has the increment run first: the right side is 5, the left side is then read
// as 6, and the sum is 11.
u64 parsed_expression::pop_rvalue(token const &op, s32 &offset)
{
	if (m_token_stack.empty())
		throw expression_error(expression_error::STACK_UNDERFLOW, op.offset);
	token const tok = m_token_stack.back();
	m_token_stack.pop_back();
	offset = tok.offset;
	switch (tok.kind)
	{
	case NUMBER:
		return tok.value;
	case SYMBOL:
		// a function is only ever a value through its call
		if (tok.symbol->is_function())
			throw expression_error(expression_error::NOT_RVAL, tok.offset);
		return tok.symbol->value();
	case MEMORY:
		return read_lvalue(tok);
	default:
		throw expression_error(expression_error::NOT_RVAL, tok.offset);
	}
}

// The number of parameters is not stored anywhere. Values are popped until the function's own
// symbol comes up, so whatever lies above it is a parameter, and a call with none stops at once.
void parsed_expression::call_function(token const &op)
{
	u64 params[16];
	int count = 0;
	while (true)
	{
		if (m_token_stack.empty())
			throw expression_error(expression_error::INVALID_PARAM_COUNT, op.offset);
		token const &top = m_token_stack.back();
		if (top.kind == SYMBOL && top.symbol->is_function())
			break;
		// Keeps the next store inside the array. Exactly sixteen values pass this test and are
		// turned away after the loop, so fifteen is the most a call can carry, whatever limit the
		// function declares.
		if (count == 16)
			throw expression_error(expression_error::INVALID_PARAM_COUNT, op.offset);
		s32 offset;
		params[count++] = pop_rvalue(op, offset);
	}
	// The entry belongs to its symbol table and not to the stack, so the reference outlasts the
	// pop. The cast holds because the loop ended on a symbol that is a function.
	function_symbol_entry &function = static_cast<function_symbol_entry &>(*m_token_stack.back().symbol);
	m_token_stack.pop_back();
	if (count == 16)
		throw expression_error(expression_error::INVALID_PARAM_COUNT, op.offset);
	if (count < function.minparams())
		throw expression_error(expression_error::TOO_FEW_PARAMS, op.offset, function.minparams());
	if (count > function.maxparams())
		throw expression_error(expression_error::TOO_MANY_PARAMS, op.offset, function.maxparams());
	// Values came off the stack last one first; f(1,2) popped 2 and then 1.
	std::reverse(params, params + count);
	token result;
	result.kind = NUMBER;
	result.offset = op.offset;
	result.value = function.execute(count, params);
	push_token(result);
}

// Runs the postfix list on a stack of tokens. The list is not changed, so one parse can be run
// again and again, each time with the current symbol and memory values. The stack is cleared first
// because a run that threw may have left tokens on it.
u64 parsed_expression::execute()
{
	m_token_stack.clear();
	for (token const &tok : m_tokenlist)
	{
		if (tok.kind != OPERATOR)
		{
			push_token(tok);
			continue;
		}

		int const code = tok.optype();
		token result;
		result.kind = NUMBER;
		switch (code)
		{
		case TVL_PREINCREMENT:
		case TVL_PREDECREMENT:
		case TVL_POSTINCREMENT:
		case TVL_POSTDECREMENT:
		{
			// The target is kept as a token so that it can be both read and written. With a at 5,
			// ++a gives 6 and a++ gives 5, and both store 6. The result is a plain number and
			// cannot itself be assigned to.
			token const target = pop_lvalue(tok);
			u64 const old = read_lvalue(target);
			u64 const updated = (code == TVL_PREINCREMENT || code == TVL_POSTINCREMENT) ? old + 1 : old - 1;
			result.offset = target.offset;
			result.value = (code == TVL_PREINCREMENT || code == TVL_PREDECREMENT) ? updated : old;
			push_token(result);
			write_lvalue(target, updated);
			continue;
		}

		case TVL_NOT:
		case TVL_COMPLEMENT:
		case TVL_IDENTITY:
		case TVL_NEGATE:
		{
			u64 const value = pop_rvalue(tok, result.offset);
			// Arithmetic is unsigned and wraps, so the negative of 1 is the value with all 64 bits
			// set.
			result.value = (code == TVL_NOT) ? (value == 0) : (code == TVL_COMPLEMENT) ? ~value : (code == TVL_IDENTITY) ? value : (0 - value);
			push_token(result);
			continue;
		}

		case TVL_MEMORYAT:
		{
			// Nothing is read yet: the operand becomes a MEMORY token holding a 32-bit address,
			// which a later operator reads or writes, and that is what lets w@100 = 5 work. The
			// operator binds tighter than arithmetic, so w@100+2 adds 2 to the word at 100, while
			// w@(100+2) moves the address.
			u64 const address = pop_rvalue(tok, result.offset);
			result.kind = MEMORY;
			result.value = address & 0xffffffffU;
			result.flags = tok.flags;
			result.text = tok.text;
			push_token(result);
			continue;
		}

		case TVL_EXECUTEFUNC:
			call_function(tok);
			continue;

		case TVL_COMMA:
		{
			if (tok.call_mark())
				continue;
			s32 leftoffset;
			u64 const right = pop_rvalue(tok, result.offset);
			// The left value is dropped, but popping it still reads it, so a memory operand there
			// is accessed and a token without a value is still an error.
			pop_rvalue(tok, leftoffset);
			result.value = right;
			result.offset = std::min(result.offset, leftoffset);
			push_token(result);
			continue;
		}

		case TVL_ASSIGN:
		{
			u64 const right = pop_rvalue(tok, result.offset);
			token const target = pop_lvalue(tok);
			// The result is the value assigned and not the target read back, so in a = b = 3 both
			// get 3 even if reading b would give something else.
			result.value = right;
			push_token(result);
			write_lvalue(target, right);
			continue;
		}

		default:
			break;
		}

		if (code >= TVL_ASSIGNMULTIPLY && code <= TVL_ASSIGNBOR)
		{
			s32 rightoffset;
			u64 const right = pop_rvalue(tok, rightoffset);
			token const target = pop_lvalue(tok);
			u64 const left = read_lvalue(target);
			u64 value;
			switch (code)
			{
			case TVL_ASSIGNMULTIPLY: value = left * right; break;
			case TVL_ASSIGNDIVIDE:
			case TVL_ASSIGNMODULO:
				// Tested before anything is stored, so a failed division leaves the target as it
				// was. The error points at the divisor.
				if (right == 0)
					throw expression_error(expression_error::DIVIDE_BY_ZERO, rightoffset);
				value = (code == TVL_ASSIGNDIVIDE) ? left / right : left % right;
				break;
			case TVL_ASSIGNADD: value = left + right; break;
			case TVL_ASSIGNSUBTRACT: value = left - right; break;
			// Only the low six bits of the count are used, since shifting by 64 or more is
			// undefined in C++. A count of 64 therefore leaves the value unchanged and 65 shifts
			// by one.
			case TVL_ASSIGNLSHIFT: value = left << (right & 63); break;
			case TVL_ASSIGNRSHIFT: value = left >> (right & 63); break;
			case TVL_ASSIGNBAND: value = left & right; break;
			case TVL_ASSIGNBXOR: value = left ^ right; break;
			default: value = left | right; break;
			}
			result.offset = std::min(rightoffset, target.offset);
			result.value = value;
			push_token(result);
			write_lvalue(target, value);
			continue;
		}

		if (code >= TVL_MULTIPLY && code <= TVL_LOR)
		{
			s32 rightoffset, leftoffset;
			// The right side lies on top of the stack, so it has to be popped first; the other way
			// round, subtraction, division, shifts and comparisons would swap their sides.
			u64 const right = pop_rvalue(tok, rightoffset);
			u64 const left = pop_rvalue(tok, leftoffset);
			u64 value;
			switch (code)
			{
			case TVL_MULTIPLY: value = left * right; break;
			case TVL_DIVIDE:
			case TVL_MODULO:
				if (right == 0)
					throw expression_error(expression_error::DIVIDE_BY_ZERO, rightoffset);
				value = (code == TVL_DIVIDE) ? left / right : left % right;
				break;
			case TVL_ADD: value = left + right; break;
			case TVL_SUBTRACT: value = left - right; break;
			case TVL_LSHIFT: value = left << (right & 63); break;
			case TVL_RSHIFT: value = left >> (right & 63); break;
			// The comparisons are unsigned: -1 is the largest value there is, so -1 < 1 gives 0.
			case TVL_LESS: value = left < right; break;
			case TVL_LESSOREQUAL: value = left <= right; break;
			case TVL_GREATER: value = left > right; break;
			case TVL_GREATEROREQUAL: value = left >= right; break;
			case TVL_EQUAL: value = left == right; break;
			case TVL_NOTEQUAL: value = left != right; break;
			case TVL_BAND: value = left & right; break;
			case TVL_BXOR: value = left ^ right; break;
			case TVL_BOR: value = left | right; break;
			// Both sides have been worked out by now, so there is no short circuit: a != 0 && 8 /
			// a still stops with a division by zero when a is 0.
			case TVL_LAND: value = (left != 0) && (right != 0); break;
			default: value = (left != 0) || (right != 0); break;
			}
			result.offset = std::min(rightoffset, leftoffset);
			result.value = value;
			push_token(result);
			continue;
		}

		// parentheses and unresolved increments have no action
		throw expression_error(expression_error::SYNTAX, tok.offset);
	}

	// A blank token stands in for the operator that pop_rvalue expects. An expression without any
	// tokens ends there with a stack underflow.
	token const end;
	s32 offset;
	u64 const value = pop_rvalue(end, offset);
	// One value must remain and no more. Two operands with nothing to join them, as in "1 2",
	// leave one behind and are a syntax error.
	if (!m_token_stack.empty())
		throw expression_error(expression_error::SYNTAX, 0);
	return value;
}
