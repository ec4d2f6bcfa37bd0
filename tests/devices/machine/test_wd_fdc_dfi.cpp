// A DiscFerret dump of a NABU PC CP/M disk made by cpmtools, read through
// the WD2797 as the NABU PC floppy card wires it.  The dump is written from
// the flux the NABU format builds for the disk, as a 100 MHz flux reader
// would see it at 300 rpm; the drive picks the DiscFerret format for it,
// every sector reads back equal to the sector image, and the loaded disk
// saved as a NABU image is the same file.

#include "devices/imagedev/floppy_test_system.h"

#include "machine/wd_fdc.h"
#include "media_formats/cpmtools_folder.h"
#include "media_formats/dfi_writer.h"

#include "ioprocsfill.h"

#include <functional>
#include <string>
#include <vector>

DEFINE_DEVICE_TYPE(WDDFI_ROOT, vorn_test::bare_root_device, "wddfi_root", "WD Controller DiscFerret Test System")

namespace {

using namespace floppytest;

game_driver const s_driver{
	WDDFI_ROOT, "0", "2026", "Tests", &devtest::test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "wddfi" };

// what the host does at every DRQ: it answers at once
std::function<void (int)> g_drq;

class WdDfiTest : public floppy_machine_test
{
protected:
	~WdDfiTest() override { g_drq = nullptr; }

	void build()
	{
		build_machine([] (machine_config &config, device_t &owner) {
			add_nabu_connector(config, owner, "0");
			auto &fdc = devtest::add_device<wd_fdc_device_base>(config, owner, "fdc", WD2797, 1'000'000);
			fdc.set_ready_forced(true);
			fdc.drq_wr_callback().set([] (int state) { if (g_drq) g_drq(state); });
		}, s_driver);
		start();
	}

	wd_fdc_device_base &fdc() { return dev<wd_fdc_device_base>("fdc"); }
	floppy_image_device &drive() { return dev("0:525dd"); }
	u8 status() { return fdc().read_register(0); }

	void wait_done()
	{
		attotime const start = now();
		while ((status() & 0x01) && now() - start < attotime::from_seconds(3))
			run_for(us(500));
	}

	vorn_test::cpmtools_folder m_cpm;
};

// file contents of whole 128-byte records
std::string pattern(std::size_t size, u8 seed)
{
	std::string s(size, '\0');
	for (std::size_t i = 0; i < size; i++)
		s[i] = char(u8(i * 11 + seed + (i >> 9)));
	return s;
}

TEST_F(WdDfiTest, EverySectorOfADumpedCpmtoolsDiskReadsBack)
{
	std::string const missing = m_cpm.prepare("mkfs.cpm cpmcp");
	ASSERT_TRUE(missing.empty()) << missing;
	std::string out;
	m_cpm.write("notes.txt", pattern(5 * 1024, 1));
	m_cpm.write("data.bin", pattern(300 * 1024, 2));
	ASSERT_EQ(0, m_cpm.run("mkfs.cpm -f nabu-ds disk.img", &out)) << out;
	ASSERT_EQ(0, m_cpm.run("cpmcp -f nabu-ds disk.img notes.txt data.bin 0:", &out)) << out;
	std::string sectors = m_cpm.read("disk.img");
	ASSERT_LE(sectors.size(), 409'600u);
	sectors.resize(409'600, char(0xe5));   // mkfs.cpm stops after the last used block
	m_cpm.write("disk.img", sectors);

	// the dump, from the flux of the NABU format's tracks
	floppy_image flux(42, 2, floppy_image::FORM_525);
	auto img = util::make_memory_reader(sectors.data(), sectors.size());
	ASSERT_TRUE(FLOPPY_NABUPC_CPM_FORMAT.load(*img, floppy_image::FORM_525, {}, flux));
	vorn_test::dfi_writer dump;
	dump.image(flux);
	m_cpm.write("disk.dfi", std::string(dump.file().begin(), dump.file().end()));

	build();
	devtest::output_capture output;
	ASSERT_FALSE(drive().load(m_cpm.file("disk.dfi")));
	EXPECT_NE(std::string::npos, output.verbose().find("dfi_dsk: Guess: speed: 300rpm, clock 100MHz\n")) << output.verbose();
	EXPECT_NE(std::string::npos, output.verbose().find("dfi_dsk: Actual rpm based on index: 300.000000\n")) << output.verbose();

	// the card's latch: MFM, drive 0, motor on
	fdc().write_dden(0);
	fdc().set_floppy(&drive());
	drive().mon_w(0);
	run_until(ms(300));

	std::vector<u8> bytes;
	g_drq = [this, &bytes] (int state) { if (state) bytes.push_back(fdc().read_register(3)); };
	for (int track = 0; track < 40; track++)
	{
		if (track)
		{
			fdc().write_register(3, u8(track));
			fdc().write_register(0, 0x10);   // seek, 6 ms steps
			wait_done();
			ASSERT_EQ(track, fdc().read_register(1));
		}
		for (int side = 0; side < 2; side++)
		{
			// read multiple from sector 1: five sectors, then record not found
			bytes.clear();
			fdc().write_register(2, 1);
			fdc().write_register(0, u8(0x98 | (side << 1)));
			wait_done();
			std::size_t const offset = std::size_t(track * 2 + side) * 5 * 1024;
			ASSERT_EQ(5u * 1024, bytes.size()) << "track " << track << " side " << side;
			EXPECT_EQ(sectors.substr(offset, 5 * 1024), std::string(bytes.begin(), bytes.end())) << "track " << track << " side " << side;
			EXPECT_EQ(0x10, status() & 0x1d) << "track " << track << " side " << side;
		}
	}

	// the loaded disk saved as a NABU image is the sector image
	std::vector<u8> saved;
	auto rw = util::make_vector_read_writer(saved);
	ASSERT_TRUE(FLOPPY_NABUPC_CPM_FORMAT.save(*rw, {}, *drive().get_image()));
	m_cpm.write("saved.img", std::string(saved.begin(), saved.end()));
	EXPECT_EQ(0, m_cpm.run("cmp disk.img saved.img", &out)) << out;
}

} // anonymous namespace
