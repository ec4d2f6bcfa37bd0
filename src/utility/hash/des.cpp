// DES-CBC.  The block function holds the 64-bit block as two 32-bit halves.
// The initial and final permutations are five swaps of bit groups under
// masks; the halves then stay rotated right by one bit, which puts the
// expansion's eight 6-bit groups at fixed shifts of two words (the half
// itself for groups 1, 3, 5, 7 of the standard's numbering and the half
// rotated left by 4 for groups 2, 4, 6, 8), so every round is eight table
// lookups.  Each table folds one S-box and the permutation P together.

#include "des.h"

#include "byteorder.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

using u8 = std::uint8_t;
using u32 = std::uint32_t;

// FIPS 46-3 tables; bit 1 is the most significant bit
constexpr u8 s_boxes[8][64] = {
	{ 14,4,13,1,2,15,11,8,3,10,6,12,5,9,0,7, 0,15,7,4,14,2,13,1,10,6,12,11,9,5,3,8,
	  4,1,14,8,13,6,2,11,15,12,9,7,3,10,5,0, 15,12,8,2,4,9,1,7,5,11,3,14,10,0,6,13 },
	{ 15,1,8,14,6,11,3,4,9,7,2,13,12,0,5,10, 3,13,4,7,15,2,8,14,12,0,1,10,6,9,11,5,
	  0,14,7,11,10,4,13,1,5,8,12,6,9,3,2,15, 13,8,10,1,3,15,4,2,11,6,7,12,0,5,14,9 },
	{ 10,0,9,14,6,3,15,5,1,13,12,7,11,4,2,8, 13,7,0,9,3,4,6,10,2,8,5,14,12,11,15,1,
	  13,6,4,9,8,15,3,0,11,1,2,12,5,10,14,7, 1,10,13,0,6,9,8,7,4,15,14,3,11,5,2,12 },
	{ 7,13,14,3,0,6,9,10,1,2,8,5,11,12,4,15, 13,8,11,5,6,15,0,3,4,7,2,12,1,10,14,9,
	  10,6,9,0,12,11,7,13,15,1,3,14,5,2,8,4, 3,15,0,6,10,1,13,8,9,4,5,11,12,7,2,14 },
	{ 2,12,4,1,7,10,11,6,8,5,3,15,13,0,14,9, 14,11,2,12,4,7,13,1,5,0,15,10,3,9,8,6,
	  4,2,1,11,10,13,7,8,15,9,12,5,6,3,0,14, 11,8,12,7,1,14,2,13,6,15,0,9,10,4,5,3 },
	{ 12,1,10,15,9,2,6,8,0,13,3,4,14,7,5,11, 10,15,4,2,7,12,9,5,6,1,13,14,0,11,3,8,
	  9,14,15,5,2,8,12,3,7,0,4,10,1,13,11,6, 4,3,2,12,9,5,15,10,11,14,1,7,6,0,8,13 },
	{ 4,11,2,14,15,0,8,13,3,12,9,7,5,10,6,1, 13,0,11,7,4,9,1,10,14,3,5,12,2,15,8,6,
	  1,4,11,13,12,3,7,14,10,15,6,8,0,5,9,2, 6,11,13,8,1,4,10,7,9,5,0,15,14,2,3,12 },
	{ 13,2,8,4,6,15,11,1,10,9,3,14,5,0,12,7, 1,15,13,8,10,3,7,4,12,5,6,11,0,14,9,2,
	  7,11,4,1,9,12,14,2,0,6,10,13,15,3,5,8, 2,1,14,7,4,10,8,13,15,12,9,0,3,5,6,11 } };

constexpr u8 p_table[32] = {
	16,7,20,21,29,12,28,17, 1,15,23,26,5,18,31,10, 2,8,24,14,32,27,3,9, 19,13,30,6,22,11,4,25 };

constexpr u8 pc1_table[56] = {
	57,49,41,33,25,17,9, 1,58,50,42,34,26,18, 10,2,59,51,43,35,27, 19,11,3,60,52,44,36,
	63,55,47,39,31,23,15, 7,62,54,46,38,30,22, 14,6,61,53,45,37,29, 21,13,5,28,20,12,4 };

constexpr u8 pc2_table[48] = {
	14,17,11,24,1,5, 3,28,15,6,21,10, 23,19,12,4,26,8, 16,7,27,20,13,2,
	41,52,31,37,47,55, 30,40,51,45,33,48, 44,49,39,56,34,53, 46,42,50,36,29,32 };

constexpr u8 key_shifts[16] = { 1,1,2,2,2,2,2,2,1,2,2,2,2,2,2,1 };

// One table per S-box: its 4 output bits put in place and sent through P,
// then rotated right by one bit like the halves.  The index is the 6-bit
// group with the standard's first bit most significant.
using sp_tables = std::array<std::array<u32, 64>, 8>;

constexpr sp_tables make_sp_tables()
{
	sp_tables tables{};
	for (int box = 0; box < 8; ++box)
	{
		for (int group = 0; group < 64; ++group)
		{
			int const row = ((group >> 4) & 2) | (group & 1);
			int const column = (group >> 1) & 15;
			u32 const before_p = u32(s_boxes[box][row * 16 + column]) << (28 - 4 * box);
			u32 after_p = 0;
			for (int bit = 0; bit < 32; ++bit)
				if (before_p & (u32(1) << (32 - p_table[bit])))
					after_p |= u32(1) << (31 - bit);
			tables[box][group] = std::rotr(after_p, 1);
		}
	}
	return tables;
}

constexpr sp_tables s_sp = make_sp_tables();

// A subkey as two words matching the two lookup words: groups 1, 3, 5, 7
// at shifts 26, 18, 10, 2 of the first, groups 2, 4, 6, 8 of the second.
struct subkey
{
	u32 odd;
	u32 even;
};

using key_schedule = std::array<subkey, 16>;

void des_key_schedule(u8 const key[8], key_schedule &schedule)
{
	std::uint64_t const key_bits = (std::uint64_t(key[0]) << 56) | (std::uint64_t(key[1]) << 48) | (std::uint64_t(key[2]) << 40) |
			(std::uint64_t(key[3]) << 32) | (std::uint64_t(key[4]) << 24) | (std::uint64_t(key[5]) << 16) |
			(std::uint64_t(key[6]) << 8) | std::uint64_t(key[7]);

	// permuted choice 1 drops the parity bits (8, 16, ... 64)
	u32 c = 0, d = 0;
	for (int bit = 0; bit < 28; ++bit)
	{
		c = (c << 1) | u32((key_bits >> (64 - pc1_table[bit])) & 1);
		d = (d << 1) | u32((key_bits >> (64 - pc1_table[bit + 28])) & 1);
	}

	for (int round = 0; round < 16; ++round)
	{
		int const shift = key_shifts[round];
		c = ((c << shift) | (c >> (28 - shift))) & 0x0fffffff;
		d = ((d << shift) | (d >> (28 - shift))) & 0x0fffffff;
		std::uint64_t const cd = (std::uint64_t(c) << 28) | d;

		// permuted choice 2: 48 bits in eight 6-bit groups
		std::uint64_t k = 0;
		for (int bit = 0; bit < 48; ++bit)
			k = (k << 1) | ((cd >> (56 - pc2_table[bit])) & 1);

		subkey &sub = schedule[round];
		sub.odd = 0;
		sub.even = 0;
		for (int group = 0; group < 8; ++group)
		{
			u32 const six = u32(k >> (42 - 6 * group)) & 0x3f;
			if (group & 1)
				sub.even |= six << (26 - 8 * (group >> 1));
			else
				sub.odd |= six << (26 - 8 * (group >> 1));
		}
	}
}

// exchanges the bits of a selected by mask << shift with those of b selected by mask
inline void swap_bits(u32 &a, u32 &b, int shift, u32 mask)
{
	u32 const t = ((a >> shift) ^ b) & mask;
	b ^= t;
	a ^= t << shift;
}

inline u32 f_rotated(u32 half, subkey const &k)
{
	u32 const u = half ^ k.odd;
	u32 const t = std::rotl(half, 4) ^ k.even;
	return s_sp[0][(u >> 26) & 0x3f] ^ s_sp[2][(u >> 18) & 0x3f] ^ s_sp[4][(u >> 10) & 0x3f] ^ s_sp[6][(u >> 2) & 0x3f] ^
			s_sp[1][(t >> 26) & 0x3f] ^ s_sp[3][(t >> 18) & 0x3f] ^ s_sp[5][(t >> 10) & 0x3f] ^ s_sp[7][(t >> 2) & 0x3f];
}

// one block in place on its two halves; hot path of a download
inline void des_block(u32 &left, u32 &right, key_schedule const &schedule, bool decrypt)
{
	// initial permutation
	swap_bits(left, right, 4, 0x0f0f0f0f);
	swap_bits(left, right, 16, 0x0000ffff);
	swap_bits(right, left, 2, 0x33333333);
	swap_bits(right, left, 8, 0x00ff00ff);
	swap_bits(left, right, 1, 0x55555555);

	u32 l = std::rotr(left, 1);
	u32 r = std::rotr(right, 1);
	if (decrypt)
	{
		for (int round = 15; round > 0; round -= 2)
		{
			l ^= f_rotated(r, schedule[round]);
			r ^= f_rotated(l, schedule[round - 1]);
		}
	}
	else
	{
		for (int round = 0; round < 16; round += 2)
		{
			l ^= f_rotated(r, schedule[round]);
			r ^= f_rotated(l, schedule[round + 1]);
		}
	}

	// the last round does not exchange the halves: the output is R16 L16
	left = std::rotl(r, 1);
	right = std::rotl(l, 1);

	// final permutation: the initial one undone
	swap_bits(left, right, 1, 0x55555555);
	swap_bits(right, left, 8, 0x00ff00ff);
	swap_bits(right, left, 2, 0x33333333);
	swap_bits(left, right, 16, 0x0000ffff);
	swap_bits(left, right, 4, 0x0f0f0f0f);
}

void des_cbc_run(u8 const key[8], u8 *buffer, u32 length, bool decrypt, u8 ivec[8])
{
	key_schedule schedule;
	des_key_schedule(key, schedule);

	u32 chain_left = util::get_u32be(ivec);
	u32 chain_right = util::get_u32be(ivec + 4);
	for (u32 offset = 0; offset < length; offset += 8)
	{
		u8 *const block = buffer + offset;
		u32 left = util::get_u32be(block);
		u32 right = util::get_u32be(block + 4);
		if (decrypt)
		{
			u32 const cipher_left = left, cipher_right = right;
			des_block(left, right, schedule, true);
			left ^= chain_left;
			right ^= chain_right;
			chain_left = cipher_left;
			chain_right = cipher_right;
		}
		else
		{
			left ^= chain_left;
			right ^= chain_right;
			des_block(left, right, schedule, false);
			chain_left = left;
			chain_right = right;
		}
		util::put_u32be(block, left);
		util::put_u32be(block + 4, right);
	}
	util::put_u32be(ivec, chain_left);
	util::put_u32be(ivec + 4, chain_right);
}

} // anonymous namespace


int des_cbc_crypt(u8 const key[8], u8 *buffer, u32 length, unsigned mode, u8 ivec[8])
{
	if ((length % 8) || (length > DES_MAX_LENGTH))
		return DES_BAD_LENGTH;

	des_cbc_run(key, buffer, length, (mode & DES_MODE_DECRYPT) != 0, ivec);
	return (mode & DES_MODE_SUCCESS_ZERO) ? 0 : 1;
}
