// The state interface: entries, their small format language, and the
// device's list of entries with its fast lookup table.

#include "device/distate.h"

#include "emucore.h"
#include "strformat.h"

#include <cmath>

namespace {

// Writes a value in base 8, 10 or 16 over its full field of `digits` digits.
// Leading zeros are dropped, except within the width when leadzero asks for
// them; with leadzero, a width wider than the field is padded with spaces.
void append_digits(std::string &dest, u64 value, unsigned base, int digits, bool leadzero, unsigned width)
{
	static char const digitchars[] = "0123456789ABCDEF";
	if (leadzero)
		for (unsigned w = unsigned(digits); w < width; ++w)
			dest.push_back(' ');
	// Starts at base^(digits-1), the weight of the leading digit. The fields used here (16 hex, 22
	// octal, 20 decimal digits) each span a full u64, and even 10^19 still fits in the divisor.
	u64 divisor = 1;
	for (int digitnum = 1; digitnum < digits; ++digitnum)
		divisor *= base;
	bool seen = false;
	for (int digitnum = digits - 1; digitnum >= 0; --digitnum, divisor /= base)
	{
		unsigned const digit = unsigned((value / divisor) % base);
		// The width is a minimum, never a limit: 0x2A at width 4 gives 002A with leadzero and 2A
		// without, while 0x1234 at width 2 keeps all four digits. The last position always prints,
		// so zero shows as 0.
		if (digit != 0 || seen || (leadzero && unsigned(digitnum) < width) || digitnum == 0)
		{
			dest.push_back(digitchars[digit]);
			if (digit != 0)
				seen = true;
		}
	}
}

} // anonymous namespace


//**************************************************************************
//  STATE ENTRY
//**************************************************************************

device_state_entry::device_state_entry(device_state_interface &owner, int index, char const *symbol, u8 size, u64 mask, u8 flags) :
	m_owner(owner),
	m_index(index),
	m_mask(mask),
	m_size(size),
	m_flags(flags),
	m_symbol(symbol ? symbol : "")
{
	// the two generic current-value entries always carry their fixed names
	if (index == STATE_GENPCBASE)
		m_symbol = "CURPC";
	else if (index == STATE_GENFLAGS)
		m_symbol = "CURFLAGS";

	if (m_default_format)
		build_default_format();
}

device_state_entry::~device_state_entry()
{
}

void device_state_entry::build_default_format()
{
	if (is_float())
	{
		// FLAG_CUSTOM_STRING stays clear for this format, so format_value() supplies the number's
		// own text instead of asking the owner for one.
		m_format = "%12s";
		return;
	}
	if (m_mask == 0)
		throw emu_fatalerror("%s state entry requires a nonzero mask\n", m_symbol);

	// one hexadecimal digit per started nibble of the mask
	int digits = 0;
	// Counts up to the highest set bit, holes included: 0xF0 takes two digits and 0x1FFFF takes
	// five, giving %05X.
	for (u64 rest = m_mask; rest != 0; rest >>= 4)
		++digits;
	m_format = util::string_format("%%0%dX", digits);
}

device_state_entry &device_state_entry::set_format_text(char const *format)
{
	m_format = format ? format : "";
	// From here on set_mask() leaves the format alone instead of rebuilding it.
	m_default_format = false;
	m_flags &= ~FLAG_CUSTOM_STRING;

	// formatting once without a string records whether the format holds a
	// string conversion, and surfaces format errors now rather than later
	apply_format(nullptr, false);
	return *this;
}

u64 device_state_entry::current_value() const
{
	// The export must come first, because the owner may refresh the bound variable that
	// entry_value() then reads.
	if (m_flags & FLAG_EXPORT)
		m_owner.export_state_value(*this);
	return entry_value() & m_mask;
}

void device_state_entry::assign_value(u64 value) const
{
	// With mask 0xFF and sign extension, 0x7F is stored as is, while 0x80 exceeds 0x7F and gets
	// every bit above the mask set. current_value() masks again, so it still reads back as 0x80.
	value &= m_mask;
	if ((m_flags & FLAG_IMPORT_SEXT) && value > (m_mask >> 1))
		value |= ~m_mask;
	// The store precedes the import because the owner is handed only the entry and has to read the
	// new value through it.
	set_entry_value(value);
	if (m_flags & FLAG_IMPORT)
		m_owner.import_state_value(*this);
}

double device_state_entry::current_dvalue() const
{
	if (m_flags & FLAG_EXPORT)
		m_owner.export_state_value(*this);
	return entry_dvalue();
}

void device_state_entry::set_entry_dvalue(double value) const
{
	// the integer path: truncate to an unsigned value, then store it as an
	// integer write would
	u64 raw;
	// Written as a negation so that NaN lands here too and ends as 0. Negative values pass through
	// s64, so -1.0 becomes all ones before masking; -2^63 and below give 0, and 2^64 and above
	// saturate, which keeps each conversion within its type's range.
	if (!(value > 0.0))
		raw = (value > -9223372036854775808.0) ? u64(s64(value)) : 0;
	else if (value >= 18446744073709551616.0)
		raw = ~u64(0);
	else
		raw = u64(value);
	raw &= m_mask;
	if ((m_flags & FLAG_IMPORT_SEXT) && raw > (m_mask >> 1))
		raw |= ~m_mask;
	set_entry_value(raw);
	if (m_flags & FLAG_IMPORT)
		m_owner.import_state_value(*this);
}

std::string device_state_entry::format_value() const
{
	std::string text;
	if (m_flags & FLAG_EXPORT)
		m_owner.export_state_value(*this);
	// The owner's text wins even for a floating-point entry. For other entries the text stays
	// empty and the numeric conversions take the value from the entry itself.
	if (m_flags & FLAG_CUSTOM_STRING)
		m_owner.export_state_text(*this, text);
	else if (is_float())
		text = util::string_format("%-12G", entry_dvalue());
	return apply_format(&text, false);
}

int device_state_entry::text_width() const
{
	// An empty string is padded to its full field and numbers get leading zeros, so a %5d holding
	// 7 measures five columns rather than one. No export is run for this.
	std::string const empty;
	return int(apply_format(&empty, true).length());
}

std::string device_state_entry::apply_format(std::string const *string, bool maximum) const
{
	// Reads the value without an export; format_value() has already done that before calling.
	u64 const value = entry_value() & m_mask;

	std::string dest;
	bool leadzero = maximum;
	unsigned width = 0;
	bool explicitsign = false;
	bool inconversion = false;
	u64 result = value;

	for (char const *fptr = m_format.c_str(); *fptr; ++fptr)
	{
		if (!inconversion)
		{
			if (*fptr == '%')
			{
				inconversion = true;
				leadzero = maximum;
				width = 0;
				explicitsign = false;
				// Each conversion starts again from the masked value, since %d may have replaced
				// the result with its magnitude.
				result = value;
			}
			else
			{
				dest.push_back(*fptr);
			}
			continue;
		}

		char const c = *fptr;
		switch (c)
		{
		case '%':
			dest.push_back('%');
			inconversion = false;
			break;

		// A zero ahead of the width is the leading-zero flag, a later one is a digit of the width:
		// %08X has width 8, %10u has width 10.
		case '0':
			if (width == 0)
				leadzero = true;
			else
				width *= 10;
			break;

		case '1': case '2': case '3': case '4': case '5':
		case '6': case '7': case '8': case '9':
			width = width * 10 + unsigned(c - '0');
			break;

		case '+':
			explicitsign = true;
			break;

		case 'X':
			if (width == 0)
				throw emu_fatalerror("Width required for %%X formats\n");
			append_digits(dest, result, 16, 16, leadzero, width);
			inconversion = false;
			break;

		case 'O':
			if (width == 0)
				throw emu_fatalerror("Width required for %%O formats\n");
			append_digits(dest, result, 8, 22, leadzero, width);
			inconversion = false;
			break;

		case 'd':
		case 'u':
			if (c == 'd')
			{
				if (width == 0)
					throw emu_fatalerror("Width required for %%d formats\n");
				// The top bit of the mask acts as the sign: with mask 0xFF, 0xFE is above 0x7F and
				// prints as -2. The sign uses up one column of the width.
				if (result > (m_mask >> 1))
				{
					result = (0 - result) & m_mask;
					dest.push_back('-');
					--width;
				}
				else if (explicitsign)
				{
					dest.push_back('+');
					--width;
				}
			}
			// Tested after the sign has been taken off, so a signed number needs at least one
			// column left for its digits.
			if (width == 0)
				throw emu_fatalerror("Width required for %%u formats\n");
			append_digits(dest, result, 10, 20, leadzero, width);
			inconversion = false;
			break;

		case 's':
			if (width == 0)
				throw emu_fatalerror("Width required for %%s formats\n");
			if (!string)
			{
				// Reached when set_format_text() probes the format; the flag makes later
				// format_value() calls fetch the text from the owner.
				const_cast<device_state_entry *>(this)->m_flags |= FLAG_CUSTOM_STRING;
				return dest;
			}
			// For strings the width is exact: %3s cuts ABCDE to ABC and pads A with two spaces.
			if (width < string->length())
			{
				dest.append(*string, 0, width);
			}
			else
			{
				dest.append(*string);
				dest.append(width - string->length(), ' ');
			}
			inconversion = false;
			break;

		default:
			throw emu_fatalerror("Unknown format character '%c'\n", c);
		}
	}
	return dest;
}


//**************************************************************************
//  STATE INTERFACE
//**************************************************************************

device_state_interface::device_state_interface(machine_config const &mconfig, device_t &device) :
	device_interface(device, "state")
{
}

device_state_interface::~device_state_interface()
{
}

device_state_entry &device_state_interface::append_entry(std::unique_ptr<device_state_entry> &&entry)
{
	// Taken before the move empties the pointer. The entry itself stays put when the list grows,
	// so this reference and the table's pointer remain valid.
	device_state_entry &result = *entry;
	int const index = result.index();
	// Dividers stay out of the table so that a lookup never returns one. A later entry with the
	// same index replaces the earlier one here, whereas the list search finds the first.
	if (index >= FAST_STATE_MIN && index <= FAST_STATE_MAX && !result.divider())
		m_fast_state[index - FAST_STATE_MIN] = &result;
	m_state_list.push_back(std::move(entry));
	return result;
}

device_state_entry const *device_state_interface::state_find_entry(int index) const
{
	// Index -4 maps to slot 0 and -1 to slot 3; a slot nobody registered is still null, so no list
	// search is needed.
	if (index >= FAST_STATE_MIN && index <= FAST_STATE_MAX)
		return m_fast_state[index - FAST_STATE_MIN];
	for (auto const &entry : m_state_list)
		if (entry->index() == index && !entry->divider())
			return entry.get();
	return nullptr;
}

u64 device_state_interface::state_int(int index) const
{
	device_state_entry const *const entry = state_find_entry(index);
	return entry ? entry->current_value() : 0;
}

void device_state_interface::set_state_int(int index, u64 value) const
{
	device_state_entry const *const entry = state_find_entry(index);
	if (entry)
		entry->assign_value(value);
}

std::string device_state_interface::state_string(int index) const
{
	device_state_entry const *const entry = state_find_entry(index);
	return entry ? entry->format_value() : std::string("???");
}

void device_state_interface::hook_after_start()
{
	// Entries are registered during the device's start, so an empty list can only be judged once
	// that has finished.
	if (m_state_list.empty())
		throw emu_fatalerror("No state registered for device '%s' that supports it!", device().tag());
}
