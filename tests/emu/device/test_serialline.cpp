// Tests of the serial data line: which far end reads it ahead (only the
// lone, unchanged target of the sender's line, at the input it names), and
// the level it keeps from the changes written ahead.

#include "device/serialline.h"

#include "device/device.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/schedule.h"

#include "emu/bare_root_device.h"
#include "emu/machine_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

DECLARE_DEVICE_TYPE(LINE_TEST_SENDER, line_test_sender_device)
DECLARE_DEVICE_TYPE(LINE_TEST_READER, line_test_reader_device)

// A sender: an output line and the serial line it drives.
class line_test_sender_device : public device_t
{
public:
	line_test_sender_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: device_t(mconfig, LINE_TEST_SENDER, tag, owner, clock)
		, m_out(*this)
		, m_line(*this)
	{
	}

	auto out() { return m_out.bind(); }
	serial_line &line() { return m_line; }

	// drives a level now, as a sender does
	void drive(int level)
	{
		m_line.driven(level);
		m_out(level);
	}

	// writes changes ahead: whether the far end reads them
	bool write(std::vector<std::pair<attotime, int>> const &changes)
	{
		auto const room = m_line.room_ahead();
		unsigned count = 0;
		for (auto const &[when, level] : changes)
			room[count++] = serial_line::change{ when, level };
		return m_line.write_ahead(count);
	}

protected:
	void bind_device_objects() override
	{
		m_out.bind_targets_or_nothing();
		m_line.connect(m_out);
	}
	void on_start() override { }

private:
	devcb_write_line m_out;
	serial_line m_line;
};

// A far end with one input that reads ahead and one that does not; it
// reads the changes written ahead while `reading`.
class line_test_reader_device : public device_t, public serial_line::end, public serial_line::reader
{
public:
	line_test_reader_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: device_t(mconfig, LINE_TEST_READER, tag, owner, clock)
	{
	}

	void write_ahead_input(int state) { levels.push_back(state); }
	void write_plain_input(int state) { levels.push_back(state); }

	serial_line::reader *line_reader(devcb_write_line const &output) override
	{
		return output.drives(*this, &line_test_reader_device::write_ahead_input) ? this : nullptr;
	}
	bool line_changes_ahead(std::span<serial_line::change const> changes) override
	{
		if (!reading)
			return false;
		for (serial_line::change const &change : changes)
			ahead.emplace_back(change.when, change.level);
		return true;
	}
	void line_cut_after(attotime const &after) override { cuts.push_back(after); }
	// reading on the line: the changes up to now, as the line lets go of them
	void line_reached_now() override
	{
		++reached;
		read_to(machine().time());
	}
	void read_from_line() { read_on_line(); }
	// the changes kept on the line up to `until`, read in turn
	void read_to(attotime const &until)
	{
		while (serial_line::change const *change = read_line()->unread())
		{
			if (change->when > until)
				break;
			read.emplace_back(change->when, change->level);
			read_line()->mark_read();
		}
	}

	bool reading = true;
	unsigned reached = 0;
	std::vector<std::pair<attotime, int>> read;
	std::vector<int> levels;
	std::vector<std::pair<attotime, int>> ahead;
	std::vector<attotime> cuts;

protected:
	void on_start() override { }
};

DEFINE_DEVICE_TYPE(LINE_TEST_ROOT, vorn_test::plain_root_device, "line_test_root", "Serial Line Test System")
DEFINE_DEVICE_TYPE(LINE_TEST_SENDER, line_test_sender_device, "line_test_sender", "Serial Line Test Sender")
DEFINE_DEVICE_TYPE(LINE_TEST_READER, line_test_reader_device, "line_test_reader", "Serial Line Test Reader")

namespace {

// how the sender's output is bound in the system built next
std::function<void (line_test_sender_device &, device_t &)> s_bind;

void line_system(machine_config &config, device_t &owner)
{
	// tags the bindings name are the owner's devices
	config.set_current_device(&owner);
	auto &sender = dynamic_cast<line_test_sender_device &>(*config.add_device_by_type("sender", LINE_TEST_SENDER, 0));
	config.set_current_device(&owner);
	config.add_device_by_type("reader", LINE_TEST_READER, 0);
	config.add_device_by_type("other", LINE_TEST_READER, 0);
	s_bind(sender, owner);
}

game_driver const s_line_driver{
	LINE_TEST_ROOT, "0", "2026", "Tests", &line_system, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "linetest" };

attotime us(u32 n) { return attotime::from_usec(n); }

class SerialLineTest : public ::testing::Test
{
protected:
	void build(std::function<void (line_test_sender_device &, device_t &)> bind)
	{
		s_bind = std::move(bind);
		m_config = std::make_unique<machine_config>(s_line_driver, m_options);
		m_machine = vorn_test::machine_builder(*m_config).construct();
		// the lines are bound, then the devices started, as a machine does
		for (char const *tag : { "sender", "reader", "other" })
			m_machine->root_device().subdevice(tag)->resolve_finders_and_bind();
		m_machine->start_every_device();
		m_machine->root_device().reset_with_children();
	}

	line_test_sender_device &sender() { return dynamic_cast<line_test_sender_device &>(*m_machine->root_device().subdevice("sender")); }
	line_test_reader_device &reader() { return dynamic_cast<line_test_reader_device &>(*m_machine->root_device().subdevice("reader")); }

	// a timeslice ends only at a due timer, so a timer marks the end
	void run_until(attotime const &when)
	{
		device_scheduler &sched = m_machine->scheduler();
		if (!m_end_timer)
			m_end_timer = &sched.allocate_timer(timer_expired_delegate([] (s32) { }, "line_test::end"));
		m_end_timer->arm(when - sched.current_time());
		while (sched.current_time() < when)
			sched.run_timeslice();
	}

	emu_options m_options;
	std::unique_ptr<machine_config> m_config;
	std::unique_ptr<running_machine> m_machine;
	scheduler_timer *m_end_timer = nullptr;
};

// Only the line's lone, unchanged target at the input that reads ahead
// reads it: bound any other way, every change goes through the callback
// and nothing is written ahead.
TEST_F(SerialLineTest, OnlyTheLoneUnchangedTargetAtItsReadingInputReadsTheLine)
{
	struct binding
	{
		char const *what;
		std::function<void (line_test_sender_device &, device_t &)> bind;
		bool reads;
		bool reaches;   // the reader's input gets the level driven
	};
	binding const bindings[] = {
		{ "the reading input", [] (line_test_sender_device &s, device_t &) { s.out().set("reader", VORN_FUNC(line_test_reader_device::write_ahead_input)); }, true, true },
		{ "another input", [] (line_test_sender_device &s, device_t &) { s.out().set("reader", VORN_FUNC(line_test_reader_device::write_plain_input)); }, false, true },
		{ "inverted", [] (line_test_sender_device &s, device_t &) { s.out().set("reader", VORN_FUNC(line_test_reader_device::write_ahead_input)).invert(); }, false, true },
		{ "a callable", [] (line_test_sender_device &s, device_t &) { s.out().set([] (int) { }); }, false, false },
		{ "two targets", [] (line_test_sender_device &s, device_t &) {
			s.out().set("reader", VORN_FUNC(line_test_reader_device::write_ahead_input));
			s.out().append().set("other", VORN_FUNC(line_test_reader_device::write_ahead_input)); }, false, true },
		{ "nothing", [] (line_test_sender_device &, device_t &) { }, false, false },
	};
	for (binding const &b : bindings)
	{
		SCOPED_TRACE(b.what);
		build(b.bind);
		EXPECT_EQ(b.reads, sender().line().reads_ahead());
		EXPECT_EQ(b.reads, sender().write({ { us(10), 1 }, { us(20), 0 } }));
		EXPECT_EQ(b.reads ? 2U : 0U, reader().ahead.size());
		// a change driven now reaches the far end through the callback
		sender().drive(0);
		EXPECT_EQ(b.reaches ? std::vector<int>{ b.what[0] == 'i' ? 1 : 0 } : std::vector<int>{ }, reader().levels);
	}
}

// The line's level follows the changes the reader reads as their times
// come; a change driven now, or a cut, drops those after it, and the cut
// reaches the reader.  Changes a reader does not read leave the level as
// it is.
TEST_F(SerialLineTest, TheLevelFollowsTheChangesKeptAtTheirTimes)
{
	build([] (line_test_sender_device &s, device_t &) { s.out().set("reader", VORN_FUNC(line_test_reader_device::write_ahead_input)); });
	serial_line &line = sender().line();
	sender().drive(0);
	EXPECT_TRUE(sender().write({ { us(100), 1 }, { us(200), 0 }, { us(300), 1 } }));
	EXPECT_EQ(0, line.level());
	EXPECT_EQ(1, line.level_at(us(100)));
	EXPECT_EQ(0, line.level_at(us(250)));
	run_until(us(150));
	EXPECT_EQ(1, line.level());
	run_until(us(200));
	EXPECT_EQ(0, line.level());

	// cut after 250 us: the change at 300 us never comes
	line.cut_after(us(250));
	ASSERT_EQ(1U, reader().cuts.size());
	EXPECT_EQ(us(250), reader().cuts[0]);
	run_until(us(400));
	EXPECT_EQ(0, line.level());
	EXPECT_EQ(0, line.settle());

	// changes written after the cut come as written
	EXPECT_TRUE(sender().write({ { us(500), 1 }, { us(600), 0 } }));
	EXPECT_EQ(1, line.level_at(us(550)));
	EXPECT_EQ(0, line.level_at(us(800)));
	// a reader that does not read ahead just then: the sender drives them
	reader().reading = false;
	EXPECT_FALSE(sender().write({ { us(900), 1 } }));
	EXPECT_EQ(0, line.level_at(us(950)));
	EXPECT_EQ(5U, reader().ahead.size());
	// driven now, the level is that from now on
	sender().drive(1);
	EXPECT_EQ(1, line.level_at(us(550)));
}

// Writes without a level driven between them fill the line's room: the
// oldest changes then count as come, and the latest are still ahead.
TEST_F(SerialLineTest, ManyCharactersWrittenAheadKeepTheLatestChanges)
{
	build([] (line_test_sender_device &s, device_t &) { s.out().set("reader", VORN_FUNC(line_test_reader_device::write_ahead_input)); });
	serial_line &line = sender().line();
	sender().drive(1);
	// three characters of ten changes each, 1 us apart, from 10 us on
	for (u32 c = 0; c < 3; ++c)
	{
		std::vector<std::pair<attotime, int>> changes;
		for (u32 i = 0; i < 10; ++i)
			changes.emplace_back(us(10 + 10 * c + i), int((10 + 10 * c + i) & 1));
		EXPECT_TRUE(sender().write(changes));
	}
	// the last change is at 39 us (odd: level 1), the one before at 38 us
	EXPECT_EQ(0, line.level_at(us(38)));
	EXPECT_EQ(1, line.level_at(us(39)));
	run_until(us(50));
	EXPECT_EQ(1, line.level());
}

// A reader that reads on the line finds the changes there until it has
// read them: the level folds only what it read, and a level driven now,
// or a line making room, first has it read those come by now.
TEST_F(SerialLineTest, AReaderOnTheLineReadsEachChangeBeforeTheLineLetsGoOfIt)
{
	build([] (line_test_sender_device &s, device_t &) { s.out().set("reader", VORN_FUNC(line_test_reader_device::write_ahead_input)); });
	serial_line &line = sender().line();
	reader().read_from_line();
	sender().drive(0);
	EXPECT_TRUE(sender().write({ { us(100), 1 }, { us(200), 0 }, { us(300), 1 } }));
	run_until(us(250));
	// come by now and not read: the level is the line's, the changes stay
	EXPECT_EQ(0, line.settle());
	ASSERT_NE(nullptr, line.unread());
	EXPECT_EQ(us(100), line.unread()->when);
	reader().read_to(us(150));
	EXPECT_EQ(us(200), line.unread()->when);
	EXPECT_EQ(0u, reader().reached);

	// driven at 350 us: the reader reads the two left first, then the
	// line holds nothing ahead
	run_until(us(350));
	sender().drive(0);
	EXPECT_EQ(1u, reader().reached);
	EXPECT_EQ((std::vector<std::pair<attotime, int>>{ { us(100), 1 }, { us(200), 0 }, { us(300), 1 } }), reader().read);
	EXPECT_EQ(nullptr, line.unread());
	EXPECT_EQ(0, line.level());

	// sixteen changes a microsecond apart, written three times without a
	// level driven (at 350, 430 and 450 us, from 400, 420 and 460 us on):
	// making room for the third, the line has the reader read the 32
	// before it, come by then, before they fold
	reader().read.clear();
	attotime const written[3] = { us(350), us(430), us(450) };
	u32 const first[3] = { 400, 420, 460 };
	for (u32 c = 0; c < 3; ++c)
	{
		run_until(written[c]);
		std::vector<std::pair<attotime, int>> changes;
		for (u32 i = 0; i < 16; ++i)
			changes.emplace_back(us(first[c] + i), int(~i & 1));
		EXPECT_TRUE(sender().write(changes));
	}
	EXPECT_EQ(2u, reader().reached);
	ASSERT_EQ(32u, reader().read.size());
	EXPECT_EQ(us(435), reader().read.back().first);
	ASSERT_NE(nullptr, line.unread());
	EXPECT_EQ(us(460), line.unread()->when);
	EXPECT_EQ(0, line.level());
	EXPECT_EQ(1, line.level_at(us(460)));
	EXPECT_EQ(0, line.level_at(us(475)));
}

} // anonymous namespace
