// The OSD object's frame and input work shared by the window hosts.

#include "windowedosd.h"

#include "hostmachine.h"
#include "sdlevents.h"
#include "window.h"

#include "modules/monitor/monitor_module.h"

#include "runtime/machine.h"

#include "strformat.h"

// Drives the windows through a machine run: start_video reads the options into video_config and
// creates one window per screen, frame_update redraws them, and poll_input feeds their events to
// the input modules. video_config has to be filled before windows are made, because their number,
// geometry and mode come from it. Sliders are gathered from the window renderers into a cached
// list that is rebuilt when one reports a change.
windowed_osd_interface::windowed_osd_interface(sdl_options &options)
	: osd_common_t(options)
	, m_host_options(options)
{
}

void windowed_osd_interface::register_video_modes()
{
	add_video_mode("gdi");
	add_video_mode("d3d");
	add_video_mode("opengl");
	add_video_mode("bgfx");
}

bool windowed_osd_interface::start_video()
{
	// Without a machine the flag is false, and the "window" option alone decides about windowed
	// mode.
	bool const osd_debugger = m_machine && (m_machine->debug_flags() & running_machine::DEBUG_FLAG_OSD_ENABLED);
	read_video_options(option_set(), osd_debugger);
	m_hot_keys = host_hot_keys();

	start_windows();

	for (int index = 0; index < video_config.numscreens; ++index)
	{
		// Stays empty when there is no monitor provider, so create_screen_window has to accept a
		// null monitor.
		std::shared_ptr<osd_monitor_info> monitor;
		if (monitor_provider())
			monitor = monitor_provider()->choose_monitor(option_set(), index);
		create_screen_window(index, monitor, video_config.window[index]);
	}

	if (video_config.mode != VIDEO_MODE_NONE && !osd_window_list().empty())
		raise_first_window();
	return true;
}

std::string windowed_osd_interface::why_imgui_cannot_draw(osd_options const &options) const
{
	char const *const video = options.value_text("video");
	std::string_view const asked = video ? video : "";
	// Judged by the mode in effect, with the option's word used for the wording; an empty result
	// means ImGui can draw. A run asked for d3d that ended in gdi gets the fallback text.
	switch (video_config.mode)
	{
	case VIDEO_MODE_OPENGL:
		return std::string();
	case VIDEO_MODE_NONE:
		return "-video none draws no window";
	case VIDEO_MODE_BGFX:
		return "the window is drawn by bgfx";
	case VIDEO_MODE_GDI:
		if (asked == "gdi")
			return "-video gdi draws the window with the software renderer";
		// a word of no renderer here took gdi as it was read; a renderer's
		// start falls back to it only where the display has no OpenGL
		if (video_config.mode_word_unknown)
			return util::string_format("-video %s names no renderer of this host (auto, d3d, bgfx, opengl, gdi or none), so the window is drawn by gdi, the software renderer", asked);
		return util::string_format("-video %s fell back to the software renderer: this display has no OpenGL", asked);
	default:
		return util::string_format("the window is drawn by -video %s", asked);
	}
}

void windowed_osd_interface::frame_update(bool skip_redraw)
{
	osd_common_t::frame_update(skip_redraw);

	if (!skip_redraw)
		osd_refresh_all_windows();

	// Outside the skip_redraw test, so the debugger's windows are refreshed on skipped frames too.
	if (m_machine && (m_machine->debug_flags() & running_machine::DEBUG_FLAG_OSD_ENABLED))
		refresh_debugger_ui();
}

void windowed_osd_interface::poll_input()
{
	if (!m_machine)
		return;
	// Events are pumped before the modules are polled, so that this poll already sees them.
	pump_window_events(*m_machine, true, false);
	poll_all_input_modules(*this, *m_machine);
	// a run without a window has no hot keys to read
	if (video_config.mode != VIDEO_MODE_NONE && !osd_window_list().empty())
		m_hot_keys.poll(*m_machine);
}

void windowed_osd_interface::record_audio(s16 const *samples, int frames)
{
	renderers_record_audio(samples, frames);
}

void windowed_osd_interface::set_focus_any_window(bool any)
{
	::set_focus_any_window(any);
}

void windowed_osd_interface::collect_sliders()
{
	m_sliders = collect_window_sliders();
}

void windowed_osd_interface::recollect_sliders_if_changed()
{
	// The default slider_list clears the mark when read, so one change leads to one new
	// collection.
	if (window_sliders_changed())
		collect_sliders();
}

void windowed_osd_interface::adjust_input_type_list(std::vector<input_type_entry> &typelist)
{
	osd_default_host_keys(m_host_options, typelist);
}
