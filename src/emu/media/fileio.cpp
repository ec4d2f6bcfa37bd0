// Files found along search paths.

#include "media/fileio.h"

#include "emucore.h"

#include "corefile.h"
#include "osdprint.h"
#include "osdfile.h"
#include "unzip.h"

#include <filesystem>

namespace {

// archives are looked into only for files opened to read and not to write
constexpr u32 ARCHIVE_MODE_MASK = OPEN_FLAG_FOR_READ | OPEN_FLAG_FOR_WRITE;

// appends a folder separator unless the text is empty or already ends in one
void append_separator(std::string &path)
{
	// An empty folder stays empty: a separator added there would turn a relative name into one
	// that starts at the root.
	if (!path.empty() && path.back() != '/')
		path.push_back('/');
}

} // anonymous namespace


//**************************************************************************
//  SEARCH PATH ITERATOR
//**************************************************************************

search_path_iterator::search_path_iterator(std::string_view searchpath)
	: m_searchpath(searchpath)
{
}

search_path_iterator::search_path_iterator(std::string &&searchpath)
	: m_searchpath(std::move(searchpath))
{
}

search_path_iterator::search_path_iterator(char const *searchpath)
	: m_searchpath(searchpath ? searchpath : "")
{
}

// The names are joined with a NUL between them instead of ';', so a name such as "a;b" stays one
// element. An empty list gives the same as an empty path: one empty element.
search_path_iterator::search_path_iterator(std::vector<std::string> const &paths)
	: m_separator('\0')
{
	join(paths);
}

search_path_iterator::search_path_iterator(std::initializer_list<std::string_view> paths)
	: m_separator('\0')
{
	join(paths);
}

void search_path_iterator::join(auto const &paths)
{
	bool first = true;
	for (auto const &path : paths)
	{
		if (!first)
			m_searchpath.push_back('\0');
		m_searchpath.append(path);
		first = false;
	}
}

// "a;;b;" gives "a", then "", then "b", then false: after "b" the position equals the length, 5,
// and the last separator opens no new element.
bool search_path_iterator::next(std::string &buffer)
{
	// Without the first-call flag an empty path would end at once, since 0 >= 0; with it, one
	// empty element comes out, which callers use as "no folder in front".
	if (!m_is_first && (m_current >= m_searchpath.length()))
		return false;

	std::string::size_type const separator = m_searchpath.find(m_separator, m_current);
	std::string::size_type const end = (separator == std::string::npos) ? m_searchpath.length() : separator;
	buffer.assign(m_searchpath, m_current, end - m_current);
	m_current = (separator == std::string::npos) ? end : (separator + 1);
	// a separator at the very end leaves no empty element behind it
	if (m_current > m_searchpath.length())
		m_current = m_searchpath.length();
	m_is_first = false;
	return true;
}

void search_path_iterator::reset()
{
	m_current = 0;
	m_is_first = true;
}


//**************************************************************************
//  SEARCH PATH FILE ENUMERATOR
//**************************************************************************

struct search_path_file_enumerator::folder
{
	std::filesystem::directory_iterator iterator;
};

search_path_file_enumerator::search_path_file_enumerator(search_path_iterator iterator)
	: m_iterator(std::move(iterator))
{
}

// Defaulted here, where folder is a complete type, because the unique_ptr has to be able to delete
// it.
search_path_file_enumerator::~search_path_file_enumerator() = default;

// The result points at m_entry, so the next call overwrites it. The subfolder is read when a
// folder is opened, not for each entry, so a changed argument takes effect from the next folder
// on.
search_path_file_enumerator::entry const *search_path_file_enumerator::next(char const *subdir)
{
	while (true)
	{
		while (!m_folder)
		{
			if (!m_iterator.next(m_pathbuffer))
				return nullptr;
			if (subdir)
			{
				append_separator(m_pathbuffer);
				m_pathbuffer.append(subdir);
			}
			std::error_code ec;
			// An empty path stands for the current folder. A folder that cannot be opened is
			// passed over without a report, and the loop takes the next element.
			std::filesystem::directory_iterator it(m_pathbuffer.empty() ? std::filesystem::path(".") : std::filesystem::path(m_pathbuffer), ec);
			if (!ec)
				m_folder.reset(new folder{ std::move(it) });
		}

		std::error_code ec;
		if (m_folder->iterator != std::filesystem::directory_iterator())
		{
			// This refers into the iterator, so name, kind and size are copied out before the
			// iterator moves on.
			std::filesystem::directory_entry const &found = *m_folder->iterator;
			m_entry.name = found.path().filename().string();
			m_entry.is_folder = found.is_directory(ec);
			m_entry.size = m_entry.is_folder ? 0 : u64(found.file_size(ec));
			if (ec)
				m_entry.size = 0;
			// An error in moving on ends this folder, but the entry copied above is still
			// returned.
			m_folder->iterator.increment(ec);
			if (ec)
				m_folder->iterator = std::filesystem::directory_iterator();
			return &m_entry;
		}
		m_folder.reset();
	}
}


//**************************************************************************
//  EMU FILE
//**************************************************************************

emu_file::emu_file(search_path_iterator searchpath, u32 openflags)
	: m_openflags(openflags)
{
	add_one_search_path(std::move(searchpath));
	check_flags();
}

emu_file::emu_file(u32 openflags)
	: emu_file(search_path_iterator(std::string_view()), openflags)
{
}

// Without a search path open_next still makes one attempt, with the name alone; after it there is
// no digit to turn and the search ends.
emu_file::emu_file(u32 openflags, no_search_paths)
	: m_openflags(openflags)
{
	check_flags();
}

emu_file::~emu_file()
{
	close();
}

// An expected CRC serves to pick an archive entry, and archives are searched for reading alone, so
// the two flags contradict each other.
void emu_file::check_flags() const
{
	if ((m_openflags & OPEN_FLAG_HAS_CRC) && (m_openflags & OPEN_FLAG_FOR_WRITE))
		throw emu_fatalerror("Attempted to open a file for write with OPEN_FLAG_HAS_CRC");
}

void emu_file::add_one_search_path(search_path_iterator &&path)
{
	// The copy has to come before the move below. Each list keeps its own position: m_iterator
	// remembers where the search stands between calls, m_mediapaths is the untouched source for
	// under_media_path.
	m_mediapaths.emplace_back(path, std::string());
	m_iterator.emplace_back(std::move(path), std::string());
}

// 'R' asks for the CRC and 'S' for the SHA-1; other letters are ignored. For an archive entry the
// CRC is already set from the archive, so "RS" computes just "S" and "R" does not even decompress
// it. The reference is to a member that close resets.
rom_hash_set const &emu_file::file_hashes(std::string_view types)
{
	std::string needed;
	for (char const type : types)
		if (((type == 'R') && !m_hashes.has_crc()) || ((type == 'S') && !m_hashes.has_sha1()))
			needed.push_back(type);
	if (needed.empty())
		return m_hashes;

	if (!compressed_file_ready() || !m_file)
		return m_hashes;

	// The whole entry is in memory, so it is hashed from there. An entry of zero length leaves the
	// buffer empty and takes the other branch.
	if (!m_zipdata.empty())
	{
		m_hashes.compute_from_buffer(m_zipdata.data(), u32(m_zipdata.size()), needed.c_str());
	}
	else
	{
		std::uint64_t length;
		if (m_file->length(length))
			return m_hashes;
		std::uint64_t actual;
		m_hashes.compute_from_file(*m_file, 0, length, actual, needed.c_str());
	}
	return m_hashes;
}

std::error_condition emu_file::open(std::string_view name)
{
	m_filename.assign(name);
	// The flag may be left from an earlier open_with_crc and would make the archive search look
	// for the old CRC.
	m_openflags &= ~OPEN_FLAG_HAS_CRC;
	m_crc = 0;
	m_first = true;
	return open_next();
}

std::error_condition emu_file::open_with_crc(std::string_view name, u32 crc)
{
	m_filename.assign(name);
	m_openflags |= OPEN_FLAG_HAS_CRC;
	m_crc = crc;
	m_first = true;
	return open_next();
}

// Tries one combination per turn until one opens. With the paths "a;b" and "c;d" and the name "f"
// the order is a/c/f, b/c/f, a/d/f, b/d/f. The iterators keep their positions on success, which is
// what lets a later call go on from there; once all are spent, a further call gives "no such file
// or directory" at once.
std::error_condition emu_file::open_next()
{
	if (m_file)
		close();

	// read, a candidate that is there but cannot be opened (no descriptor
	// left, no permission) is what the search reports when none opens: it
	// says more than the last candidate's absence
	bool const reading = !(m_openflags & OPEN_FLAG_FOR_WRITE);
	std::error_condition telling;
	std::error_condition result(std::errc::no_such_file_or_directory);
	while (result)
	{
		if (m_first)
		{
			m_first = false;
			for (auto &[iterator, current] : m_iterator)
			{
				iterator.reset();
				if (!iterator.next(current))
					current.clear();
			}
		}
		else
		{
			// an odometer whose first search path turns fastest
			auto digit = m_iterator.begin();
			while ((digit != m_iterator.end()) && !digit->first.next(digit->second))
				++digit;
			if (digit == m_iterator.end())
				return telling ? telling : result;
			// The paths before the one that moved on have run out, so they start again at their
			// first element, as the lower digits of a counter do.
			for (auto reset = m_iterator.begin(); reset != digit; ++reset)
			{
				reset->first.reset();
				if (!reset->first.next(reset->second))
					reset->second.clear();
			}
		}

		m_fullpath.clear();
		for (auto const &[iterator, current] : m_iterator)
		{
			m_fullpath.append(current);
			append_separator(m_fullpath);
		}
		m_fullpath.append(m_filename);

		// a name of the host's socket form names a file here, never a
		// connection
		std::string const hostpath = m_fullpath.starts_with(OSD_SOCKET_PREFIX) ? ("./" + m_fullpath) : m_fullpath;
		// The two masked flags are dealt with in this class and are not passed to the core file.
		result = util::core_file::open_file(hostpath, m_openflags & ~(OPEN_FLAG_HAS_CRC | OPEN_FLAG_DEFER_LOAD), m_file);
		// read, a path through a plain file (a search path that names a
		// file) finds nothing there, as a path that is not there at all;
		// written, it is said as it is: "Not a directory"
		if (reading && (result == std::errc::not_a_directory))
			result = std::errc::no_such_file_or_directory;
		if (result && ((m_openflags & ARCHIVE_MODE_MASK) == OPEN_FLAG_FOR_READ))
		{
			// a file that is there but cannot be opened keeps its own
			// condition when no archive holds it either
			std::error_condition const archived = attempt_archives();
			// A host file refused for lack of permission keeps that condition if the archives have
			// nothing. If the host file is absent, the archive's answer counts, be it success, a
			// corrupt archive or an entry too long.
			if (!archived || (result == std::errc::no_such_file_or_directory))
				result = archived;
		}
		if (reading && result && !telling && (result != std::errc::no_such_file_or_directory))
			telling = result;
	}
	return result;
}

// This moves the very iterators the search uses, so m_first is set to make the next open_next
// begin again at the first combination.
std::string emu_file::first_path(std::string_view name)
{
	std::string path;
	for (auto &[iterator, current] : m_iterator)
	{
		iterator.reset();
		std::string folder;
		if (iterator.next(folder))
			path.append(folder);
		append_separator(path);
	}
	path.append(name);
	m_first = true;
	// a name of the host's socket form names a file here, never a
	// connection
	return path.starts_with(OSD_SOCKET_PREFIX) ? ("./" + path) : path;
}

// The order matters: the file is let go before it is deleted, and the path is cleared after the
// deletion that needs it. The removal request holds for one close.
void emu_file::close()
{
	m_zipfile.reset();
	m_file.reset();
	m_zipdata.clear();
	m_zipdata.shrink_to_fit();

	if (m_remove_on_close)
	{
		osd_delete_file(m_fullpath);
		m_remove_on_close = false;
	}

	m_hashes.reset();
	m_fullpath.clear();
}

void emu_file::discard(bool keep_new)
{
	if (m_file)
		m_file->discard(keep_new);
	// The core file has already settled what stays and what goes; a pending removal would make
	// close delete the path regardless.
	m_remove_on_close = false;
	close();
}

osd_file::ptr emu_file::release_host()
{
	osd_file::ptr host = m_file ? m_file->release_host() : nullptr;
	// The host file now belongs to the caller, so close must not delete it from under its new
	// owner.
	m_remove_on_close = false;
	close();
	return host;
}

emu_file::operator util::core_file &()
{
	if (!compressed_file_ready() || !m_file)
		throw emu_fatalerror("operator core_file & used on invalid file");
	return *m_file;
}

u32 emu_file::read(void *buffer, u32 length)
{
	// A deferred archive entry is loaded here. If that fails the caller sees 0 bytes, the same as
	// at the end of the file.
	if (!compressed_file_ready() || !m_file)
		return 0;
	std::size_t actual = 0;
	m_file->read(buffer, length, actual);
	return u32(actual);
}

u32 emu_file::write(void const *buffer, u32 length)
{
	// There is no deferred entry to load here, as archives are not searched for files opened to
	// write.
	if (!m_file)
		return 0;
	std::size_t actual = 0;
	m_file->write(buffer, length, actual);
	return u32(actual);
}

char *emu_file::gets(char *s, int n)
{
	if (!compressed_file_ready() || !m_file)
		return nullptr;
	return m_file->read_line(s, n);
}

int emu_file::puts(std::string_view text)
{
	return m_file ? m_file->write_text(text) : 0;
}

std::error_condition emu_file::flush()
{
	return m_file ? m_file->flush() : std::error_condition();
}

std::error_condition emu_file::seek(s64 offset, int whence)
{
	if (m_zipfile && !m_file)
	{
		// Loaded directly, not through compressed_file_ready, so that the reason for a failure
		// reaches the caller instead of a plain false.
		std::error_condition const err = load_archive_entry();
		if (err)
			return err;
	}
	if (!m_file)
		return std::errc::bad_file_descriptor;
	return m_file->seek(offset, whence);
}

u64 emu_file::tell()
{
	if (!compressed_file_ready() || !m_file)
		return 0;
	std::uint64_t position = 0;
	if (m_file->tell(position))
		return 0;
	return position;
}

u64 emu_file::size()
{
	if (m_zipfile && !m_file)
		return m_ziplength;
	if (!m_file)
		return 0;
	std::uint64_t length = 0;
	if (m_file->length(length))
		return 0;
	return length;
}

bool emu_file::compressed_file_ready()
{
	// a found archive entry is decompressed at its first use
	if (m_zipfile && !m_file)
		return !load_archive_entry();
	return true;
}

// Compares the path with each combination of the chosen media paths, separator included. With the
// one path "roms", "roms/pac" is under it and "roms" itself is not. An empty combination is the
// front of every path and so allows all.
bool emu_file::under_media_path(std::string const &path) const
{
	if (m_mediapaths_count == 0)
		return true;

	// A negative count takes all the media paths, and one larger than their number is cut down to
	// it.
	std::size_t const count = (m_mediapaths_count < 0) ? m_mediapaths.size() : std::min<std::size_t>(m_mediapaths_count, m_mediapaths.size());
	if (count == 0)
		return false;

	// every combination of the media paths' elements, walked like the open
	// does
	search_list paths(m_mediapaths.begin(), m_mediapaths.begin() + count);
	for (auto &[iterator, current] : paths)
	{
		iterator.reset();
		if (!iterator.next(current))
			current.clear();
	}
	while (true)
	{
		std::string prefix;
		for (auto const &[iterator, current] : paths)
		{
			prefix.append(current);
			append_separator(prefix);
		}
		if (path.starts_with(prefix))
			return true;

		auto digit = paths.begin();
		while ((digit != paths.end()) && !digit->first.next(digit->second))
			++digit;
		if (digit == paths.end())
			return false;
		for (auto reset = paths.begin(); reset != digit; ++reset)
		{
			reset->first.reset();
			if (!reset->first.next(reset->second))
				reset->second.clear();
		}
	}
}

// Cuts the path shorter one folder at a time and tries an archive of that name. For
// "roms/pac/x.bin" it looks in roms/pac.zip for "x.bin", then in roms.zip for "pac/x.bin", and
// then repeats the walk for ".7z". m_fullpath is the working copy during the walk, so every way
// out puts the saved path back.
std::error_condition emu_file::attempt_archives()
{
	using open_func = std::error_condition (*)(std::string_view, util::archive_file::ptr &) noexcept;
	static char const *const suffixes[] = { ".zip", ".7z" };
	static open_func const openers[] = { &util::open_zip_path, &util::open_7z_path };

	std::string const savepath = m_fullpath;
	for (std::size_t kind = 0; kind < std::size(suffixes); ++kind)
	{
		std::string filename;
		while (under_media_path(m_fullpath))
		{
			std::string::size_type const dirsep = m_fullpath.rfind('/');
			if (dirsep == std::string::npos)
				break;

			// the part cut off becomes the front of the entry name
			if (filename.empty())
				filename = m_fullpath.substr(dirsep + 1);
			else
				filename = m_fullpath.substr(dirsep + 1) + '/' + filename;

			m_fullpath.resize(dirsep);
			// For "/x.bin" the cut leaves nothing, and an archive called just ".zip" is not tried.
			if (m_fullpath.empty())
				break;
			std::string const archive = m_fullpath + suffixes[kind];
			util::archive_file::ptr zip;
			std::error_condition const ziperr = openers[kind](archive, zip);
			if (!ziperr)
			{
				int header = -1;
				if (m_openflags & OPEN_FLAG_HAS_CRC)
				{
					// With an expected CRC the order is CRC and name, then CRC under any name,
					// then name alone. The last step can yield an entry whose CRC differs from the
					// expected one, so the caller has to compare the hashes if that matters.
					header = zip->find_by_crc_and_name(m_crc, filename, false);
					if (header < 0)
						header = zip->find_by_crc_and_name(m_crc, filename, true);
					if (header < 0)
						header = zip->find_by_crc(m_crc);
				}
				if (header < 0)
					header = zip->find_by_name(filename, false);
				if (header < 0)
					header = zip->find_by_name(filename, true);

				if (header >= 0)
				{
					// a length the archive could not hold, or one longer than
					// the caller takes, is refused before a buffer is sized
					// from it
					if (!zip->entry_length_possible())
					{
						osd_print_warning("%s in %s claims %u bytes, more than the archive can hold: not loaded\n", zip->entry_name(), archive, zip->entry_length());
						m_fullpath = savepath;
						return util::archive_error::archive_file_corrupt;
					}
					if (zip->entry_length() > m_archive_entry_limit)
					{
						osd_print_warning("%s in %s is %u bytes, longer than the %u bytes wanted: not loaded\n", zip->entry_name(), archive, zip->entry_length(), m_archive_entry_limit);
						m_fullpath = savepath;
						return std::errc::file_too_large;
					}
					// From here until the entry is loaded, m_zipfile set with m_file null marks a
					// file that is open but not yet decompressed; is_open, size and
					// compressed_file_ready rely on that.
					m_zipfile = std::move(zip);
					m_ziplength = m_zipfile->entry_length();
					m_hashes.reset();
					m_hashes.set_crc(m_zipfile->entry_crc());
					m_fullpath = savepath;
					if (m_openflags & OPEN_FLAG_DEFER_LOAD)
						return std::error_condition();
					return load_archive_entry();
				}
			}
		}
		m_fullpath = savepath;
	}
	return std::errc::no_such_file_or_directory;
}

std::error_condition emu_file::load_archive_entry()
{
	// Keeps the casts to size_t below from cutting off a 64-bit length where size_t is narrower.
	if (m_ziplength > std::size_t(-1) / 2)
		return std::errc::not_enough_memory;
	try
	{
		m_zipdata.assign(std::size_t(m_ziplength), 0);
	}
	catch (std::bad_alloc const &)
	{
		m_zipdata.clear();
		return std::errc::not_enough_memory;
	}

	std::error_condition err = m_zipfile->extract_entry(m_zipdata.data(), m_zipdata.size());
	if (err)
	{
		m_zipdata.clear();
		return err;
	}

	err = util::core_file::open_memory(m_zipdata.data(), m_zipdata.size(), m_openflags & ~(OPEN_FLAG_HAS_CRC | OPEN_FLAG_DEFER_LOAD), m_file);
	if (err)
	{
		m_zipdata.clear();
		return err;
	}

	// The archive is released once the entry is open from memory. m_zipdata stays filled until
	// close, and file_hashes reads it.
	m_zipfile.reset();
	return std::error_condition();
}
