// PNG reading and writing over zlib.  The reader accepts every colour type
// and bit depth of the standard and Adam7 interlacing, and turns the
// decoded image into a 32-bit ARGB bitmap; the writer writes indexed, RGB
// and ARGB bitmaps non-interlaced, filter type 0 on every row, in one IDAT
// chunk, with text chunks.
#pragma once

#include "bitmap.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace util {

class read_stream;
class random_write;
class write_stream;

} // namespace util

enum class png_error : int
{
	none = 0,
	unknown_filter_algorithm,
	bad_file_signature,
	decompression_error,
	image_file_truncated,
	image_file_corrupt,
	unknown_chunk_type,
	compression_error,
	unsupported_image_format
};

std::error_category const &png_error_category() noexcept;
inline std::error_condition make_error_condition(png_error e) noexcept { return std::error_condition(int(e), png_error_category()); }

namespace std { template <> struct is_error_condition_enum<png_error> : public std::true_type { }; }

// A decoded PNG: the image data pass by pass (one pass, or the seven Adam7
// passes), each row packed without its filter byte at the start of its
// pass's region of rows x (row bytes + 1) bytes.
class png_image_info
{
public:
	png_image_info() = default;
	~png_image_info() { free_data(); }
	png_image_info(png_image_info const &) = delete;
	png_image_info &operator=(png_image_info const &) = delete;

	static std::error_condition verify_signature(util::read_stream &fp) noexcept;
	std::error_condition read_file(util::read_stream &fp) noexcept;
	std::error_condition expand_to_8bit() noexcept;
	std::error_condition expand_to_bitmap(bitmap_argb32 &bitmap, bool &hasalpha) noexcept;
	std::error_condition append_text_chunk(std::string_view keyword, std::string_view text) noexcept;

	void reset() noexcept;
	void free_data() noexcept;

	std::unique_ptr<std::uint8_t []> image;
	std::uint32_t width = 0, height = 0;
	std::uint32_t xres = 0, yres = 0;
	double source_gamma = 0.0;
	std::uint8_t resolution_unit = 0;
	std::uint8_t bit_depth = 0;
	std::uint8_t color_type = 0;
	std::uint8_t compression_method = 0;
	std::uint8_t filter_method = 0;
	std::uint8_t interlace_method = 0;

	std::unique_ptr<std::uint8_t []> palette;
	std::uint32_t num_palette = 0;

	std::unique_ptr<std::uint8_t []> trans;
	std::uint32_t num_trans = 0;

	std::list<std::pair<std::string, std::string>> textlist;
};

// one step: read, expand to 8 bits, convert; the first error is returned
std::error_condition read_png_into_bitmap(util::read_stream &fp, bitmap_argb32 &bitmap) noexcept;

// tells PNG files from others: no error when the next 8 bytes are the signature
inline std::error_condition png_verify_signature(util::read_stream &fp) noexcept { return png_image_info::verify_signature(fp); }

// writes the signature and the datastream; without a record a fresh one is used
std::error_condition write_png_image(util::random_write &fp, png_image_info *info, bitmap_t const &bitmap, int palette_length, rgb_t const *palette) noexcept;
std::error_condition write_png_datastream(util::random_write &fp, png_image_info &info, bitmap_t const &bitmap, int palette_length, rgb_t const *palette) noexcept;
std::error_condition write_png_chunk(util::write_stream &fp, std::uint8_t const *data, std::uint32_t type, std::uint32_t length) noexcept;

// MNG movies: the signature and header for the frame size and the ticks per
// second, one complete PNG datastream per frame (the record's text entries go
// with it; the record is filled by the call), and the closing chunk
std::error_condition mng_begin(util::random_write &fp, bitmap_t const &bitmap, std::uint32_t rate) noexcept;
std::error_condition mng_write_frame(util::random_write &fp, png_image_info &info, bitmap_t const &bitmap, int palette_length, rgb_t const *palette) noexcept;
std::error_condition mng_end(util::random_write &fp) noexcept;
