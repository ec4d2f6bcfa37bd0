// The machine's services as scripts see them: the video manager (frame
// updates, snapshots, movies, throttle and frameskip), the sound manager
// (WAV recording, the last mixed block, muting and attenuation), the user
// interface's text metrics and switches, the named outputs and the machine's
// text parameters.

#include "luaengine.h"
#include "luamachineobj.h"
#include "luaapi.h"

#include "vornui.h"

#include "audio/soundmgr.h"
#include "display/movierecording.h"
#include "display/video.h"
#include "runtime/driver.h"
#include "runtime/machine.h"
#include "runtime/main.h"
#include "runtime/output.h"
#include "runtime/params.h"

#include "osdepend.h"
#include "osdfile.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using lua_api::engine_of;
using lua_api::push_machine_object;

// The length is passed explicitly, so zero bytes inside the text survive. The 1 returned is the
// number of Lua results, which lets a caller return this call's value directly.
int push_text(lua_State *L, std::string const &text)
{
	lua_pushlstring(L, text.data(), text.size());
	return 1;
}

// Gives the caller its own copy, which stays valid whatever happens to the Lua stack afterwards.
std::string string_argument(lua_State *L, int index)
{
	return lua_bind::convert<std::string>::get(L, index);
}

// an exception of the machine becomes the script's error
template <typename Operation>
int guarded(lua_State *L, Operation &&operation)
{
	// Declared outside the try block so the text outlives the handler. The Lua error is raised
	// only after the catch block has ended, because leaving a handler by a Lua error could skip
	// the end of C++ exception handling.
	std::string failure;
	try
	{
		// The operation's own return value is the count of Lua results it pushed: 0 for plain
		// actions, 1 for queries.
		return operation();
	}
	catch (...)
	{
		failure = lua_bind::current_exception_text();
	}
	// Nothing is returned after this, so the function relies on raise_text never coming back.
	// Callers may likewise assume that the operation succeeded if guarded returns.
	lua_bind::raise_text(L, failure);
}


//**************************************************************************
//  VIDEO
//**************************************************************************

video_manager &video_at(lua_State *L) { return lua_bind::check_self<video_manager>(L, 1); }

// The pattern of most methods here: the object is fetched first, then the call into the machine
// runs inside guarded, so a C++ exception never travels through Lua's own frames.
int video_frame_update(lua_State *L)
{
	video_manager &video = video_at(L);
	return guarded(L, [&] { video.frame_update(true); return 0; });
}

int video_snapshot(lua_State *L)
{
	video_manager &video = video_at(L);
	return guarded(L, [&] { video.write_snapshots(); return 0; });
}

// "mng" alone selects MNG; any other format, or none, AVI
int video_begin_recording(lua_State *L)
{
	// Index 1 is the object, 2 the optional file name, 3 the optional format. Nil counts as left
	// out, so a script can pass nil for the name and still choose a format.
	video_manager &video = video_at(L);
	std::string name;
	bool const named = !lua_isnoneornil(L, 2);
	if (named)
		name = lua_api::convert_script_path(L, string_argument(L, 2));
	// The comparison is exact and case-sensitive: "mng" gives MNG, while "MNG" stays with AVI.
	movie_format format = movie_format::AVI;
	if (!lua_isnoneornil(L, 3) && (string_argument(L, 3) == "mng"))
		format = movie_format::MNG;
	// A missing name is passed as a null pointer, which differs from an empty string. The pointer
	// from c_str stays good because guarded runs the lambda at once, while name still exists.
	return guarded(L, [&] { video.begin_recording(named ? name.c_str() : nullptr, format); return 0; });
}

int video_end_recording(lua_State *L)
{
	video_manager &video = video_at(L);
	return guarded(L, [&] { video.end_recording(); return 0; });
}

// Two Lua results, width first and then height, so a script writes "w, h = video:snapshot_size()".
int video_snapshot_size(lua_State *L)
{
	s32 width = 0, height = 0;
	video_at(L).snapshot_size(width, height);
	lua_pushinteger(L, width);
	lua_pushinteger(L, height);
	return 2;
}

int video_snapshot_pixels(lua_State *L)
{
	video_manager &video = video_at(L);
	std::vector<u32> pixels;
	// The result count is ignored here because the lambda only fills the vector. On failure
	// guarded raises the error, so the push below is not reached.
	guarded(L, [&] { video.snapshot_pixels(pixels); return 0; });
	// Scripts get the raw memory of the pixels, four bytes each in the host's byte order: 76,800
	// pixels become a string of 307,200 bytes. Lua copies it, so the vector can go away on return.
	lua_pushlstring(L, reinterpret_cast<char const *>(pixels.data()), pixels.size() * sizeof(u32));
	return 1;
}

// One-line property accessors. Readers use only the object at index 1; writers take the new value
// from index 3, after the object and the key, the order Lua uses for __newindex.
int video_speed_factor(lua_State *L) { lua_pushinteger(L, video_at(L).speed_factor()); return 1; }
int video_throttled(lua_State *L) { lua_pushboolean(L, video_at(L).throttled()); return 1; }
// lua_toboolean treats everything except nil and false as true, so assigning 0 turns the throttle
// on. The same holds for the other switches set this way.
int video_set_throttled(lua_State *L) { video_manager &v = video_at(L); v.set_throttled(lua_toboolean(L, 3) != 0); return 0; }
int video_throttle_rate(lua_State *L) { lua_pushnumber(L, video_at(L).throttle_rate()); return 1; }
int video_set_throttle_rate(lua_State *L) { video_manager &v = video_at(L); v.set_throttle_rate(lua_bind::convert<float>::get(L, 3)); return 0; }
int video_frameskip(lua_State *L) { lua_pushinteger(L, video_at(L).frameskip()); return 1; }
int video_speed_percent(lua_State *L) { lua_pushnumber(L, video_at(L).speed_percent()); return 1; }
int video_effective_frameskip(lua_State *L) { lua_pushinteger(L, video_at(L).effective_frameskip()); return 1; }
int video_skip_this_frame(lua_State *L) { lua_pushboolean(L, video_at(L).skip_this_frame()); return 1; }
int video_snap_native(lua_State *L) { lua_pushboolean(L, video_at(L).snap_native()); return 1; }
int video_is_recording(lua_State *L) { lua_pushboolean(L, video_at(L).is_recording()); return 1; }
// Pushed as a reference tied to the machine's life, not as a copy, so a script that keeps it past
// the machine's end gets a Lua error.
int video_snapshot_target(lua_State *L) { push_machine_object(L, video_at(L).snapshot_target()); return 1; }

// a negative level selects automatic frameskip; others are limited to 10
int video_set_frameskip(lua_State *L)
{
	video_manager &video = video_at(L);
	// Read as 64 bits so that the limit applies before narrowing to int. 4294967297 would shrink
	// to 1 if cut first; here it becomes the maximum.
	std::int64_t const level = lua_bind::convert<std::int64_t>::get(L, 3);
	// For example -7 becomes -1, 0 stays 0, 4 stays 4 and 25 becomes 10.
	video.choose_frameskip((level < 0) ? -1 : int(std::min<std::int64_t>(level, video_manager::MAX_FRAMESKIP)));
	return 0;
}


//**************************************************************************
//  SOUND
//**************************************************************************

sound_manager &sound_at(lua_State *L) { return lua_bind::check_self<sound_manager>(L, 1); }

// Without a name the manager's overload with no argument is used; otherwise the name goes on as
// given, with no "%g" replacement here. Either way the script receives the manager's success flag
// as a boolean.
int sound_start_recording(lua_State *L)
{
	sound_manager &sound = sound_at(L);
	if (lua_isnoneornil(L, 2))
		return guarded(L, [&] { lua_pushboolean(L, sound.start_recording()); return 1; });
	std::string const name = string_argument(L, 2);
	return guarded(L, [&] { lua_pushboolean(L, sound.start_recording(name)); return 1; });
}

int sound_stop_recording(lua_State *L)
{
	sound_manager &sound = sound_at(L);
	return guarded(L, [&] { sound.stop_recording(); return 0; });
}

int sound_get_samples(lua_State *L)
{
	sound_manager &sound = sound_at(L);
	// Two 16-bit samples are reserved per frame, and the size must be settled before the manager
	// writes into the buffer.
	std::vector<s16> samples(std::size_t(sound.samples_this_update()) * 2);
	u32 const frames = sound.get_samples(samples.data());
	// Only the frames reported as written are handed over, not the whole buffer. With 800 frames
	// that is 1,600 samples, or 3,200 bytes.
	lua_pushlstring(L, reinterpret_cast<char const *>(samples.data()), std::size_t(frames) * 2 * sizeof(s16));
	return 1;
}

int sound_muted(lua_State *L) { lua_pushboolean(L, sound_at(L).muted()); return 1; }
int sound_recording(lua_State *L) { lua_pushboolean(L, sound_at(L).is_recording()); return 1; }
int sound_attenuation(lua_State *L) { lua_pushinteger(L, sound_at(L).attenuation()); return 1; }

// The reason is a template argument so that each mute bit gets its own plain function, which the
// property table can store by address. This reads one bit, whereas "muted" reports the manager's
// overall state.
template <u8 Reason>
int sound_mute(lua_State *L)
{
	lua_pushboolean(L, (sound_at(L).mute_reasons() & Reason) != 0);
	return 1;
}

// Passes on just the reason it was built for, so a script addresses the user interface, debugger
// and system mutes separately.
template <u8 Reason>
int sound_set_mute(lua_State *L)
{
	sound_manager &sound = sound_at(L);
	sound.set_muted(lua_toboolean(L, 3) != 0, Reason);
	return 0;
}

// the decibels are cut to a whole number
int sound_set_attenuation(lua_State *L)
{
	sound_manager &sound = sound_at(L);
	// With no success flag requested, a value that is not a number simply reads as 0, so no error
	// is raised.
	double const value = lua_tonumberx(L, 3, nullptr);
	// Infinity and NaN become 0 here. NaN would pass through the clamp below unchanged, and
	// converting it to int is undefined behaviour.
	double const whole = std::isfinite(value) ? std::trunc(value) : 0.0;
	// The clamp comes before the int conversion so a huge number cannot overflow it. -12.7 becomes
	// -12, 5000 becomes 1000, and infinity has already become 0.
	sound.set_attenuation(float(int(std::clamp(whole, -1000.0, 1000.0))));
	return 0;
}


//**************************************************************************
//  USER INTERFACE
//**************************************************************************

vorn_ui_manager &ui_at(lua_State *L) { return lua_bind::check_self<vorn_ui_manager>(L, 1); }

// Takes the character as a numeric code point, not as a string.
int ui_char_width(lua_State *L)
{
	vorn_ui_manager &ui = ui_at(L);
	char32_t const ch = char32_t(lua_bind::convert<std::uint32_t>::get(L, 2));
	return guarded(L, [&] { lua_pushnumber(L, ui.char_width(ch)); return 1; });
}

int ui_string_width(lua_State *L)
{
	vorn_ui_manager &ui = ui_at(L);
	std::string const text = string_argument(L, 2);
	float const scale = lua_bind::convert<float>::get(L, 3);
	return guarded(L, [&] { lua_pushnumber(L, ui.string_width(text, scale)); return 1; });
}

int ui_general_input_setting(lua_State *L)
{
	vorn_ui_manager &ui = ui_at(L);
	int const type = lua_bind::convert<int>::get(L, 2);
	// The player may be left out or nil and then counts as 0.
	int const player = lua_isnoneornil(L, 3) ? 0 : lua_bind::convert<int>::get(L, 3);
	return guarded(L, [&] { return push_text(L, ui.general_input_setting(type, player, 0)); });
}

// lets focus on any of the program's windows count as input focus
int ui_set_aggressive_input_focus(lua_State *L)
{
	vorn_ui_manager &ui = ui_at(L);
	// Without an OSD layer the call quietly does nothing. The flag sits at index 2 because this is
	// a method; property writers find theirs at index 3.
	if (osd_interface *const osd = ui.machine().osd_layer())
		osd->set_focus_any_window(lua_toboolean(L, 2) != 0);
	return 0;
}

// The explicit type argument converts the address to core_options, so the object reaches Lua as
// that type whatever options() itself returns.
int ui_option_set(lua_State *L) { push_machine_object<core_options>(L, &ui_at(L).options()); return 1; }
int ui_menu_active(lua_State *L) { lua_pushboolean(L, ui_at(L).menu_showing()); return 1; }
// the text of the popup message showing now, empty while none shows
int ui_popup_text(lua_State *L)
{
	vorn_ui_manager const &ui = ui_at(L);
	// One branch is a temporary, so the whole conditional yields a temporary string. Binding it to
	// a const reference keeps it alive until the function returns.
	std::string const &text = ui.popup_showing() ? vorn_ui_manager::popup_text() : std::string();
	lua_pushlstring(L, text.data(), text.size());
	return 1;
}
int ui_single_step(lua_State *L) { lua_pushboolean(L, ui_at(L).single_step()); return 1; }
int ui_set_single_step(lua_State *L) { vorn_ui_manager &u = ui_at(L); u.set_single_step(lua_toboolean(L, 3) != 0); return 0; }
int ui_show_fps(lua_State *L) { lua_pushboolean(L, ui_at(L).show_fps()); return 1; }
int ui_set_show_fps(lua_State *L) { vorn_ui_manager &u = ui_at(L); u.set_show_fps(lua_toboolean(L, 3) != 0); return 0; }
int ui_show_profiler(lua_State *L) { lua_pushboolean(L, ui_at(L).show_profiler()); return 1; }
int ui_set_show_profiler(lua_State *L) { vorn_ui_manager &u = ui_at(L); u.set_show_profiler(lua_toboolean(L, 3) != 0); return 0; }
int ui_image_display(lua_State *L) { lua_pushboolean(L, ui_at(L).image_display_enabled()); return 1; }
int ui_set_image_display(lua_State *L) { vorn_ui_manager &u = ui_at(L); u.set_image_display_enabled(lua_toboolean(L, 3) != 0); return 0; }

// Unlike the switches above, this property runs under guarded, so an exception while working out
// the height reaches the script as a Lua error.
int ui_line_height(lua_State *L)
{
	vorn_ui_manager &ui = ui_at(L);
	return guarded(L, [&] { lua_pushnumber(L, ui.line_height()); return 1; });
}


//**************************************************************************
//  OUTPUTS AND PARAMETERS
//**************************************************************************

output_manager &output_at(lua_State *L) { return lua_bind::check_self<output_manager>(L, 1); }

s32 value_argument(lua_State *L, int index) { return lua_bind::convert<s32>::get(L, index); }

// Arguments are converted before guarded is entered, leaving only the manager's call inside it.
int output_set_value(lua_State *L)
{
	output_manager &output = output_at(L);
	std::string const name = string_argument(L, 2);
	s32 const value = value_argument(L, 3);
	return guarded(L, [&] { output.set_named_value(name, value); return 0; });
}

int output_set_indexed_value(lua_State *L)
{
	output_manager &output = output_at(L);
	std::string const name = string_argument(L, 2);
	int const index = lua_bind::convert<int>::get(L, 3);
	s32 const value = value_argument(L, 4);
	// The index is appended in decimal without padding: "lamp" with 3 addresses "lamp3", and with
	// 12 "lamp12".
	return guarded(L, [&] { output.set_named_value(name + std::to_string(index), value); return 0; });
}

int output_get_value(lua_State *L)
{
	output_manager &output = output_at(L);
	lua_pushinteger(L, output.value_by_name(string_argument(L, 2)));
	return 1;
}

int output_get_indexed_value(lua_State *L)
{
	output_manager &output = output_at(L);
	std::string const name = string_argument(L, 2);
	int const index = lua_bind::convert<int>::get(L, 3);
	// Builds the name exactly as the indexed setter does, so both reach the same output; "lamp"
	// with 3 is also what get_value("lamp3") reads.
	lua_pushinteger(L, output.value_by_name(name + std::to_string(index)));
	return 1;
}

int output_name_to_id(lua_State *L)
{
	output_manager &output = output_at(L);
	lua_pushinteger(L, output.id_by_name(string_argument(L, 2)));
	return 1;
}

int output_id_to_name(lua_State *L)
{
	output_manager &output = output_at(L);
	// The name arrives as a C string pointer and so goes through the matching converter; push_text
	// would first have to build a std::string from it.
	lua_bind::convert<char const *>::push(L, output.name_by_id(lua_bind::convert<u32>::get(L, 2)));
	return 1;
}

parameters_manager &parameters_at(lua_State *L) { return lua_bind::check_self<parameters_manager>(L, 1); }

int parameters_add(lua_State *L)
{
	parameters_manager &parameters = parameters_at(L);
	std::string const tag = string_argument(L, 2);
	std::string const value = string_argument(L, 3);
	return guarded(L, [&] { parameters.store_value(tag, value); return 0; });
}

int parameters_lookup(lua_State *L)
{
	parameters_manager &parameters = parameters_at(L);
	return push_text(L, parameters.value_of(string_argument(L, 2)));
}

running_machine &machine_at(lua_State *L) { return lua_bind::check_self<running_machine>(L, 1); }

} // anonymous namespace


// names given by scripts: a relative one has "%g" replaced by the system's
// short name; "/" is the host's separator already
std::string lua_api::convert_script_path(lua_State *L, std::string const &name)
{
	// A rooted path is returned untouched, so a "%g" inside it stays as written and the machine is
	// not consulted.
	if (osd_path_is_rooted(name))
		return name;
	std::string const system = engine_of(L).machine(L).system().name;
	std::string result;
	for (std::size_t i = 0; i < name.size(); ++i)
	{
		// The bounds test keeps a trailing "%" from reading past the end; it is copied as is.
		// There is no escape: with a system called "foo", "%%g" becomes "%foo" and "a/%g%" becomes
		// "a/foo%".
		if ((name[i] == '%') && (i + 1 < name.size()) && (name[i + 1] == 'g'))
		{
			result += system;
			// Skips the "g"; the loop's own step passes the "%". Inserted text is never scanned
			// again, since the loop walks the original name.
			++i;
		}
		else
		{
			result += name[i];
		}
	}
	return result;
}

// Besides pushing the manager, reports to the engine that a script is a consumer of pixels. The
// object check comes first, so a wrong argument raises its error before anything is reported.
int lua_api::machine_video(lua_State *L)
{
	push_machine_object(L, &machine_at(L).video());
	engine_of(L).consume(consumer_kind::pixels);
	return 1;
}

int lua_api::machine_sound(lua_State *L)
{
	push_machine_object(L, &machine_at(L).sound());
	engine_of(L).consume(consumer_kind::sound);
	return 1;
}
// Outputs and parameters are handed over without reporting a consumer to the engine, unlike video,
// sound and the user interface.
int lua_api::machine_output(lua_State *L) { push_machine_object(L, &machine_at(L).output()); return 1; }
int lua_api::machine_parameters(lua_State *L) { push_machine_object(L, &machine_at(L).parameters()); return 1; }

// the user interface of the running machine, nil without one
int lua_api::manager_ui(lua_State *L)
{
	// Called only to validate argument 1; its result is dropped because the machine is taken from
	// the engine.
	lua_bind::check_self<machine_manager>(L, 1);
	running_machine *const machine = engine_of(L).machine_if_any();
	// The pointer is null in two cases: no machine is running, or its interface is not a
	// vorn_ui_manager, for which dynamic_cast gives null.
	push_machine_object(L, machine ? dynamic_cast<vorn_ui_manager *>(machine->ui()) : nullptr);
	// Reported even when the script just received nil.
	engine_of(L).consume(consumer_kind::ui);
	return 1;
}

// Binds the functions above to the names scripts use, so changing a string here breaks existing
// scripts. A property given one function has only a reader; a second function makes it writable.
// Each chain ends by storing its type in the registry.
void lua_api::register_manager_api(lua_State *L)
{
	lua_bind::usertype(L, lua_bind::type_of<video_manager>(), "video")
			.method("frame_update", &video_frame_update)
			.method("snapshot", &video_snapshot)
			.method("begin_recording", &video_begin_recording)
			.method("end_recording", &video_end_recording)
			.method("snapshot_size", &video_snapshot_size)
			.method("snapshot_pixels", &video_snapshot_pixels)
			.property("speed_factor", &video_speed_factor)
			.property("throttled", &video_throttled, &video_set_throttled)
			.property("throttle_rate", &video_throttle_rate, &video_set_throttle_rate)
			.property("frameskip", &video_frameskip, &video_set_frameskip)
			.property("speed_percent", &video_speed_percent)
			.property("effective_frameskip", &video_effective_frameskip)
			.property("skip_this_frame", &video_skip_this_frame)
			.property("snap_native", &video_snap_native)
			.property("is_recording", &video_is_recording)
			.property("snapshot_target", &video_snapshot_target)
			.store_in_registry();

	// "muted" has no writer: scripts change the mute state through the three reason properties,
	// each bound to its own template instance.
	lua_bind::usertype(L, lua_bind::type_of<sound_manager>(), "sound")
			.method("start_recording", &sound_start_recording)
			.method("stop_recording", &sound_stop_recording)
			.method("get_samples", &sound_get_samples)
			.property("muted", &sound_muted)
			.property("ui_mute", &sound_mute<sound_manager::MUTE_REASON_UI>, &sound_set_mute<sound_manager::MUTE_REASON_UI>)
			.property("debugger_mute", &sound_mute<sound_manager::MUTE_REASON_DEBUGGER>, &sound_set_mute<sound_manager::MUTE_REASON_DEBUGGER>)
			.property("system_mute", &sound_mute<sound_manager::MUTE_REASON_SYSTEM>, &sound_set_mute<sound_manager::MUTE_REASON_SYSTEM>)
			.property("attenuation", &sound_attenuation, &sound_set_attenuation)
			.property("recording", &sound_recording)
			.store_in_registry();

	lua_bind::usertype(L, lua_bind::type_of<vorn_ui_manager>(), "ui")
			.method("get_char_width", &ui_char_width)
			.method("get_string_width", &ui_string_width)
			.method("set_aggressive_input_focus", &ui_set_aggressive_input_focus)
			.method("get_general_input_setting", &ui_general_input_setting)
			.property("options", &ui_option_set)
			.property("line_height", &ui_line_height)
			.property("menu_active", &ui_menu_active)
			.property("popup_text", &ui_popup_text)
			.property("single_step", &ui_single_step, &ui_set_single_step)
			.property("show_fps", &ui_show_fps, &ui_set_show_fps)
			.property("show_profiler", &ui_show_profiler, &ui_set_show_profiler)
			.property("image_display_enabled", &ui_image_display, &ui_set_image_display)
			.store_in_registry();

	// Values are reached through methods instead of properties because each call needs a name, and
	// the indexed forms a number as well.
	lua_bind::usertype(L, lua_bind::type_of<output_manager>(), "output")
			.method("set_value", &output_set_value)
			.method("set_indexed_value", &output_set_indexed_value)
			.method("get_value", &output_get_value)
			.method("get_indexed_value", &output_get_indexed_value)
			.method("name_to_id", &output_name_to_id)
			.method("id_to_name", &output_id_to_name)
			.store_in_registry();

	lua_bind::usertype(L, lua_bind::type_of<parameters_manager>(), "parameters")
			.method("add", &parameters_add)
			.method("lookup", &parameters_lookup)
			.store_in_registry();
}
