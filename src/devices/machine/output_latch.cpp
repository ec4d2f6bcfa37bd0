// The output latch.

#include "machine/output_latch.h"

// Keeps the last level of eight lines and calls a line's handler only when a written bit differs
// from it. Levels start at -1, which equals neither 0 nor 1, so the first write reaches every line
// that has a target.
DEFINE_DEVICE_TYPE(OUTPUT_LATCH, output_latch_device, "output_latch", "Output Latch")

output_latch_device::output_latch_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, OUTPUT_LATCH, tag, owner, clock)
	, m_bit_handlers{ devcb_write_line(*this), devcb_write_line(*this), devcb_write_line(*this), devcb_write_line(*this),
			devcb_write_line(*this), devcb_write_line(*this), devcb_write_line(*this), devcb_write_line(*this) }
	, m_bits{ -1, -1, -1, -1, -1, -1, -1, -1 }
{
}

void output_latch_device::bind_device_objects()
{
	for (devcb_write_line &handler : m_bit_handlers)
		handler.bind_targets();
}

void output_latch_device::on_start()
{
	save_item(m_bits, "m_bits");
}

void output_latch_device::write(u8 data)
{
	for (unsigned bit = 0; bit < 8; ++bit)
	{
		s32 const level = (data >> bit) & 1;
		if (level != m_bits[bit])
		{
			// Stored before the handler runs, so a handler that asks for bit_level sees the new
			// level.
			m_bits[bit] = level;
			if (m_bit_handlers[bit].has_targets())
				m_bit_handlers[bit](level);
		}
	}
}
