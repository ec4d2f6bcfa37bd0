// Fuzzing harness for the floppy track toolkit, the drive's flux access and
// the NABU PC disk format, run by hand.  The first byte of an input picks
// what the rest is:
//   0  cells for the FM sector scanner, eight to a byte
//   1  cells for the MFM sector scanner
//   2  a track of 32-bit cells (unsorted, any zone codes), decoded with the
//      cell size in its first two bytes, then scanned both ways
//   3  the same track under a turning drive: flux transitions read for a
//      few revolutions, then a write spliced in
//   4  a NABU PC disk file: identified, loaded, saved into memory
//   5  line writes to a Sony-type drive (the second byte picks which):
//      each byte a phase-and-strobe, side-select or auxiliary-line write,
//      or a status read, with time passing now and then
// Nothing may stop the host, hang, or allocate without bound.
//
// Built with libFuzzer (clang, -fsanitize=fuzzer, VORN_LIBFUZZER defined)
// it is a libFuzzer target; built without, it runs the files named on its
// command line, or with -n COUNT that many pseudo-random inputs.

#include "media_formats/fuzz/fuzz_main.h"

#include "emu/bare_root_device.h"

#include "imagedev/floppy.h"
#include "flopimg.h"
#include "nabupc_dsk.h"

#include "ioprocs.h"
#include "ioprocsfill.h"
#include "strformat.h"
#include "runtime/emuopts.h"
#include "runtime/schedule.h"
#include "emu/machine_builder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

DEFINE_DEVICE_TYPE(FLOPPY_FUZZ_ROOT, vorn_test::bare_root_device, "floppy_fuzz_root", "Floppy Fuzzing System")

namespace {

using bytes = std::vector<std::uint8_t>;

void add_drive(machine_config &config, device_t &owner)
{
	auto &con = config.add_device<floppy_connector>(owner, "0", FLOPPY_CONNECTOR);
	con.add_card_option("525dd", FLOPPY_525_DD);
	con.set_default_option("525dd");
	con.set_formats([] (format_registration &fr) { fr.add(FLOPPY_NABUPC_CPM_FORMAT); });
	device_type_record const *const sony[] = { &OAD34V, &MFD51W, &MFD75W };
	char const *const tags[] = { "s0", "s1", "s2" };
	for (int i = 0; i < 3; i++)
	{
		auto &s = config.add_device<floppy_connector>(owner, tags[i], FLOPPY_CONNECTOR);
		s.add_card_option("sony", *sony[i]);
		s.set_default_option("sony");
	}
}

game_driver const s_driver{
	FLOPPY_FUZZ_ROOT, "0", "2026", "Tests", &add_drive, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "floppyfuzz" };

// one turning drive with a blank disk, made at the first use
struct drive_system
{
	drive_system() :
		options(emu_options::general_options_only),
		config(s_driver, options),
		machine_owner(vorn_test::machine_builder(config).construct()),
		machine(*machine_owner)
	{
		char folder[] = "/tmp/floppy_fuzz_XXXXXX";
		if (!mkdtemp(folder))
			std::abort();
		path = folder;
		machine.start_every_device();
		machine.root_device().reset_with_children();
		drive = dynamic_cast<floppy_image_device *>(machine.root_device().subdevice("0:525dd"));
		if (!drive || drive->create(path + "/t.vfi"))
			std::abort();
		drive->mon_w(0);
		for (int i = 0; i < 3; i++)
			sony[i] = dynamic_cast<mac_floppy_device *>(machine.root_device().subdevice(util::string_format("s%d:sony", i)));
		if (!sony[0] || !sony[1] || !sony[2])
			std::abort();
	}
	~drive_system()
	{
		std::error_code ec;
		std::filesystem::remove_all(path, ec);
	}

	emu_options options;
	machine_config config;
	std::unique_ptr<running_machine> machine_owner;
	running_machine &machine;
	std::string path;
	floppy_image_device *drive = nullptr;
	mac_floppy_device *sony[3] = {};
};

drive_system &shared_system()
{
	static drive_system sys;
	return sys;
}

cell_bits bits_of(std::uint8_t const *data, std::size_t size)
{
	cell_bits bits;
	bits.reserve(size * 8);
	for (std::size_t i = 0; i < size; i++)
		for (int k = 7; k >= 0; k--)
			bits.push_back((data[i] >> k) & 1);
	return bits;
}

std::vector<u32> cells_of(std::uint8_t const *data, std::size_t size)
{
	std::vector<u32> cells;
	for (std::size_t i = 0; i + 4 <= size; i += 4)
		cells.push_back(u32(data[i]) | u32(data[i + 1]) << 8 | u32(data[i + 2]) << 16 | u32(data[i + 3]) << 24);
	return cells;
}

void exercise(std::uint8_t const *data, std::size_t size)
{
	if (!size)
		return;
	std::uint8_t const mode = data[0] % 6;
	data++;
	size--;
	switch (mode)
	{
	case 5:
	{
		drive_system &sys = shared_system();
		if (!size)
			return;
		mac_floppy_device &d = *sys.sony[data[0] % 3];
		if (!d.exists() && d.create(sys.path + "/s" + std::to_string(data[0] % 3) + ".vfi"))
			std::abort();
		for (std::size_t i = 1; i < size; i++)
		{
			int const value = data[i] >> 2;
			switch (data[i] & 3)
			{
			case 0: d.seek_phase_w(value & 15); break;
			case 1: d.ss_w(value & 1); break;
			case 2: d.aux_line_w(value & 1); break;
			default: d.wpt_r(); break;
			}
			if (i % 32 == 0)
			{
				// a timer of its own makes sure the time comes
				bool reached = false;
				sys.machine.scheduler().schedule_after(attotime(0, attoseconds_t(1 + data[i]) * 20 * ATTOSECONDS_PER_MICROSECOND),
						timer_expired_delegate([&reached] (s32) { reached = true; }, "floppy_fuzz::wait"));
				while (!reached)
					sys.machine.scheduler().run_timeslice();
			}
		}
		break;
	}

	case 0:
		floppy_image_format_t::extract_sectors_fm(bits_of(data, size));
		break;

	case 1:
		floppy_image_format_t::extract_sectors_mfm(bits_of(data, size));
		break;

	case 2:
	{
		if (size < 2)
			return;
		// cell sizes from 1 to 65536 units: down to 200 million cells a turn
		// would be a hang of its own, so at least 1000 units
		int const cell_size = 1000 + (data[0] | data[1] << 8);
		floppy_image image(1, 1, floppy_image::FORM_525);
		image.cells(0, 0) = cells_of(data + 2, size - 2);
		int max_error = 0;
		cell_bits const bits = floppy_image_format_t::bitstream_from_track(0, 0, cell_size, image, 0, &max_error);
		floppy_image_format_t::extract_sectors_mfm(bits);
		floppy_image_format_t::extract_sectors_fm(bits);
		break;
	}

	case 3:
	{
		drive_system &sys = shared_system();
		floppy_image_device &d = *sys.drive;
		d.get_image()->cells(0, 0) = cells_of(data, size);
		d.mon_w(1);
		d.mon_w(0);
		attotime const start = sys.machine.scheduler().current_time();
		attotime t = start;
		for (int i = 0; i < 20'000; i++)
		{
			attotime const next = d.next_flux_transition(t);
			if (next.is_never() || next <= t)
				break;
			t = next;
		}
		std::uint64_t seed = size;
		for (std::size_t i = 0; i < size && i < 64; i++)
			seed = seed * 131 + data[i];
		attotime flux[8];
		attotime const from = start + attotime(0, attoseconds_t(seed % 400'000'000) * ATTOSECONDS_PER_NANOSECOND);
		for (int i = 0; i < 8; i++)
			flux[i] = from + attotime(0, attoseconds_t((seed >> (i * 4)) % 1'000'000) * ATTOSECONDS_PER_NANOSECOND);
		d.write_flux(from, from + attotime(0, attoseconds_t(1 + seed % 250'000'000) * ATTOSECONDS_PER_NANOSECOND), 8, flux);
		d.next_flux_transition(from);
		break;
	}

	default:
	{
		auto io = util::make_memory_reader(data, size);
		if (!FLOPPY_NABUPC_CPM_FORMAT.identify(*io, floppy_image::FORM_525, {}))
			return;
		floppy_image image(42, 2, floppy_image::FORM_525);
		if (!FLOPPY_NABUPC_CPM_FORMAT.load(*io, floppy_image::FORM_525, {}, image))
			return;
		bytes out;
		auto rw = util::make_vector_read_writer(out);
		FLOPPY_NABUPC_CPM_FORMAT.save(*rw, {}, image);
		break;
	}
	}
}

// a pseudo-random input of the given mode: bits, cells near a track's
// positions with random zone codes, or a NABU-sized file
bytes random_input(std::mt19937 &rng)
{
	bytes b;
	std::uint8_t const mode = std::uint8_t(rng() % 6);
	b.push_back(mode);
	switch (mode)
	{
	case 5:
		for (unsigned n = 1 + rng() % 2000; n; n--)
			b.push_back(std::uint8_t(rng()));
		break;
	case 0:
	case 1:
		for (unsigned n = rng() % 4000; n; n--)
			b.push_back(std::uint8_t((rng() & 1) ? 0x44 | (rng() & 0x89) : rng()));
		break;
	case 2:
	case 3:
		b.push_back(std::uint8_t(rng()));
		b.push_back(std::uint8_t(rng() % 8));
		for (unsigned n = rng() % 3000; n; n--)
		{
			u32 const cell = u32(rng() % 200'000'000) | ((rng() % 8 == 0) ? (rng() % 4) << 28 : 0);
			for (int k = 0; k < 4; k++)
				b.push_back(std::uint8_t(cell >> (8 * k)));
		}
		break;
	default:
	{
		static constexpr std::size_t SIZES[] = { 204'800, 409'600, 430'080, 300'000, 1 };
		b.resize(1 + SIZES[rng() % 5], std::uint8_t(rng()));
		for (unsigned n = rng() % 64; n; n--)
			b[1 + rng() % (b.size() - 1)] = std::uint8_t(rng());
		break;
	}
	}
	return b;
}

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size)
{
	exercise(data, size);
	return 0;
}

#if !defined(VORN_LIBFUZZER)
int main(int argc, char **argv)
{
	return vorn_fuzz::plain_main(argc, argv, 24680, random_input, exercise);
}
#endif
