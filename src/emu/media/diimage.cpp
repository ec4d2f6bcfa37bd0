// Mountable image interface: instance names.

#include "media/diimage.h"

#include "runtime/mconfig.h"
#include "strformat.h"

#include <cstring>

namespace {

// Counts, in device-tree order, the images whose type name or brief type
// name equals the given ones; index receives the count reached just before
// the image itself is met.
void count_images(device_t &device, int depth, device_image_interface const &self, char const *type, char const *brief, int &count, int &index)
{
	device_image_interface *image;
	if (device.interface(image))
	{
		if (image == &self)
			index = count;
		if (!std::strcmp(image->image_type_name(), type) || !std::strcmp(image->brief_type_name(), brief))
			++count;
	}
	if (depth < 255)
		for (device_t *child = device.first_child(); child; child = child->next())
			count_images(*child, depth + 1, self, type, brief, count, index);
}

} // anonymous namespace


device_image_interface::device_image_interface(machine_config const &mconfig, device_t &device)
	: device_interface(device, "image")
{
}

device_image_interface::~device_image_interface()
{
}

void device_image_interface::hook_config_complete()
{
	char const *const type = image_type_name();
	char const *const brief = brief_type_name();

	int count = 0;
	int index = 0;
	count_images(device().mconfig().root_device(), 0, *this, type, brief, count, index);

	m_canonical_instance_name = util::string_format("%s%d", type, index + 1);
	if (count > 1)
	{
		m_instance_name = m_canonical_instance_name;
		m_brief_instance_name = util::string_format("%s%d", brief, index + 1);
	}
	else
	{
		m_instance_name = type;
		m_brief_instance_name = brief;
	}
}
