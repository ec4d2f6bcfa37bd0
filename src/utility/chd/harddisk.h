// Hard-disk view: a mounted hard-disk image as numbered sectors of one size
// with a cylinder/head/sector geometry, over a CHD that carries its
// geometry as metadata or over a raw sector dump whose geometry is guessed
// from its size.  Disk controllers transfer whole sectors by logical block
// address (LBA).
#pragma once

#include <cstdint>
#include <memory>

class chd_file;
namespace util { class random_read_write; }

class hard_disk_info
{
public:
	// Over a CHD with "GDDD" geometry metadata.  Throws the condition of a
	// missing entry, or the CHD "Invalid metadata" condition for a text that
	// does not give the four numbers or whose sector size is not the CHD's
	// unit size.
	explicit hard_disk_info(chd_file *chd);

	// Over a raw stream whose sector 0 starts at the data offset; 512-byte
	// sectors.  Throws when the stream's length cannot be read.
	hard_disk_info(util::random_read_write &stream, std::uint32_t dataoffset);

	~hard_disk_info();

	hard_disk_info(hard_disk_info const &) = delete;
	hard_disk_info &operator=(hard_disk_info const &) = delete;

	// the same, empty when the view cannot be built
	static std::unique_ptr<hard_disk_info> open(chd_file &chd) noexcept;
	static std::unique_ptr<hard_disk_info> open(util::random_read_write &stream, std::uint32_t dataoffset) noexcept;

	std::uint32_t cylinders() const noexcept { return m_cylinders; }
	std::uint32_t heads() const noexcept { return m_heads; }
	std::uint32_t sectors() const noexcept { return m_sectors; }
	std::uint32_t sector_bytes() const noexcept { return m_sectorbytes; }

	// One whole sector; false when it could not be transferred whole.  A raw
	// image is never written past its end.
	bool read(std::uint32_t lbasector, void *buffer);
	bool write(std::uint32_t lbasector, const void *buffer);

private:
	void guess_geometry(std::uint64_t length);

	chd_file *m_chd = nullptr;
	util::random_read_write *m_stream = nullptr;
	std::uint32_t m_cylinders = 0;
	std::uint32_t m_heads = 0;
	std::uint32_t m_sectors = 0;
	std::uint32_t m_sectorbytes = 0;
	std::uint32_t m_dataoffset = 0;
};
