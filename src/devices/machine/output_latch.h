// An 8-bit latch written by a processor whose bits drive eight lines.
#pragma once

#include "device/devcb.h"
#include "device/device.h"

class output_latch_device : public device_t
{
public:
	output_latch_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);

	template <unsigned Bit> auto bit_handler() { static_assert(Bit < 8); return m_bit_handlers[Bit].bind(); }
	auto bit_handler(unsigned bit) { return m_bit_handlers[bit & 7].bind(); }

	// stores the byte; each bit that changed is sent on its line
	void write(u8 data);

	// the level last stored for a bit (-1: none yet)
	s32 bit_level(unsigned bit) const { return m_bits[bit & 7]; }

protected:
	void bind_device_objects() override;
	void on_start() override;

private:
	devcb_write_line m_bit_handlers[8];
	s32 m_bits[8];
};

DECLARE_DEVICE_TYPE(OUTPUT_LATCH, output_latch_device)
