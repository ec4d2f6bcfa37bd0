// WD floppy controllers: registers and lines, and the command state
// machines.  The live bit engine is in wd_fdc_live.cpp, the chip types in
// wd_fdc_chips.cpp.

#include "machine/wd_fdc.h"

#include "imagedev/floppy.h"
#include "runtime/machine.h"
#include "runtime/save.h"
#include "runtime/savecheck.h"
#include "strformat.h"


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
	// ENMF is bound without the do-nothing fallback the other lines get, because has_targets() is
	// asked below and again in write_mr() to learn whether the board connected it.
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

	// Without a DDEN line this stays true for good, as write_dden() then refuses to change it, and
	// write_delay_time() doubles its delays.
	m_dden = !m_has_dden_line;
	m_enmf = false;
	m_status = 0;
	m_floppy = nullptr;
	m_data = 0;
	m_track = 0;
	// on_reset() pulses MR only while it is high and write_mr() acts only on edges, so starting
	// high is what lets the first reset set the states, the sector register and the empty write
	// buffers.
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
					// Main, sub and live states share one enum, so the sub-state test has to leave
					// out the CMD_ values 1 to 8 as well as the LIVE_ values above SUB_HLD_NOTIFY.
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

// Produces both MR edges: the falling one clears the chip, the rising one starts the restore on
// chips without motor control. If the board is holding MR low, the chip stays in reset and nothing
// happens here.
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
	// The product is formed in 64 bits so that a long delay cannot overflow an int. With a ratio
	// of 2, the 30000 cycles of the verify delay become 60000 clocks.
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

// Called when the next byte is due. If DRQ is still up, the byte is lost: S_LOST is set and DRQ
// drops. From then on S_LOST blocks new requests, until start_type23() masks the bit out for the
// next command or a master reset clears the status.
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
		// Second half of finish_command(): a command that ended with its last byte still waiting
		// stays busy, and it completes here, when the host takes that byte. Callers that must not
		// trigger this either leave the IDLE main state or clear S_BUSY first.
		if (m_main_state == IDLE && (m_status & S_BUSY))
		{
			m_status &= ~S_BUSY;
			m_intrq = true;
			m_intrq_cb(1);
		}
	}
}

// The HLD callback may call back into this device. The sub-state is parked on SUB_HLD_NOTIFY
// meanwhile, so that an index pulse arriving from the callback returns at once instead of moving
// the command machine, and m_hld is set beforehand so a nested call does nothing.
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
	// The drive's ready line is active low, so 0 means ready. With no drive selected the answer is
	// false unless the board forces ready.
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
		// A debugger read must not take the byte, since clearing DRQ can also end the command and
		// raise INTRQ.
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
	// Reading the status acknowledges INTRQ, except when a force interrupt asked for the immediate
	// condition. That one stays up until the next command write drops it in write_command().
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
			// Track 0 is also active low at the drive, while the status bit is set when the head
			// is there.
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
		// Handed over before the inversion below, because write_command() inverts the byte itself;
		// doing both would cancel out.
		write_command(data);
		return;
	}
	if (m_bus_inverted)
		data = ~data;
	switch (offset)
	{
	case 1:
		// The first write wins: while one value waits for its delay, later writes to the track
		// register are dropped. The sector register below does the opposite, taking the latest
		// value but keeping the timer that is already running.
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

// Buffers the command and lets m_t_cmd start it after the chip's write delay. While one is
// waiting, another is ignored unless it is a force interrupt, which replaces it. INTRQ is dropped
// in either case, even if the new command is then ignored.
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
	bool const force = (data & C_CODE) == FORCE_INTERRUPT;
	if (m_cmd_buffer != -1 && !force)
		return;
	m_cmd_buffer = data;
	int delay;
	if (force)
		delay = m_register_write_delay;
	else
	{
		// Busy shows at once, before the command starts, so a host polling right after the write
		// does not take the chip for idle. Force interrupt leaves the bit alone, because
		// start_force_interrupt() reads it to tell whether there is a command to stop.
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

// Works on edges only. Going low puts the registers, states and lines into their reset values and
// stops the live engine; going high releases the chip. Register and command writes are ignored
// while MR is low.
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
		// The lines are driven directly rather than through clear_intrq() and clear_drq(), so the
		// board receives the inactive level even if the chip already had it.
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
		// Chips without motor control restore the head when MR is released. The zero-length timer
		// leads through do_generic() to begin_seek(), and S_BUSY has to be set by hand because no
		// command write did it; finish_command() raises no INTRQ without it.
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
	// No drive counts as not ready (1). Removing a ready drive therefore goes from 0 to 1 and is
	// reported below, while swapping two drives in the same state reports nothing.
	int const old_ready = m_floppy ? m_floppy->ready_r() : 1;
	if (m_floppy)
	{
		// The old drive is unhooked first, otherwise its index pulses would go on advancing the
		// command machine.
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
	// The line is active low: a change to 0 satisfies I_RDY and a change to 1 satisfies I_NRDY.
	if (m_has_ready_input && !m_intrq && (((m_intrq_cond & I_RDY) && !state) || ((m_intrq_cond & I_NRDY) && state)))
		set_intrq();
}


//**************************************************************************
//  TIMERS AND COMMAND MACHINES
//**************************************************************************

void wd_fdc_device_base::generic_tick(s32 param)
{
	// The timer handlers share this order: bring the live engine to the present, apply the change,
	// then let the command machine react. A register changed before the sync could affect bits
	// that belong to an earlier time.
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
	// The timer only turns a waiting sub-state into its done partner; the work that follows is
	// done by the command machine when general_continue() runs next.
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
	// The live engine goes first. As long as it is busy the command machine stays put, and it
	// resumes only once the live state has returned to IDLE.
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
	// With DRQ still up the host has yet to take the last byte, so busy and INTRQ are left for
	// clear_drq() to settle.
	if (!m_drq && (m_status & S_BUSY))
	{
		// A command already waiting in the buffer keeps S_BUSY set, so the bit does not drop
		// between the two.
		if (!m_t_cmd->enabled())
			m_status &= ~S_BUSY;
		m_intrq = true;
		m_intrq_cb(1);
	}
}

void wd_fdc_device_base::start_command()
{
	// The timer can still fire after a master reset has emptied the buffer.
	if (m_cmd_buffer == -1)
		return;
	m_command = u8(m_cmd_buffer);
	m_cmd_buffer = -1;
	switch (m_command >> 4)
	{
	case 0x0: m_last_dir = 1; begin_seek(CMD_RESTORE); break;
	// Direction 1 steps towards track 0 and direction 0 away from it. With the track register at
	// 10 and 5 in the data register, 5 <= 10 gives 1. The plain step commands 0x2 and 0x3 reuse
	// the direction of the last command.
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
	if (m_command & C_NO_SPINUP)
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
	if (m_command & C_HEAD_LOAD)
		load_head();
	else
		unload_head();
	continue_seek();
}

// Runs restore, seek and step. Each pass handles one sub-state and either loops or returns to wait
// for a timer, an index pulse or the live engine, whose callers come back through
// general_continue().
void wd_fdc_device_base::continue_seek()
{
	bool const verify = m_command & C_VERIFY;
	auto verify_check = [this, verify] () -> bool {
		if (verify)
		{
			// Verifying needs the head on the disk, even when the command did not ask for a head
			// load.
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
			if (!(m_command & C_HEAD_LOAD))
				m_status |= S_HLD;
			m_sub_state = SUB_SPINUP_DONE;
			break;

		case SUB_SPINUP_WAIT:
			return;

		case SUB_SPINUP_DONE:
			// Already on track 0: no pulse is sent, but one step time still passes, and
			// SUB_STEP_DONE then zeroes the track register.
			if (m_main_state == CMD_RESTORE && m_floppy && !m_floppy->trk00_r())
			{
				m_sub_state = SUB_STEP_WAIT;
				m_t_gen->arm(cycles_time(m_step_cycles[m_command & C_STEP_RATE]));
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
			if (m_main_state == CMD_STEP && (m_command & C_UPDATE_TRACK))
				m_track = u8(m_track + (m_last_dir ? -1 : 1));
			m_counter++;
			m_sub_state = SUB_STEP_WAIT;
			m_t_gen->arm(cycles_time(m_step_cycles[m_command & C_STEP_RATE]));
			return;

		case SUB_STEP_WAIT:
			return;

		case SUB_STEP_DONE:
			if (m_main_state == CMD_RESTORE)
			{
				// Restore steps until the drive reports track 0 or 255 pulses have gone out, as
				// happens with no drive. The track register becomes 0 in both cases, so only a
				// verify can show that the head is elsewhere.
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
				// Seek counts the register towards the data register one step at a time and never
				// asks the drive. From 10 to 5 that makes five pulses, with the register passing
				// 9, 8, 7 and 6.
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
			begin_id_scan();
			return;

		case SUB_ID_SCAN:
			// One ID field with the right track and a good CRC (0) is enough; side and sector are
			// not compared. After any other field the scan goes on until on_index_pulse() counts
			// it out.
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
	// The mask holds the bits to keep: 0x83 keeps bits 0, 1 and 7 and wipes the error bits and
	// lost data of the last command.
	m_status &= mask;
	// Must come before clear_drq(): with the main state still IDLE and S_BUSY already set, a
	// leftover DRQ would look like the end of the previous command and raise INTRQ.
	m_main_state = state;
	clear_drq();
	if (m_has_side_output)
	{
		int const side = (m_command & C_SIDE_SELECT) ? 1 : 0;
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
			if (m_command & C_SETTLE)
			{
				m_sub_state = SUB_SETTLE_WAIT;
				m_t_gen->arm(cycles_time(settle_cycles()));
				return false;
			}
			m_sub_state = SUB_SETTLE_DONE;
			return true;
		case SUB_SETTLE_WAIT:
			return false;
		// Later sub-states pass straight through, which is why the machines can call this on every
		// entry and not just the first.
		default:
			return true;
		}
	}
}

void wd_fdc_device_base::begin_id_scan()
{
	m_sub_state = SUB_ID_SCAN;
	// The counter now counts index pulses; on_index_pulse() gives up at the fifth.
	m_counter = 0;
	start_live(LIVE_FIND_ID_MARK);
}

// One ID field a sector command's scan found: a field of the wanted sector
// with a good CRC leads on to the sector's data (next_sub, with the live
// engine in next_live); a bad CRC is noted in the status and, as after any
// other field, the scan goes on.
void wd_fdc_device_base::id_scan_step(int next_sub, int next_live)
{
	if (id_matches())
	{
		if (m_cur_live.crc)
			m_status |= S_CRC;
		else
		{
			// Byte 3 of the ID field is the size code. By the default rule a code of 2 gives 128
			// << 2 = 512 bytes; chips may override it.
			m_sector_size = sector_bytes(m_cur_live.id_buffer[3], m_command);
			m_sub_state = next_sub;
			start_live(next_live);
			return;
		}
	}
	start_live(LIVE_FIND_ID_MARK);
}

bool wd_fdc_device_base::id_matches()
{
	live_state const &l = m_cur_live;
	if (l.id_buffer[0] != m_track || l.id_buffer[2] != m_sector)
		return false;
	// Only the lowest bit of the ID field's side byte counts, and only if the command asks for the
	// comparison.
	if (m_compares_side && (m_command & C_SIDE_COMPARE) && (l.id_buffer[1] & 1) != ((m_command & C_SIDE) ? 1 : 0))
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
			begin_id_scan();
			return;
		case SUB_ID_SCAN:
			id_scan_step(SUB_SECTOR_READING, LIVE_FIND_DATA_MARK);
			return;
		case SUB_ID_SCAN_FAILED:
			m_status |= S_RNF;
			finish_command();
			return;
		case SUB_SECTOR_READING:
			if (m_cur_live.crc)
				m_status |= S_CRC;
			// A multiple read has no last sector of its own: after sector 9 of a nine-sector track
			// it looks for 10, finds none within the index pulse limit and ends with S_RNF. It
			// resumes past the settle delay, so that is waited for once.
			if ((m_command & C_MULTIPLE) && !(m_status & S_RNF))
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
				// A protected disk fails after a short delay, so the command stays busy for a
				// moment instead of ending at once.
				m_sub_state = SUB_WPROT_WAIT;
				m_t_gen->arm(cycles_time(145));
				return;
			}
			begin_id_scan();
			return;
		case SUB_WPROT_WAIT:
			return;
		case SUB_WPROT_DONE:
			m_status |= S_WP;
			finish_command();
			return;
		case SUB_ID_SCAN:
			id_scan_step(SUB_SECTOR_WRITING, LIVE_PRE_WRITE_GAP);
			return;
		case SUB_ID_SCAN_FAILED:
			m_status |= S_RNF;
			finish_command();
			return;
		case SUB_SECTOR_WRITING:
			if (m_command & C_MULTIPLE)
			{
				m_sector++;
				// Unlike a multiple read, this goes back to before the settle step, so a command
				// with C_SETTLE waits again for each sector.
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
		begin_id_scan();
		return;
	case SUB_ID_SCAN:
		// The first ID field found ends the command, whatever track or sector it names.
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
		// No timer runs here. The next index pulse moves the state on and starts the transfer, and
		// the one after that stops the live engine, so the command covers one revolution.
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
			// The first byte is requested ahead of the index pulse, giving the host 192 cycles to
			// supply it.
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
				// DRQ has to drop before finish_command(), which would otherwise leave the command
				// busy until the host served a byte that is no longer wanted.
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
	// Cells of a sector are being written, so the interrupt is only noted and the write is left
	// undisturbed.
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
		// Cleared before clear_drq(), which would otherwise see an idle chip that is still busy
		// and raise INTRQ for the stopped command.
		m_status &= ~S_BUSY;
		clear_drq();
		m_idle_revolutions = 0;
	}
	else
		m_status_type_1 = true;
	// The low four bits decide what raises INTRQ. 0xd0 stops the command without any interrupt,
	// 0xd8 raises it immediately, and 0xd4 raises it at index pulses while the chip is idle.
	m_intrq_cond = m_command & C_INTERRUPT_CONDITIONS;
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
	if (m_command & (I_RDY | I_NRDY))
		logerror("%s: unhandled interrupt generation (%02x)\n", machine().scheduler().current_time().as_timecode(), m_command);
}

// The disk's rotation is the clock for spin-up, search limits, track transfers and idle timeouts.
// Only the leading edge counts, but both edges sync the live engine.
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
			// Revolutions are counted from the end of the last command, so a new command within
			// eight of them finds the motor still running and skips the spin-up.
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
			// Stopping the live engine lets general_continue() below reach the command machine,
			// which then reports S_RNF.
			abort_live();
		}
		break;
	case SUB_TRACK_TRANSFER:
		abort_live();
		break;
	case SUB_HLD_NOTIFY:
		// Returns without general_continue(), as the real sub-state is saved in load_head() or
		// unload_head() and is put back only after the callback.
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
