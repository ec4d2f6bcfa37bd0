// PNG reading and writing.

#include "png.h"

#include "byteorder.h"
#include "ioprocs.h"
#include "unicode.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

namespace {

//**************************************************************************
//  CONSTANTS AND HELPERS
//**************************************************************************

constexpr std::uint8_t PNG_SIGNATURE[8] = { 0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a };

// Each char goes through uint8_t first, so that a signed char cannot spread its sign bit over the
// higher bytes. The first letter lands in the top byte, as a big-endian read of the four bytes
// gives it: I, H, D, R becomes 0x49484452.
constexpr std::uint32_t fourcc(char a, char b, char c, char d)
{
	return (std::uint32_t(std::uint8_t(a)) << 24) | (std::uint32_t(std::uint8_t(b)) << 16) | (std::uint32_t(std::uint8_t(c)) << 8) | std::uint8_t(d);
}

constexpr std::uint32_t PNG_CN_IHDR = fourcc('I', 'H', 'D', 'R');
constexpr std::uint32_t PNG_CN_PLTE = fourcc('P', 'L', 'T', 'E');
constexpr std::uint32_t PNG_CN_IDAT = fourcc('I', 'D', 'A', 'T');
constexpr std::uint32_t PNG_CN_IEND = fourcc('I', 'E', 'N', 'D');
constexpr std::uint32_t PNG_CN_gAMA = fourcc('g', 'A', 'M', 'A');
constexpr std::uint32_t PNG_CN_pHYs = fourcc('p', 'H', 'Y', 's');
constexpr std::uint32_t PNG_CN_tEXt = fourcc('t', 'E', 'X', 't');
constexpr std::uint32_t PNG_CN_tRNS = fourcc('t', 'R', 'N', 'S');

// chunk lengths are at most 2^31 - 1 by the format
constexpr std::uint32_t MAX_CHUNK_LENGTH = 0x7fffffffU;
// the largest decoded image this reader will hold in memory
constexpr std::uint64_t MAX_IMAGE_BYTES = std::uint64_t(1) << 31;

// Adam7 passes
constexpr int ADAM7_X_BIAS[7] = { 7, 3, 3, 1, 1, 0, 0 };
// A pass takes every (1 << shift)-th column, starting at its offset. The bias is (1 << shift) - 1
// - offset, so adding it before the shift rounds the count up: pass 1 has shift 3 and offset 4,
// hence bias 3, and a width of 5 gives (5 + 3) >> 3 = 1 column while a width of 4 gives none.
constexpr int ADAM7_X_SHIFT[7] = { 3, 3, 2, 2, 1, 1, 0 };
constexpr int ADAM7_Y_BIAS[7] = { 7, 7, 3, 3, 1, 1, 0 };
constexpr int ADAM7_Y_SHIFT[7] = { 3, 3, 3, 2, 2, 1, 1 };
constexpr int ADAM7_X_OFFS[7] = { 0, 4, 0, 2, 0, 1, 0 };
constexpr int ADAM7_Y_OFFS[7] = { 0, 0, 4, 0, 2, 0, 1 };

// Samples per pixel for a PNG colour type: grey, RGB, palette index, grey with alpha, RGB with
// alpha. The 0 for other values is how callers recognise a type they must refuse.
int samples_for(std::uint8_t color_type)
{
	switch (color_type)
	{
	case 0: return 1;
	case 2: return 3;
	case 3: return 1;
	case 4: return 2;
	case 6: return 4;
	default: return 0;
	}
}

// Z_ERRNO means the cause is in errno, so nothing that may change errno should run between the
// zlib call and this one. Codes other than that and Z_MEM_ERROR collapse into the caller's
// fallback.
std::error_condition zlib_condition(int code, png_error fallback)
{
	if (code == Z_ERRNO)
		return std::error_condition(errno, std::generic_category());
	if (code == Z_MEM_ERROR)
		return std::errc::not_enough_memory;
	return fallback;
}

// The geometry of one pass, with sizes in 64 bits so that large headers
// cannot wrap into an undersized buffer.
struct pass_geometry
{
	std::uint32_t columns = 0;
	std::uint32_t rows = 0;
	std::uint64_t rowbytes = 0;     // without the filter byte
	std::uint64_t size = 0;         // rows x (rowbytes + 1), or 0 when empty
	// Column x of the pass lies at (x << xshift) + xoffs in the image, and rows work alike. All
	// four stay 0 without interlacing, which makes the mapping the identity.
	int xshift = 0, yshift = 0, xoffs = 0, yoffs = 0;
};

// Passes lie one after another in a single buffer. The offsets count the filter bytes, and they
// stay valid after unfiltering because each pass is compacted inside its own area.
struct image_geometry
{
	int passes = 1;
	pass_geometry pass[7];
	std::uint64_t offset[7] = { };
	std::uint64_t total = 0;
};

// The decoder and both expanders call this with the same header values, which is what lets them
// agree on where a pass starts. Changing the layout here changes it for all of them. For a 1 x 1
// interlaced image only pass 0 has both a column and a row; the other six have size 0 and share
// the end offset.
image_geometry compute_geometry(std::uint32_t width, std::uint32_t height, int bit_depth, int samples, bool interlaced)
{
	image_geometry result;
	result.passes = interlaced ? 7 : 1;
	std::uint64_t offset = 0;
	for (int p = 0; p < result.passes; p++)
	{
		pass_geometry &pass = result.pass[p];
		if (interlaced)
		{
			// The sum is made in 64 bits because a width near 2^32 plus the bias would wrap in 32.
			pass.columns = std::uint32_t((std::uint64_t(width) + ADAM7_X_BIAS[p]) >> ADAM7_X_SHIFT[p]);
			pass.rows = std::uint32_t((std::uint64_t(height) + ADAM7_Y_BIAS[p]) >> ADAM7_Y_SHIFT[p]);
			pass.xshift = ADAM7_X_SHIFT[p];
			pass.yshift = ADAM7_Y_SHIFT[p];
			pass.xoffs = ADAM7_X_OFFS[p];
			pass.yoffs = ADAM7_Y_OFFS[p];
		}
		else
		{
			pass.columns = width;
			pass.rows = height;
		}
		// Pixels are packed by bits and each row is padded to a whole byte: 5 pixels of one 2-bit
		// sample take 10 bits, and (10 + 7) >> 3 = 2 bytes.
		pass.rowbytes = (std::uint64_t(bit_depth) * samples * pass.columns + 7) >> 3;
		// A pass without columns or rows has no bytes in the stream at all, not even filter bytes,
		// so it must not move the offset of the next pass.
		pass.size = (pass.columns && pass.rows) ? std::uint64_t(pass.rows) * (pass.rowbytes + 1) : 0;
		result.offset[p] = offset;
		offset += pass.size;
	}
	result.total = offset;
	return result;
}

// a zero-filled buffer, or none when the size is out of reach
std::unique_ptr<std::uint8_t []> allocate_zeroed(std::uint64_t bytes)
{
	// This limit also keeps sizes within the 32-bit counts zlib takes for its input and output.
	if (bytes > MAX_IMAGE_BYTES)
		return nullptr;
	// One byte is allocated for a size of 0, so a null result means failure and not an empty
	// image. The trailing parentheses zero the array.
	return std::unique_ptr<std::uint8_t []>(new (std::nothrow) std::uint8_t[std::size_t(bytes ? bytes : 1)]());
}

class png_category_impl : public std::error_category
{
public:
	char const *name() const noexcept override { return "png"; }
	std::string message(int condition) const override
	{
		// The condition number is used directly as the index, so the order of these texts is
		// significant; a number outside the table gets the generic text below.
		static char const *const s_messages[] = {
			"No error",
			"Unknown filter algorithm",
			"Bad file signature",
			"Decompression error",
			"Image file truncated",
			"Image file corrupt",
			"Unknown chunk type",
			"Compression error",
			"Unsupported image format" };
		if (condition >= 0 && std::size_t(condition) < std::size(s_messages))
			return s_messages[condition];
		return "Unknown error";
	}
};


//**************************************************************************
//  READING
//**************************************************************************

class png_reader
{
public:
	png_reader(png_image_info &info) : m_info(info) { }

	std::error_condition read_file(util::read_stream &fp);

private:
	std::error_condition read_chunk(util::read_stream &fp, std::vector<std::uint8_t> &data, std::uint32_t &type);
	std::error_condition process_chunk(std::vector<std::uint8_t> &&data, std::uint32_t type);
	std::error_condition decode();
	std::error_condition inflate_idat(std::uint8_t *dest, std::uint64_t length);
	std::error_condition unfilter(image_geometry const &geometry, int bpp);

	// Borrowed from the caller, so it must outlive the reader. It is filled as chunks arrive and
	// is emptied again if reading fails.
	png_image_info &m_info;
	// The IDAT bodies in file order. Together they form one zlib stream, which may be cut at any
	// byte. Nothing empties this list, so a reader serves for one file.
	std::vector<std::vector<std::uint8_t>> m_idata;
};

// Reads length, type, body and CRC, in that order. On success data holds the body alone, and type
// is set for the caller to dispatch on.
std::error_condition png_reader::read_chunk(util::read_stream &fp, std::vector<std::uint8_t> &data, std::uint32_t &type)
{
	std::uint8_t header[4];
	std::size_t actual;

	std::error_condition err = fp.read(header, 4, actual);
	if (err)
		return err;
	if (actual != 4)
		return png_error::image_file_truncated;
	std::uint32_t const length = util::get_u32be(header);

	err = fp.read(header, 4, actual);
	if (err)
		return err;
	if (actual != 4)
		return png_error::image_file_truncated;
	type = util::get_u32be(header);

	data.clear();
	// The end chunk carries nothing to decode, so reading stops here with data empty, without
	// looking at its length or consuming its CRC.
	if (type == PNG_CN_IEND)
		return std::error_condition();

	// refuse a length the format forbids or the file cannot hold before
	// allocating anything for it
	if (length > MAX_CHUNK_LENGTH)
		return png_error::image_file_corrupt;
	if (auto *const random = dynamic_cast<util::random_access *>(&fp))
	{
		// Both the body and its 4-byte CRC have to fit in what is left. With 100 bytes in total
		// and the position at 60, a length of 36 needs 40 and passes, while 37 needs 41 and is
		// refused. Testing total < position first keeps the subtraction from wrapping. A stream
		// without random access skips this and relies on the short-read test below.
		std::uint64_t position = 0, total = 0;
		if (!random->tell(position) && !random->length(total) && (total < position || std::uint64_t(length) + 4 > total - position))
			return png_error::image_file_truncated;
	}

	// The CRC covers the type and the body but not the length, so it starts from the type bytes
	// still in header.
	std::uint32_t crc = crc32(0, header, 4);
	if (length)
	{
		try
		{
			data.resize(length);
		}
		catch (std::bad_alloc const &)
		{
			return std::errc::not_enough_memory;
		}
		err = fp.read(data.data(), length, actual);
		if (err)
			return err;
		if (actual != length)
			return png_error::image_file_truncated;
		crc = crc32(crc, data.data(), length);
	}

	err = fp.read(header, 4, actual);
	if (err)
		return err;
	if (actual != 4)
		return png_error::image_file_truncated;
	if (util::get_u32be(header) != crc)
		return png_error::image_file_corrupt;
	return std::error_condition();
}

// Stores one chunk in m_info or m_idata. Length is tested before the fixed offsets are read. Only
// an IDAT body is really moved out of data; the other cases copy what they need.
std::error_condition png_reader::process_chunk(std::vector<std::uint8_t> &&data, std::uint32_t type)
{
	std::uint32_t const length = std::uint32_t(data.size());
	try
	{
		switch (type)
		{
		case PNG_CN_IHDR:
			if (length < 13)
				return png_error::image_file_corrupt;
			m_info.width = util::get_u32be(&data[0]);
			m_info.height = util::get_u32be(&data[4]);
			m_info.bit_depth = data[8];
			m_info.color_type = data[9];
			m_info.compression_method = data[10];
			m_info.filter_method = data[11];
			m_info.interlace_method = data[12];
			break;

		case PNG_CN_PLTE:
			if (length % 3)
				return png_error::image_file_corrupt;
			// An index of n bits can name at most 2^n entries, so a 4-bit image allows 16. The
			// bit_depth < 32 test comes first because shifting a 32-bit value by 32 or more is
			// undefined.
			if (m_info.color_type == 3 && m_info.bit_depth < 32 && (length / 3) > (std::uint32_t(1) << m_info.bit_depth))
				return png_error::image_file_corrupt;
			m_info.num_palette = length / 3;
			// At least one byte is allocated, so the pointer is set even for an empty chunk;
			// num_palette is what tells whether there are entries.
			m_info.palette.reset(new std::uint8_t[length ? length : 1]);
			std::copy(data.begin(), data.end(), m_info.palette.get());
			break;

		case PNG_CN_IDAT:
			m_idata.push_back(std::move(data));
			break;

		case PNG_CN_tEXt:
		{
			// The first zero byte separates keyword from text. Both are Latin-1 in the file and
			// are kept as UTF-8, so byte 0xe9 becomes two bytes in the string. Without a zero byte
			// the whole body becomes the keyword and the text is empty.
			auto const nul = std::find(data.begin(), data.end(), 0);
			std::string keyword, text;
			for (auto it = data.begin(); it != nul; ++it)
				keyword += utf8_from_codepoint(char32_t(*it));
			if (nul != data.end())
				for (auto it = nul + 1; it != data.end(); ++it)
					text += utf8_from_codepoint(char32_t(*it));
			m_info.textlist.emplace_back(std::move(keyword), std::move(text));
			break;
		}

		case PNG_CN_tRNS:
			// Grey and RGB images hold one 16-bit value per sample here, hence 2 and 6 bytes. For
			// a palette image the bytes are alpha values by index, and there may be fewer of them
			// than colours.
			if ((m_info.color_type == 0 && length < 2) || (m_info.color_type == 2 && length < 6))
				return png_error::image_file_corrupt;
			m_info.num_trans = length;
			m_info.trans.reset(new std::uint8_t[length ? length : 1]);
			std::copy(data.begin(), data.end(), m_info.trans.get());
			break;

		case PNG_CN_gAMA:
			if (length < 4)
				return png_error::image_file_corrupt;
			// The file stores gamma times 100000, so 45455 reads as 0.45455.
			m_info.source_gamma = double(util::get_u32be(&data[0])) / 100000.0;
			break;

		case PNG_CN_pHYs:
			if (length < 9)
				return png_error::image_file_corrupt;
			m_info.xres = util::get_u32be(&data[0]);
			m_info.yres = util::get_u32be(&data[4]);
			m_info.resolution_unit = data[8];
			break;

		// Bit 5 of the first letter, its lower-case bit, marks an ancillary chunk: 'g' is 0x67 and
		// has it, 'I' is 0x49 and has not.
		default:
			// ancillary chunks may be skipped, critical ones may not
			if (!(type & 0x20000000U))
				return png_error::unknown_chunk_type;
			break;
		}
	}
	catch (std::bad_alloc const &)
	{
		return std::errc::not_enough_memory;
	}
	return std::error_condition();
}

// Feeds the collected chunks through a single inflate stream into dest, which must have room for
// length bytes. The output still contains the filter bytes.
std::error_condition png_reader::inflate_idat(std::uint8_t *dest, std::uint64_t length)
{
	z_stream stream;
	// Zeroed allocator fields make zlib use its own allocation functions, and a zero next_in and
	// avail_in are what inflateInit expects before there is input.
	std::memset(&stream, 0, sizeof(stream));
	int result = inflateInit(&stream);
	if (result != Z_OK)
		return zlib_condition(result, png_error::decompression_error);

	// zlib takes its output size in 32 bits; larger images are refused earlier
	stream.next_out = dest;
	stream.avail_out = uInt(length);
	bool all_consumed = true;
	result = Z_OK;
	for (auto &chunk : m_idata)
	{
		stream.next_in = chunk.data();
		stream.avail_in = uInt(chunk.size());
		// Inflate may return before it has used the whole chunk, so it is called again while it
		// makes progress and both input and output space remain.
		do
		{
			result = inflate(&stream, Z_NO_FLUSH);
		}
		while (result == Z_OK && stream.avail_in != 0 && stream.avail_out != 0);
		// Going on to the next chunk is right only when this one is used up. Input left over means
		// the output is full, the stream has ended or the data is bad. Z_BUF_ERROR is tolerated
		// between chunks because it also comes from a call that had nothing to work on.
		all_consumed = (stream.avail_in == 0);
		if (!((result == Z_OK || result == Z_BUF_ERROR) && all_consumed))
			break;
	}

	if (inflateEnd(&stream) != Z_OK)
		return png_error::decompression_error;
	// A stream that stops early but cleanly at the end of its input is accepted, and the rows it
	// did not reach keep the zeros of the allocation. Unused input without a proper stream end is
	// an error.
	if (result == Z_STREAM_END || (result == Z_OK && all_consumed))
		return std::error_condition();
	return png_error::decompression_error;
}

// Undoes the row filters in place, pass by pass, and drops the filter bytes. Afterwards the rows
// of a pass lie rowbytes apart from its offset, without gaps, which is the stride the expanders
// use. The bpp argument is the distance in bytes to the corresponding byte of the pixel on the
// left.
std::error_condition png_reader::unfilter(image_geometry const &geometry, int bpp)
{
	if (m_info.filter_method != 0)
		return png_error::unknown_filter_algorithm;

	for (int p = 0; p < geometry.passes; p++)
	{
		pass_geometry const &pass = geometry.pass[p];
		if (!pass.size)
			continue;
		std::uint8_t *const base = m_info.image.get() + geometry.offset[p];
		std::uint8_t const *src = base;
		std::uint8_t *dst = base;
		// Each pass is filtered as an image of its own, so its first row sees zeros above it and
		// not the last row of the previous pass.
		std::uint8_t const *prev = nullptr;
		std::uint64_t const rowbytes = pass.rowbytes;
		for (std::uint32_t y = 0; y < pass.rows; y++)
		{
			// rows move down by one byte each as their filter byte goes
			std::uint8_t const filter = *src++;
			for (std::uint64_t x = 0; x < rowbytes; x++)
			{
				int const raw = src[x];
				// Left, up and upleft are decoded bytes, so they come from dst and prev and not
				// from src. Writing in place is possible because dst trails src by y + 1 bytes in
				// row y, so a write lands only on input already used.
				int const left = (x >= std::uint64_t(bpp)) ? dst[x - bpp] : 0;
				int const up = prev ? prev[x] : 0;
				int const upleft = (prev && x >= std::uint64_t(bpp)) ? prev[x - bpp] : 0;
				int predict;
				switch (filter)
				{
				case 0: predict = 0; break;
				case 1: predict = left; break;
				case 2: predict = up; break;
				// The sum is made in int, so it does not wrap before halving: 200 and 100 give
				// 150.
				case 3: predict = (left + up) / 2; break;
				case 4:
				{
					// The Paeth predictor picks whichever neighbour is nearest to left + up -
					// upleft, with ties going to left, then up. With left 10, up 20 and upleft 15
					// the estimate is 15, the distances are 5, 5 and 0, and upleft is chosen.
					// Changing the order of the comparisons would decode ties wrongly.
					int const estimate = left + up - upleft;
					int const da = std::abs(estimate - left);
					int const db = std::abs(estimate - up);
					int const dc = std::abs(estimate - upleft);
					predict = (da <= db && da <= dc) ? left : (db <= dc) ? up : upleft;
					break;
				}
				default:
					return png_error::unknown_filter_algorithm;
				}
				// Filtering works modulo 256, so the cast is part of the arithmetic: raw 250 plus
				// prediction 10 gives 4.
				dst[x] = std::uint8_t(raw + predict);
			}
			prev = dst;
			src += rowbytes;
			dst += rowbytes;
		}
	}
	return std::error_condition();
}

// Runs after the last chunk, when header, palette and image data are all known. It inflates into
// m_info.image and unfilters there, so one buffer serves both steps.
std::error_condition png_reader::decode()
{
	int const samples = samples_for(m_info.color_type);
	if (m_info.bit_depth == 0 || samples == 0 || m_info.interlace_method > 1)
		return png_error::unsupported_image_format;
	if (m_info.color_type == 3 && m_info.num_palette == 0)
		return png_error::image_file_corrupt;

	image_geometry const geometry = compute_geometry(m_info.width, m_info.height, m_info.bit_depth, samples, m_info.interlace_method != 0);
	if (geometry.total > MAX_IMAGE_BYTES)
		return std::errc::not_enough_memory;
	// zero-filled, so bytes that no image data reaches read as 0
	m_info.image = allocate_zeroed(geometry.total);
	if (!m_info.image)
		return std::errc::not_enough_memory;

	std::error_condition err;
	if (m_info.compression_method != 0)
		err = png_error::decompression_error;
	else
		err = inflate_idat(m_info.image.get(), geometry.total);
	// The distance is rounded up to a whole byte, since filters work on bytes: 1-bit grey gives (1
	// + 7) >> 3 = 1, and 16-bit RGB gives 6.
	if (!err)
		err = unfilter(geometry, (m_info.bit_depth * samples + 7) >> 3);
	// A partly decoded image is dropped, so a non-null image after reading means that decoding
	// succeeded.
	if (err)
		m_info.image.reset();
	return err;
}

// Starts from an empty m_info and leaves it empty again on error. A file that ends before its IEND
// chunk fails in read_chunk, so decode is not reached for it.
std::error_condition png_reader::read_file(util::read_stream &fp)
{
	m_info.reset();

	std::uint8_t signature[8];
	std::size_t actual;
	std::error_condition err = fp.read(signature, 8, actual);
	if (err)
		return err;
	if (actual != 8)
		return png_error::image_file_truncated;
	if (std::memcmp(signature, PNG_SIGNATURE, 8))
		return png_error::bad_file_signature;

	std::vector<std::uint8_t> data;
	while (true)
	{
		std::uint32_t type = 0;
		err = read_chunk(fp, data, type);
		if (err)
			break;
		if (type == PNG_CN_IEND)
		{
			err = decode();
			break;
		}
		err = process_chunk(std::move(data), type);
		if (err)
			break;
		// Gives the body's memory back before the next chunk is read. After an IDAT it also
		// replaces the moved-from vector with a fresh one.
		data = std::vector<std::uint8_t>();
	}

	if (err)
		m_info.reset();
	return err;
}

} // anonymous namespace


//**************************************************************************
//  THE DECODED IMAGE
//**************************************************************************

std::error_category const &png_error_category() noexcept
{
	// Error categories are compared by address, so every caller has to get this same object.
	static png_category_impl const s_category;
	return s_category;
}

void png_image_info::free_data() noexcept
{
	image.reset();
	palette.reset();
	trans.reset();
	textlist.clear();
}

void png_image_info::reset() noexcept
{
	free_data();
	width = height = 0;
	xres = yres = 0;
	source_gamma = 0.0;
	resolution_unit = 0;
	bit_depth = color_type = compression_method = filter_method = interlace_method = 0;
	num_palette = 0;
	num_trans = 0;
}

// Consumes the 8 bytes it tests. A caller that goes on to read_file has to return to the start
// first, because that reads the signature again.
std::error_condition png_image_info::verify_signature(util::read_stream &fp) noexcept
{
	std::uint8_t signature[8];
	std::size_t actual;
	std::error_condition const err = fp.read(signature, 8, actual);
	if (err)
		return err;
	if (actual != 8)
		return png_error::image_file_truncated;
	if (std::memcmp(signature, PNG_SIGNATURE, 8))
		return png_error::bad_file_signature;
	return std::error_condition();
}

std::error_condition png_image_info::read_file(util::read_stream &fp) noexcept
{
	return png_reader(*this).read_file(fp);
}

// Turns 1, 2 and 4-bit grey or palette images into one byte per pixel, leaving the Adam7 passes as
// they are. Depths of 8 and more return at once, so calling it twice does no harm. The members
// change only after the new buffer has been allocated.
std::error_condition png_image_info::expand_to_8bit() noexcept
{
	if (bit_depth > 7)
		return std::error_condition();
	if ((bit_depth != 1 && bit_depth != 2 && bit_depth != 4) || (color_type != 0 && color_type != 3) || interlace_method > 1)
		return png_error::unsupported_image_format;
	if (!image)
		return std::error_condition();

	bool const interlaced = interlace_method != 0;
	image_geometry const from = compute_geometry(width, height, bit_depth, 1, interlaced);
	// The offsets again include a filter byte per row, although none is stored, because
	// expand_to_bitmap will compute the same ones from the new depth.
	image_geometry const to = compute_geometry(width, height, 8, 1, interlaced);
	std::unique_ptr<std::uint8_t []> outbuf = allocate_zeroed(to.total);
	if (!outbuf)
		return std::errc::not_enough_memory;

	int const depth = bit_depth;
	int const mask = (1 << depth) - 1;
	// grey levels repeat their bits to fill 8 bits; indices stay as they are
	auto scale = [this, depth] (int sample) -> std::uint8_t
	{
		if (color_type != 0)
			return std::uint8_t(sample);
		// For a 2-bit sample of 2 the value runs 2, 10, 42, 170, so full scale maps to 255 and
		// zero to 0. A palette index must not be scaled or it would name another colour.
		int value = 0;
		for (int bits = 0; bits < 8; bits += depth)
			value = (value << depth) | sample;
		return std::uint8_t(value);
	};

	for (int p = 0; p < from.passes; p++)
	{
		pass_geometry const &src = from.pass[p];
		if (!src.size)
			continue;
		for (std::uint32_t y = 0; y < src.rows; y++)
		{
			std::uint8_t const *in = image.get() + from.offset[p] + std::uint64_t(y) * src.rowbytes;
			std::uint8_t *out = outbuf.get() + to.offset[p] + std::uint64_t(y) * to.pass[p].rowbytes;
			for (std::uint32_t x = 0; x < src.columns; x++)
			{
				// The leftmost pixel sits in the highest bits. For x = 5 at depth 2 the bit
				// position is 10, which is byte 1, bit 2, and the shift is 8 - 2 - 2 = 4.
				int const bitpos = int((std::uint64_t(x) * depth) & 7);
				int const sample = (in[(std::uint64_t(x) * depth) >> 3] >> (8 - depth - bitpos)) & mask;
				out[x] = scale(sample);
			}
		}
	}

	// The transparent grey level has to go through the same scaling as the pixels, or it would no
	// longer match them in expand_to_bitmap. Palette alpha is by index and needs no change.
	if (color_type == 0 && trans && num_trans >= 2)
	{
		std::uint8_t const value = scale(util::get_u16be(trans.get()) & mask);
		trans[0] = 0;
		trans[1] = value;
	}

	image = std::move(outbuf);
	bit_depth = 8;
	return std::error_condition();
}

// Converts whole-byte samples to ARGB and puts interlaced pixels in their final places. Smaller
// depths must go through expand_to_8bit first. With both dimensions below 2^31, width x height x 4
// stays under 2^64, so the size test cannot wrap. hasalpha is written only once the bitmap has
// been allocated.
std::error_condition png_image_info::expand_to_bitmap(bitmap_argb32 &bitmap, bool &hasalpha) noexcept
{
	int const samples = samples_for(color_type);
	if (bit_depth == 0 || (bit_depth & 7) || samples == 0 || interlace_method > 1 || (color_type == 3 && bit_depth != 8))
		return png_error::unsupported_image_format;
	// the bitmap's size is a signed 32-bit count
	if (width > 0x7fffffffU || height > 0x7fffffffU || std::uint64_t(width) * height * 4 > MAX_IMAGE_BYTES)
		return png_error::unsupported_image_format;

	try
	{
		bitmap.allocate(std::int32_t(width), std::int32_t(height));
	}
	catch (std::bad_alloc const &)
	{
		return std::errc::not_enough_memory;
	}
	hasalpha = false;
	// Success with no pixels written: the bitmap has its size, but its contents are whatever
	// allocate left.
	if (!image || !width || !height)
		return std::error_condition();

	int const bytes = bit_depth / 8;
	int const pixelbytes = bytes * samples;
	image_geometry const geometry = compute_geometry(width, height, bit_depth, samples, interlace_method != 0);
	std::uint8_t accumalpha = 0xff;

	// Transparent colours are matched at full precision, while the bitmap takes only the first,
	// more significant byte of each sample. Two 16-bit greys that look alike in the bitmap can
	// therefore differ in transparency.
	auto full_sample = [bytes] (std::uint8_t const *s) -> std::uint16_t { return (bytes == 1) ? s[0] : util::get_u16be(s); };

	for (int p = 0; p < geometry.passes; p++)
	{
		pass_geometry const &pass = geometry.pass[p];
		if (!pass.size)
			continue;
		for (std::uint32_t y = 0; y < pass.rows; y++)
		{
			std::uint8_t const *src = image.get() + geometry.offset[p] + std::uint64_t(y) * pass.rowbytes;
			std::uint32_t const dy = (y << pass.yshift) + pass.yoffs;
			if (dy >= height)
				continue;
			for (std::uint32_t x = 0; x < pass.columns; x++, src += pixelbytes)
			{
				// In pass 1, with shift 3 and offset 4, column 1 goes to (1 << 3) + 4 = 12.
				std::uint32_t const dx = (x << pass.xshift) + pass.xoffs;
				if (dx >= width)
					continue;
				std::uint8_t a = 0xff, r, g, b;
				switch (color_type)
				{
				case 3:
				{
					std::uint32_t const index = src[0];
					// an index past the palette reads as black
					if (index < num_palette)
					{
						r = palette[index * 3];
						g = palette[index * 3 + 1];
						b = palette[index * 3 + 2];
					}
					else
						r = g = b = 0;
					// Indices beyond the stored alpha values stay opaque.
					if (trans && index < num_trans)
						a = trans[index];
					break;
				}
				case 0:
					r = g = b = src[0];
					if (trans && num_trans >= 2 && full_sample(src) == util::get_u16be(trans.get()))
						a = 0;
					break;
				case 2:
					r = src[0];
					g = src[bytes];
					b = src[2 * bytes];
					if (trans && num_trans >= 6 && full_sample(src) == util::get_u16be(trans.get()) && full_sample(src + bytes) == util::get_u16be(trans.get() + 2) && full_sample(src + 2 * bytes) == util::get_u16be(trans.get() + 4))
						a = 0;
					break;
				case 4:
					r = g = b = src[0];
					a = src[bytes];
					break;
				default: // 6
					r = src[0];
					g = src[bytes];
					b = src[2 * bytes];
					a = src[3 * bytes];
					break;
				}
				// The AND stays 0xff only while each alpha seen is 0xff, so a single pixel that is
				// not fully opaque sets hasalpha.
				accumalpha &= a;
				bitmap.pix(std::int32_t(dy), std::int32_t(dx)) = rgb_t(a, r, g, b);
			}
		}
	}
	hasalpha = (accumalpha != 0xff);
	return std::error_condition();
}

// Takes UTF-8 but admits only characters that fit in one Latin-1 byte, since the writer stores one
// byte per character. Nothing is added to textlist unless both strings pass.
std::error_condition png_image_info::append_text_chunk(std::string_view keyword, std::string_view text) noexcept
{
	// keyword: 1 to 79 Latin-1 printable characters, no leading, trailing
	// or doubled spaces
	int count = 0;
	char32_t prev = 0;
	for (std::string_view rest = keyword; !rest.empty(); )
	{
		char32_t ch;
		int const used = utf8_decode_char(&ch, rest);
		if (used <= 0)
			return png_error::unsupported_image_format;
		// Removed before the tests below, so that rest.empty() there means this was the last
		// character, which is how a trailing space is found.
		rest.remove_prefix(used);
		if (!((ch >= 32 && ch <= 126) || (ch >= 161 && ch <= 255)))
			return png_error::unsupported_image_format;
		if (ch == ' ' && (count == 0 || prev == ' ' || rest.empty()))
			return png_error::unsupported_image_format;
		prev = ch;
		++count;
	}
	if (count < 1 || count > 79)
		return png_error::unsupported_image_format;

	for (std::string_view rest = text; !rest.empty(); )
	{
		char32_t ch;
		int const used = utf8_decode_char(&ch, rest);
		// Zero is refused because the writer uses it to separate keyword from text.
		if (used <= 0 || ch < 1 || ch > 255)
			return png_error::unsupported_image_format;
		rest.remove_prefix(used);
	}

	try
	{
		textlist.emplace_back(std::string(keyword), std::string(text));
	}
	catch (std::bad_alloc const &)
	{
		return std::errc::not_enough_memory;
	}
	return std::error_condition();
}

// The order matters: expand_to_bitmap refuses depths below 8, which expand_to_8bit has just
// removed. The alpha flag is not passed on.
std::error_condition read_png_into_bitmap(util::read_stream &fp, bitmap_argb32 &bitmap) noexcept
{
	png_image_info info;
	std::error_condition err = info.read_file(fp);
	if (!err)
		err = info.expand_to_8bit();
	if (!err)
	{
		bool hasalpha;
		err = info.expand_to_bitmap(bitmap, hasalpha);
	}
	return err;
}


//**************************************************************************
//  WRITING
//**************************************************************************

std::error_condition write_png_chunk(util::write_stream &fp, std::uint8_t const *data, std::uint32_t type, std::uint32_t length) noexcept
{
	std::uint8_t header[8];
	util::put_u32be(header, length);
	util::put_u32be(header + 4, type);
	std::uint32_t crc = crc32(0, header + 4, 4);

	std::size_t actual;
	std::error_condition err = fp.write(header, 8, actual);
	if (err)
		return err;
	if (actual != 8)
		return std::errc::io_error;

	if (length)
	{
		err = fp.write(data, length, actual);
		if (err)
			return err;
		if (actual != length)
			return std::errc::io_error;
		crc = crc32(crc, data, length);
	}

	std::uint8_t tail[4];
	util::put_u32be(tail, crc);
	err = fp.write(tail, 4, actual);
	if (err)
		return err;
	if (actual != 4)
		return std::errc::io_error;
	return std::error_condition();
}

namespace {

// The data is compressed in memory first, so that the chunk goes out in
// order with its true length: the file may be a stream (a FIFO), on which
// nothing written can be gone back to.  The buffer grows by blocks as the
// compressed data comes, so that it takes the chunk's size: what the
// compressor could need at worst is about the size of the data itself,
// which an image seldom comes near.
std::error_condition write_deflated_chunk(util::random_write &fp, std::uint8_t const *data, std::uint32_t type, std::uint64_t length)
{
	z_stream stream;
	std::memset(&stream, 0, sizeof(stream));
	int zerr = deflateInit(&stream, Z_DEFAULT_COMPRESSION);
	if (zerr != Z_OK)
		return zlib_condition(zerr, png_error::compression_error);
	// The cast only satisfies zlib's interface; deflate reads its input and does not write to it.
	stream.next_in = const_cast<std::uint8_t *>(data);
	stream.avail_in = uInt(length);

	constexpr std::size_t BLOCK = 8192;
	std::vector<std::uint8_t> compressed;
	try
	{
		// The first 8 bytes are kept free for length and type, so the whole chunk can go out in
		// one write.
		compressed.resize(8 + BLOCK);
		do
		{
			// Recomputed on each turn from total_out, because a resize may move the buffer and
			// leave the old pointer dangling.
			stream.next_out = compressed.data() + 8 + stream.total_out;
			stream.avail_out = uInt(compressed.size() - 8 - stream.total_out);
			zerr = deflate(&stream, Z_FINISH);
			// Growth is by a block at first and by half once that is larger: 8200, 16392, 24588
			// bytes. This keeps the number of copies low for big images.
			if (zerr == Z_OK && !stream.avail_out)
				compressed.resize(compressed.size() + std::max(BLOCK, compressed.size() / 2));
		}
		while (zerr == Z_OK);
		// Cuts off the unused space and leaves exactly 4 bytes for the CRC, so the vector's size
		// is the size of the chunk.
		if (zerr == Z_STREAM_END)
			compressed.resize(8 + stream.total_out + 4);
	}
	catch (std::bad_alloc const &)
	{
		deflateEnd(&stream);
		return std::errc::not_enough_memory;
	}
	std::uint64_t const zlength = stream.total_out;
	int const enderr = deflateEnd(&stream);
	if (zerr != Z_STREAM_END)
		return zlib_condition(zerr, png_error::compression_error);
	if (enderr != Z_OK)
		return zlib_condition(enderr, png_error::compression_error);

	// The length counts the compressed bytes alone, whereas the CRC below also covers the 4 type
	// bytes.
	util::put_u32be(&compressed[0], std::uint32_t(zlength));
	util::put_u32be(&compressed[4], type);
	std::uint32_t const crc = crc32(0, &compressed[4], uInt(4 + zlength));
	util::put_u32be(&compressed[8 + zlength], crc);

	std::size_t const total = compressed.size();
	std::size_t actual;
	std::error_condition const err = fp.write(compressed.data(), total, actual);
	if (err)
		return err;
	if (actual != total)
		return std::errc::io_error;
	return std::error_condition();
}

} // anonymous namespace

// Writes IHDR, PLTE if there is a palette, IDAT, the tEXt entries of info and IEND, without a
// signature. Size, depth, colour type, palette and image in info are replaced from the bitmap; the
// compression, filter and interlace bytes are taken from info as they stand. Its transparency,
// gamma and resolution are not written.
std::error_condition write_png_datastream(util::random_write &fp, png_image_info &info, bitmap_t const &bitmap, int palette_length, rgb_t const *palette) noexcept
{
	std::uint32_t const width = std::uint32_t(std::max(bitmap.width(), 0));
	std::uint32_t const height = std::uint32_t(std::max(bitmap.height(), 0));
	std::uint64_t rowbytes;
	std::uint8_t color_type;

	bitmap_format const format = bitmap.format();
	bool const indexed = (format == BITMAP_FORMAT_IND16) && palette_length <= 256;
	if (indexed)
	{
		color_type = 3;
		rowbytes = width;
	}
	else if (format == BITMAP_FORMAT_IND16 || format == BITMAP_FORMAT_RGB32)
	{
		color_type = 2;
		rowbytes = std::uint64_t(width) * 3;
	}
	else if (format == BITMAP_FORMAT_ARGB32)
	{
		color_type = 6;
		rowbytes = std::uint64_t(width) * 4;
	}
	else
		return png_error::unsupported_image_format;

	// Both dimensions come from signed 32-bit values and a pixel takes at most 4 bytes, so this
	// product fits in 64 bits.
	std::uint64_t const total = height * (rowbytes + 1);
	info.image.reset();
	info.palette.reset();
	info.num_palette = 0;
	std::unique_ptr<std::uint8_t []> image = allocate_zeroed(total);
	if (!image)
		return std::errc::not_enough_memory;

	info.width = width;
	info.height = height;
	info.bit_depth = 8;
	info.color_type = color_type;

	if (indexed)
	{
		info.palette.reset(new (std::nothrow) std::uint8_t[256 * 3]());
		if (!info.palette)
			return std::errc::not_enough_memory;
		// All 256 entries are written, with those past palette_length black from the zeroed
		// allocation, so each 8-bit index has a colour. The loop stays inside the buffer because
		// indexed requires palette_length <= 256.
		info.num_palette = 256;
		for (int i = 0; i < palette_length && palette; i++)
		{
			info.palette[3 * i] = palette[i].r();
			info.palette[3 * i + 1] = palette[i].g();
			info.palette[3 * i + 2] = palette[i].b();
		}
	}

	// Each row starts with filter type 0, so the samples follow unchanged.
	std::uint8_t *dst = image.get();
	for (std::uint32_t y = 0; y < height; y++)
	{
		*dst++ = 0;
		for (std::uint32_t x = 0; x < width; x++)
		{
			if (format == BITMAP_FORMAT_IND16)
			{
				std::uint16_t const value = *static_cast<std::uint16_t const *>(bitmap.raw_pixptr(std::int32_t(y), std::int32_t(x)));
				if (indexed)
					*dst++ = std::uint8_t(value);
				else
				{
					rgb_t const color = (palette && value < palette_length) ? palette[value] : rgb_t::black();
					*dst++ = color.r();
					*dst++ = color.g();
					*dst++ = color.b();
				}
			}
			else
			{
				rgb_t const color = *static_cast<std::uint32_t const *>(bitmap.raw_pixptr(std::int32_t(y), std::int32_t(x)));
				*dst++ = color.r();
				*dst++ = color.g();
				*dst++ = color.b();
				if (format == BITMAP_FORMAT_ARGB32)
					*dst++ = color.a();
			}
		}
	}
	// This image keeps its filter bytes, unlike the one read_file leaves behind.
	info.image = std::move(image);

	std::uint8_t ihdr[13];
	util::put_u32be(ihdr, width);
	util::put_u32be(ihdr + 4, height);
	ihdr[8] = info.bit_depth;
	ihdr[9] = info.color_type;
	ihdr[10] = info.compression_method;
	ihdr[11] = info.filter_method;
	ihdr[12] = info.interlace_method;
	std::error_condition err = write_png_chunk(fp, ihdr, PNG_CN_IHDR, 13);
	if (err)
		return err;

	if (info.num_palette)
	{
		err = write_png_chunk(fp, info.palette.get(), PNG_CN_PLTE, info.num_palette * 3);
		if (err)
			return err;
	}

	err = write_deflated_chunk(fp, info.image.get(), PNG_CN_IDAT, total);
	if (err)
		return err;

	for (auto const &[keyword, text] : info.textlist)
	{
		std::vector<std::uint8_t> data;
		try
		{
			// Turns UTF-8 back into one byte per character, the reverse of what the reader does. A
			// sequence that does not decode ends the string there.
			auto append = [&data] (std::string_view rest)
			{
				while (!rest.empty())
				{
					char32_t ch;
					int const used = utf8_decode_char(&ch, rest);
					if (used <= 0)
						break;
					data.push_back(std::uint8_t(ch));
					rest.remove_prefix(used);
				}
			};
			append(keyword);
			data.push_back(0);
			append(text);
		}
		catch (std::bad_alloc const &)
		{
			return std::errc::not_enough_memory;
		}
		err = write_png_chunk(fp, data.data(), PNG_CN_tEXt, std::uint32_t(data.size()));
		if (err)
			return err;
	}

	return write_png_chunk(fp, nullptr, PNG_CN_IEND, 0);
}

// The PNG form of write_png_datastream: signature first, then the chunks. With a null info a
// temporary one is used, so there are no text entries to write.
std::error_condition write_png_image(util::random_write &fp, png_image_info *info, bitmap_t const &bitmap, int palette_length, rgb_t const *palette) noexcept
{
	png_image_info local;
	if (!info)
		info = &local;

	std::size_t actual;
	std::error_condition err = fp.write(PNG_SIGNATURE, sizeof(PNG_SIGNATURE), actual);
	if (err)
		return err;
	if (actual != sizeof(PNG_SIGNATURE))
		return std::errc::io_error;
	return write_png_datastream(fp, *info, bitmap, palette_length, palette);
}


//**************************************************************************
//  MNG MOVIES
//**************************************************************************

namespace {

constexpr std::uint8_t MNG_SIGNATURE[8] = { 0x8a, 0x4d, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a };
constexpr std::uint32_t MNG_CN_MHDR = fourcc('M', 'H', 'D', 'R');
constexpr std::uint32_t MNG_CN_MEND = fourcc('M', 'E', 'N', 'D');

// simplicity profile written in the header (bit 0: the profile is valid)
constexpr std::uint32_t MNG_SIMPLICITY = 0x00000041;

} // anonymous namespace

// Must come before the frames. The 12 bytes from offset 12, the layer count, frame count and play
// time, stay 0, which the format reads as unspecified.
std::error_condition mng_begin(util::random_write &fp, bitmap_t const &bitmap, std::uint32_t rate) noexcept
{
	std::size_t actual;
	std::error_condition err = fp.write(MNG_SIGNATURE, sizeof(MNG_SIGNATURE), actual);
	if (err)
		return err;
	if (actual != sizeof(MNG_SIGNATURE))
		return std::errc::io_error;

	std::uint8_t mhdr[28] = { };
	util::put_u32be(&mhdr[0], std::uint32_t(bitmap.width()));
	util::put_u32be(&mhdr[4], std::uint32_t(bitmap.height()));
	util::put_u32be(&mhdr[8], rate);
	util::put_u32be(&mhdr[24], MNG_SIMPLICITY);
	return write_png_chunk(fp, mhdr, MNG_CN_MHDR, sizeof(mhdr));
}

// A frame is a complete run from IHDR to IEND without the PNG signature, which has no place inside
// an MNG stream. Text entries left in info are written again with each frame.
std::error_condition mng_write_frame(util::random_write &fp, png_image_info &info, bitmap_t const &bitmap, int palette_length, rgb_t const *palette) noexcept
{
	return write_png_datastream(fp, info, bitmap, palette_length, palette);
}

// Closes the stream after the last frame; the IEND of a frame ends only that frame.
std::error_condition mng_end(util::random_write &fp) noexcept
{
	return write_png_chunk(fp, nullptr, MNG_CN_MEND, 0);
}
