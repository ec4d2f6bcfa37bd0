// Mountable image interface: the mix-in of every device that takes a medium
// (a host file, a file created on request, or a part of a software list).
//
// The interface owns the mount state of its device: the open file, the names
// taken from the path, the read-only and created flags, the hashes of the
// contents, the last error, the formats the device offers and the image's
// names among the system's images.  It decides how a file is opened (an open
// plan of read/write, write-only and read-only attempts, or creation) from
// what the device declares, runs the device's own load, create and unload
// steps, and reports failures in one message form.  Before the machine has
// started its devices a load stops with the file open; the image manager
// finishes it once every device has started.
#pragma once

#include "device/device.h"
#include "corefile.h"
#include "hash.h"

#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

class emu_file;
class rom_entry;
class software_item;
class software_list_device;
class software_part_info;


// the error category of image errors
enum class image_error : int
{
	NONE = 0,
	INTERNAL,
	UNSUPPORTED,
	INVALIDIMAGE,
	ALREADYOPEN,
	UNSPECIFIED
};

std::error_category const &image_category() noexcept;
inline std::error_condition make_error_condition(image_error e) noexcept { return std::error_condition(int(e), image_category()); }
namespace std { template <> struct is_error_condition_enum<image_error> : public std::true_type { }; }

// the result of a load, create or software load: 0 pass, 1 fail
enum image_init_result : int
{
	IMAGE_INIT_PASS = 0,
	IMAGE_INIT_FAIL = 1
};


// the option values chosen for one creation, read by letter
class image_option_values
{
public:
	void set_int(char letter, int value) { m_values.emplace_back(letter, value); }
	int int_value(char letter) const
	{
		for (auto const &v : m_values)
			if (v.first == letter)
				return v.second;
		return -1;
	}

private:
	std::vector<std::pair<char, int>> m_values;
};


// one format a device can create or recognise
class image_device_format
{
public:
	// the extensions are one comma-separated text
	image_device_format(std::string_view name, std::string_view description, std::string_view extensions, std::string_view optspec);

	std::string const &name() const { return m_name; }
	std::string const &description() const { return m_description; }
	std::vector<std::string> const &extensions() const { return m_extensions; }
	std::string const &optspec() const { return m_optspec; }

private:
	std::string m_name;
	std::string m_description;
	std::vector<std::string> m_extensions;
	std::string m_optspec;
};


class device_image_interface;

// How an image mounts a part of a software list; each kind exists once.
class software_list_loader
{
public:
	virtual ~software_list_loader() = default;
	virtual bool load_part(device_image_interface &image, software_list_device &list, std::string_view item_name, rom_entry const *first) const = 0;
};

// loads nothing: the default of every image
class false_software_list_loader : public software_list_loader
{
public:
	bool load_part(device_image_interface &image, software_list_device &list, std::string_view item_name, rom_entry const *first) const override { return false; }
	static false_software_list_loader const &instance();
};

// opens the part's file along the ROM search paths and mounts it
class image_software_list_loader : public software_list_loader
{
public:
	bool load_part(device_image_interface &image, software_list_device &list, std::string_view item_name, rom_entry const *first) const override;
	static image_software_list_loader const &instance();
};


class device_image_interface : public device_interface
{
public:
	device_image_interface(machine_config const &mconfig, device_t &device);
	virtual ~device_image_interface();

	// ---- what the device declares ----
	virtual int call_load() { return 0; }
	virtual int call_create(int format_index, image_option_values const *options) { return 0; }
	virtual void call_unload() { }
	virtual std::string call_display() { return std::string(); }
	// leading bytes of the file that are not part of its hashes
	virtual u32 header_bytes_excluded_from_hash() const noexcept { return 0; }
	virtual bool core_manages_file() const noexcept { return true; }
	virtual bool skips_content_hash() const noexcept { return false; }
	// a device that says nothing is a read-only medium that mounts at once
	virtual bool is_readable() const noexcept { return true; }
	virtual bool is_writeable() const noexcept { return false; }
	virtual bool is_creatable() const noexcept { return false; }
	// mounting while the machine runs needs a hard reset
	virtual bool is_reset_on_load() const noexcept { return false; }
	// an image named by an option that cannot be loaded is created instead
	virtual bool creates_when_load_fails() const noexcept { return false; }
	// the software-list interface this image accepts, or none
	virtual char const *softlist_interface_name() const noexcept { return nullptr; }
	virtual char const *supported_extensions() const noexcept { return ""; }
	// the type of medium ("floppydisk", "cassette") and its short form
	// ("flop", "cass"); instance names are made from them
	virtual char const *image_type_name() const noexcept = 0;
	virtual char const *brief_type_name() const noexcept = 0;
	virtual software_list_loader const &software_loader() const { return false_software_list_loader::instance(); }
	virtual bool softlist_extension_is_filetype() const noexcept { return false; }

	void hook_config_complete() override;

	// ---- names among the system's images, fixed when the configuration
	// completes: the plain names carry a number only when the system has
	// more than one image of this type; the numbered name always does ----
	std::string const &instance_name() const { return m_instance_name; }
	std::string const &brief_instance_name() const { return m_brief_instance_name; }
	std::string const &canonical_instance_name() const { return m_canonical_instance_name; }

	// only user-loadable images are mounted from options
	bool user_loadable() const { return m_user_loadable; }
	void set_user_loadable(bool loadable) { m_user_loadable = loadable; }
	bool must_be_loaded() const { return m_must_be_loaded; }
	void set_must_be_loaded(bool must) { m_must_be_loaded = must; }

	// ---- mounting ----
	image_init_result load(std::string_view path);
	image_init_result load_software(std::string_view software_name);
	// creates a new image in the first format, without options
	image_init_result create(std::string_view path);
	// creates in a given format (its position in the format list, or 0)
	image_init_result create_in_format(std::string_view path, image_device_format const *format, image_option_values const *options);
	image_init_result create(std::string_view path, int format_index, image_option_values const *options);
	image_init_result load_or_create(std::string_view path, bool create, int format_index, image_option_values const *options);
	// the device's own step for a file opened before the devices started;
	// 0 success
	int complete_load();
	void unload();
	// reopens the path for reading, writing and creation
	std::error_condition reopen_read_write(std::string_view path);

	// the order of open attempts for a load or a creation
	std::vector<u32> open_plan(bool create) const;

	// ---- the mounted image ----
	bool exists() const { return m_file || m_software_part; }
	bool is_loading() const { return m_is_loading; }
	bool is_readonly() const { return m_readonly; }
	// a medium that turns out not to be writable is kept read-only
	void make_readonly() noexcept { m_readonly = true; }
	bool is_created() const { return m_created; }
	std::string const &filename() const { return m_image_name; }
	std::string const &basename() const { return m_basename; }
	std::string const &basename_noext() const { return m_basename_noext; }
	std::string const &filetype() const { return m_filetype; }
	std::string const &working_directory() const { return m_working_directory; }
	void set_working_directory(std::string_view directory) { m_working_directory.assign(directory); }
	std::string const &full_software_name() const { return m_full_software_name; }
	std::string const &software_list_name() const { return m_software_list_name; }
	bool loaded_through_softlist() const { return m_software_part != nullptr; }
	software_part_info const *part_entry() const { return m_software_part; }
	software_item const *loaded_software_item() const;
	char const *software_feature(std::string_view name) const;
	util::core_file &image_core_file() const { return *m_file; }
	bool has_open_file() const { return bool(m_file); }
	emu_file *search_path_file() const { return m_search_file.get(); }

	// the file type, lower-cased, equals the candidate
	bool has_file_type(std::string_view extension) const;
	// stops with a fatal error when no file is open
	void require_loaded_file() const;

	// ---- hashes ----
	// CRC-32 of the contents; 0 when none is known (always for an image
	// opened for writing)
	u32 crc();
	rom_hash_set const &hashes() const { return m_hash; }
	// CRC-32 and SHA-1 of another file, skipping the header bytes
	rom_hash_set hash_of_file(util::random_read &file) const;

	// ---- errors ----
	void set_image_error(std::error_condition err, char const *message = nullptr);
	void set_image_error(std::error_condition err, std::string const &message) { set_image_error(err, message.c_str()); }
	std::error_condition image_error_code() const { return m_err; }
	std::string const &image_error_message() const { return m_err_message; }
	// the message, or the category's text of the code when there is none
	std::string_view error_text();

	// ---- formats ----
	void register_format(char const *name, char const *description, char const *extensions, char const *optspec);
	std::vector<std::unique_ptr<image_device_format>> const &formats() const { return m_formats; }

	// ---- software parts (used by the software-list loaders) ----
	software_part_info const *find_software_item(std::string_view identifier, bool restrict_to_interface, software_list_device **list = nullptr) const;
	bool load_software_files(software_list_device &list, std::string_view item_name, rom_entry const *first);
	int verify_length_and_hash(emu_file *file, std::string_view name, u64 expected_length, rom_hash_set const &expected);

	bool option_pending_reset() const { return m_option_pending_reset; }

protected:
	// the image path and the names taken from it
	void set_image_filename(std::string_view path);
	void clear();
	void clear_error();

private:
	std::error_condition open_image_file(std::string_view path, u32 flags);
	bool ensure_hashes();
	bool past_initialisation() const;
	bool load_software_part(std::string_view identifier);
	void report_error(bool create, std::string_view path);

	std::error_condition m_err;
	std::string m_err_message;
	util::core_file::ptr m_file;
	std::unique_ptr<emu_file> m_search_file;
	std::string m_image_name;
	std::string m_basename;
	std::string m_basename_noext;
	std::string m_filetype;
	std::string m_full_software_name;
	software_part_info const *m_software_part = nullptr;
	std::string m_software_list_name;
	std::vector<std::unique_ptr<image_device_format>> m_formats;
	std::string m_working_directory;
	bool m_readonly = false;
	bool m_created = false;
	int m_create_format = 0;
	image_option_values const *m_create_args = nullptr;
	rom_hash_set m_hash;
	std::string m_instance_name;
	std::string m_brief_instance_name;
	std::string m_canonical_instance_name;
	bool m_user_loadable = true;
	bool m_must_be_loaded = false;
	bool m_is_loading = false;
	bool m_option_pending_reset = false;
};
