// The media auditor.

#include "audit.h"

#include "device/devenum.h"
#include "emucore.h"
#include "media/fileio.h"
#include "media/romentry.h"
#include "media/romload.h"
#include "runtime/driver.h"
#include "runtime/drivenum.h"
#include "runtime/emuopts.h"
#include "runtime/mconfig.h"
#include "softlist_dev.h"
#include "sound/samples.h"

#include "chd.h"
#include "hashing.h"
#include "strformat.h"

#include <ostream>
#include <set>

namespace {

using engine = media_audit_engine;

// the ROM files of every region of a list of entries, in order
template <typename Visitor>
void for_each_rom_file(std::vector<rom_entry> const &entries, Visitor &&visitor)
{
	// The visitor gets references into the entries, so they must outlive the walk. It cannot stop
	// the walk either: a visitor that has its answer has to ignore the remaining files itself.
	for (rom_entry const *region = first_rom_region(entries.data()); region; region = next_rom_region(region))
		for (rom_entry const *file = first_rom_file(region); file; file = next_rom_file(file))
			visitor(*region, *file);
}

rom_hash_set hashes_of(rom_entry const &entry)
{
	rom_hash_set hashes;
	hashes.parse_internal_text(entry.hashdata());
	return hashes;
}

// The optional flag is read from a file's entry, the disk flag from its region's entry; the two
// are not interchangeable.
bool is_optional(rom_entry const &entry) { return (entry.flags() & ROM_OPTIONAL) != 0; }
bool is_disk_region(rom_entry const &region) { return (region.flags() & ROMREGION_DATATYPEDISK) != 0; }

} // anonymous namespace


// The ROM files of a system's parents, nearest parent first; each parent's
// files make one generation.
class media_audit_engine::parent_rom_list
{
public:
	struct entry
	{
		// Points into the parent's system record and doubles as the generation's mark: entries
		// with equal pointers come from the same parent.
		device_type_record const *type;
		std::string name;
		rom_hash_set hashes;
		u64 length;
	};

	explicit parent_rom_list(game_driver const &system)
	{
		// each system once, so that a chain of parents that loops ends
		std::set<game_driver const *> visited{ &system };
		for (game_driver const *parent = parent_of(system); parent && visited.insert(parent).second; parent = parent_of(*parent))
		{
			// The entry list lasts for this pass only, so name and hashes are kept as values in
			// m_entries. A parent without ROM files adds no generation.
			std::vector<rom_entry> const entries = build_rom_entry_list(parent->rom);
			for_each_rom_file(entries, [&] (rom_entry const &region, rom_entry const &file)
			{
				m_entries.push_back({ &parent->type, file.name(), hashes_of(file), rom_file_total_length(&file) });
			});
		}
	}

	// Drops the nearest generations while every dumped file of theirs is
	// found again further up: such a parent adds nothing of its own.
	void drop_redundant_generations()
	{
		while (!m_entries.empty())
		{
			// Entries of one parent lie side by side, so [0, end) is the nearest generation. With
			// generations of 2 and 5 files, end is 2 and files 0 and 1 are looked for among 2 to
			// 6. If both are there, the 2 are erased and the 5 become the nearest.
			std::size_t end = 0;
			while ((end < m_entries.size()) && (m_entries[end].type == m_entries.front().type))
				++end;
			for (std::size_t i = 0; i < end; ++i)
			{
				if (m_entries[i].hashes.no_dump())
					continue;
				bool found = false;
				// Length and hashes decide, not the name, so a renamed file still counts as the
				// same. For the last generation there is nothing further up to search, so a single
				// dumped file keeps it.
				for (std::size_t j = end; !found && (j < m_entries.size()); ++j)
					found = (m_entries[j].length == m_entries[i].length) && (m_entries[j].hashes == m_entries[i].hashes);
				if (!found)
					return;
			}
			m_entries.erase(m_entries.begin(), m_entries.begin() + end);
		}
	}

	// Tells which definition a required file is shared with, or null when it is the set's own. A
	// file of a subdevice counts as shared with that device's type. For the root device the search
	// runs from the furthest parent to the nearest, so the furthest match wins.
	device_type_record const *find_shared_device(device_t &device, std::string const &name, rom_hash_set const &hashes, u64 length) const
	{
		if (device.owner())
			return &device.type();
		bool const dumped = !hashes.no_dump();
		device_type_record const *fallback = nullptr;
		for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
		{
			if (it->length != length)
				continue;
			if (dumped)
			{
				// A dumped file is known by its hashes under whatever name. An undumped one has no
				// hashes to compare, so its name decides: a parent's undumped namesake is
				// preferred, and a dumped one of the same length is the fallback.
				if (it->hashes == hashes)
					return it->type;
			}
			else if (it->name == name)
			{
				if (it->hashes.no_dump())
					return it->type;
				if (!fallback)
					fallback = it->type;
			}
		}
		return fallback;
	}

	// the definition a found file comes from, and whether that is the
	// nearest generation
	std::pair<device_type_record const *, bool> find_source_of_found_file(device_t &device, audit_record const &record) const
	{
		// Unlike find_shared_device, this goes by the length and hashes of the file actually
		// found, so it can tell that a parent's file turned up in place of the expected one.
		bool undumped_device_rom = false;
		if (device.owner())
		{
			std::pair<device_type_record const *, bool> result(nullptr, false);
			for_each_rom_file(device.rom_entries(), [&] (rom_entry const &region, rom_entry const &file)
			{
				// The device's own files are tried first, and the first match by hash settles it.
				// With no parent generations left, the device itself stands as the nearest source.
				if (result.first || (rom_file_total_length(&file) != record.actual_length))
					return;
				rom_hash_set const hashes = hashes_of(file);
				if (hashes == record.actual_hashes)
					result = { &device.type(), m_entries.empty() };
				else if (hashes.no_dump() && (file.name() == record.name))
					undumped_device_rom = true;
			});
			if (result.first)
				return result;
		}

		entry const *candidate = nullptr;
		for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
		{
			if (it->length != record.actual_length)
				continue;
			if (it->hashes == record.actual_hashes)
				return { it->type, it->type == m_entries.front().type };
			// Overwritten as the search moves nearer, so among undumped namesakes the nearest
			// parent wins, while a match by hash returns at once with the furthest. It is used
			// only when no hash matched.
			if (it->hashes.no_dump() && (it->name == record.name))
				candidate = &*it;
		}
		if (candidate)
			return { candidate->type, candidate->type == m_entries.front().type };
		// The weakest evidence, an undumped file of the device with the same name and length,
		// comes after all the parents.
		if (undumped_device_rom)
			return { &device.type(), m_entries.empty() };
		return { nullptr, false };
	}

private:
	static game_driver const *parent_of(game_driver const &system)
	{
		// A negative index means the parent field names no known system, which ends the chain.
		int const index = system_list::find_index(system.parent);
		return (index < 0) ? nullptr : &system_list::driver(index);
	}

	// Nearest generation first, each one contiguous; drop_redundant_generations and the
	// comparisons with front() depend on this order.
	std::vector<entry> m_entries;
};


// The system and sample checks work on the enumerator's current system, so the caller advances it
// before each of them.
media_audit_engine::media_audit_engine(system_enumerator &systems, emu_options &options)
	: m_systems(systems)
	, m_options(options)
{
}

media_audit_engine::~media_audit_engine()
{
}

media_audit_engine::audit_record &media_audit_engine::add_record(media_type type, rom_entry const &entry)
{
	// Callers finish with the returned reference before they add another record.
	audit_record &record = m_records.emplace_back();
	record.type = type;
	record.name = entry.name();
	record.expected_length = rom_file_total_length(&entry);
	record.expected_hashes = hashes_of(entry);
	return record;
}

media_audit_engine::summary media_audit_engine::check_system_media(char const *validation)
{
	m_records.clear();
	m_validation = validation;

	game_driver const &system = m_systems.driver();
	parent_rom_list parents(system);
	// Has to come before the first lookup: it decides which parent counts as the nearest, and with
	// it parent_found.
	parents.drop_redundant_generations();

	unsigned required = 0, shared_required = 0, found = 0, shared_found = 0, parent_found = 0;
	visit_devices(m_systems.config()->root_device(), [&] (device_t &device)
	{
		std::vector<std::string> search_names;
		for_each_rom_file(device.rom_entries(), [&] (rom_entry const &region, rom_entry const &file)
		{
			// Fetched at the device's first ROM file and reused for the rest, so a device without
			// ROM files does not ask for its search paths.
			if (search_names.empty())
				search_names = device.rom_search_paths();

			rom_hash_set const hashes = hashes_of(file);
			bool const dumped = !hashes.no_dump();
			device_type_record const *const shared = parents.find_shared_device(device, file.name(), hashes, rom_file_total_length(&file));
			// Undumped and optional files are audited too, but their absence cannot make a set
			// count as missing.
			if (dumped && !is_optional(file))
			{
				++required;
				if (shared)
					++shared_required;
			}

			audit_record &record = is_disk_region(region)
					? audit_one_disk(file, &device, nullptr, nullptr)
					: audit_one_rom(search_names, file);

			std::pair<device_type_record const *, bool> source(nullptr, false);
			if ((record.status == status::good) || (record.status == status::found_invalid))
				source = parents.find_source_of_found_file(device, record);
			// A file that does not fit here but matches a parent's definition is that parent's
			// file and no sign of this set. One that matches nothing known is taken as a bad copy
			// of this set's own and counts as found.
			if ((record.status == status::good) || ((record.status == status::found_invalid) && !source.first))
			{
				++found;
				if (shared)
					++shared_found;
				if (source.second)
					++parent_found;
			}
			record.shared_device = shared;
		});
	});

	// everything found belongs to the parents: the set itself is absent
	if ((found == shared_found) && (required > 0) && ((required != shared_required) || (parent_found == 0)))
	{
		m_records.clear();
		return not_found;
	}
	// Without a stream this only grades. The records stay in place, so the caller can print them
	// afterwards.
	return print_summary(system.name, nullptr);
}

// Needs either a device, or both a list and an item. The counters and search names belong to the
// caller and carry over between calls, so the parts of a software item add up; callers judge by
// the counters and the records.
media_audit_engine::summary media_audit_engine::audit_regions(std::vector<rom_entry> const &entries, device_t *device, software_list_device *list, software_item const *item, std::vector<std::string> &search_names, unsigned &required, unsigned &found)
{
	for_each_rom_file(entries, [&] (rom_entry const &region, rom_entry const &file)
	{
		if (!hashes_of(file).no_dump() && !is_optional(file))
			++required;
		audit_record *record;
		if (is_disk_region(region))
			record = &audit_one_disk(file, device, list, item);
		else
		{
			if (search_names.empty())
			{
				if (device)
					search_names = device->rom_search_paths();
				else
				{
					// the item's own set, then its parents' in the list
					std::set<std::string> visited;
					// An item "b" with parent "a" in list "x" searches "x/b", then "x/a". The
					// visited names end a chain of parents that loops.
					for (software_item const *each = item; each && visited.insert(each->short_name()).second; each = list->find_item(each->parent_name()))
						search_names.push_back(list->list_name() + "/" + each->short_name());
				}
			}
			record = &audit_one_rom(search_names, file);
		}
		// Optional, undumped and invalid files count as found too, so a single one of them is
		// enough for a set to be graded rather than called absent.
		if ((record->status == status::good) || (record->status == status::found_invalid))
			++found;
	});
	return correct;
}

media_audit_engine::summary media_audit_engine::check_device_media(device_t &device, char const *validation)
{
	m_records.clear();
	m_validation = validation;
	std::vector<std::string> search_names;
	unsigned required = 0, found = 0;
	audit_regions(device.rom_entries(), &device, nullptr, nullptr, search_names, required, found);
	// Nothing found although something is required means absent. If only optional or undumped
	// files are missing, the set is graded instead.
	if ((found == 0) && (required > 0))
	{
		m_records.clear();
		return not_found;
	}
	return print_summary(device.type().shortname, nullptr);
}

media_audit_engine::summary media_audit_engine::check_software_media(software_list_device &list, software_item const &item, char const *validation)
{
	m_records.clear();
	m_validation = validation;
	std::vector<std::string> search_names;
	unsigned required = 0, found = 0;
	// All parts share one count: if two parts need 3 files each and a single file is found, the
	// item is graded as incorrect, not as absent.
	for (software_part_info const &part : item.parts())
		audit_regions(part.rom_entries(), nullptr, &list, &item, search_names, required, found);
	if ((found == 0) && (required > 0))
	{
		m_records.clear();
		return not_found;
	}
	return print_summary(list.list_name().c_str(), nullptr);
}

media_audit_engine::summary media_audit_engine::check_system_samples()
{
	m_records.clear();
	unsigned required = 0, found = 0;
	game_driver const &system = m_systems.driver();
	emu_options &options = m_options;

	device_type_enumerator<samples_device>::for_each(m_systems.config()->root_device(), [&] (samples_device &samples)
	{
		char const *const *names = samples.samples_names();
		if (!names || !*names)
			return;
		std::vector<std::string> sets{ system.name };
		// A first name that starts with '*' is no sample but a second set to search: "*abc" adds
		// "abc" after the system's own name. The increment steps past it, so it is not audited as
		// a file.
		if (**names == '*')
			sets.push_back(*names++ + 1);
		for ( ; *names; ++names)
		{
			++required;
			audit_record &record = m_records.emplace_back();
			record.type = media_type::sample;
			record.name = *names;

			emu_file file(options.sample_path() ? options.sample_path() : "", OPEN_FLAG_FOR_READ | OPEN_FLAG_DEFER_LOAD);
			bool opened = false;
			for (std::string const &set : sets)
			{
				std::string base = set;
				if (!base.empty() && (base.back() != '/') && (base.back() != '\\') && (base.back() != ':'))
					base.push_back('/');
				base.append(*names);
				// open() returns an error, so the negation means success; the .wav file is tried
				// only when the .flac one did not open.
				opened = !file.open(base + ".flac") || !file.open(base + ".wav");
				if (opened)
					break;
			}
			if (opened)
			{
				// Being able to open a sample is enough: there is no expected length or hash to
				// compare it with.
				record.status = status::good;
				record.substatus = substatus::good;
				++found;
			}
			else
			{
				record.status = status::not_found;
				record.substatus = substatus::not_found;
			}
		}
	});

	if ((found == 0) && (required > 0))
	{
		m_records.clear();
		return not_found;
	}
	return print_summary(system.name, nullptr);
}

media_audit_engine::audit_record &media_audit_engine::audit_one_rom(std::vector<std::string> const &search_names, rom_entry const &entry)
{
	audit_record &record = add_record(media_type::rom, entry);

	emu_options &options = m_options;
	emu_file file(OPEN_FLAG_FOR_READ | OPEN_FLAG_DEFER_LOAD, emu_file::no_search_paths());
	file.add_search_paths(options.rom_path() ? options.rom_path() : "", search_names, OPEN_FLAG_FOR_READ | OPEN_FLAG_DEFER_LOAD);
	file.set_media_path_count(1);

	std::error_condition const error = record.expected_hashes.has_crc()
			? file.open_with_crc(record.name, record.expected_hashes.crc())
			: file.open(record.name);
	bool found = false;
	if (!error)
	{
		record.actual_length = file.size();
		record.actual_hashes = file.file_hashes(m_validation);
		// An empty file is treated as not found, even though it opened.
		found = record.actual_length != 0;
	}
	compute_status(record, entry, found);
	return record;
}

media_audit_engine::audit_record &media_audit_engine::audit_one_disk(rom_entry const &entry, device_t *device, software_list_device *list, software_item const *item)
{
	audit_record &record = add_record(media_type::disk, entry);

	emu_options &options = m_options;
	chd_file image;
	// Without a device, list and item are dereferenced and must not be null.
	std::error_condition const error = device
			? rom_loader::open_disk_image_for_device(options, *device, &entry, image)
			: rom_loader::open_disk_image_for_software(options, *list, *item, &entry, image);
	if (!error)
	{
		// The digest comes from the image's header; the disk's data is not hashed here. A digest
		// equal to a default-constructed one is not recorded.
		sha1_digest const sha1 = image.header_sha1();
		if (sha1 != sha1_digest())
			record.actual_hashes.parse_internal_text("S" + sha1.to_text());
	}
	compute_status(record, entry, !error);
	return record;
}

// The order of the tests matters. Length goes first, so 2048 bytes where 4096 are expected is a
// wrong length whatever the hashes say, even for an undumped file. The undumped test precedes the
// hash comparison because such an entry has no hashes to meet.
void media_audit_engine::compute_status(audit_record &record, rom_entry const &entry, bool found)
{
	if (!found)
	{
		record.status = status::not_found;
		// A missing file that is both undumped and optional is reported as undumped.
		if (record.expected_hashes.no_dump())
			record.substatus = substatus::not_found_nodump;
		else if (is_optional(entry))
			record.substatus = substatus::not_found_optional;
		else
			record.substatus = substatus::not_found;
	}
	else if (record.actual_length != record.expected_length)
	{
		record.status = status::found_invalid;
		record.substatus = substatus::found_wrong_length;
	}
	else if (record.expected_hashes.no_dump())
	{
		record.status = status::good;
		record.substatus = substatus::found_nodump;
	}
	else if (record.expected_hashes == record.actual_hashes)
	{
		record.status = status::good;
		record.substatus = record.expected_hashes.bad_dump() ? substatus::good_needs_redump : substatus::good;
	}
	else
	{
		record.status = status::found_invalid;
		record.substatus = substatus::found_bad_checksum;
	}
}

media_audit_engine::summary media_audit_engine::print_summary(char const *set_name, std::ostream *out) const
{
	// The records are also empty after a check returned not_found, so callers must keep that
	// verdict and not ask here again.
	if (m_records.empty())
		return none_needed;

	summary result = correct;
	for (audit_record const &record : m_records)
	{
		if (record.substatus == substatus::good)
			continue;
		if (out)
		{
			if (set_name)
				*out << util::string_format("%-12s: %s", set_name, record.name);
			else
				*out << record.name;
			if (record.expected_length)
				*out << util::string_format(" (%d bytes)", record.expected_length);
			*out << " - ";
		}

		// A problem counts as incorrect unless its case lowers it to best_available; bad
		// checksums, wrong lengths and missing required files keep this value.
		summary severity = incorrect;
		std::string text;
		switch (record.substatus)
		{
		case substatus::good_needs_redump:
			text = "NEEDS REDUMP\n";
			severity = best_available;
			break;
		case substatus::found_nodump:
			text = "NO GOOD DUMP KNOWN\n";
			severity = best_available;
			break;
		case substatus::found_bad_checksum:
			text = util::string_format("INCORRECT CHECKSUM:\nEXPECTED: %s\n   FOUND: %s\n", record.expected_hashes.as_macro_text(), record.actual_hashes.as_macro_text());
			break;
		case substatus::found_wrong_length:
			text = util::string_format("INCORRECT LENGTH: %d bytes\n", record.actual_length);
			break;
		case substatus::not_found:
			text = record.shared_device ? util::string_format("NOT FOUND (%s)\n", record.shared_device->shortname) : std::string("NOT FOUND\n");
			break;
		case substatus::not_found_nodump:
			text = "NOT FOUND - NO GOOD DUMP KNOWN\n";
			severity = best_available;
			break;
		case substatus::not_found_optional:
			text = "NOT FOUND BUT OPTIONAL\n";
			severity = best_available;
			break;
		default:
			break;
		}
		if (out)
			*out << text;
		// The worst record decides, which relies on the enumeration ranking correct below
		// best_available below incorrect. One file in need of a redump among good ones gives
		// best_available; one missing required file more gives incorrect.
		result = std::max(result, severity);
	}
	return result;
}
