// The in-memory model of a floppy disk at the level of magnetic flux, the
// interface every floppy image format implements, and the track toolkits
// that formats use to build flux from sectors and to read sectors back.
//
// Positions on a track are counted from the index in 1/200,000,000 of a
// revolution (1 ns at 300 rpm).  A cell word holds such a position in its
// low 28 bits and a code in its top 4 bits: a flux transition, the start of
// an unmagnetized or damaged zone, or the end of a zone.  Track build
// buffers use the same layout with two more codes (a bit cell with or
// without a transition) and a duration in the low bits.
#pragma once

#include "ioprocs.h"
#include "osdcomm.h"

#include <array>
#include <cstddef>
#include <vector>

class floppy_image
{
public:
	static constexpr u32 REVOLUTION_UNITS = 200'000'000;
	static constexpr u32 CELL_POSITION_MASK = 0x0fffffff;
	static constexpr u32 CELL_CODE_MASK = 0xf0000000;

	// cell codes, already in place in bits 31-28
	static constexpr u32 CELL_FLUX = 0x00000000;
	static constexpr u32 CELL_UNMAGNETIZED = 0x10000000;
	static constexpr u32 CELL_DAMAGED = 0x20000000;
	static constexpr u32 CELL_ZONE_END = 0x30000000;
	static constexpr u32 LEVEL_ZERO = 0x40000000;   // build buffers only
	static constexpr u32 LEVEL_ONE = 0x50000000;    // build buffers only

	// form factors: four characters, lowest byte first
	static constexpr u32 FORM_UNKNOWN = 0;
	static constexpr u32 FORM_8 = 0x20202038;
	static constexpr u32 FORM_525 = 0x20353235;
	static constexpr u32 FORM_35 = 0x20203533;
	static constexpr u32 FORM_3 = 0x20202033;

	// media variants: sides, then density
	static constexpr u32 VARIANT_UNKNOWN = 0;
	static constexpr u32 SSSD = 0x44535353;
	static constexpr u32 SSDD = 0x44445353;
	static constexpr u32 SSQD = 0x44515353;
	static constexpr u32 DSSD = 0x44535344;
	static constexpr u32 DSDD = 0x44445344;
	static constexpr u32 DSQD = 0x44515344;
	static constexpr u32 DSHD = 0x44485344;
	static constexpr u32 DSED = 0x44455344;

	struct track_cells
	{
		std::vector<u32> cells;
		u32 write_splice = 0;
	};

	floppy_image(int track_count, int head_count, u32 form_factor);
	virtual ~floppy_image();

	u32 form_factor() const { return m_form_factor; }
	void set_form_factor(u32 form_factor) { m_form_factor = form_factor; }
	u32 variant() const { return m_media_variant; }
	void set_variant(u32 variant) { m_media_variant = variant; }

	// the cells of quarter-track row track * 4 + subtrack, one head
	std::vector<u32> &cells(int track, int head, int subtrack = 0) { return m_track_table[track * 4 + subtrack][head].cells; }
	std::vector<u32> const &cells(int track, int head, int subtrack = 0) const { return m_track_table[track * 4 + subtrack][head].cells; }
	u32 write_splice(int track, int head, int subtrack = 0) const { return m_track_table[track * 4 + subtrack][head].write_splice; }
	void set_write_splice(int track, int head, u32 position, int subtrack = 0) { m_track_table[track * 4 + subtrack][head].write_splice = position; }

	// rows and heads the table was built for, and a test for an address in it
	void allocated_geometry(int &tracks, int &heads) const { tracks = m_track_count; heads = m_head_count; }
	bool valid_row(int row, int head) const { return row >= 0 && row <= m_track_count * 4 && head >= 0 && head < m_head_count; }
	std::vector<u32> &row_cells(int row, int head) { return m_track_table[row][head].cells; }
	std::vector<u32> const &row_cells(int row, int head) const { return m_track_table[row][head].cells; }
	track_cells &row_entry(int row, int head) { return m_track_table[row][head]; }
	track_cells const &row_entry(int row, int head) const { return m_track_table[row][head]; }

	// the geometry that actually holds data
	void used_geometry(int &tracks, int &heads) const;

	// 0 whole tracks only, 1 a half-track position used, 2 a quarter position used
	int track_resolution() const;

private:
	int m_track_count;
	int m_head_count;
	u32 m_form_factor;
	u32 m_media_variant = VARIANT_UNKNOWN;
	std::vector<std::vector<track_cells>> m_track_table;
};


// one sector handed to the IBM track builders
struct ibm_sector
{
	u8 track = 0;
	u8 head = 0;
	u8 sector = 0;
	u8 size = 0;
	int actual_size = 0;
	u8 const *data = nullptr;   // none: an ID field without a data field
	bool deleted = false;
	bool bad_crc = false;
};


// ---- description-driven track generation ----

// One step of a track description: which bytes, marks, identifiers, sector
// data or checksums are written next, in which encoding.  Kind 0 ends it.
struct track_element
{
	int kind;
	int p1;
	int p2;
};

// One sector handed to the track generator, in the order of the sector list.
struct sector_source
{
	int size = 0;
	u8 const *data = nullptr;
	u8 sector_id = 0;
	u8 sector_info = 0;   // extra identifier byte, format-specific
};

// One of the generator's checksum slots: the cells it covers and where its
// value goes once they are known.
struct crc_slot
{
	int kind = 0;
	int start = 0;
	int end = 0;
	int write = -1;        // -1: nothing pending
	bool fix_clock = false;
};


// A bit array of cells as decoded from flux: one bit per cell, 1 when the
// cell holds a transition.
using cell_bits = std::vector<bool>;

// Sectors found on a track, indexed by sector number; an empty entry means
// the number was not found.
using sector_table = std::vector<std::vector<u8>>;


class floppy_image_format_t
{
public:
	// identification scores, or-ed together
	static constexpr int IDENT_HINT = 1;
	static constexpr int IDENT_EXTENSION = 2;   // added by the drive only
	static constexpr int IDENT_SIZE = 4;
	static constexpr int IDENT_SIGNATURE = 8;
	static constexpr int IDENT_STRUCTURE = 16;

	virtual ~floppy_image_format_t();

	virtual int identify(util::random_read &io, u32 form_factor, std::vector<u32> const &variants) const = 0;
	virtual bool load(util::random_read &io, u32 form_factor, std::vector<u32> const &variants, floppy_image &image) const = 0;
	virtual bool save(util::random_read_write &io, std::vector<u32> const &variants, floppy_image const &image) const;
	virtual char const *name() const noexcept = 0;
	virtual char const *description() const noexcept = 0;
	virtual char const *extensions() const noexcept = 0;
	virtual bool supports_save() const noexcept = 0;

	// the file name's extension (after the last dot) is one of ours, compared
	// case-sensitively
	bool has_extension(char const *file_name) const;

	static bool variant_listed(std::vector<u32> const &variants, u32 code);

	// ---- track encoding ----
	static void push_raw_bits(std::vector<u32> &buffer, int n, u32 value, u32 duration = 1000);
	static void push_fm_bits(std::vector<u32> &buffer, int n, u32 value, u32 duration = 1000);
	static void push_mfm_bits(std::vector<u32> &buffer, int n, u32 value, u32 duration = 1000);
	static void push_mfm_half_bits(std::vector<u32> &buffer, int start_bit, u32 value, u32 duration = 1000);
	static void write_mfm_bits_at(std::vector<u32> &buffer, int n, u32 value, u32 duration, std::size_t position);
	static void push_async_byte(std::vector<u32> &buffer, u8 value, u32 duration = 1000);
	static void push_gcr5_byte(std::vector<u32> &buffer, u8 value, u32 duration = 1000);
	static void write_gcr5_byte_at(std::vector<u32> &buffer, u8 value, u32 duration, std::size_t position);
	static void push_gcr6_byte(std::vector<u32> &buffer, u8 value, u32 duration = 1000);

	static const u8 GCR5_ENCODE[16];
	static const std::array<u8, 32> GCR5_DECODE;
	static const u8 GCR6_ENCODE[64];
	static const std::array<u8, 256> GCR6_DECODE;

	// the IBM floppy CRC over the data cells start+1, start+3, ... below end
	static u16 ccitt_crc_of_cells(std::vector<u32> const &buffer, std::size_t start, std::size_t end);

	static void build_ibm_track_fm(int track, int head, floppy_image &image, int track_size, int sector_count, ibm_sector const *sectors, int gap3, int gap4a, int gap1, int gap2);
	static void build_ibm_track_mfm(int track, int head, floppy_image &image, int track_size, int sector_count, ibm_sector const *sectors, int gap3, int gap4a, int gap1, int gap2);
	static int default_gap3_size(u32 form_factor, int sector_size);

	// the sector part of an IBM MFM track after whatever the buffer holds:
	// the layout check, the ID and data fields, the fill to track_size
	// cells, then the flux of the whole buffer at (track, head)
	static void append_ibm_sectors_mfm(std::vector<u32> &buffer, int track, int head, floppy_image &image, int track_size, int sector_count, ibm_sector const *sectors, int gap3, int gap2);

	static void flux_from_levels(int track, int head, std::vector<u32> const &buffer, int splice_index, floppy_image &image);
	static void flux_from_bitstream(int track, int head, u8 const *bits, int cell_count, floppy_image &image, int subtrack = 0, int splice_index = -1);

	// the layout check of the track builders; throws std::invalid_argument
	static void check_track_layout(int track, int head, int track_size, int needed);

	// ---- description-driven track generation ----

	// element kinds; "cur" is the sector the loop is at, "sec" the sector p1
	// when p1 >= 0, else cur
	enum : int
	{
		TRK_STOP = 0,
		TRK_FM_FILL,                // p1 byte, p2 count
		TRK_MFM_FILL,               // p1 byte, p2 count
		TRK_MFM_VALUE_BITS,         // low p2 bits of p1
		TRK_GCR5_FILL,              // p1 byte, p2 count
		TRK_ASYNC_FILL,             // p1 byte, p2 count
		TRK_RAW16_FILL,             // 16 raw cells of p1, p2 times
		TRK_RAW8_FILL,              // 8 raw cells of p1, p2 times
		TRK_RAW_VALUE_BITS,         // low p2 bits of p1 as raw cells
		TRK_GCR5_SYNC_RUN,          // p1 runs of ten transitions
		TRK_TRACK_NO_MFM,           // 10
		TRK_TRACK_NO_FM,
		TRK_TRACK_NO_GCR5_HALVED,
		TRK_TRACK_NO_GCR5_SIDED,
		TRK_TRACK_NO_GCR6,
		TRK_TRACK_NO_ASYNC,
		TRK_TRACK_SIDE_GCR5,
		TRK_HEAD_NO_MFM,
		TRK_HEAD_NO_FM,
		TRK_HEAD_FLAG_INV_MFM,
		TRK_SIDE_GCR6,              // 20
		TRK_SECTOR_NO_MFM,
		TRK_SECTOR_NO_FM,
		TRK_SECTOR_NO_GCR5,
		TRK_SECTOR_NO_GCR6,
		TRK_SECTOR_NO_ASYNC,
		TRK_SIZE_CODE_MFM,
		TRK_SIZE_CODE_FM,
		TRK_SECTOR_INFO_GCR6,
		TRK_CYL_SIDE_MFM_ODD,
		TRK_CYL_SIDE_MFM_EVEN,      // 30
		TRK_CYL_SIDE_FM,
		TRK_CYL_SIDE_MFM,
		TRK_POSITION_MFM_ODD,
		TRK_POSITION_MFM_EVEN,
		TRK_REMAINING_MFM_ODD,      // p1 count
		TRK_REMAINING_MFM_EVEN,     // p1 count
		TRK_DATA_MFM,               // p1 sector or -1
		TRK_DATA_FM,
		TRK_DATA_MFM_ODD,
		TRK_DATA_MFM_EVEN,          // 40
		TRK_DATA_GCR5,
		TRK_DATA_GCR6_TRIPLE,
		TRK_DATA_ASYNC,
		TRK_DATA_FM_WORDSUM,
		TRK_DATA_MFM_BYTESUM,
		TRK_CHECK_CCITT_MFM,        // p1 slot: the checksum starts here
		TRK_CHECK_CCITT_FM,
		TRK_CHECK_XOR16_MFM,
		TRK_CHECK_XOR_GCR5,
		TRK_CHECK_XOR_GCR6,         // 50
		TRK_CHECK_RESERVED20,
		TRK_CHECK_SUM8_GCR5,
		TRK_CHECK_SUM16_GCR5,
		TRK_CHECK_STOP,             // p1 slot: the checksum ends here
		TRK_CHECK_VALUE,            // p1 slot: the checksum is written here
		TRK_LOOP_BEGIN,             // p1 first sector, p2 last or -1
		TRK_LOOP_NEXT,
		TRK_SET_INTERLEAVE          // p1 interleave, p2 skew
	};

	// checksum kinds of a slot
	enum : int
	{
		CHECK_XOR16_MFM = 1,
		CHECK_XOR_GCR5,
		CHECK_CCITT_MFM,
		CHECK_CCITT_FM,
		CHECK_XOR_GCR6,
		CHECK_RESERVED20,
		CHECK_SUM8_GCR5,
		CHECK_SUM16_GCR5
	};

	static constexpr int CRC_SLOT_COUNT = 64;

	// builds row track * 4, head head, of the image from a description
	// ending in TRK_STOP that must produce exactly track_size cells; throws
	// std::invalid_argument when it does not, or when its interleave cannot
	// reach every sector
	static void generate_track(track_element const *description, int track, int head, sector_source const *sectors, int sector_count, int track_size, floppy_image &image);

	// the index in the sector list of the sector at a physical position
	static int interleaved_sector_index(int position, int interleave, int skew, int count, int track_head);

	static int crc_slot_cell_count(int kind);
	static void collect_crc_slots(track_element const *description, crc_slot *slots);
	static void fixup_crc_slots(std::vector<u32> &buffer, crc_slot *slots);

	// ---- track decoding ----
	static cell_bits bitstream_from_track(int track, int head, int cell_size, floppy_image const &image, int subtrack = 0, int *max_error_out = nullptr);
	static sector_table extract_sectors_fm(cell_bits const &bits);
	static sector_table extract_sectors_mfm(cell_bits const &bits);
	static u8 read_cell_byte(cell_bits const &bits, int &pos);
};


// ---- extension lists (shared with the cassette device) ----

// the entry (text ending at a NUL or a comma) is one of the comma-separated
// entries of the list, compared without regard to case
bool extension_list_contains(char const *list, char const *entry);

// the extension (one leading dot skipped) is in the list; never when it holds a comma
bool extension_listed(char const *list, char const *extension);

// appends the list's entries not yet in the buffer; never writes more than
// capacity characters including the terminator
void merge_extension_list(char *buffer, std::size_t capacity, char const *list);
