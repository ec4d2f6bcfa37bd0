// The host option table.  The provider options' descriptions end in ": "
// because the OSD object appends the names of the providers this build can
// use to them when it registers its providers.

#include "osdoptions.h"

#include "strformat.h"

#include <string>

namespace {

using k = core_options::option_kind;

// Gives each osd_options the host's options with their default texts, and reads the per-window
// ones back by index. The constructor adds this table to the set, and the accessors at the end
// build a row's name from a base and a number. Other code finds the rows by these spellings:
// run_osd_command compares with "listmidi" and "listnetwork", and the headless test reads "video"
// and "bench", so a renamed row needs its readers changed too. Defaults are text even for numbers:
// "0" for "watchdog" reads as 0, which starts no watchdog. The kind_end row must stay last.
option_table_row const s_osd_option_table[] =
{
	{ nullptr,                                  nullptr,          k::kind_header,  "OSD KEYBOARD MAPPING OPTIONS" },
	{ "uimodekey",                              "auto",           k::kind_string,  "key to enable/disable VORN controls when emulated system has keyboard inputs" },

	{ nullptr,                                  nullptr,          k::kind_header,  "OSD FONT OPTIONS" },
	{ "uifontprovider",                         "auto",           k::kind_string,  "provider for UI font: " },

	{ nullptr,                                  nullptr,          k::kind_header,  "OSD OUTPUT OPTIONS" },
	{ "output",                                 "auto",           k::kind_string,  "provider for output notifications: " },

	{ nullptr,                                  nullptr,          k::kind_header,  "OSD INPUT OPTIONS" },
	{ "keyboardprovider",                       "auto",           k::kind_string,  "provider for keyboard input: " },
	{ "mouseprovider",                          "auto",           k::kind_string,  "provider for mouse input: " },
	{ "lightgunprovider",                       "auto",           k::kind_string,  "provider for lightgun input: " },
	{ "joystickprovider",                       "auto",           k::kind_string,  "provider for joystick input: " },

	{ nullptr,                                  nullptr,          k::kind_header,  "OSD CLI OPTIONS" },
	{ "listmidi;mlist",                         "0",              k::kind_command, "list available MIDI I/O devices" },
	{ "listnetwork;nlist",                      "0",              k::kind_command, "list available network adapters" },

	{ nullptr,                                  nullptr,          k::kind_header,  "OSD DEBUGGING OPTIONS" },
	{ "debugger",                               "auto",           k::kind_string,  "debugger used: " },
	{ "debugger_port",                          "23946",          k::kind_integer, "port to use for gdbstub debugger" },
	{ "debugger_font;dfont",                    "auto",           k::kind_string,  "font to use for debugger views" },
	{ "debugger_font_size;dfontsize",           "0",              k::kind_float,   "font size to use for debugger views" },
	{ "watchdog;wdog",                          "0",              k::kind_integer, "force the program to terminate if no updates within specified number of seconds" },

	{ nullptr,                                  nullptr,          k::kind_header,  "OSD PERFORMANCE OPTIONS" },
	{ "numprocessors;np",                       "auto",           k::kind_string,  "number of processors; this overrides the number the system reports" },
	{ "bench",                                  "0",              k::kind_integer, "benchmark for the given number of emulated seconds; implies -video none -sound none -nothrottle" },

	{ nullptr,                                  nullptr,          k::kind_header,  "OSD VIDEO OPTIONS" },
	{ "video",                                  "auto",           k::kind_string,  "video output method: " },
	{ "numscreens(1-4)",                        "1",              k::kind_integer, "number of output screens/windows to create; usually, you want just one" },
	{ "window;w",                               "0",              k::kind_boolean, "enable window mode; otherwise, full screen mode is assumed" },
	{ "maximize;max",                           "1",              k::kind_boolean, "default to maximized windows" },
	{ "waitvsync;vs",                           "0",              k::kind_boolean, "enable waiting for the start of VBLANK before flipping screens (reduces tearing effects)" },
	{ "syncrefresh;srf",                        "0",              k::kind_boolean, "enable using the start of VBLANK for throttling instead of the game time" },
	{ "monitorprovider",                        "auto",           k::kind_string,  "monitor discovery method: " },

	{ nullptr,                                  nullptr,          k::kind_header,  "OSD PER-WINDOW VIDEO OPTIONS" },
	{ "screen",                                 "auto",           k::kind_string,  "explicit name of the first screen; 'auto' here will try to make a best guess" },
	{ "aspect;screen_aspect",                   "auto",           k::kind_string,  "aspect ratio for all screens; 'auto' here will try to make a best guess" },
	{ "resolution;r",                           "auto",           k::kind_string,  "preferred resolution for all screens; format is <width>x<height>[@<refreshrate>] or 'auto'" },
	{ "view",                                   "auto",           k::kind_string,  "preferred view for all screens" },

	{ "screen0",                                "auto",           k::kind_string,  "explicit name of the first screen; 'auto' here will try to make a best guess" },
	{ "aspect0",                                "auto",           k::kind_string,  "aspect ratio of the first screen; 'auto' here will try to make a best guess" },
	{ "resolution0;r0",                         "auto",           k::kind_string,  "preferred resolution of the first screen; format is <width>x<height>[@<refreshrate>] or 'auto'" },
	{ "view0",                                  "auto",           k::kind_string,  "preferred view for the first screen" },

	{ "screen1",                                "auto",           k::kind_string,  "explicit name of the second screen; 'auto' here will try to make a best guess" },
	{ "aspect1",                                "auto",           k::kind_string,  "aspect ratio of the second screen; 'auto' here will try to make a best guess" },
	{ "resolution1;r1",                         "auto",           k::kind_string,  "preferred resolution of the second screen; format is <width>x<height>[@<refreshrate>] or 'auto'" },
	{ "view1",                                  "auto",           k::kind_string,  "preferred view for the second screen" },

	{ "screen2",                                "auto",           k::kind_string,  "explicit name of the third screen; 'auto' here will try to make a best guess" },
	{ "aspect2",                                "auto",           k::kind_string,  "aspect ratio of the third screen; 'auto' here will try to make a best guess" },
	{ "resolution2;r2",                         "auto",           k::kind_string,  "preferred resolution of the third screen; format is <width>x<height>[@<refreshrate>] or 'auto'" },
	{ "view2",                                  "auto",           k::kind_string,  "preferred view for the third screen" },

	{ "screen3",                                "auto",           k::kind_string,  "explicit name of the fourth screen; 'auto' here will try to make a best guess" },
	{ "aspect3",                                "auto",           k::kind_string,  "aspect ratio of the fourth screen; 'auto' here will try to make a best guess" },
	{ "resolution3;r3",                         "auto",           k::kind_string,  "preferred resolution of the fourth screen; format is <width>x<height>[@<refreshrate>] or 'auto'" },
	{ "view3",                                  "auto",           k::kind_string,  "preferred view for the fourth screen" },

	{ nullptr,                                  nullptr,          k::kind_header,  "OSD FULL SCREEN OPTIONS" },
	{ "switchres",                              "0",              k::kind_boolean, "enable resolution switching" },

	{ nullptr,                                  nullptr,          k::kind_header,  "OSD ACCELERATED VIDEO OPTIONS" },
	{ "filter;glfilter;flt",                    "1",              k::kind_boolean, "use bilinear filtering when scaling emulated video" },
	{ "prescale(1-8)",                          "1",              k::kind_integer, "scale emulated video by this factor before applying filters/shaders" },

	{ nullptr,                                  nullptr,          k::kind_header,  "OpenGL-SPECIFIC OPTIONS" },
	{ "gl_forcepow2texture",                    "0",              k::kind_boolean, "force power-of-two texture sizes (default no)" },
	{ "gl_notexturerect",                       "0",              k::kind_boolean, "don't use OpenGL GL_ARB_texture_rectangle (default on)" },
	{ "gl_vbo",                                 "1",              k::kind_boolean, "enable OpenGL VBO if available (default on)" },
	{ "gl_pbo",                                 "1",              k::kind_boolean, "enable OpenGL PBO if available (default on)" },
	{ "gl_glsl",                                "0",              k::kind_boolean, "enable OpenGL GLSL if available (default off)" },
	{ "gl_glsl_filter",                         "1",              k::kind_string,  "enable OpenGL GLSL filtering instead of FF filtering 0-plain, 1-bilinear (default), 2-bicubic" },
	{ "glsl_shader_vorn0",                      "none",           k::kind_string,  "custom OpenGL GLSL shader set vorn bitmap 0" },
	{ "glsl_shader_vorn1",                      "none",           k::kind_string,  "custom OpenGL GLSL shader set vorn bitmap 1" },
	{ "glsl_shader_vorn2",                      "none",           k::kind_string,  "custom OpenGL GLSL shader set vorn bitmap 2" },
	{ "glsl_shader_vorn3",                      "none",           k::kind_string,  "custom OpenGL GLSL shader set vorn bitmap 3" },
	{ "glsl_shader_vorn4",                      "none",           k::kind_string,  "custom OpenGL GLSL shader set vorn bitmap 4" },
	{ "glsl_shader_vorn5",                      "none",           k::kind_string,  "custom OpenGL GLSL shader set vorn bitmap 5" },
	{ "glsl_shader_vorn6",                      "none",           k::kind_string,  "custom OpenGL GLSL shader set vorn bitmap 6" },
	{ "glsl_shader_vorn7",                      "none",           k::kind_string,  "custom OpenGL GLSL shader set vorn bitmap 7" },
	{ "glsl_shader_vorn8",                      "none",           k::kind_string,  "custom OpenGL GLSL shader set vorn bitmap 8" },
	{ "glsl_shader_vorn9",                      "none",           k::kind_string,  "custom OpenGL GLSL shader set vorn bitmap 9" },
	{ "glsl_shader_screen0",                    "none",           k::kind_string,  "custom OpenGL GLSL shader screen bitmap 0" },
	{ "glsl_shader_screen1",                    "none",           k::kind_string,  "custom OpenGL GLSL shader screen bitmap 1" },
	{ "glsl_shader_screen2",                    "none",           k::kind_string,  "custom OpenGL GLSL shader screen bitmap 2" },
	{ "glsl_shader_screen3",                    "none",           k::kind_string,  "custom OpenGL GLSL shader screen bitmap 3" },
	{ "glsl_shader_screen4",                    "none",           k::kind_string,  "custom OpenGL GLSL shader screen bitmap 4" },
	{ "glsl_shader_screen5",                    "none",           k::kind_string,  "custom OpenGL GLSL shader screen bitmap 5" },
	{ "glsl_shader_screen6",                    "none",           k::kind_string,  "custom OpenGL GLSL shader screen bitmap 6" },
	{ "glsl_shader_screen7",                    "none",           k::kind_string,  "custom OpenGL GLSL shader screen bitmap 7" },
	{ "glsl_shader_screen8",                    "none",           k::kind_string,  "custom OpenGL GLSL shader screen bitmap 8" },
	{ "glsl_shader_screen9",                    "none",           k::kind_string,  "custom OpenGL GLSL shader screen bitmap 9" },

	{ nullptr,                                  nullptr,          k::kind_header,  "OSD SOUND OPTIONS" },
	{ "sound",                                  "auto",           k::kind_string,  "sound output method: " },
	{ "audio_latency(0-5)",                     "2",              k::kind_integer, "set audio latency (increase to reduce glitches, decrease for responsiveness)" },

	{ nullptr,                                  nullptr,          k::kind_header,  "BGFX POST-PROCESSING OPTIONS" },
	{ "bgfx_path",                              "bgfx",           k::kind_string,  "path to BGFX-related files" },
	{ "bgfx_backend",                           "auto",           k::kind_string,  "BGFX backend to use (d3d9, d3d11, d3d12, metal, opengl, gles, vulkan)" },
	{ "bgfx_debug",                             "0",              k::kind_boolean, "enable BGFX debugging statistics" },
	{ "bgfx_screen_chains",                     "default",        k::kind_string,  "comma-delimited list of screen chain JSON names, colon-delimited per-window" },
	{ "bgfx_shadow_mask",                       "slot-mask.png",  k::kind_string,  "shadow mask texture name" },
	{ "bgfx_lut",                               "lut-default.png", k::kind_string, "LUT texture name" },
	{ "bgfx_avi_name",                          "auto",           k::kind_string,  "filename for BGFX output logging" },

	{ nullptr,                                  nullptr,          k::kind_end,     nullptr }
};

// Looks up one window's option by joining the base name and the index: "screen" and 2 give
// "screen2". The table has such rows for 0 to 3, matching the four windows "numscreens" allows;
// the index is not checked here, so 4 would ask for a name this table does not have. The plain
// rows ("screen", "aspect", "resolution", "view") are options of their own and are not consulted:
// when "screen2" is left at "auto", "auto" is what the caller gets, even if "screen" names a
// monitor. Falling back to the plain option is up to the caller.
char const *indexed_value(osd_options const &options, char const *base, int index)
{
	// The number is written in decimal without padding, so the rows must be spelled "view0", not
	// "view00". The joined name is a temporary that lasts only until the end of this statement;
	// the pointer handed back is the one value_text gives for the option's value.
	return options.value_text(util::string_format("%s%d", base, index));
}

} // anonymous namespace


// Adds the host's rows while the object is being built, so code that is handed an osd_options
// finds them there already. The osd_common_t object depends on this: its register_modules asks for
// the description of each provider option and skips the rewrite where there is none, so an option
// without its row would get no list of providers in its help text.
osd_options::osd_options()
{
	// The table goes in without a row count. The descriptions are string literals and last as long
	// as the program, which update_option counts on: it keeps the pointer to the first text it
	// finds, puts the provider names after that text on every rewrite, and the destructor of
	// osd_common_t hands the same pointer back to the option.
	add_entry_table(s_osd_option_table, false);
}

// Hands out the rows themselves rather than the values of one option set, so what is read here are
// the defaults, whatever an osd_options has been given since. The descriptions are the plain ones
// too: after update_option the set may say "video output method: none", while the row still ends
// at the colon and space. A caller walking the rows has to stop at the kind_end row, and has to
// expect a null name and a null default in the kind_header rows, which carry only a title in their
// description.
option_table_row const *osd_options::option_table()
{
	// The array becomes a pointer to its first row here and its size is lost, which leaves the
	// kind_end row as the caller's only mark of the end.
	return s_osd_option_table;
}

// The index counts from zero while the help texts count from one: screen(0) reads "screen0",
// described as the first screen, and screen(3) reads "screen3", the fourth. The "auto" default
// comes back as that word, so the caller has to tell it from a monitor's name.
char const *osd_options::screen(int index) const { return indexed_value(*this, "screen", index); }
// aspect(1) reads "aspect1", the second screen's ratio. The option for all screens, "aspect" with
// its other name "screen_aspect", is a separate row that this does not read. The value is returned
// as text and is not turned into a number here.
char const *osd_options::aspect(int index) const { return indexed_value(*this, "aspect", index); }
// resolution(0) reads "resolution0", in the form the help text gives: "640x480@60", "640x480"
// without the refresh rate, or "auto". Nothing is parsed or checked here, so the caller must cope
// with a missing rate and with text that does not fit the form.
char const *osd_options::resolution(int index) const { return indexed_value(*this, "resolution", index); }
// view(2) reads "view2", the preferred view of the third screen. As with the other three, the base
// passed here must match the start of the row names exactly, since the name is put together at run
// time and the compiler cannot notice a row that was renamed.
char const *osd_options::view(int index) const { return indexed_value(*this, "view", index); }
