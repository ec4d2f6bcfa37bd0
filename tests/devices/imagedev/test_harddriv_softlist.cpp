// Hard-disk image device with disks the ROM loader opens: a software-list
// part whose disk area holds the drive's CHD, and a system's built-in disk
// in a disk region named like the drive.

#include "imagedev/harddriv.h"

#include "media/romentry.h"
#include "media/romload.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "softlist_dev.h"

#include "chd.h"
#include "corefile.h"
#include "harddisk.h"

#include "emu/device_test_support.h"
#include "osd/scratch_folder.h"
#include "emu/machine_builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The declaration has to precede the class, whose constructor names HDLIST_ROOT, while the
// definition needs the complete class and so follows it.
DECLARE_DEVICE_TYPE(HDLIST_ROOT, hdlist_state)

class hdlist_state : public driver_device
{
public:
	hdlist_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: driver_device(mconfig, HDLIST_ROOT, tag)
	{
	}
	// The result points into the vector, so the entries must finish with an end entry and stay
	// unchanged while the machine uses them.
	compact_rom_entry const *rom_definition() const override { return roms.empty() ? nullptr : roms.data(); }

	// the system's own ROM entries, none when empty
	std::vector<compact_rom_entry> roms;
};

DEFINE_DEVICE_TYPE(HDLIST_ROOT, hdlist_state, "hdlist", "Hard disk list test system")

namespace {

// The last name, "hdlist", is also the folder below the ROM path where the built-in disk is
// placed.
game_driver const s_driver{
	HDLIST_ROOT, "0", "2026", "Tests", &devtest::test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "hdlist" };

// a CHD of 2 cylinders, 1 head, 8 sectors of 256 bytes; sector n is filled
// with n + 0x40; returns the text of its SHA-1
std::string make_disk(std::string const &path)
{
	util::core_file::ptr file;
	// The flags create the missing folders of the path along with the file.
	EXPECT_FALSE(util::core_file::open_file(path, OPEN_FLAG_FOR_READ | OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS, file));
	{
		// The inner block closes the CHD before the file is opened again below to read the
		// finished SHA-1 from its header.
		chd_file chd;
		// 16 sectors of 256 bytes are 4096 bytes, exactly one hunk, so the single store_hunk call
		// fills the whole disk. The empty codec list leaves it uncompressed.
		EXPECT_FALSE(chd.create_on_stream(std::move(file), 16 * 256, 4096, 256, chd_file::codec_tags{ }));
		std::vector<u8> hunk(4096);
		// i / 256 is the sector number: byte 800 lies in sector 3 and becomes 0x43.
		for (std::size_t i = 0; i < hunk.size(); ++i)
			hunk[i] = u8((i / 256) + 0x40);
		EXPECT_FALSE(chd.store_hunk(0, hunk.data()));
		std::string const metadata = "CYLS:2,HEADS:1,SECS:8,BPS:256";
		// The size is one more than the text so that the closing zero is stored too.
		EXPECT_FALSE(chd.store_metadata(HARD_DISK_METADATA_TAG, 0, metadata.c_str(), u32(metadata.size() + 1), CHD_MDFLAGS_CHECKSUM));
	}
	chd_file done;
	EXPECT_FALSE(done.open_file(path, false));
	return done.header_sha1().to_text();
}

class HardDiskFromRomLoader : public devtest::machine_test
{
protected:
	HardDiskFromRomLoader()
	{
		// The function runs when start_machine builds the configuration, not here, so it copies
		// whatever m_roms holds by then. A test has to fill m_roms before it calls start_machine.
		m_system = std::make_unique<vorn_test::test_system>(s_driver, [this] (machine_config &config, device_t &owner)
		{
			dynamic_cast<hdlist_state &>(owner).roms = m_roms;
			// The interface name must equal the interface attribute of the part in the software
			// list, and "hdd" is also the name of the disk region for a built-in disk.
			devtest::add_device<harddisk_image_device>(config, owner, "hdd", HARDDISK).set_interface("hdd_disk");
			// The list name leads to hash/disks.xml and to the folder roms/disks.
			devtest::add_device<software_list_device>(config, owner, "softlist", SOFTWARE_LIST).set_list_name("disks");
		});
		m_options.select_system(&m_system->driver());
		m_options.assign_value("hashpath", m_folder.file("hash"), OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("rompath", m_folder.file("roms"), OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("cfg_directory", m_folder.file("cfg"), OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("diff_directory", m_folder.file("diff"), OPTION_PRIORITY_CMDLINE);
	}

	// Kept apart from the constructor so that a test can first write its disks, its list and its
	// ROM entries, which are looked up during the start.
	void start_machine()
	{
		m_config = std::make_unique<machine_config>(m_system->driver(), m_options);
		m_machine = vorn_test::machine_builder(*m_config).start();
		m_machine->soft_reset(0);
	}

	harddisk_image_device &drive() { return *m_machine->root_device().subdevice<harddisk_image_device>("hdd"); }

	// the byte the drive reads at the start of a sector
	int first_byte(u32 sector)
	{
		// The buffer is one sector of the disks from make_disk. A missing disk or a failed read
		// gives -1, which no byte value can equal.
		std::vector<u8> buffer(256);
		if (!drive().get_info() || !drive().get_info()->read(sector, buffer.data()))
			return -1;
		return buffer[0];
	}

	vorn_test::scratch_folder m_folder;
	// the system's own ROM entries for the next machine
	std::vector<compact_rom_entry> m_roms;
};

} // anonymous namespace


TEST_F(HardDiskFromRomLoader, SoftwarePartDiskComesFromItsDiskArea)
{
	// The disk is made first because its SHA-1 goes into the list; the loader compares the two,
	// and a match leaves the error and warning texts empty.
	std::string const sha1 = make_disk(m_folder.file("roms/disks/boot/boot.chd"));
	m_folder.write("hash/disks.xml", "<softwarelist name=\"disks\">\n"
			"  <software name=\"boot\"><description>Boot disk</description><year>1984</year><publisher>Maker</publisher>"
			"<part name=\"hdd\" interface=\"hdd_disk\"><diskarea name=\"harddriv\"><disk name=\"boot\" sha1=\"" + sha1 + "\"/></diskarea></part></software>\n"
			"</softwarelist>\n");
	start_machine();
	EXPECT_EQ(nullptr, drive().get_info());

	// Starts after the machine does, so only messages from load_software are checked.
	devtest::output_capture out;
	ASSERT_EQ(IMAGE_INIT_PASS, drive().load_software("boot"));
	EXPECT_EQ("", out.error());
	EXPECT_EQ("", out.warning());
	ASSERT_NE(nullptr, drive().get_info());
	EXPECT_EQ(2u, drive().get_info()->cylinders());
	EXPECT_EQ(8u, drive().get_info()->sectors());
	EXPECT_EQ(0x43, first_byte(3));
	EXPECT_EQ(0x4f, first_byte(15));
	// The drive uses the handle that the ROM loader opened, found under the drive's tag followed
	// by the disk area's name.
	EXPECT_EQ(m_machine->rom_load().disk_handle(":hdd:harddriv"), drive().get_chd_file());

	drive().unload();
	EXPECT_EQ(nullptr, drive().get_info());
	EXPECT_EQ(nullptr, drive().get_chd_file());
}

TEST_F(HardDiskFromRomLoader, SoftwarePartWithoutADiskArea)
{
	m_folder.write("hash/disks.xml", "<softwarelist name=\"disks\">\n"
			"  <software name=\"empty\"><description>No disk</description><year>1984</year><publisher>Maker</publisher>"
			"<part name=\"hdd\" interface=\"hdd_disk\"><dataarea name=\"other\" size=\"1\"/></part></software>\n"
			"</softwarelist>\n");
	start_machine();
	// The part fits the drive's interface but has only a data area, so there is no disk to open
	// and the drive stays empty.
	ASSERT_EQ(IMAGE_INIT_FAIL, drive().load_software("empty"));
	EXPECT_EQ(std::error_condition(std::errc::no_such_file_or_directory), drive().image_error_code());
	EXPECT_EQ(nullptr, drive().get_info());
	EXPECT_FALSE(drive().exists());
}

TEST_F(HardDiskFromRomLoader, BuiltInDiskOfTheSystem)
{
	// The ROM entries receive a pointer to this text, and the fixture's m_roms and machine outlive
	// the test body, so a local string would be gone too early. The value is assigned separately
	// because a static is initialised only once, even if the test is repeated.
	static std::string hash;
	hash = "S" + make_disk(m_folder.file("roms/hdlist/fixed.chd"));
	// The region carries the drive's tag, which is how the drive finds the disk. The leading "S"
	// in the hash text marks a SHA-1.
	m_roms = { romdef::region("hdd", 0, ROMREGION_DATATYPEDISK), romdef::disk_image("fixed", 0, hash.c_str(), ROM_READONLY), romdef::end() };
	start_machine();
	// nothing mounted, yet the drive reads the system's own disk
	EXPECT_FALSE(drive().exists());
	ASSERT_NE(nullptr, drive().get_info());
	EXPECT_EQ(0x45, first_byte(5));
}
