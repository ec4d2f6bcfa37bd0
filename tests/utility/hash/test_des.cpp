// DES-CBC: the FIPS 81 CBC example, a single-block known answer, the length
// checks, the success codes, chaining across calls and the parity bits.

#include "des.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

using bytes = std::vector<std::uint8_t>;
using block = std::array<std::uint8_t, 8>;

// The mode word has two working bits. Bit 0 picks the direction (0 encrypts, 1 decrypts) and bit 1
// picks the success code (clear gives 1, set gives 0), so 3 decrypts and returns 0.
constexpr unsigned ENCRYPT = 0;
constexpr unsigned DECRYPT = 1;
constexpr unsigned DECRYPT_ZERO = 3;
constexpr unsigned ENCRYPT_ZERO = 2;

// FIPS 81 appendix C: "Now is the time for all " under key 0123456789abcdef
// with the initial vector 1234567890abcdef
constexpr block fips_key = { 0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef };
// The cipher call overwrites the vector it is given, so each test works on its own copy of this
// constant.
constexpr block fips_iv = { 0x12, 0x34, 0x56, 0x78, 0x90, 0xab, 0xcd, 0xef };
bytes const fips_plain = {
	0x4e, 0x6f, 0x77, 0x20, 0x69, 0x73, 0x20, 0x74, 0x68, 0x65, 0x20, 0x74, 0x69, 0x6d, 0x65, 0x20,
	0x66, 0x6f, 0x72, 0x20, 0x61, 0x6c, 0x6c, 0x20 };
bytes const fips_cipher = {
	0xe5, 0xc7, 0xcd, 0xde, 0x87, 0x2b, 0xf2, 0x7c, 0x43, 0xe9, 0x34, 0x00, 0x8c, 0x38, 0x9c, 0x0f,
	0x68, 0x37, 0x88, 0x49, 0x9a, 0x7c, 0x05, 0xf6 };

// A fixed seed gives the same bytes on each run, so a failure can be repeated.
bytes random_bytes(std::size_t count, unsigned seed)
{
	std::mt19937 rng(seed);
	bytes data(count);
	for (auto &b : data)
		b = std::uint8_t(rng());
	return data;
}

TEST(DesCbc, Fips81ExampleBothWays)
{
	bytes data = fips_plain;
	block iv = fips_iv;
	EXPECT_EQ(0, des_cbc_crypt(fips_key.data(), data.data(), data.size(), ENCRYPT_ZERO, iv.data()));
	EXPECT_EQ(fips_cipher, data);
	// the vector handed back is the last ciphertext block
	EXPECT_TRUE(std::equal(iv.begin(), iv.end(), fips_cipher.end() - 8));

	// Encryption left the last ciphertext block in iv. Decrypting from that instead of the initial
	// vector would spoil the first block.
	iv = fips_iv;
	EXPECT_EQ(0, des_cbc_crypt(fips_key.data(), data.data(), data.size(), DECRYPT_ZERO, iv.data()));
	EXPECT_EQ(fips_plain, data);
	EXPECT_TRUE(std::equal(iv.begin(), iv.end(), fips_cipher.end() - 8));
}

TEST(DesCbc, SingleBlockKnownAnswerWithZeroVector)
{
	// key 133457799BBCDFF1, plaintext 0123456789ABCDEF: ciphertext 85E813540F0AB405
	block const key = { 0x13, 0x34, 0x57, 0x79, 0x9b, 0xbc, 0xdf, 0xf1 };
	bytes data = { 0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef };
	block iv{};
	// With a zero vector the CBC exclusive-or changes nothing, so one block shows the bare DES
	// result. Bit 1 of the mode is clear, hence the code 1.
	ASSERT_EQ(1, des_cbc_crypt(key.data(), data.data(), 8, ENCRYPT, iv.data()));
	EXPECT_EQ((bytes{ 0x85, 0xe8, 0x13, 0x54, 0x0f, 0x0a, 0xb4, 0x05 }), data);
}

TEST(DesCbc, BadLengthsChangeNothing)
{
	// 12, 7 and 1 are not multiples of 8. 65544 is one (8 * 8193), so only the upper limit of
	// 65536 can refuse it.
	for (std::uint32_t const length : { 12u, 65537u, 65544u, 7u, 1u })
	{
		// The buffer is as long as the largest length tried, and all of it is compared afterwards.
		// The length doubles as the seed.
		bytes data = random_bytes(65544, length);
		bytes const before = data;
		block iv = fips_iv;
		EXPECT_EQ(3, des_cbc_crypt(fips_key.data(), data.data(), length, DECRYPT_ZERO, iv.data())) << length;
		EXPECT_EQ(before, data) << length;
		EXPECT_EQ(fips_iv, iv) << length;
	}
}

TEST(DesCbc, LargestAndEmptyLengths)
{
	bytes const plain = random_bytes(65536, 1);
	bytes data = plain;
	block iv = fips_iv;
	ASSERT_EQ(0, des_cbc_crypt(fips_key.data(), data.data(), 65536, ENCRYPT_ZERO, iv.data()));
	EXPECT_NE(plain, data);
	block back_iv = fips_iv;
	ASSERT_EQ(0, des_cbc_crypt(fips_key.data(), data.data(), 65536, DECRYPT_ZERO, back_iv.data()));
	EXPECT_EQ(plain, data);
	// Both directions hand back the last ciphertext block, so the two vectors must meet although
	// one call wrote that block and the other read it.
	EXPECT_EQ(iv, back_iv);

	// nothing to do: success, vector unchanged
	block empty_iv = fips_iv;
	EXPECT_EQ(1, des_cbc_crypt(fips_key.data(), data.data(), 0, DECRYPT, empty_iv.data()));
	EXPECT_EQ(fips_iv, empty_iv);
}

TEST(DesCbc, SuccessCodeFollowsModeBitOneOnly)
{
	// For example 0xff has bits 0 and 1 set, so it decrypts and returns 0, while 0x101 decrypts
	// and returns 1.
	struct { unsigned mode; int result; } const cases[] = {
		{ 1, 1 }, { 3, 0 }, { 0x101, 1 }, { 0xff, 0 }, { 0, 1 }, { 2, 0 } };
	for (auto const &c : cases)
	{
		bytes data = fips_cipher;
		block iv = fips_iv;
		EXPECT_EQ(c.result, des_cbc_crypt(fips_key.data(), data.data(), data.size(), c.mode, iv.data())) << c.mode;
		// bits above bit 1 change nothing: bit 0 alone picks the direction
		EXPECT_EQ((c.mode & 1) ? fips_plain : bytes(data), data) << c.mode;
	}
}

TEST(DesCbc, TwoCallsChainLikeOne)
{
	bytes const plain = random_bytes(4096, 2);
	for (unsigned const mode : { ENCRYPT, DECRYPT })
	{
		bytes whole = plain;
		block iv = fips_iv;
		des_cbc_crypt(fips_key.data(), whole.data(), whole.size(), mode, iv.data());

		bytes halves = plain;
		block chain = fips_iv;
		// 2048 is a whole number of blocks. This call leaves its last ciphertext block in chain,
		// and the second half must start from it to match the single call.
		des_cbc_crypt(fips_key.data(), halves.data(), 2048, mode, chain.data());
		des_cbc_crypt(fips_key.data(), halves.data() + 2048, 2048, mode, chain.data());
		EXPECT_EQ(whole, halves) << mode;
		EXPECT_EQ(iv, chain) << mode;
	}
}

TEST(DesCbc, ParityBitsPlayNoPart)
{
	// DES ignores the lowest bit of each key byte, so 0x23 turned into 0x22 is still the same key.
	block flipped = fips_key;
	for (auto &b : flipped)
		b ^= 0x01;
	bytes data = fips_plain;
	block iv = fips_iv;
	des_cbc_crypt(flipped.data(), data.data(), data.size(), ENCRYPT, iv.data());
	EXPECT_EQ(fips_cipher, data);

	// and a key with any other bit changed does not give the same result
	block other = fips_key;
	// 0x67 becomes 0x65: bit 1 is a real key bit, unlike the parity bit below it.
	other[3] ^= 0x02;
	data = fips_plain;
	iv = fips_iv;
	des_cbc_crypt(other.data(), data.data(), data.size(), ENCRYPT, iv.data());
	EXPECT_NE(fips_cipher, data);
}

} // anonymous namespace
