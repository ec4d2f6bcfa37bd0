// 7-Zip archives: the reader over the archive database, the bridge through
// which the database code reads the host file, entry names converted from
// UTF-16, the decoded solid block kept between extractions, and the cache of
// recently closed archives.

#include "un7z.h"

#include "corestr.h"
#include "ioprocsfill.h"
#include "osdprint.h"
#include "osdfile.h"
#include "strformat.h"
#include "timeconv.h"
#include "unicode.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>

namespace util {

namespace {

using namespace sevenzip;

// names compare byte by byte after C tolower
bool names_equal(std::string_view a, std::string_view b)
{
	// The views need not end in a zero, so the length test comes first and the comparison stays
	// within both of them.
	return (a.length() == b.length()) && !compare_text_nocase_n(a.data(), b.data(), a.length());
}

std::string category(std::error_condition const &err) { return err.category().name(); }

// a database result in words, with its code
std::string sz_reason(int res)
{
	char const *text;
	switch (res)
	{
	case SZ_ERROR_DATA: text = "damaged data"; break;
	case SZ_ERROR_MEM: text = "out of memory"; break;
	case SZ_ERROR_CRC: text = "CRC mismatch"; break;
	case SZ_ERROR_UNSUPPORTED: text = "unsupported method or feature"; break;
	case SZ_ERROR_PARAM: text = "bad parameters"; break;
	case SZ_ERROR_INPUT_EOF: text = "archive cut short"; break;
	case SZ_ERROR_READ: text = "read error"; break;
	case SZ_ERROR_ARCHIVE: text = "damaged archive structure"; break;
	case SZ_ERROR_NO_ARCHIVE: text = "not a 7z archive"; break;
	default: text = "unknown error"; break;
	}
	return util::string_format("%s, code %d", text, res);
}

// the condition of a database result; extraction maps "any other" to a
// decompression error, opening to an I/O error
std::error_condition sz_condition(int res, bool extracting)
{
	switch (res)
	{
	case SZ_ERROR_MEM: return std::errc::not_enough_memory;
	case SZ_ERROR_UNSUPPORTED: return archive_error::unsupported_features;
	case SZ_ERROR_INPUT_EOF: return archive_error::archive_file_truncated;
	// Damaged data, a CRC mismatch and a read error all land here: SZ_ERROR_CRC gives
	// decompression_error while extracting but io_error while opening.
	default:
		if (extracting)
			return archive_error::decompression_error;
		return std::errc::io_error;
	}
}

// Closed readers waiting to be opened again by name, the most recently closed nearest slot 0. The
// mutex guards the slots, not the readers: a reader in a slot belongs to the cache alone, and
// taking it out leaves an empty slot that the next close fills.
class m7z_reader_cache
{
public:
	static constexpr std::size_t SIZE = 8;

	std::mutex mutex;
	std::array<m7z_file_impl::ptr, SIZE> slots;
};

m7z_reader_cache s_cache;


//**************************************************************************
//  ARCHIVE WRAPPER
//**************************************************************************

class m7z_file_wrapper : public archive_file
{
public:
	explicit m7z_file_wrapper(m7z_file_impl::ptr &&impl) noexcept : m_impl(std::move(impl)) { }
	// Closing an archive hands its reader to the cache instead of destroying it, so the parsed
	// database and the decoded block outlive the wrapper.
	~m7z_file_wrapper() override { m7z_file_impl::close_to_cache(std::move(m_impl)); }

	int rewind_entries() override { return m_impl->search(0, 0, std::string_view(), false, false, false); }
	int next_entry() override
	{
		// A failed search leaves the selected entry alone, so calling this again after the last
		// entry returns -1 again rather than starting over.
		if (m_impl->current_index() < 0)
			return -1;
		return m_impl->search(m_impl->current_index() + 1, 0, std::string_view(), false, false, false);
	}
	int find_by_crc_and_name(std::uint32_t crc, std::string_view name, bool partial_path) override { return m_impl->search(0, crc, name, true, true, partial_path); }
	int find_by_name(std::string_view name, bool partial_path) override { return m_impl->search(0, 0, name, false, true, partial_path); }
	int find_by_crc(std::uint32_t crc) override { return m_impl->search(0, crc, std::string_view(), true, false, false); }

	bool entry_is_directory() const override { return m_impl->current_is_directory(); }
	std::string const &entry_name() const override { return m_impl->current_name(); }
	std::uint64_t entry_length() const override { return m_impl->current_length(); }
	bool entry_length_possible() const override { return m_impl->current_length_possible(); }
	std::chrono::system_clock::time_point entry_modified_time() override { return m_impl->entry_modified_time(); }
	std::uint32_t entry_crc() const override { return m_impl->current_crc(); }

	std::error_condition extract_entry(void *buffer, std::size_t length) override { return m_impl->decompress(buffer, length); }

private:
	m7z_file_impl::ptr m_impl;
};

} // anonymous namespace


//**************************************************************************
//  READER
//**************************************************************************

m7z_file_impl::m7z_file_impl(std::string_view filename) :
	m_filename(filename),
	m_curr_modified(std::chrono::system_clock::time_point()),
	m_look_stream(*this)
{
}

m7z_file_impl::~m7z_file_impl()
{
	m_extract.buffer.clear();
	// The database is freed only if initialize got as far as opening it; a reader that failed
	// earlier has nothing there to free.
	if (m_db_initialized)
		m_db.free();
	m_file.reset();
}

std::error_condition m7z_file_impl::open_file(bool reopen) noexcept
{
	osd_file::ptr host;
	std::uint64_t length = 0;
	std::error_condition const err = osd_file::open_path(m_filename, OPEN_FLAG_FOR_READ, host, length);
	if (err)
	{
		if (reopen)
			osd_print_error("un7z: error reopening archive file %s (%s:%d %s)\n", m_filename, category(err), err.value(), err.message());
		return err;
	}
	// The length is stored along with the new reader because seeks from the end of the file are
	// worked out from it.
	m_length = length;
	m_file = make_osd_file_reader(std::move(host));
	osd_print_verbose(reopen ? "un7z: reopened archive file %s\n" : "un7z: opened archive file %s\n", m_filename);
	return std::error_condition();
}

std::error_condition m7z_file_impl::initialize() noexcept
{
	try
	{
		// Starting sizes that spare most names a reallocation; set_entry_name grows the buffers
		// when a longer name turns up.
		if (m_utf16_buf.size() < 128)
			m_utf16_buf.resize(128);
		if (m_uchar_buf.size() < 128)
			m_uchar_buf.resize(128);
		m_utf8_buf.reserve(512);
	}
	catch (...)
	{
		return std::errc::not_enough_memory;
	}

	// Without a file the archive is opened by name, which also sets the length. A stream supplied
	// by the caller is already in place, so only its length has to be asked for.
	if (!m_file)
	{
		if (std::error_condition const err = open_file(false))
			return err;
	}
	else if (!m_length)
	{
		std::error_condition const err = m_file->length(m_length);
		if (err)
		{
			osd_print_verbose("un7z: error getting length of archive file %s (%s:%d %s)\n", m_filename, category(err), err.value(), err.message());
			return err;
		}
	}

	m_look_stream.reset();
	// Set before the open, not after it, so that the destructor also frees whatever a failed open
	// left in the database.
	m_db_initialized = true;
	int const res = m_db.open(m_look_stream);
	if (res != SZ_OK)
	{
		osd_print_error("un7z: error opening %s as 7z archive (%s)\n", m_filename, sz_reason(res));
		return sz_condition(res, false);
	}
	return std::error_condition();
}


//-------------------------------------------------
//  the bridge
//-------------------------------------------------

int m7z_file_impl::stream_read(void *buffer, std::size_t &size) noexcept
{
	// size is the wanted count on entry and the count actually read on return. A short read
	// without an error is still SZ_OK, so the caller has to look at size. The position moves by
	// what was read, even when the read also reports an error.
	if (!m_file)
	{
		osd_print_error("un7z: called CFileInStream::read without file\n");
		return SZ_ERROR_READ;
	}
	if (!size)
		return SZ_OK;

	std::size_t read_length = 0;
	std::error_condition const err = m_file->read_at_offset(m_position, buffer, size, read_length);
	size = read_length;
	m_position += read_length;
	return err ? SZ_ERROR_READ : SZ_OK;
}

int m7z_file_impl::stream_seek(std::int64_t &offset, int origin) noexcept
{
	// a magnitude as an unsigned value, so that the most negative offset
	// needs no negation
	std::uint64_t const magnitude = (offset < 0) ? (0 - std::uint64_t(offset)) : std::uint64_t(offset);
	// Origin 0 counts from the start, 1 from the current position and 2 from the end. A refused
	// seek returns before m_position or offset is changed; a successful one stores the new
	// absolute position in offset.
	switch (origin)
	{
	case 0:
		m_position = std::uint64_t(offset);
		break;
	case 1:
		if ((offset < 0) && (magnitude > m_position))
		{
			osd_print_error("un7z: attemped to seek back %d bytes when current offset is %u\n", magnitude, m_position);
			return SZ_ERROR_READ;
		}
		// Unsigned addition wraps, so a negative offset subtracts: at position 100 an offset of
		// -10 is added as 2^64 - 10 and gives 90. The test above has already refused steps back
		// past 0, such as -101 from 100.
		m_position += std::uint64_t(offset);
		break;
	case 2:
		if ((offset < 0) && (magnitude > m_length))
		{
			osd_print_error("un7z: attemped to seek %d bytes before end of file %u\n", magnitude, m_length);
			return SZ_ERROR_READ;
		}
		m_position = m_length + std::uint64_t(offset);
		break;
	default:
		return SZ_ERROR_READ;
	}
	offset = std::int64_t(m_position);
	return SZ_OK;
}


//-------------------------------------------------
//  entries
//-------------------------------------------------

int m7z_file_impl::search(int start, std::uint32_t search_crc, std::string_view search_filename, bool matchcrc, bool matchname, bool partialpath) noexcept
{
	if (start < 0)
		return -1;
	// Indexes are returned as int with -1 for no match, so entries beyond the largest int are left
	// out of the search.
	std::uint32_t const count = std::min<std::uint32_t>(m_db.num_files(), std::numeric_limits<int>::max());
	for (std::uint32_t i = std::uint32_t(start); i < count; ++i)
	{
		set_entry_name(i);
		std::string_view const name(m_utf8_buf.data(), m_utf8_buf.size());

		bool const is_dir = m_db.is_dir(i);
		// Unpack positions are running totals, so an entry's length is the distance to the next
		// one: positions 100 and 350 give 250 bytes.
		std::uint64_t const length = m_db.unpack_position(i + 1) - m_db.unpack_position(i);
		std::uint32_t const crc = m_db.crc(i);
		// An entry without a stored CRC matches no CRC search, not even one for whatever value
		// crc() returns for it.
		bool const crcmatch = m_db.crc_defined(i) && (crc == search_crc);

		bool found;
		if (!matchname)
		{
			// With neither test asked for, every entry matches, directories included; this is how
			// rewind_entries and next_entry step through the archive. A search by CRC alone passes
			// over directories.
			found = !matchcrc || (crcmatch && !is_dir);
		}
		else
		{
			// a name search finds files only, as every archive's does
			bool const namematch = names_equal(name, search_filename);
			// A partial path has to match whole trailing components. Searching for a.bin (5
			// characters) in roms/sub/a.bin (14) checks that character 14 - 5 - 1 = 8 is a slash
			// and then compares the last 5; roms/aa.bin fails the slash test. The strict length
			// test keeps that index from going below zero.
			bool const tailmatch = partialpath
					&& (name.length() > search_filename.length())
					&& (name[name.length() - search_filename.length() - 1] == '/')
					&& names_equal(name.substr(name.length() - search_filename.length()), search_filename);
			found = !is_dir && (!matchcrc || crcmatch) && (namematch || tailmatch);
		}

		if (found)
		{
			// The name is copied first because it is the only step here that can throw. If it
			// does, the name, index, length and CRC all still describe the previously selected
			// entry.
			try
			{
				m_curr_name.assign(name);
			}
			catch (...)
			{
				return -1;
			}
			m_curr_file_idx = int(i);
			m_curr_is_dir = is_dir;
			m_curr_length = length;
			m_curr_crc = crc;
			// Reads m_curr_file_idx, so it has to follow the assignment above.
			set_entry_time();
			return int(i);
		}
	}
	return -1;
}

void m7z_file_impl::set_entry_name(std::uint32_t index) noexcept
{
	// Cleared before anything can fail, so running out of memory leaves an empty name and not the
	// previous entry's.
	m_utf8_buf.clear();
	// The first call, without a buffer, only asks for the number of units, terminating zero
	// included; the second call below fills the buffer.
	std::size_t const units = m_db.file_name_utf16(index, nullptr);
	try
	{
		// All growth happens here, inside the try, since an exception further down would end the
		// program in this noexcept function. A unit gives at most one character and a character at
		// most 4 bytes, so units characters and units * 4 bytes cover the worst case and the
		// inserts below never reallocate.
		if (m_utf16_buf.size() < units)
			m_utf16_buf.resize(units);
		if (m_uchar_buf.size() < units)
			m_uchar_buf.resize(units);
		if (m_utf8_buf.capacity() < (units * 4))
			m_utf8_buf.reserve(units * 4);
	}
	catch (...)
	{
		return;
	}
	m_db.file_name_utf16(index, m_utf16_buf.data());

	// the units before the terminating zero; a lone surrogate becomes U+FFFD
	std::size_t const length = units ? (units - 1) : 0;
	std::size_t chars = 0;
	for (std::size_t pos = 0; pos < length; )
	{
		char32_t ch;
		int const used = utf16_decode_char(&ch, &m_utf16_buf[pos], length - pos);
		// Stepping over just the one bad unit lets decoding pick up at the next: a lone 0xD800
		// followed by A gives U+FFFD and then A. A valid pair such as 0xD83D 0xDE00 uses two units
		// for one character.
		if (used <= 0)
		{
			ch = 0xfffd;
			pos += 1;
		}
		else
		{
			pos += used;
		}
		m_uchar_buf[chars++] = ch;
	}

	char bytes[4];
	for (std::size_t i = 0; i < chars; ++i)
	{
		int written = utf8_encode_char(bytes, sizeof(bytes), m_uchar_buf[i]);
		if (written <= 0)
			written = utf8_encode_char(bytes, sizeof(bytes), 0xfffd);
		if (written > 0)
			m_utf8_buf.insert(m_utf8_buf.end(), bytes, bytes + written);
	}
}

void m7z_file_impl::set_entry_time() noexcept
{
	std::uint32_t const index = std::uint32_t(m_curr_file_idx);
	// An entry with no stored time gets the clock's epoch, so the time of the previously selected
	// entry does not linger.
	if (m_db.has_mtimes() && m_db.mtime_defined(index))
		m_curr_modified = ticks_to_system_clock(ticks_since_1601_to_time_point(std::int64_t(m_db.mtime(index))));
	else
		m_curr_modified = std::chrono::system_clock::time_point();
}

bool m7z_file_impl::current_length_possible() const noexcept
{
	if (m_curr_file_idx < 0)
		return false;
	return m_db.length_possible(std::uint32_t(m_curr_file_idx), m_curr_length);
}

std::error_condition m7z_file_impl::decompress(void *buffer, std::size_t length) noexcept
{
	// The whole entry must fit; a buffer that is too small is refused before the archive is
	// reopened or anything is decoded.
	if (length < m_curr_length)
	{
		osd_print_error("un7z: buffer too small to decompress %s from %s\n", m_curr_name, m_filename);
		return archive_error::buffer_too_small;
	}
	if (m_curr_file_idx < 0)
		return archive_error::decompression_error;

	// A reader taken from the cache has had its host file closed, so the file is opened again at
	// the first extraction. Listing and searching use only the database and do not need it.
	if (!m_file)
	{
		m_position = 0;
		if (std::error_condition const err = open_file(true))
			return err;
	}

	m_look_stream.reset();
	std::size_t offset = 0, processed = 0;
	// The decoded block stays in m_extract, and offset and processed tell where the entry lies
	// inside it. Passing the same m_extract each time is what lets entries of one solid block
	// share a single decoding.
	int const res = m_db.extract(m_look_stream, std::uint32_t(m_curr_file_idx), m_extract, offset, processed);
	if (res != SZ_OK)
	{
		osd_print_error("un7z: error decompressing %s from %s (%s)\n", m_curr_name, m_filename, sz_reason(res));
		return sz_condition(res, true);
	}
	// An empty entry copies nothing, so the block's pointer is not touched when there may be no
	// block at all. The copy is also capped by the caller's length.
	if (processed)
		std::memcpy(buffer, m_extract.buffer.data() + offset, std::min(processed, length));
	return std::error_condition();
}


//-------------------------------------------------
//  the cache
//-------------------------------------------------

void m7z_file_impl::close_to_cache(ptr &&impl) noexcept
{
	if (!impl)
		return;
	// A reader made from a caller's stream has no name, so it could be neither found in the cache
	// nor reopened, and is destroyed at once.
	if (impl->m_filename.empty())
	{
		impl.reset();
		return;
	}

	osd_print_verbose("un7z: closing archive file %s and sending to cache\n", impl->m_filename);
	// Cached readers hold no host file open; decompress reopens it by name when needed.
	impl->m_file.reset();

	std::lock_guard<std::mutex> const lock(s_cache.mutex);
	// The first empty slot ends the shift below, so a gap left by find_cached is used up before
	// anything is evicted. Only a full cache loses a reader, the one in the last slot.
	std::size_t slot = 0;
	while ((slot < m7z_reader_cache::SIZE) && s_cache.slots[slot])
		++slot;
	if (slot == m7z_reader_cache::SIZE)
	{
		slot = m7z_reader_cache::SIZE - 1;
		osd_print_verbose("un7z: removing %s from cache to make space\n", s_cache.slots[slot]->m_filename);
		s_cache.slots[slot].reset();
	}
	// Moves the readers before the free slot up by one, from the back so that none is overwritten.
	// With slot 2 free, 1 goes to 2, 0 to 1 and the new reader into 0; slots after 2 stay put.
	for ( ; slot > 0; --slot)
		s_cache.slots[slot] = std::move(s_cache.slots[slot - 1]);
	s_cache.slots[0] = std::move(impl);
}

m7z_file_impl::ptr m7z_file_impl::find_cached(std::string_view filename) noexcept
{
	std::lock_guard<std::mutex> const lock(s_cache.mutex);
	for (ptr &slot : s_cache.slots)
	{
		if (slot && (slot->m_filename == filename))
		{
			osd_print_verbose("un7z: found %s in cache\n", std::string(filename));
			// Moving the pointer out empties the slot, so two callers can never share a reader. If
			// a name is cached twice, the most recently closed one is returned.
			return std::move(slot);
		}
	}
	return nullptr;
}

void m7z_file_impl::clear_cache() noexcept
{
	std::lock_guard<std::mutex> const lock(s_cache.mutex);
	for (ptr &slot : s_cache.slots)
		slot.reset();
}


//**************************************************************************
//  OPENERS
//**************************************************************************

std::error_condition open_7z_path(std::string_view path, archive_file::ptr &result) noexcept
{
	// If this closes an archive already held in result, its reader goes into the cache first, so
	// reopening the same path finds it there.
	result.reset();

	m7z_file_impl::ptr impl = m7z_file_impl::find_cached(path);
	// A cached reader skips initialize because its database is already parsed. A new one that
	// fails to initialize is destroyed on return and never reaches the cache.
	if (!impl)
	{
		try
		{
			impl = std::make_unique<m7z_file_impl>(path);
		}
		catch (...)
		{
			return std::errc::not_enough_memory;
		}
		std::error_condition const err = impl->initialize();
		if (err)
			return err;
	}

	result.reset(new (std::nothrow) m7z_file_wrapper(std::move(impl)));
	if (!result)
	{
		// When the allocation fails the wrapper's constructor never runs, so impl has not been
		// moved from and its parsed database can still be cached.
		m7z_file_impl::close_to_cache(std::move(impl));
		return std::errc::not_enough_memory;
	}
	return std::error_condition();
}

std::error_condition open_7z_stream(std::unique_ptr<random_read> &&stream, archive_file::ptr &result) noexcept
{
	result.reset();

	m7z_file_impl::ptr impl;
	try
	{
		impl = std::make_unique<m7z_file_impl>(std::string_view());
	}
	catch (...)
	{
		return std::errc::not_enough_memory;
	}
	// The stream has to be set before initialize, which would otherwise try to open a file by the
	// empty name.
	impl->set_stream(std::move(stream));
	std::error_condition const err = impl->initialize();
	if (err)
		return err;

	result.reset(new (std::nothrow) m7z_file_wrapper(std::move(impl)));
	if (!result)
		return std::errc::not_enough_memory;
	return std::error_condition();
}

void clear_7z_cache() noexcept
{
	m7z_file_impl::clear_cache();
}

} // namespace util
