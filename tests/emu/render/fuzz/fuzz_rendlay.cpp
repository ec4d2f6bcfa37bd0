// Fuzzing harness for layout files, run by hand.  Each input is the text of
// a layout for a machine with one screen: the file is read, every view is
// recomputed under a few visibility masks with and without the zoom to
// screens, its items' current values are read, and every element is drawn
// for a few states at a small size.  Malformed files must end in the layout
// error, never a crash, a hang or unbounded allocation.
//
// Built with libFuzzer (clang, -fsanitize=fuzzer, VORN_LIBFUZZER defined)
// it is a libFuzzer target; built without, it runs the files named on its
// command line, or with -n COUNT that many pseudo-random changes of each
// seed file named.

#include "emu/bare_root_device.h"
#include "utility/fuzz/fuzz_runner.h"

#include "emucore.h"
#include "render/rendlay.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/main.h"
#include "runtime/mconfig.h"
#include "screen.h"

#include "osdcore.h"
#include "osdepend.h"
#include "xmlfile.h"
#include "emu/machine_builder.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

DEFINE_DEVICE_TYPE(LAYFUZZ_ROOT, vorn_test::bare_root_device, "layfuzz_root", "Layout Fuzzing System")

namespace {

void system_config(machine_config &config, device_t &owner)
{
	auto &screen = config.add_device<screen_device>(owner, "screen", SCREEN);
	screen.set_refresh_hz(60u).set_size(320, 240).set_visible_area(0, 319, 0, 239);
}

game_driver const s_driver{
	LAYFUZZ_ROOT, "0", "2026", "Fuzzing", &system_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "layfuzz" };

class host : public osd_interface
{
public:
	void init_machine(running_machine &machine) override { }
	void frame_update(bool skip_redraw) override { }
	void poll_input() override { }
};

// the layout code's warnings are expected; they go nowhere
class quiet : public osd_output
{
public:
	quiet() { push_handler(this); }
	~quiet() override { pop_handler(this); }
	void write_channel_text(osd_output_channel channel, std::string_view text) override { }
};

struct fuzz_machine
{
	fuzz_machine()
	{
		options.assign_value("cfg_directory", "/nonexistent/vorn-fuzz", OPTION_PRIORITY_CMDLINE);
		mconfig = std::make_unique<machine_config>(s_driver, options);
		manager = std::make_unique<machine_manager>(options, host_layer);
		running = vorn_test::machine_builder(*mconfig).manager(*manager).start();
	}

	emu_options options;
	host host_layer;
	std::unique_ptr<machine_config> mconfig;
	std::unique_ptr<machine_manager> manager;
	std::unique_ptr<running_machine> running;
};

void exercise(std::uint8_t const *data, std::size_t size)
{
	static fuzz_machine machine;
	quiet silence;
	std::string const text(reinterpret_cast<char const *>(data), size);
	xml_tree_node *const doc = xml_tree_node::load_from_text(text.c_str(), nullptr);
	if (!doc)
		return;
	try
	{
		layout_file file(machine.running->root_device(), *doc, nullptr, "/nonexistent/vorn-fuzz-art");
		file.resolve_tags();
		if (std::getenv("LAYOUT_FUZZ_VERBOSE"))
			std::printf("%zu elements, %zu views\n", file.elements().size(), file.views().size());
		for (layout_view &view : file.views())
		{
			for (u32 mask : { view.default_visibility_mask(), u32(0), ~u32(0) })
			{
				for (bool zoom : { false, true })
				{
					view.recompute(mask, zoom);
					for (layout_view_item *item : view.visible_items())
					{
						render_bounds const b = item->bounds();
						render_color const c = item->color();
						volatile float sink = b.x0 + b.y1 + c.a + item->scroll_pos_x() + item->scroll_pos_y() + item->scroll_size_x();
						(void)sink;
						(void)item->element_state();
					}
				}
			}
			view.preload();
		}
		bitmap_argb32 bitmap(16, 12);
		for (auto const &entry : file.elements())
		{
			layout_element &element = const_cast<layout_element &>(entry.second);
			for (int state : { 0, 1, 2, 0x55, 0x12345, std::max(element.default_state(), 0) })
				element.draw_state(bitmap, element.texture_index(state));
		}
	}
	catch (emu_fatalerror const &err)
	{
		if (std::getenv("LAYOUT_FUZZ_VERBOSE"))
			std::printf("%s\n", err.what());
	}
	doc->free_document();
}

} // anonymous namespace

VORN_FUZZ_ENTRY_POINTS(exercise)
