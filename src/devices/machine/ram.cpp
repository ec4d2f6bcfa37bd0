// The RAM device and its size texts.

#include "machine/ram.h"

#include "emucore.h"
#include "osdprint.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

// Turns size texts into byte counts and allocates the RAM block from them. parse_size reads one
// text, with 0 meaning no valid size, and parse_option_list applies it to each item of a list.
// on_start compares the user's choice with the default and the listed sizes, falls back to the
// default, then fills the block and registers it for saving.
DEFINE_DEVICE_TYPE(RAM, ram_device, "ram", "RAM")

namespace {

bool is_space(char c)
{
	// The cast is needed because isspace is undefined for negative values, which a plain char can
	// hold.
	return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool same_text_nocase(std::string_view a, char const *b)
{
	std::size_t const length = std::strlen(b);
	if (a.size() != length)
		return false;
	for (std::size_t i = 0; i < length; ++i)
		if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
			return false;
	return true;
}

struct size_suffix
{
	char const *text;
	u32 multiplier;
};

constexpr size_suffix SUFFIXES[] = {
	{ "", 1 },
	{ "k", 1024 }, { "kb", 1024 }, { "kib", 1024 },
	{ "m", 1024 * 1024 }, { "mb", 1024 * 1024 }, { "mib", 1024 * 1024 }
};

} // anonymous namespace


ram_device::ram_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, RAM, tag, owner, clock)
{
}

ram_device::~ram_device()
{
}

// "64K" gives 64 * 1024 = 65536. A sign other than plus, a missing number or an unknown suffix
// gives 0.
u32 ram_device::parse_size(std::string_view text)
{
	// an unsigned decimal number after optional white space, then, after
	// more optional white space, a suffix of at most seven characters
	std::size_t pos = 0;
	while (pos < text.size() && is_space(text[pos]))
		++pos;
	if (pos < text.size() && text[pos] == '+')
		++pos;
	if (pos >= text.size() || !std::isdigit(static_cast<unsigned char>(text[pos])))
		return 0;
	u64 number = 0;
	while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])))
	{
		number = number * 10 + u64(text[pos] - '0');
		// Tested at every digit, so number never outgrows 32 bits and the later product with a
		// multiplier fits easily in 64.
		if (number > std::numeric_limits<u32>::max())
			return 0;
		++pos;
	}
	while (pos < text.size() && is_space(text[pos]))
		++pos;
	std::size_t end = pos;
	// White space ends the suffix, so "64K " still parses. Cutting at seven characters cannot
	// create a match, as the longest known suffix has three.
	while (end < text.size() && (end - pos) < 7 && !is_space(text[end]) && text[end])
		++end;
	std::string_view const suffix = text.substr(pos, end - pos);

	for (size_suffix const &entry : SUFFIXES)
	{
		if (same_text_nocase(suffix, entry.text))
		{
			// a size that does not fit in 32 bits is no size
			u64 const bytes = number * entry.multiplier;
			// "4096M" comes to exactly 2^32, one more than a u32 holds, and gives 0.
			return (bytes > std::numeric_limits<u32>::max()) ? 0 : u32(bytes);
		}
	}
	return 0;
}

ram_device::extra_option_vector ram_device::parse_option_list(std::string_view text, std::string *bad_item)
{
	extra_option_vector result;
	std::size_t start = 0;
	// After a trailing comma start equals the text's size; the empty item found there has no size
	// and ends the list.
	while (start <= text.size())
	{
		std::size_t const comma = text.find(',', start);
		std::size_t const end = (comma == std::string_view::npos) ? text.size() : comma;
		std::string_view item = text.substr(start, end - start);
		while (!item.empty() && (item.front() == ' ' || item.front() == '\t'))
			item.remove_prefix(1);
		u32 const size = parse_size(item);
		if (!size)
		{
			if (bad_item)
				*bad_item = std::string(item);
			break;
		}
		result.emplace_back(std::string(item), size);
		if (comma == std::string_view::npos)
			break;
		start = comma + 1;
	}
	return result;
}

u32 ram_device::default_size() const
{
	return parse_size(m_default_size);
}

// Parsed on first use and then kept, which is why the cache is mutable. set_extra_options clears
// the flag, so a new list is parsed again.
ram_device::extra_option_vector const &ram_device::size_options() const
{
	if (!m_extra_options_parsed)
	{
		m_extra_options = m_extra_options_string.empty() ? extra_option_vector() : parse_option_list(m_extra_options_string);
		m_extra_options_parsed = true;
	}
	return m_extra_options;
}

void ram_device::check_device_validity(validity_checker &valid) const
{
	if (!default_size())
		osd_print_error("Invalid default RAM option: %s\n", m_default_size);

	if (!m_extra_options_string.empty())
	{
		std::string bad_item;
		extra_option_vector const options = parse_option_list(m_extra_options_string, &bad_item);
		if (!bad_item.empty())
			osd_print_error("Invalid RAM option: %s\n", bad_item);
		for (std::size_t i = 0; i < options.size(); ++i)
		{
			for (std::size_t j = 0; j < i; ++j)
			{
				// Sizes are compared, not texts, so "1M" and "1024K" count as duplicates. Each
				// entry is reported once, against the earliest one it equals.
				if (options[j].second == options[i].second)
				{
					osd_print_error("Duplicate RAM options: %s == %s (%u)\n", options[j].first, options[i].first, options[i].second);
					break;
				}
			}
		}
	}
}

void ram_device::on_start()
{
	u32 const defsize = default_size();
	m_size = 0;

	// Other RAM devices ignore the option and take their default size.
	if (std::strcmp(tag(), ":ram") == 0)
	{
		char const *const option = machine().options().ram_size();
		if (option && *option)
		{
			u32 const wanted = parse_size(option);
			// The match is by bytes, so "1024K" is accepted where the configuration says "1M". The
			// test for a nonzero size keeps unreadable text from matching an invalid default,
			// which is also 0.
			bool valid = wanted && (wanted == defsize);
			for (extra_option const &entry : size_options())
				valid = valid || (wanted && (wanted == entry.second));

			if (valid)
			{
				m_size = wanted;
			}
			else
			{
				// Decides whether the message must name the default separately or the list already
				// includes it.
				bool const default_listed = std::any_of(size_options().begin(), size_options().end(),
						[defsize] (extra_option const &entry) { return entry.second == defsize; });
				std::string text = util::string_format("Cannot recognize the RAM option %s (valid options are ", option);
				if (m_extra_options_string.empty())
					text += util::string_format("%s).\n", m_default_size);
				else if (default_listed)
					text += util::string_format("%s).\n", m_extra_options_string);
				else
					text += util::string_format("%s,%s).\n", m_default_size, m_extra_options_string);
				osd_print_error("%s", text);
				osd_print_warning("Setting value to default %s\n", m_default_size);
				// Zero makes the code below choose the default, as it does when no option was
				// given.
				m_size = 0;
			}
		}
	}

	if (!m_size)
		m_size = defsize;
	// the validity check reports this; a machine started without it has no RAM to map
	if (!m_size)
		throw emu_fatalerror("RAM device %s has no valid size (%s)\n", tag(), m_default_size);

	// m_size is certain to be nonzero here, which read and write need because they take offsets
	// modulo it.
	m_pointer = std::make_unique<u8 []>(m_size);
	std::fill_n(m_pointer.get(), m_size, m_default_value);

	save_item(m_size, "m_size");
	save_pointer(m_pointer.get(), m_size, "m_pointer");
}
