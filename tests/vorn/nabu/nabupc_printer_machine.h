// A NABU PC for the network adapter tests: the homebrew boot ROM given to
// the ROM loader through a scratch "rompath" folder, a printer writing to a
// file on the Centronics port, and a test program that the boot ROM loads as
// segment 1 and that prints its text there.  Each test chooses the HCCA
// card and its settings.
#pragma once

#include "nabu/nabupc.h"
#include "vorn/nabu/nabupc_machine.h"

#include "cpu/z80/z80.h"

#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include "emucore.h"
#include "media/diimage.h"
#include "memory/emumem.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/schedule.h"

#include "z80_programs/segment_print.h"

#include "nabupc_build_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace nabupc_test {

using bytes = std::vector<u8>;

// what the boot ROM leaves in RAM: its state (3 when the program ran), the
// packets it took, where the program goes and where it is entered (past
// its two header bytes, as the genuine BIOS enters it)
constexpr offs_t STATUS = 0xc006;
constexpr offs_t PACKETS = 0xc008;
constexpr offs_t LOADAT = 0x140d;
constexpr offs_t ENTRY = 0x140f;
constexpr offs_t TEXT_AT = 0x0834;     // past two full packets

// prints the text at LOADAT + TEXT_AT on the Centronics port (the code of
// segment_print.asm, with the text further on), sets STATUS to 3 and waits
inline bytes print_program(std::string const &text)
{
	namespace labels = z80_program::segment_print_labels;
	offs_t const text_address = LOADAT + TEXT_AT;
	bytes p(std::begin(z80_program::segment_print), std::begin(z80_program::segment_print) + (labels::text - LOADAT));
	// the program starts with "ld hl, text" behind its header
	offs_t const operand = labels::start - LOADAT + 1;
	p[operand] = u8(text_address);
	p[operand + 1] = u8(text_address >> 8);
	p.resize(TEXT_AT, 0x00);
	p.insert(p.end(), text.begin(), text.end());
	p.push_back(0x00);
	return p;
}

// the packet file of raw data: records of a little-endian length and a
// packet whose CRC bytes are left zero (the adapter computes them)
inline bytes packet_file(u32 segment, bytes const &data)
{
	bytes file;
	for (std::size_t offset = 0, k = 0; offset < data.size(); offset += 991, k++)
	{
		std::size_t const n = std::min<std::size_t>(991, data.size() - offset);
		u8 const flags = u8(((k == 0) ? 0xa1 : 0x20) | ((n < 991) ? 0x10 : 0x00));
		bytes p = { u8(segment >> 16), u8(segment >> 8), u8(segment), u8(k), 0x01, 0x7f, 0xff, 0xff, 0xff, 0x7f, 0x80,
			flags, u8(k), 0x00, u8(offset >> 8), u8(offset) };
		p.insert(p.end(), data.begin() + offset, data.begin() + offset + n);
		p.push_back(0x00);
		p.push_back(0x00);
		file.push_back(u8(p.size()));
		file.push_back(u8(p.size() >> 8));
		file.insert(file.end(), p.begin(), p.end());
	}
	return file;
}

#if defined(VORN_NABUPC_BOOT_ROM)
// The stand-in for the genuine BIOS: the homebrew boot ROM made to leave
// what the genuine BIOS leaves, the printer strobe low (its first control
// write 0x04 made 0x00) and TEXT 1 with its names at 0x0800 (R#2 = 0x02)
// and its patterns at 0x0000 (R#4 = 0x00).  Empty when a pattern is missing.
inline std::string genuine_bios_stand_in()
{
	std::string rom = homebrew_rom();
	std::string::size_type const control = rom.find(std::string("\x3e\x04\xd3\x00", 4));
	std::string::size_type const r2 = rom.find(std::string("\x00\x82", 2));
	std::string::size_type const r4 = rom.find(std::string("\x01\x84", 2));
	if (control == std::string::npos || r2 == std::string::npos || r4 == std::string::npos)
		return std::string();
	rom[control + 1] = 0x00;
	rom[r2] = 0x02;
	rom[r4] = 0x00;
	return rom;
}
#endif

class printer_machine : public nabupc_machine
{
protected:
	// the machine with the printer writing to the printout file; the HCCA
	// card is chosen and set up by the caller after the slots are read; the
	// homebrew boot ROM unless the caller gives another
	void boot(std::string const &hcca_card, std::function<void (emu_options &)> const &settings, std::string const &rom = homebrew_rom())
	{
		options.select_system(&driver_nabupc);
		options.slot_option_by_name("centronics")->specify("printer");
		options.slot_option_by_name("hcca")->specify(hcca_card);
		options.reevaluate_slot_and_image_options();
		options.image_option_by_name("printout").assign_value(printout);
		settings(options);

		nabupc_machine::boot(rom);
	}

	std::string printed()
	{
		machine->root_device().subdevice<device_image_interface>("centronics:printer:printer")->unload();
		return vorn_test::read_file(printout);
	}

	vorn_test::scratch_folder folder;
	vorn_test::output_capture output;
	std::string const printout = folder.file("printout.prn");
};

} // namespace nabupc_test
