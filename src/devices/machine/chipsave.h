// Registering a support chip's members for save states under their own
// names: scalars, fixed arrays and times.
#pragma once

#include "device/device.h"
#include "runtime/machine.h"
#include "runtime/save.h"

#include <cstddef>
#include <type_traits>

namespace chipsave {

template <typename T>
inline void item(device_t &device, char const *name, T &value)
{
	// Enums and structs stop the build here, and the 8-byte limit keeps the u8 cast of the size
	// from truncating.
	static_assert(std::is_arithmetic_v<T> && (sizeof(T) <= 8));
	device.machine().save().register_item(&device, device.name(), device.tag(), 0, name, &value, u8(sizeof(T)), 1, 1, u32(sizeof(T)));
}

template <typename T, std::size_t N>
inline void item(device_t &device, char const *name, T (&values)[N])
{
	// T is the element type, so a two-dimensional array or an array of attotime is refused.
	static_assert(std::is_arithmetic_v<T> && (sizeof(T) <= 8));
	// A u16[4] registers as element size 2, count 4, one block, 8 bytes in all.
	device.machine().save().register_item(&device, device.name(), device.tag(), 0, name, values, u8(sizeof(T)), u32(N), 1, u32(sizeof(T) * N));
}

// For an attotime this non-template overload wins over the scalar template, whose assertion would
// refuse the class.
inline void item(device_t &device, char const *name, attotime &value)
{
	device.machine().save().register_attotime_item(&device, device.name(), device.tag(), 0, value, name);
}

// For bytes reached through a pointer, where no array bound can be deduced: the caller must give a
// length that base really covers.
inline void block(device_t &device, char const *name, u8 *base, u32 length)
{
	device.machine().save().register_item(&device, device.name(), device.tag(), 0, name, base, 1, length, 1, length);
}

} // namespace chipsave
