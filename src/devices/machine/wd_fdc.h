// Western Digital floppy disk controllers and their compatibles: the FD176x,
// FD1771, FD1781, FD179x, WD1770/1772/1773, WD2791-2797, the Fujitsu MB88xx
// and the KR1818VG93.  All share one implementation: five registers behind
// four bus offsets, command state machines for the four command types, and
// a live bit engine that reads and writes the selected drive's flux through
// a data separator, lazily, with checkpoints so that it can run ahead of the
// scheduler and be rolled back exactly.
#pragma once

#include "device/device.h"
#include "device/devcb.h"
#include "runtime/schedule.h"

#include "machine/fdc_pll.h"

#include <string>

class floppy_image_device;

class wd_fdc_device_base : public device_t
{
public:
	auto intrq_wr_callback() { return m_intrq_cb.bind(); }
	auto drq_wr_callback() { return m_drq_cb.bind(); }
	auto hld_wr_callback() { return m_hld_cb.bind(); }
	auto enmf_rd_callback() { return m_enmf_cb.bind(); }
	auto sso_wr_callback() { return m_sso_cb.bind(); }
	auto ready_wr_callback() { return m_ready_cb.bind(); }
	auto mon_wr_callback() { return m_mon_cb.bind(); }

	void set_ready_forced(bool forced) { m_ready_forced = forced; }
	void set_motor_external(bool external) { m_motor_external = external; }
	void set_hlt(bool state) { m_hlt = state; }

	// host interface
	u8 read_register(offs_t offset);
	void write_register(offs_t offset, u8 data);
	u8 read_status();
	void write_command(u8 data);
	void write_dden(int state);
	void write_mr(int state);
	void set_floppy(floppy_image_device *floppy);

	// lines as last driven
	bool intrq_r() const { return m_intrq; }
	floppy_image_device *current_floppy() const { return m_floppy; }
	bool drq_r() const { return m_drq; }
	bool hld_r() const { return m_hld; }
	bool dden() const { return m_dden; }
	u8 command_r() const { return m_command; }
	int main_state_r() const { return m_main_state; }
	int sub_state_r() const { return m_sub_state; }

	// command and live states
	enum {
		IDLE = 0,
		CMD_RESTORE = 1, CMD_SEEK, CMD_STEP, CMD_READ_SECTOR, CMD_READ_TRACK, CMD_READ_ADDRESS, CMD_WRITE_TRACK, CMD_WRITE_SECTOR,
		SUB_SPINUP, SUB_SPINUP_WAIT, SUB_SPINUP_DONE, SUB_SETTLE_WAIT, SUB_SETTLE_DONE, SUB_WPROT_WAIT, SUB_WPROT_DONE,
		SUB_LOAD_WAIT, SUB_LOAD_DONE, SUB_STEP_PULSE, SUB_STEP_WAIT, SUB_STEP_DONE, SUB_VERIFY_SETTLE_WAIT, SUB_VERIFY_SETTLE_DONE,
		SUB_POSITIONED, SUB_INDEX_WAIT, SUB_INDEX_DONE, SUB_ID_SCAN, SUB_ID_SCAN_FAILED, SUB_SECTOR_READING, SUB_SECTOR_WRITING,
		SUB_TRACK_TRANSFER, SUB_POWERUP_RESTORE, SUB_HLD_NOTIFY,
		LIVE_FIND_ID_MARK, LIVE_ID_MARK_SYNC, LIVE_DATA_MARK_SYNC, LIVE_ID_TO_BUFFER, LIVE_ID_TO_HOST, LIVE_ID_HOST_BYTE,
		LIVE_FIND_DATA_MARK, LIVE_DATA_MARK_MISSING, LIVE_SECTOR_DATA, LIVE_SECTOR_BYTE, LIVE_TRACK_DATA, LIVE_TRACK_BYTE,
		LIVE_WRITE_TRACK_NEXT, LIVE_WRITE_CELLS, LIVE_WRITE_CELLS_DONE, LIVE_PRE_WRITE_GAP, LIVE_PRE_WRITE_BYTE
	};

protected:
	wd_fdc_device_base(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock);

	void on_start() override;
	void on_reset() override;

	virtual int sector_bytes(u8 size, u8 command) const { return 128 << (size & 3); }
	virtual int settle_cycles() const { return 60000; }
	virtual void separator_reset(bool dden, bool enmf, attotime const &when) = 0;
	virtual void separator_start_write(attotime const &when) = 0;
	virtual void separator_commit(floppy_image_device *floppy, attotime const &when) = 0;
	virtual void separator_stop_write(floppy_image_device *floppy, attotime const &when) = 0;
	virtual int separator_read_bit(attotime &tm, floppy_image_device *floppy, attotime const &limit) = 0;
	virtual bool separator_write_bit(bool bit, attotime &tm, floppy_image_device *floppy, attotime const &limit) = 0;
	virtual void separator_save() = 0;
	virtual void separator_restore() = 0;

	// bits of the status register; type I commands read some bits otherwise
	static constexpr u8 S_BUSY = 0x01;
	static constexpr u8 S_DRQ = 0x02;   // type I: index
	static constexpr u8 S_IP = 0x02;
	static constexpr u8 S_TR00 = 0x04;  // type II/III: lost data
	static constexpr u8 S_LOST = 0x04;
	static constexpr u8 S_CRC = 0x08;
	static constexpr u8 S_RNF = 0x10;   // type I: seek error
	static constexpr u8 S_HLD = 0x20;   // also spin-up done, deleted mark
	static constexpr u8 S_DDM = 0x20;
	static constexpr u8 S_WP = 0x40;
	static constexpr u8 S_NRDY = 0x80;  // motor on for the motor chips
	static constexpr u8 S_MON = 0x80;

	// bits of a command byte; the top four bits are the command's code
	static constexpr u8 C_CODE = 0xf0;
	static constexpr u8 FORCE_INTERRUPT = 0xd0;        // the code of force interrupt
	static constexpr u8 C_STEP_RATE = 0x03;            // type I: index of the step-rate table
	static constexpr u8 C_VERIFY = 0x04;               // type I: read an ID field on the destination track
	static constexpr u8 C_HEAD_LOAD = 0x08;            // type I: load the head at the start
	static constexpr u8 C_UPDATE_TRACK = 0x10;         // step commands: the track register follows the step
	static constexpr u8 C_NO_SPINUP = 0x08;            // the motor chips: start without waiting for the spin-up
	static constexpr u8 C_SETTLE = 0x04;               // types II and III: wait for the head to settle
	static constexpr u8 C_SIDE_COMPARE = 0x02;         // type II: compare the ID field's side with C_SIDE
	static constexpr u8 C_SIDE = 0x08;
	static constexpr u8 C_SIDE_SELECT = 0x02;          // types II and III: the side output, where the chip has one
	static constexpr u8 C_SECTOR_LENGTH = 0x08;        // type II: IBM sector lengths on the chips with the older rules
	static constexpr u8 C_MULTIPLE = 0x10;             // sector commands: go on with the next sector
	static constexpr u8 C_DATA_MARK = 0x03;            // write sector: the data mark, on the chips that write four kinds
	static constexpr u8 C_DELETED_MARK = 0x01;         // write sector: a deleted data mark
	static constexpr u8 C_INTERRUPT_CONDITIONS = 0x0f; // force interrupt: the I_ conditions

	// force interrupt conditions
	static constexpr u8 I_RDY = 0x01;
	static constexpr u8 I_NRDY = 0x02;
	static constexpr u8 I_IDX = 0x04;
	static constexpr u8 I_IMM = 0x08;

	// configuration, set by the chip constructors
	bool m_has_dden_line = false;
	bool m_has_enmf_line = false;
	bool m_bus_inverted = false;
	bool m_has_side_output = false;
	bool m_compares_side = false;
	bool m_has_head_load = false;
	int m_head_unload_revolutions = 0;
	bool m_has_motor_control = false;
	bool m_has_ready_input = false;
	int m_clock_ratio = 1;
	int const *m_step_cycles = nullptr;
	int m_register_write_delay = 0;
	int m_command_write_delay = 0;
	bool m_fi_starts_motor = false;
	bool m_mark_type_status = false;
	bool m_ready_forced = false;
	bool m_motor_external = false;

private:
	struct live_state
	{
		attotime tm = attotime::never;
		int state = IDLE;
		int next_state = -1;
		u16 shift_reg = 0;
		u16 crc = 0;
		int bit_counter = 0;
		int byte_counter = 0;
		int crc_phase = 0;
		bool data_phase = false;
		bool data_bit_context = false;
		u8 data_reg = 0;
		u8 id_buffer[6] = {};
	};

	attotime cycles_time(int cycles) const;
	attotime write_delay_time(int cycles) const;

	void generic_tick(s32 param);
	void cmd_w_tick(s32 param);
	void track_w_tick(s32 param);
	void sector_w_tick(s32 param);

	void do_generic();
	void general_continue();
	void start_command();
	void finish_command();
	void begin_seek(int state);
	void continue_seek();
	bool start_type23(u8 mask, int state);
	void begin_write_track();
	bool type23_first_steps();
	void begin_id_scan();
	void id_scan_step(int next_sub, int next_live);
	bool id_matches();
	void continue_read_sector();
	void continue_write_sector();
	void continue_read_id();
	void continue_read_track();
	void continue_write_track();
	void start_spinup();
	void start_force_interrupt();

	void on_index_pulse(floppy_image_device *floppy, int state);
	void on_ready_change(floppy_image_device *floppy, int state);

	void raise_drq();
	void clear_drq();
	void set_intrq();
	void clear_intrq();
	void load_head();
	void unload_head();
	bool drive_ready() const;

	// live engine
	void start_live(int state);
	void checkpoint_live();
	void rollback_live();
	void delay_live(int next);
	void sync_live();
	void abort_live();
	void advance_live(attotime limit);
	bool live_find_id_mark(attotime const &limit);
	bool live_id_mark_sync(attotime const &limit);
	bool live_data_mark_sync(attotime const &limit);
	bool live_id_to_buffer(attotime const &limit);
	bool live_id_host_byte();
	bool live_find_data_mark(attotime const &limit);
	bool live_sector_data(attotime const &limit);
	bool live_track_data(attotime const &limit);
	void live_write_track_next();
	bool live_write_cells(attotime const &limit);
	bool live_write_cells_done();
	bool live_pre_write_byte();
	bool read_live_bit(attotime const &limit);
	void resync_track_byte();
	void write_fm_byte(u8 b);
	void write_mfm_byte(u8 b);
	void write_raw_cells(u16 cells);
	void crc_step(bool bit);
	void load_write_sector_byte();
	void encode_write_track_byte(u8 b);
	void log_track_byte(u8 b);
	void close_track_log();

	devcb_write_line m_intrq_cb;
	devcb_write_line m_drq_cb;
	devcb_write_line m_hld_cb;
	devcb_read_line m_enmf_cb;
	devcb_write_line m_sso_cb;
	devcb_write_line m_ready_cb;
	devcb_write_line m_mon_cb;

	scheduler_timer *m_t_gen = nullptr;
	scheduler_timer *m_t_cmd = nullptr;
	scheduler_timer *m_t_track = nullptr;
	scheduler_timer *m_t_sector = nullptr;

	floppy_image_device *m_floppy = nullptr;

	u8 m_status = 0, m_command = 0, m_track = 0, m_sector = 0, m_data = 0;
	int m_main_state = IDLE, m_sub_state = IDLE;
	u8 m_intrq_cond = 0;
	int m_cmd_buffer = -1, m_track_buffer = -1, m_sector_buffer = -1;
	int m_counter = 0;
	bool m_status_type_1 = true;
	int m_last_dir = 1;
	bool m_dden = false, m_mr = true, m_intrq = false, m_drq = false, m_hld = false, m_enmf = false, m_hlt = true;
	bool m_fi_deferred = false;
	bool m_sso_bound = false;
	int m_idle_revolutions = 0;
	int m_sector_size = 0;
	std::string m_track_log;
	u8 m_track_log_last = 0;
	int m_track_log_count = 0;

	live_state m_cur_live, m_checkpoint_live;
};


class wd_fdc_analog_device_base : public wd_fdc_device_base
{
protected:
	using wd_fdc_device_base::wd_fdc_device_base;

	void separator_reset(bool dden, bool enmf, attotime const &when) override;
	void separator_start_write(attotime const &when) override { m_pll.start_writing(when); }
	void separator_commit(floppy_image_device *floppy, attotime const &when) override { m_pll.flush_writes_until(floppy, when); }
	void separator_stop_write(floppy_image_device *floppy, attotime const &when) override { m_pll.commit_writes(floppy, when); }
	int separator_read_bit(attotime &tm, floppy_image_device *floppy, attotime const &limit) override { return m_pll.read_next_bit_from_drive(tm, floppy, limit); }
	bool separator_write_bit(bool bit, attotime &tm, floppy_image_device *floppy, attotime const &limit) override { return m_pll.write_next_bit(bit, tm, floppy, limit); }
	void separator_save() override { m_checkpoint_pll = m_pll; }
	void separator_restore() override { m_pll = m_checkpoint_pll; }

private:
	fdc_data_pll m_pll, m_checkpoint_pll;
};


class wd_fdc_digital_device_base : public wd_fdc_device_base
{
protected:
	using wd_fdc_device_base::wd_fdc_device_base;

	void separator_reset(bool dden, bool enmf, attotime const &when) override;
	void separator_start_write(attotime const &when) override { m_pll.start_writing(when); }
	void separator_commit(floppy_image_device *floppy, attotime const &when) override { m_pll.flush_writes_until(floppy, when); }
	void separator_stop_write(floppy_image_device *floppy, attotime const &when) override { m_pll.commit_writes(floppy, when); }
	int separator_read_bit(attotime &tm, floppy_image_device *floppy, attotime const &limit) override { return m_pll.read_bit(tm, floppy, limit); }
	bool separator_write_bit(bool bit, attotime &tm, floppy_image_device *floppy, attotime const &limit) override { return m_pll.write_bit(bit, tm, floppy, limit); }
	void separator_save() override { m_checkpoint_pll = m_pll; }
	void separator_restore() override { m_pll = m_checkpoint_pll; }

private:
	fdc_digital_pll m_pll, m_checkpoint_pll;
};

DECLARE_DEVICE_TYPE(FD1761, fd1761_device)
DECLARE_DEVICE_TYPE(FD1763, fd1763_device)
DECLARE_DEVICE_TYPE(FD1765, fd1765_device)
DECLARE_DEVICE_TYPE(FD1767, fd1767_device)
DECLARE_DEVICE_TYPE(FD1771, fd1771_device)
DECLARE_DEVICE_TYPE(FD1781, fd1781_device)
DECLARE_DEVICE_TYPE(FD1791, fd1791_device)
DECLARE_DEVICE_TYPE(FD1792, fd1792_device)
DECLARE_DEVICE_TYPE(FD1793, fd1793_device)
DECLARE_DEVICE_TYPE(FD1794, fd1794_device)
DECLARE_DEVICE_TYPE(FD1795, fd1795_device)
DECLARE_DEVICE_TYPE(FD1797, fd1797_device)
DECLARE_DEVICE_TYPE(KR1818VG93, kr1818vg93_device)
DECLARE_DEVICE_TYPE(MB8866, mb8866_device)
DECLARE_DEVICE_TYPE(MB8876, mb8876_device)
DECLARE_DEVICE_TYPE(MB8877, mb8877_device)
DECLARE_DEVICE_TYPE(WD1770, wd1770_device)
DECLARE_DEVICE_TYPE(WD1772, wd1772_device)
DECLARE_DEVICE_TYPE(WD1773, wd1773_device)
DECLARE_DEVICE_TYPE(WD2791, wd2791_device)
DECLARE_DEVICE_TYPE(WD2793, wd2793_device)
DECLARE_DEVICE_TYPE(WD2795, wd2795_device)
DECLARE_DEVICE_TYPE(WD2797, wd2797_device)
