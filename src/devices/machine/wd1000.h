// Western Digital WD1000 Winchester disk controller: the task-file
// interface of up to four hard disks.  Eight byte registers, a 512-byte
// sector buffer moved through the data register with a DRQ handshake, seek
// timing from a step rate, and an interrupt line.  Sectors go whole to and
// from each drive's hard-disk view.
//
// The drives are optional children "0" to "3".
#pragma once

#include "device/devcb.h"
#include "device/devfind.h"
#include "device/device.h"

#include "imagedev/harddriv.h"

class scheduler_timer;

DECLARE_DEVICE_TYPE(WD1000, wd1000_device)

class wd1000_device : public device_t
{
public:
	wd1000_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	~wd1000_device();

	auto intrq_wr_callback() { return m_intrq_cb.bind(); }
	auto drq_wr_callback() { return m_drq_cb.bind(); }

	// registers 0 to 7 (the offset is taken modulo 8):
	// read:  0 data, 1 error, 2 sector count, 3 sector number, 4 cylinder low
	//        (also clears INTRQ and DRQ), 5 cylinder high, 6 SDH, 7 status
	//        (also clears INTRQ)
	// write: 0 data, 1 write precompensation, 2 sector count, 3 sector
	//        number, 4 cylinder low, 5 cylinder high, 6 SDH, 7 command
	u8 read_register(offs_t offset);
	void write_register(offs_t offset, u8 data);

protected:
	void on_start() override;
	void on_reset() override;

private:
	static constexpr unsigned BUFFER_BYTES = 512;

	// timers
	void update_seek(s32 target);
	void delayed_drq(s32 param);

	// lines
	void set_intrq(int state);
	void lower_drq();

	// commands
	void begin_command();
	void seek_to(u16 target);
	void command_failed();
	u8 read_data();
	void write_data(u8 data);
	void write_buffer_to_disk();
	int drive_number() const { return (m_sdh >> 3) & 3; }
	harddisk_image_device *selected_drive() const;
	hard_disk_info *selected_view() const;
	bool drive_mounted(int drive) const;
	int sector_bytes() const;
	u32 sector_lba(hard_disk_info const &view) const;
	bool sector_transferable(hard_disk_info const &view, u32 lba) const;

	optional_device_array<harddisk_image_device, 4> m_drives;
	devcb_write_line m_intrq_cb;
	devcb_write_line m_drq_cb;
	scheduler_timer *m_seek_timer = nullptr;
	scheduler_timer *m_drq_timer = nullptr;

	// saved state, in this order
	u16 m_drive_cylinder[4] = { };
	u16 m_sector_base = 0;
	u8 m_buffer[BUFFER_BYTES] = { };
	u16 m_buffer_index = 0;
	u16 m_buffer_end = 0;
	int m_intrq = 0;
	int m_drq = 0;
	u8 m_stepping_rate = 0;
	u8 m_command = 0;
	u8 m_error = 0;
	u8 m_precomp = 0;
	u8 m_sector_count = 0;
	u8 m_sector_number = 0;
	u16 m_cylinder = 0;
	u8 m_sdh = 0;
	u8 m_status = 0;
};
