// Message digests.

#include "hashing.h"

#include "byteorder.h"

#include <zlib.h>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace {

// per-step shift amounts and additive constants, four rounds of sixteen
constexpr unsigned md5_shift[64] = {
	7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
	5, 9, 14, 20, 5, 9, 14, 20, 5, 9, 14, 20, 5, 9, 14, 20,
	4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
	6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21 };

constexpr std::uint32_t md5_constant[64] = {
	0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
	0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
	0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
	0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
	0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
	0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
	0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
	0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391 };

constexpr std::uint32_t rotate_left(std::uint32_t value, unsigned shift) noexcept
{
	return (value << shift) | (value >> (32 - shift));
}

// one 64-byte block taken as sixteen little-endian words
void md5_transform(md5_state &state, const std::uint8_t *block) noexcept
{
	std::uint32_t x[16];
	for (int i = 0; i < 16; ++i)
	{
		x[i] = std::uint32_t(block[i * 4]) |
				(std::uint32_t(block[i * 4 + 1]) << 8) |
				(std::uint32_t(block[i * 4 + 2]) << 16) |
				(std::uint32_t(block[i * 4 + 3]) << 24);
	}

	std::uint32_t a = state.a, b = state.b, c = state.c, d = state.d;
	for (int i = 0; i < 64; ++i)
	{
		std::uint32_t f;
		int k;
		switch (i >> 4)
		{
		case 0:
			f = (b & c) | (~b & d);
			k = i;
			break;
		case 1:
			f = (d & b) | (~d & c);
			k = (5 * i + 1) & 15;
			break;
		case 2:
			f = b ^ c ^ d;
			k = (3 * i + 5) & 15;
			break;
		default:
			f = c ^ (b | ~d);
			k = (7 * i) & 15;
			break;
		}
		std::uint32_t const next = b + rotate_left(a + f + md5_constant[i] + x[k], md5_shift[i]);
		a = d;
		d = c;
		c = b;
		b = next;
	}
	state.a += a;
	state.b += b;
	state.c += c;
	state.d += d;
}

} // anonymous namespace


void md5_begin(md5_state &state) noexcept
{
	state.a = 0x67452301;
	state.b = 0xefcdab89;
	state.c = 0x98badcfe;
	state.d = 0x10325476;
	state.count_low = 0;
	state.count_high = 0;
}


void md5_append(md5_state &state, const void *data, std::uint32_t length) noexcept
{
	if (!data || !length)
		return;

	std::uint32_t const used = state.count_low & 63;
	std::uint32_t const low = state.count_low + length;
	if (low < state.count_low)
		++state.count_high;
	state.count_low = low;

	auto const *src = static_cast<const std::uint8_t *>(data);
	if (used)
	{
		// complete the waiting block first
		std::uint32_t const room = 64 - used;
		if (length < room)
		{
			std::memcpy(state.buffer + used, src, length);
			return;
		}
		std::memcpy(state.buffer + used, src, room);
		md5_transform(state, state.buffer);
		src += room;
		length -= room;
	}
	for ( ; length >= 64; src += 64, length -= 64)
		md5_transform(state, src);
	std::memcpy(state.buffer, src, length);
}


void md5_finish(std::uint8_t digest[16], md5_state &state) noexcept
{
	// the length in bits, taken before the fill bytes are counted
	std::uint8_t bits[8];
	std::uint32_t const bits_low = state.count_low << 3;
	std::uint32_t const bits_high = (state.count_high << 3) | (state.count_low >> 29);
	for (int i = 0; i < 4; ++i)
	{
		bits[i] = std::uint8_t(bits_low >> (i * 8));
		bits[i + 4] = std::uint8_t(bits_high >> (i * 8));
	}

	// a 0x80 byte, then zeros up to 56 modulo 64, then the length
	static constexpr std::uint8_t fill[64] = { 0x80 };
	std::uint32_t const used = state.count_low & 63;
	std::uint32_t const fill_length = (used < 56) ? (56 - used) : (120 - used);
	md5_append(state, fill, fill_length);
	md5_append(state, bits, 8);

	std::uint32_t const words[4] = { state.a, state.b, state.c, state.d };
	for (int i = 0; i < 4; ++i)
	{
		digest[i * 4] = std::uint8_t(words[i]);
		digest[i * 4 + 1] = std::uint8_t(words[i] >> 8);
		digest[i * 4 + 2] = std::uint8_t(words[i] >> 16);
		digest[i * 4 + 3] = std::uint8_t(words[i] >> 24);
	}
	std::memset(&state, 0, sizeof(state));
}


std::uint32_t crc32_update(std::uint32_t crc, const void *data, std::uint32_t length) noexcept
{
	// zlib answers a null buffer with its initial value; an empty update
	// must leave the running value alone
	if (!data || !length)
		return crc;
	return std::uint32_t(::crc32(crc, static_cast<const Bytef *>(data), uInt(length)));
}


//**************************************************************************
//  CHECKSUM CREATORS
//**************************************************************************

namespace {

// entry i is the CRC of byte i shifted into a zero register
constexpr std::array<std::uint16_t, 256> make_crc16_table()
{
	std::array<std::uint16_t, 256> table{ };
	for (unsigned i = 0; i < 256; ++i)
	{
		std::uint16_t crc = std::uint16_t(i << 8);
		for (int bit = 0; bit < 8; ++bit)
			crc = (crc & 0x8000) ? std::uint16_t((crc << 1) ^ 0x1021) : std::uint16_t(crc << 1);
		table[i] = crc;
	}
	return table;
}

constexpr auto crc16_table = make_crc16_table();
static_assert(crc16_table[1] == 0x1021);

// sixteen bytes at a time: slice k, entry i is the CRC of byte i followed
// by k zero bytes, so the CRC of sixteen bytes is the exclusive-or of one
// entry per byte (the register's two bytes folded into the first two)
constexpr std::array<std::array<std::uint16_t, 256>, 16> make_crc16_slices()
{
	std::array<std::array<std::uint16_t, 256>, 16> slices{ };
	slices[0] = make_crc16_table();
	for (int k = 1; k < 16; ++k)
		for (unsigned i = 0; i < 256; ++i)
		{
			std::uint16_t const prev = slices[k - 1][i];
			slices[k][i] = std::uint16_t((prev << 8) ^ slices[0][prev >> 8]);
		}
	return slices;
}

constexpr auto crc16_slices = make_crc16_slices();

int hex_digit(char c) noexcept
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}

constexpr char hex_chars[] = "0123456789abcdef";

} // anonymous namespace


namespace {

std::uint16_t crc16_table_form(std::uint16_t crc, const std::uint8_t *bytes, std::uint32_t length) noexcept
{
	std::uint32_t i = 0;
	for ( ; i + 16 <= length; i += 16)
	{
		std::uint8_t const *const b = bytes + i;
		crc = std::uint16_t(
				crc16_slices[15][(crc >> 8) ^ b[0]] ^ crc16_slices[14][(crc & 0xff) ^ b[1]] ^
				crc16_slices[13][b[2]] ^ crc16_slices[12][b[3]] ^ crc16_slices[11][b[4]] ^
				crc16_slices[10][b[5]] ^ crc16_slices[9][b[6]] ^ crc16_slices[8][b[7]] ^
				crc16_slices[7][b[8]] ^ crc16_slices[6][b[9]] ^ crc16_slices[5][b[10]] ^
				crc16_slices[4][b[11]] ^ crc16_slices[3][b[12]] ^ crc16_slices[2][b[13]] ^
				crc16_slices[1][b[14]] ^ crc16_slices[0][b[15]]);
	}
	for ( ; i < length; ++i)
		crc = std::uint16_t((crc << 8) ^ crc16_table[(crc >> 8) ^ bytes[i]]);
	return crc;
}

#if defined(__x86_64__)

// x^power modulo the CRC polynomial
constexpr std::uint64_t crc16_power(unsigned power) noexcept
{
	std::uint32_t r = 1;
	for (unsigned i = 0; i < power; ++i)
	{
		r <<= 1;
		if (r & 0x10000)
			r ^= 0x11021;
	}
	return r;
}

// Carry-less multiplication folding.  The register after n bytes is
// (M + c x^(8n-16)) x^16 mod P, M the bytes as one polynomial, first byte
// highest; so the register goes into the first two bytes and the rest is
// the remainder of one long polynomial.  Each 128-bit lane holds a partial
// remainder; moving it on by d bits multiplies its two 64-bit halves by
// x^(d+64) and x^d mod P, which keeps it below 80 bits, and adds the next
// block.  Four lanes run side by side, are folded into one, and the last
// 16 bytes of remainder plus the tail go through the table form.
[[gnu::always_inline, gnu::target("pclmul,ssse3")]] inline __m128i crc16_load(const std::uint8_t *p) noexcept
{
	__m128i const byte_order = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
	return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), byte_order);
}

// lane x^d + next, with by holding x^(d+64) and x^d mod P
[[gnu::always_inline, gnu::target("pclmul,ssse3")]] inline __m128i crc16_fold(__m128i lane, __m128i by, __m128i next) noexcept
{
	return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(lane, by, 0x11), _mm_clmulepi64_si128(lane, by, 0x00)), next);
}

// the lanes' remainder x^(8n) plus n more bytes, the last of them (fewer
// than 16) through the table form
[[gnu::target("pclmul,ssse3")]] std::uint16_t crc16_fold_rest(__m128i rest, const std::uint8_t *bytes, std::uint32_t length) noexcept
{
	__m128i const by128 = _mm_set_epi64x(std::int64_t(crc16_power(128 + 64)), std::int64_t(crc16_power(128)));
	std::uint32_t i = 0;
	for ( ; i + 16 <= length; i += 16)
		rest = crc16_fold(rest, by128, crc16_load(bytes + i));

	alignas(16) std::uint8_t remainder[16];
	_mm_store_si128(reinterpret_cast<__m128i *>(remainder), _mm_shuffle_epi8(rest, _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL)));
	return crc16_table_form(crc16_table_form(0, remainder, 16), bytes + i, length - i);
}

// four 128-bit lanes, at least 64 bytes
[[gnu::target("pclmul,ssse3")]] std::uint16_t crc16_folded(std::uint16_t crc, const std::uint8_t *bytes, std::uint32_t length) noexcept
{
	__m128i const by512 = _mm_set_epi64x(std::int64_t(crc16_power(512 + 64)), std::int64_t(crc16_power(512)));
	__m128i const by128 = _mm_set_epi64x(std::int64_t(crc16_power(128 + 64)), std::int64_t(crc16_power(128)));
	__m128i lane0 = _mm_xor_si128(crc16_load(bytes), _mm_set_epi64x(std::int64_t(std::uint64_t(crc) << 48), 0));
	__m128i lane1 = crc16_load(bytes + 16);
	__m128i lane2 = crc16_load(bytes + 32);
	__m128i lane3 = crc16_load(bytes + 48);
	std::uint32_t i = 64;
	for ( ; i + 64 <= length; i += 64)
	{
		lane0 = crc16_fold(lane0, by512, crc16_load(bytes + i));
		lane1 = crc16_fold(lane1, by512, crc16_load(bytes + i + 16));
		lane2 = crc16_fold(lane2, by512, crc16_load(bytes + i + 32));
		lane3 = crc16_fold(lane3, by512, crc16_load(bytes + i + 48));
	}
	__m128i const rest = crc16_fold(crc16_fold(crc16_fold(lane0, by128, lane1), by128, lane2), by128, lane3);
	return crc16_fold_rest(rest, bytes + i, length - i);
}

#define CRC16_WIDE_TARGET gnu::target("avx512f,avx512bw,vpclmulqdq,pclmul,ssse3")

// the same two 64-bit halves in each 128-bit lane
[[gnu::always_inline, CRC16_WIDE_TARGET]] inline __m512i crc16_each_lane(std::uint64_t high, std::uint64_t low) noexcept
{
	return _mm512_set_epi64(std::int64_t(high), std::int64_t(low), std::int64_t(high), std::int64_t(low), std::int64_t(high), std::int64_t(low), std::int64_t(high), std::int64_t(low));
}

[[gnu::always_inline, CRC16_WIDE_TARGET]] inline __m512i crc16_load_wide(const std::uint8_t *p) noexcept
{
	__m512i const byte_order = crc16_each_lane(0x0001020304050607ULL, 0x08090a0b0c0d0e0fULL);
	return _mm512_shuffle_epi8(_mm512_loadu_si512(p), byte_order);
}

[[gnu::always_inline, CRC16_WIDE_TARGET]] inline __m512i crc16_fold_wide(__m512i lanes, __m512i by, __m512i next) noexcept
{
	return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(lanes, by, 0x11), _mm512_clmulepi64_epi128(lanes, by, 0x00), next, 0x96);
}

// the same with sixteen 128-bit lanes in four 512-bit registers, at least
// 256 bytes; the registers fold into one and its four lanes into one
[[CRC16_WIDE_TARGET]] std::uint16_t crc16_folded_wide(std::uint16_t crc, const std::uint8_t *bytes, std::uint32_t length) noexcept
{
	__m512i const by2048 = crc16_each_lane(crc16_power(2048 + 64), crc16_power(2048));
	__m512i const by512 = crc16_each_lane(crc16_power(512 + 64), crc16_power(512));
	__m512i lanes0 = _mm512_xor_si512(crc16_load_wide(bytes), _mm512_set_epi64(0, 0, 0, 0, 0, 0, std::int64_t(std::uint64_t(crc) << 48), 0));
	__m512i lanes1 = crc16_load_wide(bytes + 64);
	__m512i lanes2 = crc16_load_wide(bytes + 128);
	__m512i lanes3 = crc16_load_wide(bytes + 192);
	std::uint32_t i = 256;
	for ( ; i + 256 <= length; i += 256)
	{
		lanes0 = crc16_fold_wide(lanes0, by2048, crc16_load_wide(bytes + i));
		lanes1 = crc16_fold_wide(lanes1, by2048, crc16_load_wide(bytes + i + 64));
		lanes2 = crc16_fold_wide(lanes2, by2048, crc16_load_wide(bytes + i + 128));
		lanes3 = crc16_fold_wide(lanes3, by2048, crc16_load_wide(bytes + i + 192));
	}
	__m512i const lanes = crc16_fold_wide(crc16_fold_wide(crc16_fold_wide(lanes0, by512, lanes1), by512, lanes2), by512, lanes3);

	__m128i const by128 = _mm_set_epi64x(std::int64_t(crc16_power(128 + 64)), std::int64_t(crc16_power(128)));
	alignas(64) __m128i parts[4];
	_mm512_store_si512(parts, lanes);
	__m128i const rest = crc16_fold(crc16_fold(crc16_fold(parts[0], by128, parts[1]), by128, parts[2]), by128, parts[3]);
	return crc16_fold_rest(rest, bytes + i, length - i);
}

#undef CRC16_WIDE_TARGET

// the widest folding the processor offers, or none; 512-bit registers need
// the operating system to keep their state as well (which the run-time
// check of the compiler includes)
using crc16_fold_function = std::uint16_t (*)(std::uint16_t, const std::uint8_t *, std::uint32_t) noexcept;

crc16_fold_function choose_crc16_folding() noexcept
{
	unsigned eax, ebx, ecx, edx;
	if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || !(ecx & bit_PCLMUL) || !(ecx & bit_SSSE3))
		return nullptr;
	__builtin_cpu_init();
	if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("vpclmulqdq"))
		return &crc16_folded_wide;
	return &crc16_folded;
}

crc16_fold_function const crc16_folding = choose_crc16_folding();

// where the wide form takes over from the narrow one
constexpr std::uint32_t CRC16_WIDE_MINIMUM = 256;

// folds with whichever form suits the length
inline std::uint16_t crc16_fold_any(std::uint16_t crc, const std::uint8_t *bytes, std::uint32_t length) noexcept
{
	if ((length < CRC16_WIDE_MINIMUM) && (crc16_folding == &crc16_folded_wide))
		return crc16_folded(crc, bytes, length);
	return crc16_folding(crc, bytes, length);
}

#endif

// below this the table form is as quick
constexpr std::uint32_t CRC16_FOLD_MINIMUM = 128;

} // anonymous namespace

std::uint16_t crc16_detail::table_form(std::uint16_t crc, const std::uint8_t *data, std::uint32_t length) noexcept
{
	return crc16_table_form(crc, data, length);
}

bool crc16_detail::folded(std::uint16_t &crc, const std::uint8_t *data, std::uint32_t length) noexcept
{
#if defined(__x86_64__)
	if (crc16_folding && (length >= 64))
	{
		crc = crc16_fold_any(crc, data, length);
		return true;
	}
#endif
	return false;
}

void crc16_creator::append(const void *data, std::uint32_t length) noexcept
{
	// every hunk of a compressed CHD is checked with this
	auto const *bytes = static_cast<const std::uint8_t *>(data);
#if defined(__x86_64__)
	if (crc16_folding && (length >= CRC16_FOLD_MINIMUM))
	{
		m_crc = crc16_fold_any(m_crc, bytes, length);
		return;
	}
#endif
	m_crc = crc16_table_form(m_crc, bytes, length);
}


std::string crc32_value::to_text() const
{
	std::string result(8, '0');
	for (int i = 0; i < 8; ++i)
		result[i] = hex_chars[(value >> (28 - 4 * i)) & 0xf];
	return result;
}

bool crc32_value::from_text(std::string_view text) noexcept
{
	value = 0;
	if (text.size() < 8)
		return false;
	for (int i = 0; i < 8; ++i)
	{
		int const digit = hex_digit(text[i]);
		if (digit < 0)
			return false;
		value = (value << 4) | std::uint32_t(digit);
	}
	return true;
}


std::string sha1_digest::to_text() const
{
	std::string result;
	result.reserve(40);
	for (std::uint8_t b : bytes)
	{
		result.push_back(hex_chars[b >> 4]);
		result.push_back(hex_chars[b & 0xf]);
	}
	return result;
}

bool sha1_digest::from_text(std::string_view text) noexcept
{
	bytes.fill(0);
	if (text.size() < 40)
		return false;
	for (int i = 0; i < 20; ++i)
	{
		int const hi = hex_digit(text[2 * i]);
		int const lo = hex_digit(text[2 * i + 1]);
		if (hi < 0 || lo < 0)
			return false;
		bytes[i] = std::uint8_t((hi << 4) | lo);
	}
	return true;
}


void sha1_creator::begin() noexcept
{
	m_bits = 0;
	m_h[0] = 0x67452301;
	m_h[1] = 0xefcdab89;
	m_h[2] = 0x98badcfe;
	m_h[3] = 0x10325476;
	m_h[4] = 0xc3d2e1f0;
}

namespace {

// The compression function in plain C++: four runs of twenty rounds, the
// message schedule kept as a rolling window of sixteen words.
void sha1_blocks_portable_impl(std::uint32_t *h, const std::uint8_t *data, std::size_t blocks) noexcept
{
	for (; blocks != 0; --blocks, data += 64)
	{
		std::uint32_t w[16];
		for (int i = 0; i < 16; ++i)
			w[i] = util::get_u32be(data + 4 * i);

		std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
		auto schedule = [&w] (int i) noexcept
		{
			if (i < 16)
				return w[i];
			std::uint32_t const next = rotate_left(w[(i - 3) & 15] ^ w[(i - 8) & 15] ^ w[(i - 14) & 15] ^ w[i & 15], 1);
			w[i & 15] = next;
			return next;
		};
		auto round = [&] (int i, std::uint32_t f, std::uint32_t k) noexcept
		{
			std::uint32_t const t = rotate_left(a, 5) + f + e + k + schedule(i);
			e = d;
			d = c;
			c = rotate_left(b, 30);
			b = a;
			a = t;
		};
		for (int i = 0; i < 20; ++i)
			round(i, d ^ (b & (c ^ d)), 0x5a827999);
		for (int i = 20; i < 40; ++i)
			round(i, b ^ c ^ d, 0x6ed9eba1);
		for (int i = 40; i < 60; ++i)
			round(i, (b & c) | (d & (b | c)), 0x8f1bbcdc);
		for (int i = 60; i < 80; ++i)
			round(i, b ^ c ^ d, 0xca62c1d6);

		h[0] += a;
		h[1] += b;
		h[2] += c;
		h[3] += d;
		h[4] += e;
	}
}

#if defined(__x86_64__)

// The compression function on the SHA extensions of x86 processors.  Each
// group of four rounds takes one vector of four schedule words; the schedule
// for group g + 2 is made from the vectors of the groups before it
// (sha1msg1 three groups ahead, the exclusive-or two ahead, sha1msg2 one
// ahead), and the round function changes every five groups.
template <int G>
[[gnu::always_inline, gnu::target("sha,sse4.1")]] inline void sha1_group(__m128i &abcd, __m128i *e, __m128i *m) noexcept
{
	__m128i &current = e[G & 1];
	__m128i &following = e[(G + 1) & 1];
	if constexpr (G == 0)
		current = _mm_add_epi32(current, m[0]);
	else
		current = _mm_sha1nexte_epu32(current, m[G & 3]);
	following = abcd;
	if constexpr (G >= 3 && G <= 18)
		m[(G + 1) & 3] = _mm_sha1msg2_epu32(m[(G + 1) & 3], m[G & 3]);
	abcd = _mm_sha1rnds4_epu32(abcd, current, G / 5);
	if constexpr (G >= 1 && G <= 16)
		m[(G - 1) & 3] = _mm_sha1msg1_epu32(m[(G - 1) & 3], m[G & 3]);
	if constexpr (G >= 2 && G <= 17)
		m[(G + 2) & 3] = _mm_xor_si128(m[(G + 2) & 3], m[G & 3]);
}

template <int... G>
[[gnu::always_inline, gnu::target("sha,sse4.1")]] inline void sha1_groups(__m128i &abcd, __m128i *e, __m128i *m, std::integer_sequence<int, G...>) noexcept
{
	(sha1_group<G>(abcd, e, m), ...);
}

[[gnu::target("sha,sse4.1")]] void sha1_blocks_shani(std::uint32_t *h, const std::uint8_t *data, std::size_t blocks) noexcept
{
	// big-endian words, and the word order reversed so that A is the top lane
	__m128i const byte_order = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
	__m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(h)), 0x1b);
	__m128i e0 = _mm_set_epi32(int(h[4]), 0, 0, 0);

	for (; blocks != 0; --blocks, data += 64)
	{
		__m128i const abcd_saved = abcd;
		__m128i const e_saved = e0;
		__m128i m[4];
		for (int i = 0; i < 4; ++i)
			m[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data + 16 * i)), byte_order);
		__m128i e[2] = { e0, _mm_setzero_si128() };
		sha1_groups(abcd, e, m, std::make_integer_sequence<int, 20>());
		e0 = _mm_sha1nexte_epu32(e[0], e_saved);
		abcd = _mm_add_epi32(abcd, abcd_saved);
	}

	_mm_storeu_si128(reinterpret_cast<__m128i *>(h), _mm_shuffle_epi32(abcd, 0x1b));
	h[4] = std::uint32_t(_mm_extract_epi32(e0, 3));
}

bool cpu_has_sha_extensions() noexcept
{
	unsigned eax, ebx, ecx, edx;
	if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
		return false;
	bool const ssse3_sse41 = (ecx & bit_SSSE3) && (ecx & bit_SSE4_1);
	if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx))
		return false;
	return ssse3_sse41 && (ebx & bit_SHA);
}

#endif

using sha1_blocks_function = void (*)(std::uint32_t *, const std::uint8_t *, std::size_t) noexcept;

// chosen once, from what the processor offers
sha1_blocks_function const sha1_blocks = []
{
#if defined(__x86_64__)
	if (cpu_has_sha_extensions())
		return sha1_blocks_function(&sha1_blocks_shani);
#endif
	return sha1_blocks_function(&sha1_blocks_portable_impl);
}();

} // anonymous namespace

void sha1_detail::blocks_portable(std::uint32_t *h, const std::uint8_t *data, std::size_t blocks) noexcept
{
	sha1_blocks_portable_impl(h, data, blocks);
}

bool sha1_detail::blocks_accelerated(std::uint32_t *h, const std::uint8_t *data, std::size_t blocks) noexcept
{
#if defined(__x86_64__)
	if (cpu_has_sha_extensions())
	{
		sha1_blocks_shani(h, data, blocks);
		return true;
	}
#endif
	return false;
}

void sha1_creator::process_block(const std::uint8_t *block) noexcept
{
	sha1_blocks(m_h, block, 1);
}

void sha1_creator::append(const void *data, std::uint32_t length) noexcept
{
	auto const *bytes = static_cast<const std::uint8_t *>(data);
	unsigned fill = unsigned((m_bits >> 3) & 63);
	m_bits += std::uint64_t(length) << 3;

	// complete a partly filled block first
	if (fill != 0)
	{
		unsigned const take = std::min<std::uint32_t>(64 - fill, length);
		std::memcpy(m_block + fill, bytes, take);
		fill += take;
		bytes += take;
		length -= take;
		if (fill < 64)
			return;
		process_block(m_block);
	}

	// whole blocks straight from the caller's data
	std::size_t const blocks = length / 64;
	if (blocks != 0)
		sha1_blocks(m_h, bytes, blocks);
	bytes += blocks * 64;
	length -= std::uint32_t(blocks * 64);
	std::memcpy(m_block, bytes, length);
}

sha1_digest sha1_creator::finish() noexcept
{
	std::uint64_t const bits = m_bits;
	unsigned fill = unsigned((m_bits >> 3) & 63);
	m_block[fill++] = 0x80;
	if (fill > 56)
	{
		std::memset(m_block + fill, 0, 64 - fill);
		process_block(m_block);
		fill = 0;
	}
	std::memset(m_block + fill, 0, 56 - fill);
	for (int i = 0; i < 8; ++i)
		m_block[56 + i] = std::uint8_t(bits >> (56 - 8 * i));
	process_block(m_block);

	sha1_digest result;
	for (int i = 0; i < 5; ++i)
		for (int j = 0; j < 4; ++j)
			result.bytes[4 * i + j] = std::uint8_t(m_h[i] >> (24 - 8 * j));
	return result;
}
