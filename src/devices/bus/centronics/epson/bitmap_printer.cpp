// Bitmap printer.
//
// The page is wiped to white progressively, up to 50 rows ahead of the
// print line, so that a page shows only what was printed on it.  The
// screen shows the page scrolled so that the print line sits 50 rows above
// its bottom edge, with the head drawn over it, and on the right inch marks
// with their numbers.
//
// A page ends when the paper feed passes the bottom margin: the whole page
// goes to the next snapshot file.  A page that holds printing when the
// machine stops is written too, so the last sheet is not lost.

#include "bus/centronics/epson/bitmap_printer.h"

#include "corefile.h"
#include "emucore.h"
#include "display/drawgfx.h"
#include "display/video.h"
#include "input/ioport.h"
#include "media/fileio.h"
#include "osdprint.h"
#include "png.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/save.h"
#include "runtime/validity.h"
#include "screen.h"

#include <algorithm>

DEFINE_DEVICE_TYPE(BITMAP_PRINTER, bitmap_printer_device, "bitmap_printer", "Bitmap Printer Device")

namespace {

constexpr int SCREEN_HEIGHT = 384;
// the print line is shown this many rows above the bottom of the screen
constexpr int PRINT_LINE_FROM_BOTTOM = 50;
// and the page is wiped this far ahead of it
constexpr int CLEAR_AHEAD = 50;

constexpr u32 WHITE = 0xffffff;
constexpr u32 PAGE_TOP_EDGE = 0xeee8aa;
constexpr u32 PAGE_BOTTOM_EDGE = 0xee8844;
constexpr u32 PAGE_GAP = 0xdddddd;
constexpr u32 INCH_MARK = 0x202020;
constexpr u32 QUARTER_MARK = 0xc0c0c0;

// a quarter of each channel, for an LED that is off
constexpr u32 dimmed(u32 color) { return (color >> 2) & 0x3f3f3f; }

// "DRAWMARKS"
constexpr ioport_value MARKS_NUMBERS = 0x02;

constexpr u8 seven_segment[16] = {
	0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f, 0x77, 0x7c, 0x39, 0x5e, 0x79, 0x71 };

// fills the rectangle of inclusive corners, clipped to the bitmap's clip
void fill_box(bitmap_rgb32 &bitmap, int x0, int y0, int x1, int y1, u32 color)
{
	pixel_rect const box(x0, x1, y0, y1);
	bitmap.fill(color, box & bitmap.cliprect());
}

void bitmap_printer_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder b(owner, portlist, errorbuf);
	b.begin_port("DRAWMARKS");
	b.alloc_field(IPT_CONFIG, 2, 3, "Draw Inch Marks");
	b.alloc_setting(0, "Off").alloc_setting(1, "with marks").alloc_setting(2, "with numbers");

	b.begin_port("TOPMARGIN");
	b.alloc_field(IPT_ADJUSTER, 18, 0xffff, "Printer Top Margin").field_set_min_max(0, 500);

	b.begin_port("BOTTOMMARGIN");
	b.alloc_field(IPT_ADJUSTER, 18, 0xffff, "Printer Bottom Margin").field_set_min_max(0, 500);
}

} // anonymous namespace

bitmap_printer_device::bitmap_printer_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, BITMAP_PRINTER, tag, owner, clock)
	, m_screen(*this, "screen")
	, m_pf_stepper(*this, "pf_stepper")
	, m_cr_stepper(*this, "cr_stepper")
	, m_top_margin(*this, "TOPMARGIN")
	, m_bottom_margin(*this, "BOTTOMMARGIN")
	, m_draw_marks(*this, "DRAWMARKS")
{
}

bitmap_printer_device::bitmap_printer_device(machine_config const &mconfig, char const *tag, device_t *owner, int paper_width, int paper_height, int hdpi, int vdpi)
	: bitmap_printer_device(mconfig, tag, owner, 0)
{
	set_paper(paper_width, paper_height, hdpi, vdpi);
}

bitmap_printer_device &bitmap_printer_device::set_paper(int paper_width, int paper_height, int hdpi, int vdpi)
{
	m_paper_width = paper_width;
	m_paper_height = paper_height;
	m_hdpi = hdpi;
	m_vdpi = vdpi;
	// set after the device was added: the screen follows the paper width
	if (screen_device *const screen = subdevice<screen_device>("screen"))
		size_screen(*screen);
	return *this;
}

void bitmap_printer_device::size_screen(screen_device &screen) const
{
	// a page without width still gets a screen of one column: the validity
	// check reports the paper
	int const width = std::max(m_paper_width, 1);
	screen.set_size(width, SCREEN_HEIGHT);
	screen.set_visarea(0, width - 1, 0, SCREEN_HEIGHT - 1);
}

void bitmap_printer_device::add_device_configuration(machine_config &config)
{
	screen_device &screen = m_screen(config, SCREEN, 0);
	screen.set_type(SCREEN_TYPE_RASTER);
	screen.set_refresh(attoseconds_t(16'666'666'666'666'666));
	screen.set_vblank_time(0);
	size_screen(screen);
	screen.set_screen_update(screen_update_rgb32_delegate(*this, nullptr, &bitmap_printer_device::screen_update_bitmap, "bitmap_printer_device::screen_update_bitmap"));

	add_stepper(config, m_pf_stepper, 10);
	add_stepper(config, m_cr_stepper, 10);
}

ioport_constructor bitmap_printer_device::input_port_definition() const
{
	return &bitmap_printer_ports;
}

// the inch marks take steps of a quarter inch and the remainders divide by
// the paper size: both must be there
char const *bitmap_printer_device::paper_error() const
{
	if (m_paper_width <= 0 || m_paper_height <= 0 || m_hdpi <= 0 || m_vdpi <= 0)
		return "paper width, height and dots per inch must be positive";
	if (m_vdpi < 4)
		return "vertical dots per inch must be at least 4";
	if (m_pf_stepper_ratio1 == 0 || m_cr_stepper_ratio1 == 0 || m_pf_stepper_ratio0 == 0)
		return "stepper ratios must not be 0";
	return nullptr;
}

void bitmap_printer_device::check_device_validity(validity_checker &valid) const
{
	if (char const *const error = paper_error())
		osd_print_error("%s: %s (%d x %d at %d x %d dpi)\n", tag(), error, m_paper_width, m_paper_height, m_hdpi, m_vdpi);
}

void bitmap_printer_device::on_start()
{
	if (char const *const error = paper_error())
		throw emu_fatalerror("%s: %s (%d x %d at %d x %d dpi)\n", tag(), error, m_paper_width, m_paper_height, m_hdpi, m_vdpi);

	m_page_bitmap.allocate(m_paper_width, m_paper_height);
	m_page_bitmap.fill(WHITE);

	save_pointer(&m_page_bitmap.pix(0), std::size_t(m_page_bitmap.height()) * m_page_bitmap.rowpixels(), "m_page_bitmap");
	save_item(m_xpos, "m_xpos");
	save_item(m_ypos, "m_ypos");
	save_item(m_cr_direction, "m_cr_direction");
	save_item(m_pf_stepper_ratio0, "m_pf_stepper_ratio0");
	save_item(m_pf_stepper_ratio1, "m_pf_stepper_ratio1");
	save_item(m_cr_stepper_ratio0, "m_cr_stepper_ratio0");
	save_item(m_cr_stepper_ratio1, "m_cr_stepper_ratio1");
	save_item(m_printhead_color, "m_printhead_color");
	save_item(m_printhead_bordercolor, "m_printhead_bordercolor");
	save_item(m_printhead_bordersize, "m_printhead_bordersize");
	save_item(m_printhead_xsize, "m_printhead_xsize");
	save_item(m_printhead_ysize, "m_printhead_ysize");
	save_item(m_page_dirty, "m_page_dirty");
	save_item(m_paper_width, "m_paper_width");
	save_item(m_paper_height, "m_paper_height");
	save_item(m_hdpi, "m_hdpi");
	save_item(m_vdpi, "m_vdpi");
	save_item(m_clear_pos, "m_clear_pos");
	save_item(m_newpage_flag, "m_newpage_flag");
}

void bitmap_printer_device::on_stop()
{
	// the sheet in the printer when the machine stops
	if (m_page_dirty)
	{
		clear_to_line(m_paper_height - 1, 0xffffffff);
		write_page_snapshot();
		m_page_dirty = 0;
	}
}

void bitmap_printer_device::on_children_reset()
{
	m_ypos = top_margin();
}

int bitmap_printer_device::top_margin() const
{
	return int(m_top_margin->read());
}

int bitmap_printer_device::bottom_margin() const
{
	return int(m_bottom_margin->read());
}

u32 &bitmap_printer_device::pixel(int y, int x)
{
	// a dot left of, above, right of or below the page lands on its edge
	y = std::clamp(y, 0, m_paper_height - 1);
	x = std::clamp(x, 0, m_paper_width - 1);
	m_page_dirty = 1;
	return m_page_bitmap.pix(y, x);
}

void bitmap_printer_device::set_led_state(int index, int value)
{
	if (index < 0 || index > 4)
		return;
	m_led_state[index] = value;
	m_led_count = std::max(m_led_count, index);
}

void bitmap_printer_device::clear_to_line(int row, u32 color)
{
	int const r = std::min(row, m_page_bitmap.height());
	if (r >= m_clear_pos)
		fill_box(m_page_bitmap, 0, m_clear_pos, m_paper_width - 1, r, color);
	m_clear_pos = std::max(m_clear_pos, r + 1);
}

void bitmap_printer_device::set_cr_stepper_pattern(u8 pattern)
{
	s32 const before = m_cr_stepper->abs_step_pos();
	m_cr_stepper->update(pattern);
	s32 const after = m_cr_stepper->abs_step_pos();
	if (after != before)
	{
		m_newpage_flag = 0;
		m_cr_direction = (after > before) ? 1 : -1;
	}
	m_xpos = m_cr_stepper_ratio0 * after / m_cr_stepper_ratio1;
}

// the paper at the top margin, and the feed's position to match
void bitmap_printer_device::reposition_to_top_margin()
{
	m_ypos = top_margin();
	m_pf_stepper->set_abs_step_pos(m_ypos / m_pf_stepper_ratio0 * m_pf_stepper_ratio1);
}

void bitmap_printer_device::set_pf_stepper_pattern(u8 pattern)
{
	m_pf_stepper->update(pattern);
	m_ypos = m_pf_stepper->abs_step_pos() * m_pf_stepper_ratio0 / m_pf_stepper_ratio1;

	// line feeds after an eject leave the paper at the top until the carriage moves
	if (m_newpage_flag == 1)
		reposition_to_top_margin();

	if (m_ypos > m_paper_height - bottom_margin() - 1)
	{
		clear_to_line(m_paper_height - 1, 0xffffffff);
		write_page_snapshot();
		m_page_dirty = 0;
		m_newpage_flag = 1;
		m_clear_pos = 0;
		// the top of the new page at once, the rest as the paper moves
		clear_to_line(m_paper_height - (SCREEN_HEIGHT + 1), WHITE);
		reposition_to_top_margin();
	}
	else
	{
		clear_to_line(m_ypos + CLEAR_AHEAD, WHITE);
	}
}

void bitmap_printer_device::write_page_snapshot()
{
	machine().show_popup_message("writing printer snapshot");

	char const *const folder = machine().options().value_text("snapshot_directory");
	emu_file file(folder ? folder : "", OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS);
	std::error_condition err = machine().video().expand_snapshot_name(file, "png");
	if (!err)
	{
		static rgb_t const palette[2] = { rgb_t(0xffffffff), rgb_t(0xff000000) };
		err = write_png_image(static_cast<util::core_file &>(file), nullptr, m_page_bitmap, 2, palette);
		if (err)
			file.delete_when_closed();
	}
	if (err)
	{
		// the page is lost: say which file it was meant for
		std::string const name = !file.fullpath().empty() ? file.fullpath()
				: !file.filename().empty() ? util::string_format("%s/%s", folder ? folder : "", file.filename())
				: std::string(folder ? folder : "");
		osd_print_error("Error writing printer snapshot %s: %s\n", name, err.message());
		machine().show_popup_message("Error writing printer snapshot %s", name);
	}
}

u32 bitmap_printer_device::screen_update_bitmap(screen_device &screen, bitmap_rgb32 &bitmap, pixel_rect const &cliprect)
{
	int const height = bitmap.height();
	int const width = bitmap.width();
	s32 const off = height - m_ypos - PRINT_LINE_FROM_BOTTOM;

	copy_bitmap_scroll_lists(bitmap, m_page_bitmap, 1, &off, 0, nullptr, cliprect);

	// the page's edges and the gap before the next one
	auto const fill = [&bitmap, &cliprect] (int x0, int y0, int x1, int y1, u32 color)
	{
		pixel_rect const box(x0, x1, y0, y1);
		bitmap.fill(color, box & cliprect);
	};
	fill(0, off, m_paper_width - 1, off + 1, PAGE_TOP_EDGE);
	fill(0, off + m_paper_height, m_paper_width - 1, off + m_paper_height + 1, PAGE_BOTTOM_EDGE);
	fill(0, off + m_paper_height + 2, m_paper_width - 1, off + m_paper_height + 2 + 49, PAGE_GAP);

	// the print head: a border and its LED bands
	int const border = m_printhead_bordersize;
	int const xsize = m_printhead_xsize;
	int const ysize = m_printhead_ysize;
	int const x = std::max(m_xpos, 0) - xsize / 2;
	u32 const border_color = m_led_state[0] ? m_printhead_bordercolor : dimmed(m_printhead_bordercolor);
	fill(x - border, height - 41, x + xsize + border - 1, height - 42 + 2 * border + ysize, border_color);
	int const bands = m_led_count;
	for (int i = 1; i <= bands; ++i)
	{
		int const top = height - 41 + border + ((i - 1) * ysize) / bands;
		int const rows = ((i + 1) * ysize) / bands - (i * ysize) / bands;
		u32 const color = m_led_state[i] ? m_printhead_color : dimmed(m_printhead_color);
		fill(x, top, x + xsize - 1, top + rows - 1, color);
	}

	// inch marks down the right edge, with their numbers
	ioport_value const marks = m_draw_marks->read();
	if (marks)
	{
		for (int s = 0; s < 11 * m_vdpi; s += m_vdpi / 4)
		{
			int const y = s + (off % m_paper_height);
			if (y >= height)
				continue;
			bool const inch = (s % m_vdpi) == 0;
			int const length = inch ? 2 * (m_vdpi / 6) : m_vdpi / 6;
			fill(width - length - 1, y, width - 2, y, inch ? INCH_MARK : QUARTER_MARK);
			if (inch && (marks & MARKS_NUMBERS))
				draw_number(s / m_vdpi, width, y, bitmap);
		}
	}
	return 0;
}

void bitmap_printer_device::draw_number(int number, int x, int y, bitmap_rgb32 &bitmap)
{
	if (number < 0)
		return;
	int const w = std::max(m_hdpi / 15, 1);
	int const h = std::max(m_vdpi / 30, 1);
	int const t = std::max(m_vdpi / 72, 1);
	int column = x - 4 * w;
	int const top = y + (3 * h) / 2;
	// the digits from the last to the first, leftwards
	do
	{
		draw_7segment_digit(u8(number % 10), true, column, top, w, h, t, bitmap, 0, 0);
		number /= 10;
		column -= 3 * w;
	}
	while (number > 0);
}

void bitmap_printer_device::draw_7segment_digit(u8 value, bool translate, int x, int y, int w, int h, int t, bitmap_rgb32 &bitmap, u32 color, u32 erase_color)
{
	u8 const segments = translate ? seven_segment[value & 15] : value;
	struct segment { int x0, y0, x1, y1; };
	segment const boxes[8] = {
		{ x, y, x + w - 1, y + t - 1 },                                   // top
		{ x + w, y + t, x + w + t - 1, y + t + h - 1 },                   // upper right
		{ x + w, y + 2 * t + h, x + w + t - 1, y + 2 * t + 2 * h - 1 },   // lower right
		{ x, y + 2 * t + 2 * h, x + w - 1, y + 3 * t + 2 * h - 1 },       // bottom
		{ x - t, y + 2 * t + h, x - 1, y + 2 * t + 2 * h - 1 },           // lower left
		{ x - t, y + t, x - 1, y + t + h - 1 },                           // upper left
		{ x, y + t + h, x + w - 1, y + 2 * t + h - 1 },                   // middle
		{ x + w + t, y + 2 * t + 2 * h, x + w + 2 * t - 1, y + 3 * t + 2 * h - 1 } };  // point
	for (int bit = 0; bit < 8; ++bit)
	{
		segment const &s = boxes[bit];
		if ((segments >> bit) & 1)
			fill_box(bitmap, s.x0, s.y0, s.x1, s.y1, color);
		else if (erase_color != 0)
			fill_box(bitmap, s.x0, s.y0, s.x1, s.y1, erase_color);
	}
}
