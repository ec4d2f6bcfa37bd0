// Floppy image, format interface and extension lists.

#include "flopimg.h"

#include <cctype>
#include <cstring>

// Four rows per track, for quarter-track steps, plus one at the far end: 80 tracks give 321 rows,
// 0 to 320. A count of zero or less leaves one row, or rows without heads.
floppy_image::floppy_image(int track_count, int head_count, u32 form_factor) :
	m_track_count(track_count),
	m_head_count(head_count),
	m_form_factor(form_factor),
	m_track_table(std::size_t(track_count > 0 ? track_count * 4 + 1 : 1), std::vector<track_cells>(std::size_t(head_count > 0 ? head_count : 0)))
{
}

floppy_image::~floppy_image() = default;

// Finds the highest row with cells, then the highest head with cells at or below it. Rows round up
// to whole tracks: row 4 or 5 gives 2 tracks. An empty image gives 0 and 0.
void floppy_image::used_geometry(int &tracks, int &heads) const
{
	int row = -1;
	for (int r = m_track_count * 4 - 4; r >= 0 && row < 0; r--)
		for (int h = 0; h < m_head_count; h++)
			if (!m_track_table[r][h].cells.empty())
			{
				row = r;
				break;
			}
	if (row < 0)
	{
		tracks = heads = 0;
		return;
	}

	heads = 0;
	for (int h = m_head_count - 1; h >= 0 && !heads; h--)
		for (int r = 0; r <= row; r++)
			if (!m_track_table[r][h].cells.empty())
			{
				heads = h + 1;
				break;
			}
	tracks = (row + 4) / 4;
}

// Collects which quarter positions (row modulo 4) hold cells. Positions 1 and 3 outrank 2, so
// cells in rows 5 and 6 give 2, and in row 6 alone 1.
int floppy_image::track_resolution() const
{
	int mask = 0;
	for (int r = 0; r <= m_track_count * 4 - 4; r++)
		for (int h = 0; h < m_head_count; h++)
			if (!m_track_table[r][h].cells.empty())
				mask |= 1 << (r & 3);
	if (mask & 0x0a)
		return 2;
	if (mask & 0x04)
		return 1;
	return 0;
}


floppy_image_format_t::~floppy_image_format_t() = default;

// Default for formats that cannot write: reports failure and leaves the file untouched.
bool floppy_image_format_t::save(util::random_read_write &io, std::vector<u32> const &variants, floppy_image const &image) const
{
	return false;
}

bool floppy_image_format_t::has_extension(char const *file_name) const
{
	char const *const dot = std::strrchr(file_name, '.');
	if (!dot)
		return false;
	char const *const ext = dot + 1;
	std::size_t const n = std::strlen(ext);
	char const *entry = extensions();
	while (*entry)
	{
		char const *end = std::strchr(entry, ',');
		std::size_t const len = end ? std::size_t(end - entry) : std::strlen(entry);
		// Equal lengths are required, so a mere prefix of an entry does not match.
		if (len == n && !std::memcmp(entry, ext, n))
			return true;
		if (!end)
			break;
		entry = end + 1;
	}
	return false;
}

bool floppy_image_format_t::variant_listed(std::vector<u32> const &variants, u32 code)
{
	for (u32 v : variants)
		if (v == code)
			return true;
	return false;
}


// Stopping at a comma as well as a NUL lets callers pass a pointer into the middle of another
// list. Empty list entries are skipped, and an empty entry matches nothing.
bool extension_list_contains(char const *list, char const *entry)
{
	if (!list || !entry)
		return false;
	while (*list)
	{
		while (*list == ',')
			list++;
		if (!*list)
			break;
		char const *a = list;
		char const *b = entry;
		while (*a && *a != ',' && *b && *b != ',' && std::tolower(u8(*a)) == std::tolower(u8(*b)))
		{
			a++;
			b++;
		}
		bool const a_end = !*a || *a == ',';
		bool const b_end = !*b || *b == ',';
		if (a_end && b_end)
			return true;
		while (*list && *list != ',')
			list++;
	}
	return false;
}

bool extension_listed(char const *list, char const *extension)
{
	// The comparison stops at a comma, so "dsk,x" would otherwise pass as "dsk".
	if (std::strchr(extension, ','))
		return false;
	if (*extension == '.')
		extension++;
	return extension_list_contains(list, extension);
}

// The buffer must already hold a terminated string, empty or not. With capacity 8, "dsk" merged
// with "dfi" becomes "dsk,dfi", seven characters and the terminator.
void merge_extension_list(char *buffer, std::size_t capacity, char const *list)
{
	if (!list || !*list || !capacity)
		return;
	std::size_t len = std::strlen(buffer);
	while (*list)
	{
		while (*list == ',')
			list++;
		if (!*list)
			break;
		char const *const end = list + std::strcspn(list, ",");
		if (!extension_list_contains(buffer, list))
		{
			if (len && len + 1 < capacity)
				buffer[len++] = ',';
			for (char const *c = list; c != end && len + 1 < capacity; c++)
				buffer[len++] = *c;
			// Terminated after each entry because the next duplicate check reads the buffer as a
			// string; this also catches repeats within the list itself.
			buffer[len] = 0;
		}
		list = end;
	}
}
