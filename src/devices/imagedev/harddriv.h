// Hard-disk image device: a mountable hard disk whose sectors a disk
// controller reads and writes through a hard-disk view.  It takes CHD files
// and raw sector dumps (with 2MG and HDI headers recognised), protects a
// read-only CHD with a difference file in the "diff_directory" path, and
// creates new, empty CHDs of a chosen geometry.
#pragma once

#include "device/device.h"
#include "media/diimage.h"

#include "delegate.h"
#include "optguide.h"

#include <memory>
#include <string_view>
#include <system_error>

class chd_file;
class hard_disk_info;

DECLARE_DEVICE_TYPE(HARDDISK, harddisk_image_device)


// C cylinders, H heads, S sectors, L sector bytes, K hunk bytes
extern image_option_guide const hard_disk_option_guide;


class harddisk_image_base_device : public device_t, public device_image_interface
{
public:
	char const *image_type_name() const noexcept override { return "harddisk"; }
	char const *brief_type_name() const noexcept override { return "hard"; }

	// what the image offers to the image layer and the user interface
	char const *supported_extensions() const noexcept override { return "chd,hd,hdv,2mg,hdi"; }
	bool is_readable() const noexcept override { return true; }
	bool is_writeable() const noexcept override { return true; }
	bool is_creatable() const noexcept override { return false; }
	bool is_reset_on_load() const noexcept override { return false; }
	bool core_manages_file() const noexcept override { return true; }
	bool skips_content_hash() const noexcept override { return true; }
	// a disk from a software list is a set of ROM regions
	software_list_loader const &software_loader() const override;

protected:
	harddisk_image_base_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock);
};


class harddisk_image_device : public harddisk_image_base_device
{
public:
	// the load callback's result replaces the image's own (0 pass, 1 fail)
	using load_delegate = delegate<int (harddisk_image_device &)>;
	using unload_delegate = delegate<void (harddisk_image_device &)>;

	harddisk_image_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);
	~harddisk_image_device();

	template <typename F> harddisk_image_device &set_device_load(F &&callback) { m_device_image_load = load_delegate(std::forward<F>(callback), "harddisk_image_device::load"); return *this; }
	template <typename F> harddisk_image_device &set_device_unload(F &&callback) { m_device_image_unload = unload_delegate(std::forward<F>(callback), "harddisk_image_device::unload"); return *this; }
	harddisk_image_device &set_interface(char const *interface) { m_interface = interface; return *this; }

	char const *softlist_interface_name() const noexcept override { return m_interface; }
	image_option_guide const &creation_option_guide() const noexcept { return hard_disk_option_guide; }

	int call_load() override;
	int call_create(int format_index, image_option_values const *options) override;
	void call_unload() override;

	// the view a controller transfers sectors through; none while nothing
	// usable is mounted
	hard_disk_info *get_info() const noexcept { return m_hard_disk_handle.get(); }
	// the CHD in use: the base, its difference file, or none for raw images
	chd_file *get_chd_file() const noexcept { return m_chd; }

protected:
	void on_config_complete() override;
	void on_start() override;
	void on_stop() override;

private:
	int load_image_file();
	// the view over the CHD in use; closes the image's own CHDs when there
	// is none
	int open_view();
	std::error_condition open_difference_file(std::string_view basename, chd_file &source, chd_file &diffchd);
	void close_chds();

	chd_file *m_chd = nullptr;
	std::unique_ptr<chd_file> m_origchd;
	std::unique_ptr<chd_file> m_diffchd;
	std::unique_ptr<hard_disk_info> m_hard_disk_handle;
	load_delegate m_device_image_load;
	unload_delegate m_device_image_unload;
	char const *m_interface = nullptr;
};
