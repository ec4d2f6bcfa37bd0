// A running machine with its on-screen interface and nothing of the host:
// a fake keyboard, mouse and joysticks, a fake host clock that advances one
// sixtieth of a second per frame, a fake wall clock for the warning
// bookkeeping, frames stepped one at a time, and the UI container read back
// as text lines and quads or drawn by the software rasteriser into a PNG.
//
//     ui_test::ui_harness h;
//     h.start(ui_test::test_system());
//     h.press(ITEM_ID_TAB);                    // the main menu opens
//     EXPECT_THAT(h.text_lines(), Contains("Close Menu"));
#pragma once

#include "emu/input/fake_input.h"
#include "osd/scratch_folder.h"

#include "vornui.h"
#include "menu.h"

#include "emu/bare_root_device.h"
#include "emu/machine_builder.h"

#include "display/rendersw.h"
#include "display/video.h"
#include "emucore.h"
#include "input/uiinput.h"
#include "render/render.h"
#include "render/rendfont.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/main.h"
#include "runtime/mconfig.h"

#include "osdepend.h"

#include "corefile.h"
#include "png.h"
#include "unicode.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

DEFINE_DEVICE_TYPE(UITEST_ROOT, vorn_test::bare_root_device, "uitest", "UI Test System")

namespace ui_test {

inline void empty_configuration(machine_config &config, device_t &owner) { }

// a system of nothing but its root: no screen, no inputs, no warnings
inline game_driver const &test_system()
{
	static game_driver const system{ UITEST_ROOT, "0", "2026", "Tests", &empty_configuration, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "uitest" };
	return system;
}

// ticks of the fake host clock per second
constexpr s64 TICKS_PER_SECOND = 6'000'000;
constexpr s64 TICKS_PER_FRAME = TICKS_PER_SECOND / 60;

// one primitive of the UI container as the tests see it
struct item_dump
{
	bool line = false;
	float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
	u32 argb = 0;
	u32 flags = 0;
	bool textured = false;
	bool character = false;
	render_texture const *texture = nullptr;
};

inline u32 argb_of(render_color const &c)
{
	auto channel = [] (float v) { return u32(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
	return (channel(c.a) << 24) | (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}

// a host font whose glyphs are blocks 8 pixels wide in a 20-pixel line; a
// space draws nothing and advances 7 pixels, as host fonts report a space
class block_font : public osd_font
{
public:
	bool open_face(std::string const &font_path, std::string const &name, int &height) override { height = 20; return true; }
	void close_face() override { }
	bool render_glyph(char32_t chnum, bitmap_argb32 &bitmap, s32 &width, s32 &xoffs, s32 &yoffs) override
	{
		if (chnum == U' ')
		{
			width = 7;
			return false;
		}
		bitmap.allocate(6, 20);
		bitmap.fill(0xffffffff);
		width = 8;
		xoffs = 1;
		yoffs = 0;
		return true;
	}
};

class harness_osd : public osd_interface
{
public:
	// with host_font set the UI font is the block font above, else the
	// built-in one
	std::unique_ptr<osd_font> make_font() override { return host_font ? std::make_unique<block_font>() : nullptr; }
	bool host_font = false;

	// the font families the host offers
	bool list_font_families(std::string const &font_path, std::vector<std::pair<std::string, std::string>> &result) override
	{
		result = font_families;
		return true;
	}
	std::vector<std::pair<std::string, std::string>> font_families;

	void init_machine(running_machine &machine) override
	{
		host.attach(machine);
		machine.start_host_input([this] (input_manager &input)
		{
			mouse.attach(input, DEVICE_CLASS_MOUSE, "Test mouse");
			mouse.add("X", ITEM_ID_XAXIS);
			mouse.add("Y", ITEM_ID_YAXIS);
			mouse.add("Button 1", ITEM_ID_BUTTON1);
		});
	}

	void frame_update(bool skip_redraw) override
	{
		++frames;
		ticks += TICKS_PER_FRAME;
		if (on_frame)
			on_frame(frames);
	}

	// what a paste takes
	std::string clipboard_text() override { return clipboard; }
	std::string clipboard;

	input_test::fake_host_input host;
	input_test::fake_device mouse;
	s64 ticks = 1000 * TICKS_PER_SECOND;
	int frames = 0;
	std::function<void (int)> on_frame;
};

class harness_manager : public machine_manager
{
public:
	harness_manager(emu_options &options, harness_osd &osd) : machine_manager(options, osd), m_osd(osd) { }

	ui_manager *create_user_interface(running_machine &machine) override
	{
		machine.ui_input().set_tick_source({ [this] () { return m_osd.ticks; }, [] () { return TICKS_PER_SECOND; } });
		ui = std::make_unique<vorn_ui_manager>(machine);
		ui->set_wall_clock([this] () { return wall_seconds; });
		ui->setup();
		if (at_init)
			at_init(machine);
		return ui.get();
	}

	// runs while the machine initialises, after its UI is made
	std::function<void (running_machine &)> at_init;

	void on_before_first_reset(running_machine &machine) override
	{
		ui->build_system_flags_info();
		ui->show_startup_screens(first_time);
	}

	std::unique_ptr<vorn_ui_manager> ui;
	bool first_time = false;
	s64 wall_seconds = 1'800'000'000;

private:
	harness_osd &m_osd;
};

// the characters drawn into a container, line by line from the top, each
// line left to right; a gap wider than a character between two runs shows
// as two blanks
inline std::vector<std::string> text_lines(render_container &container, vorn_ui_manager &ui)
{
	std::map<render_texture const *, char32_t> glyphs;
	render_font &font = ui.ui_font();
	float const h = ui.line_height();
	for (char32_t ch : std::u32string(U" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~\u2026\u00d7\u00a0"))
	{
		render_bounds bounds{ 0, 0, 0, 0 };
		render_texture *const texture = font.glyph_texture_and_bounds(h, 1.0f, ch, bounds);
		if (texture)
			glyphs.emplace(texture, ch);
	}
	struct placed { float x0, x1, y; char32_t ch; };
	std::vector<placed> chars;
	for (container_item const *item = container.first_item(); item; item = item->next())
	{
		if (!(item->internal & container_item::INTERNAL_FLAG_CHAR))
			continue;
		auto const found = glyphs.find(item->texture);
		char32_t const ch = item->texture ? ((found != glyphs.end()) ? found->second : U'?') : U' ';
		chars.push_back({ item->bounds.x0, item->bounds.x1, std::round(item->bounds.y0 * 2000.0f) / 2000.0f, ch });
	}
	std::stable_sort(chars.begin(), chars.end(), [] (placed const &a, placed const &b) { return (a.y != b.y) ? (a.y < b.y) : (a.x0 < b.x0); });
	std::vector<std::string> lines;
	float y = -1.0f, last_x1 = 0.0f, width = 0.0f;
	for (placed const &c : chars)
	{
		if (lines.empty() || (c.y != y))
		{
			lines.emplace_back();
			y = c.y;
		}
		else if ((c.ch != U' ') && (c.x0 - last_x1 > 1.5f * width))
		{
			lines.back() += "  ";
		}
		char buffer[8];
		int const length = utf8_encode_char(buffer, sizeof(buffer), c.ch);
		lines.back().append(buffer, std::size_t(std::max(length, 0)));
		if (c.ch != U' ')
		{
			last_x1 = c.x1;
			width = c.x1 - c.x0;
		}
	}
	for (std::string &line : lines)
		while (!line.empty() && (line.back() == ' '))
			line.pop_back();
	return lines;
}

class ui_harness
{
public:
	ui_harness()
	{
		options.assign_value("inipath", ini.path(), OPTION_PRIORITY_CMDLINE);
		options.assign_value("cfg_directory", (std::string(ini.path()) + "/cfg"), OPTION_PRIORITY_CMDLINE);
		options.assign_value("nvram_directory", (std::string(ini.path()) + "/nvram"), OPTION_PRIORITY_CMDLINE);
		vorn_test::unthrottled(options);
	}

	// the machine ends as a run ends it: its exit notifiers give the UI's
	// font and textures back while the render manager is there
	~ui_harness()
	{
		if (machine_ptr)
			machine_ptr->fire_notification(MACHINE_NOTIFY_EXIT);
		machine_ptr.reset();
		config.reset();
		system.reset();
	}

	// builds and starts the machine of a test system: the record and the
	// callable that configures it, kept while the machine lives
	void start(game_driver const &record, vorn_test::system_configuration configure, bool screens = false, s32 width = 640, s32 height = 480)
	{
		auto next = std::make_unique<vorn_test::test_system>(record, std::move(configure));
		start(next->driver(), screens, width, height);
		system.swap(next);
	}

	// builds and starts the machine with a UI target of the given size;
	// with screens set the start-up screens of a first machine run (the
	// on_frame hook presses their keys)
	void start(game_driver const &system, bool screens = false, s32 width = 640, s32 height = 480)
	{
		manager = std::make_unique<harness_manager>(options, osd);
		manager->first_time = screens;
		manager->at_init = at_init;
		config = std::make_unique<machine_config>(system, options);
		vorn_test::machine_builder builder(*config);
		builder.manager(*manager);
		if (capture_log)
			builder.log([this] (char const *text) { log += text; });
		machine_ptr = builder.start();
		target = machine_ptr->render().create_target(0);
		target->set_size(width, height, 1.0f);
		machine_ptr->render().set_ui_target(*target);
		machine_ptr->enter_running_phase();
	}

	running_machine &machine() { return *machine_ptr; }
	vorn_ui_manager &ui() { return *manager->ui; }
	render_container &container() { return machine_ptr->render().ui_container(); }
	ui::menu::global_state &menus() { return ui::menu::get_global_state(ui()); }
	ui::menu *top_menu() { return menus().top(); }

	// a menu pushed and shown, one frame drawn
	void open_menu(std::unique_ptr<ui::menu> &&menu)
	{
		menus().push_menu(std::move(menu));
		ui().activate_menu_ui();
		frame();
	}

	// the top menu's row of that text: its index, -1 without one
	int row_index(std::string const &text)
	{
		ui::menu *const top = top_menu();
		for (int i = 0; top && (i < top->item_count()); ++i)
			if (top->items()[i].text == text)
				return i;
		return -1;
	}

	// selects the top menu's row of that text; false without one
	bool select_row(std::string const &text)
	{
		int const index = row_index(text);
		if (index >= 0)
			top_menu()->set_selected_index(index);
		return index >= 0;
	}

	std::string row_subtext(std::string const &text)
	{
		int const index = row_index(text);
		return (index >= 0) ? top_menu()->items()[index].subtext : std::string("<none>");
	}

	u32 row_flags(std::string const &text)
	{
		int const index = row_index(text);
		return (index >= 0) ? top_menu()->items()[index].flags : ~u32(0);
	}

	// typed characters, one a frame
	void type_text(std::u32string const &text)
	{
		for (char32_t const ch : text)
		{
			machine_ptr->ui_input().queue_char(target, ch);
			frame();
		}
		frame();
	}

	// where a point of the UI container lies on the UI target, in pixels
	std::pair<s32, s32> pixel_of(float x, float y) const
	{
		return { s32(x * float(target->width())), s32(y * float(target->height())) };
	}

	// one frame of the video manager: the UI draws, then the UI input reads
	// the keys held now
	void frame(int count = 1)
	{
		for (int i = 0; i < count; ++i)
			machine_ptr->video().frame_update();
	}

	void hold(input_item_id key, bool down = true) { osd.host.key(key, down); }

	// a key pressed and let go: seen by the UI in the second frame
	void press(input_item_id key)
	{
		hold(key, true);
		frame(2);
		hold(key, false);
		frame();
	}

	// the characters drawn, line by line from the top, each line left to
	// right; a gap wider than a character between two runs shows as two
	// blanks
	std::vector<std::string> text_lines() { return ui_test::text_lines(container(), ui()); }

	// every text line joined with newlines
	std::string text()
	{
		std::string result;
		for (std::string const &line : text_lines())
			result += line + "\n";
		return result;
	}

	// the quads and lines that are not characters, in drawing order
	std::vector<item_dump> items(bool with_chars = false)
	{
		std::vector<item_dump> result;
		for (container_item const *item = container().first_item(); item; item = item->next())
		{
			bool const character = item->internal & container_item::INTERNAL_FLAG_CHAR;
			if (character && !with_chars)
				continue;
			result.push_back({ item->type == container_item::LINE, item->bounds.x0, item->bounds.y0, item->bounds.x1, item->bounds.y1,
					argb_of(item->color), item->flags, item->texture != nullptr, character, item->texture });
		}
		return result;
	}

	// the UI target's primitives drawn by the software rasteriser over
	// black; empty when the target gives no list
	bitmap_argb32 picture()
	{
		primitive_list *const list = target->build_primitives();
		if (!list)
			return bitmap_argb32();
		bitmap_argb32 bitmap(target->width(), target->height());
		bitmap.fill(0xff000000);
		list->acquire_lock();
		snapshot_rasteriser<false>::draw_primitives(*list, &bitmap.pix(0), bitmap.width(), bitmap.height(), bitmap.rowpixels());
		list->release_lock();
		for (int y = 0; y < bitmap.height(); ++y)
			for (int x = 0; x < bitmap.width(); ++x)
				bitmap.pix(y, x) |= 0xff000000;
		return bitmap;
	}

	// that picture as a PNG file
	bool save_png(std::string const &path)
	{
		bitmap_argb32 bitmap = picture();
		if (!bitmap.valid())
			return false;
		util::core_file::ptr file;
		if (util::core_file::open_file(path, OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, file))
			return false;
		return !write_png_image(*file, nullptr, bitmap, 0, nullptr);
	}

	emu_options options;
	// given to the machine manager: runs while the machine initialises
	std::function<void (running_machine &)> at_init;
	vorn_test::scratch_folder ini;
	harness_osd osd;
	std::unique_ptr<harness_manager> manager;
	std::unique_ptr<vorn_test::test_system> system;
	std::unique_ptr<machine_config> config;
	std::unique_ptr<running_machine> machine_ptr;
	render_target *target = nullptr;
	// with capture_log set before start, every line the machine logs
	bool capture_log = false;
	std::string log;

};

} // namespace ui_test
