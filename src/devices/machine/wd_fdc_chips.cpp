// WD floppy controllers: the chip types, each a data separator and a set of
// traits over the shared implementation.

#include "machine/wd_fdc.h"


//**************************************************************************
//  CHIP TYPES
//**************************************************************************

namespace {

// step-rate tables, in cycles before the clock ratio
constexpr int STEPS_A[4] = { 6000, 12000, 20000, 30000 };
// Entry by entry twice STEPS_A. At a 1 MHz clock and a ratio of 1, the first step takes 12 ms.
constexpr int STEPS_B[4] = { 12000, 24000, 40000, 60000 };
// The first two rates are equal, so codes 0 and 1 step at the same speed. The FD1771 alone uses
// this table.
constexpr int STEPS_C[4] = { 12000, 12000, 20000, 40000 };
// STEPS_A except for the slowest rate, which is 40000 cycles instead of 30000.
constexpr int STEPS_D[4] = { 6000, 12000, 20000, 40000 };
// Not in ascending order: the last two entries are the fastest. Code that takes a higher index for
// a slower step would be wrong on the WD1772.
constexpr int STEPS_E[4] = { 12000, 24000, 4000, 6000 };

// how a chip turns the ID field's size code into a sector length; the two
// older rules apply only while command bit 3 is clear
enum class size_rule { IBM, LENGTH_FLAG, FD1771 };

// What sets one chip of the family apart; a field left out has the value
// given here, the chip's lack of that line or feature.
struct wd_fdc_traits
{
	// The live engine works in FM while m_dden is true and in MFM while it is false. The FD1771,
	// FD1792 and FD1794 leave this out.
	bool has_dden_line = false;
	// When set, start_live samples the ENMF callback, if one is connected, and inverts it. An
	// active m_enmf doubles the clock count given to either kind of separator.
	bool has_enmf_line = false;
	bool bus_inverted = false;
	// Goes together with size_rule::LENGTH_FLAG in the tables below, and no chip sets both this
	// and compares_side.
	bool has_side_output = false;
	bool compares_side = false;
	bool has_head_load = false;
	// Nonzero exactly where has_head_load is set: 3 for the FD1771 and FD1781, 15 for the others.
	int head_unload_revolutions = 0;
	// Each chip below has either this or has_ready_input, never both and never neither.
	bool has_motor_control = false;
	bool has_ready_input = false;
	// The three chips on the digital separator set 4; the rest keep 1.
	int clock_ratio = 1;
	// The default is null, so each table must name one of the STEPS arrays. Only the pointer is
	// kept, without a length; the array must have four entries and outlive the device.
	int const *step_cycles = nullptr;
	int register_write_delay = 0;
	int command_write_delay = 0;
	// Read only by sector_bytes; the constructor does not copy it into a member.
	size_rule sector_size = size_rule::IBM;
	// Only the WD1772 overrides this, with half the value.
	int settle_cycles = 60000;
	bool fi_starts_motor = false;
	// Changes FM data marks only. On reading, a clear bit 0 of the mark sets S_DDM and a clear bit
	// 1 sets S_WP: FB sets neither, FA sets S_DDM, F9 sets S_WP and F8 sets both. Without it, F8
	// and F9 set S_DDM and nothing touches S_WP. On writing, the command's C_DATA_MARK bits then
	// choose among all four marks instead of just FB and F8.
	bool mark_type_status = false;
};

// Designated initializers must follow the order of the struct's fields, so moving a field there
// breaks these tables. The tables are passed to wd_fdc_chip by reference, which needs objects of
// static storage such as these.
constexpr wd_fdc_traits fd1761_traits{
	.has_dden_line = true,
	.bus_inverted = true,
	.compares_side = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_B,
	.register_write_delay = 16,
	.command_write_delay = 12
};
// The FD1761 with a true instead of an inverted bus.
constexpr wd_fdc_traits fd1763_traits{
	.has_dden_line = true,
	.compares_side = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_B,
	.register_write_delay = 16,
	.command_write_delay = 12
};
// With a side output the chip does not compare the side, and command bit 3 serves to choose the
// sector length rule.
constexpr wd_fdc_traits fd1765_traits{
	.has_dden_line = true,
	.bus_inverted = true,
	.has_side_output = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_B,
	.register_write_delay = 16,
	.command_write_delay = 12,
	.sector_size = size_rule::LENGTH_FLAG
};
constexpr wd_fdc_traits fd1767_traits{
	.has_dden_line = true,
	.has_side_output = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_A,
	.register_write_delay = 16,
	.command_write_delay = 12,
	.sector_size = size_rule::LENGTH_FLAG
};
// The one chip with the mark type status. It has no DDEN line, and its size rule allows lengths
// that are not powers of two.
constexpr wd_fdc_traits fd1771_traits{
	.bus_inverted = true,
	.has_head_load = true,
	.head_unload_revolutions = 3,
	.has_ready_input = true,
	.step_cycles = STEPS_C,
	.register_write_delay = 8,
	.command_write_delay = 10,
	.sector_size = size_rule::FD1771,
	.fi_starts_motor = true,
	.mark_type_status = true
};
// Shares the FD1771's size rule and its head unload after 3 revolutions, but has a DDEN line and
// the plain deleted mark status.
constexpr wd_fdc_traits fd1781_traits{
	.has_dden_line = true,
	.bus_inverted = true,
	.has_head_load = true,
	.head_unload_revolutions = 3,
	.has_ready_input = true,
	.step_cycles = STEPS_D,
	.register_write_delay = 16,
	.command_write_delay = 12,
	.sector_size = size_rule::FD1771
};
constexpr wd_fdc_traits fd1791_traits{
	.has_dden_line = true,
	.bus_inverted = true,
	.compares_side = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_A,
	.register_write_delay = 4,
	.command_write_delay = 12
};
// The FD1791 without the DDEN line.
constexpr wd_fdc_traits fd1792_traits{
	.bus_inverted = true,
	.compares_side = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_A,
	.register_write_delay = 4,
	.command_write_delay = 12
};
// The FD1791 with a true bus.
constexpr wd_fdc_traits fd1793_traits{
	.has_dden_line = true,
	.compares_side = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_A,
	.register_write_delay = 4,
	.command_write_delay = 12
};
// The FD1793 without the DDEN line.
constexpr wd_fdc_traits fd1794_traits{
	.compares_side = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_A,
	.register_write_delay = 4,
	.command_write_delay = 12
};
// Compared with the FD1791, a side output replaces the side compare and the sector length follows
// command bit 3.
constexpr wd_fdc_traits fd1795_traits{
	.has_dden_line = true,
	.bus_inverted = true,
	.has_side_output = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_A,
	.register_write_delay = 4,
	.command_write_delay = 12,
	.sector_size = size_rule::LENGTH_FLAG
};
constexpr wd_fdc_traits fd1797_traits{
	.has_dden_line = true,
	.has_side_output = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_A,
	.register_write_delay = 4,
	.command_write_delay = 12,
	.sector_size = size_rule::LENGTH_FLAG
};
// Holds the same values as the FD1793 and MB8877 tables. They are separate objects, so a change to
// one does not reach the others.
constexpr wd_fdc_traits kr1818vg93_traits{
	.has_dden_line = true,
	.compares_side = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_A,
	.register_write_delay = 4,
	.command_write_delay = 12
};
// The same values as the FD1791 and the MB8876.
constexpr wd_fdc_traits mb8866_traits{
	.has_dden_line = true,
	.bus_inverted = true,
	.compares_side = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_A,
	.register_write_delay = 4,
	.command_write_delay = 12
};
constexpr wd_fdc_traits mb8876_traits{
	.has_dden_line = true,
	.bus_inverted = true,
	.compares_side = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_A,
	.register_write_delay = 4,
	.command_write_delay = 12
};
constexpr wd_fdc_traits mb8877_traits{
	.has_dden_line = true,
	.compares_side = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_A,
	.register_write_delay = 4,
	.command_write_delay = 12
};
// Motor control takes the place of both the head load and the ready input.
constexpr wd_fdc_traits wd1770_traits{
	.has_dden_line = true,
	.has_motor_control = true,
	.clock_ratio = 4,
	.step_cycles = STEPS_B,
	.register_write_delay = 16,
	.command_write_delay = 36
};
// Differs from the WD1770 in its step rates, a longer command delay, half the settle time and
// fi_starts_motor.
constexpr wd_fdc_traits wd1772_traits{
	.has_dden_line = true,
	.has_motor_control = true,
	.clock_ratio = 4,
	.step_cycles = STEPS_E,
	.register_write_delay = 16,
	.command_write_delay = 48,
	.settle_cycles = 30000,
	.fi_starts_motor = true
};
// Unlike the WD1770 it has a ready input instead of motor control, and it compares the side.
constexpr wd_fdc_traits wd1773_traits{
	.has_dden_line = true,
	.compares_side = true,
	.has_ready_input = true,
	.clock_ratio = 4,
	.step_cycles = STEPS_B,
	.register_write_delay = 16,
	.command_write_delay = 48
};
// The FD1791 plus an ENMF line, with a register write delay of 16 instead of 4.
constexpr wd_fdc_traits wd2791_traits{
	.has_dden_line = true,
	.has_enmf_line = true,
	.bus_inverted = true,
	.compares_side = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_A,
	.register_write_delay = 16,
	.command_write_delay = 12
};
constexpr wd_fdc_traits wd2793_traits{
	.has_dden_line = true,
	.has_enmf_line = true,
	.compares_side = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_A,
	.register_write_delay = 16,
	.command_write_delay = 12
};
// No ENMF line here, unlike the WD2791 and WD2793, so start_live does not sample that callback.
constexpr wd_fdc_traits wd2795_traits{
	.has_dden_line = true,
	.bus_inverted = true,
	.has_side_output = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_A,
	.register_write_delay = 16,
	.command_write_delay = 12,
	.sector_size = size_rule::LENGTH_FLAG
};
constexpr wd_fdc_traits wd2797_traits{
	.has_dden_line = true,
	.has_side_output = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_A,
	.register_write_delay = 16,
	.command_write_delay = 12,
	.sector_size = size_rule::LENGTH_FLAG
};

} // anonymous namespace

// One chip: its data separator (the base) and its traits.  The two virtual
// operations the chips differ in are answered from the traits.
template <class Base, wd_fdc_traits const &Traits>
class wd_fdc_chip : public Base
{
protected:
	// Protected, so a chip is built only through its device class, which supplies the type. The
	// body runs after Base's constructor, which therefore cannot rely on any of these members or
	// on the overrides below.
	wd_fdc_chip(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock)
		: Base(mconfig, type, tag, owner, clock)
	{
		// Base is a template parameter, so its members are found only through this->. A field
		// added to the traits has no effect until it is copied here or read in an override.
		this->m_has_dden_line = Traits.has_dden_line;
		this->m_has_enmf_line = Traits.has_enmf_line;
		this->m_bus_inverted = Traits.bus_inverted;
		this->m_has_side_output = Traits.has_side_output;
		this->m_compares_side = Traits.compares_side;
		this->m_has_head_load = Traits.has_head_load;
		this->m_head_unload_revolutions = Traits.head_unload_revolutions;
		this->m_has_motor_control = Traits.has_motor_control;
		this->m_has_ready_input = Traits.has_ready_input;
		this->m_clock_ratio = Traits.clock_ratio;
		// Copies the pointer, not the table; the STEPS arrays last for the whole run.
		this->m_step_cycles = Traits.step_cycles;
		this->m_register_write_delay = Traits.register_write_delay;
		this->m_command_write_delay = Traits.command_write_delay;
		this->m_fi_starts_motor = Traits.fi_starts_motor;
		this->m_mark_type_status = Traits.mark_type_status;
	}

	// The size code is the full byte from the ID field, which may hold any value, so each rule has
	// to give a length for all 256 codes.
	int sector_bytes(u8 size, u8 command) const override
	{
		// With bit 3 clear the codes are rotated by one: 0 gives 256, 1 gives 512, 2 gives 1024
		// and 3 wraps round to 128. With the bit set, the common rule at the end applies.
		if (Traits.sector_size == size_rule::LENGTH_FLAG && !(command & this->C_SECTOR_LENGTH))
			return 128 << ((size + 1) & 3);
		// Here the whole byte counts, in units of 16 bytes: 1 gives 16 and 255 gives 4080. Code 0
		// stands for 256 units, 4096 bytes, so the length is never zero.
		if (Traits.sector_size == size_rule::FD1771 && !(command & this->C_SECTOR_LENGTH))
			return size ? size * 16 : 4096;
		// Only the low two bits count: 0 gives 128, 3 gives 1024, and 4 gives 128 again. The mask
		// keeps a damaged ID field from producing a huge length.
		return 128 << (size & 3);
	}

	// Returned as stored in the traits; no clock ratio is applied here.
	int settle_cycles() const override { return Traits.settle_cycles; }
};

// A device class adds no behaviour: it joins a separator base, a traits table and a device type.
// The analog base sets its PLL to 4 clocks in FM and 2 in MFM, doubled when ENMF is active.
class fd1761_device : public wd_fdc_chip<wd_fdc_analog_device_base, fd1761_traits>
{
public:
	// Inside the class the bare name wd_fdc_chip means this exact base, template arguments
	// included. The constructor names FD1761 ahead of its definition below, so the type must
	// already be declared.
	fd1761_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, FD1761, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(FD1761, fd1761_device, "fd1761", "FD1761 FDC")

class fd1763_device : public wd_fdc_chip<wd_fdc_analog_device_base, fd1763_traits>
{
public:
	fd1763_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, FD1763, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(FD1763, fd1763_device, "fd1763", "FD1763 FDC")

class fd1765_device : public wd_fdc_chip<wd_fdc_analog_device_base, fd1765_traits>
{
public:
	fd1765_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, FD1765, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(FD1765, fd1765_device, "fd1765", "FD1765 FDC")

class fd1767_device : public wd_fdc_chip<wd_fdc_analog_device_base, fd1767_traits>
{
public:
	fd1767_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, FD1767, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(FD1767, fd1767_device, "fd1767", "FD1767 FDC")

class fd1771_device : public wd_fdc_chip<wd_fdc_analog_device_base, fd1771_traits>
{
public:
	// The type passed here and the traits in the base list are chosen separately, and the compiler
	// does not check that they belong to the same chip.
	fd1771_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, FD1771, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(FD1771, fd1771_device, "fd1771", "FD1771 FDC")

class fd1781_device : public wd_fdc_chip<wd_fdc_analog_device_base, fd1781_traits>
{
public:
	fd1781_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, FD1781, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(FD1781, fd1781_device, "fd1781", "FD1781 FDC")

class fd1791_device : public wd_fdc_chip<wd_fdc_analog_device_base, fd1791_traits>
{
public:
	fd1791_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, FD1791, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(FD1791, fd1791_device, "fd1791", "FD1791 FDC")

class fd1792_device : public wd_fdc_chip<wd_fdc_analog_device_base, fd1792_traits>
{
public:
	fd1792_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, FD1792, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(FD1792, fd1792_device, "fd1792", "FD1792 FDC")

class fd1793_device : public wd_fdc_chip<wd_fdc_analog_device_base, fd1793_traits>
{
public:
	fd1793_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, FD1793, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(FD1793, fd1793_device, "fd1793", "FD1793 FDC")

class fd1794_device : public wd_fdc_chip<wd_fdc_analog_device_base, fd1794_traits>
{
public:
	fd1794_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, FD1794, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(FD1794, fd1794_device, "fd1794", "FD1794 FDC")

class fd1795_device : public wd_fdc_chip<wd_fdc_analog_device_base, fd1795_traits>
{
public:
	fd1795_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, FD1795, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(FD1795, fd1795_device, "fd1795", "FD1795 FDC")

class fd1797_device : public wd_fdc_chip<wd_fdc_analog_device_base, fd1797_traits>
{
public:
	fd1797_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, FD1797, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(FD1797, fd1797_device, "fd1797", "FD1797 FDC")

class kr1818vg93_device : public wd_fdc_chip<wd_fdc_analog_device_base, kr1818vg93_traits>
{
public:
	// Has its own type and short name, although it behaves as the FD1793 does through equal
	// traits.
	kr1818vg93_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, KR1818VG93, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(KR1818VG93, kr1818vg93_device, "kr1818vg93", "KR1818VG93 FDC")

class mb8866_device : public wd_fdc_chip<wd_fdc_analog_device_base, mb8866_traits>
{
public:
	mb8866_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, MB8866, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(MB8866, mb8866_device, "mb8866", "Fujitsu MB8866 FDC")

class mb8876_device : public wd_fdc_chip<wd_fdc_analog_device_base, mb8876_traits>
{
public:
	mb8876_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, MB8876, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(MB8876, mb8876_device, "mb8876", "Fujitsu MB8876 FDC")

class mb8877_device : public wd_fdc_chip<wd_fdc_analog_device_base, mb8877_traits>
{
public:
	mb8877_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, MB8877, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(MB8877, mb8877_device, "mb8877", "Fujitsu MB8877 FDC")

class wd1770_device : public wd_fdc_chip<wd_fdc_digital_device_base, wd1770_traits>
{
public:
	// The digital base gives its PLL 2 clocks in FM and 1 in MFM, half the analog counts.
	wd1770_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, WD1770, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(WD1770, wd1770_device, "wd1770", "Western Digital WD1770 FDC")

class wd1772_device : public wd_fdc_chip<wd_fdc_digital_device_base, wd1772_traits>
{
public:
	wd1772_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, WD1772, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(WD1772, wd1772_device, "wd1772", "Western Digital WD1772 FDC")

class wd1773_device : public wd_fdc_chip<wd_fdc_digital_device_base, wd1773_traits>
{
public:
	wd1773_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, WD1773, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(WD1773, wd1773_device, "wd1773", "Western Digital WD1773 FDC")

class wd2791_device : public wd_fdc_chip<wd_fdc_analog_device_base, wd2791_traits>
{
public:
	// With ENMF active the analog separator's counts become 8 clocks in FM and 4 in MFM.
	wd2791_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, WD2791, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(WD2791, wd2791_device, "wd2791", "Western Digital WD2791 FDC")

class wd2793_device : public wd_fdc_chip<wd_fdc_analog_device_base, wd2793_traits>
{
public:
	wd2793_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, WD2793, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(WD2793, wd2793_device, "wd2793", "Western Digital WD2793 FDC")

class wd2795_device : public wd_fdc_chip<wd_fdc_analog_device_base, wd2795_traits>
{
public:
	wd2795_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, WD2795, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(WD2795, wd2795_device, "wd2795", "Western Digital WD2795 FDC")

class wd2797_device : public wd_fdc_chip<wd_fdc_analog_device_base, wd2797_traits>
{
public:
	wd2797_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, WD2797, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(WD2797, wd2797_device, "wd2797", "Western Digital WD2797 FDC")
