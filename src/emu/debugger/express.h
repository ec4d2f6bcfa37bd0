// The debugger's expression language and the symbol tables it reads.
//
// A parsed_expression turns a text such as "hl==c004 && b@c000!=0" into a
// postfix list of tokens once, resolving every name against a symbol_table,
// and then evaluates that list as often as asked on unsigned 64-bit values.
// A symbol_table maps names to integer and function symbols, falls back to a
// parent table for names it does not hold, and reads and writes the memory of
// its device's address spaces, memory regions and plain RAM for the memory
// references of an expression.
#pragma once

#include "osdcomm.h"
#include "emufwd.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class device_memory_interface;
class address_space;

// the intentions the debugger hands to a device's address translation
namespace debugger_translate {
constexpr int READ = 8;
constexpr int WRITE = 9;
constexpr int FETCH = 10;
}

// the eleven kinds of memory reference
enum expression_space : int
{
	EXPSPACE_INVALID = 0,
	EXPSPACE_PROGRAM_LOGICAL,
	EXPSPACE_DATA_LOGICAL,
	EXPSPACE_IO_LOGICAL,
	EXPSPACE_OPCODE_LOGICAL,
	EXPSPACE_PROGRAM_PHYSICAL,
	EXPSPACE_DATA_PHYSICAL,
	EXPSPACE_IO_PHYSICAL,
	EXPSPACE_OPCODE_PHYSICAL,
	EXPSPACE_PRGDIRECT,
	EXPSPACE_OPDIRECT,
	EXPSPACE_REGION
};


// What parsing and evaluation throw: a code, the column of the text where
// the failing token starts, and for codes 13 and 14 a parameter count.
class expression_error
{
public:
	enum error_code
	{
		NONE = 0,
		NOT_LVAL = 1,
		NOT_RVAL,
		SYNTAX,
		UNKNOWN_SYMBOL,
		INVALID_NUMBER,
		INVALID_TOKEN,
		STACK_OVERFLOW,
		STACK_UNDERFLOW,
		UNBALANCED_PARENS,
		DIVIDE_BY_ZERO,
		OUT_OF_MEMORY,
		INVALID_PARAM_COUNT,
		TOO_FEW_PARAMS,
		TOO_MANY_PARAMS,
		UNBALANCED_QUOTES,
		TOO_MANY_STRINGS,
		INVALID_MEMORY_SIZE,
		INVALID_MEMORY_SPACE,
		NO_SUCH_MEMORY_SPACE,
		INVALID_MEMORY_NAME,
		MISSING_MEMORY_NAME
	};

	expression_error(int code, int offset, int number = 0) : m_code(code), m_offset(offset), m_number(number) { }

	int code() const { return m_code; }
	int offset() const { return m_offset; }
	int number() const { return m_number; }
	std::string code_string() const;

private:
	int m_code;
	int m_offset;
	int m_number;
};


class symbol_table;

// One named value of a symbol table.
class symbol_entry
{
public:
	enum symbol_type : u32 { SMT_INTEGER = 0, SMT_FUNCTION = 1 };

	virtual ~symbol_entry() = default;

	symbol_table &table() const { return m_table; }
	std::string const &name() const { return m_name; }
	std::string const &format() const { return m_format; }
	bool is_function() const { return m_type == SMT_FUNCTION; }

	virtual bool is_lval() const = 0;
	virtual u64 value() const = 0;
	virtual void set_value(u64 newvalue) = 0;

protected:
	symbol_entry(symbol_table &table, symbol_type type, std::string_view name, std::string_view format);

	symbol_table &m_table;
	symbol_type m_type;
	std::string m_name;
	std::string m_format;
};


// A value read through a getter and, unless read-only, written through a
// setter.
class integer_symbol_entry : public symbol_entry
{
public:
	using getter_func = std::function<u64 ()>;
	using setter_func = std::function<void (u64)>;
	enum read_write { READ_ONLY = 0, READ_WRITE };

	integer_symbol_entry(symbol_table &table, std::string_view name, getter_func getter, setter_func setter, std::string_view format);
	// over a variable, or over the entry's own value when ptr is null
	integer_symbol_entry(symbol_table &table, std::string_view name, read_write access, u64 *ptr = nullptr);

	bool is_lval() const override { return bool(m_setter); }
	u64 value() const override { return m_getter(); }
	void set_value(u64 newvalue) override;

private:
	friend class symbol_table;

	getter_func m_getter;
	setter_func m_setter;
	u64 m_value = 0;
};


// A function taking between min_params and max_params values.
class function_symbol_entry : public symbol_entry
{
public:
	using execute_func = std::function<u64 (int numparams, u64 const *paramlist)>;

	function_symbol_entry(symbol_table &table, std::string_view name, u16 minparams, u16 maxparams, execute_func execute);

	u16 minparams() const { return m_minparams; }
	u16 maxparams() const { return m_maxparams; }

	bool is_lval() const override { return false; }
	u64 value() const override;
	void set_value(u64 newvalue) override;
	virtual u64 execute(int numparams, u64 const *paramlist);

private:
	u16 m_minparams;
	u16 m_maxparams;
	execute_func m_execute;
};


// Names to symbols, with a parent table to fall back on, and the memory of
// the owning device as expressions see it.
class symbol_table
{
public:
	using memory_modified_func = std::function<void ()>;

	// what resolve_space found: code 0, 19 or 20, and the space
	struct space_result
	{
		int code = expression_error::NO_SUCH_MEMORY_SPACE;
		device_memory_interface *memory = nullptr;
		int spacenum = 0;
	};

	symbol_table(running_machine &machine, symbol_table *parent = nullptr, device_t *device = nullptr);
	~symbol_table();

	running_machine &machine() const { return m_machine; }
	symbol_table *parent() const { return m_parent; }
	device_memory_interface *memintf() const { return m_memintf; }
	std::unordered_map<std::string, std::unique_ptr<symbol_entry>> const &entries() const { return m_symlist; }

	void set_memory_modified_func(memory_modified_func modified) { m_memory_modified = std::move(modified); }

	// adding an entry replaces one of the same name
	integer_symbol_entry &add_value(std::string_view name, integer_symbol_entry::read_write access, u64 *ptr = nullptr);
	integer_symbol_entry &add_integer(std::string_view name, integer_symbol_entry::getter_func getter, integer_symbol_entry::setter_func setter = nullptr, std::string_view format = {});
	integer_symbol_entry &add_pointer(std::string_view name, u64 constvalue);
	function_symbol_entry &add_function(std::string_view name, u16 minparams, u16 maxparams, function_symbol_entry::execute_func execute);

	symbol_entry *find(std::string const &name) const;
	symbol_entry *find_deep(std::string const &name) const;
	u64 value(std::string const &name) const;
	void set_value(std::string const &name, u64 newvalue) const;

	// memory references of expressions
	space_result resolve_space(char const *name, int spacenum) const;
	memory_region *find_region(char const *name) const;
	u64 memory_value(char const *name, int space, u32 address, int size, bool disable_se);
	void set_memory_value(char const *name, int space, u32 address, int size, u64 data, bool disable_se);

	// for callers that hold an address space already
	u64 read_memory(address_space &space, offs_t address, int size, bool translate);
	void write_memory(address_space &space, offs_t address, u64 data, int size, bool translate);

	// runs the memory-modified callbacks of this table and its parents
	void notify_memory_modified() const;

private:
	device_t &base_device(char const *&name) const;
	u64 read_region(char const *name, u32 offset, int size) const;
	void write_region(char const *name, u32 offset, int size, u64 data);
	u64 read_direct(address_space &space, u32 address, int size) const;
	void write_direct(address_space &space, u32 address, int size, u64 data);
	static u64 read_region_byte(memory_region &region, u32 offset);
	static u64 read_direct_byte(address_space &space, u32 address);

	running_machine &m_machine;
	symbol_table *m_parent;
	std::unordered_map<std::string, std::unique_ptr<symbol_entry>> m_symlist;
	device_memory_interface *m_memintf;
	memory_modified_func m_memory_modified;
};


// One expression text, parsed to postfix tokens and executed on demand.
class parsed_expression
{
public:
	explicit parsed_expression(symbol_table *symtable = nullptr);
	parsed_expression(symbol_table &symtable, std::string_view expression, int default_base = 16);
	parsed_expression(parsed_expression const &) = delete;
	parsed_expression &operator=(parsed_expression const &) = delete;
	~parsed_expression();

	bool is_empty() const { return m_tokenlist.empty(); }
	std::string const &original_string() const { return m_original_string; }
	symbol_table *symbols() const { return m_symtable; }
	void set_symbols(symbol_table *symtable) { m_symtable = symtable; }
	void set_default_base(int base) { m_default_base = base; }

	void parse(std::string_view expression);
	u64 execute();

private:
	struct parse_token;

	// token kinds
	enum token_kind : s32 { INVALID = 0, NUMBER, STRING, MEMORY, SYMBOL, OPERATOR };

	struct token
	{
		s32 kind = INVALID;
		s32 offset = 0;
		u64 value = 0;
		u32 flags = 0;
		char const *text = nullptr;
		symbol_entry *symbol = nullptr;

		int optype() const { return flags & 0xff; }
		int precedence() const { return (flags >> 24) & 0x1f; }
		bool right_to_left() const { return flags & (1u << 16); }
		bool call_mark() const { return flags & (1u << 17); }
		int memsize() const { return 1 << ((flags >> 18) & 3); }
		int memspace() const { return (flags >> 20) & 0xf; }
		bool side_effects_disabled() const { return flags & (1u << 29); }
	};

	void tokenize();
	void parse_symbol_or_number(token &tok, size_t &pos);
	bool parse_memory_reference(token &tok, std::string_view run, bool disable_se);
	void parse_number(token &tok, std::string_view digits, int base, int errcode);
	void parse_quoted_string(token &tok, size_t &pos);
	void parse_quoted_char(token &tok, size_t &pos);
	void to_postfix();

	void push_token(token const &tok);
	token pop_lvalue(token const &op);
	u64 pop_rvalue(token const &op, s32 &offset);
	u64 read_lvalue(token const &tok);
	void write_lvalue(token const &tok, u64 value);
	void call_function(token const &op);

	symbol_table *m_symtable;
	int m_default_base = 16;
	std::string m_original_string;
	std::vector<token> m_tokenlist;
	std::deque<std::string> m_stringlist;
	std::vector<token> m_token_stack;
};
