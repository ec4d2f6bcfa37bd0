// The media identifier.

#include "romident.h"

#include "device/devenum.h"
#include "emucore.h"
#include "media/romentry.h"
#include "runtime/driver.h"
#include "runtime/drivenum.h"
#include "runtime/emuopts.h"
#include "runtime/mconfig.h"
#include "softlist_dev.h"

#include "chd.h"
#include "corefile.h"
#include "corestr.h"
#include "hashing.h"
#include "jedparse.h"
#include "osdprint.h"
#include "osdfile.h"
#include "path.h"
#include "unzip.h"

#include <memory>

namespace {

// a fuse map's packed form, or nothing when the text is no fuse map
bool packed_fuse_map(util::random_read &source, std::vector<u8> &packed)
{
	// The text is parsed into a fuse table and written back in binary form, so two texts that
	// differ only in layout but describe the same fuses can yield the same hashes.
	auto table = std::make_unique<jedec_fuse_table>();
	if (parse_jedec_text(source, *table) != JEDEC_OK)
		return false;
	// The first call has no buffer and only reports the size needed; the second fills the buffer
	// once it has that size.
	packed.resize(write_jedec_binary(*table, nullptr, 0));
	write_jedec_binary(*table, packed.data(), packed.size());
	return true;
}

} // anonymous namespace


// The options are held by reference, so they must outlive the engine.
romident_engine::romident_engine(emu_options &options)
	: m_options(options)
{
}

romident_engine::~romident_engine()
{
}

// Everything is hashed before any system is looked at, so one pass over the systems and device
// types serves all the files together.
void romident_engine::identify_path(std::string const &path)
{
	collect_files(path);
	if (m_files.empty())
		return;

	// Shared by both passes below, so a software list reached from several systems or devices is
	// searched once and reports its items once.
	std::unordered_set<std::string> searched_lists;
	system_enumerator systems(m_options);
	while (systems.advance())
		match_device(systems.config()->root_device(), searched_lists);

	// Device types are tried one at a time under the root of an empty system, which gives each an
	// owner; match_device takes that owner as the sign of a device match.
	machine_config config(driver____empty, m_options);
	for (device_type_record const *type = device_type_registry::first(); type; type = type->next)
	{
		machine_config::current_device_scope scope(config, &config.root_device());
		device_t *const device = config.add_device_by_type("_tmp", *type, 0);
		// Adding a device may bring children with it, so the whole subtree is completed before
		// software lists are looked for in it.
		visit_devices(*device, [] (device_t &each)
		{
			if (!each.configured())
				each.complete_configuration();
		});
		match_device(*device, searched_lists);
		// The tag is used again for the next type, so this device has to go first.
		config.remove_device("_tmp");
	}

	for (identified_file const &file : m_files)
	{
		osd_print_info("%-20s ", path_file_name_part(file.name));
		if (file.matches.empty())
		{
			osd_print_info("NO MATCH\n");
			continue;
		}
		// Counts files, not matches: a file found in three systems adds one here and prints three
		// lines, the later two with a blank name column.
		++m_matched;
		bool first = true;
		for (identification_match const &match : file.matches)
		{
			if (!first)
				osd_print_info("%-20s ", "");
			first = false;
			osd_print_info("= %s%-20s  %-10s  %s%s\n", match.bad ? "(BAD) " : "", match.rom_name, match.short_name, match.description, match.device ? " (device)" : "");
		}
	}
}

// Folders are tried first, so a folder named like an archive is still listed as a folder. The
// names found are files, so the recursion goes one level deep.
void romident_engine::collect_files(std::string const &path)
{
	if (osd::directory::ptr const folder = osd::directory::open_path(path))
	{
		// the folder's own files only: folders below are not entered
		std::vector<std::string> names;
		while (osd::directory::entry const *const entry = folder->next_entry())
			if (entry->type == osd::directory::entry::entry_type::FILE)
				names.emplace_back(entry->name);
		for (std::string const &name : names)
			collect_files((!path.empty() && (path.back() == '/')) ? (path + name) : (path + '/' + name));
		return;
	}

	// The suffix alone decides, ignoring case; an .imz file is opened as a zip.
	if (text_ends_with_nocase(path, ".7z") || text_ends_with_nocase(path, ".zip") || text_ends_with_nocase(path, ".imz"))
		collect_archive(path);
	else
		digest_file(path);
}

void romident_engine::collect_archive(std::string const &path)
{
	util::archive_file::ptr archive;
	std::error_condition const opened = text_ends_with_nocase(path, ".7z") ? util::open_7z_path(path, archive) : util::open_zip_path(path, archive);
	if (opened || !archive)
	{
		// An archive that fails to open adds nothing to the totals, and the other files of a
		// folder are still collected.
		osd_print_error("%s: error opening archive\n", path);
		return;
	}

	for (int found = archive->rewind_entries(); found >= 0; found = archive->next_entry())
	{
		u64 const length = archive->entry_length();
		if (archive->entry_is_directory() || (length == 0))
			continue;
		std::string const name = path + '/' + archive->entry_name();
		// a directory may claim any length: nothing that large is allocated
		if ((length > ENTRY_LIMIT) || !archive->entry_length_possible())
		{
			osd_print_error("%s: file too large to decompress into memory\n", name);
			continue;
		}
		// One buffer serves all entries and is overwritten by the next, so digest_buffer must
		// finish its hashing before it returns.
		m_buffer.resize(std::size_t(length));
		std::error_condition const error = archive->extract_entry(m_buffer.data(), m_buffer.size());
		if (error)
		{
			osd_print_error("%s: error decompressing file (%s:%d %s)\n", name, error.category().name(), error.value(), error.message());
			continue;
		}
		digest_buffer(name, m_buffer.data(), m_buffer.size());
	}
	archive.reset();
	util::clear_zip_cache();
}

void romident_engine::digest_file(std::string const &path)
{
	if (text_ends_with_nocase(path, ".chd"))
	{
		// Counted before opening, so a file that turns out to be no CHD is in the total as well as
		// in the non-ROM count.
		++m_total;
		chd_file chd;
		if (chd.open_file(path, false))
		{
			osd_print_info("%-20s NOT A CHD\n", path_file_name_part(path));
			++m_nonrom;
			return;
		}
		if (!chd.compressed())
		{
			// Reported at once and given no entry in the file list, so the final listing does not
			// mention it again.
			osd_print_info("%-20s is a writeable CHD\n", path_file_name_part(path));
			return;
		}
		// The hash comes from the CHD header; the data is not read. The reference is good only
		// until the list grows again.
		identified_file &file = m_files.emplace_back(identified_file{ path, chd.logical_bytes(), rom_hash_set(), file_kind::chd, { } });
		sha1_digest const sha1 = chd.header_sha1();
		if (sha1 != sha1_digest())
			file.hashes.parse_internal_text("S" + sha1.to_text());
		return;
	}

	if (text_ends_with_nocase(path, ".jed"))
	{
		util::core_file::ptr source;
		std::vector<u8> packed;
		// The open call returns an error condition, so the negation means success. If opening or
		// parsing fails, control falls through and the file is hashed as plain bytes.
		if (!util::core_file::open_file(path, OPEN_FLAG_FOR_READ, source) && packed_fuse_map(*source, packed))
		{
			// The length and hashes recorded are those of the packed form, not of the text on
			// disk.
			identified_file &file = m_files.emplace_back(identified_file{ path, packed.size(), rom_hash_set(), file_kind::fuse_map, { } });
			file.hashes.compute_from_buffer(packed.data(), u32(packed.size()), "RS");
			++m_total;
			return;
		}
	}

	util::core_file::ptr source;
	if (std::error_condition const error = util::core_file::open_file(path, OPEN_FLAG_FOR_READ, source))
	{
		osd_print_error("%s: error opening file (%s)\n", path, error.message());
		return;
	}
	u64 length = 0;
	if (std::error_condition const error = source->length(length))
	{
		osd_print_error("%s: error getting file length (%s)\n", path, error.message());
		return;
	}
	rom_hash_set hashes;
	u64 actual = 0;
	if (std::error_condition const error = hashes.compute_from_file(*source, 0, length, actual, "RS"))
	{
		osd_print_error("%s: error reading file (%s)\n", path, error.message());
		return;
	}
	// Reached only after opening, measuring and hashing have all succeeded, so an unreadable file
	// is neither listed nor counted.
	m_files.push_back(identified_file{ path, length, hashes, file_kind::plain, { } });
	++m_total;
}

// The in-memory counterpart of digest_file for archive entries. Both paths add exactly one file,
// which fits the single count at the top.
void romident_engine::digest_buffer(std::string const &name, u8 const *data, std::size_t length)
{
	++m_total;
	if (text_ends_with_nocase(name, ".jed"))
	{
		util::core_file::ptr source;
		std::vector<u8> packed;
		if (!util::core_file::open_memory(data, length, OPEN_FLAG_FOR_READ, source) && packed_fuse_map(*source, packed))
		{
			identified_file &file = m_files.emplace_back(identified_file{ name, packed.size(), rom_hash_set(), file_kind::fuse_map, { } });
			file.hashes.compute_from_buffer(packed.data(), u32(packed.size()), "RS");
			return;
		}
	}
	identified_file &file = m_files.emplace_back(identified_file{ name, length, rom_hash_set(), file_kind::plain, { } });
	// The narrowing loses nothing: collect_archive passes no entry above ENTRY_LIMIT, which is 2
	// to the power 30.
	file.hashes.compute_from_buffer(data, u32(length), "RS");
}

void romident_engine::match_hashes(rom_hash_set const &hashes, identification_match const &match)
{
	// The loop does not stop at the first hit, so identical copies under different names each
	// receive the match.
	for (identified_file &file : m_files)
		if (file.hashes == hashes)
			file.matches.push_back(match);
}

void romident_engine::match_device(device_t &device, std::unordered_set<std::string> &searched_lists)
{
	// the device's own definition; its children's come with their own types
	std::vector<rom_entry> const entries = build_rom_entry_list(device.rom_definition());
	// The region and ROM pointers point into the local entry list, which therefore has to live
	// until the loops end.
	for (rom_entry const *region = first_rom_region(entries.data()); region; region = next_rom_region(region))
	{
		for (rom_entry const *rom = first_rom_file(region); rom; rom = next_rom_file(rom))
		{
			rom_hash_set hashes;
			hashes.parse_internal_text(rom->hashdata());
			// A ROM marked as not dumped has no known contents to compare. A bad dump is still
			// matched, but carries the flag that prints as (BAD).
			if (!hashes.no_dump())
				match_hashes(hashes, { device.type().shortname, device.type().fullname, rom->name(), hashes.bad_dump(), device.owner() != nullptr });
		}
	}

	device_type_enumerator<software_list_device>::for_each(device, [&] (software_list_device &list)
	{
		// The insertion fails for a name already in the set, which ends the work on this list
		// only.
		if (!searched_lists.insert(list.list_name()).second)
			return;
		// A part without ROM entries starts with a null region and is passed over. Matches are
		// named list:item, and their device flag is false even when a device type led to the list.
		for (software_item const &item : list.items())
			for (software_part_info const &part : item.parts())
				for (rom_entry const *region = part.rom_entries().empty() ? nullptr : first_rom_region(part.rom_entries().data()); region; region = next_rom_region(region))
					for (rom_entry const *rom = first_rom_file(region); rom; rom = next_rom_file(rom))
					{
						rom_hash_set hashes;
						hashes.parse_internal_text(rom->hashdata());
						if (!hashes.no_dump())
							match_hashes(hashes, { list.list_name() + ":" + item.short_name(), item.long_name(), rom->name(), hashes.bad_dump(), false });
					}
	});
}
