// Crosshairs: the per-player pictures, their animation and configuration.

#include "render/crsshair.h"

#include "render/render.h"
#include "render/rendutil.h"

#include "device/devenum.h"
#include "emucore.h"
#include "input/ioport.h"
#include "media/fileio.h"
#include "runtime/config.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "screen.h"

#include "corefile.h"
#include "xmlfile.h"

#include <string>

namespace {

// the colour of each player's built-in picture
rgb_t const crosshair_colors[] =
{
	rgb_t(0xff, 0x40, 0x40, 0xff),
	rgb_t(0xff, 0xff, 0x40, 0x40),
	rgb_t(0xff, 0x40, 0xff, 0x40),
	rgb_t(0xff, 0xff, 0xff, 0x40),
	rgb_t(0xff, 0xff, 0x40, 0xff),
	rgb_t(0xff, 0x40, 0xff, 0xff),
	rgb_t(0xff, 0xff, 0xff, 0xff),
	rgb_t(0xff, 0xff, 0xff, 0xff),
	rgb_t(0xff, 0xff, 0xff, 0xff),
	rgb_t(0xff, 0xff, 0xff, 0xff)
};

// The built-in picture, top half: each row lists inclusive column ranges of
// set pixels, ended by -1; row 99 - r repeats row r.
struct pattern_row { s8 ranges[9]; };
// Nine slots hold at most four ranges and the closing -1. create_bitmap stops at the first
// negative start value and does no clipping, so a row without its -1 would be read past its end,
// and columns must stay inside the picture. A range such as 10, 10 is a single pixel. The table
// needs at least CROSSHAIR_RAW_SIZE / 2 rows.
pattern_row const crosshair_pattern[50] =
{
	{ { 10, 10, 89, 89, -1 } },
	{ { 9, 11, 88, 90, -1 } },
	{ { 8, 12, 87, 91, -1 } },
	{ { 7, 12, 87, 92, -1 } },
	{ { 6, 13, 86, 93, -1 } },
	{ { 5, 14, 44, 54, 85, 94, -1 } },
	{ { 4, 15, 39, 59, 84, 95, -1 } },
	{ { 3, 16, 35, 63, 83, 96, -1 } },
	{ { 2, 16, 32, 66, 83, 97, -1 } },
	{ { 1, 17, 30, 68, 82, 98, -1 } },
	{ { 0, 18, 29, 69, 81, 99, -1 } },
	{ { 1, 19, 27, 71, 80, 98, -1 } },
	{ { 2, 20, 25, 73, 79, 97, -1 } },
	{ { 4, 20, 24, 74, 79, 95, -1 } },
	{ { 5, 76, 78, 94, -1 } },
	{ { 6, 93, -1 } },
	{ { 7, 43, 55, 92, -1 } },
	{ { 9, 39, 59, 90, -1 } },
	{ { 10, 36, 62, 89, -1 } },
	{ { 11, 34, 64, 88, -1 } },
	{ { 12, 32, 66, 87, -1 } },
	{ { 14, 30, 68, 85, -1 } },
	{ { 15, 29, 69, 84, -1 } },
	{ { 14, 28, 71, 84, -1 } },
	{ { 13, 29, 70, 85, -1 } },
	{ { 12, 30, 69, 86, -1 } },
	{ { 12, 31, 68, 86, -1 } },
	{ { 11, 32, 67, 87, -1 } },
	{ { 11, 32, 67, 87, -1 } },
	{ { 10, 22, 24, 33, 66, 88, -1 } },
	{ { 9, 21, 25, 34, 65, 74, 77, 89, -1 } },
	{ { 9, 20, 26, 35, 64, 73, 78, 89, -1 } },
	{ { 8, 20, 27, 36, 63, 72, 78, 90, -1 } },
	{ { 8, 19, 29, 36, 63, 70, 79, 90, -1 } },
	{ { 8, 19, 30, 37, 62, 69, 79, 90, -1 } },
	{ { 7, 18, 31, 38, 61, 68, 80, 91, -1 } },
	{ { 7, 18, 32, 39, 60, 67, 80, 91, -1 } },
	{ { 7, 17, 34, 40, 59, 65, 81, 91, -1 } },
	{ { 7, 17, 35, 40, 59, 64, 81, 91, -1 } },
	{ { 6, 17, 36, 41, 58, 63, 81, 92, -1 } },
	{ { 6, 16, 37, 42, 57, 62, 82, 92, -1 } },
	{ { 6, 16, 39, 43, 56, 60, 82, 92, -1 } },
	{ { 6, 16, 40, 44, 55, 59, 82, 92, -1 } },
	{ { 6, 16, 41, 44, 55, 58, 82, 92, -1 } },
	{ { 5, 15, 42, 45, 54, 57, 82, 93, -1 } },
	{ { 5, 15, 44, 46, 53, 55, 83, 93, -1 } },
	{ { 5, 15, 45, 47, 52, 54, 83, 93, -1 } },
	{ { 5, 15, 46, 48, 51, 53, 83, 93, -1 } },
	{ { 5, 15, 47, 48, 51, 52, 83, 93, -1 } },
	{ { 5, 15, 49, 50, 83, 93, -1 } }
};

// reads a PNG file into the bitmap; false when it is missing or does not load
bool load_crosshair_png(emu_file &file, std::string const &name, bitmap_argb32 &bitmap)
{
	if (file.open(name))
		return false;
	// Success is judged just by whether the bitmap is valid afterwards, so callers pass in an
	// empty one. Closing the file lets the same object open another name next.
	load_png_into_argb(bitmap, static_cast<util::core_file &>(file));
	file.close();
	return bitmap.valid();
}

} // anonymous namespace


//**************************************************************************
//  player_crosshair
//**************************************************************************

player_crosshair::player_crosshair(running_machine &machine, int player)
	: m_machine(machine)
	, m_player(player)
	, m_screen(device_type_enumerator<screen_device>::first(machine.root_device()))
{
}

player_crosshair::~player_crosshair()
{
	// Needs the machine's render manager, so the crosshair must be destroyed while that still
	// exists; crosshair_manager::exit does this when the machine exits.
	if (m_texture)
		m_machine.render().release_texture(m_texture);
}

void player_crosshair::set_image_name(std::string const &name)
{
	// An unchanged name costs no reload. This also covers an empty name while the default picture
	// is in use.
	if (name == m_name)
		return;
	m_name = name;
	create_bitmap();
}

void player_crosshair::use_default_image()
{
	// Builds the picture when a named one is to be dropped or none exists yet, so repeated calls
	// for a player's further axis fields do nothing.
	if (!m_name.empty() || !m_bitmap)
	{
		m_name.clear();
		create_bitmap();
	}
}

void player_crosshair::create_bitmap()
{
	// The colour table has ten entries, so the player number must lie in 0 to 9.
	rgb_t const color = crosshair_colors[m_player];

	if (!m_bitmap)
	{
		m_bitmap = std::make_unique<bitmap_argb32>();
		m_texture = m_machine.render().texture_alloc(&render_texture::scale_high_quality);
	}
	else
	{
		// Emptying the old picture makes valid() below tell whether a new one was loaded. The
		// texture is kept and given the new bitmap at the end.
		m_bitmap->reset();
	}

	emu_file file(m_machine.options().crosshair_path(), OPEN_FLAG_FOR_READ);
	if (!m_name.empty())
	{
		// If a named picture does not load, the built-in pattern is drawn; the crossN.png files
		// are tried just for an empty name.
		load_crosshair_png(file, m_name + ".png", *m_bitmap);
	}
	else
	{
		// the system's own folder first, then the general file
		std::string const filename = util::string_format("cross%d.png", m_player + 1);
		if (!load_crosshair_png(file, std::string(m_machine.system().name) + '/' + filename, *m_bitmap))
			load_crosshair_png(file, filename, *m_bitmap);
	}

	if (!m_bitmap->valid())
	{
		m_bitmap->allocate(CROSSHAIR_RAW_SIZE, CROSSHAIR_RAW_SIZE);
		// Alpha 0 leaves everything but the pattern transparent when the quad is blended.
		m_bitmap->fill(rgb_t(0x00, 0xff, 0xff, 0xff));
		for (int row = 0; row < CROSSHAIR_RAW_SIZE / 2; row++)
		{
			u32 *const top = &m_bitmap->pix(row);
			u32 *const bottom = &m_bitmap->pix(CROSSHAIR_RAW_SIZE - 1 - row);
			s8 const *const ranges = crosshair_pattern[row].ranges;
			// Takes the values in pairs. Row 5 sets columns 5 to 14, 44 to 54 and 85 to 94, then
			// meets -1 at i = 6 and stops. Each pixel also goes to the mirrored row, so row 5
			// fills row 94 of a 100-row picture.
			for (int i = 0; ranges[i] >= 0; i += 2)
				for (int x = ranges[i]; x <= ranges[i + 1]; x++)
					top[x] = bottom[x] = u32(color) | 0xff000000;
		}
	}

	if (m_texture)
		m_texture->assign_bitmap(*m_bitmap, m_bitmap->cliprect(), TEXFORMAT_ARGB32);
}

void player_crosshair::animate(u16 auto_time)
{
	// In the other modes visibility stays as it was last set, for instance by config_load.
	if (m_mode != CROSSHAIR_VISIBILITY_AUTO)
		return;

	if ((m_x != m_last_x) || (m_y != m_last_y))
	{
		m_last_x = m_x;
		m_last_y = m_y;
		m_visible = true;
		m_time = 0;
	}
	else
	{
		// Counts calls without movement. With auto_time 1 the limit is 14: m_time is 0 on the
		// first still call and 15 on the sixteenth, which hides the crosshair. Any movement shows
		// it again and restarts the count.
		if (m_time > u32(auto_time) * 12 + 2)
			m_visible = false;
		++m_time;
	}
}


//**************************************************************************
//  crosshair_manager
//**************************************************************************

crosshair_manager::crosshair_manager(running_machine &machine)
	: m_machine(machine)
{
	machine.add_notifier(MACHINE_NOTIFY_EXIT, machine_notify_delegate(VORN_FUNC(crosshair_manager::exit), this));

	// Every player gets an object, used or not, and the port scan below indexes them without a
	// null test.
	for (int player = 0; player < MAX_PLAYERS; player++)
		m_crosshairs[player] = std::make_unique<player_crosshair>(machine, player);

	for (auto const &[tag, port] : machine.ioport().ports())
		for (auto const &field : port->fields())
			if (field->crosshair_axis() != CROSSHAIR_AXIS_NONE)
			{
				int const player = field->player();
				if (player < 0 || player >= MAX_PLAYERS)
					continue;
				m_usage = true;
				player_crosshair &crosshair = *m_crosshairs[player];
				crosshair.set_used(true);
				crosshair.set_mode(CROSSHAIR_VISIBILITY_AUTO);
				crosshair.set_visible(true);
				crosshair.use_default_image();
			}

	if (m_usage)
		machine.configuration().register_section("crosshairs",
				config_section_loader(VORN_FUNC(crosshair_manager::config_load), this),
				config_section_saver(VORN_FUNC(crosshair_manager::config_save), this));

	// The first screen alone drives the animation, so positions and fading advance once per frame
	// even with several screens.
	if (screen_device *const first = device_type_enumerator<screen_device>::first(machine.root_device()))
		first->add_vblank_listener(vblank_state_delegate(VORN_FUNC(crosshair_manager::animate), this));
}

crosshair_manager::~crosshair_manager() = default;

void crosshair_manager::exit()
{
	// Leaves null entries behind, which is why the later loops test each pointer before using it.
	for (auto &crosshair : m_crosshairs)
		crosshair.reset();
}

void crosshair_manager::update_position(player_crosshair &crosshair)
{
	bool gotx = false, goty = false;
	// Starts from the present position, so an axis that no enabled field reports keeps its last
	// value.
	float x = crosshair.x(), y = crosshair.y();
	for (auto const &[tag, port] : m_machine.ioport().ports())
	{
		for (auto const &field : port->fields())
		{
			if (field->player() != crosshair.player() || field->crosshair_axis() == CROSSHAIR_AXIS_NONE || !field->enabled())
				continue;
			if (field->crosshair_axis() == CROSSHAIR_AXIS_X)
			{
				x = field->crosshair_position();
				gotx = true;
				// A field with a nonzero alternate axis supplies both coordinates by itself; 0.0
				// counts as having none.
				if (field->crosshair_altaxis() != 0.0f)
				{
					y = field->crosshair_altaxis();
					goty = true;
				}
			}
			else
			{
				y = field->crosshair_position();
				goty = true;
				if (field->crosshair_altaxis() != 0.0f)
				{
					x = field->crosshair_altaxis();
					gotx = true;
				}
			}
			// The search ends once both coordinates are known, so further fields of the same
			// player are not consulted.
			if (gotx && goty)
			{
				crosshair.set_position(x, y);
				return;
			}
		}
	}
	crosshair.set_position(x, y);
}

void crosshair_manager::animate(screen_device &screen, bool vblank_state)
{
	// Acts on just one of the two vblank states, so the counters below do not run twice per frame.
	if (!vblank_state)
		return;

	m_animation_counter += 0x08;
	// Folds the counter into a rise and fall, for values up to 0xff. At 0x40, m_fade is 0xa0 +
	// 0x30 = 0xd0; at 0x80, t is 0x7f and m_fade peaks at 0xff; at 0xf8, t is 7 and it is back at
	// 0xa5.
	int const t = (m_animation_counter < 0x80) ? m_animation_counter : (0xff - m_animation_counter);
	m_fade = u8(0xa0 + (0x60 * t) / 0x80);

	// Positions are updated before animate compares them with the last ones, so a movement shows
	// the crosshair in the same frame.
	for (auto &crosshair : m_crosshairs)
		if (crosshair && crosshair->is_used())
			update_position(*crosshair);

	for (auto &crosshair : m_crosshairs)
		if (crosshair)
			crosshair->animate(m_auto_time);
}

void crosshair_manager::draw_crosshairs(screen_device &screen)
{
	render_container *const container = screen.container();
	if (!container)
		return;
	rgb_t const color(0xc0, m_fade, m_fade, m_fade);
	for (auto &crosshair : m_crosshairs)
		if (crosshair && crosshair->is_visible() && crosshair->screen() == &screen)
		{
			float const x = crosshair->x(), y = crosshair->y();
			// The quad is centred on the position: at 0.5, 0.5 it spans 0.47 to 0.53 across and
			// 0.46 to 0.54 down.
			container->draw_quad(x - 0.03f, y - 0.04f, x + 0.03f, y + 0.04f, color, crosshair->texture(), PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA));
		}
}

void crosshair_manager::config_load(config_pass pass, config_match match, xml_tree_node const *parentnode)
{
	if (pass != config_pass::SYSTEM || !parentnode)
		return;

	for (xml_tree_node const *node = parentnode->first_child_named("crosshair"); node; node = node->next_sibling_named("crosshair"))
	{
		s64 const player = node->attribute_as_integer("player", -1);
		// A missing player attribute reads as -1 and is skipped, as are players whose crosshair no
		// input field uses.
		if (player < 0 || player >= MAX_PLAYERS || !m_crosshairs[player] || !m_crosshairs[player]->is_used())
			continue;
		player_crosshair &crosshair = *m_crosshairs[player];

		s64 const mode = node->attribute_as_integer("mode", CROSSHAIR_VISIBILITY_AUTO);
		if (mode >= CROSSHAIR_VISIBILITY_OFF && mode <= CROSSHAIR_VISIBILITY_AUTO)
		{
			crosshair.set_mode(u8(mode));
			// In automatic mode the crosshair therefore starts hidden and appears with the first
			// change of position in animate.
			crosshair.set_visible(mode == CROSSHAIR_VISIBILITY_ON);
		}
		// Runs even when the mode was out of range. Without a pic attribute the name is empty,
		// which goes back to the default picture if a named one was set.
		crosshair.set_image_name(node->attribute_text("pic", ""));
	}

	if (xml_tree_node const *const node = parentnode->first_child_named("autotime"))
	{
		s64 const value = node->attribute_as_integer("val", CROSSHAIR_VISIBILITY_AUTOTIME_DEFAULT);
		if (value >= 0 && value <= CROSSHAIR_VISIBILITY_AUTOTIME_MAX)
			m_auto_time = u16(value);
	}
}

void crosshair_manager::config_save(config_pass pass, xml_tree_node *parentnode)
{
	if (pass != config_pass::SYSTEM || !parentnode)
		return;

	for (auto &crosshair : m_crosshairs)
	{
		if (!crosshair || !crosshair->is_used())
			continue;
		xml_tree_node *const node = parentnode->append_child("crosshair");
		if (!node)
			continue;
		// The player number alone does not count as a change, so a crosshair with default settings
		// has its node removed again and leaves no entry in the configuration.
		bool changed = false;
		node->store_attribute_integer("player", crosshair->player());
		if (crosshair->mode() != CROSSHAIR_VISIBILITY_AUTO)
		{
			node->store_attribute_integer("mode", crosshair->mode());
			changed = true;
		}
		if (!crosshair->image_name().empty())
		{
			node->store_attribute("pic", crosshair->image_name());
			changed = true;
		}
		if (!changed)
			node->remove();
	}

	// Stored just when it differs from the default; config_load keeps its present value when the
	// node is absent.
	if (m_auto_time != CROSSHAIR_VISIBILITY_AUTOTIME_DEFAULT)
		if (xml_tree_node *const node = parentnode->append_child("autotime"))
			node->store_attribute_integer("val", m_auto_time);
}
