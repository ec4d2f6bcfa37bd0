// Mountable image interface: the mix-in of every device that takes a medium
// (a host file, a file created on request, or a part of a software list).
//
// The names under which an image is known among the system's images,
// whether the user may load it, how many header bytes its hashing leaves
// out; mounting a host file (load, create, unload) with the file state the
// device reads while it is mounted; the device's load errors; and the list
// of formats it can create.
#pragma once

#include "device/device.h"
#include "corefile.h"

#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>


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


// a creatable format as the user interface lists it
struct image_device_format
{
	std::string name;
	std::string description;
	std::string extensions;
	std::string optspec;
};

class device_image_interface : public device_interface
{
public:
	device_image_interface(machine_config const &mconfig, device_t &device);
	virtual ~device_image_interface();

	// the type of medium ("floppydisk", "cassette") and its short form
	// ("flop", "cass"); instance names are made from them
	virtual char const *image_type_name() const noexcept = 0;
	virtual char const *brief_type_name() const noexcept = 0;

	// leading bytes of the file that are not part of its hashes
	virtual u32 header_bytes_excluded_from_hash() const noexcept { return 0; }

	// the software-list interface this image accepts, or none
	virtual char const *softlist_interface_name() const noexcept { return nullptr; }

	// names among the system's images, fixed when the configuration completes:
	// the plain names carry a number only when the system has more than one
	// image of this type; the canonical name is always numbered
	std::string const &instance_name() const { return m_instance_name; }
	std::string const &brief_instance_name() const { return m_brief_instance_name; }
	std::string const &canonical_instance_name() const { return m_canonical_instance_name; }

	// only user-loadable images are mounted from options
	bool user_loadable() const { return m_user_loadable; }
	void set_user_loadable(bool loadable) { m_user_loadable = loadable; }

	// the base name of the mounted image without extension; empty when nothing
	// is mounted
	std::string const &basename_noext() const { return m_basename_noext; }

	void hook_config_complete() override;

	// ---- mounting ----

	// Opens the host file (for reading and writing, or for reading when it
	// cannot be written) and hands it to the device's call_load; a failed
	// load leaves nothing mounted.  The result is the error the load reported.
	std::error_condition load(std::string_view path);

	// Creates (or truncates) the host file and hands it to call_create.
	std::error_condition create(std::string_view path, int format_index = -1, image_option_values const *options = nullptr);

	// Unmounts: call_unload, then the file is closed and the error cleared.
	void unload();

	// what the device does when a file has been opened or created, and before
	// it is closed; 0 success, 1 failure
	virtual int call_load() { return 0; }
	virtual int call_create(int format_index, image_option_values const *options) { return 0; }
	virtual void call_unload() { }

	// ---- the mounted file ----
	bool exists() const { return !m_image_name.empty(); }
	bool is_readonly() const { return m_readonly; }
	bool loaded_through_softlist() const { return false; }
	std::string const &filename() const { return m_image_name; }
	std::string const &basename() const { return m_basename; }
	util::core_file &image_core_file() const { return *m_file; }
	bool has_open_file() const { return bool(m_file); }

	// stops with a fatal error when no file is open
	void require_loaded_file() const;

	// the loaded file's extension equals this one, without regard to case
	bool has_file_type(std::string_view extension) const;

	// ---- errors ----
	void set_image_error(std::error_condition err, std::string message = std::string());
	std::error_condition image_error_code() const { return m_err; }
	std::string const &image_error_message() const { return m_err_message; }

	// ---- creatable formats ----
	void register_format(char const *name, char const *description, char const *extensions, char const *optspec);
	std::vector<image_device_format> const &formats() const { return m_formats; }

private:
	void clear_file_state();
	void set_names(std::string_view path);

	std::unique_ptr<util::core_file> m_file;
	std::string m_image_name;
	std::string m_basename;
	bool m_readonly = false;
	std::error_condition m_err;
	std::string m_err_message;
	std::vector<image_device_format> m_formats;

	std::string m_basename_noext;
	std::string m_instance_name;
	std::string m_brief_instance_name;
	std::string m_canonical_instance_name;
	bool m_user_loadable = true;
};


// Mounts on every user-loadable image the file its option names (a file
// that does not exist yet is created for a device that writes); the first
// failure ends the start with exit code 4 and a message naming the device
// and the file.  This least form stands where the image manager will.
void mount_images_from_options(running_machine &machine);
