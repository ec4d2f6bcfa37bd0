// The listing verbs: plain-text reports about the built-in systems and the
// registered device types, printed without running anything.

#include "clifront.h"

#include "verbutil.h"

#include "device/devenum.h"
#include "device/dislot.h"
#include "emucore.h"
#include "media/diimage.h"
#include "media/romentry.h"
#include "runtime/emuopts.h"
#include "sound/samples.h"

#include "hash.h"
#include "osdprint.h"

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Prints the listing verbs' reports from the built-in systems, the registered device types and the
// device trees they configure. Verbs that take several patterns go through for_each_matching_type
// or for_each_matching_root, which walk the systems first and the device types second and hand
// each match to a callback. There name_patterns decides what matches, and it throws at the end for
// a pattern that matched nothing. The other verbs read just the first argument, build a
// system_enumerator from it and fail on an empty result before printing anything. Both failures
// carry the code below.
constexpr int NO_SUCH_SYSTEM = 5;

// every device of a tree, a device before its children
std::vector<device_t *> tree_devices(device_t &root)
{
	// The pointers are borrowed from the tree, so the vector is of use only as long as the
	// configuration holding that tree.
	std::vector<device_t *> devices;
	visit_devices(root, [&devices] (device_t &device) { devices.push_back(&device); });
	return devices;
}

// listsource's shortening: after the first "src/vorn/", else after the
// first "src/"
std::string_view shortened_source(std::string_view path, bool systems_only)
{
	// The longer markers come first because "src/" also occurs inside "src/vorn/":
	// "src/vorn/abc/x.cpp" gives "abc/x.cpp", while "src/lib/y.cpp" falls through to the third
	// marker and gives "lib/y.cpp". A marker may sit anywhere in the path. The result is a view
	// into path, whose text must outlive it.
	for (std::string_view const marker : { "src/vorn/", "src\\vorn\\", "src/", "src\\" })
	{
		// The "src/vorn/" markers are 9 characters long and the "src/" ones 4, so this ends the
		// search before the short ones. With systems_only set, a path outside src/vorn comes back
		// whole.
		if (systems_only && (marker.size() < 9))
			break;
		std::string_view::size_type const at = path.find(marker);
		if (at != std::string_view::npos)
			return path.substr(at + marker.size());
	}
	return path;
}

// listdevices' order of tags: bytes compared as signed values with ':'
// counting as a space, the end of a tag as 0
bool tag_before(std::string_view a, std::string_view b)
{
	// Taking ':' as 32 keeps a device's children right behind it. ":cpu:x" and ":cpu2" differ at
	// index 4, 32 against 50, so the child sorts first; a raw ':' is 58 and would put ":cpu2"
	// between parent and child. The end of a tag counts as 0, so ":cpu" precedes both.
	std::size_t const length = std::max(a.size(), b.size());
	for (std::size_t i = 0; i < length; ++i)
	{
		auto const key = [] (std::string_view text, std::size_t at) -> int
		{
			if (at >= text.size())
				return 0;
			char const ch = (text[at] == ':') ? ' ' : text[at];
			// The cast fixes the sign whatever plain char is on the platform: bytes from 128 up
			// compare below zero, ahead even of a tag that has ended.
			return int(static_cast<signed char>(ch));
		};
		int const ka = key(a, i);
		int const kb = key(b, i);
		if (ka != kb)
			return ka < kb;
	}
	// Equal tags must answer false, as std::stable_sort needs a strict ordering.
	return false;
}

// a clock as listdevices shows it
void print_clock(u32 clock)
{
	// The decimals are the clock in hundredths of the unit, modulo 100, cut off and not rounded:
	// for 3579545, 3579545 / 1000000 is 3 and 3579545 / 10000 is 357, which leaves 57, so " @ 3.57
	// MHz" is printed. Each branch also ends the line that verb_listdevices left open; a zero
	// clock prints nothing else.
	if (clock >= 1000000000)
		osd_print_info(" @ %d.%02d GHz\n", clock / 1000000000, (clock / 10000000) % 100);
	else if (clock >= 1000000)
		osd_print_info(" @ %d.%02d MHz\n", clock / 1000000, (clock / 10000) % 100);
	else if (clock >= 1000)
		osd_print_info(" @ %d.%02d kHz\n", clock / 1000, (clock / 10) % 100);
	else if (clock > 0)
		osd_print_info(" @ %d Hz\n", clock);
	else
		osd_print_info("\n");
}

// the systems of a filtered enumeration; none is a failure of the verb
void require_systems(system_enumerator const &systems, std::string const &pattern)
{
	if (systems.count() == 0)
		throw emu_fatalerror(NO_SUCH_SYSTEM, "No matching systems found for '%s'", pattern);
}

// The patterns a listing names: which names they take in (all, without a
// pattern), whether the run lists more than the first match (a wildcard or
// several patterns), and the failure when one matched nothing.
class name_patterns
{
public:
	// Keeps a reference to the caller's vector, which must outlive this object. The size is tested
	// first, so patterns[0] is read only when there is exactly one pattern. Having no pattern also
	// counts as a wildcard run, which is how a verb without arguments lists everything.
	explicit name_patterns(std::vector<std::string> const &patterns)
		: m_patterns(patterns)
		, m_matched(patterns.size(), false)
		, m_wildcard_run((patterns.size() != 1) || text_has_wildcard(patterns[0]))
	{
	}

	bool wildcard_run() const { return m_wildcard_run; }

	bool includes(std::string_view name)
	{
		if (m_patterns.empty())
			return true;
		bool result = false;
		// The loop goes on after a hit so that each pattern taking in this name is marked. With
		// "ab*" and "abc", the name "abc" marks both; stopping at the first would make
		// require_all_matched throw for the second.
		for (std::size_t i = 0; i < m_patterns.size(); ++i)
			if (verb_util::name_matches(m_patterns[i], name))
				result = m_matched[i] = true;
		return result;
	}

	// Call this after the walk, since a flag is set only when includes sees a matching name. The
	// first unmatched pattern in argument order is the one reported.
	void require_all_matched() const
	{
		for (std::size_t i = 0; i < m_patterns.size(); ++i)
			if (!m_matched[i])
				throw emu_fatalerror(NO_SUCH_SYSTEM, "No matching systems found for '%s'", m_patterns[i]);
	}

private:
	std::vector<std::string> const &m_patterns;
	// One flag per pattern, in the order of m_patterns; includes sets them and nothing clears
	// them.
	std::vector<bool> m_matched;
	bool m_wildcard_run;
};

} // anonymous namespace


// Passes each match to the callback of its kind. The flag first is true for just the first call
// across both walks, so a callback can print a heading once. A pattern without a match throws only
// after the matches of the others have been handed out.
void command_line_frontend::for_each_matching_type(std::vector<std::string> const &patterns,
		std::function<void (device_type_record const &type, bool first)> const &system_action,
		std::function<void (device_type_record const &type, bool first)> const &device_action)
{
	name_patterns match(patterns);
	bool const wildcard_run = match.wildcard_run();
	auto const included = [&match] (std::string_view name) { return match.includes(name); };

	bool first = true;
	bool done = false;
	system_enumerator systems(m_options);
	while (!done && systems.advance())
	{
		if (!included(systems.driver().name))
			continue;
		system_action(systems.driver().type, first);
		first = false;
		// A single plain name ends the walk at its first system; done is tested before advance, so
		// no further system is looked for.
		done = !wildcard_run;
	}

	// One plain name that matched a system skips the device types. If no system had that name,
	// first is still true and the types are tried. A wildcard or several patterns go through both.
	if (wildcard_run || first)
	{
		for (device_type_record const *type = device_type_registry::first(); type; type = type->next)
		{
			if (!included(type->shortname))
				continue;
			device_action(*type, first);
			first = false;
			if (!wildcard_run)
				break;
		}
	}

	match.require_all_matched();
}

// Works like for_each_matching_type, but passes the root of a configured device tree. A callback
// must not keep the root or pointers into its tree, since a device type's tree is set up for that
// one call. The config argument serves the device types; systems bring their own.
void command_line_frontend::for_each_matching_root(machine_config &config, std::vector<std::string> const &patterns,
		std::function<void (device_t &root, char const *kind, bool first)> const &action)
{
	name_patterns match(patterns);
	bool const wildcard_run = match.wildcard_run();
	auto const included = [&match] (std::string_view name) { return match.includes(name); };

	bool first = true;
	bool done = false;
	system_enumerator systems(m_options);
	while (!done && systems.advance())
	{
		if (!included(systems.driver().name))
			continue;
		action(systems.config()->root_device(), "driver", first);
		first = false;
		done = !wildcard_run;
	}

	if (wildcard_run || first)
	{
		for (device_type_record const *type = device_type_registry::first(); type; type = type->next)
		{
			if (!included(type->shortname))
				continue;
			{
				// The inner block ends the temporary device's lifetime before the next type is set
				// up in the same config.
				verb_util::temporary_device device(config, *type);
				action(device.device(), "device", first);
			}
			first = false;
			if (!wildcard_run)
				break;
		}
	}

	match.require_all_matched();
}


void command_line_frontend::verb_listfull(std::vector<std::string> const &args)
{
	// One callback serves both walks. The heading waits for the first match, so a lone pattern
	// that matches nothing throws without leaving a heading behind.
	auto const list_full_entry = [] (device_type_record const &type, bool first)
	{
		if (first)
			osd_print_info("Name:             Description:\n");
		osd_print_info("%-17s \"%s\"\n", type.shortname, type.fullname);
	};
	for_each_matching_type(args, list_full_entry, list_full_entry);
}

void command_line_frontend::verb_listsource(std::vector<std::string> const &args)
{
	auto const list_source_entry = [] (device_type_record const &type, bool first)
	{
		// Passing false lets the short "src/" markers count, so a type whose source lies outside
		// src/vorn is shortened as well.
		osd_print_info("%-16s %s\n", type.shortname, shortened_source(type.source, false));
	};
	for_each_matching_type(args, list_source_entry, list_source_entry);
}

void command_line_frontend::verb_listclones(std::vector<std::string> const &args)
{
	std::string const pattern = args.empty() ? std::string() : args[0];
	// Without an argument the enumerator gets a null pattern, not an empty one; the empty string
	// then matters only to the failure message.
	system_enumerator systems(m_options, args.empty() ? nullptr : pattern.c_str());

	// the clones of the matching systems join them
	auto const clone_parent = [] (game_driver const &system) -> game_driver const *
	{
		// A parent flagged as a BIOS root is treated as no parent, so a system directly below such
		// a root is not reported as its clone.
		game_driver const *const parent = verb_util::parent_system(system);
		return (parent && !(parent->flags & verb_util::SYSTEM_IS_BIOS_ROOT)) ? parent : nullptr;
	};
	// The selection is widened before the first advance. With the pattern "foo" and a system foo2
	// cloned from foo, the enumerator starts with foo, this loop adds foo2, and the report has one
	// line, for foo2, as foo has no parent of its own.
	for (std::size_t index = 0; index < systems.total(); ++index)
	{
		if (systems.included(index))
			continue;
		game_driver const *const parent = clone_parent(systems.driver(index));
		if (parent && (args.empty() || system_enumerator::name_matches(pattern.c_str(), *parent)))
			systems.include(index);
	}
	// Checked after the widening, so clones that came in through their parent count. Matches
	// without any clone among them pass too and leave only the heading.
	require_systems(systems, pattern);

	osd_print_info("Name:            Clone of:\n");
	while (systems.advance())
		if (game_driver const *const parent = clone_parent(systems.driver()))
			osd_print_info("%-16s %s\n", systems.driver().name, parent->name);
}

void command_line_frontend::verb_listbrothers(std::vector<std::string> const &args)
{
	std::string const pattern = args.empty() ? std::string() : args[0];
	system_enumerator matched(m_options, args.empty() ? nullptr : pattern.c_str());
	require_systems(matched, pattern);

	// A second enumerator collects the result, so adding systems does not disturb the walk over
	// matched. It starts out empty.
	system_enumerator brothers(m_options);
	brothers.exclude_all();
	while (matched.advance())
	{
		// A system already in the set came in together with its whole source file, so another scan
		// for that file would add nothing.
		int const index = brothers.find(matched.driver().name);
		if ((index >= 0) && brothers.included(index))
			continue;
		std::string_view const source(matched.driver().type.source);
		// This also takes in the matched system itself. The full source paths are compared, not
		// the shortened ones.
		for (std::size_t other = 0; other < brothers.total(); ++other)
			if (!brothers.included(other) && (source == brothers.driver(other).type.source))
				brothers.include(other);
	}

	osd_print_info("%-20s %-16s %s\n", "Source file:", "Name:", "Parent:");
	while (brothers.advance())
	{
		game_driver const &system = brothers.driver();
		std::string_view const source = shortened_source(system.type.source, true);
		// Unlike verb_listclones, this also shows a parent that is a BIOS root.
		if (game_driver const *const parent = verb_util::parent_system(system))
			osd_print_info("%-20s %-16s %s\n", source, system.name, parent->name);
		else
			osd_print_info("%-20s %s\n", source, system.name);
	}
}

void command_line_frontend::verb_listcrc(std::vector<std::string> const &args)
{
	machine_config config(driver____empty, m_options);
	for_each_matching_root(config, args, [] (device_t &root, char const *kind, bool first)
	{
		visit_devices(root, [] (device_t &device)
		{
			compact_rom_entry const *const entries = device.rom_definition();
			if (!entries)
				return;
			// The table carries no length, so the walk relies on its end marker. Nothing is
			// remembered between devices: a device type used by two systems prints its lines for
			// both.
			for (compact_rom_entry const *entry = entries; romentry_type(entry->flags) != ROMENTRYTYPE_END; ++entry)
			{
				if (romentry_type(entry->flags) != ROMENTRYTYPE_ROM)
					continue;
				rom_hash_set hashes;
				// A null hashdata is replaced before parsing. The hash set is new for each entry,
				// so no checksum carries over, and an entry without a CRC prints no line.
				hashes.parse_internal_text(entry->hashdata ? entry->hashdata : "");
				if (hashes.has_crc())
					osd_print_info("%08x %-32s\t%-16s\t%s\n", hashes.crc(), entry->name, device.type().shortname, device.type().fullname);
			}
		});
	});
}

void command_line_frontend::verb_listroms(std::vector<std::string> const &args)
{
	machine_config config(driver____empty, m_options);
	for_each_matching_root(config, args, [] (device_t &root, char const *kind, bool first)
	{
		// One output line, held back because the heading comes first and depends on the whole
		// tree: whether there are files at all and which devices bring them. A length of -1 marks
		// a disk, whose size column stays blank.
		struct rom_line
		{
			std::string name;
			s64 length;
			std::string hashdata;
		};
		std::vector<rom_line> lines;
		// sorted byte by byte, a name before its longer continuations
		std::set<std::string> devices;

		if (!first)
			osd_print_info("\n");

		visit_devices(root, [&] (device_t &device)
		{
			std::vector<rom_entry> const &entries = device.rom_entries();
			for (rom_entry const *region = first_rom_region(entries.data()); region; region = next_rom_region(region))
			{
				for (rom_entry const *file = first_rom_file(region); file; file = next_rom_file(file))
				{
					// Only devices below the root are named in the heading. The set holds each
					// short name once, so two devices of one type are named once although the
					// files of both are listed.
					if (&device != &root)
						devices.insert(device.type().shortname);
					s64 const length = (region->flags() & ROMREGION_DATATYPEDISK) ? -1 : s64(rom_file_total_length(file));
					lines.push_back({ file->name(), length, file->hashdata() });
				}
			}
		});

		if (lines.empty())
		{
			osd_print_info("No ROMs required for %s \"%s\".\n", kind, root.type().shortname);
			return;
		}

		osd_print_info("ROMs required for %s \"%s\"", kind, root.type().shortname);
		if (!devices.empty())
		{
			osd_print_info(" (including device%s", (devices.size() > 1) ? "s" : "");
			bool comma = false;
			for (std::string const &name : devices)
			{
				if (comma)
					osd_print_info(",");
				osd_print_info(" \"%s\"", name);
				comma = true;
			}
			osd_print_info(")");
		}
		osd_print_info(".\n%-32s %10s %s\n", "Name", "Size", "Checksum");

		for (rom_line const &line : lines)
		{
			osd_print_info("%-32s ", line.name);
			if (line.length >= 0)
				osd_print_info("%10u", u32(line.length));
			else
				osd_print_info("%10s", "");
			rom_hash_set hashes;
			hashes.parse_internal_text(line.hashdata);
			// Asked first because a file without a good dump shows no checksum at all; a bad dump
			// gets BAD in front of its checksums.
			if (hashes.no_dump())
				osd_print_info(" NO GOOD DUMP KNOWN");
			else
			{
				if (hashes.bad_dump())
					osd_print_info(" BAD");
				osd_print_info(" %s", hashes.as_macro_text());
			}
			osd_print_info("\n");
		}
	});
}

void command_line_frontend::verb_listsamples(std::vector<std::string> const &args)
{
	std::string const pattern = args.empty() ? std::string() : args[0];
	system_enumerator systems(m_options, args.empty() ? nullptr : pattern.c_str());
	require_systems(systems, pattern);

	bool first = true;
	while (systems.advance())
	{
		device_t &root = systems.config()->root_device();
		// A system without a samples device is passed over before first is cleared, so it leaves
		// neither a heading nor a blank line.
		if (!device_type_enumerator<samples_device>::first(root))
			continue;
		if (!first)
			osd_print_info("\n");
		first = false;
		osd_print_info("Samples required for driver \"%s\".\n", systems.driver().name);
		device_type_enumerator<samples_device>::for_each(root, [] (samples_device &samples)
		{
			// The names end with a null pointer. A first entry starting with '*' is not printed as
			// a sample; that test must follow the check for an empty list, because it reads
			// through the first pointer.
			char const *const *names = samples.samples_names();
			if (!names || !*names)
				return;
			if (**names == '*')
				++names;
			for ( ; *names; ++names)
				osd_print_info("%s\n", *names);
		});
	}
}

void command_line_frontend::verb_listdevices(std::vector<std::string> const &args)
{
	std::string const pattern = args.empty() ? std::string() : args[0];
	system_enumerator systems(m_options, args.empty() ? nullptr : pattern.c_str());
	require_systems(systems, pattern);

	bool first = true;
	while (systems.advance())
	{
		if (!first)
			osd_print_info("\n");
		first = false;
		osd_print_info("Driver %s (%s):\n", systems.driver().name, systems.driver().type.fullname);

		std::vector<device_t *> devices = tree_devices(systems.config()->root_device());
		std::stable_sort(devices.begin(), devices.end(), [] (device_t const *a, device_t const *b) { return tag_before(a->tag(), b->tag()); });
		for (device_t const *device : devices)
		{
			std::string_view tag(device->tag());
			if (!tag.empty() && (tag[0] == ':'))
				tag.remove_prefix(1);
			// For ":board:cpu" the leading colon is gone by now, leaving "board:cpu": shown
			// becomes "cpu", the one colon gives depth 2, and the line gets 4 extra blanks and a
			// name field of 30 - 4 = 26. Indent and name field together take 30 columns, which
			// lines up the device names.
			int depth = 0;
			std::string_view shown = "<root>";
			if (!tag.empty())
			{
				// Without a colon rfind gives npos, and npos + 1 wraps to 0, so the whole tag is
				// shown.
				shown = tag.substr(tag.rfind(':') + 1);
				depth = 1 + int(std::count(tag.begin(), tag.end(), ':'));
			}
			osd_print_info("   %*s%-*s %s", depth * 2, "", 30 - depth * 2, shown, device->name());
			print_clock(device->clock());
		}
	}
}

void command_line_frontend::verb_listslots(std::vector<std::string> const &args)
{
	std::string const pattern = args.empty() ? std::string() : args[0];
	system_enumerator systems(m_options, args.empty() ? nullptr : pattern.c_str());
	require_systems(systems, pattern);

	osd_print_info("%-16s %-16s %-16s %s\n", "SYSTEM", "SLOT NAME", "SLOT OPTIONS", "SLOT DEVICE NAME");
	osd_print_info("%s %s %s %s\n", std::string(16, '-'), std::string(16, '-'), std::string(16, '-'), std::string(28, '-'));

	while (systems.advance())
	{
		bool first_line = true;
		for (device_t *device : tree_devices(systems.config()->root_device()))
		{
			device_slot_interface *slot = nullptr;
			// Fixed slots offer no choice and are left out. They do not clear first_line either,
			// so a system with nothing but fixed slots still reports "(none)".
			if (!device->interface(slot) || slot->fixed())
				continue;

			std::vector<device_slot_interface::slot_option const *> options;
			for (auto const &option : slot->option_list())
				if (option.second->selectable())
					options.push_back(option.second.get());
			std::sort(options.begin(), options.end(), [] (auto const *a, auto const *b) { return std::string_view(a->name()) < std::string_view(b->name()); });

			// Adding 1 steps over the ':' that begins the tag. The system's name stands beside its
			// first slot only.
			osd_print_info("%-16s %-16s ", first_line ? systems.driver().name : "", device->tag() + 1);
			if (options.empty())
				osd_print_info("%-16s %s\n", "[none]", "No options available");
			else
			{
				osd_print_info("%-16s %s\n", options.front()->name(), options.front()->devtype().fullname);
				// The 34 blanks cover two columns of 16 and the space after each, so further
				// options stand under the first.
				for (std::size_t i = 1; i < options.size(); ++i)
					osd_print_info("%-34s%-16s %s\n", "", options[i]->name(), options[i]->devtype().fullname);
			}
			osd_print_info("\n");
			first_line = false;
		}
		if (first_line)
			osd_print_info("%-16s (none)\n", systems.driver().name);
	}
}

void command_line_frontend::verb_listmedia(std::vector<std::string> const &args)
{
	std::string const pattern = args.empty() ? std::string() : args[0];
	system_enumerator systems(m_options, args.empty() ? nullptr : pattern.c_str());
	require_systems(systems, pattern);

	osd_print_info("%-16s %-16s %-10s %s\n", "SYSTEM", "MEDIA NAME", "(brief)", "IMAGE FILE EXTENSIONS SUPPORTED");
	osd_print_info("%s %s-%s %s\n", std::string(16, '-'), std::string(16, '-'), std::string(10, '-'), std::string(31, '-'));

	while (systems.advance())
	{
		bool any = false;
		for (device_t *device : tree_devices(systems.config()->root_device()))
		{
			device_image_interface *image = nullptr;
			if (!device->interface(image) || !image->user_loadable())
				continue;
			any = true;
			osd_print_info("%-16s %-16s %-10s ", systems.driver().name, image->instance_name(), "(" + image->brief_instance_name() + ")");
			std::string_view extensions(image->supported_extensions());
			// Cuts the list at its commas: "bin,rom" prints ".bin" and ".rom", each padded to five
			// characters after the dot. When no comma is left, find gives npos and substr takes
			// the rest; the exit test follows the print so that this last extension is shown too.
			while (true)
			{
				std::string_view::size_type const comma = extensions.find(',');
				osd_print_info(".%-5s", extensions.substr(0, comma));
				if (comma == std::string_view::npos)
					break;
				extensions.remove_prefix(comma + 1);
			}
			osd_print_info("\n");
		}
		if (!any)
			osd_print_info("%-16s (none)\n", systems.driver().name);
	}
}
