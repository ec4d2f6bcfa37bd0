// The buffer arithmetic of the DirectSound and XAudio2 providers, fed with
// cursor positions and blocks as the devices and the emulation give them.

#include "modules/sound/sound_buffers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <thread>
#include <vector>

namespace {

TEST(DirectSoundBuffer, VolumeFromAttenuation)
{
	struct row { int attenuation; s32 volume; };
	row const rows[] =
	{
		{ -32, -10000 },
		{ -100, -10000 },   // clamped to -32
		{ -31, -3100 },
		{ -10, -1000 },
		{ 0, 0 },
		{ 7, 0 },
	};
	for (row const &r : rows)
		EXPECT_EQ(r.volume, dsound_volume_for_attenuation(r.attenuation)) << r.attenuation;
}

TEST(DirectSoundBuffer, BlocksFollowEachOtherAroundTheLoop)
{
	dsound_stream_position pos(10000);
	struct step { u32 play, write, bytes; u32 offset; u32 next; };
	step const steps[] =
	{
		{ 0, 0, 1000, 0, 1000 },
		{ 200, 600, 1000, 1000, 2000 },     // straight after the last block
		{ 300, 700, 7500, 2000, 9500 },
		{ 9000, 9200, 1000, 9500, 500 },    // wraps around the end
	};
	for (step const &s : steps)
	{
		std::optional<u32> const offset = pos.place_block(s.play, s.write, s.bytes);
		ASSERT_TRUE(offset.has_value()) << s.offset;
		EXPECT_EQ(s.offset, *offset);
		pos.block_written(s.bytes);
		EXPECT_EQ(s.next, pos.write_position());
	}
	EXPECT_EQ(0u, pos.overflows());
	EXPECT_EQ(0u, pos.underflows());

	// at the start the stored position 0 counts a buffer ahead of a cursor
	// past it, so blocks are dropped until the device has played one
	dsound_stream_position start(10000);
	EXPECT_FALSE(start.place_block(0, 1920, 1000).has_value());
	EXPECT_EQ(std::optional<u32>(0), start.place_block(1000, 1920, 1000));
}

TEST(DirectSoundBuffer, PositionBehindTheWriteCursorMovesOnInBlocks)
{
	dsound_stream_position pos(10000);
	// stored position 0, write cursor at 2500, play at 2000: 0 counts as a
	// buffer further (10000), already past the cursor, so no underflow
	ASSERT_EQ(std::optional<u32>(0), pos.place_block(2000, 2500, 1000));
	EXPECT_EQ(0u, pos.underflows());

	// a write cursor that wrapped below the play cursor counts a buffer on:
	// play 9000, write 500 -> 10500; stored 0 -> 10000, then one block of
	// 1000 to 11000 (one underflow), and 11000 + 1000 <= 9000 + 10000
	dsound_stream_position behind(10000);
	ASSERT_EQ(std::optional<u32>(1000), behind.place_block(9000, 500, 1000));
	EXPECT_EQ(1u, behind.underflows());
	EXPECT_EQ(0u, behind.overflows());
}

TEST(DirectSoundBuffer, BlockReachingThePlayCursorIsDropped)
{
	dsound_stream_position pos(10000);
	ASSERT_TRUE(pos.place_block(0, 0, 6000).has_value());
	pos.block_written(6000);
	// 6000 + 6000 > 0 + 10000: overflow, the position stays
	EXPECT_FALSE(pos.place_block(0, 0, 6000).has_value());
	EXPECT_EQ(1u, pos.overflows());
	EXPECT_EQ(6000u, pos.write_position());
	// a block larger than the whole buffer never fits
	EXPECT_FALSE(pos.place_block(0, 0, 20000).has_value());
	EXPECT_EQ(2u, pos.overflows());
	// a failed lock loses the block as an underflow
	pos.lock_failed();
	EXPECT_EQ(1u, pos.underflows());
}

TEST(DirectSoundBuffer, EmptyBlockOrBufferDoesNothing)
{
	// a zero-byte block would never move a lagging position on
	dsound_stream_position pos(10000);
	EXPECT_FALSE(pos.place_block(0, 5000, 0).has_value());
	dsound_stream_position none(0);
	EXPECT_FALSE(none.place_block(0, 0, 100).has_value());
	EXPECT_EQ(0u, pos.underflows() + pos.overflows() + none.underflows() + none.overflows());
}

TEST(XAudio2Buffers, GeometryFromRateAndLatency)
{
	struct row { int rate; int latency; u32 total, count, size; };
	row const rows[] =
	{
		{ 48000, 2, 46080, 10, 4608 },
		{ 48000, 1, 23040, 5, 4608 },
		{ 48000, 0, 23040, 5, 4608 },   // below 1 counts as 1
		{ 44100, 2, 42336, 10, 4236 },  // 4233 rounded up to whole frames
		{ 8000, 1, 3840, 5, 1024 },     // never below 1024
	};
	for (row const &r : rows)
	{
		xaudio2_geometry const g = xaudio2_buffer_geometry(r.rate, r.latency);
		EXPECT_EQ(r.total, g.total) << r.rate << " " << r.latency;
		EXPECT_EQ(r.count, g.count) << r.rate << " " << r.latency;
		EXPECT_EQ(r.size, g.size) << r.rate << " " << r.latency;
	}
}

TEST(XAudio2Buffers, VolumeIsLinearInAttenuation)
{
	EXPECT_FLOAT_EQ(0.5f, xaudio2_volume_for_attenuation(-16));
	EXPECT_FLOAT_EQ(0.0f, xaudio2_volume_for_attenuation(-40));
	EXPECT_FLOAT_EQ(0.0f, xaudio2_volume_for_attenuation(-32));
	EXPECT_FLOAT_EQ(1.0f, xaudio2_volume_for_attenuation(0));
	EXPECT_FLOAT_EQ(1.0f, xaudio2_volume_for_attenuation(5));
}

TEST(XAudio2Buffers, PoolHandsOutOldestAndGrowsWhenEmpty)
{
	xaudio2_buffer_pool pool(2, 16);
	EXPECT_EQ(2u, pool.free_count());
	xaudio2_data a = pool.take();
	xaudio2_data b = pool.take();
	xaudio2_data c = pool.take();    // none free: a new one
	ASSERT_TRUE(a && b && c);
	EXPECT_EQ(0u, pool.free_count());
	a[0] = 0x55;
	u8 *const raw = a.get();
	pool.give_back(std::move(a));
	xaudio2_data again = pool.take();
	EXPECT_EQ(raw, again.get());
	EXPECT_EQ(0, again[0]);          // zero-filled when given back
}

// a block whose bytes count up, so each buffer's part can be checked
std::vector<u8> counting_block(std::size_t bytes)
{
	std::vector<u8> block(bytes);
	std::iota(block.begin(), block.end(), u8(1));
	return block;
}

TEST(XAudio2Buffers, LargeBlockIsSpreadOverBuffersInOrder)
{
	xaudio2_buffer_queue queue;
	queue.reset(xaudio2_geometry{ 0, 10, 100 });
	std::vector<u8> const block = counting_block(250);
	queue.write(block.data(), 250);
	// 100 fills the first buffer; the next 100 rolls it, the last 50 rolls
	// the second
	ASSERT_EQ(2u, queue.waiting());
	EXPECT_EQ(100u, queue.waiting_at(0).used);
	EXPECT_EQ(100u, queue.waiting_at(1).used);
	EXPECT_EQ(50u, queue.write_position());
	EXPECT_EQ(1, queue.waiting_at(0).data[0]);
	EXPECT_EQ(101, queue.waiting_at(1).data[0]);
	EXPECT_EQ(201, queue.current()[0]);
	EXPECT_EQ(0u, queue.overflows());
}

TEST(XAudio2Buffers, ChunkThatWouldFillAStartedBufferGoesToAFreshOne)
{
	xaudio2_buffer_queue queue;
	queue.reset(xaudio2_geometry{ 0, 10, 100 });
	std::vector<u8> const block = counting_block(100);
	queue.write(block.data(), 40);
	queue.write(block.data(), 60);   // 40 + 60 = size: the started one is queued first
	ASSERT_EQ(1u, queue.waiting());
	EXPECT_EQ(40u, queue.waiting_at(0).used);
	EXPECT_EQ(60u, queue.write_position());

	// one whole buffer into an empty current buffer fills it completely
	xaudio2_buffer_queue whole;
	whole.reset(xaudio2_geometry{ 0, 10, 100 });
	whole.write(block.data(), 100);
	EXPECT_EQ(0u, whole.waiting());
	EXPECT_EQ(100u, whole.write_position());
	// rolling an empty current buffer does nothing
	xaudio2_buffer_queue empty;
	empty.reset(xaudio2_geometry{ 0, 10, 100 });
	empty.roll();
	EXPECT_EQ(0u, empty.waiting());
}

TEST(XAudio2Buffers, EleventhWaitingBufferDropsTheOldest)
{
	xaudio2_buffer_queue queue;
	queue.reset(xaudio2_geometry{ 0, 10, 100 });
	std::vector<u8> const block = counting_block(100);
	for (int i = 0; i < 10; ++i)
	{
		queue.write(block.data() + i, 1);
		queue.roll();
	}
	EXPECT_EQ(10u, queue.waiting());
	EXPECT_EQ(0u, queue.overflows());
	std::size_t const free_before = queue.pool()->free_count();
	queue.write(block.data() + 10, 1);
	queue.roll();
	EXPECT_EQ(10u, queue.waiting());
	EXPECT_EQ(1u, queue.overflows());
	EXPECT_EQ(block[1], queue.waiting_at(0).data[0]);   // the first one went
	// all eleven buffers were in use, so the new current one was made
	// afresh; the dropped one went back to the pool
	EXPECT_EQ(0u, free_before);
	EXPECT_EQ(1u, queue.pool()->free_count());
}

TEST(XAudio2Buffers, SubmittedBuffersReturnToThePool)
{
	xaudio2_buffer_queue queue;
	queue.reset(xaudio2_geometry{ 0, 2, 64 });
	EXPECT_EQ(2u, queue.pool()->free_count());   // count + 1, one is current
	std::vector<u8> const block = counting_block(64);
	queue.write(block.data(), 10);
	queue.roll();
	std::optional<xaudio2_buffer_queue::filled> entry = queue.take_oldest();
	ASSERT_TRUE(entry.has_value());
	EXPECT_EQ(10u, entry->used);
	EXPECT_FALSE(queue.take_oldest().has_value());
	// the voice holds the raw data until it has played it
	u8 *const held = entry->data.release();
	queue.give_back(xaudio2_data(held));
	EXPECT_EQ(2u, queue.pool()->free_count());
}

TEST(XAudio2Buffers, UnderflowCountsOncePerStarvedStretch)
{
	xaudio2_underflow_counter counter;
	for (u32 bytes : { 0u, 4608u, 4608u, 0u, 100u, 0u, 0u })
		counter.pass_start(bytes);
	EXPECT_EQ(2u, counter.count());

	// counted from the engine's thread while another reads it
	xaudio2_underflow_counter shared;
	std::thread engine([&shared] { for (int i = 0; i < 10000; ++i) shared.pass_start(i & 1); });
	u32 seen = 0;
	for (int i = 0; i < 1000; ++i)
		seen = std::max(seen, shared.count());
	engine.join();
	EXPECT_LE(seen, 5000u);
	EXPECT_EQ(5000u, shared.count());
}

} // anonymous namespace
