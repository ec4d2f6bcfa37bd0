// Fuzzing harness for the floppy track toolkit, the drive's flux access and
// the floppy image formats, run by hand.  The first byte of an input picks
// what the rest is:
//   0  cells for the FM sector scanner, eight to a byte
//   1  cells for the MFM sector scanner
//   2  a track of 32-bit cells (unsorted, any zone codes), decoded with the
//      cell size in its first two bytes, then scanned both ways
//   3  the same track under a turning drive: flux transitions read for a
//      few revolutions, then a write spliced in
//   4  line writes to a Sony-type drive (the second byte picks which):
//      each byte a phase-and-strobe, side-select or auxiliary-line write,
//      or a status read, with time passing now and then
//   5+ an image file of the format at that row of the format table:
//      identified, loaded into an image of the row's geometry, and saved
//      into memory where the format saves
// Nothing may stop the host, hang, or allocate without bound.  The random
// inputs of a format are its seed writer's files with a few bytes changed.
//
// Built with libFuzzer (clang, -fsanitize=fuzzer, VORN_LIBFUZZER defined)
// it is a libFuzzer target; built without, it runs the files named on its
// command line, or with -n COUNT that many pseudo-random inputs.

#include "media_formats/fuzz/fuzz_main.h"

#include "emu/bare_root_device.h"

#include "imagedev/floppy.h"
#include "dfi_dsk.h"
#include "flopimg.h"
#include "hfe_dsk.h"
#include "ipf_dsk.h"
#include "mfm_dsk.h"
#include "nabupc_dsk.h"

#include "ioprocs.h"
#include "ioprocsfill.h"
#include "strformat.h"
#include "runtime/emuopts.h"
#include "runtime/schedule.h"
#include "emu/machine_builder.h"

#include <zlib.h>

#include <array>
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
		config(s_driver, vorn_test::unthrottled(options)),
		machine_owner(vorn_test::machine_builder(config).running()),
		machine(*machine_owner)
	{
		char folder[] = "/tmp/floppy_fuzz_XXXXXX";
		if (!mkdtemp(folder))
			std::abort();
		path = folder;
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


// ---- seed writers: a file of the format, then a few bytes changed ----

void put_le(bytes &b, std::size_t at, u64 v, int n)
{
	if (b.size() < at + n)
		b.resize(at + n);
	for (int i = 0; i < n; i++)
		b[at + i] = std::uint8_t(v >> (8 * i));
}

void push_be32(bytes &b, u32 v)
{
	for (int i = 3; i >= 0; i--)
		b.push_back(std::uint8_t(v >> (8 * i)));
}

void mutate(bytes &b, std::mt19937 &rng, unsigned most)
{
	if (b.empty())
		return;
	for (unsigned n = rng() % (most + 1); n; n--)
		b[rng() % b.size()] = std::uint8_t(rng());
	if (rng() % 8 == 0)
		b.resize(rng() % (b.size() + 1));
}

bytes nabu_seed(std::mt19937 &rng)
{
	static constexpr std::size_t SIZES[] = { 204'800, 409'600, 430'080, 300'000, 1 };
	bytes b(SIZES[rng() % 5], std::uint8_t(rng()));
	for (unsigned n = rng() % 64; n; n--)
		b[rng() % b.size()] = std::uint8_t(rng());
	return b;
}

// flux bytes mostly of transitions a cell or two apart at 100 MHz, some
// 0x7F waits and index pulses, rarely a 0xFF
bytes dfi_seed(std::mt19937 &rng)
{
	bytes b{ 'D', 'F', 'E', std::uint8_t(rng() % 16 ? '2' : 'R') };
	for (unsigned blocks = rng() % 5; blocks; blocks--)
	{
		bytes data;
		for (unsigned n = rng() % 3000; n; n--)
		{
			unsigned const r = rng() % 100;
			data.push_back(std::uint8_t(r < 80 ? rng() % 127 : r < 95 ? 0x7f : rng() % 4000 ? 0x80 | (rng() % 127) : 0xff));
		}
		std::size_t const at = b.size();
		b.resize(at + 10);
		b[at + 1] = std::uint8_t(rng() % 44);
		b[at + 3] = std::uint8_t(rng() % 3);
		u32 const length = u32(data.size());
		for (int i = 0; i < 4; i++)
			b[at + 6 + i] = std::uint8_t(length >> (24 - 8 * i));
		b.insert(b.end(), data.begin(), data.end());
	}
	mutate(b, rng, 4);
	return b;
}

bytes hfe_seed(std::mt19937 &rng)
{
	int const tracks = rng() % 8 ? 43 + int(rng() % 44) : int(rng() % 256);
	u32 const length = 512 * (1 + rng() % 4) + (rng() % 4 == 0 ? rng() % 512 : 0);
	bytes b(1024, 0xff);
	std::memcpy(b.data(), "HXCPICFE", 8);
	b[8] = std::uint8_t(rng() % 16 ? 0 : 1);
	b[9] = std::uint8_t(tracks);
	b[10] = std::uint8_t(1 + rng() % 2);
	b[11] = std::uint8_t(rng() % 5);
	put_le(b, 12, rng() % 8 ? 250 : rng() % 600, 2);
	b[16] = std::uint8_t(rng() % 15);
	put_le(b, 18, 1, 2);
	for (int t = 0; t < tracks; t++)
	{
		put_le(b, 512 + 4 * t, 2 + (rng() % 3), 2);
		put_le(b, 512 + 4 * t + 2, length, 2);
	}
	std::size_t const data = b.size();
	b.resize(data + 4 * 512 + length);
	for (std::size_t i = data; i < b.size(); i++)
		b[i] = std::uint8_t(rng());
	mutate(b, rng, 6);
	return b;
}

bytes mfm_seed(std::mt19937 &rng)
{
	int const tracks = rng() % 4 ? 1 + int(rng() % 45) : 80;
	int const sides = 1 + int(rng() % 2);
	bytes b(19 + 11 * tracks * sides);
	std::memcpy(b.data(), "HXCMFM", 7);
	put_le(b, 7, u32(tracks), 2);
	b[9] = std::uint8_t(sides);
	put_le(b, 15, 19, 4);
	for (int n = 0; n < tracks * sides; n++)
	{
		u32 const size = rng() % 2000;
		put_le(b, 19 + 11 * n + 3, size, 4);
		put_le(b, 19 + 11 * n + 7, u32(b.size()), 4);
		for (u32 i = 0; i < size; i++)
			b.push_back(std::uint8_t(rng() % 3 ? 0x92 : rng()));
	}
	mutate(b, rng, 6);
	return b;
}

// stream elements: a header of size-byte count and type, the size, the payload
void push_element(bytes &b, unsigned type, u64 size)
{
	int n = 0;
	while (n < 7 && (size >> (8 * n)))
		n++;
	b.push_back(std::uint8_t((n << 5) | type));
	for (int i = n - 1; i >= 0; i--)
		b.push_back(std::uint8_t(size >> (8 * i)));
}

void push_record(bytes &file, char const *type, bytes const &body, bytes const &extra)
{
	std::size_t const at = file.size();
	file.insert(file.end(), type, type + 4);
	push_be32(file, u32(12 + body.size()));
	push_be32(file, 0);
	file.insert(file.end(), body.begin(), body.end());
	u32 const crc = u32(crc32(0, &file[at], uInt(file.size() - at)));
	for (int i = 0; i < 4; i++)
		file[at + 8 + i] = std::uint8_t(crc >> (24 - 8 * i));
	file.insert(file.end(), extra.begin(), extra.end());
}

// tracks of blocks with data and gap streams near the valid shapes; the
// records' CRCs are made after the changes, so that most reach the decoder
bytes ipf_seed(std::mt19937 &rng)
{
	bytes file;
	push_record(file, "CAPS", { }, { });
	bytes info(84);
	info[3] = 1;
	info[31] = 83;
	info[39] = std::uint8_t(rng() % 16 ? 1 : 0);
	push_record(file, "INFO", info, { });
	for (unsigned track = 0, count = 1 + rng() % 3; track < count; track++)
	{
		unsigned const blocks = 1 + rng() % 6;
		bytes streams;
		std::vector<u32> descriptors;
		u64 total = 0;
		for (unsigned k = 0; k < blocks; k++)
		{
			u32 const data_offset = u32(streams.size());
			u64 cells = 0;
			for (unsigned e = rng() % 5; e; e--)
			{
				unsigned const type = rng() % 40 ? std::array<unsigned, 4>{ 1, 2, 3, 5 }[rng() % 4] : rng() % 32;
				u64 const size = 1 + rng() % 40;
				push_element(streams, type, size);
				if (type != 5)
					for (u64 i = 0; i < size; i++)
						streams.push_back(std::uint8_t(rng()));
				cells += type == 1 ? size * 8 : size * 16;
			}
			push_element(streams, 0, 0);
			u32 const flags = rng() % 10 ? rng() % 4 : rng() % 8;
			u32 const gap_cells = rng() % 4 ? 8 + rng() % 400 : rng() % 8;
			u32 const gap_offset = u32(streams.size());
			for (unsigned part = 0; part < ((flags == 3) ? 2u : 1u); part++)
			{
				for (unsigned e = 1 + rng() % 3; e; e--)
				{
					if (rng() % 8)
						push_element(streams, 1, rng() % 120);
					unsigned const bits = 1 + rng() % 32;
					push_element(streams, rng() % 40 ? 2 : rng() % 32, bits);
					for (unsigned i = 0; i < (bits + 7) / 8; i++)
						streams.push_back(std::uint8_t(rng()));
				}
				push_element(streams, 0, 0);
			}
			if (rng() % 10 == 0)
				cells += rng() % 40;
			total += cells + gap_cells;
			for (u32 v : { u32(cells), gap_cells, gap_offset, 1u, 1u, flags, u32(rng() % 256), data_offset })
				descriptors.push_back(v);
		}
		bytes extra;
		u32 const base = u32(descriptors.size() * 4 + 32);
		for (std::size_t i = 0; i < descriptors.size(); i++)
			push_be32(extra, (i % 8 == 2 || i % 8 == 7) ? descriptors[i] + base : descriptors[i]);
		for (int i = 0; i < 32; i++)
			extra.push_back(std::uint8_t(rng()));
		extra.insert(extra.end(), streams.begin(), streams.end());
		mutate(extra, rng, 3);

		u32 const key = 1 + track;
		bytes imge;
		u32 const density = rng() % 10 ? 2 + rng() % 8 : rng() % 12;
		for (u32 v : { u32(rng() % 84), u32(rng() % 2), density, 1u, 0u, 0u, u32(total ? rng() % (total + 2) : 0), 0u, 0u,
				u32(rng() % 16 ? 1 : 0), blocks, 0u, 0u, key })
			push_be32(imge, v);
		imge.resize(68);
		push_record(file, "IMGE", imge, { });
		bytes data;
		for (u32 v : { u32(extra.size()), u32(extra.size() * 8), u32(crc32(0, extra.data(), uInt(extra.size()))), key })
			push_be32(data, v);
		push_record(file, "DATA", data, extra);
	}
	if (rng() % 4 == 0)
		mutate(file, rng, 2);
	return file;
}

// the image formats: the drive geometry each is loaded into, and its seed writer
struct format_row
{
	floppy_image_format_t const *format;
	int tracks;
	int heads;
	bytes (*seed)(std::mt19937 &rng);
};

format_row const FORMATS[] = {
	{ &FLOPPY_NABUPC_CPM_FORMAT, 42, 2, nabu_seed },
	{ &FLOPPY_DFI_FORMAT, 42, 2, dfi_seed },
	{ &FLOPPY_HFE_FORMAT, 84, 2, hfe_seed },
	{ &FLOPPY_MFM_FORMAT, 42, 2, mfm_seed },
	{ &FLOPPY_IPF_FORMAT, 84, 2, ipf_seed },
};

// the track modes 0 to 3 and the Sony-type drives' mode 4 come before the
// format rows
constexpr std::size_t TRACK_MODES = 5;
constexpr std::size_t MODES = TRACK_MODES + std::size(FORMATS);

void exercise(std::uint8_t const *data, std::size_t size)
{
	if (!size)
		return;
	std::size_t const mode = data[0] % MODES;
	data++;
	size--;
	switch (mode)
	{
	case 4:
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
		format_row const &row = FORMATS[mode - TRACK_MODES];
		auto io = util::make_memory_reader(data, size);
		row.format->identify(*io, floppy_image::FORM_525, {});
		floppy_image image(row.tracks, row.heads, floppy_image::FORM_525);
		if (!row.format->load(*io, floppy_image::FORM_525, {}, image) || !row.format->supports_save())
			return;
		bytes out;
		auto rw = util::make_vector_read_writer(out);
		row.format->save(*rw, {}, image);
		break;
	}
	}
}

// a pseudo-random input of the given mode: bits, cells near a track's
// positions with random zone codes, or a format's changed seed
[[maybe_unused]] bytes random_input(std::mt19937 &rng)
{
	bytes b;
	std::size_t const mode = rng() % MODES;
	b.push_back(std::uint8_t(mode));
	switch (mode)
	{
	case 4:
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
		bytes const file = FORMATS[mode - TRACK_MODES].seed(rng);
		b.insert(b.end(), file.begin(), file.end());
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
