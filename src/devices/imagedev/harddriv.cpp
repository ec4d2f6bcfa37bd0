// Hard-disk image device: mounting CHDs (writeable, or read-only through a
// difference file), raw images with 2MG and HDI headers, and the creation of
// empty CHDs of a chosen geometry.

#include "imagedev/harddriv.h"

#include "emucore.h"
#include "media/fileio.h"
#include "media/romload.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"

#include "byteorder.h"
#include "chd.h"
#include "corefile.h"
#include "harddisk.h"
#include "osdprint.h"
#include "strformat.h"

#include <cstring>

DEFINE_DEVICE_TYPE(HARDDISK, harddisk_image_device, "harddisk_image", "Harddisk")

namespace {

constexpr image_option_guide::entry HARD_DISK_OPTIONS[] = {
	{ image_option_guide::kind::INTEGER, 'C', "cylinders", "Cylinders" },
	{ image_option_guide::kind::INTEGER, 'H', "heads", "Heads" },
	{ image_option_guide::kind::INTEGER, 'S', "sectors", "Sectors" },
	{ image_option_guide::kind::INTEGER, 'L', "sectorlength", "Sector Bytes" },
	{ image_option_guide::kind::INTEGER, 'K', "hunksize", "Hunk Bytes" } };

} // anonymous namespace

image_option_guide const hard_disk_option_guide(HARD_DISK_OPTIONS);

namespace {

constexpr char HARD_DISK_OPTION_SPEC[] = "C1-[512]-1024;H1/2/[4]/8;S1-[16]-64;L128/256/[512]/1024;K512/1024/2048/[4096]";

// the defaults of the creation options, for values the caller left out
constexpr int DEFAULT_CYLINDERS = 512;
constexpr int DEFAULT_HEADS = 4;
constexpr int DEFAULT_SECTORS = 16;
constexpr int DEFAULT_SECTOR_BYTES = 512;
constexpr int DEFAULT_HUNK_BYTES = 4096;

} // anonymous namespace


harddisk_image_base_device::harddisk_image_base_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, type, tag, owner, clock)
	, device_image_interface(mconfig, *this)
{
}


software_list_loader const &harddisk_image_base_device::software_loader() const
{
	return rom_software_list_loader::instance();
}

harddisk_image_device::harddisk_image_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: harddisk_image_base_device(mconfig, HARDDISK, tag, owner, clock)
{
}

harddisk_image_device::~harddisk_image_device()
{
}

void harddisk_image_device::on_config_complete()
{
	register_format("chd", "CHD Hard drive", supported_extensions(), HARD_DISK_OPTION_SPEC);
}

void harddisk_image_device::on_start()
{
	m_chd = nullptr;
	// a machine's built-in disk: the ROM loader opened it for a disk region
	// named like this device
	if (chd_file *const disk = machine().rom_load().disk_handle(tag()))
		m_hard_disk_handle = hard_disk_info::open(*disk);
}

void harddisk_image_device::on_stop()
{
	m_hard_disk_handle.reset();
}


//**************************************************************************
//  MOUNTING
//**************************************************************************

int harddisk_image_device::call_load()
{
	int result = load_image_file();
	if (m_device_image_load)
		result = m_device_image_load(*this);

	// a failed load closes the file without an unload: nothing may keep
	// pointing at it
	if (result)
	{
		m_hard_disk_handle.reset();
		close_chds();
		m_chd = nullptr;
	}
	return result;
}

void harddisk_image_device::call_unload()
{
	if (m_device_image_unload)
		m_device_image_unload(*this);

	m_hard_disk_handle.reset();
	if (m_chd)
		close_chds();
	m_chd = nullptr;
}

void harddisk_image_device::close_chds()
{
	// the difference file reads through its parent: it goes first
	if (m_diffchd)
		m_diffchd->close_file();
	if (m_origchd)
		m_origchd->close_file();
}

int harddisk_image_device::load_image_file()
{
	m_chd = nullptr;
	m_hard_disk_handle.reset();
	if (!m_origchd)
		m_origchd = std::make_unique<chd_file>();
	if (!m_diffchd)
		m_diffchd = std::make_unique<chd_file>();

	if (loaded_through_softlist())
	{
		// a software-list disk was opened by the ROM loader for the part's
		// disk region, which is named after this device
		m_chd = machine().rom_load().disk_handle(expand_subtag("harddriv"));
		if (!m_chd)
		{
			set_image_error(std::errc::no_such_file_or_directory);
			return 1;
		}
		return open_view();
	}

	if (!has_open_file())
		return 1;
	util::core_file &file = image_core_file();

	std::uint8_t header[64] = { };
	std::size_t actual = 0;
	std::uint64_t length = 0;
	if (file.seek(0, SEEK_SET) || file.read(header, sizeof(header), actual) || file.seek(0, SEEK_SET) || file.length(length))
	{
		set_image_error(std::errc::io_error);
		return 1;
	}

	if ((actual >= 8) && !std::memcmp(header, "VComprHD", 8))
	{
		std::error_condition err = make_chd_error(chd_error::FILE_NOT_WRITEABLE);

		// a file that can be written is used in place
		if (!is_readonly())
		{
			util::core_file::ptr proxy;
			err = util::core_file::open_forwarding(file, proxy);
			if (!err)
				err = m_origchd->open_on_stream(std::move(proxy), true);
			if (!err)
				m_chd = m_origchd.get();
		}

		// otherwise the base is only read, and writes go to a difference file
		if (!m_chd && (err == make_chd_error(chd_error::FILE_NOT_WRITEABLE)))
		{
			util::core_file::ptr proxy;
			err = util::core_file::open_forwarding(file, proxy);
			if (!err)
				err = m_origchd->open_on_stream(std::move(proxy), false);

			// a base without geometry cannot be used: no difference file
			// (whose map grows with the base's hunk count) is made for it
			if (!err && !hard_disk_info::open(*m_origchd))
				err = make_chd_error(chd_error::METADATA_NOT_FOUND);
			if (!err)
			{
				err = open_difference_file(basename_noext(), *m_origchd, *m_diffchd);
				if (!err)
					m_chd = m_diffchd.get();
			}
		}

		// a file with the signature is never taken for a raw image
		if (!m_chd)
		{
			close_chds();
			set_image_error(err);
			return 1;
		}
	}

	if (m_chd)
		return open_view();

	// a raw image, perhaps behind a header
	std::uint32_t dataoffset = 0;
	if ((actual >= 28) && !std::memcmp(header, "2IMG", 4))
	{
		dataoffset = util::get_u32le(header + 24);
		if (dataoffset > length)
		{
			set_image_error(make_error_condition(image_error::INVALIDIMAGE), "2MG data offset is past the end of the file");
			return 1;
		}
		osd_print_verbose("harddriv: detected 2MG, creator is %c%c%c%c, data at %08x\n", header[4], header[5], header[6], header[7], dataoffset);
	}
	else if (has_file_type("hdi") && (actual >= 16))
	{
		std::uint32_t const offset = util::get_u32le(header + 8);
		std::uint32_t const size = util::get_u32le(header + 12);
		if (offset > length)
		{
			set_image_error(make_error_condition(image_error::INVALIDIMAGE), "HDI data offset is past the end of the file");
			return 1;
		}
		if (size == (length - offset))
		{
			dataoffset = offset;
			osd_print_verbose("harddriv: detected Anex86 HDI, data at %08x\n", dataoffset);
		}
	}

	m_hard_disk_handle = hard_disk_info::open(file, dataoffset);
	if (!m_hard_disk_handle)
	{
		set_image_error(std::errc::io_error);
		return 1;
	}
	return 0;
}

int harddisk_image_device::open_view()
{
	// a CHD without geometry metadata cannot be used
	m_hard_disk_handle = hard_disk_info::open(*m_chd);
	if (!m_hard_disk_handle)
	{
		close_chds();
		m_chd = nullptr;
		set_image_error(make_chd_error(chd_error::METADATA_NOT_FOUND));
		return 1;
	}
	return 0;
}

std::error_condition harddisk_image_device::open_difference_file(std::string_view basename, chd_file &source, chd_file &diffchd)
{
	std::string const filename = std::string(basename) + ".dif";
	char const *const folder = machine().options().value_text("diff_directory");
	std::string const searchpath = folder ? folder : "";

	// an existing difference file is reopened over its base
	emu_file existing(searchpath, OPEN_FLAG_FOR_READ | OPEN_FLAG_FOR_WRITE);
	if (!existing.open(filename))
	{
		std::string const path = existing.fullpath();
		existing.close();
		return diffchd.open_file(path, true, &source);
	}

	// otherwise a new, empty one with the base's size, hunks and metadata
	emu_file created(searchpath, OPEN_FLAG_FOR_READ | OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS);
	if (!created.open(filename))
	{
		std::string const path = created.fullpath();
		created.close();
		std::error_condition err = diffchd.create_file(path, source.logical_bytes(), source.hunk_bytes(), chd_file::codec_tags{ }, source);
		if (!err)
			err = diffchd.copy_metadata_from(source);
		return err;
	}

	return std::errc::no_such_file_or_directory;
}


//**************************************************************************
//  CREATING
//**************************************************************************

int harddisk_image_device::call_create(int format_index, image_option_values const *options)
{
	if (!options)
		throw emu_fatalerror("harddisk_image_device::call_create: Expected create_args to not be nullptr");

	auto value = [options] (char letter, int fallback)
	{
		int const v = options->int_value(letter);
		return (v < 0) ? fallback : v;
	};
	int const cylinders = value('C', DEFAULT_CYLINDERS);
	int const heads = value('H', DEFAULT_HEADS);
	int const sectors = value('S', DEFAULT_SECTORS);
	int const sectorbytes = value('L', DEFAULT_SECTOR_BYTES);
	int const hunkbytes = value('K', DEFAULT_HUNK_BYTES);
	if (!cylinders || !heads || !sectors || !sectorbytes || !hunkbytes)
	{
		set_image_error(std::errc::invalid_argument);
		return 1;
	}
	if (!has_open_file())
		return 1;

	std::uint64_t const logicalbytes = std::uint64_t(sectors) * heads * cylinders * sectorbytes;

	std::error_condition err;
	{
		chd_file chd;
		util::core_file::ptr proxy;
		err = util::core_file::open_forwarding(image_core_file(), proxy);
		if (!err)
			err = chd.create_on_stream(std::move(proxy), logicalbytes, hunkbytes, sectorbytes, chd_file::codec_tags{ });
		if (!err)
		{
			std::string const metadata = util::string_format(HARD_DISK_METADATA_FORMAT, cylinders, heads, sectors, sectorbytes);
			err = chd.store_metadata(HARD_DISK_METADATA_TAG, 0, metadata.c_str(), std::uint32_t(metadata.size() + 1), CHD_MDFLAGS_CHECKSUM);
		}
	}
	if (err)
	{
		set_image_error(err);
		return 1;
	}

	int const result = load_image_file();
	if (result)
	{
		m_hard_disk_handle.reset();
		close_chds();
		m_chd = nullptr;
	}
	return result;
}
