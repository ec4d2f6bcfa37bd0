// Reading the video options into the video settings of a machine run.

#include "video.h"

#include "osdcore.h"
#include "osdprint.h"
#include "options.h"

#include "strformat.h"

#include <cstdio>
#include <cstring>
#include <string>

// Turns the video options into the one video_config record consulted during a machine run.
// read_video_options refills that record in place, so leftovers of an earlier call have to be
// overwritten, and the shader names, heap copies owned by the record, freed first. Per-screen
// resolutions are looked up under a name built from a base and an index, with the common value
// behind them. A bad resolution, renderer name or prescale is reported and reading goes on.
osd_video_settings video_config;


// delete[] accepts null and each freed slot is nulled, so this can run on a fresh record, twice in
// a row, and again from the destructor.
void osd_video_settings::clear_shaders()
{
	for (auto &name : glsl_shader_vorn)
	{
		delete[] name;
		name = nullptr;
	}
	for (auto &name : glsl_shader_scrn)
	{
		delete[] name;
		name = nullptr;
	}
	glsl_shader_vorn_num = 0;
	glsl_shader_scrn_num = 0;
}


namespace {

// The caller owns the copy and releases it with delete[]; text must not be null.
char const *copy_text(char const *text)
{
	std::size_t const length = std::strlen(text);
	char *const copy = new char[length + 1];
	std::memcpy(copy, text, length + 1);
	return copy;
}

// null, empty or "none" stores nothing
void read_shader_list(core_options const &options, char const *base, std::array<char const *, osd_video_settings::MAX_GLSL_SHADERS> &names, int &count)
{
	// A name keeps the slot of its own index, so skipped entries leave nulls between names: with
	// values only at 0 and 2, slots 0 and 2 are filled and count is 2.
	count = 0;
	for (int i = 0; i < osd_video_settings::MAX_GLSL_SHADERS; ++i)
	{
		char const *const value = per_screen_option_name(options, base, i);
		if (!value || !*value || !std::strcmp(value, "none"))
		{
			names[i] = nullptr;
		}
		else
		{
			names[i] = copy_text(value);
			++count;
		}
	}
}

bool option_bool(core_options const &options, char const *name)
{
	return options.value_integer(name) != 0;
}

} // anonymous namespace


char const *per_screen_option_name(core_options const &options, char const *base, int index)
{
	std::string const name = util::string_format("%s%d", base, index);
	// Asked first, so that an index the option set does not define gives null: base "view" with
	// index 2 looks for view2.
	if (!options.has_option(name))
		return nullptr;
	return options.value_text(name);
}


void parse_resolution_option(char const *defdata, char const *data, screen_window_settings &window, bool report_error)
{
	window.width = window.height = window.depth = window.refresh = 0;

	if (!std::strcmp(data, "auto"))
	{
		// With "auto" on both sides the four values stay 0, which means not given.
		if (!std::strcmp(defdata, "auto"))
			return;
		data = defdata;
	}

	// 640x480x32@60 gives 640, 480 and 32 here and the refresh below. 640x480@60 stops at the '@'
	// with two values, which is enough, and depth stays 0.
	if ((std::sscanf(data, "%dx%dx%d", &window.width, &window.height, &window.depth) < 2) && report_error)
		osd_print_error("Illegal resolution value = %s\n", data);

	char const *const at = std::strchr(data, '@');
	if (at && (std::sscanf(at + 1, "%d", &window.refresh) < 1) && report_error)
		osd_print_error("Illegal refresh rate in resolution value = %s\n", data);
}


void read_video_options(core_options const &options, bool osd_debugger)
{
	video_config.windowed = option_bool(options, "window");
	video_config.prescale = options.value_integer("prescale");
	video_config.filter = option_bool(options, "filter");
	video_config.numscreens = options.value_integer("numscreens");

	// the host debugger's windows need the desktop
	if (osd_debugger)
		video_config.windowed = true;

	char const *const common = options.value_text("resolution");
	for (int index = 0; index < osd_video_settings::MAX_SCREENS; ++index)
	{
		char const *const specific = per_screen_option_name(options, "resolution", index);
		// A missing per-screen option is passed as "auto", since the parser compares the text and
		// cannot take null.
		parse_resolution_option(common, specific ? specific : "auto", video_config.window[index], true);
	}

	char const *const stemp = options.value_text("video");
	// Cleared on every read because the record outlives a single run; only the last branch below
	// sets it.
	video_config.mode_word_unknown = false;
	if (!std::strcmp(stemp, "d3d") || !std::strcmp(stemp, "auto"))
	{
		video_config.mode = VIDEO_MODE_D3D;
	}
	else if (!std::strcmp(stemp, "gdi"))
	{
		video_config.mode = VIDEO_MODE_GDI;
	}
	else if (!std::strcmp(stemp, "bgfx"))
	{
		video_config.mode = VIDEO_MODE_BGFX;
	}
	else if (!std::strcmp(stemp, "opengl"))
	{
		video_config.mode = VIDEO_MODE_OPENGL;
	}
	else if (!std::strcmp(stemp, "none"))
	{
		video_config.mode = VIDEO_MODE_NONE;
		if (options.value_integer("seconds_to_run") == 0)
			osd_print_warning("Warning: -video none doesn't make much sense without -seconds_to_run\n");
	}
	else
	{
		osd_print_warning("Invalid video value %s; reverting to gdi\n", stemp);
		video_config.mode = VIDEO_MODE_GDI;
		video_config.mode_word_unknown = true;
	}

	video_config.waitvsync = option_bool(options, "waitvsync");
	video_config.syncrefresh = option_bool(options, "syncrefresh");
	video_config.triplebuf = options.has_option("triplebuffer") && option_bool(options, "triplebuffer");
	video_config.switchres = option_bool(options, "switchres");

	// The accepted range is 1 to 8, so 0 and 9 both become 1.
	if (video_config.prescale < 1 || video_config.prescale > 8)
	{
		osd_print_warning("Invalid prescale option, reverting to '1'\n");
		video_config.prescale = 1;
	}

	video_config.forcepow2texture = option_bool(options, "gl_forcepow2texture");
	video_config.allowtexturerect = !option_bool(options, "gl_notexturerect");
	video_config.vbo = option_bool(options, "gl_vbo");
	video_config.pbo = option_bool(options, "gl_pbo");
	video_config.glsl = option_bool(options, "gl_glsl");

	// Must come before the lists are read: filling the slots would otherwise lose the earlier
	// copies, and with glsl off the old names and counts would remain.
	video_config.clear_shaders();
	if (video_config.glsl)
	{
		video_config.glsl_filter = options.value_integer("gl_glsl_filter");
		read_shader_list(options, "glsl_shader_vorn", video_config.glsl_shader_vorn, video_config.glsl_shader_vorn_num);
		read_shader_list(options, "glsl_shader_screen", video_config.glsl_shader_scrn, video_config.glsl_shader_scrn_num);
	}
	else
	{
		video_config.glsl_filter = 0;
	}
}
