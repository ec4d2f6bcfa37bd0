// Epson E05A30 gate array.
//
// The firmware loads the shift register one byte at a time (offsets 1 to
// 3, high byte first) and reads it back a bit at a time from offset 0, most
// significant bit first.  A byte from the host waits in the latch, flagged
// in bit 7 of offset 2, until the firmware reads it from offset 3; busy
// stays up until the firmware writes the control register with no byte
// waiting.

#include "bus/centronics/epson/e05a30.h"

#include "runtime/machine.h"
#include "runtime/save.h"

DEFINE_DEVICE_TYPE(E05A30, e05a30_device, "e05a30", "Epson E05A30 Gate Array")

namespace {

// register offsets
constexpr offs_t REG_SHIFT_OUT = 0;
constexpr offs_t REG_SHIFT_HIGH = 1;
constexpr offs_t REG_DATA_STATUS = 2;   // reads: byte waiting; writes: shift middle
constexpr offs_t REG_DATA = 3;          // reads: the byte; writes: shift low
constexpr offs_t REG_CONTROL = 4;
constexpr offs_t REG_HEAD_PIN0 = 5;
constexpr offs_t REG_HEAD_PINS = 6;
constexpr offs_t REG_PF_STEPPER = 7;
constexpr offs_t REG_CR_STEPPER = 8;

// control register bits
constexpr u8 CONTROL_BUSY = 0x01;
constexpr u8 CONTROL_ACK = 0x20;

constexpr u8 DATA_WAITING = 0x80;
constexpr u32 SHIFT_MASK = 0xffffff;

constexpr int bit(u32 value, int n) { return int((value >> n) & 1); }

} // anonymous namespace

e05a30_device::e05a30_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, E05A30, tag, owner, clock)
	, m_write_printhead(*this)
	, m_write_pf_stepper(*this)
	, m_write_cr_stepper(*this)
	, m_write_ready(*this)
	, m_write_centronics_ack(*this)
	, m_write_centronics_busy(*this)
	, m_write_centronics_perror(*this)
	, m_write_centronics_fault(*this)
	, m_write_centronics_select(*this)
	, m_write_cpu_reset(*this)
	, m_write_ready_led(*this)
{
}

void e05a30_device::on_start()
{
	m_write_printhead.bind_targets_or_nothing();
	m_write_pf_stepper.bind_targets_or_nothing();
	m_write_cr_stepper.bind_targets_or_nothing();
	m_write_ready.bind_targets_or_nothing();
	m_write_centronics_ack.bind_targets_or_nothing();
	m_write_centronics_busy.bind_targets_or_nothing();
	m_write_centronics_perror.bind_targets_or_nothing();
	m_write_centronics_fault.bind_targets_or_nothing();
	m_write_centronics_select.bind_targets_or_nothing();
	m_write_cpu_reset.bind_targets_or_nothing();
	m_write_ready_led.bind_targets_or_nothing();

	save_item(m_printhead, "m_printhead");
	save_item(m_pf_stepper, "m_pf_stepper");
	save_item(m_cr_stepper, "m_cr_stepper");
	save_item(m_c000_shift_register, "m_c000_shift_register");
}

void e05a30_device::on_reset()
{
	// the latch, its waiting flag, the shift register and the host's line
	// levels survive; the head and motor outputs are not driven
	m_printhead = 0;
	m_pf_stepper = 0;
	m_cr_stepper = 0;
	m_centronics_busy = 0;
	m_centronics_ack_control = 0;

	m_write_ready_led(1);
	m_write_centronics_ack(1);
	m_write_centronics_busy(0);
	m_write_centronics_perror(0);
	m_write_centronics_fault(1);
	m_write_centronics_select(1);
	m_write_ready(1);
}


//**************************************************************************
//  REGISTER WINDOW
//**************************************************************************

u8 e05a30_device::read(offs_t offset)
{
	switch (offset)
	{
	case REG_SHIFT_OUT:
	{
		u8 const result = bit(m_c000_shift_register, 23) << 7;
		if (!machine().side_effects_disabled())
			m_c000_shift_register = (m_c000_shift_register << 1) & SHIFT_MASK;
		return result;
	}
	case REG_DATA_STATUS:
		return m_centronics_data_waiting ? DATA_WAITING : 0;
	case REG_DATA:
		if (!machine().side_effects_disabled())
			m_centronics_data_waiting = 0;
		return m_centronics_latch;
	case REG_CONTROL:
		return u8((m_centronics_ack_control ? CONTROL_ACK : 0) | (m_centronics_busy ? CONTROL_BUSY : 0));
	case REG_PF_STEPPER:
		return m_pf_stepper;
	case REG_CR_STEPPER:
		return m_cr_stepper;
	default:
		return 0;
	}
}

void e05a30_device::write(offs_t offset, u8 data)
{
	switch (offset)
	{
	case REG_SHIFT_OUT:
		m_c000_shift_register = 0;
		break;
	case REG_SHIFT_HIGH:
		m_c000_shift_register = (m_c000_shift_register & 0x00ffff) | (u32(data) << 16);
		break;
	case REG_DATA_STATUS:
		m_c000_shift_register = (m_c000_shift_register & 0xff00ff) | (u32(data) << 8);
		break;
	case REG_DATA:
		m_c000_shift_register = (m_c000_shift_register & 0xffff00) | data;
		break;
	case REG_CONTROL:
		m_centronics_ack_control = bit(data, 5);
		m_centronics_busy = bit(data, 0);
		m_write_ready_led(!m_centronics_busy);
		// a byte still waiting keeps the host off
		if (m_centronics_data_waiting)
		{
			m_centronics_busy = 1;
			m_write_ready_led(0);
		}
		m_write_centronics_ack(!m_centronics_ack_control);
		m_write_centronics_busy(m_centronics_busy);
		break;
	case REG_HEAD_PIN0:
		m_printhead = u16((m_printhead & 0x1fe) | bit(data, 7));
		m_write_printhead(m_printhead);
		break;
	case REG_HEAD_PINS:
		m_printhead = u16((m_printhead & 0x001) | (u16(data) << 1));
		m_write_printhead(m_printhead);
		break;
	case REG_PF_STEPPER:
		m_pf_stepper = data & 0x0f;
		m_write_pf_stepper(m_pf_stepper);
		break;
	case REG_CR_STEPPER:
		m_cr_stepper = data & 0x0f;
		m_write_cr_stepper(translate_carriage(m_cr_stepper));
		break;
	default:
		break;
	}
}

// Bits 2 and 3 enable a coil pair; bits 0 and 1 choose which coil of the
// pair is driven.
u8 e05a30_device::translate_carriage(u8 value)
{
	u8 const low = bit(value, 2) ? (bit(value, 0) ? 1 : 2) : 0;
	u8 const high = bit(value, 3) ? (bit(value, 1) ? 4 : 8) : 0;
	return u8(low + high);
}


//**************************************************************************
//  CENTRONICS
//**************************************************************************

void e05a30_device::centronics_data_w(int bit, int state)
{
	if (state)
		m_centronics_data |= u8(1 << (bit & 7));
	else
		m_centronics_data &= u8(~(1 << (bit & 7)));
}

void e05a30_device::centronics_strobe_w(int state)
{
	// a strobe while busy is lost
	if (m_centronics_strobe == 1 && state == 0 && !m_centronics_busy)
	{
		m_centronics_latch = m_centronics_data;
		m_centronics_data_waiting = 1;
		m_centronics_busy = 1;
		m_write_ready_led(0);
		m_write_centronics_busy(1);
	}
	m_centronics_strobe = state ? 1 : 0;
}

void e05a30_device::centronics_init_w(int state)
{
	if (m_centronics_init == 1 && state == 0)
	{
		m_write_cpu_reset(0);
		m_write_cpu_reset(1);
		on_reset();
	}
	m_centronics_init = state ? 1 : 0;
}
