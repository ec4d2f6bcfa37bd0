// Option registry: entries, name index, typed reads, validation and
// prioritised assignment.

#include "options.h"

#include <cctype>

#include "corestr.h"
#include "strformat.h"

#include <algorithm>
#include <cassert>
#include <istream>
#include <locale>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <streambuf>


namespace {

// a read-only stream buffer over the bytes of a view, so that numbers are read
// with the stream library's own rules without copying the text
class view_streambuf : public std::streambuf
{
public:
	explicit view_streambuf(std::string_view text)
	{
		char *const begin = const_cast<char *>(text.data());
		setg(begin, begin, begin + text.size());
	}

	// the count of characters read so far
	std::size_t consumed() const { return std::size_t(gptr() - eback()); }
};

// Reads a number the way an input stream in the classic locale does: leading
// white space is skipped, the number ends at the first character that cannot
// continue it and the rest is ignored. Fails when no number can be read or it
// does not fit the type. The length is the count of characters up to the
// number's end.
template <typename T>
std::optional<T> read_number(std::string_view text, std::size_t *length = nullptr)
{
	view_streambuf buffer(text);
	std::istream stream(&buffer);
	stream.imbue(std::locale::classic());
	T value;
	stream >> value;
	if (stream.fail())
		return std::nullopt;
	if (length)
		*length = buffer.consumed();
	return value;
}

// An integer value is a whole number: one whose text goes on as a fraction
// or an exponent ("0.5", "3.", "1e3", "2E-1"), or with a letter, digit or
// underscore straight after its digits ("0x10", "10k"), would be read as its
// leading digits alone, so it reads as no integer at all. Other text after a
// whole number and a space is ignored ("5 frames").
std::optional<std::int32_t> read_whole_number(std::string_view text)
{
	std::size_t length = 0;
	const auto number = read_number<std::int32_t>(text, &length);
	if (!number)
		return std::nullopt;
	const std::string_view rest = text.substr(length);
	const auto digit = [&rest] (std::size_t i) { return (i < rest.size()) && (rest[i] >= '0') && (rest[i] <= '9'); };
	const bool fraction = !rest.empty() && (rest[0] == '.');
	const bool exponent = !rest.empty() && ((rest[0] == 'e') || (rest[0] == 'E'))
			&& (digit(1) || (((rest.size() > 1) && ((rest[1] == '+') || (rest[1] == '-'))) && digit(2)));
	const bool glued = !rest.empty() && (std::isalnum(static_cast<unsigned char>(rest[0])) || (rest[0] == '_'));
	if (fraction || exponent || glued)
		return std::nullopt;
	return number;
}

// a range bound takes part only when its text is present, not empty and
// reads as a number of the entry's type
template <typename T>
std::optional<T> read_bound(const char *text)
{
	if (!text || !*text)
		return std::nullopt;
	return read_number<T>(text);
}

const std::string s_empty_name;

} // anonymous namespace


//**************************************************************************
//  ENTRY
//**************************************************************************

core_options::entry::entry(std::vector<std::string> &&names, option_kind type, const char *description)
	: m_names(std::move(names))
	, m_type(type)
	, m_description(description)
{
}

core_options::entry::entry(std::string &&name, option_kind type, const char *description)
	: entry(std::vector<std::string>{ std::move(name) }, type, description)
{
}

core_options::entry::~entry()
{
}

const char *core_options::entry::value() const noexcept
{
	return nullptr;
}

const char *core_options::entry::default_value() const noexcept
{
	// entries that compute their value (system, slot, image and software
	// options) have no default text
	return nullptr;
}

const char *core_options::entry::minimum() const noexcept
{
	return nullptr;
}

const char *core_options::entry::maximum() const noexcept
{
	return nullptr;
}

void core_options::entry::replace_default(std::string_view text)
{
	throw std::logic_error("option " + canonical_name() + " has no default value to replace");
}

void core_options::entry::restore_default_in_range(int high, int low)
{
}

const std::string &core_options::entry::canonical_name() const noexcept
{
	return m_names.empty() ? s_empty_name : m_names.front();
}

void core_options::entry::value_changed()
{
	if (m_handler)
		m_handler(value());
}

void core_options::entry::validate_value(std::string_view text) const
{
	// the message names the value that stays in place
	const char *const current_raw = value();
	const char *const current = current_raw ? current_raw : "";
	const std::string &name = canonical_name();

	switch (m_type)
	{
	case kind_boolean:
		{
			const auto number = read_number<std::int32_t>(text);
			if (!number || (*number != 0 && *number != 1))
				throw options_warning_exception("Illegal boolean value for %s: \"%s\"; reverting to %s\n", name, text, current);
		}
		break;

	case kind_integer:
		{
			const auto number = read_whole_number(text);
			if (!number)
				throw options_warning_exception("Illegal integer value for %s: \"%s\"; reverting to %s\n", name, text, current);
			const auto low = read_bound<std::int32_t>(minimum());
			const auto high = read_bound<std::int32_t>(maximum());
			if ((low && *number < *low) || (high && *number > *high))
			{
				if (low && high)
					throw options_warning_exception("Out-of-range integer value for %s: \"%s\" (must be between %d and %d, inclusive); reverting to %s\n", name, text, *low, *high, current);
				else if (high)
					throw options_warning_exception("Out-of-range integer value for %s: \"%s\" (must be no greater than %d); reverting to %s\n", name, text, *high, current);
				else
					throw options_warning_exception("Out-of-range integer value for %s: \"%s\" (must be no less than %d); reverting to %s\n", name, text, *low, current);
			}
		}
		break;

	case kind_float:
		{
			const auto number = read_number<float>(text);
			if (!number)
				throw options_warning_exception("Illegal float value for %s: \"%s\"; reverting to %s\n", name, text, current);
			const auto low = read_bound<float>(minimum());
			const auto high = read_bound<float>(maximum());
			if ((low && *number < *low) || (high && *number > *high))
			{
				if (low && high)
					throw options_warning_exception("Out-of-range float value for %s: \"%s\" (must be between %f and %f, inclusive); reverting to %s\n", name, text, *low, *high, current);
				else if (high)
					throw options_warning_exception("Out-of-range float value for %s: \"%s\" (must be no greater than %f); reverting to %s\n", name, text, *high, current);
				else
					throw options_warning_exception("Out-of-range float value for %s: \"%s\" (must be no less than %f); reverting to %s\n", name, text, *low, current);
			}
		}
		break;

	case kind_string:
		break;

	default:
		// ends of tables, headers and commands hold no value
		throw options_error_exception("Attempted to set invalid option %s\n", name);
	}
}

void core_options::entry::assign_with_priority(std::string_view text, int priority, bool always_override)
{
	validate_value(text);
	if (always_override || priority >= m_priority)
	{
		store_value_text(text);
		m_priority = priority;
		value_changed();
	}
}


//**************************************************************************
//  SIMPLE ENTRY
//**************************************************************************

core_options::simple_entry::simple_entry(std::vector<std::string> &&names, const char *description, option_kind type, std::string_view defdata, std::string_view minimum, std::string_view maximum)
	: entry(std::move(names), type, description)
	, m_data(defdata)
	, m_default(defdata)
	, m_minimum(minimum)
	, m_maximum(maximum)
{
}

core_options::simple_entry::~simple_entry()
{
}

const char *core_options::simple_entry::value() const noexcept
{
	switch (type())
	{
	case kind_boolean:
	case kind_integer:
	case kind_float:
	case kind_string:
		return m_data.c_str();
	default:
		return nullptr;
	}
}

void core_options::simple_entry::replace_default(std::string_view text)
{
	m_default.assign(text);
	m_data.assign(text);
}

void core_options::simple_entry::restore_default_in_range(int high, int low)
{
	if ((low <= priority()) && (priority() <= high))
	{
		validate_value(m_default);
		m_data = m_default;
		value_changed();
		set_priority(0);
	}
}


//**************************************************************************
//  OPTION SET
//**************************************************************************

core_options::core_options()
{
}

core_options::~core_options()
{
}

void core_options::add_entry_table(const option_table_row *rows, bool override_existing)
{
	for (const option_table_row *row = rows; row->name || (row->type == kind_header); ++row)
		add_table_entry(*row, override_existing);
}

void core_options::add_table_entry(const option_table_row &row, bool override_existing)
{
	std::vector<std::string> names;
	std::string minimum, maximum;

	if (row.name)
	{
		std::string name(row.name);

		// a range "(min-max)" may follow the names; the first '-' after the
		// minimum's own sign ends it, so "(-15-1)" and "(-1.0-1.0)" read as
		// meant
		const auto lparen = name.find('(');
		if ((lparen != std::string::npos) && ((lparen + 1) < name.size()))
		{
			auto dash = (name[lparen + 1] == '-') ? name.find('-', lparen + 2) : std::string::npos;
			if (dash == std::string::npos)
				dash = name.find('-', lparen + 1);
			if ((dash != std::string::npos) && ((dash + 1) < name.size()))
			{
				const auto rparen = name.find(')', dash + 1);
				if (rparen != std::string::npos)
				{
					const std::string_view text(name);
					minimum = trim_space(text.substr(lparen + 1, dash - lparen - 1));
					maximum = trim_space(text.substr(dash + 1, rparen - dash - 1));
					name.erase(lparen, rparen - lparen + 1);
				}
			}
		}

		// names are separated by ';'; every boolean name also has its "no" form
		std::string::size_type start = 0;
		while (true)
		{
			const auto semi = name.find(';', start);
			std::string piece = name.substr(start, (semi == std::string::npos) ? std::string::npos : (semi - start));
			if (row.type == kind_boolean)
			{
				std::string negated = "no" + piece;
				names.emplace_back(std::move(piece));
				names.emplace_back(std::move(negated));
			}
			else
			{
				names.emplace_back(std::move(piece));
			}
			if (semi == std::string::npos)
				break;
			start = semi + 1;
		}
	}

	// a name that is already taken either drops the row or evicts the holder
	for (bool again = true; again; )
	{
		again = false;
		for (const std::string &name : names)
		{
			entry::shared_ptr existing = find_entry(name);
			if (existing)
			{
				if (!override_existing)
					return;
				erase_entry(*existing);
				again = true;
				break;
			}
		}
	}

	create_entry(std::move(names), row.description, row.type, row.defvalue ? std::string_view(row.defvalue) : std::string_view(), minimum, maximum);
}

core_options::entry::shared_ptr core_options::create_entry(std::vector<std::string> &&names, const char *description, option_kind type, std::string_view defdata, std::string_view minimum, std::string_view maximum)
{
	auto item = std::make_shared<simple_entry>(std::move(names), description, type, defdata, minimum, maximum);
	entry::shared_ptr result = item;
	insert_entry(std::move(item));
	return result;
}

void core_options::insert_entry(entry::shared_ptr item)
{
	// the keys are views of the entry's own name texts, which never change;
	// a name that is already indexed keeps its older entry
	for (const std::string &name : item->names())
		m_index.try_emplace(std::string_view(name), item);
	m_entries.emplace_back(std::move(item));
}

void core_options::insert_header(const char *title)
{
	create_entry(std::vector<std::string>(), title, kind_header);
}

bool core_options::has_header(std::string_view title) const
{
	for (const entry::shared_ptr &item : m_entries)
	{
		if ((item->type() == kind_header) && item->description() && (title == item->description()))
			return true;
	}
	return false;
}

void core_options::erase_entry(const entry &item)
{
	// only index items that lead to this entry go: a name of this entry that
	// was already taken still belongs to the older entry (and its key is a
	// view of that entry's text)
	for (const std::string &name : item.names())
	{
		const auto found = m_index.find(name);
		if (found != m_index.end())
		{
			const entry::shared_ptr target = found->second.lock();
			if (!target || (target.get() == &item))
				m_index.erase(found);
		}
	}

	const auto pos = std::find_if(
			m_entries.begin(),
			m_entries.end(),
			[&item] (const entry::shared_ptr &e) { return e.get() == &item; });
	if (pos != m_entries.end())
		m_entries.erase(pos);
}

core_options::entry::shared_ptr core_options::find_entry(std::string_view name) const
{
	const auto found = m_index.find(name);
	return (found != m_index.end()) ? found->second.lock() : entry::shared_ptr();
}

core_options::entry *core_options::lookup(std::string_view name) const
{
	const auto found = m_index.find(name);
	entry *const result = (found != m_index.end()) ? found->second.lock().get() : nullptr;
	assert(result); // callers only name options that exist
	return result;
}

const char *core_options::value_text(std::string_view name) const
{
	const entry::shared_ptr item = find_entry(name);
	return item ? item->value() : nullptr;
}

std::int32_t core_options::value_integer(std::string_view name) const
{
	const char *const text = value_text(name);
	if (!text)
		return 0;
	return read_number<std::int32_t>(text).value_or(0);
}

float core_options::value_float(std::string_view name) const
{
	const char *const text = value_text(name);
	if (!text)
		return 0.0f;
	return read_number<float>(text).value_or(0.0f);
}

const char *core_options::description_of(std::string_view name) const
{
	const entry::shared_ptr item = find_entry(name);
	return item ? item->description() : nullptr;
}

void core_options::assign_value(std::string_view name, std::string_view text, int priority)
{
	entry *const item = lookup(name);
	if (item)
		item->assign_with_priority(text, priority, false);
}

void core_options::assign_value_int(std::string_view name, std::int32_t value, int priority)
{
	assign_value(name, util::string_format("%d", value), priority);
}

void core_options::assign_value_float(std::string_view name, float value, int priority)
{
	assign_value(name, util::string_format("%f", value), priority);
}

void core_options::assign_collecting(entry &item, std::string_view text, int priority, std::ostream &messages, int &condition)
{
	try
	{
		item.assign_with_priority(text, priority, false);
	}
	catch (const options_warning_exception &ex)
	{
		messages << ex.message();
		condition = std::max(condition, 1);
	}
	catch (const options_error_exception &ex)
	{
		messages << ex.message();
		condition = 2;
	}
}

void core_options::restore_defaults_in_range(int high, int low)
{
	// walk by position: a change handler may append entries, which are then
	// visited as well
	for (std::size_t i = 0; i < m_entries.size(); ++i)
	{
		const entry::shared_ptr item = m_entries[i];
		if ((item->type() != kind_header) && (item->type() != kind_command))
			item->restore_default_in_range(high, low);
	}
}

void core_options::copy_values_from(const core_options &source)
{
	// walk by position: storing a value can add entries (choosing a system
	// adds its slot and image options), which then receive their values too
	for (std::size_t i = 0; i < m_entries.size(); ++i)
	{
		const entry::shared_ptr item = m_entries[i];
		if (item->names().empty())
			continue;

		const entry::shared_ptr theirs = source.find_entry(item->canonical_name());
		if (!theirs || !theirs->value())
			continue;

		const std::string text(theirs->value());
		item->validate_value(text);
		item->store_value_text(text);
		item->set_priority(theirs->priority());
		item->value_changed();
	}
}

void core_options::change_default(std::string_view name, std::string_view text)
{
	entry *const item = lookup(name);
	if (item)
		item->replace_default(text);
}

void core_options::change_description(std::string_view name, const char *description)
{
	entry *const item = lookup(name);
	if (item)
		item->set_description(description);
}

void core_options::watch_value(std::string_view name, entry::value_changed_handler handler)
{
	entry *const item = lookup(name);
	if (item)
		item->set_value_changed_handler(std::move(handler));
}

std::string core_options::positional_name(int index)
{
	return "<UNADORNED" + std::to_string(std::min(index, POSITIONAL_LAST)) + ">";
}

void core_options::after_verb_argument()
{
}
