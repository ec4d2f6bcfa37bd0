// CHD files: one large block-addressed medium (a hard disk here) stored as
// equal-sized hunks, with a hunk map that says where each hunk's bytes are
// (stored, compressed, copied from another hunk, taken from a parent CHD,
// or not stored at all) and a chain of tagged metadata entries.
//
// Versions 3, 4 and 5 are read; uncompressed version-5 files are created
// and written.  A difference CHD is an empty uncompressed CHD whose unstored
// hunks read through to its parent, so that a read-only CHD can be written.
//
// Every public operation returns a condition: the "chd" category below for
// format conditions, the generic category for host conditions (a short read
// is an I/O error, a short write "interrupted").
#pragma once

#include "chdcodec.h"
#include "hashing.h"
#include "ioprocs.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

enum class chd_error : int
{
	NONE = 0,
	NO_INTERFACE,
	NOT_OPEN,
	ALREADY_OPEN,
	INVALID_FILE,
	INVALID_DATA,
	REQUIRES_PARENT,
	FILE_NOT_WRITEABLE,
	CODEC_ERROR,
	INVALID_PARENT,
	HUNK_OUT_OF_RANGE,
	DECOMPRESSION_ERROR,
	COMPRESSION_ERROR,
	CANT_VERIFY,
	METADATA_NOT_FOUND,
	INVALID_METADATA_SIZE,
	UNSUPPORTED_VERSION,
	VERIFY_INCOMPLETE,
	INVALID_METADATA,
	INVALID_STATE,
	OPERATION_PENDING,
	UNSUPPORTED_FORMAT,
	UNKNOWN_COMPRESSION,
	WALKING_PARENT,
	COMPRESSING
};

// the "chd" error category, its conditions and their texts ("Unknown
// error" for a code outside the table)
std::error_category const &chd_error_category() noexcept;
std::error_condition make_chd_error(chd_error code) noexcept;
inline std::error_condition make_chd_error(int code) noexcept { return make_chd_error(chd_error(code)); }
char const *chd_error_message(int code) noexcept;

// metadata tags
constexpr std::uint32_t CHDMETATAG_WILDCARD = 0;
constexpr std::uint32_t CHDMETAINDEX_APPEND = ~std::uint32_t(0);
constexpr std::uint8_t CHD_MDFLAGS_CHECKSUM = 0x01;  // included in the combined SHA-1

// hard-disk geometry: the text below with its terminating zero byte
constexpr std::uint32_t HARD_DISK_METADATA_TAG = chd_codec_tag('G', 'D', 'D', 'D');
constexpr char HARD_DISK_METADATA_FORMAT[] = "CYLS:%d,HEADS:%d,SECS:%d,BPS:%d";

// CD-style track metadata; in a version 3 or 4 file their presence alone
// makes the unit 2448 bytes
constexpr std::uint32_t CDROM_OLD_METADATA_TAG = chd_codec_tag('C', 'H', 'C', 'D');
constexpr std::uint32_t CDROM_TRACK_METADATA_TAG = chd_codec_tag('C', 'H', 'T', 'R');
constexpr std::uint32_t CDROM_TRACK_METADATA2_TAG = chd_codec_tag('C', 'H', 'T', '2');
constexpr std::uint32_t GDROM_OLD_METADATA_TAG = chd_codec_tag('C', 'H', 'G', 'T');
constexpr std::uint32_t GDROM_TRACK_METADATA_TAG = chd_codec_tag('C', 'H', 'G', 'D');

// the position of one metadata entry while walking the chain
struct chd_metadata_entry
{
	std::uint64_t offset = 0;    // this entry (0: not found)
	std::uint64_t next = 0;      // the next one (0: last)
	std::uint64_t prev = 0;      // the one before (0: the header links here)
	std::uint32_t length = 0;    // data bytes
	std::uint32_t metatag = 0;
	std::uint8_t flags = 0;
};

class chd_file
{
public:
	using codec_tags = std::array<std::uint32_t, 4>;

	chd_file();
	virtual ~chd_file();

	chd_file(chd_file const &) = delete;
	chd_file &operator=(chd_file const &) = delete;

	bool opened() const noexcept { return bool(m_file); }
	std::uint32_t version() const noexcept { return m_version; }
	std::uint64_t logical_bytes() const noexcept { return m_logicalbytes; }
	std::uint32_t hunk_bytes() const noexcept { return m_hunkbytes; }
	std::uint32_t hunk_count() const noexcept { return m_hunkcount; }
	std::uint32_t unit_bytes() const noexcept { return m_unitbytes; }
	std::uint64_t unit_count() const noexcept { return m_unitcount; }
	std::uint32_t compression(int index) const noexcept { return m_compression[index & 3]; }
	bool compressed() const noexcept { return m_compression[0] != CHD_CODEC_NONE; }
	chd_file *parent() const noexcept { return m_parent; }
	bool parent_missing() const noexcept { return m_parent_missing; }

	// the combined and raw SHA-1 fields of the header; all zero when the
	// version has no such field or it cannot be read
	sha1_digest header_sha1() const noexcept;
	sha1_digest header_raw_sha1() const noexcept;

	// Opening.  A parent is never owned and must outlive this file; a header
	// naming a parent that is not supplied opens with parent_missing set.
	std::error_condition open_file(std::string_view filename, bool writeable, chd_file *parent = nullptr);
	std::error_condition open_on_stream(std::unique_ptr<util::random_read_write> &&file, bool writeable, chd_file *parent = nullptr);

	// Creating an uncompressed (or, with codec tags, an empty compressed)
	// version-5 file.  A file made by create_file is deleted again when the
	// creation fails; a difference file takes its parent's unit size.
	std::error_condition create_file(std::string_view filename, std::uint64_t logicalbytes, std::uint32_t hunkbytes, codec_tags const &compression, chd_file &parent);
	std::error_condition create_on_stream(std::unique_ptr<util::random_read_write> &&file, std::uint64_t logicalbytes, std::uint32_t hunkbytes, std::uint32_t unitbytes, codec_tags const &compression);

	void close_file() noexcept;

	// whole hunks, byte ranges and unit ranges of the logical data
	std::error_condition load_hunk(std::uint32_t hunknum, void *buffer);
	std::error_condition store_hunk(std::uint32_t hunknum, const void *buffer);
	std::error_condition load_bytes(std::uint64_t offset, void *buffer, std::uint32_t bytes);
	std::error_condition store_bytes(std::uint64_t offset, const void *buffer, std::uint32_t bytes);
	std::error_condition load_units(std::uint64_t unitnum, void *buffer, std::uint32_t count);
	std::error_condition store_units(std::uint64_t unitnum, const void *buffer, std::uint32_t count);

	// Metadata.  Tag 0 matches any tag; index CHDMETAINDEX_APPEND stores a
	// new entry at the end of the chain.  scan_metadata throws the condition
	// of a failed read or of a chain that loops.
	bool scan_metadata(std::uint32_t metatag, std::uint32_t metaindex, chd_metadata_entry &metaentry, bool resume);
	std::error_condition load_metadata(std::uint32_t metatag, std::uint32_t metaindex, std::string &output);
	std::error_condition store_metadata(std::uint32_t metatag, std::uint32_t metaindex, const void *inputbuf, std::uint32_t inputlen, std::uint8_t flags = CHD_MDFLAGS_CHECKSUM);
	std::error_condition store_metadata(std::uint32_t metatag, std::uint32_t metaindex, std::string_view input, std::uint8_t flags = CHD_MDFLAGS_CHECKSUM)
	{
		return store_metadata(metatag, metaindex, input.data(), std::uint32_t(input.size()), flags);
	}
	std::error_condition copy_metadata_from(chd_file &source);

private:
	std::error_condition finish_open(bool writeable) noexcept;
	std::error_condition finish_create() noexcept;
	sha1_digest read_v3_header(std::uint8_t const *rawheader);
	sha1_digest read_v4_header(std::uint8_t const *rawheader);
	struct v34_layout;
	sha1_digest read_v34_header(std::uint8_t const *rawheader, v34_layout const &layout);
	sha1_digest read_v5_header(std::uint8_t const *rawheader);
	std::uint32_t infer_unit_bytes();
	void check_map_fits(std::uint64_t mapbytes);
	void prepare_access();
	void read_compressed_map();
	std::uint8_t const *compressed_map_entry(std::uint32_t hunknum);
	void load_hunk_internal(std::uint32_t hunknum, std::uint8_t *dest);
	void store_hunk_internal(std::uint32_t hunknum, std::uint8_t const *source);
	// calls piece(hunknum, start, end, whole) for each hunk the byte range
	// touches, start and end being the first and last byte in that hunk;
	// whole when the piece is the full hunk and that hunk is not the cached
	// one.  Throws when the range runs past the last hunk.
	template <typename Piece> void walk_hunks(std::uint64_t offset, std::uint32_t bytes, Piece &&piece);
	// makes the hunk the cached one, reading it when it is not
	void cache_hunk(std::uint32_t hunknum);
	void store_metadata_internal(std::uint32_t metatag, std::uint32_t metaindex, const void *inputbuf, std::uint32_t inputlen, std::uint8_t flags);
	void link_metadata_entry(std::uint64_t prevoffset, std::uint64_t nextoffset);
	void refresh_header_sha1();
	sha1_digest combine_metadata_sha1(sha1_digest const &rawsha1);
	std::uint64_t file_length();
	std::uint64_t metadata_step_limit();
	sha1_digest read_sha1_field(std::uint64_t offset) const noexcept;

	void read_exact_at(std::uint64_t offset, void *buffer, std::size_t length);
	void write_exact_at(std::uint64_t offset, const void *buffer, std::size_t length);
	std::uint64_t append_aligned(const void *data, std::size_t length, std::uint32_t alignment);

	std::unique_ptr<util::random_read_write> m_file;
	bool m_allow_writes = false;

	std::uint32_t m_version = 5;
	std::uint64_t m_logicalbytes = 0;
	std::uint64_t m_mapoffset = 0;
	std::uint64_t m_metaoffset = 0;
	std::uint32_t m_hunkbytes = 0;
	std::uint32_t m_hunkcount = 0;
	std::uint32_t m_unitbytes = 0;
	std::uint64_t m_unitcount = 0;
	codec_tags m_compression{ };

	chd_file *m_parent = nullptr;
	bool m_parent_missing = false;

	// where the header keeps each field (0: this version has none)
	std::uint64_t m_mapoffset_offset = 0;
	std::uint64_t m_metaoffset_offset = 0;
	std::uint64_t m_sha1_offset = 0;
	std::uint64_t m_rawsha1_offset = 0;
	std::uint64_t m_parentsha1_offset = 0;

	// the map of a file whose map is not coded (uncompressed version 5,
	// versions 3 and 4), as stored
	std::uint32_t m_mapentrybytes = 0;
	std::vector<std::uint8_t> m_rawmap;

	// the coded map of a compressed version-5 file, expanded a block of
	// hunks at a time when one of them is needed (none: never written)
	struct coded_map;
	std::unique_ptr<coded_map> m_codedmap;

	std::unique_ptr<chd_decompressor> m_decompressor[4];

	std::vector<std::uint8_t> m_compressed;
	std::vector<std::uint8_t> m_cache;
	std::uint32_t m_cachehunk = ~std::uint32_t(0);
};
