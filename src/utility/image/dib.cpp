// Windows device-independent bitmap reader.

#include "dib.h"

#include "byteorder.h"
#include "ioprocs.h"
#include "osdprint.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// Decodes Windows bitmaps into 32-bit ARGB in one forward pass over the stream. Whole files go
// through read_file_header, whose length less the 14 bytes just consumed becomes the budget for
// the rest; bare images enter at read_dib_image_data with the caller's budget. read_info_header
// turns the header layouts into one header_result, from which the sizes, palette and channel masks
// follow. Stream position is the shared state: info header, palette, colour rows and AND mask rows
// must be consumed in that order. Failures travel as dib_error values, which this category turns
// into text.
class dib_category_impl : public std::error_category
{
public:
	char const *name() const noexcept override { return "dib"; }
	std::string message(int condition) const override
	{
		// Indexed by the numeric value of dib_error, so the order here must match the enum.
		static char const *const s_messages[] = {
			"No error",
			"Out of memory",
			"Seek failed",
			"Bad file signature",
			"File truncated",
			"File corrupt",
			"Unsupported format" };
		if (condition >= 0 && std::size_t(condition) < std::size(s_messages))
			return s_messages[condition];
		return "Unknown error";
	}
};

// pictures of this size or more in one direction are refused
constexpr std::int32_t MAX_DIMENSION = 1 << 20;

// Fields in file order. The masks stay zero when the header is too short to hold them, and a zero
// mask means the channel is absent.
struct dib_info_header
{
	std::uint32_t size = 0;
	std::int32_t width = 0;
	std::int32_t height = 0;
	std::uint16_t planes = 0;
	std::uint16_t bpp = 0;
	std::uint32_t comp = 0;
	std::uint32_t rawsize = 0;
	std::int32_t hres = 0;
	std::int32_t vres = 0;
	std::uint32_t colors = 0;
	std::uint32_t important = 0;
	std::uint32_t red = 0, green = 0, blue = 0, alpha = 0;
};

// What the decoder needs besides the raw header. Byte counts are 64-bit because they are products
// of 32-bit values taken from the file.
struct header_result
{
	dib_info_header header;
	std::uint32_t palette_entry_size = 4;
	bool indexed = false;
	// Entries stored in the file, which can be more than the pixel depth can address.
	std::uint32_t palette_entries = 0;
	std::uint64_t palette_bytes = 0;
	std::uint64_t row_bytes = 0;
	std::uint32_t header_bytes = 0;   // what the info header takes in the file (12 for a core header)
};

// A short read counts as failure even when the stream reports no error, so callers can use the
// whole buffer after true.
bool read_exact(util::random_read &fp, void *buffer, std::size_t length) noexcept
{
	std::size_t actual = 0;
	return !fp.read(buffer, length, actual) && actual == length;
}

dib_error read_file_header(util::random_read &fp, std::uint32_t &filelen) noexcept
{
	std::uint8_t header[14];
	if (!read_exact(fp, header, sizeof(header)))
		return dib_error::file_truncated;
	if (header[0] != 'B' || header[1] != 'M')
		return dib_error::bad_signature;
	filelen = util::get_u32le(&header[2]);
	std::uint32_t const offset = util::get_u32le(&header[10]);
	// 26 is the 14-byte file header plus the smallest info header of 12. Callers rely on this when
	// they subtract 14 from filelen: the result is at least 12 and cannot wrap.
	if (filelen < 26 || offset < 26 || filelen < offset)
		return dib_error::file_corrupt;
	return dib_error::none;
}

// Expects the stream at the info header and, on success, leaves it at the first byte after that
// header, where the palette or pixels begin.
dib_error read_info_header(util::random_read &fp, header_result &out, std::uint32_t length) noexcept
{
	dib_info_header &h = out.header;
	h = dib_info_header();
	if (length < 12)
		return dib_error::file_truncated;

	std::uint8_t data[56];
	// The size word is read alone because it decides which layout follows.
	if (!read_exact(fp, data, 4))
		return dib_error::file_truncated;
	h.size = util::get_u32le(data);
	if (length < h.size)
		return dib_error::file_corrupt;
	out.palette_entry_size = 4;
	out.header_bytes = h.size;

	if (h.size == 12)
	{
		// Core header: 16-bit dimensions and palette entries of three bytes, without the fourth
		// padding byte.
		out.palette_entry_size = 3;
		if (!read_exact(fp, data + 4, 8))
			return dib_error::file_truncated;
		h.width = std::int16_t(util::get_u16le(&data[4]));
		h.height = std::int16_t(util::get_u16le(&data[6]));
		h.planes = util::get_u16le(&data[8]);
		h.bpp = util::get_u16le(&data[10]);
		// Later checks see the core header as a 40-byte one; header_bytes has already kept the
		// true 12 for the length sums.
		h.size = 40;
	}
	else if (h.size == 40 || h.size == 52 || h.size == 56 || h.size == 108 || h.size >= 124)
	{
		// Only the first 56 bytes carry fields used here. A 40-byte header leaves bytes 40 to 55
		// zeroed, so its masks read as 0; a 124-byte one has its last 68 bytes skipped.
		std::uint32_t const first = std::min<std::uint32_t>(h.size, 56);
		if (!read_exact(fp, data + 4, first - 4))
			return dib_error::file_truncated;
		std::fill(data + first, data + 56, 0);
		h.width = std::int32_t(util::get_u32le(&data[4]));
		h.height = std::int32_t(util::get_u32le(&data[8]));
		h.planes = util::get_u16le(&data[12]);
		h.bpp = util::get_u16le(&data[14]);
		h.comp = util::get_u32le(&data[16]);
		h.rawsize = util::get_u32le(&data[20]);
		h.hres = std::int32_t(util::get_u32le(&data[24]));
		h.vres = std::int32_t(util::get_u32le(&data[28]));
		h.colors = util::get_u32le(&data[32]);
		h.important = util::get_u32le(&data[36]);
		h.red = util::get_u32le(&data[40]);
		h.green = util::get_u32le(&data[44]);
		h.blue = util::get_u32le(&data[48]);
		h.alpha = util::get_u32le(&data[52]);
		if (h.size > first && fp.seek(std::int64_t(h.size - first), SEEK_CUR))
			return dib_error::seek_failed;
	}
	else
	{
		return dib_error::unsupported_format;
	}

	if (h.planes != 1)
		return dib_error::unsupported_format;
	if (h.bpp != 1 && h.bpp != 2 && h.bpp != 4 && h.bpp != 8 && h.bpp != 16 && h.bpp != 24 && h.bpp != 32)
		return dib_error::unsupported_format;
	// A negative height is valid and means the rows are stored top to bottom; a negative width has
	// no meaning.
	if (h.width <= 0 || h.height == 0)
		return dib_error::file_corrupt;

	// Uncompressed: up to 8 bits the pixels are palette indices, above that fixed masks replace
	// whatever the header held. 16 bits means 5-5-5, and alpha 0 makes the pixels opaque.
	if (h.comp == 0)
	{
		out.indexed = h.bpp <= 8;
		if (out.indexed && h.colors > (1u << h.bpp))
			osd_print_verbose("DIB image data has oversized palette with %u entries for %u bits per pixel\n", h.colors, unsigned(h.bpp));
		if (!out.indexed)
		{
			if (h.bpp == 16)
			{
				h.red = 0x7c00;
				h.green = 0x03e0;
				h.blue = 0x001f;
			}
			else
			{
				h.red = 0xff0000;
				h.green = 0x00ff00;
				h.blue = 0x0000ff;
			}
			h.alpha = 0;
		}
	}
	else if (h.comp == 3)
	{
		// With explicit masks even pixels of 8 bits or fewer are split into channels instead of
		// being looked up.
		out.indexed = false;
		if (h.size < 52)
		{
			osd_print_verbose("DIB image data specifies bit masks but is too small (size %u)\n", h.size);
			return dib_error::file_corrupt;
		}
	}
	else
	{
		return dib_error::unsupported_format;
	}

	if (out.indexed)
		out.palette_entries = (h.bpp == 1) ? 2 : (h.colors ? h.colors : (1u << h.bpp));
	else if (h.comp == 3)
		out.palette_entries = h.colors;
	else
		out.palette_entries = 0;

	out.palette_bytes = std::uint64_t(out.palette_entries) * out.palette_entry_size;
	// Rows are padded to a multiple of four bytes. For 5 pixels of 24 bits: 120 + 31 = 151,
	// shifted right by 3 gives 18, and clearing the low two bits gives 16 for 15 bytes of data.
	out.row_bytes = ((std::uint64_t(h.bpp) * std::uint64_t(h.width) + 31) >> 3) & ~std::uint64_t(3);
	return dib_error::none;
}

struct channel
{
	int shift = 0;
	int width = 0;
};

// Finds the highest run of set bits in the mask. For 0x7c00 there are 17 leading zeros and 5 ones,
// so the shift is 10 and the width 5. The flag is only ever cleared, so one flag set to true
// beforehand can serve several masks.
channel channel_of(std::uint32_t mask, bool &contiguous)
{
	channel result;
	int const lead = std::countl_zero(mask);
	// An empty mask must leave here, since shifting a 32-bit value by 32 is undefined.
	if (lead == 32)
		return result;
	int const ones = std::countl_one(std::uint32_t(mask << lead));
	result.width = ones;
	result.shift = 32 - lead - ones;
	// Set bits below the run are reported but play no part in the result: 0xf0f0 is treated as
	// 0xf000.
	if (result.shift > 0 && (mask & ((std::uint32_t(1) << result.shift) - 1)))
		contiguous = false;
	if (result.width > 8)
	{
		// Wider channels keep their top 8 bits, so ten bits at shift 20 become eight at shift 22.
		result.shift += result.width - 8;
		result.width = 8;
	}
	return result;
}

// Extracts one channel and widens it to 8 bits; an absent channel yields the caller's default.
std::uint32_t channel_value(std::uint32_t value, channel const &c, std::uint32_t empty)
{
	if (c.width == 0)
		return empty;
	std::uint32_t v = (value >> c.shift) & ((std::uint32_t(1) << c.width) - 1);
	v <<= (8 - c.width);
	// Repeats the bits downwards so that full scale maps to 255. Five bits 10101 become 168 after
	// the shift, then 168 | 5 = 173. The step doubles because each pass doubles the filled bits.
	for (int s = c.width; s < 8; s += s)
		v |= v >> s;
	return v & 0xff;
}

} // anonymous namespace

std::error_category const &dib_error_category() noexcept
{
	// Error categories are compared by address, so every condition must refer to this one
	// instance.
	static dib_category_impl const s_category;
	return s_category;
}

std::error_condition read_dib_header(util::random_read &fp) noexcept
{
	std::uint32_t filelen = 0;
	dib_error err = read_file_header(fp, filelen);
	if (err != dib_error::none)
		return err;
	header_result info;
	err = read_info_header(fp, info, filelen - 14);
	if (err != dib_error::none)
		return err;

	// Widened before abs because the lowest 32-bit value has no positive 32-bit counterpart.
	std::uint64_t const height = std::uint64_t(std::abs(std::int64_t(info.header.height)));
	if (std::uint64_t(filelen) < height * info.row_bytes + info.palette_bytes + info.header_bytes + 14)
		return dib_error::file_truncated;
	return dib_error::none;
}

std::error_condition read_dib_image(util::random_read &fp, bitmap_argb32 &bitmap) noexcept
{
	std::uint32_t filelen = 0;
	dib_error const err = read_file_header(fp, filelen);
	if (err != dib_error::none)
		return err;
	return read_dib_image_data(fp, bitmap, filelen - 14, 0);
}

std::error_condition read_dib_image_data(util::random_read &fp, bitmap_argb32 &bitmap, std::uint32_t length, std::uint32_t dirheight) noexcept
{
	header_result info;
	dib_error const err = read_info_header(fp, info, length);
	if (err != dib_error::none)
		return err;
	dib_info_header const &h = info.header;

	bool const topdown = h.height < 0;
	std::int64_t height = std::abs(std::int64_t(h.height));
	bool mask = false;
	if (dirheight != 0)
	{
		// With a directory height of 32, a header height of 64 means 32 colour rows followed by 32
		// mask rows.
		if (height == 2 * std::int64_t(dirheight))
		{
			mask = true;
			height = dirheight;
		}
		else if (height != std::int64_t(dirheight))
		{
			osd_print_verbose("DIB image data height %d doesn't match directory height %u with or without AND mask\n", int(height), dirheight);
			return dib_error::unsupported_format;
		}
	}

	// The mask has one bit per pixel, with the same four-byte padding: 33 pixels take 8 bytes.
	std::uint64_t const mask_row_bytes = ((std::uint64_t(h.width) + 31) >> 3) & ~std::uint64_t(3);
	std::uint64_t const needed = std::uint64_t(info.header_bytes) + info.palette_bytes + std::uint64_t(height) * (info.row_bytes + (mask ? mask_row_bytes : 0));
	if (needed > length)
		return dib_error::file_truncated;
	// Must come before the allocation and before height is narrowed to 32 bits.
	if (h.width >= MAX_DIMENSION || height >= MAX_DIMENSION)
		return dib_error::unsupported_format;

	// The function is noexcept, so an allocation failure escaping from here would end the program.
	try
	{
		std::vector<std::uint32_t> palette;
		channel red, green, blue, alpha;
		if (info.indexed)
		{
			std::vector<std::uint8_t> raw(static_cast<std::size_t>(info.palette_bytes));
			if (!raw.empty() && !read_exact(fp, raw.data(), raw.size()))
				return dib_error::file_truncated;
			// The whole stored palette is read to reach the pixels, but only entries a pixel can
			// address are kept.
			std::uint32_t const count = std::min<std::uint32_t>(1u << h.bpp, info.palette_entries);
			palette.resize(count);
			for (std::uint32_t i = 0; i < count; i++)
			{
				std::uint8_t const *const entry = &raw[std::size_t(i) * info.palette_entry_size];
				// Entries are stored blue, green, red. A fourth byte, if present, is ignored and
				// alpha is forced to opaque.
				palette[i] = 0xff000000 | (std::uint32_t(entry[2]) << 16) | (std::uint32_t(entry[1]) << 8) | entry[0];
			}
		}
		else
		{
			if (info.palette_bytes && fp.seek(std::int64_t(info.palette_bytes), SEEK_CUR))
				return dib_error::seek_failed;
			bool contiguous = true;
			red = channel_of(h.red, contiguous);
			green = channel_of(h.green, contiguous);
			blue = channel_of(h.blue, contiguous);
			alpha = channel_of(h.alpha, contiguous);
			if (!contiguous)
				osd_print_verbose("DIB image data specifies non-contiguous channel masks 0x%x | 0x%x | 0x%x | 0x%x\n", h.red, h.green, h.blue, h.alpha);
			// Masks must fit in the pixel. 32 bits is exempt because no mask can exceed it and a
			// shift by 32 would be undefined.
			if (h.bpp != 32 && ((h.red | h.green | h.blue | h.alpha) >> h.bpp))
				return dib_error::file_corrupt;
		}

		std::vector<std::uint8_t> row(static_cast<std::size_t>(info.row_bytes));
		// Failures after this point leave the caller's bitmap allocated but only partly decoded.
		bitmap.allocate(h.width, std::int32_t(height));
		if (!bitmap.valid())
			return dib_error::out_of_memory;

		// Rows are normally stored bottom first, so y walks upwards from the last line unless the
		// height was negative.
		std::int32_t y = topdown ? 0 : std::int32_t(height - 1);
		std::int32_t const step = topdown ? 1 : -1;
		for (std::int64_t i = 0; i < height; i++, y += step)
		{
			if (!read_exact(fp, row.data(), row.size()))
				return dib_error::file_truncated;
			std::uint32_t *const dest = &bitmap.pix(y);
			if (h.bpp <= 8)
			{
				std::uint32_t bitpos = 0;
				for (std::int32_t x = 0; x < h.width; x++, bitpos += h.bpp)
				{
					std::uint32_t const byte = row[bitpos >> 3];
					// The leftmost pixel sits in the highest bits. At 4 bits, byte 0xab gives 0xa
					// with shift 4, then 0xb with shift 0. Depths of 1, 2, 4 and 8 never straddle
					// a byte.
					std::uint32_t const value = (byte >> (8 - h.bpp - (bitpos & 7))) & ((1u << h.bpp) - 1);
					if (info.indexed)
					{
						// A short palette can leave indices without an entry; those pixels become
						// transparent black and decoding goes on.
						if (value < palette.size() && value < info.palette_entries)
							dest[x] = palette[value];
						else
						{
							dest[x] = 0;
							osd_print_verbose("DIB image data has out-of-range color %u at (%d, %d) with %u palette entries\n", value, x, y, info.palette_entries);
						}
					}
					else
					{
						dest[x] = (channel_value(value, alpha, 0xff) << 24) | (channel_value(value, red, 0) << 16) | (channel_value(value, green, 0) << 8) | channel_value(value, blue, 0);
					}
				}
			}
			else
			{
				std::uint32_t const bytes = h.bpp / 8;
				for (std::int32_t x = 0; x < h.width; x++)
				{
					std::uint8_t const *const p = &row[std::size_t(x) * bytes];
					std::uint32_t value = 0;
					// Assembles the pixel little-endian, so bytes 00 7c give 0x7c00, the form the
					// masks apply to.
					for (std::uint32_t b = 0; b < bytes; b++)
						value |= std::uint32_t(p[b]) << (8 * b);
					dest[x] = (channel_value(value, alpha, 0xff) << 24) | (channel_value(value, red, 0) << 16) | (channel_value(value, green, 0) << 8) | channel_value(value, blue, 0);
				}
			}
		}

		// The mask follows all the colour rows, so it needs a second pass in the same row order. A
		// set bit clears alpha and keeps the colour.
		if (mask)
		{
			std::vector<std::uint8_t> maskrow(static_cast<std::size_t>(mask_row_bytes));
			y = topdown ? 0 : std::int32_t(height - 1);
			for (std::int64_t i = 0; i < height; i++, y += step)
			{
				if (!read_exact(fp, maskrow.data(), maskrow.size()))
					return dib_error::file_truncated;
				std::uint32_t *const dest = &bitmap.pix(y);
				for (std::int32_t x = 0; x < h.width; x++)
					if (maskrow[x >> 3] & (0x80 >> (x & 7)))
						dest[x] &= 0x00ffffff;
			}
		}
	}
	catch (std::bad_alloc const &)
	{
		return dib_error::out_of_memory;
	}
	return dib_error::none;
}
