// ROM loading, verification and the load report.

#include "media/romload.h"

#include "media/fileio.h"

#include "device/device.h"
#include "device/dimemory.h"
#include "device/dislot.h"
#include "emucore.h"
#include "memory/emumem.h"
#include "runtime/drivenum.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/params.h"
#include "softlist_dev.h"
#include "ui/uimain.h"

#include "chd.h"
#include "corestr.h"
#include "hash.h"
#include "osdfile.h"
#include "osdprint.h"
#include "strformat.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>

namespace {

// exit code of a machine that cannot run for want of files
constexpr int EXIT_MISSING_FILES = 2;

// regions up to this size are cleared before loading
constexpr u32 CLEAR_LIMIT = 0x400000;

// complex loads go through a buffer of this size, rounded down to whole
// groups: small enough to stay in the processor's cache and to cost neither
// page faults nor clearing, however large the file
constexpr u32 LOAD_BUFFER_SIZE = 0x40000;

// every device below and including this one, depth first
template <typename Action>
void walk_devices(device_t &device, Action &&action)
{
	action(device);
	// The parent is visited before its children, and a child's whole subtree before the next
	// sibling.
	for (device_t *child = device.first_child(); child; child = child->next())
		walk_devices(*child, action);
}

// a C integer: decimal, 0x hexadecimal or 0 octal
u32 parse_c_integer(std::string const &text)
{
	// Base 0 lets strtoul choose the base from the prefix, which is what reads back the "0x..."
	// text rom_entry makes for fills and copies.
	return u32(std::strtoul(text.c_str(), nullptr, 0));
}

bool bios_applies(u32 flags, u8 bios)
{
	// Number 0 marks an entry that belongs to no particular BIOS and is loaded with each of them.
	// On a device whose BIOS number is 0, only such entries apply.
	u32 const number = rom_bios_of(flags);
	return (number == 0) || (number == bios);
}

} // anonymous namespace


// One disk of a region: the image as found and, unless the entry is read-only, the difference file
// over it. diffchd is declared last and so destroyed first, while the image it was opened with
// still exists.
struct rom_loader::loaded_disk
{
	std::string region;
	chd_file origchd;
	chd_file diffchd;
};


// The hashes of a file, computed from the bytes of its first read pass as
// they are read, so that checking the file needs no second pass over it.
// They stand only when that pass read the whole file in order.
struct rom_loader::file_hasher
{
	explicit file_hasher(rom_hash_set const &expected)
		: want_crc(expected.has_crc())
		, want_sha1(expected.has_sha1())
	{
	}

	u32 read(emu_file &file, void *buffer, u32 length)
	{
		// The running hash is only right if each read starts where the last one ended. One read
		// from elsewhere spoils it for good, and result() then refuses to give hashes.
		if (!broken && (file.tell() != hashed))
			broken = true;
		u32 const actual = file.read(buffer, length);
		if (!broken)
		{
			// Only the hash types the definition lists are computed, and only over the bytes
			// really read, so a short read adds no stale buffer contents.
			if (want_crc)
				crc.append(buffer, actual);
			if (want_sha1)
				sha1.append(buffer, actual);
			hashed += actual;
		}
		return actual;
	}

	// the hashes of the whole file, when the reads covered it
	bool result(emu_file &file, rom_hash_set &found)
	{
		// Fewer bytes hashed than the file holds means the pass left some out, for instance an
		// ignored tail. The caller then has the hashes computed from the file itself.
		if (broken || (hashed != file.size()) || (!want_crc && !want_sha1))
			return false;
		std::string text;
		// Builds the same letter-and-digits text the definitions use, "R" before the CRC and "S"
		// before the SHA-1, so that one parser serves both.
		if (want_crc)
			text.append("R").append(crc.finish().to_text());
		if (want_sha1)
			text.append("S").append(sha1.finish().to_text());
		found.reset();
		return found.parse_internal_text(text);
	}

	bool const want_crc;
	bool const want_sha1;
	crc32_creator crc;
	sha1_creator sha1;
	u64 hashed = 0;
	bool broken = false;
};

// Does the whole load in a fixed order: BIOS choices, counting, loading, post-processing,
// parameters, report. The BIOS has to be settled first because it decides which files are counted
// and loaded. Missing files are only noted on the way, and the report at the end throws once for
// all of them; a malformed definition throws at once.
rom_loader::rom_loader(running_machine &machine)
	: m_machine(machine)
{
	// the BIOS of every device: the root's from "bios", a card's from its
	// slot's option
	std::map<std::string, std::string> card_bios;
	walk_devices(machine.root_device(), [this, &card_bios] (device_t &device)
	{
		device_slot_interface *const slot = dynamic_cast<device_slot_interface *>(&device);
		if (slot && slot->card())
		{
			std::string_view tag = device.tag();
			// The slot options are looked up without the leading colon of an absolute tag.
			if (tag.starts_with(':'))
				tag.remove_prefix(1);
			slot_option const *const option = m_machine.options().slot_option_by_name(tag);
			// Keyed by the card's own tag, to be picked up when the walk reaches the card. An
			// empty BIOS option is not stored, so the card keeps its default.
			if (option && !option->bios().empty())
				card_bios[slot->card()->tag()] = option->bios();
		}

		if (device.rom_definition())
		{
			std::string specbios;
			if (!device.owner())
			{
				// The root device has no owner, and it alone reads the "bios" option; value_text
				// may give null, which counts as no choice.
				char const *const bios = m_machine.options().value_text("bios");
				specbios = bios ? bios : "";
			}
			else
			{
				auto const found = card_bios.find(device.tag());
				if (found != card_bios.end())
				{
					specbios = std::move(found->second);
					card_bios.erase(found);
				}
			}
			determine_bios_rom(device, specbios);
		}
	});

	// Must follow the BIOS walk, as files of a BIOS not chosen are left out of the totals that the
	// progress percentage is based on.
	count_roms();
	m_chd_list.clear();
	load_machine_regions();

	// regions after loading: inversion and byte order
	walk_devices(machine.root_device(), [this] (device_t &device)
	{
		// A separate walk, run once every device's regions are loaded: a copy entry may take bytes
		// from another device's region, and it has to see them before they are inverted or
		// swapped.
		for (rom_entry const *region = first_rom_region(device); region; region = next_rom_region(region))
			post_process_region(device.find_memory_region(region->name()), (region->flags() & ROMREGION_INVERT) != 0);
	});

	// the definitions' parameters
	walk_devices(machine.root_device(), [this] (device_t &device)
	{
		// For a parameter entry the hash field carries the value's text. The name is expanded
		// against the device's tag, so equal names on two devices stay apart.
		for (rom_entry const *param = first_rom_parameter(device); param; param = next_rom_parameter(param))
			m_machine.parameters().store_value(device.expand_subtag(param->name()), param->hashdata());
	});

	report_results(false);
}

// Defaulted here and not in the class because loaded_disk must be a complete type where the disk
// list is destroyed.
rom_loader::~rom_loader() = default;

chd_file *rom_loader::disk_handle(std::string_view region_tag)
{
	// An open difference file is preferred, so that writes go there and the original image stays
	// as it was. The loader keeps ownership, and the pointer dies when load_chd_entries runs again
	// for the same region. Null means no disk was loaded for the tag.
	for (auto const &disk : m_chd_list)
		if (disk->region == region_tag)
			return disk->diffchd.opened() ? &disk->diffchd : &disk->origchd;
	return nullptr;
}


//**************************************************************************
//  BIOS AND COUNTING
//**************************************************************************

void rom_loader::determine_bios_rom(device_t &device, std::string_view specbios)
{
	// An empty text or "default" leaves the device's present BIOS number alone.
	if (specbios.empty() || text_equals_nocase(specbios, "default"))
		return;

	bool has_choices = false;
	for (rom_entry const &entry : device.rom_entries())
	{
		if (entry.is_end())
			break;
		if (entry.type() != ROMENTRYTYPE_SYSTEM_BIOS)
			continue;
		has_choices = true;
		// BIOS numbers in the entries start at 1 because 0 means "applies to all", while the
		// option counts from 0. The entry with number 1 is therefore chosen by "0" or by its name,
		// in either letter case.
		u32 const number = rom_bios_of(entry.flags());
		std::string const index = util::string_format("%d", int(number) - 1);
		if ((compare_text_nocase(index, specbios) == 0) || (compare_text_nocase(entry.name(), specbios) == 0))
		{
			device.set_system_bios(u8(number));
			return;
		}
	}

	// a device with no BIOS choice takes none, whatever the option still
	// holds from the system before (the selection menu's after a system
	// chosen there with its BIOS)
	if (!has_choices)
		return;
	// An unknown name is only a warning: set_system_bios is not called, so the device goes on with
	// the BIOS it had.
	m_errorstring.append(util::string_format("%s: invalid BIOS \"%s\", reverting to default\n", device.tag(), std::string(specbios)));
	++m_warnings;
}

void rom_loader::count_roms()
{
	// Counts with the same BIOS test as the load itself. If the two differed, the percentage would
	// end below or above 100.
	m_romstotal = 0;
	m_romstotalsize = 0;
	walk_devices(m_machine.root_device(), [this] (device_t &device)
	{
		for (rom_entry const *region = first_rom_region(device); region; region = next_rom_region(region))
			for (rom_entry const *file = first_rom_file(region); file; file = next_rom_file(file))
				if (bios_applies(file->flags(), device.system_bios()))
				{
					++m_romstotal;
					m_romstotalsize += rom_file_total_length(file);
				}
	});
}


//**************************************************************************
//  REGIONS
//**************************************************************************

void rom_loader::load_machine_regions()
{
	walk_devices(m_machine.root_device(), [this] (device_t &device)
	{
		// Filled at the first region that needs them and then shared by the device's other
		// regions, so a device without regions never builds its search paths.
		search_paths paths;
		parent_generator parents;
		for (rom_entry const *region = first_rom_region(device); region; region = next_rom_region(region))
		{
			std::string const regiontag = device.expand_subtag(region->name());
			u32 const flags = region->flags();
			if (!(flags & ROMREGION_DATATYPEDISK))
			{
				// The region's flags give the width and byte order first; a device with the
				// region's tag may then override both.
				u8 width = u8(romregion_width_bytes(flags));
				int endianness = (flags & ROMREGION_BE) ? ENDIANNESS_BIG : ENDIANNESS_LITTLE;
				apply_device_width(regiontag, width, endianness);

				// m_region is the target that the fill, copy and file steps write to, so it must
				// be set before load_region_entries is called.
				m_region = m_machine.memory().region_alloc(regiontag, region->length(), width, endianness);
				// An erase value wins over clearing. A region above CLEAR_LIMIT without one is not
				// touched here and keeps what region_alloc gave it.
				if (flags & ROMREGION_ERASE)
					std::fill_n(m_region->base(), m_region->bytes(), romregion_erase_byte(flags));
				else if (m_region->bytes() <= CLEAR_LIMIT)
					std::fill_n(m_region->base(), m_region->bytes(), u8(0));

				if (paths.empty())
					paths.push_back(device.rom_search_paths());
				// The entries start right after the region's own, because the walk stops at the
				// next region entry.
				load_region_entries(paths, device.system_bios(), region, region + 1, false);
			}
			else
			{
				if (paths.empty())
					paths.push_back(device.rom_search_paths());
				if (!parents)
				{
					driver_device const *const driver = dynamic_cast<driver_device const *>(&device);
					parents = driver ? parent_system_entries(driver->system()) : no_parent_entries();
				}
				load_chd_entries(paths, regiontag, region + 1, parents);
			}
		}
	});
}

// Walks the entries of one region into m_region. A file entry takes its continue, ignore and
// reload entries with it, so meeting one of those at the top of the loop means that no file came
// before it, which is a faulty definition and ends the run. A file that cannot be opened does not
// stop the walk; it is reported and its place is filled without it.
void rom_loader::load_region_entries(search_paths const &paths, u8 bios, rom_entry const *region, rom_entry const *first, bool from_list)
{
	// The last layout flags seen. It lives outside the loop so that a file can inherit from the
	// file before it, and not only a continue entry from its own file.
	u32 remembered = 0;
	std::vector<std::string> tried;
	rom_entry const *entry = first;
	while (!entry->is_region() && !entry->is_end() && !entry->is_parameter())
	{
		tried.clear();
		switch (entry->type())
		{
		case ROMENTRYTYPE_CONTINUE:
			throw emu_fatalerror("Error in RomModule definition: ROM_CONTINUE not preceded by ROM_LOAD\n");
		case ROMENTRYTYPE_IGNORE:
			throw emu_fatalerror("Error in RomModule definition: ROM_IGNORE not preceded by ROM_LOAD\n");
		case ROMENTRYTYPE_RELOAD:
			throw emu_fatalerror("Error in RomModule definition: ROM_RELOAD not preceded by ROM_LOAD\n");

		case ROMENTRYTYPE_FILL:
			if (bios_applies(entry->flags(), bios))
				apply_fill(*entry);
			++entry;
			break;

		case ROMENTRYTYPE_COPY:
			apply_copy(*entry);
			++entry;
			break;

		case ROMENTRYTYPE_ROM:
		{
			// A file of another BIOS is not opened, but its entries are still walked, to get past
			// them and to keep the flags for a later entry that inherits them.
			bool const relevant = bios_applies(entry->flags(), bios);
			std::unique_ptr<emu_file> file;
			if (relevant)
			{
				std::error_condition openerr;
				file = open_rom_file(paths, entry, tried, from_list, openerr);
				if (!file)
					report_missing_file(entry, tried, std::error_condition(), openerr);
			}

			// Kept for the name and hashes, since the passes below move on to entries that have
			// neither.
			rom_entry const *const fileentry = entry;
			rom_entry const *pass = entry;
			bool first_pass = true;
			rom_hash_set expected;
			expected.parse_internal_text(fileentry->hashdata());
			// the first pass hashes what it reads unless the hashes are not
			// compared at all
			std::optional<file_hasher> hasher;
			// With no good dump known, check_length_and_hashes returns before comparing, so
			// hashing would be wasted. The hasher exists only when the file does, which is what
			// makes dereferencing the file below valid.
			if (file && !expected.no_dump())
				hasher.emplace(expected);
			while (true)
			{
				// one read pass: the starting entry and the continue and
				// ignore entries right after it
				u64 explength = 0;
				rom_entry const *part = pass;
				do
				{
					// An inheriting entry keeps its low byte without the reverse bit and takes
					// group, skip, width, shift and reverse from the remembered flags. After a
					// load with groups of 2 and a skip of 2 (0x2100), a continue entry with 0x84
					// becomes 0x2184.
					u32 flags = part->flags();
					if (!(flags & ROM_INHERITFLAGS))
						remembered = flags;
					else
						flags = (flags & 0xbf) | remembered;
					// Ignored parts count toward the length the file must have, although nothing
					// is read for them.
					explength += part->length();
					// The entry is rebuilt with the effective flags, as read_file_into_region
					// looks only at the entry it is given. Later passes get no hasher, because
					// they read the same file again.
					if ((romentry_type(flags) != ROMENTRYTYPE_IGNORE) && relevant)
						read_file_into_region(file.get(), region, rom_entry(std::string(part->name()), std::string(part->hashdata()), part->offset(), part->length(), flags), (first_pass && hasher) ? &*hasher : nullptr);
					++part;
				}
				while ((part->type() == ROMENTRYTYPE_CONTINUE) || (part->type() == ROMENTRYTYPE_IGNORE));

				if (first_pass)
				{
					// Checked once, after the first pass, when the hasher has seen all it will
					// see. A null read_hashes makes the check compute the hashes from the file.
					rom_hash_set read_hashes;
					bool const complete = hasher && hasher->result(*file, read_hashes);
					check_length_and_hashes(file.get(), fileentry->name(), explength, expected, complete ? &read_hashes : nullptr);
					first_pass = false;
				}
				// A reload starts again at the beginning of the file.
				if (file)
					file->seek(0, SEEK_SET);

				if (part->type() == ROMENTRYTYPE_RELOAD)
				{
					pass = part;
					continue;
				}
				// Goes on from the first entry that is not part of this file, which may already be
				// the next region or the end.
				entry = part;
				break;
			}
			break;
		}

		default:
			++entry;
			break;
		}
	}
}

void rom_loader::apply_fill(rom_entry const &entry)
{
	// Summed in 64 bits, so a large offset and length cannot wrap round and pass the test.
	u64 const end = u64(entry.offset()) + u64(entry.length());
	if (end > m_region->bytes())
		throw emu_fatalerror("Error in RomModule definition: FILL out of memory region space\n");
	if (entry.length() == 0)
		throw emu_fatalerror("Error in RomModule definition: FILL has an invalid length\n");

	// With a skip, the length is the span covered and not the number of bytes written: length 8
	// and skip 1 set the bytes at 0, 2, 4 and 6.
	u8 const value = u8(parse_c_integer(entry.hashdata()));
	u8 *const base = m_region->base() + entry.offset();
	u32 const skip = rom_skip_of(entry.flags());
	if (skip == 0)
		std::fill_n(base, entry.length(), value);
	else
		for (u64 position = 0; position < entry.length(); position += skip + 1)
			base[position] = value;
}

void rom_loader::apply_copy(rom_entry const &entry)
{
	// Copies between regions while loading is still going on, so the source must have been
	// allocated earlier in the walk; otherwise it is taken as an invalid region. Its name is
	// looked up from the root device. Both ends are checked in 64 bits before any byte moves.
	u64 const count = entry.length();
	if (u64(entry.offset()) + count > m_region->bytes())
		throw emu_fatalerror("Error in RomModule definition: COPY out of target memory region space\n");
	if (count == 0)
		throw emu_fatalerror("Error in RomModule definition: COPY has an invalid length\n");
	memory_region *const source = m_machine.root_device().find_memory_region(entry.name());
	if (!source)
		throw emu_fatalerror("Error in RomModule definition: COPY from an invalid region\n");
	u64 const srcoffset = parse_c_integer(entry.hashdata());
	if (srcoffset + count > source->bytes())
		throw emu_fatalerror("Error in RomModule definition: COPY out of source memory region space\n");
	std::copy_n(source->base() + srcoffset, count, m_region->base() + entry.offset());
}

void rom_loader::apply_device_width(std::string const &tag, u8 &width, int &endianness)
{
	// Leaves width and byte order alone unless a device with exactly this tag has a configured
	// first address space. The region then matches the bus of the device that reads it.
	device_t *const device = m_machine.root_device().subdevice(tag);
	device_memory_interface *const memory = device ? dynamic_cast<device_memory_interface *>(device) : nullptr;
	if (!memory || (memory->max_space_count() < 1))
		return;
	address_space_settings const *const config = memory->space_config(0);
	if (!config)
		return;

	endianness = (config->endianness() == ENDIANNESS_LITTLE) ? ENDIANNESS_LITTLE : ENDIANNESS_BIG;
	int const bits = config->data_width();
	// Rounds the bus up to a whole power of two in bytes: 8 bits give 1, 16 give 2, 24 give 4, and
	// anything above 32 gives 8.
	width = (bits <= 8) ? 1 : (bits <= 16) ? 2 : (bits <= 32) ? 4 : 8;
}

// Brings a loaded region to its final form in place, so it may run only once for each load: a
// second run would undo both the inversion and the swap. A null region, as for a tag with no
// memory behind it, is passed over.
void rom_loader::post_process_region(memory_region *region, bool invert)
{
	if (!region)
		return;
	u8 *const base = region->base();
	u32 const length = region->bytes();
	if (invert)
		for (u32 i = 0; i < length; ++i)
			base[i] ^= 0xff;

	u32 const width = region->bytewidth();
	// Reverses each unit of a big-endian region, so with width 2 the bytes 12 34 become 34 12. An
	// incomplete unit at the end is left alone, and the 64-bit index cannot wrap.
	if ((width > 1) && region->big_endian())
		for (u64 i = 0; i + width <= length; i += width)
			std::reverse(base + i, base + i + width);
}


//**************************************************************************
//  FILES
//**************************************************************************

std::unique_ptr<emu_file> rom_loader::open_rom_file(search_paths const &paths, rom_entry const *entry, std::vector<std::string> &tried, bool from_list, std::error_condition &openerr)
{
	// Tries each group of set names in turn and gives the first file that opens, or null with the
	// reason in openerr. Starting from "not found" lets a later, more telling error replace it.
	// After a failure, tried holds the names of all the groups, for the report.
	openerr = std::errc::no_such_file_or_directory;
	// The largest pass, not the first entry's length, as continue entries read further into the
	// same file.
	u32 const expected = rom_file_total_length(entry);
	tried.clear();
	show_progress(entry->name().c_str(), from_list);

	rom_hash_set hashes;
	hashes.parse_internal_text(entry->hashdata());
	bool const has_crc = hashes.has_crc();

	// a name from a list that would reach outside its set's folder is never
	// looked for: the file counts as not found
	std::string const &name = entry->name();
	bool const unsafe = from_list && ((name.find('/') != std::string::npos) || (name == ".") || (name == ".."));

	std::unique_ptr<emu_file> result;
	for (std::vector<std::string> const &names : paths)
	{
		if (unsafe)
		{
			// The names are still recorded as tried, so the report reads like that of any other
			// missing file.
			tried.insert(tried.end(), names.begin(), names.end());
			continue;
		}
		std::error_condition err;
		result = open_rom_file_in_sets(names, tried, has_crc, hashes.crc(), entry->name(), expected, err);
		if (result)
		{
			openerr.clear();
			break;
		}
		// a file that is there but cannot be opened says more than one that
		// is not there
		if (openerr == std::errc::no_such_file_or_directory)
			openerr = err;
	}

	// Counted whether or not the file was found, so that the progress still reaches its end when
	// files are missing.
	++m_romsloaded;
	m_romsloadedsize += expected;
	return result;
}

std::unique_ptr<emu_file> rom_loader::open_rom_file_in_sets(std::vector<std::string> const &names, std::vector<std::string> &tried, bool has_crc, u32 crc, std::string const &name, u32 expected, std::error_condition &openerr)
{
	// Recorded before opening, since the list is wanted most when the open fails.
	tried.insert(tried.end(), names.begin(), names.end());

	char const *const rompath = m_machine.options().rom_path();
	auto file = std::make_unique<emu_file>(OPEN_FLAG_FOR_READ, emu_file::no_search_paths());
	file->add_search_paths(std::string_view(rompath ? rompath : ""), names, OPEN_FLAG_FOR_READ);
	file->set_media_path_count(1);
	// an archive entry longer than the ROM is never decompressed
	file->set_archive_entry_limit(expected);
	// When the definition has a CRC it is passed along with the name; a definition without one can
	// only go by name.
	openerr = has_crc ? file->open_with_crc(name, crc) : file->open(name);
	if (openerr)
		return nullptr;
	return file;
}

namespace {

// Stores one chunk of file bytes into the region, group after group: each
// group's bytes in order (or reversed), then the skipped bytes passed over.
// A group of the chunk's end may be cut short; base is where the next group
// starts.  Group 0 means the group size given at run time.
template <u32 Group, bool Reverse, bool Masked>
u8 *store_groups(u8 *base, u8 const *data, u32 left, u32 rtgroup, u32 step, u8 mask, u32 shift)
{
	// With a group size fixed at compile time the inner loop has a constant length; only the odd
	// sizes use the run-time value.
	u32 const group = Group ? Group : rtgroup;
	auto const store = [=] (u8 &target, u8 value)
	{
		// Only the masked bits change, so several files can share a byte: with mask 0xf0 and shift
		// 4, storing 0x0a over 0x03 gives 0xa3.
		if constexpr (Masked)
			target = u8((target & ~mask) | ((u32(value) << shift) & mask));
		else
			target = value;
	};
	// step is the group plus the skip, so groups of 1 with a skip of 1 land on 0, 2, 4 and so on,
	// leaving the bytes between for another file.
	for ( ; left >= group; left -= group, data += group, base += step)
		for (u32 j = 0; j < group; ++j)
			store(Reverse ? base[group - 1 - j] : base[j], data[j]);
	if (left)
	{
		// A reversed short group still counts down from the top of its full group: one byte left
		// of a group of 2 goes to base[1]. The bounds check in read_file_into_region therefore
		// counts the last group as whole.
		for (u32 j = 0; j < left; ++j)
			store(Reverse ? base[group - 1 - j] : base[j], data[j]);
		base += step;
	}
	return base;
}

template <bool Reverse, bool Masked>
u8 *store_chunk(u8 *base, u8 const *data, u32 left, u32 group, u32 step, u8 mask, u32 shift)
{
	// Turns the run-time group size into a template argument for the common sizes. Reversing a
	// single byte changes nothing, so group 1 has no reversed form.
	switch (group)
	{
	case 1: return store_groups<1, false, Masked>(base, data, left, group, step, mask, shift);
	case 2: return store_groups<2, Reverse, Masked>(base, data, left, group, step, mask, shift);
	case 4: return store_groups<4, Reverse, Masked>(base, data, left, group, step, mask, shift);
	default: return store_groups<0, Reverse, Masked>(base, data, left, group, step, mask, shift);
	}
}

} // anonymous namespace

// Reads one entry's bytes into m_region in the layout its flags describe. With a null file the
// place is still filled, by random bytes or, in an erased region, by the erase value on the direct
// path and zeros on the buffered one. Bounds are checked before anything is written, file or not,
// so a bad definition shows even when the file is missing.
u32 rom_loader::read_file_into_region(emu_file *file, rom_entry const *region, rom_entry const &entry, file_hasher *hasher)
{
	u32 const flags = entry.flags();
	u32 const shift = rom_bitshift_of(flags);
	// The bits of each target byte that the file supplies: a width of 4 with shift 4 gives 15 << 4
	// = 0xf0, and the default width of 8 without a shift gives 0xff, meaning no masking.
	u32 const datamask = ((1U << rom_bitwidth_of(flags)) - 1) << shift;
	u32 const count = entry.length();
	u32 const group = rom_groupsize_of(flags);
	u32 const skip = rom_skip_of(flags);
	bool const reverse = (flags & ROM_REVERSE) != 0;
	// Rounded up, so 5 bytes in groups of 2 take 3 groups.
	u64 const groups = (u64(count) + group - 1) / group;
	bool const erase = (region->flags() & ROMREGION_ERASE) != 0;

	if (count % group)
		osd_print_warning("Warning in RomModule definition: %s length not an even multiple of group size\n", entry.name());

	// the whole span written, in 64 bits so that no offset wraps past the end
	u64 const span = u64(entry.offset()) + (groups ? (u64(skip) * (groups - 1) + u64(group) * groups) : 0);
	// The skip after the last group is not part of the span: 4 bytes in groups of 1 with a skip of
	// 1 need 4 + 3 = 7 bytes. Two interleaved files can thus fill a region exactly to its end.
	if (span > m_region->bytes())
		throw emu_fatalerror("Error in RomModule definition: %s out of memory region space\n", entry.name());
	if (count == 0)
		throw emu_fatalerror("Error in RomModule definition: %s has an invalid length\n", entry.name());

	u8 *base = m_region->base() + entry.offset();
	// Every read of the entry goes through here, so that the hasher misses nothing; it may be
	// called only when there is a file.
	auto const read = [file, hasher] (void *buffer, u32 length)
	{
		return hasher ? hasher->read(*file, buffer, length) : file->read(buffer, length);
	};

	// straight into the region
	if ((datamask == 0xff) && (skip == 0) && ((group == 1) || !reverse))
	{
		// Without a skip or reversal the groups lie end to end, so the group size no longer
		// matters and one read does it all. A short file leaves the rest of the range as it was.
		if (file)
			return read(base, count);
		if (!erase)
			for (u32 i = 0; i < count; ++i)
				base[i] = u8(m_machine.random_number());
		return count;
	}

	// through a buffer of whole groups, chunk by chunk; without a file an
	// erased region's buffer keeps its zeros
	u32 const buffersize = std::min(count, std::max(LOAD_BUFFER_SIZE / group, u32(1)) * group);
	// Whole groups keep the chunks aligned: with groups of 3 the limit is 87381 * 3 = 262143
	// bytes. Only the last chunk can then end inside a group, which store_groups allows for.
	std::vector<u8> buffer(buffersize, 0);
	u32 const step = skip + group;
	u32 remaining = count;
	bool const masked = datamask != 0xff;

	while (remaining)
	{
		u32 const bytes = std::min(remaining, buffersize);
		if (file)
		{
			// A short read drops its chunk and ends the entry, while chunks already stored stay.
			// The caller does not look at the 0; the length and hash check that follows the first
			// pass reports a file that is too short.
			if (read(buffer.data(), bytes) < bytes)
				return 0;
		}
		else if (!erase)
		{
			for (u32 i = 0; i < bytes; ++i)
				buffer[i] = u8(m_machine.random_number());
		}
		remaining -= bytes;

		// The choice of variant is made once for each chunk, not for each byte. base comes back
		// advanced past the chunk's groups and their skips, ready for the next one.
		if (masked)
			base = reverse
					? store_chunk<true, true>(base, buffer.data(), bytes, group, step, u8(datamask), shift)
					: store_chunk<false, true>(base, buffer.data(), bytes, group, step, u8(datamask), shift);
		else
			base = reverse
					? store_chunk<true, false>(base, buffer.data(), bytes, group, step, u8(datamask), shift)
					: store_chunk<false, false>(base, buffer.data(), bytes, group, step, u8(datamask), shift);
	}
	return entry.length();
}


//**************************************************************************
//  VERIFICATION AND REPORT
//**************************************************************************

void rom_loader::check_length_and_hashes(emu_file *file, std::string const &name, u64 explength, rom_hash_set const &hashes, rom_hash_set const *read_hashes)
{
	// A missing file has already been reported by report_missing_file, or belongs to a BIOS that
	// was not chosen.
	if (!file)
		return;

	u64 const actual = file->size();
	// A wrong length is only a warning, and the hashes are still compared, so one file can give
	// both messages.
	if (actual != explength)
	{
		m_errorstring.append(util::string_format("%s WRONG LENGTH (expected: %08x found: %08x)\n", name, explength, actual));
		++m_warnings;
	}

	if (hashes.no_dump())
	{
		// There are no good hashes to compare with, so the check ends here and the file counts as
		// known bad, which does not stop the machine.
		m_errorstring.append(util::string_format("%s NO GOOD DUMP KNOWN\n", name));
		++m_knownbad;
		return;
	}

	// the hashes computed while the file was read, when they cover it
	rom_hash_set found = read_hashes ? *read_hashes : file->file_hashes(hashes.hash_types_text());
	// Both sides hold the same hash types at this point, since the found ones were computed from
	// the list of expected ones.
	if (!(hashes == found))
	{
		// The message shows both hashes, so a definition with only one of them costs a further
		// computation, but only on a mismatch.
		if (found.hash_types_text() != "RS")
			found = file->file_hashes("RS");
		m_errorstring.append(util::string_format("%s WRONG CHECKSUMS:\n", name));
		print_hash_mismatch(hashes, found);
		++m_warnings;
	}
	else if (hashes.bad_dump())
	{
		// The file matches its definition, but the definition itself says the dump is bad.
		m_errorstring.append(util::string_format("%s ROM NEEDS REDUMP\n", name));
		++m_knownbad;
	}
}

void rom_loader::print_hash_mismatch(rom_hash_set const &expected, rom_hash_set const &found)
{
	m_errorstring.append(util::string_format("    EXPECTED: %s\n", expected.as_macro_text()));
	m_errorstring.append(util::string_format("       FOUND: %s\n", found.as_macro_text()));
}

// Writes the message for a file or disk and decides how much it matters. Optional ones count as
// warnings and ones with no good dump as known bad; the rest count as errors, which make
// report_results stop the machine. A disk comes with chderr set, which also adds ".chd" to its
// name.
void rom_loader::report_missing_file(rom_entry const *entry, std::vector<std::string> const &tried, std::error_condition chderr, std::error_condition openerr)
{
	std::string triedtext;
	if (!tried.empty())
	{
		triedtext = " (tried in";
		for (std::string const &name : tried)
			triedtext.append(" ").append(name);
		triedtext.append(")");
	}

	std::string name = entry->name();
	if (chderr)
		name.append(".chd");

	// The image was found but could not be used. Its message is written here, so the "not found"
	// texts below are left out, while the counting still takes place.
	bool const is_chd_error = chderr && (chderr != std::errc::no_such_file_or_directory);
	if (is_chd_error)
		m_errorstring.append(util::string_format("%s CHD ERROR: %s\n", name, chderr.message()));

	// a file that is there but could not be opened (no descriptor left, no
	// permission) is said with its reason, not as missing
	if (openerr && (openerr != std::errc::no_such_file_or_directory))
	{
		m_errorstring.append(util::string_format("%s CANNOT BE OPENED: %s%s\n", name, osd_error_text(openerr), triedtext));
		if (entry->flags() & ROM_OPTIONAL)
		{
			++m_warnings;
		}
		else
		{
			// m_unopened counts a part of m_errors and lets the final message tell missing files
			// from unreadable ones.
			++m_errors;
			++m_unopened;
		}
		return;
	}

	rom_hash_set hashes;
	hashes.parse_internal_text(entry->hashdata());
	if (entry->flags() & ROM_OPTIONAL)
	{
		if (!is_chd_error)
			m_errorstring.append(util::string_format("OPTIONAL %s NOT FOUND%s\n", name, triedtext));
		++m_warnings;
	}
	else if (hashes.no_dump())
	{
		if (!is_chd_error)
			m_errorstring.append(util::string_format("%s NOT FOUND (NO GOOD DUMP KNOWN)%s\n", name, triedtext));
		++m_knownbad;
	}
	else
	{
		if (!is_chd_error)
			m_errorstring.append(util::string_format("%s NOT FOUND%s\n", name, triedtext));
		++m_errors;
	}
}

// The text for a progress step; a null name asks for the closing one. The product is 64-bit, and
// 32768 of 131072 bytes give 25%.
std::string rom_loader::progress_text(char const *name, bool from_list, u64 loaded, u64 total)
{
	if (!name)
		return "Loading Complete";
	// nothing to load counts as nothing done yet
	u64 const percent = total ? (loaded * 100 / total) : 0;
	return util::string_format("%s (%d%%)", from_list ? "Loading Software" : "Loading Machine", u32(percent));
}

void rom_loader::show_progress(char const *name, bool from_list)
{
	// the user interface redraws the progress at most four times a second;
	// the closing text is always drawn
	std::string const text = progress_text(name, from_list, m_romsloadedsize, m_romstotalsize);
	osd_print_verbose("%s\n", text);
	// There may be no user interface, in which case only the verbose log shows the progress.
	if (ui_manager *const ui = m_machine.ui())
		ui->show_startup_text(text, name == nullptr);
}

void rom_loader::report_results(bool from_list)
{
	// Runs after all loading, as the single place where missing files end the run: any error
	// throws, while warnings and known bad dumps are printed and the machine goes on.
	show_progress(nullptr, from_list);

	if (m_errors)
	{
		// where the files were looked for, so that the user knows where to
		// put them
		char const *const rompath = m_machine.options().rom_path();
		std::string folders;
		search_path_iterator paths(rompath ? rompath : "");
		for (std::string folder; paths.next(folder); )
		{
			std::error_code ec;
			// An empty folder means the current one. The error_code form does not throw over a
			// folder that cannot be resolved; the text from the option is shown instead.
			std::filesystem::path const absolute = std::filesystem::absolute(folder.empty() ? std::string(".") : folder, ec);
			if (!folders.empty())
				folders.append(", ");
			folders.append(ec ? folder : absolute.lexically_normal().string());
		}
		m_errorstring.append(util::string_format("Files were looked for along \"rompath\" (%s): in <folder>/<set>/, in <folder>/<set>.zip or .7z, and in <folder>.zip or .7z as <set>/<file>; the section \"ROMs\" of README.md says which files go there\n", folders));
		osd_print_error("%s", m_errorstring);
		// Of 3 errors, 3 unopened give the first message, 1 or 2 the mixed one, and 0 the plain
		// "missing" one.
		if (m_unopened == m_errors)
			throw emu_fatalerror(EXIT_MISSING_FILES, "Required files could not be opened, the machine cannot be run.");
		if (m_unopened)
			throw emu_fatalerror(EXIT_MISSING_FILES, "Required files are missing or could not be opened, the machine cannot be run.");
		throw emu_fatalerror(EXIT_MISSING_FILES, "Required files are missing, the machine cannot be run.");
	}
	if (m_warnings || m_knownbad)
	{
		m_errorstring.append("WARNING: the machine might not run correctly.");
		osd_print_warning("%s\n", m_errorstring);
	}
}


//**************************************************************************
//  DISKS
//**************************************************************************

rom_loader::parent_generator rom_loader::parent_system_entries(game_driver const &system)
{
	struct state
	{
		game_driver const *current;
		std::vector<rom_entry> entries;
		bool done = false;
	};
	auto walk = std::make_shared<state>();
	walk->current = &system;
	// Each call moves one parent up and gives that system's entries; the starting system is not
	// among them. The list is owned by the shared state and replaced by the next call, so a
	// pointer into it must not be kept across calls.
	return [walk] () -> rom_entry const *
	{
		if (walk->done)
			return nullptr;
		int const index = system_list::find_index(walk->current->parent);
		if (index < 0)
		{
			walk->done = true;
			return nullptr;
		}
		walk->current = &system_list::driver(index);
		walk->entries = build_rom_entry_list(walk->current->rom);
		return walk->entries.data();
	};
}

rom_loader::parent_generator rom_loader::no_parent_entries()
{
	return [] () -> rom_entry const * { return nullptr; };
}

void rom_loader::load_chd_entries(search_paths const &paths, std::string const &regiontag, rom_entry const *first, parent_generator const &parents)
{
	// Loading a region again replaces its disks. Pointers that disk_handle gave for this region
	// are no longer valid after this.
	std::erase_if(m_chd_list, [&regiontag] (std::unique_ptr<loaded_disk> const &disk) { return disk->region == regiontag; });

	for (rom_entry const *entry = first; !entry->is_region() && !entry->is_end() && !entry->is_parameter(); ++entry)
	{
		if (!entry->is_file())
			continue;

		// Held by pointer so that the disk keeps its address while m_chd_list grows, as
		// disk_handle gives out pointers into it.
		auto disk = std::make_unique<loaded_disk>();
		disk->region = regiontag;
		std::string const filename = entry->name() + ".chd";

		std::error_condition err = find_disk_image(m_machine.options(), paths, entry, disk->origchd, parents);
		if (err)
		{
			std::vector<std::string> tried;
			for (auto const &names : paths)
				tried.insert(tried.end(), names.begin(), names.end());
			// The error is passed on, so that an image that is there but unusable is reported with
			// its reason and not as missing.
			report_missing_file(entry, tried, err);
			continue;
		}

		rom_hash_set hashes;
		hashes.parse_internal_text(entry->hashdata());
		rom_hash_set found;
		// Compared by the SHA-1 recorded in the image's header; the data itself is not read
		// through.
		found.parse_internal_text("S" + disk->origchd.header_sha1().to_text());
		if (hashes == found)
		{
			if (hashes.bad_dump())
			{
				m_errorstring.append(util::string_format("%s CHD NEEDS REDUMP\n", filename));
				++m_knownbad;
			}
		}
		else
		{
			m_errorstring.append(util::string_format("%s WRONG CHECKSUMS:\n", filename));
			print_hash_mismatch(hashes, found);
			// A mismatch is only a warning: the disk goes on to be opened and listed like any
			// other.
			++m_warnings;
		}

		if (!(entry->flags() & ROM_READONLY))
		{
			err = open_chd_diff(m_machine.options(), entry, disk->origchd, disk->diffchd);
			if (err)
			{
				// A disk meant to be writable is of no use without its difference file, so this is
				// an error, and the disk is not added to the list.
				m_errorstring.append(util::string_format("%s DIFF CHD ERROR: %s\n", filename, err.message()));
				++m_errors;
				continue;
			}
		}

		m_chd_list.push_back(std::move(disk));
	}
}

// Looks for an image under the entry's own name first, then under the names that parent
// definitions give to a disk with the same hashes. It stops at the first image that opens.
// Otherwise it returns the last error met on an image that was found, or "not found" when there
// was none.
std::error_condition rom_loader::find_disk_image(emu_options &options, search_paths const &paths, rom_entry const *entry, chd_file &image, parent_generator parents)
{
	rom_hash_set wanted;
	wanted.parse_internal_text(entry->hashdata());

	std::error_condition result(std::errc::no_such_file_or_directory);
	std::set<std::string> tried;
	rom_entry const *candidate = entry;

	// where the walk over the parents' definitions stands
	rom_entry const *parent_entries = nullptr;
	rom_entry const *position = nullptr;

	while (result && candidate)
	{
		std::string const filename = candidate->name() + ".chd";
		std::string const &base = candidate->name();
		bool const unsafe = (base.find('/') != std::string::npos) || (base == ".") || (base == "..");
		// Parents often repeat a disk under the same name; the set keeps such a name from being
		// searched for twice.
		if (!unsafe && tried.insert(filename).second)
		{
			for (std::vector<std::string> const &names : paths)
			{
				char const *const rompath = options.rom_path();
				emu_file file(OPEN_FLAG_FOR_READ, emu_file::no_search_paths());
				file.add_search_paths(std::string_view(rompath ? rompath : ""), names, OPEN_FLAG_FOR_READ);
				file.set_media_path_count(1);
				if (!file.open(filename))
				{
					// The emu_file serves only to find the path; it is closed before the image is
					// opened by that path.
					std::string const fullpath = file.fullpath();
					file.close();
					result = image.open_file(fullpath, false, nullptr);
					// an image that reads through to a parent image it cannot
					// find is of no use: its unstored hunks cannot be read
					if (!result && image.parent_missing())
					{
						image.close_file();
						result = make_chd_error(chd_error::REQUIRES_PARENT);
					}
					// The first group of folders that holds the name decides. If that image fails,
					// the search goes on with the parents' names and not with the remaining
					// groups.
					break;
				}
			}
		}
		if (!result)
			break;

		// the next file entry of a parent's disk regions with the same hashes
		candidate = nullptr;
		while (!candidate)
		{
			if (!position)
			{
				parent_entries = parents ? parents() : nullptr;
				// No more parents: candidate stays null, which also ends the outer loop.
				if (!parent_entries)
					break;
				position = first_rom_region(parent_entries);
				if (!position)
					continue;
			}
			else
			{
				++position;
			}
			if (position->is_end())
			{
				// This definition is used up, and a null position makes the next turn ask for the
				// next parent's list.
				position = nullptr;
				continue;
			}
			if (position->is_file())
			{
				// only files of disk regions: find the region this one is in
				rom_entry const *region = position;
				// Cannot run off the front, because position started at a region entry and has
				// only moved forward.
				while (!region->is_region())
					--region;
				rom_hash_set hashes;
				hashes.parse_internal_text(position->hashdata());
				if ((region->flags() & ROMREGION_DATATYPEDISK) && (hashes == wanted))
					candidate = position;
			}
		}
	}
	return result;
}

// Opens the entry's difference file for writing, or creates it when it cannot be opened. The
// source must stay open as long as diff is used, since data not written to diff is read from it.
std::error_condition rom_loader::open_chd_diff(emu_options &options, rom_entry const *entry, chd_file &source, chd_file &diff)
{
	// a name that would reach outside the folder is refused
	std::string const &base = entry->name();
	if ((base.find('/') != std::string::npos) || (base == ".") || (base == ".."))
		return std::errc::invalid_argument;

	// A difference file finds its image again by the image's SHA-1; an
	// image that records none would give a difference file that no later
	// start could open with it, stranding what was written to it.
	if (source.header_sha1() == sha1_digest{ })
		return make_chd_error(chd_error::INVALID_PARENT);

	std::string const filename = base + ".dif";
	char const *const folder = options.diff_directory();
	emu_file file(folder ? folder : "", OPEN_FLAG_FOR_READ | OPEN_FLAG_FOR_WRITE);
	if (!file.open(filename))
	{
		std::string const fullpath = file.fullpath();
		file.close();
		return diff.open_file(fullpath, true, &source);
	}

	// The second open creates the file and any folders needed, which settles the full path; the
	// image is then created at that path.
	file.set_open_flags(OPEN_FLAG_FOR_READ | OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS);
	if (file.open(filename))
		return std::errc::no_such_file_or_directory;
	std::string const fullpath = file.fullpath();
	file.close();

	chd_file::codec_tags const compression{ 0, 0, 0, 0 };
	// The same total size and hunk size as the source, so that each hunk of the difference file
	// stands for the hunk of the same number in the source.
	std::error_condition const err = diff.create_file(fullpath, source.logical_bytes(), source.hunk_bytes(), compression, source);
	if (err)
		return err;
	// The metadata goes along too, so that a reader of the difference file finds the same
	// description of the disk; a failure here counts as a failure of the whole call.
	return diff.copy_metadata_from(source);
}

std::error_condition rom_loader::open_disk_image_for_device(emu_options &options, device_t &device, rom_entry const *entry, chd_file &image)
{
	// Only a driver device has parent systems to fall back on; other devices search under their
	// own entry's name alone.
	driver_device const *const driver = dynamic_cast<driver_device const *>(&device);
	return find_disk_image(options, search_paths{ device.rom_search_paths() }, entry, image, driver ? parent_system_entries(driver->system()) : no_parent_entries());
}


//**************************************************************************
//  SOFTWARE PARTS
//**************************************************************************

rom_software_list_loader const &rom_software_list_loader::instance()
{
	// Built at the first call and shared from then on.
	static rom_software_list_loader const loader;
	return loader;
}

bool rom_software_list_loader::load_part(device_image_interface &image, software_list_device &swlist, std::string_view item_name, rom_entry const *first) const
{
	// There is no failure value: a part whose required files are missing leaves through the
	// exception from report_results.
	image.device().machine().rom_load().load_software_part(image.device(), swlist, item_name, first);
	return true;
}

// Gives the folders in order of preference: all those under the list's name, then the bare names.
// An item "b" with parent "a" in list "l" gives l/b, l/a, b, a. The chain, when asked for, holds
// the item and its parents in the same order.
std::vector<std::string> rom_loader::software_search_path(software_list_device &swlist, software_item const &item, std::vector<software_item const *> *chain)
{
	// the item and its parents, until a parent is missing or repeats
	std::vector<software_item const *> items;
	for (software_item const *current = &item; current; )
	{
		// Parents that name each other in a circle would otherwise keep this loop going forever.
		if (std::find(items.begin(), items.end(), current) != items.end())
			break;
		items.push_back(current);
		current = current->parent_name().empty() ? nullptr : swlist.find_item(current->parent_name());
	}

	std::vector<std::string> result;
	for (software_item const *each : items)
		result.push_back(swlist.list_name() + "/" + each->short_name());
	for (software_item const *each : items)
		result.push_back(each->short_name());
	if (chain)
		*chain = std::move(items);
	return result;
}

rom_loader::parent_generator rom_loader::software_part_entries(std::vector<software_item const *> chain)
{
	struct state
	{
		std::vector<software_item const *> items;
		std::size_t item = 0;
		std::list<software_part_info>::const_iterator part;
		bool started = false;
	};
	auto walk = std::make_shared<state>();
	walk->items = std::move(chain);
	return [walk] () -> rom_entry const *
	{
		while (walk->item < walk->items.size())
		{
			// Gives the entry lists of the item's parts and then those of its parents' parts, one
			// for each call, passing over parts without entries. The items must outlive the
			// generator, which holds only pointers to them.
			std::list<software_part_info> const &parts = walk->items[walk->item]->parts();
			if (!walk->started)
			{
				// The iterator belongs to one item's list, so it is set anew for each item;
				// started is cleared again when the item is done.
				walk->part = parts.begin();
				walk->started = true;
			}
			if (walk->part != parts.end())
			{
				software_part_info const &part = *walk->part++;
				if (!part.rom_entries().empty())
					return part.rom_entries().data();
				continue;
			}
			++walk->item;
			walk->started = false;
		}
		return nullptr;
	};
}

std::error_condition rom_loader::open_disk_image_for_software(emu_options &options, software_list_device &swlist, software_item const &item, rom_entry const *entry, chd_file &image)
{
	std::vector<software_item const *> chain;
	std::vector<std::string> names = software_search_path(swlist, item, &chain);
	// The list's own folder comes last, for images kept there without a folder for each item.
	names.push_back(swlist.list_name());
	return find_disk_image(options, search_paths{ names }, entry, image, software_part_entries(std::move(chain)));
}

// Loads one part of a software item into regions below the device, while the machine's own regions
// stay. The texts and progress sums start afresh, so the report speaks of this part only.
void rom_loader::load_software_part(device_t &device, software_list_device &swlist, std::string_view swname, rom_entry const *start_region)
{
	m_errorstring.clear();
	m_softwarningstring.clear();
	m_romstotal = 0;
	m_romstotalsize = 0;
	m_romsloadedsize = 0;

	std::vector<std::string> swnames;
	std::vector<software_item const *> chain;
	software_item const *const item = swlist.find_item(swname);
	if (item)
	{
		// Full support gives null, and so no message.
		char const *const level = (item->support() == software_support::partial) ? "partial" : (item->support() == software_support::no) ? "preliminary" : nullptr;
		if (level)
		{
			m_errorstring.append(util::string_format("WARNING: support for software %s (in list %s) is only %s\n", std::string(swname), swlist.list_name(), level));
			m_softwarningstring.append(util::string_format("Support for software %s (in list %s) is only %s\n", std::string(swname), swlist.list_name(), level));
		}
		swnames = software_search_path(swlist, *item, &chain);
	}
	else
	{
		// For a name the list does not know there are no parents to follow, so only its own two
		// folders are tried.
		swnames.push_back(swlist.list_name() + "/" + std::string(swname));
		swnames.push_back(std::string(swname));
	}

	std::vector<std::string> const disknames{ swlist.list_name() };
	std::vector<std::string> ownernames;
	// The search paths of the list's owner are the last group tried, after the item's own folders.
	if (device_t const *const owner = swlist.owner())
		ownernames = owner->rom_search_paths();

	if (!start_region)
	{
		// Without entries there is nothing to load, but the closing progress text is still shown.
		report_results(true);
		return;
	}

	for (rom_entry const *region = start_region; region; region = next_rom_region(region))
	{
		std::string const regiontag = device.expand_subtag(region->name());
		u32 const flags = region->flags();
		if (!(flags & ROMREGION_DATATYPEDISK))
		{
			u8 width = u8(romregion_width_bytes(flags));
			int endianness = (flags & ROMREGION_BE) ? ENDIANNESS_BIG : ENDIANNESS_LITTLE;
			apply_device_width(regiontag, width, endianness);
			// A part loaded before may have left a region with this tag; it has to go before the
			// new one is allocated, as its size or width may differ.
			if (m_machine.memory().region(regiontag))
				m_machine.memory().region_free(regiontag);

			m_region = m_machine.memory().region_alloc(regiontag, region->length(), width, endianness);
			if (flags & ROMREGION_ERASE)
				std::fill_n(m_region->base(), m_region->bytes(), romregion_erase_byte(flags));
			else if (m_region->bytes() <= CLEAR_LIMIT)
				std::fill_n(m_region->base(), m_region->bytes(), u8(0));

			for (rom_entry const *file = first_rom_file(region); file; file = next_rom_file(file))
			{
				// Counted region by region, just before loading, so the percentage covers the
				// regions reached so far and can drop when the next one begins.
				++m_romstotal;
				m_romstotalsize += rom_file_total_length(file);
			}

			search_paths paths{ swnames };
			if (!ownernames.empty())
				paths.push_back(ownernames);
			// BIOS number 0 loads only the entries not tied to a BIOS; the last argument marks the
			// names as coming from a list.
			load_region_entries(paths, 0, region, region + 1, true);
		}
		else
		{
			search_paths paths{ swnames, disknames };
			if (!ownernames.empty())
				paths.push_back(ownernames);
			load_chd_entries(paths, regiontag, region + 1, item ? software_part_entries(chain) : no_parent_entries());
		}
	}

	// Done only after all regions are loaded, as at machine start, so that copy entries between
	// them see the bytes as read.
	for (rom_entry const *region = start_region; region; region = next_rom_region(region))
		post_process_region(device.find_memory_region(region->name()), (region->flags() & ROMREGION_INVERT) != 0);

	report_results(true);
}
