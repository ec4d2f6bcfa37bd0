// The palette device.

#include "display/emupal.h"

#include "emucore.h"
#include "memory/emumem.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"

#include <string>

// Sets up a palette and, at start, attaches it to palette RAM. The setters only record settings;
// on_start resolves the init delegate, lays memory arrays over the shares found by tag, then
// applies the width and byte-order overrides. The init function runs last, so it can already use
// basemem() and extmem().
DEFINE_DEVICE_TYPE(PALETTE, palette_device, "palette", "palette")

palette_device::palette_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, PALETTE, tag, owner, clock)
	, device_palette_interface(mconfig, *this)
	, m_prom_region(*this, finder_dummy_tag)
{
}

palette_device::palette_device(machine_config const &mconfig, char const *tag, device_t *owner, monochrome_t)
	: palette_device(mconfig, tag, owner, 0)
{
	m_init = init_delegate(*this, nullptr, VORN_FUNC(palette_device::palette_init_monochrome));
	m_entry_count = 2;
}

// The device whose configuration is running, to which set_init binds its member function; this
// palette when none is current.
device_t &palette_device::configuring_device()
{
	device_t *const current = mconfig().current_device();
	return current ? *current : *this;
}

void palette_device::palette_init_monochrome(palette_device &palette)
{
	palette.set_pen_color(0, rgb_t::black());
	palette.set_pen_color(1, rgb_t::white());
}

void palette_device::on_start()
{
	m_init.bind_by_tag();

	// palette RAM lives in a share named like this device
	memory_manager &memory = machine().memory();
	memory_share *const share = memory.share(tag());
	if (share)
	{
		memory_share *const share_ext = memory.share(std::string(tag()) + "_ext");
		if (m_format_bytes <= 0)
			throw emu_fatalerror("palette_device(%s): Palette has memory share but no format specified", tag());

		if (!share_ext)
			m_paletteram.set_from_share(*share, m_format_bytes);
		else
		{
			// Each share holds half of every entry: a 2-byte format takes one byte from each.
			m_paletteram.set_from_share(*share, m_format_bytes / 2);
			m_paletteram_ext.set_from_share(*share_ext, m_format_bytes / 2);
		}

		if (m_membits_supplied)
		{
			// The override may only narrow the word: on a 16-bit share 8 passes, 16 throws.
			if (m_membits >= share->bitwidth())
				throw emu_fatalerror("palette_device(%s): Improper use of MCFG_PALETTE_MEMBITS", tag());
			m_paletteram.set_membits(m_membits);
			if (share_ext)
				m_paletteram_ext.set_membits(m_membits);
		}

		if (m_endianness_supplied)
		{
			// Needs entries spanning several words, judged after any width override: 2 bytes over
			// 8 bits pass, over 16 bits throw.
			if (share_ext || (m_paletteram.membits() / 8) >= m_format_bytes)
				throw emu_fatalerror("palette_device(%s): Improper use of MCFG_PALETTE_ENDIANNESS", tag());
			m_paletteram.set_endianness(m_endianness);
		}
	}

	if (!m_init.isnull())
		m_init(*this);
}
