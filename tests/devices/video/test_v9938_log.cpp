// The video chip's log of the frames nobody watched: its changes live in a
// ring that goes round and grows, and what a frame let go of is given back.
// These tests keep frames of changing sizes (small ones that go round in
// the ring, large ones that make it grow while it has gone round) and check
// after every frame that each change kept is the one kept under its number.

#include "video/v9938_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using change = v99x8_video_log::change;

// what change `number` is kept as: a VRAM address and a value of its own
u32 what_of(u64 number) { return u32(number * 7 % 0x20000); }
u32 value_of(u64 number) { return u32(number * 2654435761U); }

void keep(v99x8_video_log &log, u64 number)
{
	if (log.at_bound())
		log.make_room();
	ASSERT_FALSE(log.at_bound());
	log.keep_at(what_of(number), value_of(number), attotime(0, attoseconds_t(number)));
}

// the changes from the log's head to its end, each checked against the
// number it is kept under; the frames kept and the first span that stamps
// a change kept
void expect_kept(v99x8_video_log &log, u64 first_kept, u64 end, char const *when)
{
	ASSERT_EQ(first_kept, log.head()) << when;
	ASSERT_EQ(end, log.end()) << when;
	ASSERT_EQ(end - first_kept, log.count()) << when;
	ASSERT_FALSE(log.frames().empty()) << when;
	EXPECT_EQ(first_kept, log.frames().front().first_change) << when;
	for (u64 number = first_kept; number < end; number++)
	{
		change const &c = log.change_at(number);
		ASSERT_EQ(what_of(number), c.what) << when << ": change " << number;
		ASSERT_EQ(value_of(number), c.value) << when << ": change " << number;
	}
	// every change here has a span of its own: the first span counted is
	// the head's
	if (first_kept < end)
	{
		ASSERT_LT(log.first_span(), log.spans_end()) << when;
		EXPECT_EQ(first_kept, log.span_at(log.first_span()).first_change) << when;
	}
}

} // anonymous namespace

TEST(V9938VideoLog, ChangesKeptAcrossFramesAreThoseKeptUnderEachNumber)
{
	// frame sizes: small (the ring goes round without growing), then
	// growing past what the ring holds after it has gone round, then a
	// frame with no change, then small again
	std::vector<u32> sizes;
	for (int i = 0; i < 12; i++)
		sizes.push_back(300 + 170 * u32(i % 5));
	for (u32 grown : { 2500U, 4000U, 7000U, 11000U, 15000U })
		sizes.push_back(grown);
	sizes.push_back(0);
	for (int i = 0; i < 12; i++)
		sizes.push_back(90 + 400 * u32(i % 3));

	v99x8_video_log log;
	std::vector<u64> frame_starts;
	u64 number = 0;
	for (std::size_t f = 0; f < sizes.size(); f++)
	{
		v99x8_video_log::frame frame;
		frame.first_time = attotime(0, attoseconds_t(number));
		log.begin_frame(frame, attotime::never);
		frame_starts.push_back(number);
		for (u32 i = 0; i < sizes[f]; i++)
			keep(log, number++);
		// the four frames last begun are kept
		std::size_t const kept = std::min<std::size_t>(frame_starts.size(), v99x8_video_log::UNDRAWN_FRAMES);
		std::string const when = "after frame " + std::to_string(f);
		expect_kept(log, frame_starts[frame_starts.size() - kept], number, when.c_str());
		ASSERT_EQ(kept, log.frames().size()) << when;
	}

	// after it is forgotten the log begins again from change 0
	log.forget();
	v99x8_video_log::frame frame;
	log.begin_frame(frame, attotime::never);
	for (u64 n = 0; n < 5000; n++)
		keep(log, n);
	expect_kept(log, 0, 5000, "after the log was forgotten");
}

// Runs kept across frames: their bytes lie in a ring of their own that
// goes round, each run's in one piece (one that would pass the ring's end
// begins at its start), and grows while it has gone round.  After every
// frame each run kept gives back its own fields and the bytes it was kept
// with.
TEST(V9938VideoLog, RunsKeptAcrossFramesGiveBackTheirBytes)
{
	// a run's byte count and the bytes it keeps, from its number
	auto const count_of = [] (u64 number) { return u32(1 + number * 37 % 300); };
	auto const byte_of = [] (u64 number, u32 i) { return u8(number * 131 + i * 7); };
	// runs a frame: few (the rings go round), then many (they grow)
	std::vector<u32> runs;
	for (int i = 0; i < 20; i++)
		runs.push_back(3 + u32(i % 4));
	for (u32 grown : { 40U, 90U, 200U })
		runs.push_back(grown);
	for (int i = 0; i < 20; i++)
		runs.push_back(2 + u32(i % 5));

	v99x8_video_log log;
	std::vector<u64> frame_runs;
	u64 number = 0;
	std::vector<u8> replaced;
	for (std::size_t f = 0; f < runs.size(); f++)
	{
		v99x8_video_log::frame frame;
		log.begin_frame(frame, attotime::never);
		frame_runs.push_back(number);
		for (u32 r = 0; r < runs[f]; r++, number++)
		{
			replaced.resize(count_of(number));
			for (u32 i = 0; i < replaced.size(); i++)
				replaced[i] = byte_of(number, i);
			if (log.at_bound())
				log.make_room();
			ASSERT_FALSE(log.bytes_full(count_of(number)));
			log.keep_run(offs_t(number % 0x10000), count_of(number), attotime(0, attoseconds_t(number)), attoseconds_t(number + 1), attotime::never, replaced.data());
		}
		std::size_t const kept = std::min<std::size_t>(frame_runs.size(), v99x8_video_log::UNDRAWN_FRAMES);
		std::string const when = "after frame " + std::to_string(f);
		u64 const first = frame_runs[frame_runs.size() - kept];
		ASSERT_EQ(number - first, log.count()) << when;
		for (u64 n = first; n < number; n++)
		{
			change const &c = log.change_at(log.head() + (n - first));
			ASSERT_EQ(v99x8_video_log::CHANGE_RUN, c.what) << when;
			v99x8_video_log::run &run = log.run_at(c.value);
			ASSERT_EQ(offs_t(n % 0x10000), run.address) << when << ": run " << n;
			ASSERT_EQ(count_of(n), run.count) << when << ": run " << n;
			ASSERT_EQ(attotime(0, attoseconds_t(n)), run.first) << when << ": run " << n;
			ASSERT_EQ(attoseconds_t(n + 1), run.round) << when << ": run " << n;
			u8 const *const bytes = log.bytes_at(run.bytes);
			for (u32 i = 0; i < run.count; i++)
				ASSERT_EQ(byte_of(n, i), bytes[i]) << when << ": run " << n << ", byte " << i;
		}
	}
}

// Spans that each stamp several changes: some last from one frame into the
// next, some begin at a frame's start before its first change, and some
// frames keep no change.  As the frames are let go the spans ring goes
// round; after every frame the first span counted stamps the head, and
// each change kept finds under it the span it was kept under.
TEST(V9938VideoLog, SpansLetGoWithTheFramesStillStampEveryChangeKept)
{
	v99x8_video_log log;
	u64 const serial = 1;
	log.bind_run_serial(&serial);
	std::vector<attoseconds_t> base_of;     // by change number: its span's time
	attoseconds_t base = 0;
	auto const begin_span = [&] { log.begin_span(attotime(0, ++base), attotime::never, nullptr, nullptr, nullptr, true); };
	u64 number = 0;
	for (int f = 0; f < 40; f++)
	{
		v99x8_video_log::frame frame;
		log.begin_frame(frame, attotime::never);
		if (f % 3 == 0)
			begin_span();
		int const changes = (f % 7 == 3) ? 0 : 5 + f % 11;
		for (int i = 0; i < changes; i++, number++)
		{
			if (i % 4 == 2)
				begin_span();
			if (log.at_bound())
				log.make_room();
			ASSERT_TRUE(log.keep(what_of(number), value_of(number)));
			base_of.push_back(base);
		}

		std::string const when = "after frame " + std::to_string(f);
		ASSERT_LT(log.first_span(), log.spans_end()) << when;
		EXPECT_LE(log.span_at(log.first_span()).first_change, log.head()) << when;
		u64 span = log.first_span();
		for (u64 n = log.head(); n < log.end(); n++)
		{
			while (span + 1 < log.spans_end() && log.span_at(span + 1).first_change <= n)
				span++;
			ASSERT_EQ(attotime(0, base_of[n]), v99x8_video_log::stamp_limit(log.span_at(span), log.change_at(n).stamp)) << when << ": change " << n;
		}
	}
}
