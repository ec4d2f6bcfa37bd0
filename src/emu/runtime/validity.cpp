// The validity checker: runs, output capture, reports and tag rules.

#include "runtime/validity.h"
#include "runtime/validity_internal.h"

#include "device/device.h"
#include "runtime/drivenum.h"
#include "runtime/driver.h"
#include "emucore.h"
#include "runtime/emuopts.h"
#include "input/ioport.h"
#include "runtime/mconfig.h"
#include "osdprint.h"
#include "strformat.h"

#include <cctype>
#include <cstring>

namespace {

// exit code of a pattern that names no system
constexpr int EXIT_NO_SUCH_SYSTEM = 5;

// tags that say nothing about what they name
constexpr char const *GENERIC_TAGS[] = { "main", "audio", "sound", "left", "right" };

// Upper-case letters and the space are missing here, but check_tag tests for both first, so they
// get messages of their own.
constexpr char VALID_TAG_CHARS[] = "abcdefghijklmnopqrstuvwxyz0123456789_.:^$";

// shortest allowed last component of a tag
constexpr int MIN_TAG_LENGTH = 1;

} // anonymous namespace


// The result is a view into the caller's string, so it holds while that string does.
// "src/emu/a.cpp" gives "a.cpp", a path without a separator comes back whole, and null or a path
// ending in a separator gives an empty view.
std::string_view validity_file_name_part(char const *path)
{
	if (!path)
		return std::string_view();
	std::string_view const text(path);
	auto const separator = text.find_last_of("/\\:");
	return (separator == std::string_view::npos) ? text : text.substr(separator + 1);
}


//**************************************************************************
//  CONSTRUCTION
//**************************************************************************

validity_checker::validity_checker(emu_options &options, bool quick)
	: validity_checker(options, quick, system_list::table())
{
}

// The caller's options choose the verbosity and go to the enumerator. The machine configurations
// are built from m_pristine_options instead, so the caller's settings don't change what is
// checked.
validity_checker::validity_checker(emu_options &options, bool quick, std::span<game_driver const *const> systems)
	: m_options(options)
	, m_systems(std::make_unique<system_enumerator>(options, systems, nullptr))
	, m_pristine_options(std::make_unique<emu_options>())
	, m_verbose(options.value_integer("verbose") != 0)
	, m_quick(quick)
{
	// Numbers start at 1, and one that has no string is left out of the lookup.
	for (unsigned index = 1; index <= INPUT_STRING_COUNT; ++index)
	{
		char const *const name = port_definition_builder::builtin_string(index);
		if (name)
			m_builtin_strings.emplace(name, int(index));
	}
}

// m_options refers to the object m_own_options holds, so the class must declare m_own_options
// ahead of m_options: members are initialised in order of declaration.
validity_checker::validity_checker()
	: m_own_options(std::make_unique<emu_options>())
	, m_options(*m_own_options)
	, m_systems(std::make_unique<system_enumerator>(*m_own_options, system_list::table(), nullptr))
	, m_pristine_options(std::make_unique<emu_options>())
	, m_verbose(false)
	, m_quick(false)
{
	for (unsigned index = 1; index <= INPUT_STRING_COUNT; ++index)
	{
		char const *const name = port_definition_builder::builtin_string(index);
		if (name)
			m_builtin_strings.emplace(name, int(index));
	}
}

// An exception that leaves a run halfway skips end_checks. The handler must still come off the
// output chain before this object is gone.
validity_checker::~validity_checker()
{
	osd_output::pop_handler(this);
}


//**************************************************************************
//  RUNS
//**************************************************************************

void validity_checker::begin_checks()
{
	// From here until end_checks, printed errors and warnings arrive in write_channel_text, which
	// counts and stores them. That is how the checks report: they print, and return no result.
	osd_output::push_handler(this);
	m_system_names.clear();
	m_system_descriptions.clear();
	m_region_lengths.clear();
	m_port_tags.clear();
	m_checked_card_types.clear();
	m_checked_keys.clear();
	m_errors = 0;
	m_warnings = 0;
}

// The counts are left standing, as check_all still reads them after this.
void validity_checker::end_checks()
{
	osd_output::pop_handler(this);
}

bool validity_checker::check_all(char const *pattern)
{
	begin_checks();

	// the core assumes a little-endian host
	u16 word = 0;
	u8 const first = 0xff;
	std::memcpy(&word, &first, 1);
	// With the first byte in memory set to 0xff, a little-endian host reads 0x00ff and a
	// big-endian one 0xff00.
	if (word == 0xff00)
		osd_print_error("LSB_FIRST specified, but running on a big-endian machine\n");

	validate_integer_helpers();
	validate_rgbaint_operations();
	validate_delegates_mfp();
	validate_delegates_latebind();
	validate_delegates_functoid();

	// The core's messages have to be written out before the first check_system, which clears the
	// collected texts.
	if ((m_errors > 0) || (m_warnings > 0) || !m_verbose_text.empty())
	{
		write_to_next_output(util::string_format("Core: %d errors, %d warnings\n", m_errors, m_warnings));
		if (m_errors > 0)
			write_indented_list(m_error_text, "Errors");
		if (m_warnings > 0)
			write_indented_list(m_warning_text, "Warnings");
		if (!m_verbose_text.empty())
			write_indented_list(m_verbose_text, "Messages");
		write_to_next_output("\n");
	}

	bool matched = false;
	m_systems->reset();
	while (m_systems->advance())
	{
		game_driver const &system = m_systems->driver();
		if (system_enumerator::name_matches(pattern, system))
		{
			check_system(system);
			matched = true;
		}
	}

	// Device types are checked in a full run only; a pattern limits the run to the systems it
	// matches.
	if (!pattern)
		check_device_types();

	// The handler comes off before the throw below, so the fatal error leaves with normal output
	// restored.
	end_checks();

	if (pattern && !matched)
		throw emu_fatalerror(EXIT_NO_SUCH_SYSTEM, "No matching systems found for '%s'", pattern);

	// A warning fails the run just as an error does.
	return (m_errors == 0) && (m_warnings == 0);
}

void validity_checker::check_systems_of_source(game_driver const &system)
{
	begin_checks();

	// A missing source counts as an empty path, so systems without one are taken as sharing a
	// source.
	char const *const source = system.type.source ? system.type.source : "";
	m_systems->reset();
	while (m_systems->advance())
	{
		game_driver const &candidate = m_systems->driver();
		char const *const other = candidate.type.source ? candidate.type.source : "";
		if (!std::strcmp(source, other))
			check_system(candidate);
	}

	end_checks();
}

void validity_checker::check_system(game_driver const &system)
{
	if (m_verbose)
		write_to_next_output(util::string_format("Validating driver %s (%s)...\n", system.name, validity_file_name_part(system.type.source)));

	m_current_system = &system;
	m_current_device = nullptr;
	m_current_port = nullptr;
	m_region_lengths.clear();
	m_port_tags.clear();
	m_checking_card = false;

	// The counts run on through all systems while the texts start afresh for each, so a system's
	// own share is a difference: 7 errors before and 9 after are reported as 2.
	int const start_errors = m_errors;
	int const start_warnings = m_warnings;
	m_error_text.clear();
	m_warning_text.clear();
	m_verbose_text.clear();

	try
	{
		// The configuration lives only inside this block. m_current_device may point into it, so
		// that pointer must not be used after the block ends.
		machine_config config(system, *m_pristine_options);
		device_t &root = config.root_device();
		check_system_record(root);
		check_roms(root);
		check_input_ports(root);
		check_devices(config);
	}
	catch (emu_fatalerror const &err)
	{
		// the configuration is gone by now, and with it the device that was
		// being checked
		m_current_device = nullptr;
		m_current_port = nullptr;
		// Printing goes through the capture, so the failure counts as an error of this system. The
		// checks left for it are skipped, and the run can go on to the next system.
		osd_print_error("Fatal error %s", err.what());
	}
	catch (tag_add_exception const &err)
	{
		// two ports of one device with the same tag
		m_current_device = nullptr;
		m_current_port = nullptr;
		osd_print_error("Tag '%s' already exists in tagged map\n", err.tag());
	}

	std::string header;
	// A verbose run has already announced the system by name above, so its header stays empty.
	if (!m_verbose)
		header = util::string_format("Driver %s (file %s): ", system.name, validity_file_name_part(system.type.source));
	report_item(start_errors, start_warnings, header.c_str());

	// Messages printed after this belong to no system, and must not get a prefix from a device
	// that no longer exists.
	m_current_system = nullptr;
	m_current_device = nullptr;
	m_current_port = nullptr;
	m_region_lengths.clear();
	m_port_tags.clear();
	m_checking_card = false;
}

// the grouped report of one item, when it found anything
void validity_checker::report_item(int start_errors, int start_warnings, char const *header)
{
	int const errors = m_errors - start_errors;
	int const warnings = m_warnings - start_warnings;
	if ((errors > 0) || (warnings > 0) || !m_verbose_text.empty())
	{
		write_to_next_output(util::string_format("%s%d errors, %d warnings\n", header, errors, warnings));
		if (errors > 0)
			write_indented_list(m_error_text, "Errors");
		if (warnings > 0)
			write_indented_list(m_warning_text, "Warnings");
		if (!m_verbose_text.empty())
			write_indented_list(m_verbose_text, "Messages");
		write_to_next_output("\n");
	}
}


//**************************************************************************
//  SERVICES
//**************************************************************************

void validity_checker::check_tag(char const *tag) const
{
	// A null tag is treated as empty and ends in the zero-length errors below.
	std::string_view const text(tag ? tag : "");

	// The whole tag is compared, so "main" is reported while "main:cpu" passes.
	for (char const *generic : GENERIC_TAGS)
	{
		if (text == generic)
		{
			osd_print_error("Invalid generic tag '%s' used\n", text);
			break;
		}
	}

	// The scan stops at the first bad character, so it adds at most one error for a tag.
	for (char const ch : text)
	{
		// The cast matters because std::tolower is undefined for negative values, which a plain
		// char above 127 can have.
		if (std::tolower(u8(ch)) != u8(ch))
		{
			osd_print_error("Tag '%s' contains upper-case characters\n", text);
			break;
		}
		if (ch == ' ')
		{
			osd_print_error("Tag '%s' contains spaces\n", text);
			break;
		}
		// strchr also finds the terminating zero of the list, so a zero character has to be
		// refused separately.
		if (!ch || !std::strchr(VALID_TAG_CHARS, ch))
		{
			osd_print_error("Tag '%s' contains invalid character '%c'\n", text, ch);
			break;
		}
	}

	// Only the part after the last colon is measured: "cpu:rom" gives "rom", and "cpu:" gives
	// nothing, which counts as two errors.
	auto const colon = text.rfind(':');
	std::string_view const last = (colon == std::string_view::npos) ? text : text.substr(colon + 1);
	if (last.empty())
	{
		osd_print_error("Found 0-length tag\n");
		osd_print_error("Tag '%s' is too short (must be at least %d characters)\n", text, MIN_TAG_LENGTH);
	}
}

// Nothing is printed here; the caller gets the answer. While a card is being checked, no port is
// called missing.
bool validity_checker::report_missing_port(std::string_view tag) const
{
	if (m_checking_card)
		return false;
	return m_port_tags.find(std::string(tag)) == m_port_tags.end();
}

// The first call with a key records it and returns false, later ones return true. Keys last for
// the whole run, across systems, since begin_checks is what clears them.
bool validity_checker::check_key_seen(std::string_view key)
{
	return !m_checked_keys.emplace(key).second;
}


//**************************************************************************
//  OUTPUT
//**************************************************************************

void validity_checker::write_channel_text(osd_output_channel channel, std::string_view text)
{
	std::string scratch;
	switch (channel)
	{
	case OSD_OUTPUT_CHANNEL_ERROR:
		// One call counts as one error, however many lines its text has.
		++m_errors;
		write_message_prefix(scratch);
		scratch.append(text);
		m_error_text.append(scratch);
		break;

	case OSD_OUTPUT_CHANNEL_WARNING:
		++m_warnings;
		write_message_prefix(scratch);
		scratch.append(text);
		m_warning_text.append(scratch);
		break;

	case OSD_OUTPUT_CHANNEL_VERBOSE:
		// Without verbose mode the text is dropped, so m_verbose_text gains nothing and a system
		// without errors or warnings prints no report.
		if (m_verbose)
		{
			write_message_prefix(scratch);
			scratch.append(text);
			m_verbose_text.append(scratch);
		}
		break;

	default:
		chain_output(channel, text);
		break;
	}
}

void validity_checker::write_message_prefix(std::string &text) const
{
	// The root device has no owner and gets no prefix. For others the first character of the tag,
	// the leading colon, is skipped: ":maincpu" shows as "maincpu".
	if (m_current_device && m_current_device->owner())
		text += util::string_format("%s device '%s': ", m_current_device->name() ? m_current_device->name() : "", m_current_device->tag() + 1);
	if (m_current_port)
		text += util::string_format("ioport '%s': ", m_current_port);
}

// Reports go straight to the handler below this one. Printed the usual way, they would be captured
// again and counted as new errors.
void validity_checker::write_to_next_output(std::string_view text) const
{
	if (osd_output *const next = next_output())
		next->write_channel_text(OSD_OUTPUT_CHANNEL_ERROR, text);
}

void validity_checker::write_indented_list(std::string_view text, char const *header) const
{
	std::string body(text);
	// The last newline goes first, or the indent added after it would leave a line of blanks.
	// "a\nb\n" under "Errors" becomes "Errors:", then "a" and "b" on lines indented by three
	// spaces.
	if (!body.empty() && (body.back() == '\n'))
		body.pop_back();
	std::string indented;
	for (char const ch : body)
	{
		indented.push_back(ch);
		if (ch == '\n')
			indented.append("   ");
	}
	write_to_next_output(util::string_format("%s:\n   %s\n", header, indented));
}
