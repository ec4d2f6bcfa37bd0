// Floppy disk drives and the connector a machine plugs them into.
//
// A drive mounts one disk image file, turns it into an in-memory flux image
// through the formats registered for it, and behaves towards a floppy
// controller like a real drive: a spindle motor, an index hole once per
// revolution, a stepper, side select, write protect, disk change and ready
// lines, and a head that reads and writes flux on the track under it.  The
// disk is written back to its file when the motor stops after a write and
// when it is unloaded.
#pragma once

#include "device/device.h"
#include "device/dislot.h"
#include "media/diimage.h"
#include "runtime/schedule.h"
#include "sound/samples.h"

#include "flopimg.h"
#include "fsmgr.h"

#include "delegate.h"

#include <functional>
#include <memory>
#include <vector>

// Recorded drive noises: the spindle motor starting, turning and stopping,
// with or without a disk, single head steps, and seek noises when steps
// come faster than a step sound lasts.  Every drive carries one; it plays
// only when its drive asks for sounds and every sample file loaded.
class floppy_sound_device : public samples_device
{
public:
	floppy_sound_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	// the motor turned on or off, with or without a disk in the drive
	void motor(bool on, bool with_disk);
	// a head step; the zone picks among the step samples
	void step(int zone);

	bool samples_loaded() const { return m_loaded; }
	sound_stream *output_stream() const { return m_sound; }
	int spin_sample() const { return m_spin_playback_sample; }
	int step_sample() const { return m_step_playback_sample; }
	int step_position() const { return m_step_samplepos; }
	int seek_sample() const { return m_seek_playback_sample; }
	double seek_pitch() const { return m_seek_pitch; }
	int seek_timeout() const { return m_seek_sound_timeout; }

protected:
	void on_start() override;
	void sound_stream_update(sound_stream &stream, std::vector<stream_read_view> const &inputs, std::vector<stream_write_view> &outputs) override;

private:
	void bring_up_to_date();
	s32 next_step_value();

	sound_stream *m_sound = nullptr;
	int m_spin_samples = 5;
	int m_step_base = 5;
	int m_step_samples = 1;
	int m_zones = 1;
	int m_spin_playback_sample = -1;
	int m_spin_samplepos = 0;
	int m_step_playback_sample = -1;
	int m_step_samplepos = 0;
	int m_seek_playback_sample = -1;
	double m_seek_samplepos = 0.0;
	double m_seek_pitch = 1.0;
	int m_seek_sound_timeout = 0;
	bool m_motor_on = false;
	bool m_with_disk = false;
	bool m_loaded = false;
};

DECLARE_DEVICE_TYPE(FLOPPYSOUND, floppy_sound_device)


// the formats and file-system managers a machine registers for its drives
class format_registration
{
public:
	format_registration();

	void add(floppy_image_format_t const &format) { m_formats.push_back(&format); }
	void add(fs::manager_t const &fs) { m_fs.push_back(&fs); }

	std::vector<floppy_image_format_t const *> m_formats;
	std::vector<fs::manager_t const *> m_fs;
};


class floppy_image_device : public device_t, public device_image_interface
{
public:
	using load_cb = delegate<int (floppy_image_device *)>;
	using unload_cb = delegate<void (floppy_image_device *)>;
	using index_pulse_cb = delegate<void (floppy_image_device *, int)>;
	using ready_cb = delegate<void (floppy_image_device *, int)>;
	using wpt_cb = delegate<void (floppy_image_device *, int)>;
	using led_cb = delegate<void (floppy_image_device *, int)>;

	// a creation choice: a blank kind (no manager) or a file system
	struct fs_choice
	{
		fs::manager_t const *manager;
		floppy_image_format_t const *format;
		u32 image_size;
		char const *name;
		u32 key;
		char const *description;
	};

	~floppy_image_device();

	// ---- configuration, from the connector ----
	void set_formats(std::function<void (format_registration &)> const &formats);
	void set_sound_enabled(bool enabled) { m_enable_sound = enabled; }
	std::vector<floppy_image_format_t const *> const &get_formats() const { return m_formats; }
	std::vector<fs_choice> const &get_fs_choices() const { return m_fs_choices; }
	char const *extension_list() const { return m_extension_list; }
	u32 get_form_factor() const { return m_form_factor; }
	std::vector<u32> const &get_variants() const { return m_variants; }
	int get_tracks() const { return m_tracks; }
	int get_sides() const { return m_sides; }
	float get_rpm() const { return m_rpm; }

	// ---- image interface ----
	char const *image_type_name() const noexcept override { return "floppydisk"; }
	char const *brief_type_name() const noexcept override { return "flop"; }
	char const *softlist_interface_name() const noexcept override;
	char const *supported_extensions() const noexcept override { return m_extension_list; }
	bool is_readable() const noexcept override { return true; }
	bool is_writeable() const noexcept override { return true; }
	bool is_creatable() const noexcept override { return true; }
	bool is_reset_on_load() const noexcept override { return false; }
	software_list_loader const &software_loader() const override { return image_software_list_loader::instance(); }
	int call_load() override;
	int call_create(int format_index, image_option_values const *options) override;
	void call_unload() override;

	// the format that best fits the file at path, or none
	floppy_image_format_t const *identify(std::string_view path);
	void setup_output_format(floppy_image_format_t const *format);
	void format_with_filesystem(fs_choice const &choice, fs::meta_data const &meta = fs::meta_data());
	void commit_image();
	floppy_image *get_image() const { return m_image.get(); }
	bool image_is_dirty() const { return m_image_dirty; }

	// ---- controller callbacks ----
	void setup_load_cb(load_cb cb) { m_cur_load_cb = cb; }
	void setup_unload_cb(unload_cb cb) { m_cur_unload_cb = cb; }
	void set_index_pulse_callback(index_pulse_cb cb) { m_cur_index_pulse_cb = cb; }
	void set_ready_callback(ready_cb cb) { m_cur_ready_cb = cb; }
	void setup_wpt_cb(wpt_cb cb) { m_cur_wpt_cb = cb; }
	void setup_led_cb(led_cb cb) { m_cur_led_cb = cb; }

	// ---- lines ----
	virtual void mon_w(int state);
	void stp_w(int state);
	void dir_w(int state) { m_dir = state; }
	void ss_w(int state);
	virtual void seek_phase_w(int phases);
	virtual void aux_line_w(int state) { }
	int idx_r() const { return m_idx; }
	int trk00_r() const { return (m_has_trk00_sensor && m_cyl == 0) ? 0 : 1; }
	virtual bool wpt_r() const;
	virtual bool writing_disabled() const;
	bool ready_r() const { return m_ready; }
	int dskchg_r() const { return m_dskchg; }
	int mon_r() const { return m_mon; }
	int get_cyl() const { return m_cyl; }
	int get_subcyl() const { return m_subcyl; }
	int get_side() const { return m_ss; }
	int get_actual_ss() const { return m_actual_ss; }
	int get_phases() const { return m_phases; }
	int get_revolution_count() const { return m_revolution_count; }
	attotime next_index_time() const;
	attotime time_next_index() const { return next_index_time(); }
	void set_rpm(float rpm);

	// ---- flux ----
	attotime next_flux_transition(attotime const &when);
	void write_flux(attotime const &start, attotime const &end, int transition_count, attotime const *transitions);
	void rotation_position(attotime const &when, int &position, attotime &revolution_start) const;

	static constexpr u32 INDEX_HOLE_END = 2'000'000;   // 1% of a revolution

protected:
	floppy_image_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock);

	virtual void setup_characteristics() = 0;
	virtual void track_changed() { }

	void add_device_configuration(machine_config &config) override;
	void on_config_complete() override;
	void on_start() override;
	void on_reset() override;
	void on_after_load() override;

	void register_formats();
	void start_disk(bool writable);
	void set_ready(bool state);
	void index_resync(s32 param = 0);
	void clear_flux_cache();
	void fill_flux_cache(attotime const &when);
	void classify_flux_cache();
	bool cache_is_weak_bit(int slot) const;

	// ---- characteristics, set by the drive type ----
	u32 m_form_factor = 0;
	int m_tracks = 0;
	int m_sides = 0;
	std::vector<u32> m_variants;
	bool m_motor_always_on = false;
	bool m_dskchg_writable = false;
	bool m_has_trk00_sensor = true;
	attotime m_weak_gap_threshold;
	bool m_enable_sound = false;
	int m_drive_index = 0;

	// ---- rotation ----
	float m_rpm = 0;
	attotime m_rev_time;
	double m_angular_speed = 0;

	// ---- lines and head ----
	int m_mon = 1, m_stp = 1, m_dir = 0, m_ss = 0, m_actual_ss = 0, m_ds = -1, m_idx = 0, m_wpt = 0, m_dskchg = 0;
	bool m_ready = true;
	int m_ready_counter = 0;
	int m_cyl = 0, m_subcyl = 0, m_phases = 0;
	int m_wtg = 0, m_rdy = 0;

	// ---- disk ----
	attotime m_revolution_start_time = attotime::never;
	int m_revolution_count = 0;
	std::unique_ptr<floppy_image> m_image;
	floppy_image_format_t const *m_output_format = nullptr;
	bool m_image_dirty = false;
	bool m_unsaveable_warned = false;
	std::function<void (format_registration &)> m_format_registration_cb;
	std::vector<floppy_image_format_t const *> m_formats;
	std::vector<fs::manager_t const *> m_fs_managers;
	std::vector<fs_choice> m_fs_choices;
	char m_extension_list[256];

	// ---- flux cache ----
	attotime m_cache_start_time, m_cache_end_time, m_weak_start_time;
	int m_cache_index = 0;
	u32 m_cache_entry = 0;
	bool m_cache_weak = false;

	scheduler_timer *m_index_timer = nullptr;
	floppy_sound_device *m_sound = nullptr;

	load_cb m_cur_load_cb;
	unload_cb m_cur_unload_cb;
	index_pulse_cb m_cur_index_pulse_cb;
	ready_cb m_cur_ready_cb;
	wpt_cb m_cur_wpt_cb;
	led_cb m_cur_led_cb;

private:
	// a part of the track a write replaces: positions start to end, with the
	// written transitions [first, last) of m_write_positions
	struct write_span { int start, end; std::size_t first, last; };

	std::vector<u32> &current_track();

	// write_flux's working lists, kept so that writes allocate nothing
	std::vector<int> m_write_positions;
	std::vector<write_span> m_write_spans;
	void notify(wpt_cb const &cb, int state) { if (!cb.isnull()) cb(this, state); }
};


// The Sony 3.5-inch mechanisms of Apple disk controllers.  They are driven
// through a 4-bit register inside the drive rather than through motor, step
// and direction lines: three phase lines and the side-select line address
// the register, the fourth phase line is a strobe whose rising edge runs
// the register's command, and the write-protect sense line reads back the
// register's status bit.  The spindle speed follows the head position in
// GCR mode (five zones from 394 to 590 rpm); the high-density drive can also
// run in MFM mode at 300 or 600 rpm.
class mac_floppy_device : public floppy_image_device
{
public:
	// the disk is of the double-density kind (400K/800K)
	virtual bool is_2m_media() const = 0;

	void mon_w(int state) override { }   // the motor follows the MotorOn and MotorOff commands only
	void aux_line_w(int state) override;
	void seek_phase_w(int phases) override;
	bool wpt_r() const override;
	bool writing_disabled() const override { return m_wpt != 0; }

	u8 selected_register() const { return m_reg; }
	u8 strobe() const { return m_strb; }
	bool mfm_mode() const { return m_mfm_mode; }

protected:
	mac_floppy_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock);

	void on_start() override;
	void on_reset() override;
	void on_after_load() override;

	// the speed of the head's zone in GCR mode, or of the media in MFM mode
	void apply_zone_speed();

	mutable u8 m_reg = 0;   // bit 3 side select, bits 2-0 phase lines 0-2
	u8 m_strb = 0;
	bool m_mfm_mode = false;
	bool m_has_mfm = false;

private:
	void run_command();
};


class floppy_connector : public device_t, public device_slot_interface
{
public:
	floppy_connector(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);
	~floppy_connector();

	void set_formats(std::function<void (format_registration &)> formats) { m_formats = std::move(formats); }
	void enable_sound(bool doit) { m_enable_sound = doit; }
	bool sound_enabled() const { return m_enable_sound; }
	floppy_image_device *get_device() const;
	floppy_image_device *drive() const { return get_device(); }

protected:
	void on_config_complete() override;
	void on_start() override { }

private:
	std::function<void (format_registration &)> m_formats;
	bool m_enable_sound = false;
};

DECLARE_DEVICE_TYPE(FLOPPY_CONNECTOR, floppy_connector)

// drive types
DECLARE_DEVICE_TYPE(FLOPPY_3_SSDD, floppy_3_ssdd)
DECLARE_DEVICE_TYPE(FLOPPY_3_DSDD, floppy_3_dsdd)
DECLARE_DEVICE_TYPE(FLOPPY_35_SSDD, floppy_35_ssdd)
DECLARE_DEVICE_TYPE(FLOPPY_35_DD, floppy_35_dd)
DECLARE_DEVICE_TYPE(FLOPPY_35_HD, floppy_35_hd)
DECLARE_DEVICE_TYPE(FLOPPY_35_ED, floppy_35_ed)
DECLARE_DEVICE_TYPE(FLOPPY_525_SSSD_35T, floppy_525_sssd_35t)
DECLARE_DEVICE_TYPE(FLOPPY_525_SD_35T, floppy_525_sd_35t)
DECLARE_DEVICE_TYPE(FLOPPY_525_VTECH, floppy_525_vtech)
DECLARE_DEVICE_TYPE(FLOPPY_525_SSSD, floppy_525_sssd)
DECLARE_DEVICE_TYPE(FLOPPY_525_SD, floppy_525_sd)
DECLARE_DEVICE_TYPE(FLOPPY_525_SSDD, floppy_525_ssdd)
DECLARE_DEVICE_TYPE(FLOPPY_525_DD, floppy_525_dd)
DECLARE_DEVICE_TYPE(FLOPPY_525_SSQD, floppy_525_ssqd)
DECLARE_DEVICE_TYPE(FLOPPY_525_QD, floppy_525_qd)
DECLARE_DEVICE_TYPE(FLOPPY_525_HD, floppy_525_hd)
DECLARE_DEVICE_TYPE(FLOPPY_8_SSSD, floppy_8_sssd)
DECLARE_DEVICE_TYPE(FLOPPY_8_DSSD, floppy_8_dssd)
DECLARE_DEVICE_TYPE(FLOPPY_8_SSDD, floppy_8_ssdd)
DECLARE_DEVICE_TYPE(FLOPPY_8_DSDD, floppy_8_dsdd)
DECLARE_DEVICE_TYPE(EPSON_SMD_165, epson_smd_165)
DECLARE_DEVICE_TYPE(EPSON_SD_320, epson_sd_320)
DECLARE_DEVICE_TYPE(EPSON_SD_321, epson_sd_321)
DECLARE_DEVICE_TYPE(PANA_JU_363, pana_ju_363)
DECLARE_DEVICE_TYPE(SONY_OA_D31V, sony_oa_d31v)
DECLARE_DEVICE_TYPE(SONY_OA_D32W, sony_oa_d32w)
DECLARE_DEVICE_TYPE(SONY_OA_D32V, sony_oa_d32v)
DECLARE_DEVICE_TYPE(TEAC_FD_30A, teac_fd_30a)
DECLARE_DEVICE_TYPE(TEAC_FD_55E, teac_fd_55e)
DECLARE_DEVICE_TYPE(TEAC_FD_55F, teac_fd_55f)
DECLARE_DEVICE_TYPE(TEAC_FD_55G, teac_fd_55g)
DECLARE_DEVICE_TYPE(ALPS_3255190X, alps_3255190x)
DECLARE_DEVICE_TYPE(IBM_6360, ibm_6360)
DECLARE_DEVICE_TYPE(OAD34V, oa_d34v_device)
DECLARE_DEVICE_TYPE(MFD51W, mfd51w_device)
DECLARE_DEVICE_TYPE(MFD75W, mfd75w_device)
