// Tests of the device callbacks.

#include "device/devcb.h"

#include "emu/device/devcb_fixture.h"
#include "device/diexec.h"
#include "emucore.h"
#include "input/ioport.h"
#include "runtime/validity.h"

#include "emu/bare_root_device.h"
#include "emu/fatal_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Tests device callbacks from binding to call, using three small devices: one that owns the
// callbacks, one that records what reaches it and answers fixed values, and one that records its
// input lines. A binding is held as a creator until bind_targets() turns it into a target, and a
// call then passes through that target's own XOR and mask. The tests that make calls build the
// machine first, resolve the targets, and compare the recorded calls with an expected list. The
// validity tests inspect unresolved bindings without a machine, and the last two tests run a whole
// machine, so that the devices resolve their callbacks and start by themselves.
DECLARE_DEVICE_TYPE(CB_SOURCE, cb_source_device)
DECLARE_DEVICE_TYPE(CB_SINK, cb_sink_device)
DECLARE_DEVICE_TYPE(CB_CPU, cb_cpu_device)

// The device whose lines and ports are under test.
class cb_source_device : public device_t
{
public:
	cb_source_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: device_t(mconfig, CB_SOURCE, tag, owner, clock)
	{
	}

	// at start the callbacks are bound; unbound ones get their defaults
	virtual void bind_device_objects() override
	{
		// This must come before on_start(), which calls two of the callbacks without testing for
		// targets. An unbound byte read answers 0xff and an unbound line read answers 0.
		m_read8.bind_targets_or_default(0xff);
		m_read_line.bind_targets_or_default(0);
		m_write8.bind_targets_or_nothing();
		m_write16.bind_targets_or_nothing();
		// The plain form adds no default, so an unbound m_write32 stays without targets. A binding
		// that names a missing device is fatal here, before m_write_line is reached.
		m_write32.bind_targets();
		m_write_line.bind_targets_or_nothing();
	}

	// a device drives its lines once it runs
	virtual void on_start() override
	{
		// The write comes before the read, and the running machine test checks that order in the
		// sink's list.
		m_write_line(ASSERT_LINE);
		m_read_at_start = m_read8();
	}

	// Each callback is built with this device as its owner, the base for tags bound outside a
	// configuration. They are public so that configurations and tests can bind and call them
	// directly.
	devcb_read8 m_read8{ *this };
	devcb_read_line m_read_line{ *this };
	devcb_write8 m_write8{ *this };
	devcb_write16 m_write16{ *this };
	devcb_write32 m_write32{ *this };
	devcb_write_line m_write_line{ *this };
	u8 m_read_at_start = 0;
};

// One call a target received.
struct call
{
	std::string method;
	// Stays 0 for a method that takes no offset, even when the caller passed one. The CPU device
	// stores its line number here.
	offs_t offset;
	// The data or state handed over. Reads leave it 0, except masked_r(), which stores the memory
	// mask. The signed 64 bits hold every u8, u16 and int argument unchanged.
	s64 value;
	// Lets whole vectors of calls be compared, so one check covers their number, order and
	// arguments.
	bool operator==(call const &) const = default;
};

// The other side of the lines: records what it is handed, answers fixed values.
class cb_sink_device : public device_t
{
public:
	cb_sink_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: device_t(mconfig, CB_SINK, tag, owner, clock)
	{
	}

	virtual void on_start() override { }

	// This and high_r() answer in opposite halves of the byte, so an OR of the two, 0xa5, shows
	// that both were asked.
	u8 low_r() { calls.push_back({ "low_r", 0, 0 }); return 0x05; }
	u8 high_r() { calls.push_back({ "high_r", 0, 0 }); return 0xa0; }
	// The product is cut to a byte: 0x56 * 3 = 0x102 would answer 0x02.
	u8 offset_r(offs_t offset) { calls.push_back({ "offset_r", offset, 0 }); return u8(offset * 3); }
	u8 masked_r(offs_t offset, u8 mem_mask) { calls.push_back({ "masked_r", offset, mem_mask }); return u8(offset + mem_mask); }
	u16 word_r() { calls.push_back({ "word_r", 0, 0 }); return 0x1234; }
	// Leaves no entry in the list. The int goes back whole, so any cut to a bit or a byte is the
	// callback's work.
	int state_r() { return m_state; }
	void data_w(u8 data) { calls.push_back({ "data_w", 0, data }); }
	void offset_w(offs_t offset, u8 data) { calls.push_back({ "offset_w", offset, data }); }
	void word_w(u16 data) { calls.push_back({ "word_w", 0, data }); }
	void line_w(int state) { calls.push_back({ "line_w", 0, state }); }
	// Has the same form as data_w() under another name, so a test can tell which of two targets
	// was called.
	void bit_w(u8 data) { calls.push_back({ "bit_w", 0, data }); }

	std::vector<call> calls;
	int m_state = 0;
};

// An executing device whose input lines a callback can drive.
class cb_cpu_device : public device_t, public device_execute_interface
{
public:
	cb_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: device_t(mconfig, CB_CPU, tag, owner, clock)
		, device_execute_interface(mconfig, *this)
	{
	}

	virtual void on_start() override { set_icountptr(m_icount); }
	// Ends the time slice at once: the counter registered in on_start() drops to 0 and nothing is
	// executed.
	virtual void run_cycles() override { m_icount = 0; }
	virtual u32 input_line_count() const noexcept override { return 2; }
	// Reached when a queued line event is delivered, not when the callback is called, so the list
	// fills later than the write.
	virtual void apply_input_line(int linenum, int state) override { lines.push_back({ "line", offs_t(linenum), state }); }

	std::vector<call> lines;
	int m_icount = 0;
};

// Bindings made the way a system's configuration makes them: tags are
// relative to the device being configured, the system here.
void cb_test_config(machine_config &config, device_t &owner)
{
	config.add_device_by_type("sink", CB_SINK, 0);
	config.add_device_by_type("cpu", CB_CPU, 1000000);
	cb_source_device &src = static_cast<cb_source_device &>(*config.add_device_by_type("src", CB_SOURCE, 0));

	src.m_write16.bind().set("sink", VORN_FUNC(cb_sink_device::word_w));
	// None of the three m_write32 bindings can resolve: a missing device, a device without the
	// execute interface, and a missing device again. The validity test expects a message for each,
	// while a machine run with this configuration stops at the first. A test that needs m_write32
	// for itself must replace them with a bind() that does not append.
	src.m_write32.bind().set("nothing", VORN_FUNC(cb_sink_device::data_w));
	src.m_write32.bind().append().set_inputline("sink", 0);
	src.m_write32.bind().append().set_inputline("nothing", 1);
}

// A system whose bindings all resolve.
void cb_run_config(machine_config &config, device_t &owner)
{
	config.add_device_by_type("sink", CB_SINK, 0);
	cb_source_device &src = static_cast<cb_source_device &>(*config.add_device_by_type("src", CB_SOURCE, 0));
	// m_write32 is left unbound in this configuration, so its plain bind_targets() has nothing to
	// fail on and the start goes through.
	src.m_write_line.bind().set("sink", VORN_FUNC(cb_sink_device::line_w));
	// With the constant appended below, a read gives (0xa0 & 0xf0) | 0x0c = 0xac.
	src.m_read8.bind().set("sink", VORN_FUNC(cb_sink_device::high_r)).mask(0xf0);
	src.m_read8.bind().append().set_constant(0x0c);
}

DEFINE_DEVICE_TYPE(CB_TEST_SYSTEM, vorn_test::exiting_root_device, "cbtest", "Callback test system")
DEFINE_DEVICE_TYPE(CB_SOURCE, cb_source_device, "cb_source", "Callback Source")
DEFINE_DEVICE_TYPE(CB_SINK, cb_sink_device, "cb_sink", "Callback Sink")
DEFINE_DEVICE_TYPE(CB_CPU, cb_cpu_device, "cb_cpu", "Callback CPU")

game_driver const cb_test_driver{
		// Both drivers use the same system type; the configuration function given here decides
		// whether every binding resolves.
		CB_TEST_SYSTEM, "0", "2026", "VORN", &cb_test_config, nullptr, nullptr, nullptr, "0", nullptr, 0, "cbtest" };
game_driver const cb_run_driver{
		CB_TEST_SYSTEM, "0", "2026", "VORN", &cb_run_config, nullptr, nullptr, nullptr, "0", nullptr, 0, "cbrun" };


class CallbackTest : public ::testing::Test
{
protected:
	// The devices exist as soon as the configuration is built, so tests can add bindings before a
	// machine is made. The casts are unchecked and depend on the tags and types used in
	// cb_test_config().
	CallbackTest()
		: system(cb_test_driver)
		, src(static_cast<cb_source_device &>(*system.root().subdevice("src")))
		, sink(static_cast<cb_sink_device &>(*system.root().subdevice("sink")))
		, cpu(static_cast<cb_cpu_device &>(*system.root().subdevice("cpu")))
	{
	}

	// Must stay ahead of the three references: members are initialised in declaration order, and
	// the references are looked up through this one.
	vorn_test::test_machine system;
	cb_source_device &src;
	cb_sink_device &sink;
	cb_cpu_device &cpu;
	// Built last and destroyed first, so it catches what the test body prints and nothing from the
	// building of the system.
	vorn_test::output_capture output;
};


//**************************************************************************
//  BINDING AND RESOLUTION
//**************************************************************************

TEST_F(CallbackTest, ALaterBindingReplacesAnEarlierOne)
{
	src.m_write8.bind().set(sink, VORN_FUNC(cb_sink_device::bit_w));
	src.m_write8.bind().set(sink, VORN_FUNC(cb_sink_device::data_w));
	// Without append(), the second set() drops the first binding, so one creator is left and
	// bit_w() is not called.
	EXPECT_EQ(1u, src.m_write8.creator_count());

	system.make_machine();
	src.m_write8.bind_targets();
	// Resolving uses up the creators: the count falls to 0 just as has_targets() turns true.
	EXPECT_EQ(0u, src.m_write8.creator_count());
	EXPECT_TRUE(src.m_write8.has_targets());
	src.m_write8(0x42);

	std::vector<call> const expected{ { "data_w", 0, 0x42 } };
	EXPECT_EQ(expected, sink.calls);
}

TEST_F(CallbackTest, AppendedBindingsAreCalledInConfigurationOrder)
{
	src.m_write8.bind().set(sink, VORN_FUNC(cb_sink_device::data_w));
	src.m_write8.bind().append().set(sink, VORN_FUNC(cb_sink_device::offset_w));
	src.m_write8.bind().append().set(sink, VORN_FUNC(cb_sink_device::bit_w)).mask(0x0f);

	system.make_machine();
	src.m_write8.bind_targets();
	src.m_write8(7, 0x5a, 0xff);

	// The offset 7 shows up for offset_w() alone, as the other two take none. The mask belongs to
	// the last binding: it gets 0x5a & 0x0f = 0x0a, while the first two get 0x5a whole.
	std::vector<call> const expected{ { "data_w", 0, 0x5a }, { "offset_w", 7, 0x5a }, { "bit_w", 0, 0x0a } };
	EXPECT_EQ(expected, sink.calls);
}

TEST_F(CallbackTest, ANonAppendingBindingAfterAppendsStartsOver)
{
	src.m_write8.bind().set(sink, VORN_FUNC(cb_sink_device::data_w));
	src.m_write8.bind().append().set(sink, VORN_FUNC(cb_sink_device::bit_w));
	src.m_write8.bind().set(sink, VORN_FUNC(cb_sink_device::offset_w));
	// The third bind() drops both the first binding and the one appended to it.
	EXPECT_EQ(1u, src.m_write8.creator_count());

	system.make_machine();
	src.m_write8.bind_targets();
	src.m_write8(3, 0x11);
	std::vector<call> const expected{ { "offset_w", 3, 0x11 } };
	EXPECT_EQ(expected, sink.calls);
}

TEST_F(CallbackTest, TagsAreRelativeToTheDeviceBeingConfigured)
{
	system.make_machine();
	// cb_test_config() bound this as "sink" without a caret, and it resolves against the system
	// rather than against src.
	src.m_write16.bind_targets();
	src.m_write16(0xbeef);
	src.m_write16(2, 0x1234, 0x00ff);

	// the 16-bit word passes whole whatever the memory mask
	std::vector<call> const expected{ { "word_w", 0, 0xbeef }, { "word_w", 0, 0x1234 } };
	EXPECT_EQ(expected, sink.calls);
}

TEST_F(CallbackTest, OutsideConfigurationTagsAreRelativeToTheOwner)
{
	// Here the base is src itself, so the caret is needed to climb to the system before looking
	// for its child.
	src.m_write8.bind().set("^sink", VORN_FUNC(cb_sink_device::data_w));
	system.make_machine();
	src.m_write8.bind_targets();
	src.m_write8(1);
	ASSERT_EQ(1u, sink.calls.size());
	EXPECT_EQ("data_w", sink.calls[0].method);
}

TEST_F(CallbackTest, BindingADelegateToADeviceOfAnotherClassThrows)
{
	src.m_write8.bind().set("^cpu", VORN_FUNC(cb_sink_device::data_w));
	system.make_machine();
	// The device is found but is not a cb_sink_device, so this is a typed exception and not the
	// fatal error of a missing tag. It appears when the target is resolved, not at set().
	EXPECT_THROW(src.m_write8.bind_targets(), binding_type_exception);
}

TEST_F(CallbackTest, BindingADelegateToAMissingDeviceIsFatal)
{
	src.m_write8.bind().set("^nothing", VORN_FUNC(cb_sink_device::data_w));
	system.make_machine();
	ASSERT_EQ("Unable to locate device '^nothing' relative to ':src'\n", vorn_test::fatal_text([&] { src.m_write8.bind_targets(); }));
}

TEST_F(CallbackTest, UnboundCallbacksGetTheirDefaults)
{
	system.make_machine();

	src.m_read8.bind_targets_or_default(0xff);
	EXPECT_TRUE(src.m_read8.has_targets());
	// The default comes back whole at any of these offsets, and the caller's memory mask of 0x0f
	// does not cut it.
	for (offs_t offset : { 0u, 1u, 0x1234u })
		EXPECT_EQ(0xff, src.m_read8(offset, 0x0f));

	src.m_read_line.bind_targets_or_default(1);
	EXPECT_EQ(1, src.m_read_line());

	src.m_write_line.bind_targets_or_nothing();
	EXPECT_TRUE(src.m_write_line.has_targets());
	src.m_write_line(1);

	// the plain form leaves them without targets, which callers test first
	src.m_write8.bind_targets();
	EXPECT_FALSE(src.m_write8.has_targets());

	// binding again adds nothing to a list that is not empty
	src.m_read8.bind_targets_or_default(0x00);
	EXPECT_EQ(0xff, src.m_read8());
}


//**************************************************************************
//  DATA TRANSFORMS
//**************************************************************************

TEST_F(CallbackTest, ALineBoundToAByteMethodPassesOnlyBitZero)
{
	src.m_write_line.bind().set(sink, VORN_FUNC(cb_sink_device::bit_w));
	src.m_write_line.bind().append().set(sink, VORN_FUNC(cb_sink_device::line_w));
	system.make_machine();
	src.m_write_line.bind_targets();

	// A line carries bit 0 of its state: 2 is binary 10 and arrives as 0, 3 arrives as 1, and -1,
	// with all its bits set, arrives as 1. The int method gets the cut value too, not the
	// caller's.
	for (int state : { 0, 1, 2, 3, -1 })
		src.m_write_line(state);

	std::vector<call> const expected{
			{ "bit_w", 0, 0 }, { "line_w", 0, 0 },
			{ "bit_w", 0, 1 }, { "line_w", 0, 1 },
			{ "bit_w", 0, 0 }, { "line_w", 0, 0 },
			{ "bit_w", 0, 1 }, { "line_w", 0, 1 },
			{ "bit_w", 0, 1 }, { "line_w", 0, 1 } };
	EXPECT_EQ(expected, sink.calls);
}

TEST_F(CallbackTest, InvertAndMaskApplyXorThenAnd)
{
	src.m_write_line.bind().set(sink, VORN_FUNC(cb_sink_device::line_w)).invert();
	src.m_write8.bind().set(sink, VORN_FUNC(cb_sink_device::data_w)).exor(0x0f).mask(0x3c);
	src.m_read8.bind().set(sink, VORN_FUNC(cb_sink_device::high_r)).invert();
	system.make_machine();
	src.m_write_line.bind_targets();
	src.m_write8.bind_targets();
	src.m_read8.bind_targets();

	src.m_write_line(0);
	src.m_write_line(1);
	src.m_write8(0xf0);
	// A read transforms the target's answer, 0xa0 ^ 0xff = 0x5f, whereas a write transforms the
	// data before the target sees it. Inverting a line flips one bit, so 0 arrives as 1 and 1 as
	// 0.
	EXPECT_EQ(0x5f, src.m_read8());

	// 0xf0 ^ 0x0f = 0xff, & 0x3c = 0x3c
	std::vector<call> const expected{ { "line_w", 0, 1 }, { "line_w", 0, 0 }, { "data_w", 0, 0x3c }, { "high_r", 0, 0 } };
	EXPECT_EQ(expected, sink.calls);
}

TEST_F(CallbackTest, ReadTargetsAreOredTogether)
{
	src.m_read8.bind().set(sink, VORN_FUNC(cb_sink_device::low_r)).mask(0x0f);
	src.m_read8.bind().append().set(sink, VORN_FUNC(cb_sink_device::high_r)).mask(0xf0);
	system.make_machine();
	src.m_read8.bind_targets();
	EXPECT_EQ(0xa5, src.m_read8());

	std::vector<call> const expected{ { "low_r", 0, 0 }, { "high_r", 0, 0 } };
	EXPECT_EQ(expected, sink.calls);
}

TEST_F(CallbackTest, ReadTargetsTakingAnOffsetGetTheCallersOffset)
{
	src.m_read8.bind().set(sink, VORN_FUNC(cb_sink_device::offset_r));
	system.make_machine();
	src.m_read8.bind_targets();
	EXPECT_EQ(0x0f, src.m_read8(5));
	// A read without arguments passes offset 0, so the answer is 0 * 3.
	EXPECT_EQ(0x00, src.m_read8());
	EXPECT_EQ((call{ "offset_r", 5, 0 }), sink.calls.at(0));
}

TEST_F(CallbackTest, ALineReadFromAnIntMethodKeepsBitZero)
{
	src.m_read_line.bind().set(sink, VORN_FUNC(cb_sink_device::state_r));
	src.m_read8.bind().set(sink, VORN_FUNC(cb_sink_device::state_r));
	system.make_machine();
	src.m_read_line.bind_targets();
	src.m_read8.bind_targets();

	// 6 is binary 110, so the line reads 0 while the byte reads 6. With 0x1ff the line reads 1 and
	// the byte keeps its low eight bits, 0xff.
	sink.m_state = 6;
	EXPECT_EQ(0, src.m_read_line());
	EXPECT_EQ(6, src.m_read8());
	sink.m_state = 0x1ff;
	EXPECT_EQ(1, src.m_read_line());
	EXPECT_EQ(0xff, src.m_read8());
}

// A lone target returning the callback's own type, with every form of
// parameters and transform, and targets of other types beside them: each
// read gives the transformed answer and hands the target the caller's
// offset and memory mask.
TEST(CallbackReadTest, ALoneTargetAnswersThroughItsTransform)
{
	using bind_fn = void (*)(cb_source_device &, cb_sink_device &);
	struct read_case
	{
		char const *what;
		// A plain function pointer, which the lambdas below convert to because they capture
		// nothing. The devices are passed in since each case builds its own.
		bind_fn bind;
		offs_t offset;
		// Handed on to a target that takes one, but not applied to the answer: the inverted case
		// reads with 0x0f and still expects 0xfa.
		u8 mem_mask;
		u8 expected;
		call target_call;
	};
	static read_case const cases[] = {
		{ "no parameters", [] (cb_source_device &src, cb_sink_device &sink) { src.m_read8.bind().set(sink, VORN_FUNC(cb_sink_device::low_r)); },
				0, 0xff, 0x05, { "low_r", 0, 0 } },
		{ "no parameters, inverted", [] (cb_source_device &src, cb_sink_device &sink) { src.m_read8.bind().set(sink, VORN_FUNC(cb_sink_device::low_r)).invert(); },
				9, 0x0f, 0xfa, { "low_r", 0, 0 } },
		// (0x05 ^ 0x0f) & 0x3c = 0x0a & 0x3c
		{ "no parameters, XOR then mask", [] (cb_source_device &src, cb_sink_device &sink) { src.m_read8.bind().set(sink, VORN_FUNC(cb_sink_device::low_r)).exor(0x0f).mask(0x3c); },
				0, 0xff, 0x08, { "low_r", 0, 0 } },
		// the XOR given before a mask is still cut by it: (0x05 ^ 0xff) & 0x0f
		{ "no parameters, inverted then masked", [] (cb_source_device &src, cb_sink_device &sink) { src.m_read8.bind().set(sink, VORN_FUNC(cb_sink_device::low_r)).invert().mask(0x0f); },
				0, 0xff, 0x0a, { "low_r", 0, 0 } },
		// 5 * 3 = 0x0f
		{ "an offset", [] (cb_source_device &src, cb_sink_device &sink) { src.m_read8.bind().set(sink, VORN_FUNC(cb_sink_device::offset_r)); },
				5, 0xff, 0x0f, { "offset_r", 5, 0 } },
		{ "an offset, inverted", [] (cb_source_device &src, cb_sink_device &sink) { src.m_read8.bind().set(sink, VORN_FUNC(cb_sink_device::offset_r)).invert(); },
				5, 0xff, 0xf0, { "offset_r", 5, 0 } },
		// 0x50 * 3 = 0xf0, ^ 0x81 = 0x71
		{ "an offset, XOR", [] (cb_source_device &src, cb_sink_device &sink) { src.m_read8.bind().set(sink, VORN_FUNC(cb_sink_device::offset_r)).exor(0x81); },
				0x50, 0xff, 0x71, { "offset_r", 0x50, 0 } },
		// 2 + 0x0f = 0x11
		{ "an offset and a memory mask", [] (cb_source_device &src, cb_sink_device &sink) { src.m_read8.bind().set(sink, VORN_FUNC(cb_sink_device::masked_r)); },
				2, 0x0f, 0x11, { "masked_r", 2, 0x0f } },
		// 3 + 0xff = 0x102, kept to 0x02, ^ 0xff = 0xfd, & 0xf0
		{ "an offset and a memory mask, inverted and masked", [] (cb_source_device &src, cb_sink_device &sink) { src.m_read8.bind().set(sink, VORN_FUNC(cb_sink_device::masked_r)).invert().mask(0xf0); },
				3, 0xff, 0xf0, { "masked_r", 3, 0xff } },
		// a wider answer: the XOR is done at 16 bits, then cut to the byte:
		// (0x1234 ^ 0x00ff) & 0xff = 0xcb
		{ "a wider answer, inverted", [] (cb_source_device &src, cb_sink_device &sink) { src.m_read8.bind().set(sink, VORN_FUNC(cb_sink_device::word_r)).invert(); },
				0, 0xff, 0xcb, { "word_r", 0, 0 } },
		// the XOR's high bits fall to the byte's mask: (0x1234 ^ 0x0001) & 0xff = 0x35
		{ "a wider answer, XOR beyond the byte", [] (cb_source_device &src, cb_sink_device &sink) { src.m_read8.bind().set(sink, VORN_FUNC(cb_sink_device::word_r)).exor(0x1201); },
				0, 0xff, 0x35, { "word_r", 0, 0 } },
	};

	for (read_case const &c : cases)
	{
		SCOPED_TRACE(c.what);
		// A fresh system for each case starts with an empty call list and no earlier binding on
		// m_read8.
		vorn_test::test_machine system(cb_test_driver);
		cb_source_device &src = static_cast<cb_source_device &>(*system.root().subdevice("src"));
		cb_sink_device &sink = static_cast<cb_sink_device &>(*system.root().subdevice("sink"));
		c.bind(src, sink);
		system.make_machine();
		src.m_read8.bind_targets();

		EXPECT_TRUE(src.m_read8.has_targets());
		EXPECT_EQ(c.expected, src.m_read8(c.offset, c.mem_mask));
		// The second read must give the same answer and reach the target once more, hence the two
		// equal entries expected.
		EXPECT_EQ(c.expected, src.m_read8(c.offset, c.mem_mask));
		std::vector<call> const expected{ c.target_call, c.target_call };
		EXPECT_EQ(expected, sink.calls);
	}
}

// Targets bound after a lone one was already bound join it: the first is
// still called first, and a read ORs all the answers.
TEST_F(CallbackTest, TargetsBoundAfterALoneOneJoinIt)
{
	src.m_read8.bind().set(sink, VORN_FUNC(cb_sink_device::low_r)).invert().mask(0x0f);
	src.m_write8.bind().set(sink, VORN_FUNC(cb_sink_device::offset_w)).exor(0x01);
	system.make_machine();
	src.m_read8.bind_targets();
	src.m_write8.bind_targets();
	EXPECT_EQ(0x0a, src.m_read8());
	src.m_write8(4, 0x10);

	// The first bind_targets() used up the earlier creators, so the next one resolves just these
	// two and adds them behind the targets already in place.
	src.m_read8.bind().append().set(sink, VORN_FUNC(cb_sink_device::high_r)).mask(0xf0);
	src.m_write8.bind().append().set(sink, VORN_FUNC(cb_sink_device::data_w));
	src.m_read8.bind_targets();
	src.m_write8.bind_targets();
	// The first target gives (0x05 ^ 0xff) & 0x0f = 0x0a and the second 0xa0, together 0xaa.
	EXPECT_EQ(0xaa, src.m_read8(7, 0xff));
	src.m_write8(6, 0x20);

	// Each target keeps its own transform after the join: offset_w() gets 0x20 ^ 0x01 = 0x21,
	// while data_w() gets 0x20 as written.
	std::vector<call> const expected{
			{ "low_r", 0, 0 }, { "offset_w", 4, 0x11 },
			{ "low_r", 0, 0 }, { "high_r", 0, 0 }, { "offset_w", 6, 0x21 }, { "data_w", 0, 0x20 } };
	EXPECT_EQ(expected, sink.calls);
}

TEST_F(CallbackTest, CallablesAndConstantsAreTargetsToo)
{
	std::vector<u32> seen;
	// Setting without append() drops the unresolvable bindings from cb_test_config(); with them,
	// bind_targets() below would be fatal.
	src.m_write32.bind().set([&seen] (u32 data) { seen.push_back(data); });
	src.m_read8.bind().set_constant(0x3c);
	system.make_machine();
	src.m_write32.bind_targets();
	src.m_read8.bind_targets();

	src.m_write32(0xdeadbeef);
	EXPECT_EQ(std::vector<u32>{ 0xdeadbeef }, seen);
	EXPECT_EQ(0x3c, src.m_read8());
}

TEST_F(CallbackTest, SetNopDropsEarlierBindings)
{
	src.m_write8.bind().set(sink, VORN_FUNC(cb_sink_device::data_w));
	src.m_write8.bind().set_nop();
	// The earlier creator is removed and set_nop() adds none of its own.
	EXPECT_EQ(0u, src.m_write8.creator_count());
}


//**************************************************************************
//  I/O PORT TARGETS
//**************************************************************************

TEST_F(CallbackTest, AnIoPortTargetReadsThePortThroughTheTransform)
{
	src.m_read8.bind().set_ioport("^KEYS").invert();
	running_machine &machine = system.make_machine();
	// The port is added by hand under its full tag, which is what "^KEYS" seen from :src resolves
	// to. It must be there before bind_targets(), where a missing port is fatal.
	auto &port = *machine.ioport().ports().emplace(":KEYS", std::make_unique<ioport_port>(system.root(), ":KEYS")).first->second;
	src.m_read8.bind_targets();

	// Without this flag the read below would end in the fatal error that the next test expects.
	machine.ioport().set_safe_to_read(true);
	port.set_value(0x1234);
	// The low byte of the port is 0x34, and 0x34 ^ 0xff = 0xcb.
	EXPECT_EQ(0xcb, src.m_read8());
}

TEST_F(CallbackTest, AnIoPortTargetCannotBeReadBeforeThePortsAreLive)
{
	src.m_read8.bind().set_ioport("^KEYS");
	running_machine &machine = system.make_machine();
	machine.ioport().ports().emplace(":KEYS", std::make_unique<ioport_port>(system.root(), ":KEYS"));
	src.m_read8.bind_targets();
	// The port exists, so binding succeeds; the error waits for the first read because nothing has
	// set the safe-to-read flag.
	ASSERT_EQ("Input ports cannot be read at init time!", vorn_test::fatal_text([&] { src.m_read8(); }));
}

TEST_F(CallbackTest, AMissingIoPortIsFatalAtBindTime)
{
	src.m_read8.bind().set_ioport("KEYS");
	system.make_machine();
	// The message gives the tag as it was written, not as resolved, followed by the full tag and
	// name of the owning device.
	ASSERT_EQ("Read callback bound to non-existent I/O port KEYS of device :src (Callback Source)\n", vorn_test::fatal_text([&] { src.m_read8.bind_targets(); }));
}


//**************************************************************************
//  INPUT LINE TARGETS
//**************************************************************************

TEST_F(CallbackTest, AnInputLineTargetQueuesTheStateOnTheLine)
{
	src.m_write_line.bind().set_inputline("^cpu", 1);
	src.m_write_line.bind().append().set_inputline(cpu, 0).invert();
	system.make_machine();
	// The machine is made but not run, so the CPU has to be started by hand before its lines are
	// used.
	cpu.start_device();
	src.m_write_line.bind_targets();

	src.m_write_line(ASSERT_LINE);
	// The write leaves one event waiting on each line, and the CPU sees neither until the queues
	// are emptied below.
	EXPECT_EQ(1, cpu.input(1).pending_count());
	EXPECT_EQ(1, cpu.input(0).pending_count());
	cpu.input(1).empty_event_queue(0);
	cpu.input(0).empty_event_queue(0);

	std::vector<call> const expected{ { "line", 1, ASSERT_LINE }, { "line", 0, CLEAR_LINE } };
	EXPECT_EQ(expected, cpu.lines);
	EXPECT_EQ(cpu.input(1).stored_vector(), cpu.input(1).vector());
}

TEST_F(CallbackTest, InputLineTargetsThatCannotTakeTheLineAreFatal)
{
	struct case_t
	{
		char const *tag;
		char const *message;
	};
	case_t const cases[] = {
			{ "^nothing", "Write callback bound to non-existent object tag ^nothing\n" },
			{ "^sink", "Write callback bound to device :sink (Callback Sink) that does not implement device_execute_interface\n" } };
	system.make_machine();
	for (case_t const &c : cases)
	{
		SCOPED_TRACE(c.tag);
		// A new callback for each case, so that the binding that failed before is not resolved
		// again.
		devcb_write_line line(src);
		line.bind().set_inputline(c.tag, 0);
		EXPECT_EQ(c.message, vorn_test::fatal_text([&] { line.bind_targets(); }));
	}
}


//**************************************************************************
//  VALIDITY CHECKS
//**************************************************************************

TEST_F(CallbackTest, OverlappingReadMasksAreReported)
{
	validity_checker checker;
	devcb_read8 disjoint(src);
	disjoint.bind().set(sink, VORN_FUNC(cb_sink_device::low_r)).mask(0x0f);
	disjoint.bind().append().set(sink, VORN_FUNC(cb_sink_device::high_r)).mask(0xf0);
	disjoint.check_validity(checker);
	EXPECT_EQ("", output.error());

	// The first target has no mask and so claims all of 0xff, which includes the second's bit 0.
	// The message prints both masks in hexadecimal without leading zeros.
	devcb_read8 overlapping(src);
	overlapping.bind().set(sink, VORN_FUNC(cb_sink_device::low_r));
	overlapping.bind().append().set(sink, VORN_FUNC(cb_sink_device::high_r)).mask(0x01);
	overlapping.check_validity(checker);
	EXPECT_EQ("Read callback masks FF and 1 overlap\n", output.error());
}

TEST_F(CallbackTest, ValidityChecksNameTargetsThatDoNotExist)
{
	validity_checker checker;

	// bound in the configuration: a delegate to a missing device, a line
	// of a device that does not execute, and a line of a missing device
	src.m_write16.check_validity(checker);
	EXPECT_EQ("", output.error());
	src.m_write32.check_validity(checker);
	// The delegate message shows the resolved tag and the method name, while the input line
	// message for a missing device shows the tag as written.
	EXPECT_EQ("Write callback bound to non-existent object tag :nothing (cb_sink_device::data_w)\n"
			"Write callback bound to device :sink (Callback Sink) that does not implement device_execute_interface\n"
			"Write callback bound to non-existent object tag nothing\n", output.error());

	output.clear();
	devcb_read8 reader(src);
	reader.bind().set("^missing", VORN_FUNC(cb_sink_device::low_r));
	reader.check_validity(checker);
	EXPECT_EQ("Read callback bound to non-existent object tag :missing (cb_sink_device::low_r)\n", output.error());

	// targets bound to an object, to ports and to outputs are not checked
	output.clear();
	devcb_read8 direct(src);
	direct.bind().set(sink, VORN_FUNC(cb_sink_device::low_r));
	// The zero mask shares no bits with the first target's 0xff, which keeps the overlap check
	// quiet and leaves the missing port as the one thing that could be reported.
	direct.bind().append().set_ioport("NOPORT").mask(0);
	direct.check_validity(checker);
	devcb_write_line lamp(src);
	lamp.bind().set_output("lamp");
	lamp.check_validity(checker);
	EXPECT_EQ("", output.error());
}

TEST_F(CallbackTest, DevicesCheckTheirCallbacksInTheirValidityStep)
{
	validity_checker checker;
	src.check_validity(checker);
	// Searches for one message and does not compare the whole text, so other reports from the
	// device's checks do not matter.
	EXPECT_NE(std::string::npos, output.error().find("non-existent object tag :nothing"));
}


//**************************************************************************
//  A RUNNING MACHINE
//**************************************************************************

TEST(CallbackMachineTest, CallbacksAreBoundBeforeTheDevicesStart)
{
	// Declared before the system so that it outlives it and catches everything printed from
	// building to teardown.
	vorn_test::output_capture output;
	vorn_test::test_machine system(cb_run_driver);
	cb_source_device &src = static_cast<cb_source_device &>(*system.root().subdevice("src"));
	cb_sink_device &sink = static_cast<cb_sink_device &>(*system.root().subdevice("sink"));

	EXPECT_EQ(0, system.make_machine().run(true)) << output.error();
	EXPECT_EQ(0xac, src.m_read_at_start);
	// The line is asserted before the byte is read, as on_start() does it. The constant target
	// adds its bits to 0xac but leaves no entry.
	std::vector<call> const expected{ { "line_w", 0, 1 }, { "high_r", 0, 0 } };
	EXPECT_EQ(expected, sink.calls);
	// Neither write was bound in the configuration: m_write8 was given a target that does nothing,
	// m_write32 was left empty.
	EXPECT_TRUE(src.m_write8.has_targets());
	EXPECT_FALSE(src.m_write32.has_targets());
}

TEST(CallbackMachineTest, ATargetThatCannotBeBoundStopsTheStart)
{
	vorn_test::output_capture output;
	vorn_test::test_machine system(cb_test_driver);
	cb_source_device &src = static_cast<cb_source_device &>(*system.root().subdevice("src"));

	// The first m_write32 binding from cb_test_config() names a missing device, so the error is
	// raised while callbacks are resolved and run() returns 3 with src not started.
	EXPECT_EQ(3, system.make_machine().run(true));
	EXPECT_FALSE(src.started());
	// The tag is reported relative to the system, ':', because the binding was made during its
	// configuration.
	EXPECT_NE(std::string::npos, output.error().find("Fatal error: Unable to locate device 'nothing' relative to ':'\n"));
}

} // anonymous namespace
