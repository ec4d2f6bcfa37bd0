// NABU network adapter serving segments from a ZIP image on the host (".npz"):
// segment n is the member "%06X.pak" (a packet file) or, failing that,
// "%06X.nabu" (a raw program image), six upper-case hexadecimal digits.
#pragma once

#include "bus/nabu/hcca_adapter.h"
#include "media/diimage.h"

namespace bus::nabu {

class network_adapter_local : public network_adapter_base, public device_image_interface
{
public:
	network_adapter_local(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	// image interface
	int call_load() override;
	int call_create(int format_index, image_option_values const *options) override;
	char const *image_type_name() const noexcept override { return "npz_file"; }
	char const *brief_type_name() const noexcept override { return "npz"; }
	char const *supported_extensions() const noexcept override { return "npz"; }
	bool is_readable() const noexcept override { return true; }
	bool is_writeable() const noexcept override { return false; }
	bool is_creatable() const noexcept override { return false; }

protected:
	void on_start() override { network_adapter_base::on_start(); }
	std::error_condition fetch_segment(u32 segment) override;
};

} // namespace bus::nabu

extern device_type_record const &NABU_NETWORK_ADAPTER_LOCAL;
