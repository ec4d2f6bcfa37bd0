// General Instrument AY-3-8910 family: the noise shift register's jumps,
// apart so that they can be checked against single steps.  Nothing outside
// the chip and its tests includes it.
#pragma once

#include "osdcomm.h"

#include <array>
#include <bit>

namespace ay8910_noise {

// Many steps of the 17-bit noise shift register at once.  A step (the new
// bit 16 is bit 0 xor the tap bit, the rest moves down) is linear over
// GF(2), so n steps multiply the state by the n-th power of the step's
// matrix.  The powers 2^i are kept as tables of what each nibble of the
// state becomes; n steps cost five look-ups for each set bit of n, where
// stepping costs a little for every step.
class jumps
{
public:
	explicit jumps(int tap) : m_tap(tap)
	{
		// the state each single bit becomes after 2^i steps
		std::array<u32, BITS> columns;
		for (int bit = 0; bit < BITS; bit++)
		{
			u32 const x = 1U << bit;
			columns[bit] = (x >> 1) | (((x ^ (x >> tap)) & 1) << 16);
		}
		for (power &p : m_powers)
		{
			for (int nibble = 0; nibble < NIBBLES; nibble++)
				for (u32 value = 0; value < 16; value++)
				{
					u32 sum = 0;
					for (int b = 0; b < 4; b++)
						if (int const bit = 4 * nibble + b; bit < BITS && ((value >> b) & 1))
							sum ^= columns[bit];
					p[nibble][value] = sum;
				}
			// 2^(i+1) steps are 2^i steps twice
			for (u32 &column : columns)
				column = apply(p, column);
		}
	}

	// the register after that many steps, as single steps leave it
	u32 advance(u32 rng, u32 steps) const
	{
		// bits above the 17 (a loaded state may hold them) move down a place
		// a step and are ORed into bit 16, which no table can do: they are
		// stepped out one step at a time, at most 15 steps
		for ( ; steps != 0 && (rng >> BITS) != 0; steps--)
			rng = (rng >> 1) | (((rng ^ (rng >> m_tap)) & 1) << 16);
		for ( ; steps != 0; steps &= steps - 1)
			rng = apply(m_powers[std::countr_zero(steps)], rng);
		return rng;
	}

private:
	static constexpr int BITS = 17;
	static constexpr int NIBBLES = (BITS + 3) / 4;
	using power = std::array<std::array<u32, 16>, NIBBLES>;

	static u32 apply(power const &p, u32 rng)
	{
		return p[0][rng & 15] ^ p[1][(rng >> 4) & 15] ^ p[2][(rng >> 8) & 15] ^ p[3][(rng >> 12) & 15] ^ p[4][rng >> 16];
	}

	int m_tap;
	std::array<power, 32> m_powers;
};

// the tables of the tap at bit 2 (the AY8930) or bit 3 (the rest)
inline jumps const &jumps_for_tap(int tap)
{
	static jumps const tap2(2);
	static jumps const tap3(3);
	return (tap == 2) ? tap2 : tap3;
}

} // namespace ay8910_noise
