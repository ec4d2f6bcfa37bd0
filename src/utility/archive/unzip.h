// Archives: one interface over ZIP and 7-Zip files, the error category both
// readers share, and the openers with their cache of recently closed ZIP
// archives.
#pragma once

#include "ioprocs.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace util {

class archive_file
{
public:
	using ptr = std::unique_ptr<archive_file>;

	virtual ~archive_file();

	// Positioning: a non-negative result means the current entry is set; the
	// finders search from the first entry.
	virtual int rewind_entries() = 0;
	virtual int next_entry() = 0;
	// names compare ignoring letter case; with partial_path the name may be
	// the part of an entry's path after a '/'
	virtual int find_by_crc_and_name(std::uint32_t crc, std::string_view name, bool partial_path) = 0;
	virtual int find_by_name(std::string_view name, bool partial_path) = 0;
	virtual int find_by_crc(std::uint32_t crc) = 0;

	// the current entry
	virtual bool entry_is_directory() const = 0;
	virtual std::string const &entry_name() const = 0;
	virtual std::uint64_t entry_length() const = 0;
	// whether the archive could hold an entry of that length: its data lies
	// within the archive and its method could expand the data that far.  A
	// buffer is sized from the length only when it is possible.
	virtual bool entry_length_possible() const = 0;
	virtual std::chrono::system_clock::time_point entry_modified_time() = 0;
	virtual std::uint32_t entry_crc() const = 0;

	// decompresses the current entry into a buffer of at least its length
	virtual std::error_condition extract_entry(void *buffer, std::size_t length) = 0;
};

enum class archive_error : int
{
	none = 0,
	bad_archive_signature,
	decompression_error,
	archive_file_truncated,
	archive_file_corrupt,
	unsupported_features,
	buffer_too_small
};

std::error_category const &archive_error_category() noexcept;
inline std::error_condition make_error_condition(archive_error err) noexcept { return std::error_condition(int(err), archive_error_category()); }

// Opens a ZIP archive by host path, taking a recently closed one from the
// cache when the same path was opened before.  The result is emptied first
// and stays empty on failure.
std::error_condition open_zip_path(std::string_view path, archive_file::ptr &result) noexcept;

// Opens a ZIP archive over an open stream, which the archive then owns; such
// an archive never enters the cache.
std::error_condition open_zip_stream(std::unique_ptr<random_read> &&stream, archive_file::ptr &result) noexcept;

// Opens a 7-Zip archive by host path.
std::error_condition open_7z_path(std::string_view path, archive_file::ptr &result) noexcept;

// Closes every cached archive.
void clear_zip_cache() noexcept;

// Deflated ZIP entries whose compressed data is at most this many bytes are
// read whole and inflated in one pass; larger ones stream through zlib.
// Returns the previous limit; tests lower it to reach the streaming path.
std::uint64_t set_whole_inflate_limit(std::uint64_t limit) noexcept;

} // namespace util

namespace std {
template <> struct is_error_condition_enum<util::archive_error> : public std::true_type { };
} // namespace std
