// NVRAM interface: a device whose contents survive between runs
// (battery-backed RAM, EEPROMs).  The running machine reads them from one
// file per device at start and writes them back at exit.
#pragma once

#include "device/device.h"

namespace util { class read_stream; class write_stream; }

class device_nvram_interface : public device_interface
{
public:
	// backup: whether the contents are kept in a file between runs; without
	// it the device always starts from its defaults and is never saved
	device_nvram_interface(machine_config const &mconfig, device_t &device, bool backup = true);
	virtual ~device_nvram_interface();

	bool nvram_backup_enabled() const { return m_kept_between_runs; }
	void set_nvram_backup(bool backup) { m_kept_between_runs = backup; }

	// the contents a device has when there is no file to read them from
	virtual void load_default_contents() = 0;
	// reads or writes the whole contents; false on failure
	virtual bool read_contents(util::read_stream &file) = 0;
	virtual bool write_contents(util::write_stream &file) = 0;
	// false when there is nothing worth writing at exit
	virtual bool has_contents_to_save() { return true; }

private:
	bool m_kept_between_runs;
};
