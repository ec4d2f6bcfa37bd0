// Western Digital WD1000 Winchester disk controller.

#include "machine/wd1000.h"

#include "runtime/machine.h"
#include "runtime/save.h"
#include "runtime/savecheck.h"
#include "runtime/schedule.h"

#include "harddisk.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Turns accesses to eight registers into sector transfers between a hard-disk view and m_buffer. A
// seek, restore or read sets BSY and arms the seek timer at once; when it expires, update_seek
// finishes the command by the high nibble of m_command. A read fills the buffer after the seek and
// the host then empties it, whereas a write or format lets the host fill the buffer first and its
// last byte starts the seek. m_buffer_index and m_buffer_end bound the transfer in both
// directions, and DRQ drops at each data access and rises again 1 us later while bytes remain.
DEFINE_DEVICE_TYPE(WD1000, wd1000_device, "wd1000", "Western Digital WD1000 Winchester Disk Controller")

namespace {

// status register
constexpr u8 S_BSY = 0x80;   // busy
constexpr u8 S_RDY = 0x40;   // the selected drive has an image
constexpr u8 S_SC = 0x10;    // seek complete
constexpr u8 S_DRQ = 0x08;   // data request
constexpr u8 S_ERR = 0x01;   // the error register holds an error

// error register
constexpr u8 ERR_AC = 0x04;  // aborted command

// commands, by the high nibble of the command byte
constexpr u8 CMD_RESTORE = 0x1;
constexpr u8 CMD_READ_SECTOR = 0x2;
constexpr u8 CMD_WRITE_SECTOR = 0x3;
constexpr u8 CMD_WRITE_FORMAT = 0x5;
constexpr u8 CMD_SEEK = 0x7;

// READ SECTOR: INTRQ only once the host has taken the last byte
constexpr u8 CMD_READ_INTRQ_AFTER_TRANSFER = 0x08;

} // anonymous namespace


wd1000_device::wd1000_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, WD1000, tag, owner, clock)
	, m_drives(*this, "%u", 0)
	, m_intrq_cb(*this)
	, m_drq_cb(*this)
{
}

wd1000_device::~wd1000_device()
{
}

void wd1000_device::on_start()
{
	m_intrq_cb.bind_targets();
	m_drq_cb.bind_targets();

	device_scheduler &sched = machine().scheduler();
	m_seek_timer = &sched.allocate_timer(timer_expired_delegate(VORN_FUNC(wd1000_device::update_seek), this));
	m_drq_timer = &sched.allocate_timer(timer_expired_delegate(VORN_FUNC(wd1000_device::delayed_drq), this));

	m_buffer_index = 0;
	std::fill(std::begin(m_drive_cylinder), std::end(m_drive_cylinder), 0);
	// The SDH register is still 0 here, so this looks at drive 0.
	if (drive_mounted(drive_number()))
		m_status |= S_RDY | S_SC;

	save_state_registry &save = machine().save();
	save_item(m_drive_cylinder, "m_drive_cylinder");
	save_item(m_sector_base, "m_sector_base");
	save_item(m_buffer, "m_buffer");
	save_item(m_buffer_index, "m_buffer_index");
	save_item(m_buffer_end, "m_buffer_end");
	save_item(m_intrq, "m_intrq");
	save_item(m_drq, "m_drq");
	save_item(m_stepping_rate, "m_stepping_rate");
	save_item(m_command, "m_command");
	save_item(m_error, "m_error");
	save_item(m_precomp, "m_precomp");
	save_item(m_sector_count, "m_sector_count");
	save_item(m_sector_number, "m_sector_number");
	save_item(m_cylinder, "m_cylinder");
	save_item(m_sdh, "m_sdh");
	save_item(m_status, "m_status");
	if (save.registration_open())
	{
		// the transfer positions index the sector buffer, the stepping
		// rate is a four-bit field, and the lines were restored as raw
		// values
		save.add_load_check_callback(save_check_delegate(
				[this] () -> std::string
				{
					// The buffer position may equal BUFFER_BYTES: it stands at 512 once the last
					// byte of a sector has been moved.
					return save_check(*this)
							.range("buffer position", m_buffer_index, 0, BUFFER_BYTES)
							.range("buffer end", m_buffer_end, 0, BUFFER_BYTES)
							.range("stepping rate", m_stepping_rate, 0, 15)
							.flag("INTRQ", m_intrq)
							.flag("DRQ", m_drq)
							.message();
				},
				"wd1000_device::check_load"));
	}
}

void wd1000_device::on_reset()
{
	m_sdh = 0x20;   // drive 0, head 0, 512-byte sectors
	m_buffer_index = 0;
	std::fill(std::begin(m_drive_cylinder), std::end(m_drive_cylinder), 0);
	if (drive_mounted(0))
		m_status |= S_RDY | S_SC;
}


//**************************************************************************
//  DRIVES
//**************************************************************************

harddisk_image_device *wd1000_device::selected_drive() const
{
	return m_drives[drive_number()].target();
}

bool wd1000_device::drive_mounted(int drive) const
{
	// The child may be absent, or present without an image; both count as not mounted.
	harddisk_image_device *const image = m_drives[drive].target();
	return image && image->exists();
}

hard_disk_info *wd1000_device::selected_view() const
{
	harddisk_image_device *const image = selected_drive();
	return image ? image->get_info() : nullptr;
}

int wd1000_device::sector_bytes() const
{
	// size code 2 gives no size at all, not 1024
	static constexpr int sizes[4] = { 256, 512, 0, 128 };
	// Bits 5 and 6 of SDH choose the size: 0x20 gives index 1, so 512 bytes, and 0x60 gives index
	// 3, so 128.
	return sizes[(m_sdh >> 5) & 3];
}

u32 wd1000_device::sector_lba(hard_disk_info const &view) const
{
	int const head = m_sdh & 7;
	// The signed type lets a sector number below the base come out negative, which
	// sector_transferable then refuses.
	s16 const sector = s16(m_sector_number - m_sector_base);

	// These checks only log a mismatch; whether the transfer goes ahead is decided by
	// sector_transferable.
	if (m_cylinder >= view.cylinders())
		logerror("%s: Unexpected cylinder %d for range 0 to %d\n", machine().context_description(), m_cylinder, int(view.cylinders()) - 1);
	if (u32(head) >= view.heads())
		logerror("%s: Unexpected head %d for range 0 to %d\n", machine().context_description(), head, int(view.heads()) - 1);
	if ((sector < 0) || (u32(sector) >= view.sectors()))
		logerror("%s: Unexpected sector number %d for range %d to %d\n", machine().context_description(), m_sector_number, m_sector_base, m_sector_base + int(view.sectors()) - 1);
	if (u32(sector_bytes()) != view.sector_bytes())
		logerror("%s: Unexpected sector bytes %d, expected %d\n", machine().context_description(), sector_bytes(), view.sector_bytes());

	// With 4 heads and 17 sectors, cylinder 2, head 1, sector 5 gives (2 * 4 + 1) * 17 + 5 = 158.
	return (u32(m_cylinder) * view.heads() + u32(head)) * view.sectors() + u32(s32(sector));
}

bool wd1000_device::sector_transferable(hard_disk_info const &view, u32 lba) const
{
	// the sector must be in the image and fit the buffer
	u64 const total = u64(view.cylinders()) * view.heads() * view.sectors();
	// The view moves whole sectors of its own size, so a sector larger than the buffer would
	// overrun it. The total is built in 64 bits so that a large geometry cannot wrap.
	return (lba < total) && (view.sector_bytes() <= BUFFER_BYTES) && (s16(m_sector_number - m_sector_base) >= 0);
}


//**************************************************************************
//  LINES
//**************************************************************************

void wd1000_device::set_intrq(int state)
{
	// The callback runs only on a change, so repeating the current level has no effect outside.
	if (state && !m_intrq)
	{
		m_intrq = 1;
		m_intrq_cb(1);
	}
	else if (!state && m_intrq)
	{
		m_intrq = 0;
		m_intrq_cb(0);
	}
}

void wd1000_device::delayed_drq(s32 param)
{
	// The DRQ status bit doubles as the state of the line. This serves as the timer's handler and
	// is also called directly when DRQ has to rise without delay.
	if (!(m_status & S_DRQ))
	{
		m_status |= S_DRQ;
		m_drq_cb(1);
	}
}

void wd1000_device::lower_drq()
{
	if (m_status & S_DRQ)
	{
		m_status &= ~S_DRQ;
		m_drq_cb(0);
	}
}


//**************************************************************************
//  REGISTERS
//**************************************************************************

u8 wd1000_device::read_register(offs_t offset)
{
	offset &= 7;

	// the debugger looks without disturbing anything
	if (machine().side_effects_disabled())
	{
		// As in a normal read, a busy controller shows its status at each register. The data
		// register gives 0 here because a real read would advance the buffer.
		if (m_status & S_BSY)
			return m_status;
		switch (offset)
		{
		case 0: return 0;
		case 1: return m_error;
		case 2: return m_sector_count;
		case 3: return m_sector_number;
		case 4: return u8(m_cylinder);
		case 5: return u8(m_cylinder >> 8);
		case 6: return m_sdh;
		default: return m_status;
		}
	}

	if (m_status & S_BSY)
	{
		// While busy, a status read still acknowledges the interrupt; other registers return the
		// status too, but leave INTRQ as it is.
		if (offset == 7)
			set_intrq(0);
		else
			logerror("%s Unexpected register %d read while busy\n", machine().context_description(), offset);
		return m_status;
	}

	switch (offset)
	{
	case 0:
		return read_data();
	case 1:
		return m_error;
	case 2:
		return m_sector_count;
	case 3:
		return m_sector_number;
	case 4:
		set_intrq(0);
		lower_drq();
		return u8(m_cylinder);
	case 5:
		return u8(m_cylinder >> 8);
	case 6:
		return m_sdh;
	default:
		set_intrq(0);
		return m_status;
	}
}

void wd1000_device::write_register(offs_t offset, u8 data)
{
	offset &= 7;
	switch (offset)
	{
	case 0:
		write_data(data);
		break;
	case 1:
		m_precomp = data;
		break;
	case 2:
		m_sector_count = data;
		break;
	case 3:
		m_sector_number = data;
		break;
	case 4:
		// Each half of the cylinder is replaced alone, so the host may write the two bytes in
		// either order.
		m_cylinder = (m_cylinder & 0xff00) | data;
		break;
	case 5:
		m_cylinder = (m_cylinder & 0x00ff) | (u16(data) << 8);
		break;
	case 6:
		m_sdh = data;
		// RDY follows the drive just selected: 0x28 selects drive 1, as (0x28 >> 3) & 3 is 1.
		if (drive_mounted(drive_number()))
			m_status |= S_RDY;
		else
			m_status &= ~S_RDY;
		break;
	default:
		if (m_status & S_BSY)
			logerror("%s: Unexpected command %02x issued when already busy with %02x\n", machine().context_description(), data, m_command);

		// INTRQ has to drop first, because set_intrq signals only a change and the end of this
		// command must raise the line anew.
		set_intrq(0);
		m_error = 0;
		m_status &= ~S_ERR;

		// Without a ready drive the command ends here with an abort and an interrupt, and
		// m_command keeps the previous command.
		if (!(m_status & S_RDY))
		{
			logerror("%s: Unexpected command %02x when not ready\n", machine().context_description(), data);
			m_error |= ERR_AC;
			m_status &= ~S_BSY;
			m_status |= S_ERR;
			set_intrq(1);
			return;
		}

		// Stored before the switch because begin_command takes the stepping rate from it, and
		// update_seek later reads it to finish the command.
		m_command = data;
		switch (data >> 4)
		{
		case CMD_RESTORE:
			begin_command();
			// Seek complete stays off until update_seek reports the arrival at cylinder 0.
			m_status &= ~S_SC;
			seek_to(0);
			break;

		case CMD_READ_SECTOR:
		case CMD_SEEK:
			begin_command();
			seek_to(m_cylinder);
			break;

		case CMD_WRITE_SECTOR:
		case CMD_WRITE_FORMAT:
			// the host fills the buffer first; BSY comes with the last byte
			m_buffer_index = 0;
			m_buffer_end = BUFFER_BYTES;
			// The first byte is asked for at once; the 1 us timer paces only the bytes after it.
			delayed_drq(0);
			break;

		default:
			break;
		}
		break;
	}
}


//**************************************************************************
//  COMMANDS
//**************************************************************************

void wd1000_device::begin_command()
{
	m_error = 0;
	m_status &= ~S_ERR;
	m_status |= S_BSY;
	// Only these two commands carry a rate in the low nibble, and later reads and writes reuse it.
	// In a read command 0x28 the 8 is the interrupt flag, not a rate.
	u8 const command = m_command >> 4;
	if ((command == CMD_RESTORE) || (command == CMD_SEEK))
		m_stepping_rate = m_command & 0x0f;
}

void wd1000_device::seek_to(u16 target)
{
	// rate x 500 us per cylinder stepped, 10 us at rate 0
	attotime const step = m_stepping_rate ? attotime::from_usec(500 * m_stepping_rate) : attotime::from_usec(10);
	// Going from cylinder 10 to 4 at rate 3 is 6 steps of 1500 us, so 9 ms.
	int const distance = std::abs(int(m_drive_cylinder[drive_number()]) - int(target));
	// A distance of 0 still goes through the timer, with no delay, so each seek ends in
	// update_seek. The target travels as the timer's parameter.
	m_seek_timer->arm(step * u32(distance), target);
}

void wd1000_device::command_failed()
{
	// the sector could not be moved: the command ends aborted, and the
	// buffer offers nothing to the host
	m_buffer_index = 0;
	// With index and end both 0, a data read logs and returns 0 and a data write is dropped.
	m_buffer_end = 0;
	m_error |= ERR_AC;
	m_status &= ~S_BSY;
	m_status |= S_ERR;
	set_intrq(1);
}

void wd1000_device::update_seek(s32 target)
{
	// The cylinder is recorded on arrival, and the next seek measures its distance from it.
	m_drive_cylinder[drive_number()] = u16(target);
	m_status |= S_SC;

	switch (m_command >> 4)
	{
	case CMD_RESTORE:
	case CMD_SEEK:
		m_status &= ~S_BSY;
		set_intrq(1);
		break;

	case CMD_READ_SECTOR:
		{
			hard_disk_info *const view = selected_view();
			if (!view)
			{
				command_failed();
				break;
			}
			u32 const lba = sector_lba(*view);
			// The order matters: the read into m_buffer is tried only after the sector has passed
			// the check.
			if (!sector_transferable(*view, lba) || !view->read(lba, m_buffer))
			{
				command_failed();
				break;
			}
			// BSY has to drop before the host can take the data, since a busy controller answers
			// reads with its status.
			m_status &= ~S_BSY;
			m_buffer_index = 0;
			m_buffer_end = BUFFER_BYTES;
			delayed_drq(0);
			// Command 0x20 interrupts now, with the buffer full; 0x28 leaves it to read_data after
			// the last byte.
			if (!(m_command & CMD_READ_INTRQ_AFTER_TRANSFER))
				set_intrq(1);
		}
		break;

	case CMD_WRITE_SECTOR:
		write_buffer_to_disk();
		break;

	case CMD_WRITE_FORMAT:
		{
			hard_disk_info *const view = selected_view();
			if (!view)
			{
				command_failed();
				break;
			}
			// The disk receives these zeros; the bytes the host put in the buffer only served to
			// start the command.
			u8 zeros[BUFFER_BYTES] = { };
			for (int i = 0; i < m_sector_count; ++i)
			{
				u32 const lba = sector_lba(*view);
				if (!sector_transferable(*view, lba) || !view->write(lba, zeros))
				{
					command_failed();
					return;
				}
			}
			m_sector_count = 0;
			m_status &= ~S_BSY;
			set_intrq(1);
		}
		break;

	default:
		break;
	}
}

void wd1000_device::write_buffer_to_disk()
{
	// The host's write ends with the index at 512, so another size code in SDH gives a log line
	// but does not stop the write.
	int const size = sector_bytes();
	if (m_buffer_index != size)
		logerror("%s: Unexpected unfilled buffer on write, only %d or %d bytes filled\n", machine().context_description(), m_buffer_index, size);

	hard_disk_info *const view = selected_view();
	if (!view)
	{
		command_failed();
		return;
	}
	u32 const lba = sector_lba(*view);
	// A refused or failed write ends in command_failed, which drops BSY and interrupts itself,
	// hence the early return.
	if (!sector_transferable(*view, lba) || !view->write(lba, m_buffer))
	{
		command_failed();
		return;
	}
	m_status &= ~S_BSY;
	set_intrq(1);
}

u8 wd1000_device::read_data()
{
	// Dropping DRQ on each access gives the host a new rising edge for each further byte.
	lower_drq();

	if (m_buffer_index >= m_buffer_end)
	{
		logerror("%s: Unexpected buffer read at %d beyond tail %d\n", machine().context_description(), m_buffer_index, m_buffer_end);
		return 0;
	}

	u8 const data = m_buffer[m_buffer_index++];
	if (m_buffer_index < m_buffer_end)
	{
		// DRQ returns after 1 us as long as unread bytes are left; after the last one it stays
		// low.
		m_drq_timer->arm(attotime::from_usec(1));
	}
	else
	{
		if ((m_command >> 4) == CMD_READ_SECTOR)
		{
			// This is the interrupt that update_seek held back for a read with this flag set.
			if (m_command & CMD_READ_INTRQ_AFTER_TRANSFER)
				set_intrq(1);
		}
		else
		{
			logerror("%s: Unexpected buffer read transfer for command %02x\n", machine().context_description(), m_command);
		}
	}
	return data;
}

void wd1000_device::write_data(u8 data)
{
	// DRQ drops even if the byte is then refused because the buffer is full.
	lower_drq();

	if (m_buffer_index >= m_buffer_end)
	{
		logerror("%s: Unexpected buffer write at %d beyond tail %d\n", machine().context_description(), m_buffer_index, m_buffer_end);
		return;
	}

	// The check above keeps the index below m_buffer_end, which does not exceed the buffer size.
	m_buffer[m_buffer_index++] = data;
	if (m_buffer_index < m_buffer_end)
	{
		m_drq_timer->arm(attotime::from_usec(1));
	}
	else
	{
		u8 const command = m_command >> 4;
		if ((command == CMD_WRITE_SECTOR) || (command == CMD_WRITE_FORMAT))
		{
			// A write or format becomes busy only here, since a busy controller would have hidden
			// the registers while the host filled the buffer. The stepping rate is left as the
			// last restore or seek set it.
			m_error = 0;
			m_status &= ~(S_ERR | S_SC);
			m_status |= S_BSY;
			// The cylinder registers are read now, not when the command was written. The buffer
			// goes to disk in update_seek, after the seek time.
			seek_to(m_cylinder);
		}
		else
		{
			logerror("%s: Unexpected buffer write transfer for command %02x\n", machine().context_description(), m_command);
		}
	}
}
