// Hard-disk view over a CHD or a raw image.

#include "harddisk.h"

#include "chd.h"
#include "ioprocs.h"
#include "osdprint.h"

#include <cstdio>
#include <new>
#include <string>

hard_disk_info::hard_disk_info(chd_file *chd)
	: m_chd(chd)
{
	if (!chd)
		throw std::error_condition(std::errc::invalid_argument);

	std::string metadata;
	std::error_condition const err = chd->load_metadata(HARD_DISK_METADATA_TAG, 0, metadata);
	if (err)
		throw err;

	int cylinders, heads, sectors, sectorbytes;
	metadata.push_back('\0');
	if (std::sscanf(metadata.c_str(), HARD_DISK_METADATA_FORMAT, &cylinders, &heads, &sectors, &sectorbytes) != 4)
		throw make_chd_error(chd_error::INVALID_METADATA);

	// a sector is one unit of the CHD: a geometry that says otherwise would
	// make every transfer a different size from the one the caller expects
	if ((cylinders < 0) || (heads < 0) || (sectors < 0) || (sectorbytes <= 0) || (std::uint32_t(sectorbytes) != chd->unit_bytes()))
		throw make_chd_error(chd_error::INVALID_METADATA);
	m_cylinders = std::uint32_t(cylinders);
	m_heads = std::uint32_t(heads);
	m_sectors = std::uint32_t(sectors);
	m_sectorbytes = std::uint32_t(sectorbytes);
}

hard_disk_info::hard_disk_info(util::random_read_write &stream, std::uint32_t dataoffset)
	: m_stream(&stream)
	, m_sectorbytes(512)
	, m_dataoffset(dataoffset)
{
	std::uint64_t length = 0;
	std::error_condition const err = stream.length(length);
	if (err)
		throw err;
	guess_geometry(length);
}

hard_disk_info::~hard_disk_info()
{
	if (m_stream)
		m_stream->flush();
}

std::unique_ptr<hard_disk_info> hard_disk_info::open(chd_file &chd) noexcept
{
	try
	{
		return std::make_unique<hard_disk_info>(&chd);
	}
	catch (...)
	{
		return nullptr;
	}
}

std::unique_ptr<hard_disk_info> hard_disk_info::open(util::random_read_write &stream, std::uint32_t dataoffset) noexcept
{
	try
	{
		return std::make_unique<hard_disk_info>(stream, dataoffset);
	}
	catch (...)
	{
		return nullptr;
	}
}

void hard_disk_info::guess_geometry(std::uint64_t length)
{
	// the largest sectors-per-track and head counts that divide the sector
	// count; a count with no such factors is taken one sector larger until
	// one fits, so the geometry can cover a few sectors more than the file
	std::uint32_t total = (length > m_dataoffset) ? std::uint32_t((length - m_dataoffset) / 512) : 0;
	while (true)
	{
		for (std::uint32_t sectors = 63; sectors > 1; --sectors)
		{
			if (total % sectors)
				continue;
			std::uint32_t const per = total / sectors;
			for (std::uint32_t heads = 16; heads > 1; --heads)
			{
				if (per % heads)
					continue;
				m_cylinders = per / heads;
				m_heads = heads;
				m_sectors = sectors;
				osd_print_verbose("Guessed CHS of %d/%d/%d\n", m_cylinders, m_heads, m_sectors);
				return;
			}
		}
		++total;
	}
}

bool hard_disk_info::read(std::uint32_t lbasector, void *buffer)
{
	if (m_chd)
		return !m_chd->load_units(lbasector, buffer, 1);

	std::uint64_t const offset = std::uint64_t(lbasector) * m_sectorbytes + m_dataoffset;
	std::size_t actual = 0;
	if (m_stream->seek(std::int64_t(offset), SEEK_SET))
		return false;
	return !m_stream->read(buffer, m_sectorbytes, actual) && (actual == m_sectorbytes);
}

bool hard_disk_info::write(std::uint32_t lbasector, const void *buffer)
{
	if (m_chd)
		return !m_chd->store_units(lbasector, buffer, 1);

	// a sector past the end of the image is not there to be written: the
	// file never grows behind the guessed geometry
	std::uint64_t const offset = std::uint64_t(lbasector) * m_sectorbytes + m_dataoffset;
	std::uint64_t length = 0;
	if (m_stream->length(length) || ((offset + m_sectorbytes) > length))
		return false;
	std::size_t actual = 0;
	if (m_stream->seek(std::int64_t(offset), SEEK_SET))
		return false;
	return !m_stream->write(buffer, m_sectorbytes, actual) && (actual == m_sectorbytes);
}
