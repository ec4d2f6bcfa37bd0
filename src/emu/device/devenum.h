// Walks over the devices of one exact type in a device tree: depth first, a
// device before its children, children in order, at most a given depth
// below the root.  Devices of classes derived from the type do not count.
#pragma once

#include "device/device.h"

template <class DeviceClass>
class device_type_enumerator
{
public:
	// the first device of the type, or none
	static DeviceClass *first(device_t &root, int maxdepth = 255)
	{
		return by_index(root, maxdepth, 0);
	}

	static int count(device_t &root, int maxdepth = 255)
	{
		int result = 0;
		walk(root, maxdepth, 0, [&result] (DeviceClass &) { ++result; return false; });
		return result;
	}

	// the n-th (from 0), or none when there are fewer
	static DeviceClass *by_index(device_t &root, int maxdepth, int index)
	{
		DeviceClass *found = nullptr;
		walk(root, maxdepth, 0, [&found, &index] (DeviceClass &device)
		{
			if (index-- == 0)
			{
				found = &device;
				return true;
			}
			return false;
		});
		return found;
	}

	// calls the visitor on each in order
	template <typename Visitor>
	static void for_each(device_t &root, Visitor &&visitor, int maxdepth = 255)
	{
		walk(root, maxdepth, 0, [&visitor] (DeviceClass &device) { visitor(device); return false; });
	}

private:
	// the visitor returns true to stop the walk
	template <typename Visitor>
	static bool walk(device_t &device, int maxdepth, int depth, Visitor &&visitor)
	{
		if (device.type().template is_class<DeviceClass>() && visitor(static_cast<DeviceClass &>(device)))
			return true;
		if (depth < maxdepth)
			for (device_t *child = device.first_child(); child; child = child->next())
				if (walk(*child, maxdepth, depth + 1, visitor))
					return true;
		return false;
	}
};
