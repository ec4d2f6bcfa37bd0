// The debugger's cheat search: a table of candidate memory locations,
// narrowed step by step by how their values change.

#include "debugger/debugcmd.h"

#include "debugger/debugcon.h"
#include "debugger/express.h"

#include "device/device.h"
#include "device/dimemory.h"
#include "memory/addrmap.h"
#include "memory/emumem.h"
#include "runtime/machine.h"

#include "corestr.h"
#include "strformat.h"

#include <fstream>
#include <memory>

namespace {

// a scanned area of the space
struct cheat_search_region
{
	// Both bounds are inclusive and already masked to the space, so a start of 0x100 and an end of
	// 0x10f cover 16 addresses.
	u64 start;
	u64 end;
	// The share name of the map entry, compared as text to spot memory that is mapped twice. It is
	// null for an area given on the command line and for an entry without a share.
	char const *share;
};

// the areas one scan looks at, at most
constexpr size_t MAX_CHEAT_REGIONS = 100;

// Widens a value of width bytes to 64 bits and keeps its sign: 0xfe at width 1 becomes
// 0xfffffffffffffffe, which is -2. Widths other than 1, 2 and 4 return the value unchanged.
u64 sign_extend_width(u64 value, int width)
{
	switch (width)
	{
	case 1: return u64(s64(s8(value)));
	case 2: return u64(s64(s16(value)));
	case 4: return u64(s64(s32(value)));
	default: return value;
	}
}

// Reverses the lowest width bytes, so 0x1234 at width 2 becomes 0x3412, and a second call turns it
// back. Bits above the width are dropped, a sign extension included.
u64 swap_width(u64 value, int width)
{
	u64 result = 0;
	for (int i = 0; i < width; i++)
		result |= ((value >> (8 * i)) & 0xff) << (8 * (width - 1 - i));
	return result;
}

// Width 8 is handled apart because shifting a 64-bit value by 64 is undefined.
u64 cut_to_width(u64 value, int width)
{
	return (width >= 8) ? value : (value & ((u64(1) << (8 * width)) - 1));
}

} // anonymous namespace

// Returns the present value of a candidate in the form the search compares: swapped and
// sign-extended as m_cheat asks. The address is a logical one and is translated again at each
// call, so the space, width and flags in m_cheat must be set before the first call.
u64 debugger_commands::read_candidate_value(u64 address)
{
	address_space &space = *m_cheat.space;
	offs_t a = offs_t(address) & space.logaddrmask();
	address_space *target = &space;
	device_memory_interface *const memory = space.device().memory_interface();
	u64 value;
	if (memory && !memory->memory_translate(space.spacenum(), debugger_translate::READ, a, target))
	{
		// An address that does not translate at the moment reads as the space's unmapped value, so
		// the candidate stays in the table and is compared like the others.
		value = space.unmap();
	}
	else
	{
		switch (m_cheat.width)
		{
		case 1: value = space.read_8(a); break;
		case 2: value = space.read_16_unaligned(a); break;
		case 4: value = space.read_32_unaligned(a); break;
		default: value = space.read_64_unaligned(a); break;
		}
	}
	// The swap has to come first: swap_width drops the bits above the width and would destroy a
	// sign extension made before it.
	if (m_cheat.swapped)
		value = swap_width(value, m_cheat.width);
	if (m_cheat.signed_values)
		value = sign_extend_width(value, m_cheat.width);
	return value;
}

// Serves both cheatinit (init true) and cheatrange (init false). With init the parameters are
// settings, address, length and CPU; without it they are address and length, added to the running
// search. Everything is worked out in locals first, so a bad parameter leaves the present search
// as it was.
void debugger_commands::cmd_cheatinit(bool init, parameter_list const &params)
{
	if (!m_cheat.space && !init)
	{
		m_console.print_formatted("Use cheatinit before cheatrange\n");
		return;
	}

	// A range takes over the format of the running search, since the candidates in the table share
	// one width, sign and byte order. The first search falls back to unsigned, unswapped bytes.
	u8 width = m_cheat.space ? m_cheat.width : 1;
	bool signed_values = m_cheat.space ? m_cheat.signed_values : false;
	bool swapped = m_cheat.space ? m_cheat.swapped : false;
	address_space *space = m_cheat.space;
	size_t first_area_param = 0;

	if (init)
	{
		// Missing or empty settings keep the format chosen above. Given settings start from the
		// defaults again, so "s" alone means signed bytes and "uws" means unsigned 16-bit values
		// with swapped bytes.
		if (!params.empty() && !params[0].empty())
		{
			width = 1;
			signed_values = false;
			swapped = false;
			std::string_view const settings = params[0];
			// The cast to u8 matters because tolower is undefined for negative values other than
			// EOF, which a plain char can hold.
			char const sign = char(std::tolower(u8(settings[0])));
			if (sign == 's')
				signed_values = true;
			else if (sign != 'u')
			{
				m_console.print_formatted("Invalid sign: expected s or u\n");
				return;
			}
			if (settings.size() > 1)
			{
				switch (std::tolower(u8(settings[1])))
				{
				case 'b': width = 1; break;
				case 'w': width = 2; break;
				case 'd': width = 4; break;
				case 'q': width = 8; break;
				default:
					m_console.print_formatted("Invalid width: expected b, w, d or q\n");
					return;
				}
			}
			if (settings.size() > 2)
			{
				if (std::tolower(u8(settings[2])) != 's')
				{
					m_console.print_formatted("Invalid swap: expected s\n");
					return;
				}
				swapped = true;
			}
		}
		if (!m_console.parse_cpu_space_param((params.size() > 3) ? params[3] : std::string_view(), -1, space))
			return;
		first_area_param = 1;
	}

	// the areas: the one given, or the RAM of the space's map
	std::vector<cheat_search_region> regions;
	// Address and length count only as a pair; with fewer parameters the RAM entries of the map
	// are scanned instead.
	if (params.size() >= first_area_param + 2)
	{
		u64 address, length;
		if (!m_console.parse_number_param(params[first_area_param], address) || !m_console.parse_number_param(params[first_area_param + 1], length))
			return;
		regions.push_back({ address & space->addrmask(), (address + length - 1) & space->addrmask(), nullptr });
	}
	else if (address_map *const map = space->map())
	{
		for (address_map_entry *entry = map->first(); entry; entry = entry->next())
		{
			if (entry->m_write.handlertype != map_handler_kind::ram)
				continue;
			// Entries with the same share name stand for the same memory, so the first one is
			// enough and later ones would list the same bytes again. Entries without a share are
			// kept.
			bool duplicate = false;
			if (entry->m_share)
				for (cheat_search_region const &region : regions)
					duplicate = duplicate || (region.share && !std::strcmp(region.share, entry->m_share));
			if (duplicate)
				continue;
			if (regions.size() >= MAX_CHEAT_REGIONS)
				break;
			regions.push_back({ entry->m_addrstart & space->addrmask(), entry->m_addrend & space->addrmask(), entry->m_share });
		}
	}

	// the writable locations: plain RAM behind a translated address
	std::vector<u64> addresses;
	device_memory_interface *const memory = space->device().memory_interface();
	for (cheat_search_region const &region : regions)
	{
		// Candidates lie width addresses apart and start at the region's start: at width 2 a
		// region from 0x100 gives 0x100, 0x102 and so on.
		for (u64 address = region.start; address <= region.end; address += width)
		{
			offs_t a = offs_t(address);
			address_space *target = space;
			// The translation changes a, but the untranslated address is what gets stored, because
			// read_candidate_value translates for itself. A null write_pointer leaves the location
			// out.
			if ((!memory || memory->memory_translate(space->spacenum(), 0, a, target)) && space->write_pointer(a))
				addresses.push_back(address);
		}
	}
	// This test stands before any change to m_cheat, so an area without RAM does not cost the user
	// the search in progress.
	if (addresses.empty())
	{
		m_console.print_formatted("No writable bytes found in this area\n");
		return;
	}

	if (init)
	{
		// The new settings must be in place before the loop below, which reads the first values
		// through them. Resetting undo_step along with the table keeps an undo from reaching back
		// into the previous search.
		m_cheat.space = space;
		m_cheat.width = width;
		m_cheat.signed_values = signed_values;
		m_cheat.swapped = swapped;
		m_cheat.undo_step = 0;
		m_cheat.candidates.clear();
	}
	for (u64 address : addresses)
	{
		u64 const value = read_candidate_value(address);
		// The value just read serves as both first and previous value. A state of 1 marks the
		// candidate as live.
		m_cheat.candidates.push_back({ address, value, value, 1 });
	}

	m_console.print_formatted("%u cheat locations initialized for %s '%s' %s space\n", unsigned(m_cheat.candidates.size()),
			space->device().name(), space->device().tag(), space->name());
}

// Runs one narrowing pass over the live candidates. params[0] names the condition and must be
// present; params[1] is an optional number. With initial set, values are compared with those from
// the start of the search, otherwise with those of the last pass.
void debugger_commands::cmd_cheatnext(bool initial, parameter_list const &params)
{
	if (!m_cheat.space)
	{
		m_console.print_formatted("Use cheatinit before cheatnext\n");
		return;
	}

	u64 comparison = 0;
	bool const have_value = params.size() > 1;
	if (have_value && !m_console.parse_number_param(params[1], comparison))
		return;
	// The typed number needs the same form as the values read: in a signed byte search 0xff must
	// become -1 to equal a stored 0xff.
	if (m_cheat.signed_values)
		comparison = sign_extend_width(comparison, m_cheat.width);

	enum { ALL, EQUAL, NOTEQUAL, DECREASE, INCREASE, DECREASE_EQUAL, INCREASE_EQUAL, SMALLEROF, GREATEROF, CHANGEDBY } condition;
	std::string_view const name = params[0];
	auto const is = [&name] (char const *text) { return text_equals_nocase(name, text); };
	if (is("all"))
		condition = ALL;
	else if (is("equal") || is("eq"))
		condition = EQUAL;
	else if (is("notequal") || is("ne"))
		condition = NOTEQUAL;
	else if (is("decrease") || is("de") || is("-"))
		condition = DECREASE;
	else if (is("increase") || is("in") || is("+"))
		condition = INCREASE;
	else if (is("decreaseorequal") || is("deeq"))
		condition = DECREASE_EQUAL;
	else if (is("increaseorequal") || is("ineq"))
		condition = INCREASE_EQUAL;
	else if (is("smallerof") || is("lt") || is("<"))
		condition = SMALLEROF;
	else if (is("greaterof") || is("gt") || is(">"))
		condition = GREATEROF;
	else if (is("changedby") || is("ch") || is("~"))
		condition = CHANGEDBY;
	else
	{
		m_console.print_formatted("Invalid condition type\n");
		return;
	}

	bool const sgn = m_cheat.signed_values;
	// Values travel as u64 even when signed, so ordering needs the cast: -1 would otherwise count
	// as larger than 1.
	auto const less = [sgn] (u64 a, u64 b) { return sgn ? (s64(a) < s64(b)) : (a < b); };

	// The step is counted only once the condition is known to be valid, so a mistyped command uses
	// up no undo.
	m_cheat.undo_step++;
	unsigned found = 0;
	for (cheat_candidate &candidate : m_cheat.candidates)
	{
		// Bit 0 of state means live, and the bits above it hold the step that dropped the
		// candidate. One dropped in step 3 has state 6: bit 0 is clear and 6 >> 1 gives 3.
		if (!(candidate.state & 1))
			continue;
		u64 const value = read_candidate_value(candidate.address);
		u64 const reference = initial ? candidate.first_value : candidate.previous_value;
		bool keep = true;
		switch (condition)
		{
		case ALL: keep = true; break;
		case EQUAL: keep = value == (have_value ? comparison : reference); break;
		case NOTEQUAL: keep = value != (have_value ? comparison : reference); break;
		// With a number this asks for an exact difference, without one for any drop: from 10,
		// "decrease 3" keeps 7 but not 6, while plain "decrease" keeps both.
		case DECREASE: keep = have_value ? (value == reference - comparison) : less(value, reference); break;
		case INCREASE: keep = have_value ? (value == reference + comparison) : less(reference, value); break;
		// The two "or equal" conditions negate the opposite order and take no account of a typed
		// number.
		case DECREASE_EQUAL: keep = !less(reference, value); break;
		case INCREASE_EQUAL: keep = !less(value, reference); break;
		case SMALLEROF: keep = less(value, comparison); break;
		case GREATEROF: keep = less(comparison, value); break;
		case CHANGEDBY: keep = (value > reference) ? (value == reference + comparison) : (value == reference - comparison); break;
		}
		if (keep)
			found++;
		else
			candidate.state = u8((m_cheat.undo_step & 0x7f) << 1);
		// Stored for a candidate dropped in this pass too, so after an undo it is compared with
		// this reading. Candidates dropped earlier were skipped above and keep their older one.
		candidate.previous_value = value;
	}

	// A short result is listed at once; the empty parameter list sends it to the console rather
	// than to a file.
	if (found <= 5)
		cmd_cheatlist(parameter_list());
	m_console.print_formatted("%u cheats found\n", found);
}

void debugger_commands::cmd_cheatlist(parameter_list const &params)
{
	if (!m_cheat.space)
	{
		m_console.print_formatted("Use cheatinit before cheatlist\n");
		return;
	}
	address_space &space = *m_cheat.space;

	// Stays null when the list goes to the console, and the loop below chooses its output format
	// by that.
	std::unique_ptr<std::ofstream> file;
	if (!params.empty())
	{
		file = std::make_unique<std::ofstream>(std::string(params[0]));
		if (!file->is_open())
		{
			m_console.print_formatted("Error opening file '%s'\n", params[0]);
			return;
		}
	}

	std::string devicetext = space.device().tag();
	char const *spacetext;
	switch (space.spacenum())
	{
	case AS_PROGRAM: spacetext = "p"; break;
	case AS_DATA: spacetext = "d"; break;
	case AS_IO: spacetext = "i"; break;
	case AS_OPCODES: spacetext = "3"; break;
	default:
		spacetext = "";
		// Spaces without a letter of their own are named through the device text instead: the
		// space name follows the tag after a colon.
		devicetext += std::string(":") + space.name();
		break;
	}
	int const width = m_cheat.width;
	char const widthletter = (width == 1) ? 'b' : (width == 2) ? 'w' : (width == 4) ? 'd' : 'q';
	bool const octal = space.is_octal();
	// Digit counts are rounded up: a 16-bit address takes 6 octal or 4 hexadecimal digits.
	int const addrdigits = octal ? ((space.logaddr_width() + 2) / 3) : ((space.logaddr_width() + 3) / 4);
	int const valuedigits = octal ? ((8 * width + 2) / 3) : (2 * width);

	int n = 0;
	for (cheat_candidate const &candidate : m_cheat.candidates)
	{
		if (!(candidate.state & 1))
			continue;
		u64 current = read_candidate_value(candidate.address);
		u64 start = candidate.first_value;
		// Candidate values are held in swapped form, so they are swapped back here to show what a
		// plain access of this width sees.
		if (m_cheat.swapped)
		{
			current = swap_width(current, width);
			start = swap_width(start, width);
		}
		// Removes the sign extension, so that a signed byte of -1 prints as FF and fits its
		// column.
		current = cut_to_width(current, width);
		start = cut_to_width(start, width);
		int const shift = space.addr_shift();
		u64 const address = (shift < 0) ? (candidate.address >> -shift) : (candidate.address << shift);

		if (!file)
		{
			m_console.print_formatted(octal ? "Address=0%0*o Start=0%0*o Current=0%0*o\n" : "Address=%0*X Start=%0*X Current=%0*X\n",
					addrdigits, address, valuedigits, start, valuedigits, current);
		}
		else
		{
			// The description shows the current value, while the action writes the start value.
			// Both format strings use the same argument list, so a change to the order in one must
			// be made in the other.
			util::format_to_stream(*file, octal
					? "  <cheat desc=\"Possibility %d: 0%0*o (0%0*o)\">\n    <script state=\"run\">\n      <action>%s.%s%c@0o%0*o=0o%0*o</action>\n    </script>\n  </cheat>\n\n"
					: "  <cheat desc=\"Possibility %d: %0*X (%0*X)\">\n    <script state=\"run\">\n      <action>%s.%s%c@0x%0*X=0x%0*X</action>\n    </script>\n  </cheat>\n\n",
					++n, addrdigits, address, valuedigits, current, devicetext, spacetext, widthletter, addrdigits, address, valuedigits, start);
		}
	}
}

void debugger_commands::cmd_cheatundo(parameter_list const &params)
{
	if (m_cheat.undo_step == 0)
	{
		m_console.print_formatted("Maximum undo reached\n");
		return;
	}
	unsigned count = 0;
	for (cheat_candidate &candidate : m_cheat.candidates)
	{
		// Matches just the candidates that the latest pass dropped; those from earlier steps wait
		// for further undos.
		if (!(candidate.state & 1) && ((candidate.state >> 1) == m_cheat.undo_step))
		{
			candidate.state = 1;
			count++;
		}
	}
	// Lowered after the loop, which still needs the number of the step being undone. A pass that
	// dropped nothing also takes one undo.
	m_cheat.undo_step--;
	m_console.print_formatted("%u cheat reactivated\n", count);
}
