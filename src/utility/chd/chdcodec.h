// CHD codecs: the interface through which the CHD container decompresses
// the hunks of a compressed file, and the list that turns a codec's
// four-character tag into a codec object.
//
// The list is empty in this build: no codec is available yet, so every tag
// is unknown and a CHD that names one is refused when it is opened.
#pragma once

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
