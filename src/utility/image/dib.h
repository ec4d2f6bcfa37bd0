// Windows device-independent bitmaps: whole BMP files and the bare images
// inside icon and cursor files, uncompressed or with bit-field masks, into
// 32-bit ARGB bitmaps.
#pragma once

#include "bitmap.h"

#include <cstdint>
#include <system_error>

namespace util { class random_read; }

enum class dib_error : int
{
	none = 0,
	out_of_memory,
	seek_failed,
	bad_signature,
	file_truncated,
	file_corrupt,
	unsupported_format
};

std::error_category const &dib_error_category() noexcept;
inline std::error_condition make_error_condition(dib_error e) noexcept { return std::error_condition(int(e), dib_error_category()); }

namespace std { template <> struct is_error_condition_enum<dib_error> : public std::true_type { }; }

// checks the headers of a whole BMP file at the stream's position without
// reading its pixels
std::error_condition read_dib_header(util::random_read &fp) noexcept;

// reads a whole BMP file
std::error_condition read_dib_image(util::random_read &fp, bitmap_argb32 &bitmap) noexcept;

// reads a DIB without file header from at most length bytes; a directory
// height (icons) of 0 means none, twice the image height means an AND mask
// follows the colours
std::error_condition read_dib_image_data(util::random_read &fp, bitmap_argb32 &bitmap, std::uint32_t length, std::uint32_t dirheight = 0) noexcept;
