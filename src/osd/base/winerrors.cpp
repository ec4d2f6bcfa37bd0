// Windows error numbers as error conditions.

#include "winerrors.h"

std::error_condition win_error_condition(unsigned long error) noexcept
{
	switch (error)
	{
	case 0:
		return std::error_condition();
	case 1: // ERROR_INVALID_FUNCTION: a device that does not do what was asked
	case 120: // ERROR_CALL_NOT_IMPLEMENTED
		return std::errc::function_not_supported;
	case 2: // ERROR_FILE_NOT_FOUND
	case 3: // ERROR_PATH_NOT_FOUND
	case 123: // ERROR_INVALID_NAME
		return std::errc::no_such_file_or_directory;
	case 4: // ERROR_TOO_MANY_OPEN_FILES
		return std::errc::too_many_files_open;
	case 5: // ERROR_ACCESS_DENIED
	case 32: // ERROR_SHARING_VIOLATION
		return std::errc::permission_denied;
	case 6: // ERROR_INVALID_HANDLE
		return std::errc::bad_file_descriptor;
	case 12: // ERROR_INVALID_ACCESS
	case 131: // ERROR_NEGATIVE_SEEK
	case 160: // ERROR_BAD_ARGUMENTS
		return std::errc::invalid_argument;
	case 87: // ERROR_INVALID_PARAMETER
		return std::errc::invalid_argument;
	case 14: // ERROR_OUTOFMEMORY
		return std::errc::not_enough_memory;
	case 19: // ERROR_WRITE_PROTECT
		return std::errc::read_only_file_system;
	case 20: // ERROR_BAD_UNIT: a device that is not there
	case 21: // ERROR_NOT_READY
	case 55: // ERROR_DEV_NOT_EXIST
	case 433: // ERROR_NO_SUCH_DEVICE (Wine: /dev/tty in a process that has no terminal)
	case 1200: // ERROR_BAD_DEVICE
		return std::errc::no_such_device;
	case 29: // ERROR_WRITE_FAULT
	case 30: // ERROR_READ_FAULT
	case 31: // ERROR_GEN_FAILURE
	case 1117: // ERROR_IO_DEVICE
		return std::errc::io_error;
	case 39: // ERROR_HANDLE_DISK_FULL
	case 112: // ERROR_DISK_FULL
		return std::errc::no_space_on_device;
	case 50: // ERROR_NOT_SUPPORTED
		return std::errc::not_supported;
	case 148: // ERROR_PATH_BUSY
	case 170: // ERROR_BUSY
		return std::errc::device_or_resource_busy;
	case 80: // ERROR_FILE_EXISTS
	case 183: // ERROR_ALREADY_EXISTS
		return std::errc::file_exists;
	case 206: // ERROR_FILENAME_EXCED_RANGE
		return std::errc::filename_too_long;
	case 223: // ERROR_FILE_TOO_LARGE
		return std::errc::file_too_large;
	case 267: // ERROR_DIRECTORY: a folder of the path is a plain file
		return std::errc::not_a_directory;
	default:
		return std::error_condition(int(error), std::system_category());
	}
}

std::error_condition wsa_error_condition(int error) noexcept
{
	switch (error)
	{
	case 0: return std::error_condition();
	case 8: return std::errc::not_enough_memory;                  // WSA_NOT_ENOUGH_MEMORY
	case 87: return std::errc::invalid_argument;                  // WSA_INVALID_PARAMETER
	case 10004: return std::errc::interrupted;                    // WSAEINTR
	case 10009: return std::errc::bad_file_descriptor;            // WSAEBADF
	case 10013: return std::errc::permission_denied;              // WSAEACCES
	case 10014: return std::errc::bad_address;                    // WSAEFAULT
	case 10022: return std::errc::invalid_argument;               // WSAEINVAL
	case 10024: return std::errc::too_many_files_open;            // WSAEMFILE
	case 10035: return std::errc::operation_would_block;          // WSAEWOULDBLOCK
	case 10036: return std::errc::operation_in_progress;          // WSAEINPROGRESS
	case 10037: return std::errc::connection_already_in_progress; // WSAEALREADY
	case 10038: return std::errc::not_a_socket;                   // WSAENOTSOCK
	case 10039: return std::errc::destination_address_required;   // WSAEDESTADDRREQ
	case 10040: return std::errc::message_size;                   // WSAEMSGSIZE
	case 10041: return std::errc::wrong_protocol_type;            // WSAEPROTOTYPE
	case 10042: return std::errc::no_protocol_option;             // WSAENOPROTOOPT
	case 10043: return std::errc::protocol_not_supported;         // WSAEPROTONOSUPPORT
	case 10045: return std::errc::operation_not_supported;        // WSAEOPNOTSUPP
	case 10047: return std::errc::address_family_not_supported;   // WSAEAFNOSUPPORT
	case 10048: return std::errc::address_in_use;                 // WSAEADDRINUSE
	case 10049: return std::errc::address_not_available;          // WSAEADDRNOTAVAIL
	case 10050: return std::errc::network_down;                   // WSAENETDOWN
	case 10051: return std::errc::network_unreachable;            // WSAENETUNREACH
	case 10052: return std::errc::network_reset;                  // WSAENETRESET
	case 10053: return std::errc::connection_aborted;             // WSAECONNABORTED
	case 10054: return std::errc::connection_reset;               // WSAECONNRESET
	case 10055: return std::errc::no_buffer_space;                // WSAENOBUFS
	case 10056: return std::errc::already_connected;              // WSAEISCONN
	case 10057: return std::errc::not_connected;                  // WSAENOTCONN
	case 10060: return std::errc::timed_out;                      // WSAETIMEDOUT
	case 10061: return std::errc::connection_refused;             // WSAECONNREFUSED
	case 10065: return std::errc::host_unreachable;               // WSAEHOSTUNREACH
	case 10103: return std::errc::operation_canceled;             // WSAECANCELLED
	default: return std::errc::io_error;
	}
}

char const *win_condition_text(std::error_condition const &err) noexcept
{
	// a table rather than a switch: on a POSIX host some of these name the
	// same number (EOPNOTSUPP and ENOTSUP)
	static struct { std::errc condition; char const *text; } const texts[] =
	{
		{ std::errc::operation_would_block, "Resource temporarily unavailable" },
		{ std::errc::operation_in_progress, "Operation now in progress" },
		{ std::errc::connection_already_in_progress, "Operation already in progress" },
		{ std::errc::not_a_socket, "Socket operation on non-socket" },
		{ std::errc::destination_address_required, "Destination address required" },
		{ std::errc::message_size, "Message too long" },
		{ std::errc::wrong_protocol_type, "Protocol wrong type for socket" },
		{ std::errc::no_protocol_option, "Protocol not available" },
		{ std::errc::protocol_not_supported, "Protocol not supported" },
		{ std::errc::not_supported, "Operation not supported" },
		{ std::errc::operation_not_supported, "Operation not supported" },
		{ std::errc::address_family_not_supported, "Address family not supported by protocol" },
		{ std::errc::address_in_use, "Address already in use" },
		{ std::errc::address_not_available, "Cannot assign requested address" },
		{ std::errc::network_down, "Network is down" },
		{ std::errc::network_unreachable, "Network is unreachable" },
		{ std::errc::network_reset, "Network dropped connection on reset" },
		{ std::errc::connection_aborted, "Software caused connection abort" },
		{ std::errc::connection_reset, "Connection reset by peer" },
		{ std::errc::no_buffer_space, "No buffer space available" },
		{ std::errc::already_connected, "Transport endpoint is already connected" },
		{ std::errc::not_connected, "Transport endpoint is not connected" },
		{ std::errc::timed_out, "Connection timed out" },
		{ std::errc::connection_refused, "Connection refused" },
		{ std::errc::host_unreachable, "No route to host" },
		{ std::errc::operation_canceled, "Operation canceled" },
	};
	if (err.category() != std::generic_category())
		return nullptr;
	for (auto const &entry : texts)
	{
		if (err.value() == int(entry.condition))
			return entry.text;
	}
	return nullptr;
}

std::string win_system_text(int error, std::string message)
{
	// what the C++ library says when the system gave no text
	if (message.empty() || (message == "Unknown error code"))
		return "Windows error " + std::to_string(error);
	return message;
}
