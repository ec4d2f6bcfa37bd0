// The part of the OSD object both window hosts share: each frame the windows
// are refreshed, each input poll pumps their events, polls the input
// providers and acts on the host hot keys, and the windows' sliders and the
// host's default keys are offered to the front end.
#pragma once

#include "hostmachine.h"
#include "osdcommon.h"
#include "sdloptions.h"
#include "video.h"

#include <memory>

class osd_monitor_info;

class windowed_osd_interface : public osd_common_t
{
public:
	explicit windowed_osd_interface(sdl_options &options);

	// osd_interface
	void frame_update(bool skip_redraw) override;
	void poll_input() override;
	void adjust_input_type_list(std::vector<input_type_entry> &typelist) override;
	void record_audio(s16 const *samples, int frames) override;
	void set_focus_any_window(bool any) override;

	// osd_common_t
	void register_video_modes() override;
	// the windows started, then one window per screen on the monitor the
	// monitor provider chooses, the first raised
	bool start_video() override;
	sdl_options &option_set() override { return m_host_options; }
	// the renderer the video start settled on (after bgfx, Direct3D or
	// OpenGL failed to start, the next in line) is OpenGL, in windows on a
	// display
	std::string why_imgui_cannot_draw(osd_options const &options) const override;
	void collect_sliders() override;
	void recollect_sliders_if_changed() override;

protected:
	// the host's window of one screen, and raising the first window
	virtual void create_screen_window(int index, std::shared_ptr<osd_monitor_info> monitor, screen_window_settings const &config) = 0;
	virtual void raise_first_window() = 0;

private:
	sdl_options &m_host_options;
	host_hot_keys m_hot_keys;
};
