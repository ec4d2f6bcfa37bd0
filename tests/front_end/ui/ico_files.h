// Icon files built in memory for the tests: one-colour device-independent
// bitmaps and PNG images in an icon or cursor file's directory.
#pragma once

#include "osd/scratch_folder.h"

#include "bitmap.h"
#include "corefile.h"
#include "png.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ui_test::ico {

// Builds icon files as byte vectors, with numbers stored low byte first. dib_image and png_image
// make the data of one picture, the caller wraps it in an image record with its size and depth,
// and icon_file writes the directory followed by the data. The records are not checked against
// their data, so a test can make them disagree.
inline void put16(std::vector<std::uint8_t> &out, unsigned value) { out.push_back(value & 0xff); out.push_back((value >> 8) & 0xff); }
inline void put32(std::vector<std::uint8_t> &out, std::uint32_t value) { put16(out, value & 0xffff); put16(out, value >> 16); }

// a 32-bit device-independent bitmap of one colour with its AND mask
inline std::vector<std::uint8_t> dib_image(unsigned size, std::uint32_t rgb)
{
	std::vector<std::uint8_t> out;
	put32(out, 40);
	put32(out, size);
	// The height counts the colour rows and the AND mask rows together, hence twice the size.
	put32(out, size * 2);
	put16(out, 1);
	put16(out, 32);
	for (int i = 0; i < 6; ++i)
		put32(out, 0);
	for (unsigned i = 0; i < size * size; ++i)
		put32(out, 0xff000000 | rgb);
	// Mask rows are padded to 32 bits: size 16 gives 4 bytes a row, 64 in all.
	out.insert(out.end(), std::size_t(((size + 31) / 32) * 4 * size), 0);
	return out;
}

inline std::vector<std::uint8_t> png_image(unsigned size, std::uint32_t rgb)
{
	vorn_test::scratch_folder folder;
	bitmap_argb32 bitmap(size, size);
	bitmap.fill(0xff000000 | rgb);
	{
		// This block closes the file, so that the whole image is on disk before it is read back.
		util::core_file::ptr file;
		EXPECT_FALSE(util::core_file::open_file(folder.file("i.png"), OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, file));
		EXPECT_FALSE(write_png_image(*file, nullptr, bitmap, 0, nullptr));
	}
	std::string const bytes = vorn_test::read_file(folder.file("i.png"));
	return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

struct image { unsigned size; unsigned bpp; std::vector<std::uint8_t> data; };

// an icon file of the images, in that order
inline std::vector<std::uint8_t> icon_file(std::vector<image> const &images, unsigned type = 1)
{
	std::vector<std::uint8_t> out;
	put16(out, 0);
	put16(out, type);
	put16(out, unsigned(images.size()));
	// Data starts after the 6-byte header and the 16-byte entries: with two images, at 38.
	std::uint32_t offset = std::uint32_t(6 + 16 * images.size());
	for (image const &entry : images)
	{
		// A size of 256 is stored as 0, which the format reads as 256.
		out.push_back(std::uint8_t(entry.size & 0xff));
		out.push_back(std::uint8_t(entry.size & 0xff));
		out.push_back(0);
		out.push_back(0);
		put16(out, 1);
		put16(out, entry.bpp);
		put32(out, std::uint32_t(entry.data.size()));
		put32(out, offset);
		offset += std::uint32_t(entry.data.size());
	}
	for (image const &entry : images)
		out.insert(out.end(), entry.data.begin(), entry.data.end());
	return out;
}

} // namespace ui_test::ico
