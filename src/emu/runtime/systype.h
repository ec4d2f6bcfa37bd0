// The root device type of a built-in system.
#pragma once

#include "device/device.h"

// Defines a system's root device type in the system's source file. The
// system list reaches it through the system's record (game_driver); it stays
// out of the device type registry, so that the listings, the XML information
// and the checks of device types meet each system once, as a system, and
// never as a device as well.
#define DEFINE_SYSTEM_TYPE(Type, Class, ShortName, FullName) \
	namespace { \
	constexpr auto Type##_source = emu::detail::device_source_path(__FILE__); \
	device_type_record const Type##_record{ \
			&emu::detail::create_device<Class>, typeid(Class), ShortName, FullName, Type##_source.data(), 0, 0, nullptr, nullptr }; \
	} \
	device_type_record const &Type = Type##_record;
