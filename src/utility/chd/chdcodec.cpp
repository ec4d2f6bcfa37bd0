// CHD codecs: the codec base, the allocation cache, the Deflate and LZMA
// codecs, and the codec list.

#include "chdcodec.h"

#include "avhuff.h"
#include "cdcodec.h"
#include "chd.h"
#include "flaccodec.h"
#include "huffman.h"

#include <libdeflate.h>
#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>

namespace {

// The thrown object is a std::error_condition by value, not a std::exception, so a handler has to
// catch that type to see it. Running out of memory is reported separately in this code, as
// std::bad_alloc.
[[noreturn]] void throw_chd(chd_error code) { throw make_chd_error(code); }

} // anonymous namespace


//**************************************************************************
//  CODEC BASE
//**************************************************************************

chd_codec::chd_codec(chd_file &chd, std::uint32_t hunkbytes, bool lossy) noexcept
	: m_chd(chd)
	, m_hunkbytes(hunkbytes)
	, m_lossy(lossy)
{
}

chd_codec::~chd_codec()
{
}

// The default for a codec that takes no parameters: both arguments are ignored and the condition
// comes from the generic category, not the chd one. A codec with settings has to override this.
void chd_codec::apply_parameter(int param, void *value)
{
	throw std::error_condition(std::errc::invalid_argument);
}


//**************************************************************************
//  ALLOCATION CACHE
//**************************************************************************

// A block is a header word (its size rounded to 1 KiB, bit 0 set while in
// use) in front of the caller's bytes.  The header takes a whole aligned
// prefix so that the libraries' structures stay aligned.
namespace {

// Only four bytes hold the header word and the rest is padding. malloc returns memory aligned for
// std::max_align_t, so skipping a whole multiple of that alignment keeps the caller's pointer
// equally aligned.
constexpr std::size_t CACHE_PREFIX = alignof(std::max_align_t);

std::uint8_t *cache_user_pointer(std::uint32_t *block) { return reinterpret_cast<std::uint8_t *>(block) + CACHE_PREFIX; }

} // anonymous namespace

codec_alloc_cache::codec_alloc_cache() noexcept
{
	// The other methods take a non-null slot for an owned block and read its header, so the slots
	// must be null before the first alloc.
	std::fill(std::begin(m_slots), std::end(m_slots), nullptr);
}

codec_alloc_cache::~codec_alloc_cache()
{
	// The libraries must have finished with their memory by now. The codec destructors ensure this
	// by ending their streams in the destructor body, which runs before members are destroyed.
	release_all();
}

// Serves a request from a kept block when one fits exactly, otherwise from malloc. The memory is
// not cleared, and a reused block still holds its former contents. Failure is a null return, never
// an exception, because the callers are C libraries.
void *codec_alloc_cache::alloc(std::size_t bytes) noexcept
{
	// Keeps the arithmetic below within 32 bits. With a 16-byte prefix the largest request
	// accepted is 0xffffeff0, which rounds up to 0xfffff000 and still leaves room for the prefix.
	if (bytes > 0xfffff000U - CACHE_PREFIX)
		return nullptr;
	// 1000 bytes become 1024 and 1025 become 2048. A multiple of 1024 has its low bits clear,
	// which is what frees bit 0 for the in-use mark.
	std::uint32_t const rounded = std::uint32_t((bytes + 0x3ff) & ~std::size_t(0x3ff));

	// a free block of exactly this size
	for (std::uint32_t *block : m_slots)
	{
		// One comparison tests both conditions: a block in use has bit 0 set and so never equals a
		// rounded size. A larger free block is not taken, which suits codecs that ask for the same
		// sizes again for each hunk.
		if (block && (*block == rounded))
		{
			*block |= 1;
			return cache_user_pointer(block);
		}
	}

	auto *const block = static_cast<std::uint32_t *>(std::malloc(rounded + CACHE_PREFIX));
	if (!block)
		return nullptr;
	*block = rounded | 1;
	// The block takes the first empty slot. When none is empty it is still handed out, but stays
	// unknown to the cache, and free gives it straight back to the heap.
	for (std::uint32_t *&slot : m_slots)
	{
		if (!slot)
		{
			slot = block;
			break;
		}
	}
	return cache_user_pointer(block);
}

// A block found in a slot is only marked free and keeps its memory for the next alloc of that
// size. The pointer must have come from alloc, since the block's start is worked out by stepping
// back over the prefix.
void codec_alloc_cache::free(void *ptr) noexcept
{
	if (!ptr)
		return;
	for (std::uint32_t *block : m_slots)
	{
		if (block && (cache_user_pointer(block) == ptr))
		{
			*block &= ~std::uint32_t(1);
			return;
		}
	}

	// a block served while every slot was taken has no place to wait
	std::free(static_cast<std::uint8_t *>(ptr) - CACHE_PREFIX);
}

// Blocks still marked in use are freed too, so pointers handed out earlier are dead after this.
// Clearing each slot leaves the cache empty but usable, and makes a second call harmless.
void codec_alloc_cache::release_all() noexcept
{
	for (std::uint32_t *&slot : m_slots)
	{
		std::free(slot);
		slot = nullptr;
	}
}


//**************************************************************************
//  DEFLATE
//**************************************************************************

namespace {

voidpf zlib_alloc(voidpf opaque, uInt items, uInt size)
{
	// Two 32-bit factors cannot overflow a 64-bit product. 65536 items of 65536 bytes give
	// 0x100000000, which the test below refuses instead of letting it wrap to 0.
	std::uint64_t const bytes = std::uint64_t(items) * size;
	if (bytes > 0xffffffffU)
		return Z_NULL;
	return static_cast<codec_alloc_cache *>(opaque)->alloc(std::size_t(bytes));
}

void zlib_free(voidpf opaque, voidpf address)
{
	static_cast<codec_alloc_cache *>(opaque)->free(address);
}

// Has to run before deflateInit2, which already allocates through these callbacks. The cache's
// address is kept in the stream, so the cache must stay in place and outlive it.
void init_zlib_stream(z_stream &stream, codec_alloc_cache &cache)
{
	std::memset(&stream, 0, sizeof(stream));
	stream.zalloc = &zlib_alloc;
	stream.zfree = &zlib_free;
	stream.opaque = &cache;
}

// Separates lack of memory from other failures, such as a rejected parameter or a library
// mismatch, so that callers can tell the two apart.
void check_zlib_init(int result)
{
	if (result == Z_MEM_ERROR)
		throw std::bad_alloc();
	if (result != Z_OK)
		throw_chd(chd_error::CODEC_ERROR);
}

} // anonymous namespace

// zlib's internal state keeps a pointer back to its z_stream, so the structure must not move once
// initialised. Holding it on the heap behind m_state ensures that.
struct chd_zlib_compressor::state { z_stream stream; };
// Hunks are inflated whole by libdeflate, which reads a raw Deflate stream
// several times faster than zlib's stream interface and needs no working
// memory beyond its decompressor, set up once.
struct chd_zlib_decompressor::state
{
	// The deleter is fixed here while the pointer starts null; unique_ptr does not call the
	// deleter for null, so a failed allocation in the constructor needs no extra cleanup.
	std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor *)> inflater{ nullptr, &libdeflate_free_decompressor };
};

chd_zlib_compressor::chd_zlib_compressor(chd_file &chd, std::uint32_t hunkbytes, bool lossy)
	: chd_compressor(chd, hunkbytes, lossy)
{
	auto st = std::make_unique<state>();
	init_zlib_stream(st->stream, m_cache);
	// Negative window bits select raw Deflate, without zlib's header and checksum. The
	// decompressor calls libdeflate's raw Deflate function, so the two must stay matched.
	check_zlib_init(deflateInit2(&st->stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY));
	// Only the pointer moves; the z_stream keeps its address. Until here a failed initialisation
	// just drops the local state, and deflateEnd is not called on it.
	m_state = std::move(st);
}

chd_zlib_compressor::~chd_zlib_compressor()
{
	// Hands zlib's buffers back through zlib_free, which needs the cache to be alive still.
	deflateEnd(&m_state->stream);
}

// Compresses one hunk into a self-contained stream and returns its length. The destination must
// hold srclen bytes, and its contents are of no use after a throw.
std::uint32_t chd_zlib_compressor::compress(const std::uint8_t *src, std::uint32_t srclen, std::uint8_t *dest)
{
	z_stream &stream = m_state->stream;
	// Starts a new stream while keeping the buffers allocated by the constructor, so no hunk
	// depends on the one before and each can be read on its own.
	if (deflateReset(&stream) != Z_OK)
		throw_chd(chd_error::COMPRESSION_ERROR);
	stream.next_in = const_cast<Bytef *>(src);
	stream.avail_in = srclen;
	stream.next_out = dest;
	// Capping the output at the input size makes data that would grow run out of room, and deflate
	// then returns something other than Z_STREAM_END. For a 4096-byte hunk, 4095 bytes are
	// accepted and 4096 are refused.
	stream.avail_out = srclen;

	// the result must be strictly smaller than the hunk to be worth storing
	if ((deflate(&stream, Z_FINISH) != Z_STREAM_END) || (stream.total_out >= srclen))
		throw_chd(chd_error::COMPRESSION_ERROR);
	return std::uint32_t(stream.total_out);
}

chd_zlib_decompressor::chd_zlib_decompressor(chd_file &chd, std::uint32_t hunkbytes, bool lossy)
	: chd_decompressor(chd, hunkbytes, lossy)
	, m_state(std::make_unique<state>())
{
	m_state->inflater.reset(libdeflate_alloc_decompressor());
	if (!m_state->inflater)
		throw std::bad_alloc();
}

chd_zlib_decompressor::~chd_zlib_decompressor()
{
}

void chd_zlib_decompressor::decompress(const std::uint8_t *src, std::uint32_t complen, std::uint8_t *dest, std::uint32_t destlen)
{
	// the stream must end exactly when the hunk is full: without a place for
	// the produced length, a shorter result is an error too
	if (libdeflate_deflate_decompress(m_state->inflater.get(), src, complen, dest, destlen, nullptr) != LIBDEFLATE_SUCCESS)
		throw_chd(chd_error::DECOMPRESSION_ERROR);
}


//**************************************************************************
//  LZMA
//**************************************************************************

namespace {

void *lzma_cache_alloc(void *opaque, std::size_t nmemb, std::size_t size)
{
	// The limit is tested by division because the product itself could wrap. A zero size skips the
	// test, which also avoids dividing by zero.
	if (size && (nmemb > SIZE_MAX / size))
		return nullptr;
	return static_cast<codec_alloc_cache *>(opaque)->alloc(nmemb * size);
}

void lzma_cache_free(void *opaque, void *ptr)
{
	static_cast<codec_alloc_cache *>(opaque)->free(ptr);
}

// level 9 with the fixed literal and position settings and the dictionary
// the hunk size gives
void lzma_hunk_options(lzma_options_lzma &options, std::uint32_t hunkbytes)
{
	// The preset fills in the whole structure, so it must come before the overrides below. It
	// returns true on failure, not on success.
	if (lzma_lzma_preset(&options, 9))
		throw_chd(chd_error::CODEC_ERROR);
	// A raw stream has no header to record the dictionary size or the literal and position
	// settings. Compressor and decompressor therefore both get them from this function; changing a
	// value here makes existing hunks unreadable.
	options.dict_size = chd_lzma_dictionary_size(hunkbytes);
	options.lc = 3;
	options.lp = 0;
	options.pb = 2;
	options.ext_flags = 0;
	// UINT64_MAX means the size is unknown. The decompressor replaces it with the real length
	// before each hunk.
	lzma_set_ext_size(options, UINT64_MAX);
}

} // anonymous namespace

// Returns the smallest size of the form 2 or 3 times a power of two that covers the hunk, from
// 4096 bytes up to 64 MiB. A 4096-byte hunk gets 4096, 5000 gets 6144 (3 << 11), and 19584 gets
// 24576 (3 << 13), since 16384 is too small.
std::uint32_t chd_lzma_dictionary_size(std::uint32_t hunkbytes) noexcept
{
	constexpr std::uint32_t LEVEL9_DICTIONARY = 64 << 20;
	if (hunkbytes >= LEVEL9_DICTIONARY)
		return LEVEL9_DICTIONARY;
	for (int i = 11; i <= 30; ++i)
	{
		if ((std::uint32_t(2) << i) >= hunkbytes)
			return std::uint32_t(2) << i;
		if ((std::uint32_t(3) << i) >= hunkbytes)
			return std::uint32_t(3) << i;
	}
	// Not reached in practice: a hunk below 64 MiB is covered at the latest when i is 25, as 2 <<
	// 25 is 64 MiB.
	return LEVEL9_DICTIONARY;
}

struct chd_lzma_compressor::state
{
	lzma_allocator allocator;
	lzma_options_lzma options;
};

struct chd_lzma_decompressor::state
{
	// The stream and the filter array hold pointers to the allocator and options, so these live
	// together at one heap address for the codec's lifetime.
	lzma_allocator allocator;
	lzma_options_lzma options;
	lzma_stream stream;
};

chd_lzma_compressor::chd_lzma_compressor(chd_file &chd, std::uint32_t hunkbytes, bool lossy)
	: chd_compressor(chd, hunkbytes, lossy)
	, m_state(std::make_unique<state>())
{
	m_state->allocator = { &lzma_cache_alloc, &lzma_cache_free, &m_cache };
	lzma_hunk_options(m_state->options, hunkbytes);
}

chd_lzma_compressor::~chd_lzma_compressor()
{
}

std::uint32_t chd_lzma_compressor::compress(const std::uint8_t *src, std::uint32_t srclen, std::uint8_t *dest)
{
	// a new encoder per hunk; its memory comes back from the cache
	lzma_stream stream = LZMA_STREAM_INIT;
	stream.allocator = &m_state->allocator;
	// The list ends at the LZMA_VLI_UNKNOWN entry; without it the library would read past the
	// array.
	lzma_filter const filters[] = { { LZMA_FILTER_LZMA1EXT, &m_state->options }, { LZMA_VLI_UNKNOWN, nullptr } };
	if (lzma_raw_encoder(&stream, filters) != LZMA_OK)
	{
		lzma_end(&stream);
		throw_chd(chd_error::COMPRESSION_ERROR);
	}

	stream.next_in = src;
	stream.avail_in = srclen;
	stream.next_out = dest;
	// If the output does not fit, the encoder stops making progress and lzma_code returns
	// LZMA_BUF_ERROR, which ends the loop and is then turned into a compression error.
	stream.avail_out = srclen;
	lzma_ret result;
	do
		result = lzma_code(&stream, LZMA_FINISH);
	while (result == LZMA_OK);
	std::uint64_t const written = stream.total_out;
	// Done before the result is judged, so the encoder's memory returns to the cache on the
	// failing path too.
	lzma_end(&stream);

	// unlike Deflate an equal length is accepted
	if ((result != LZMA_STREAM_END) || (written > srclen))
		throw_chd(chd_error::COMPRESSION_ERROR);
	return std::uint32_t(written);
}

chd_lzma_decompressor::chd_lzma_decompressor(chd_file &chd, std::uint32_t hunkbytes, bool lossy)
	: chd_decompressor(chd, hunkbytes, lossy)
	, m_state(std::make_unique<state>())
{
	m_state->allocator = { &lzma_cache_alloc, &lzma_cache_free, &m_cache };
	lzma_hunk_options(m_state->options, hunkbytes);
	// Lets the decoder accept an end marker although it knows the length; a stream without one is
	// still valid.
	m_state->options.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
	// This assignment resets the whole structure, so the allocator has to be set after it.
	m_state->stream = LZMA_STREAM_INIT;
	m_state->stream.allocator = &m_state->allocator;
}

chd_lzma_decompressor::~chd_lzma_decompressor()
{
	// Releases the decoder kept from the last hunk, and does nothing if no hunk was ever decoded.
	lzma_end(&m_state->stream);
}

void chd_lzma_decompressor::decompress(const std::uint8_t *src, std::uint32_t complen, std::uint8_t *dest, std::uint32_t destlen)
{
	// the stream carries no length: the decoder is told the hunk's
	lzma_stream &stream = m_state->stream;
	lzma_set_ext_size(m_state->options, destlen);
	lzma_filter const filters[] = { { LZMA_FILTER_LZMA1EXT, &m_state->options }, { LZMA_VLI_UNKNOWN, nullptr } };
	// Setting up the decoder on the same stream starts afresh and zeroes its totals, so total_out
	// below counts this hunk alone. The size must be set beforehand because it is read here.
	lzma_ret result = lzma_raw_decoder(&stream, filters);
	if (result == LZMA_MEM_ERROR)
		throw std::bad_alloc();
	if (result != LZMA_OK)
		throw_chd(chd_error::DECOMPRESSION_ERROR);

	stream.next_in = src;
	stream.avail_in = complen;
	stream.next_out = dest;
	stream.avail_out = destlen;
	// Truncated input does not hang the loop: once no progress is possible, lzma_code returns
	// LZMA_BUF_ERROR instead of LZMA_OK.
	do
		result = lzma_code(&stream, LZMA_FINISH);
	while (result == LZMA_OK);

	// every byte consumed and exactly the hunk produced
	if ((result != LZMA_STREAM_END) || stream.avail_in || (stream.total_out != destlen))
		throw_chd(chd_error::DECOMPRESSION_ERROR);
}


//**************************************************************************
//  HUFFMAN
//**************************************************************************

namespace {

class chd_huffman_compressor : public chd_compressor
{
public:
	chd_huffman_compressor(chd_file &chd, std::uint32_t hunkbytes, bool lossy) : chd_compressor(chd, hunkbytes, lossy) { }

	std::uint32_t compress(const std::uint8_t *src, std::uint32_t srclen, std::uint8_t *dest) override
	{
		// Filled in by the encoder and read only after it reports success.
		std::uint32_t complen;
		// The output limit is the codec's hunk size, not srclen as in the Deflate and LZMA codecs,
		// so the destination must have room for a full hunk.
		if (m_encoder.encode(src, srclen, dest, hunk_bytes(), complen) != huffman_error::NONE)
			throw_chd(chd_error::COMPRESSION_ERROR);
		return complen;
	}

private:
	byte_huffman_encoder m_encoder;
};

class chd_huffman_decompressor : public chd_decompressor
{
public:
	chd_huffman_decompressor(chd_file &chd, std::uint32_t hunkbytes, bool lossy) : chd_decompressor(chd, hunkbytes, lossy) { }

	void decompress(const std::uint8_t *src, std::uint32_t complen, std::uint8_t *dest, std::uint32_t destlen) override
	{
		// Any decoder error becomes the same condition the other codecs throw, so callers need not
		// know which codec ran.
		if (m_decoder.decode(src, complen, dest, destlen) != huffman_error::NONE)
			throw_chd(chd_error::DECOMPRESSION_ERROR);
	}

private:
	byte_huffman_decoder m_decoder;
};

} // anonymous namespace


//**************************************************************************
//  CODEC LIST
//**************************************************************************

namespace {

// Gives each codec class a plain function of one common signature, whose address can be stored in
// the table below.
template <typename Compressor>
std::unique_ptr<chd_compressor> make_compressor(chd_file &chd, std::uint32_t hunkbytes, bool lossy)
{
	return std::make_unique<Compressor>(chd, hunkbytes, lossy);
}

template <typename Decompressor>
std::unique_ptr<chd_decompressor> make_decompressor(chd_file &chd, std::uint32_t hunkbytes, bool lossy)
{
	return std::make_unique<Decompressor>(chd, hunkbytes, lossy);
}

// The lookups below compare tags, so a new codec needs only a row here, and the order matters only
// to code that walks the list. The CD Deflate and CD LZMA rows each combine two codecs, the second
// being Deflate in both; compressor and decompressor must name the same pair.
chd_codec_entry const s_codec_list[] = {
	{ chd_codec_tag('z', 'l', 'i', 'b'), false, "Deflate", &make_compressor<chd_zlib_compressor>, &make_decompressor<chd_zlib_decompressor> },
	{ chd_codec_tag('l', 'z', 'm', 'a'), false, "LZMA", &make_compressor<chd_lzma_compressor>, &make_decompressor<chd_lzma_decompressor> },
	{ chd_codec_tag('h', 'u', 'f', 'f'), false, "Huffman", &make_compressor<chd_huffman_compressor>, &make_decompressor<chd_huffman_decompressor> },
	{ chd_codec_tag('f', 'l', 'a', 'c'), false, "FLAC", &make_compressor<chd_flac_compressor>, &make_decompressor<chd_flac_decompressor> },
	{ chd_codec_tag('c', 'd', 'z', 'l'), false, "CD Deflate",
			&make_compressor<chd_cd_compressor<chd_zlib_compressor, chd_zlib_compressor>>,
			&make_decompressor<chd_cd_decompressor<chd_zlib_decompressor, chd_zlib_decompressor>> },
	{ chd_codec_tag('c', 'd', 'l', 'z'), false, "CD LZMA",
			&make_compressor<chd_cd_compressor<chd_lzma_compressor, chd_zlib_compressor>>,
			&make_decompressor<chd_cd_decompressor<chd_lzma_decompressor, chd_zlib_decompressor>> },
	{ chd_codec_tag('c', 'd', 'f', 'l'), false, "CD FLAC", &make_compressor<chd_cd_flac_compressor>, &make_decompressor<chd_cd_flac_decompressor> },
	{ chd_codec_tag('a', 'v', 'h', 'u'), false, "A/V Huffman", &make_compressor<chd_avhuff_compressor>, &make_decompressor<chd_avhuff_decompressor> },
};

} // anonymous namespace

// The span refers to a static constant array, so it stays valid for the whole run and can be kept.
std::span<chd_codec_entry const> chd_codec_list() noexcept
{
	return s_codec_list;
}

bool chd_codec_exists(std::uint32_t tag) noexcept
{
	for (chd_codec_entry const &entry : chd_codec_list())
		if (entry.tag == tag)
			return true;
	return false;
}

// Null means only that the tag is unknown; a codec that fails to set itself up throws from its
// constructor instead. The hunk size is read from the file object now, so it must already be set
// when this is called.
std::unique_ptr<chd_decompressor> chd_make_decompressor(std::uint32_t tag, chd_file &chd)
{
	for (chd_codec_entry const &entry : chd_codec_list())
		if (entry.tag == tag)
			return entry.make_decompressor(chd, chd.hunk_bytes(), entry.lossy);
	return nullptr;
}

// Works as the decompressor lookup does, with the same null result for an unknown tag. The codec
// keeps a reference to the file object, which must outlive it.
std::unique_ptr<chd_compressor> chd_make_compressor(std::uint32_t tag, chd_file &chd)
{
	for (chd_codec_entry const &entry : chd_codec_list())
		if (entry.tag == tag)
			return entry.make_compressor(chd, chd.hunk_bytes(), entry.lossy);
	return nullptr;
}
