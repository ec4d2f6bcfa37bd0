// The mix-in of every device that drives a screen (video chips, the vector
// device): finds the screen by an explicit tag, or takes the only screen of
// the system when none was configured, checks that choice during validity
// checking, and makes the device wait at start until its screen has
// started, unless the device is itself the screen's palette.
#pragma once

#include "device/device.h"

class screen_device;

class device_video_interface : public device_interface
{
public:
	static constexpr char const UNCONFIGURED_SCREEN_TAG[] = "!!UNCONFIGURED!!";

	device_video_interface(machine_config const &mconfig, device_t &device, bool screen_required = true);
	virtual ~device_video_interface();

	// configuration: the tag is relative to the device being configured;
	// a null tag means that no screen is wanted
	void bind_screen_tag(char const *tag);
	char const *screen_tag() const { return m_screen_tag; }
	bool screen_required() const { return m_screen_required; }

	// the bound screen, from start on (or earlier for explicit tags)
	screen_device *screen() const { return m_screen; }
	bool has_screen() const { return m_screen != nullptr; }

protected:
	void hook_config_complete() override;
	void hook_validity_check(validity_checker &valid) const override;
	void hook_before_start() override;

private:
	bool m_screen_required;
	device_t *m_screen_base;
	char const *m_screen_tag;
	screen_device *m_screen = nullptr;
};

// the device itself for an empty tag, else a child by its own name, else the
// general relative lookup
device_t *lookup_subdevice(device_t &base, char const *tag);
