// The OSD object of this host: the shared windowed OSD object with SDL
// windows and the host's video modes with their fallbacks.
#pragma once

#include "sdloptions.h"
#include "windowedosd.h"

#include "runtime/config.h"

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
	// the settings' read and write (a section of no settings of its own)
	void settings_read(config_pass pass, config_match match, xml_tree_node const *node);
	void settings_written(config_pass pass, xml_tree_node *node);
	// the running machine's settings, when read and not written yet
	static void write_settings_at_once();

	static std::atomic<running_machine *> s_current_machine;
	// read and not written yet
	static std::atomic<bool> s_settings_unwritten;

	bool m_video_acquired = false;
	int m_started_renderer = -1;
	bool m_profiling = false;
};
