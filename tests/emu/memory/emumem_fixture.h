// A small machine for the memory system's tests: its root device has a
// memory interface whose spaces and maps each test chooses.
#pragma once

#include "memory/addrmap.h"
#include "device/dimemory.h"
#include "runtime/driver.h"
#include "emucore.h"
#include "runtime/emuopts.h"
#include "memory/emumem.h"
#include "emu/fatal_text.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "media/romentry.h"
#include "emu/machine_builder.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace memtest {

struct space_setup
{
	int spacenum;
	address_space_settings config;
	std::function<void (address_map &)> map;
};

// the spaces of the next machine built (read while the configuration completes)
inline std::vector<space_setup> *g_setup = nullptr;
// the ROM definition of the next machine's device (none when null)
inline compact_rom_entry const *g_roms = nullptr;

class test_mem_device : public device_t, public device_memory_interface
{
public:
	test_mem_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	space_config_vector memory_space_config() const override
	{
		space_config_vector result;
		if (g_setup)
			for (space_setup const &s : *g_setup)
				result.emplace_back(s.spacenum, &s.config);
		return result;
	}

	void on_start() override { }
	compact_rom_entry const *rom_definition() const override { return m_roms; }

	// device handlers used by the maps
	u8 reg_read(offs_t offset) { last_read_offset = offset; return u8(0x40 + offset); }
	void reg_write(offs_t offset, u8 data) { last_write_offset = offset; last_write_data = data; ++writes; }

	// handlers whose behaviour a test chooses (remapping, throwing)
	u8 hook_read(offs_t offset) { return on_read(offset); }
	void hook_write(offs_t offset, u8 data) { on_write(offset, data); }
	std::function<u8 (offs_t)> on_read;
	std::function<void (offs_t, u8)> on_write;
	// the answers whether an access made again would change nothing
	// (quiet_read_query, quiet_write_query): the test chooses them, and sees
	// the offsets and data asked about
	bool reg_read_quiet(offs_t offset, u8 &data) { asked.emplace_back(offset, 0); data = u8(0x40 + offset); return answer; }
	bool reg_write_quiet(offs_t offset, u8 data) { asked.emplace_back(offset, data); return answer; }
	bool answer = true;
	std::vector<std::pair<offs_t, u8>> asked;
	// the run entry for its register writes (write_run_handler): takes at
	// most run_takes bytes of each run, each as reg_write would, and keeps
	// the offset of each run
	u32 reg_write_run(offs_t offset, u8 const *data, int step, u32 count)
	{
		u32 const taken = std::min(count, run_takes);
		for (u32 i = 0; i < taken; ++i)
			run_bytes.push_back(data[std::ptrdiff_t(step) * i]);
		run_offsets.push_back(offset);
		writes += taken;
		return taken;
	}
	// and for its reads: each byte the offset plus the count of reads
	u32 reg_read_run(offs_t offset, u8 *data, int step, u32 count)
	{
		u32 const taken = std::min(count, run_takes);
		for (u32 i = 0; i < taken; ++i)
			data[std::ptrdiff_t(step) * i] = u8(offset + reads++);
		run_offsets.push_back(offset);
		return taken;
	}
	u32 run_takes = ~u32(0);
	std::vector<u8> run_bytes;
	std::vector<offs_t> run_offsets;

	offs_t last_read_offset = ~offs_t(0);
	offs_t last_write_offset = ~offs_t(0);
	u8 last_write_data = 0;
	int writes = 0;
	u32 reads = 0;             // the bytes given by read runs

private:
	compact_rom_entry const *m_roms = g_roms;
};

DECLARE_DEVICE_TYPE(MEMTEST, test_mem_device)
DEFINE_DEVICE_TYPE(MEMTEST, test_mem_device, "memtest", "Memory test device")

inline test_mem_device::test_mem_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, MEMTEST, tag, owner, clock)
	, device_memory_interface(mconfig, *this)
{
	if (g_setup)
		for (space_setup &s : *g_setup)
			if (s.map)
				s.config = address_space_settings(s.config.name(), s.config.endianness(), u8(s.config.data_width()), u8(s.config.addr_width()), s8(s.config.addr_shift()),
						address_map_delegate([fn = s.map] (address_map &map) { fn(map); }, "memtest::map"));
}

// A machine whose root device is the test device.
class test_machine
{
public:
	explicit test_machine(std::vector<space_setup> setup, compact_rom_entry const *roms = nullptr)
		: m_setup(std::move(setup))
	{
		g_setup = &m_setup;
		g_roms = roms;
		m_config = std::make_unique<machine_config>(m_driver, m_options);
		m_machine = vorn_test::machine_builder(*m_config).construct();
		m_config->root_device().bind_machine(*m_machine);
		g_setup = nullptr;
		g_roms = nullptr;
	}

	~test_machine()
	{
		// the spaces go before the machine that their manager belongs to
		m_machine.reset();
		m_config.reset();
	}

	running_machine &machine() { return *m_machine; }
	emu_options &options() { return m_options; }
	test_mem_device &device() { return static_cast<test_mem_device &>(m_config->root_device()); }
	address_space &space(int spacenum = 0) { return device().space(spacenum); }
	void start() { m_machine->memory().initialize_spaces(); }

	// every space's stored reference counts match what is reachable
	unsigned reference_errors()
	{
		unsigned errors = 0;
		for (int i = 0; i < device().space_count(); ++i)
			if (device().has_space(i))
				errors += device().space(i).reference_count_errors();
		return errors;
	}

private:
	std::vector<space_setup> m_setup;
	emu_options m_options;
	game_driver m_driver{ MEMTEST, nullptr, "2026", "test", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "memtest" };
	std::unique_ptr<machine_config> m_config;
	std::unique_ptr<running_machine> m_machine;
};

using vorn_test::fatal_text;

} // namespace memtest
