// The OSD object of the Windows host: the shared windowed OSD object with
// Win32 windows and the video modes with their fallbacks.
#pragma once

#include "sdl/sdloptions.h"
#include "sdl/windowedosd.h"

// the host option set: the emulator's, the common host options and the
// Windows table
using windows_options = sdl_options;

class windows_osd_interface : public windowed_osd_interface
{
public:
	explicit windows_osd_interface(windows_options &options);
	~windows_osd_interface() override;

	// osd_interface
	void init_machine(running_machine &machine) override;

	// osd_common_t
	bool start_windows() override;
	void stop_windows() override;
	void destroy_windows() override;
	void on_machine_exit() override;

protected:
	void create_screen_window(int index, std::shared_ptr<osd_monitor_info> monitor, screen_window_settings const &config) override;
	void raise_first_window() override;

private:
	int m_started_renderer = -1;
	bool m_profiling = false;
	bool m_winsock = false;
};
