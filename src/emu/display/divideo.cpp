// The video interface of devices that drive a screen.

#include "display/divideo.h"

#include "device/devenum.h"
#include "display/dipalette.h"
#include "emucore.h"
#include "osdprint.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "screen.h"

#include <cstring>

// Ties a device to the screen it draws on. A tag given during configuration is stored with the
// device it is relative to, tried once when configuration ends, and looked up again at start,
// where a failure is fatal. Without a tag, the first screen found from the root device is taken,
// and more than one is an error. The validity check follows the same rules but prints its findings
// and leaves m_screen alone.
device_t *lookup_subdevice(device_t &base, char const *tag)
{
	if (!tag || !*tag)
		return &base;
	if (device_t *const child = base.subdevices().find(tag))
		return child;
	return base.find_subdevice(tag);
}

namespace {

bool is_unconfigured(char const *tag)
{
	// The text is compared, not the pointer. A null tag gives false, which keeps "no screen
	// wanted" apart from "not configured".
	return tag && !std::strcmp(tag, device_video_interface::UNCONFIGURED_SCREEN_TAG);
}

} // anonymous namespace

device_video_interface::device_video_interface(machine_config const &mconfig, device_t &device, bool screen_required)
	: device_interface(device, "video")
	, m_screen_required(screen_required)
	, m_screen_base(&device)
	, m_screen_tag(UNCONFIGURED_SCREEN_TAG)
{
}

device_video_interface::~device_video_interface()
{
}

void device_video_interface::bind_screen_tag(char const *tag)
{
	// The base is fixed now, because the device being configured is a different one by the time
	// the tag is looked up. Only the pointer to the tag is kept, so the string must outlive this
	// device.
	device_t *const current = device().mconfig().current_device();
	m_screen_tag = tag;
	m_screen_base = current ? current : &device();
}

void device_video_interface::hook_config_complete()
{
	// explicit tags resolve at once, so the device's own configuration end
	// can use the screen
	if (m_screen_tag && !is_unconfigured(m_screen_tag))
		m_screen = static_cast<screen_device *>(lookup_subdevice(*m_screen_base, m_screen_tag));
}

void device_video_interface::hook_validity_check(validity_checker &valid) const
{
	// A required screen whose explicit tag is not found gets two messages, this lookup's and the
	// general one at the end.
	device_t *screen = nullptr;
	if (m_screen_tag && !is_unconfigured(m_screen_tag))
	{
		screen = lookup_subdevice(*m_screen_base, m_screen_tag);
		if (!screen)
			osd_print_error("Screen '%s' not found, explicitly set for device '%s'\n", m_screen_tag, device().tag());
	}
	else if (is_unconfigured(m_screen_tag))
	{
		device_t &root = device().mconfig().root_device();
		screen = device_type_enumerator<screen_device>::first(root);
		if (device_type_enumerator<screen_device>::count(root) > 1)
			osd_print_error("No screen specified for device '%s', but multiple screens found\n", device().tag());
	}

	if (!screen && m_screen_required)
		osd_print_error("Device '%s' requires a screen\n", device().tag());
}

void device_video_interface::hook_before_start()
{
	// The order of the cases matters: the unconfigured marker is itself a non-null tag and would
	// otherwise be looked up by name.
	if (is_unconfigured(m_screen_tag))
	{
		device_t &root = device().machine().root_device();
		m_screen = device_type_enumerator<screen_device>::first(root);
		if (device_type_enumerator<screen_device>::count(root) > 1)
			throw emu_fatalerror("No screen specified for device '%s', but multiple screens found", device().tag());
	}
	else if (m_screen_tag)
	{
		m_screen = static_cast<screen_device *>(lookup_subdevice(*m_screen_base, m_screen_tag));
		if (!m_screen)
			throw emu_fatalerror("Screen '%s' not found, explicitly set for device '%s'", m_screen_tag, device().tag());
	}
	else
		m_screen = nullptr;

	if (!m_screen)
	{
		if (m_screen_required)
			throw emu_fatalerror("Device '%s' requires a screen", device().tag());
		// A device that can do without a screen starts with m_screen null, so its code must test
		// has_screen().
		return;
	}

	// A device without a palette interface gives up this start attempt until the screen is
	// running. One with a palette goes on, but only if the screen has no palette or uses this very
	// one.
	if (!m_screen->started())
	{
		device_palette_interface *palintf = nullptr;
		if (!device().interface(palintf))
			throw device_missing_dependencies();

		// a device that is the screen's own palette starts first: the screen
		// waits for it instead
		device_palette_interface *const screen_palette = m_screen->palette();
		if (screen_palette && screen_palette != palintf)
			throw emu_fatalerror("Device '%s' cannot control screen '%s' with palette '%s'", device().tag(), m_screen_tag, screen_palette->device().tag());
	}
}
