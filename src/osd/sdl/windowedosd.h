// The part of the OSD object both window hosts share: each frame the windows
// are refreshed, each input poll pumps their events, polls the input
// providers and acts on the host hot keys, and the windows' sliders and the
// host's default keys are offered to the front end.
#pragma once

#include "osdcommon.h"
#include "sdloptions.h"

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
	sdl_options &option_set() override { return m_host_options; }
	void collect_sliders() override;
	void recollect_sliders_if_changed() override;

private:
	sdl_options &m_host_options;
};
