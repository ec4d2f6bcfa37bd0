// Crosshairs of light guns and other pointing inputs: one per player whose
// input fields carry a crosshair axis, drawn over that player's screen as a
// small tinted picture at the position the fields report.  Each is shown
// always, never, or for a while after it moves; its picture can come from a
// PNG file; the choices are kept in the system's configuration file.
#pragma once

#include "osdcomm.h"

#include "bitmap.h"
#include "input/inputtypes.h"

#include <memory>
#include <string>

class render_texture;
class running_machine;
class screen_device;
class xml_tree_node;
enum class config_pass : int;
enum class config_match : int;

// how a crosshair is shown
enum : u8
{
	CROSSHAIR_VISIBILITY_OFF = 0,
	CROSSHAIR_VISIBILITY_ON,
	CROSSHAIR_VISIBILITY_AUTO
};

constexpr u16 CROSSHAIR_VISIBILITY_AUTOTIME_DEFAULT = 15;
constexpr u16 CROSSHAIR_VISIBILITY_AUTOTIME_MAX = 50;
constexpr u16 CROSSHAIR_RAW_SIZE = 100;


class player_crosshair
{
public:
	player_crosshair(running_machine &machine, int player);
	~player_crosshair();
	player_crosshair(player_crosshair const &) = delete;
	player_crosshair &operator=(player_crosshair const &) = delete;

	int player() const { return m_player; }
	bool is_used() const { return m_used; }
	u8 mode() const { return m_mode; }
	bool is_visible() const { return m_visible; }
	screen_device *screen() const { return m_screen; }
	float x() const { return m_x; }
	float y() const { return m_y; }
	u16 idle_time() const { return m_time; }
	std::string const &image_name() const { return m_name; }
	bitmap_argb32 const *bitmap() const { return m_bitmap.get(); }
	render_texture *texture() const { return m_texture; }

	void set_used(bool used) { m_used = used; }
	void set_mode(u8 mode) { m_mode = mode; }
	void set_visible(bool visible) { m_visible = visible; }
	void set_screen(screen_device *screen) { m_screen = screen; }
	void set_position(float x, float y) { m_x = x; m_y = y; }

	// a PNG file of that name (without ".png") along "crosshairpath";
	// reloaded only when the name changes
	void set_image_name(std::string const &name);
	// the per-system or general file of the player, else the built-in one
	void use_default_image();

	// one VBLANK of an automatic crosshair: shown while it moves, hidden
	// after the delay
	void animate(u16 auto_time);

private:
	void create_bitmap();

	running_machine &m_machine;
	int m_player;
	bool m_used = false;
	u8 m_mode = CROSSHAIR_VISIBILITY_OFF;
	bool m_visible = false;
	std::unique_ptr<bitmap_argb32> m_bitmap;
	render_texture *m_texture = nullptr;
	screen_device *m_screen = nullptr;
	float m_x = 0.0f, m_y = 0.0f;
	float m_last_x = 0.0f, m_last_y = 0.0f;
	u16 m_time = 0;
	std::string m_name;
};


class crosshair_manager
{
public:
	explicit crosshair_manager(running_machine &machine);
	~crosshair_manager();
	crosshair_manager(crosshair_manager const &) = delete;
	crosshair_manager &operator=(crosshair_manager const &) = delete;

	running_machine &machine() const { return m_machine; }

	// adds the visible crosshairs of the screen to its container
	void draw_crosshairs(screen_device &screen);

	// the crosshair of a player 0-9; none once the machine has exited
	player_crosshair *get_crosshair(int player) const { return ((player >= 0) && (player < MAX_PLAYERS)) ? m_crosshairs[player].get() : nullptr; }
	bool usage() const { return m_usage; }
	u8 fade() const { return m_fade; }
	u16 auto_time() const { return m_auto_time; }
	void set_auto_time(u16 auto_time) { m_auto_time = auto_time; }

	// the VBLANK listener of the first screen: acts at the start of VBLANK
	void animate(screen_device &screen, bool vblank_state);

private:
	void exit();
	void update_position(player_crosshair &crosshair);
	void config_load(config_pass pass, config_match match, xml_tree_node const *parentnode);
	void config_save(config_pass pass, xml_tree_node *parentnode);

	running_machine &m_machine;
	bool m_usage = false;
	std::unique_ptr<player_crosshair> m_crosshairs[MAX_PLAYERS];
	u8 m_fade = 0;
	u8 m_animation_counter = 0;
	u16 m_auto_time = CROSSHAIR_VISIBILITY_AUTOTIME_DEFAULT;
};
