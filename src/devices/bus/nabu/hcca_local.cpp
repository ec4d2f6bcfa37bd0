// NABU network adapter with a local ZIP image.  The archive is opened anew
// for each segment that is not still in the buffer, through a proxy of the
// mounted file so that the archive reader never owns it; a packet file
// wins over a raw image of the same number.

#include "bus/nabu/hcca_local.h"

#include "strformat.h"
#include "unzip.h"

#include <cerrno>

DEFINE_DEVICE_TYPE(NABU_NETWORK_ADAPTER_LOCAL, bus::nabu::network_adapter_local, "nabu_net_local_adapter", "NABU Network Adapter - Local")

namespace bus::nabu {

network_adapter_local::network_adapter_local(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: network_adapter_base(mconfig, NABU_NETWORK_ADAPTER_LOCAL, tag, owner, clock)
	, device_image_interface(mconfig, *this)
{
}

int network_adapter_local::call_load()
{
	if (has_file_type("npz"))
		return 0;
	set_image_error(image_error::INVALIDIMAGE);
	return 1;
}

int network_adapter_local::call_create(int format_index, image_option_values const *options)
{
	// an image is made on the host, not here: a mistyped name is an error
	set_image_error(image_error::UNSUPPORTED, "no such image file");
	return 1;
}

std::error_condition network_adapter_local::fetch_segment(u32 segment)
{
	segment &= 0xffffff;
	if ((m_segment_length && segment == m_segment) || segment == TIME_SEGMENT)
		return std::error_condition();
	m_segment_length = 0;

	m_fetch_source.clear();
	if (!has_open_file())
		return std::make_error_condition(std::errc::no_such_device);

	// a failure names the archive, and the member once one is found
	m_fetch_source = filename();
	util::core_file::ptr proxy;
	std::error_condition err = util::core_file::open_forwarding(image_core_file(), proxy);
	if (err)
		return err;
	util::archive_file::ptr archive;
	err = util::open_zip_stream(std::move(proxy), archive);
	if (err)
		return err;

	m_segment_type = 0;
	if (archive->find_by_name(util::string_format("%06X.pak", segment), false) < 0)
	{
		m_segment_type = 1;
		if (archive->find_by_name(util::string_format("%06X.nabu", segment), false) < 0)
			return std::make_error_condition(std::errc::no_such_file_or_directory);
	}
	m_fetch_source = archive->entry_name() + " in " + filename();
	std::uint64_t const length = archive->entry_length();
	if (length > SEGMENT_SIZE)
		return std::make_error_condition(std::errc::file_too_large);
	err = archive->extract_entry(m_segment_data.get(), std::size_t(length));
	if (!err)
		m_segment_length = u32(length);
	return err;
}

} // namespace bus::nabu
