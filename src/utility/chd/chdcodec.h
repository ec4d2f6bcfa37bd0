// CHD codecs: the interface through which the CHD container decompresses
// the hunks of a compressed file, the list that turns a codec's
// four-character tag into a codec object, and the general-purpose codecs
// built on zlib (raw Deflate) and liblzma (raw LZMA).
//
// Every codec throws its failures as conditions of the CHD error category.
// Compressors exist for every codec; the container itself only reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

class chd_file;

// a codec's tag: the first character in the most significant byte
constexpr std::uint32_t chd_codec_tag(char a, char b, char c, char d)
{
	return (std::uint32_t(std::uint8_t(a)) << 24) | (std::uint32_t(std::uint8_t(b)) << 16) | (std::uint32_t(std::uint8_t(c)) << 8) | std::uint8_t(d);
}

constexpr std::uint32_t CHD_CODEC_NONE = 0;

// base of every codec: one CHD file, one hunk size
class chd_codec
{
public:
	virtual ~chd_codec();

	chd_codec(chd_codec const &) = delete;
	chd_codec &operator=(chd_codec const &) = delete;

	// codec-specific settings; the base accepts none and throws the generic
	// condition invalid argument
	virtual void apply_parameter(int param, void *value);

	chd_file &chd() const noexcept { return m_chd; }
	std::uint32_t hunk_bytes() const noexcept { return m_hunkbytes; }
	// a lossy codec's hunk checksum covers the compressed bytes
	bool lossy() const noexcept { return m_lossy; }

protected:
	chd_codec(chd_file &chd, std::uint32_t hunkbytes, bool lossy) noexcept;

private:
	chd_file &m_chd;
	std::uint32_t m_hunkbytes;
	bool m_lossy;
};

class chd_compressor : public chd_codec
{
public:
	// compresses one hunk into a destination of at least one hunk; returns
	// the compressed length, throws the CHD compression error when the data
	// does not get smaller
	virtual std::uint32_t compress(const std::uint8_t *src, std::uint32_t srclen, std::uint8_t *dest) = 0;

protected:
	using chd_codec::chd_codec;
};

class chd_decompressor : public chd_codec
{
public:
	// expands one compressed hunk into exactly destlen bytes; throws the CHD
	// decompression error on failure
	virtual void decompress(const std::uint8_t *src, std::uint32_t complen, std::uint8_t *dest, std::uint32_t destlen) = 0;

protected:
	using chd_codec::chd_codec;
};

// Memory for zlib and liblzma.  Both set up and tear down their working
// storage for every hunk; the cache keeps the blocks they release and hands
// the same sizes back, so after the first hunk nothing goes to the heap.
class codec_alloc_cache
{
public:
	codec_alloc_cache() noexcept;
	~codec_alloc_cache();

	codec_alloc_cache(codec_alloc_cache const &) = delete;
	codec_alloc_cache &operator=(codec_alloc_cache const &) = delete;

	// null when the heap is exhausted
	void *alloc(std::size_t bytes) noexcept;
	void free(void *ptr) noexcept;
	void release_all() noexcept;

private:
	static constexpr int SLOTS = 64;
	std::uint32_t *m_slots[SLOTS];
};

// raw Deflate (RFC 1951), level 9 and a 32 KiB window
class chd_zlib_compressor : public chd_compressor
{
public:
	chd_zlib_compressor(chd_file &chd, std::uint32_t hunkbytes, bool lossy);
	~chd_zlib_compressor();
	std::uint32_t compress(const std::uint8_t *src, std::uint32_t srclen, std::uint8_t *dest) override;

private:
	struct state;
	codec_alloc_cache m_cache;
	std::unique_ptr<state> m_state;
};

// inflates through libdeflate, which needs no memory per hunk
class chd_zlib_decompressor : public chd_decompressor
{
public:
	chd_zlib_decompressor(chd_file &chd, std::uint32_t hunkbytes, bool lossy);
	~chd_zlib_decompressor();
	void decompress(const std::uint8_t *src, std::uint32_t complen, std::uint8_t *dest, std::uint32_t destlen) override;

private:
	struct state;
	std::unique_ptr<state> m_state;
};

// the dictionary both LZMA sides derive from the hunk size: the smallest
// 2 x 2^i or 3 x 2^i (i from 11) that holds a hunk, at most 64 MiB
std::uint32_t chd_lzma_dictionary_size(std::uint32_t hunkbytes) noexcept;

// raw LZMA (lc 3, lp 0, pb 2) without properties or end marker
class chd_lzma_compressor : public chd_compressor
{
public:
	chd_lzma_compressor(chd_file &chd, std::uint32_t hunkbytes, bool lossy);
	~chd_lzma_compressor();
	std::uint32_t compress(const std::uint8_t *src, std::uint32_t srclen, std::uint8_t *dest) override;

private:
	struct state;
	codec_alloc_cache m_cache;
	std::unique_ptr<state> m_state;
};

// accepts an end marker after the last byte, as other encoders write one
class chd_lzma_decompressor : public chd_decompressor
{
public:
	chd_lzma_decompressor(chd_file &chd, std::uint32_t hunkbytes, bool lossy);
	~chd_lzma_decompressor();
	void decompress(const std::uint8_t *src, std::uint32_t complen, std::uint8_t *dest, std::uint32_t destlen) override;

private:
	struct state;
	codec_alloc_cache m_cache;
	std::unique_ptr<state> m_state;
};

// one row of the codec list
struct chd_codec_entry
{
	std::uint32_t tag;
	bool lossy;
	char const *name;
	std::unique_ptr<chd_compressor> (*make_compressor)(chd_file &chd, std::uint32_t hunkbytes, bool lossy);
	std::unique_ptr<chd_decompressor> (*make_decompressor)(chd_file &chd, std::uint32_t hunkbytes, bool lossy);
};

// the codec list, searched in order
std::span<chd_codec_entry const> chd_codec_list() noexcept;

// whether a row of the list has this tag
bool chd_codec_exists(std::uint32_t tag) noexcept;

// a decompressor for the tag at the file's hunk size; empty when no row has
// the tag.  A codec's exception passes to the caller.
std::unique_ptr<chd_decompressor> chd_make_decompressor(std::uint32_t tag, chd_file &chd);

// the same for a compressor; the container never compresses, tools and
// tests that write compressed files do
std::unique_ptr<chd_compressor> chd_make_compressor(std::uint32_t tag, chd_file &chd);
