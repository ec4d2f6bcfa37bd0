// A started machine with screens for layout tests, and helpers that load
// layout text, capture warnings and draw element states.
//
// Include from one test source per program: it defines a device type.
#pragma once

#include "emu/device_test_support.h"
#include "emu/bare_root_device.h"
#include "emu/fatal_text.h"

#include "render/rendlay.h"
#include "render/render.h"
#include "runtime/output.h"
#include "screen.h"

#include "osdcore.h"
#include "xmlfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

DEFINE_DEVICE_TYPE(LAYTEST_ROOT, vorn_test::bare_root_device, "laytest_root", "Layout Test System")

namespace layout_test {

game_driver const s_layout_driver{
	LAYTEST_ROOT, "0", "2026", "Tests", &devtest::test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "laytest" };

// collects what the layout code prints
class message_capture : public osd_output
{
public:
	message_capture() { push_handler(this); }
	~message_capture() override { pop_handler(this); }
	void write_channel_text(osd_output_channel channel, std::string_view text) override
	{
		if (channel == OSD_OUTPUT_CHANNEL_WARNING)
			warnings.append(text);
	}
	std::string warnings;
};

// a parsed XML document, freed with the test
struct xml_document
{
	explicit xml_document(std::string const &text) : root(xml_tree_node::load_from_text(text.c_str(), nullptr)) { }
	~xml_document() { if (root) root->free_document(); }
	xml_tree_node *root;
};

class LayoutTest : public devtest::machine_test
{
protected:
	// a started machine with screens of the given visible sizes
	void build(std::vector<std::pair<int, int>> const &screens = { { 400, 300 } })
	{
		build_machine([screens] (machine_config &config, device_t &owner) {
			int index = 0;
			for (auto const &[width, height] : screens)
			{
				std::string const tag = "screen" + std::to_string(index++);
				devtest::add_device<screen_device>(config, owner, tag.c_str(), SCREEN).set_refresh_hz(60u).set_size(width, height).set_visible_area(0, width - 1, 0, height - 1);
			}
		}, s_layout_driver);
		m_machine->start_machine();
	}

	std::unique_ptr<layout_file> load(std::string const &body)
	{
		if (!m_machine)
			build();
		m_docs.push_back(std::make_unique<xml_document>("<vornlayout version=\"2\">" + body + "</vornlayout>"));
		EXPECT_NE(nullptr, m_docs.back()->root);
		return std::make_unique<layout_file>(m_machine->root_device(), *m_docs.back()->root, nullptr, nullptr);
	}

	// the fatal error's text, or "(no error)"
	std::string load_error(std::string const &body)
	{
		return vorn_test::fatal_text([&] { load(body); });
	}

	layout_view &view(layout_file &file, std::string const &name)
	{
		for (layout_view &v : file.views())
			if (v.name() == name)
				return v;
		ADD_FAILURE() << "no view " << name;
		return file.views().front();
	}

	// the pixels of an element's state at a size
	std::vector<u32> draw(layout_element &element, int state, int width, int height)
	{
		bitmap_argb32 bitmap(width, height);
		element.draw_state(bitmap, element.texture_index(state));
		std::vector<u32> pixels;
		for (int y = 0; y < height; ++y)
			for (int x = 0; x < width; ++x)
				pixels.push_back(bitmap.pix(y, x));
		return pixels;
	}

	layout_element &element(layout_file &file, std::string const &name)
	{
		return const_cast<layout_element &>(file.elements().at(name));
	}

	std::vector<std::unique_ptr<xml_document>> m_docs;
};

inline void expect_bounds(render_bounds const &b, float x0, float y0, float x1, float y1)
{
	EXPECT_NEAR(x0, b.x0, 1e-5);
	EXPECT_NEAR(y0, b.y0, 1e-5);
	EXPECT_NEAR(x1, b.x1, 1e-5);
	EXPECT_NEAR(y1, b.y1, 1e-5);
}


} // namespace layout_test
