// NEC PinWriter P72.

#include "bus/centronics/nec_p72.h"

#include "media/romentry.h"
#include "memory/addrmap.h"
#include "runtime/mconfig.h"

// Sets up the P72 as a V33 that sees nothing but its firmware: the ROM definition fills the
// maincpu region, and the address map lays that region over the processor's program space.
DEFINE_DEVICE_TYPE(NEC_P72, nec_p72_device, "p72", "NEC PinWriter P72")

namespace {

using namespace romdef;

compact_rom_entry const p72_rom[] = {
	region("maincpu", 0x100000),
	load("p72.2c", 0x000000, 0x100000, "R" "2bc6846f" "S" "10430f1d3b73ad413d77053515d9d53831a1341b"),
	end()
};

// a 16 MHz crystal divided by 2
constexpr u32 CPU_CLOCK = 8'000'000;

} // anonymous namespace

nec_p72_device::nec_p72_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, NEC_P72, tag, owner, clock)
	, device_centronics_peripheral_interface(mconfig, *this)
	, m_maincpu(*this, "maincpu")
{
}

compact_rom_entry const *nec_p72_device::rom_definition() const
{
	return p72_rom;
}

void nec_p72_device::add_device_configuration(machine_config &config)
{
	v33_device &cpu = m_maincpu(config, V33, CPU_CLOCK);
	cpu.set_address_map(AS_PROGRAM, address_map_delegate(VORN_FUNC(nec_p72_device::p72_mem), this));
}

// the ROM is the whole program space; writes go nowhere
void nec_p72_device::p72_mem(address_map &map)
{
	// The end address is inclusive, so the range holds 0x100000 bytes, exactly the size given to
	// the region in p72_rom; a change to one needs the same change to the other.
	map(0x00000, 0xfffff).rom().region("maincpu", 0);
}
