// The selection menus' right panel (artwork and information texts), the
// shared picture cache with the tool bar drawings, the system summaries and
// the entry icons.

#include "selmenu.h"

#include "selcache.h"
#include "catalog.h"
#include "icons.h"
#include "softinfo.h"
#include "sysinfo.h"
#include "datmenu.h"

#include "uihost.h"
#include "info/audit.h"

#include "emucore.h"
#include "media/romentry.h"
#include "media/fileio.h"
#include "render/render.h"
#include "render/rendutil.h"
#include "runtime/driver.h"
#include "runtime/drivenum.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"

#include "corefile.h"
#include "language.h"
#include "strformat.h"
#include "svg.h"

#include "osdcore.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ui {

using namespace selection_style;

namespace {


// the tool bar pictures: favourite, export, audit, information, back, exit
char const *const TOOLBAR_DRAWINGS[6] = {
	// a yellow five-pointed star
	R"(<svg xmlns="http://www.w3.org/2000/svg" width="104" height="104" viewBox="0 0 104 104">
<path d="M52 6 L64 40 L100 40 L71 61 L82 96 L52 75 L22 96 L33 61 L4 40 L40 40 Z" fill="#ffd200" stroke="#b88a00" stroke-width="4" stroke-linejoin="round"/>
</svg>)",
	// a yellow floppy disk with a grey shutter
	R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">
<path d="M8 8 L80 8 L92 20 L92 92 L8 92 Z" fill="#f2c200" stroke="#7a6000" stroke-width="4"/>
<rect x="26" y="8" width="44" height="28" fill="#a0a0a0" stroke="#555555" stroke-width="3"/>
<rect x="54" y="13" width="9" height="18" fill="#555555"/>
<rect x="20" y="54" width="60" height="32" fill="#ffffff" stroke="#7a6000" stroke-width="3"/>
</svg>)",
	// a magnifying glass: a blue lens in a grey rim, a brown handle
	R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">
<path d="M58 64 L68 54 L94 80 L84 90 Z" fill="#8b4a1c" stroke="#4a2508" stroke-width="3"/>
<circle cx="40" cy="40" r="32" fill="#9a9a9a"/>
<circle cx="40" cy="40" r="24" fill="#3c8ce6"/>
</svg>)",
	// a white "i" on a blue disc
	R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">
<circle cx="50" cy="50" r="46" fill="#1e64c8"/>
<circle cx="50" cy="26" r="8" fill="#ffffff"/>
<rect x="42" y="40" width="16" height="40" fill="#ffffff"/>
</svg>)",
	// a white curved back arrow on a rounded blue square
	R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">
<rect x="4" y="4" width="92" height="92" rx="16" fill="#1e64c8"/>
<path d="M40 20 L12 44 L40 68 L40 54 C62 54 74 60 84 80 C82 52 68 36 40 34 Z" fill="#ffffff"/>
</svg>)",
	// a white cross on a rounded red square
	R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">
<rect x="4" y="4" width="92" height="92" rx="16" fill="#c81e1e"/>
<path d="M26 18 L50 42 L74 18 L82 26 L58 50 L82 74 L74 82 L50 58 L26 82 L18 74 L42 50 L18 26 Z" fill="#ffffff"/>
</svg>)" };

// the no-image picture: a dark grey rounded square with a white camera
// outline; its words are drawn over it with the UI font
char const NO_IMAGE_DRAWING[] =
	R"(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
<rect x="4" y="4" width="248" height="248" rx="28" fill="#3a3a3a"/>
<path d="M70 100 L100 100 L110 86 L146 86 L156 100 L186 100 L186 170 L70 170 Z" fill="none" stroke="#ffffff" stroke-width="6" stroke-linejoin="round"/>
<circle cx="128" cy="135" r="24" fill="none" stroke="#ffffff" stroke-width="6"/>
</svg>)";

// the artwork kinds: title and the option naming its folders
struct art_kind { char const *title; char const *option; bool emulator_option; };
// The index into this table is m_image_view, so the order of the rows is the order in which the
// selector arrows step, and the limit of 16 in next_image_view and draw_art_panel is the last row.
// Rows 0 and 1 also serve as defaults in draw_art_panel, so moving them changes what is shown
// first. The bool tells art_search_path whether to read the option from the emulator's options
// (true) or from the UI's own (false).
art_kind const ART_KINDS[17] = {
	{ "Snapshots", "snapshot_directory", true },
	{ "Cabinet", "cabinets_directory", false },
	{ "Control Panel", "cpanels_directory", false },
	{ "PCB", "pcbs_directory", false },
	{ "Flyer", "flyers_directory", false },
	{ "Title Screen", "titles_directory", false },
	{ "Ending", "ends_directory", false },
	{ "Artwork Preview", "artwork_preview_directory", false },
	{ "Bosses", "bosses_directory", false },
	{ "Logo", "logos_directory", false },
	{ "Versus", "versus_directory", false },
	{ "Game Over", "gameover_directory", false },
	{ "HowTo", "howto_directory", false },
	{ "Scores", "scores_directory", false },
	{ "Select", "select_directory", false },
	{ "Marquee", "marquees_directory", false },
	{ "Covers", "covers_directory", false } };

// the feature lines of the general information, in their order
struct feature_line { u32 bit; char const *unemulated; char const *imperfect; };
// general_info prints a line for a bit found in either mask, in the order of the rows, which is
// why 0x2 can stand last. Bits 0x1, 0x4, 0x8 and 0x10 have no row because general_info words them
// itself under Overall, Graphics and Sound. Each string is a whole translation key, tab and
// newline included.
feature_line const FEATURE_LINES[] = {
	{ 0x20, "Capture\tUnimplemented\n", "Capture\tImperfect\n" },
	{ 0x40, "Camera\tUnimplemented\n", "Camera\tImperfect\n" },
	{ 0x80, "Microphone\tUnimplemented\n", "Microphone\tImperfect\n" },
	{ 0x100, "Controls\tUnimplemented\n", "Controls\tImperfect\n" },
	{ 0x200, "Keyboard\tUnimplemented\n", "Keyboard\tImperfect\n" },
	{ 0x400, "Mouse\tUnimplemented\n", "Mouse\tImperfect\n" },
	{ 0x800, "Media\tUnimplemented\n", "Media\tImperfect\n" },
	{ 0x1000, "Disk\tUnimplemented\n", "Disk\tImperfect\n" },
	{ 0x2000, "Printer\tUnimplemented\n", "Printer\tImperfect\n" },
	{ 0x4000, "Mag. Tape\tUnimplemented\n", "Mag. Tape\tImperfect\n" },
	{ 0x8000, "Punch Tape\tUnimplemented\n", "Punch Tape\tImperfect\n" },
	{ 0x10000, "Mag. Drum\tUnimplemented\n", "Mag. Drum\tImperfect\n" },
	{ 0x20000, "(EP)ROM\tUnimplemented\n", "(EP)ROM\tImperfect\n" },
	{ 0x40000, "Communications\tUnimplemented\n", "Communications\tImperfect\n" },
	{ 0x80000, "LAN\tUnimplemented\n", "LAN\tImperfect\n" },
	{ 0x100000, "WAN\tUnimplemented\n", "WAN\tImperfect\n" },
	{ 0x2, "Timing\tUnimplemented\n", "Timing\tImperfect\n" } };

// the folders of a ';'-separated list
std::vector<std::string> folders_of(std::string_view path)
{
	// Empty pieces are kept: "a;b" gives "a" and "b", "a;" gives "a" and an empty string, and an
	// empty path gives one empty string. The loop runs while start equals the size so that a last
	// empty piece is still taken, and ends because the last piece moves start to size + 1.
	std::vector<std::string> result;
	std::size_t start = 0;
	while (start <= path.size())
	{
		std::size_t const end = std::min(path.find(';', start), path.size());
		result.emplace_back(path.substr(start, end - start));
		start = end + 1;
	}
	return result;
}

// The colon counts too, so a name ending in a drive or device prefix gets no slash added. Empty
// text gives false.
bool ends_in_separator(std::string_view text)
{
	return !text.empty() && ((text.back() == '/') || (text.back() == ':') || (text.back() == '\\'));
}

// whether a system's parent counts as its parent here: named, known and no BIOS
game_driver const *real_parent(game_driver const &driver)
{
	// A parent of "0" is how a driver record says it has none, so it is ruled out before the list
	// is searched.
	if (!std::strcmp(driver.parent, "0"))
		return nullptr;
	int const index = system_list::find_index(driver.parent);
	if ((index < 0) || (system_list::driver(index).flags & MACHINE_IS_BIOS_ROOT))
		return nullptr;
	return &system_list::driver(index);
}

// a text of the data plugin, through the Lua engine: a list of strings
bool data_plugin_list(char const *name, std::string const &argument, std::vector<std::string> &result)
{
	ui_host *const manager = ui_host::current();
	if (!manager)
		return false;
	// The result is replaced even when the answer is an empty list, and the return value tells the
	// two apart. Without a UI host the result stays untouched, so a caller that ignores the return
	// value has to clear its list first, as draw_info_panel does.
	result = manager->scripts().plugin_text_list(name, argument);
	return !result.empty();
}

// On failure the result keeps its old content. draw_info_panel ignores the return value and relies
// on having cleared the text beforehand, since otherwise the previous entry's text would stay on
// screen.
bool data_plugin_text(char const *name, int argument, std::string &result)
{
	ui_host *const manager = ui_host::current();
	if (!manager)
		return false;
	std::optional<std::string> answer = manager->scripts().plugin_text(name, argument);
	if (!answer)
		return false;
	result = std::move(*answer);
	return true;
}

// copies a picture into another at an offset, clipped to the destination
void copy_into(bitmap_argb32 &dest, bitmap_argb32 const &source, int, int, int dx, int dy, pixel_rect const &)
{
	// Pixels are overwritten with their alpha, not blended, and destination pixels outside the
	// source keep their value. A caller that wants transparent borders therefore fills the
	// destination with 0 first, as fit_art_image and scale_icon do.
	for (int y = 0; y < source.height(); ++y)
	{
		int const ty = y + dy;
		if ((ty < 0) || (ty >= dest.height()))
			continue;
		for (int x = 0; x < source.width(); ++x)
		{
			int const tx = x + dx;
			if ((tx >= 0) && (tx < dest.width()))
				dest.pix(ty, tx) = source.pix(y, x);
		}
	}
}

} // anonymous namespace


//**************************************************************************
//  THE SHARED PICTURES
//**************************************************************************

menu_select_launch::launch_cache::launch_cache(running_machine &machine)
	: m_snapshot_bitmap(std::make_unique<bitmap_argb32>(0, 0))
	, m_machine(machine)
{
	m_snapshot_texture = machine.render().texture_alloc(&render_texture::scale_high_quality);
	// render_drawing leaves its destination alone when it fails, so the plain grey square is
	// allocated here. Either way the picture ends up 256 by 256, the size fit_art_image allocates
	// for its copy.
	if (!render_drawing(NO_IMAGE_DRAWING, 256, m_no_image))
	{
		m_no_image.allocate(256, 256);
		m_no_image.fill(0xff3a3a3a);
	}
	for (render_texture *&texture : m_toolbar_textures)
		texture = machine.render().texture_alloc();
}

// The textures belong to the machine's render manager and are handed back through the stored
// reference, so the machine has to outlive this cache.
menu_select_launch::launch_cache::~launch_cache()
{
	m_machine.render().release_texture(m_snapshot_texture);
	for (render_texture *texture : m_toolbar_textures)
		m_machine.render().release_texture(texture);
}

// The bitmap object stays at the same address and only its content is replaced, so the reference
// given to the texture stays good. An invalid image leaves the texture's assignment as it was,
// which is why draw_art_panel checks that the bitmap is valid before it draws the texture.
void menu_select_launch::launch_cache::set_snapshot_image(bitmap_argb32 &&image)
{
	*m_snapshot_bitmap = std::move(image);
	if (m_snapshot_bitmap->valid())
		m_snapshot_texture->assign_bitmap(*m_snapshot_bitmap, m_snapshot_bitmap->cliprect(), TEXFORMAT_ARGB32);
}

// Draws an SVG text into a square bitmap of size by size pixels. It returns false, with dest
// unchanged, when the text can't be parsed, the drawing has no extent or size isn't positive; the
// callers then supply a fill of their own.
bool menu_select_launch::launch_cache::render_drawing(char const *svg, int size, bitmap_argb32 &dest)
{
	std::unique_ptr<util::svg_image> const image = util::svg_image::parse(svg, "px", 72.0f);
	if (!image || (image->width <= 0.0f) || (image->height <= 0.0f) || (size <= 0))
		return false;
	std::vector<std::uint8_t> rgba(std::size_t(size) * std::size_t(size) * 4);
	// The smaller ratio makes the whole drawing fit without distortion: a 104 by 104 drawing at
	// size 52 is scaled by 0.5. The offset is 0, so a drawing that isn't square would lie against
	// the top left corner.
	float const scale = std::min(float(size) / image->width, float(size) / image->height);
	util::svg_rasterizer().rasterize(*image, 0.0f, 0.0f, scale, rgba.data(), size, size, size * 4);
	dest.allocate(size, size);
	for (int y = 0; y < size; ++y)
	{
		for (int x = 0; x < size; ++x)
		{
			std::uint8_t const *const p = &rgba[(std::size_t(y) * std::size_t(size) + std::size_t(x)) * 4];
			// The rasterizer writes bytes in the order red, green, blue, alpha, while rgb_t takes
			// alpha first.
			dest.pix(y, x) = rgb_t(p[3], p[0], p[1], p[2]);
		}
	}
	return true;
}

void menu_select_launch::launch_cache::cache_toolbar(float width, float height)
{
	render_target *const target = m_machine.render().ui_target();
	if (!target)
		return;
	// Width and height are fractions of the target, and the larger pixel extent is rounded up.
	// With 0.03 by 0.04 on a target of 1000 by 800 pixels the extents are 30 and 32, so the
	// drawings are made at 32.
	int const size = int(std::ceil(std::max(height * float(target->height()), width * float(target->width()))));
	// The six pictures are made together at one size, so the first stands for all of them. This
	// check keeps the drawings from being rasterized again while the size stays the same.
	if ((size <= 0) || (m_toolbar_bitmaps[0].valid() && (m_toolbar_bitmaps[0].width() == size)))
		return;
	for (int i = 0; i < 6; ++i)
	{
		if (!render_drawing(TOOLBAR_DRAWINGS[i], size, m_toolbar_bitmaps[std::size_t(i)]))
		{
			// A drawing that fails becomes a fully transparent picture of the right size, so it
			// still has a valid bitmap and satisfies the size check on the next call.
			m_toolbar_bitmaps[std::size_t(i)].allocate(size, size);
			m_toolbar_bitmaps[std::size_t(i)].fill(0);
		}
		m_machine.render().release_texture(m_toolbar_textures[std::size_t(i)]);
		m_toolbar_textures[std::size_t(i)] = m_machine.render().texture_alloc();
		m_toolbar_textures[std::size_t(i)]->assign_bitmap(m_toolbar_bitmaps[std::size_t(i)], m_toolbar_bitmaps[std::size_t(i)].cliprect(), TEXFORMAT_ARGB32);
	}
}


//**************************************************************************
//  SYSTEM SUMMARIES
//**************************************************************************

menu_select_launch::machine_info const &menu_select_launch::get_machine_info(game_driver const &driver)
{
	// The cache is keyed by the driver's address. Building a machine configuration for each drawn
	// entry would be costly, so a hit returns at once. The reference points into a cache that
	// drops its least recently used entries, so it should be used before further systems are
	// looked up and not be stored.
	if (machine_info const *const found = m_machine_info.find(&driver))
		return *found;
	// The configuration comes from freshly constructed options, not from those of the running
	// machine, so the summary doesn't depend on what is set for the current session.
	emu_options options;
	machine_config const config(driver, options);
	system_flags_info const flags(ui().options(), config);
	machine_info info;
	info.system = &driver;
	info.flags = flags.machine_flags();
	info.unemulated = flags.unemulated_features();
	info.imperfect = flags.imperfect_features();
	info.has_keyboard = flags.has_keyboard();
	info.has_analog = flags.has_analog_inputs();
	info.status_colour = flags.status_colour();
	return *m_machine_info.emplace(&driver, info).first;
}

// Builds the text as lines of label, tab, value and newline, which draw_info_panel passes on to
// append_dat_text. A null system is allowed: the names then come from the driver records instead
// of the display names. The buffer is replaced at the very end, not appended to.
void menu_select_launch::general_info(ui_system_info const *system, game_driver const &driver, std::string &buffer)
{
	machine_info const &info = get_machine_info(driver);
	std::string text = "#j2\n";
	text += (system ? system->display_name : std::string(driver.type.fullname)) + "\t\n\n";
	text += util::string_format(lang_translate("Short Name\t%1$s\n"), driver.name);
	text += util::string_format(lang_translate("Year\t%1$s\n"), driver.year);
	text += util::string_format(lang_translate("Manufacturer\t%1$s\n"), driver.manufacturer);
	if (game_driver const *const parent = real_parent(driver))
		text += util::string_format(lang_translate("System is Clone of\t%1$s\n"), (system && !system->parent_display_name.empty()) ? system->parent_display_name : std::string(parent->type.fullname));
	else
		text += lang_translate("System is Parent\t\n");
	if (info.has_analog)
		text += lang_translate("Analog Controls\tYes\n");
	if (info.has_keyboard)
		text += lang_translate("Keyboard Inputs\tYes\n");

	// One verdict is printed, the gravest first: a system flagged as not working doesn't mention
	// protection as well. For protection it makes no difference which of the two masks has the
	// bit.
	if (info.flags & 0x40)
		text += lang_translate("Overall\tNOT WORKING\n");
	else if ((info.unemulated | info.imperfect) & 0x1)
		text += lang_translate("Overall\tUnemulated Protection\n");
	else
		text += lang_translate("Overall\tWorking\n");

	// Graphics and colours share one line, so the order of the tests is the ranking. An imperfect
	// mask of 0xc has both bits set and gives "Imperfect Colors", because 0x8 is tested before
	// 0x4. An unemulated bit outranks both imperfect ones.
	if (info.unemulated & 0x4)
		text += lang_translate("Graphics\tUnimplemented\n");
	else if (info.unemulated & 0x8)
		text += lang_translate("Graphics\tWrong Colors\n");
	else if (info.imperfect & 0x8)
		text += lang_translate("Graphics\tImperfect Colors\n");
	else if (info.imperfect & 0x4)
		text += lang_translate("Graphics\tImperfect\n");
	else
		text += lang_translate("Graphics\tOK\n");

	// Missing sound hardware is tested first, so that a system without any is reported as "None"
	// and not by the state of its sound emulation.
	if (info.flags & MACHINE_NO_SOUND_HW)
		text += lang_translate("Sound\tNone\n");
	else if (info.unemulated & 0x10)
		text += lang_translate("Sound\tUnimplemented\n");
	else if (info.imperfect & 0x10)
		text += lang_translate("Sound\tImperfect\n");
	else
		text += lang_translate("Sound\tOK\n");

	// A bit set in both masks is reported once, as unimplemented, and a bit set in neither gives
	// no line at all.
	for (feature_line const &line : FEATURE_LINES)
	{
		if (info.unemulated & line.bit)
			text += lang_translate(line.unemulated);
		else if (info.imperfect & line.bit)
			text += lang_translate(line.imperfect);
	}

	// From here on the driver record's own flags are read, while the Overall and Sound lines used
	// the flags computed from the built configuration.
	u32 const flags = driver.flags;
	text += lang_translate((flags & 0x4000) ? "Mechanical System\tYes\n" : "Mechanical System\tNo\n");
	text += lang_translate((flags & 0x400) ? "Requires Artwork\tYes\n" : "Requires Artwork\tNo\n");
	text += lang_translate((flags & 0x800) ? "Requires Clickable Artwork\tYes\n" : "Requires Clickable Artwork\tNo\n");
	if (flags & 0x100)
		text += lang_translate("Support Cocktail\tNo\n");
	text += lang_translate((flags & MACHINE_IS_BIOS_ROOT) ? "System is BIOS\tYes\n" : "System is BIOS\tNo\n");
	text += lang_translate((flags & MACHINE_SUPPORTS_SAVE) ? "Support Save\tYes\n" : "Support Save\tNo\n");
	text += lang_translate((flags & 0x4) ? "Screen Orientation\tVertical\n" : "Screen Orientation\tHorizontal\n");

	// The entries are walked up to the end marker, and a null table counts as having none. One
	// region entry of the disk type is enough to answer yes.
	bool chd = false;
	for (compact_rom_entry const *rom = driver.rom; rom && (romentry_type(rom->flags) != ROMENTRYTYPE_END); ++rom)
		if ((romentry_type(rom->flags) == ROMENTRYTYPE_REGION) && (rom->flags & ROMREGION_DATATYPEDISK))
			chd = true;
	text += lang_translate(chd ? "Requires CHD\tYes\n" : "Requires CHD\tNo\n");

	// The audit opens and checks media files, which takes time. draw_info_panel calls this method
	// just when the shown system or view changes, and it should stay out of the path taken on each
	// frame.
	if (ui().options().value_integer("info_audit_enabled"))
	{
		emu_options &options = machine().options();
		system_enumerator enumerator(options, driver);
		// The enumerator has to be moved onto the driver before the auditor is built on it.
		enumerator.advance();
		media_audit_engine auditor(enumerator, options);
		int const media = auditor.check_system_media("R");
		// This comparison depends on the order of the result values: whatever sorts before
		// incorrect is shown as OK. The samples below are compared by name, because "None Needed"
		// has wording of its own.
		text += lang_translate((media < media_audit_engine::incorrect) ? "Media Audit Result\tOK\n" : "Media Audit Result\tBAD\n");
		int const samples = auditor.check_system_samples();
		if (samples == media_audit_engine::none_needed)
			text += lang_translate("Samples Audit Result\tNone Needed\n");
		else if ((samples == media_audit_engine::correct) || (samples == media_audit_engine::best_available))
			text += lang_translate("Samples Audit Result\tOK\n");
		else
			text += lang_translate("Samples Audit Result\tBAD\n");
	}
	else
	{
		text += lang_translate("Media Audit\tDisabled\nSamples Audit\tDisabled\n");
	}
	buffer = std::move(text);
}


//**************************************************************************
//  THE RIGHT PANEL
//**************************************************************************

void menu_select_launch::next_image_view()
{
	// The last index of the artwork kinds is 16, so the view stops there and doesn't wrap. Setting
	// m_switch_image makes draw_art_panel load again although the entry is the same, and clearing
	// m_default_image keeps it from putting its own default kind back on the next frame.
	if (m_image_view < 16)
	{
		++m_image_view;
		m_switch_image = true;
		m_default_image = false;
	}
}

void menu_select_launch::previous_image_view()
{
	if (m_image_view > 0)
	{
		--m_image_view;
		m_switch_image = true;
		m_default_image = false;
	}
}

// A "start empty" entry stands for the system alone, so it opens the system's texts. With neither
// a real software item nor a system, no menu is opened.
void menu_select_launch::show_dats_view()
{
	ui_software_info const *software = nullptr;
	ui_system_info const *system = nullptr;
	selected_entry(software, system);
	if (software && !software->startempty)
		stack_push(std::make_unique<menu_dats_view>(ui(), container(), software));
	else if (system)
		stack_push(std::make_unique<menu_dats_view>(ui(), container(), system));
}

// Draws the arrows on both sides of a centred title and sets m_hover when the pointer is on one.
// An arrow is left out at its end of the range, so a press there can't step beyond first or last.
void menu_select_launch::draw_selector_arrows(float x1, float y, float x2, int current, int first, int last, float title_width)
{
	if (first == last)
		return;
	float const aspect = machine().render().container_aspect(&container());
	float const lh = ui().line_height();
	float const lw = lh * aspect;
	float const cx = (x1 + x2) * 0.5f;
	// Each arrow is 0.4 line widths wide and its outer edge lies half a line width outside the
	// title, which leaves a gap of 0.1. With a centre of 0.8, a title of 0.10 and lw of 0.02, the
	// left arrow runs from 0.74 to 0.748 and the title begins at 0.75.
	float const lx0 = cx - title_width * 0.5f - 0.5f * lw;
	float const lx1 = lx0 + 0.4f * lw;
	float const rx1 = cx + title_width * 0.5f + 0.5f * lw;
	float const rx0 = rx1 - 0.4f * lw;
	float const ay0 = y + 0.1f * lh;
	float const ay1 = y + 0.9f * lh;
	auto const over = [&] (float ax0, float ax1) { return pointer_valid() && (pointer_x() >= ax0) && (pointer_x() < ax1) && (pointer_y() >= ay0) && (pointer_y() < ay1); };
	ui_colors const &colors = ui().colors();
	bool const right = current != last;
	bool const left = current != first;
	if (right)
	{
		u32 colour = colors.text_color();
		if (over(rx0, rx1))
		{
			highlight_box(rx0 + 0.01f, ay0, rx1 - 0.01f, ay1, colors.mouseover_bg_color());
			colour = colors.mouseover_color();
			m_hover = HOVER_SELECTOR_RIGHT;
		}
		draw_arrow(rx0, ay0, rx1, ay1, colour, ORIENT_RIGHT);
	}
	if (left)
	{
		u32 colour = colors.text_color();
		if ((m_hover != HOVER_SELECTOR_RIGHT) && over(lx0, lx1))
		{
			highlight_box(lx0 + 0.01f, ay0, lx1 - 0.01f, ay1, colors.mouseover_bg_color());
			colour = colors.mouseover_color();
			m_hover = HOVER_SELECTOR_LEFT;
		}
		draw_arrow(lx0, ay0, lx1, ay1, colour, ORIENT_LEFT);
	}
}

// Draws one title but measures all of them and returns the widest, scaled. draw_selector_arrows
// places the arrows by that width, so they stay put under the pointer while the user steps through
// titles of different lengths.
float menu_select_launch::draw_panel_header(std::vector<std::string> const &titles, std::string const &title, float x1, float y1, float x2, bool truncate)
{
	vorn_ui_manager &ui = this->ui();
	ui_colors const &colors = ui.colors();
	float const aspect = machine().render().container_aspect(&container());
	float const lw = ui.line_height() * aspect;
	float const arrows = 2.0f * 0.4f * 1.3f * lw;
	float widest = 0.0f;
	for (std::string const &t : titles)
		widest = std::max(widest, ui.string_width(t) + 0.01f);
	float const panel = x2 - x1;
	float size = 1.0f;
	// One scale is used for all titles, so the text size doesn't jump between them. With a panel
	// of 0.2, arrows of 0.02 and a widest title of 0.28, the size is 0.18 / 0.30 = 0.6. The title
	// area is then 0.168 wide, which together with the arrows fits into the panel.
	if (widest + arrows > panel)
		size = (panel - arrows) / (widest + arrows);
	float const width = widest * size;
	float const tx = (x1 + x2 - width) * 0.5f;
	float const ty = y1 + ui.box_tb_border();
	u32 fg = colors.text_color();
	if (m_focus == FOCUS_PANEL)
	{
		highlight_box(tx, ty, tx + width, ty + ui.line_height(), 0xffffffff);
		fg = SELECTED_TEXT;
	}
	ui.draw_text_block(container(), title, tx, ty, width, ui_text_flow::justify::center, truncate ? ui_text_flow::wrap::truncate : ui_text_flow::wrap::never,
			vorn_ui_manager::draw_mode::normal, fg, colors.text_bg_color(), nullptr, nullptr, size);
	return width;
}

std::string menu_select_launch::art_search_path(u8 kind) const
{
	art_kind const &art = ART_KINDS[kind];
	std::string value;
	std::string defaults;
	if (art.emulator_option)
	{
		// A freshly constructed options object holds the defaults, which gives the standard folder
		// name even when the user has set another one. The UI options below are handled the same
		// way.
		value = text_or_empty(machine().options().value_text(art.option));
		emu_options const fresh;
		defaults = text_or_empty(fresh.value_text(art.option));
	}
	else
	{
		value = text_or_empty(const_cast<menu_select_launch *>(this)->ui().options().value_text(art.option));
		ui_options const fresh;
		defaults = text_or_empty(fresh.value_text(art.option));
	}
	// The configured folders come first, followed by each of them joined with each default folder.
	// With "art;pics" configured and a default of "snap", the path is
	// "art;pics;art/snap;pics/snap", so pictures are also found when the user names just the
	// parent folder.
	std::string path = value;
	for (std::string const &c : folders_of(value))
		for (std::string const &e : folders_of(defaults))
			path += ";" + c + "/" + e;
	return path;
}

namespace {

// open returns an error value, so a negated result means the file was opened. A later format is
// tried when no valid picture has come out so far, which covers a file that exists but can't be
// decoded as well as a missing one.
void load_art_file(bitmap_argb32 &bitmap, emu_file &file, std::string const &name)
{
	if (!file.open(name + ".png"))
	{
		load_png_into_argb(bitmap, static_cast<util::core_file &>(file));
		file.close();
	}
	if (!bitmap.valid() && !file.open(name + ".jpg"))
	{
		load_jpeg_into_argb(bitmap, static_cast<util::core_file &>(file));
		file.close();
	}
	if (!bitmap.valid() && !file.open(name + ".bmp"))
	{
		load_dib_into_argb(bitmap, static_cast<util::core_file &>(file));
		file.close();
	}
}

} // anonymous namespace

// Looks for the numbered picture in the system's folder, then for a picture with the system's
// name, and then for the same two of its parent. The first valid picture ends the search; if none
// is found the bitmap stays invalid, and fit_art_image puts the no-image picture in its place.
void menu_select_launch::load_system_art(bitmap_argb32 &bitmap, emu_file &file, game_driver const &system)
{
	load_art_file(bitmap, file, std::string(system.name) + "/0000");
	if (!bitmap.valid())
		load_art_file(bitmap, file, system.name);
	if (!bitmap.valid() && std::strcmp(system.parent, "0"))
	{
		int const parent = system_list::find_index(system.parent);
		// A BIOS parent is skipped, since its pictures would not show this system. Unlike
		// real_parent, a parent that isn't in the system list is still tried by its name.
		if ((parent < 0) || !(system_list::driver(parent).flags & MACHINE_IS_BIOS_ROOT))
		{
			load_art_file(bitmap, file, std::string(system.parent) + "/0000");
			if (!bitmap.valid())
				load_art_file(bitmap, file, system.parent);
		}
	}
}

// Scales a picture for the panel and centres it on a transparent bitmap of the panel's size, so
// that draw_art_panel can stretch one quad over the whole picture area without distorting the
// picture. The source is moved from and must not be used afterwards.
void menu_select_launch::fit_art_image(bitmap_argb32 &source, float x1, float y1, float x2, float y2)
{
	bitmap_argb32 picture;
	m_noimage_in_use = false;
	if (!source.valid())
	{
		picture.allocate(256, 256);
		copy_into(picture, m_cache.no_image(), 0, 0, 0, 0, picture.cliprect());
		m_noimage_in_use = true;
	}
	else
	{
		picture = std::move(source);
	}

	render_target *const target = machine().render().ui_target();
	float tw_px = target ? float(target->width()) : 640.0f;
	float th_px = target ? float(target->height()) : 480.0f;
	// The panel's coordinates follow the rotated screen, so the pixel sizes are swapped when the
	// target exchanges its axes.
	if (target && (target->orientation() & ORIENT_SWAP_XY))
		std::swap(tw_px, th_px);
	float const tb = ui().box_tb_border();
	float const lh = ui().line_height();
	// The panel's share of the target is turned into pixels, less the margins and the header and
	// footer lines. The minimum of 1 keeps the bitmap valid and the ratios above zero in a very
	// small panel.
	int const pw = std::max(1, int(tw_px * (x2 - x1 - 0.02f)));
	int const ph = std::max(1, int(th_px * (y2 - y1 - 0.02f - 3.0f * tb - 2.0f * lh)));

	int const w = picture.width();
	int const h = picture.height();
	float const rw = float(pw) / float(w);
	float const rh = float(ph) / float(h);
	int dw = w;
	int dh = h;
	if (ui().options().value_integer("forced4x3") && ((float(h) / float(w)) < 0.75f) && (m_image_view == 0))
	{
		// Applies to snapshots flatter than 4:3 and also enlarges them, whatever enlarge_snaps
		// says. A 320 by 200 picture is treated as 320 by 240; in an area of 600 by 600 the ratio
		// is min(1.875, 2.5), which gives 600 by 450.
		int const h43 = int(float(w) * 0.75f);
		float const r = std::min(rw, float(ph) / float(h43));
		dw = int(float(w) * r);
		dh = int(float(h43) * r);
	}
	else if ((rw < 1.0f) || (rh < 1.0f) || (ui().options().value_integer("enlarge_snaps") && !m_noimage_in_use))
	{
		// Pictures too large for the area are shrunk in any case, while enlarging needs the option
		// and isn't done to the no-image picture. An 800 by 600 picture in 400 by 400 gets a ratio
		// of 0.5 and becomes 400 by 300.
		float const r = std::min(rw, rh);
		dw = int(float(w) * r);
		dh = int(float(h) * r);
	}
	// The conversion to int can round a very flat picture down to zero: 1000 by 1 in an area 100
	// wide would get a height of 0.
	dw = std::clamp(dw, 1, pw);
	dh = std::clamp(dh, 1, ph);

	bitmap_argb32 scaled;
	if ((dw != w) || (dh != h))
	{
		scaled.allocate(dw, dh);
		resample_argb_hq(scaled, picture, render_color{ 1.0f, 1.0f, 1.0f, 1.0f });
	}
	else
	{
		scaled = std::move(picture);
	}

	// the fitted picture's height in container units, for the no-image words
	m_noimage_height = float(dh) / th_px;

	bitmap_argb32 snapshot(pw, ph);
	snapshot.fill(0);
	int const ox = int(float(pw) / 2.0f - float(dw) / 2.0f);
	int const oy = int(float(ph) / 2.0f - float(dh) / 2.0f);
	copy_into(snapshot, scaled, 0, 0, ox, oy, snapshot.cliprect());
	m_cache.set_snapshot_image(std::move(snapshot));
}

void menu_select_launch::draw_art_panel(float x1, float y1, float x2, float y2)
{
	ui_software_info const *software = nullptr;
	ui_system_info const *system = nullptr;
	selected_entry(software, system);
	// A "start empty" entry is treated as its system when the system is known. It counts as
	// software just when there is no system to show, so beyond the next check one of the two
	// pointers is certain to be set.
	bool const software_mode = (software && !software->startempty) || (!system && software);
	if (!software_mode && !system)
		return;
	if (software_mode)
	{
		m_cache.forget_system();
		// Until the user steps to a kind by hand, the kind follows the entry: snapshots for
		// software and arcade systems, the cabinet for other systems and for "start empty".
		if (m_default_image)
			m_image_view = software->startempty ? 1 : 0;
	}
	else
	{
		m_cache.forget_software();
		if (m_default_image)
			m_image_view = ((system->driver->flags & MACHINE_TYPE_MASK) == MACHINE_TYPE_ARCADE) ? 0 : 1;
	}
	std::vector<std::string> titles;
	for (art_kind const &art : ART_KINDS)
		titles.push_back(lang_translate(art.title));
	float const tw = draw_panel_header(titles, titles[m_image_view], x1, y1, x2, true);
	draw_selector_arrows(x1, y1 + ui().box_tb_border(), x2, m_image_view, 0, 16, tw);

	game_driver const *const driver = software_mode ? nullptr : system->driver;
	ui_software_info const *const soft = software_mode ? software : nullptr;
	// Files are searched and scaled when the entry or the kind has changed or there is no picture
	// yet; on other frames the cached texture is drawn again.
	if (!m_cache.snapshot_is(driver, soft) || !m_cache.snapshot_bitmap().valid() || m_switch_image)
	{
		emu_file file(art_search_path(m_image_view), OPEN_FLAG_FOR_READ);
		bitmap_argb32 picture;
		if (soft && soft->startempty && soft->driver)
		{
			load_system_art(picture, file, *soft->driver);
		}
		else if (soft)
		{
			std::string name = soft->listname;
			if (!ends_in_separator(name))
				name += "/";
			load_art_file(picture, file, name + soft->shortname);
			// The second place to look joins the driver's name and the part name without a
			// separator: driver "abc", part "cart" and item "xyz" give "abccart/xyz".
			if (!picture.valid() && soft->driver)
				load_art_file(picture, file, std::string(soft->driver->name) + soft->part + "/" + soft->shortname);
		}
		else
		{
			load_system_art(picture, file, *driver);
		}
		// The entry is recorded even when no picture was found. fit_art_image then stores the
		// no-image picture, which is valid, so the folders aren't searched again on each frame.
		m_cache.set_snapshot_for(driver, soft);
		m_switch_image = false;
		fit_art_image(picture, x1, y1, x2, y2);
	}

	float const tb = ui().box_tb_border();
	float const lh = ui().line_height();
	float const px0 = x1 + 0.01f;
	float const py0 = y1 + 2.0f * tb + lh;
	float const px1 = x2 - 0.01f;
	float const py1 = y2 - tb - lh;
	if (m_cache.snapshot_bitmap().valid())
		container().draw_quad(px0, py0, px1, py1, rgb_t(0xffffffff), m_cache.snapshot_texture(), FLAGS_ALPHA);
	if (m_noimage_in_use)
	{
		// the no-image picture's words, above and below its camera (which
		// fills the middle third of the picture), one line high at most
		float const cy = (py0 + py1) * 0.5f;
		// The words shrink along with the picture. With a fitted height of 0.2 and a line height
		// of 0.04 the size is 0.2 * 0.14 / 0.04 = 0.7, and the words are centred 0.06 above and
		// below the middle.
		float const size = std::min(1.0f, m_noimage_height * 0.14f / lh);
		float const gap = m_noimage_height * 0.3f;
		ui().draw_text_block(container(), lang_translate("No image"), px0, cy - gap - size * lh * 0.5f, px1 - px0, ui_text_flow::justify::center, ui_text_flow::wrap::truncate,
				vorn_ui_manager::draw_mode::normal, 0xffffffff, 0, nullptr, nullptr, size);
		ui().draw_text_block(container(), lang_translate("Available"), px0, cy + gap - size * lh * 0.5f, px1 - px0, ui_text_flow::justify::center, ui_text_flow::wrap::truncate,
				vorn_ui_manager::draw_mode::normal, 0xffffffff, 0, nullptr, nullptr, size);
	}
}

void menu_select_launch::draw_info_scroll_arrow(float x1, float x2, float y, float pitch, bool up)
{
	float const aspect = machine().render().container_aspect(&container());
	float const lw = ui().line_height() * aspect;
	ui_colors const &colors = ui().colors();
	u32 colour = colors.text_color();
	// The whole row reacts to the pointer, not just the arrow in its middle. This overwrites the
	// HOVER_INFO_TEXT that draw_info_panel has set before.
	if (pointer_valid() && (pointer_x() >= x1) && (pointer_x() < x2) && (pointer_y() >= y) && (pointer_y() < y + pitch))
	{
		highlight_box(x1, y, x2, y + pitch, colors.mouseover_bg_color());
		colour = colors.mouseover_color();
		m_hover = up ? HOVER_INFO_UP : HOVER_INFO_DOWN;
	}
	float const size = ui().options().value_float("infos_text_size");
	float const width = size * lw;
	float const cx = (x1 + x2) * 0.5f;
	draw_arrow(cx - width * 0.5f, y + 0.25f * pitch, cx + width * 0.5f, y + 0.75f * pitch, colour, up ? ORIENT_UP : ORIENT_DOWN);
}

// Fetches the text when the entry or the view has changed, lays it out when the text or the width
// has changed, and draws the visible lines on each frame. It also keeps m_info_top in range and
// sets m_right_visible_lines and the view counts, so these are current after a frame has been
// drawn.
void menu_select_launch::draw_info_panel(float x1, float y1, float x2, float y2)
{
	ui_software_info const *software = nullptr;
	ui_system_info const *system = nullptr;
	selected_entry(software, system);
	selection_panel_state &panels = selection_panel_state::get();
	bool const system_mode = !software || software->startempty;
	game_driver const *driver = nullptr;
	if (system_mode)
	{
		driver = system ? system->driver : (software ? software->driver : nullptr);
		if (!driver)
			return;
		// The same driver with another view number means that the user stepped to another source;
		// another driver starts again at view 0 with a new list of titles.
		if ((driver != m_info_driver) || (int(panels.system_info_view) != m_info_view))
		{
			m_info_text.clear();
			m_info_layout.reset();
			if (driver == m_info_driver)
			{
				m_info_view = panels.system_info_view;
			}
			else
			{
				m_info_view = 0;
				panels.system_info_view = 0;
				m_info_titles.clear();
				data_plugin_list("data_list", driver->name, m_info_titles);
				// The extra one is the built-in "General Info" at view 0; view n shows the data
				// plugin's entry n - 1. The count is limited to 255 because it is kept in a u8.
				panels.system_info_view_count = u8(std::min<std::size_t>(m_info_titles.size() + 1, 255));
			}
			m_info_driver = driver;
			// Clearing the other kind's pointer makes a return to it count as a new entry.
			// Otherwise the text shown in between could be taken for its own, as both kinds share
			// the text, the titles and the view number.
			m_info_software = nullptr;
			if (m_info_view == 0)
				general_info(system, *driver, m_info_text);
			else
				data_plugin_text("data", m_info_view - 1, m_info_text);
		}
	}
	else
	{
		// Follows the same steps as the system branch, with the software's own view number and
		// count. The plugin is asked with the short name and the list name joined by a comma, and
		// view 0 shows the text stored in the item.
		if ((software != m_info_software) || (int(panels.software_info_view) != m_info_view))
		{
			m_info_text.clear();
			m_info_layout.reset();
			if (software == m_info_software)
			{
				m_info_view = panels.software_info_view;
			}
			else
			{
				m_info_view = 0;
				panels.software_info_view = 0;
				m_info_titles.clear();
				data_plugin_list("data_list", software->shortname + "," + software->listname, m_info_titles);
				panels.software_info_view_count = u8(std::min<std::size_t>(m_info_titles.size() + 1, 255));
			}
			m_info_software = software;
			m_info_driver = nullptr;
			if (m_info_view == 0)
				m_info_text = software->infotext;
			else
				data_plugin_text("data", m_info_view - 1, m_info_text);
		}
	}

	vorn_ui_manager &ui = this->ui();
	float const aspect = machine().render().container_aspect(&container());
	float const tb = ui.box_tb_border();
	float const lh = ui.line_height();
	float const lw = lh * aspect;
	float const aw = 0.4f * 1.3f * lw;

	std::vector<std::string> titles;
	titles.push_back(system_mode ? lang_translate("General Info") : lang_translate("Software List Info"));
	for (std::string const &t : m_info_titles)
		titles.push_back(t);
	// Keeps the index into the titles valid even if the view number exceeds the list; there is at
	// least the built-in title.
	int const view = std::clamp(m_info_view, 0, int(titles.size()) - 1);
	float const tw = draw_panel_header(titles, titles[std::size_t(view)], x1, y1, x2, false);
	draw_selector_arrows(x1, y1 + tb, x2, view, 0, int(titles.size()) - 1, tw);

	float const text_x0 = x1 + aw;
	float const text_x1 = x2 - aw;
	float const text_top = y1 + tb + lh;
	float const size = ui.options().value_float("infos_text_size");
	// Word wrapping a long text is too much work for each frame, so the layout is kept. The
	// branches above reset it when they change the text, and a new panel width breaks the lines
	// elsewhere.
	if (!m_info_layout || (m_info_layout_width != text_x1 - text_x0))
	{
		m_info_layout.emplace(ui.make_text_flow(container(), text_x1 - text_x0, ui_text_flow::justify::left, ui_text_flow::wrap::word, size));
		append_dat_text(*m_info_layout, m_info_text, ui.colors().text_color(), size);
		m_info_layout_width = text_x1 - text_x0;
		m_info_lines = int(m_info_layout->lines());
	}

	float const pitch = size * lh;
	int visible = std::min(m_info_lines, std::max(0, int(std::floor((y2 - text_top) / pitch))));
	m_right_visible_lines = visible;
	if (m_info_top < 0)
		m_info_top = 0;
	// Stops the scrolling at the last full page. With 50 lines, 20 visible and a top of 45, the
	// top becomes 30; a text shorter than the panel gets 0.
	if (m_info_top + visible >= m_info_lines)
		m_info_top = std::max(0, m_info_lines - visible);

	// Has to come before the scroll arrows are drawn, because they replace this code when the
	// pointer is on their row.
	if (pointer_valid() && (pointer_x() >= text_x0) && (pointer_x() < text_x1) && (pointer_y() >= text_top) && (pointer_y() < y2))
		m_hover = HOVER_INFO_TEXT;

	bool const up = m_info_top > 0;
	bool const down = m_info_top + visible < m_info_lines;
	float y = text_top;
	if (up)
	{
		draw_info_scroll_arrow(x1, x2, y, pitch, true);
		y += pitch;
	}
	int const rows = visible - (up ? 1 : 0) - (down ? 1 : 0);
	int const first = m_info_top + (up ? 1 : 0);
	if (rows > 0)
		m_info_layout->draw_lines(container(), std::size_t(first), std::size_t(rows), text_x0, y);
	if (down)
		draw_info_scroll_arrow(x1, x2, text_top + float(visible - 1) * pitch, pitch, false);
}


//**************************************************************************
//  ICONS
//**************************************************************************

void menu_select_launch::check_for_icons(char const *listname)
{
	// Once icons have been found for one list the flag stays set, so later calls for other lists
	// return without looking.
	if (m_has_icons)
		return;
	if (::check_for_icons(text_or_empty(ui().options().value_text("icons_directory")), listname))
		m_has_icons = true;
}

std::string menu_select_launch::make_icon_paths(char const *listname) const
{
	// The leading :: selects the free function, which this member would otherwise hide.
	return ::make_icon_paths(text_or_empty(const_cast<menu_select_launch *>(this)->ui().options().value_text("icons_directory")), listname);
}

// An entry without a texture is allowed, and clearing the pointer makes a second call harmless.
// The bitmap is left as it is.
void menu_select_launch::release_icon(icon_entry &icon)
{
	if (icon.texture)
		machine().render().release_texture(icon.texture);
	icon.texture = nullptr;
}

// Fits an icon into a cell one text line high and returns false for an invalid source, after
// emptying the entry's bitmap. The texture is assigned just if the entry already has one, so it
// has to be allocated beforehand, as load_entry_icon does.
bool menu_select_launch::scale_icon(bitmap_argb32 &&source, icon_entry &dest)
{
	if (!source.valid())
	{
		dest.bitmap.reset();
		return false;
	}
	render_target *const target = machine().render().ui_target();
	float tw_px = target ? float(target->width()) : 640.0f;
	float th_px = target ? float(target->height()) : 480.0f;
	if (target && (target->orientation() & ORIENT_SWAP_XY))
		std::swap(tw_px, th_px);
	float const aspect = machine().render().container_aspect(&container());
	float const lh = ui().line_height();
	int const bh = std::max(1, int(th_px * lh));
	int const bw = std::max(1, int(tw_px * lh * aspect));
	// The limit of 1 means that small icons aren't enlarged. A 32 by 32 icon in a cell of 20 by 20
	// gets 0.625 and fills the cell, while a 16 by 16 one keeps its size in the top left corner.
	float const r = std::min({ float(bh) / float(source.height()), float(bw) / float(source.width()), 1.0f });
	bitmap_argb32 scaled;
	if (r < 1.0f)
	{
		// Rounding up keeps at least one pixel in each direction; a pixel that reaches beyond the
		// cell is clipped by copy_into.
		scaled.allocate(int(std::ceil(float(source.width()) * r)), int(std::ceil(float(source.height()) * r)));
		resample_argb_hq(scaled, source, render_color{ 1.0f, 1.0f, 1.0f, 1.0f });
	}
	else
	{
		scaled = std::move(source);
	}
	dest.bitmap.allocate(bw, bh);
	dest.bitmap.fill(0);
	copy_into(dest.bitmap, scaled, 0, 0, 0, 0, dest.bitmap.cliprect());
	if (dest.texture)
		dest.texture->assign_bitmap(dest.bitmap, dest.bitmap.cliprect(), TEXFORMAT_ARGB32);
	return true;
}

// The old texture is released first, so an entry can be reused for another item. When neither file
// gives a picture, the entry keeps its new texture but its bitmap is empty.
void menu_select_launch::load_entry_icon(icon_entry &icon, std::string const &path, std::string const &name, std::string const *fallback)
{
	release_icon(icon);
	icon.texture = machine().render().texture_alloc();
	bitmap_argb32 picture;
	emu_file file(path, OPEN_FLAG_FOR_READ);
	if (!file.open(name + ".ico"))
	{
		load_ico_file(static_cast<util::core_file &>(file), picture);
		file.close();
	}
	// The fallback is also tried when the first file was opened but held no usable icon.
	if (!picture.valid() && fallback && !file.open(*fallback + ".ico"))
	{
		load_ico_file(static_cast<util::core_file &>(file), picture);
		file.close();
	}
	scale_icon(std::move(picture), icon);
}

void menu_select_launch::draw_entry_icon(int line, void *ref, float x, float y)
{
	render_texture *const texture = icon_for_entry(line, ref);
	if (!texture)
		return;
	float const aspect = machine().render().container_aspect(&container());
	float const lh = ui().line_height();
	// The width is the line height corrected by the aspect, the same cell that scale_icon sizes
	// its bitmap for, so the icon is drawn close to pixel for pixel.
	container().draw_quad(x, y, x + lh * aspect, y + lh, rgb_t(0xffffffff), texture, FLAGS_ALPHA);
}

} // namespace ui
