// The 7z archive database: the signature header at the start of the file,
// the header it points to (possibly encoded, that is packed in a folder of
// its own), and the file list built from the folders, their substreams and
// the file properties.  Every count is checked against the bytes left in the
// header before anything is sized by it.

#include "sevenzip_db.h"

#include "sevenzip_decode.h"

#include "osdlib.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace util::sevenzip {

namespace {

// Turns the bytes of a 7z header into flat per-file tables, then serves files from decoded
// folders. Opening checks the fixed start header, loads the header it points to and hands it to a
// cursor-style parser, which fills pack streams, folders, substreams and files in that order, each
// stage sized and checked by the one before. A packed header is decoded through a temporary
// database and parsed again. Extraction looks a file up in the tables, decodes its whole folder
// into the caller's cache and answers with a range inside that buffer. The tables must be filled
// by a successful open before the lookups are used.
constexpr std::uint8_t SIGNATURE[6] = { '7', 'z', 0xbc, 0xaf, 0x27, 0x1c };
constexpr std::size_t SIGNATURE_HEADER_SIZE = 32;

// property identifiers of the header
enum : std::uint64_t
{
	// Zero closes property lists and sections alike, so read_database can test for the end of the
	// archive properties with a plain !type.
	ID_END = 0x00,
	ID_HEADER = 0x01,
	ID_ARCHIVE_PROPERTIES = 0x02,
	ID_ADDITIONAL_STREAMS_INFO = 0x03,
	ID_MAIN_STREAMS_INFO = 0x04,
	ID_FILES_INFO = 0x05,
	ID_PACK_INFO = 0x06,
	ID_UNPACK_INFO = 0x07,
	ID_SUBSTREAMS_INFO = 0x08,
	ID_SIZE = 0x09,
	ID_CRC = 0x0a,
	ID_FOLDER = 0x0b,
	ID_CODERS_UNPACK_SIZE = 0x0c,
	ID_NUM_UNPACK_STREAM = 0x0d,
	ID_EMPTY_STREAM = 0x0e,
	ID_EMPTY_FILE = 0x0f,
	ID_ANTI = 0x10,
	ID_NAME = 0x11,
	ID_MTIME = 0x14,
	ID_WIN_ATTRIBUTES = 0x15,
	ID_ENCODED_HEADER = 0x17,
	ID_DUMMY = 0x19
};

// a folder holds few coders and streams; 7-Zip itself writes at most four
constexpr std::uint64_t MAX_CODERS = 64;
// Applies to one coder's streams and also to the running totals of a folder. The totals are tested
// after each coder, so they stay far below the 32-bit range.
constexpr std::uint64_t MAX_CODER_STREAMS = 64;

// Assembled byte by byte, so the pointer needs no alignment and the host's byte order does not
// matter. The caller must have made sure that four bytes are there.
std::uint32_t get_u32le(std::uint8_t const *p) noexcept
{
	return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

std::uint64_t get_u64le(std::uint8_t const *p) noexcept
{
	return std::uint64_t(get_u32le(p)) | (std::uint64_t(get_u32le(p + 4)) << 32);
}

// zlib takes the length as uInt, which may be narrower than size_t, so the data goes through in
// pieces of at most 1 GiB with the running CRC carried over. 2.5 GiB takes three calls: 1, 1 and
// 0.5 GiB. With size 0 the result is zlib's starting value, 0.
std::uint32_t crc_of(void const *data, std::size_t size) noexcept
{
	uLong crc = crc32(0, nullptr, 0);
	auto const *bytes = static_cast<Bytef const *>(data);
	while (size)
	{
		uInt const chunk = uInt(std::min<std::size_t>(size, 1U << 30));
		crc = crc32(crc, bytes, chunk);
		bytes += chunk;
		size -= chunk;
	}
	return std::uint32_t(crc);
}

// resizes a vector to a count already checked against the header's bytes
template <typename T>
bool try_resize(std::vector<T> &v, std::uint64_t count, T const &value = T()) noexcept
{
	try
	{
		// assign replaces the whole contents, so nothing from an earlier property of the same kind
		// survives; each element starts out as value.
		v.assign(std::size_t(count), value);
		return true;
	}
	catch (std::bad_alloc const &)
	{
		// The callers are noexcept, so an allocation failure has to become a return value here;
		// they report it as SZ_ERROR_MEM.
		return false;
	}
}

} // anonymous namespace


//**************************************************************************
//  BUFFERS AND INPUT
//**************************************************************************

byte_buffer::byte_buffer(byte_buffer &&that) noexcept : m_data(that.m_data), m_size(that.m_size), m_capacity(that.m_capacity)
{
	// The source gives up its pointer; otherwise both destructors would free the same block.
	that.m_data = nullptr;
	that.m_size = that.m_capacity = 0;
}

byte_buffer &byte_buffer::operator=(byte_buffer &&that) noexcept
{
	// Without this test a self-move would free the block and then keep pointing to it.
	if (this != &that)
	{
		std::free(m_data);
		m_data = that.m_data;
		m_size = that.m_size;
		m_capacity = that.m_capacity;
		that.m_data = nullptr;
		that.m_size = that.m_capacity = 0;
	}
	return *this;
}

byte_buffer::~byte_buffer()
{
	std::free(m_data);
}

void byte_buffer::clear() noexcept
{
	// Gives the memory back rather than just setting the size to 0, so a later reserve allocates
	// anew and earlier pointers into the buffer are dead.
	std::free(m_data);
	m_data = nullptr;
	m_size = m_capacity = 0;
}

bool byte_buffer::reserve(std::size_t capacity) noexcept
{
	// A capacity of 0 succeeds without allocating, so an empty buffer keeps its null pointer.
	// Callers that need a real block even for no data ask for at least 1 byte.
	if (capacity <= m_capacity)
		return true;
	// When realloc fails the old block stays valid and is still held by m_data, so the buffer is
	// unchanged after a false return. On success the block may have moved, and pointers taken
	// earlier must not be used.
	void *const grown = std::realloc(m_data, capacity);
	if (!grown)
		return false;
	m_data = static_cast<std::uint8_t *>(grown);
	m_capacity = capacity;
	osd_prefer_large_pages(m_data, m_capacity);
	return true;
}

int look_to_read::seek(std::uint64_t position) noexcept
{
	// The buffered bytes belong to the old position. They are dropped even if the seek then fails,
	// so a later read cannot return stale data.
	m_pos = m_size = 0;
	if (position > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
		return SZ_ERROR_INPUT_EOF;
	std::int64_t offset = std::int64_t(position);
	return m_stream.stream_seek(offset, 0);
}

int look_to_read::length(std::uint64_t &length) noexcept
{
	// Finding the length moves the stream to its end, so the buffer is dropped and the caller has
	// to seek before reading; open goes back to 0 straight after.
	m_pos = m_size = 0;
	std::int64_t offset = 0;
	int const res = m_stream.stream_seek(offset, 2);
	if (res != SZ_OK)
		return res;
	length = std::uint64_t(offset);
	return SZ_OK;
}

// Loops until all bytes are delivered, since one stream read may give fewer than asked. Buffered
// bytes go first. A stream that returns nothing while bytes are still wanted is reported as
// SZ_ERROR_INPUT_EOF, with the destination partly written.
int look_to_read::read_exact(void *buffer, std::size_t size) noexcept
{
	auto *dest = static_cast<std::uint8_t *>(buffer);
	while (size)
	{
		if (m_pos < m_size)
		{
			std::size_t const chunk = std::min(size, m_size - m_pos);
			std::memcpy(dest, m_buffer + m_pos, chunk);
			m_pos += chunk;
			dest += chunk;
			size -= chunk;
			continue;
		}
		std::size_t got;
		int res;
		// The buffer is used up at this point. A request at least as large as the buffer goes
		// straight to the destination, which saves a copy; a smaller one refills the buffer, and
		// the next turn of the loop copies from it.
		if (size >= BUFFER_SIZE)
		{
			got = size;
			res = m_stream.stream_read(dest, got);
			dest += got;
			size -= got;
		}
		else
		{
			got = BUFFER_SIZE;
			res = m_stream.stream_read(m_buffer, got);
			m_pos = 0;
			m_size = got;
		}
		if (res != SZ_OK)
			return res;
		if (!got)
			return SZ_ERROR_INPUT_EOF;
	}
	return SZ_OK;
}


//**************************************************************************
//  HEADER PARSER
//**************************************************************************

class header_parser
{
public:
	// The parser only borrows the bytes, so the caller's buffer must outlive it. The read methods
	// check what is left before they advance m_p, so it never passes m_end.
	header_parser(std::uint8_t const *data, std::size_t size) noexcept : m_p(data), m_end(data + size) { }

	std::uint64_t remaining() const noexcept { return std::uint64_t(m_end - m_p); }

	int read_byte(std::uint8_t &value) noexcept
	{
		if (m_p == m_end)
			return SZ_ERROR_ARCHIVE;
		value = *m_p++;
		return SZ_OK;
	}

	// the format's variable-length number: the leading one bits of the
	// first byte count the bytes that follow
	int read_number(std::uint64_t &value) noexcept
	{
		std::uint8_t first;
		if (int const res = read_byte(first))
			return res;
		// Example: the bytes 81 02 (hex). The top bit is set, so 02 is read as the low byte; the
		// next bit is clear, so the rest of the first byte, 1, goes above it, giving 0x102 = 258.
		// A first byte below 0x80 is the value itself, and 0xff means that eight full bytes
		// follow.
		std::uint8_t mask = 0x80;
		value = 0;
		for (int i = 0; i < 8; ++i)
		{
			if (!(first & mask))
			{
				std::uint64_t const high = first & (mask - 1U);
				value |= high << (8 * i);
				return SZ_OK;
			}
			std::uint8_t b;
			if (int const res = read_byte(b))
				return res;
			value |= std::uint64_t(b) << (8 * i);
			mask >>= 1;
		}
		return SZ_OK;
	}

	// a number that counts something held in the header, at least one byte
	// (or bit, with per_byte 8) for each
	int read_count(std::uint64_t &value, std::uint64_t limit, std::uint64_t per_byte = 1) noexcept
	{
		if (int const res = read_number(value))
			return res;
		// Refusing the count here, before any vector is sized by it, ties the memory used to the
		// header's real length. With 10 bytes left, a count of 11 is refused, or one of 81 when
		// per_byte is 8.
		if ((value > limit) || (value > (remaining() * per_byte)))
			return SZ_ERROR_ARCHIVE;
		return SZ_OK;
	}

	int read_u32(std::uint32_t &value) noexcept
	{
		if (remaining() < 4)
			return SZ_ERROR_ARCHIVE;
		value = get_u32le(m_p);
		m_p += 4;
		return SZ_OK;
	}

	int read_u64(std::uint64_t &value) noexcept
	{
		if (remaining() < 8)
			return SZ_ERROR_ARCHIVE;
		value = get_u64le(m_p);
		m_p += 8;
		return SZ_OK;
	}

	int skip(std::uint64_t size) noexcept
	{
		if (size > remaining())
			return SZ_ERROR_ARCHIVE;
		m_p += size;
		return SZ_OK;
	}

	// skips a property's size and data
	int skip_data() noexcept
	{
		std::uint64_t size;
		if (int const res = read_number(size))
			return res;
		return skip(size);
	}

	std::uint8_t const *position() const noexcept { return m_p; }

	// a vector of count bits, most significant first in each byte
	int read_bits(std::uint64_t count, std::vector<bool> &bits) noexcept
	{
		// Rounds up to whole bytes: 10 bits take 2 bytes, and bit 9 is then bit 6 of the second
		// byte. The padding bits of the last byte are passed over unread.
		if (((count + 7) / 8) > remaining())
			return SZ_ERROR_ARCHIVE;
		if (!try_resize(bits, count, false))
			return SZ_ERROR_MEM;
		for (std::uint64_t i = 0; i < count; ++i)
			bits[std::size_t(i)] = (m_p[i >> 3] >> (7 - (i & 7))) & 1;
		m_p += (count + 7) / 8;
		return SZ_OK;
	}

	// a byte saying all are defined, or a bit vector
	int read_defined(std::uint64_t count, std::vector<bool> &bits) noexcept
	{
		std::uint8_t all;
		if (int const res = read_byte(all))
			return res;
		if (all)
			return try_resize(bits, count, true) ? SZ_OK : SZ_ERROR_MEM;
		return read_bits(count, bits);
	}

	int read_digests(std::uint64_t count, std::vector<bool> &defined, std::vector<std::uint32_t> &crcs) noexcept
	{
		// The CRC list holds values only for the entries marked defined, without gaps; the others
		// keep 0 in crcs and must be told apart by the defined vector.
		if (int const res = read_defined(count, defined))
			return res;
		if (!try_resize(crcs, count, std::uint32_t(0)))
			return SZ_ERROR_MEM;
		for (std::uint64_t i = 0; i < count; ++i)
			if (defined[std::size_t(i)])
				if (int const res = read_u32(crcs[std::size_t(i)]))
					return res;
		return SZ_OK;
	}

	int read_pack_info(archive_database &db) noexcept;
	int read_unpack_info(archive_database &db) noexcept;
	int read_folder(folder_info &folder) noexcept;
	int read_substreams_info(archive_database &db) noexcept;
	int read_streams_info(archive_database &db) noexcept;
	int read_files_info(archive_database &db) noexcept;

private:
	std::uint8_t const *m_p;
	std::uint8_t const *m_end;
};

int header_parser::read_pack_info(archive_database &db) noexcept
{
	std::uint64_t pack_pos, count;
	if (int const res = read_number(pack_pos))
		return res;
	if (int const res = read_count(count, std::numeric_limits<std::uint32_t>::max()))
		return res;
	std::uint64_t id;
	if (int const res = read_number(id))
		return res;
	if (id != ID_SIZE)
		return SZ_ERROR_ARCHIVE;
	if (!try_resize(db.m_pack_sizes, count) || !try_resize(db.m_pack_positions, count))
		return SZ_ERROR_MEM;

	// the streams lie one after the other from the start of the data
	if (pack_pos > (std::numeric_limits<std::uint64_t>::max() - db.m_data_start))
		return SZ_ERROR_ARCHIVE;
	// Positions are absolute file offsets. With the data starting at 32, pack_pos 0 and sizes 100
	// and 50, the streams get 32 and 132. Each addition is checked for wrapping beforehand;
	// whether a stream fits in the file is tested only when its folder is decoded.
	std::uint64_t position = db.m_data_start + pack_pos;
	for (std::uint64_t i = 0; i < count; ++i)
	{
		std::uint64_t size;
		if (int const res = read_number(size))
			return res;
		if (size > (std::numeric_limits<std::uint64_t>::max() - position))
			return SZ_ERROR_ARCHIVE;
		db.m_pack_sizes[std::size_t(i)] = size;
		db.m_pack_positions[std::size_t(i)] = position;
		position += size;
	}

	while (true)
	{
		if (int const res = read_number(id))
			return res;
		if (id == ID_END)
			return SZ_OK;
		if (id == ID_CRC)
		{
			std::vector<bool> defined;
			std::vector<std::uint32_t> crcs;
			// The packed streams' CRCs are read just to get past them, because their length
			// depends on the defined bits; the values are then dropped. Checking happens on
			// unpacked data instead.
			if (int const res = read_digests(count, defined, crcs))
				return res;
			continue;
		}
		if (int const res = skip_data())
			return res;
	}
}

// Reads one folder: its coders, the bindings that chain them, and which in streams are fed from
// the file. Two plain coders have two in and two out streams, hence one bind pair and one packed
// stream. In and out streams are numbered across the whole folder, coder after coder.
int header_parser::read_folder(folder_info &folder) noexcept
{
	std::uint64_t num_coders;
	if (int const res = read_count(num_coders, MAX_CODERS))
		return res;
	if (!num_coders)
		return SZ_ERROR_UNSUPPORTED;
	try
	{
		folder.coders.resize(std::size_t(num_coders));
	}
	catch (std::bad_alloc const &)
	{
		return SZ_ERROR_MEM;
	}

	std::uint32_t total_in = 0, total_out = 0;
	for (coder_info &coder : folder.coders)
	{
		std::uint8_t flags;
		if (int const res = read_byte(flags))
			return res;
		// bit 6 is reserved and bit 7 once announced alternative methods
		if (flags & 0xc0)
			return SZ_ERROR_UNSUPPORTED;
		unsigned const id_size = flags & 0x0f;
		if (id_size > 8)
			return SZ_ERROR_UNSUPPORTED;
		if (id_size > remaining())
			return SZ_ERROR_ARCHIVE;
		// The method identifier is stored most significant byte first and has at most 8 bytes, so
		// it fits in 64 bits. A size of 0 leaves method 0.
		coder.method = 0;
		for (unsigned i = 0; i < id_size; ++i)
			coder.method = (coder.method << 8) | m_p[i];
		m_p += id_size;

		if (flags & 0x10)
		{
			std::uint64_t in, out;
			if (int const res = read_number(in))
				return res;
			if (int const res = read_number(out))
				return res;
			if ((in > MAX_CODER_STREAMS) || (out > MAX_CODER_STREAMS))
				return SZ_ERROR_UNSUPPORTED;
			coder.num_in_streams = std::uint32_t(in);
			coder.num_out_streams = std::uint32_t(out);
		}
		else
		{
			coder.num_in_streams = coder.num_out_streams = 1;
		}
		if (flags & 0x20)
		{
			std::uint64_t size;
			if (int const res = read_number(size))
				return res;
			if (size > remaining())
				return SZ_ERROR_ARCHIVE;
			try
			{
				coder.properties.assign(m_p, m_p + size);
			}
			catch (std::bad_alloc const &)
			{
				return SZ_ERROR_MEM;
			}
			m_p += size;
		}
		// The totals before this coder's own streams are added give the folder-wide number of its
		// first stream; bindings and unpack sizes use that numbering.
		coder.first_in_stream = total_in;
		coder.first_out_stream = total_out;
		total_in += coder.num_in_streams;
		total_out += coder.num_out_streams;
		if ((total_in > MAX_CODER_STREAMS) || (total_out > MAX_CODER_STREAMS))
			return SZ_ERROR_UNSUPPORTED;
	}
	if (!total_out)
		return SZ_ERROR_UNSUPPORTED;

	// every out stream but the main one feeds exactly one in stream
	try
	{
		folder.in_binding.assign(total_in, folder_info::UNBOUND);
		folder.out_bound.assign(total_out, 0);
	}
	catch (std::bad_alloc const &)
	{
		return SZ_ERROR_MEM;
	}
	std::uint32_t const num_bind_pairs = total_out - 1;
	for (std::uint32_t i = 0; i < num_bind_pairs; ++i)
	{
		std::uint64_t in, out;
		if (int const res = read_number(in))
			return res;
		if (int const res = read_number(out))
			return res;
		// Each stream may be bound once. As the pairs number one less than the out streams and
		// never repeat one, exactly one out stream stays unbound, and that is the folder's result.
		if ((in >= total_in) || (out >= total_out) || (folder.in_binding[std::size_t(in)] != folder_info::UNBOUND) || folder.out_bound[std::size_t(out)])
			return SZ_ERROR_UNSUPPORTED;
		folder.in_binding[std::size_t(in)] = std::uint32_t(out);
		folder.out_bound[std::size_t(out)] = 1;
	}
	if (total_in < num_bind_pairs)
		return SZ_ERROR_UNSUPPORTED;
	std::uint32_t const num_packed = total_in - num_bind_pairs;
	if (!num_packed)
		return SZ_ERROR_UNSUPPORTED;
	// A single packed stream is not listed in the header: it must be the one in stream left
	// without a binding. With several, the header lists them, and the order matters, since entry i
	// is fed from the folder's pack stream i.
	if (num_packed == 1)
	{
		for (std::uint32_t i = 0; i < total_in; ++i)
			if (folder.in_binding[i] == folder_info::UNBOUND)
			{
				folder.packed_streams.push_back(i);
				break;
			}
	}
	else
	{
		std::vector<bool> taken(total_in, false);
		for (std::uint32_t i = 0; i < num_packed; ++i)
		{
			std::uint64_t in;
			if (int const res = read_number(in))
				return res;
			if ((in >= total_in) || (folder.in_binding[std::size_t(in)] != folder_info::UNBOUND) || taken[std::size_t(in)])
				return SZ_ERROR_UNSUPPORTED;
			taken[std::size_t(in)] = true;
			folder.packed_streams.push_back(std::uint32_t(in));
		}
	}
	if (folder.packed_streams.size() != num_packed)
		return SZ_ERROR_UNSUPPORTED;

	// Finds the one out stream that no bind pair consumed.
	for (std::uint32_t i = 0; i < total_out; ++i)
		if (!folder.out_bound[i])
		{
			folder.main_out_stream = i;
			break;
		}
	return SZ_OK;
}

// Needs the pack info to have been read, because folders claim pack streams from its list. All
// folder descriptions come first, then the unpack sizes of all folders, then optional CRCs.
int header_parser::read_unpack_info(archive_database &db) noexcept
{
	std::uint64_t id;
	if (int const res = read_number(id))
		return res;
	if (id != ID_FOLDER)
		return SZ_ERROR_ARCHIVE;
	std::uint64_t count;
	// a folder takes at least two bytes
	if (int const res = read_count(count, std::numeric_limits<std::uint32_t>::max() - 1))
		return res;
	std::uint8_t external;
	if (int const res = read_byte(external))
		return res;
	if (external)
		return SZ_ERROR_UNSUPPORTED;
	try
	{
		db.m_folders.clear();
		db.m_folders.resize(std::size_t(count));
	}
	catch (std::bad_alloc const &)
	{
		return SZ_ERROR_MEM;
	}

	std::uint64_t next_pack = 0;
	for (folder_info &folder : db.m_folders)
	{
		if (int const res = read_folder(folder))
			return res;
		// Folders use consecutive runs of the pack streams: if the first folder takes 4 and the
		// second 1, they start at 0 and 4. Claiming more streams than were listed is an error.
		folder.first_pack_stream = std::uint32_t(next_pack);
		next_pack += folder.packed_streams.size();
		if (next_pack > db.m_pack_sizes.size())
			return SZ_ERROR_ARCHIVE;
	}

	if (int const res = read_number(id))
		return res;
	if (id != ID_CODERS_UNPACK_SIZE)
		return SZ_ERROR_ARCHIVE;
	for (folder_info &folder : db.m_folders)
	{
		// There is one size for each out stream, including the intermediate ones between coders.
		if (!try_resize(folder.unpack_sizes, folder.out_bound.size()))
			return SZ_ERROR_MEM;
		for (std::uint64_t &size : folder.unpack_sizes)
			if (int const res = read_number(size))
				return res;
	}

	while (true)
	{
		if (int const res = read_number(id))
			return res;
		if (id == ID_END)
			return SZ_OK;
		if (id == ID_CRC)
		{
			std::vector<bool> defined;
			std::vector<std::uint32_t> crcs;
			if (int const res = read_digests(count, defined, crcs))
				return res;
			for (std::size_t i = 0; i < db.m_folders.size(); ++i)
			{
				// read_digests was given the folder count, so both vectors have an entry for each
				// folder.
				db.m_folders[i].crc_defined = defined[i];
				db.m_folders[i].crc = crcs[i];
			}
			continue;
		}
		if (int const res = skip_data())
			return res;
	}
}

int header_parser::read_substreams_info(archive_database &db) noexcept
{
	// One stream per folder holds unless ID_NUM_UNPACK_STREAM overrides it below.
	for (folder_info &folder : db.m_folders)
		folder.num_unpack_streams = 1;

	std::uint64_t id;
	while (true)
	{
		if (int const res = read_number(id))
			return res;
		if (id == ID_NUM_UNPACK_STREAM)
		{
			// every substream beyond a folder's first has its size written
			// below, so together they cannot outnumber the bytes left
			std::uint64_t total_extra = 0;
			for (folder_info &folder : db.m_folders)
			{
				std::uint64_t n;
				if (int const res = read_number(n))
					return res;
				if (n > std::numeric_limits<std::uint32_t>::max())
					return SZ_ERROR_ARCHIVE;
				folder.num_unpack_streams = std::uint32_t(n);
				// A folder may hold no stream at all, and n - 1 would then wrap, so 0 is counted
				// as no extra. The test runs after each folder, which keeps the sum from growing
				// far before it is refused.
				total_extra += n ? (n - 1) : 0;
				if (total_extra > remaining())
					return SZ_ERROR_ARCHIVE;
			}
			continue;
		}
		// These identifiers belong to the steps below, so the loop stops with id still holding the
		// one it met.
		if ((id == ID_CRC) || (id == ID_SIZE) || (id == ID_END))
			break;
		if (int const res = skip_data())
			return res;
	}

	std::uint64_t total = 0;
	for (folder_info const &folder : db.m_folders)
		total += folder.num_unpack_streams;
	if (total > std::numeric_limits<std::uint32_t>::max())
		return SZ_ERROR_ARCHIVE;
	if (!try_resize(db.m_substream_sizes, total) || !try_resize(db.m_substream_crc_defined, total, false) || !try_resize(db.m_substream_crcs, total, std::uint32_t(0)))
		return SZ_ERROR_MEM;

	std::size_t s = 0;
	for (folder_info const &folder : db.m_folders)
	{
		std::uint32_t const n = folder.num_unpack_streams;
		if (!n)
			continue;
		std::uint64_t sum = 0;
		if (id == ID_SIZE)
		{
			for (std::uint32_t i = 1; i < n; ++i)
			{
				std::uint64_t size;
				if (int const res = read_number(size))
					return res;
				// sum never exceeds the folder's unpack size, so the subtraction cannot wrap.
				if (size > (folder.unpack_size() - sum))
					return SZ_ERROR_ARCHIVE;
				db.m_substream_sizes[s++] = size;
				sum += size;
			}
		}
		else if (n > 1)
		{
			return SZ_ERROR_ARCHIVE;
		}
		// The last stream's size is not stored but is whatever the folder has left. A folder of
		// 100 bytes with three streams and stored sizes 40 and 35 gives 25 here; with a single
		// stream it gives the full 100.
		db.m_substream_sizes[s++] = folder.unpack_size() - sum;
	}
	if (id == ID_SIZE)
		if (int const res = read_number(id))
			return res;

	// streams alone in a folder with a stored CRC take the folder's; the
	// digests list the others
	std::uint64_t unknown = 0;
	// Example: a folder with one stream and a CRC, followed by a folder with three streams, leaves
	// 3 digests to read. Counting the first folder as well would put every later digest on the
	// wrong stream.
	for (folder_info const &folder : db.m_folders)
		if ((folder.num_unpack_streams != 1) || !folder.crc_defined)
			unknown += folder.num_unpack_streams;

	bool digests_read = false;
	while (id != ID_END)
	{
		if (id == ID_CRC)
		{
			std::vector<bool> defined;
			std::vector<std::uint32_t> crcs;
			if (int const res = read_digests(unknown, defined, crcs))
				return res;
			// d walks the digests stored here while s walks all substreams; they drift apart at
			// each stream that takes its folder's CRC.
			std::size_t d = 0;
			s = 0;
			for (folder_info const &folder : db.m_folders)
			{
				if ((folder.num_unpack_streams == 1) && folder.crc_defined)
				{
					db.m_substream_crc_defined[s] = true;
					db.m_substream_crcs[s] = folder.crc;
					++s;
					continue;
				}
				for (std::uint32_t i = 0; i < folder.num_unpack_streams; ++i, ++s, ++d)
				{
					db.m_substream_crc_defined[s] = defined[d];
					db.m_substream_crcs[s] = crcs[d];
				}
			}
			digests_read = true;
		}
		else if (int const res = skip_data())
		{
			return res;
		}
		if (int const res = read_number(id))
			return res;
	}

	// Without a digest list, the streams that are alone in their folder still get the folder's
	// CRC. The others stay marked as having none.
	if (!digests_read)
	{
		s = 0;
		for (folder_info const &folder : db.m_folders)
		{
			if ((folder.num_unpack_streams == 1) && folder.crc_defined)
			{
				db.m_substream_crc_defined[s] = true;
				db.m_substream_crcs[s] = folder.crc;
			}
			s += folder.num_unpack_streams;
		}
	}
	return SZ_OK;
}

// The three sections are optional but must come in this order. After each one the next identifier
// is read, so id always holds the section to try next, and anything other than ID_END at the close
// is an error.
int header_parser::read_streams_info(archive_database &db) noexcept
{
	std::uint64_t id;
	if (int const res = read_number(id))
		return res;
	if (id == ID_PACK_INFO)
	{
		if (int const res = read_pack_info(db))
			return res;
		if (int const res = read_number(id))
			return res;
	}
	if (id == ID_UNPACK_INFO)
	{
		if (int const res = read_unpack_info(db))
			return res;
		if (int const res = read_number(id))
			return res;
	}
	if (id == ID_SUBSTREAMS_INFO)
	{
		if (int const res = read_substreams_info(db))
			return res;
		if (int const res = read_number(id))
			return res;
	}
	else
	{
		// one stream per folder
		std::size_t const count = db.m_folders.size();
		if (!try_resize(db.m_substream_sizes, count) || !try_resize(db.m_substream_crc_defined, count, false) || !try_resize(db.m_substream_crcs, count, std::uint32_t(0)))
			return SZ_ERROR_MEM;
		for (std::size_t i = 0; i < count; ++i)
		{
			db.m_substream_sizes[i] = db.m_folders[i].unpack_size();
			db.m_substream_crc_defined[i] = db.m_folders[i].crc_defined;
			db.m_substream_crcs[i] = db.m_folders[i].crc;
		}
	}
	return (id == ID_END) ? SZ_OK : SZ_ERROR_ARCHIVE;
}

// Builds the per-file tables, so the streams info must have been read before. Properties may come
// in varied order and are only collected in the loop; the files are matched to substreams
// afterwards, once the empty ones are known.
int header_parser::read_files_info(archive_database &db) noexcept
{
	// a file beyond the substreams is an empty stream, which takes a bit
	std::uint64_t const streams = db.m_substream_sizes.size();
	std::uint64_t num_files;
	if (int const res = read_number(num_files))
		return res;
	// With 3 substreams and 2 bytes left, at most 19 files can be described. This bound must hold
	// before the per-file vectors are allocated.
	if ((num_files > (std::numeric_limits<std::uint32_t>::max() - 1)) || (num_files > (streams + remaining() * 8)))
		return SZ_ERROR_ARCHIVE;
	db.m_num_files = std::uint32_t(num_files);

	std::vector<bool> empty_stream, empty_file;
	std::uint64_t num_empty = 0;
	bool have_names = false;
	while (true)
	{
		std::uint64_t type, size;
		if (int const res = read_number(type))
			return res;
		if (type == ID_END)
			break;
		if (int const res = read_number(size))
			return res;
		if (size > remaining())
			return SZ_ERROR_ARCHIVE;
		// Each property gets a parser of its own, limited to its declared size, so it cannot read
		// into the next one. The outer position moves on at once, so bytes a property leaves
		// unread, or a type not handled here, are skipped.
		header_parser prop(m_p, std::size_t(size));
		m_p += size;

		switch (type)
		{
		case ID_EMPTY_STREAM:
			if (int const res = prop.read_bits(num_files, empty_stream))
				return res;
			num_empty = std::count(empty_stream.begin(), empty_stream.end(), true);
			// The empty-file bits are counted against num_empty. When that changes, bits read
			// earlier no longer match and are dropped, so indexing them by empty_index stays
			// within range.
			empty_file.clear();
			break;

		case ID_EMPTY_FILE:
			if (int const res = prop.read_bits(num_empty, empty_file))
				return res;
			break;

		case ID_NAME:
			{
				std::uint8_t external;
				if (int const res = prop.read_byte(external))
					return res;
				if (external)
					return SZ_ERROR_UNSUPPORTED;
				std::uint64_t const bytes = prop.remaining();
				if (bytes & 1)
					return SZ_ERROR_ARCHIVE;
				if (!try_resize(db.m_names, bytes / 2, char16_t(0)) || !try_resize(db.m_name_offsets, num_files + 1, std::size_t(0)))
					return SZ_ERROR_MEM;
				std::uint8_t const *const src = prop.position();
				std::size_t file = 0;
				for (std::size_t i = 0; i < db.m_names.size(); ++i)
				{
					// Names are UTF-16 with the low byte first, each closed by a zero, one after
					// the other. The offsets mark where each begins: for "a" and "bc" the five
					// units give 0, 2 and 5, the last entry being the end.
					db.m_names[i] = char16_t(src[2 * i] | (src[2 * i + 1] << 8));
					if (!db.m_names[i])
					{
						if (file == num_files)
							return SZ_ERROR_ARCHIVE;
						db.m_name_offsets[++file] = i + 1;
					}
				}
				// There must be exactly one name per file, and the last must end at the end of the
				// data; units after the final zero are refused.
				if ((file != num_files) || (num_files && (db.m_name_offsets[file] != db.m_names.size())))
					return SZ_ERROR_ARCHIVE;
				have_names = true;
			}
			break;

		case ID_MTIME:
			{
				std::vector<bool> defined;
				if (int const res = prop.read_defined(num_files, defined))
					return res;
				std::uint8_t external;
				if (int const res = prop.read_byte(external))
					return res;
				if (external)
					return SZ_ERROR_UNSUPPORTED;
				if (!try_resize(db.m_mtimes, num_files, std::uint64_t(0)))
					return SZ_ERROR_MEM;
				// Times are stored only for the files marked defined; the rest keep 0 and are told
				// apart by m_mtime_defined.
				for (std::uint64_t i = 0; i < num_files; ++i)
					if (defined[std::size_t(i)])
						if (int const res = prop.read_u64(db.m_mtimes[std::size_t(i)]))
							return res;
				db.m_mtime_defined = std::move(defined);
			}
			break;

		default:
			// attributes, other times, anti-items, padding and whatever a
			// later version adds: not needed here
			break;
		}
	}

	// Each file that is not empty takes exactly one substream. 5 files of which 2 are empty need 3
	// substreams. This equality keeps stream in range in the loop below.
	if ((num_files - num_empty) != streams)
		return SZ_ERROR_ARCHIVE;
	if (!have_names)
	{
		// no names: every file's name is empty
		if (!try_resize(db.m_names, num_files, char16_t(0)) || !try_resize(db.m_name_offsets, num_files + 1, std::size_t(0)))
			return SZ_ERROR_MEM;
		for (std::size_t i = 0; i <= num_files; ++i)
			db.m_name_offsets[i] = i;
	}

	if (!try_resize(db.m_is_dir, num_files, false)
			|| !try_resize(db.m_crc_defined, num_files, false)
			|| !try_resize(db.m_crcs, num_files, std::uint32_t(0))
			|| !try_resize(db.m_unpack_positions, num_files + 1, std::uint64_t(0))
			|| !try_resize(db.m_file_folder, num_files, archive_database::NO_FOLDER)
			|| !try_resize(db.m_file_folder_offset, num_files, std::uint64_t(0)))
		return SZ_ERROR_MEM;

	// files with data take the substreams in order, folder by folder
	std::size_t folder = 0, stream = 0, empty_index = 0;
	std::uint32_t in_folder = 0;
	std::uint64_t folder_offset = 0, position = 0;
	for (std::size_t i = 0; i < num_files; ++i)
	{
		// Stored for empty files too, without advancing, so the difference between neighbouring
		// entries is the file's size and comes to 0 for them. The extra entry after the last file
		// serves the same subtraction.
		db.m_unpack_positions[i] = position;
		if (!empty_stream.empty() && empty_stream[i])
		{
			// An entry without a stream is taken for a directory unless the empty-file bits mark
			// it as a file. Those bits cover just the empty entries, hence the separate index.
			bool const is_file = !empty_file.empty() && empty_file[empty_index];
			++empty_index;
			db.m_is_dir[i] = !is_file;
			continue;
		}
		// A loop rather than a single step, because folders with no substreams must be passed
		// over. With 2, 0 and 1 substreams, the third file lands in folder 2 at offset 0.
		while ((folder < db.m_folders.size()) && (in_folder >= db.m_folders[folder].num_unpack_streams))
		{
			++folder;
			in_folder = 0;
			folder_offset = 0;
		}
		if (folder >= db.m_folders.size())
			return SZ_ERROR_ARCHIVE;
		std::uint64_t const size = db.m_substream_sizes[stream];
		db.m_file_folder[i] = std::uint32_t(folder);
		db.m_file_folder_offset[i] = folder_offset;
		db.m_crc_defined[i] = db.m_substream_crc_defined[stream];
		db.m_crcs[i] = db.m_substream_crcs[stream];
		folder_offset += size;
		position += size;
		++stream;
		++in_folder;
	}
	db.m_unpack_positions[num_files] = position;
	return SZ_OK;
}


//**************************************************************************
//  DATABASE
//**************************************************************************

void archive_database::free() noexcept
{
	*this = archive_database();
}

// Starts from an empty database, so opening again leaves nothing of the previous archive. Input
// too short for the start header, or without the signature, is reported as no archive, while
// damage found later has other codes.
int archive_database::open(look_to_read &in) noexcept
{
	free();

	std::uint64_t file_length;
	if (int const res = in.length(file_length))
		return res;
	if (int const res = in.seek(0))
		return res;
	std::uint8_t header[SIGNATURE_HEADER_SIZE];
	if (int const res = in.read_exact(header, sizeof(header)))
		return (res == SZ_ERROR_INPUT_EOF) ? SZ_ERROR_NO_ARCHIVE : res;
	if (std::memcmp(header, SIGNATURE, sizeof(SIGNATURE)))
		return SZ_ERROR_NO_ARCHIVE;
	if (header[6] != 0)
		return SZ_ERROR_UNSUPPORTED;
	// The CRC at byte 8 covers the 20 bytes from byte 12: the next header's offset, size and CRC.
	// They are used only after it matches.
	if (crc_of(header + 12, 20) != get_u32le(header + 8))
		return SZ_ERROR_CRC;

	std::uint64_t const next_offset = get_u64le(header + 12);
	std::uint64_t const next_size = get_u64le(header + 20);
	std::uint32_t const next_crc = get_u32le(header + 28);
	// Must be set before the header is parsed, since decoding a packed header checks its streams
	// against this length.
	m_file_length = file_length;
	// An archive with nothing in it has no further header and opens successfully with no files.
	if (!next_size)
		return SZ_OK;
	// the next header lies within the file, or the file was cut short
	std::uint64_t const available = file_length - SIGNATURE_HEADER_SIZE;
	// The size is compared with what remains after the offset, since adding the two could wrap.
	// available itself cannot wrap, as 32 bytes have just been read from the file.
	if ((next_offset > available) || (next_size > (available - next_offset)))
		return SZ_ERROR_INPUT_EOF;

	std::vector<std::uint8_t> next;
	if (!try_resize(next, next_size, std::uint8_t(0)))
		return SZ_ERROR_MEM;
	if (int const res = in.seek(SIGNATURE_HEADER_SIZE + next_offset))
		return res;
	if (int const res = in.read_exact(next.data(), next.size()))
		return res;
	if (crc_of(next.data(), next.size()) != next_crc)
		return SZ_ERROR_ARCHIVE;

	int const res = read_database(in, next, 0);
	// A header that fails halfway leaves some tables filled and others not, so all of it is
	// dropped.
	if (res != SZ_OK)
		free();
	return res;
}

// Parses a plain header into this database, or unpacks an encoded one and calls itself on the
// result. The unpacked header may be encoded again, so depth bounds the recursion.
int archive_database::read_database(look_to_read &in, std::vector<std::uint8_t> &header, int depth) noexcept
{
	header_parser parser(header.data(), header.size());
	std::uint64_t id;
	if (int const res = parser.read_number(id))
		return res;

	if (id == ID_ENCODED_HEADER)
	{
		// the header is packed in a folder of its own
		if (depth >= MAX_HEADER_DEPTH)
			return SZ_ERROR_UNSUPPORTED;
		// The folder holding the header goes into a separate database, so its streams do not mix
		// with those of the files. The file length is copied because decode_folder checks stream
		// positions against it.
		archive_database packed;
		packed.m_file_length = m_file_length;
		if (int const res = parser.read_streams_info(packed))
			return res;
		if (packed.m_folders.size() != 1)
			return SZ_ERROR_ARCHIVE;
		byte_buffer out;
		if (int const res = packed.decode_folder(in, 0, out))
			return res;
		std::vector<std::uint8_t> unpacked;
		try
		{
			unpacked.assign(out.data(), out.data() + out.size());
		}
		catch (std::bad_alloc const &)
		{
			return SZ_ERROR_MEM;
		}
		// The bytes have been copied, so this copy is freed before the recursion instead of being
		// held throughout it.
		out.clear();
		return read_database(in, unpacked, depth + 1);
	}
	if (id != ID_HEADER)
		return SZ_ERROR_ARCHIVE;

	if (int const res = parser.read_number(id))
		return res;
	if (id == ID_ARCHIVE_PROPERTIES)
	{
		while (true)
		{
			std::uint64_t type;
			if (int const res = parser.read_number(type))
				return res;
			if (!type)
				break;
			if (int const res = parser.skip_data())
				return res;
		}
		if (int const res = parser.read_number(id))
			return res;
	}
	if (id == ID_ADDITIONAL_STREAMS_INFO)
		return SZ_ERROR_UNSUPPORTED;
	if (id == ID_MAIN_STREAMS_INFO)
	{
		if (int const res = parser.read_streams_info(*this))
			return res;
		if (int const res = parser.read_number(id))
			return res;
	}
	if (id == ID_FILES_INFO)
	{
		if (int const res = parser.read_files_info(*this))
			return res;
		if (int const res = parser.read_number(id))
			return res;
	}
	else if (!m_substream_sizes.empty())
	{
		// streams without files
		return SZ_ERROR_ARCHIVE;
	}
	if (id != ID_END)
		return SZ_ERROR_ARCHIVE;

	return SZ_OK;
}

// Returns the length in 16-bit units, the closing zero included: 2 for a file named "a". Calling
// with a null dest just measures; a second call needs room for that many units. index must be
// below the file count.
std::size_t archive_database::file_name_utf16(std::uint32_t index, char16_t *dest) const noexcept
{
	std::size_t const start = m_name_offsets[index];
	std::size_t const length = m_name_offsets[index + 1] - start;
	if (dest)
		std::copy_n(&m_names[start], length, dest);
	return length;
}

// Decodes one folder from start to end into out. The methods are checked before anything is read,
// so a folder with an unknown coder costs no input or memory.
int archive_database::decode_folder(look_to_read &in, std::uint32_t index, byte_buffer &out) const noexcept
{
	folder_info const &folder = m_folders[index];
	for (coder_info const &coder : folder.coders)
		if (!method_supported(coder.method))
			return SZ_ERROR_UNSUPPORTED;

	// the packed streams are read whole; they lie within the file, so this
	// costs no more than the archive's own size
	std::vector<byte_buffer> packed;
	try
	{
		packed.resize(folder.packed_streams.size());
	}
	catch (std::bad_alloc const &)
	{
		return SZ_ERROR_MEM;
	}
	for (std::size_t i = 0; i < packed.size(); ++i)
	{
		std::size_t const stream = folder.first_pack_stream + i;
		if (stream >= m_pack_sizes.size())
			return SZ_ERROR_ARCHIVE;
		// a stream reaching past the end of the file is refused before
		// anything is allocated for it
		std::uint64_t const size = m_pack_sizes[stream];
		if ((m_pack_positions[stream] > m_file_length) || (size > (m_file_length - m_pack_positions[stream])))
			return SZ_ERROR_INPUT_EOF;
		// At least one byte is reserved, so that even an empty stream has a buffer behind it.
		if (!packed[i].reserve(std::max<std::size_t>(std::size_t(size), 1)))
			return SZ_ERROR_MEM;
		if (int const res = in.seek(m_pack_positions[stream]))
			return res;
		if (int const res = in.read_exact(packed[i].data(), std::size_t(size)))
			return res;
		packed[i].set_size(std::size_t(size));
	}

	if (int const res = decode_folder_streams(folder, packed, out))
		return res;
	// This CRC covers the folder's whole output; the CRCs of single files are compared in extract.
	if (folder.crc_defined && (crc_of(out.data(), out.size()) != folder.crc))
		return SZ_ERROR_CRC;
	return SZ_OK;
}

// Gives the file as a range of cache.buffer, which stays usable until a call decodes another
// folder into the same cache. Files of one folder asked for in a row cost one decode. The cache
// remembers just the folder's index, so it must not be shared between archives.
int archive_database::extract(look_to_read &in, std::uint32_t index, extract_cache &cache, std::size_t &offset, std::size_t &processed) const noexcept
{
	offset = processed = 0;
	if (index >= m_num_files)
		return SZ_ERROR_PARAM;
	std::uint32_t const folder = m_file_folder[index];
	// Directories and empty files have no folder. They succeed with a size of 0 and leave the
	// cache as it was.
	if (folder == NO_FOLDER)
		return SZ_OK;

	if (!cache.valid || (cache.block_index != folder) || !cache.buffer.data())
	{
		// Marked invalid before decoding, so that a failure cannot leave a partly written buffer
		// that a later call would take for the folder.
		cache.valid = false;
		cache.block_index = folder;
		cache.buffer.clear();
		if (int const res = decode_folder(in, folder, cache.buffer))
		{
			cache.buffer.clear();
			return res;
		}
		cache.valid = true;
	}

	std::uint64_t const start = m_file_folder_offset[index];
	std::uint64_t const size = m_unpack_positions[index + 1] - m_unpack_positions[index];
	// The header's sizes are compared with what was really decoded. Testing start first keeps the
	// subtraction from wrapping.
	if ((start > cache.buffer.size()) || (size > (cache.buffer.size() - start)))
		return SZ_ERROR_ARCHIVE;
	offset = std::size_t(start);
	processed = std::size_t(size);
	if (m_crc_defined[index] && (crc_of(cache.buffer.data() + offset, processed) != m_crcs[index]))
		return SZ_ERROR_CRC;
	return SZ_OK;
}

// Tells whether a file length fits what the packed input could give, without decoding anything. An
// entry without a folder can only have length 0.
bool archive_database::length_possible(std::uint32_t index, std::uint64_t file_length) const noexcept
{
	std::uint32_t const folder = m_file_folder[index];
	if (folder == NO_FOLDER)
		return !file_length;
	// the packed streams lie within the file, and no method here expands
	// data 16,384 times
	folder_info const &f = m_folders[folder];
	std::uint64_t packed = 0;
	for (std::size_t i = 0; i < f.packed_streams.size(); ++i)
	{
		std::size_t const stream = f.first_pack_stream + i;
		if ((stream >= m_pack_sizes.size()) || (m_pack_positions[stream] > m_file_length) || (m_pack_sizes[stream] > (m_file_length - m_pack_positions[stream])))
			return false;
		packed += m_pack_sizes[stream];
	}
	// The limit applies to the whole folder, since its files are decoded together. For 100 packed
	// bytes it is 100 * 16384 + 4096 = 1642496 bytes; the constant part leaves room for very small
	// inputs.
	return (file_length <= f.unpack_size()) && (f.unpack_size() <= (packed * (1 << 14) + (1 << 12)));
}

} // namespace util::sevenzip
