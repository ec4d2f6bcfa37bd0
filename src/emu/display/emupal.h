// The general-purpose palette device: a palette_interface whose entry
// counts, shadows and highlights come from its configuration, filled at
// start by an init function, optionally over palette RAM in memory shares
// named like the device (and its "_ext" extension).
#pragma once

#include "device/devdelegate.h"
#include "device/devfind.h"
#include "display/dipalette.h"
#include "display/memarray.h"

class palette_device;

DECLARE_DEVICE_TYPE(PALETTE, palette_device)

class palette_device : public device_t, public device_palette_interface
{
public:
	using init_delegate = emu::device_delegate<void (palette_device &)>;
	using raw_to_rgb_func = rgb_t (*)(u32 raw);

	palette_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);
	// with an init function of the device being configured
	template <class C>
	palette_device(machine_config const &mconfig, char const *tag, device_t *owner, void (C::*init)(palette_device &), char const *name, u32 entries, u32 indirect = 0)
		: palette_device(mconfig, tag, owner, 0)
	{
		set_init(init, name);
		set_entries(entries, indirect);
	}
	// monochrome: black and white
	struct monochrome_t { };
	static constexpr monochrome_t MONOCHROME{};
	palette_device(machine_config const &mconfig, char const *tag, device_t *owner, monochrome_t);

	// configuration
	template <class C>
	palette_device &set_init(void (C::*init)(palette_device &), char const *name)
	{
		m_init = init_delegate(configuring_device(), nullptr, init, name);
		return *this;
	}
	palette_device &set_init(init_delegate &&init) { m_init = std::move(init); return *this; }
	palette_device &set_entries(u32 entries, u32 indirect = 0) { m_entry_count = entries; m_indirect_count = indirect; return *this; }
	palette_device &enable_shadows() { m_enable_shadows = true; return *this; }
	palette_device &enable_highlights() { m_enable_highlights = true; return *this; }
	palette_device &set_membits(int bits) { m_membits = bits; m_membits_supplied = true; return *this; }
	palette_device &set_endianness(int endianness) { m_endianness = endianness; m_endianness_supplied = true; return *this; }
	palette_device &set_prom_region(char const *tag) { m_prom_region.retarget(tag); return *this; }
	// palette RAM: bytes per entry and the conversion of one raw entry
	palette_device &set_format(int bytes_per_entry, raw_to_rgb_func func) { m_format_bytes = bytes_per_entry; m_format_func = func; return *this; }

	// the answers
	u32 entries() const override { return m_entry_count; }
	u32 indirect_entries() const override { return m_indirect_count; }
	bool shadows_enabled() const override { return m_enable_shadows; }
	bool highlights_enabled() const override { return m_enable_highlights; }

	// palette RAM as found at start
	memory_array &basemem() { return m_paletteram; }
	memory_array &extmem() { return m_paletteram_ext; }
	memory_region *prom_region() const { return m_prom_region.target(); }

	// the stock init functions
	void palette_init_monochrome(palette_device &palette);

protected:
	void on_start() override;

private:
	device_t &configuring_device();

	u32 m_entry_count = 0;
	u32 m_indirect_count = 0;
	bool m_enable_shadows = false;
	bool m_enable_highlights = false;
	int m_membits = 0;
	bool m_membits_supplied = false;
	int m_endianness = 0;
	bool m_endianness_supplied = false;
	int m_format_bytes = 0;
	raw_to_rgb_func m_format_func = nullptr;
	optional_memory_region m_prom_region;
	init_delegate m_init;
	memory_array m_paletteram;
	memory_array m_paletteram_ext;
};
