// The AY-3-8910 family's noise shift register: a jump of many steps at once
// (taken while nobody hears the chip) against the same number of single
// steps, for either tap.

#include "sound/ay8910_noise.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// one step with taps 0 and k: the register moves down, and bit 16 becomes
// bit 0 xor bit k
u32 step(u32 value, int tap)
{
	return (value >> 1) | (((value ^ (value >> tap)) & 1) << 16);
}

// the value after n single steps: the first 32 by hand (they move every bit
// above the 17 out), the rest by the period of the 17-bit state that is left
u32 stepped(u32 value, u32 n, int tap)
{
	u32 first = 0;
	for ( ; first < n && first < 32; first++)
		value = step(value, tap);
	u32 const start = value;
	u32 period = 0;
	do
	{
		value = step(value, tap);
		period++;
	}
	while (value != start);
	u32 const rest = (n - first) % period;
	value = start;
	for (u32 i = 0; i < rest; i++)
		value = step(value, tap);
	return value;
}

// every state the seeds take in their first 2^18 steps, so that each count
// below 2^18 (each pattern of the jump's lowest 18 bits) is met, with the
// bits above 16 set in a value a state might hold
TEST(Ay8910Noise, EveryCountUpTo2Pow18IsTheSingleSteps)
{
	u32 const seeds[] = { 1, 0x1ffff, 0x10000, 0x12345, 0, 0xfffe0001, 0x80000000, 0x00020000 };
	for (int tap : { 2, 3 })
		for (u32 seed : seeds)
		{
			SCOPED_TRACE(testing::Message() << "tap " << tap << ", seed " << std::hex << seed);
			ay8910_noise::jumps const &jumps = ay8910_noise::jumps_for_tap(tap);
			u32 value = seed;
			int wrong = 0;
			for (u32 n = 0; n <= (1U << 18) && wrong < 5; n++)
			{
				u32 const jumped = jumps.advance(seed, n);
				if (jumped != value)
				{
					ADD_FAILURE() << n << " steps: jumped to " << std::hex << jumped << ", stepped to " << value;
					wrong++;
				}
				value = step(value, tap);
			}
		}
}

// counts up to 2^32 - 1, where every power table is used: the single steps'
// value by the state's period
TEST(Ay8910Noise, LargeCountsMatchTheStepsByThePeriod)
{
	u32 const seeds[] = { 1, 0x1ffff, 0x0a5a5, 0xffffffff, 0x00050003 };
	u32 const counts[] = { 0xffffffff, 0x80000000, 0x7fffffff, 0xdeadbeef, 0x80000001, 0x0001ffff, 0x00020000, 131071u * 3, 131071u * 3 + 1, 1000000007 };
	for (int tap : { 2, 3 })
		for (u32 seed : seeds)
			for (u32 n : counts)
			{
				SCOPED_TRACE(testing::Message() << "tap " << tap << ", seed " << std::hex << seed << ", " << std::dec << n << " steps");
				EXPECT_EQ(stepped(seed, n, tap), ay8910_noise::jumps_for_tap(tap).advance(seed, n));
			}
}

// a jump made of jumps: the register has no memory but its value, so any
// split of a count lands where the whole count does
TEST(Ay8910Noise, AJumpInPiecesLandsWhereTheWholeJumpDoes)
{
	for (int tap : { 2, 3 })
	{
		ay8910_noise::jumps const &jumps = ay8910_noise::jumps_for_tap(tap);
		u32 const seed = 0x0beef;
		u32 const whole = jumps.advance(seed, 0xf0000000);
		u32 value = seed;
		for (int i = 0; i < 15; i++)
			value = jumps.advance(value, 0x10000000);
		EXPECT_EQ(whole, value) << "tap " << tap;
	}
}

} // anonymous namespace
