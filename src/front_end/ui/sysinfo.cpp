// A system's flags, features and texts for the user interface.

#include "sysinfo.h"

#include "catalog.h"
#include "uioptions.h"

#include "audio/disound.h"
#include "device/device.h"
#include "device/diexec.h"
#include "device/dislot.h"
#include "emucore.h"
#include "input/ioport.h"
#include "media/romentry.h"
#include "media/romload.h"
#include "render/render.h"
#include "runtime/driver.h"
#include "runtime/drivenum.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "screen.h"
#include "speaker.h"

#include "language.h"
#include "strformat.h"

#include <set>
#include <sstream>
#include <vector>

namespace {

// Pairs one feature bit with the English name that serves both as the result of feature_name and
// as the text handed to translation.
struct feature_row
{
	u32 bit;
	char const *name;
};

// Row order is print order: feature_warning_text walks the table from top to bottom, so a set of
// 0x14 reads graphics, then sound. No bit has two rows, which lets feature_name stop at its first
// match. The bits for protection, graphics and sound must agree with the FEATURE_ constants of the
// class, since the severity tests use those and not this table.
feature_row const s_features[] =
{
	{ 0x1, "protection" }, { 0x2, "timing" }, { 0x4, "graphics" }, { 0x8, "color palette" },
	{ 0x10, "sound" }, { 0x20, "capture hardware" }, { 0x40, "camera" }, { 0x80, "microphone" },
	{ 0x100, "controls" }, { 0x200, "keyboard" }, { 0x400, "mouse" }, { 0x800, "media" },
	{ 0x1000, "disk" }, { 0x2000, "printer" }, { 0x4000, "magnetic tape" }, { 0x8000, "punch tape" },
	{ 0x10000, "magnetic drum" }, { 0x20000, "solid state storage" }, { 0x40000, "communications" },
	{ 0x80000, "LAN" }, { 0x100000, "WAN" }
};

char const *translate_feature(char const *name)
{
	return lang_translate_in_context("emulation-feature", name);
}

// the same texts, in the same order, for the processors and sound chips
void write_device_line(std::ostream &out, int count, char const *name, u32 clock)
{
	// A clock of zero gives no rate to print, so the line ends after the name instead of showing 0
	// Hz.
	if (clock == 0)
	{
		// Numbered arguments let both formats take the same argument list; a single device simply
		// leaves its count unprinted.
		if (count > 1)
			out << util::string_format("%1$d\u00d7%2$s\n", count, name);
		else
			out << util::string_format("%2$s\n", count, name);
		return;
	}
	auto const [digits, unit] = system_flags_info::clock_text(clock);
	if (count > 1)
		out << util::string_format("%1$d\u00d7%2$s %3$s\u00a0%4$s\n", count, name, digits, unit);
	else
		out << util::string_format("%2$s %3$s\u00a0%4$s\n", count, name, digits, unit);
}

// Places a decimal point that many digits from the right, then drops the zeros that end the
// fraction: 3579545 with 6 gives 3.579545, and 4000000 with 6 gives 4.
std::string trim_trailing_zeros(std::string digits, std::size_t point_from_end)
{
	if (point_from_end == 0)
		return digits;
	// Padding guarantees a digit before the point: 5 with 3 becomes 0005 and ends as 0.005.
	while (digits.size() <= point_from_end)
		digits.insert(digits.begin(), '0');
	digits.insert(digits.size() - point_from_end, 1, '.');
	// The point stops this loop, so zeros of the whole part survive: 10.000000 shrinks to a 10
	// with a bare point, which the next step removes.
	while (!digits.empty() && (digits.back() == '0'))
		digits.pop_back();
	if (!digits.empty() && (digits.back() == '.'))
		digits.pop_back();
	return digits;
}

} // anonymous namespace


// Leaves m_machine null, so system_info_text and warnings_text return empty strings for an object
// built this way; flags, features and input kinds still come from the configuration.
system_flags_info::system_flags_info(ui_options const &options, machine_config const &config)
	: m_ui_options(options)
{
	gather(config, true);
}

// Keeps a pointer to the machine for the later texts, so the machine must outlive this object, as
// must the options.
system_flags_info::system_flags_info(ui_options const &options, running_machine &machine)
	: m_ui_options(options)
	, m_machine(&machine)
{
	// gather assigns m_machine_flags from the driver, so it has to run before the artwork flag is
	// cleared below. It skips the ports, because the machine's own are read further down.
	gather(machine.config(), false);

	// external artwork loaded by a visible target takes the place of what
	// the system asks for
	for (render_target const &target : machine.render().targets())
		if (!target.hidden() && target.external_artwork())
			m_machine_flags &= ~FLAG_REQUIRES_ARTWORK;

	// A feature that is both missing and imperfect counts as missing alone, so its name cannot
	// appear in both warning lists. gather does this itself only when it collects ports.
	m_imperfect_features &= ~m_unemulated_features;
	for (auto const &port : machine.ioport().ports())
	{
		for (auto const &field : port.second->fields())
		{
			// Whether a field is analog is asked only of types without a case of their own. Flags
			// go from false to true and never back, so the order of ports and fields does not
			// matter.
			switch (field->type())
			{
			case IPT_DIPSWITCH: m_has_dip_switches = true; break;
			case IPT_CONFIG: m_has_config_settings = true; break;
			case IPT_KEYBOARD: m_has_keyboard = true; break;
			case IPT_SERVICE: m_has_service_input = true; break;
			default:
				if (field->is_analog())
					m_has_analog_inputs = true;
				break;
			}
		}
	}
}

// Merges the driver's flags and features with those of each device visited. With collect_ports set
// it also builds a temporary port list from the devices, which stands in for the live ports that
// only a running machine has.
void system_flags_info::gather(machine_config const &config, bool collect_ports)
{
	game_driver const &driver = config.gamedrv();
	m_machine_flags = driver.flags;
	m_unemulated_features = driver.type.unemulated_features;
	m_imperfect_features = driver.type.imperfect_features;

	ioport_list ports;
	std::string errors;
	visit_devices(config.root_device(), [this, &ports, &errors, collect_ports] (device_t &device)
	{
		// One speaker anywhere in the tree is enough to withdraw the driver's claim of having no
		// sound hardware.
		if (dynamic_cast<speaker_device *>(&device))
			m_machine_flags &= ~FLAG_NO_SOUND_HW;
		m_unemulated_features |= device.type().unemulated_features;
		m_imperfect_features |= device.type().imperfect_features;

		// True for the card that its owner's slot currently reports. The owner test comes first,
		// so the lambda never dereferences a null owner when the root is visited.
		bool const is_card = device.owner() && [&device] {
			device_slot_interface *slot = nullptr;
			return device.owner()->interface(slot) && (slot->card() == &device);
		}();
		// Only the root and slot cards count for BIOS choices; a ROM set of some other subdevice
		// does not. Once one choice is found, later devices skip the scan.
		if (!m_has_bios_choices && (!device.owner() || is_card))
		{
			// The table has no length and must close with an end entry. A device without ROMs
			// returns null and the loop does not start.
			for (compact_rom_entry const *rom = device.rom_definition(); rom && (romentry_type(rom->flags) != ROMENTRYTYPE_END); ++rom)
			{
				if (romentry_type(rom->flags) == ROMENTRYTYPE_SYSTEM_BIOS)
				{
					m_has_bios_choices = true;
					break;
				}
			}
		}
		if (collect_ports)
			ports.collect_device_ports(device, errors);
	});

	if (collect_ports)
	{
		// This has to wait until the walk is over, since a later device can still add an
		// unemulated bit that cancels an imperfect one found earlier.
		m_imperfect_features &= ~m_unemulated_features;
		for (auto const &port : ports)
		{
			for (auto const &field : port.second->fields())
			{
				switch (field->type())
				{
				case IPT_DIPSWITCH: m_has_dip_switches = true; break;
				case IPT_CONFIG: m_has_config_settings = true; break;
				case IPT_KEYBOARD: m_has_keyboard = true; break;
				case IPT_SERVICE: m_has_service_input = true; break;
				default:
					if (field->is_analog())
						m_has_analog_inputs = true;
					break;
				}
			}
		}
	}
}


//**************************************************************************
//  THE INFORMATION TEXT
//**************************************************************************

std::pair<std::string, char const *> system_flags_info::clock_text(u32 clock)
{
	// The unit is the largest one that leaves a whole part of at least 1, and point is its count
	// of decimals. So 999999 becomes 999.999 kHz, while 1000000 becomes 1 MHz.
	std::size_t point = 0;
	char const *unit = "Hz";
	if (clock >= 1'000'000'000)
	{
		point = 9;
		unit = "GHz";
	}
	else if (clock >= 1'000'000)
	{
		point = 6;
		unit = "MHz";
	}
	else if (clock >= 1'000)
	{
		point = 3;
		unit = "kHz";
	}
	return { trim_trailing_zeros(std::to_string(clock), point), lang_translate(unit) };
}

std::string system_flags_info::refresh_text(u32 microhertz)
{
	// Rates below 1 Hz, including the zero that a missing frame period produces, show as a
	// question mark. Anything above has seven digits or more: 59922743 gives 59.922743.
	if (microhertz < 1'000'000)
		return "?";
	return trim_trailing_zeros(std::to_string(microhertz), 6);
}

std::string system_flags_info::driver_source(char const *path)
{
	// A null path is turned into an empty one, because a string view must not be built from a null
	// pointer.
	std::string_view const source = path ? path : "";
	for (std::string_view const prefix : { std::string_view("src/vorn/"), std::string_view("src\\vorn\\") })
	{
		// The prefix may stand anywhere in the path, so a leading build folder is cut off with it.
		// A path holding neither form of the prefix comes back whole.
		std::size_t const found = source.find(prefix);
		if (found != std::string_view::npos)
			return std::string(source.substr(found + prefix.size()));
	}
	return std::string(source);
}

std::string system_flags_info::screen_label(screen_device const &screen) const
{
	// The tag is needed only to tell several screens apart. Without a machine the count stays 0
	// and the plain label is used.
	int screens = 0;
	if (m_machine)
		visit_devices(m_machine->root_device(), [&screens] (device_t &device) { if (dynamic_cast<screen_device *>(&device)) ++screens; });
	if (screens < 2)
		return lang_translate("Screen");
	return util::string_format(lang_translate("Screen '%1$s'"), screen.tag());
}

std::string system_flags_info::system_info_text() const
{
	if (!m_machine)
		return std::string();
	running_machine &machine = *m_machine;
	game_driver const &driver = machine.system();
	std::ostringstream out;

	system_catalog const &catalog = system_catalog::singleton();
	// Waits for the catalog's names before the lookup, since the description below prefers the
	// catalog's display name, then the driver's full name, then its short name.
	catalog.wait_for_phases(system_catalog::phase_names);
	ui_system_info const *const record = catalog.find(driver.name);
	std::string const description = record ? record->display_name : (driver.type.fullname ? driver.type.fullname : driver.name);
	out << util::string_format(lang_translate("%1$s\n%2$s %3$s\nDriver: %4$s\n\nCPU:\n"),
			description, driver.year ? driver.year : "", driver.manufacturer ? driver.manufacturer : "", driver_source(driver.type.source));

	// processors: one line per type, name and clock, counted
	std::vector<device_t *> executing, sounding, screens;
	// A device that can execute goes to the processors even if it also makes sound, so the first
	// two lists never share a device. Screens are tested separately and do not depend on that
	// choice.
	visit_devices(machine.root_device(), [&] (device_t &device)
	{
		device_execute_interface *exec = nullptr;
		device_sound_interface *sound = nullptr;
		if (device.interface(exec))
			executing.push_back(&device);
		else if (device.interface(sound))
			sounding.push_back(&device);
		if (dynamic_cast<screen_device *>(&device))
			screens.push_back(&device);
	});
	// a sound device that also executes is listed with the processors only
	// when it has an execute interface; every other sound device is a chip
	std::set<std::string> listed;
	for (device_t *device : executing)
	{
		// The set holds the tags already accounted for. A device counted as the twin of an earlier
		// one is skipped here and gets no line of its own.
		if (!listed.insert(device->tag()).second)
			continue;
		int count = 1;
		for (device_t *other : executing)
		{
			// The insert comes last in the condition because it has a side effect: a tag may be
			// marked only after type, name and clock have matched. The device itself is already in
			// the set and is not counted twice. Three equal processors thus give one line with a
			// count of 3.
			if ((&other->type() == &device->type()) && !std::string_view(other->name()).compare(device->name())
					&& (other->clock() == device->clock()) && listed.insert(other->tag()).second)
				++count;
		}
		write_device_line(out, count, device->name(), device->clock());
	}

	bool sound_heading = false;
	for (device_t *device : sounding)
	{
		if (!listed.insert(device->tag()).second)
			continue;
		int count = 1;
		for (device_t *other : sounding)
		{
			// Sound chips are grouped by type and clock alone; the name printed is that of the
			// first in the group.
			if ((&other->type() == &device->type()) && (other->clock() == device->clock()) && listed.insert(other->tag()).second)
				++count;
		}
		// The heading is written with the first chip, so a system without any has no empty sound
		// section.
		if (!sound_heading)
		{
			out << lang_translate("\nSound:\n");
			sound_heading = true;
		}
		write_device_line(out, count, device->name(), device->clock());
	}

	out << lang_translate("\nVideo:\n");
	if (screens.empty())
	{
		out << lang_translate("None\n");
	}
	else
	{
		for (device_t *device : screens)
		{
			// The cast relies on the list holding only devices that passed the dynamic_cast above.
			screen_device &screen = static_cast<screen_device &>(*device);
			std::string detail;
			if (screen.screen_type() == SCREEN_TYPE_VECTOR)
			{
				detail = lang_translate("Vector");
			}
			else
			{
				pixel_rect const &visarea = screen.visible_area();
				attoseconds_t const period = screen.frame_period_attoseconds();
				double const hz = period ? (double(ATTOSECONDS_PER_SECOND) / double(period)) : 0.0;
				// Adding a half rounds to the nearest micro-hertz, as the conversion alone would
				// cut the fraction off. A rate of 60 Hz becomes 60000000 and prints as 60.
				u32 const micro = u32(hz * 1'000'000.0 + 0.5);
				// Both ends of the visible area are inclusive, hence the added 1: columns 0 to 319
				// make a width of 320.
				detail = util::string_format("%d \u00d7 %d (%s) %s\u00a0Hz",
						visarea.max_x - visarea.min_x + 1, visarea.max_y - visarea.min_y + 1,
						(screen.orientation() & ORIENTATION_SWAP_XY) ? "V" : "H", refresh_text(micro));
			}
			// With a single screen the label is passed but left out of the format, so only the
			// detail is printed.
			if (screens.size() < 2)
				out << util::string_format(lang_translate("%2$s\n"), screen_label(screen), detail);
			else
				out << util::string_format(lang_translate("%1$s: %2$s\n"), screen_label(screen), detail);
		}
	}
	return out.str();
}


//**************************************************************************
//  WARNINGS
//**************************************************************************

char const *system_flags_info::feature_name(u32 bit)
{
	for (feature_row const &row : s_features)
		if (row.bit == bit)
			return row.name;
	return nullptr;
}

void system_flags_info::feature_warning_text(std::ostream &out, u32 unemulated, u32 imperfect)
{
	// An empty set writes nothing, not even its heading, which lets callers pass both masks
	// without testing them.
	auto list = [&out] (char const *heading, u32 set)
	{
		if (!set)
			return;
		out << lang_translate(heading);
		bool first = true;
		for (feature_row const &row : s_features)
		{
			if (set & row.bit)
			{
				out << util::string_format(lang_translate(first ? "%s" : ", %s"), translate_feature(row.name));
				first = false;
			}
		}
		out << '\n';
	};
	list("Completely unemulated features: ", unemulated);
	list("Imperfectly emulated features: ", imperfect);
}

// Writes the part that concerns the loaded media and the general notice of known problems. The
// wrote flag puts a blank line before that notice only if a message stands above it.
void system_flags_info::rom_status_text(std::ostream &out, running_machine &machine, u32 flags, u32 unemulated, u32 imperfect)
{
	rom_loader const &loader = machine.rom_load();
	int const warnings = loader.warnings();
	int const knownbad = loader.knownbad();
	bool wrote = false;
	if (warnings > 0)
	{
		out << lang_translate("One or more ROMs/disk images for this system are incorrect. The system may not run correctly.\n");
		wrote = true;
	}
	if (!loader.software_warning_text().empty())
	{
		out << loader.software_warning_text();
		wrote = true;
	}
	// WARNING_FLAGS is the union of the six flags that have a text in warning_lines, so the notice
	// appears whenever one of those texts will follow. The two have to be changed together.
	if ((knownbad > 0) || (flags & WARNING_FLAGS) || unemulated || imperfect)
	{
		if (wrote)
			out << '\n';
		out << lang_translate("There are known problems with this system\n\n");
	}
	if (knownbad > 0)
		out << lang_translate("One or more ROMs/disk images for this system have not been correctly dumped.\n");
}

void system_flags_info::warning_lines(std::ostream &out, running_machine &machine, u32 flags, u32 unemulated, u32 imperfect)
{
	feature_warning_text(out, unemulated, imperfect);

	static std::pair<u32, char const *> const flag_texts[] =
	{
		{ FLAG_NO_COCKTAIL, "Screen flipping in cocktail mode is not supported.\n" },
		{ FLAG_REQUIRES_ARTWORK, "This system requires external artwork files.\n" },
		{ FLAG_IS_INCOMPLETE, "This system was never completed. It may exhibit strange behavior or missing elements that are not bugs in the emulation.\n" },
		{ FLAG_NO_SOUND_HW, "This system has no sound hardware, VORN will produce no sounds, this is expected behaviour.\n" },
		{ FLAG_NOT_WORKING, "\nTHIS SYSTEM DOESN'T WORK. The emulation for this system is not yet complete. There is nothing you can do to fix this problem except wait for the developers to improve the emulation.\n" },
		{ FLAG_MECHANICAL, "\nElements of this system cannot be emulated accurately as they require physical interaction or consist of mechanical devices. It is not possible to fully experience this system.\n" }
	};
	// The texts appear in table order, not in order of bit value, and several can apply to one
	// system.
	for (auto const &[bit, text] : flag_texts)
		if (flags & bit)
			out << lang_translate(text);

	// working relatives of a system that does not work
	game_driver const &driver = machine.system();
	auto protection = [] (game_driver const &d) { return ((d.type.unemulated_features | d.type.imperfect_features) & FEATURE_PROTECTION) != 0; };
	if ((flags & (FLAG_NOT_WORKING | FLAG_MECHANICAL)) || protection(driver))
	{
		// The family is named by its parent. A parent that is only a BIOS root would join
		// unrelated systems, so in that case, or without a parent, the system itself is the base.
		int base = system_list::find_index(driver.name);
		int const parent = system_list::find_index(driver.parent);
		if ((parent >= 0) && !(system_list::driver(std::size_t(parent)).flags & FLAG_IS_BIOS_ROOT))
			base = parent;
		bool first = true;
		if (base >= 0)
		{
			game_driver const &based = system_list::driver(std::size_t(base));
			for (std::size_t i = 0; i < system_list::total(); ++i)
			{
				game_driver const &candidate = system_list::driver(i);
				// The base belongs to its own family, so a working parent is listed beside the
				// working clones. A system that does not work itself is dropped by the next test.
				bool const related = (int(i) == base) || (std::string_view(candidate.parent) == based.name);
				if (!related || (candidate.flags & (FLAG_NOT_WORKING | FLAG_MECHANICAL)) || protection(candidate))
					continue;
				// The first hit writes the sentence and later ones add a comma and a name; if
				// first is still true after the loop, nothing was written.
				out << util::string_format(lang_translate(first ? "\n\nThere are working clones of this system: %s" : ", %s"), candidate.name);
				first = false;
			}
		}
		if (!first)
			out << '\n';
	}
}

std::string system_flags_info::warnings_text() const
{
	if (!m_machine)
		return std::string();
	std::ostringstream out;
	rom_status_text(out, *m_machine, m_machine_flags, m_unemulated_features, m_imperfect_features);
	warning_lines(out, *m_machine, m_machine_flags, m_unemulated_features, m_imperfect_features);
	return out.str();
}

// Missing graphics or sound are severe but imperfect ones are not; protection is severe either
// way.
bool system_flags_info::has_severe_warnings() const
{
	return (m_machine_flags & (FLAG_NOT_WORKING | FLAG_MECHANICAL))
			|| (m_unemulated_features & (FEATURE_PROTECTION | FEATURE_GRAPHICS | FEATURE_SOUND))
			|| (m_imperfect_features & FEATURE_PROTECTION);
}

u32 system_flags_info::status_colour() const
{
	if (has_severe_warnings())
		return COLOUR_SEVERE;
	// An artwork requirement does not count here, unlike in warnings_background_colour: a system
	// with only that flag gets the good colour.
	if ((m_machine_flags & FLAG_NO_COCKTAIL) || m_unemulated_features || m_imperfect_features)
		return COLOUR_IMPERFECT;
	return COLOUR_GOOD;
}

u32 system_flags_info::warnings_background_colour() const
{
	if (has_severe_warnings())
		return COLOUR_SEVERE;
	if ((m_machine_flags & (FLAG_NO_COCKTAIL | FLAG_REQUIRES_ARTWORK)) || m_unemulated_features || m_imperfect_features)
		return COLOUR_IMPERFECT;
	// With nothing to warn of, the user's configured background is used instead of the good
	// colour.
	return m_ui_options.option_color("ui_bg_color");
}
