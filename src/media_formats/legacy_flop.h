// Sector-level floppy image drivers: a handle opens an image file through
// one row of the driver table, and the driver then answers geometry
// questions and reads or writes single sectors of the file in place.  The
// rows cover FDI, Teledisk, IMD, CopyQM, CPC DSK and D88 files.  Nothing in
// the system registers the table yet; it serves a caller that needs sector
// access rather than flux.
//
// What "sector" means in the by-ID operations differs by driver, as the
// formats themselves do:
//   Teledisk        a 1-based position within the track (as by index)
//   IMD, CopyQM,
//   CPC DSK         a 0-based position within the track (as by index)
//   D88             the sector ID recorded in the sector's header
// Teledisk numbers its positions from 1 in every operation, the others
// from 0.
#pragma once

#include "ioprocs.h"
#include "optguide.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// results of the driver operations
constexpr int LEGACY_FLOPPY_OK = 0;
constexpr int LEGACY_FLOPPY_INTERNAL = 1;      // a failed or short transfer, a damaged file, a buffer larger than the sector
constexpr int LEGACY_FLOPPY_UNSUPPORTED = 2;
constexpr int LEGACY_FLOPPY_OUT_OF_MEMORY = 3;
constexpr int LEGACY_FLOPPY_NO_SECTOR = 4;     // head, track or sector out of range

// sector flags of the information operation
constexpr unsigned LEGACY_SECTOR_DELETED_DATA = 1;
constexpr unsigned LEGACY_SECTOR_ID_CRC_ERROR = 2;
constexpr unsigned LEGACY_SECTOR_DATA_CRC_ERROR = 4;

class legacy_floppy_image;

// the parameters of a new image, one per entry of the option guide; no
// driver of this build creates images
struct legacy_floppy_create_params
{
	int heads, tracks, sectors, sector_length, interleave, first_sector_id;
};

// The operations a driver installs; an unsupported one stays empty.  Sector
// operations take head, track and sector (or index), then their buffer.
struct legacy_floppy_ops
{
	int (*read_sector)(legacy_floppy_image &image, int head, int track, int sector, void *buffer, std::size_t length) = nullptr;
	int (*write_sector)(legacy_floppy_image &image, int head, int track, int sector, void const *buffer, std::size_t length) = nullptr;
	int (*read_indexed_sector)(legacy_floppy_image &image, int head, int track, int index, void *buffer, std::size_t length) = nullptr;
	int (*write_indexed_sector)(legacy_floppy_image &image, int head, int track, int index, void const *buffer, std::size_t length) = nullptr;
	int (*read_track)(legacy_floppy_image &image, int head, int track, std::uint64_t offset, void *buffer, std::size_t length) = nullptr;
	int (*get_heads_per_disk)(legacy_floppy_image &image) = nullptr;
	int (*get_tracks_per_disk)(legacy_floppy_image &image) = nullptr;
	int (*get_sectors_per_track)(legacy_floppy_image &image, int head, int track) = nullptr;
	int (*get_sector_length)(legacy_floppy_image &image, int head, int track, int sector, std::uint32_t *length) = nullptr;
	// every output may be null
	int (*get_indexed_sector_info)(legacy_floppy_image &image, int head, int track, int index, int *cylinder, int *side, int *sector, std::uint32_t *length, unsigned *flags) = nullptr;
};

// one row of the driver table
struct legacy_floppy_driver
{
	char const *name;
	char const *extensions;
	char const *description;
	// stores 100 in result for a file of this kind, else 0
	int (*identify)(legacy_floppy_image &image, int &result);
	// installs the operations; no driver creates a new image (params given)
	int (*construct)(legacy_floppy_image &image, legacy_floppy_create_params const *params);
	void (*destruct)(legacy_floppy_image &image);
};

// FDI, Teledisk, IMD, CopyQM, CPC DSK, D88
extern legacy_floppy_driver const legacy_floppy_drivers[6];

// H heads, T tracks, S sectors, L sector bytes, I interleave, F first sector
extern image_option_guide const legacy_floppy_option_guide;


// An image file opened through one driver.  The stream is borrowed and must
// outlive the handle.
class legacy_floppy_image
{
public:
	explicit legacy_floppy_image(util::random_read_write &io) noexcept : m_io(io) { }
	~legacy_floppy_image();

	legacy_floppy_image(legacy_floppy_image const &) = delete;
	legacy_floppy_image &operator=(legacy_floppy_image const &) = delete;

	// runs the driver's construct step; the driver's destruct step runs when
	// the handle goes
	int open(legacy_floppy_driver const &driver, legacy_floppy_create_params const *params = nullptr);

	legacy_floppy_ops const &ops() const noexcept { return m_ops; }
	legacy_floppy_ops &ops() noexcept { return m_ops; }

	// services for the drivers
	void *allocate_tag(std::size_t size) noexcept;   // zero-filled; replaces an earlier one
	void *tag() const noexcept { return m_tag.get(); }
	bool read(void *buffer, std::uint64_t offset, std::size_t length) noexcept;         // false unless all arrived
	bool write(void const *buffer, std::uint64_t offset, std::size_t length) noexcept;  // false unless all went
	bool write_filler(std::uint8_t value, std::uint64_t offset, std::size_t count) noexcept;
	std::uint64_t image_size() noexcept;

private:
	struct free_deleter { void operator()(void *p) const noexcept; };

	util::random_read_write &m_io;
	legacy_floppy_ops m_ops;
	std::unique_ptr<void, free_deleter> m_tag;
	void (*m_destruct)(legacy_floppy_image &) = nullptr;
};

// the D88 row's steps (the rest of the drivers keep theirs private)
int legacy_d88_identify(legacy_floppy_image &image, int &result);
int legacy_d88_construct(legacy_floppy_image &image, legacy_floppy_create_params const *params);
