// Checks of the values a state load has put into a device's fields, for
// the device's load-check callback: the first field that cannot be used
// gives the message that refuses the state, before anything is applied.
//
//     return save_check(*this)
//             .flag("DRQ", m_drq)
//             .range("buffer position", m_buffer_index, 0, BUFFER_BYTES)
//             .message();
#pragma once

#include "device/device.h"
#include "strformat.h"

#include <cstring>
#include <string>
#include <type_traits>

class save_check
{
public:
	explicit save_check(device_t const &device) : m_device(device) { }

	// a flag restored as a raw byte: anything but 0 or 1 is refused (a
	// bool's byte is read as a byte, never as a bool)
	template <typename T>
	save_check &flag(char const *what, T const &value)
	{
		static_assert(std::is_integral_v<T>);
		if (m_message.empty())
		{
			long long raw;
			if constexpr (std::is_same_v<T, bool>)
			{
				u8 byte;
				std::memcpy(&byte, &value, 1);
				raw = byte;
			}
			else
			{
				raw = static_cast<long long>(value);
			}
			if (raw != 0 && raw != 1)
				m_message = util::string_format("%s '%s': %s %d is neither 0 nor 1", m_device.name(), m_device.tag(), what, raw);
		}
		return *this;
	}

	// a value that indexes, selects, shifts or counts: low to high inclusive
	template <typename T>
	save_check &range(char const *what, T const &value, long long low, long long high)
	{
		static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
		if (m_message.empty() && (static_cast<long long>(value) < low || static_cast<long long>(value) > high))
			m_message = util::string_format("%s '%s': %s %d is outside %d to %d", m_device.name(), m_device.tag(), what, static_cast<long long>(value), low, high);
		return *this;
	}

	// any other condition, with its own wording after the device's name
	save_check &require(bool good, std::string const &what)
	{
		if (m_message.empty() && !good)
			m_message = util::string_format("%s '%s': %s", m_device.name(), m_device.tag(), what);
		return *this;
	}

	// empty when every value can be used
	std::string const &message() const { return m_message; }

private:
	device_t const &m_device;
	std::string m_message;
};
