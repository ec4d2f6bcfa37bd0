// The OSD object of the Windows host: the shared OSD object with Win32
// windows, the video modes with their fallbacks, input polling with the
// host's hot keys and the host's default key bindings.
#pragma once

#include "osdcommon.h"
#include "sdl/sdloptions.h"

// the host option set: the emulator's, the common host options and the
// Windows table
using windows_options = sdl_options;

class windows_osd_interface : public osd_common_t
{
public:
	explicit windows_osd_interface(windows_options &options);
	~windows_osd_interface() override;

	// osd_interface
	void init_machine(running_machine &machine) override;
	void frame_update(bool skip_redraw) override;
	void poll_input() override;
	void adjust_input_type_list(std::vector<input_type_entry> &typelist) override;
	void record_audio(s16 const *samples, int frames) override;
	void set_focus_any_window(bool any) override;

	// osd_common_t
	bool start_video() override;
	void register_video_modes() override;
	bool start_windows() override;
	void stop_windows() override;
	void destroy_windows() override;
	void on_machine_exit() override;
	windows_options &option_set() override { return m_win_options; }
	void collect_sliders() override;
	void recollect_sliders_if_changed() override;

private:
	windows_options &m_win_options;
	int m_started_renderer = -1;
	bool m_profiling = false;
	bool m_winsock = false;
};
