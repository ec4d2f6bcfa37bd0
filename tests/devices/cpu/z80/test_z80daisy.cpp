// Tests of the processor side of the Z80 interrupt daisy chain.

#include "cpu/z80/z80daisy.h"

#include "runtime/driver.h"
#include "emucore.h"
#include "runtime/mconfig.h"

#include "emu/bare_root_device.h"
#include "emu/device_test_support.h"
#include "emu/fatal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// stands for the processor: only the chain interface matters here
class daisy_cpu_device : public device_t, public z80_daisy_chain_interface
{
public:
	// The constructors are only declared here because their bodies pass the device type objects to
	// device_t, and those are defined below by DEFINE_DEVICE_TYPE, which in turn needs the class
	// names.
	daisy_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	void on_start() override { }
};

// a peripheral whose interrupt state the test sets
class daisy_peripheral_device : public device_t, public device_z80daisy_interface
{
public:
	daisy_peripheral_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	void on_start() override { }
	void on_reset() override { ++resets; }

	// Returns the stored bits unchanged: INT for a request, IEO for a device under service, 0 for
	// neither. A test changes the chain's answer just by assigning to state.
	int interrupt_state() override { return state; }
	int acknowledge_interrupt() override { return vector; }
	// The opcode is copied during the callback because it is gone afterwards: the RETI test reads
	// 0 from last_opcode() once notify_reti() has returned.
	void return_from_interrupt() override { ++retis; opcode_seen_at_reti = last_opcode(); }

	int state = 0;
	int vector = 0;
	int retis = 0;
	int resets = 0;
	u8 opcode_seen_at_reti = 0;
};

// Has a valid tag but no daisy chain interface, so a chain naming it passes the device lookup and
// fails at the interface check.
class plain_device : public device_t
{
public:
	plain_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	void on_start() override { }
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(DAISY_TEST_ROOT, vorn_test::bare_root_device, "daisy_test_root", "Daisy test root")
DEFINE_DEVICE_TYPE(DAISY_TEST_CPU, daisy_cpu_device, "daisy_test_cpu", "Daisy test processor")
DEFINE_DEVICE_TYPE(DAISY_TEST_PERIPHERAL, daisy_peripheral_device, "daisy_test_peripheral", "Daisy test peripheral")
DEFINE_DEVICE_TYPE(DAISY_TEST_PLAIN, plain_device, "daisy_test_plain", "Daisy test plain device")

namespace {

daisy_cpu_device::daisy_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	device_t(mconfig, DAISY_TEST_CPU, tag, owner, clock),
	z80_daisy_chain_interface(mconfig, *this)
{
}

daisy_peripheral_device::daisy_peripheral_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	device_t(mconfig, DAISY_TEST_PERIPHERAL, tag, owner, clock),
	device_z80daisy_interface(mconfig, *this)
{
}

plain_device::plain_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	device_t(mconfig, DAISY_TEST_PLAIN, tag, owner, clock)
{
}

game_driver const s_daisy_driver{
	DAISY_TEST_ROOT, nullptr, "2026", "Tests", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "daisytest" };

class DaisyTest : public ::testing::Test
{
protected:
	DaisyTest() :
		m_config(s_daisy_driver, m_options),
		cpu(add<daisy_cpu_device>("cpu", DAISY_TEST_CPU)),
		a(add<daisy_peripheral_device>("a", DAISY_TEST_PERIPHERAL)),
		b(add<daisy_peripheral_device>("b", DAISY_TEST_PERIPHERAL)),
		c(add<daisy_peripheral_device>("c", DAISY_TEST_PERIPHERAL))
	{
		// No reference is kept, since the tests reach this device only through its tag in a chain
		// table.
		add("plain", DAISY_TEST_PLAIN);
	}

	// adds a device under the root, as a system's configuration does
	template <class T = device_t>
	T &add(char const *tag, device_type type)
	{
		return devtest::add_device<T>(m_config, m_config.root_device(), tag, type);
	}

	// Resolves the chain inside a lambda so that the fatal error ends up as a string the test can
	// compare, trailing newline included.
	std::string fatal_text(z80_daisy_config const *config)
	{
		return vorn_test::fatal_text([this, config] { cpu.resolve_chain(config); });
	}

	static constexpr int INT = device_z80daisy_interface::Z80_DAISY_INT;
	static constexpr int IEO = device_z80daisy_interface::Z80_DAISY_IEO;

	// Declaration order matters here. m_config is built from m_options, and the four references
	// come from add(), which uses m_config; a reference declared above m_config would be
	// initialised through an object not yet constructed.
	emu_options m_options;
	machine_config m_config;
	daisy_cpu_device &cpu;
	daisy_peripheral_device &a;
	daisy_peripheral_device &b;
	daisy_peripheral_device &c;
};

} // anonymous namespace


TEST_F(DaisyTest, EmptyChainAnswersNothing)
{
	// resolve_chain() has not been called, so the chain is empty. The request raised on A next
	// must go unseen, because A exists in the machine but is not linked to the processor.
	EXPECT_FALSE(cpu.chain_present());
	a.state = INT;
	EXPECT_EQ(cpu.chain_interrupt_state(), 0);
	EXPECT_EQ(cpu.device_to_acknowledge(), nullptr);
	cpu.notify_reti();
	EXPECT_EQ(a.retis, 0);
	EXPECT_EQ(cpu.chain_text(), "");
}

TEST_F(DaisyTest, PriorityAndServiceHoldOff)
{
	// The caret makes each tag relative to the processor's owner, where the peripherals sit beside
	// it. Table order is priority order, and the null entry ends the table.
	static z80_daisy_config const chain[] = { { "^a" }, { "^b" }, { "^c" }, { nullptr } };
	cpu.resolve_chain(chain);
	EXPECT_TRUE(cpu.chain_present());
	EXPECT_EQ(cpu.chain_text(), std::string(a.tag()) + " -> " + b.tag() + " -> " + c.tag());

	// B under service holds off C's request; A before it still gets through
	b.state = IEO;
	c.state = INT;
	EXPECT_EQ(cpu.chain_interrupt_state(), 0);
	// A is now reached before B, so the walk finds its request before B's service state can block
	// anything, and the answer changes from 0 to 1.
	a.state = INT;
	EXPECT_EQ(cpu.chain_interrupt_state(), 1);
	EXPECT_EQ(cpu.device_to_acknowledge(), &a);

	// the device to acknowledge ignores the service state
	a.state = 0;
	EXPECT_EQ(cpu.device_to_acknowledge(), &c);

	// The assignment replaces IEO instead of adding to it, so B is now requesting and no longer
	// under service. C still requests too, and B wins by its earlier position.
	b.state = INT;
	EXPECT_EQ(cpu.chain_interrupt_state(), 1);
	EXPECT_EQ(cpu.device_to_acknowledge(), &b);
}

TEST_F(DaisyTest, RetiReachesTheFirstDeviceUnderService)
{
	static z80_daisy_config const chain[] = { { "^a" }, { "^b" }, { nullptr } };
	cpu.resolve_chain(chain);
	// A stays at state 0, so the notification has to pass over it and stop at B.
	b.state = IEO;
	cpu.notify_reti();
	EXPECT_EQ(a.retis, 0);
	EXPECT_EQ(b.retis, 1);
	EXPECT_EQ(b.opcode_seen_at_reti, 0xed);
	EXPECT_EQ(b.last_opcode(), 0);

	// after a prefix byte the RETI bytes are the tail of another instruction
	for (u8 prefix : { 0xcb, 0xdd, 0xed, 0xfd })
	{
		// B is still at IEO, so only the prefix can hold the callback back: retis keeps the 1 from
		// the first call. The last opcode ends as 0x4d, the second byte of RETI (ED 4D), where the
		// accepted RETI above left 0.
		b.set_last_opcode(prefix);
		cpu.notify_reti();
		EXPECT_EQ(b.retis, 1);
		EXPECT_EQ(b.last_opcode(), 0x4d);
	}
}

TEST_F(DaisyTest, ResolutionErrors)
{
	static z80_daisy_config const missing[] = { { "^nothere" }, { nullptr } };
	EXPECT_EQ(fatal_text(missing), "Unable to locate device '^nothere'\n");
	// The tag is quoted in the message as the table spells it, caret included.
	static z80_daisy_config const plain[] = { { "^plain" }, { nullptr } };
	EXPECT_EQ(fatal_text(plain), "Device '^plain' does not implement the z80daisy interface!\n");
}

TEST_F(DaisyTest, ResetFollowsChainOrder)
{
	// The chain runs against the order in which the fixture adds the devices and leaves B out, so
	// the text can only match if it follows the table.
	static z80_daisy_config const chain[] = { { "^c" }, { "^a" }, { nullptr } };
	cpu.resolve_chain(chain);
	EXPECT_EQ(cpu.chain_text(), std::string(c.tag()) + " -> " + a.tag());
	// C and A are siblings of the processor, not its children, so their reset counts come from the
	// chain. B, outside the chain, stays at 0.
	cpu.device_t::reset_with_children();
	EXPECT_EQ(c.resets, 1);
	EXPECT_EQ(a.resets, 1);
	EXPECT_EQ(b.resets, 0);
}
