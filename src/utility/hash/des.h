// DES (FIPS 46-3) in cipher block chaining mode (FIPS 81), in place.  The
// remote network adapter decrypts each downloaded segment file with it; both
// directions are offered.  The first byte of each 8-byte block is the most
// significant byte of the 64-bit DES block.
#pragma once

#include <cstdint>

// bits of the mode argument
inline constexpr unsigned DES_MODE_DECRYPT = 1;        // else encrypt
inline constexpr unsigned DES_MODE_SUCCESS_ZERO = 2;   // success returns 0, else 1

// result for a length that is not a multiple of 8 or is above the largest
inline constexpr int DES_BAD_LENGTH = 3;

inline constexpr std::uint32_t DES_MAX_LENGTH = 65536;

// Transforms length bytes of buffer in place under the 8-byte key (its
// parity bits play no part).  ivec holds the initial vector on entry and the
// last ciphertext block on return, so that a following call continues the
// same chain.  Returns 0 or 1 on success (by mode bit 1) and DES_BAD_LENGTH,
// with buffer and ivec untouched, for a bad length.  Keeps no state between
// calls: threads may call it at once on different buffers.
int des_cbc_crypt(std::uint8_t const key[8], std::uint8_t *buffer, std::uint32_t length, unsigned mode, std::uint8_t ivec[8]);
