// Shared pieces of the validity checker tests: an output handler that keeps
// the checker's reports, systems made on the fly with their own type
// records, and ROM entry builders.
//
// Include from one test source only: it defines the systems' root class.
#pragma once

#include "runtime/validity.h"

#include "device/device.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/mconfig.h"
#include "osdcore.h"
#include "media/romentry.h"

#include "emu/bare_root_device.h"

#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace valtest {

// Stands below the checker: the checker writes its reports here on the
// error channel; anything it passes on arrives on its own channel.
class report_capture : public osd_output
{
public:
	report_capture() { push_handler(this); }
	~report_capture() override { pop_handler(this); }

	void write_channel_text(osd_output_channel channel, std::string_view text) override
	{
		if (channel == OSD_OUTPUT_CHANNEL_ERROR)
			report.append(text);
		else
			passed.emplace_back(channel, std::string(text));
	}

	std::string report;
	std::vector<std::pair<osd_output_channel, std::string>> passed;
};

// The root device of every test system: its type is the system's own record.
using val_state = vorn_test::bare_root_device;

// a type record for a test system, not registered as a device type
inline device_type_record make_type(char const *shortname, char const *fullname, char const *source, u32 unemulated = 0, u32 imperfect = 0, device_type_record const *parent_rom = nullptr)
{
	return device_type_record{ &emu::detail::create_device<val_state>, typeid(val_state), shortname, fullname, source, unemulated, imperfect, parent_rom, nullptr };
}

inline void no_init(device_t &) { }
inline void no_devices(machine_config &, device_t &) { }

// flags of a system that needs no speaker
constexpr u32 SILENT = MACHINE_NO_SOUND_HW;

struct system_spec
{
	device_type_record const *type;
	char const *name;
	char const *parent = "0";
	char const *year = "1984";
	u32 flags = SILENT;
	void (*creator)(machine_config &, device_t &) = &no_devices;
	ioport_constructor ipt = nullptr;
	compact_rom_entry const *rom = nullptr;
	char const *compatible = nullptr;
};

inline game_driver make_system(system_spec const &spec)
{
	game_driver result{ *spec.type, spec.parent, spec.year, "Test Works", spec.creator, spec.ipt, &no_init, spec.rom, spec.compatible, nullptr, spec.flags, { } };
	std::strncpy(result.name, spec.name, sizeof(result.name) - 1);
	return result;
}

struct run_result
{
	bool ok = false;
	int errors = 0;
	int warnings = 0;
	std::string report;
	std::vector<std::pair<osd_output_channel, std::string>> passed;
};

// check_all over a table of systems (sorted by name) with a pattern
inline run_result run_checks(std::span<game_driver const *const> table, char const *pattern, bool verbose = false, bool quick = false)
{
	emu_options options;
	if (verbose)
		options.assign_value_int("verbose", 1, OPTION_PRIORITY_CMDLINE);
	report_capture capture;
	validity_checker checker(options, quick, table);
	run_result result;
	result.ok = checker.check_all(pattern);
	result.errors = checker.error_count();
	result.warnings = checker.warning_count();
	result.report = capture.report;
	result.passed = capture.passed;
	return result;
}

// check_all of one system, picked by its name
inline run_result check_one(game_driver const &system, bool verbose = false, bool quick = false)
{
	game_driver const *const table[] = { &system };
	return run_checks(table, system.name, verbose, quick);
}

// ROM entries
constexpr u32 ROM_KIND_ROM = 0;
constexpr u32 ROM_KIND_REGION = 1;
constexpr u32 ROM_KIND_END = 2;
constexpr u32 ROM_KIND_RELOAD = 3;
constexpr u32 ROM_KIND_FILL = 5;
constexpr u32 ROM_KIND_IGNORE = 8;
constexpr u32 ROM_KIND_SYSTEM_BIOS = 9;
constexpr u32 ROM_KIND_DEFAULT_BIOS = 10;
constexpr u32 ROM_KIND_PARAMETER = 11;
constexpr u32 REGION_ERASE = 0x2000;
constexpr u32 REGION_DISK = 0x4000;

constexpr compact_rom_entry rom_region(char const *tag, u32 length, u32 flags = 0) { return { tag, nullptr, 0, length, ROM_KIND_REGION | flags }; }
constexpr compact_rom_entry rom_file(char const *name, u32 offset, u32 length, char const *hash = "R0123abcd", u32 bios = 0) { return { name, hash, offset, length, ROM_KIND_ROM | (bios << 24) }; }
constexpr compact_rom_entry rom_entry_of(u32 kind, u32 offset, u32 length) { return { nullptr, nullptr, offset, length, kind }; }
constexpr compact_rom_entry rom_system_bios(u32 number, char const *name, char const *description) { return { name, description, 0, 0, ROM_KIND_SYSTEM_BIOS | (number << 24) }; }
constexpr compact_rom_entry rom_default_bios(char const *name) { return { name, nullptr, 0, 0, ROM_KIND_DEFAULT_BIOS }; }
constexpr compact_rom_entry rom_end() { return { nullptr, nullptr, 0, 0, ROM_KIND_END }; }

} // namespace valtest
