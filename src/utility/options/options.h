// Option registry: named, typed, prioritised option values built from static
// tables, filled from command lines and INI files and written back as INI or
// help text.
//
// Every value is kept as the text that was assigned; typed reads parse it on
// demand. Each value carries the priority of the source that set it, so that
// defaults, a chain of INI files, the command line and interactive changes can
// be applied in any order and the strongest source wins (an assignment takes
// effect when its priority is greater than or equal to the current one).

#pragma once

#include "strformat.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace util { class core_file; }


//**************************************************************************
//  EXCEPTIONS
//**************************************************************************

// base of all option failures; carries one finished message text
class options_exception : public std::exception
{
public:
	const char *what() const noexcept override { return m_message.c_str(); }
	const std::string &message() const noexcept { return m_message; }

protected:
	// a finished message: never formatted again, so a '%' in it is kept
	explicit options_exception(std::string message) : m_message(std::move(message)) { }

	// a format and at least one argument
	template <typename Format, typename First, typename... Rest>
	options_exception(Format &&fmt, First &&first, Rest &&... rest)
		: m_message(util::format_to_string(std::forward<Format>(fmt), std::forward<First>(first), std::forward<Rest>(rest)...))
	{
	}

private:
	std::string m_message;
};

// an error: a bad option name, an option kind that takes no value, a bad choice
class options_error_exception : public options_exception
{
public:
	explicit options_error_exception(std::string message) : options_exception(std::move(message)) { }

	template <typename Format, typename First, typename... Rest>
	options_error_exception(Format &&fmt, First &&first, Rest &&... rest)
		: options_exception(std::forward<Format>(fmt), std::forward<First>(first), std::forward<Rest>(rest)...)
	{
	}
};

// a warning: a value was rejected and the previous value stays
class options_warning_exception : public options_exception
{
public:
	explicit options_warning_exception(std::string message) : options_exception(std::move(message)) { }

	template <typename Format, typename First, typename... Rest>
	options_warning_exception(Format &&fmt, First &&first, Rest &&... rest)
		: options_exception(std::forward<Format>(fmt), std::forward<First>(first), std::forward<Rest>(rest)...)
	{
	}
};


//**************************************************************************
//  OPTION SET
//**************************************************************************

// The priority of the command line, and of changes the user makes while the
// system runs (the user interface and scripts): above the INI files, below
// the choices pegged by software items and the host.
constexpr int OPTION_PRIORITY_CMDLINE = 151;


struct option_table_row;

class core_options
{
public:
	enum option_kind : std::int32_t
	{
		kind_end = 0,       // end of a table; never set
		kind_header = 1,    // section title: no names, no value
		kind_command = 2,   // command verb: names only, no value
		kind_boolean = 3,   // "0" or "1"
		kind_integer = 4,   // 32-bit signed integer
		kind_float = 5,     // single-precision number
		kind_string = 6     // any text
	};

	// names of the positional arguments of a command line, by position
	static constexpr int POSITIONAL_LAST = 15;

	// one option; the set's entry list owns it, others may hold weak references
	class entry
	{
	public:
		using shared_ptr = std::shared_ptr<entry>;
		using weak_ptr = std::weak_ptr<entry>;
		using value_changed_handler = std::function<void (const char *)>;

		entry(std::vector<std::string> &&names, option_kind type = kind_string, const char *description = nullptr);
		entry(std::string &&name, option_kind type = kind_string, const char *description = nullptr);
		entry(const entry &) = delete;
		entry &operator=(const entry &) = delete;
		virtual ~entry();

		// the current value text, or none
		virtual const char *value() const noexcept;
		// the default text; entries without a default answer none
		virtual const char *default_value() const noexcept;
		// the range texts, or none
		virtual const char *minimum() const noexcept;
		virtual const char *maximum() const noexcept;
		// replaces default and value; entries without a default refuse (std::logic_error)
		virtual void replace_default(std::string_view text);
		// back to the default when low <= priority <= high; base: nothing
		virtual void restore_default_in_range(int high, int low);
		// stores a new value: no checks, no priority
		virtual void store_value_text(std::string_view text) = 0;

		const std::vector<std::string> &names() const noexcept { return m_names; }
		const std::string &canonical_name() const noexcept;
		int priority() const noexcept { return m_priority; }
		void set_priority(int priority) noexcept { m_priority = priority; }
		option_kind type() const noexcept { return m_type; }
		const char *description() const noexcept { return m_description; }
		void set_description(const char *description) noexcept { m_description = description; }
		void set_value_changed_handler(value_changed_handler handler) { m_handler = std::move(handler); }
		bool has_range() const noexcept { return minimum() && maximum(); }

		// throws options_warning_exception or options_error_exception when
		// the text is not acceptable for this entry; changes nothing
		void validate_value(std::string_view text) const;

		// validate, then store unless the priority is below the current one
		// (the priority test is skipped with always_override)
		void assign_with_priority(std::string_view text, int priority, bool always_override = false);

		// calls the change handler, if any, with the current value
		void value_changed();

	private:
		std::vector<std::string> m_names;
		int m_priority = 0;
		option_kind m_type;
		const char *m_description;
		value_changed_handler m_handler;
	};

	// the entry made from a table row: owns value, default and range texts
	class simple_entry : public entry
	{
	public:
		simple_entry(std::vector<std::string> &&names, const char *description, option_kind type, std::string_view defdata, std::string_view minimum, std::string_view maximum);
		~simple_entry();

		const char *value() const noexcept override;
		const char *default_value() const noexcept override { return m_default.c_str(); }
		const char *minimum() const noexcept override { return m_minimum.c_str(); }
		const char *maximum() const noexcept override { return m_maximum.c_str(); }
		void replace_default(std::string_view text) override;
		void restore_default_in_range(int high, int low) override;
		void store_value_text(std::string_view text) override { m_data.assign(text); }

	private:
		std::string m_data;
		std::string m_default;
		std::string m_minimum;
		std::string m_maximum;
	};

	core_options();
	core_options(const core_options &) = delete;
	core_options &operator=(const core_options &) = delete;
	virtual ~core_options();

	// building the set
	void add_entry_table(const option_table_row *rows, bool override_existing = false);
	void add_table_entry(const option_table_row &row, bool override_existing = false);
	entry::shared_ptr create_entry(std::vector<std::string> &&names, const char *description, option_kind type, std::string_view defdata = std::string_view(), std::string_view minimum = std::string_view(), std::string_view maximum = std::string_view());
	void insert_entry(entry::shared_ptr item);
	void insert_header(const char *title);
	bool has_header(std::string_view title) const;
	void erase_entry(const entry &item);

	// lookups
	entry::shared_ptr find_entry(std::string_view name) const;
	bool has_option(std::string_view name) const { return bool(find_entry(name)); }
	const std::vector<entry::shared_ptr> &entry_list() const noexcept { return m_entries; }
	const char *value_text(std::string_view name) const;
	std::int32_t value_integer(std::string_view name) const;
	float value_float(std::string_view name) const;
	const char *description_of(std::string_view name) const;
	const std::string &command() const noexcept { return m_command; }
	const std::vector<std::string> &verb_arguments() const noexcept { return m_verb_arguments; }

	// assignments (only for names that exist)
	void assign_value(std::string_view name, std::string_view text, int priority);
	void assign_value_view(std::string_view name, std::string_view text, int priority) { assign_value(name, text, priority); }
	void assign_value_cstr(std::string_view name, const char *text, int priority) { assign_value(name, text ? std::string_view(text) : std::string_view(), priority); }
	void assign_value_int(std::string_view name, std::int32_t value, int priority);
	void assign_value_float(std::string_view name, float value, int priority);
	static void assign_collecting(entry &item, std::string_view text, int priority, std::ostream &messages, int &condition);

	// bulk changes
	void restore_defaults_in_range(int high, int low);
	void copy_values_from(const core_options &source);
	void change_default(std::string_view name, std::string_view text);
	void change_description(std::string_view name, const char *description);
	void watch_value(std::string_view name, entry::value_changed_handler handler);

	// command line and INI files
	void parse_arguments(const std::vector<std::string> &args, int priority, bool ignore_unlisted = false);
	void parse_ini_stream(util::core_file &file, int priority, bool ignore_unlisted = false);
	std::string write_ini_text(const core_options *reference = nullptr) const;
	std::string write_help_text() const;

	// "<UNADORNEDn>" for the nth bare argument, n capped at 15
	static std::string positional_name(int index);

protected:
	// called after each bare argument that follows a command verb is appended
	virtual void after_verb_argument();

private:
	entry *lookup(std::string_view name) const;

	std::vector<entry::shared_ptr> m_entries;
	std::unordered_map<std::string_view, entry::weak_ptr> m_index;
	std::string m_command;
	std::vector<std::string> m_verb_arguments;
};


// one row of a static option table; a table ends at the first row with no
// name whose type is not a header (by convention { nullptr, nullptr, kind_end, nullptr })
struct option_table_row
{
	const char *name;                   // "name;alias;alias(min-max)", or none
	const char *defvalue;               // default text, or none for empty
	core_options::option_kind type;
	const char *description;            // help text; the title of a header
};
