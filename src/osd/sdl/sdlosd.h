// The OSD object of this host: the shared OSD object with SDL windows, the
// host's video modes with their fallbacks, input polling with the host's hot
// keys and the host's default key bindings.
#pragma once

#include "osdcommon.h"
#include "sdloptions.h"

#include <atomic>

class sdl_osd_interface : public osd_common_t
{
public:
	explicit sdl_osd_interface(sdl_options &options);
	~sdl_osd_interface() override;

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
	sdl_options &option_set() override { return m_sdl_options; }
	void collect_sliders() override;
	void recollect_sliders_if_changed() override;

	// the machine running now, none between machines
	static running_machine *current_machine() { return s_current_machine.load(); }

private:
	static std::atomic<running_machine *> s_current_machine;

	sdl_options &m_sdl_options;
	bool m_video_acquired = false;
	int m_started_renderer = -1;
	bool m_profiling = false;
};
