// The flux image's geometry queries, format selection helpers and the
// extension-list operations.

#include "flopimg.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A new image knows its allocated size of 84 tracks by 2 heads, while the used geometry and the
// resolution stay 0 until some row receives cells.
TEST(FloppyImage, FreshImageHoldsNothing)
{
	floppy_image image(84, 2, floppy_image::FORM_35);
	int t, h;
	image.allocated_geometry(t, h);
	EXPECT_EQ(84, t);
	EXPECT_EQ(2, h);
	image.used_geometry(t, h);
	EXPECT_EQ(0, t);
	EXPECT_EQ(0, h);
	EXPECT_EQ(0, image.track_resolution());
	EXPECT_EQ(floppy_image::FORM_35, image.form_factor());
	EXPECT_EQ(floppy_image::VARIANT_UNKNOWN, image.variant());
}

TEST(FloppyImage, UsedGeometryAndResolutionFollowTheRowsThatHoldData)
{
	// Rows count quarter tracks: row / 4 is the track and row % 4 the offset from it. Row 4 * 39 +
	// 2 = 158 belongs to track 39, so 40 tracks are in use, and its half-track offset gives
	// resolution 1; the odd offsets 1 and 3 give 2. Data on head 1 alone still reports two heads.
	struct row_case { int row; int head; int tracks; int heads; int resolution; };
	row_case const cases[] = {
		{ 4 * 39, 0, 40, 1, 0 },
		{ 4 * 39 + 2, 0, 40, 1, 1 },
		{ 4 * 39 + 1, 1, 40, 2, 2 },
		{ 4 * 39 + 3, 0, 40, 1, 2 },
		{ 0, 1, 1, 2, 0 },
		// the rows after the last whole track are never looked at
		{ 4 * 80, 0, 0, 0, 0 },
		{ 4 * 79 + 1, 0, 0, 0, 0 },
		{ 4 * 79 + 3, 1, 0, 0, 0 },
	};
	for (row_case const &c : cases)
	{
		// Each case needs its own image, or rows filled by earlier cases would count towards the
		// result.
		floppy_image image(80, 2, floppy_image::FORM_525);
		image.row_cells(c.row, c.head).push_back(1000);
		int t, h;
		image.used_geometry(t, h);
		EXPECT_EQ(c.tracks, t) << "row " << c.row;
		EXPECT_EQ(c.heads, h) << "row " << c.row;
		EXPECT_EQ(c.resolution, image.track_resolution()) << "row " << c.row;
	}
}

TEST(FloppyImage, ZeroHeadsReportsNothing)
{
	floppy_image image(40, 0, 0);
	int t, h;
	image.used_geometry(t, h);
	EXPECT_EQ(0, t);
	EXPECT_EQ(0, h);
}

class named_format : public floppy_image_format_t
{
public:
	// Keeps the pointer and not a copy, so the text must outlive the object; the tests pass string
	// literals.
	explicit named_format(char const *ext) : m_ext(ext) { }
	int identify(util::random_read &, u32, std::vector<u32> const &) const override { return 0; }
	bool load(util::random_read &, u32, std::vector<u32> const &, floppy_image &) const override { return false; }
	char const *name() const noexcept override { return "t"; }
	char const *description() const noexcept override { return "t"; }
	char const *extensions() const noexcept override { return m_ext; }
	bool supports_save() const noexcept override { return false; }

private:
	char const *m_ext;
};

TEST(FloppyFormat, HasExtensionIsCaseSensitiveOnTheTextAfterTheLastDot)
{
	named_format const img("img");
	// The last entry holds a slash to show that the text after the last dot is compared whole,
	// without treating the slash as a path separator.
	named_format const several("dsk,img,d/disk");
	EXPECT_TRUE(img.has_extension("disk.img"));
	EXPECT_FALSE(img.has_extension("disk.IMG"));
	EXPECT_FALSE(img.has_extension("disk"));
	EXPECT_FALSE(img.has_extension("disk.im"));
	EXPECT_TRUE(several.has_extension("a.b.img"));
	EXPECT_TRUE(several.has_extension("archive.d/disk"));
	EXPECT_FALSE(several.has_extension("disk."));
	std::vector<u32> variants = { floppy_image::SSDD, floppy_image::DSDD };
	EXPECT_TRUE(floppy_image_format_t::variant_listed(variants, floppy_image::DSDD));
	EXPECT_FALSE(floppy_image_format_t::variant_listed(variants, floppy_image::DSHD));
	EXPECT_FALSE(floppy_image_format_t::variant_listed({}, floppy_image::DSHD));
}

TEST(ExtensionList, ContainsAndListed)
{
	// Case is ignored here, and a comma ends the wanted name, so "dsk,rest" looks for "dsk".
	// Entries must match in full: neither "ds" nor "dskx" does.
	EXPECT_TRUE(extension_list_contains("img,dsk", "DSK"));
	EXPECT_TRUE(extension_list_contains("img,,dsk", "dsk,rest"));
	EXPECT_FALSE(extension_list_contains("img,dsk", "ds"));
	EXPECT_FALSE(extension_list_contains("img,dsk", "dskx"));
	EXPECT_FALSE(extension_list_contains("", "img"));
	// This lookup skips a leading dot, but a comma does not end the name, so "img,dsk" matches no
	// entry.
	EXPECT_TRUE(extension_listed("vfi,img", ".IMG"));
	EXPECT_TRUE(extension_listed("vfi,img", "vfi"));
	EXPECT_FALSE(extension_listed("vfi,img", "img,dsk"));
}

TEST(ExtensionList, MergeAddsOnlyNewEntriesAndStopsAtCapacity)
{
	char buffer[256] = "";
	merge_extension_list(buffer, sizeof(buffer), "vfi");
	EXPECT_STREQ("vfi", buffer);
	merge_extension_list(buffer, sizeof(buffer), "dfi");
	EXPECT_STREQ("vfi,dfi", buffer);
	// Adds one entry: the empty one is skipped, VFI matches vfi regardless of case, and the second
	// img finds the first already merged.
	merge_extension_list(buffer, sizeof(buffer), "img,,VFI,img");
	EXPECT_STREQ("vfi,dfi,img", buffer);
	merge_extension_list(buffer, sizeof(buffer), "");
	merge_extension_list(buffer, sizeof(buffer), nullptr);
	EXPECT_STREQ("vfi,dfi,img", buffer);

	// Eight bytes leave room for seven characters and the terminator: "abcd", a comma and "ef", so
	// the last entry is cut in the middle.
	char small[8] = "";
	merge_extension_list(small, sizeof(small), "abcd,efgh");
	EXPECT_EQ(7u, std::strlen(small));
	EXPECT_STREQ("abcd,ef", small);
}

} // anonymous namespace
