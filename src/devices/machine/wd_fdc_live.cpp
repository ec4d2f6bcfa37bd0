// WD floppy controllers: the live bit engine, which reads and writes the
// selected drive's flux through the data separator ahead of the scheduler,
// with checkpoints to roll back to, and the two kinds of data separator.

#include "machine/wd_fdc.h"

#include "imagedev/floppy.h"
#include "runtime/machine.h"
#include "strformat.h"


//**************************************************************************
//  LIVE ENGINE
//**************************************************************************

void wd_fdc_device_base::start_live(int state)
{
	live_state &l = m_cur_live;
	l.tm = machine().scheduler().current_time();
	l.bit_counter = l.byte_counter = l.crc_phase = 0;
	l.data_phase = l.data_bit_context = false;
	l.data_reg = 0;
	l.state = state;
	l.next_state = -1;
	l.shift_reg = 0;
	l.crc = 0xffff;
	if (m_has_enmf_line && m_enmf_cb.has_targets())
		m_enmf = !m_enmf_cb();
	separator_reset(m_dden, m_enmf, l.tm);
	m_checkpoint_live = m_cur_live;
	separator_save();
	advance_live(attotime::never);
}

void wd_fdc_device_base::checkpoint_live()
{
	separator_commit(m_floppy, m_cur_live.tm);
	m_checkpoint_live = m_cur_live;
	separator_save();
}

void wd_fdc_device_base::rollback_live()
{
	m_cur_live = m_checkpoint_live;
	separator_restore();
}

void wd_fdc_device_base::delay_live(int next)
{
	m_cur_live.next_state = next;
	if (m_cur_live.tm.is_never())
		return;
	attotime const now = machine().scheduler().current_time();
	m_t_gen->arm(m_cur_live.tm > now ? m_cur_live.tm - now : attotime::zero);
}

void wd_fdc_device_base::sync_live()
{
	if (m_cur_live.tm.is_never())
		return;
	attotime const now = machine().scheduler().current_time();
	if (m_cur_live.tm > now)
	{
		rollback_live();
		advance_live(now);
		separator_commit(m_floppy, m_cur_live.tm);
	}
	else
	{
		separator_commit(m_floppy, m_cur_live.tm);
		if (m_cur_live.next_state != -1)
			m_cur_live.state = m_cur_live.next_state;
		if (m_cur_live.state == IDLE)
		{
			separator_stop_write(m_floppy, m_cur_live.tm);
			m_cur_live.tm = attotime::never;
		}
	}
	m_cur_live.next_state = -1;
	checkpoint_live();
}

void wd_fdc_device_base::abort_live()
{
	attotime const now = machine().scheduler().current_time();
	if (!m_cur_live.tm.is_never() && m_cur_live.tm > now)
	{
		rollback_live();
		advance_live(now);
	}
	separator_stop_write(m_floppy, m_cur_live.tm);
	m_cur_live.tm = attotime::never;
	m_cur_live.state = IDLE;
	m_cur_live.next_state = -1;
}

void wd_fdc_device_base::crc_step(bool bit)
{
	u16 &crc = m_cur_live.crc;
	crc = u16((crc << 1) ^ ((bit != bool(crc & 0x8000)) ? 0x1021 : 0));
}

bool wd_fdc_device_base::read_live_bit(attotime const &limit)
{
	live_state &l = m_cur_live;
	int const bit = separator_read_bit(l.tm, m_floppy, limit);
	if (bit < 0)
		return true;
	l.shift_reg = u16((l.shift_reg << 1) | bit);
	l.bit_counter++;
	if (l.data_phase)
	{
		l.data_reg = u8((l.data_reg << 1) | bit);
		crc_step(bit);
	}
	l.data_phase = !l.data_phase;
	return false;
}

void wd_fdc_device_base::resync_track_byte()
{
	live_state &l = m_cur_live;
	l.data_phase = false;
	l.bit_counter = 0;
	u8 v = 0;
	for (int i = 14; i >= 0; i -= 2)
		v = u8((v << 1) | ((l.shift_reg >> i) & 1));
	l.data_reg = v;
}

void wd_fdc_device_base::write_fm_byte(u8 b)
{
	live_state &l = m_cur_live;
	l.data_reg = b;
	u16 cells = 0xaaaa;
	for (int i = 0; i < 8; i++)
		if (b & (1 << i))
			cells |= u16(1 << (2 * i));
	l.shift_reg = cells;
	l.data_bit_context = b & 1;
}

void wd_fdc_device_base::write_mfm_byte(u8 b)
{
	live_state &l = m_cur_live;
	bool prev = l.data_bit_context;
	u16 cells = 0;
	for (int i = 7; i >= 0; i--)
	{
		bool const bit = (b >> i) & 1;
		cells = u16(cells << 2);
		if (bit)
			cells |= 1;
		else if (!prev)
			cells |= 2;
		prev = bit;
	}
	l.shift_reg = cells;
	l.data_bit_context = b & 1;
}

void wd_fdc_device_base::write_raw_cells(u16 cells)
{
	m_cur_live.shift_reg = cells;
}

void wd_fdc_device_base::log_track_byte(u8 b)
{
	if (m_track_log_count && b == m_track_log_last)
	{
		m_track_log_count++;
		return;
	}
	close_track_log();
	m_track_log_last = b;
	m_track_log_count = 1;
}

void wd_fdc_device_base::close_track_log()
{
	if (m_track_log_count > 1)
		m_track_log += util::string_format("%dx%02x ", m_track_log_count, m_track_log_last);
	else if (m_track_log_count == 1)
		m_track_log += util::string_format("%02x ", m_track_log_last);
	m_track_log_count = 0;
}

// the next byte of a Write Sector data field, by byte_counter
void wd_fdc_device_base::load_write_sector_byte()
{
	live_state &l = m_cur_live;
	int const n = l.byte_counter;
	auto take_data = [this] () -> u8 {
		if (m_drq)
		{
			m_status |= S_LOST;
			return 0;
		}
		return m_data;
	};
	if (m_dden)
	{
		if (n < 6)
			write_fm_byte(0x00);
		else if (n == 6)
		{
			l.crc = 0xffff;
			u16 cells;
			if (m_mark_type_status)
			{
				static constexpr u16 MARKS[4] = { 0xf56f, 0xf56e, 0xf56b, 0xf56a };
				cells = MARKS[m_command & C_DATA_MARK];
			}
			else
				cells = (m_command & C_DELETED_MARK) ? 0xf56a : 0xf56f;
			write_raw_cells(cells);
			l.data_bit_context = cells & 1;
		}
		else if (n < m_sector_size + 6)
		{
			write_fm_byte(take_data());
			raise_drq();
		}
		else if (n == m_sector_size + 6)
			write_fm_byte(take_data());
		else if (n < m_sector_size + 9)
			write_fm_byte(u8(l.crc >> 8));
		else if (n == m_sector_size + 9)
			write_fm_byte(0xff);
	}
	else
	{
		if (n < 12)
			write_mfm_byte(0x00);
		else if (n < 15)
		{
			write_raw_cells(0x4489);
			l.data_bit_context = true;
		}
		else if (n == 15)
		{
			l.crc = 0xcdb4;
			write_mfm_byte((m_command & C_DELETED_MARK) ? 0xf8 : 0xfb);
		}
		else if (n < m_sector_size + 15)
		{
			write_mfm_byte(take_data());
			raise_drq();
		}
		else if (n == m_sector_size + 15)
			write_mfm_byte(take_data());
		else if (n < m_sector_size + 18)
			write_mfm_byte(u8(l.crc >> 8));
		else if (n == m_sector_size + 18)
			write_mfm_byte(0xff);
	}
}

void wd_fdc_device_base::encode_write_track_byte(u8 b)
{
	live_state &l = m_cur_live;
	auto data_byte = [this] (u8 v) { if (m_dden) write_fm_byte(v); else write_mfm_byte(v); };
	if (b == 0xf7)
	{
		if (l.crc_phase == 2)
		{
			data_byte(0xf7);
			l.crc_phase = 0;
		}
		else
		{
			data_byte(u8(l.crc >> 8));
			l.crc_phase = 1;
		}
		return;
	}
	l.crc_phase = 0;
	if (m_dden)
	{
		switch (b)
		{
		case 0xf8: case 0xf9: case 0xfa: case 0xfb:
		{
			static constexpr u16 MARKS[4] = { 0xf56a, 0xf56b, 0xf56e, 0xf56f };
			write_raw_cells(MARKS[b - 0xf8]);
			l.crc = 0xffff;
			l.data_bit_context = b & 1;
			break;
		}
		case 0xfc:
			write_raw_cells(0xf77a);
			l.data_bit_context = false;
			break;
		case 0xfe:
			write_raw_cells(0xf57e);
			l.crc = 0xffff;
			l.data_bit_context = false;
			break;
		default:
			write_fm_byte(b);
			break;
		}
	}
	else
	{
		switch (b)
		{
		case 0xf5:
			write_raw_cells(0x4489);
			l.crc = 0x968b;
			l.data_bit_context = true;
			break;
		case 0xf6:
			write_raw_cells(0x5224);
			l.data_bit_context = false;
			break;
		default:
			write_mfm_byte(b);
			break;
		}
	}
}

// The steps of the live engine, one per live state (or per pair of states
// that hand a byte back and forth).  Each returns true when advance_live
// must stop: the limit was reached, or the engine waits for the scheduler
// to reach the live time before it touches the host side.  They are
// inlined into advance_live, which runs once per cell.

// An ID address mark: F57E in FM, or the first A1 sync of MFM
[[gnu::always_inline]] inline bool wd_fdc_device_base::live_find_id_mark(attotime const &limit)
{
	live_state &l = m_cur_live;
	if (read_live_bit(limit))
		return true;
	if (m_dden)
	{
		if (l.shift_reg == 0xf57e)
		{
			l.crc = 0xef21;
			l.data_phase = false;
			l.data_reg = 0xfe;
			l.bit_counter = 0;
			l.state = m_main_state == CMD_READ_ADDRESS ? LIVE_ID_TO_HOST : LIVE_ID_TO_BUFFER;
		}
	}
	else if (l.shift_reg == 0x4489)
	{
		l.crc = 0x443b;
		l.data_phase = false;
		l.bit_counter = 0;
		l.data_reg = 0xa1;
		l.state = LIVE_ID_MARK_SYNC;
	}
	return false;
}

// MFM: two more A1 syncs, then the FE of the ID mark
[[gnu::always_inline]] inline bool wd_fdc_device_base::live_id_mark_sync(attotime const &limit)
{
	live_state &l = m_cur_live;
	if (read_live_bit(limit))
		return true;
	if (l.bit_counter & 15)
		return false;
	if (l.bit_counter < 48)
	{
		if (l.shift_reg != 0x4489)
			l.state = LIVE_FIND_ID_MARK;
	}
	else if (l.data_reg > 0xfd)
	{
		l.bit_counter = 0;
		l.state = m_main_state == CMD_READ_ADDRESS ? LIVE_ID_TO_HOST : LIVE_ID_TO_BUFFER;
	}
	else
		l.state = LIVE_FIND_ID_MARK;
	return false;
}

// MFM: two more A1 syncs, then a data mark F8 to FB
[[gnu::always_inline]] inline bool wd_fdc_device_base::live_data_mark_sync(attotime const &limit)
{
	live_state &l = m_cur_live;
	if (read_live_bit(limit))
		return true;
	if (l.bit_counter & 15)
		return false;
	if (l.bit_counter < 48)
	{
		if (l.shift_reg != 0x4489)
		{
			delay_live(LIVE_DATA_MARK_MISSING);
			return true;
		}
	}
	else if (l.data_reg >= 0xf8 && l.data_reg <= 0xfb)
	{
		l.bit_counter = 0;
		if (l.data_reg <= 0xf9)
			m_status |= S_DDM;
		delay_live(LIVE_SECTOR_DATA);
		return true;
	}
	else
	{
		delay_live(LIVE_DATA_MARK_MISSING);
		return true;
	}
	return false;
}

// The six ID bytes into the ID buffer, for the sector commands' scan
[[gnu::always_inline]] inline bool wd_fdc_device_base::live_id_to_buffer(attotime const &limit)
{
	live_state &l = m_cur_live;
	if (read_live_bit(limit))
		return true;
	if (l.bit_counter & 15)
		return false;
	l.id_buffer[(l.bit_counter >> 4) - 1] = l.data_reg;
	if (l.bit_counter == 96)
	{
		delay_live(IDLE);
		return true;
	}
	return false;
}

// Read Address hands each ID byte to the host; the track byte also lands
// in the sector register
[[gnu::always_inline]] inline bool wd_fdc_device_base::live_id_host_byte()
{
	live_state &l = m_cur_live;
	m_data = l.data_reg;
	if (l.bit_counter == 16)
		m_sector = l.data_reg;
	raise_drq();
	if (l.bit_counter == 96)
	{
		if (l.crc)
			m_status |= S_CRC;
		l.state = IDLE;
		return true;
	}
	l.state = LIVE_ID_TO_HOST;
	checkpoint_live();
	return false;
}

// The data mark must come within a window after the ID field, or the
// sector is reported not found
[[gnu::always_inline]] inline bool wd_fdc_device_base::live_find_data_mark(attotime const &limit)
{
	live_state &l = m_cur_live;
	if (read_live_bit(limit))
		return true;
	if (m_dden)
	{
		if (l.bit_counter > 23 * 16)
		{
			delay_live(LIVE_DATA_MARK_MISSING);
			return true;
		}
		if (l.bit_counter < 11 * 16)
			return false;
		if (l.shift_reg == 0xf56a || l.shift_reg == 0xf56b || l.shift_reg == 0xf56e || l.shift_reg == 0xf56f)
		{
			static constexpr u16 PRESETS[4] = { 0x8fe7, 0x9fc6, 0xafa5, 0xbf84 };
			static constexpr u8 BYTES[16] = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xf8, 0xf9, 0, 0, 0xfa, 0xfb };
			u8 const mark = BYTES[l.shift_reg & 15];
			l.crc = PRESETS[mark - 0xf8];
			l.data_phase = false;
			l.bit_counter = 0;
			l.data_reg = mark;
			if (m_mark_type_status)
			{
				if (!(mark & 1))
					m_status |= S_DDM;
				if (!(mark & 2))
					m_status |= S_WP;
			}
			else if (mark <= 0xf9)
				m_status |= S_DDM;
			l.state = LIVE_SECTOR_DATA;
		}
	}
	else
	{
		if (l.bit_counter > 43 * 16)
		{
			delay_live(LIVE_DATA_MARK_MISSING);
			return true;
		}
		if (l.bit_counter >= 28 * 16 && l.shift_reg == 0x4489)
		{
			l.crc = 0x443b;
			l.data_phase = false;
			l.bit_counter = 0;
			l.data_reg = 0xa1;
			l.state = LIVE_DATA_MARK_SYNC;
		}
	}
	return false;
}

// The sector's bytes go to the host, then the two CRC bytes are read
[[gnu::always_inline]] inline bool wd_fdc_device_base::live_sector_data(attotime const &limit)
{
	live_state &l = m_cur_live;
	if (read_live_bit(limit))
		return true;
	if (l.bit_counter & 15)
		return false;
	int const i = (l.bit_counter >> 4) - 1;
	if (i < m_sector_size)
	{
		delay_live(LIVE_SECTOR_BYTE);
		return true;
	}
	if (i == m_sector_size + 1)
	{
		delay_live(IDLE);
		return true;
	}
	return false;
}

// Read Track: every 16 cells is a byte, and every mark pattern starts a
// new one so the bytes after a mark come out aligned
[[gnu::always_inline]] inline bool wd_fdc_device_base::live_track_data(attotime const &limit)
{
	live_state &l = m_cur_live;
	if (read_live_bit(limit))
		return true;
	bool mark;
	if (m_dden)
		mark = l.shift_reg == 0xf56a || l.shift_reg == 0xf56b || l.shift_reg == 0xf56e || l.shift_reg == 0xf56f || l.shift_reg == 0xf57e;
	else
		mark = l.shift_reg == 0x4489 || l.shift_reg == 0x5224;
	if (l.bit_counter == 16 || mark)
	{
		int const counted = l.bit_counter;
		resync_track_byte();
		if (counted > 8)
		{
			delay_live(LIVE_TRACK_BYTE);
			return true;
		}
	}
	return false;
}

// Write Track: the host's next byte, or 00 with Lost Data when it was late
[[gnu::always_inline]] inline void wd_fdc_device_base::live_write_track_next()
{
	live_state &l = m_cur_live;
	if (m_drq)
	{
		m_status |= S_LOST;
		m_data = 0;
	}
	u8 const b = m_data;
	log_track_byte(b);
	encode_write_track_byte(b);
	raise_drq();
	l.state = LIVE_WRITE_CELLS;
	l.bit_counter = 16;
	checkpoint_live();
}

// The 16 cells of the shift register out to the drive, MSB first
[[gnu::always_inline]] inline bool wd_fdc_device_base::live_write_cells(attotime const &limit)
{
	live_state &l = m_cur_live;
	bool const bit = l.shift_reg & 0x8000;
	if (separator_write_bit(bit, l.tm, m_floppy, limit))
		return true;
	if (l.bit_counter & 1)
		crc_step(bit);
	l.shift_reg = u16(l.shift_reg << 1);
	l.bit_counter--;
	if (!l.bit_counter)
	{
		delay_live(LIVE_WRITE_CELLS_DONE);
		return true;
	}
	return false;
}

// A written byte is out: load the next sector byte, or the next track byte
// or the second CRC byte of Write Track
[[gnu::always_inline]] inline bool wd_fdc_device_base::live_write_cells_done()
{
	live_state &l = m_cur_live;
	if (m_sub_state == SUB_SECTOR_WRITING)
	{
		l.state = LIVE_WRITE_CELLS;
		l.bit_counter = 16;
		l.byte_counter++;
		int const end = m_sector_size + (m_dden ? 10 : 19);
		if (l.byte_counter == end)
		{
			separator_stop_write(m_floppy, l.tm);
			l.state = IDLE;
			if (m_fi_deferred)
				start_force_interrupt();
			return true;
		}
		load_write_sector_byte();
		checkpoint_live();
	}
	else if (m_sub_state == SUB_TRACK_TRANSFER)
	{
		if (l.crc_phase == 1)
		{
			l.crc_phase = 2;
			u8 const high = u8(l.crc >> 8);
			if (m_dden)
				write_fm_byte(high);
			else
				write_mfm_byte(high);
			l.state = LIVE_WRITE_CELLS;
			l.bit_counter = 16;
			checkpoint_live();
		}
		else
			l.state = LIVE_WRITE_TRACK_NEXT;
	}
	else
	{
		logerror("%s: Unknown sub state %d in WRITE_BYTE_DONE\n", l.tm.as_timecode(), m_sub_state);
		abort_live();
		return true;
	}
	return false;
}

// Write Sector's gap after the ID: the first DRQ after two bytes, Lost
// Data when the host has not answered by the tenth, then the write starts
[[gnu::always_inline]] inline bool wd_fdc_device_base::live_pre_write_byte()
{
	live_state &l = m_cur_live;
	l.state = LIVE_PRE_WRITE_GAP;
	l.byte_counter++;
	l.bit_counter = 0;
	if (l.byte_counter == 2)
	{
		raise_drq();
		checkpoint_live();
	}
	else if (l.byte_counter == 10 && m_drq)
	{
		m_status |= S_LOST;
		l.state = IDLE;
		return true;
	}
	else if (l.byte_counter == (m_dden ? 11 : 22))
	{
		l.state = LIVE_WRITE_CELLS;
		l.bit_counter = 16;
		l.byte_counter = 0;
		l.data_bit_context = l.data_reg & 1;
		separator_start_write(l.tm);
		if (m_dden)
			write_fm_byte(0x00);
		else
			write_mfm_byte(0x00);
	}
	return false;
}

// hot path: runs once per cell while a controller reads or writes
void wd_fdc_device_base::advance_live(attotime limit)
{
	live_state &l = m_cur_live;
	if (l.state == IDLE || l.next_state != -1)
		return;
	if (limit.is_never())
	{
		if (m_floppy)
			limit = m_floppy->next_index_time();
		if (limit.is_never())
		{
			limit = machine().scheduler().current_time() + attotime::from_msec(1);
			m_t_gen->arm(attotime::from_msec(1));
		}
	}

	for (;;)
	{
		switch (l.state)
		{
		case LIVE_FIND_ID_MARK:
			if (live_find_id_mark(limit))
				return;
			break;

		case LIVE_ID_MARK_SYNC:
			if (live_id_mark_sync(limit))
				return;
			break;

		case LIVE_DATA_MARK_SYNC:
			if (live_data_mark_sync(limit))
				return;
			break;

		case LIVE_ID_TO_BUFFER:
			if (live_id_to_buffer(limit))
				return;
			break;

		case LIVE_ID_TO_HOST:
			if (read_live_bit(limit))
				return;
			if (l.bit_counter & 15)
				break;
			delay_live(LIVE_ID_HOST_BYTE);
			return;

		case LIVE_ID_HOST_BYTE:
			if (live_id_host_byte())
				return;
			break;

		case LIVE_FIND_DATA_MARK:
			if (live_find_data_mark(limit))
				return;
			break;

		case LIVE_DATA_MARK_MISSING:
			m_status |= S_RNF;
			l.state = IDLE;
			return;

		case LIVE_SECTOR_DATA:
			if (live_sector_data(limit))
				return;
			break;

		case LIVE_SECTOR_BYTE:
			m_data = l.data_reg;
			raise_drq();
			l.state = LIVE_SECTOR_DATA;
			checkpoint_live();
			break;

		case LIVE_TRACK_DATA:
			if (live_track_data(limit))
				return;
			break;

		case LIVE_TRACK_BYTE:
			m_data = l.data_reg;
			raise_drq();
			l.state = LIVE_TRACK_DATA;
			checkpoint_live();
			break;

		case LIVE_WRITE_TRACK_NEXT:
			live_write_track_next();
			break;

		case LIVE_WRITE_CELLS:
			if (live_write_cells(limit))
				return;
			break;

		case LIVE_WRITE_CELLS_DONE:
			if (live_write_cells_done())
				return;
			break;

		case LIVE_PRE_WRITE_GAP:
			if (read_live_bit(limit))
				return;
			if (l.bit_counter == 16)
			{
				delay_live(LIVE_PRE_WRITE_BYTE);
				return;
			}
			break;

		case LIVE_PRE_WRITE_BYTE:
			if (live_pre_write_byte())
				return;
			break;

		default:
			logerror("%s: Unknown live state %d\n", l.tm.as_timecode(), l.state);
			return;
		}
	}
}


//**************************************************************************
//  SEPARATORS
//**************************************************************************

void wd_fdc_analog_device_base::separator_reset(bool dden, bool enmf, attotime const &when)
{
	m_pll.reset(when);
	m_pll.set_clock(time_of_clocks(u64((dden ? 4 : 2) * (enmf ? 2 : 1))));
}

void wd_fdc_digital_device_base::separator_reset(bool dden, bool enmf, attotime const &when)
{
	m_pll.reset(time_of_clocks(u64((dden ? 2 : 1) * (enmf ? 2 : 1))), when);
}
