// The OSD object of this host: the shared windowed OSD object with SDL
// windows and the host's video modes with their fallbacks.
#pragma once

#include "sdloptions.h"
#include "windowedosd.h"

#include <atomic>

class sdl_osd_interface : public windowed_osd_interface
{
public:
	explicit sdl_osd_interface(sdl_options &options);
	~sdl_osd_interface() override;

	// osd_interface
	void init_machine(running_machine &machine) override;

	// osd_common_t
	bool start_windows() override;
	void stop_windows() override;
	void destroy_windows() override;
	void on_machine_exit() override;

	// the machine running now, none between machines
	static running_machine *current_machine() { return s_current_machine.load(); }

protected:
	void create_screen_window(int index, std::shared_ptr<osd_monitor_info> monitor, screen_window_settings const &config) override;
	void raise_first_window() override;

private:
	static std::atomic<running_machine *> s_current_machine;

	bool m_video_acquired = false;
	int m_started_renderer = -1;
	bool m_profiling = false;
};
