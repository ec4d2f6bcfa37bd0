// The blank floppy kinds.

#include "fsmgr.h"

namespace fs {

// Offers blank disk kinds to a drive's enumerator and later stamps the chosen kind on an image.
// The key passed along with each offer is the link between the two steps: it comes back to
// format_image, which looks up the form factor and variant in the same table that supplied the
// name and description. No state is kept between the steps, so the enum in the header and the
// table must stay in the same order.
const unformatted_image UNFORMATTED_IMAGE;

namespace {

struct blank_kind
{
	char const *name;
	char const *description;
	u32 form_factor;
	u32 variant;
};

// indexed by key - 1
constexpr blank_kind BLANK_KINDS[16] = {
	{ "u8sssd", "Unformatted 8\" single-sided single-density", floppy_image::FORM_8, floppy_image::SSSD },
	{ "u8dssd", "Unformatted 8\" double-sided single-density", floppy_image::FORM_8, floppy_image::DSSD },
	{ "u8dsdd", "Unformatted 8\" double-sided double-density", floppy_image::FORM_8, floppy_image::DSDD },
	{ "u525sssd", "Unformatted 5\"25 single-sided single-density", floppy_image::FORM_525, floppy_image::SSSD },
	{ "u525ssdd", "Unformatted 5\"25 single-sided double-density", floppy_image::FORM_525, floppy_image::SSDD },
	{ "u525ssqd", "Unformatted 5\"25 single-sided quad-density", floppy_image::FORM_525, floppy_image::SSQD },
	{ "u525dssd", "Unformatted 5\"25 double-sided single-density", floppy_image::FORM_525, floppy_image::DSSD },
	{ "u525dsdd", "Unformatted 5\"25 double-sided double-density", floppy_image::FORM_525, floppy_image::DSDD },
	{ "u525dsqd", "Unformatted 5\"25 double-sided quad-density", floppy_image::FORM_525, floppy_image::DSQD },
	{ "u525dshd", "Unformatted 5\"25 double-sided high-density", floppy_image::FORM_525, floppy_image::DSHD },
	{ "u35ssdd", "Unformatted 3\"5 single-sided double-density", floppy_image::FORM_35, floppy_image::SSDD },
	{ "u35dsdd", "Unformatted 3\"5 double-sided double-density", floppy_image::FORM_35, floppy_image::DSDD },
	{ "u35dshd", "Unformatted 3\"5 double-sided high-density", floppy_image::FORM_35, floppy_image::DSHD },
	{ "u35dsed", "Unformatted 3\"5 double-sided extra-density", floppy_image::FORM_35, floppy_image::DSED },
	{ "u3dsdd", "Unformatted 3\" double-sided double-density", floppy_image::FORM_3, floppy_image::DSDD },
	{ "u3ssdd", "Unformatted 3\" single-sided double-density", floppy_image::FORM_3, floppy_image::SSDD },
};

} // anonymous namespace

// Picks one key per matching form factor first, then makes the offers in a fixed order, largest
// form first.
void unformatted_image::enumerate_floppy(floppy_enumerator &fe) const
{
	u32 const f = fe.form_factor();
	std::vector<u32> const &v = fe.variants();
	auto has = [&v] (u32 code) { return floppy_image_format_t::variant_listed(v, code); };

	// Keys start at 1, so a form left at 0 matches nothing in its loop below.
	u32 k8 = 0, k525 = 0, k35 = 0, k3 = 0;
	// The first listed variant in the chain wins: a drive listing both DSSD and DSDD gets just
	// FSI_8_DSDD. The last kind is the fallback even when the list lacks it.
	if (f == floppy_image::FORM_8)
		k8 = has(floppy_image::DSDD) ? FSI_8_DSDD : has(floppy_image::DSSD) ? FSI_8_DSSD : FSI_8_SSSD;
	if (f == floppy_image::FORM_525)
		k525 = has(floppy_image::DSHD) ? FSI_525_DSHD : has(floppy_image::DSQD) ? FSI_525_DSQD : has(floppy_image::DSDD) ? FSI_525_DSDD
				: has(floppy_image::SSQD) ? FSI_525_SSQD : has(floppy_image::SSDD) ? FSI_525_SSDD : FSI_525_SSSD;
	if (f == floppy_image::FORM_35)
		k35 = has(floppy_image::DSDD) ? FSI_35_DSDD : FSI_35_SSDD;
	if (f == floppy_image::FORM_3)
		k3 = has(floppy_image::DSDD) ? FSI_3_DSDD : FSI_3_SSDD;

	// With no known form factor the four keys stay 0 and this flag alone lets all 16 kinds
	// through.
	bool const any = f == floppy_image::FORM_UNKNOWN;
	// The strings are literals, so the pointers handed over stay valid for the whole run.
	auto offer = [&fe] (u32 key) { fe.add_unformatted(BLANK_KINDS[key - 1].name, key, BLANK_KINDS[key - 1].description); };
	for (u32 key : { FSI_8_DSDD, FSI_8_DSSD, FSI_8_SSSD })
		if (any || k8 == key)
			offer(key);
	for (u32 key : { FSI_525_DSHD, FSI_525_DSQD, FSI_525_DSDD })
		if (any || k525 == key)
			offer(key);
	if (any)
		offer(FSI_525_DSSD);
	for (u32 key : { FSI_525_SSQD, FSI_525_SSDD, FSI_525_SSSD })
		if (any || k525 == key)
			offer(key);
	if (any || has(floppy_image::DSED))
		offer(FSI_35_DSED);
	if (any || has(floppy_image::DSHD))
		offer(FSI_35_DSHD);
	for (u32 key : { FSI_35_DSDD, FSI_35_SSDD })
		if (any || k35 == key)
			offer(key);
	for (u32 key : { FSI_3_DSDD, FSI_3_SSDD })
		if (any || k3 == key)
			offer(key);
}

void unformatted_image::format_image(u32 key, floppy_image &image)
{
	// Key 0 (FSI_NONE) must stop here, since key - 1 would wrap and index far outside the table.
	if (key < 1 || key > 16)
		return;
	// A form factor already set is kept, while the variant below is replaced regardless. For
	// example, key 12 reads entry 11 and sets DSDD, adding FORM_35 just on an image without a
	// form.
	if (!image.form_factor())
		image.set_form_factor(BLANK_KINDS[key - 1].form_factor);
	image.set_variant(BLANK_KINDS[key - 1].variant);
}

} // namespace fs
