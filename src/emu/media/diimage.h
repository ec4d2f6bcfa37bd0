// Mountable image interface: the mix-in of every device that takes a medium
// (a host file, a file created on request, or a part of a software list).
//
// This is the part the option set needs: the names under which an image is
// known among the system's images, whether the user may load it, and how
// many header bytes its hashing leaves out. Mounting, the file state and the
// formats come with the media layer.
#pragma once

#include "device/device.h"

#include <string>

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

private:
	std::string m_basename_noext;
	std::string m_instance_name;
	std::string m_brief_instance_name;
	std::string m_canonical_instance_name;
	bool m_user_loadable = true;
};
