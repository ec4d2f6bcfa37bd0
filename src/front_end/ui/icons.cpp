// The icon files of the selection menus.

#include "icons.h"

#include "dib.h"
#include "ioprocs.h"
#include "png.h"

#include "osdprint.h"
#include "osdfile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <numeric>
#include <vector>

namespace {

// Finds the folders that may hold icon files, builds their search path and decodes the best image
// of one icon or cursor file. Decoding checks the fixed header, reads the whole directory in one
// block, ranks its entries and tries them in turn until one decodes. The two folder functions
// share the walk over the ';'-separated option and the way a list's folder is appended, so the
// check and the search path name the same folders. Nothing is kept between calls.
constexpr std::size_t HEADER_SIZE = 6;
constexpr std::size_t ENTRY_SIZE = 16;

// one image of the directory, in the file's little-endian order
struct icon_entry
{
	std::uint8_t width;         // 0 means 256
	std::uint8_t height;        // 0 means 256
	std::uint16_t bpp;          // or a cursor's hot spot y
	std::uint32_t size;
	std::uint32_t offset;

	// One byte cannot hold 256, so zero stands for it: a 0 by 0 entry ranks with an area of 65536,
	// above a 255 by 255 one with 65025.
	std::uint32_t real_width() const { return width ? width : 256; }
	std::uint32_t real_height() const { return height ? height : 256; }
};

std::uint16_t le16(std::uint8_t const *p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t le32(std::uint8_t const *p) { return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24); }

// The count read is compared as well, so a file that ends early fails like one that cannot be
// read.
bool read_exactly(util::random_read &file, std::uint64_t offset, void *buffer, std::size_t length)
{
	std::size_t actual = 0;
	return !file.seek(std::int64_t(offset), SEEK_SET) && !file.read(buffer, length, actual) && (actual == length);
}

// a folder of "icons_directory" with the list's folder below it
std::string with_list(std::string folder, char const *list)
{
	if (!list)
		return folder;
	// An empty folder gets no separator, which would turn the relative path "list" into "/list".
	if (!folder.empty() && (folder.back() != '/') && (folder.back() != ':') && (folder.back() != '\\'))
		folder.push_back('/');
	return folder + list;
}

// the ';'-separated folders of a path option
template <typename Action>
void each_folder(std::string_view path, Action &&action)
{
	while (true)
	{
		// Without a ';' substr() takes npos as "to the end", so the last folder needs no case of
		// its own; an empty path still runs the action once, with an empty string.
		std::string_view::size_type const split = path.find(';');
		action(std::string(path.substr(0, split)));
		if (split == std::string_view::npos)
			break;
		path.remove_prefix(split + 1);
	}
}

} // anonymous namespace


void load_ico_file(util::random_read &file, bitmap_argb32 &bitmap)
{
	std::uint8_t header[HEADER_SIZE];
	if (!read_exactly(file, 0, header, sizeof(header)) || le16(header) || ((le16(header + 2) != 1) && (le16(header + 2) != 2)))
	{
		bitmap.reset();
		return;
	}
	std::size_t const count = le16(header + 4);

	// the directory, without throwing on a count the memory cannot hold
	std::unique_ptr<std::uint8_t []> raw(new (std::nothrow) std::uint8_t[count * ENTRY_SIZE + 1]);
	std::vector<icon_entry> entries;
	std::vector<std::size_t> order;
	try
	{
		entries.resize(count);
		order.resize(count);
	}
	catch (std::bad_alloc const &)
	{
		// A failed allocation of either vector is turned into a missing block, so one test below
		// covers both.
		raw.reset();
	}
	// A count of zero skips the read and falls through to the reset at the end.
	if (!raw || (count && !read_exactly(file, HEADER_SIZE, raw.get(), count * ENTRY_SIZE)))
	{
		bitmap.reset();
		return;
	}
	for (std::size_t i = 0; i < count; ++i)
	{
		std::uint8_t const *const p = &raw[i * ENTRY_SIZE];
		entries[i] = icon_entry{ p[0], p[1], le16(p + 6), le32(p + 8), le32(p + 12) };
	}

	// the largest image first, then the deepest, else the file's order
	std::iota(order.begin(), order.end(), std::size_t(0));
	// Indices are sorted, not entries, and the sort is stable so that equal images keep the file's
	// order.
	std::stable_sort(order.begin(), order.end(), [&entries] (std::size_t a, std::size_t b)
	{
		std::uint32_t const area_a = entries[a].real_width() * entries[a].real_height();
		std::uint32_t const area_b = entries[b].real_width() * entries[b].real_height();
		if (area_a != area_b)
			return area_a > area_b;
		return entries[a].bpp > entries[b].bpp;
	});

	for (std::size_t const index : order)
	{
		// Each attempt seeks for itself, since a failed PNG read may leave the file position
		// elsewhere.
		icon_entry const &entry = entries[index];
		// a PNG stream needs more than its 8-byte signature
		if ((entry.size > 9) && !file.seek(entry.offset, SEEK_SET) && !read_png_into_bitmap(file, bitmap))
			return;
		if (!file.seek(entry.offset, SEEK_SET) && !read_dib_image_data(file, bitmap, entry.size, entry.real_height()))
			return;
	}
	bitmap.reset();
}

bool check_for_icons(std::string_view icons_directory, char const *list)
{
	bool found = false;
	each_folder(icons_directory, [list, &found] (std::string folder)
	{
		// The walk cannot be stopped from here, so the folders after a hit are passed over.
		if (found)
			return;
		folder = with_list(std::move(folder), list);
		osd_print_verbose("Checking for icons in directory %s\n", folder);
		osd::directory::ptr const dir = osd::directory::open_path(folder);
		if (!dir)
			return;
		for (osd::directory::entry const *entry = dir->next_entry(); entry && !found; entry = dir->next_entry())
		{
			std::string_view const name(entry->name);
			if ((name.size() >= 4) && (name.substr(name.size() - 4) == ".ico"))
			{
				osd_print_verbose("Entry %s is a candidate icon file\n", name);
				found = true;
			}
			else if ((name == "icons") || name.starts_with("icons."))
			{
				osd_print_verbose("Entry %s is a candidate icon collection\n", name);
				found = true;
			}
		}
	});
	if (!found)
		osd_print_verbose("No candidate icons found for %s%s\n", list ? "software list " : "", list ? list : "machines");
	return found;
}

std::string make_icon_paths(std::string_view icons_directory, char const *list)
{
	std::string path;
	each_folder(icons_directory, [list, &path] (std::string folder)
	{
		folder = with_list(std::move(folder), list);
		if (!path.empty())
			path.push_back(';');
		path.append(folder);
		// "a;b" becomes "a;a/icons;b;b/icons"; an empty folder adds just "icons".
		if (!folder.empty())
		{
			path.push_back(';');
			path.append(folder);
			if ((path.back() != '/') && (path.back() != ':') && (path.back() != '\\'))
				path.push_back('/');
		}
		path.append("icons");
	});
	osd_print_verbose("Icon path for %s%s set to %s\n", list ? "software list " : "", list ? list : "machines", path);
	return path;
}
