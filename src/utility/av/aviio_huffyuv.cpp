// HuffYUV decoding: code tables, the bitstream and the three predictors.

#include "aviio_huffyuv.h"

#include <algorithm>
#include <vector>

namespace avi_detail {

using error = avi_file::error;

namespace {

// A HuffYUV bitstream: the data taken as little-endian 32-bit words, each
// read from its most significant bit down.
class huffyuv_bits
{
public:
	// Only whole words count: 10 bytes give 64 readable bits.
	huffyuv_bits(u8 const *data, u32 length) : m_data(data), m_bits(u64(length & ~3U) * 8) { }

	// Reading exactly to the end is allowed; only a position beyond it counts.
	bool overrun() const { return m_pos > m_bits; }

	u32 bit()
	{
		if (m_pos >= m_bits)
		{
			// Past the end zeros are returned, but the position still moves, which is what makes
			// overrun() true.
			m_pos++;
			return 0;
		}
		u64 const word = m_pos >> 5;
		u32 const inword = u32(m_pos & 31);
		// Byte 3 of a word comes first. Position 37 is bit 5 of word 1: byte 4 + 3 - 0 = 7,
		// shifted right by 2.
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
		u32 code = 0;
		for (int len = 1; len <= 32; len++)
		{
			code = (code << 1) | bit();
			// Codes of one length are consecutive, so a range check finds the symbol. The >= test
			// must come first, as the unsigned subtraction would wrap.
			if (table.count[len] && code >= table.first_code[len] && code - table.first_code[len] < table.count[len])
				return table.symbols[table.first_symbol[len] + code - table.first_code[len]];
			// Tested after the match, so a code completed by padding zeros is still returned; the
			// frame decoder's final overrun check catches it.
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

} // anonymous namespace

// Assigns codes from the number of symbols at each length; entries must not exceed 32, and 0 means
// no code. With symbol A of length 1 and B, C of length 2, length 2 starts at 0 and length 1 at (0
// + 2) / 2 = 1, so B is 00, C is 01 and A is 1.
bool huffyuv_table::build(u8 const *lengths)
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
		// Codes pair up under a shorter prefix, so an odd total leaves one without a partner, and
		// a total above 2^len does not fit the length.
		if ((next & 1) || (len < 32 && next > (u64(1) << len)))
			return false;
		code = u32(next >> 1);
	}
	// A table without codes passes the checks above, since all its totals are zero.
	if (per_length[0] == 256)
		return false;

	u16 pos = 0;
	for (int len = 1; len <= 32; len++)
	{
		// Symbols are stored by length and then by value, the same order in which decode() numbers
		// them.
		first_symbol[len] = pos;
		for (int i = 0; i < 256; i++)
			if (lengths[i] == len)
				symbols[pos++] = u8(i);
	}
	return true;
}

bool parse_huffyuv_header(u8 const *extra, u32 length, u32 height, huffyuv_data &result)
{
	if (length < 4)
		return false;
	result.predictor = extra[0] & 0x3f;
	result.bitstream_bpp = extra[1];
	int const interlace = (extra[2] >> 4) & 3;
	// Values 0 and 3 leave it to the height: 480 rows count as interlaced, 288 do not.
	result.interlaced = (interlace == 1) ? true : (interlace == 2) ? false : (height > 288);
	if (extra[2] & 0x40)
		return false;           // per-frame tables are not supported

	// the three tables as run lengths: 3 bits repeat (0: 8 more bits), 5 bits length
	u32 pos = 4;
	int bitpos = 0;
	auto readbits = [&] (int count, bool &ok) -> u32
	{
		u32 value = 0;
		while (count--)
		{
			if (pos >= length)
			{
				// ok is only ever cleared, so one test after several reads is enough.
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
			// The length comes before the long repeat count. Byte 0x68 is 3 symbols of length 8;
			// bytes 0x08 0x64 are 100 symbols of length 8.
			u32 repeat = readbits(3, ok);
			u32 const value = readbits(5, ok);
			if (repeat == 0)
				repeat = readbits(8, ok);
			// A zero run would add nothing, and one beyond 256 would write past lengths.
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

// Decodes into separate Y, U and V planes and packs them into the bitmap at the end, so a failed
// frame leaves the bitmap untouched. The bitmap must be at least width by height.
error decode_huffyuv_frame(huffyuv_data const &huff, u8 const *data, u32 length, u32 width, u32 height, bitmap_yuy16 &bitmap)
{
	// Two pixels share a chroma pair, hence the even width; the median path handles four pixels of
	// a row separately, hence the minimum of 4.
	if (huff.bitstream_bpp != 16 || (width & 1) || width < 4 || !height)
		return error::UNSUPPORTED_FEATURE;
	if (huff.predictor > huffyuv_data::PREDICT_MEDIAN)
		return error::UNSUPPORTED_FEATURE;

	u32 const cwidth = width / 2;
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
		for (u32 i = 0; i < count / 2; i++)
		{
			int const y0 = bits.decode(huff.table[0]);
			int const u = bits.decode(huff.table[1]);
			int const y1 = bits.decode(huff.table[0]);
			int const v = bits.decode(huff.table[2]);
			if (y0 < 0 || u < 0 || y1 < 0 || v < 0)
			{
				// The diff rows then hold stale values. Callers may still add them, but bad makes
				// the frame fail in the end.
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
			// Sums wrap modulo 256: 250 plus a residual of 10 gives 4. The returned value is
			// carried into the next row.
			left = u8(left + diff[i]);
			dst[i] = left;
		}
		return left;
	};
	auto median = [] (int a, int b, int c) -> int
	{
		return std::max(std::min(a, b), std::min(std::max(a, b), c));
	};
	auto add_median = [&median] (u8 *dst, u8 const *above, u8 const *diff, u32 count, u8 &left, u8 &lefttop)
	{
		int l = left, lt = lefttop;
		for (u32 i = 0; i < count; i++)
		{
			// With left 10, above 20 and top-left 15, the gradient is 15 and so is the median; a
			// residual of 2 gives 17. The u8 cast wraps the gradient before it is compared.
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
	// Words are read from the top byte down, so bytes stored as Y0 U Y1 V arrive as V, Y1, U, Y0.
	// Prediction goes on from Y1, the pixel next to the following pair.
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
	if (huff.predictor != huffyuv_data::PREDICT_MEDIAN)
	{
		for (u32 y = 1; y < height && !bad; y++)
		{
			read_row(width);
			u8 *const yrow = Y + size_t(y) * width;
			u8 *const urow = U + size_t(y) * cwidth;
			u8 *const vrow = V + size_t(y) * cwidth;
			// The left value runs on from the end of the previous row. For the gradient it is the
			// sum before the row above is added, so it must not be taken from the finished pixels.
			lefty = add_left(yrow, ydiff.data(), width, lefty);
			leftu = add_left(urow, udiff.data(), cwidth, leftu);
			leftv = add_left(vrow, vdiff.data(), cwidth, leftv);
			// The first rows have nothing step rows above: interlaced, row 1 stays left-predicted.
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
			read_row(4);
			lefty = add_left(yrow, ydiff.data(), 4, lefty);
			leftu = add_left(urow, udiff.data(), 2, leftu);
			leftv = add_left(vrow, vdiff.data(), 2, leftv);
			// A separate read, because read_row fills the diff rows from index 0 and would
			// overwrite the first four residuals. At width 4 it reads nothing.
			read_row(width - 4);
			// This row is number step, so row 0 is its reference, and pixel 3 there is the
			// top-left neighbour of pixel 4.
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
				// left and lefttop are not reset between rows: the first pixel is predicted using
				// the last pixels of the previous row and of its reference row.
				add_median(yr, yr - size_t(step) * width, ydiff.data(), width, lefty, lefttopy);
				add_median(ur, ur - size_t(step) * cwidth, udiff.data(), cwidth, leftu, lefttopu);
				add_median(vr, vr - size_t(step) * cwidth, vdiff.data(), cwidth, leftv, lefttopv);
			}
		}
	}
	// Overrun is checked as well, since the raw first pair and codes completed by padding do not
	// set bad.
	if (bad || bits.overrun())
		return error::INVALID_DATA;

	for (u32 y = 0; y < height; y++)
	{
		u16 *const dest = &bitmap.pix(s32(y));
		for (u32 x = 0; x < width; x++)
		{
			// Luma goes in the high byte; even pixels carry U and odd ones V. Y 0x80 with U 0x40
			// gives 0x8040.
			u8 const chroma = (x & 1) ? V[size_t(y) * cwidth + x / 2] : U[size_t(y) * cwidth + x / 2];
			dest[x] = u16((Y[size_t(y) * width + x] << 8) | chroma);
		}
	}
	return error::NONE;
}

} // namespace avi_detail
