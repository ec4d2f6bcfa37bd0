// The video settings of a machine run: read from the options once at each
// machine start, before the windows are made, and consulted by the windows
// and renderers instead of the option set.
#pragma once

#include <array>

class core_options;

// the requested geometry of one screen's window; 0 means not given
struct screen_window_settings
{
	float aspect = 0.0f;
	int width = 0;
	int height = 0;
	int depth = 0;
	int refresh = 0;
};

// the renderer kinds of the "video" option
enum osd_video_mode : int
{
	VIDEO_MODE_NONE = 0,
	VIDEO_MODE_GDI = 1,
	VIDEO_MODE_BGFX = 2,
	VIDEO_MODE_OPENGL = 3,
	VIDEO_MODE_SDL2ACCEL = 4,   // a renderer of another host, refused
	VIDEO_MODE_D3D = 5,
	VIDEO_MODE_SOFT = 6         // a renderer of another host, refused
};

struct osd_video_settings
{
	static constexpr int MAX_SCREENS = 4;
	static constexpr int MAX_GLSL_SHADERS = 10;

	bool windowed = false;
	int prescale = 0;
	int numscreens = 0;
	int mode = VIDEO_MODE_NONE;
	// the "video" option named no renderer of this host: gdi was taken
	bool mode_word_unknown = false;
	bool waitvsync = false;
	bool syncrefresh = false;
	bool switchres = false;
	bool filter = false;

	bool glsl = false;
	int glsl_filter = 0;
	int glsl_shader_vorn_num = 0;
	std::array<char const *, MAX_GLSL_SHADERS> glsl_shader_vorn{};
	int glsl_shader_scrn_num = 0;
	std::array<char const *, MAX_GLSL_SHADERS> glsl_shader_scrn{};

	bool pbo = false;
	bool vbo = false;
	bool allowtexturerect = false;
	bool forcepow2texture = false;
	bool triplebuf = false;

	std::array<screen_window_settings, MAX_SCREENS> window{};

	osd_video_settings() = default;
	osd_video_settings(osd_video_settings const &) = delete;
	osd_video_settings &operator=(osd_video_settings const &) = delete;
	~osd_video_settings() { clear_shaders(); }

	void clear_shaders();
};

// the one record of the process
extern osd_video_settings video_config;

// fills the record from the option set; the OSD-debugger flag forces
// windowed mode
void read_video_options(core_options const &options, bool osd_debugger);

// reads "<width>x<height>[x<depth>][@<refresh>]" from the per-screen value,
// or from the common one when the per-screen value is "auto"
void parse_resolution_option(char const *defdata, char const *data, screen_window_settings &window, bool report_error);

// the value of the option named base followed by the index, none when the
// option set has no such option
char const *per_screen_option_name(core_options const &options, char const *base, int index);
