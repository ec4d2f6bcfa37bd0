// Epson E05A03 gate array.
//
// The processor loads 24 bits with writes to registers 0, 1 and 2 (high
// byte first) and reads them back most significant bit first with reads of
// register 3, each bit in bit 7.  The reads shift the whole 32-bit register,
// so after 24 of them it reads 0 until the next load clears the top byte.

#include "bus/centronics/epson/e05a03.h"

#include "runtime/machine.h"
#include "runtime/save.h"

DEFINE_DEVICE_TYPE(E05A03, e05a03_device, "e05a03", "Epson E05A03 Gate Array")

namespace {

// control register bits
constexpr u8 CONTROL_BUSY_LEADING = 0x80;
constexpr u8 CONTROL_BUSY_SOFTWARE = 0x40;
constexpr u8 CONTROL_NLQLP = 0x10;
constexpr u8 CONTROL_CNDLP = 0x08;
constexpr u8 CONTROL_PAPER_END = 0x04;

constexpr u32 LOADED_BITS = 0x00ffffff;

} // anonymous namespace

e05a03_device::e05a03_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, E05A03, tag, owner, clock)
	, m_write_spare(*this)
	, m_write_paperout_lamp(*this)
	, m_write_reset(*this)
	, m_write_paper_end(*this)
	, m_read_data(*this)
{
}

void e05a03_device::on_start()
{
	m_write_spare.bind_targets_or_nothing();
	m_write_paperout_lamp.bind_targets_or_nothing();
	m_write_reset.bind_targets_or_nothing();
	m_write_paper_end.bind_targets_or_nothing();
	m_read_data.bind_targets_or_default(0);

	save_item(m_shift, "m_shift");
	save_item(m_busy_leading, "m_busy_leading");
	save_item(m_busy_software, "m_busy_software");
	save_item(m_nlqlp, "m_nlqlp");
	save_item(m_cndlp, "m_cndlp");
	save_item(m_printhead, "m_printhead");
	save_item(m_pf_motor, "m_pf_motor");
	save_item(m_cr_motor, "m_cr_motor");
}

void e05a03_device::on_reset()
{
	// the shift register and the leading-edge busy flag keep their values
	m_printhead = 0x00;
	m_pf_motor = 0x00;
	m_cr_motor = 0x0f;

	m_write_paper_end(0);
	m_write_paperout_lamp(1);

	m_busy_software = 1;
	m_nlqlp = 1;
	m_cndlp = 1;
}

u8 e05a03_device::read(offs_t offset)
{
	machine().logerror("%s: e05a03_r(%02x)\n", machine().context_description(), offset);

	switch (offset)
	{
	case 2:
		return m_read_data(0) & 0xff;
	case 3:
	{
		u8 const result = u8(((m_shift >> 23) & 1) << 7);
		m_shift <<= 1;
		return result;
	}
	default:
		return 0x00;
	}
}

void e05a03_device::write(offs_t offset, u8 data)
{
	machine().logerror("%s: e05a03_w(%02x): %02x\n", machine().context_description(), offset, data);

	switch (offset)
	{
	// a load clears what the reads shifted above the loaded bits
	case 0:
		m_shift = (m_shift & 0x00ffff & LOADED_BITS) | (u32(data) << 16);
		break;
	case 1:
		m_shift = (m_shift & 0xff00ff & LOADED_BITS) | (u32(data) << 8);
		break;
	case 2:
		m_shift = (m_shift & 0xffff00 & LOADED_BITS) | data;
		break;
	case 3:
		m_busy_leading = (data & CONTROL_BUSY_LEADING) ? 1 : 0;
		m_busy_software = (data & CONTROL_BUSY_SOFTWARE) ? 1 : 0;
		m_nlqlp = (data & CONTROL_NLQLP) ? 1 : 0;
		m_cndlp = (data & CONTROL_CNDLP) ? 1 : 0;
		m_write_paper_end((data & CONTROL_PAPER_END) ? 1 : 0);
		m_write_paperout_lamp((data & CONTROL_PAPER_END) ? 0 : 1);
		break;
	// any value but 0 turns pins 0-7 off (the latch does not take the
	// inverted byte)
	case 4:
		m_printhead = u16((m_printhead & 0x100) | (data ? 0x00 : 0xff));
		break;
	case 5:
		m_printhead = u16((m_printhead & 0x0ff) | ((data & 0x80) << 1));
		break;
	case 6:
		m_pf_motor = u8(data >> 4);
		break;
	case 7:
		m_cr_motor = data & 0x0f;
		break;
	default:
		break;
	}
}
