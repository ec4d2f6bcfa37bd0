// The option submenus: a fixed table of rows (headings, separators, options
// of the emulator, UI or host option sets) shown with their values and
// stepped with left and right; and the sound options menu.
#pragma once

#include "menu.h"

#include "options.h"

#include <memory>
#include <string>
#include <vector>

class emu_options;
struct game_driver;

// A fresh option set at the support level with the option layout of the
// model: the emulator's own options, and the plain table options the model
// carries beyond them (the host's tables) with the model's names, types,
// defaults and ranges.  The model's system-dependent options (slots, images,
// software) are not copied.  Values are the defaults.
std::unique_ptr<emu_options> make_option_set_like(emu_options const &model, u32 support_level = 0);

namespace ui {

enum submenu_option_kind : s32
{
	heading_row = 0,
	separator_row = 1,
	reserved_row = 2,
	text_row = 3,
	emu_option = 4,
	ui_option = 5,
	osd_option = 6
};

struct submenu_option
{
	submenu_option_kind kind = heading_row;
	char const *label = nullptr;
	char const *key = nullptr;
	core_options::entry::shared_ptr entry;
	core_options *option_set = nullptr;
	std::vector<std::string> choices;
};

class submenu : public menu
{
public:
	// over the running machine's options when no driver is given, else over
	// the given per-system set
	submenu(vorn_ui_manager &ui, render_container &container, std::vector<submenu_option> &&rows, game_driver const *driver = nullptr, emu_options *options = nullptr);
	~submenu() override;

	static std::vector<submenu_option> advanced_options_table();
	static std::vector<submenu_option> input_device_options_table();
	static std::vector<submenu_option> misc_options_table();
	static std::vector<submenu_option> video_options_table();

	std::vector<submenu_option> const &rows() const { return m_rows; }

protected:
	void draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1) override;
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

private:
	std::vector<submenu_option> m_rows;
};

class menu_sound_options : public menu
{
public:
	menu_sound_options(vorn_ui_manager &ui, render_container &container);

protected:
	void menu_closed() override;
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

private:
	u16 m_sample_rate_index = 2;
	s32 m_sample_rate = 44100;
	bool m_use_samples = false;
	bool m_sound_on = true;
	bool m_compressor = false;
};

} // namespace ui
