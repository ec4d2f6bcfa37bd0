// Layout loading of a render target: artwork files, the built-in layouts
// of the system and its devices, and the generated standard views.

#include "render/render.h"

#include "render/rendlay.h"

#include "device/devenum.h"
#include "emucore.h"
#include "media/fileio.h"
#include "runtime/drivenum.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "screen.h"

#include "corefile.h"
#include "language.h"
#include "osdprint.h"
#include "xmlfile.h"
#include "zlibfilter.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <tuple>

namespace {

// the path of a layout file stays below its search path folders
bool relative_inside(std::string_view name)
{
	// Refuses an empty name, a leading slash of either kind and a drive letter such as "c:".
	if (name.empty() || name.front() == '/' || name.front() == '\\' || ((name.size() > 1) && (name[1] == ':')))
		return false;
	// Checks the parts between slashes one by one and refuses only a part that is exactly "..", so
	// "a/../b" fails while "a..b/c" passes. A trailing slash yields one last empty part, after
	// which start lies past the size and the loop ends.
	std::size_t start = 0;
	while (start <= name.size())
	{
		std::size_t end = name.find_first_of("/\\", start);
		if (end == std::string_view::npos)
			end = name.size();
		if (name.substr(start, end - start) == "..")
			return false;
		start = end + 1;
	}
	return true;
}

// what the render system shows for a system without screens
char const s_no_screens_layout[] =
		"<?xml version=\"1.0\"?>\n"
		"<vornlayout version=\"2\">\n"
		"\t<element name=\"warning\">\n"
		"\t\t<text string=\"No screens attached to the system\"><color red=\"1.0\" green=\"0.5\" blue=\"0.5\" /></text>\n"
		"\t</element>\n"
		"\t<view name=\"No screens attached\">\n"
		"\t\t<bounds left=\"0\" top=\"0\" right=\"280\" bottom=\"150\" />\n"
		"\t\t<element id=\"warning_txt\" ref=\"warning\"><bounds left=\"50\" right=\"230\" top=\"50\" bottom=\"65\" /></element>\n"
		"\t</view>\n"
		"</vornlayout>\n";

// The tree has to be given back through free_document(); the default deleter would call delete on
// the root node.
struct xml_document_deleter
{
	void operator()(xml_tree_node *document) const { if (document) document->free_document(); }
};
using xml_document_ptr = std::unique_ptr<xml_tree_node, xml_document_deleter>;

} // anonymous namespace


bool render_target::load_layout_file(device_t &device, xml_tree_node const &rootnode, char const *searchpath, char const *dirname)
{
	// A malformed layout makes the layout_file constructor throw. That is turned into a warning
	// and false, so one bad file does not end the loading; exceptions of other types pass through.
	try
	{
		m_filelist.emplace_back(device, rootnode, searchpath, dirname);
	}
	catch (emu_fatalerror const &err)
	{
		osd_print_warning("%s\n", err.what());
		return false;
	}
	return true;
}

bool render_target::load_layout_file(char const *dirname, char const *filename)
{
	return load_named_layout(dirname, filename);
}

bool render_target::load_named_layout(char const *dirname, char const *filename)
{
	running_machine &machine = m_manager.machine();
	std::string fname;
	// "abc" and "default" give "abc/default.lay"; a null dirname gives the bare file name. The
	// check below looks at the joined name, so it covers both parts.
	if (dirname)
		fname.append(dirname).append("/");
	fname.append(filename ? filename : "").append(".lay");

	// layout files stay under the artwork path
	if (!relative_inside(fname))
	{
		osd_print_warning("Layout file name '%s' leaves the artwork path, ignoring\n", fname);
		return false;
	}

	emu_file layoutfile(machine.options().art_path(), OPEN_FLAG_FOR_READ);
	layoutfile.set_media_path_count(1);
	bool result = false;
	// Goes on through further matches on the artwork path after a success, so several files of the
	// same name can each add views. The result is true if at least one of them loaded, and a name
	// that is found nowhere ends the loop without a message.
	for (std::error_condition filerr = layoutfile.open(fname); !filerr; filerr = layoutfile.open_next())
	{
		xml_parse_error parseerr;
		xml_parse_options parseopt;
		parseopt.error = &parseerr;
		xml_document_ptr rootnode(xml_tree_node::load_from_file(static_cast<util::core_file &>(layoutfile), &parseopt));
		if (rootnode)
		{
			// pictures named in the file are found beside it
			std::string const &path = layoutfile.fullpath();
			std::size_t const sep = path.find_last_of("/\\:");
			// The folder keeps its separator, so "/art/abc/default.lay" gives "/art/abc/". The
			// search path passed below is null, as this folder already tells where the pictures
			// are.
			m_dirnames.push_back((sep != std::string::npos) ? path.substr(0, sep + 1) : std::string());
			if (load_layout_file(machine.root_device(), *rootnode, nullptr, m_dirnames.back().c_str()))
				result = true;
			else
				osd_print_warning("Improperly formatted XML layout file '%s', ignoring\n", fname);
		}
		else if (parseerr.message)
		{
			osd_print_warning("Error parsing XML layout file '%s' at line %d column %d: %s, ignoring\n", fname, parseerr.line, parseerr.column, parseerr.message);
		}
		else
		{
			osd_print_warning("Error parsing XML layout file '%s', ignorning\n", fname);
		}
	}
	return result;
}

bool render_target::load_layout_file(char const *dirname, internal_layout const &layout_data, device_t *device)
{
	running_machine &machine = m_manager.machine();

	// One byte more than the data for the terminator. The nothrow form returns null on failure,
	// which leads to the message below instead of an exception.
	std::unique_ptr<char[]> text(new (std::nothrow) char[std::size_t(layout_data.decompressed_size) + 1]);
	// Declared before the inflater, which reads from it by reference; locals are destroyed in
	// reverse order, so the inflater goes first.
	util::core_file::ptr source;
	std::unique_ptr<util::read_stream> inflater;
	if (text && !util::core_file::open_memory(layout_data.data, std::size_t(layout_data.compressed_size), OPEN_FLAG_FOR_READ, source))
		inflater = util::make_zlib_reader_ref(*source, 8192);
	if (!text || !inflater)
	{
		osd_print_error("render_target::load_layout_file: not enough memory to decompress layout\n");
		return false;
	}

	std::size_t total = 0;
	// A read may deliver less than was asked for, so the loop goes on from total until the full
	// size is there. The bytes of a failing read are counted before its error is looked at.
	while (total < layout_data.decompressed_size)
	{
		std::size_t actual = 0;
		std::error_condition const err = inflater->read(&text[total], std::size_t(layout_data.decompressed_size) - total, actual);
		total += actual;
		if (err)
		{
			osd_print_error("render_target::load_layout_file: error decompressing layout (%s:%d %s)\n", err.category().name(), err.value(), err.message());
			return false;
		}
		// No bytes and no error mean that the data ended early. The text so far is still handed to
		// the parser, which decides whether it is usable.
		if (!actual)
		{
			osd_print_warning("render_target::load_layout_file: expected %u bytes of decompressed data but only got %u\n", unsigned(layout_data.decompressed_size), unsigned(total));
			break;
		}
	}
	// Ends the text after the bytes that really arrived; with a full read this is the extra byte
	// allocated above.
	text[total] = '\0';

	xml_document_ptr rootnode(xml_tree_node::load_from_text(text.get(), nullptr));
	if (!rootnode || !load_layout_file(device ? *device : machine.root_device(), *rootnode, machine.options().art_path(), dirname))
	{
		osd_print_warning("render_target::load_layout_file: Improperly formatted XML string, ignoring\n");
		return false;
	}
	return true;
}

// Collects the layouts in a fixed order: artwork files, built-in layouts of the system and its
// devices, the fallback artwork, and last the generated views. The screens are looked at after the
// files, because the generated part depends on which views were loaded.
void render_target::load_all_layouts(bool have_artwork)
{
	running_machine &machine = m_manager.machine();
	emu_options &options = machine.options();
	game_driver const &system = machine.system();
	std::string const &basename = machine.basename();

	m_external_artwork = false;
	// Override artwork that loads replaces the system's own files, the parents, the built-in
	// layouts and the fallback. If neither name loads, the normal search runs as if the option
	// were not set.
	char const *const override_art = options.override_artwork();
	if (override_art && *override_art)
		if (load_named_layout(override_art, override_art) || load_named_layout(override_art, "default"))
			m_external_artwork = true;

	if (!m_external_artwork)
	{
		// "default" is tried only if no file with the system's name loads from the same folder.
		if (load_named_layout(basename.c_str(), system.name) || load_named_layout(basename.c_str(), "default"))
			m_external_artwork = true;

		// the parents, as far as the chain goes without coming back
		std::vector<game_driver const *> seen{ &system };
		int parent = system_list::find_index(system.parent);
		while (parent >= 0)
		{
			game_driver const &driver = system_list::driver(std::size_t(parent));
			if (std::find(seen.begin(), seen.end(), &driver) != seen.end())
				break;
			seen.push_back(&driver);
			// Once artwork has been found the chain is still followed, but only BIOS roots are
			// searched from then on, so their files are added to those of the system.
			if (!m_external_artwork || (driver.flags & MACHINE_IS_BIOS_ROOT))
				if (load_named_layout(driver.name, driver.name) || load_named_layout(driver.name, "default"))
					m_external_artwork = true;
			parent = system_list::find_index(driver.parent);
		}

		if (system.default_layout)
			load_layout_file(nullptr, *system.default_layout);

		// Layouts of devices are loaded for the device at that tag, and a tag without a device in
		// the running machine is passed over.
		for (auto const &[tag, layout] : machine.config().device_layouts())
			if (layout)
				if (device_t *const device = machine.root_device().subdevice(tag))
					load_layout_file(nullptr, *layout, device);

		// The last resort, used when neither the caller nor the search above has artwork. Loading
		// it does not set m_external_artwork.
		char const *const fallback_art = options.fallback_artwork();
		if (!have_artwork && !m_external_artwork && fallback_art && *fallback_art)
			if (!load_named_layout(fallback_art, fallback_art))
				load_named_layout(fallback_art, "default");
	}

	// the screens of the system, for the generated views
	std::vector<generated_screen> screens;
	device_type_enumerator<screen_device>::for_each(machine.root_device(), [&screens] (screen_device &screen)
	{
		generated_screen info;
		info.rotated = (screen.orientation() & ORIENT_SWAP_XY) != 0;
		std::tie(info.physical_x, info.physical_y) = screen.display_aspect();
		pixel_rect const &visarea = screen.visible_area();
		// At least 1, so that an empty visible area does not put a zero into the ratio. 640 by 480
		// is then reduced to 4:3.
		info.native_x = u32(std::max<s64>(visarea.width(), 1));
		info.native_y = u32(std::max<s64>(visarea.height(), 1));
		reduce_ratio(info.native_x, info.native_y);
		// Both ratios are turned with the screen, so 4:3 becomes 3:4 and the views are built as
		// the player sees them.
		if (info.rotated)
		{
			std::swap(info.physical_x, info.physical_y);
			std::swap(info.native_x, info.native_y);
		}
		// The physical sizes are divided by one another later, so neither may be 0.
		info.physical_x = std::max<u32>(info.physical_x, 1);
		info.physical_y = std::max<u32>(info.physical_y, 1);
		info.screen = &screen;
		screens.push_back(info);
	});

	if (screens.empty())
	{
		// A system without screens gets the notice only if no loaded view is offered, and it
		// returns below without generated views.
		bool offered = false;
		for (layout_file &file : m_filelist)
			for (layout_view &view : file.views())
				if (view_offered(view))
					offered = true;
		if (!offered)
		{
			xml_document_ptr rootnode(xml_tree_node::load_from_text(s_no_screens_layout, nullptr));
			if (rootnode)
				load_layout_file(machine.root_device(), *rootnode, options.art_path(), nullptr);
			// An empty file list here means that the notice failed to load as well, which would
			// leave the target without any view.
			if (m_filelist.empty())
				throw emu_fatalerror("Couldn't parse default layout??");
		}
		return;
	}

	// two screens get tiled views unless a loaded view shows both
	bool tiled = screens.size() >= 3;
	if (screens.size() == 2)
	{
		tiled = true;
		for (layout_file &file : m_filelist)
			for (layout_view &view : file.views())
				if (view_offered(view) && view.has_screen(*screens[0].screen) && view.has_screen(*screens[1].screen))
					tiled = false;
	}

	// Takes ownership of the tree. Unlike a bad artwork file, a failure of this layout is fatal.
	xml_document_ptr document(build_generated_layout(screens, tiled));
	if (!load_layout_file(machine.root_device(), *document, options.art_path(), nullptr))
		throw emu_fatalerror("Couldn't parse generated layout??");
}

// Builds the standard views as an XML tree, so they go through the same loader as files. The
// caller owns the result; until release() the local pointer frees the tree if one of the checks
// throws.
xml_tree_node *render_target::build_generated_layout(std::vector<generated_screen> const &screens, bool tiled)
{
	xml_document_ptr document(xml_tree_node::create_document());
	if (!document)
		throw emu_fatalerror("Couldn't create XML document??");
	xml_tree_node *const layoutnode = document->append_child("vornlayout");
	if (!layoutnode)
		throw emu_fatalerror("Couldn't create XML node??");
	layoutnode->store_attribute_integer("version", 2);

	auto add_view = [layoutnode] (std::string const &name) -> xml_tree_node &
	{
		xml_tree_node *const viewnode = layoutnode->append_child("view");
		if (!viewnode)
			throw emu_fatalerror("Couldn't create XML node??");
		viewnode->store_attribute("name", name);
		return *viewnode;
	};
	auto add_screen = [] (xml_tree_node &viewnode, unsigned index, float x, float y, float width, float height, bool integers) -> xml_tree_node &
	{
		xml_tree_node *const screennode = viewnode.append_child("screen");
		// A missing screen node makes boundsnode null too, so one check covers both.
		xml_tree_node *const boundsnode = screennode ? screennode->append_child("bounds") : nullptr;
		if (!boundsnode)
			throw emu_fatalerror("Couldn't create XML node??");
		screennode->store_attribute_integer("index", index);
		if (integers)
		{
			// The casts drop fractions, so integers may be true only for whole values, such as the
			// reduced ratios.
			boundsnode->store_attribute_integer("x", s64(x));
			boundsnode->store_attribute_integer("y", s64(y));
			boundsnode->store_attribute_integer("width", s64(width));
			boundsnode->store_attribute_integer("height", s64(height));
		}
		else
		{
			boundsnode->store_attribute_float("x", x);
			boundsnode->store_attribute_float("y", y);
			boundsnode->store_attribute_float("width", width);
			boundsnode->store_attribute_float("height", height);
		}
		return *screennode;
	};
	auto rotate_180 = [] (xml_tree_node &screennode)
	{
		xml_tree_node *const orientnode = screennode.append_child("orientation");
		if (!orientnode)
			throw emu_fatalerror("Couldn't create XML node??");
		orientnode->store_attribute_integer("rotate", 180);
	};
	// The text is translated before the numbers are filled in, so a translation can reorder the
	// numbered arguments but must keep them.
	auto view_name = [] (char const *format) { return lang_translate_in_context("view-name", format); };

	unsigned const count = unsigned(screens.size());
	for (unsigned i = 0; i < count; i++)
	{
		generated_screen const &screen = screens[i];
		xml_tree_node &viewnode = add_view(util::string_format(view_name("Screen %1$u Standard (%2$u:%3$u)"), i, screen.physical_x, screen.physical_y));
		add_screen(viewnode, i, 0.0f, 0.0f, float(screen.physical_x), float(screen.physical_y), true);
		// Cross products compare the ratios without division. 8:7 pixels on a 4:3 screen give 8 *
		// 3 = 24 against 7 * 4 = 28, so the second view is added; equal ratios would only repeat
		// the first.
		if (screen.native_x * screen.physical_y != screen.native_y * screen.physical_x)
		{
			xml_tree_node &native = add_view(util::string_format(view_name("Screen %1$u Pixel Aspect (%2$u:%3$u)"), i, screen.native_x, screen.native_y));
			add_screen(native, i, 0.0f, 0.0f, float(screen.native_x), float(screen.native_y), true);
		}
	}

	if (count == 1)
	{
		generated_screen const &screen = screens[0];
		float const px = float(screen.physical_x), py = float(screen.physical_y);
		xml_tree_node &viewnode = add_view(view_name("Cocktail"));
		// A second, upside-down copy for the player opposite lies above the first, with a gap of
		// 1% of the shorter side. At 4:3 it runs from -3.03 to -0.03.
		rotate_180(add_screen(viewnode, 0, 0.0f, -0.01f * std::min(px, py) - py, px, py, false));
		add_screen(viewnode, 0, 0.0f, 0.0f, px, py, true);
	}

	if (!tiled)
		return document.release();

	// each screen's size with its longer side 1
	std::vector<std::pair<float, float>> units;
	for (generated_screen const &screen : screens)
	{
		float const x = float(screen.physical_x), y = float(screen.physical_y);
		if (x == y)
			units.emplace_back(1.0f, 1.0f);
		else if (y < x)
			units.emplace_back(1.0f, y / x);
		else
			units.emplace_back(x / y, 1.0f);
	}

	// Lays the screens out in a grid whose index function maps a cell to a screen number. It needs
	// at least one column, because it divides by columns and reads the largest entry of colwidth.
	auto generate_tiled = [&] (std::string const &name, unsigned columns, bool gapless, auto &&index)
	{
		// Rounds up, so five screens in three columns give two rows; cell() returns -1 for the
		// sixth place, which then stays empty.
		unsigned const rows = (count + columns - 1) / columns;
		std::vector<float> colwidth(columns, 0.0f), rowheight(rows, 0.0f);
		auto cell = [&index, count] (unsigned x, unsigned y) -> int
		{
			int const i = index(x, y);
			return (i >= 0 && unsigned(i) < count) ? i : -1;
		};
		for (unsigned y = 0; y < rows; y++)
			for (unsigned x = 0; x < columns; x++)
				if (int const i = cell(x, y); i >= 0)
				{
					// A column is as wide as its widest screen and a row as high as its highest
					// one.
					colwidth[x] = std::max(colwidth[x], units[i].first);
					rowheight[y] = std::max(rowheight[y], units[i].second);
				}
		float const maxwidth = *std::max_element(colwidth.begin(), colwidth.end());
		float const maxheight = *std::max_element(rowheight.begin(), rowheight.end());
		float const spacing = gapless ? 0.0f : (0.01f * std::min(maxwidth, maxheight));

		xml_tree_node &viewnode = add_view(name);
		float ypos = 0.0f;
		for (unsigned y = 0; y < rows; y++)
		{
			float xpos = 0.0f;
			for (unsigned x = 0; x < columns; x++)
			{
				// Screens smaller than their cell are centred: 0.75 wide in a column of 1 starts
				// 0.125 further right.
				if (int const i = cell(x, y); i >= 0)
					add_screen(viewnode, unsigned(i), xpos + (colwidth[x] - units[i].first) / 2.0f, ypos + (rowheight[y] - units[i].second) / 2.0f, units[i].first, units[i].second, false);
				xpos += colwidth[x] + spacing;
			}
			ypos += rowheight[y] + spacing;
		}
	};

	generate_tiled(view_name("Left-to-Right"), count, false, [] (unsigned x, unsigned y) { return int(x); });
	generate_tiled(view_name("Left-to-Right (Gapless)"), count, true, [] (unsigned x, unsigned y) { return int(x); });
	generate_tiled(view_name("Top-to-Bottom"), 1, false, [] (unsigned x, unsigned y) { return int(y); });
	generate_tiled(view_name("Top-to-Bottom (Gapless)"), 1, true, [] (unsigned x, unsigned y) { return int(y); });

	if (count == 2)
	{
		// Both screens get the width 1 here, so a height is the inverse ratio: 0.75 for 4:3.
		float const h0 = float(screens[0].physical_y) / float(screens[0].physical_x);
		float const h1 = float(screens[1].physical_y) / float(screens[1].physical_x);
		// The shorter side of either screen is its height or 1, whichever is less, and the larger
		// of the two sets the gap. Heights of 0.75 and 1.33 give max(1, 0.75) = 1 and a gap of
		// 0.01.
		float const minor = std::max(std::min(h1, 1.0f), std::min(h0, 1.0f));
		xml_tree_node &viewnode = add_view(view_name("Cocktail"));
		rotate_180(add_screen(viewnode, 1, 0.0f, -0.01f * minor - h1, 1.0f, h1, false));
		add_screen(viewnode, 0, 0.0f, 0.0f, 1.0f, h0, false);
	}

	// grids: the names hold U+00C3 U+2014 between the two numbers
	for (unsigned minor = 2; ((count + minor - 1) / minor) >= minor; minor++)
	{
		// The longer side of the grid, rounded up. Two screens give a longer side of 1 for a minor
		// of 2, so the loop body does not run for them.
		unsigned const major = (count + minor - 1) / minor;
		unsigned const remainder = count % major;
		// Skips grids whose last line would be less than about half full. Five screens as 3 by 2
		// leave 2, which is enough; seven as 3 by 3 leave 1 where (3 + 1) / 2 = 2 are needed.
		if (remainder == 0 || remainder >= ((major + 1) / 2))
		{
			// For five screens with major 3 and minor 2, the first order gives rows 0 1 2 and 3 4.
			// The second is used with minor columns and gives columns 0 1 2 and 3 4.
			auto rows_first = [major] (unsigned x, unsigned y) { return int(x + y * major); };
			auto columns_first = [major] (unsigned x, unsigned y) { return int(y + x * major); };
			generate_tiled(util::string_format(view_name("%1$u\xC3\x83\xE2\x80\x94%2$u Left-to-Right, Top-to-Bottom"), major, minor), major, false, rows_first);
			generate_tiled(util::string_format(view_name("%1$u\xC3\x83\xE2\x80\x94%2$u Left-to-Right, Top-to-Bottom (Gapless)"), major, minor), major, true, rows_first);
			generate_tiled(util::string_format(view_name("%1$u\xC3\x83\xE2\x80\x94%2$u Top-to-Bottom, Left-to-Right"), minor, major), minor, false, columns_first);
			generate_tiled(util::string_format(view_name("%1$u\xC3\x83\xE2\x80\x94%2$u Top-to-Bottom, Left-to-Right (Gapless)"), minor, major), minor, true, columns_first);
		}
	}

	return document.release();
}
