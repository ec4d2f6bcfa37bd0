// ZIP archives: the end-of-central-directory search (with ZIP64), the
// central directory walk with its name and CRC filters, stored, deflated and
// LZMA entries, and the cache of recently closed archives.

#include "unzip.h"

#include "byteorder.h"
#include "corestr.h"
#include "hashing.h"
#include "ioprocsfill.h"
#include "osdprint.h"
#include "osdfile.h"
#include "timeconv.h"

#include <libdeflate.h>
#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <ctime>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

namespace util {

// Opens ZIP archives from a path or a stream and extracts their entries. Opening finds the end
// record near the file's tail, loads the central directory into memory and wraps the reader for
// the caller. Searches walk that directory and leave the record they read last as the current
// entry, on which the length, time and extraction calls work. Extraction follows the entry's local
// header to its data and picks a decoder by compression method. Destroying the wrapper closes the
// file and parks a path-opened reader in a mutex-guarded cache for the next open. Readers
// themselves hold no lock and have one owner at a time.
archive_file::~archive_file() = default;

namespace {

//**************************************************************************
//  ERROR CATEGORY
//**************************************************************************

class archive_category_impl : public std::error_category
{
public:
	char const *name() const noexcept override { return "archive"; }
	// Text n belongs to condition n, so a new condition needs its text at the matching place. With
	// seven texts, 0 to 6 find one; a negative number or 7 and above gives the fallback.
	std::string message(int condition) const override
	{
		static char const *const texts[] = {
			"No error",
			"Bad archive signature",
			"Decompression error",
			"Archive file truncated",
			"Archive file corrupt",
			"Archive file uses unsupported features",
			"Buffer too small for data" };
		if ((condition >= 0) && (std::size_t(condition) < std::size(texts)))
			return texts[condition];
		return "Unknown error";
	}
};

// Error categories compare by address, so conditions match only while they all refer to this one
// object, which archive_error_category hands out.
archive_category_impl const s_archive_category;


//**************************************************************************
//  RECORDS
//**************************************************************************

constexpr std::uint32_t ECD_SIGNATURE = 0x06054b50;
constexpr std::uint32_t ECD64_LOCATOR_SIGNATURE = 0x07064b50;
constexpr std::uint32_t ECD64_SIGNATURE = 0x06064b50;
constexpr std::uint32_t CENTRAL_SIGNATURE = 0x02014b50;
constexpr std::uint32_t LOCAL_SIGNATURE = 0x04034b50;

// These are the lengths of the fixed parts; names, extra fields and comments follow them. A
// central record with an 11-byte name, a 36-byte extra area and no comment thus takes 46 + 11 + 36
// = 93 bytes.
constexpr std::size_t ECD_LENGTH = 22;
constexpr std::size_t CENTRAL_LENGTH = 46;
constexpr std::size_t LOCAL_LENGTH = 30;

// versions above 6.3 are not understood
constexpr unsigned HIGHEST_VERSION = 63;

// Sizes the reader's scratch buffer, and with it the pieces in which the zlib and LZMA paths read
// and the largest LZMA properties that decode_lzma accepts.
constexpr std::size_t DECOMPRESS_BUFSIZE = 16384;

// compressed entries up to this size are read whole and inflated at once
std::atomic<std::uint64_t> whole_inflate_limit = 64 << 20;

// Encryption, strong encryption and patch data make compressed_data_offset refuse an entry. The
// UTF-8 flag refuses nothing; it makes search ignore a separate Unicode name field.
constexpr std::uint16_t FLAG_ENCRYPTED = 0x0001;
constexpr std::uint16_t FLAG_PATCHED = 0x0020;
constexpr std::uint16_t FLAG_STRONG_ENCRYPTION = 0x0040;
constexpr std::uint16_t FLAG_UTF8 = 0x0800;

// One central directory record after search has applied its extra fields. Lengths and the offset
// are 64 bits wide because ZIP64 values may replace the 32-bit ones.
struct zip_entry_header
{
	std::uint16_t version_created = 0;
	std::uint16_t version_needed = 0;
	std::uint16_t bit_flag = 0;
	std::uint16_t compression = 0;
	// Filled by search when the record carries an NTFS time, otherwise by modified_time from the
	// DOS fields when first asked. Empty therefore means not worked out yet.
	std::optional<std::chrono::system_clock::time_point> modified;
	std::uint32_t crc = 0;
	std::uint64_t compressed_length = 0;
	std::uint64_t uncompressed_length = 0;
	std::uint32_t start_disk_number = 0;
	std::uint64_t local_header_offset = 0;
	// Holds the name's bytes as stored, without conversion, and without the final slash that marks
	// a directory.
	std::string file_name;
	std::uint16_t dos_date = 0;
	std::uint16_t dos_time = 0;
	bool is_directory = false;
};

// names compare byte by byte after C tolower
bool names_equal(std::string_view a, std::string_view b)
{
	// The length test comes first because the comparison runs over a.length() bytes of both texts,
	// and it would read past a shorter b.
	return (a.length() == b.length()) && !compare_text_nocase_n(a.data(), b.data(), a.length());
}

// the condition of a zlib result
std::error_condition zlib_condition(int zerr)
{
	// Results without a case of their own, such as damaged data or a lack of progress, become
	// decompression_error. Z_ERRNO takes its number from errno.
	switch (zerr)
	{
	case Z_MEM_ERROR: return std::errc::not_enough_memory;
	case Z_ERRNO: return std::error_condition(errno, std::generic_category());
	default: return archive_error::decompression_error;
	}
}


//**************************************************************************
//  READER
//**************************************************************************

class zip_file_reader
{
public:
	using ptr = std::unique_ptr<zip_file_reader>;

	explicit zip_file_reader(std::string_view filename) : m_filename(filename) { m_buffer.fill(0); }

	static void close_to_cache(ptr &&reader) noexcept;
	static ptr find_cached(std::string_view filename) noexcept;
	static void clear_cache() noexcept;

	// Must come before initialize: with m_file set and m_length still 0, open_archive asks the
	// stream for its length instead of opening a path.
	void set_stream(std::unique_ptr<random_read> &&stream) noexcept { m_file = std::move(stream); }
	std::error_condition initialize() noexcept;

	int search(std::uint32_t crc, std::string_view filename, bool matchcrc, bool matchname, bool partialpath) noexcept;
	// Moves only the directory position; the current entry stays until the next search reads a
	// record.
	void rewind() noexcept { m_cd_pos = 0; }

	zip_entry_header const &header() const noexcept { return m_header; }
	bool length_possible() const noexcept;
	std::chrono::system_clock::time_point modified_time() noexcept;
	std::error_condition decompress(void *buffer, std::size_t length) noexcept;

	std::string const &filename() const noexcept { return m_filename; }

private:
	std::error_condition open_archive() noexcept;
	std::error_condition read_ecd() noexcept;
	std::error_condition compressed_data_offset(std::uint64_t &offset) noexcept;
	std::error_condition read_stored(std::uint64_t offset, void *buffer, std::size_t length) noexcept;
	std::error_condition inflate_data(std::uint64_t offset, void *buffer, std::size_t length) noexcept;
	std::error_condition inflate_whole(std::uint64_t offset, void *buffer, std::size_t length) noexcept;
	std::error_condition decode_lzma(std::uint64_t offset, void *buffer, std::size_t length) noexcept;

	// the texts of a failing condition, for "(%s:%d %s)" in messages
	static std::string category(std::error_condition const &err) { return err.category().name(); }

	// A failure's message.  A reader over a stream has no name of its own
	// to give: the caller that handed it the stream names the archive and
	// reports the failure it is returned, in one line.
	template <typename... Params>
	void report_error(char const *format, Params const &... args) const
	{
		if (!m_filename.empty())
			osd_print_error(format, args...);
	}

	// Doubles as the cache key and as the mark of a stream reader: when it is empty, report_error
	// stays silent and close_to_cache destroys the reader.
	std::string m_filename;
	// Null while the reader waits in the cache; open_archive opens the path again when an
	// extraction needs the file.
	std::unique_ptr<random_read> m_file;
	// 0 means the length is not known yet, which is why length_possible leaves out its bounds test
	// in that case.
	std::uint64_t m_length = 0;

	// The end record's fields, widened to hold their ZIP64 counterparts. read_ecd fills them from
	// the plain record first and overwrites them all if a ZIP64 record is found.
	std::uint32_t m_ecd_disk_number = 0;
	std::uint32_t m_ecd_cd_start_disk = 0;
	std::uint64_t m_ecd_cd_disk_entries = 0;
	std::uint64_t m_ecd_cd_total_entries = 0;
	std::uint64_t m_ecd_cd_size = 0;
	std::uint64_t m_ecd_cd_offset = 0;

	// The whole central directory. It stays in memory while the reader is cached, so a reopened
	// archive can be searched without touching the file.
	std::vector<std::uint8_t> m_cd;
	// Offset in m_cd of the next record to read, already past the one held in m_header.
	std::uint32_t m_cd_pos = 0;
	zip_entry_header m_header;
	// the inflater is offered one byte past the data, so a spare byte follows
	std::array<std::uint8_t, DECOMPRESS_BUFSIZE + 1> m_buffer;
};


// Closed readers, newest first. The mutex guards the slots; a reader taken out of its slot belongs
// to the taker alone, so two users of one path never share a reader's position or buffer.
class zip_reader_cache
{
public:
	static constexpr std::size_t SIZE = 8;

	std::mutex mutex;
	std::array<zip_file_reader::ptr, SIZE> slots;
};

zip_reader_cache s_cache;


// Makes m_file and m_length ready, and does nothing when they already are. A reader without a file
// opens its path, whether it is new or came from the cache; a stream is asked for its length. Both
// read_ecd and compressed_data_offset call this before they read.
std::error_condition zip_file_reader::open_archive() noexcept
{
	if (!m_file)
	{
		osd_file::ptr host;
		std::uint64_t length = 0;
		std::error_condition const err = osd_file::open_path(m_filename, OPEN_FLAG_FOR_READ, host, length);
		if (err)
			return err;
		m_file = make_osd_file_reader(std::move(host));
		if (!m_file)
		{
			report_error("unzip: not enough memory to open archive file %s\n", m_filename);
			return std::errc::not_enough_memory;
		}
		osd_print_verbose("unzip: opened archive file %s\n", m_filename);
		m_length = length;
	}
	else if (!m_length)
	{
		std::error_condition const err = m_file->length(m_length);
		if (err)
		{
			osd_print_verbose("unzip: error getting length of archive file %s (%s:%d %s)\n", m_filename, category(err), err.value(), err.message());
			return err;
		}
	}
	return std::error_condition();
}

// Searches a growing piece of the file's tail for the end record, since a comment of unknown
// length may follow it. Once found, its fields are stored and the 20 bytes before it are checked
// for a ZIP64 locator; without one the plain values stand. Success means the fields are filled,
// not that they agree with the file, which initialize checks.
std::error_condition zip_file_reader::read_ecd() noexcept
{
	std::error_condition err = open_archive();
	if (err)
		return err;

	std::uint64_t buflen = 1024;
	while (true)
	{
		// A file shorter than the search window is read whole, which also keeps m_length - buflen
		// from wrapping below zero.
		if (buflen > m_length)
			buflen = m_length;

		std::unique_ptr<std::uint8_t []> buffer(new (std::nothrow) std::uint8_t[buflen + 1]);
		if (!buffer)
		{
			report_error("unzip: %s failed to allocate memory for ECD search\n", m_filename);
			return std::errc::not_enough_memory;
		}

		std::size_t read_length = 0;
		err = m_file->read_at_offset(m_length - buflen, buffer.get(), buflen, read_length);
		if (err)
		{
			report_error("unzip: error reading %s to search for ECD (%s:%d %s)\n", m_filename, category(err), err.value(), err.message());
			return err;
		}
		if (read_length != buflen)
		{
			report_error("unzip: unexpectedly reached end-of-file while reading %s to search for ECD\n", m_filename);
			return archive_error::archive_file_truncated;
		}

		// nearest the end first; the comment must fit in what was read
		std::int64_t offset;
		// The signed offset matters for tiny files: with 10 bytes read it starts at -12, the loop
		// is skipped, and the search ends as not found.
		for (offset = std::int64_t(buflen) - std::int64_t(ECD_LENGTH); offset >= 0; --offset)
		{
			std::uint8_t const *const record = buffer.get() + offset;
			// The signature may also occur by chance inside a comment, so the record's own comment
			// length has to fit as well. With 1024 bytes read, a match at offset 1000 leaves 1024
			// - 1000 - 22 = 2 bytes and passes only with a comment of at most 2.
			if ((get_u32le(record) == ECD_SIGNATURE) && ((std::uint64_t(offset) + ECD_LENGTH + get_u16le(record + 20)) <= buflen))
				break;
		}

		if (offset >= 0)
		{
			osd_print_verbose("unzip: found %s ECD\n", m_filename);
			std::uint8_t const *const record = buffer.get() + offset;
			m_ecd_disk_number = get_u16le(record + 4);
			m_ecd_cd_start_disk = get_u16le(record + 6);
			m_ecd_cd_disk_entries = get_u16le(record + 8);
			m_ecd_cd_total_entries = get_u16le(record + 10);
			m_ecd_cd_size = get_u32le(record + 12);
			m_ecd_cd_offset = get_u32le(record + 16);

			std::uint64_t const ecd_position = m_length - buflen + std::uint64_t(offset);
			// The locator takes 20 bytes directly before the end record. An empty archive of just
			// 22 bytes has its record at position 0, so nothing can precede it; returning here
			// also keeps the subtraction below from wrapping.
			if (ecd_position < 20)
			{
				osd_print_verbose("unzip: %s too small to contain ZIP64 ECD locator\n", m_filename);
				return std::error_condition();
			}

			std::uint8_t locator[20];
			err = m_file->read_at_offset(ecd_position - 20, locator, sizeof(locator), read_length);
			if (err)
			{
				report_error("unzip: error reading %s to search for ZIP64 ECD locator (%s:%d %s)\n", m_filename, category(err), err.value(), err.message());
				return err;
			}
			if (read_length != sizeof(locator))
			{
				report_error("unzip: unexpectedly reached end-of-file while reading %s to search for ZIP64 ECD locator\n", m_filename);
				return archive_error::archive_file_truncated;
			}
			if (get_u32le(locator) != ECD64_LOCATOR_SIGNATURE)
			{
				osd_print_verbose("unzip: %s has no ZIP64 ECD locator\n", m_filename);
				return std::error_condition();
			}
			// The locator gives the disk holding the ZIP64 record and the number of disks, so the
			// two agree when that disk is the last. An archive in one piece has disk 0 of 1, and 0
			// + 1 equals 1. The sum is 64 bits wide so that disk 0xffffffff cannot wrap to 0.
			if ((std::uint64_t(get_u32le(locator + 4)) + 1) != get_u32le(locator + 16))
			{
				report_error("unzip: %s ZIP64 ECD resides in a different segment\n", m_filename);
				return archive_error::unsupported_features;
			}

			std::uint8_t ecd64[56];
			err = m_file->read_at_offset(get_u64le(locator + 8), ecd64, sizeof(ecd64), read_length);
			if (err)
			{
				report_error("unzip: error reading %s ZIP64 ECD (%s:%d %s)\n", m_filename, category(err), err.value(), err.message());
				return err;
			}
			if (read_length != sizeof(ecd64))
			{
				report_error("unzip: unexpectedly reached end-of-file while reading %s ZIP64 ECD\n", m_filename);
				return archive_error::archive_file_truncated;
			}
			if (get_u32le(ecd64) != ECD64_SIGNATURE)
			{
				report_error("unzip: %s ZIP64 ECD has incorrect signature 0x%08x\n", m_filename, get_u32le(ecd64));
				return archive_error::bad_archive_signature;
			}
			std::uint64_t const recordsize = get_u64le(ecd64 + 4);
			// The stored size leaves out the record's first 12 bytes, so 44 stands for the full 56
			// read above. The second test catches sizes so large that adding 12 wraps: 2^64 - 1
			// becomes 11 and is refused.
			if ((recordsize < 44) || ((recordsize + 12) < 56))
			{
				report_error("unzip: %s ZIP64 ECD appears to be too small\n", m_filename);
				return archive_error::unsupported_features;
			}
			// The version is held as ten times its number, so 45 prints as 4.5 and 63 is the
			// highest accepted.
			unsigned const version = ecd64[14];
			if (version > HIGHEST_VERSION)
			{
				report_error("unzip: %s ZIP64 ECD requires unsupported version %u.%u\n", m_filename, version / 10, version % 10);
				return archive_error::unsupported_features;
			}
			osd_print_verbose("unzip: found %s ZIP64 ECD\n", m_filename);
			m_ecd_disk_number = get_u32le(ecd64 + 16);
			m_ecd_cd_start_disk = get_u32le(ecd64 + 20);
			m_ecd_cd_disk_entries = get_u64le(ecd64 + 24);
			m_ecd_cd_total_entries = get_u64le(ecd64 + 32);
			m_ecd_cd_size = get_u64le(ecd64 + 40);
			m_ecd_cd_offset = get_u64le(ecd64 + 48);
			return std::error_condition();
		}

		// This test precedes the size limit so that a short file, once searched whole, is reported
		// as no archive at all rather than as unsupported.
		if (buflen >= m_length)
		{
			report_error("unzip: %s couldn't find ECD\n", m_filename);
			return archive_error::bad_archive_signature;
		}
		// The window doubles from 1024 to 65536, seven tries at most, and each try reads the tail
		// afresh.
		if ((buflen * 2) > 65536)
		{
			report_error("unzip: %s couldn't find ECD in last 64KiB\n", m_filename);
			return archive_error::unsupported_features;
		}
		buflen *= 2;
	}
}

// Has to succeed before a reader is searched or cached. It accepts only archives whose directory
// lies in one segment, then copies that directory into m_cd. A directory of zero bytes is fine:
// the read loop does not run, and searches find nothing.
std::error_condition zip_file_reader::initialize() noexcept
{
	std::error_condition err = read_ecd();
	if (err)
		return err;

	if (m_ecd_disk_number != m_ecd_cd_start_disk)
	{
		report_error("unzip: %s central directory starts in another segment\n", m_filename);
		return archive_error::unsupported_features;
	}
	if (m_ecd_cd_disk_entries != m_ecd_cd_total_entries)
	{
		report_error("unzip: %s not all central directory entries reside in this segment\n", m_filename);
		return archive_error::unsupported_features;
	}

	// a directory claiming more than the file holds is refused before any
	// memory is set aside for it
	if ((m_ecd_cd_size > m_length) || (m_ecd_cd_offset > (m_length - m_ecd_cd_size)))
	{
		report_error("unzip: %s unexpectedly reached end-of-file while reading central directory\n", m_filename);
		return archive_error::archive_file_truncated;
	}

	try
	{
		m_cd.resize(std::size_t(m_ecd_cd_size));
	}
	catch (std::bad_alloc const &)
	{
		report_error("unzip: %s failed to allocate memory for central directory\n", m_filename);
		return std::errc::not_enough_memory;
	}

	std::uint64_t cd_remaining = m_ecd_cd_size;
	std::size_t cd_position = 0;
	// A short read is not a failure here; the loop goes on from where it stopped. Only a read of
	// no bytes ends it, since it could otherwise repeat without end.
	while (cd_remaining)
	{
		std::size_t const chunk = std::size_t(std::min<std::uint64_t>(std::numeric_limits<std::uint32_t>::max(), cd_remaining));
		std::size_t read_length = 0;
		err = m_file->read_at_offset(m_ecd_cd_offset + cd_position, &m_cd[cd_position], chunk, read_length);
		if (err)
		{
			report_error("unzip: %s error reading central directory (%s:%d %s)\n", m_filename, category(err), err.value(), err.message());
			return err;
		}
		if (!read_length)
		{
			report_error("unzip: %s unexpectedly reached end-of-file while reading central directory\n", m_filename);
			return archive_error::archive_file_truncated;
		}
		cd_remaining -= read_length;
		cd_position += read_length;
	}
	osd_print_verbose("unzip: read %s central directory\n", m_filename);
	return std::error_condition();
}

// Reads records from m_cd_pos on until one passes the filters, and returns 0 for a match or -1 at
// the end or at a damaged record. The walk is bounded by the directory's bytes and signatures, not
// by the entry count. Each record read becomes m_header even if it fails the filters, so after -1
// the current entry is merely the last one looked at. A later call continues behind it unless
// rewind comes first.
int zip_file_reader::search(std::uint32_t search_crc, std::string_view search_filename, bool matchcrc, bool matchname, bool partialpath) noexcept
{
	while ((std::uint64_t(m_cd_pos) + CENTRAL_LENGTH) <= m_cd.size())
	{
		std::uint8_t const *const record = &m_cd[m_cd_pos];
		if (get_u32le(record) != CENTRAL_SIGNATURE)
			return -1;
		std::uint16_t const namelength = get_u16le(record + 28);
		std::uint16_t const extralength = get_u16le(record + 30);
		std::uint16_t const commentlength = get_u16le(record + 32);
		std::uint64_t const total = CENTRAL_LENGTH + namelength + extralength + commentlength;
		// The fixed part fits, but the lengths in it may point past the directory. Checking the
		// total here is what lets the name and the extra fields below be read without further
		// tests against m_cd.
		if ((m_cd_pos + total) > m_cd.size())
			return -1;

		// A fresh header for each record keeps an optional time or directory mark of the previous
		// entry from carrying over.
		zip_entry_header header;
		header.version_created = record[4];
		header.version_needed = record[6];
		header.bit_flag = get_u16le(record + 8);
		header.compression = get_u16le(record + 10);
		header.dos_time = get_u16le(record + 12);
		header.dos_date = get_u16le(record + 14);
		header.crc = get_u32le(record + 16);
		header.compressed_length = get_u32le(record + 20);
		header.uncompressed_length = get_u32le(record + 24);
		header.start_disk_number = get_u16le(record + 34);
		header.local_header_offset = get_u32le(record + 42);
		header.file_name.assign(reinterpret_cast<char const *>(record + CENTRAL_LENGTH), namelength);
		bool utf8 = (header.bit_flag & FLAG_UTF8) != 0;

		// the extra fields
		std::uint8_t const *extra = record + CENTRAL_LENGTH + namelength;
		std::size_t remaining = extralength;
		// Each field starts with a 2-byte id and a 2-byte size. Fewer than 4 bytes left cannot
		// hold another, and a field claiming more than is left ends the loop with the earlier
		// fields still applied.
		while (remaining >= 4)
		{
			std::uint16_t const id = get_u16le(extra);
			std::uint16_t const size = get_u16le(extra + 2);
			if ((std::size_t(size) + 4) > remaining)
				break;
			std::uint8_t const *const data = extra + 4;

			if (id == 0x0001)
			{
				// The ZIP64 field holds only the values whose ordinary counterpart is filled with
				// ones, packed in a fixed order. If just the local header offset is, needed is 8
				// and the first 8 bytes are that offset. The tests read the raw record, because
				// header may already have been changed by an earlier field.
				std::size_t needed = 0;
				bool const big_uncompressed = get_u32le(record + 24) == 0xffffffffU;
				bool const big_compressed = get_u32le(record + 20) == 0xffffffffU;
				bool const big_offset = get_u32le(record + 42) == 0xffffffffU;
				bool const big_disk = get_u16le(record + 34) == 0xffffU;
				needed += big_uncompressed ? 8 : 0;
				needed += big_compressed ? 8 : 0;
				needed += big_offset ? 8 : 0;
				needed += big_disk ? 4 : 0;
				// A field too short for everything it should hold is ignored whole, leaving the
				// values from the fixed part.
				if (size >= needed)
				{
					std::uint8_t const *field = data;
					if (big_uncompressed) { header.uncompressed_length = get_u64le(field); field += 8; }
					if (big_compressed) { header.compressed_length = get_u64le(field); field += 8; }
					if (big_offset) { header.local_header_offset = get_u64le(field); field += 8; }
					if (big_disk) { header.start_disk_number = get_u32le(field); }
				}
			}
			else if ((id == 0x7075) && !utf8)
			{
				// The Unicode name counts only if its checksum matches the name in the record;
				// otherwise the entry was renamed by a tool that left this field stale. The 5
				// bytes before the new name are a version byte and that checksum. Setting utf8
				// keeps a second such field from replacing the name again.
				if ((size >= 5) && (data[0] == 1) && (crc32_creator::simple(header.file_name.data(), std::uint32_t(header.file_name.size())).value == get_u32le(data + 1)))
				{
					header.file_name.assign(reinterpret_cast<char const *>(data + 5), size - 5);
					utf8 = true;
				}
			}
			else if (id == 0x000a)
			{
				if (size >= 8)
				{
					// Four reserved bytes come before the NTFS attributes, each of which has its
					// own 2-byte tag and size. The size test above keeps the subtraction from
					// wrapping and leaves room for one attribute header.
					std::uint8_t const *attribute = data + 4;
					std::size_t left = size - 4;
					while (left >= 4)
					{
						std::uint16_t const tag = get_u16le(attribute);
						std::uint16_t const attrsize = get_u16le(attribute + 2);
						if ((std::size_t(attrsize) + 4) > left)
							break;
						// Tag 1 holds three 8-byte times, hence the 24, and the first of them is
						// the modification time. It is preferred to the DOS fields, which count in
						// steps of two seconds.
						if ((tag == 1) && (attrsize >= 24))
							header.modified = ticks_to_system_clock(ticks_since_1601_to_time_point(std::int64_t(get_u64le(attribute + 4))));
						attribute += 4 + attrsize;
						left -= 4 + attrsize;
					}
				}
			}

			extra += 4 + size;
			remaining -= 4 + size;
		}

		// Done after the extra fields, because a Unicode name may have replaced the one in the
		// record. An entry "roms/" becomes the directory "roms".
		if (!header.file_name.empty() && (header.file_name.back() == '/'))
		{
			header.is_directory = true;
			header.file_name.pop_back();
		}

		// Moved before the filters run, because the view they compare must point into m_header,
		// which stays, and not into the local header.
		m_header = std::move(header);
		m_cd_pos += std::uint32_t(total);

		// the filters
		std::string_view const name = m_header.file_name;
		bool const crcmatch = search_crc == m_header.crc;
		bool const namematch = names_equal(name, search_filename);
		// Matches the end of a longer path at a slash. Searching "rom.bin" in "set/rom.bin" has
		// lengths 7 and 11, so the byte at 11 - 7 - 1 = 3 must be the slash; "myrom.bin" fails
		// there. The length test runs first and keeps that index from wrapping.
		bool const tailmatch = partialpath
				&& (name.length() > search_filename.length())
				&& (name[name.length() - search_filename.length() - 1] == '/')
				&& names_equal(name.substr(name.length() - search_filename.length()), search_filename);
		// With no filter, any record passes, directories included, which is how a caller lists an
		// archive. As soon as a name or a CRC is asked for, directories are passed over.
		bool found;
		if (!matchname)
			found = !matchcrc || (crcmatch && !m_header.is_directory);
		else
			found = !m_header.is_directory && (!matchcrc || crcmatch) && (namematch || tailmatch);
		if (found)
			return 0;
	}
	return -1;
}

// Tells from the header alone whether the claimed length can be true, so a caller can ask before
// setting aside a buffer of that size. False means extraction cannot succeed; true promises
// nothing about the data.
bool zip_file_reader::length_possible() const noexcept
{
	// the compressed data lies after its local header within the archive
	if (m_length && ((m_header.compressed_length > m_length) || (m_header.local_header_offset > (m_length - m_header.compressed_length))))
		return false;
	// Stored data cannot grow, and deflate reaches 1032 times its input at best, so 1000
	// compressed bytes allow up to 1,032,000. Other methods have no bound here.
	switch (m_header.compression)
	{
	case 0: return m_header.uncompressed_length <= m_header.compressed_length;
	case 8: return m_header.uncompressed_length <= (m_header.compressed_length * 1032);
	default: return true;
	}
}

// Works out the time once per entry and keeps it in m_header, which is why it is not const. The
// next record search reads replaces the result.
std::chrono::system_clock::time_point zip_file_reader::modified_time() noexcept
{
	if (!m_header.modified)
	{
		// The DOS time packs 5 bits of hours, 6 of minutes and 5 of two-second steps: 0x6a2f gives
		// hour 13, minute 17 and 15 * 2 = 30 seconds. Months count from 1 there but from 0 in tm,
		// and years from 1980 instead of 1900, hence the - 1 and + 80.
		std::tm stamp{ };
		stamp.tm_sec = (m_header.dos_time & 31) * 2;
		stamp.tm_min = (m_header.dos_time >> 5) & 63;
		stamp.tm_hour = m_header.dos_time >> 11;
		stamp.tm_mday = m_header.dos_date & 31;
		stamp.tm_mon = ((m_header.dos_date >> 5) & 15) - 1;
		stamp.tm_year = (m_header.dos_date >> 9) + 80;
		// DOS times carry no zone and are taken as local time; -1 lets mktime decide whether
		// daylight saving applied.
		stamp.tm_isdst = -1;
		std::time_t const seconds = std::mktime(&stamp);
		m_header.modified = std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::seconds(seconds)));
	}
	return *m_header.modified;
}

// Finds where the current entry's data begins, and refuses entries no decoder here can handle
// before it touches the file. For a reader from the cache this is where the file is opened again.
// It overwrites m_buffer with the local header and sets offset only on success.
std::error_condition zip_file_reader::compressed_data_offset(std::uint64_t &offset) noexcept
{
	unsigned const version = m_header.version_needed & 0xff;
	if (version > HIGHEST_VERSION)
	{
		report_error("unzip: %s in %s requires unsupported version %u.%u\n", m_header.file_name, m_filename, version / 10, version % 10);
		return archive_error::unsupported_features;
	}
	if (m_header.bit_flag & (FLAG_ENCRYPTED | FLAG_STRONG_ENCRYPTION))
	{
		report_error("unzip: %s in %s is encrypted\n", m_header.file_name, m_filename);
		return archive_error::unsupported_features;
	}
	if (m_header.bit_flag & FLAG_PATCHED)
	{
		report_error("unzip: %s in %s is compressed patch data\n", m_header.file_name, m_filename);
		return archive_error::unsupported_features;
	}

	std::error_condition err = open_archive();
	if (err)
		return err;

	std::size_t read_length = 0;
	err = m_file->read_at_offset(m_header.local_header_offset, m_buffer.data(), LOCAL_LENGTH, read_length);
	if (err)
	{
		report_error("unzip: error reading local file header for %s in %s (%s:%d %s)\n", m_header.file_name, m_filename, category(err), err.value(), err.message());
		return err;
	}
	if (read_length != LOCAL_LENGTH)
	{
		report_error("unzip: unexpectedly reached end-of-file while reading local file header for %s in %s\n", m_header.file_name, m_filename);
		return archive_error::archive_file_truncated;
	}
	std::uint32_t const signature = get_u32le(m_buffer.data());
	if (signature != LOCAL_SIGNATURE)
	{
		report_error("unzip: local file header for %s in %s has incorrect signature %04x\n", m_header.file_name, m_filename, signature);
		return archive_error::bad_archive_signature;
	}

	// The name and extra lengths come from the local header, because its extra area may differ in
	// size from the one in the central directory. A header at 500 with an 11-byte name and 28
	// extra bytes puts the data at 500 + 30 + 11 + 28 = 569.
	offset = m_header.local_header_offset + LOCAL_LENGTH + get_u16le(m_buffer.data() + 26) + get_u16le(m_buffer.data() + 28);
	return std::error_condition();
}

// Extracts the current entry, so a search must have returned 0 before. The buffer should be
// exactly entry_length bytes: a shorter one is refused here, and for deflated entries a longer one
// ends in decompression_error, since both inflate paths require the output to fill it.
std::error_condition zip_file_reader::decompress(void *buffer, std::size_t length) noexcept
{
	if (length < m_header.uncompressed_length)
	{
		report_error("unzip: buffer too small to decompress %s from %s\n", m_header.file_name, m_filename);
		return archive_error::buffer_too_small;
	}
	// This file holds one segment of the archive, and offsets of an entry in another segment would
	// point at unrelated bytes here.
	if (m_header.start_disk_number != m_ecd_disk_number)
	{
		report_error("unzip: %s does not reside in segment %s\n", m_header.file_name, m_filename);
		return archive_error::unsupported_features;
	}

	std::uint64_t offset = 0;
	std::error_condition const err = compressed_data_offset(offset);
	if (err)
		return err;

	switch (m_header.compression)
	{
	case 0: return read_stored(offset, buffer, length);
	case 8: return inflate_data(offset, buffer, length);
	case 14: return decode_lzma(offset, buffer, length);
	default:
		report_error("unzip: %s in %s uses unsupported compression method %u\n", m_header.file_name, m_filename, unsigned(m_header.compression));
		return archive_error::unsupported_features;
	}
}

std::error_condition zip_file_reader::read_stored(std::uint64_t offset, void *buffer, std::size_t length) noexcept
{
	// stored data is exactly as long as it claims to be, and the copy never
	// runs past the caller's buffer
	if ((m_header.uncompressed_length > m_header.compressed_length) || (m_header.compressed_length > length))
	{
		report_error("unzip: %s in %s has inconsistent stored length\n", m_header.file_name, m_filename);
		return archive_error::archive_file_corrupt;
	}

	std::uint64_t remaining = m_header.compressed_length;
	std::uint8_t *destination = static_cast<std::uint8_t *>(buffer);
	while (remaining)
	{
		// Reads at most 1 GiB at a time. Unlike the compressed paths, this loop treats any short
		// read as the end of the file.
		std::size_t const chunk = std::size_t(std::min<std::uint64_t>(remaining, 0x40000000U));
		std::size_t read_length = 0;
		std::error_condition const err = m_file->read_at_offset(offset, destination, chunk, read_length);
		if (err)
		{
			report_error("unzip: error reading %s from %s (%s:%d %s)\n", m_header.file_name, m_filename, category(err), err.value(), err.message());
			return err;
		}
		if (read_length != chunk)
		{
			report_error("unzip: unexpectedly reached end-of-file while reading %s from %s\n", m_header.file_name, m_filename);
			return archive_error::archive_file_truncated;
		}
		offset += chunk;
		destination += chunk;
		remaining -= chunk;
	}
	return std::error_condition();
}

// Checks the claimed sizes, then picks between two decoders that accept the same data:
// inflate_whole for compressed sizes up to the limit, or the zlib loop below, which needs no more
// than m_buffer for its input.
std::error_condition zip_file_reader::inflate_data(std::uint64_t offset, void *buffer, std::size_t length) noexcept
{
	// deflate cannot expand data by more than 1,032 times; a claim beyond
	// that is refused before anything is read
	if (m_header.uncompressed_length > (m_header.compressed_length * 1032))
	{
		report_error("unzip: %s in %s claims an impossible expansion\n", m_header.file_name, m_filename);
		return archive_error::archive_file_corrupt;
	}
	// zlib counts output space in a uInt, so a larger length would be cut short when stored in
	// avail_out. The test stands before the choice of decoder and thus holds for both.
	if (length > std::numeric_limits<uInt>::max())
	{
		report_error("unzip: %s in %s is too large to inflate\n", m_header.file_name, m_filename);
		return archive_error::unsupported_features;
	}

	// entries of a sensible size are read whole and inflated in one pass by
	// libdeflate, which is several times faster than zlib's stream; larger
	// ones stream through zlib in pieces
	if (m_header.compressed_length <= whole_inflate_limit.load(std::memory_order_relaxed))
		return inflate_whole(offset, buffer, length);

	z_stream stream{ };
	stream.next_out = static_cast<Bytef *>(buffer);
	stream.avail_out = uInt(length);
	// A negative window size selects raw deflate: ZIP entries have no zlib header or checksum
	// around the data.
	int zerr = inflateInit2(&stream, -MAX_WBITS);
	if (zerr != Z_OK)
	{
		report_error("unzip: error allocating zlib stream to inflate %s from %s (%d)\n", m_header.file_name, m_filename, zerr);
		return zlib_condition(zerr);
	}

	std::uint64_t remaining = m_header.compressed_length;
	// The whole output buffer is on offer from the start, so before the stream's end inflate
	// leaves input unread only when that buffer is full. That is what allows next_in to go back to
	// the start of m_buffer on each turn. Once the buffer is full with more to come, the next call
	// makes no progress and its result ends the loop as an error.
	while (true)
	{
		std::size_t read_length = 0;
		std::size_t const chunk = std::size_t(std::min<std::uint64_t>(remaining, DECOMPRESS_BUFSIZE));
		// The chunk is empty only for an entry without compressed data; inflate then gets just the
		// trailing byte.
		if (chunk)
		{
			std::error_condition const err = m_file->read_at_offset(offset, m_buffer.data(), chunk, read_length);
			if (err)
			{
				inflateEnd(&stream);
				report_error("unzip: error reading compressed data for %s in %s (%s:%d %s)\n", m_header.file_name, m_filename, category(err), err.value(), err.message());
				return err;
			}
			// A partial read is fine, because the counters below advance by what arrived; a read
			// of nothing would repeat forever.
			if (!read_length)
			{
				inflateEnd(&stream);
				report_error("unzip: unexpectedly reached end-of-file while reading compressed data for %s in %s\n", m_header.file_name, m_filename);
				return archive_error::archive_file_truncated;
			}
		}
		offset += read_length;
		remaining -= read_length;

		// raw inflate is offered one trailing byte after the data
		stream.next_in = m_buffer.data();
		stream.avail_in = uInt(read_length);
		if (!remaining)
		{
			// After a full chunk this writes index 16384, the last of the array's 16385 bytes.
			m_buffer[read_length] = 0;
			++stream.avail_in;
		}

		zerr = inflate(&stream, Z_NO_FLUSH);
		if (zerr == Z_STREAM_END)
			break;
		if (zerr != Z_OK)
		{
			inflateEnd(&stream);
			report_error("unzip: error inflating %s from %s (%d)\n", m_header.file_name, m_filename, zerr);
			return zlib_condition(zerr);
		}
		if (!remaining)
		{
			// the data ran out before the stream ended
			inflateEnd(&stream);
			report_error("unzip: inflation of %s from %s doesn't appear to have completed correctly\n", m_header.file_name, m_filename);
			return archive_error::decompression_error;
		}
	}

	zerr = inflateEnd(&stream);
	if (zerr != Z_OK)
	{
		report_error("unzip: error finishing inflation of %s from %s (%d)\n", m_header.file_name, m_filename, zerr);
		return zlib_condition(zerr);
	}

	// A stream may end properly and still not fit the header: compressed bytes not yet read, or
	// output space still free, mean that the sizes and the data disagree.
	if (remaining || stream.avail_out)
	{
		report_error("unzip: inflation of %s from %s doesn't appear to have completed correctly\n", m_header.file_name, m_filename);
		return archive_error::decompression_error;
	}
	return std::error_condition();
}

// Holds the entry's compressed data in memory beside the output, which is why inflate_data limits
// its size. The length checks made there apply here too, so this should not be called around them.
std::error_condition zip_file_reader::inflate_whole(std::uint64_t offset, void *buffer, std::size_t length) noexcept
{
	std::vector<std::uint8_t> compressed;
	try
	{
		compressed.resize(std::size_t(m_header.compressed_length));
	}
	catch (std::bad_alloc const &)
	{
		report_error("unzip: error allocating memory to inflate %s from %s\n", m_header.file_name, m_filename);
		return std::errc::not_enough_memory;
	}

	std::size_t read_length = 0;
	std::error_condition const err = m_file->read_at_offset(offset, compressed.data(), compressed.size(), read_length);
	if (err)
	{
		report_error("unzip: error reading compressed data for %s in %s (%s:%d %s)\n", m_header.file_name, m_filename, category(err), err.value(), err.message());
		return err;
	}
	if (read_length != compressed.size())
	{
		report_error("unzip: unexpectedly reached end-of-file while reading compressed data for %s in %s\n", m_header.file_name, m_filename);
		return archive_error::archive_file_truncated;
	}

	// The smart pointer frees the decompressor on each return below. Its deleter is not called for
	// null, so the failed allocation needs no special care.
	std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor *)> const inflater(libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
	if (!inflater)
	{
		report_error("unzip: error allocating zlib stream to inflate %s from %s (%d)\n", m_header.file_name, m_filename, Z_MEM_ERROR);
		return std::errc::not_enough_memory;
	}
	// Passing a place for the count makes libdeflate accept output shorter than the buffer as a
	// success. The comparison with length below is then what catches a short stream.
	std::size_t produced = 0;
	libdeflate_result const result = libdeflate_deflate_decompress(inflater.get(), compressed.data(), compressed.size(), buffer, length, &produced);
	if (result == LIBDEFLATE_BAD_DATA)
	{
		// reported with zlib's number for damaged data, as the stream path does
		report_error("unzip: error inflating %s from %s (%d)\n", m_header.file_name, m_filename, Z_DATA_ERROR);
		return archive_error::decompression_error;
	}
	if (result != LIBDEFLATE_SUCCESS || produced != length)
	{
		// the stream ended short of the buffer, or wanted to write past it
		report_error("unzip: inflation of %s from %s doesn't appear to have completed correctly\n", m_header.file_name, m_filename);
		return archive_error::decompression_error;
	}
	return std::error_condition();
}

// LZMA data in a ZIP entry starts with a 4-byte header, of which the last 2 bytes give the size of
// the decoder properties that follow. Those set up a raw decoder, which is then fed in pieces
// through m_buffer until the entry's length has been produced.
std::error_condition zip_file_reader::decode_lzma(std::uint64_t offset, void *buffer, std::size_t length) noexcept
{
	// Besides catching an incomplete header, this keeps the later compressed_length - 4 from
	// wrapping to a huge number.
	if (m_header.compressed_length < 4)
	{
		report_error("unzip:compressed data for %s in %s is too small to hold LZMA properties header\n", m_header.file_name, m_filename);
		return archive_error::decompression_error;
	}

	std::size_t read_length = 0;
	std::error_condition err = m_file->read_at_offset(offset, m_buffer.data(), 4, read_length);
	if (err)
	{
		report_error("unzip: error reading LZMA properties header for %s in %s (%s:%d %s)\n", m_header.file_name, m_filename, category(err), err.value(), err.message());
		return err;
	}
	if (read_length != 4)
	{
		report_error("unzip: unexpectedly reached end-of-file while reading LZMA properties header for %s in %s\n", m_header.file_name, m_filename);
		return archive_error::archive_file_truncated;
	}
	offset += 4;
	std::uint16_t const propsize = get_u16le(m_buffer.data() + 2);
	// The size field can say up to 65535, but the properties are read into m_buffer, so they must
	// fit there.
	if (propsize > DECOMPRESS_BUFSIZE)
	{
		report_error("unzip: %s in %s has excessively large LZMA properties\n", m_header.file_name, m_filename);
		return archive_error::unsupported_features;
	}
	if (propsize > (m_header.compressed_length - 4))
	{
		report_error("unzip:compressed data for %s in %s is too small to hold LZMA properties\n", m_header.file_name, m_filename);
		return archive_error::decompression_error;
	}

	err = m_file->read_at_offset(offset, m_buffer.data(), propsize, read_length);
	if (err)
	{
		report_error("unzip: error reading LZMA properties for %s in %s (%s:%d %s)\n", m_header.file_name, m_filename, category(err), err.value(), err.message());
		return err;
	}
	if (read_length != propsize)
	{
		report_error("unzip: unexpectedly reached end-of-file while reading LZMA properties for %s in %s\n", m_header.file_name, m_filename);
		return archive_error::archive_file_truncated;
	}
	offset += propsize;

	lzma_filter filters[2];
	filters[0].id = LZMA_FILTER_LZMA1;
	filters[0].options = nullptr;
	// liblzma takes a list of filters and finds its end by this id.
	filters[1].id = LZMA_VLI_UNKNOWN;
	filters[1].options = nullptr;
	lzma_ret ret = lzma_properties_decode(&filters[0], nullptr, m_buffer.data(), propsize);
	if (ret != LZMA_OK)
	{
		if (ret == LZMA_MEM_ERROR)
		{
			report_error("unzip: memory error allocating LZMA decoder to decompress %s from %s\n", m_header.file_name, m_filename);
			return std::errc::not_enough_memory;
		}
		report_error("unzip: LZMA decoder does not support properties for %s in %s\n", m_header.file_name, m_filename);
		return archive_error::unsupported_features;
	}

	lzma_stream stream = LZMA_STREAM_INIT;
	ret = lzma_raw_decoder(&stream, filters);
	// lzma_properties_decode allocated the options with malloc, as no allocator was given. The
	// decoder has no use for them after its setup, so they are freed here once, for success and
	// failure alike.
	std::free(filters[0].options);
	if (ret != LZMA_OK)
	{
		lzma_end(&stream);
		if (ret == LZMA_MEM_ERROR)
		{
			report_error("unzip: memory error allocating LZMA decoder to decompress %s from %s\n", m_header.file_name, m_filename);
			return std::errc::not_enough_memory;
		}
		report_error("unzip: LZMA decoder does not support properties for %s in %s\n", m_header.file_name, m_filename);
		return archive_error::unsupported_features;
	}

	// the output is exactly the entry's length; an end marker may or may
	// not follow the data
	stream.next_out = static_cast<std::uint8_t *>(buffer);
	// Uses the entry's length and not the buffer's, so a longer buffer is accepted here and its
	// tail stays untouched.
	stream.avail_out = std::size_t(m_header.uncompressed_length);
	// Both subtractions are covered by the checks above. An entry of 1000 compressed bytes with 5
	// bytes of properties leaves 991 for the decoder.
	std::uint64_t remaining = m_header.compressed_length - 4 - propsize;
	bool ended = false;
	// Stops once the output is full, without looking for an end marker. An entry of length 0 skips
	// the loop and succeeds. New input is read only when the last piece is used up, since the
	// decoder may leave some of it unread.
	while (!ended && stream.avail_out)
	{
		if (!stream.avail_in)
		{
			if (!remaining)
				break;
			std::size_t const chunk = std::size_t(std::min<std::uint64_t>(remaining, DECOMPRESS_BUFSIZE));
			err = m_file->read_at_offset(offset, m_buffer.data(), chunk, read_length);
			if (err || !read_length)
			{
				lzma_end(&stream);
				if (err)
				{
					report_error("unzip: error reading compressed data for %s in %s (%s:%d %s)\n", m_header.file_name, m_filename, category(err), err.value(), err.message());
					return err;
				}
				report_error("unzip: unexpectedly reached end-of-file while reading compressed data for %s in %s\n", m_header.file_name, m_filename);
				return archive_error::archive_file_truncated;
			}
			offset += read_length;
			remaining -= read_length;
			stream.next_in = m_buffer.data();
			stream.avail_in = read_length;
		}
		ret = lzma_code(&stream, LZMA_RUN);
		if (ret == LZMA_STREAM_END)
			ended = true;
		else if (ret != LZMA_OK)
		{
			lzma_end(&stream);
			report_error("unzip: error decoding LZMA data for %s in %s (%d)\n", m_header.file_name, m_filename, int(ret));
			return (ret == LZMA_MEM_ERROR) ? std::error_condition(std::errc::not_enough_memory) : std::error_condition(archive_error::decompression_error);
		}
	}
	// Space left over means that the data or the stream ended early, whichever way the loop was
	// left.
	std::size_t const missing = stream.avail_out;
	lzma_end(&stream);
	if (missing)
	{
		report_error("unzip: LZMA decoding of %s from %s doesn't appear to have completed correctly\n", m_header.file_name, m_filename);
		return archive_error::decompression_error;
	}
	return std::error_condition();
}


//**************************************************************************
//  CACHE
//**************************************************************************

void zip_file_reader::close_to_cache(ptr &&reader) noexcept
{
	// The wrapper's destructor may pass an empty pointer, as when its reader was moved away.
	if (!reader)
		return;
	// A stream cannot be opened again from a name, so its reader has no use in the cache and goes
	// together with the stream.
	if (reader->m_filename.empty())
	{
		reader.reset();
		return;
	}

	osd_print_verbose("unzip: closing archive file %s and sending to cache\n", reader->m_filename);
	// Releases the host file but keeps the directory, so cached archives hold no open files. It
	// happens before the lock is taken, so other threads do not wait for the close.
	reader->m_file.reset();

	std::lock_guard<std::mutex> const lock(s_cache.mutex);
	// Looks for the first free slot, which may be a gap left by find_cached. If there is none, the
	// last slot, holding the reader closed longest ago, is emptied.
	std::size_t slot = 0;
	while ((slot < zip_reader_cache::SIZE) && s_cache.slots[slot])
		++slot;
	if (slot == zip_reader_cache::SIZE)
	{
		slot = zip_reader_cache::SIZE - 1;
		osd_print_verbose("unzip: removing %s from cache to make space\n", s_cache.slots[slot]->m_filename);
		s_cache.slots[slot].reset();
	}
	// Shifts the readers before the free slot back by one to open slot 0 for the newest. With slot
	// 2 free, 1 moves to 2 and 0 to 1, while slots 3 to 7 stay where they are.
	for ( ; slot > 0; --slot)
		s_cache.slots[slot] = std::move(s_cache.slots[slot - 1]);
	s_cache.slots[0] = std::move(reader);
}

// Takes a reader out of the cache, or returns null. The name must match exactly, unlike entry
// names, so another spelling of the same path is a miss. If two readers of one path were closed,
// the newer one is found first.
zip_file_reader::ptr zip_file_reader::find_cached(std::string_view filename) noexcept
{
	std::lock_guard<std::mutex> const lock(s_cache.mutex);
	for (ptr &slot : s_cache.slots)
	{
		if (slot && (slot->m_filename == filename))
		{
			osd_print_verbose("unzip: found %s in cache\n", std::string(filename));
			// Moving out of the slot leaves it null, so the reader has a single owner and a second
			// open of this path cannot get it too.
			return std::move(slot);
		}
	}
	return nullptr;
}

void zip_file_reader::clear_cache() noexcept
{
	std::lock_guard<std::mutex> const lock(s_cache.mutex);
	for (ptr &slot : s_cache.slots)
		slot.reset();
}


//**************************************************************************
//  ARCHIVE WRAPPER
//**************************************************************************

class zip_file_wrapper : public archive_file
{
public:
	explicit zip_file_wrapper(zip_file_reader::ptr &&reader) noexcept : m_reader(std::move(reader)) { }
	// The one way back into the cache for an archive in use: closing is simply destroying the
	// wrapper.
	~zip_file_wrapper() override { zip_file_reader::close_to_cache(std::move(m_reader)); }

	// Goes to the first entry and reads it, returning 0, or -1 for an empty archive. Start a
	// listing with this and not with next_entry, because a reader from the cache still stands
	// where its last user left it.
	int rewind_entries() override
	{
		m_reader->rewind();
		return m_reader->search(0, std::string_view(), false, false, false);
	}
	int next_entry() override { return m_reader->search(0, std::string_view(), false, false, false); }
	// The three find calls begin at the first record whatever the position was, so they return the
	// first match and change where next_entry continues.
	int find_by_crc_and_name(std::uint32_t crc, std::string_view name, bool partial_path) override
	{
		m_reader->rewind();
		return m_reader->search(crc, name, true, true, partial_path);
	}
	int find_by_name(std::string_view name, bool partial_path) override
	{
		m_reader->rewind();
		return m_reader->search(0, name, false, true, partial_path);
	}
	int find_by_crc(std::uint32_t crc) override
	{
		m_reader->rewind();
		return m_reader->search(crc, std::string_view(), true, false, false);
	}

	bool entry_is_directory() const override { return m_reader->header().is_directory; }
	std::string const &entry_name() const override { return m_reader->header().file_name; }
	std::uint64_t entry_length() const override { return m_reader->header().uncompressed_length; }
	bool entry_length_possible() const override { return m_reader->length_possible(); }
	std::chrono::system_clock::time_point entry_modified_time() override { return m_reader->modified_time(); }
	std::uint32_t entry_crc() const override { return m_reader->header().crc; }

	std::error_condition extract_entry(void *buffer, std::size_t length) override { return m_reader->decompress(buffer, length); }

private:
	zip_file_reader::ptr m_reader;
};

} // anonymous namespace


std::error_category const &archive_error_category() noexcept
{
	return s_archive_category;
}

void clear_7z_cache() noexcept;

// Hands out a cached reader for the path if there is one, with the directory it read when first
// opened, and otherwise builds and initializes a new one. On failure result is left null.
std::error_condition open_zip_path(std::string_view path, archive_file::ptr &result) noexcept
{
	result.reset();

	zip_file_reader::ptr reader = zip_file_reader::find_cached(path);
	if (!reader)
	{
		try
		{
			reader = std::make_unique<zip_file_reader>(path);
		}
		catch (...)
		{
			return std::errc::not_enough_memory;
		}
		std::error_condition const err = reader->initialize();
		if (err)
			return err;
	}

	// The reader is moved only inside the wrapper's constructor, which does not run when the
	// allocation fails. It is therefore still held here and can go to the cache below instead of
	// being lost.
	result.reset(new (std::nothrow) zip_file_wrapper(std::move(reader)));
	if (!result)
	{
		zip_file_reader::close_to_cache(std::move(reader));
		return std::errc::not_enough_memory;
	}
	return std::error_condition();
}

// Like open_zip_path but without the cache on either side. The stream is taken over once the
// reader exists: if that allocation fails it stays with the caller, and after any later failure it
// is destroyed along with the reader.
std::error_condition open_zip_stream(std::unique_ptr<random_read> &&stream, archive_file::ptr &result) noexcept
{
	result.reset();

	zip_file_reader::ptr reader;
	try
	{
		reader = std::make_unique<zip_file_reader>(std::string_view());
	}
	catch (...)
	{
		return std::errc::not_enough_memory;
	}
	reader->set_stream(std::move(stream));
	std::error_condition const err = reader->initialize();
	if (err)
		return err;

	result.reset(new (std::nothrow) zip_file_wrapper(std::move(reader)));
	if (!result)
		return std::errc::not_enough_memory;
	return std::error_condition();
}

// Returns the previous limit so that a caller can restore it. A limit of 0 sends deflated entries
// with any compressed data through zlib's stream. The change applies to all readers from their
// next extraction on.
std::uint64_t set_whole_inflate_limit(std::uint64_t limit) noexcept
{
	return whole_inflate_limit.exchange(limit);
}

// Empties the 7-Zip cache as well, so one call covers both formats. ZIP archives still open are
// not affected, as their readers are outside the slots, and they enter the cache when closed.
void clear_zip_cache() noexcept
{
	zip_file_reader::clear_cache();
	clear_7z_cache();
}

} // namespace util
