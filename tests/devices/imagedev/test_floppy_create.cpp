// Creating a formatted disk: a file-system manager offers a formatted kind
// to the drive, builds its file system on a block device, and the drive
// loads the bytes through the kind's image format; saved, the disk is a
// NABU PC CP/M disk that cpmtools lists.

#include "devices/imagedev/floppy_test_system.h"

#include "fsblk.h"
#include "media_formats/cpmtools_folder.h"

#include "osd/output_capture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

DEFINE_DEVICE_TYPE(FLOPCREATE_ROOT, vorn_test::bare_root_device, "flopcreate_root", "Floppy Creation Test System")

namespace {

using namespace floppytest;

game_driver const s_driver{
	FLOPCREATE_ROOT, "0", "2026", "Tests", &devtest::test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "flopcreate" };

// an empty single-sided NABU CP/M file system with one directory entry,
// a label file of no records, written through the block device
class label_fs : public fs::filesystem_t
{
public:
	explicit label_fs(fs::fsblk_t &dev) : m_dev(dev) { }
	std::error_condition format(fs::meta_data const &meta) override
	{
		m_dev.assign_block_size(1024);
		m_dev.fill_all(0xe5);
		// the directory starts after the reserved track: block 5 of 1K
		fs::fsblk_t::block_t dir = m_dev.block_at(5);
		u8 *const entry = dir->data();
		std::memset(entry, 0, 32);
		auto const name = meta.find("name");
		std::string const label = (name != meta.end()) ? name->second : "LABEL   TXT";
		std::memcpy(entry + 1, label.data(), std::min<std::size_t>(label.size(), 11));
		return {};
	}

private:
	fs::fsblk_t &m_dev;
};

class test_manager : public fs::manager_t
{
public:
	char const *name() const override { return "nabutest"; }
	char const *description() const override { return "NABU test file system"; }
	void enumerate_floppy(floppy_enumerator &fe) const override
	{
		fe.add_with_filesystem(FLOPPY_NABUPC_CPM_FORMAT, 204'800, "nabu_ss", "NABU PC CP/M single-sided");
	}
	std::unique_ptr<fs::filesystem_t> mount(fs::fsblk_t &dev) const override
	{
		if (refuse)
			return nullptr;
		return std::make_unique<label_fs>(dev);
	}
	mutable bool refuse = false;
};
test_manager g_manager;

class FloppyCreate : public floppy_machine_test
{
protected:
	void build()
	{
		build_machine([] (machine_config &config, device_t &owner) {
			auto &con = devtest::add_device<floppy_connector>(config, owner, "0", FLOPPY_CONNECTOR, 0);
			con.add_card_option("525dd", FLOPPY_525_DD);
			con.set_default_option("525dd");
			con.set_formats([] (format_registration &fr) { fr.add(FLOPPY_NABUPC_CPM_FORMAT); fr.add(g_manager); });
		}, s_driver);
		start();
	}
	floppy_image_device &drive() { return dev("0:525dd"); }

	floppy_image_device::fs_choice const *choice(char const *name)
	{
		for (auto const &c : drive().get_fs_choices())
			if (!std::strcmp(c.name, name))
				return &c;
		return nullptr;
	}
};

TEST_F(FloppyCreate, FormattedKindFillsTheNewImageAndSavesAsACpmDisk)
{
	build();
	floppy_image_device::fs_choice const *c = choice("nabu_ss");
	ASSERT_NE(nullptr, c);
	EXPECT_EQ(&g_manager, c->manager);
	EXPECT_EQ(&FLOPPY_NABUPC_CPM_FORMAT, c->format);
	EXPECT_EQ(0u, c->key);
	ASSERT_NE(nullptr, choice("u525dsdd"));   // the blank kind stays offered

	std::string const path = m_folder.file("new.img");
	ASSERT_FALSE(drive().create(path));
	drive().format_with_filesystem(*c);
	floppy_image *image = drive().get_image();
	ASSERT_NE(nullptr, image);
	EXPECT_EQ(floppy_image::SSDD, image->variant());

	// the directory sector in the flux: track 1, side 0, sector 1
	auto const table = floppy_image_format_t::extract_sectors_mfm(floppy_image_format_t::bitstream_from_track(1, 0, 2000, *image));
	ASSERT_EQ(1024u, table[1].size());
	EXPECT_EQ(0, table[1][0]);
	EXPECT_EQ(0, std::memcmp(&table[1][1], "LABEL   TXT", 11));
	EXPECT_EQ(0xe5, table[1][32]);

	drive().unload();
	std::string const file = m_folder.read("new.img");
	ASSERT_EQ(204'800u, file.size());
	std::string expected(204'800, char(0xe5));
	std::memset(&expected[5120], 0, 32);
	std::memcpy(&expected[5121], "LABEL   TXT", 11);
	EXPECT_TRUE(file == expected);

	// cpmtools sees the label file
	vorn_test::cpmtools_folder tools;
	std::string const missing = tools.prepare("cpmls");
	ASSERT_TRUE(missing.empty()) << missing;
	tools.write("new.img", file);
	std::string listing;
	int status = -1;
	tools.listing("nabu-ss", "new.img", &listing, &status);
	EXPECT_EQ(0, status) << listing;
	EXPECT_EQ("0:\nlabel.txt\n", listing);
}

TEST_F(FloppyCreate, AManagerThatMountsNothingLeavesTheImageBlank)
{
	build();
	floppy_image_device::fs_choice const *c = choice("nabu_ss");
	ASSERT_NE(nullptr, c);
	ASSERT_FALSE(drive().create(m_folder.file("blank.img")));
	g_manager.refuse = true;
	devtest::output_capture out;
	drive().format_with_filesystem(*c);
	g_manager.refuse = false;
	EXPECT_NE(std::string::npos, out.error().find("unable to format")) << out.error();
	int tracks, heads;
	drive().get_image()->used_geometry(tracks, heads);
	EXPECT_EQ(0, tracks);
}

} // namespace
