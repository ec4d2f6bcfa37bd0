// The 8253/8254 timer: output waves of the counting modes at a 1 MHz clock,
// count loading, BCD counting, latches, read-back and the byte protocol.

#include "machine/pit8253.h"

#include "devices/machine/chip_test_system.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct edge
{
	s64 us;
	int level;
	bool operator==(edge const &) const = default;
};

std::ostream &operator<<(std::ostream &stream, edge const &e)
{
	return stream << e.us << "us=" << e.level;
}

attotime us(s64 n) { return attotime::from_usec(n); }

class PitTest : public chip_test::fixture
{
protected:
	// counter 0 at 1 MHz, counter 1 without a clock, counter 2 at 2 MHz
	pit8253_device &build_pit(device_type type = PIT8253)
	{
		build([this, &type] (machine_config &config, device_t &owner) {
			auto &pit = add<pit8253_device>(config, owner, "pit", type);
			pit.set_clk<0>(1'000'000.0);
			pit.set_clk<2>(2'000'000.0);
			pit.out_handler<0>().set([this] (int s) { record(0, s); });
			pit.out_handler<1>().set([this] (int s) { record(1, s); });
			pit.out_handler<2>().set([this] (int s) { record(2, s); });
		});
		m_edges[0].clear();
		m_edges[1].clear();
		m_edges[2].clear();
		return dev<pit8253_device>("pit");
	}

	void record(int n, int level)
	{
		attotime const t = now();
		m_edges[n].push_back({ s64(t.seconds()) * 1'000'000 + t.attoseconds() / ATTOSECONDS_PER_MICROSECOND, level });
	}

	pit8253_device &pit() { return dev<pit8253_device>("pit"); }

	// a write, applied at once through the scheduler at the current time
	void put(offs_t offset, u8 data)
	{
		pit().write(offset, data);
		settle();
	}

	// control word, then the count in the access mode it chose
	void program(int counter, u8 control, u32 count)
	{
		put(3, u8((counter << 6) | control));
		switch ((control >> 4) & 3)
		{
		case 1: put(counter, u8(count)); break;
		case 2: put(counter, u8(count >> 8)); break;
		default: put(counter, u8(count)); put(counter, u8(count >> 8)); break;
		}
	}

	// the count through the counter latch command (access 3)
	u16 latched(int counter)
	{
		put(3, u8(counter << 6));
		u8 const lo = pit().read(counter);
		u8 const hi = pit().read(counter);
		return u16(lo | (hi << 8));
	}

	std::vector<edge> m_edges[3];
};

TEST_F(PitTest, Mode3Count0IsASquareWaveOf65536)
{
	build_pit();
	program(0, 0x36, 0x0000);
	run_until(us(140000));
	std::vector<edge> const expected{ { 0, 1 }, { 32769, 0 }, { 65537, 1 }, { 98305, 0 }, { 131073, 1 } };
	EXPECT_EQ(expected, m_edges[0]);
}

TEST_F(PitTest, Mode3OddCountSettlesAtTheEvenLength)
{
	build_pit();
	program(0, 0x36, 5);
	run_until(us(14));
	// loaded at 1 us: 3 high, 2 low, then 2 and 2
	std::vector<edge> const expected{ { 0, 1 }, { 4, 0 }, { 6, 1 }, { 8, 0 }, { 10, 1 }, { 12, 0 }, { 14, 1 } };
	EXPECT_EQ(expected, m_edges[0]);
}

TEST_F(PitTest, CountOneIsStoredPerMode)
{
	pit8253_device &p = build_pit();
	program(0, 0x36, 1);
	EXPECT_EQ(0, p.counter(0).count());   // mode 3: 65536
	program(0, 0x34, 1);
	EXPECT_EQ(2, p.counter(0).count());   // mode 2: 2

	// and mode 2 then runs as count 2: low one cycle in two
	m_edges[0].clear();
	attotime const start = now();
	run_until(start + us(7));
	std::vector<edge> expected;
	for (s64 t = 2; t <= 7; ++t)
		expected.push_back({ t, (t & 1) ? 1 : 0 });
	EXPECT_EQ(expected, m_edges[0]);
}

TEST_F(PitTest, Mode2RateGeneratorLowForOneCycle)
{
	build_pit();
	program(0, 0x34, 4);
	run_until(us(14));
	std::vector<edge> const expected{ { 0, 1 }, { 4, 0 }, { 5, 1 }, { 8, 0 }, { 9, 1 }, { 12, 0 }, { 13, 1 } };
	EXPECT_EQ(expected, m_edges[0]);
}

TEST_F(PitTest, Mode0RisesAtTerminalCountAndCountsDown)
{
	pit8253_device &p = build_pit();
	program(0, 0x30, 100);
	run_until(us(51));
	EXPECT_EQ(50, latched(0));
	run_until(us(200));
	EXPECT_EQ((std::vector<edge>{ { 0, 0 }, { 101, 1 } }), m_edges[0]);
	EXPECT_EQ(1, p.counter(0).output());
}

TEST_F(PitTest, Mode4StrobesOnceAfterTheCount)
{
	build_pit();
	program(0, 0x38, 10);
	run_until(us(40));
	EXPECT_EQ((std::vector<edge>{ { 0, 1 }, { 11, 0 }, { 12, 1 } }), m_edges[0]);
}

TEST_F(PitTest, BcdCounting)
{
	pit8253_device &p = build_pit();
	// 0x0100 minus one is 0x0099; the count loads at the first edge
	program(0, 0x31, 0x0100);
	run_until(us(1));
	EXPECT_EQ(0x0100, latched(0));
	run_until(us(2));
	EXPECT_EQ(0x0099, latched(0));
	run_until(us(100));
	EXPECT_EQ(0x0001, latched(0));
	EXPECT_EQ(0, p.counter(0).output());
	run_until(us(101));
	EXPECT_EQ(0x0000, latched(0));
	EXPECT_EQ(1, p.counter(0).output());

	// count 0 in BCD is 10000 periods
	build_pit();
	program(0, 0x31, 0x0000);
	run_until(us(20000));
	EXPECT_EQ((std::vector<edge>{ { 0, 0 }, { 10001, 1 } }), m_edges[0]);
}

TEST_F(PitTest, ReadProtocol)
{
	pit8253_device &p = build_pit();
	// a half-written two-byte count reads back its low byte inverted
	put(3, 0x30);
	put(0, 0x12);
	EXPECT_EQ(0xed, p.read(0));
	put(0, 0x34);
	EXPECT_EQ(0, p.read(3));

	// low-byte-only and high-byte-only access
	program(2, 0x14, 0x80);       // counter 2, low byte, mode 2
	run_until(now() + us(10));
	u8 const low = p.read(2);
	EXPECT_LT(low, 0x80);
	program(2, 0x24, 0x8000);     // high byte only: count 0x8000
	EXPECT_EQ(0x8000, p.counter(2).count());
	run_until(now() + us(3));
	EXPECT_EQ(0x7f, p.read(2));
	EXPECT_EQ(0x7f, p.read(2));
}

TEST_F(PitTest, LatchHoldsItsValueAndASecondLatchIsIgnored)
{
	pit8253_device &p = build_pit();
	program(0, 0x30, 1000);
	run_until(us(101));
	put(3, 0x00);
	run_until(us(301));
	put(3, 0x00);      // ignored: the first latch is unread
	EXPECT_EQ(900 & 0xff, p.read(0));
	EXPECT_EQ(900 >> 8, p.read(0));
	// the counter moved on meanwhile
	EXPECT_EQ(700, latched(0));
}

TEST_F(PitTest, ReadBackOnlyOnThe8254)
{
	{
		pit8253_device &p = build_pit(PIT8253);
		program(0, 0x36, 0x1234);
		run_until(us(2));
		put(3, 0xc2);   // read-back: status and count of counter 0
		// the 8253 has no read-back: reads go on as plain reads of the
		// moving count, no status first
		run_until(us(3));
		EXPECT_EQ(0x30, p.read(0));
		EXPECT_EQ(0x12, p.read(0));
	}
	{
		pit8253_device &p = build_pit(PIT8254);
		program(0, 0x36, 0x1234);
		run_until(us(2));
		put(3, 0xc2);
		// status: output high, count loaded, control bits
		EXPECT_EQ(0x80 | 0x36, p.read(0));
		u8 const lo = p.read(0);
		u8 const hi = p.read(0);
		EXPECT_EQ(0x1232, lo | (hi << 8));   // one cycle of two after the load
		// status only
		put(3, 0xe2);
		EXPECT_EQ(0x80 | 0x36, p.read(0));
		// a fresh control word shows null count until the load
		put(3, 0x36);
		put(3, 0xe2);
		EXPECT_EQ(0x40 | 0x36 | 0x80, p.read(0));
	}
}

TEST_F(PitTest, CounterWithoutClockNeverRuns)
{
	pit8253_device &p = build_pit();
	program(1, 0x36, 7);
	u16 const before = latched(1);
	run_until(us(100000));
	EXPECT_EQ(before, latched(1));
	EXPECT_EQ((std::vector<edge>{ { 0, 1 } }), m_edges[1]);
	EXPECT_EQ(7, p.counter(1).count());
}

TEST_F(PitTest, Fe2010Mode3ReadsKeepBit0AndAStoppedCounterReloads)
{
	struct type_case { device_type type; u16 loaded; u16 stopped; };
	for (type_case const &c : { type_case{ PIT8253, 6, 2 }, type_case{ FE2010_PIT, 7, 7 } })
	{
		SCOPED_TRACE(c.type.shortname);
		build_pit(c.type);
		program(0, 0x36, 7);
		run_until(us(1));
		EXPECT_EQ(c.loaded, latched(0));
		run_until(us(3));
		// a new control word stops the counter until a count comes; the
		// FE2010 reloads the old count at once
		put(3, 0x36);
		run_until(us(5));
		EXPECT_EQ(c.stopped, latched(0));
	}
}

TEST_F(PitTest, SecondCounterAtItsOwnClock)
{
	build_pit();
	program(2, 0x36, 4);
	run_until(us(6));
	// 2 MHz: half a microsecond per cycle, loaded at 0.5 us
	ASSERT_GE(m_edges[2].size(), 3u);
	EXPECT_EQ((edge{ 0, 1 }), m_edges[2][0]);
}

TEST_F(PitTest, StateLoadRefusesBadPhaseAndLatchCount)
{
	build_pit();
	program(0, 0x36, 10);
	std::vector<u8> const good = save_state();
	EXPECT_EQ(state_result::ok, load_state(good));
	for (char const *name : { "PIT Counter/:pit:counter0/0/m_phase", "PIT Counter/:pit:counter0/0/m_latched_count" })
	{
		SCOPED_TRACE(name);
		save_state_item const *const item = find_item(name);
		ASSERT_NE(nullptr, item);
		s32 &live = *static_cast<s32 *>(item->base);
		s32 const keep = live;
		live = 9;
		std::vector<u8> const bad = save_state();
		live = keep;
		EXPECT_NE(state_result::ok, load_state(bad));
		EXPECT_EQ(keep, live);
	}
}

} // anonymous namespace
