// The crosshair options and network devices menus.

#include "miscmenu.h"

#include "selector.h"

#include "device/device.h"
#include "device/dinetwork.h"
#include "emucore.h"
#include "input/input.h"
#include "render/crsshair.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"

#include "osdepend.h"

#include "corestr.h"
#include "language.h"
#include "strformat.h"
#include "unicode.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace ui {

//**************************************************************************
//  CROSSHAIRS
//**************************************************************************

namespace {

// Shows two menus whose rows carry a pointer to the thing they change. populate builds the rows
// from the present state of the crosshairs or network interfaces and hands that pointer over as
// the row's ref; handle casts the ref back, applies the key and calls clear_items so that the rows
// are built anew. The crosshair menu keeps its items and its list of graphic names between runs of
// populate, while the network menu keeps nothing and asks the devices and the host layer each
// time.
char const *xhair_text(char const *text) { return lang_translate_in_context("menu-crosshair", text); }

// Indexes 0 to 9 are tried; the row labels add 1, so index 0 reads "P1".
constexpr int PLAYERS = 10;

} // anonymous namespace

menu_crosshair::menu_crosshair(vorn_ui_manager &ui, render_container &container)
	: menu(ui, container)
{
	set_process_flags(PROCESS_LR_REPEAT);
	set_heading(xhair_text("Crosshair Options"));
}

std::vector<std::string> menu_crosshair::find_graphics(std::string const &searchpath)
{
	std::vector<std::string> names;
	std::string_view rest = searchpath;
	while (!rest.empty())
	{
		// "a;;b" gives "a", an empty piece that is skipped, and "b"; without a further ";" the
		// rest becomes empty, which ends the loop.
		std::size_t const split = rest.find(';');
		std::string const folder(rest.substr(0, split));
		rest = (split == std::string_view::npos) ? std::string_view() : rest.substr(split + 1);
		if (folder.empty())
			continue;
		// unreadable folders give nothing; odd names are kept as bytes
		std::error_code error;
		// The error_code overloads report a failure without throwing. An error in the middle of a
		// folder ends that folder only and keeps the names found so far.
		for (std::filesystem::directory_iterator it(folder, error), end; !error && (it != end); it.increment(error))
		{
			std::string const name = it->path().filename().string();
			// "star.png" is listed as "star". A file called just ".png" is left out, as its name
			// would be empty, and an empty name stands for the built-in graphic in this menu.
			if ((name.size() > 4) && text_ends_with_nocase(name, ".png"))
				names.push_back(name.substr(0, name.size() - 4));
		}
	}
	// UTF-16 order differs from byte order for characters above U+FFFF: their surrogates sort
	// before U+E000 to U+FFFF.
	std::stable_sort(names.begin(), names.end(), [] (std::string const &a, std::string const &b) { return utf8_to_wide_text(a) < utf8_to_wide_text(b); });
	return names;
}

void menu_crosshair::populate(float &extra_top, float &extra_bottom)
{
	crosshair_manager &manager = machine().crosshair();
	// The items are made once and then only refreshed. The rows hold their addresses, so m_items
	// must not grow after the first add_item. The delay item is added even when no crosshair is in
	// use, so the list is never empty on later runs.
	if (m_items.empty())
	{
		for (int player = 0; player < PLAYERS; ++player)
		{
			player_crosshair *const crosshair = manager.get_crosshair(player);
			if (!crosshair || !crosshair->is_used())
				continue;
			// Minimum 0 and maximum 2 are the indexes of the modes texts below; select goes back
			// to 2, "When moved".
			m_items.push_back({ crosshair, item_kind::visibility, u8(player), 0, 2, 0, 2, { }, { } });
			m_items.push_back({ crosshair, item_kind::graphic, u8(player), 0, 0, 0, 0, { }, { } });
		}
		m_items.push_back({ nullptr, item_kind::auto_hide_delay, 0, 0, 50, 0, 15, { }, { } });
	}
	// The folders are read once per menu object, so a file added while the menu exists is not
	// picked up.
	if (!m_graphics_listed)
	{
		m_graphics = find_graphics(machine().options().value_text("crosshairpath"));
		m_graphics_listed = true;
	}

	static char const *const modes[] = { "Never", "Always", "When moved" };
	auto arrows = [] (crosshair_item const &item) -> u32
	{
		return ((item.minimum < item.current) ? FLAG_LEFT_ARROW : 0u) | ((item.current < item.maximum) ? FLAG_RIGHT_ARROW : 0u);
	};
	// Set by the visibility rows and read by the delay row, which works only because the delay
	// item comes last in m_items.
	bool automatic = false;
	for (crosshair_item &item : m_items)
	{
		switch (item.kind)
		{
		case item_kind::visibility:
			item.current = item.crosshair->mode();
			automatic = automatic || (item.current == CROSSHAIR_VISIBILITY_AUTO);
			add_item(util::string_format(xhair_text("P%1$d Visibility"), item.player + 1), xhair_text(modes[std::min(item.current, 2)]), arrows(item), &item);
			break;

		case item_kind::graphic:
			{
				std::string const &name = item.crosshair->image_name();
				u32 flags = 0;
				// The item outlives this run, so names left from an earlier position must go
				// first.
				item.previous_name.clear();
				item.next_name.clear();
				auto const found = std::find(m_graphics.begin(), m_graphics.end(), name);
				if (name.empty())
				{
					item.current = 0;
					if (!m_graphics.empty())
					{
						item.next_name = m_graphics.front();
						flags = FLAG_RIGHT_ARROW;
					}
				}
				else if (found != m_graphics.end())
				{
					// With graphics a, b and c and b in use, k is 1, current is 2, and the
					// neighbours are a and c. current is one more than k because the selection
					// list has "[built-in]" at 0. For a, previous_name stays empty, so left leads
					// to the built-in graphic.
					std::size_t const k = std::size_t(found - m_graphics.begin());
					item.current = s32(k + 1);
					if (k)
						item.previous_name = m_graphics[k - 1];
					flags = FLAG_LEFT_ARROW;
					if (k + 1 < m_graphics.size())
					{
						item.next_name = m_graphics[k + 1];
						flags |= FLAG_RIGHT_ARROW;
					}
				}
				else
				{
					// a graphic gone from the folders: right gives the built-in one
					item.current = 0;
					flags = FLAG_RIGHT_ARROW;
				}
				add_item(util::string_format(xhair_text("P%1$d Crosshair"), item.player + 1), name.empty() ? std::string(xhair_text("[built-in]")) : name, flags, &item);
				add_separator();
			}
			break;

		case item_kind::auto_hide_delay:
			// The delay is shown only while at least one used crosshair is in automatic mode.
			if (automatic)
			{
				item.current = manager.auto_time();
				add_item(xhair_text("Auto-Hide Delay"), util::string_format(xhair_text("%1$d s"), item.current), arrows(item), &item);
				add_separator();
			}
			break;
		}
	}
}

void menu_crosshair::handle(menu_action const *action)
{
	if (!action || !action->ref)
		return;
	crosshair_item &item = *reinterpret_cast<crosshair_item *>(action->ref);
	bool const shift = machine().input().code_pressed(keycode(ITEM_ID_LSHIFT));
	s32 value = item.current;
	switch (action->key)
	{
	case IPT_UI_LEFT: value -= shift ? 10 : 1; break;
	case IPT_UI_RIGHT: value += shift ? 10 : 1; break;
	case IPT_UI_SELECT: value = item.default_value; break;
	default: return;
	}
	// A delay of 45 with Shift and right becomes 55 and is cut to 50. A further step right gives
	// 50 again and returns below without a change.
	value = std::clamp<s32>(value, item.minimum, item.maximum);

	if (item.kind == item_kind::graphic)
	{
		if (action->key == IPT_UI_SELECT)
		{
			std::vector<std::string> choices{ xhair_text("[built-in]") };
			choices.insert(choices.end(), m_graphics.begin(), m_graphics.end());
			player_crosshair *const crosshair = item.crosshair;
			// The callback runs after this method has returned, so it takes its own copies of the
			// names and the crosshair pointer rather than a reference to the item. It still uses
			// this menu for clear_items.
			std::vector<std::string> const graphics = m_graphics;
			push_new_menu<menu_selector>(ui(), container(), std::string(action->entry ? action->entry->text : std::string()), std::move(choices), item.current,
					[this, crosshair, graphics] (int choice)
					{
						// Position 0 is the built-in graphic, so choice 3 means graphics[2].
						if (choice <= 0)
							crosshair->use_default_image();
						else if (std::size_t(choice - 1) < graphics.size())
							crosshair->set_image_name(graphics[choice - 1]);
						clear_items(2);
					});
			return;
		}
		// Steps by one name, with or without Shift, using the neighbours that populate stored.
		item.crosshair->set_image_name((action->key == IPT_UI_LEFT) ? item.previous_name : item.next_name);
		clear_items(2);
		return;
	}

	if (value == item.current)
		return;
	if (item.kind == item_kind::visibility)
	{
		item.crosshair->set_mode(u8(value));
		// Only the always-on mode makes the crosshair visible at once; the other two start hidden.
		item.crosshair->set_visible(value == CROSSHAIR_VISIBILITY_ON);
	}
	else
	{
		// The delay belongs to the manager, not to a player; this item's crosshair pointer is
		// null.
		machine().crosshair().set_auto_time(u16(value));
	}
	clear_items(2);
}


//**************************************************************************
//  NETWORK DEVICES
//**************************************************************************

menu_network_devices::menu_network_devices(vorn_ui_manager &ui, render_container &container)
	: menu(ui, container)
{
	set_heading(lang_translate("Network Devices"));
}

void menu_network_devices::populate(float &extra_top, float &extra_bottom)
{
	osd_interface *const osd = machine().osd_layer();
	std::vector<std::string> const adapters = osd ? osd->network_adapters() : std::vector<std::string>();
	visit_devices(machine().root_device(), [this, &adapters] (device_t &device)
	{
		// found by the interface's kind: its code lives with the host layer
		for (device_interface *intf = device.first_interface(); intf; intf = intf->interface_next())
		{
			// The type text is the only check before the static_cast below, so the two must agree.
			if (std::strcmp(intf->interface_type(), "network"))
				continue;
			auto &network = static_cast<device_network_interface &>(*intf);
			int const id = network.interface_index();
			// With two adapters, ids 0 and 1 show a name, while -1 or 2 shows dashes. Without a
			// host layer the list is empty and each row shows dashes.
			std::string const adapter = ((id >= 0) && (std::size_t(id) < adapters.size())) ? adapters[std::size_t(id)] : std::string("------");
			add_item(device.tag(), adapter, FLAG_LEFT_ARROW | FLAG_RIGHT_ARROW, &network);
		}
	});
	add_separator();
}

void menu_network_devices::handle(menu_action const *action)
{
	if (!action || !action->ref || ((action->key != IPT_UI_LEFT) && (action->key != IPT_UI_RIGHT)))
		return;
	// populate stored a device_network_interface pointer, so the cast must name that same type; a
	// pointer to another base could have a different address.
	device_network_interface &network = *reinterpret_cast<device_network_interface *>(action->ref);
	int id = network.interface_index() + ((action->key == IPT_UI_LEFT) ? -1 : 1);
	// Only left from -1 gives -2. It wraps to the last adapter: 2 with three adapters, or -1 again
	// when there are none.
	if (id == -2)
	{
		osd_interface *const osd = machine().osd_layer();
		id = int(osd ? osd->network_adapters().size() : 0) - 1;
	}
	// an id no adapter has leaves the device without one, and says so in the log
	network.set_interface(id);
	clear_items(2);
}

} // namespace ui
