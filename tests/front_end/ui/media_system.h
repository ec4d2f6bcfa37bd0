// A test system with media for the menus that manage them: two 5.25" floppy
// drives on connectors, a cassette deck, a barcode reader and a software
// list "demo" whose parts fit the floppy drives with a filtered list of a
// related system; and a variant whose deck
// must hold a tape before the system can run.  The fixture starts it in the
// UI harness with its folders (hash files, states, images) in a scratch
// folder, and drives menus by pushing them, typing and pressing keys.
#pragma once

#include "ui_harness.h"

#include "imagedev/cassette.h"
#include "imagedev/floppy.h"
#include "machine/bcreader.h"
#include "nabupc_dsk.h"
#include "softlist_dev.h"

#include "emu/device_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

DEFINE_DEVICE_TYPE(UIMEDIA_ROOT, vorn_test::bare_root_device, "uimedia", "UI Media System")

namespace ui_test {

inline void media_formats(format_registration &fr)
{
	fr.add(FLOPPY_NABUPC_CPM_FORMAT);
}

inline void add_media_devices(machine_config &config, device_t &owner)
{
	for (char const *tag : { "flop0", "flop1" })
	{
		auto &con = devtest::add_device<floppy_connector>(config, owner, tag, FLOPPY_CONNECTOR, 0);
		con.add_card_option("525dd", FLOPPY_525_DD);
		con.set_default_option("525dd");
		con.set_formats(media_formats);
		con.enable_sound(false);
	}
	// a deck that starts stopped, as a user-operated recorder does
	devtest::add_device<cassette_image_device>(config, owner, "cass", CASSETTE).set_default_state(CASSETTE_STOPPED | CASSETTE_MOTOR_ENABLED);
	devtest::add_device(config, owner, "barcode", BARCODE_READER);
	devtest::add_device<software_list_device>(config, owner, "softlist", SOFTWARE_LIST).set_list_name("demo");
	// a list of a related system, filtered to what this one runs
	auto &related = devtest::add_device<software_list_device>(config, owner, "related", SOFTWARE_LIST);
	related.set_list_name("related");
	related.set_list_type(software_list_type::compatible);
	related.set_filter("NTSC");
}

inline void required_tape_configuration(machine_config &config, device_t &owner)
{
	devtest::add_device<cassette_image_device>(config, owner, "cass", CASSETTE).set_must_be_loaded(true);
}

inline game_driver const &media_system()
{
	static game_driver const system{ UIMEDIA_ROOT, "0", "2026", "Tests", &add_media_devices, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "uimedia" };
	return system;
}

inline game_driver const &required_media_system()
{
	static game_driver const system{ UIMEDIA_ROOT, "0", "2026", "Tests", &required_tape_configuration, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "uimedia" };
	return system;
}

// a silent mono tape of 16-bit samples
inline std::string silent_wav(u32 rate, u32 seconds)
{
	auto put16 = [] (std::string &out, u32 v) { out += char(v & 0xff); out += char((v >> 8) & 0xff); };
	auto put32 = [&put16] (std::string &out, u32 v) { put16(out, v & 0xffff); put16(out, v >> 16); };
	u32 const bytes = rate * seconds * 2;
	std::string out("RIFF");
	put32(out, 36 + bytes);
	out += "WAVEfmt ";
	put32(out, 16);
	put16(out, 1);
	put16(out, 1);
	put32(out, rate);
	put32(out, rate * 2);
	put16(out, 2);
	put16(out, 16);
	out += "data";
	put32(out, bytes);
	out.append(bytes, '\0');
	return out;
}

class media_fixture : public ::testing::Test
{
protected:
	media_fixture()
	{
		h.options.assign_value("hashpath", files.file("hash"), OPTION_PRIORITY_CMDLINE);
		h.options.assign_value("rompath", files.file("roms"), OPTION_PRIORITY_CMDLINE);
		h.options.assign_value("state_directory", files.file("sta"), OPTION_PRIORITY_CMDLINE);
		files.write("hash/demo.xml", "<softwarelist name=\"demo\" description=\"Demo disks\"></softwarelist>\n");
		files.write("hash/related.xml", "<softwarelist name=\"related\" description=\"Related disks\"></softwarelist>\n");
	}

	void start(game_driver const &system = media_system(), bool screens = false)
	{
		h.start(system, screens);
		h.osd.host.joystick1.state.fill(0);
	}

	template <typename T, typename... Params>
	T &open(Params &&... args)
	{
		ui::menu::push_new_menu<T>(h.ui(), h.container(), std::forward<Params>(args)...);
		h.ui().activate_menu_ui();
		h.frame();
		return dynamic_cast<T &>(*h.top_menu());
	}

	template <typename T>
	T *top() { return dynamic_cast<T *>(h.top_menu()); }

	// a character typed into the UI, seen in the next frame; one more
	// frame rebuilds a list the character changed
	void type(char32_t ch)
	{
		h.machine().ui_input().queue_char(h.target, ch);
		h.frame(2);
	}
	void type(std::u32string_view text)
	{
		for (char32_t ch : text)
			type(ch);
	}

	// the texts of the top menu's entries
	std::vector<std::string> entry_texts()
	{
		std::vector<std::string> result;
		for (menu_entry const &e : h.top_menu()->items())
			result.push_back(e.text);
		return result;
	}
	std::vector<std::pair<std::string, std::string>> entries()
	{
		std::vector<std::pair<std::string, std::string>> result;
		for (menu_entry const &e : h.top_menu()->items())
			result.emplace_back(e.text, e.subtext);
		return result;
	}
	std::string selected_text()
	{
		menu_entry const *const e = h.top_menu()->selected_entry();
		return e ? e->text : std::string();
	}

	// selects the first entry with the text and presses the select key
	void choose(std::string const &text)
	{
		ui::menu &m = *h.top_menu();
		for (int i = 0; i < m.item_count(); ++i)
		{
			if (m.items()[i].text == text)
			{
				m.set_selected_index(i);
				h.press(ITEM_ID_ENTER);
				return;
			}
		}
		ADD_FAILURE() << "no entry " << text;
	}
	void select(std::string const &text)
	{
		ui::menu &m = *h.top_menu();
		for (int i = 0; i < m.item_count(); ++i)
			if (m.items()[i].text == text)
				return m.set_selected_index(i);
		ADD_FAILURE() << "no entry " << text;
	}

	bool shows(std::string const &part)
	{
		for (std::string const &line : h.text_lines())
			if (line.find(part) != std::string::npos)
				return true;
		return false;
	}

	floppy_image_device &drive(int n) { return *h.machine().root_device().subdevice<floppy_connector>(n ? "flop1" : "flop0")->get_device(); }
	cassette_image_device &deck() { return *h.machine().root_device().subdevice<cassette_image_device>("cass"); }
	barcode_reader_device &reader() { return *h.machine().root_device().subdevice<barcode_reader_device>("barcode"); }

	ui_harness h;
	vorn_test::scratch_folder files;
};

} // namespace ui_test
