// Inline integer helpers: widening multiplies, narrowing divides, bit counts
// and rotates.  The core's self-test checks them against plain reference
// computations on the host the program was built for.
#pragma once

#include "osdcomm.h"

#include <bit>

// signed 32 x 32 -> 64-bit product
constexpr s64 mul_32x32(s32 a, s32 b) { return s64(a) * s64(b); }

// unsigned 32 x 32 -> 64-bit product
constexpr u64 mulu_32x32(u32 a, u32 b) { return u64(a) * u64(b); }

// high 32 bits of the signed product
constexpr s32 mul_32x32_hi(s32 a, s32 b) { return s32(u32(u64(mul_32x32(a, b)) >> 32)); }

// high 32 bits of the unsigned product
constexpr u32 mulu_32x32_hi(u32 a, u32 b) { return u32(mulu_32x32(a, b) >> 32); }

// low 32 bits of the signed product shifted right (arithmetically)
constexpr s32 mul_32x32_shift(s32 a, s32 b, u8 shift) { return s32(u32(u64(mul_32x32(a, b) >> shift))); }

// low 32 bits of the unsigned product shifted right
constexpr u32 mulu_32x32_shift(u32 a, u32 b, u8 shift) { return u32(mulu_32x32(a, b) >> shift); }

// 64 / 32 divides whose quotient the caller knows fits in 32 bits
constexpr s32 div_64x32(s64 a, s32 b) { return s32(u32(u64(a / s64(b)))); }
constexpr u32 divu_64x32(u64 a, u32 b) { return u32(a / u64(b)); }

// the same, with the remainder taken from the 32-bit quotient
constexpr s32 div_64x32_rem(s64 a, s32 b, s32 &remainder)
{
	s32 const quotient = div_64x32(a, b);
	remainder = s32(u32(u64(a)) - u32(quotient) * u32(b));
	return quotient;
}

constexpr u32 divu_64x32_rem(u64 a, u32 b, u32 &remainder)
{
	u32 const quotient = divu_64x32(a, b);
	remainder = u32(a) - quotient * b;
	return quotient;
}

// (a << shift) / b in 64-bit precision, low 32 bits of the quotient
constexpr s32 div_32x32_shift(s32 a, s32 b, u8 shift) { return s32(u32(u64((s64(a) * (s64(1) << shift)) / s64(b)))); }
constexpr u32 divu_32x32_shift(u32 a, u32 b, u8 shift) { return u32((u64(a) << shift) / u64(b)); }

// 64 % 32
constexpr s32 mod_64x32(s64 a, s32 b) { return s32(a % s64(b)); }
constexpr u32 modu_64x32(u64 a, u32 b) { return u32(a % u64(b)); }

// single-precision reciprocal
inline float recip_approx(float value) { return 1.0f / value; }

// leading zero and one bits; 32 for an all-zero respectively all-one value
constexpr u8 count_leading_zeros_32(u32 value) { return u8(std::countl_zero(value)); }
constexpr u8 count_leading_ones_32(u32 value) { return u8(std::countl_one(value)); }

// rotates by any signed count, taken modulo the width; a negative count
// rotates the other way
constexpr u32 rotl_32(u32 value, int shift) { return std::rotl(value, shift & 31); }
constexpr u32 rotr_32(u32 value, int shift) { return std::rotr(value, shift & 31); }
constexpr u64 rotl_64(u64 value, int shift) { return std::rotl(value, shift & 63); }
constexpr u64 rotr_64(u64 value, int shift) { return std::rotr(value, shift & 63); }
