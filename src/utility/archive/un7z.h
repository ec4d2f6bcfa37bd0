// The 7-Zip reader behind util::archive_file: one open archive with its
// database, its current entry, the bridge through which the database code
// reads the host file, and the solid block it decoded last.  Readers of
// closed archives wait in a cache of 8, kept apart from the ZIP cache.
#pragma once

#include "sevenzip_db.h"
#include "unzip.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace util {

class m7z_file_impl : public sevenzip::seek_in_stream
{
public:
	using ptr = std::unique_ptr<m7z_file_impl>;

	explicit m7z_file_impl(std::string_view filename);
	virtual ~m7z_file_impl();
	virtual std::chrono::system_clock::time_point entry_modified_time() const noexcept { return m_curr_modified; }

	static void close_to_cache(ptr &&impl) noexcept;
	static ptr find_cached(std::string_view filename) noexcept;
	static void clear_cache() noexcept;

	// an archive over a stream it then owns, for archives not on disk
	void set_stream(std::unique_ptr<random_read> &&stream) noexcept { m_file = std::move(stream); }
	std::error_condition initialize() noexcept;

	// the first entry from start on that passes the filters; -1 when none
	int search(int start, std::uint32_t crc, std::string_view name, bool matchcrc, bool matchname, bool partialpath) noexcept;
	std::error_condition decompress(void *buffer, std::size_t length) noexcept;

	int current_index() const noexcept { return m_curr_file_idx; }
	bool current_is_directory() const noexcept { return m_curr_is_dir; }
	std::string const &current_name() const noexcept { return m_curr_name; }
	std::uint64_t current_length() const noexcept { return m_curr_length; }
	std::uint32_t current_crc() const noexcept { return m_curr_crc; }
	bool current_length_possible() const noexcept;
	std::string const &filename() const noexcept { return m_filename; }

	// the bridge the database code reads through
	int stream_read(void *buffer, std::size_t &size) noexcept override;
	int stream_seek(std::int64_t &offset, int origin) noexcept override;

private:
	std::error_condition open_file(bool reopen) noexcept;
	void set_entry_name(std::uint32_t index) noexcept;
	void set_entry_time() noexcept;

	std::string m_filename;

	int m_curr_file_idx = -1;
	bool m_curr_is_dir = false;
	std::string m_curr_name;
	std::uint64_t m_curr_length = 0;
	std::chrono::system_clock::time_point m_curr_modified;
	std::uint32_t m_curr_crc = 0;

	std::vector<char16_t> m_utf16_buf;
	std::vector<char32_t> m_uchar_buf;
	std::vector<char> m_utf8_buf;

	std::unique_ptr<random_read> m_file;
	std::uint64_t m_position = 0;
	std::uint64_t m_length = 0;

	sevenzip::look_to_read m_look_stream;
	sevenzip::archive_database m_db;
	bool m_db_initialized = false;

	sevenzip::extract_cache m_extract;
};

// A 7-Zip archive over an open stream, which the archive then owns; such an
// archive never enters the cache.
std::error_condition open_7z_stream(std::unique_ptr<random_read> &&stream, archive_file::ptr &result) noexcept;

} // namespace util
