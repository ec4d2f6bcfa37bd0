// File-system managers: what a newly created floppy may hold.  The one
// manager here offers blank (unformatted) disks of the densities a drive
// accepts and marks a new image with the chosen kind.
#pragma once

#include "flopimg.h"
#include "fsblk.h"

#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace fs {

// the settings a file system is formatted with, by name (a volume label,
// for example); the menus pass none
using meta_data = std::map<std::string, std::string>;

// a file system mounted on a block device
class filesystem_t
{
public:
	virtual ~filesystem_t() = default;
	// writes an empty file system over the whole device
	virtual std::error_condition format(meta_data const &meta) = 0;
};

class manager_t
{
public:
	// the drive-side collector of creation choices
	class floppy_enumerator
	{
	public:
		floppy_enumerator(u32 form_factor, std::vector<u32> const &variants) : m_form_factor(form_factor), m_variants(&variants) { }
		virtual ~floppy_enumerator() = default;

		virtual void add_unformatted(char const *name, u32 key, char const *description) = 0;
		virtual void add_with_filesystem(floppy_image_format_t const &format, u32 image_size, char const *name, char const *description) = 0;

		u32 form_factor() const { return m_form_factor; }
		std::vector<u32> const &variants() const { return *m_variants; }

	protected:
		u32 m_form_factor;
		std::vector<u32> const *m_variants;
	};

	virtual ~manager_t() = default;
	virtual char const *name() const = 0;
	virtual char const *description() const = 0;
	virtual void enumerate_floppy(floppy_enumerator &fe) const = 0;
	// a file system over the device; none from a manager without one
	virtual std::unique_ptr<filesystem_t> mount(fsblk_t &blockdev) const { return nullptr; }
};

class unformatted_image : public manager_t
{
public:
	enum : u32 {
		FSI_NONE = 0,
		FSI_8_SSSD, FSI_8_DSSD, FSI_8_DSDD,
		FSI_525_SSSD, FSI_525_SSDD, FSI_525_SSQD, FSI_525_DSSD, FSI_525_DSDD, FSI_525_DSQD, FSI_525_DSHD,
		FSI_35_SSDD, FSI_35_DSDD, FSI_35_DSHD, FSI_35_DSED,
		FSI_3_DSDD, FSI_3_SSDD
	};

	char const *name() const override { return "unformatted"; }
	char const *description() const override { return "Unformatted floppy image"; }
	void enumerate_floppy(floppy_enumerator &fe) const override;

	// marks a new image with the kind's variant, and its form factor while
	// that is still unknown; other keys change nothing
	static void format_image(u32 key, floppy_image &image);
};

extern const unformatted_image UNFORMATTED_IMAGE;

} // namespace fs
