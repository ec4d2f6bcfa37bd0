// Files found along search paths.  A search path is a ';'-separated list of
// folders (the text of a path option such as "rompath"), or a list of names
// each of which is one element.  A file is looked for in every combination of
// the folders of its search paths, the first path changing fastest; a file
// opened for reading alone is also looked for inside ZIP and 7-Zip archives
// named after the folders above it, by name and, when a CRC-32 is expected,
// by that CRC.
#pragma once

#include "osdcomm.h"
#include "osdfile.h"

#include "hash.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace util { class archive_file; class core_file; }

// an archive entry that is found is decompressed only when first used
constexpr u32 OPEN_FLAG_DEFER_LOAD = 0x0010;
// the expected CRC takes part in the archive search (set by open_with_crc)
constexpr u32 OPEN_FLAG_HAS_CRC = 0x10000;


// one search path taken apart element by element
class search_path_iterator
{
public:
	// a ';'-separated path
	search_path_iterator(std::string_view searchpath);
	search_path_iterator(std::string &&searchpath);
	search_path_iterator(char const *searchpath);
	// a list of names, each one element whatever characters it holds
	search_path_iterator(std::vector<std::string> const &paths);
	search_path_iterator(std::initializer_list<std::string_view> paths);

	search_path_iterator(search_path_iterator const &that) = default;
	search_path_iterator(search_path_iterator &&that) = default;
	search_path_iterator &operator=(search_path_iterator const &that) = default;
	search_path_iterator &operator=(search_path_iterator &&that) = default;

	// the next element; false when there is none.  An empty path gives one
	// empty element, a trailing separator no empty last element.
	bool next(std::string &buffer);
	void reset();

private:
	void join(auto const &paths);

	std::string m_searchpath;
	std::string::size_type m_current = 0;
	char m_separator = ';';
	bool m_is_first = true;
};


// every entry of every folder of a search path, optionally of a subfolder
// of each
class search_path_file_enumerator
{
public:
	struct entry
	{
		std::string name;
		bool is_folder;
		u64 size;
	};

	search_path_file_enumerator(search_path_iterator iterator);
	~search_path_file_enumerator();

	// null when every folder is done
	entry const *next(char const *subdir = nullptr);

private:
	struct folder;

	search_path_iterator m_iterator;
	std::unique_ptr<folder> m_folder;
	std::string m_pathbuffer;
	entry m_entry;
};


class emu_file
{
public:
	// the primary form: one search path
	emu_file(search_path_iterator searchpath, u32 openflags);
	emu_file(std::string_view searchpath, u32 openflags) : emu_file(search_path_iterator(searchpath), openflags) { }
	emu_file(std::string const &searchpath, u32 openflags) : emu_file(search_path_iterator(std::string_view(searchpath)), openflags) { }
	emu_file(char const *searchpath, u32 openflags) : emu_file(search_path_iterator(searchpath), openflags) { }
	// one empty search path: the name is used as it stands
	explicit emu_file(u32 openflags);
	// no search path at all; add them with add_search_paths
	struct no_search_paths { };
	emu_file(u32 openflags, no_search_paths);
	virtual ~emu_file();

	emu_file(emu_file const &) = delete;
	emu_file &operator=(emu_file const &) = delete;

	// one more search path per argument (a ';'-separated text or a list of
	// names), then the open flags
	template <typename... Paths>
	void add_search_paths(Paths &&... paths_then_flags)
	{
		add_search_paths_impl(std::forward<Paths>(paths_then_flags)...);
	}

	// opens by name: the first combination of folders that holds the file,
	// and for reading also archives along the way.  A name found nowhere
	// gives "no such file or directory"; the full path then holds the last
	// combination tried.  Read, a name that is there but could not be
	// opened gives the first such reason instead ("too many open files").
	std::error_condition open(std::string_view name);
	// the same, also accepting an archive entry of another name with the CRC
	std::error_condition open_with_crc(std::string_view name, u32 crc);
	// continues after the combination that opened last
	std::error_condition open_next();
	void close();
	// the path an open of the name tries first: for a file to be written,
	// the one it makes
	std::string first_path(std::string_view name);

	bool is_open() const { return bool(m_file) || bool(m_zipfile); }
	// the name given to open, and the path of the file that opened
	std::string const &filename() const { return m_filename; }
	std::string const &fullpath() const { return m_fullpath; }
	u32 open_flags() const { return m_openflags; }
	void set_open_flags(u32 openflags) { m_openflags = openflags; }

	// 0: archives anywhere up the path; N > 0: only under the folders of the
	// first N search paths; negative: under those of every search path
	void set_media_path_count(int count) { m_mediapaths_count = count; }
	// the file is deleted when it is next closed
	void delete_when_closed(bool remove = true) { m_remove_on_close = remove; }
	// an output whose writing failed: closed, and only what its open made
	// is removed (a file it created, a replacement written beside the file
	// it replaces); a device, a FIFO, standard output or a file that was
	// there stay as they are.  keep_new keeps a file it created with what
	// reached it.
	void discard(bool keep_new = false);
	// the host file, handed to a writer of its own (util::core_file::
	// release_host), and this one closed; null when none is open
	osd_file::ptr release_host();
	// the longest archive entry the caller takes: a longer one is never
	// decompressed, and opening it gives "file too large"
	void set_archive_entry_limit(u64 bytes) { m_archive_entry_limit = bytes; }

	// hashes of the open file, holding at least the requested types
	rom_hash_set const &file_hashes(std::string_view types);

	// the open file; throws emu_fatalerror when a found archive entry cannot
	// be loaded
	operator util::core_file &();

	u32 read(void *buffer, u32 length);
	u32 write(void const *buffer, u32 length);
	char *gets(char *s, int n);
	int puts(std::string_view text);
	std::error_condition flush();
	std::error_condition seek(s64 offset, int whence);
	u64 tell();
	// the length; a found archive entry not yet loaded gives the length the
	// archive records, without decompressing it
	u64 size();

private:
	using search_list = std::vector<std::pair<search_path_iterator, std::string>>;

	void add_search_paths_impl(u32 openflags) { m_openflags = openflags; }
	template <typename Path, typename... Rest>
	void add_search_paths_impl(Path &&path, Rest &&... rest)
	{
		add_one_search_path(search_path_iterator(std::forward<Path>(path)));
		add_search_paths_impl(std::forward<Rest>(rest)...);
	}
	void add_one_search_path(search_path_iterator &&path);
	void check_flags() const;

	bool compressed_file_ready();
	std::error_condition attempt_archives();
	std::error_condition load_archive_entry();
	bool under_media_path(std::string const &path) const;

	std::string m_filename;
	std::string m_fullpath;
	std::unique_ptr<util::core_file> m_file;
	search_list m_iterator;
	search_list m_mediapaths;
	bool m_first = true;
	u32 m_crc = 0;
	u32 m_openflags;
	rom_hash_set m_hashes;
	std::unique_ptr<util::archive_file> m_zipfile;
	std::vector<u8> m_zipdata;
	u64 m_ziplength = 0;
	u64 m_archive_entry_limit = ~u64(0);
	bool m_remove_on_close = false;
	int m_mediapaths_count = 0;
};
