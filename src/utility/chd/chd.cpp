// CHD files: headers of versions 3 to 5, the hunk map, hunk and byte access
// with a one-hunk cache, metadata chains and the creation of uncompressed
// version-5 files.
//
// Inside the container failures travel as thrown conditions; every public
// operation catches them and returns them.

#include "chd.h"

#include "bitstream.h"
#include "byteorder.h"
#include "huffman.h"
#include "corefile.h"
#include "osdfile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

//**************************************************************************
//  CONSTANTS
//**************************************************************************

constexpr char CHD_SIGNATURE[8] = { 'V', 'C', 'o', 'm', 'p', 'r', 'H', 'D' };

constexpr std::uint32_t V3_HEADER_BYTES = 120;
constexpr std::uint32_t V4_HEADER_BYTES = 108;
constexpr std::uint32_t V5_HEADER_BYTES = 124;
constexpr std::uint32_t MAX_HEADER_BYTES = V5_HEADER_BYTES;

// hunks are kept whole in memory (a cache and a compressed-data buffer), so
// a header asking for more than this is not taken as a usable file
constexpr std::uint32_t MAX_HUNK_BYTES = 16 * 1024 * 1024;

// map entry types of versions 3 and 4 (low four bits of the flags byte)
constexpr std::uint8_t V34_MAP_COMPRESSED = 1;
constexpr std::uint8_t V34_MAP_UNCOMPRESSED = 2;
constexpr std::uint8_t V34_MAP_MINI = 3;
constexpr std::uint8_t V34_MAP_SELF_HUNK = 4;
constexpr std::uint8_t V34_MAP_PARENT_HUNK = 5;
constexpr std::uint8_t V34_MAP_NO_CRC = 0x10;

// map entry types of compressed version-5 files, as held in memory
constexpr std::uint8_t V5_COMPRESSION_TYPE_0 = 0;
constexpr std::uint8_t V5_COMPRESSION_TYPE_3 = 3;
constexpr std::uint8_t V5_COMPRESSION_NONE = 4;
constexpr std::uint8_t V5_COMPRESSION_SELF = 5;
constexpr std::uint8_t V5_COMPRESSION_PARENT = 6;

// further types of the coded map only
constexpr std::uint8_t V5_CODED_RLE_SMALL = 7;       // the previous type, 3 to 18 hunks
constexpr std::uint8_t V5_CODED_RLE_LARGE = 8;       // the previous type, 19 to 274 hunks
constexpr std::uint8_t V5_CODED_SELF_0 = 9;          // the same hunk as the previous self reference
constexpr std::uint8_t V5_CODED_SELF_1 = 10;         // the hunk after it
constexpr std::uint8_t V5_CODED_PARENT_SELF = 11;    // the parent's unit at this hunk's position
constexpr std::uint8_t V5_CODED_PARENT_0 = 12;       // the same unit as the previous parent reference
constexpr std::uint8_t V5_CODED_PARENT_1 = 13;       // one hunk past it

constexpr std::uint32_t METADATA_HEADER_BYTES = 16;
constexpr std::uint32_t MAX_METADATA_BYTES = 0x00ffffff;

// fields of the file are big-endian
using util::get_u16be;
using util::get_u24be;
using util::get_u32be;
using util::get_u48be;
using util::get_u64be;
using util::put_u16be;
using util::put_u24be;
using util::put_u32be;
using util::put_u64be;

void put_u48be(std::uint8_t *p, std::uint64_t v)
{
	util::put_u16be(p, std::uint16_t(v >> 32));
	util::put_u32be(p + 2, std::uint32_t(v));
}

[[noreturn]] void throw_chd(chd_error code) { throw make_chd_error(code); }
[[noreturn]] void throw_generic(std::errc code) { throw std::error_condition(code); }

bool sha1_is_zero(sha1_digest const &digest) { return digest == sha1_digest{ }; }

sha1_digest sha1_from(std::uint8_t const *p)
{
	sha1_digest result;
	std::memcpy(result.bytes.data(), p, result.bytes.size());
	return result;
}

// the compression field of a version 3 or 4 header as a codec tag
std::uint32_t v34_compression_tag(std::uint32_t compression)
{
	switch (compression)
	{
	case 0: return CHD_CODEC_NONE;
	case 1:
	case 2: return chd_codec_tag('z', 'l', 'i', 'b');
	case 3: return chd_codec_tag('a', 'v', 'h', 'u');
	default: throw_chd(chd_error::UNKNOWN_COMPRESSION);
	}
}

//**************************************************************************
//  ERROR CATEGORY
//**************************************************************************

char const *const s_chd_error_texts[] = {
	"No error",
	"No drive interface",
	"File not open",
	"File already open",
	"Invalid file",
	"Invalid data",
	"Requires parent",
	"File not writeable",
	"Codec error",
	"Invalid parent",
	"Hunk out of range",
	"Decompression error",
	"Compression error",
	"Can't verify file",
	"Can't find metadata",
	"Invalid metadata size",
	"Mismatched DIFF and CHD or unsupported CHD version",
	"Incomplete verify",
	"Invalid metadata",
	"Invalid state",
	"Operation pending",
	"Unsupported format",
	"Unknown compression type",
	"Currently examining parent",
	"Currently compressing" };

class chd_category_impl : public std::error_category
{
public:
	char const *name() const noexcept override { return "chd"; }
	std::string message(int condition) const override { return chd_error_message(condition); }
};

} // anonymous namespace


std::error_category const &chd_error_category() noexcept
{
	static chd_category_impl const s_category;
	return s_category;
}

std::error_condition make_chd_error(chd_error code) noexcept
{
	return std::error_condition(int(code), chd_error_category());
}

char const *chd_error_message(int code) noexcept
{
	if (code < 0 || code >= int(std::size(s_chd_error_texts)))
		return "Unknown error";
	return s_chd_error_texts[code];
}


//**************************************************************************
//  CONSTRUCTION AND ACCESSORS
//**************************************************************************

chd_file::chd_file()
{
	close_file();
}

chd_file::~chd_file()
{
	close_file();
}

sha1_digest chd_file::read_sha1_field(std::uint64_t offset) const noexcept
{
	sha1_digest result;
	if (!m_file || !offset)
		return result;
	std::size_t actual = 0;
	if (m_file->read_at_offset(offset, result.bytes.data(), result.bytes.size(), actual) || (actual != result.bytes.size()))
		return sha1_digest{ };
	return result;
}

sha1_digest chd_file::header_sha1() const noexcept
{
	return read_sha1_field(m_sha1_offset);
}

sha1_digest chd_file::header_raw_sha1() const noexcept
{
	return read_sha1_field(m_rawsha1_offset);
}


//**************************************************************************
//  OPENING, CREATING AND CLOSING
//**************************************************************************

std::error_condition chd_file::open_file(std::string_view filename, bool writeable, chd_file *parent)
{
	if (m_file)
		return make_chd_error(chd_error::ALREADY_OPEN);

	util::core_file::ptr file;
	std::error_condition const err = util::core_file::open_file(filename, OPEN_FLAG_FOR_READ | (writeable ? OPEN_FLAG_FOR_WRITE : 0), file);
	if (err)
		return err;

	m_file.reset(file.release());
	m_parent = parent;
	m_cachehunk = ~std::uint32_t(0);
	return finish_open(writeable);
}

std::error_condition chd_file::open_on_stream(std::unique_ptr<util::random_read_write> &&file, bool writeable, chd_file *parent)
{
	if (m_file)
		return make_chd_error(chd_error::ALREADY_OPEN);
	if (!file)
		return std::errc::invalid_argument;

	m_file = std::move(file);
	m_parent = parent;
	m_cachehunk = ~std::uint32_t(0);
	return finish_open(writeable);
}

std::error_condition chd_file::create_file(std::string_view filename, std::uint64_t logicalbytes, std::uint32_t hunkbytes, codec_tags const &compression, chd_file &parent)
{
	if (m_file)
		return make_chd_error(chd_error::ALREADY_OPEN);

	util::core_file::ptr file;
	std::error_condition err = util::core_file::open_file(filename, OPEN_FLAG_FOR_READ | OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, file);
	if (err)
		return err;

	m_file.reset(file.release());
	m_logicalbytes = logicalbytes;
	m_hunkbytes = hunkbytes;
	m_unitbytes = parent.unit_bytes();
	m_compression = compression;
	m_parent = &parent;
	err = finish_create();
	if (err)
	{
		// finish_create has closed the file already
		osd_delete_file(filename);
	}
	return err;
}

std::error_condition chd_file::create_on_stream(std::unique_ptr<util::random_read_write> &&file, std::uint64_t logicalbytes, std::uint32_t hunkbytes, std::uint32_t unitbytes, codec_tags const &compression)
{
	if (m_file)
		return make_chd_error(chd_error::ALREADY_OPEN);
	if (!file)
		return std::errc::invalid_argument;

	m_file = std::move(file);
	m_logicalbytes = logicalbytes;
	m_hunkbytes = hunkbytes;
	m_unitbytes = unitbytes;
	m_compression = compression;
	m_parent = nullptr;
	return finish_create();
}

void chd_file::close_file() noexcept
{
	m_file.reset();
	m_allow_writes = false;
	m_version = 5;
	m_logicalbytes = 0;
	m_mapoffset = 0;
	m_metaoffset = 0;
	m_hunkbytes = 0;
	m_hunkcount = 0;
	m_unitbytes = 0;
	m_unitcount = 0;
	m_compression.fill(CHD_CODEC_NONE);
	m_parent = nullptr;
	m_parent_missing = false;
	m_mapoffset_offset = 0;
	m_metaoffset_offset = 0;
	m_sha1_offset = 0;
	m_rawsha1_offset = 0;
	m_parentsha1_offset = 0;
	m_mapentrybytes = 0;
	std::vector<std::uint8_t>().swap(m_rawmap);
	m_codedmap.reset();
	for (auto &decompressor : m_decompressor)
		decompressor.reset();
	std::vector<std::uint8_t>().swap(m_compressed);
	std::vector<std::uint8_t>().swap(m_cache);
	m_cachehunk = ~std::uint32_t(0);
}

std::error_condition chd_file::finish_open(bool writeable) noexcept
{
	try
	{
		std::uint8_t rawheader[MAX_HEADER_BYTES];
		read_exact_at(0, rawheader, sizeof(rawheader));
		if (std::memcmp(rawheader, CHD_SIGNATURE, sizeof(CHD_SIGNATURE)))
			throw_chd(chd_error::INVALID_FILE);

		sha1_digest parentsha1;
		switch (get_u32be(rawheader + 12))
		{
		case 3: parentsha1 = read_v3_header(rawheader); break;
		case 4: parentsha1 = read_v4_header(rawheader); break;
		case 5: parentsha1 = read_v5_header(rawheader); break;
		default: throw_chd(chd_error::UNSUPPORTED_VERSION);
		}

		// only uncompressed version-5 files are written, and only when asked
		bool const writes_possible = (m_version == 5) && !compressed();
		if (writeable && !writes_possible)
			throw_chd(chd_error::FILE_NOT_WRITEABLE);
		m_allow_writes = writeable;

		if (!sha1_is_zero(parentsha1))
		{
			if (m_parent)
			{
				if (m_parent->header_sha1() != parentsha1)
					throw_chd(chd_error::INVALID_PARENT);
			}
			else
			{
				m_parent_missing = true;
			}
		}
		else if (m_parent)
		{
			throw_generic(std::errc::invalid_argument);
		}

		prepare_access();
		return std::error_condition();
	}
	catch (std::error_condition const &err)
	{
		close_file();
		return err;
	}
	catch (std::bad_alloc const &)
	{
		close_file();
		return std::errc::not_enough_memory;
	}
}

// Versions 3 and 4 share one header shape; they differ in its length and in
// where the hunk size and the three digests sit.
struct chd_file::v34_layout
{
	int version;
	std::uint32_t header_bytes;
	std::uint32_t hunkbytes_offset;
	std::uint32_t sha1_offset;
	std::uint32_t rawsha1_offset;
	std::uint32_t parentsha1_offset;
};

sha1_digest chd_file::read_v3_header(std::uint8_t const *rawheader)
{
	return read_v34_header(rawheader, { 3, V3_HEADER_BYTES, 76, 80, 0, 100 });
}

sha1_digest chd_file::read_v4_header(std::uint8_t const *rawheader)
{
	return read_v34_header(rawheader, { 4, V4_HEADER_BYTES, 44, 48, 88, 68 });
}

sha1_digest chd_file::read_v34_header(std::uint8_t const *rawheader, v34_layout const &layout)
{
	if (get_u32be(rawheader + 8) != layout.header_bytes)
		throw_chd(chd_error::INVALID_FILE);

	m_version = layout.version;
	std::uint32_t const flags = get_u32be(rawheader + 16);
	m_compression = { v34_compression_tag(get_u32be(rawheader + 20)), CHD_CODEC_NONE, CHD_CODEC_NONE, CHD_CODEC_NONE };
	m_hunkcount = get_u32be(rawheader + 24);
	m_logicalbytes = get_u64be(rawheader + 28);
	m_metaoffset = get_u64be(rawheader + 36);
	m_hunkbytes = get_u32be(rawheader + layout.hunkbytes_offset);
	if (!m_hunkbytes || (m_hunkbytes > MAX_HUNK_BYTES))
		throw_chd(chd_error::INVALID_FILE);

	m_mapoffset_offset = 0;
	m_metaoffset_offset = 36;
	m_sha1_offset = layout.sha1_offset;
	m_rawsha1_offset = layout.rawsha1_offset;
	m_parentsha1_offset = layout.parentsha1_offset;
	m_mapentrybytes = 16;
	m_mapoffset = layout.header_bytes;

	m_unitbytes = infer_unit_bytes();
	if (!m_unitbytes)
		throw_chd(chd_error::INVALID_FILE);
	m_unitcount = (m_logicalbytes + m_unitbytes - 1) / m_unitbytes;

	return (flags & 1) ? sha1_from(rawheader + layout.parentsha1_offset) : sha1_digest{ };
}

sha1_digest chd_file::read_v5_header(std::uint8_t const *rawheader)
{
	if (get_u32be(rawheader + 8) != V5_HEADER_BYTES)
		throw_chd(chd_error::INVALID_FILE);

	m_version = 5;
	for (int i = 0; i < 4; ++i)
		m_compression[i] = get_u32be(rawheader + 16 + 4 * i);
	m_logicalbytes = get_u64be(rawheader + 32);
	m_mapoffset = get_u64be(rawheader + 40);
	m_metaoffset = get_u64be(rawheader + 48);
	m_hunkbytes = get_u32be(rawheader + 56);
	m_unitbytes = get_u32be(rawheader + 60);
	if (!m_hunkbytes || !m_unitbytes || (m_hunkbytes > MAX_HUNK_BYTES))
		throw_chd(chd_error::INVALID_FILE);

	std::uint64_t const hunkcount = (m_logicalbytes / m_hunkbytes) + ((m_logicalbytes % m_hunkbytes) ? 1 : 0);
	if (hunkcount > 0xffffffffU)
		throw_chd(chd_error::INVALID_FILE);
	m_hunkcount = std::uint32_t(hunkcount);
	m_unitcount = (m_logicalbytes / m_unitbytes) + ((m_logicalbytes % m_unitbytes) ? 1 : 0);

	m_mapoffset_offset = 40;
	m_metaoffset_offset = 48;
	m_sha1_offset = 84;
	m_rawsha1_offset = 64;
	m_parentsha1_offset = 104;
	m_mapentrybytes = compressed() ? 12 : 4;

	return sha1_from(rawheader + 104);
}

std::uint32_t chd_file::infer_unit_bytes()
{
	std::string metadata;
	if (!load_metadata(HARD_DISK_METADATA_TAG, 0, metadata))
	{
		int cylinders, heads, sectors, sectorbytes;
		metadata.push_back('\0');
		if (std::sscanf(metadata.c_str(), HARD_DISK_METADATA_FORMAT, &cylinders, &heads, &sectors, &sectorbytes) == 4)
			return std::uint32_t(sectorbytes);
	}

	// CD-style media are addressed by frames of 2448 bytes
	for (std::uint32_t tag : { CDROM_OLD_METADATA_TAG, CDROM_TRACK_METADATA_TAG, CDROM_TRACK_METADATA2_TAG, GDROM_OLD_METADATA_TAG, GDROM_TRACK_METADATA_TAG })
	{
		chd_metadata_entry entry;
		if (scan_metadata(tag, 0, entry, false))
			return 2448;
	}
	return m_hunkbytes;
}

void chd_file::prepare_access()
{
	for (int i = 0; i < 4; ++i)
	{
		if (m_compression[i] != CHD_CODEC_NONE)
		{
			m_decompressor[i] = chd_make_decompressor(m_compression[i], *this);
			if (!m_decompressor[i])
				throw_chd(chd_error::UNKNOWN_COMPRESSION);
		}
	}

	std::uint64_t const mapbytes = std::uint64_t(m_hunkcount) * m_mapentrybytes;
	if ((m_version == 5) && compressed())
	{
		read_compressed_map();
	}
	else
	{
		// the whole map must lie inside the file before it is allocated
		if ((m_mapoffset + mapbytes) < m_mapoffset || (m_mapoffset + mapbytes) > file_length())
			throw_chd(chd_error::INVALID_FILE);
		m_rawmap.resize(mapbytes);
		read_exact_at(m_mapoffset, m_rawmap.data(), mapbytes);
	}

	if (compressed())
		m_compressed.resize(m_hunkbytes);
	m_cache.resize(m_hunkbytes);
	m_cachehunk = ~std::uint32_t(0);
}

namespace {

// what a coded map's values need besides their bits
struct map_fields
{
	std::uint32_t hunkbytes;
	std::uint32_t unitbytes;
	std::uint64_t firstoffs;
	int lengthbits;
	int selfbits;
	int parentbits;
};

// One hunk's type from the coded map: a symbol of its own, or the previous
// type again while a run lasts.
std::uint8_t next_map_type(huffman_context const &decoder, bitstream_reader &bits, std::uint8_t &lasttype, std::uint32_t &repeat)
{
	if (repeat)
	{
		--repeat;
		return lasttype;
	}
	std::uint32_t const symbol = decoder.decode_one(bits);
	if (symbol == V5_CODED_RLE_SMALL)
	{
		repeat = 2 + decoder.decode_one(bits);
		return lasttype;
	}
	if (symbol == V5_CODED_RLE_LARGE)
	{
		repeat = 18 + 16 * decoder.decode_one(bits);
		repeat += decoder.decode_one(bits);
		return lasttype;
	}
	return lasttype = std::uint8_t(symbol);
}

// Expands the coded map into 12-byte entries (type, length, offset, CRC),
// as many hunks at a time as asked, carrying its place from one call to
// the next.
class coded_map_walker
{
public:
	coded_map_walker(huffman_context const &decoder, bitstream_reader const &types, bitstream_reader const &values, map_fields const &fields)
		: m_decoder(decoder), m_types(types), m_values(values), m_fields(fields), m_curoffset(fields.firstoffs)
		, m_unitsperhunk(fields.hunkbytes / fields.unitbytes)
	{
	}

	// the next count entries into out; false when the bits ran out, after
	// which nothing written can be trusted
	bool expand(std::uint8_t *out, std::uint32_t count)
	{
		for (std::uint32_t const end = m_hunknum + count; m_hunknum < end; ++m_hunknum, out += 12)
			expand_one(out);
		return !m_values.overflow() && !m_types.overflow();
	}

private:
	void expand_one(std::uint8_t *entry)
	{
		entry[0] = next_map_type(m_decoder, m_types, m_lasttype, m_repeat);
		std::uint64_t offset = m_curoffset;
		std::uint32_t length = 0;
		std::uint16_t crc = 0;
		switch (entry[0])
		{
		case V5_COMPRESSION_TYPE_0:
		case V5_COMPRESSION_TYPE_0 + 1:
		case V5_COMPRESSION_TYPE_0 + 2:
		case V5_COMPRESSION_TYPE_3:
			length = m_values.read(m_fields.lengthbits);
			m_curoffset += length;
			crc = std::uint16_t(m_values.read(16));
			break;

		case V5_COMPRESSION_NONE:
			length = m_fields.hunkbytes;
			m_curoffset += m_fields.hunkbytes;
			crc = std::uint16_t(m_values.read(16));
			break;

		case V5_COMPRESSION_SELF:
			offset = m_lastself = m_values.read(m_fields.selfbits);
			break;

		case V5_COMPRESSION_PARENT:
			offset = m_lastparent = m_values.read(m_fields.parentbits);
			break;

		case V5_CODED_SELF_0:
			entry[0] = V5_COMPRESSION_SELF;
			offset = m_lastself;
			break;

		case V5_CODED_SELF_1:
			entry[0] = V5_COMPRESSION_SELF;
			offset = ++m_lastself;
			break;

		case V5_CODED_PARENT_SELF:
			entry[0] = V5_COMPRESSION_PARENT;
			offset = m_lastparent = std::uint64_t(m_hunknum) * m_fields.hunkbytes / m_fields.unitbytes;
			break;

		case V5_CODED_PARENT_0:
			entry[0] = V5_COMPRESSION_PARENT;
			offset = m_lastparent;
			break;

		case V5_CODED_PARENT_1:
			entry[0] = V5_COMPRESSION_PARENT;
			m_lastparent += m_unitsperhunk;
			offset = m_lastparent;
			break;

		default:
			// left as it is: such a hunk fails when it is read
			break;
		}

		// a length too wide for the entry can only be damage; kept above
		// any hunk size so that the load refuses it
		put_u24be(entry + 1, std::min<std::uint32_t>(length, 0xffffff));
		put_u48be(entry + 4, offset);
		put_u16be(entry + 10, crc);
	}

	huffman_context const &m_decoder;
	bitstream_reader m_types;
	bitstream_reader m_values;
	map_fields const m_fields;
	std::uint8_t m_lasttype = 0;
	std::uint32_t m_repeat = 0;
	std::uint64_t m_curoffset;
	std::uint32_t m_lastself = 0;
	std::uint64_t m_lastparent = 0;
	std::uint64_t const m_unitsperhunk;
	std::uint32_t m_hunknum = 0;
};

} // anonymous namespace

// A compressed map stays coded in memory: the coded bytes, the code read
// from them, and where the walk stands at the first hunk of every block of
// hunks.  A block is expanded when one of its hunks is first needed and kept
// while the expanded blocks fit their budget, the one looked at longest ago
// making way beyond it.  A map of a size usual for a hard disk is thus held
// whole once read; one that claims millions of hunks costs memory in
// proportion to its coded bytes, not to its claim.
struct chd_file::coded_map
{
	static constexpr std::uint32_t BLOCK_HUNKS = 8192;
	static constexpr std::size_t KEPT_BYTES = 16 * 1024 * 1024;
	static constexpr std::uint32_t NOT_KEPT = ~std::uint32_t(0);

	struct expanded_block
	{
		std::uint32_t block = NOT_KEPT;
		std::uint64_t used = 0;          // when it was last looked at
		std::vector<std::uint8_t> entries;
	};

	explicit coded_map(std::uint32_t codedbytes) : coded(codedbytes), decoder(16, 8, lookup, nullptr, nodes) { }

	std::vector<std::uint8_t> coded;
	huffman_lookup_value lookup[1 << 8];
	huffman_node nodes[16];
	huffman_context decoder;
	std::uint32_t hunkcount = 0;
	std::vector<coded_map_walker> block_starts;
	std::vector<std::uint32_t> kept_as;      // per block: its place in kept, or NOT_KEPT
	std::vector<expanded_block> kept;
	std::size_t most_kept = 0;
	std::uint64_t lookups = 0;
};

// The coded map: a 16-symbol Huffman code (lengths of at most 8 bits, stored
// run-length coded), then one symbol per hunk for its type, with codes for
// runs of the previous type and for references that follow on from the
// previous one, then the types' values (compressed lengths, CRCs, hunk and
// unit numbers) as plain bit fields of the widths the map header gives.
void chd_file::read_compressed_map()
{
	// a map never written: no hunk can be read (the missing map says so)
	if (!m_mapoffset)
		return;

	std::uint8_t rawmapheader[16];
	read_exact_at(m_mapoffset, rawmapheader, sizeof(rawmapheader));
	std::uint32_t const codedbytes = get_u32be(rawmapheader);
	std::uint64_t const firstoffs = get_u48be(rawmapheader + 4);
	std::uint16_t const mapcrc = get_u16be(rawmapheader + 10);
	int const lengthbits = rawmapheader[12];
	int const selfbits = rawmapheader[13];
	int const parentbits = rawmapheader[14];
	if ((m_mapoffset + 16 + codedbytes) > file_length())
		throw_chd(chd_error::INVALID_FILE);
	if ((lengthbits > 32) || (selfbits > 32) || (parentbits > 32))
		throw_chd(chd_error::DECOMPRESSION_ERROR);

	// every symbol takes at least one bit and three symbols cover at most
	// 274 hunks, so coded bytes this few cannot describe more hunks than
	// this: checked before the walk
	std::uint64_t const most_hunks = (std::uint64_t(codedbytes) * 8 / 3 + 1) * 274;
	if (m_hunkcount > most_hunks)
		throw_chd(chd_error::DECOMPRESSION_ERROR);

	auto map = std::make_unique<coded_map>(codedbytes);
	map->hunkcount = m_hunkcount;
	read_exact_at(m_mapoffset + 16, map->coded.data(), codedbytes);
	bitstream_reader bits(map->coded.data(), codedbytes);
	if (map->decoder.read_tree_rle(bits) != huffman_error::NONE)
		throw_chd(chd_error::DECOMPRESSION_ERROR);

	// the types come first, the values after all of them: a first walk over
	// the types finds where the values begin
	bitstream_reader const types = bits;
	{
		std::uint8_t lasttype = 0;
		std::uint32_t repeat = 0;
		for (std::uint32_t hunknum = 0; (hunknum < m_hunkcount) && !bits.overflow(); ++hunknum)
			next_map_type(map->decoder, bits, lasttype, repeat);
	}
	bitstream_reader const values = bits;
	if (bits.overflow())
		throw_chd(chd_error::DECOMPRESSION_ERROR);

	// the whole map is expanded once, a block at a time, to check its CRC;
	// where each block starts is all that is kept of it
	map_fields const fields{ m_hunkbytes, m_unitbytes, firstoffs, lengthbits, selfbits, parentbits };
	crc16_creator crc;
	{
		coded_map_walker walker(map->decoder, types, values, fields);
		std::vector<std::uint8_t> block(std::size_t(12) * std::min(m_hunkcount, coded_map::BLOCK_HUNKS));
		map->block_starts.reserve((std::size_t(m_hunkcount) + coded_map::BLOCK_HUNKS - 1) / coded_map::BLOCK_HUNKS);
		for (std::uint32_t done = 0; done < m_hunkcount; )
		{
			std::uint32_t const count = std::min(coded_map::BLOCK_HUNKS, m_hunkcount - done);
			map->block_starts.push_back(walker);
			if (!walker.expand(block.data(), count))
				throw_chd(chd_error::DECOMPRESSION_ERROR);
			crc.append(block.data(), count * 12);
			done += count;
		}
	}
	if (crc.finish() != mapcrc)
		throw_chd(chd_error::DECOMPRESSION_ERROR);

	std::size_t const blocks = map->block_starts.size();
	map->kept_as.assign(blocks, coded_map::NOT_KEPT);
	map->most_kept = std::min<std::size_t>(coded_map::KEPT_BYTES / (std::size_t(12) * coded_map::BLOCK_HUNKS), blocks);
	m_codedmap = std::move(map);
}

// The 12-byte entry of one hunk of the coded map (type, length, offset,
// CRC), its block expanded from where the block starts when it is not kept.
// The entry stays valid until the next call.
std::uint8_t const *chd_file::compressed_map_entry(std::uint32_t hunknum)
{
	coded_map &map = *m_codedmap;
	std::uint32_t const blocknum = hunknum / coded_map::BLOCK_HUNKS;
	std::size_t const at = std::size_t(hunknum % coded_map::BLOCK_HUNKS) * 12;
	++map.lookups;

	if (map.kept_as[blocknum] != coded_map::NOT_KEPT)
	{
		coded_map::expanded_block &kept = map.kept[map.kept_as[blocknum]];
		kept.used = map.lookups;
		return &kept.entries[at];
	}

	// a new place while the budget allows, else the one looked at longest ago
	std::uint32_t place;
	if (map.kept.size() < map.most_kept)
	{
		place = std::uint32_t(map.kept.size());
		map.kept.emplace_back();
	}
	else
	{
		place = 0;
		for (std::uint32_t i = 1; i < map.kept.size(); ++i)
			if (map.kept[i].used < map.kept[place].used)
				place = i;
		// a place whose expansion ran out of memory holds no block
		if (map.kept[place].block != coded_map::NOT_KEPT)
			map.kept_as[map.kept[place].block] = coded_map::NOT_KEPT;
		map.kept[place].block = coded_map::NOT_KEPT;
	}

	// the opening walk went through this block without running out of bits
	coded_map::expanded_block &block = map.kept[place];
	std::uint32_t const count = std::min(coded_map::BLOCK_HUNKS, map.hunkcount - blocknum * coded_map::BLOCK_HUNKS);
	block.entries.resize(std::size_t(count) * 12);
	coded_map_walker(map.block_starts[blocknum]).expand(block.entries.data(), count);
	block.block = blocknum;
	block.used = map.lookups;
	map.kept_as[blocknum] = place;
	return &block.entries[at];
}

std::error_condition chd_file::finish_create() noexcept
{
	try
	{
		m_version = 5;
		m_metaoffset = 0;

		if (m_parent && (m_parent->version() < 3))
			throw_chd(chd_error::UNSUPPORTED_VERSION);
		if (!m_hunkbytes || !m_unitbytes || (m_hunkbytes % m_unitbytes) || (m_hunkbytes > MAX_HUNK_BYTES))
			throw_generic(std::errc::invalid_argument);
		if (m_parent && (m_parent->unit_bytes() != m_unitbytes))
			throw_generic(std::errc::invalid_argument);

		// tags are packed from the first; every one must name a known codec
		bool ended = false;
		for (std::uint32_t tag : m_compression)
		{
			if (tag == CHD_CODEC_NONE)
				ended = true;
			else if (ended)
				throw_generic(std::errc::invalid_argument);
			else if (!chd_codec_exists(tag))
				throw_chd(chd_error::UNKNOWN_COMPRESSION);
		}

		std::uint8_t rawheader[V5_HEADER_BYTES] = { };
		std::memcpy(rawheader, CHD_SIGNATURE, sizeof(CHD_SIGNATURE));
		put_u32be(rawheader + 8, V5_HEADER_BYTES);
		put_u32be(rawheader + 12, 5);
		for (int i = 0; i < 4; ++i)
			put_u32be(rawheader + 16 + 4 * i, m_compression[i]);
		put_u64be(rawheader + 32, m_logicalbytes);
		put_u64be(rawheader + 40, compressed() ? 0 : V5_HEADER_BYTES);
		put_u64be(rawheader + 48, 0);
		put_u32be(rawheader + 56, m_hunkbytes);
		put_u32be(rawheader + 60, m_unitbytes);
		if (m_parent)
		{
			sha1_digest const parentsha1 = m_parent->header_sha1();
			std::memcpy(rawheader + 104, parentsha1.bytes.data(), parentsha1.bytes.size());
		}
		write_exact_at(0, rawheader, V5_HEADER_BYTES);
		read_v5_header(rawheader);

		m_allow_writes = true;

		// every hunk starts unstored
		if (!compressed())
		{
			std::vector<std::uint8_t> const zeroes(4096, 0);
			std::uint64_t remaining = std::uint64_t(m_hunkcount) * 4;
			std::uint64_t offset = V5_HEADER_BYTES;
			while (remaining)
			{
				std::uint32_t const chunk = std::uint32_t(std::min<std::uint64_t>(remaining, zeroes.size()));
				write_exact_at(offset, zeroes.data(), chunk);
				offset += chunk;
				remaining -= chunk;
			}
		}

		prepare_access();
		return std::error_condition();
	}
	catch (std::error_condition const &err)
	{
		close_file();
		return err;
	}
	catch (std::bad_alloc const &)
	{
		close_file();
		return std::errc::not_enough_memory;
	}
}


//**************************************************************************
//  HUNKS
//**************************************************************************

std::error_condition chd_file::load_hunk(std::uint32_t hunknum, void *buffer)
{
	try
	{
		if (!m_file)
			throw_chd(chd_error::NOT_OPEN);
		if (!buffer)
			throw_generic(std::errc::invalid_argument);
		load_hunk_internal(hunknum, static_cast<std::uint8_t *>(buffer));
		return std::error_condition();
	}
	catch (std::error_condition const &err)
	{
		return err;
	}
	catch (std::bad_alloc const &)
	{
		return std::errc::not_enough_memory;
	}
}

void chd_file::load_hunk_internal(std::uint32_t hunknum, std::uint8_t *dest)
{
	// a copy of another hunk of this file is followed here rather than by
	// recursion; a chain longer than the hunk count has come back on itself
	std::uint64_t steps = 0;
	while (true)
	{
		if (hunknum >= m_hunkcount)
			throw_chd(chd_error::HUNK_OUT_OF_RANGE);

		auto follow_self = [&] (std::uint32_t target)
		{
			if (++steps > m_hunkcount)
				throw_chd(chd_error::INVALID_DATA);
			hunknum = target;
		};

		auto load_from_parent = [&] (std::uint64_t offset)
		{
			if (m_parent_missing || !m_parent)
				throw_chd(chd_error::REQUIRES_PARENT);
			std::error_condition const err = m_parent->load_bytes(offset, dest, m_hunkbytes);
			if (err)
				throw err;
		};

		if (m_version < 5)
		{
			std::uint8_t const *const entry = &m_rawmap[std::size_t(hunknum) * 16];
			std::uint64_t const offset = get_u64be(entry);
			std::uint32_t const crc = get_u32be(entry + 8);
			std::uint32_t const length = get_u16be(entry + 12) | (std::uint32_t(entry[14]) << 16);
			std::uint8_t const flags = entry[15];
			bool const check_crc = !(flags & V34_MAP_NO_CRC);

			switch (flags & 0x0f)
			{
			case V34_MAP_COMPRESSED:
				if (!m_decompressor[0] || (length > m_hunkbytes))
					throw_chd(chd_error::INVALID_DATA);
				read_exact_at(offset, m_compressed.data(), length);
				m_decompressor[0]->decompress(m_compressed.data(), length, dest, m_hunkbytes);
				break;

			case V34_MAP_UNCOMPRESSED:
				read_exact_at(offset, dest, m_hunkbytes);
				break;

			case V34_MAP_MINI:
				{
					// the eight offset bytes repeated across the hunk
					std::uint8_t pattern[8];
					put_u64be(pattern, offset);
					for (std::uint32_t i = 0; i < m_hunkbytes; ++i)
						dest[i] = pattern[i & 7];
				}
				break;

			case V34_MAP_SELF_HUNK:
				follow_self(std::uint32_t(offset));
				continue;

			case V34_MAP_PARENT_HUNK:
				load_from_parent(std::uint64_t(std::uint32_t(offset)) * m_hunkbytes);
				return;

			default:
				throw_generic(std::errc::io_error);
			}
			if (check_crc && (crc32_creator::simple(dest, m_hunkbytes).value != crc))
				throw_chd(chd_error::DECOMPRESSION_ERROR);
			return;
		}

		if (!compressed())
		{
			std::uint32_t const entry = get_u32be(&m_rawmap[std::size_t(hunknum) * 4]);
			if (entry)
				read_exact_at(std::uint64_t(entry) * m_hunkbytes, dest, m_hunkbytes);
			else if (m_parent_missing)
				throw_chd(chd_error::REQUIRES_PARENT);
			else if (m_parent)
				load_from_parent(std::uint64_t(hunknum) * m_hunkbytes);
			else
				std::memset(dest, 0, m_hunkbytes);
			return;
		}

		// a compressed map never written leaves no hunk readable
		if (!m_codedmap)
			throw_generic(std::errc::io_error);
		std::uint8_t const *const entry = compressed_map_entry(hunknum);
		std::uint8_t const type = entry[0];
		std::uint32_t const length = get_u24be(entry + 1);
		std::uint64_t const offset = get_u48be(entry + 4);
		std::uint16_t const crc = get_u16be(entry + 10);
		switch (type)
		{
		case V5_COMPRESSION_TYPE_0:
		case V5_COMPRESSION_TYPE_0 + 1:
		case V5_COMPRESSION_TYPE_0 + 2:
		case V5_COMPRESSION_TYPE_3:
			{
				chd_decompressor *const decompressor = m_decompressor[type].get();
				if (!decompressor || (length > m_hunkbytes))
					throw_chd(chd_error::INVALID_DATA);
				read_exact_at(offset, m_compressed.data(), length);
				decompressor->decompress(m_compressed.data(), length, dest, m_hunkbytes);
				std::uint16_t const actual = decompressor->lossy()
						? crc16_creator::simple(m_compressed.data(), length)
						: crc16_creator::simple(dest, m_hunkbytes);
				if (actual != crc)
					throw_chd(chd_error::DECOMPRESSION_ERROR);
			}
			return;

		case V5_COMPRESSION_NONE:
			read_exact_at(offset, dest, m_hunkbytes);
			if (crc16_creator::simple(dest, m_hunkbytes) != crc)
				throw_chd(chd_error::DECOMPRESSION_ERROR);
			return;

		case V5_COMPRESSION_SELF:
			follow_self(std::uint32_t(offset));
			continue;

		case V5_COMPRESSION_PARENT:
			if (m_parent_missing || !m_parent)
				throw_chd(chd_error::REQUIRES_PARENT);
			load_from_parent(offset * m_parent->unit_bytes());
			return;

		default:
			throw_generic(std::errc::io_error);
		}
	}
}

std::error_condition chd_file::store_hunk(std::uint32_t hunknum, const void *buffer)
{
	try
	{
		if (!buffer)
			throw_generic(std::errc::invalid_argument);
		store_hunk_internal(hunknum, static_cast<std::uint8_t const *>(buffer));
		return std::error_condition();
	}
	catch (std::error_condition const &err)
	{
		return err;
	}
	catch (std::bad_alloc const &)
	{
		return std::errc::not_enough_memory;
	}
}

void chd_file::store_hunk_internal(std::uint32_t hunknum, std::uint8_t const *source)
{
	if (!m_file)
		throw_chd(chd_error::NOT_OPEN);
	if (hunknum >= m_hunkcount)
		throw_chd(chd_error::HUNK_OUT_OF_RANGE);
	if (!m_allow_writes || compressed())
		throw_chd(chd_error::FILE_NOT_WRITEABLE);

	std::uint8_t *const mapentry = &m_rawmap[std::size_t(hunknum) * 4];
	std::uint32_t entry = get_u32be(mapentry);
	if (entry)
	{
		// a stored hunk is rewritten in place; an entry pointing outside the
		// file is damage, not a request to grow it there
		std::uint64_t const offset = std::uint64_t(entry) * m_hunkbytes;
		if ((offset + m_hunkbytes) > file_length())
			throw_chd(chd_error::INVALID_DATA);
		write_exact_at(offset, source, m_hunkbytes);
	}
	else if (!m_parent && !m_parent_missing && std::all_of(source, source + m_hunkbytes, [] (std::uint8_t b) { return !b; }))
	{
		// an unstored hunk already reads as zeros
	}
	else
	{
		std::uint64_t const offset = append_aligned(source, m_hunkbytes, m_hunkbytes);
		std::uint64_t const newentry = offset / m_hunkbytes;
		if (newentry > 0xffffffffU)
			throw_generic(std::errc::file_too_large);
		entry = std::uint32_t(newentry);
		put_u32be(mapentry, entry);
		write_exact_at(m_mapoffset + std::uint64_t(hunknum) * 4, mapentry, 4);
	}

	// the cached copy follows whatever was stored
	if ((hunknum == m_cachehunk) && (source != m_cache.data()))
		std::memcpy(m_cache.data(), source, m_hunkbytes);
}


//**************************************************************************
//  BYTE AND UNIT RANGES
//**************************************************************************

template <typename Piece>
void chd_file::walk_hunks(std::uint64_t offset, std::uint32_t bytes, Piece &&piece)
{
	std::uint64_t const first = offset / m_hunkbytes;
	std::uint64_t const last = (offset + bytes - 1) / m_hunkbytes;
	if (last >= m_hunkcount)
		throw_chd(chd_error::HUNK_OUT_OF_RANGE);

	for (std::uint64_t hunk = first; hunk <= last; ++hunk)
	{
		std::uint32_t const start = (hunk == first) ? std::uint32_t(offset % m_hunkbytes) : 0;
		std::uint32_t const end = (hunk == last) ? std::uint32_t((offset + bytes - 1) % m_hunkbytes) : (m_hunkbytes - 1);
		std::uint32_t const hunknum = std::uint32_t(hunk);
		piece(hunknum, start, end, (start == 0) && (end == m_hunkbytes - 1) && (hunknum != m_cachehunk));
	}
}

void chd_file::cache_hunk(std::uint32_t hunknum)
{
	if (hunknum != m_cachehunk)
	{
		// a failed read leaves no hunk cached
		m_cachehunk = ~std::uint32_t(0);
		load_hunk_internal(hunknum, m_cache.data());
		m_cachehunk = hunknum;
	}
}

std::error_condition chd_file::load_bytes(std::uint64_t offset, void *buffer, std::uint32_t bytes)
{
	try
	{
		if (!m_file)
			throw_chd(chd_error::NOT_OPEN);
		if (!bytes)
			return std::error_condition();
		if (!buffer)
			throw_generic(std::errc::invalid_argument);

		auto *dest = static_cast<std::uint8_t *>(buffer);
		walk_hunks(offset, bytes,
				[this, &dest] (std::uint32_t hunknum, std::uint32_t start, std::uint32_t end, bool whole)
				{
					if (whole)
					{
						load_hunk_internal(hunknum, dest);
					}
					else
					{
						cache_hunk(hunknum);
						std::memcpy(dest, &m_cache[start], end - start + 1);
					}
					dest += end - start + 1;
				});
		return std::error_condition();
	}
	catch (std::error_condition const &err)
	{
		return err;
	}
	catch (std::bad_alloc const &)
	{
		return std::errc::not_enough_memory;
	}
}

std::error_condition chd_file::store_bytes(std::uint64_t offset, const void *buffer, std::uint32_t bytes)
{
	try
	{
		if (!m_file)
			throw_chd(chd_error::NOT_OPEN);
		if (!bytes)
			return std::error_condition();
		if (!buffer)
			throw_generic(std::errc::invalid_argument);

		auto const *source = static_cast<std::uint8_t const *>(buffer);
		walk_hunks(offset, bytes,
				[this, &source] (std::uint32_t hunknum, std::uint32_t start, std::uint32_t end, bool whole)
				{
					if (whole)
					{
						store_hunk_internal(hunknum, source);
					}
					else
					{
						cache_hunk(hunknum);
						std::memcpy(&m_cache[start], source, end - start + 1);
						store_hunk_internal(hunknum, m_cache.data());
					}
					source += end - start + 1;
				});
		return std::error_condition();
	}
	catch (std::error_condition const &err)
	{
		return err;
	}
	catch (std::bad_alloc const &)
	{
		return std::errc::not_enough_memory;
	}
}

std::error_condition chd_file::load_units(std::uint64_t unitnum, void *buffer, std::uint32_t count)
{
	std::uint64_t const bytes = std::uint64_t(count) * m_unitbytes;
	if (bytes > 0xffffffffU)
		return std::errc::invalid_argument;
	return load_bytes(unitnum * m_unitbytes, buffer, std::uint32_t(bytes));
}

std::error_condition chd_file::store_units(std::uint64_t unitnum, const void *buffer, std::uint32_t count)
{
	std::uint64_t const bytes = std::uint64_t(count) * m_unitbytes;
	if (bytes > 0xffffffffU)
		return std::errc::invalid_argument;
	return store_bytes(unitnum * m_unitbytes, buffer, std::uint32_t(bytes));
}


//**************************************************************************
//  METADATA
//**************************************************************************

std::uint64_t chd_file::metadata_step_limit()
{
	// entries of a sound chain do not overlap, so a chain with more entries
	// than the file has room for has looped
	return file_length() / METADATA_HEADER_BYTES + 1;
}

bool chd_file::scan_metadata(std::uint32_t metatag, std::uint32_t metaindex, chd_metadata_entry &metaentry, bool resume)
{
	if (!m_file)
		throw_chd(chd_error::NOT_OPEN);

	std::uint64_t offset, prev;
	if (!resume)
	{
		offset = m_metaoffset;
		prev = 0;
	}
	else
	{
		offset = metaentry.next;
		prev = metaentry.offset;
	}

	std::uint64_t const limit = metadata_step_limit();
	std::uint64_t steps = 0;
	while (true)
	{
		metaentry.offset = offset;
		metaentry.prev = prev;
		if (!offset)
			return false;
		if (++steps > limit)
			throw_chd(chd_error::INVALID_DATA);

		std::uint8_t raw[METADATA_HEADER_BYTES];
		read_exact_at(offset, raw, sizeof(raw));
		metaentry.metatag = get_u32be(raw);
		metaentry.flags = raw[4];
		metaentry.length = get_u24be(raw + 5);
		metaentry.next = get_u64be(raw + 8);

		if ((metatag == CHDMETATAG_WILDCARD) || (metatag == metaentry.metatag))
		{
			if (!metaindex)
				return true;
			--metaindex;
		}
		prev = offset;
		offset = metaentry.next;
	}
}

std::error_condition chd_file::load_metadata(std::uint32_t metatag, std::uint32_t metaindex, std::string &output)
{
	try
	{
		chd_metadata_entry metaentry;
		if (!scan_metadata(metatag, metaindex, metaentry, false))
			throw_chd(chd_error::METADATA_NOT_FOUND);

		// the data must be in the file before room is made for it
		if ((metaentry.offset + METADATA_HEADER_BYTES + metaentry.length) > file_length())
			throw_generic(std::errc::io_error);
		output.resize(metaentry.length);
		read_exact_at(metaentry.offset + METADATA_HEADER_BYTES, output.data(), metaentry.length);
		return std::error_condition();
	}
	catch (std::error_condition const &err)
	{
		return err;
	}
	catch (std::bad_alloc const &)
	{
		return std::errc::not_enough_memory;
	}
}

std::error_condition chd_file::store_metadata(std::uint32_t metatag, std::uint32_t metaindex, const void *inputbuf, std::uint32_t inputlen, std::uint8_t flags)
{
	try
	{
		store_metadata_internal(metatag, metaindex, inputbuf, inputlen, flags);
		return std::error_condition();
	}
	catch (std::error_condition const &err)
	{
		return err;
	}
	catch (std::bad_alloc const &)
	{
		return std::errc::not_enough_memory;
	}
}

void chd_file::store_metadata_internal(std::uint32_t metatag, std::uint32_t metaindex, const void *inputbuf, std::uint32_t inputlen, std::uint8_t flags)
{
	if (!m_file)
		throw_chd(chd_error::NOT_OPEN);
	if (!inputlen || (inputlen > MAX_METADATA_BYTES) || !inputbuf)
		throw_generic(std::errc::invalid_argument);
	if (!m_allow_writes)
		throw_chd(chd_error::FILE_NOT_WRITEABLE);

	chd_metadata_entry metaentry;
	bool const found = scan_metadata(metatag, metaindex, metaentry, false);

	// room enough in the old entry: overwrite it where it is
	if (found && (metaentry.length >= inputlen))
	{
		write_exact_at(metaentry.offset + METADATA_HEADER_BYTES, inputbuf, inputlen);
		if (metaentry.length != inputlen)
		{
			std::uint8_t length[3];
			put_u24be(length, inputlen);
			write_exact_at(metaentry.offset + 5, length, 3);
		}
		refresh_header_sha1();
		return;
	}

	// a new entry takes the old one's place in the chain, or goes last
	std::uint64_t const prev = metaentry.prev;
	std::uint64_t const next = found ? metaentry.next : 0;

	std::uint8_t raw[METADATA_HEADER_BYTES];
	put_u32be(raw, metatag);
	raw[4] = flags;
	put_u24be(raw + 5, inputlen);
	put_u64be(raw + 8, next);
	std::uint64_t const offset = append_aligned(raw, sizeof(raw), 0);
	append_aligned(inputbuf, inputlen, 0);
	link_metadata_entry(prev, offset);
	refresh_header_sha1();
}

void chd_file::link_metadata_entry(std::uint64_t prevoffset, std::uint64_t nextoffset)
{
	std::uint8_t raw[8];
	put_u64be(raw, nextoffset);
	if (prevoffset)
	{
		write_exact_at(prevoffset + 8, raw, sizeof(raw));
	}
	else
	{
		write_exact_at(m_metaoffset_offset, raw, sizeof(raw));
		m_metaoffset = nextoffset;
	}
}

std::error_condition chd_file::copy_metadata_from(chd_file &source)
{
	try
	{
		std::uint64_t const limit = source.metadata_step_limit();
		std::uint64_t copied = 0;
		chd_metadata_entry metaentry;
		std::vector<std::uint8_t> data;
		for (bool resume = false; source.scan_metadata(CHDMETATAG_WILDCARD, 0, metaentry, resume); resume = true)
		{
			if (++copied > limit)
				throw_chd(chd_error::INVALID_DATA);
			if ((metaentry.offset + METADATA_HEADER_BYTES + metaentry.length) > source.file_length())
				throw_generic(std::errc::io_error);
			data.resize(metaentry.length);
			source.read_exact_at(metaentry.offset + METADATA_HEADER_BYTES, data.data(), metaentry.length);
			store_metadata_internal(metaentry.metatag, CHDMETAINDEX_APPEND, data.data(), metaentry.length, metaentry.flags);
		}
		return std::error_condition();
	}
	catch (std::error_condition const &err)
	{
		return err;
	}
	catch (std::bad_alloc const &)
	{
		return std::errc::not_enough_memory;
	}
}

sha1_digest chd_file::combine_metadata_sha1(sha1_digest const &rawsha1)
{
	if (m_version < 4)
		return rawsha1;

	// one record per checksummed entry: its tag and the SHA-1 of its data
	std::vector<std::array<std::uint8_t, 24>> records;
	std::uint64_t const limit = metadata_step_limit();
	chd_metadata_entry metaentry;
	std::vector<std::uint8_t> data;
	for (bool resume = false; scan_metadata(CHDMETATAG_WILDCARD, 0, metaentry, resume); resume = true)
	{
		if (records.size() > limit)
			throw_chd(chd_error::INVALID_DATA);
		if (!(metaentry.flags & CHD_MDFLAGS_CHECKSUM))
			continue;
		if ((metaentry.offset + METADATA_HEADER_BYTES + metaentry.length) > file_length())
			throw_generic(std::errc::io_error);
		data.resize(metaentry.length);
		read_exact_at(metaentry.offset + METADATA_HEADER_BYTES, data.data(), metaentry.length);
		std::array<std::uint8_t, 24> &record = records.emplace_back();
		put_u32be(record.data(), metaentry.metatag);
		sha1_digest const datasha1 = sha1_creator::simple(data.data(), std::uint32_t(data.size()));
		std::memcpy(record.data() + 4, datasha1.bytes.data(), 20);
	}
	std::sort(records.begin(), records.end());

	sha1_creator sha;
	sha.append(rawsha1.bytes.data(), 20);
	for (auto const &record : records)
		sha.append(record.data(), std::uint32_t(record.size()));
	return sha.finish();
}

void chd_file::refresh_header_sha1()
{
	// uncompressed files keep their combined SHA-1 field as it is
	if (!compressed() || (m_version < 4))
		return;
	sha1_digest const combined = combine_metadata_sha1(header_raw_sha1());
	write_exact_at(m_sha1_offset, combined.bytes.data(), 20);
}


//**************************************************************************
//  FILE ACCESS
//**************************************************************************

std::uint64_t chd_file::file_length()
{
	if (!m_file)
		throw_chd(chd_error::NOT_OPEN);
	std::uint64_t length = 0;
	std::error_condition const err = m_file->length(length);
	if (err)
		throw err;
	return length;
}

void chd_file::read_exact_at(std::uint64_t offset, void *buffer, std::size_t length)
{
	if (!m_file)
		throw_chd(chd_error::NOT_OPEN);
	if (!length)
		return;
	std::size_t actual = 0;
	std::error_condition const err = m_file->read_at_offset(offset, buffer, length, actual);
	if (err)
		throw err;
	if (actual != length)
		throw_generic(std::errc::io_error);
}

void chd_file::write_exact_at(std::uint64_t offset, const void *buffer, std::size_t length)
{
	if (!m_file)
		throw_chd(chd_error::NOT_OPEN);
	if (!length)
		return;
	std::size_t actual = 0;
	std::error_condition const err = m_file->write_at_offset(offset, buffer, length, actual);
	if (err)
		throw err;
	if (actual != length)
		throw_generic(std::errc::interrupted);
}

std::uint64_t chd_file::append_aligned(const void *data, std::size_t length, std::uint32_t alignment)
{
	static std::uint8_t const zeroes[1024] = { };

	std::uint64_t offset = file_length();
	if (alignment && (offset % alignment))
	{
		std::uint64_t padding = alignment - (offset % alignment);
		while (padding)
		{
			std::size_t const chunk = std::size_t(std::min<std::uint64_t>(padding, sizeof(zeroes)));
			write_exact_at(offset, zeroes, chunk);
			offset += chunk;
			padding -= chunk;
		}
	}
	write_exact_at(offset, data, length);
	return offset;
}
