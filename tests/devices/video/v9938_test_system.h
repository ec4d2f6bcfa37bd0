// A small system around one V9938 or V9958 for the test programs: a Z80
// with 64 KiB of RAM whose I/O ports 0xA0 to 0xA3 reach the video chip, the
// chip's interrupt wired to the Z80, and a screen the chip sets up itself.
// The chip's VRAM size, model and screen are chosen before the machine is
// built.  Tests may drive the chip's line timer by hand (step_line) or run
// the whole machine through the scheduler.
//
// Include from one source per program: it defines device types.
#pragma once

#include "video/v9938.h"
#include "cpu/z80/z80.h"
#include "screen.h"

#include "memory/addrmap.h"
#include "runtime/driver.h"
#include "memory/emumem.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/save.h"
#include "runtime/schedule.h"
#include "media/romentry.h"

#include "emu/machine_builder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace v9938_test {

// what the next machine is built with
struct settings
{
	bool v9958 = false;
	bool with_screen = true;
	u32 vram_size = 0x4000;
	u32 clock = 21'477'272;
	bool pal = false;
	// called with every level the chip drives its interrupt output to
	std::function<void (int)> interrupt_probe;
	// the ports are told apart by their low byte alone, and the data port
	// takes runs of bytes from OTIR and OTDR and gives them to INIR and
	// INDR (the chip's run entries)
	bool port_runs = false;
};
inline settings next_settings;

class system_state : public driver_device
{
public:
	system_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	std::vector<std::string> rom_search_paths() const override { return std::vector<std::string>(); }

	static void configure(machine_config &config, device_t &owner);
};

} // namespace v9938_test

DEFINE_DEVICE_TYPE(V9938_TEST_SYSTEM, v9938_test::system_state, "v9938testsys", "V9938 test system")

namespace v9938_test {

inline system_state::system_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	driver_device(mconfig, V9938_TEST_SYSTEM, tag)
{
}

inline void system_state::configure(machine_config &config, device_t &owner)
{
	config.set_current_device(&owner);
	device_t *const cpu = config.add_device_by_type("maincpu", Z80, 3'579'545);
	auto &memory = dynamic_cast<device_memory_interface &>(*cpu);
	memory.set_address_map(AS_PROGRAM, address_map_delegate([] (address_map &map) { map(0x0000, 0xffff).ram(); }, "program"));
	if (next_settings.port_runs)
		memory.set_address_map(AS_IO, address_map_delegate([] (address_map &map) { map.global_mask(0xff); }, "io"));
	if (next_settings.with_screen)
		config.add_device_by_type("screen", SCREEN, 0);
	auto &vdp = dynamic_cast<v99x8_device &>(*config.add_device_by_type("vdp", next_settings.v9958 ? V9958 : V9938, next_settings.clock));
	vdp.set_vram_size(next_settings.vram_size);
	vdp.set_is_pal(next_settings.pal);
	vdp.set_screen(next_settings.with_screen ? "screen" : nullptr);
	vdp.int_cb().set_inputline("maincpu", INPUT_LINE_IRQ0);
	if (next_settings.interrupt_probe)
		vdp.int_cb().append().set(next_settings.interrupt_probe);
}

inline compact_rom_entry const no_roms[] = {
	{ nullptr, nullptr, 0, 0, 2 }
};

inline game_driver const driver_v9938testsys{
	V9938_TEST_SYSTEM, "0", "2026", "VORN", &system_state::configure, nullptr, nullptr, no_roms, nullptr, nullptr,
	MACHINE_SUPPORTS_SAVE, "v9938testsys" };

// the machine, started whole and reset, unthrottled; its log lines are kept
struct machine
{
	explicit machine(settings const &s = settings()) :
		options(emu_options::general_options_only),
		config((next_settings = s, driver_v9938testsys), vorn_test::unthrottled(options)),
		running_owner(vorn_test::machine_builder(config).log([this] (char const *text) { log.emplace_back(text); }).start()),
		running(*running_owner),
		cpu(*config.root_device().subdevice<z80_device>("maincpu")),
		vdp(*config.root_device().subdevice<v99x8_device>("vdp")),
		screen(config.root_device().subdevice<screen_device>("screen"))
	{
		cpu.space(AS_IO).install_readwrite_handler(0x00a0, 0x00a3, 0, s.port_runs ? 0 : 0xff00, 0,
				emu::read_delegate_o<u8>([this] (offs_t port) -> u8 { return vdp.read(port); }, "vdp_r"),
				emu::write_delegate_o<u8>([this] (offs_t port, u8 data) { vdp.write(port, data); }, "vdp_w"));
		if (s.port_runs)
			cpu.space(AS_IO).set_write_runs(0x00a0, 0x00a3, write_run_handler([this] (offs_t port, u8 const *data, int step, u32 count) {
				u32 const taken = vdp.write_run(port, data, step, count);
				bytes_in_runs += taken;
				return taken;
			}, "vdp_run"));
		if (s.port_runs)
			cpu.space(AS_IO).set_read_runs(0x00a0, 0x00a3, read_run_handler([this] (offs_t port, u8 *data, int step, u32 count) {
				u32 const taken = vdp.read_run(port, data, step, count);
				bytes_read_in_runs += taken;
				return taken;
			}, "vdp_read_run"));
		running.save().set_registration_open(false);
		config.root_device().reset_with_children();
	}

	// runs the whole machine (processor and line timer) up to a time
	void run_until(attotime const &target) { while (running.time() < target) running.scheduler().run_timeslice(); }

	// the processor's view of the ports
	void data_w(u8 data) { vdp.write(0, data); }
	u8 data_r() { return vdp.read(0); }
	void control_w(u8 data) { vdp.write(1, data); }
	u8 status_r() { return vdp.read(1); }
	void palette_w(u8 data) { vdp.write(2, data); }
	void indirect_w(u8 data) { vdp.write(3, data); }

	// a register write through the control port
	void reg_w(int reg, u8 value) { control_w(value); control_w(0x80 | reg); }
	// a status register read: R#15 points, the status port reads
	u8 status(int reg) { reg_w(15, reg); u8 const data = status_r(); reg_w(15, 0); return data; }
	// the VRAM address for writes or reads (17 bits, R#14 included)
	void set_write_address(u32 address) { reg_w(14, (address >> 14) & 7); control_w(address & 0xff); control_w(((address >> 8) & 0x3f) | 0x40); }
	void set_read_address(u32 address) { reg_w(14, (address >> 14) & 7); control_w(address & 0xff); control_w((address >> 8) & 0x3f); }
	void vram_fill(u32 address, std::vector<u8> const &bytes) { set_write_address(address); for (u8 b : bytes) data_w(b); }

	// VRAM as the chip's own space holds it (physical addresses)
	address_space &vram() { return vdp.space(AS_DATA); }
	u8 vram_at(u32 address) { return vram().read_8(address); }
	void vram_set(u32 address, u8 data) { vram().write_8(address, data); }

	// line-timer steps by hand
	void lines(int count) { for (int i = 0; i < count; i++) vdp.step_line(); }
	// steps to the given line of the frame (the line timer's next line)
	void to_scanline(int s) { while (vdp.scanline() != s) vdp.step_line(); }
	void frames(int count) { for (int i = 0; i < count; i++) { vdp.step_line(); to_scanline(0); } }

	// one pixel of the chip's frame bitmap
	u32 pixel(int row, int x) { return vdp.frame_bitmap().pix(row, x); }

	// the whole machine's state in memory
	std::vector<u8> save_state()
	{
		std::vector<u8> state(running.save().total_state_size());
		if (running.save().write_to_buffer(state.data(), state.size()) != state_result::ok)
			state.clear();
		return state;
	}
	state_result load_state(std::vector<u8> const &state) { return running.save().read_buffer_span(state.data(), state.size()); }
	// where the chip's saved item of that name lies within a state (past
	// the end of the state when there is none)
	std::size_t state_offset(std::string const &item)
	{
		std::size_t offset = save_state_registry::HEADER_SIZE;
		for (auto const &entry : running.save().items())
		{
			if (entry->owner == &vdp && entry->name.size() > item.size() && entry->name.ends_with("/" + item))
				return offset;
			offset += entry->state_size();
		}
		return offset;
	}

	bool logged(std::string const &text) const
	{
		for (std::string const &line : log)
			if (line.find(text) != std::string::npos)
				return true;
		return false;
	}

	// the log comes first: the machine logs while it starts
	std::vector<std::string> log;
	// the bytes the chip took and gave in runs
	u64 bytes_in_runs = 0;
	u64 bytes_read_in_runs = 0;
	emu_options options;
	machine_config config;
	std::unique_ptr<running_machine> running_owner;
	running_machine &running;
	z80_device &cpu;
	v99x8_device &vdp;
	screen_device *screen;
};

} // namespace v9938_test
