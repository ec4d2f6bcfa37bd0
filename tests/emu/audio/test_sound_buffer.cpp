// Sample rings and views: time to index, the one-second window, rate
// changes with history, and view arithmetic.

#include "audio/sound.h"

#include "emucore.h"

#include "emu/fatal_text.h"

#include <gtest/gtest.h>

namespace {

using vorn_test::fatal_text;

attotime seconds(double s)
{
	s32 const whole = s32(s);
	return attotime(whole, attoseconds_t((s - whole) * 1e18 + 0.5));
}

TEST(SoundBuffer, PeriodAndIndexOfTime)
{
	stream_sample_buffer buffer(48000);
	EXPECT_EQ(20'833'333'333'334, buffer.sample_period());
	EXPECT_EQ(23'999, buffer.index_for_time(attotime(0, ATTOSECONDS_PER_SECOND / 2), false));
	EXPECT_EQ(24'000, buffer.index_for_time(attotime(0, ATTOSECONDS_PER_SECOND / 2), true));
	// the later of the two moved the end
	EXPECT_EQ(attotime(0, 24'000 * buffer.sample_period()), buffer.end_time());

	stream_sample_buffer zero(0);
	EXPECT_EQ(ATTOSECONDS_PER_SECOND, zero.sample_period());
}

TEST(SoundBuffer, EndMovesIntoTheNextSecondWhenRoundingReachesTheRate)
{
	stream_sample_buffer buffer(48000);
	EXPECT_EQ(0, buffer.index_for_time(attotime(0, ATTOSECONDS_PER_SECOND - 1), true));
	EXPECT_EQ(attotime(1, 0), buffer.end_time());
}

TEST(SoundBuffer, HistoryReachesBackOneSecondExactly)
{
	stream_sample_buffer buffer(48000);
	buffer.index_for_time(attotime(2, 4800 * buffer.sample_period()), false);
	// exactly one second before the end is inside the ring
	EXPECT_EQ("(no error)", fatal_text([&] { buffer.index_for_time(attotime(1, 4800 * buffer.sample_period()), false); }));
	EXPECT_EQ("Attempt to create an out-of-bounds view", fatal_text([&] { buffer.index_for_time(attotime(1, 4799 * buffer.sample_period()), false); }));
	EXPECT_EQ("Attempt to create an out-of-bounds view", fatal_text([&] { buffer.index_for_time(attotime(0, 0), false); }));
}

TEST(SoundBuffer, IndexTimeFollowsTheEndSecond)
{
	stream_sample_buffer buffer(100);
	buffer.set_end_time(seconds(3.25));
	EXPECT_EQ(attotime(3, 10 * buffer.sample_period()), buffer.index_time(10));
	EXPECT_EQ(attotime(2, 80 * buffer.sample_period()), buffer.index_time(80));
}

TEST(SoundBuffer, FallingRateKeepsHistoryAtTheSameEnd)
{
	stream_sample_buffer buffer(48000);
	buffer.set_end_time(attotime(0, 4800 * buffer.sample_period()));
	for (int i = 0; i < 48000; i++)
		buffer[i] = float(i);
	attotime const end = buffer.end_time();
	buffer.set_rate(24000, true);
	EXPECT_EQ(24000u, buffer.sample_rate());
	EXPECT_EQ(41'666'666'666'667, buffer.sample_period());
	// the end time rounded down in the new rate
	s32 const end_index = s32(end.attoseconds() / buffer.sample_period());
	EXPECT_EQ(2400, end_index);
	// new sample j holds the old sample at time j x new period
	for (int back = 1; back <= 64; back++)
	{
		s32 const j = end_index - back;
		s32 const old_index = s32(attoseconds_t(j) * 41'666'666'666'667 / 20'833'333'333'334);
		EXPECT_EQ(float(old_index), buffer[j]) << back;
	}
	// 64 samples at most: the one before them is left as it was
	EXPECT_EQ(float(end_index - 65), buffer[end_index - 65]);
}

TEST(SoundBuffer, RisingRateWritesEachOldSampleTwiceFromDoubleRate)
{
	stream_sample_buffer buffer(24000);
	buffer.set_end_time(attotime(0, 2400 * buffer.sample_period()));
	for (int i = 0; i < 24000; i++)
		buffer[i] = float(i);
	buffer.set_rate(48000, true);
	s32 const end_index = s32(buffer.end_time().attoseconds() / buffer.sample_period());
	// each new sample takes the old sample that covers its time
	for (int back = 1; back <= 100; back++)
	{
		s32 const index = end_index - back;
		attoseconds_t const time = attoseconds_t(index) * buffer.sample_period();
		s32 const covering = s32(time / 41'666'666'666'667);
		if (covering >= 2400 - 64)
		{
			EXPECT_EQ(float(covering), buffer[index]) << back;
		}
	}
	// nothing older than the 64 kept samples is touched
	EXPECT_EQ(float(end_index - 200), buffer[end_index - 200]);
}

TEST(SoundBuffer, RateChangeWithoutHistoryZeroes)
{
	stream_sample_buffer buffer(48000);
	buffer[5] = 1.0f;
	buffer.set_rate(24000, true);   // end time still zero: nothing kept
	EXPECT_EQ(0.0f, buffer[5]);

	stream_sample_buffer low(48000);
	low.set_end_time(seconds(0.5));
	low[100] = 1.0f;
	low.set_rate(49, true);         // below the minimum rate: nothing kept
	EXPECT_EQ(0.0f, low[0]);
	EXPECT_EQ(0.0f, low[48]);
}

TEST(SoundBuffer, ViewsWrapCountAndClip)
{
	stream_sample_buffer buffer(100);
	for (int i = 0; i < 100; i++)
		buffer[i] = float(i);

	// raw end below the start: the rate is added
	stream_read_view wrapped(buffer, 95, 3, 2.0f);
	EXPECT_EQ(8, wrapped.samples());
	EXPECT_EQ(190.0f, wrapped.get(0));
	EXPECT_EQ(0.0f, wrapped.get(5));
	EXPECT_EQ(4.0f, wrapped.get(7));

	stream_write_view out(buffer, 10, 20, 1.0f);
	out.fill(-1.0f, 25, 5);         // starts past the end: nothing
	EXPECT_EQ(25.0f, buffer[25]);
	out.fill(-1.0f, 8, 5);          // clipped at the end of the view
	EXPECT_EQ(-1.0f, buffer[18]);
	EXPECT_EQ(-1.0f, buffer[19]);
	EXPECT_EQ(20.0f, buffer[20]);

	stream_sample_buffer other(100);
	stream_write_view target(other, 98, 4, 1.0f);
	target.copy_samples(wrapped);
	EXPECT_EQ(190.0f, other[98]);
	EXPECT_EQ(198.0f, other[2]);
	EXPECT_EQ(0.0f, other[3]);      // ring index 0 of the source, times 2
	target.add_samples(wrapped, 0, 1);
	EXPECT_EQ(380.0f, other[98]);
}

} // anonymous namespace
