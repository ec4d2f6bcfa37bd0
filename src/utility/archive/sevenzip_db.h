// 7-Zip archives below the archive interface: the input stream the reader
// offers, the archive database (signature header, encoded headers, folders
// with their coders, substreams and the file list) and the extraction of one
// file through the decoded folder that holds it.
//
// Results are the small integer codes of the 7z format's reference library,
// which the reader's messages print and maps to conditions: 0 success, 2 out
// of memory, 4 unsupported feature, 6 input ended early, 8 read failure, and
// the other codes for damaged data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace util::sevenzip {

enum : int
{
	SZ_OK = 0,
	SZ_ERROR_DATA = 1,
	SZ_ERROR_MEM = 2,
	SZ_ERROR_CRC = 3,
	SZ_ERROR_UNSUPPORTED = 4,
	SZ_ERROR_PARAM = 5,
	SZ_ERROR_INPUT_EOF = 6,
	SZ_ERROR_READ = 8,
	SZ_ERROR_ARCHIVE = 16,
	SZ_ERROR_NO_ARCHIVE = 17
};

// The stream an archive is read from: a read of up to size bytes that sets
// size to the bytes read (0 at the end), and a seek that takes an offset
// from the start (0), the position (1) or the end (2) and gives back the new
// position.
class seek_in_stream
{
public:
	virtual int stream_read(void *buffer, std::size_t &size) noexcept = 0;
	virtual int stream_seek(std::int64_t &offset, int origin) noexcept = 0;

protected:
	~seek_in_stream() = default;
};

// Reading through a 16 KiB buffer in front of a seek_in_stream; large reads
// go straight to the destination.
class look_to_read
{
public:
	static constexpr std::size_t BUFFER_SIZE = 1 << 14;

	explicit look_to_read(seek_in_stream &stream) noexcept : m_stream(stream) { }

	void reset() noexcept { m_pos = m_size = 0; }
	int seek(std::uint64_t position) noexcept;
	int length(std::uint64_t &length) noexcept;
	// exactly size bytes, or SZ_ERROR_INPUT_EOF when the stream ends first
	int read_exact(void *buffer, std::size_t size) noexcept;

private:
	seek_in_stream &m_stream;
	std::size_t m_pos = 0;
	std::size_t m_size = 0;
	std::uint8_t m_buffer[BUFFER_SIZE];
};

struct coder_info
{
	std::uint64_t method = 0;
	std::uint32_t num_in_streams = 1;   // the packed side
	std::uint32_t num_out_streams = 1;  // the unpacked side
	std::uint32_t first_in_stream = 0;
	std::uint32_t first_out_stream = 0;
	std::vector<std::uint8_t> properties;
};

struct folder_info
{
	std::vector<coder_info> coders;
	std::vector<std::uint32_t> in_binding;     // per in stream: the out stream feeding it, or UNBOUND
	std::vector<std::uint32_t> out_bound;      // per out stream: whether an in stream takes it
	std::vector<std::uint32_t> packed_streams; // in streams fed from the archive, in pack order
	std::vector<std::uint64_t> unpack_sizes;   // per out stream
	std::uint32_t main_out_stream = 0;
	std::uint32_t first_pack_stream = 0;
	std::uint32_t num_unpack_streams = 1;      // the files it holds
	bool crc_defined = false;
	std::uint32_t crc = 0;

	static constexpr std::uint32_t UNBOUND = ~std::uint32_t(0);

	std::uint64_t unpack_size() const noexcept { return unpack_sizes[main_out_stream]; }
};

// A buffer the decoders fill, allocated with malloc; it moves from coder to
// coder without copying.
class byte_buffer
{
public:
	byte_buffer() noexcept = default;
	byte_buffer(byte_buffer &&that) noexcept;
	byte_buffer &operator=(byte_buffer &&that) noexcept;
	~byte_buffer();

	std::uint8_t *data() noexcept { return m_data; }
	std::uint8_t const *data() const noexcept { return m_data; }
	std::size_t size() const noexcept { return m_size; }
	std::size_t capacity() const noexcept { return m_capacity; }
	void clear() noexcept;
	bool reserve(std::size_t capacity) noexcept;
	void set_size(std::size_t size) noexcept { m_size = size; }

private:
	std::uint8_t *m_data = nullptr;
	std::size_t m_size = 0;
	std::size_t m_capacity = 0;
};

// What an extraction keeps between calls: the folder decoded last and its
// output, so that the next file of a solid folder is a copy.
struct extract_cache
{
	std::uint32_t block_index = 0;
	byte_buffer buffer;
	bool valid = false;
};

class archive_database
{
public:
	static constexpr std::uint32_t NO_FOLDER = ~std::uint32_t(0);
	// encoded headers nest no deeper than this
	static constexpr int MAX_HEADER_DEPTH = 4;

	int open(look_to_read &in) noexcept;
	void free() noexcept;

	std::uint32_t num_files() const noexcept { return m_num_files; }
	bool is_dir(std::uint32_t index) const noexcept { return m_is_dir[index]; }
	bool crc_defined(std::uint32_t index) const noexcept { return m_crc_defined[index]; }
	std::uint32_t crc(std::uint32_t index) const noexcept { return m_crcs[index]; }
	std::uint64_t unpack_position(std::uint32_t index) const noexcept { return m_unpack_positions[index]; }
	bool has_mtimes() const noexcept { return !m_mtime_defined.empty(); }
	bool mtime_defined(std::uint32_t index) const noexcept { return m_mtime_defined[index]; }
	std::uint64_t mtime(std::uint32_t index) const noexcept { return m_mtimes[index]; }
	std::uint32_t folder_of(std::uint32_t index) const noexcept { return m_file_folder[index]; }

	// the UTF-16 name with its terminating zero; returns the length in units
	// including the zero, and copies when dest is not null
	std::size_t file_name_utf16(std::uint32_t index, char16_t *dest) const noexcept;

	// Decodes the folder of a file unless the cache holds it, and gives the
	// file's place in the cached output.  Folder and file CRCs are checked
	// where stored.
	int extract(look_to_read &in, std::uint32_t index, extract_cache &cache, std::size_t &offset, std::size_t &processed) const noexcept;

	// whether the file's folder could produce its length from the packed
	// bytes the archive holds
	bool length_possible(std::uint32_t index, std::uint64_t file_length) const noexcept;

private:
	friend class header_parser;

	int read_database(look_to_read &in, std::vector<std::uint8_t> &header, int depth) noexcept;
	int decode_folder(look_to_read &in, std::uint32_t folder, byte_buffer &out) const noexcept;

	std::uint64_t m_data_start = 32;
	std::uint64_t m_file_length = 0;
	std::vector<std::uint64_t> m_pack_sizes;
	std::vector<std::uint64_t> m_pack_positions;  // absolute, in the archive file
	std::vector<folder_info> m_folders;
	std::vector<std::uint64_t> m_substream_sizes;
	std::vector<bool> m_substream_crc_defined;
	std::vector<std::uint32_t> m_substream_crcs;

	std::uint32_t m_num_files = 0;
	std::vector<bool> m_is_dir;
	std::vector<bool> m_crc_defined;
	std::vector<std::uint32_t> m_crcs;
	std::vector<std::uint64_t> m_unpack_positions;   // num_files + 1 running totals
	std::vector<std::uint32_t> m_file_folder;
	std::vector<std::uint64_t> m_file_folder_offset;
	std::vector<bool> m_mtime_defined;
	std::vector<std::uint64_t> m_mtimes;
	std::vector<char16_t> m_names;
	std::vector<std::size_t> m_name_offsets;          // num_files + 1 when names are present
};

} // namespace util::sevenzip
