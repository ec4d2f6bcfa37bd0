// SPS IPF images.  Every record starts with a type, its length and the
// CRC-32 of the whole record taken with the CRC field at 0.  CAPS opens the
// file, INFO gives the disk's cylinder and head ranges, and each track is
// an IMGE record paired by key with a DATA record and its extra data.
//
// A track is laid out as blocks from cell 0, each its data then its gap.
// Data comes from a stream of elements (raw sync cells, MFM-encoded bytes,
// fuzzy cells); a gap is either the block's filler byte repeated, or runs
// of bit patterns from a forward stream (laid from the gap's start), a
// backward stream (laid to end at the gap's end) or both.  Where the two
// halves meet is the split point; the last block's split point is the
// write splice, placed at the index when the gap allows.  Some density
// types then give stretches of the track longer or shorter cells, and the
// track is turned so that the recorded start bit lies at the index.

#include "ipf_dsk.h"

#include "byteorder.h"
#include "osdprint.h"
#include "strformat.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr std::size_t RECORD_HEADER_SIZE = 12;
constexpr u32 CAPS_LENGTH = 12;
constexpr u32 INFO_LENGTH = 96;
constexpr u32 IMGE_LENGTH = 80;
constexpr u32 DATA_LENGTH = 28;

// the CRC field of a CAPS record of length 12, as its bytes lie in the file
constexpr u8 CAPS_CRC[4] = { 0x1c, 0xd5, 0x73, 0xba };

constexpr u32 FLOPPY_DISK_TYPE = 1;
constexpr std::size_t FIRST_TABLE_SIZE = 169;

constexpr std::size_t BLOCK_DESCRIPTOR_SIZE = 32;

// block flags: which gap streams the block has
constexpr u32 GAP_FORWARD = 1;
constexpr u32 GAP_BACKWARD = 2;

// data stream elements
constexpr u32 DATA_END = 0;
constexpr u32 DATA_SYNC = 1;
constexpr u32 DATA_BYTES = 2;
constexpr u32 DATA_GAP_BYTES = 3;
constexpr u32 DATA_FUZZY = 5;

// gap stream elements
constexpr u32 GAP_END = 0;
constexpr u32 GAP_LENGTH = 1;
constexpr u32 GAP_SAMPLE = 2;
constexpr u64 MAX_SAMPLE_BITS = 128;

constexpr u32 CELL_DURATION = 2000;
constexpr u32 GAP_MIN_CELLS = 8;        // shorter gaps count as none
constexpr s64 SPLICE_MARGIN = 16;       // cells the splice keeps from either end of a gap

u32 be32(u8 const *p) { return util::get_u32be(p); }

u32 record_crc(u8 const *record, std::size_t length)
{
	static constexpr u8 ZERO[4] = { };
	uLong crc = crc32(0, record, 8);
	crc = crc32(crc, ZERO, 4);
	return u32(crc32(crc, record + RECORD_HEADER_SIZE, uInt(length - RECORD_HEADER_SIZE)));
}

// One track being built.  Levels are appended cell by cell; the MFM clock
// of a bit is 1 only between two 0 data bits, so the last data bit
// written is carried from one element to the next.
class track_builder
{
public:
	track_builder(ipf_format::track_info const &track, u8 const *data, std::size_t size) : m_track(track), m_data(data), m_size(size) { }

	bool build(std::vector<u32> &buffer, u32 &splice_index);

	std::string const &error() const { return m_error; }

private:
	// a bit pattern, most significant bit of its first byte first
	struct pattern
	{
		u8 const *bytes;
		u64 bits;
		bool bit(u64 i) const { return (bytes[i / 8] >> (7 - i % 8)) & 1; }
	};

	// a run of a gap stream: its pattern and its cells, without the slack
	struct gap_run
	{
		u64 length;
		bool has_length;
		pattern fill;
	};

	template <typename... Params>
	bool fail(char const *format, Params const &... args)
	{
		m_error = util::string_format(format, args...);
		return false;
	}

	void push_level(bool one) { m_cells.push_back((one ? floppy_image::LEVEL_ONE : floppy_image::LEVEL_ZERO) | CELL_DURATION); }
	void push_mfm_bit(bool bit)
	{
		push_level(!m_previous_bit && !bit);
		push_level(bit);
		m_previous_bit = bit;
	}

	bool read_element(std::size_t &pos, char const *stream, u32 block, u32 &type, u64 &size);
	bool data_stream(u32 block, u64 cells, std::size_t pos);
	bool gap_stream(u32 block, std::size_t &pos, bool forward, std::vector<gap_run> &runs, u64 &total);
	bool forward_runs(u32 block, std::vector<gap_run> const &runs, u64 total, u64 cells);
	bool backward_runs(u32 block, std::vector<gap_run> const &runs, u64 total, u64 cells);
	void pattern_forward(pattern const &p, u64 cells);
	void pattern_backward(pattern const &p, u64 cells);
	bool gap(u32 block, u64 cells, u32 flags, u8 filler, std::size_t stream, s64 splice_distance, u64 &split);
	bool apply_density(std::vector<u64> const &r, std::vector<u64> const &s);
	void set_durations(u64 from, u64 to, u32 duration);

	ipf_format::track_info const &m_track;
	u8 const *const m_data;
	std::size_t const m_size;
	std::vector<u32> m_cells;
	bool m_previous_bit = false;
	std::string m_error;
};

bool track_builder::read_element(std::size_t &pos, char const *stream, u32 block, u32 &type, u64 &size)
{
	if (pos >= m_size)
		return fail("the %s stream of block %d runs past the extra data", stream, block);
	u8 const header = m_data[pos++];
	type = header & 0x1f;
	unsigned const size_bytes = header >> 5;
	if (size_bytes > m_size - pos)
		return fail("the %s stream of block %d runs past the extra data", stream, block);
	size = 0;
	for (unsigned i = 0; i < size_bytes; i++)
		size = (size << 8) | m_data[pos++];
	return true;
}

bool track_builder::data_stream(u32 block, u64 cells, std::size_t pos)
{
	u64 filled = 0;
	for (;;)
	{
		u32 type;
		u64 size;
		if (!read_element(pos, "data", block, type, size))
			return false;
		if (type == DATA_END)
		{
			if (filled != cells)
				return fail("the data stream of block %d ends after %d of its %d cells", block, filled, cells);
			return true;
		}
		u64 const element_cells = type == DATA_SYNC ? size * 8 : size * 16;
		if (size > cells || element_cells > cells - filled)
			return fail("an element of the data stream of block %d is larger than the block", block);
		switch (type)
		{
		case DATA_SYNC:
		case DATA_BYTES:
		case DATA_GAP_BYTES:
			if (size > m_size - pos)
				return fail("the data stream of block %d runs past the extra data", block);
			for (u64 i = 0; i < size; i++)
			{
				u8 const b = m_data[pos++];
				for (int k = 7; k >= 0; k--)
				{
					bool const bit = (b >> k) & 1;
					if (type == DATA_SYNC)
					{
						push_level(bit);
						m_previous_bit = bit;
					}
					else
						push_mfm_bit(bit);
				}
			}
			break;

		case DATA_FUZZY:
			for (u64 i = 0; i < element_cells; i++)
				m_cells.push_back(floppy_image::CELL_UNMAGNETIZED | CELL_DURATION);
			m_previous_bit = false;
			break;

		default:
			return fail("the data stream of block %d holds an element of unknown type %d", block, type);
		}
		filled += element_cells;
	}
}

// the runs of one gap stream, up to its end element, and the sum of their
// lengths
bool track_builder::gap_stream(u32 block, std::size_t &pos, bool forward, std::vector<gap_run> &runs, u64 &total)
{
	runs.clear();
	total = 0;
	bool length_pending = false;
	bool after_sample = false;
	u64 length = 0;
	for (;;)
	{
		u32 type;
		u64 size;
		if (!read_element(pos, "gap", block, type, size))
			return false;
		switch (type)
		{
		case GAP_END:
			if (length_pending)
				return fail("the gap stream of block %d ends with a length and no sample", block);
			if (forward && total)
				for (gap_run const &run : runs)
					if (!run.has_length)
						return fail("the forward gap stream of block %d has a sample without a length", block);
			return true;

		case GAP_LENGTH:
			if (length_pending)
				return fail("the gap stream of block %d has two lengths in a row", block);
			if (size > (u64(ipf_format::MAX_TRACK_CELLS) << 1))
				return fail("the gap stream of block %d has a length beyond any track", block);
			length = size * 2;
			total += length;
			length_pending = true;
			after_sample = false;
			break;

		case GAP_SAMPLE:
		{
			if (after_sample)
				return fail("the gap stream of block %d has two samples in a row", block);
			if (!size || size > MAX_SAMPLE_BITS)
				return fail("the gap stream of block %d has a sample of %d bits", block, size);
			std::size_t const bytes = std::size_t((size + 7) / 8);
			if (bytes > m_size - pos)
				return fail("the gap stream of block %d runs past the extra data", block);
			runs.push_back(gap_run{ length_pending ? length : 0, length_pending, pattern{ m_data + pos, size } });
			pos += bytes;
			length_pending = false;
			after_sample = true;
			break;
		}

		default:
			return fail("the gap stream of block %d holds an element of unknown type %d", block, type);
		}
	}
}

// the pattern repeated from its first bit, the first clock cell after
// whatever came before
void track_builder::pattern_forward(pattern const &p, u64 cells)
{
	for (u64 k = 0; k < cells; k++)
	{
		u64 const phase = k % (2 * p.bits);
		bool const bit = p.bit(phase / 2);
		if (phase & 1)
		{
			push_level(bit);
			m_previous_bit = bit;
		}
		else
			push_level(!m_previous_bit && !bit);
	}
}

// the pattern repeated so that its last cell is the run's last
void track_builder::pattern_backward(pattern const &p, u64 cells)
{
	u64 const period = 2 * p.bits;
	u64 const offset = (period - cells % period) % period;
	for (u64 k = 0; k < cells; k++)
	{
		u64 const phase = (k + offset) % period;
		bool const bit = p.bit(phase / 2);
		if (phase & 1)
		{
			push_level(bit);
			m_previous_bit = bit;
		}
		else
		{
			// the run's first clock follows what came before it
			bool const previous = (k || !phase) ? m_previous_bit : p.bit(phase / 2 - 1);
			push_level(!previous && !bit);
		}
	}
}

// forward: runs from the part's start; the run whose length completes the
// stream's total is stretched to the part's end
bool track_builder::forward_runs(u32 block, std::vector<gap_run> const &runs, u64 total, u64 cells)
{
	if (total > cells)
		return fail("the gap stream of block %d is longer than its part of the gap", block);
	if (runs.empty())
		return cells ? fail("the gap stream of block %d leaves %d cells empty", block, cells) : true;
	u64 sum = 0;
	bool stretched = false;
	for (gap_run const &run : runs)
	{
		sum += run.length;
		u64 n = run.length;
		if (!stretched && sum == total)
		{
			n += cells - total;
			stretched = true;
		}
		pattern_forward(run.fill, n);
	}
	return true;
}

// backward: runs laid one after the other, each pattern aligned to its
// run's end; the first run also takes the slack, so that the last ends at
// the part's end
bool track_builder::backward_runs(u32 block, std::vector<gap_run> const &runs, u64 total, u64 cells)
{
	if (total > cells)
		return fail("the gap stream of block %d is longer than its part of the gap", block);
	if (runs.empty())
		return cells ? fail("the gap stream of block %d leaves %d cells empty", block, cells) : true;
	for (std::size_t i = 0; i != runs.size(); i++)
		pattern_backward(runs[i].fill, runs[i].length + (i ? 0 : cells - total));
	return true;
}

// One gap of `cells` cells.  The split point is where the part written
// from the start meets the part written to the end; it lies at the splice
// distance when that leaves 16 cells on either side.
bool track_builder::gap(u32 block, u64 cells, u32 flags, u8 filler, std::size_t stream, s64 splice_distance, u64 &split)
{
	s64 const g = s64(cells);
	bool const splice_fits = splice_distance >= SPLICE_MARGIN && splice_distance < g - SPLICE_MARGIN;
	u64 const odd = cells & 1;
	std::size_t const start = m_cells.size();
	std::vector<gap_run> forward, backward;
	u64 forward_total = 0, backward_total = 0;

	switch (flags)
	{
	case 0:
	{
		// the filler byte's pattern, forward to the split and backward from it
		split = splice_distance >= SPLICE_MARGIN && splice_distance + SPLICE_MARGIN <= g ? u64(splice_distance) : cells / 2;
		pattern const fill{ &filler, 8 };
		pattern_forward(fill, split);
		if (odd)
			push_level(false);
		pattern_backward(fill, cells - split - odd);
		break;
	}

	case GAP_FORWARD:
		split = splice_fits ? u64(splice_distance) : 0;
		if (!gap_stream(block, stream, true, forward, forward_total) || !forward_runs(block, forward, forward_total, cells))
			return false;
		break;

	case GAP_BACKWARD:
		split = splice_fits ? u64(splice_distance) : cells;
		if (!gap_stream(block, stream, false, backward, backward_total) || !backward_runs(block, backward, backward_total, cells))
			return false;
		break;

	case GAP_FORWARD | GAP_BACKWARD:
		if (!gap_stream(block, stream, true, forward, forward_total) || !gap_stream(block, stream, false, backward, backward_total))
			return false;
		if (forward_total + backward_total > cells)
			return fail("the gap streams of block %d are longer than the gap", block);
		split = splice_fits ? u64(splice_distance) : forward_total + (cells - forward_total - backward_total) / 2;
		if (split + odd > cells)
			return fail("the gap streams of block %d leave no room for the split", block);
		if (!forward_runs(block, forward, forward_total, split))
			return false;
		if (odd)
			push_level(false);
		if (!backward_runs(block, backward, backward_total, cells - split - odd))
			return false;
		break;

	default:
		return fail("block %d has unknown gap flags %d", block, flags);
	}
	if (m_cells.size() - start != cells)
		return fail("the gap of block %d holds %d cells instead of %d", block, u64(m_cells.size() - start), cells);
	return true;
}

void track_builder::set_durations(u64 from, u64 to, u32 duration)
{
	for (u64 c = from; c < to && c < m_cells.size(); c++)
		m_cells[c] = (m_cells[c] & floppy_image::CELL_CODE_MASK) | duration;
}

// cells of other lengths over stretches of the track, by density type;
// each stretch only when the track has blocks enough for it
bool track_builder::apply_density(std::vector<u64> const &r, std::vector<u64> const &s)
{
	u32 const blocks = m_track.block_count;
	auto data = [&] (u32 i, u32 d) { set_durations(r[i], s[i], d); };
	auto gap = [&] (u32 i, u32 d) { set_durations(s[i], r[i + 1], d); };
	switch (m_track.density)
	{
	case 2:
		break;
	case 3:
		if (blocks > 3) gap(3, 1890);
		if (blocks > 4) { data(4, 1890); gap(4, 1990); }
		if (blocks > 5) { data(5, 1990); gap(5, 2090); }
		if (blocks > 6) data(6, 2090);
		break;
	case 4:
		if (blocks > 0) { set_durations(s[blocks - 1], r[blocks], 1890); data(0, 1890); gap(0, 1990); }
		if (blocks > 1) { data(1, 1990); gap(1, 2090); }
		if (blocks > 2) data(2, 2090);
		break;
	case 5:
		if (blocks > 5) data(5, 2100);
		break;
	case 6:
		if (blocks > 1) data(1, 2200);
		if (blocks > 2) data(2, 1800);
		break;
	case 7:
		if (blocks > 1) data(1, 2100);
		break;
	case 8:
		if (blocks > 1) data(1, 2200);
		if (blocks > 2) data(2, 2100);
		if (blocks > 4) data(4, 1900);
		if (blocks > 5) data(5, 1800);
		if (blocks > 6) data(6, 1700);
		break;
	case 9:
		if (blocks > 1)
		{
			// the key follows the block descriptors
			std::size_t const at = std::size_t(blocks) * BLOCK_DESCRIPTOR_SIZE + 12;
			if (at + 4 > m_size)
				return fail("the extra data holds no key for density type 9");
			u32 const key = be32(m_data + at);
			for (u32 i = 1; i < blocks; i++)
				data(i, ((i - 1) < 32 && ((key >> (i - 1)) & 1)) ? 1900 : 2100);
		}
		break;
	default:
		return fail("unknown density type %d", m_track.density);
	}
	return true;
}

bool track_builder::build(std::vector<u32> &buffer, u32 &splice_index)
{
	buffer.clear();
	splice_index = 0;
	if (!m_track.track_bits)
		return true;
	u32 const blocks = m_track.block_count;
	if (blocks > m_size / BLOCK_DESCRIPTOR_SIZE)
		return fail("the extra data of %d bytes cannot hold %d block descriptors", u64(m_size), blocks);

	// the layout: block i's data from r[i], its gap from s[i] to r[i + 1]
	std::vector<u64> r(std::size_t(blocks) + 1), s(blocks);
	for (u32 i = 0; i < blocks; i++)
	{
		u8 const *const d = m_data + std::size_t(i) * BLOCK_DESCRIPTOR_SIZE;
		u32 const data_cells = be32(d);
		u32 const gap_cells = be32(d + 4) < GAP_MIN_CELLS ? 0 : be32(d + 4);
		s[i] = r[i] + data_cells;
		r[i + 1] = s[i] + gap_cells;
		if (r[i + 1] > ipf_format::MAX_TRACK_CELLS)
			return fail("the blocks add up to more than %d cells", ipf_format::MAX_TRACK_CELLS);
	}
	u64 const total = r[blocks];
	if (m_track.start_bit >= total)
		return fail("the start bit %d lies beyond the track's %d cells", m_track.start_bit, total);
	m_cells.reserve(total);

	// the splice sits at the index when the last gap reaches it
	s64 const last_gap_start = s64(s[blocks - 1]);
	s64 const splice_distance = std::max<s64>(s64(total - m_track.start_bit) - last_gap_start, 0);

	u64 split = 0;
	for (u32 i = 0; i < blocks; i++)
	{
		u8 const *const d = m_data + std::size_t(i) * BLOCK_DESCRIPTOR_SIZE;
		u32 const data_offset = be32(d + 28);
		u32 const gap_offset = be32(d + 8);
		u32 const flags = be32(d + 20);
		u8 const filler = u8(be32(d + 24));
		u64 const data_cells = s[i] - r[i];
		u64 const gap_cells = r[i + 1] - s[i];

		if (data_cells && !data_stream(i, data_cells, data_offset))
			return false;
		bool const last = i == blocks - 1;
		u64 block_split = 0;
		if (flags > (GAP_FORWARD | GAP_BACKWARD))
			return fail("block %d has unknown gap flags %d", i, flags);
		if (gap_cells && !gap(i, gap_cells, flags, filler, gap_offset, last ? splice_distance : std::numeric_limits<s64>::max() / 2, block_split))
			return false;
		if (last)
			split = s[i] + block_split;
	}
	if (m_cells.size() != total)
		return fail("the blocks hold %d cells instead of %d", u64(m_cells.size()), total);

	// the write splice is marked by three inverted cells
	for (u64 k = 0; k < 3; k++)
	{
		u32 &c = m_cells[(split + k) % total];
		u32 const code = c & floppy_image::CELL_CODE_MASK;
		if (code == floppy_image::LEVEL_ZERO)
			c = floppy_image::LEVEL_ONE | (c & floppy_image::CELL_POSITION_MASK);
		else if (code == floppy_image::LEVEL_ONE)
			c = floppy_image::LEVEL_ZERO | (c & floppy_image::CELL_POSITION_MASK);
	}

	if (!apply_density(r, s))
		return false;

	buffer.resize(total);
	for (u64 c = 0; c < total; c++)
		buffer[(c + m_track.start_bit) % total] = m_cells[c];
	splice_index = u32(m_track.start_bit + split);
	return true;
}

} // anonymous namespace

const ipf_format FLOPPY_IPF_FORMAT;

bool ipf_format::generate_track(track_info const &track, u8 const *data, std::size_t size, std::vector<u32> &buffer, u32 &splice_index, std::string &error)
{
	track_builder builder(track, data, size);
	if (builder.build(buffer, splice_index))
		return true;
	error = builder.error();
	buffer.clear();
	return false;
}

int ipf_format::identify(util::random_read &io, u32 form_factor, std::vector<u32> const &variants) const
{
	static constexpr u8 HEADER[RECORD_HEADER_SIZE] = { 'C', 'A', 'P', 'S', 0, 0, 0, CAPS_LENGTH, CAPS_CRC[0], CAPS_CRC[1], CAPS_CRC[2], CAPS_CRC[3] };
	u8 header[RECORD_HEADER_SIZE];
	std::size_t actual = 0;
	if (io.read_at_offset(0, header, sizeof(header), actual) || actual != sizeof(header))
		return 0;
	return std::memcmp(header, HEADER, sizeof(header)) ? 0 : IDENT_SIGNATURE;
}

bool ipf_format::load(util::random_read &io, u32 form_factor, std::vector<u32> const &variants, floppy_image &image) const
{
	u64 length;
	if (io.length(length))
		return false;
	if (length > MAX_FILE_BYTES)
	{
		osd_print_error("ipf_format: The file of %d bytes is larger than any disk image.\n", length);
		return false;
	}
	std::vector<u8> file;
	std::vector<track_info> tracks;
	try
	{
		file.resize(std::size_t(length));
		tracks.resize(FIRST_TABLE_SIZE);
	}
	catch (std::bad_alloc const &)
	{
		osd_print_error("ipf_format: Not enough memory for the file.\n");
		return false;
	}
	std::size_t actual = 0;
	if (length && (io.read_at_offset(0, file.data(), file.size(), actual) || actual != file.size()))
	{
		osd_print_error("ipf_format: The file cannot be read.\n");
		return false;
	}
	image.set_variant(floppy_image::DSDD);

	// before an INFO record only cylinder 0 head 0 is known
	u32 min_cylinder = 0, max_cylinder = 0, min_head = 0, max_head = 0;
	std::size_t pos = 0;
	while (pos < file.size())
	{
		std::size_t const left = file.size() - pos;
		if (left < RECORD_HEADER_SIZE)
		{
			osd_print_error("ipf_format: %d bytes at offset %d are too few for a record.\n", u64(left), u64(pos));
			return false;
		}
		u8 const *const rec = &file[pos];
		char const type[5] = { char(rec[0]), char(rec[1]), char(rec[2]), char(rec[3]), 0 };
		u32 const record_length = be32(rec + 4);
		u32 expected;
		if (!std::memcmp(type, "CAPS", 4))
			expected = CAPS_LENGTH;
		else if (!std::memcmp(type, "INFO", 4))
			expected = INFO_LENGTH;
		else if (!std::memcmp(type, "IMGE", 4))
			expected = IMGE_LENGTH;
		else if (!std::memcmp(type, "DATA", 4))
			expected = DATA_LENGTH;
		else
		{
			osd_print_error("ipf_format: Record of unknown type at offset %d.\n", u64(pos));
			return false;
		}
		if (record_length > left)
		{
			osd_print_error("ipf_format: %s record at offset %d runs past the end of the file.\n", type, u64(pos));
			return false;
		}
		if (record_length != expected)
		{
			osd_print_error("ipf_format: %s record at offset %d has length %d instead of %d.\n", type, u64(pos), record_length, expected);
			return false;
		}
		if (record_crc(rec, record_length) != be32(rec + 8))
		{
			osd_print_error("ipf_format: %s record at offset %d fails its CRC check.\n", type, u64(pos));
			return false;
		}

		std::size_t next = pos + record_length;
		if (expected == INFO_LENGTH)
		{
			if (be32(rec + 12) != FLOPPY_DISK_TYPE)
			{
				osd_print_error("ipf_format: INFO record gives media type %d, not a floppy disk.\n", be32(rec + 12));
				return false;
			}
			min_cylinder = be32(rec + 36);
			max_cylinder = be32(rec + 40);
			min_head = be32(rec + 44);
			max_head = be32(rec + 48);
		}
		else if (expected == IMGE_LENGTH)
		{
			u32 const key = be32(rec + 64);
			u32 const cylinder = be32(rec + 12);
			u32 const head = be32(rec + 16);
			if (key > MAX_KEY)
			{
				osd_print_error("ipf_format: IMGE record at offset %d has key %d, above %d.\n", u64(pos), key, MAX_KEY);
				return false;
			}
			if (cylinder < min_cylinder || cylinder > max_cylinder || head < min_head || head > max_head)
			{
				osd_print_error("ipf_format: IMGE record for cylinder %d head %d lies outside the disk's cylinders %d-%d and heads %d-%d.\n",
						cylinder, head, min_cylinder, max_cylinder, min_head, max_head);
				return false;
			}
			if (key >= tracks.size())
				tracks.resize(key + 1);
			track_info &t = tracks[key];
			t.cylinder = cylinder;
			t.head = head;
			t.density = be32(rec + 20);
			t.signal_type = be32(rec + 24);
			t.track_bytes = be32(rec + 28);
			t.start_byte = be32(rec + 32);
			t.start_bit = be32(rec + 36);
			t.data_bits = be32(rec + 40);
			t.gap_bits = be32(rec + 44);
			t.track_bits = be32(rec + 48);
			t.block_count = be32(rec + 52);
			t.process = be32(rec + 56);
			t.flags = be32(rec + 60);
			t.data_key = key;
			t.described = true;
		}
		else if (expected == DATA_LENGTH)
		{
			u32 const key = be32(rec + 24);
			u32 const extra = be32(rec + 12);
			if (key > MAX_KEY)
			{
				osd_print_error("ipf_format: DATA record at offset %d has key %d, above %d.\n", u64(pos), key, MAX_KEY);
				return false;
			}
			if (extra > left - record_length)
			{
				osd_print_error("ipf_format: DATA record at offset %d: %d bytes of extra data run past the end of the file.\n", u64(pos), extra);
				return false;
			}
			if (u32(crc32(0, rec + record_length, uInt(extra))) != be32(rec + 20))
			{
				osd_print_error("ipf_format: DATA record at offset %d: its extra data fails the CRC check.\n", u64(pos));
				return false;
			}
			if (key >= tracks.size())
				tracks.resize(key + 1);
			track_info &t = tracks[key];
			t.has_data = true;
			t.data_offset = next;
			t.data_size = extra;
			next += extra;
		}
		pos = next;
	}

	// every track must fit the drive before any is stored
	int drive_tracks, drive_heads;
	image.allocated_geometry(drive_tracks, drive_heads);
	for (std::size_t key = 0; key != tracks.size(); key++)
	{
		track_info const &t = tracks[key];
		if (t.described != t.has_data)
		{
			osd_print_error("ipf_format: Track key %d has %s record but no %s record.\n", u64(key), t.described ? "an IMGE" : "a DATA", t.described ? "DATA" : "IMGE");
			return false;
		}
		if (t.described && t.track_bits && (t.cylinder >= u32(drive_tracks) || t.head >= u32(drive_heads)))
		{
			osd_print_error("ipf_format: Cylinder %d head %d lies outside the drive's %d tracks and %d heads.\n", t.cylinder, t.head, drive_tracks, drive_heads);
			return false;
		}
	}

	std::vector<u32> buffer;
	std::string error;
	for (track_info const &t : tracks)
	{
		if (!t.described)
			continue;
		u32 splice;
		try
		{
			if (!generate_track(t, &file[t.data_offset], t.data_size, buffer, splice, error))
			{
				osd_print_error("ipf_format: Cylinder %d head %d: %s.\n", t.cylinder, t.head, error);
				return false;
			}
		}
		catch (std::bad_alloc const &)
		{
			osd_print_error("ipf_format: Not enough memory for cylinder %d head %d.\n", t.cylinder, t.head);
			return false;
		}
		if (!buffer.empty())
			flux_from_levels(int(t.cylinder), int(t.head), buffer, int(splice), image);
	}
	return true;
}
