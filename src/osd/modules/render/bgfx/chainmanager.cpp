// chain_manager: chain choice per screen, screen textures and the chains' runs.

#include "chainmanager.h"

#include "chainreader.h"
#include "effectmanager.h"
#include "shadermanager.h"
#include "slider.h"
#include "screen_texture.h"
#include "target.h"
#include "targetmanager.h"
#include "texture.h"
#include "texturemanager.h"

#include "options.h"
#include "render/render.h"

#include "osdprint.h"
#include "osdfile.h"
#include "osdlib.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// chain files over this size count as unreadable (a folder opened as a file)
constexpr std::size_t CHAIN_SIZE_LIMIT = 16 << 20;

// Turns a missing option value into an empty string, so that callers can join the result with
// other text; a std::string made straight from a null pointer is undefined behaviour.
std::string option_text(core_options const &options, char const *name)
{
	char const *const text = options.value_text(name);
	return text ? text : "";
}

} // namespace

chain_manager::chain_manager(running_machine *machine, core_options const &options, texture_registry &textures, target_registry &targets,
		effect_cache &effects, std::uint32_t window_index, slider_dirty_notifier &slider_notifier)
	: m_machine(machine)
	, m_options(options)
	, m_textures(textures)
	, m_targets(targets)
	, m_effects(effects)
	, m_window_index(window_index)
	, m_slider_notifier(slider_notifier)
{
	// The order matters: select_initial_chains looks the option's names up in the list that
	// scan_chain_folder fills. No chain file is read yet; that waits until set_screen_count learns
	// how many screens there are.
	scan_chain_folder();
	select_initial_chains();
	load_texture_converters();
}

chain_manager::~chain_manager()
{
	// The menu items hold plain pointers to the sliders in m_selection_sliders, so the items are
	// dropped before the sliders they point to.
	m_screen_chains.clear();
	m_selection_items.clear();
	m_selection_sliders.clear();
}

// Splits the option value by ':' into windows and by ',' into the screens of a window. With
// "a,b:c", window 0 gets {a, b}, window 1 gets {c} and window 2 gets an empty list. An empty value
// still gives window 0 one empty name, because the end of the text closes a field too.
std::vector<std::string> chain_manager::window_chain_names(std::string const &value, std::uint32_t window_index)
{
	std::vector<std::string> names;
	std::uint32_t window = 0;
	std::string field;
	// Runs one step past the last character so that the final field, which has no separator after
	// it, is closed by the same branch as the others.
	for (std::size_t i = 0; i <= value.size(); ++i)
	{
		char const c = (i < value.size()) ? value[i] : '\0';
		if (i == value.size() || c == ',' || c == ':')
		{
			// The field is stored before the window number goes up, since a ':' ends the last
			// field of the window on its left.
			if (window == window_index)
				names.push_back(field);
			field.clear();
			if (c == ':')
				++window;
		}
		else
		{
			field += c;
		}
	}
	return names;
}

// Gives the bgfx blend bits for the blend mode of a primitive. Mode 1 mixes by source alpha: at
// alpha 0.25 the result is a quarter source and three quarters destination. Mode 2 multiplies
// source and destination, mode 3 adds the source, scaled by its alpha, to the destination. Other
// modes give 0, which leaves blending off.
std::uint64_t chain_manager::blend_state_for_mode(std::uint32_t mode)
{
	switch (mode)
	{
	case 1: return bgfx::BGFX_STATE_BLEND_FUNC(bgfx::BGFX_STATE_BLEND_SRC_ALPHA, bgfx::BGFX_STATE_BLEND_INV_SRC_ALPHA);
	case 2: return bgfx::BGFX_STATE_BLEND_FUNC_SEPARATE(bgfx::BGFX_STATE_BLEND_DST_COLOR, bgfx::BGFX_STATE_BLEND_ZERO,
			bgfx::BGFX_STATE_BLEND_DST_ALPHA, bgfx::BGFX_STATE_BLEND_ZERO);
	case 3: return bgfx::BGFX_STATE_BLEND_FUNC(bgfx::BGFX_STATE_BLEND_SRC_ALPHA, bgfx::BGFX_STATE_BLEND_ONE);
	default: return 0;
	}
}

void chain_manager::scan_chain_folder()
{
	m_available_chains.clear();
	// "none" has to stay at index 0: a 0 in m_current_chain is what load_selected_chains,
	// screen_has_chain and run_screen_chains take as no chain.
	m_available_chains.push_back(chain_file_entry{ "none", "" });
	scan_folder(osd_expand_environment(option_text(m_options, "bgfx_path") + "/chains"), "");
}

// Walks the folders depth first. The path is relative to the root and starts with a slash unless
// it is empty, so root/crt/soft.json is listed with name "soft" and path "/crt". A folder that
// can't be opened adds nothing and the scan goes on.
void chain_manager::scan_folder(std::string const &root, std::string const &path)
{
	osd::directory::ptr const folder = osd::directory::open_path(root + path);
	if (!folder)
		return;
	while (osd::directory::entry const *const entry = folder->next_entry())
	{
		std::string const name = entry->name ? entry->name : "";
		if (entry->type == osd::directory::entry::entry_type::FILE)
		{
			// The size test comes first because size() - 5 would wrap around on a shorter name. It
			// asks for more than 5 characters, so a file called just ".json" doesn't become a
			// chain with an empty name.
			if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0)
				m_available_chains.push_back(chain_file_entry{ name.substr(0, name.size() - 5), path });
		}
		else if (entry->type == osd::directory::entry::entry_type::DIR && name != "." && name != "..")
		{
			// The test above leaves out "." and ".."; following them would send the recursion
			// round in circles or out of the chain folder.
			scan_folder(root, path + "/" + name);
		}
	}
}

// Maps the names the option gives this window to indices in m_available_chains. Only the bare name
// is compared, so if two folders hold a chain of the same name, the one listed first is taken. A
// name that isn't found leaves the screen at 0, which is "none".
void chain_manager::select_initial_chains()
{
	char const *const value = m_options.value_text("bgfx_screen_chains");
	std::vector<std::string> names = window_chain_names(value ? value : "default", m_window_index);
	if (names.empty())
		names.push_back("default");

	// The three vectors run in parallel, one slot per screen, and are resized together. Taking the
	// maximum means they can grow here but not shrink.
	m_screen_chains.resize(std::max(m_screen_chains.size(), names.size()));
	m_chain_names.resize(std::max(m_chain_names.size(), names.size()));
	m_current_chain.resize(std::max(m_current_chain.size(), names.size()), 0);
	for (std::size_t i = 0; i < names.size(); ++i)
	{
		m_current_chain[i] = 0;
		m_chain_names[i].clear();
		for (std::size_t c = 0; c < m_available_chains.size(); ++c)
			if (m_available_chains[c].name == names[i])
			{
				m_current_chain[i] = std::int32_t(c);
				// A screen set to "none" has an empty chain name, the same state on_chain_selected
				// leaves when "none" is picked.
				m_chain_names[i] = (c == 0) ? std::string() : names[i];
				break;
			}
	}
}

void chain_manager::load_texture_converters()
{
	// The position in this table is the texture format number that prepare_screen_textures takes
	// from the primitive's flags. A null slot means that textures of this format need no
	// conversion pass.
	char const *const names[5] = { nullptr, "misc/texconv_palette16", "misc/texconv_rgb32", nullptr, "misc/texconv_yuy16" };
	for (int i = 0; i < 5; ++i)
		m_converters[i] = names[i] ? m_effects.effect(m_options, names[i]) : nullptr;
	m_adjuster = m_effects.effect(m_options, "misc/bcg_adjust");
}

// Reads and builds one chain, without storing it. The name may come with or without ".json" and
// with or without a leading slash. Each failure is reported and gives null, which the other
// methods treat as a screen without post processing.
std::unique_ptr<screen_chain> chain_manager::load_chain_file(std::string name, std::uint32_t screen)
{
	// The length is tested first, as size() - 5 would wrap on a short name. After this step the
	// name has at least five characters, so name[0] below is a real character even if the caller
	// passed an empty name.
	if (name.size() < 5 || name.compare(name.size() - 5, 5, ".json") != 0)
		name += ".json";
	// a chain of the folder itself comes as "/name", one of a sub-folder as
	// "/sub/name": one separator between the folder and either
	std::string const path = osd_expand_environment(option_text(m_options, "bgfx_path") + "/chains") + (name[0] == '/' ? "" : "/") + name;

	std::string contents;
	if (!bgfx_read_whole_file(path, contents, CHAIN_SIZE_LIMIT))
	{
		osd_print_warning("Unable to open chain file %s, falling back to no post processing\n", path);
		return nullptr;
	}

	rapidjson::Document document;
	// Plain JSON has no comments; this flag makes the parser accept chain files that contain them.
	document.Parse<rapidjson::kParseCommentsFlag>(contents.c_str(), contents.size());
	if (document.HasParseError())
	{
		osd_print_warning("Unable to parse chain %s. Errors returned:\n", path);
		osd_print_warning("%s\n", rapidjson::GetParseError_En(document.GetParseError()));
		return nullptr;
	}

	// the prefix names the file as the chain names it
	std::string::size_type const slash = name.find_last_of('/');
	// Only the part after the last slash goes into messages: "/crt/soft.json" gives the prefix
	// "soft.json: ".
	std::string const file = (slash == std::string::npos) ? name : name.substr(slash + 1);
	std::unique_ptr<screen_chain> chain = chain_file_reader::read_chain(document, file + ": ", *this, screen);
	if (!chain)
	{
		osd_print_warning("Unable to load chain %s, falling back to no post processing\n", path);
		return nullptr;
	}
	return chain;
}

// Brings the per-screen state in line with the number of screen quads. prepare_screen_textures
// calls this on each run that finds screens, so the early return keeps chains from being read from
// disk again while the count stays the same. A lower count leaves the vectors and selectors in
// place; slider_items and screen_has_chain limit themselves by m_screen_count instead.
void chain_manager::set_screen_count(std::uint32_t count)
{
	if (count == m_screen_count)
		return;
	m_slider_notifier.mark_sliders_changed();
	m_screen_count = count;

	if (m_screen_chains.size() < count)
	{
		m_screen_chains.resize(count);
		m_chain_names.resize(count);
		m_current_chain.resize(count, 0);
	}
	while (m_selection_items.size() < m_screen_count)
		add_screen_selector(std::uint32_t(m_selection_items.size()));
	// This reads the file of each selected chain again, not just those of the added screens.
	load_selected_chains();
}

// Builds the menu slider that picks a screen's chain. Its value is an index into
// m_available_chains, so with "none" and four files it runs from 0 to 4 in steps of 1.
void chain_manager::add_screen_selector(std::uint32_t screen)
{
	std::string const description = "Window " + std::to_string(m_window_index) + ", Screen " + std::to_string(screen) + " Effect:";
	auto slider = std::make_unique<ui_slider>();
	slider->description = description;
	slider->minimum = 0;
	slider->default_value = (screen < m_current_chain.size()) ? m_current_chain[screen] : 0;
	slider->maximum = std::int32_t(m_available_chains.size()) - 1;
	slider->step = 1;
	// The callback keeps a pointer to this manager, so the manager must stay at its address as
	// long as the slider can be used.
	slider->adjust = [this, screen] (std::string *text, std::int32_t value) { return on_chain_selected(screen, text, value); };

	menu_entry item;
	item.text = description;
	// The slider lives on the heap, so this pointer stays good when the unique_ptr is moved into
	// m_selection_sliders below and when that vector grows.
	item.ref = slider.get();
	item.type = MENU_SLIDER_ITEM;
	m_selection_items.push_back(item);
	m_selection_sliders.push_back(std::move(slider));
}

// Builds the chain of each screen whose selection isn't "none". Screens at 0 are skipped without
// clearing their slot, so a caller that switches a screen to "none" has to reset the chain itself,
// as on_chain_selected does.
void chain_manager::load_selected_chains()
{
	std::size_t const count = std::min(m_screen_chains.size(), m_current_chain.size());
	for (std::size_t i = 0; i < count; ++i)
	{
		std::int32_t const current = m_current_chain[i];
		if (current == 0)
			continue;
		chain_file_entry const &entry = m_available_chains[current];
		m_chain_names[i] = entry.name;
		// The explicit reset destroys the old chain before the new file is read. With the
		// assignment alone, the new chain would be built first and both would exist for a moment.
		m_screen_chains[i].reset();
		m_screen_chains[i] = load_chain_file(entry.path + "/" + entry.name, std::uint32_t(i));
	}
}

// Returns one list per screen, with the values in the order of the chain's sliders. A screen
// without a chain keeps an empty list, so that the outer index is still the screen number.
std::vector<std::vector<float>> chain_manager::capture_slider_values() const
{
	std::vector<std::vector<float>> values;
	if (m_screen_count == 0 || m_available_chains.size() < 2)
		return values;
	std::size_t const count = std::min<std::size_t>(m_screen_chains.size(), m_screen_count);
	values.resize(count);
	for (std::size_t i = 0; i < count; ++i)
		if (m_screen_chains[i])
			for (auto const &slider : m_screen_chains[i]->sliders())
				values[i].push_back(slider->value());
	return values;
}

// Handles both a change and a query of a screen's selector. SLIDER_NOCHANGE or a value out of
// range only reports the current index and name. A real change rebuilds the chains of all screens,
// then puts the slider values back on the screens that were not switched; the switched one starts
// with the values from its file.
std::int32_t chain_manager::on_chain_selected(std::uint32_t screen, std::string *text, std::int32_t value)
{
	// a value outside the list changes nothing
	if (value != SLIDER_NOCHANGE && value >= 0 && std::size_t(value) < m_available_chains.size() && screen < m_current_chain.size())
	{
		m_current_chain[screen] = value;
		// The values must be taken before the chains are reset below. Changing m_current_chain
		// first does no harm, because the capture reads the chain objects and not the selection.
		std::vector<std::vector<float>> const saved = capture_slider_values();
		for (auto &chain : m_screen_chains)
			chain.reset();
		// a screen set to none keeps no name
		if (value == 0)
			m_chain_names[screen].clear();
		load_selected_chains();
		for (std::size_t i = 0; i < saved.size(); ++i)
		{
			// The switched screen is left out because its saved values belong to the sliders of
			// another chain. A chain that failed to load this time has nothing to restore.
			if (i == screen || !m_screen_chains[i])
				continue;
			auto const &sliders = m_screen_chains[i]->sliders();
			for (std::size_t s = 0; s < sliders.size() && s < saved[i].size(); ++s)
				sliders[s]->restore_value(saved[i][s]);
		}
		m_slider_notifier.mark_sliders_changed();
	}

	std::int32_t const current = (screen < m_current_chain.size()) ? m_current_chain[screen] : 0;
	if (text)
		*text = m_available_chains[current].name;
	return current;
}

// A screen past the end of the list shares the last slot. The result is null if the slot is empty,
// be it for "none" or after a failed load, so callers must test it.
screen_chain *chain_manager::chain_for_screen(std::uint32_t screen) const
{
	if (m_screen_chains.empty())
		return nullptr;
	return (screen < m_screen_chains.size()) ? m_screen_chains[screen].get() : m_screen_chains.back().get();
}

// Unlike chain_for_screen, this doesn't fall back to the last chain. The pointer is tested as well
// as the selection, since a chain whose file failed to load keeps its index but has no object.
bool chain_manager::screen_has_chain(std::uint32_t screen) const
{
	return screen < m_screen_count && screen < m_current_chain.size() && m_current_chain[screen] != 0 && m_screen_chains[screen];
}

// Lists, screen by screen, the chain selector, the selectors of the pass inputs and the chain's
// own sliders, closed by a separator if there were sliders. The entries refer to objects the
// chains own, so a list is out of date once chains are rebuilt; that is when mark_sliders_changed
// is called.
std::vector<menu_entry> chain_manager::slider_items() const
{
	std::vector<menu_entry> items;
	if (m_screen_count == 0 || m_available_chains.size() < 2)
		return items;
	std::size_t const count = std::min<std::size_t>({ m_screen_chains.size(), m_selection_items.size(), m_screen_count });
	for (std::size_t i = 0; i < count; ++i)
	{
		items.push_back(m_selection_items[i]);
		screen_chain const *const chain = m_screen_chains[i].get();
		if (!chain)
			continue;
		for (auto const &pass : chain->passes())
			for (auto const &input : pass->inputs())
			{
				std::vector<menu_entry> const selectors = input->selector_items();
				items.insert(items.end(), selectors.begin(), selectors.end());
			}
		for (auto const &slider : chain->sliders())
		{
			menu_entry item;
			item.text = slider->core_slider()->description;
			item.ref = slider->core_slider();
			item.type = MENU_SLIDER_ITEM;
			items.push_back(item);
		}
		if (!chain->sliders().empty())
		{
			menu_entry separator;
			separator.text = "---";
			separator.type = MENU_SEPARATOR_ITEM;
			items.push_back(separator);
		}
	}
	return items;
}

std::uint32_t chain_manager::prepare_screen_textures(primitive_list const &primitives)
{
	return prepare_screen_textures(primitives.first());
}

// Lays the palette out in rows of 256 colours of 4 bytes. A length of 300 gives a width of 256 and
// a height of (300 + 255) / 256 = 2, so 2048 bytes of scratch of which 1200 are copied. A length
// of 16 gives one row of 16.
void chain_manager::make_palette_texture(std::uint32_t screen, render_primitive const &primitive, bgfx_texture *existing)
{
	std::uint32_t const length = primitive.texture.palette_length;
	std::uint16_t const width = std::uint16_t(std::min<std::uint32_t>(length, 256));
	std::uint16_t const height = std::uint16_t(std::max<std::uint32_t>(1, (length + 255) / 256));
	m_palette_scratch.resize(std::size_t(width) * height * 4);
	if (length)
		std::memcpy(m_palette_scratch.data(), primitive.texture.palette, std::size_t(length) * 4);
	// bgfx::copy takes its own copy of the bytes, so the scratch buffer can be filled for the next
	// screen straight away.
	bgfx::Memory const *const memory = bgfx::copy(m_palette_scratch.data(), std::uint32_t(m_palette_scratch.size()));
	if (existing)
	{
		existing->update(memory, 0xffff);
		return;
	}
	std::string const name = "palette" + std::to_string(screen);
	// Point sampling keeps neighbouring palette colours from being mixed, and clamping keeps a
	// lookup at the edge from wrapping to the other side.
	auto *const texture = new bgfx_texture(name, bgfx::TextureFormat::BGRA8, width, height, memory,
			bgfx::BGFX_SAMPLER_POINT | bgfx::BGFX_SAMPLER_U_CLAMP | bgfx::BGFX_SAMPLER_V_CLAMP, std::uint16_t(width * 4), 0, 1, 1);
	m_textures.add_provider(name, texture);
	if (m_screen_palettes.size() <= screen)
		m_screen_palettes.resize(screen + 1, nullptr);
	m_screen_palettes[screen] = texture;
}

// Collects the screen quads of the list, then creates or updates a texture for each and adds the
// conversion passes its chain needs. It returns the number of screens. The stored quads keep
// pointers into the primitive list, so the list must stay alive until run_screen_chains is done
// with them.
std::uint32_t chain_manager::prepare_screen_textures(render_primitive const *first)
{
	std::size_t count = 0;
	for (render_primitive const *prim = first; prim; prim = prim->next())
	{
		if (!(prim->flags & PRIMFLAG_SCREENTEX_MASK))
			continue;
		screen_quad_info info;
		info.primitive = prim;
		// The absolute value copes with mirrored bounds, and adding 0.5 before the floor rounds to
		// the nearest pixel: 639.6 becomes 640.
		info.screen_width = std::uint16_t(std::floor(std::fabs(prim->full_bounds.x1 - prim->full_bounds.x0) + 0.5f));
		info.screen_height = std::uint16_t(std::floor(std::fabs(prim->full_bounds.y1 - prim->full_bounds.y0) + 0.5f));
		info.quad_width = std::uint16_t(std::floor(std::fabs(prim->bounds.x1 - prim->bounds.x0) + 0.5f));
		info.quad_height = std::uint16_t(std::floor(std::fabs(prim->bounds.y1 - prim->bounds.y0) + 0.5f));
		info.tex_width = float(prim->texture.width);
		info.tex_height = float(prim->texture.height);
		info.rowpixels = prim->texture.rowpixels;
		info.palette_length = prim->texture.palette_length;
		info.flags = prim->flags;
		if (count < m_screen_quads.size())
			m_screen_quads[count] = info;
		else
			m_screen_quads.push_back(info);
		++count;
	}
	// Drops the quads left from a run with more screens, so that run_screen_chains doesn't draw
	// them again.
	m_screen_quads.resize(count);
	if (count == 0)
		return 0;
	set_screen_count(std::uint32_t(count));
	m_targets.set_screen_count(std::uint32_t(count));

	for (std::uint32_t i = 0; i < count; ++i)
	{
		screen_quad_info const &quad = m_screen_quads[i];
		render_primitive const &prim = *quad.primitive;
		std::uint16_t const w = std::uint16_t(quad.tex_width);
		std::uint16_t const h = std::uint16_t(quad.tex_height);
		bgfx_texture *texture = (i < m_screen_textures.size()) ? m_screen_textures[i] : nullptr;
		bgfx_texture *palette = (i < m_screen_palettes.size()) ? m_screen_palettes[i] : nullptr;

		std::uint32_t const format = (quad.flags >> PRIMFLAG_TEXFORMAT_SHIFT) & 0xf;
		// The format field has four bits and can reach 15, so the range test must come before the
		// array access.
		bool const needs_conversion = format < 5 && m_converters[format] != nullptr;
		bool const needs_adjust = prim.texture.palette != nullptr && format != 1;
		std::string const index = std::to_string(i);
		// A texture that still has to pass through a converter or adjuster is called "source"; one
		// that is ready for the chain is called "screen". For screen 0 that means "source0" or
		// "screen0".
		std::string const texture_name = (needs_conversion || needs_adjust) ? "source" + index : "screen" + index;
		std::string const palette_name = "palette" + index;

		if (texture && (texture->width() != w || texture->height() != h))
		{
			// by the name it was made with: the name the format asks for may
			// have changed since, and may be a target's
			if (m_textures.provider(texture->name()) == texture)
				m_textures.add_provider(texture->name(), nullptr);
			delete texture;
			texture = nullptr;
			m_screen_textures[i] = nullptr;
			// The palette goes together with its screen texture. The creation branch below passes
			// null to make_palette_texture, which would overwrite the old pointer in
			// m_screen_palettes without freeing it.
			if (palette)
			{
				m_textures.add_provider(palette_name, nullptr);
				delete palette;
				palette = nullptr;
				m_screen_palettes[i] = nullptr;
			}
		}

		bgfx::TextureFormat::Enum kit_format = bgfx::TextureFormat::BGRA8;
		std::uint16_t pitch = std::uint16_t(quad.rowpixels);
		std::uint32_t divisor = 1;
		std::uint32_t multiplier = 1;
		bgfx::Memory const *const memory = screen_texture_upload(kit_format, quad.flags & PRIMFLAG_TEXFORMAT_MASK, quad.rowpixels, h, prim.texture.palette,
				prim.texture.base, pitch, divisor, multiplier);

		if (texture)
		{
			texture->update(memory, pitch);
			if (prim.texture.palette)
				make_palette_texture(i, prim, palette);
		}
		else
		{
			std::uint64_t const flags = (quad.flags & PRIMFLAG_TEXWRAP_MASK) ? bgfx::BGFX_SAMPLER_POINT
					: (bgfx::BGFX_SAMPLER_POINT | bgfx::BGFX_SAMPLER_U_CLAMP | bgfx::BGFX_SAMPLER_V_CLAMP);
			texture = new bgfx_texture(texture_name, kit_format, w, h, memory, flags, pitch, std::uint16_t(quad.rowpixels), divisor, multiplier);
			m_textures.add_provider(texture_name, texture);
			if (m_screen_textures.size() <= i)
				m_screen_textures.resize(i + 1, nullptr);
			m_screen_textures[i] = texture;
			if (prim.texture.palette)
				make_palette_texture(i, prim, nullptr);
		}

		if (screen_chain *const chain = chain_for_screen(i))
		{
			if (needs_adjust && !chain->has_adjuster() && m_adjuster)
			{
				// Conversion must run before adjustment. If the chain has no converter yet, the
				// adjuster goes in at 0 and the converter inserted next at 0 pushes it to 1; if it
				// has one, the adjuster goes in at 1 directly. It reads "screen" when a conversion
				// comes before it, otherwise the raw "source". The flags keep either pass from
				// being inserted again on the next frame.
				chain->insert_pass(chain->has_converter() ? 1 : 0, m_adjuster, "XXadjust", needs_conversion ? "screen" : "source", *this);
				chain->set_has_adjuster(true);
			}
			if (needs_conversion && !chain->has_converter())
			{
				chain->insert_pass(0, m_converters[format], "XXconvert", "source", *this);
				chain->set_has_converter(true);
			}
		}
	}
	return std::uint32_t(count);
}

// Runs the chains for the quads that the last prepare_screen_textures call stored, and returns the
// number of views used. Each chain starts where the one before ended: with first_view 3 and chains
// of 4 and 2 active passes, the first gets views 3 to 6, the second 7 and 8, and the result is 6.
std::uint32_t chain_manager::run_screen_chains(bgfx::ViewId first_view, std::function<chain_view_facts (std::uint32_t screen)> const &facts_of,
		bool swap_xy)
{
	std::uint32_t used = 0;
	for (std::uint32_t i = 0; i < m_screen_quads.size(); ++i)
	{
		if (i >= m_current_chain.size() || m_current_chain[i] == 0)
			continue;
		screen_chain *const chain = chain_for_screen(i);
		if (!chain)
			continue;
		screen_quad_info const &quad = m_screen_quads[i];
		// Only the size on the window is swapped for a rotated output; the size of the source
		// texture doesn't depend on the rotation.
		std::uint16_t sw = quad.screen_width, sh = quad.screen_height;
		if (swap_xy)
			std::swap(sw, sh);
		// Native targets follow the size on the window and guest targets the size of the source
		// texture. Both are brought up to date before the chain runs, so that it doesn't draw into
		// targets of the previous size.
		if (m_targets.set_screen_size(i, sw, sh, TARGET_STYLE_NATIVE))
			for (auto const &loaded : m_screen_chains)
				if (loaded)
					loaded->refresh_targets();
		if (m_targets.set_screen_size(i, std::uint16_t(quad.tex_width), std::uint16_t(quad.tex_height), TARGET_STYLE_GUEST))
			for (auto const &loaded : m_screen_chains)
				if (loaded)
					loaded->refresh_targets();
		std::uint64_t const blend = blend_state_for_mode((quad.flags >> PRIMFLAG_BLENDMODE_SHIFT) & 0xf);
		chain->run(quad, bgfx::ViewId(first_view + used), i, m_textures, facts_of(i), blend);
		used += chain->active_pass_count();
	}
	// This is the view right after the last pass, view 9 in the example above. It isn't part of
	// the returned count.
	bgfx::setViewFrameBuffer(bgfx::ViewId(first_view + used), bgfx::FrameBufferHandle{});
	return used;
}
