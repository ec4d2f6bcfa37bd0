// AVI movie writer and reader.

#include "aviio.h"

#include "osdcore.h"
#include "osdfile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

//**************************************************************************
//  CONSTANTS
//**************************************************************************

constexpr u32 CHUNK_RIFF = avi_fourcc('R', 'I', 'F', 'F');
constexpr u32 CHUNK_LIST = avi_fourcc('L', 'I', 'S', 'T');
constexpr u32 CHUNK_JUNK = avi_fourcc('J', 'U', 'N', 'K');
constexpr u32 CHUNK_AVIH = avi_fourcc('a', 'v', 'i', 'h');
constexpr u32 CHUNK_STRH = avi_fourcc('s', 't', 'r', 'h');
constexpr u32 CHUNK_STRF = avi_fourcc('s', 't', 'r', 'f');
constexpr u32 CHUNK_INDX = avi_fourcc('i', 'n', 'd', 'x');
constexpr u32 CHUNK_IDX1 = avi_fourcc('i', 'd', 'x', '1');

constexpr u32 LIST_AVI = avi_fourcc('A', 'V', 'I', ' ');
constexpr u32 LIST_AVIX = avi_fourcc('A', 'V', 'I', 'X');
constexpr u32 LIST_HDRL = avi_fourcc('h', 'd', 'r', 'l');
constexpr u32 LIST_STRL = avi_fourcc('s', 't', 'r', 'l');
constexpr u32 LIST_MOVI = avi_fourcc('m', 'o', 'v', 'i');
constexpr u32 LIST_REC = avi_fourcc('r', 'e', 'c', ' ');

constexpr u32 STREAMTYPE_VIDS = avi_fourcc('v', 'i', 'd', 's');
constexpr u32 STREAMTYPE_AUDS = avi_fourcc('a', 'u', 'd', 's');

constexpr u32 HANDLER_DIB = avi_fourcc('D', 'I', 'B', ' ');
constexpr u32 HANDLER_HFYU = avi_fourcc('h', 'f', 'y', 'u');

constexpr u32 FORMAT_UYVY = avi_fourcc('U', 'Y', 'V', 'Y');
constexpr u32 FORMAT_VYUY = avi_fourcc('V', 'Y', 'U', 'Y');
constexpr u32 FORMAT_YUY2 = avi_fourcc('Y', 'U', 'Y', '2');
constexpr u32 FORMAT_HFYU = avi_fourcc('H', 'F', 'Y', 'U');
constexpr u32 FORMAT_I420 = avi_fourcc('I', '4', '2', '0');
constexpr u32 FORMAT_DIB = avi_fourcc('D', 'I', 'B', ' ');
constexpr u32 FORMAT_RGB = avi_fourcc('R', 'G', 'B', ' ');
constexpr u32 FORMAT_RAW = avi_fourcc('R', 'A', 'W', ' ');

// AVIF_HASINDEX | AVIF_ISINTERLEAVED
constexpr u32 AVI_HEADER_FLAGS = 0x110;
// AVIIF_KEYFRAME
constexpr u32 AVI_INDEX_KEYFRAME = 0x10;

// Byte 3 of an OpenDML index chunk holds one of these two values: the first marks a super index,
// whose entries locate further index chunks, the second an index whose entries locate data chunks.
// parse_indx refuses a chunk that has the wrong one for its level.
constexpr u32 AVI_INDEX_OF_INDEXES = 0x00;
constexpr u32 AVI_INDEX_OF_CHUNKS = 0x01;

// a RIFF is closed this far short of 2 GiB
constexpr u64 RIFF_LIMIT = 0x7ffffc00;
// room kept in each stream's header list for its super index
constexpr u32 SUPER_INDEX_BYTES = 4120;
// 24 header bytes plus 256 entries of 16 bytes make the 4120 of SUPER_INDEX_BYTES, so the two
// constants must change together. write_ix_chunks_and_indx fills a buffer of that size and relies
// on this limit to stay inside it.
constexpr u32 SUPER_INDEX_ENTRIES = 256;
// The deepest nesting the writer reaches is four: RIFF, the header list, a stream list and a chunk
// inside it. rewrite_chunk_at also needs a free level, because it goes through the same stack.
constexpr int MAX_STACK = 8;
// Step by which a stream's chunk list gets more capacity, so that it grows by a fixed amount and
// not by doubling.
constexpr u32 INDEX_GROWTH = 1000;
// header chunks of a file being read are small; anything larger is corrupt
constexpr u32 MAX_HEADER_CHUNK = 0x100000;
// A chunk id names its stream with two decimal digits, so streams 0 to 99 are all that can be told
// apart.
constexpr u32 MAX_STREAMS = 100;

constexpr int FILE_TYPE_READ = 1;
constexpr int FILE_TYPE_WRITE = 2;

using error = avi_file::error;

// Values are put together byte by byte, lowest first, so the file layout depends neither on the
// host's byte order nor on the alignment of p.
inline void put16(u8 *p, u16 v) { p[0] = u8(v); p[1] = u8(v >> 8); }
inline void put32(u8 *p, u32 v) { p[0] = u8(v); p[1] = u8(v >> 8); p[2] = u8(v >> 16); p[3] = u8(v >> 24); }
inline void put64(u8 *p, u64 v) { put32(p, u32(v)); put32(p + 4, u32(v >> 32)); }
inline u16 get16(u8 const *p) { return u16(p[0] | (p[1] << 8)); }
inline u32 get32(u8 const *p) { return u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24); }
inline u64 get64(u8 const *p) { return u64(get32(p)) | (u64(get32(p + 4)) << 32); }

// The range is tested before the conversion, because converting a double that does not fit the
// integer type is undefined. Fractions are cut off, not rounded: 254.9 gives 254.
inline u8 clamp_byte(double v) { return u8(v < 0.0 ? 0 : v > 255.0 ? 255 : int(v)); }

// Rounds up: 48048000 / 60000 is 800.8 and gives 801. The divisor must not be zero, and the
// quotient is cut to 32 bits.
inline u32 ceil_div(u64 num, u64 den) { return u32((num + den - 1) / den); }


//**************************************************************************
//  HUFFYUV DECODING
//**************************************************************************

// One table of a HuffYUV stream: 256 code lengths from the stream header;
// the codes of one length are consecutive values, longer codes taking the
// lower values, assigned in symbol order.
struct huffyuv_table
{
	// The arrays have 33 places so that a code length from 1 to 32 is its own index; length 0
	// means the symbol has no code.
	u32 first_code[33] = { };   // first code of each length
	u16 count[33] = { };        // codes of each length
	u16 first_symbol[33] = { }; // position in symbols[] of each length's first code
	u8 symbols[256] = { };

	// Works out the canonical codes from the lengths alone. With one symbol of length 1 and two of
	// length 2, the pair gets 00 and 01, the next free value 2 is halved to 1, and the length 1
	// symbol gets the code 1. The lengths must not exceed 32, since they index per_length; the
	// header parser reads them from 5 bits.
	bool build(u8 const *lengths)
	{
		u16 per_length[33] = { };
		for (int i = 0; i < 256; i++)
			per_length[lengths[i]]++;

		// codes of each length, from the longest up
		u32 code = 0;
		for (int len = 32; len > 0; len--)
		{
			first_code[len] = code;
			count[len] = per_length[len];
			u64 const next = u64(code) + per_length[len];
			// Going one bit shorter joins codes in pairs, so an odd total would leave half a pair
			// and no valid prefix code. The second test refuses more codes than the length has
			// values, such as three codes of length 1. A table with one coded symbol fails here as
			// well, because its total is odd.
			if ((next & 1) || (len < 32 && next > (u64(1) << len)))
				return false;
			code = u32(next >> 1);
		}
		// With no coded symbol every total above is zero and passes, yet decode could never find a
		// match, so the empty table is refused here.
		if (per_length[0] == 256)
			return false;

		// Symbols are grouped by code length and kept in ascending order within a group, which is
		// the order the codes were given out in. A code's distance from first_code is therefore
		// also its symbol's distance from first_symbol.
		u16 pos = 0;
		for (int len = 1; len <= 32; len++)
		{
			first_symbol[len] = pos;
			for (int i = 0; i < 256; i++)
				if (lengths[i] == len)
					symbols[pos++] = u8(i);
		}
		return true;
	}
};

// Filled once by parse_huffyuv_header when the file is opened and then used for each frame of the
// stream. The predictor is stored as read, so it can be a value outside the enumeration;
// decode_huffyuv_frame refuses that.
struct huffyuv_data
{
	enum { PREDICT_LEFT = 0, PREDICT_GRADIENT = 1, PREDICT_MEDIAN = 2 };

	int predictor = PREDICT_LEFT;
	int bitstream_bpp = 0;
	bool interlaced = false;
	huffyuv_table table[3];     // luma, blue chroma, red chroma
};

// A HuffYUV bitstream: the data taken as little-endian 32-bit words, each
// read from its most significant bit down.
class huffyuv_bits
{
public:
	// Bytes at the end that do not fill a 32-bit word are left out: a length of 10 gives 64 bits.
	// Without this, bit() could index past the data, because it starts each word at its last byte.
	huffyuv_bits(u8 const *data, u32 length) : m_data(data), m_bits(u64(length & ~3U) * 8) { }

	// Reading exactly up to the last bit is not an overrun; the position has to pass the end.
	bool overrun() const { return m_pos > m_bits; }

	u32 bit()
	{
		// Past the end the reader supplies zero bits but still counts them, so a caller can read
		// on without a test at each bit and ask overrun() afterwards.
		if (m_pos >= m_bits)
		{
			m_pos++;
			return 0;
		}
		u64 const word = m_pos >> 5;
		u32 const inword = u32(m_pos & 31);
		// The highest bits of a little-endian word are in its last byte, so bits 0 to 7 come from
		// byte 3, bits 8 to 15 from byte 2, and bit 32 starts at byte 7.
		u8 const byte = m_data[word * 4 + 3 - (inword >> 3)];
		m_pos++;
		return (byte >> (7 - (inword & 7))) & 1;
	}

	u32 bits(int count)
	{
		u32 value = 0;
		while (count--)
			value = (value << 1) | bit();
		return value;
	}

	// one symbol; -1 when no code matches
	int decode(huffyuv_table const &table)
	{
		// The code grows by one bit per turn and is compared with the range of codes of that
		// length. Longer codes have the lower values, so the beginning of a longer code lies below
		// first_code and the loop goes on. In a table with the codes 00, 01 and 1, a first bit of
		// 0 is below 1, and a second bit of 1 then picks the second symbol of length 2.
		u32 code = 0;
		for (int len = 1; len <= 32; len++)
		{
			code = (code << 1) | bit();
			// The comparison with first_code has to come before the subtraction, which is unsigned
			// and would wrap for a smaller code.
			if (table.count[len] && code >= table.first_code[len] && code - table.first_code[len] < table.count[len])
				return table.symbols[table.first_symbol[len] + code - table.first_code[len]];
			// Stops at the end of the data, where the zero bits supplied by bit() could otherwise
			// go on to form a code that the stream does not hold.
			if (overrun())
				return -1;
		}
		return -1;
	}

private:
	u8 const *m_data;
	u64 m_bits;
	u64 m_pos = 0;
};

// header bytes of a HuffYUV stream after the bitmap information header
bool parse_huffyuv_header(u8 const *extra, u32 length, u32 height, huffyuv_data &result)
{
	// Four fixed bytes come first: predictor, bits per pixel, flags, and one that is not looked at
	// here. The three code length tables follow.
	if (length < 4)
		return false;
	result.predictor = extra[0] & 0x3f;
	result.bitstream_bpp = extra[1];
	int const interlace = (extra[2] >> 4) & 3;
	// The header can state interlacing outright, 1 for yes and 2 for no. With any other value the
	// height decides: 288 rows count as progressive, 289 or more as interlaced.
	result.interlaced = (interlace == 1) ? true : (interlace == 2) ? false : (height > 288);
	if (extra[2] & 0x40)
		return false;           // per-frame tables are not supported

	// the three tables as run lengths: 3 bits repeat (0: 8 more bits), 5 bits length
	u32 pos = 4;
	int bitpos = 0;
	// Reads bits from the top of each byte down. The position is shared by the three tables, which
	// follow one another without being aligned to a byte. A read past the end clears ok and gives
	// 0; ok is never set again inside, so one test after several reads is enough.
	auto readbits = [&] (int count, bool &ok) -> u32
	{
		u32 value = 0;
		while (count--)
		{
			if (pos >= length)
			{
				ok = false;
				return 0;
			}
			value = (value << 1) | ((extra[pos] >> (7 - bitpos)) & 1);
			if (++bitpos == 8)
			{
				bitpos = 0;
				pos++;
			}
		}
		return value;
	};
	for (auto &table : result.table)
	{
		u8 lengths[256];
		int filled = 0;
		bool ok = true;
		while (filled < 256)
		{
			u32 repeat = readbits(3, ok);
			// The length is read before the long repeat count, in the order of the stream. The
			// byte 0x48 is repeat 2, length 8; the bytes 0x08 0xC8 are repeat 0, length 8, then
			// the long count 200, so 200 symbols get length 8.
			u32 const value = readbits(5, ok);
			if (repeat == 0)
				repeat = readbits(8, ok);
			// A long count of zero would make no progress, and a run that goes past 256 would
			// write beyond lengths, so either one ends the parse.
			if (!ok || repeat == 0 || filled + repeat > 256)
				return false;
			std::fill_n(&lengths[filled], repeat, u8(value));
			filled += int(repeat);
		}
		if (!table.build(lengths))
			return false;
	}
	return true;
}

// Decodes a 4:2:2 HuffYUV frame into a YUY16 bitmap (Y high, U on even and V
// on odd pixels low).
error decode_huffyuv_frame(huffyuv_data const &huff, u8 const *data, u32 length, u32 width, u32 height, bitmap_yuy16 &bitmap)
{
	// 16 bits per pixel is the 4:2:2 layout decoded here. Two pixels share their chroma, hence the
	// even width; the median branch takes four pixels before the rest of a row, so for a narrower
	// picture width - 4 would wrap.
	if (huff.bitstream_bpp != 16 || (width & 1) || width < 4 || !height)
		return error::UNSUPPORTED_FEATURE;
	if (huff.predictor > huffyuv_data::PREDICT_MEDIAN)
		return error::UNSUPPORTED_FEATURE;

	u32 const cwidth = width / 2;
	// Whole planes are kept, not just single rows, because prediction looks back one or two rows.
	// The three diff rows hold the residuals of the row being decoded and are reused for the next.
	std::vector<u8> ybuf, ubuf, vbuf, ydiff, udiff, vdiff;
	try
	{
		ybuf.resize(size_t(width) * height);
		ubuf.resize(size_t(cwidth) * height);
		vbuf.resize(size_t(cwidth) * height);
		ydiff.resize(width);
		udiff.resize(cwidth);
		vdiff.resize(cwidth);
	}
	catch (std::bad_alloc const &)
	{
		return error::NO_MEMORY;
	}

	huffyuv_bits bits(data, length);
	bool bad = false;

	// residuals of count pixels (an even number) into the diff rows
	auto read_row = [&] (u32 count)
	{
		// Two pixels are stored as luma, blue chroma, luma, red chroma, with luma using table 0
		// both times. A symbol that cannot be decoded sets bad; the row loops test it and stop.
		for (u32 i = 0; i < count / 2; i++)
		{
			int const y0 = bits.decode(huff.table[0]);
			int const u = bits.decode(huff.table[1]);
			int const y1 = bits.decode(huff.table[0]);
			int const v = bits.decode(huff.table[2]);
			if (y0 < 0 || u < 0 || y1 < 0 || v < 0)
			{
				bad = true;
				return;
			}
			ydiff[2 * i] = u8(y0);
			udiff[i] = u8(u);
			ydiff[2 * i + 1] = u8(y1);
			vdiff[i] = u8(v);
		}
	};
	auto add_left = [] (u8 *dst, u8 const *diff, u32 count, u8 left) -> u8
	{
		for (u32 i = 0; i < count; i++)
		{
			// Residuals are differences modulo 256, so the sum has to wrap: 250 plus 10 gives 4.
			left = u8(left + diff[i]);
			dst[i] = left;
		}
		return left;
	};
	auto median = [] (int a, int b, int c) -> int
	{
		// The middle one of three values, without sorting: for 10, 30 and 20 it is max(10, min(30,
		// 20)), which is 20.
		return std::max(std::min(a, b), std::min(std::max(a, b), c));
	};
	auto add_median = [&median] (u8 *dst, u8 const *above, u8 const *diff, u32 count, u8 &left, u8 &lefttop)
	{
		int l = left, lt = lefttop;
		for (u32 i = 0; i < count; i++)
		{
			// The prediction is the median of the left pixel, the pixel above and left + above -
			// lefttop, the last one wrapped to a byte as the format needs. With left 100, above
			// 120 and lefttop 110 the third value is 110, the median is 110, and a residual of 3
			// gives 113.
			l = u8(median(l, above[i], u8(l + above[i] - lt)) + diff[i]);
			lt = above[i];
			dst[i] = u8(l);
		}
		left = u8(l);
		lefttop = u8(lt);
	};

	u8 *const Y = ybuf.data();
	u8 *const U = ubuf.data();
	u8 *const V = vbuf.data();

	// the first pixel pair is stored as it is
	u8 leftv = V[0] = u8(bits.bits(8));
	// Words are read from their last byte to their first, so bytes stored as Y0 U Y1 V come out as
	// V, Y1, U, Y0. lefty therefore starts as the second pixel's luma, which is the left neighbour
	// of Y[2].
	u8 lefty = Y[1] = u8(bits.bits(8));
	u8 leftu = U[0] = u8(bits.bits(8));
	Y[0] = u8(bits.bits(8));

	// the rest of the first row is left-predicted
	read_row(width - 2);
	lefty = add_left(Y + 2, ydiff.data(), width - 2, lefty);
	leftu = add_left(U + 1, udiff.data(), cwidth - 1, leftu);
	leftv = add_left(V + 1, vdiff.data(), cwidth - 1, leftv);

	// with interlacing, a row is predicted from the row two above
	u32 const step = huff.interlaced ? 2 : 1;
	// For left and gradient prediction the running left values carry over from the end of one row
	// to the start of the next; they are not reset at a row's edge.
	if (huff.predictor != huffyuv_data::PREDICT_MEDIAN)
	{
		for (u32 y = 1; y < height && !bad; y++)
		{
			read_row(width);
			u8 *const yrow = Y + size_t(y) * width;
			u8 *const urow = U + size_t(y) * cwidth;
			u8 *const vrow = V + size_t(y) * cwidth;
			lefty = add_left(yrow, ydiff.data(), width, lefty);
			leftu = add_left(urow, udiff.data(), cwidth, leftu);
			leftv = add_left(vrow, vdiff.data(), cwidth, leftv);
			// The row above is added after the whole row has been summed from the left, and lefty,
			// leftu and leftv keep the sums from before that addition. Swapping the two steps
			// would feed finished pixels into the next row. Rows with no row step above them, such
			// as row 1 when interlaced, stay left-predicted.
			if (huff.predictor == huffyuv_data::PREDICT_GRADIENT && y >= step)
			{
				for (u32 x = 0; x < width; x++)
					yrow[x] = u8(yrow[x] + yrow[x - size_t(step) * width]);
				for (u32 x = 0; x < cwidth; x++)
				{
					urow[x] = u8(urow[x] + urow[x - size_t(step) * cwidth]);
					vrow[x] = u8(vrow[x] + vrow[x - size_t(step) * cwidth]);
				}
			}
		}
	}
	else
	{
		// Median prediction needs a complete row above, so it starts at row 1, or at row 2 when
		// interlaced, where row 0 is the nearest earlier row of the same field.
		u32 y = 1;
		// with interlacing the second row is left-predicted as well
		if (huff.interlaced && y < height)
		{
			read_row(width);
			lefty = add_left(Y + size_t(y) * width, ydiff.data(), width, lefty);
			leftu = add_left(U + size_t(y) * cwidth, udiff.data(), cwidth, leftu);
			leftv = add_left(V + size_t(y) * cwidth, vdiff.data(), cwidth, leftv);
			y++;
		}
		if (y < height && !bad)
		{
			// the first four pixels of the next row are left-predicted, the
			// rest of it median-predicted from the first row
			u8 *const yrow = Y + size_t(y) * width;
			u8 *const urow = U + size_t(y) * cwidth;
			u8 *const vrow = V + size_t(y) * cwidth;
			// Both read_row calls fill the diff rows from index 0, so the first four pixels have
			// to be added to the planes before the rest of the row is read over them.
			read_row(4);
			lefty = add_left(yrow, ydiff.data(), 4, lefty);
			leftu = add_left(urow, udiff.data(), 2, leftu);
			leftv = add_left(vrow, vdiff.data(), 2, leftv);
			read_row(width - 4);
			// The pixel above and to the left of pixel 4 is pixel 3 of the first row. Chroma has
			// half the width, so there it is sample 1, next to sample 2.
			u8 lefttopy = Y[3];
			u8 lefttopu = U[1];
			u8 lefttopv = V[1];
			add_median(yrow + 4, Y + 4, ydiff.data(), width - 4, lefty, lefttopy);
			add_median(urow + 2, U + 2, udiff.data(), cwidth - 2, leftu, lefttopu);
			add_median(vrow + 2, V + 2, vdiff.data(), cwidth - 2, leftv, lefttopv);
			y++;
			for (; y < height && !bad; y++)
			{
				read_row(width);
				u8 *const yr = Y + size_t(y) * width;
				u8 *const ur = U + size_t(y) * cwidth;
				u8 *const vr = V + size_t(y) * cwidth;
				// The left and lefttop values run on from the previous call, so pixel 0 of a row
				// is predicted with the last pixel of the previous row as its left neighbour. They
				// must not be set again between rows, or all later pixels would drift.
				add_median(yr, yr - size_t(step) * width, ydiff.data(), width, lefty, lefttopy);
				add_median(ur, ur - size_t(step) * cwidth, udiff.data(), cwidth, leftu, lefttopu);
				add_median(vr, vr - size_t(step) * cwidth, vdiff.data(), cwidth, leftv, lefttopv);
			}
		}
	}
	// The bitmap has not been touched up to here, so a damaged frame leaves the caller's picture
	// as it was.
	if (bad || bits.overrun())
		return error::INVALID_DATA;

	for (u32 y = 0; y < height; y++)
	{
		u16 *const dest = &bitmap.pix(s32(y));
		for (u32 x = 0; x < width; x++)
		{
			// A pair of pixels shares chroma sample x / 2: the even pixel carries U and the odd
			// one V. Luma 0x80 with U 0x40 becomes 0x8040.
			u8 const chroma = (x & 1) ? V[size_t(y) * cwidth + x / 2] : U[size_t(y) * cwidth + x / 2];
			dest[x] = u16((Y[size_t(y) * width + x] << 8) | chroma);
		}
	}
	return error::NONE;
}


//**************************************************************************
//  FILE OBJECT
//**************************************************************************

struct avi_chunk_entry
{
	u64 offset;     // of the chunk's header
	u32 length;     // including the 8-byte header
};

// Used both for writing and for reading; the fields that belong to the other kind of stream stay
// zero. The unique_ptr makes it move-only, which is why streams are moved into m_streams.
struct avi_stream
{
	u32 type = 0;
	u32 format = 0;
	// rate / scale is the number of units per second: 60000 and 1001 give about 59.94 frames.
	u32 rate = 0;
	u32 scale = 0;
	// When writing, the frames stored or the sound samples really supplied, without padding. When
	// reading, the header's figure, which read_sound takes as the end of the sound.
	u32 samples = 0;
	// For video the position in this list is the frame number. The writer adds entries in the
	// order of their file offsets, and write_idx1 depends on that order for its merge.
	std::vector<avi_chunk_entry> chunks;
	u32 width = 0;
	u32 height = 0;
	u16 depth = 0;
	bool topdown = false;
	std::unique_ptr<huffyuv_data> huffyuv;
	u16 channels = 0;
	u16 samplebits = 0;
	u32 samplerate = 0;
	// Noted while the headers are written so that finish can write this chunk again with the final
	// count.
	u64 strh_offset = 0;
	u64 index_offset = 0;       // placeholder (written) or super index (read); 0 = none
	u32 index_length = 0;
	u32 chunk_id = 0;           // as read (any "dc"/"db" accepted for video)
	u32 first_channel = 0;      // for sound: this stream's first channel in the movie

	bool is_video() const { return type == STREAMTYPE_VIDS; }
	bool is_audio() const { return type == STREAMTYPE_AUDS; }
	// Bytes of one sample across all channels: two channels of 16 bits give 4.
	u32 block_align() const { return u32(channels) * (samplebits / 8); }
	// An entry's length includes the chunk header, which is taken off first: 2948 bytes with a
	// block of 4 are 735 samples. A zero block size gives 0 in place of a division by zero.
	u32 chunk_samples(avi_chunk_entry const &entry) const
	{
		u32 const align = block_align();
		return align ? (entry.length - 8) / align : 0;
	}
};

struct avi_chunk
{
	u64 offset = 0;     // of the header
	u64 size = 0;       // of the data
	// 0 stands for the file itself taken as a container; container_start and container_end treat
	// it as such, so the top-level chunks can be walked with the same code as nested ones.
	u32 type = 0;
	// Set for RIFF and LIST chunks; 0 for the others.
	u32 listtype = 0;
};

// A file is either written or read, as m_kind says. A writer calls configure_for_write and
// write_initial_headers, then appends until finish; a reader calls parse_file first and then reads
// frames and sound by index. Appended chunks go to m_writeoffs, while the lengths, counts and
// placeholders known only later are written over in place. The temporary buffer is shared by
// nearly all of these steps.
class avi_file_impl : public avi_file
{
public:
	avi_file_impl(osd_file::ptr &&file, u64 length, int kind) : m_file(std::move(file)), m_filelength(length), m_kind(kind) { }
	// A movie that is dropped without a call to finish still gets its lengths and indexes here,
	// but an error met on the way has nobody to go to. Call finish first where the result matters.
	~avi_file_impl() override { finish(); }

	error finish() override;
	void dump_chunks() override;
	avi_movie_info const &movie_info() const override { return m_info; }
	u32 first_sample_of_frame(u32 framenum) const override;
	error read_rgb_frame(u32 framenum, bitmap_argb32 &bitmap) override;
	error read_yuv_frame(u32 framenum, bitmap_yuy16 &bitmap) override;
	error read_sound(int channel, u32 firstsample, u32 numsamples, s16 *output) override;
	error append_rgb_frame(bitmap_rgb32 const &bitmap) override;
	error append_yuv_frame(bitmap_yuy16 const &bitmap) override;
	error append_sound(int channel, s16 const *samples, u32 numsamples, u32 sampleskip) override;

	// creation and opening
	error configure_for_write(avi_movie_info const &info);
	error write_initial_headers();
	error parse_file();
	// Lets go of the file without completing it: finish then sees no file and writes nothing.
	// create_file needs this when the headers could not be written.
	void close_file() { m_file.reset(); }

private:
	// writing
	error ensure_tempbuffer(size_t length);
	error write_at(u64 offset, void const *data, u32 length);
	error chunk_open(u32 type, u32 listtype, u32 length);
	error chunk_close();
	error chunk_write(u32 type, void const *data, u32 length);
	error write_data_chunk(u32 type, void const *data, u32 length);
	error rewrite_chunk_at(u64 offset, u32 type, void const *data, u32 length);
	error write_avih(u64 offset);
	error write_strh(avi_stream const &stream);
	error write_strf(avi_stream const &stream);
	error write_idx1();
	error write_ix_chunks_and_indx(int streamnum);
	error write_sound_placeholder(u32 framenum);
	error flush_sound(bool final);
	error append_video_chunk(u32 length);
	u32 stream_chunk_id(int streamnum) const;
	avi_stream *video_stream();
	avi_stream *audio_stream_for_channel(int channel, int &offset);

	// reading
	error read_at(u64 offset, void *data, u32 length);
	error read_chunk_header(u64 offset, u64 end, avi_chunk &chunk);
	error first_chunk(avi_chunk const &parent, avi_chunk &chunk);
	error next_chunk(avi_chunk const &parent, avi_chunk &chunk);
	bool find_chunk(avi_chunk const &parent, u32 type, u32 listtype, avi_chunk &chunk);
	error read_chunk_data(avi_chunk const &chunk, std::vector<u8> &data);
	error parse_header_list(avi_chunk const &hdrl);
	error parse_stream_list(avi_chunk const &strl);
	error parse_indx(avi_stream &stream);
	error parse_idx1(avi_chunk const &idx1, u64 movioffset);
	error scan_movi(avi_chunk const &movi);
	int stream_of_id(u32 id) const;
	error load_chunk(avi_stream const &stream, u32 index);
	void dump_container(avi_chunk const &container, int indent);
	u64 container_start(avi_chunk const &chunk) const;
	u64 container_end(avi_chunk const &chunk) const;

	osd_file::ptr m_file;
	u64 m_filelength;
	int m_kind;
	avi_movie_info m_info;
	// Scratch space for one step at a time. Whatever is in it must be used before the next call
	// that fills it; for a reader it holds the chunk from load_chunk, header included.
	std::vector<u8> m_tempbuffer;
	std::vector<avi_stream> m_streams;
	avi_chunk m_rootchunk;
	// Where the next chunk goes. rewrite_chunk_at moves it for a moment and puts it back.
	u64 m_writeoffs = 0;
	// Start of the RIFF being written. It stays 0 throughout the first RIFF, so it also tells
	// whether the file has gone on to a second one and needs the OpenDML indexes.
	u64 m_riffbase = 0;
	avi_chunk m_chunkstack[MAX_STACK];
	int m_chunksp = 0;
	// Offset of the header of the current movie list, against which write_idx1 counts its offsets.
	u64 m_movioffs = 0;
	u64 m_avihoffs = 0;
	// Interleaved samples waiting for a placeholder, the next one to be written at the front.
	std::vector<s16> m_soundbuf;
	u32 m_soundbuf_samples = 0;
	// The channels arrive in separate calls, so their fill levels can differ. The two places match
	// the limit of two channels in create_file.
	u32 m_soundbuf_chansamples[2] = { 0, 0 };
	// Number of placeholders already filled, and so the index of the next one in the audio
	// stream's chunk list.
	u32 m_soundbuf_chunks = 0;
	// Number of video frames by which the sound runs ahead of the picture in the file.
	u32 m_soundbuf_frames = 0;
	error m_finished = error::NONE;
	bool m_done = false;

	// the chunk held in the temporary buffer by load_chunk
	avi_stream const *m_loaded_stream = nullptr;
	u32 m_loaded_index = 0;
	u32 m_loaded_length = 0;
};


//-------------------------------------------------
//  low-level access
//-------------------------------------------------

error avi_file_impl::ensure_tempbuffer(size_t length)
{
	// Growing replaces the buffer with zeros: earlier contents and pointers into it are lost, so
	// callers ask for the room before they fill it or take data(). Doubling the request keeps
	// slowly growing sizes from allocating each time.
	if (length > m_tempbuffer.size())
	{
		try
		{
			m_tempbuffer.assign(length * 2, 0);
		}
		catch (std::bad_alloc const &)
		{
			m_tempbuffer.clear();
			return error::NO_MEMORY;
		}
	}
	return error::NONE;
}

error avi_file_impl::write_at(u64 offset, void const *data, u32 length)
{
	// A short write counts as a failure even when the file reports no error.
	u32 actual = 0;
	if (m_file->write_at(data, offset, length, actual) || actual != length)
		return error::WRITE_ERROR;
	return error::NONE;
}

error avi_file_impl::read_at(u64 offset, void *data, u32 length)
{
	// Fewer bytes than asked for count as a read error, so callers never work on a partly filled
	// buffer.
	u32 actual = 0;
	if (m_file->read_at(data, offset, length, actual) || actual != length)
		return error::READ_ERROR;
	return error::NONE;
}


//-------------------------------------------------
//  chunk writing
//-------------------------------------------------

error avi_file_impl::chunk_open(u32 type, u32 listtype, u32 length)
{
	// Writes the header at once with the length it is given, and remembers the chunk so that
	// chunk_close can correct it. Containers are opened with 0, since their length is not known
	// yet.
	if (m_chunksp >= MAX_STACK)
		return error::STACK_TOO_DEEP;
	avi_chunk &chunk = m_chunkstack[m_chunksp];
	chunk.offset = m_writeoffs;
	chunk.size = length;
	chunk.type = type;
	chunk.listtype = listtype;

	u8 header[12];
	put32(&header[0], type);
	put32(&header[4], length);
	u32 headerlength = 8;
	if (type == CHUNK_RIFF || type == CHUNK_LIST)
	{
		// The list type lies after the 8-byte header and counts as part of the chunk's data, so an
		// empty list has the length 4.
		put32(&header[8], listtype);
		headerlength = 12;
	}
	if (error const err = write_at(m_writeoffs, header, headerlength); err != error::NONE)
		return err;
	// The level is taken after the header has been written, so a failed open leaves the stack and
	// the write position as they were.
	m_chunksp++;
	m_writeoffs += headerlength;
	return error::NONE;
}

error avi_file_impl::chunk_close()
{
	if (m_chunksp == 0)
		return error::INVALID_DATA;
	avi_chunk const &chunk = m_chunkstack[--m_chunksp];
	// The length is whatever has been written since the header, including the pad bytes of inner
	// chunks, as those have moved m_writeoffs on. The chunk's own pad byte is added afterwards and
	// is not counted.
	u64 const length = m_writeoffs - (chunk.offset + 8);
	if (length > 0xffffffffULL)
		return error::INVALID_DATA;
	if (length != chunk.size)
	{
		u8 buffer[4];
		put32(buffer, u32(length));
		if (error const err = write_at(chunk.offset + 4, buffer, 4); err != error::NONE)
			return err;
	}
	// the pad byte of an odd length is skipped, not written
	m_writeoffs += length & 1;
	return error::NONE;
}

error avi_file_impl::chunk_write(u32 type, void const *data, u32 length)
{
	// The true length is given at the start, so chunk_close finds nothing to correct and the chunk
	// takes no second write to its header.
	if (error const err = chunk_open(type, 0, length); err != error::NONE)
		return err;
	if (length)
	{
		if (error const err = write_at(m_writeoffs, data, length); err != error::NONE)
			return err;
		m_writeoffs += length;
	}
	return chunk_close();
}

// a chunk of the movie data; the file moves on to a new RIFF before one
// would outgrow 2 GiB, keeping room for the first RIFF's index
error avi_file_impl::write_data_chunk(u32 type, void const *data, u32 length)
{
	// The first RIFF ends with an index of 16 bytes per chunk and an 8-byte header, which must
	// still fit below the limit: 1000 chunks reserve 16008 bytes. Later RIFFs have no such index.
	u64 reserve = 0;
	if (m_riffbase == 0)
	{
		u64 entries = 0;
		for (auto const &stream : m_streams)
			entries += stream.chunks.size();
		reserve = 16 * entries + 8;
	}
	// The order matters: the movie list is closed first, the old index goes behind it while
	// m_movioffs still points at that list, and then the RIFF is closed. Two new levels are opened
	// in place of the two closed, so finish finds the same nesting however many RIFFs there are.
	if ((m_writeoffs - m_riffbase) + reserve + length >= RIFF_LIMIT)
	{
		if (error const err = chunk_close(); err != error::NONE)         // movi
			return err;
		if (m_riffbase == 0)
			if (error const err = write_idx1(); err != error::NONE)
				return err;
		if (error const err = chunk_close(); err != error::NONE)         // RIFF
			return err;
		m_riffbase = m_writeoffs;
		if (error const err = chunk_open(CHUNK_RIFF, LIST_AVIX, 0); err != error::NONE)
			return err;
		m_movioffs = m_writeoffs;
		if (error const err = chunk_open(CHUNK_LIST, LIST_MOVI, 0); err != error::NONE)
			return err;
	}
	return chunk_write(type, data, length);
}

error avi_file_impl::rewrite_chunk_at(u64 offset, u32 type, void const *data, u32 length)
{
	// The new data must be as long as the chunk already there, or it would run into the next one
	// or leave a gap. The write position is restored on failure too.
	u64 const saved = m_writeoffs;
	m_writeoffs = offset;
	error const err = chunk_write(type, data, length);
	m_writeoffs = saved;
	return err;
}

u32 avi_file_impl::stream_chunk_id(int streamnum) const
{
	avi_stream const &stream = m_streams[streamnum];
	// The first character of an id is its lowest byte, so stream 1 with sound gives "01wb". The
	// two digits hold stream numbers below 100.
	u32 const digits = u32('0' + streamnum / 10) | (u32('0' + streamnum % 10) << 8);
	// Uncompressed frames (format 0) are marked "db" and those of other formats "dc"; stream_of_id
	// accepts both for video.
	if (stream.is_video())
		return digits | (stream.format == 0 ? (u32('d') << 16) | (u32('b') << 24) : (u32('d') << 16) | (u32('c') << 24));
	return digits | (u32('w') << 16) | (u32('b') << 24);
}


//-------------------------------------------------
//  header chunks
//-------------------------------------------------

error avi_file_impl::write_avih(u64 offset)
{
	// Stream 0 is the video stream, as configure_for_write adds it first.
	avi_stream const &video = m_streams[0];
	u8 data[56] = { };
	// Microseconds per frame, cut off: 1001 * 1000000 / 60000 gives 16683. The 64-bit product
	// keeps a large scale from overflowing.
	put32(&data[0], video.rate ? u32(u64(video.scale) * 1000000 / video.rate) : 0);
	put32(&data[4], 0);
	put32(&data[8], 0);
	put32(&data[12], AVI_HEADER_FLAGS);
	put32(&data[16], video.samples);
	put32(&data[20], 0);
	put32(&data[24], u32(m_streams.size()));
	put32(&data[28], 0);
	put32(&data[32], video.width);
	put32(&data[36], video.height);
	// One function serves both passes: while the headers are first written the offset is the end
	// of the file and the chunk is appended; when finish calls, it is an earlier position and the
	// chunk is replaced with the final frame count.
	if (offset == m_writeoffs)
		return chunk_write(CHUNK_AVIH, data, sizeof(data));
	return rewrite_chunk_at(offset, CHUNK_AVIH, data, sizeof(data));
}

error avi_file_impl::write_strh(avi_stream const &stream)
{
	u8 data[56] = { };
	put32(&data[0], stream.type);
	put32(&data[4], stream.is_video() ? (stream.format == FORMAT_HFYU ? HANDLER_HFYU : HANDLER_DIB) : 0);
	put32(&data[8], 0);
	put16(&data[12], 0);
	put16(&data[14], 0);
	put32(&data[16], 0);
	put32(&data[20], stream.scale);
	put32(&data[24], stream.rate);
	put32(&data[28], 0);
	put32(&data[32], stream.samples);
	// A buffer size suggested to players: four bytes per pixel for a frame, or one second of
	// sound.
	put32(&data[36], stream.is_video() ? stream.width * stream.height * 4 : stream.block_align() * stream.samplerate);
	put32(&data[40], 10000);
	// Zero says that the samples are chunks of their own, as video frames are; sound gives the
	// fixed size of its sample blocks.
	put32(&data[44], stream.is_video() ? 0 : stream.block_align());
	if (stream.is_video())
	{
		put16(&data[48], 0);
		put16(&data[50], 0);
		put16(&data[52], u16(stream.width));
		put16(&data[54], u16(stream.height));
	}
	if (stream.strh_offset == m_writeoffs)
		return chunk_write(CHUNK_STRH, data, sizeof(data));
	return rewrite_chunk_at(stream.strh_offset, CHUNK_STRH, data, sizeof(data));
}

error avi_file_impl::write_strf(avi_stream const &stream)
{
	if (stream.is_video())
	{
		u8 data[40] = { };
		put32(&data[0], 40);
		put32(&data[4], stream.width);
		// A positive height means rows from the bottom up, which is how append_rgb_frame stores
		// them.
		put32(&data[8], stream.height);
		put16(&data[12], 1);
		put16(&data[14], stream.depth);
		put32(&data[16], stream.format);
		put32(&data[20], stream.width * stream.height * ((stream.depth + 7) / 8));
		return chunk_write(CHUNK_STRF, data, sizeof(data));
	}
	u8 data[16] = { };
	// Tag 1 is PCM, which the movie description calls format 0; parse_stream_list turns it back.
	put16(&data[0], 1);
	put16(&data[2], stream.channels);
	put32(&data[4], stream.samplerate);
	put32(&data[8], stream.samplerate * stream.block_align());
	put16(&data[12], u16(stream.block_align()));
	put16(&data[14], stream.samplebits);
	return chunk_write(CHUNK_STRF, data, sizeof(data));
}

error avi_file_impl::write_initial_headers()
{
	// Builds the header list with one stream list per stream, then opens the movie list. That list
	// and the RIFF around it are left open on purpose: the appended chunks go inside them, and
	// write_data_chunk or finish closes them.
	if (error const err = chunk_open(CHUNK_RIFF, LIST_AVI, 0); err != error::NONE)
		return err;
	if (error const err = chunk_open(CHUNK_LIST, LIST_HDRL, 0); err != error::NONE)
		return err;
	m_avihoffs = m_writeoffs;
	if (error const err = write_avih(m_avihoffs); err != error::NONE)
		return err;
	for (auto &stream : m_streams)
	{
		if (error const err = chunk_open(CHUNK_LIST, LIST_STRL, 0); err != error::NONE)
			return err;
		stream.strh_offset = m_writeoffs;
		if (error const err = write_strh(stream); err != error::NONE)
			return err;
		if (error const err = write_strf(stream); err != error::NONE)
			return err;
		if (error const err = ensure_tempbuffer(SUPER_INDEX_BYTES); err != error::NONE)
			return err;
		std::fill_n(m_tempbuffer.begin(), SUPER_INDEX_BYTES, 0);
		// The junk chunk keeps room for a super index. If the file grows past its first RIFF,
		// finish turns it into an index of the same length; otherwise it stays junk, which readers
		// skip.
		stream.index_offset = m_writeoffs;
		if (error const err = chunk_write(CHUNK_JUNK, m_tempbuffer.data(), SUPER_INDEX_BYTES); err != error::NONE)
			return err;
		if (error const err = chunk_close(); err != error::NONE)
			return err;
	}
	if (error const err = chunk_close(); err != error::NONE)
		return err;
	m_movioffs = m_writeoffs;
	return chunk_open(CHUNK_LIST, LIST_MOVI, 0);
}


//-------------------------------------------------
//  indexes
//-------------------------------------------------

error avi_file_impl::write_idx1()
{
	// every stream's chunks, ordered by file offset
	size_t total = 0;
	for (auto const &stream : m_streams)
		total += stream.chunks.size();
	if (total * 16 > 0xffffffffULL)
		return error::INVALID_DATA;
	if (error const err = ensure_tempbuffer(total * 16); err != error::NONE)
		return err;

	// A merge: next holds the position reached in each stream, and the chunk with the lowest
	// offset among them is taken each time. It works because the chunks of a stream are already in
	// file order.
	std::vector<size_t> next(m_streams.size(), 0);
	u8 *dest = m_tempbuffer.data();
	for (size_t n = 0; n < total; n++)
	{
		int best = -1;
		for (size_t s = 0; s < m_streams.size(); s++)
			if (next[s] < m_streams[s].chunks.size() && (best < 0 || m_streams[s].chunks[next[s]].offset < m_streams[best].chunks[next[best]].offset))
				best = int(s);
		avi_chunk_entry const &entry = m_streams[best].chunks[next[best]++];
		put32(&dest[0], stream_chunk_id(best));
		put32(&dest[4], AVI_INDEX_KEYFRAME);
		// Offsets count from the list type, 8 bytes into the movie list's header, so the first
		// chunk of the list, 12 bytes in, has the offset 4. parse_idx1 starts from the same base.
		put32(&dest[8], u32(entry.offset - m_movioffs - 8));
		put32(&dest[12], entry.length - 8);
		dest += 16;
	}
	return chunk_write(CHUNK_IDX1, m_tempbuffer.data(), u32(total * 16));
}

error avi_file_impl::write_ix_chunks_and_indx(int streamnum)
{
	avi_stream const &stream = m_streams[streamnum];
	u32 const chunkid = stream_chunk_id(streamnum);
	// Here the digits come after the letters, as in "ix00", the other way round from the ids of
	// data chunks. stream_of_id therefore does not take such a chunk for movie data.
	u32 const ixid = u32('i') | (u32('x') << 8) | (u32('0' + streamnum / 10) << 16) | (u32('0' + streamnum % 10) << 24);

	struct super_entry { u64 offset; u32 size; u32 duration; };
	std::vector<super_entry> supers;

	// Entries of these index chunks have 32-bit offsets from a 64-bit base, so a stream gets one
	// index chunk for each 4 GiB span that its chunks start in. A chunk at 0x100000010 belongs to
	// the base 0x100000000.
	size_t first = 0;
	while (first < stream.chunks.size())
	{
		// the chunks of one 4 GiB span
		u64 const base = stream.chunks[first].offset & ~u64(0xffffffff);
		size_t last = first;
		while (last < stream.chunks.size() && (stream.chunks[last].offset & ~u64(0xffffffff)) == base)
			last++;
		size_t const count = last - first;
		// The room kept in the headers cannot grow any more, so a further span fails here before
		// its index chunk is written.
		if (supers.size() >= SUPER_INDEX_ENTRIES)
			return error::WRITE_ERROR;
		if (24 + count * 8 > 0xffffffffULL)
			return error::INVALID_DATA;

		if (error const err = ensure_tempbuffer(24 + count * 8); err != error::NONE)
			return err;
		u8 *const data = m_tempbuffer.data();
		// The size of an entry in 32-bit words: 2 here, for offset and length, and 4 in the super
		// index below.
		put16(&data[0], 2);
		data[2] = 0;
		data[3] = AVI_INDEX_OF_CHUNKS;
		put32(&data[4], u32(count));
		put32(&data[8], chunkid);
		put64(&data[12], base);
		put32(&data[20], 0);
		u64 bytes = 0;
		for (size_t i = 0; i < count; i++)
		{
			avi_chunk_entry const &entry = stream.chunks[first + i];
			// Unlike the old index, these entries point at the data behind the chunk header, hence
			// the added 8, and give the length without the header.
			put32(&data[24 + i * 8], u32(entry.offset - base + 8));
			put32(&data[24 + i * 8 + 4], entry.length - 8);
			bytes += entry.length;
		}
		// Noted before the write, because chunk_write moves m_writeoffs on and the super index
		// needs the position of the header.
		u64 const ixoffset = m_writeoffs;
		if (error const err = chunk_write(ixid, data, u32(24 + count * 8)); err != error::NONE)
			return err;
		u32 duration = u32(count);
		if (stream.is_audio())
			duration = stream.block_align() ? u32(bytes / stream.block_align()) : 0;
		supers.push_back(super_entry{ ixoffset, u32(24 + count * 8 + 8), duration });
		first = last;
	}

	u8 data[SUPER_INDEX_BYTES] = { };
	put16(&data[0], 4);
	data[2] = 0;
	data[3] = AVI_INDEX_OF_INDEXES;
	put32(&data[4], u32(supers.size()));
	put32(&data[8], chunkid);
	for (size_t i = 0; i < supers.size(); i++)
	{
		put64(&data[24 + i * 16], supers[i].offset);
		put32(&data[24 + i * 16 + 8], supers[i].size);
		put32(&data[24 + i * 16 + 12], supers[i].duration);
	}
	// Takes the place of the junk chunk from write_initial_headers, which has exactly this length.
	return rewrite_chunk_at(stream.index_offset, CHUNK_INDX, data, SUPER_INDEX_BYTES);
}


//-------------------------------------------------
//  sound interleaving
//-------------------------------------------------

// the placeholder of audio that goes in front of video frame framenum
error avi_file_impl::write_sound_placeholder(u32 framenum)
{
	avi_stream const &video = m_streams[0];
	avi_stream &audio = m_streams[1];
	// The sample at which a frame starts is frame * S * R / T, rounded up. Frame 0 gets the whole
	// lead of L frames and later frames get one frame's worth: at 60 frames a second and 44100 Hz,
	// L is 46, so the first placeholder has 33810 samples and the next ones 735.
	u64 const T = video.rate, S = video.scale, R = audio.samplerate, L = m_soundbuf_frames;
	if (T == 0)
		return error::INVALID_DATA;
	u32 samples;
	if (framenum == 0)
		samples = ceil_div(L * S * R, T);
	else
		samples = ceil_div((framenum + L + 1) * S * R, T) - ceil_div((framenum + L) * S * R, T);
	// When the sample rate is below the frame rate, some frames have no new sample and get no
	// sound chunk.
	if (samples == 0)
		return error::NONE;

	u64 const bytes = u64(samples) * audio.block_align();
	if (bytes > 0xfffffff0ULL)
		return error::INVALID_DATA;
	if (error const err = ensure_tempbuffer(size_t(bytes)); err != error::NONE)
		return err;
	// The placeholder is written as silence, so its place in front of the frame is fixed before
	// the sound for it arrives; flush_sound writes over it.
	std::fill_n(m_tempbuffer.begin(), size_t(bytes), 0);
	if (error const err = write_data_chunk(stream_chunk_id(1), m_tempbuffer.data(), u32(bytes)); err != error::NONE)
		return err;
	if (audio.chunks.size() == audio.chunks.capacity())
		audio.chunks.reserve(audio.chunks.size() + INDEX_GROWTH);
	// The offset is worked out after the write, because write_data_chunk may have begun a new RIFF
	// first. Counting back from m_writeoffs is exact, since 16-bit samples make an even length and
	// no pad byte follows.
	audio.chunks.push_back(avi_chunk_entry{ m_writeoffs - bytes - 8, u32(bytes + 8) });
	return error::NONE;
}

// Fills the placeholders with buffered sound, in order, while whole ones can
// be filled.  At the end of the file the last buffered samples are padded
// with silence and placeholders that no sound reached become junk.
error avi_file_impl::flush_sound(bool final)
{
	avi_stream &audio = m_streams[1];
	u32 const channels = audio.channels;
	// During recording just the samples present in all channels can be written, so the lowest
	// level counts. At the end the highest one does, and the shorter channels are filled up.
	u32 held = m_soundbuf_chansamples[0];
	for (u32 ch = 1; ch < channels; ch++)
		held = final ? std::max(held, m_soundbuf_chansamples[ch]) : std::min(held, m_soundbuf_chansamples[ch]);
	if (final)
	{
		// a channel that fell behind is completed with silence
		for (u32 ch = 0; ch < channels; ch++)
			for (u32 s = m_soundbuf_chansamples[ch]; s < held; s++)
				m_soundbuf[size_t(s) * channels + ch] = 0;
	}

	// Samples used up in this call. The buffer is moved down once after the loop, not after each
	// chunk.
	u32 processed = 0;
	while (m_soundbuf_chunks < audio.chunks.size())
	{
		// A copy, not a reference, because the erase below changes the list it comes from.
		avi_chunk_entry const entry = audio.chunks[m_soundbuf_chunks];
		u32 const chunksamples = audio.chunk_samples(entry);
		u32 const available = held - processed;
		if (available < chunksamples && !final)
			break;
		if (final && available == 0)
		{
			// no sound left: the rest become junk and leave the index
			if (error const err = ensure_tempbuffer(entry.length - 8); err != error::NONE)
				return err;
			std::fill_n(m_tempbuffer.begin(), entry.length - 8, 0);
			if (error const err = rewrite_chunk_at(entry.offset, CHUNK_JUNK, m_tempbuffer.data(), entry.length - 8); err != error::NONE)
				return err;
			// Erasing brings the next entry to the same index, so m_soundbuf_chunks stays as it is
			// and the loop ends when the list has become short enough. Silence is not counted as
			// sound this way.
			audio.chunks.erase(audio.chunks.begin() + m_soundbuf_chunks);
			continue;
		}

		u32 const real = std::min(available, chunksamples);
		size_t const bytes = entry.length - 8;
		if (error const err = ensure_tempbuffer(bytes); err != error::NONE)
			return err;
		u8 *dest = m_tempbuffer.data();
		// Clearing first leaves silence after the real samples when the last placeholder is only
		// partly filled.
		std::fill_n(dest, bytes, 0);
		s16 const *src = &m_soundbuf[size_t(processed) * channels];
		for (size_t i = 0; i < size_t(real) * channels; i++)
			put16(dest + i * 2, u16(src[i]));
		if (error const err = rewrite_chunk_at(entry.offset, stream_chunk_id(1), dest, u32(bytes)); err != error::NONE)
			return err;
		// Only real samples count, so the stream's length in the header leaves out the silence
		// that pads the last chunk.
		audio.samples += real;
		m_info.audio_numsamples = audio.samples;
		processed += real;
		m_soundbuf_chunks++;
	}

	if (processed)
	{
		size_t const used = size_t(processed) * channels;
		// Source and target overlap, but the copy runs forward to a lower position, so no sample
		// is overwritten before it has been moved.
		std::copy(m_soundbuf.begin() + used, m_soundbuf.end(), m_soundbuf.begin());
		// In the final flush a channel can hold fewer samples than were written, as silence made
		// up the rest; its level becomes 0 and does not wrap.
		for (u32 ch = 0; ch < channels; ch++)
			m_soundbuf_chansamples[ch] = (m_soundbuf_chansamples[ch] > processed) ? m_soundbuf_chansamples[ch] - processed : 0;
	}
	return error::NONE;
}


//-------------------------------------------------
//  appending
//-------------------------------------------------

avi_stream *avi_file_impl::video_stream()
{
	for (auto &stream : m_streams)
		if (stream.is_video())
			return &stream;
	return nullptr;
}

// Channels are numbered through all sound streams, so with two stereo streams channel 3 is the
// second channel of the second stream, and offset becomes 1.
avi_stream *avi_file_impl::audio_stream_for_channel(int channel, int &offset)
{
	for (auto &stream : m_streams)
		if (stream.is_audio() && channel >= int(stream.first_channel) && channel < int(stream.first_channel + stream.channels))
		{
			offset = channel - int(stream.first_channel);
			return &stream;
		}
	return nullptr;
}

error avi_file_impl::append_video_chunk(u32 length)
{
	// The frame has to be in m_tempbuffer already, with nothing else using the buffer in between.
	avi_stream &video = m_streams[0];
	if (error const err = write_data_chunk(stream_chunk_id(0), m_tempbuffer.data(), length); err != error::NONE)
		return err;
	if (video.chunks.size() == video.chunks.capacity())
		video.chunks.reserve(video.chunks.size() + INDEX_GROWTH);
	// A frame's length is even, since its width is a multiple of 4, so no pad byte comes between
	// its end and m_writeoffs.
	video.chunks.push_back(avi_chunk_entry{ m_writeoffs - length - 8, length + 8 });
	video.samples = u32(video.chunks.size());
	m_info.video_numsamples = video.samples;
	return error::NONE;
}

error avi_file_impl::append_rgb_frame(bitmap_rgb32 const &bitmap)
{
	if (m_kind != FILE_TYPE_WRITE || m_done)
		return error::INVALID_STREAM;
	avi_stream &video = m_streams[0];
	if (video.format != 0 || video.depth != 24)
		return error::UNSUPPORTED_VIDEO_FORMAT;

	// The sound goes in front of its frame, and its placeholder is built in the same temporary
	// buffer, so this must be done before the pixels are converted. The number of chunks so far is
	// the number of the frame about to be added.
	if (m_streams.size() > 1)
		if (error const err = write_sound_placeholder(u32(video.chunks.size())); err != error::NONE)
			return err;

	// bottom-up rows of blue, green, red; what the bitmap lacks is black
	u32 const width = video.width, height = video.height;
	// Rows need no padding: the width is a multiple of 4, so width * 3 is one as well, as a bitmap
	// row requires.
	u32 const length = width * height * 3;
	if (error const err = ensure_tempbuffer(length); err != error::NONE)
		return err;
	// A negative size is taken as 0 before it becomes unsigned, where it would turn into a huge
	// width.
	u32 const copywidth = std::min<u32>(width, u32(std::max(bitmap.width(), 0)));
	u32 const copyheight = std::min<u32>(height, u32(std::max(bitmap.height(), 0)));
	for (u32 y = 0; y < height; y++)
	{
		// hot path: one frame's pixels
		u8 *dest = &m_tempbuffer[size_t(height - 1 - y) * width * 3];
		if (y < copyheight)
		{
			u32 const *src = &bitmap.pix(s32(y));
			for (u32 x = 0; x < copywidth; x++, dest += 3)
			{
				u32 const pixel = src[x];
				dest[0] = u8(pixel);
				dest[1] = u8(pixel >> 8);
				dest[2] = u8(pixel >> 16);
			}
			std::fill_n(dest, size_t(width - copywidth) * 3, 0);
		}
		else
			std::fill_n(dest, size_t(width) * 3, 0);
	}
	return append_video_chunk(length);
}

error avi_file_impl::append_yuv_frame(bitmap_yuy16 const &bitmap)
{
	if (m_kind != FILE_TYPE_WRITE || m_done)
		return error::INVALID_STREAM;
	avi_stream &video = m_streams[0];
	if (video.format != FORMAT_YUY2 && video.format != FORMAT_HFYU && video.format != FORMAT_VYUY && video.format != FORMAT_UYVY)
		return error::UNSUPPORTED_VIDEO_FORMAT;
	// the whole frame must be there
	if (u32(std::max(bitmap.width(), 0)) < video.width || u32(std::max(bitmap.height(), 0)) < video.height)
		return error::INVALID_BITMAP;

	if (m_streams.size() > 1)
		if (error const err = write_sound_placeholder(u32(video.chunks.size())); err != error::NONE)
			return err;

	u32 const length = video.width * video.height * 2;
	if (error const err = ensure_tempbuffer(length); err != error::NONE)
		return err;
	// The bitmap has luma in the high byte and put16 writes the low byte first. YUY2 wants luma
	// first, so 0x8040 is swapped to 0x4080 and stored as 80 40; UYVY wants chroma first and is
	// stored unswapped as 40 80.
	bool const swap = video.format != FORMAT_UYVY;
	u8 *dest = m_tempbuffer.data();
	for (u32 y = 0; y < video.height; y++)
	{
		u16 const *src = &bitmap.pix(s32(y));
		for (u32 x = 0; x < video.width; x++, dest += 2)
		{
			u16 const pixel = swap ? u16((src[x] >> 8) | (src[x] << 8)) : src[x];
			put16(dest, pixel);
		}
	}
	return append_video_chunk(length);
}

error avi_file_impl::append_sound(int channel, s16 const *samples, u32 numsamples, u32 sampleskip)
{
	if (m_kind != FILE_TYPE_WRITE || m_done || m_streams.size() < 2)
		return error::INVALID_STREAM;
	avi_stream &audio = m_streams[1];
	if (channel < 0 || u32(channel) >= audio.channels)
		return error::INVALID_STREAM;
	u32 &held = m_soundbuf_chansamples[channel];
	// A call that does not fit is refused as a whole, with nothing stored. The sum is made in 64
	// bits so that a large count cannot wrap past the test.
	if (u64(held) + numsamples > m_soundbuf_samples)
		return error::EXCEEDED_SOUND_BUFFER;

	u32 const channels = audio.channels;
	s16 *dest = &m_soundbuf[size_t(held) * channels + channel];
	// sampleskip is the number of values left out between two samples: 0 for separate channels, 1
	// to take one channel out of interleaved stereo.
	for (u32 i = 0; i < numsamples; i++, dest += channels)
		*dest = samples[size_t(i) * (sampleskip + 1)];
	held += numsamples;
	// Sound that comes before the first frame has no placeholder yet and stays in the buffer,
	// which holds two seconds; the frames have to keep up or later calls fail.
	return flush_sound(false);
}


//-------------------------------------------------
//  completion
//-------------------------------------------------

error avi_file_impl::finish()
{
	// Later calls, the destructor's among them, return the first result and write nothing.
	if (m_done)
		return m_finished;
	// Set before the work starts, so that nothing can be appended afterwards even when completion
	// fails.
	m_done = true;
	if (m_kind != FILE_TYPE_WRITE || !m_file)
	{
		m_file.reset();
		return error::NONE;
	}

	error err = error::NONE;
	// Keeps the first error and tells whether all has gone well so far. The argument is evaluated
	// before the call, so step cannot hold back an operation itself; that is why the calls below
	// are guarded by tests of err.
	auto step = [&err] (error result) { if (err == error::NONE) err = result; return err == error::NONE; };

	// The last sound has to go in before the indexes and stream headers are written, as it changes
	// both the sample count and the list of chunks.
	if (m_streams.size() > 1)
		step(flush_sound(true));

	// close "movi"; a file still in its first RIFF gets the old index
	if (err == error::NONE && step(chunk_close()) && m_riffbase == 0)
		step(write_idx1());

	for (size_t s = 0; s < m_streams.size() && err == error::NONE; s++)
	{
		if (!step(write_strh(m_streams[s])))
			break;
		// These index chunks are appended behind the movie list but inside the last RIFF, which is
		// still open. Its length is written at the very end and so takes them in.
		if (m_riffbase != 0)
			step(write_ix_chunks_and_indx(int(s)));
		else
		{
			if (step(ensure_tempbuffer(SUPER_INDEX_BYTES)))
			{
				std::fill_n(m_tempbuffer.begin(), SUPER_INDEX_BYTES, 0);
				step(rewrite_chunk_at(m_streams[s].index_offset, CHUNK_JUNK, m_tempbuffer.data(), SUPER_INDEX_BYTES));
			}
		}
	}
	if (err == error::NONE && step(write_avih(m_avihoffs)))
		step(chunk_close());

	// The file and the buffers are released after an error too.
	m_file.reset();
	m_tempbuffer.clear();
	m_tempbuffer.shrink_to_fit();
	m_soundbuf.clear();
	m_soundbuf.shrink_to_fit();
	m_finished = err;
	return err;
}


//-------------------------------------------------
//  creation
//-------------------------------------------------

error avi_file_impl::configure_for_write(avi_movie_info const &info)
{
	m_info = info;
	m_info.video_numsamples = 0;
	m_info.audio_numsamples = 0;
	try
	{
		avi_stream video;
		video.type = STREAMTYPE_VIDS;
		video.format = info.video_format;
		video.rate = info.video_timescale;
		video.scale = info.video_sampletime;
		// Rounded down to a multiple of 4, so 322 becomes 320; the pixels beyond that are not
		// stored.
		video.width = info.video_width & ~3U;
		video.height = info.video_height & ~3U;
		video.depth = u16(info.video_depth);
		video.chunks.reserve(INDEX_GROWTH);
		m_streams.push_back(std::move(video));

		if (info.audio_channels)
		{
			avi_stream audio;
			audio.type = STREAMTYPE_AUDS;
			audio.format = info.audio_format;
			audio.rate = info.audio_timescale;
			audio.scale = info.audio_sampletime;
			audio.channels = u16(info.audio_channels);
			audio.samplebits = u16(info.audio_samplebits);
			audio.samplerate = info.audio_samplerate;
			audio.chunks.reserve(INDEX_GROWTH);
			m_streams.push_back(std::move(audio));

			// Two seconds per channel: 88200 samples at 44100 Hz.
			m_soundbuf_samples = 2 * info.audio_samplerate;
			m_soundbuf.assign(size_t(m_soundbuf_samples) * info.audio_channels, 0);
			// The lead is three quarters of a second in whole frames, plus one: 60 * 75 / 100 + 1
			// is 46 frames. That is well inside the two seconds of the buffer, so the large first
			// placeholder can be filled in one go.
			m_soundbuf_frames = info.video_sampletime ? u32(u64(info.video_timescale) * 75 / (u64(info.video_sampletime) * 100) + 1) : 1;
		}
	}
	catch (std::bad_alloc const &)
	{
		return error::NO_MEMORY;
	}
	return error::NONE;
}


//-------------------------------------------------
//  reading
//-------------------------------------------------

u64 avi_file_impl::container_start(avi_chunk const &chunk) const
{
	if (chunk.type == 0)
		return 0;
	// Past the 8-byte header and the 4 bytes of the list type.
	return chunk.offset + 12;
}

u64 avi_file_impl::container_end(avi_chunk const &chunk) const
{
	if (chunk.type == 0)
		return m_filelength;
	// Cut to the file's length, so that a container whose stated size goes past the end can still
	// be walked as far as there is data.
	return std::min(chunk.offset + 8 + chunk.size, m_filelength);
}

error avi_file_impl::read_chunk_header(u64 offset, u64 end, avi_chunk &chunk)
{
	// Too little room for a header is the normal end of a container. END is kept apart from the
	// other errors so that callers can tell a finished walk from a failed one.
	if (offset + 8 > end)
		return error::END;
	u8 header[12];
	if (error const err = read_at(offset, header, 8); err != error::NONE)
		return err;
	chunk.offset = offset;
	chunk.type = get32(&header[0]);
	chunk.size = get32(&header[4]);
	chunk.listtype = 0;
	if (chunk.type == CHUNK_RIFF || chunk.type == CHUNK_LIST)
	{
		if (chunk.size < 4 || offset + 12 > end)
			return error::INVALID_DATA;
		if (error const err = read_at(offset + 8, &header[8], 4); err != error::NONE)
			return err;
		chunk.listtype = get32(&header[8]);
	}
	return error::NONE;
}

error avi_file_impl::first_chunk(avi_chunk const &parent, avi_chunk &chunk)
{
	return read_chunk_header(container_start(parent), container_end(parent), chunk);
}

error avi_file_impl::next_chunk(avi_chunk const &parent, avi_chunk &chunk)
{
	// Chunks start at even offsets: one at 100 with 5 bytes of data is followed by one at 114.
	u64 const next = chunk.offset + 8 + chunk.size + (chunk.size & 1);
	return read_chunk_header(next, container_end(parent), chunk);
}

bool avi_file_impl::find_chunk(avi_chunk const &parent, u32 type, u32 listtype, avi_chunk &chunk)
{
	// Looks at the direct children and returns the first match. False covers both a missing chunk
	// and an error during the walk.
	for (error err = first_chunk(parent, chunk); err == error::NONE; err = next_chunk(parent, chunk))
		if (chunk.type == type && (listtype == 0 || chunk.listtype == listtype))
			return true;
	return false;
}

error avi_file_impl::read_chunk_data(avi_chunk const &chunk, std::vector<u8> &data)
{
	// The size comes from the file, so it is checked against both limits before any memory is
	// taken for it.
	if (chunk.size > MAX_HEADER_CHUNK || chunk.offset + 8 + chunk.size > m_filelength)
		return error::INVALID_DATA;
	try
	{
		data.assign(size_t(chunk.size), 0);
	}
	catch (std::bad_alloc const &)
	{
		return error::NO_MEMORY;
	}
	return chunk.size ? read_at(chunk.offset + 8, data.data(), u32(chunk.size)) : error::NONE;
}

error avi_file_impl::parse_stream_list(avi_chunk const &strl)
{
	if (m_streams.size() >= MAX_STREAMS)
		return error::INVALID_DATA;
	avi_stream stream;
	std::vector<u8> data;
	avi_chunk chunk;
	// The format chunk is laid out according to the stream type, so one that comes before the
	// stream header cannot be understood and is passed over.
	bool have_strh = false;
	for (error err = first_chunk(strl, chunk); ; err = next_chunk(strl, chunk))
	{
		if (err == error::END)
			break;
		if (err != error::NONE)
			return err;
		if (chunk.type == CHUNK_STRH)
		{
			if (error const e = read_chunk_data(chunk, data); e != error::NONE)
				return e;
			if (data.size() < 36)
				return error::INVALID_DATA;
			stream.type = get32(&data[0]);
			stream.scale = get32(&data[20]);
			stream.rate = get32(&data[24]);
			stream.samples = get32(&data[32]);
			have_strh = true;
		}
		else if (chunk.type == CHUNK_STRF && have_strh)
		{
			if (error const e = read_chunk_data(chunk, data); e != error::NONE)
				return e;
			if (stream.is_video())
			{
				if (data.size() < 40)
					return error::INVALID_DATA;
				stream.width = get32(&data[4]);
				s32 const height = s32(get32(&data[8]));
				stream.topdown = height < 0;
				// Negated in 64 bits, since the lowest 32-bit value has no positive counterpart.
				stream.height = height < 0 ? u32(-s64(height)) : u32(height);
				stream.depth = get16(&data[14]);
				stream.format = get32(&data[16]);
				if (stream.format == FORMAT_HFYU)
				{
					auto huff = std::make_unique<huffyuv_data>();
					// the stream's own header follows the bitmap information header
					if (!parse_huffyuv_header(data.data() + 40, u32(data.size()) - 40, stream.height, *huff))
						return error::UNSUPPORTED_FEATURE;
					// A stream header may leave the bits per pixel at 0; the bitmap's depth, cut
					// down to a multiple of 8, is used then.
					if (huff->bitstream_bpp == 0)
						huff->bitstream_bpp = stream.depth & ~7;
					stream.huffyuv = std::move(huff);
				}
			}
			else if (stream.is_audio())
			{
				if (data.size() < 16)
					return error::INVALID_DATA;
				u16 const tag = get16(&data[0]);
				stream.format = (tag == 1) ? 0 : tag;
				stream.channels = get16(&data[2]);
				stream.samplerate = get32(&data[4]);
				stream.samplebits = get16(&data[14]);
			}
		}
		else if (chunk.type == CHUNK_INDX)
		{
			// Just the position is kept here. parse_file reads the index later, once all the
			// stream headers have been parsed.
			stream.index_offset = chunk.offset;
			stream.index_length = chunk.size > 0xffffffffULL ? 0xffffffff : u32(chunk.size);
		}
	}
	if (!have_strh)
		return error::INVALID_DATA;
	m_streams.push_back(std::move(stream));
	return error::NONE;
}

error avi_file_impl::parse_header_list(avi_chunk const &hdrl)
{
	avi_chunk chunk;
	for (error err = first_chunk(hdrl, chunk); ; err = next_chunk(hdrl, chunk))
	{
		if (err == error::END)
			return error::NONE;
		if (err != error::NONE)
			return err;
		if (chunk.type == CHUNK_LIST && chunk.listtype == LIST_STRL)
			if (error const e = parse_stream_list(chunk); e != error::NONE)
				return e;
	}
}

int avi_file_impl::stream_of_id(u32 id) const
{
	// The reverse of stream_chunk_id. The result is -1 for ids that are no stream data, for a
	// stream number the headers did not describe, and for a letter pair that does not suit the
	// stream's type.
	int const d0 = int(id & 0xff) - '0';
	int const d1 = int((id >> 8) & 0xff) - '0';
	if (d0 < 0 || d0 > 9 || d1 < 0 || d1 > 9)
		return -1;
	int const num = d0 * 10 + d1;
	if (num >= int(m_streams.size()))
		return -1;
	u32 const tag = id >> 16;
	avi_stream const &stream = m_streams[num];
	if (stream.is_video() && (tag == (u32('d') | (u32('b') << 8)) || tag == (u32('d') | (u32('c') << 8))))
		return num;
	if (stream.is_audio() && tag == (u32('w') | (u32('b') << 8)))
		return num;
	return -1;
}

error avi_file_impl::parse_indx(avi_stream &stream)
{
	std::vector<u8> super;
	avi_chunk chunk;
	if (error const err = read_chunk_header(stream.index_offset, m_filelength, chunk); err != error::NONE)
		return err;
	if (error const err = read_chunk_data(chunk, super); err != error::NONE)
		return err;
	if (super.size() < 24 || get16(&super[0]) != 4 || super[3] != AVI_INDEX_OF_INDEXES)
		return error::INVALID_DATA;
	// The stated count is limited to the entries that fit in the chunk, so a wrong count cannot
	// lead past the data.
	u32 const entries = std::min<u32>(get32(&super[4]), u32((super.size() - 24) / 16));
	std::vector<u8> ix;
	for (u32 i = 0; i < entries; i++)
	{
		u64 const ixoffset = get64(&super[24 + i * 16]);
		avi_chunk ixchunk;
		if (error const err = read_chunk_header(ixoffset, m_filelength, ixchunk); err != error::NONE)
			return err;
		if (ixchunk.size > 0xffffffffULL || ixoffset + 8 + ixchunk.size > m_filelength)
			return error::INVALID_DATA;
		try
		{
			ix.assign(size_t(ixchunk.size), 0);
		}
		catch (std::bad_alloc const &)
		{
			return error::NO_MEMORY;
		}
		if (!ix.empty())
			if (error const err = read_at(ixoffset + 8, ix.data(), u32(ix.size())); err != error::NONE)
				return err;
		if (ix.size() < 24 || get16(&ix[0]) != 2 || ix[3] != AVI_INDEX_OF_CHUNKS)
			return error::INVALID_DATA;
		u32 const count = std::min<u32>(get32(&ix[4]), u32((ix.size() - 24) / 8));
		u64 const base = get64(&ix[12]);
		for (u32 n = 0; n < count; n++)
		{
			u64 const dataoffset = base + get32(&ix[24 + n * 8]);
			// The top bit of the length marks a frame that is not a key frame and is no part of
			// the size.
			u32 const length = get32(&ix[24 + n * 8 + 4]) & 0x7fffffff;
			// The entry points at the data, and the header lies 8 bytes before it; a smaller
			// offset would wrap when that is taken off below.
			if (dataoffset < 8 || dataoffset + length > m_filelength)
				return error::INVALID_DATA;
			stream.chunks.push_back(avi_chunk_entry{ dataoffset - 8, length + 8 });
		}
	}
	return error::NONE;
}

error avi_file_impl::parse_idx1(avi_chunk const &idx1, u64 movioffset)
{
	if (idx1.size > 0xffffffffULL || idx1.offset + 8 + idx1.size > m_filelength)
		return error::INVALID_DATA;
	u32 const entries = u32(idx1.size / 16);
	std::vector<u8> data;
	try
	{
		data.assign(size_t(entries) * 16, 0);
	}
	catch (std::bad_alloc const &)
	{
		return error::NO_MEMORY;
	}
	if (entries)
		if (error const err = read_at(idx1.offset + 8, data.data(), entries * 16); err != error::NONE)
			return err;

	// offsets count from the "movi" list type, or in some files from the
	// start of the file: the first entry tells which
	u64 base = movioffset + 8;
	for (u32 i = 0; i < entries; i++)
	{
		u32 const id = get32(&data[i * 16]);
		if (stream_of_id(id) < 0)
			continue;
		u8 probe[4];
		// Tests the usual base with the first entry of a known stream: the chunk id at that place
		// in the file must be the one in the entry. If it is not there, the offsets are taken as
		// counted from the start of the file, for all the entries.
		u64 const relative = base + get32(&data[i * 16 + 8]);
		if (relative + 4 > m_filelength || read_at(relative, probe, 4) != error::NONE || get32(probe) != id)
			base = 0;
		break;
	}
	for (u32 i = 0; i < entries; i++)
	{
		int const num = stream_of_id(get32(&data[i * 16]));
		if (num < 0)
			continue;
		u64 const offset = base + get32(&data[i * 16 + 8]);
		u32 const length = get32(&data[i * 16 + 12]);
		if (offset + 8 + u64(length) > m_filelength)
			return error::INVALID_DATA;
		m_streams[num].chunks.push_back(avi_chunk_entry{ offset, length + 8 });
	}
	return error::NONE;
}

error avi_file_impl::scan_movi(avi_chunk const &movi)
{
	avi_chunk chunk;
	for (error err = first_chunk(movi, chunk); ; err = next_chunk(movi, chunk))
	{
		if (err == error::END)
			return error::NONE;
		if (err != error::NONE)
			return err;
		// Movie data may be grouped in "rec " lists; their chunks are gathered by recursion and so
		// stay in file order.
		if (chunk.type == CHUNK_LIST && chunk.listtype == LIST_REC)
		{
			if (error const e = scan_movi(chunk); e != error::NONE)
				return e;
			continue;
		}
		int const num = stream_of_id(chunk.type);
		if (num >= 0)
		{
			// The limit leaves room for the header in a 32-bit length: 0xfffffff7 + 8 is
			// 0xffffffff.
			if (chunk.size > 0xfffffff7ULL || chunk.offset + 8 + chunk.size > m_filelength)
				return error::INVALID_DATA;
			m_streams[num].chunks.push_back(avi_chunk_entry{ chunk.offset, u32(chunk.size + 8) });
		}
	}
}

error avi_file_impl::parse_file()
{
	// Type 0 makes this chunk stand for the whole file; dump_chunks starts from it as well.
	m_rootchunk = avi_chunk{ 0, m_filelength, 0, 0 };
	avi_chunk riff;
	if (error const err = first_chunk(m_rootchunk, riff); err != error::NONE)
		return (err == error::END) ? error::INVALID_DATA : err;
	if (riff.type != CHUNK_RIFF || riff.listtype != LIST_AVI)
		return error::INVALID_DATA;

	avi_chunk hdrl;
	if (!find_chunk(riff, CHUNK_LIST, LIST_HDRL, hdrl))
		return error::INVALID_DATA;
	if (error const err = parse_header_list(hdrl); err != error::NONE)
		return err;
	avi_chunk movi;
	if (!find_chunk(riff, CHUNK_LIST, LIST_MOVI, movi))
		return error::INVALID_DATA;
	m_movioffs = movi.offset;

	// the chunk index: OpenDML super indexes, else "idx1", else a scan of
	// every "movi" list
	bool indexed = false;
	for (auto &stream : m_streams)
		if (stream.index_offset)
		{
			if (error const err = parse_indx(stream); err != error::NONE)
				return err;
			indexed = true;
		}
	avi_chunk idx1;
	// Each source adds to the same chunk lists, so just one may be used: reading the old index
	// after a super index would list the first RIFF's chunks twice.
	if (!indexed && find_chunk(riff, CHUNK_IDX1, 0, idx1))
	{
		if (error const err = parse_idx1(idx1, movi.offset); err != error::NONE)
			return err;
		indexed = true;
	}
	if (!indexed)
	{
		avi_chunk outer;
		// Goes through all the RIFFs, since a large file has a movie list in each of them.
		for (error err = first_chunk(m_rootchunk, outer); err == error::NONE; err = next_chunk(m_rootchunk, outer))
		{
			if (outer.type != CHUNK_RIFF)
				continue;
			avi_chunk list;
			if (find_chunk(outer, CHUNK_LIST, LIST_MOVI, list))
				if (error const e = scan_movi(list); e != error::NONE)
					return e;
		}
	}

	// the movie description: the first video stream and every audio stream
	m_info = avi_movie_info();
	u32 channels = 0;
	bool have_audio = false;
	bool have_video = false;
	for (auto &stream : m_streams)
	{
		if (stream.is_video() && !have_video)
		{
			have_video = true;
			m_info.video_format = stream.format;
			m_info.video_timescale = stream.rate;
			m_info.video_sampletime = stream.scale;
			// The number of frames comes from the chunks found, not from the header, as read
			// requests are checked against the chunk list.
			m_info.video_numsamples = u32(stream.chunks.size());
			m_info.video_width = stream.width;
			m_info.video_height = stream.height;
			m_info.video_depth = stream.depth;
		}
		else if (stream.is_audio())
		{
			if (stream.samplerate == 0)
				return error::INVALID_SAMPLERATE;
			// The sound streams are presented as one set of channels, so they have to agree in
			// format, rate and sample size.
			if (have_audio && (stream.format != m_info.audio_format || stream.samplerate != m_info.audio_samplerate || stream.samplebits != m_info.audio_samplebits))
				return error::INCOMPATIBLE_AUDIO_STREAMS;
			if (!have_audio)
			{
				m_info.audio_format = stream.format;
				m_info.audio_timescale = stream.rate;
				m_info.audio_sampletime = stream.scale;
				m_info.audio_numsamples = stream.samples;
				m_info.audio_samplebits = stream.samplebits;
				m_info.audio_samplerate = stream.samplerate;
			}
			have_audio = true;
			stream.first_channel = channels;
			channels += stream.channels;
		}
	}
	m_info.audio_channels = channels;
	return error::NONE;
}

error avi_file_impl::load_chunk(avi_stream const &stream, u32 index)
{
	// read_sound asks for its chunk at each sample, so a chunk that is already loaded is not read
	// again. The stream is known by its address, which holds because m_streams does not change
	// after parse_file.
	if (m_loaded_stream == &stream && m_loaded_index == index)
		return error::NONE;
	// Cleared before the buffer is touched; otherwise a failed read would leave the old chunk
	// marked as loaded over different contents.
	m_loaded_stream = nullptr;
	avi_chunk_entry const &entry = stream.chunks[index];
	if (entry.length < 8 || entry.offset + entry.length > m_filelength)
		return error::INVALID_DATA;
	if (error const err = ensure_tempbuffer(entry.length); err != error::NONE)
		return err;
	if (error const err = read_at(entry.offset, m_tempbuffer.data(), entry.length); err != error::NONE)
		return err;
	u32 const id = get32(m_tempbuffer.data());
	int const num = stream_of_id(id);
	// The id in the file must belong to the stream that was asked for, which catches an index that
	// points at the wrong place.
	if (num < 0 || &m_streams[num] != &stream)
		return error::INVALID_DATA;
	m_loaded_stream = &stream;
	m_loaded_index = index;
	m_loaded_length = entry.length - 8;
	return error::NONE;
}

error avi_file_impl::read_rgb_frame(u32 framenum, bitmap_argb32 &bitmap)
{
	if (m_kind != FILE_TYPE_READ)
		return error::INVALID_STREAM;
	avi_stream *const stream = video_stream();
	if (!stream)
		return error::INVALID_STREAM;
	if (framenum >= stream->chunks.size())
		return error::INVALID_FRAME;
	if (stream->format != 0 && stream->format != FORMAT_RGB && stream->format != FORMAT_DIB && stream->format != FORMAT_RAW && stream->format != FORMAT_I420)
		return error::UNSUPPORTED_VIDEO_FORMAT;
	if (stream->format != FORMAT_I420 && stream->depth != 24)
		return error::UNSUPPORTED_VIDEO_FORMAT;

	// the frame's data must hold the whole picture before a bitmap is sized
	// for it
	u32 const width = stream->width, height = stream->height;
	if (error const err = load_chunk(*stream, framenum); err != error::NONE)
		return err;
	u64 const available = m_loaded_length;
	// Rows are padded to 4 bytes: a width of 5 has 15 bytes of pixels and a stride of 16.
	u64 const stride = (u64(width) * 3 + 3) & ~u64(3);
	u64 const cwidth = (width + 1) / 2, cheight = (height + 1) / 2;
	u64 const ysize = u64(width) * height, csize = cwidth * cheight;
	// For RGB the last row may lack its padding, so the need is counted as height - 1 full strides
	// and one bare row. An empty chunk fails here as well.
	if (stream->format == FORMAT_I420 ? (ysize + 2 * csize > available) : (height && stride * (height - 1) + u64(width) * 3 > available))
		return error::INVALID_DATA;

	// The bitmap is resized when it is too small and otherwise kept, so a larger one keeps its
	// size. The second test catches a resize that did not give enough room.
	if (u32(std::max(bitmap.width(), 0)) < width || u32(std::max(bitmap.height(), 0)) < height)
		bitmap.resize(s32(std::min<u32>(width, 0x7fffffff)), s32(std::min<u32>(height, 0x7fffffff)));
	if (u32(std::max(bitmap.width(), 0)) < width || u32(std::max(bitmap.height(), 0)) < height)
		return error::INVALID_BITMAP;
	u8 const *const data = m_tempbuffer.data() + 8;

	if (stream->format == FORMAT_I420)
	{
		for (u32 y = 0; y < height; y++)
		{
			u32 *const dest = &bitmap.pix(s32(y));
			for (u32 x = 0; x < width; x++)
			{
				double const Y = data[size_t(y) * width + x];
				// The Y plane is followed by the U plane and then the V plane, each chroma sample
				// covering two by two pixels. Odd sizes round up, so a width of 5 has 3 chroma
				// samples per row.
				double const u = double(data[ysize + (y / 2) * cwidth + x / 2]) - 128.0;
				double const v = double(data[ysize + csize + (y / 2) * cwidth + x / 2]) - 128.0;
				u8 const r = clamp_byte(Y + 1.370705 * v);
				u8 const g = clamp_byte(Y - 0.698001 * v - 0.337633 * u);
				u8 const b = clamp_byte(Y + 1.732446 * u);
				dest[x] = 0xff000000U | (u32(r) << 16) | (u32(g) << 8) | b;
			}
		}
		return error::NONE;
	}

	// rows of blue, green, red padded to 4 bytes, bottom-up unless the
	// height was negative
	for (u32 y = 0; y < height; y++)
	{
		u8 const *src = data + stride * (stream->topdown ? y : height - 1 - y);
		u32 *const dest = &bitmap.pix(s32(y));
		for (u32 x = 0; x < width; x++, src += 3)
			dest[x] = 0xff000000U | (u32(src[2]) << 16) | (u32(src[1]) << 8) | src[0];
	}
	return error::NONE;
}

error avi_file_impl::read_yuv_frame(u32 framenum, bitmap_yuy16 &bitmap)
{
	if (m_kind != FILE_TYPE_READ)
		return error::INVALID_STREAM;
	avi_stream *const stream = video_stream();
	if (!stream)
		return error::INVALID_STREAM;
	if (framenum >= stream->chunks.size())
		return error::INVALID_FRAME;
	if (stream->format != FORMAT_YUY2 && stream->format != FORMAT_HFYU && stream->format != FORMAT_VYUY && stream->format != FORMAT_UYVY)
		return error::UNSUPPORTED_VIDEO_FORMAT;
	u32 const width = stream->width, height = stream->height;
	// The caller has to supply a bitmap that is large enough; unlike read_rgb_frame, this does not
	// resize it.
	if (u32(std::max(bitmap.width(), 0)) < width || u32(std::max(bitmap.height(), 0)) < height)
		return error::INVALID_BITMAP;

	if (error const err = load_chunk(*stream, framenum); err != error::NONE)
		return err;
	u8 const *const data = m_tempbuffer.data() + 8;

	if (stream->format == FORMAT_HFYU)
	{
		if (!stream->huffyuv)
			return error::UNSUPPORTED_FEATURE;
		return decode_huffyuv_frame(*stream->huffyuv, data, m_loaded_length, width, height, bitmap);
	}

	bool const swap = stream->format != FORMAT_UYVY;
	// A chunk that is too short fills as many pixels as it has and leaves the rest of the bitmap
	// alone. A width of 0 gives no pixels, so the divisions by width below are not reached.
	u64 const pixels = std::min<u64>(u64(width) * height, m_loaded_length / 2);
	for (u64 p = 0; p < pixels; p++)
	{
		u16 const raw = get16(&data[p * 2]);
		bitmap.pix(s32(p / width), s32(p % width)) = swap ? u16((raw >> 8) | (raw << 8)) : raw;
	}
	return error::NONE;
}

error avi_file_impl::read_sound(int channel, u32 firstsample, u32 numsamples, s16 *output)
{
	if (m_kind != FILE_TYPE_READ)
		return error::INVALID_STREAM;
	int offset = 0;
	avi_stream *const stream = audio_stream_for_channel(channel, offset);
	if (!stream)
		return error::INVALID_STREAM;
	if (stream->format != 0 || (stream->samplebits != 8 && stream->samplebits != 16))
		return error::UNSUPPORTED_AUDIO_FORMAT;
	if (firstsample >= stream->samples)
		return error::INVALID_FRAME;
	// A request that runs past the end is shortened without an error, and the output beyond the
	// last sample is not written.
	numsamples = std::min(numsamples, stream->samples - firstsample);

	u32 const bytes = stream->samplebits / 8;
	u32 const align = stream->block_align();
	u32 chunk = 0;
	u64 chunkbase = 0;
	for (u32 i = 0; i < numsamples; i++)
	{
		u64 const sample = u64(firstsample) + i;
		// chunkbase is the number of the first sample in the current chunk. Sample numbers only
		// rise within a call, so the search goes on from where it stands; a new call starts again
		// at the first chunk.
		while (chunk < stream->chunks.size() && sample >= chunkbase + stream->chunk_samples(stream->chunks[chunk]))
			chunkbase += stream->chunk_samples(stream->chunks[chunk++]);
		// The header can promise more samples than the chunks hold; the missing ones are given as
		// silence.
		if (chunk >= stream->chunks.size())
		{
			output[i] = 0;
			continue;
		}
		if (error const err = load_chunk(*stream, chunk); err != error::NONE)
			return err;
		u8 const *const src = m_tempbuffer.data() + 8 + (sample - chunkbase) * align + u32(offset) * bytes;
		// 8-bit samples are unsigned with their middle at 128: 128 becomes 0, 0 becomes -32768 and
		// 255 becomes 32512.
		output[i] = (bytes == 2) ? s16(get16(src)) : s16(src[0] * 256 - 0x8000);
	}
	return error::NONE;
}

u32 avi_file_impl::first_sample_of_frame(u32 framenum) const
{
	// Rounds up as write_sound_placeholder does, so both agree on where a frame's sound begins: at
	// 48000 Hz and 60000/1001 frames a second, frame 1 starts at sample 801.
	u64 const num = u64(m_info.video_sampletime) * m_info.audio_samplerate * framenum;
	u64 const den = m_info.video_timescale;
	return den ? u32((num + den - 1) / den) : 0;
}


//-------------------------------------------------
//  chunk dump
//-------------------------------------------------

std::string hex_text(u64 value)
{
	char buffer[32];
	// Large values are printed as two 32-bit halves. The lower one needs its leading zeros, so
	// that 0x100000010 gives 100000010.
	if (value >> 32)
		std::snprintf(buffer, sizeof(buffer), "%X%08X", u32(value >> 32), u32(value));
	else
		std::snprintf(buffer, sizeof(buffer), "%X", u32(value));
	return buffer;
}

void avi_file_impl::dump_container(avi_chunk const &container, int indent)
{
	if (container.type != 0 && container.type != CHUNK_RIFF && container.type != CHUNK_LIST)
	{
		osd_print_info("[chunk error %d]\n", int(error::INVALID_DATA));
		return;
	}
	avi_chunk chunk;
	error err;
	for (err = first_chunk(container, chunk); err == error::NONE; err = next_chunk(container, chunk))
	{
		auto ch = [&chunk] (int n) { return char(chunk.type >> (8 * n)); };
		std::string line(size_t(indent), ' ');
		char buffer[64];
		std::snprintf(buffer, sizeof(buffer), "chunk = %c%c%c%c, size=", ch(0), ch(1), ch(2), ch(3));
		line += buffer;
		line += hex_text(chunk.size) + " (" + hex_text(chunk.offset) + ")\n";
		osd_print_info("%s", line.c_str());

		if (chunk.type == CHUNK_RIFF || chunk.type == CHUNK_LIST)
		{
			auto lt = [&chunk] (int n) { return char(chunk.listtype >> (8 * n)); };
			std::string const typeline = std::string(size_t(indent), ' ') + std::string{ 't', 'y', 'p', 'e', ' ', '=', ' ', lt(0), lt(1), lt(2), lt(3), '\n' };
			osd_print_info("%s", typeline.c_str());
			dump_container(chunk, indent + 4);
		}
		else if (chunk.size != 0 && chunk.size < 0x100000)
		{
			// At most the first 512 bytes are shown, which is also the size of the buffer below.
			u32 const shown = u32(std::min<u64>(chunk.size, 512));
			u8 data[512];
			if (read_at(chunk.offset + 8, data, shown) != error::NONE)
			{
				osd_print_info("[chunk error %d]\n", int(error::READ_ERROR));
				return;
			}
			std::string text;
			for (u32 i = 0; i < shown; i++)
			{
				if ((i % 16) == 0)
					text += std::string(size_t(indent) + 3, ' ');
				std::snprintf(buffer, sizeof(buffer), "%02X ", data[i]);
				text += buffer;
				if ((i % 16) == 15)
					text += '\n';
			}
			if (chunk.size % 16)
				text += '\n';
			osd_print_info("%s", text.c_str());
		}
	}
	// END is how a complete walk finishes, so just the other results are reported.
	if (err != error::END)
		osd_print_info("[chunk error %d]\n", int(err));
}

void avi_file_impl::dump_chunks()
{
	if (m_kind == FILE_TYPE_READ && m_file)
		dump_container(m_rootchunk, 0);
}

} // anonymous namespace


//**************************************************************************
//  PUBLIC INTERFACE
//**************************************************************************

avi_file::error avi_file::create_file(std::string const &filename, avi_movie_info const &info, ptr &file)
{
	// uncompressed RGB or packed YUV video only
	if (info.video_format != 0 && info.video_format != FORMAT_YUY2 && info.video_format != FORMAT_UYVY && info.video_format != FORMAT_VYUY)
		return error::UNSUPPORTED_VIDEO_FORMAT;
	if (!info.video_width || !info.video_height || !info.video_depth || (info.video_depth % 8))
		return error::UNSUPPORTED_VIDEO_FORMAT;
	// sizes are stored in multiples of 4; a frame must fit a chunk
	u64 const framebytes = u64(info.video_width & ~3U) * (info.video_height & ~3U) * ((info.video_depth + 7) / 8);
	// The 8 added bytes are the chunk header, as index entries hold the length with it in 32 bits.
	// A width or height below 4 rounds down to 0 and is refused by the first test.
	if (!framebytes || framebytes + 8 > 0xffffffffULL || info.video_depth > 0xffff)
		return error::UNSUPPORTED_VIDEO_FORMAT;
	// Both are divisors later on, in the frame time and in the number of frames the sound leads
	// by.
	if (info.video_timescale == 0 || info.video_sampletime == 0)
		return error::UNSUPPORTED_VIDEO_FORMAT;
	// The sample size is checked even when there are no sound channels, so a silent movie has to
	// give 16 as well.
	if (info.audio_format != 0 || info.audio_channels > 2 || info.audio_samplebits != 16)
		return error::UNSUPPORTED_AUDIO_FORMAT;
	if (info.audio_channels && info.audio_samplerate == 0)
		return error::INVALID_SAMPLERATE;

	// The description is checked in full before this point, so a refused request neither creates a
	// file nor touches an existing one.
	osd_file::ptr host;
	u64 length = 0;
	if (osd_file::open_path(filename, OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS, host, length))
		return error::CANT_OPEN_FILE;

	std::unique_ptr<avi_file_impl> newfile;
	error err = error::NONE;
	try
	{
		newfile = std::make_unique<avi_file_impl>(std::move(host), 0, FILE_TYPE_WRITE);
	}
	catch (std::bad_alloc const &)
	{
		err = error::NO_MEMORY;
	}
	if (err == error::NONE)
		err = newfile->configure_for_write(info);
	if (err == error::NONE)
		err = newfile->write_initial_headers();
	if (err != error::NONE)
	{
		// The file is closed before the object goes, or its destructor would run finish and try to
		// complete a movie that is about to be deleted.
		if (newfile)
			newfile->close_file();
		newfile.reset();
		host.reset();
		osd_delete_file(filename);
		return err;
	}
	// The caller's pointer is set on success alone; the error paths leave it as it was.
	file = std::move(newfile);
	return error::NONE;
}

avi_file::error avi_file::open_file(std::string const &filename, ptr &file)
{
	osd_file::ptr host;
	u64 length = 0;
	if (osd_file::open_path(filename, OPEN_FLAG_FOR_READ, host, length))
		return error::CANT_OPEN_FILE;
	std::unique_ptr<avi_file_impl> newfile;
	try
	{
		newfile = std::make_unique<avi_file_impl>(std::move(host), length, FILE_TYPE_READ);
	}
	catch (std::bad_alloc const &)
	{
		return error::NO_MEMORY;
	}
	// The object is destroyed on this path, which closes the file; for a reader finish does
	// nothing more.
	if (error const err = newfile->parse_file(); err != error::NONE)
		return err;
	file = std::move(newfile);
	return error::NONE;
}

char const *avi_file::error_text(error err) noexcept
{
	// There is no default case, so compilers can warn when an error code is added without a text;
	// a value outside the list gets the text after the switch.
	switch (err)
	{
	case error::NONE:                       return "success";
	case error::END:                        return "hit end of file";
	case error::INVALID_DATA:               return "invalid data";
	case error::NO_MEMORY:                  return "out of memory";
	case error::READ_ERROR:                 return "read error";
	case error::WRITE_ERROR:                return "write error";
	case error::STACK_TOO_DEEP:             return "stack overflow";
	case error::UNSUPPORTED_FEATURE:        return "unsupported feature";
	case error::CANT_OPEN_FILE:             return "unable to open file";
	case error::INCOMPATIBLE_AUDIO_STREAMS: return "found incompatible audio streams";
	case error::INVALID_SAMPLERATE:         return "found invalid sample rate";
	case error::INVALID_STREAM:             return "invalid stream";
	case error::INVALID_FRAME:              return "invalid frame index";
	case error::INVALID_BITMAP:             return "invalid bitmap";
	case error::UNSUPPORTED_VIDEO_FORMAT:   return "unsupported video format";
	case error::UNSUPPORTED_AUDIO_FORMAT:   return "unsupported audio format";
	case error::EXCEEDED_SOUND_BUFFER:      return "sound buffer overflow";
	}
	return "undocumented error";
}
