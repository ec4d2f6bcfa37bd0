// WD floppy controllers: registers and lines, command state machines, the
// live bit engine, and the chip types.

#include "machine/wd_fdc.h"

#include "imagedev/floppy.h"
#include "runtime/machine.h"
#include "runtime/save.h"
#include "runtime/savecheck.h"
#include "strformat.h"

namespace {

// status bits
constexpr u8 S_BUSY = 0x01;
constexpr u8 S_DRQ = 0x02;   // type I: index
constexpr u8 S_IP = 0x02;
constexpr u8 S_TR00 = 0x04;  // type II/III: lost data
constexpr u8 S_LOST = 0x04;
constexpr u8 S_CRC = 0x08;
constexpr u8 S_RNF = 0x10;   // type I: seek error
constexpr u8 S_HLD = 0x20;   // also spin-up done, deleted mark
constexpr u8 S_DDM = 0x20;
constexpr u8 S_WP = 0x40;
constexpr u8 S_NRDY = 0x80;  // motor on for the motor chips
constexpr u8 S_MON = 0x80;

// force interrupt conditions
constexpr u8 I_RDY = 0x01;
constexpr u8 I_NRDY = 0x02;
constexpr u8 I_IDX = 0x04;
constexpr u8 I_IMM = 0x08;

// step-rate tables, in cycles before the clock ratio
constexpr int STEPS_A[4] = { 6000, 12000, 20000, 30000 };
constexpr int STEPS_B[4] = { 12000, 24000, 40000, 60000 };
constexpr int STEPS_C[4] = { 12000, 12000, 20000, 40000 };
constexpr int STEPS_D[4] = { 6000, 12000, 20000, 40000 };
constexpr int STEPS_E[4] = { 12000, 24000, 4000, 6000 };

} // anonymous namespace


//**************************************************************************
//  CONSTRUCTION AND START
//**************************************************************************

wd_fdc_device_base::wd_fdc_device_base(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, type, tag, owner, clock)
	, m_intrq_cb(*this)
	, m_drq_cb(*this)
	, m_hld_cb(*this)
	, m_enmf_cb(*this)
	, m_sso_cb(*this)
	, m_ready_cb(*this)
	, m_mon_cb(*this)
{
}

void wd_fdc_device_base::on_start()
{
	// an unbound side output sends the side straight to the drive
	m_sso_bound = m_sso_cb.creator_count() != 0;
	m_intrq_cb.bind_targets_or_nothing();
	m_drq_cb.bind_targets_or_nothing();
	m_hld_cb.bind_targets_or_nothing();
	m_enmf_cb.bind_targets();
	m_sso_cb.bind_targets_or_nothing();
	m_ready_cb.bind_targets_or_nothing();
	m_mon_cb.bind_targets_or_nothing();

	if (!m_has_enmf_line && m_enmf_cb.has_targets())
		logerror("Warning, this chip doesn't have an ENMF line.\n");

	device_scheduler &sched = machine().scheduler();
	m_t_gen = &sched.allocate_timer(timer_expired_delegate(VORN_FUNC(wd_fdc_device_base::generic_tick), this));
	m_t_cmd = &sched.allocate_timer(timer_expired_delegate(VORN_FUNC(wd_fdc_device_base::cmd_w_tick), this));
	m_t_track = &sched.allocate_timer(timer_expired_delegate(VORN_FUNC(wd_fdc_device_base::track_w_tick), this));
	m_t_sector = &sched.allocate_timer(timer_expired_delegate(VORN_FUNC(wd_fdc_device_base::sector_w_tick), this));

	m_dden = !m_has_dden_line;
	m_enmf = false;
	m_status = 0;
	m_floppy = nullptr;
	m_data = 0;
	m_track = 0;
	m_mr = true;
	m_fi_deferred = false;
	m_cur_live = live_state();
	m_checkpoint_live = live_state();

	save_state_registry &save = machine().save();
	save_item(m_status, "status");
	save_item(m_command, "command");
	save_item(m_main_state, "main_state");
	save_item(m_sub_state, "sub_state");
	save_item(m_track, "track");
	save_item(m_sector, "sector");
	save_item(m_intrq_cond, "intrq_cond");
	save_item(m_cmd_buffer, "cmd_buffer");
	save_item(m_track_buffer, "track_buffer");
	save_item(m_sector_buffer, "sector_buffer");
	save_item(m_counter, "counter");
	save_item(m_status_type_1, "status_type_1");
	save_item(m_last_dir, "last_dir");
	if (m_has_dden_line)
		save_item(m_dden, "dden");
	save_item(m_mr, "mr");
	save_item(m_intrq, "intrq");
	save_item(m_drq, "drq");
	if (m_has_head_load)
		save_item(m_hld, "hld");
	if (save.registration_open())
	{
		// the states select the code that runs next, the counter counts
		// steps and index pulses up to 255, the buffers hold a byte or
		// nothing (-1), and the flags were restored as raw bytes
		save.add_load_check_callback(save_check_delegate(
				[this] () -> std::string
				{
					return save_check(*this)
							.range("main state", m_main_state, IDLE, CMD_WRITE_SECTOR)
							.require(m_sub_state == IDLE || (m_sub_state >= SUB_SPINUP && m_sub_state <= SUB_HLD_NOTIFY),
									util::string_format("sub-state %d does not exist", m_sub_state))
							.range("step and index counter", m_counter, 0, 255)
							.range("command buffer", m_cmd_buffer, -1, 255)
							.range("track buffer", m_track_buffer, -1, 255)
							.range("sector buffer", m_sector_buffer, -1, 255)
							.flag("step direction", m_last_dir)
							.flag("type I status flag", m_status_type_1)
							.flag("DDEN", m_dden)
							.flag("MR", m_mr)
							.flag("INTRQ", m_intrq)
							.flag("DRQ", m_drq)
							.flag("HLD", m_hld)
							.message();
				},
				"wd_fdc_device_base::check_load"));
	}
}

void wd_fdc_device_base::on_reset()
{
	if (m_mr)
	{
		write_mr(0);
		write_mr(1);
	}
}

attotime wd_fdc_device_base::cycles_time(int cycles) const
{
	return time_of_clocks(u64(cycles) * u64(m_clock_ratio));
}

attotime wd_fdc_device_base::write_delay_time(int cycles) const
{
	return cycles_time(m_dden ? cycles * 2 : cycles);
}


//**************************************************************************
//  LINES AND REGISTERS
//**************************************************************************

void wd_fdc_device_base::set_intrq()
{
	if (!m_intrq)
	{
		m_intrq = true;
		m_intrq_cb(1);
	}
}

void wd_fdc_device_base::clear_intrq()
{
	if (m_intrq)
	{
		m_intrq = false;
		m_intrq_cb(0);
	}
}

void wd_fdc_device_base::raise_drq()
{
	if (m_drq)
	{
		// the host missed the previous byte
		m_status |= S_LOST;
		m_drq = false;
		m_drq_cb(0);
	}
	else if (!(m_status & S_LOST))
	{
		m_drq = true;
		m_drq_cb(1);
	}
}

void wd_fdc_device_base::clear_drq()
{
	if (m_drq)
	{
		m_drq = false;
		m_drq_cb(0);
		if (m_main_state == IDLE && (m_status & S_BUSY))
		{
			m_status &= ~S_BUSY;
			m_intrq = true;
			m_intrq_cb(1);
		}
	}
}

void wd_fdc_device_base::load_head()
{
	if (m_has_head_load && !m_hld)
	{
		m_hld = true;
		int const saved = m_sub_state;
		m_sub_state = SUB_HLD_NOTIFY;
		m_hld_cb(1);
		m_sub_state = saved;
	}
}

void wd_fdc_device_base::unload_head()
{
	if (m_has_head_load && m_hld)
	{
		m_hld = false;
		int const saved = m_sub_state;
		m_sub_state = SUB_HLD_NOTIFY;
		m_hld_cb(0);
		m_sub_state = saved;
	}
}

bool wd_fdc_device_base::drive_ready() const
{
	return m_ready_forced || (m_floppy && !m_floppy->ready_r());
}

u8 wd_fdc_device_base::read_register(offs_t offset)
{
	u8 value;
	switch (offset)
	{
	case 0: value = read_status(); break;
	case 1: value = m_track; break;
	case 2: value = m_sector; break;
	case 3:
		if (!machine().side_effects_disabled())
			clear_drq();
		value = m_data;
		break;
	default: return 0xff;
	}
	return m_bus_inverted ? u8(~value) : value;
}

u8 wd_fdc_device_base::read_status()
{
	if (m_intrq && !(m_intrq_cond & I_IMM) && !machine().side_effects_disabled())
	{
		m_intrq = false;
		m_intrq_cb(0);
	}
	if (m_status_type_1)
	{
		m_status &= ~(S_IP | S_WP | S_TR00);
		if (m_floppy && m_floppy->idx_r())
			m_status |= S_IP;
		if (m_has_head_load)
			m_status = (m_status & ~S_HLD) | ((m_hld && m_hlt) ? S_HLD : 0);
		if (m_floppy)
		{
			if (m_floppy->wpt_r())
				m_status |= S_WP;
			if (!m_floppy->trk00_r())
				m_status |= S_TR00;
		}
	}
	else
		m_status = (m_status & ~S_DRQ) | (m_drq ? S_DRQ : 0);
	if (m_has_ready_input)
		m_status = (m_status & ~S_NRDY) | ((!m_ready_forced && (!m_floppy || m_floppy->ready_r())) ? S_NRDY : 0);
	return m_status;
}

void wd_fdc_device_base::write_register(offs_t offset, u8 data)
{
	if (offset == 0)
	{
		write_command(data);
		return;
	}
	if (m_bus_inverted)
		data = ~data;
	switch (offset)
	{
	case 1:
		if (m_track_buffer == -1 && m_mr)
		{
			m_track_buffer = data;
			m_t_track->arm(write_delay_time(m_register_write_delay));
		}
		break;
	case 2:
		if (m_mr)
		{
			m_sector_buffer = data;
			if (!m_t_sector->enabled())
				m_t_sector->arm(write_delay_time(m_register_write_delay));
		}
		break;
	case 3:
		if (m_mr)
		{
			m_data = data;
			clear_drq();
		}
		break;
	default:
		break;
	}
}

void wd_fdc_device_base::write_command(u8 data)
{
	if (m_bus_inverted)
		data = ~data;
	if (!m_mr)
	{
		logerror("Not initiating command %02x during master reset\n", data);
		return;
	}
	clear_intrq();
	bool const force = (data & 0xf0) == 0xd0;
	if (m_cmd_buffer != -1 && !force)
		return;
	m_cmd_buffer = data;
	int delay;
	if (force)
		delay = m_register_write_delay;
	else
	{
		m_status |= S_BUSY;
		m_intrq_cond = 0;
		delay = m_command_write_delay;
	}
	m_t_cmd->arm(write_delay_time(delay));
}

void wd_fdc_device_base::write_dden(int state)
{
	if (!m_has_dden_line)
	{
		logerror("Error, this chip does not have a dden line\n");
		return;
	}
	m_dden = state != 0;
}

void wd_fdc_device_base::write_mr(int state)
{
	if (m_mr && !state)
	{
		m_command = 0x03;
		m_main_state = m_sub_state = IDLE;
		m_cur_live.state = IDLE;
		m_status = 0;
		m_mr = false;
		m_sector = 1;
		m_track_buffer = m_sector_buffer = m_cmd_buffer = -1;
		m_last_dir = 1;
		m_counter = 0;
		m_status_type_1 = true;
		if (m_has_enmf_line && m_enmf_cb.has_targets())
			m_enmf = !m_enmf_cb();
		m_intrq = false;
		m_intrq_cb(0);
		m_drq = false;
		m_drq_cb(0);
		if (m_has_head_load)
		{
			m_hld = false;
			m_hld_cb(0);
		}
		m_mon_cb(1);
		m_intrq_cond = 0;
		abort_live();
	}
	else if (!m_mr && state)
	{
		if (!m_has_motor_control)
		{
			m_status |= S_BUSY;
			m_sub_state = SUB_POWERUP_RESTORE;
			m_t_gen->arm(attotime::zero);
		}
		m_mr = true;
	}
}

void wd_fdc_device_base::set_floppy(floppy_image_device *floppy)
{
	if (floppy == m_floppy)
		return;
	int const old_ready = m_floppy ? m_floppy->ready_r() : 1;
	if (m_floppy)
	{
		m_floppy->set_index_pulse_callback(floppy_image_device::index_pulse_cb());
		m_floppy->set_ready_callback(floppy_image_device::ready_cb());
	}
	m_floppy = floppy;
	int const new_ready = m_floppy ? m_floppy->ready_r() : 1;
	if (m_has_motor_control)
	{
		int const level = (m_status & S_MON) ? 0 : 1;
		m_mon_cb(level);
		if (m_floppy && !m_motor_external)
			m_floppy->mon_w(level);
	}
	if (m_floppy)
	{
		m_floppy->set_index_pulse_callback(floppy_image_device::index_pulse_cb(VORN_FUNC(wd_fdc_device_base::on_index_pulse), this));
		m_floppy->set_ready_callback(floppy_image_device::ready_cb(VORN_FUNC(wd_fdc_device_base::on_ready_change), this));
	}
	if (old_ready != new_ready)
		on_ready_change(m_floppy, new_ready);
}

void wd_fdc_device_base::on_ready_change(floppy_image_device *floppy, int state)
{
	m_ready_cb(state);
	if (!floppy)
		return;
	sync_live();
	if (m_has_ready_input && !m_intrq && (((m_intrq_cond & I_RDY) && !state) || ((m_intrq_cond & I_NRDY) && state)))
		set_intrq();
}


//**************************************************************************
//  TIMERS AND COMMAND MACHINES
//**************************************************************************

void wd_fdc_device_base::generic_tick(s32 param)
{
	sync_live();
	do_generic();
	general_continue();
}

void wd_fdc_device_base::cmd_w_tick(s32 param)
{
	sync_live();
	start_command();
	general_continue();
}

void wd_fdc_device_base::track_w_tick(s32 param)
{
	sync_live();
	if (m_track_buffer != -1)
		m_track = u8(m_track_buffer);
	m_track_buffer = -1;
	general_continue();
}

void wd_fdc_device_base::sector_w_tick(s32 param)
{
	sync_live();
	if (m_sector_buffer != -1)
		m_sector = u8(m_sector_buffer);
	m_sector_buffer = -1;
	general_continue();
}

void wd_fdc_device_base::do_generic()
{
	switch (m_sub_state)
	{
	case IDLE:
	case SUB_ID_SCAN:
	case SUB_SECTOR_READING:
		break;
	case SUB_SETTLE_WAIT: m_sub_state = SUB_SETTLE_DONE; break;
	case SUB_WPROT_WAIT: m_sub_state = SUB_WPROT_DONE; break;
	case SUB_LOAD_WAIT: m_sub_state = SUB_LOAD_DONE; break;
	case SUB_STEP_WAIT: m_sub_state = SUB_STEP_DONE; break;
	case SUB_VERIFY_SETTLE_WAIT: m_sub_state = SUB_VERIFY_SETTLE_DONE; break;
	case SUB_POWERUP_RESTORE:
		m_last_dir = 1;
		m_command = 0x03;
		begin_seek(CMD_RESTORE);
		break;
	default:
		if (m_cur_live.tm.is_never())
			logerror("%s: do_generic on unknown sub-state %d\n", machine().scheduler().current_time().as_timecode(), m_sub_state);
		break;
	}
}

void wd_fdc_device_base::general_continue()
{
	if (m_cur_live.state != IDLE)
	{
		advance_live(attotime::never);
		if (m_cur_live.state != IDLE)
			return;
	}
	switch (m_main_state)
	{
	case IDLE: break;
	case CMD_RESTORE:
	case CMD_SEEK:
	case CMD_STEP: continue_seek(); break;
	case CMD_READ_SECTOR: continue_read_sector(); break;
	case CMD_READ_TRACK: continue_read_track(); break;
	case CMD_READ_ADDRESS: continue_read_id(); break;
	case CMD_WRITE_TRACK: continue_write_track(); break;
	case CMD_WRITE_SECTOR: continue_write_sector(); break;
	default:
		logerror("%s: general_continue on unknown main-state %d\n", machine().scheduler().current_time().as_timecode(), m_main_state);
		break;
	}
}

void wd_fdc_device_base::finish_command()
{
	m_main_state = m_sub_state = IDLE;
	m_idle_revolutions = 0;
	if (!m_drq && (m_status & S_BUSY))
	{
		if (!m_t_cmd->enabled())
			m_status &= ~S_BUSY;
		m_intrq = true;
		m_intrq_cb(1);
	}
}

void wd_fdc_device_base::start_command()
{
	if (m_cmd_buffer == -1)
		return;
	m_command = u8(m_cmd_buffer);
	m_cmd_buffer = -1;
	switch (m_command >> 4)
	{
	case 0x0: m_last_dir = 1; begin_seek(CMD_RESTORE); break;
	case 0x1: m_last_dir = m_data <= m_track ? 1 : 0; begin_seek(CMD_SEEK); break;
	case 0x2: case 0x3: begin_seek(CMD_STEP); break;
	case 0x4: case 0x5: m_last_dir = 0; begin_seek(CMD_STEP); break;
	case 0x6: case 0x7: m_last_dir = 1; begin_seek(CMD_STEP); break;
	case 0x8: case 0x9: if (start_type23(0x83, CMD_READ_SECTOR)) continue_read_sector(); break;
	case 0xa: case 0xb: if (start_type23(0x83, CMD_WRITE_SECTOR)) continue_write_sector(); break;
	case 0xc: if (start_type23(0x8b, CMD_READ_ADDRESS)) continue_read_id(); break;
	case 0xd: start_force_interrupt(); break;
	case 0xe: if (start_type23(0xeb, CMD_READ_TRACK)) continue_read_track(); break;
	case 0xf: begin_write_track(); break;
	}
}

void wd_fdc_device_base::start_spinup()
{
	if (m_command & 0x08)
		m_sub_state = SUB_SPINUP_DONE;
	else
	{
		m_counter = 0;
		m_sub_state = SUB_SPINUP_WAIT;
	}
	m_status |= S_MON | S_HLD;
	m_mon_cb(0);
	if (m_floppy && !m_motor_external)
		m_floppy->mon_w(0);
}

void wd_fdc_device_base::begin_seek(int state)
{
	m_status &= ~(S_HLD | S_RNF | S_CRC);
	m_main_state = state;
	m_status_type_1 = true;
	m_sub_state = m_has_motor_control ? SUB_SPINUP : SUB_SPINUP_DONE;
	if (m_command & 0x08)
		load_head();
	else
		unload_head();
	continue_seek();
}

void wd_fdc_device_base::continue_seek()
{
	bool const verify = m_command & 0x04;
	auto verify_check = [this, verify] () -> bool {
		if (verify)
		{
			load_head();
			m_sub_state = SUB_VERIFY_SETTLE_WAIT;
			m_t_gen->arm(cycles_time(30000));
			return false;
		}
		m_sub_state = SUB_POSITIONED;
		return true;
	};

	for (;;)
	{
		switch (m_sub_state)
		{
		case SUB_SPINUP:
			if (!(m_status & S_MON))
			{
				start_spinup();
				return;
			}
			if (!(m_command & 0x08))
				m_status |= S_HLD;
			m_sub_state = SUB_SPINUP_DONE;
			break;

		case SUB_SPINUP_WAIT:
			return;

		case SUB_SPINUP_DONE:
			if (m_main_state == CMD_RESTORE && m_floppy && !m_floppy->trk00_r())
			{
				m_sub_state = SUB_STEP_WAIT;
				m_t_gen->arm(cycles_time(m_step_cycles[m_command & 3]));
				return;
			}
			if (m_main_state == CMD_SEEK && m_data == m_track)
			{
				if (!verify_check())
					return;
				break;
			}
			m_counter = 0;
			m_sub_state = SUB_STEP_PULSE;
			break;

		case SUB_STEP_PULSE:
			if (m_floppy)
			{
				m_floppy->dir_w(m_last_dir);
				m_floppy->stp_w(0);
				m_floppy->stp_w(1);
			}
			if (m_main_state == CMD_STEP && (m_command & 0x10))
				m_track = u8(m_track + (m_last_dir ? -1 : 1));
			m_counter++;
			m_sub_state = SUB_STEP_WAIT;
			m_t_gen->arm(cycles_time(m_step_cycles[m_command & 3]));
			return;

		case SUB_STEP_WAIT:
			return;

		case SUB_STEP_DONE:
			if (m_main_state == CMD_RESTORE)
			{
				if (m_floppy && !m_floppy->trk00_r())
				{
					m_track = 0;
					if (!verify_check())
						return;
				}
				else if (m_counter != 255)
					m_sub_state = SUB_STEP_PULSE;
				else
				{
					m_track = 0;
					if (!verify_check())
						return;
				}
			}
			else if (m_main_state == CMD_SEEK)
			{
				m_track = u8(m_track + (m_last_dir ? -1 : 1));
				if (m_track == m_data || m_counter == 255)
				{
					if (!verify_check())
						return;
				}
				else
					m_sub_state = SUB_STEP_PULSE;
			}
			else if (!verify_check())
				return;
			break;

		case SUB_VERIFY_SETTLE_WAIT:
			return;

		case SUB_VERIFY_SETTLE_DONE:
			m_sub_state = SUB_POSITIONED;
			break;

		case SUB_POSITIONED:
			if (!verify)
			{
				finish_command();
				return;
			}
			if (m_has_ready_input && !drive_ready())
			{
				m_status |= S_RNF;
				finish_command();
				return;
			}
			m_sub_state = SUB_ID_SCAN;
			m_counter = 0;
			start_live(LIVE_FIND_ID_MARK);
			return;

		case SUB_ID_SCAN:
			if (m_cur_live.id_buffer[0] == m_track)
			{
				if (!m_cur_live.crc)
				{
					finish_command();
					return;
				}
				m_status |= S_CRC;
			}
			start_live(LIVE_FIND_ID_MARK);
			return;

		case SUB_ID_SCAN_FAILED:
			m_status |= S_RNF;
			finish_command();
			return;

		default:
			logerror("%s: seek unknown sub-state %d\n", machine().scheduler().current_time().as_timecode(), m_sub_state);
			return;
		}
	}
}

bool wd_fdc_device_base::start_type23(u8 mask, int state)
{
	if (m_has_ready_input && !drive_ready())
	{
		finish_command();
		return false;
	}
	m_status &= mask;
	m_main_state = state;
	clear_drq();
	if (m_has_side_output)
	{
		int const side = (m_command >> 1) & 1;
		if (m_sso_bound)
			m_sso_cb(side);
		else if (m_floppy)
			m_floppy->ss_w(side);
	}
	load_head();
	m_status_type_1 = false;
	m_sub_state = m_has_motor_control ? SUB_SPINUP : SUB_SPINUP_DONE;
	return true;
}

void wd_fdc_device_base::begin_write_track()
{
	if (!start_type23(0x8b, CMD_WRITE_TRACK))
		return;
	m_track_log.clear();
	m_track_log_last = 0;
	m_track_log_count = 0;
	continue_write_track();
}

// the shared first steps of the type II/III machines; false when the
// machine has to wait
bool wd_fdc_device_base::type23_first_steps()
{
	for (;;)
	{
		switch (m_sub_state)
		{
		case SUB_SPINUP:
			if (!(m_status & S_MON))
			{
				start_spinup();
				return false;
			}
			m_sub_state = SUB_SPINUP_DONE;
			break;
		case SUB_SPINUP_WAIT:
			return false;
		case SUB_SPINUP_DONE:
			if (m_command & 0x04)
			{
				m_sub_state = SUB_SETTLE_WAIT;
				m_t_gen->arm(cycles_time(settle_cycles()));
				return false;
			}
			m_sub_state = SUB_SETTLE_DONE;
			return true;
		case SUB_SETTLE_WAIT:
			return false;
		default:
			return true;
		}
	}
}

bool wd_fdc_device_base::id_matches()
{
	live_state const &l = m_cur_live;
	if (l.id_buffer[0] != m_track || l.id_buffer[2] != m_sector)
		return false;
	if (m_compares_side && (m_command & 0x02) && (l.id_buffer[1] & 1) != ((m_command >> 3) & 1))
		return false;
	return true;
}

void wd_fdc_device_base::continue_read_sector()
{
	for (;;)
	{
		if (!type23_first_steps())
			return;
		switch (m_sub_state)
		{
		case SUB_SETTLE_DONE:
			m_sub_state = SUB_ID_SCAN;
			m_counter = 0;
			start_live(LIVE_FIND_ID_MARK);
			return;
		case SUB_ID_SCAN:
			if (id_matches())
			{
				if (m_cur_live.crc)
					m_status |= S_CRC;
				else
				{
					m_sector_size = sector_bytes(m_cur_live.id_buffer[3], m_command);
					m_sub_state = SUB_SECTOR_READING;
					start_live(LIVE_FIND_DATA_MARK);
					return;
				}
			}
			start_live(LIVE_FIND_ID_MARK);
			return;
		case SUB_ID_SCAN_FAILED:
			m_status |= S_RNF;
			finish_command();
			return;
		case SUB_SECTOR_READING:
			if (m_cur_live.crc)
				m_status |= S_CRC;
			if ((m_command & 0x10) && !(m_status & S_RNF))
			{
				m_sector++;
				m_sub_state = SUB_SETTLE_DONE;
				break;
			}
			finish_command();
			return;
		default:
			logerror("%s: read sector unknown sub-state %d\n", machine().scheduler().current_time().as_timecode(), m_sub_state);
			return;
		}
	}
}

void wd_fdc_device_base::continue_write_sector()
{
	for (;;)
	{
		if (m_sub_state != SUB_WPROT_WAIT && m_sub_state != SUB_WPROT_DONE && !type23_first_steps())
			return;
		switch (m_sub_state)
		{
		case SUB_SETTLE_DONE:
			if (m_floppy && m_floppy->wpt_r())
			{
				m_sub_state = SUB_WPROT_WAIT;
				m_t_gen->arm(cycles_time(145));
				return;
			}
			m_sub_state = SUB_ID_SCAN;
			m_counter = 0;
			start_live(LIVE_FIND_ID_MARK);
			return;
		case SUB_WPROT_WAIT:
			return;
		case SUB_WPROT_DONE:
			m_status |= S_WP;
			finish_command();
			return;
		case SUB_ID_SCAN:
			if (id_matches())
			{
				if (m_cur_live.crc)
					m_status |= S_CRC;
				else
				{
					m_sector_size = sector_bytes(m_cur_live.id_buffer[3], m_command);
					m_sub_state = SUB_SECTOR_WRITING;
					start_live(LIVE_PRE_WRITE_GAP);
					return;
				}
			}
			start_live(LIVE_FIND_ID_MARK);
			return;
		case SUB_ID_SCAN_FAILED:
			m_status |= S_RNF;
			finish_command();
			return;
		case SUB_SECTOR_WRITING:
			if (m_command & 0x10)
			{
				m_sector++;
				m_sub_state = SUB_SPINUP_DONE;
				break;
			}
			finish_command();
			return;
		default:
			logerror("%s: write sector unknown sub-state %d\n", machine().scheduler().current_time().as_timecode(), m_sub_state);
			return;
		}
	}
}

void wd_fdc_device_base::continue_read_id()
{
	if (!type23_first_steps())
		return;
	switch (m_sub_state)
	{
	case SUB_SETTLE_DONE:
		m_sub_state = SUB_ID_SCAN;
		m_counter = 0;
		start_live(LIVE_FIND_ID_MARK);
		return;
	case SUB_ID_SCAN:
		finish_command();
		return;
	case SUB_ID_SCAN_FAILED:
		m_status |= S_RNF;
		finish_command();
		return;
	default:
		logerror("%s: read id unknown sub-state %d\n", machine().scheduler().current_time().as_timecode(), m_sub_state);
		return;
	}
}

void wd_fdc_device_base::continue_read_track()
{
	if (!type23_first_steps())
		return;
	switch (m_sub_state)
	{
	case SUB_SETTLE_DONE:
		m_sub_state = SUB_INDEX_WAIT;
		return;
	case SUB_INDEX_WAIT:
		return;
	case SUB_INDEX_DONE:
		m_sub_state = SUB_TRACK_TRANSFER;
		start_live(LIVE_TRACK_DATA);
		return;
	case SUB_TRACK_TRANSFER:
		finish_command();
		return;
	default:
		logerror("%s: read track unknown sub-state %d\n", machine().scheduler().current_time().as_timecode(), m_sub_state);
		return;
	}
}

void wd_fdc_device_base::continue_write_track()
{
	for (;;)
	{
		switch (m_sub_state)
		{
		case SUB_SPINUP:
		case SUB_SPINUP_WAIT:
		case SUB_SPINUP_DONE:
		case SUB_SETTLE_WAIT:
			if (!type23_first_steps())
				return;
			break;
		case SUB_SETTLE_DONE:
			if (m_floppy && m_floppy->wpt_r())
			{
				m_sub_state = SUB_WPROT_WAIT;
				m_t_gen->arm(cycles_time(145));
				return;
			}
			raise_drq();
			m_sub_state = SUB_LOAD_WAIT;
			m_t_gen->arm(cycles_time(192));
			return;
		case SUB_WPROT_WAIT:
		case SUB_LOAD_WAIT:
		case SUB_INDEX_WAIT:
			return;
		case SUB_WPROT_DONE:
			m_status |= S_WP;
			finish_command();
			return;
		case SUB_LOAD_DONE:
			if (m_drq)
			{
				m_status |= S_LOST;
				clear_drq();
				finish_command();
				return;
			}
			m_sub_state = SUB_INDEX_WAIT;
			return;
		case SUB_INDEX_DONE:
			m_sub_state = SUB_TRACK_TRANSFER;
			start_live(LIVE_WRITE_TRACK_NEXT);
			separator_start_write(machine().scheduler().current_time());
			return;
		case SUB_TRACK_TRANSFER:
			close_track_log();
			logerror("track description %s\n", m_track_log);
			finish_command();
			return;
		default:
			logerror("%s: write track unknown sub-state %d\n", machine().scheduler().current_time().as_timecode(), m_sub_state);
			return;
		}
	}
}

void wd_fdc_device_base::start_force_interrupt()
{
	if (m_main_state == CMD_WRITE_SECTOR && m_cur_live.state == LIVE_WRITE_CELLS)
	{
		m_fi_deferred = true;
		return;
	}
	m_fi_deferred = false;
	if (m_status & S_BUSY)
	{
		m_cur_live.state = IDLE;
		m_cur_live.next_state = -1;
		m_cur_live.tm = attotime::never;
		m_t_gen->set_enabled(false);
		m_main_state = m_sub_state = IDLE;
		m_status &= ~S_BUSY;
		clear_drq();
		m_idle_revolutions = 0;
	}
	else
		m_status_type_1 = true;
	m_intrq_cond = m_command & 0x0f;
	if ((m_intrq_cond & I_IMM) && !m_intrq)
	{
		m_intrq = true;
		m_intrq_cb(1);
	}
	if (m_fi_starts_motor)
	{
		m_idle_revolutions = 0;
		load_head();
		if (m_has_motor_control)
		{
			m_status |= S_MON | S_HLD;
			m_mon_cb(0);
			if (m_floppy && !m_motor_external)
				m_floppy->mon_w(0);
		}
	}
	if (m_command & 0x03)
		logerror("%s: unhandled interrupt generation (%02x)\n", machine().scheduler().current_time().as_timecode(), m_command);
}

void wd_fdc_device_base::on_index_pulse(floppy_image_device *floppy, int state)
{
	sync_live();
	if (!state)
		return;
	switch (m_sub_state)
	{
	case IDLE:
		if (m_has_motor_control || m_has_head_load)
		{
			m_idle_revolutions++;
			if (m_has_motor_control && m_idle_revolutions >= 8 && (m_status & S_MON))
			{
				m_status &= ~S_MON;
				m_mon_cb(1);
				if (floppy && !m_motor_external)
					floppy->mon_w(1);
			}
			if (m_has_head_load && m_idle_revolutions >= m_head_unload_revolutions)
				unload_head();
		}
		if (!m_intrq && (m_intrq_cond & I_IDX))
			set_intrq();
		break;
	case SUB_SPINUP_WAIT:
		m_counter++;
		if (m_counter == 6)
		{
			m_sub_state = SUB_SPINUP_DONE;
			if (m_status_type_1)
				m_status |= S_HLD;
		}
		break;
	case SUB_INDEX_WAIT:
		m_sub_state = SUB_INDEX_DONE;
		break;
	case SUB_ID_SCAN:
		m_counter++;
		if (m_counter == 5)
		{
			m_sub_state = SUB_ID_SCAN_FAILED;
			abort_live();
		}
		break;
	case SUB_TRACK_TRANSFER:
		abort_live();
		break;
	case SUB_HLD_NOTIFY:
		return;
	case CMD_RESTORE: case CMD_SEEK: case CMD_STEP: case CMD_READ_SECTOR: case CMD_READ_TRACK:
	case CMD_READ_ADDRESS: case CMD_WRITE_TRACK: case CMD_WRITE_SECTOR: case SUB_POWERUP_RESTORE:
		logerror("%s: Index pulse on unknown sub-state %d\n", machine().scheduler().current_time().as_timecode(), m_sub_state);
		break;
	default:
		break;
	}
	general_continue();
}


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
				cells = MARKS[m_command & 3];
			}
			else
				cells = (m_command & 1) ? 0xf56a : 0xf56f;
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
			write_mfm_byte((m_command & 1) ? 0xf8 : 0xfb);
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
			if (read_live_bit(limit))
				return;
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
			break;

		case LIVE_ID_MARK_SYNC:
			if (read_live_bit(limit))
				return;
			if (l.bit_counter & 15)
				break;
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
			break;

		case LIVE_DATA_MARK_SYNC:
			if (read_live_bit(limit))
				return;
			if (l.bit_counter & 15)
				break;
			if (l.bit_counter < 48)
			{
				if (l.shift_reg != 0x4489)
				{
					delay_live(LIVE_DATA_MARK_MISSING);
					return;
				}
			}
			else if (l.data_reg >= 0xf8 && l.data_reg <= 0xfb)
			{
				l.bit_counter = 0;
				if (l.data_reg <= 0xf9)
					m_status |= S_DDM;
				delay_live(LIVE_SECTOR_DATA);
				return;
			}
			else
			{
				delay_live(LIVE_DATA_MARK_MISSING);
				return;
			}
			break;

		case LIVE_ID_TO_BUFFER:
			if (read_live_bit(limit))
				return;
			if (l.bit_counter & 15)
				break;
			l.id_buffer[(l.bit_counter >> 4) - 1] = l.data_reg;
			if (l.bit_counter == 96)
			{
				delay_live(IDLE);
				return;
			}
			break;

		case LIVE_ID_TO_HOST:
			if (read_live_bit(limit))
				return;
			if (l.bit_counter & 15)
				break;
			delay_live(LIVE_ID_HOST_BYTE);
			return;

		case LIVE_ID_HOST_BYTE:
			m_data = l.data_reg;
			if (l.bit_counter == 16)
				m_sector = l.data_reg;
			raise_drq();
			if (l.bit_counter == 96)
			{
				if (l.crc)
					m_status |= S_CRC;
				l.state = IDLE;
				return;
			}
			l.state = LIVE_ID_TO_HOST;
			checkpoint_live();
			break;

		case LIVE_FIND_DATA_MARK:
			if (read_live_bit(limit))
				return;
			if (m_dden)
			{
				if (l.bit_counter > 23 * 16)
				{
					delay_live(LIVE_DATA_MARK_MISSING);
					return;
				}
				if (l.bit_counter < 11 * 16)
					break;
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
					return;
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
			break;

		case LIVE_DATA_MARK_MISSING:
			m_status |= S_RNF;
			l.state = IDLE;
			return;

		case LIVE_SECTOR_DATA:
		{
			if (read_live_bit(limit))
				return;
			if (l.bit_counter & 15)
				break;
			int const i = (l.bit_counter >> 4) - 1;
			if (i < m_sector_size)
			{
				delay_live(LIVE_SECTOR_BYTE);
				return;
			}
			if (i == m_sector_size + 1)
			{
				delay_live(IDLE);
				return;
			}
			break;
		}

		case LIVE_SECTOR_BYTE:
			m_data = l.data_reg;
			raise_drq();
			l.state = LIVE_SECTOR_DATA;
			checkpoint_live();
			break;

		case LIVE_TRACK_DATA:
		{
			if (read_live_bit(limit))
				return;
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
					return;
				}
			}
			break;
		}

		case LIVE_TRACK_BYTE:
			m_data = l.data_reg;
			raise_drq();
			l.state = LIVE_TRACK_DATA;
			checkpoint_live();
			break;

		case LIVE_WRITE_TRACK_NEXT:
		{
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
			break;
		}

		case LIVE_WRITE_CELLS:
		{
			bool const bit = l.shift_reg & 0x8000;
			if (separator_write_bit(bit, l.tm, m_floppy, limit))
				return;
			if (l.bit_counter & 1)
				crc_step(bit);
			l.shift_reg = u16(l.shift_reg << 1);
			l.bit_counter--;
			if (!l.bit_counter)
			{
				delay_live(LIVE_WRITE_CELLS_DONE);
				return;
			}
			break;
		}

		case LIVE_WRITE_CELLS_DONE:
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
					return;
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
				return;
			}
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
				return;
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


//**************************************************************************
//  CHIP TYPES
//**************************************************************************

namespace {

// how a chip turns the ID field's size code into a sector length; the two
// older rules apply only while command bit 3 is clear
enum class size_rule { IBM, LENGTH_FLAG, FD1771 };

// What sets one chip of the family apart; a field left out has the value
// given here, the chip's lack of that line or feature.
struct wd_fdc_traits
{
	bool has_dden_line = false;
	bool has_enmf_line = false;
	bool bus_inverted = false;
	bool has_side_output = false;
	bool compares_side = false;
	bool has_head_load = false;
	int head_unload_revolutions = 0;
	bool has_motor_control = false;
	bool has_ready_input = false;
	int clock_ratio = 1;
	int const *step_cycles = nullptr;
	int register_write_delay = 0;
	int command_write_delay = 0;
	size_rule sector_size = size_rule::IBM;
	int settle_cycles = 60000;
	bool fi_starts_motor = false;
	bool mark_type_status = false;
};

constexpr wd_fdc_traits fd1761_traits{
	.has_dden_line = true,
	.bus_inverted = true,
	.compares_side = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_B,
	.register_write_delay = 16,
	.command_write_delay = 12
};
constexpr wd_fdc_traits fd1763_traits{
	.has_dden_line = true,
	.compares_side = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_B,
	.register_write_delay = 16,
	.command_write_delay = 12
};
constexpr wd_fdc_traits fd1765_traits{
	.has_dden_line = true,
	.bus_inverted = true,
	.has_side_output = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_B,
	.register_write_delay = 16,
	.command_write_delay = 12,
	.sector_size = size_rule::LENGTH_FLAG
};
constexpr wd_fdc_traits fd1767_traits{
	.has_dden_line = true,
	.has_side_output = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_A,
	.register_write_delay = 16,
	.command_write_delay = 12,
	.sector_size = size_rule::LENGTH_FLAG
};
constexpr wd_fdc_traits fd1771_traits{
	.bus_inverted = true,
	.has_head_load = true,
	.head_unload_revolutions = 3,
	.has_ready_input = true,
	.step_cycles = STEPS_C,
	.register_write_delay = 8,
	.command_write_delay = 10,
	.sector_size = size_rule::FD1771,
	.fi_starts_motor = true,
	.mark_type_status = true
};
constexpr wd_fdc_traits fd1781_traits{
	.has_dden_line = true,
	.bus_inverted = true,
	.has_head_load = true,
	.head_unload_revolutions = 3,
	.has_ready_input = true,
	.step_cycles = STEPS_D,
	.register_write_delay = 16,
	.command_write_delay = 12,
	.sector_size = size_rule::FD1771
};
constexpr wd_fdc_traits fd1791_traits{
	.has_dden_line = true,
	.bus_inverted = true,
	.compares_side = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_A,
	.register_write_delay = 4,
	.command_write_delay = 12
};
constexpr wd_fdc_traits fd1792_traits{
	.bus_inverted = true,
	.compares_side = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_A,
	.register_write_delay = 4,
	.command_write_delay = 12
};
constexpr wd_fdc_traits fd1793_traits{
	.has_dden_line = true,
	.compares_side = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_A,
	.register_write_delay = 4,
	.command_write_delay = 12
};
constexpr wd_fdc_traits fd1794_traits{
	.compares_side = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_A,
	.register_write_delay = 4,
	.command_write_delay = 12
};
constexpr wd_fdc_traits fd1795_traits{
	.has_dden_line = true,
	.bus_inverted = true,
	.has_side_output = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_A,
	.register_write_delay = 4,
	.command_write_delay = 12,
	.sector_size = size_rule::LENGTH_FLAG
};
constexpr wd_fdc_traits fd1797_traits{
	.has_dden_line = true,
	.has_side_output = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_A,
	.register_write_delay = 4,
	.command_write_delay = 12,
	.sector_size = size_rule::LENGTH_FLAG
};
constexpr wd_fdc_traits kr1818vg93_traits{
	.has_dden_line = true,
	.compares_side = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_A,
	.register_write_delay = 4,
	.command_write_delay = 12
};
constexpr wd_fdc_traits mb8866_traits{
	.has_dden_line = true,
	.bus_inverted = true,
	.compares_side = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_A,
	.register_write_delay = 4,
	.command_write_delay = 12
};
constexpr wd_fdc_traits mb8876_traits{
	.has_dden_line = true,
	.bus_inverted = true,
	.compares_side = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_A,
	.register_write_delay = 4,
	.command_write_delay = 12
};
constexpr wd_fdc_traits mb8877_traits{
	.has_dden_line = true,
	.compares_side = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_A,
	.register_write_delay = 4,
	.command_write_delay = 12
};
constexpr wd_fdc_traits wd1770_traits{
	.has_dden_line = true,
	.has_motor_control = true,
	.clock_ratio = 4,
	.step_cycles = STEPS_B,
	.register_write_delay = 16,
	.command_write_delay = 36
};
constexpr wd_fdc_traits wd1772_traits{
	.has_dden_line = true,
	.has_motor_control = true,
	.clock_ratio = 4,
	.step_cycles = STEPS_E,
	.register_write_delay = 16,
	.command_write_delay = 48,
	.settle_cycles = 30000,
	.fi_starts_motor = true
};
constexpr wd_fdc_traits wd1773_traits{
	.has_dden_line = true,
	.compares_side = true,
	.has_ready_input = true,
	.clock_ratio = 4,
	.step_cycles = STEPS_B,
	.register_write_delay = 16,
	.command_write_delay = 48
};
constexpr wd_fdc_traits wd2791_traits{
	.has_dden_line = true,
	.has_enmf_line = true,
	.bus_inverted = true,
	.compares_side = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_A,
	.register_write_delay = 16,
	.command_write_delay = 12
};
constexpr wd_fdc_traits wd2793_traits{
	.has_dden_line = true,
	.has_enmf_line = true,
	.compares_side = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_A,
	.register_write_delay = 16,
	.command_write_delay = 12
};
constexpr wd_fdc_traits wd2795_traits{
	.has_dden_line = true,
	.bus_inverted = true,
	.has_side_output = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_A,
	.register_write_delay = 16,
	.command_write_delay = 12,
	.sector_size = size_rule::LENGTH_FLAG
};
constexpr wd_fdc_traits wd2797_traits{
	.has_dden_line = true,
	.has_side_output = true,
	.has_head_load = true,
	.head_unload_revolutions = 15,
	.has_ready_input = true,
	.step_cycles = STEPS_A,
	.register_write_delay = 16,
	.command_write_delay = 12,
	.sector_size = size_rule::LENGTH_FLAG
};

} // anonymous namespace

// One chip: its data separator (the base) and its traits.  The two virtual
// operations the chips differ in are answered from the traits.
template <class Base, wd_fdc_traits const &Traits>
class wd_fdc_chip : public Base
{
protected:
	wd_fdc_chip(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock)
		: Base(mconfig, type, tag, owner, clock)
	{
		this->m_has_dden_line = Traits.has_dden_line;
		this->m_has_enmf_line = Traits.has_enmf_line;
		this->m_bus_inverted = Traits.bus_inverted;
		this->m_has_side_output = Traits.has_side_output;
		this->m_compares_side = Traits.compares_side;
		this->m_has_head_load = Traits.has_head_load;
		this->m_head_unload_revolutions = Traits.head_unload_revolutions;
		this->m_has_motor_control = Traits.has_motor_control;
		this->m_has_ready_input = Traits.has_ready_input;
		this->m_clock_ratio = Traits.clock_ratio;
		this->m_step_cycles = Traits.step_cycles;
		this->m_register_write_delay = Traits.register_write_delay;
		this->m_command_write_delay = Traits.command_write_delay;
		this->m_fi_starts_motor = Traits.fi_starts_motor;
		this->m_mark_type_status = Traits.mark_type_status;
	}

	int sector_bytes(u8 size, u8 command) const override
	{
		if (Traits.sector_size == size_rule::LENGTH_FLAG && !(command & 0x08))
			return 128 << ((size + 1) & 3);
		if (Traits.sector_size == size_rule::FD1771 && !(command & 0x08))
			return size ? size * 16 : 4096;
		return 128 << (size & 3);
	}

	int settle_cycles() const override { return Traits.settle_cycles; }
};

class fd1761_device : public wd_fdc_chip<wd_fdc_analog_device_base, fd1761_traits>
{
public:
	fd1761_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, FD1761, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(FD1761, fd1761_device, "fd1761", "FD1761 FDC")

class fd1763_device : public wd_fdc_chip<wd_fdc_analog_device_base, fd1763_traits>
{
public:
	fd1763_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, FD1763, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(FD1763, fd1763_device, "fd1763", "FD1763 FDC")

class fd1765_device : public wd_fdc_chip<wd_fdc_analog_device_base, fd1765_traits>
{
public:
	fd1765_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, FD1765, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(FD1765, fd1765_device, "fd1765", "FD1765 FDC")

class fd1767_device : public wd_fdc_chip<wd_fdc_analog_device_base, fd1767_traits>
{
public:
	fd1767_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, FD1767, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(FD1767, fd1767_device, "fd1767", "FD1767 FDC")

class fd1771_device : public wd_fdc_chip<wd_fdc_analog_device_base, fd1771_traits>
{
public:
	fd1771_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, FD1771, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(FD1771, fd1771_device, "fd1771", "FD1771 FDC")

class fd1781_device : public wd_fdc_chip<wd_fdc_analog_device_base, fd1781_traits>
{
public:
	fd1781_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, FD1781, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(FD1781, fd1781_device, "fd1781", "FD1781 FDC")

class fd1791_device : public wd_fdc_chip<wd_fdc_analog_device_base, fd1791_traits>
{
public:
	fd1791_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, FD1791, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(FD1791, fd1791_device, "fd1791", "FD1791 FDC")

class fd1792_device : public wd_fdc_chip<wd_fdc_analog_device_base, fd1792_traits>
{
public:
	fd1792_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, FD1792, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(FD1792, fd1792_device, "fd1792", "FD1792 FDC")

class fd1793_device : public wd_fdc_chip<wd_fdc_analog_device_base, fd1793_traits>
{
public:
	fd1793_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, FD1793, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(FD1793, fd1793_device, "fd1793", "FD1793 FDC")

class fd1794_device : public wd_fdc_chip<wd_fdc_analog_device_base, fd1794_traits>
{
public:
	fd1794_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, FD1794, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(FD1794, fd1794_device, "fd1794", "FD1794 FDC")

class fd1795_device : public wd_fdc_chip<wd_fdc_analog_device_base, fd1795_traits>
{
public:
	fd1795_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, FD1795, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(FD1795, fd1795_device, "fd1795", "FD1795 FDC")

class fd1797_device : public wd_fdc_chip<wd_fdc_analog_device_base, fd1797_traits>
{
public:
	fd1797_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, FD1797, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(FD1797, fd1797_device, "fd1797", "FD1797 FDC")

class kr1818vg93_device : public wd_fdc_chip<wd_fdc_analog_device_base, kr1818vg93_traits>
{
public:
	kr1818vg93_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, KR1818VG93, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(KR1818VG93, kr1818vg93_device, "kr1818vg93", "KR1818VG93 FDC")

class mb8866_device : public wd_fdc_chip<wd_fdc_analog_device_base, mb8866_traits>
{
public:
	mb8866_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, MB8866, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(MB8866, mb8866_device, "mb8866", "Fujitsu MB8866 FDC")

class mb8876_device : public wd_fdc_chip<wd_fdc_analog_device_base, mb8876_traits>
{
public:
	mb8876_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, MB8876, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(MB8876, mb8876_device, "mb8876", "Fujitsu MB8876 FDC")

class mb8877_device : public wd_fdc_chip<wd_fdc_analog_device_base, mb8877_traits>
{
public:
	mb8877_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, MB8877, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(MB8877, mb8877_device, "mb8877", "Fujitsu MB8877 FDC")

class wd1770_device : public wd_fdc_chip<wd_fdc_digital_device_base, wd1770_traits>
{
public:
	wd1770_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, WD1770, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(WD1770, wd1770_device, "wd1770", "Western Digital WD1770 FDC")

class wd1772_device : public wd_fdc_chip<wd_fdc_digital_device_base, wd1772_traits>
{
public:
	wd1772_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, WD1772, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(WD1772, wd1772_device, "wd1772", "Western Digital WD1772 FDC")

class wd1773_device : public wd_fdc_chip<wd_fdc_digital_device_base, wd1773_traits>
{
public:
	wd1773_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, WD1773, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(WD1773, wd1773_device, "wd1773", "Western Digital WD1773 FDC")

class wd2791_device : public wd_fdc_chip<wd_fdc_analog_device_base, wd2791_traits>
{
public:
	wd2791_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, WD2791, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(WD2791, wd2791_device, "wd2791", "Western Digital WD2791 FDC")

class wd2793_device : public wd_fdc_chip<wd_fdc_analog_device_base, wd2793_traits>
{
public:
	wd2793_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, WD2793, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(WD2793, wd2793_device, "wd2793", "Western Digital WD2793 FDC")

class wd2795_device : public wd_fdc_chip<wd_fdc_analog_device_base, wd2795_traits>
{
public:
	wd2795_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, WD2795, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(WD2795, wd2795_device, "wd2795", "Western Digital WD2795 FDC")

class wd2797_device : public wd_fdc_chip<wd_fdc_analog_device_base, wd2797_traits>
{
public:
	wd2797_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : wd_fdc_chip(mconfig, WD2797, tag, owner, clock) { }
};
DEFINE_DEVICE_TYPE(WD2797, wd2797_device, "wd2797", "Western Digital WD2797 FDC")
