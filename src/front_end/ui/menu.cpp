// The menu base: the entry list, the stack, the per-frame cycle, the layout
// and drawing of a list, and the turning of input into actions.

#include "menu.h"

#include "emucore.h"
#include "input/uiinput.h"
#include "render/render.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "display/video.h"

#include "corestr.h"
#include "language.h"
#include "strformat.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

namespace ui {

// the main menu: made when the stack is empty and the menu UI is shown
std::unique_ptr<menu> make_main_menu(vorn_ui_manager &ui, render_container &container);

namespace {

// primitive flags of the menu's quads and lines
constexpr u32 FLAGS_PLAIN = 0x100;          // alpha blending
constexpr u32 FLAGS_HIGHLIGHT = 0x204100;   // alpha, wrapped texture, packable
constexpr u32 FLAGS_ARROW = 0x200100;       // alpha, packable
constexpr u32 UI_LINE_WIDTH_FLAGS = FLAGS_PLAIN;
// In container units, where the whole height is 1. Where the layout leaves room for it at the
// sides it is multiplied by the aspect.
constexpr float UI_LINE_WIDTH = 0.002f;

constexpr u32 HEADING_BOX_COLOUR = 0xef0a660a;
// Black at alpha 0x72, 114 of 255, which takes about 45 percent of the light from the menus
// underneath.
constexpr u32 DIM_COLOUR = 0x72000000;
constexpr u32 ON_COLOUR = 0xff00ff00;
constexpr u32 OFF_COLOUR = 0xffff0000;
constexpr u32 AUTO_COLOUR = 0xffffff00;

// the orientations of the arrow texture
constexpr int ORIENT_UP = 0;
constexpr int ORIENT_DOWN = 2;
constexpr int ORIENT_LEFT = 4;
constexpr int ORIENT_RIGHT = 5;

// letters compared without their case (the On, Off and Auto values)
bool same_ignoring_case(std::string_view a, std::string_view b)
{
	// The sizes are compared first, since std::equal is given no end for b and would run past a
	// shorter one.
	return (a.size() == b.size()) && std::equal(a.begin(), a.end(), b.begin(), [] (char x, char y)
	{
		// tolower is undefined for negative values other than EOF, so a char is made unsigned
		// first. The comparison goes byte by byte, so letters of several bytes have to match
		// exactly.
		return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
	});
}

// the holder of the stack in the UI manager's typed store
struct global_state_wrapper
{
	// Built at the first get_global_state call for a UI manager, and with it the widget textures
	// and an empty stack.
	explicit global_state_wrapper(vorn_ui_manager &ui) : state(std::make_unique<menu::global_state>(ui)) { }
	std::unique_ptr<menu::global_state> state;
};

} // anonymous namespace


//**************************************************************************
//  WIDGET TEXTURES
//**************************************************************************

menu_widget_textures::menu_widget_textures(running_machine &machine)
	: m_machine(machine)
	, m_highlight_bitmap(std::make_unique<bitmap_argb32>(256, 1))
	, m_gradient_bitmap(std::make_unique<bitmap_argb32>(1, 128))
{
	// white, fading in over the first 25 columns and out over the last 24
	for (int x = 0; x < 256; ++x)
	{
		// The middle columns stay opaque. Column 24 gets 24 * 255 / 25 = 244; on the way out,
		// 65025 is 255 * 255, so column 232 gets 5865 / 25 = 234 and column 255 exactly 0.
		int alpha = 0xff;
		if (x < 25)
			alpha = x * 0xff / 25;
		else if (x >= 232)
			alpha = (65025 - 255 * x) / 25;
		m_highlight_bitmap->pix(0, x) = rgb_t(u8(alpha), 0xff, 0xff, 0xff);
	}

	// from (0, 0xa9, 0xff) at the top to (0, 0x28, 0x82) at the bottom
	for (int y = 0; y < 128; ++y)
	{
		// Adding 127 rounds the division up, so that the last row reaches the end colour: for y =
		// 127, (16510 + 127) / 128 = 129 and 0xa9 - 129 = 0x28. Plain division would stop one
		// short, at 0x29.
		int const g = 0xa9 - (130 * y + 127) / 128;
		int const b = 0xff - (125 * y + 127) / 128;
		m_gradient_bitmap->pix(y, 0) = rgb_t(0xff, 0x00, u8(g), u8(b));
	}

	render_manager &render = machine.render();
	m_highlight_texture = render.texture_alloc();
	m_highlight_texture->assign_bitmap(*m_highlight_bitmap, m_highlight_bitmap->cliprect(), TEXFORMAT_ARGB32);
	m_gradient_texture = render.texture_alloc();
	m_gradient_texture->assign_bitmap(*m_gradient_bitmap, m_gradient_bitmap->cliprect(), TEXFORMAT_ARGB32);
	// The arrow has no bitmap of its own: render_arrow draws it into whatever size it is handed,
	// so its edges suit that size.
	m_arrow_texture = render.texture_alloc(&menu_widget_textures::render_arrow);
}

menu_widget_textures::~menu_widget_textures()
{
	// The body of the destructor runs before the members go, so the textures are released while
	// the bitmaps assigned to them still exist.
	render_manager &render = m_machine.render();
	render.release_texture(m_arrow_texture);
	render.release_texture(m_gradient_texture);
	render.release_texture(m_highlight_texture);
}

// Draws a white triangle pointing up, row by row, with its edges smoothed through the alpha. The
// source, its bounds and the parameter are not used; the other directions come from turning the
// texture when it is drawn.
void menu_widget_textures::render_arrow(bitmap_argb32 &dest, bitmap_t &source, pixel_rect const &sbounds, void *param)
{
	dest.fill(0);
	int const width = dest.width();
	int const height = dest.height();
	if ((width <= 0) || (height <= 0))
		return;
	int const centre = width / 2;
	for (int row = 0; row < height; ++row)
	{
		// The row's width, counted in 255ths of a pixel. At 16 by 16, row 0 gives 8 * 510 / 16 =
		// 255, a single pixel, and row 15 gives 113 * 510 / 16 = 3601, a little over 14 pixels.
		int coverage = (height / 2 + row * (width / 2 - 1)) * 510 / height;
		if (height <= 11)
		{
			// A small arrow gets no partly covered pixels: the width is rounded up to whole pixels
			// and then to an odd number, so that both sides stay equal. At 8 by 8, row 1 has 446,
			// which becomes 2 and then 3 pixels.
			int whole = (coverage + 254) / 255;
			if (!(whole & 1))
				++whole;
			coverage = 255 * whole;
		}
		u32 *const line = &dest.pix(row, 0);
		int const middle = std::min(coverage, 255);
		line[centre] = rgb_t(u8(middle), 0xff, 0xff, 0xff);
		coverage -= middle;
		for (int j = 1; coverage > 0; ++j)
		{
			// Each step takes up to two pixels' worth and gives half to either side. Of the 3601
			// above, 255 go to the centre, six steps fill six columns each way, and the remaining
			// 286 leave alpha 143 in the seventh.
			int const part = std::min(coverage, 510);
			rgb_t const pixel(u8(part / 2), 0xff, 0xff, 0xff);
			if (centre - j >= 0)
				line[centre - j] = pixel;
			if (centre + j < width)
				line[centre + j] = pixel;
			coverage -= part;
			// Both sides have left the bitmap, so the rest of the coverage has nowhere to go.
			if ((centre - j < 0) && (centre + j >= width))
				break;
		}
	}
}


//**************************************************************************
//  THE STACK
//**************************************************************************

menu::global_state::global_state(vorn_ui_manager &ui)
	: menu_widget_textures(ui.machine())
	, m_ui(ui)
{
	m_background_texture = ui.machine().render().texture_alloc(&render_texture::scale_high_quality);
}

menu::global_state::~global_state()
{
	// Popping the menus, rather than dropping the chain, gives each its menu_suspended and
	// menu_closed calls. The free list is emptied here as well, while the state that the menus
	// refer to still exists.
	while (m_stack_top)
		pop_menu();
	empty_free_list();
	m_ui.machine().render().release_texture(m_background_texture);
}

void menu::global_state::push_menu(std::unique_ptr<menu> &&newmenu)
{
	// The menu underneath is suspended once: if two menus are pushed in one frame, the first has
	// not been activated yet and gets no call. The new menu is not activated here but at the start
	// of the next run_menu_stack.
	if (m_stack_top && m_stack_top->m_active)
	{
		m_stack_top->m_active = false;
		m_stack_top->menu_suspended();
	}
	newmenu->m_parent = std::move(m_stack_top);
	m_stack_top = std::move(newmenu);
	// The key or click that opened the menu must not act a second time in the new one.
	m_ui.machine().ui_input().clear_state();
}

void menu::global_state::pop_menu()
{
	if (!m_stack_top)
		return;
	// Picked up by run_menu_stack after the cycle, which then hides the menus even if others are
	// left on the stack.
	if (m_stack_top->m_one_shot)
		m_hide_requested = true;
	if (m_stack_top->m_active)
	{
		m_stack_top->m_active = false;
		m_stack_top->menu_suspended();
	}
	m_stack_top->menu_closed();

	// The closed menu is not destroyed, because it is often the one whose handle is running. It
	// goes to the head of the free list, linked through m_parent, so after a pop m_parent no
	// longer leads to the menu underneath.
	std::unique_ptr<menu> closed = std::move(m_stack_top);
	m_stack_top = std::move(closed->m_parent);
	closed->m_parent = std::move(m_free_list);
	m_free_list = std::move(closed);
	m_ui.machine().ui_input().clear_state();
}

void menu::global_state::clear_stack()
{
	// The menus are parked on the free list, not destroyed, so a menu whose own handle leads here
	// remains valid until its cycle has returned.
	while (m_stack_top)
		pop_menu();
}

bool menu::global_state::stack_has_root_menu() const
{
	for (menu const *item = m_stack_top.get(); item; item = item->m_parent.get())
		if (item->m_is_root)
			return true;
	return false;
}

void menu::global_state::empty_free_list()
{
	// one at a time, so that a long chain is not freed by recursion, and in
	// the order they were popped: a stack cleared at once (a launch, the
	// end of the program) goes from the top down, and a menu's destructor
	// may still call on the menu that opened it
	std::unique_ptr<menu> popped;
	// The free list holds the last popped menu first, so this loop turns it round. With C on B on
	// A, clearing leaves A, B, C in the free list; popped becomes C, B, A, and C is destroyed
	// first.
	while (m_free_list)
	{
		std::unique_ptr<menu> next = std::move(m_free_list->m_parent);
		m_free_list->m_parent = std::move(popped);
		popped = std::move(m_free_list);
		m_free_list = std::move(next);
	}
	while (popped)
	{
		// The next link is taken out before the assignment destroys the head, so each destructor
		// finds its m_parent empty and does not recurse.
		std::unique_ptr<menu> next = std::move(popped->m_parent);
		popped = std::move(next);
	}
}

// One frame of the menu interface: makes sure there is an active menu, runs its cycle, frees what
// was popped and decides whether the menus stay. Returns 0 to go on and HANDLER_CANCEL to leave.
s32 menu::global_state::run_menu_stack(render_container &container)
{
	if (!m_stack_top)
		push_menu(make_main_menu(m_ui, container));

	// a stack shown again after the menus were hidden starts as a pushed
	// menu does: what was typed while no menu showed (a held key's repeats
	// type its character each time, one a frame for a menu to take) is not
	// the menu's
	if (m_stack_top && !m_stack_top->m_active)
		m_ui.machine().ui_input().clear_state();
	// A loop, because menu_activated may itself push or pop a menu and so put another inactive one
	// on top. m_active is set before the call, so that such a push suspends this menu properly.
	while (m_stack_top && !m_stack_top->m_active)
	{
		m_stack_top->m_active = true;
		m_stack_top->menu_activated();
	}

	// Cleared after the activations, so that a request counts when it comes from the cycle that
	// follows and not from a pop made earlier.
	m_hide_requested = false;
	if (m_stack_top)
		m_stack_top->run_handle_cycle();
	// Has to wait until run_handle_cycle has returned: the menu that just ran may be on the free
	// list.
	empty_free_list();

	// If the menus stopped showing during the cycle, the hiding steps below are skipped and no
	// cancel is returned.
	if (!m_ui.menu_showing())
		return 0;
	if (!m_hide_requested && m_stack_top)
		return 0;

	// On hiding, a one-shot menu is thrown away, while any other stays on the stack, suspended,
	// and comes back with its selection the next time the menus are shown.
	if (m_stack_top)
	{
		if (m_stack_top->m_one_shot)
		{
			pop_menu();
		}
		else if (m_stack_top->m_active)
		{
			m_stack_top->m_active = false;
			m_stack_top->menu_suspended();
		}
	}
	return vorn_ui_manager::HANDLER_CANCEL;
}

menu::global_state &menu::get_global_state(vorn_ui_manager &ui)
{
	return *ui.get_or_create<global_state_wrapper>(ui).state;
}

vorn_ui_manager::handler_func menu::make_ui_handler(vorn_ui_manager &ui)
{
	// The handler holds a reference to the state, which lives in the UI manager's store, so it
	// must not be called once that store is gone.
	global_state &state = get_global_state(ui);
	return [&state] (render_container &container) { return state.run_menu_stack(container); };
}


//**************************************************************************
//  THE ENTRY LIST
//**************************************************************************

menu::menu(vorn_ui_manager &ui, render_container &container)
	: m_global_state(get_global_state(ui))
	, m_ui(ui)
	, m_container(container)
{
	// The value draw_menu gives for an empty list, n + 1 with n = 0: the pointer is over nothing.
	m_hover = 1;
}

menu::~menu()
{
	// the chain below goes one at a time as well
	while (m_parent)
	{
		std::unique_ptr<menu> next = std::move(m_parent->m_parent);
		m_parent = std::move(next);
	}
}

void menu::add_item(std::string text, std::string subtext, u32 flags, void *ref, u32 type)
{
	menu_entry entry;
	entry.text = std::move(text);
	entry.subtext = std::move(subtext);
	entry.ref = ref;
	entry.flags = flags;
	entry.type = type;
	entry.revision = 2;

	int index;
	// The back row goes into the empty list first, and later entries are inserted before it, so it
	// stays last. The Select handling relies on that when it treats the last row as the way out.
	if (!m_items.empty() && m_needs_back_item)
	{
		index = int(m_items.size()) - 1;
		m_items.insert(m_items.begin() + index, std::move(entry));
	}
	else
	{
		index = int(m_items.size());
		m_items.push_back(std::move(entry));
	}

	// Restores the selection that clear_items remembered. In mode 2 the remembered index is 0, so
	// the first row is the fallback until an entry with the remembered reference turns up.
	if ((index == m_remembered_index) || (m_remembered_ref && (m_remembered_ref == ref)))
		m_selected = index;
	// For a selection on the back row, which no insertion index reaches. If row 5 of 6 was
	// selected, the fifth entry inserted brings the size to 6 and the selection returns to 5. A
	// list that comes back shorter in mode 1 starts at the top.
	if (m_remembered_index == int(m_items.size()) - 1)
		m_selected = int(m_items.size()) - 1;
}

void menu::add_separator(u32 type, u32 flags)
{
	// Other types add nothing. The dashes are not drawn, since draw_menu_row puts a line in their
	// place, but they do count towards the box's width.
	if (type == MENU_SEPARATOR_ITEM)
		add_item("---", std::string(), flags, nullptr, MENU_SEPARATOR_ITEM);
}

void menu::add_on_off_item(std::string text, bool state, u32 flags, void *ref, u32 type)
{
	std::string subtext = state ? lang_translate("On") : lang_translate("Off");
	// A disabled row gets neither a reference nor an arrow. Otherwise the arrow points to the
	// other state: left from On, right from Off; and without an arrow the key on that side is not
	// looked at.
	if (flags & FLAG_DISABLE)
		ref = nullptr;
	else
		flags |= state ? FLAG_LEFT_ARROW : FLAG_RIGHT_ARROW;
	add_item(std::move(text), std::move(subtext), flags, ref, type);
}

void menu::clear_items(int mode)
{
	// Mode 1 remembers the selected position, mode 2 the selected reference, and any other value
	// neither. This has to come before the list is emptied, since selected_ref reads from it.
	m_remembered_index = 0;
	m_remembered_ref = nullptr;
	if (mode == 1)
		m_remembered_index = m_selected;
	else if (mode == 2)
		m_remembered_ref = selected_ref();
	// An empty list is the sign for run_handle_cycle to call populate again. m_first_visible is
	// left alone; scroll_to_selection brings it into range at the next draw.
	m_items.clear();
	m_window_items = 0;
	m_selected = 0;
}

bool menu::select_by_ref(void *ref)
{
	// Takes the first match, so a null reference finds the first row that has none. Without a
	// match the selection stays where it was.
	for (int i = 0; i < item_count(); ++i)
	{
		if (m_items[i].ref == ref)
		{
			m_selected = i;
			return true;
		}
	}
	return false;
}

void menu::jump_to_first()
{
	m_first_visible = m_selected = 0;
	fix_selection(1);
}

void menu::jump_to_last()
{
	m_first_visible = m_selected = item_count() - 1;
	// Searches upwards, because going on from an unselectable last row would wrap round to the
	// top.
	fix_selection(-1);
}

// Brings the selection into the list and then steps in the given direction, 1 or -1, to an entry
// that can be selected, wrapping at the ends: from 0 with -1 in a list of 5 it goes to (5 - 1 + 0)
// % 5 = 4. After one full round it gives up, so a list with nothing selectable does not hang.
void menu::fix_selection(int direction)
{
	int const count = item_count();
	if (!count)
		return;
	if (m_selected < 0)
		m_selected = 0;
	if (m_selected >= count)
		m_selected = count - 1;
	for (int steps = 0; (steps < count) && !is_selectable(m_items[m_selected]); ++steps)
		m_selected = (count + direction + m_selected) % count;
}


//**************************************************************************
//  THE FRAME
//**************************************************************************

bool menu::parent_stack_has_root() const
{
	// Starts below this menu, unlike stack_has_root_menu, which counts the top one too.
	for (menu const *item = m_parent.get(); item; item = item->m_parent.get())
		if (item->m_is_root)
			return true;
	return false;
}

// One frame of one menu, in a fixed order: fill the list if it is empty, draw, take the input,
// then call handle. Drawing comes first because it works out m_hover and the window sizes that the
// input code uses.
void menu::run_handle_cycle()
{
	if (m_items.empty())
	{
		m_populating = true;
		try
		{
			// Added before populate runs, so that add_item can keep it as the last row.
			if (m_needs_back_item)
				add_item(lang_translate("Return to Previous Menu"), std::string(), 0, nullptr);
			populate(m_extra_top, m_extra_bottom);
		}
		catch (...)
		{
			// A half-filled list would count as filled on the next frame, so it is dropped before
			// the exception goes on.
			m_items.clear();
			m_populating = false;
			throw;
		}
		m_populating = false;
	}

	// The action is reused from frame to frame, so the last key has to be wiped or it would act
	// again.
	m_action.key = 0;
	m_action.character = 0;
	fix_selection(1);

	if (m_parent && parent_stack_has_root())
	{
		// the menus down to the nearest root are drawn underneath, dimmed
		std::vector<menu *> below;
		for (menu *item = m_parent.get(); item; item = item->m_parent.get())
		{
			below.push_back(item);
			if (item->m_is_root)
				break;
		}
		// Drawn from the root upwards, so that nearer menus cover farther ones, and as passive
		// menus, so that they do not follow the pointer.
		for (auto it = below.rbegin(); it != below.rend(); ++it)
			(*it)->draw_menu(PROCESS_PASSIVE);
		m_container.draw_quad(0.0f, 0.0f, 1.0f, 1.0f, rgb_t(DIM_COLOUR), nullptr, FLAGS_PLAIN);
	}

	draw_menu(m_process_flags);

	if (!(m_process_flags & (PROCESS_SKIP_KEY_INPUT | PROCESS_PASSIVE)))
	{
		process_ui_events(m_process_flags, m_action);
		// The keys are looked at when no event has decided the action, so a click or typed
		// character wins over a key in the same frame.
		if (!m_action.key)
			process_key_input(m_process_flags, m_action.key);
	}

	if (m_action.key && (m_selected >= 0) && (m_selected < item_count()))
	{
		// Filled in after the input, so it names the entry the selection has moved to. If the
		// input popped this menu, handle still runs once with the Cancel key and must not count on
		// being on the stack.
		m_action.ref = m_items[m_selected].ref;
		m_action.entry = &m_items[m_selected];
		handle(&m_action);
	}
	else
	{
		// A menu is called on frames without a key too, and can poll or update there.
		handle(nullptr);
	}
}

void menu::activate()
{
	m_active = true;
	menu_activated();
}

void menu::suspend()
{
	m_active = false;
	menu_suspended();
}


//**************************************************************************
//  DRAWING
//**************************************************************************

void menu::draw_arrow(float x0, float y0, float x1, float y1, u32 colour, int orientation)
{
	// One texture, pointing up, serves all four directions: the orientation goes into the flags
	// and turns it.
	m_container.draw_quad(x0, y0, x1, y1, rgb_t(colour), m_global_state.arrow_texture(), FLAGS_ARROW | PRIMFLAG_TEXORIENT(u32(orientation)));
}

void menu::draw_highlight_quad(float x0, float y0, float x1, float y1, u32 colour)
{
	m_container.draw_quad(x0, y0, x1, y1, rgb_t(colour), m_global_state.highlight_texture(), FLAGS_HIGHLIGHT);
}

void menu::paint_background_image()
{
	bitmap_argb32 const *const bitmap = m_global_state.background_bitmap();
	// Needs the option and a valid bitmap; otherwise whatever lies behind the menu shows through.
	if (m_ui.options().use_background() && bitmap && bitmap->valid())
		m_container.draw_quad(0.0f, 0.0f, 1.0f, 1.0f, rgb_t(0xffffffff), m_global_state.background_texture(), FLAGS_PLAIN);
}

void menu::update_pointer_position()
{
	// Forgotten first, so that without a mouse, or with one outside the container, the old
	// position does not keep a row hovered.
	forget_pointer();
	s32 x, y;
	bool button;
	render_target *const target = machine().ui_input().find_mouse(&x, &y, &button);
	float cx, cy;
	if (target && target->point_to_container(x, y, m_container, cx, cy))
	{
		m_pointer_valid = true;
		m_pointer_button = button;
		m_pointer_x = cx;
		m_pointer_y = cy;
	}
}

void menu::forget_pointer()
{
	m_pointer_valid = false;
	m_pointer_button = false;
	m_pointer_x = m_pointer_y = -1.0f;
}

// where the last draw put the menu's box and rows
struct menu::menu_geometry
{
	// All in container units, 0 to 1 in both directions. Sizes used across are a height times the
	// container's aspect, so that they look as large as the same size downwards.
	float line_height, ud_arrow_width, lr_arrow_width, gutter_width, tb_border, lr_border;
	float visible_left, visible_top, visible_width, window_height;
	float x0, y0, x1, y1;               // the item box with its border
	float heading_width, extra_above;   // the heading's text and everything above the box

	// the rows' text runs between the gutters; the highlight and the
	// pointer's hit area fill the box just inside its border
	float effective_left() const { return visible_left + gutter_width; }
	float effective_width() const { return visible_width - 2.0f * gutter_width; }
	float effective_right() const { return effective_left() + effective_width(); }
	float hit_x0() const { return x0 + 0.001f; }
	float hit_x1() const { return x1 - 0.001f; }
};

// the colours of a row: text, background, subitem text and the alternate
// subitem colour
struct menu::row_colors
{
	u32 fg, bg, sub, alt;
};

void menu::draw_menu(u32 flags)
{
	if (m_ui.fps_counter_visible())
	{
		m_ui.draw_text_block(m_container, machine().video().speed_status_text(), 0.0f, 0.0f, 1.0f,
				ui_text_flow::justify::right, ui_text_flow::wrap::word, vorn_ui_manager::draw_mode::opaque, 0xffffffff, 0xff000000);
	}
	if (m_is_root)
		paint_background_image();

	std::optional<ui_text_flow> heading_layout;
	// Must come before scroll_to_selection, which needs the m_window_lines worked out here for
	// this frame.
	menu_geometry const g = lay_out_menu(heading_layout);
	if (!(flags & PROCESS_EXTRA_ONLY))
		draw_menu_boxes(g, heading_layout);

	bool show_up, show_down;
	scroll_to_selection(show_up, show_down);

	if (flags & (PROCESS_EXTRA_ONLY | PROCESS_PASSIVE))
		forget_pointer();
	else
		update_pointer_position();

	int const n = item_count();
	// Over nothing, until a row drawn below finds the pointer on itself. A click therefore acts on
	// the rows as they were just drawn.
	m_hover = n + 1;
	if (!(flags & PROCESS_EXTRA_ONLY))
	{
		bool selected_subtext_truncated = false;
		for (int k = 0; (k < m_window_lines) && (m_first_visible + k < n); ++k)
		{
			bool const up_row = (k == 0) && show_up;
			bool const down_row = (k == m_window_lines - 1) && show_down;
			if (draw_menu_row(g, k, up_row, down_row))
				selected_subtext_truncated = true;
		}
		// Drawn after all the rows, as its box lies over some of them.
		if (selected_subtext_truncated)
			draw_truncated_subtext(g);
	}

	int const S = m_selected;
	// Null when the selection is outside the list. draw_extra is called for every menu, also for
	// those that draw no list.
	void *const selref = ((S >= 0) && (S < n)) ? m_items[S].ref : nullptr;
	draw_extra(selref, m_extra_top, m_extra_bottom, g.x0, g.y0, g.x1, g.y1);
}

// Sizes the box to the widest entry and as many lines as fit below the
// heading and the menu's extra space, centred; sets m_window_lines
menu::menu_geometry menu::lay_out_menu(std::optional<ui_text_flow> &heading_layout)
{
	vorn_ui_manager &ui = m_ui;
	menu_geometry g;
	float const aspect = machine().render().container_aspect(&m_container);
	g.line_height = ui.line_height();
	g.ud_arrow_width = g.line_height * aspect;
	g.lr_arrow_width = 0.4f * g.line_height * aspect;
	g.gutter_width = 0.5f * g.line_height * aspect;
	g.tb_border = ui.box_tb_border();
	g.lr_border = g.tb_border * aspect;
	float const max_width = 1.0f - 2.0f * (g.lr_border + UI_LINE_WIDTH * aspect);

	// the widest entry
	float max_entry_width = 0.0f;
	for (menu_entry const &entry : m_items)
	{
		// A gutter on each side of the text, and two more around the subitem text. A heading
		// without one gets four arrow widths as room for its rules.
		float width = ui.string_width(entry.text) + 2.0f * g.gutter_width;
		if (!entry.subtext.empty())
			width += ui.string_width(entry.subtext) + 2.0f * g.gutter_width;
		else if (entry.flags & FLAG_HEADING)
			width += 4.0f * g.ud_arrow_width;
		max_entry_width = std::max(max_entry_width, width);
	}
	float const total_height = float(m_items.size()) * g.line_height;

	float heading_height = 0.0f;
	g.heading_width = 0.0f;
	if (m_heading)
	{
		heading_layout.emplace(ui.make_text_flow(m_container, max_width - 2.0f * g.gutter_width, ui_text_flow::justify::center, ui_text_flow::wrap::word));
		heading_layout->add_text(*m_heading, flow_char_style{ ui.colors().text_color(), 0, 1.0f });
		g.heading_width = heading_layout->total_width();
		// Two of the borders are the padding inside the heading's box; the third is the gap
		// between it and what lies below.
		heading_height = heading_layout->actual_height() + 3.0f * g.tb_border;
	}
	g.extra_above = heading_height + m_extra_top;
	float const extra_total = g.extra_above + m_extra_bottom;

	g.visible_width = std::min(max_entry_width + 0.01f, max_width);
	// The added 0.01 keeps the division below from losing the last row to rounding when all rows
	// fit.
	float window_height = total_height + 0.01f;
	if (extra_total + window_height + 2.0f * g.tb_border > 1.0f)
		window_height = 1.0f - 2.0f * g.tb_border - extra_total;
	// Whole lines, no more than there are entries and not below 0 when the extra space takes
	// everything. With 30 entries, a line height of 0.04, borders of 0.01 and no extras, 1.21 does
	// not fit; 0.98 is left, which gives 24 lines and a window of 0.96.
	m_window_lines = std::min(item_count(), std::max(0, int(std::floor(window_height / g.line_height))));
	g.window_height = float(m_window_lines) * g.line_height;

	g.visible_left = (1.0f - g.visible_width) * 0.5f;
	// Centres the heading, the extra spaces and the window as one block, so the window itself sits
	// off the middle when the space above and below it differs.
	g.visible_top = (1.0f - g.window_height - extra_total) * 0.5f + g.extra_above;

	g.x0 = g.visible_left - g.lr_border;
	g.y0 = g.visible_top - g.tb_border;
	g.x1 = g.visible_left + g.visible_width + g.lr_border;
	g.y1 = g.visible_top + g.window_height + g.tb_border;
	return g;
}

// the heading's box above, as wide as the item box or the heading, and the
// item box
void menu::draw_menu_boxes(menu_geometry const &g, std::optional<ui_text_flow> &heading_layout)
{
	if (heading_layout)
	{
		float const hx = (1.0f - g.heading_width) * 0.5f;
		// As wide as the wider of the two boxes. It ends a border's height above the menu's own
		// extra space, which stays free for draw_extra.
		m_ui.draw_bordered_box(m_container,
				std::min(g.x0, hx - g.gutter_width - g.lr_border), g.y0 - g.extra_above,
				std::max(g.x1, hx + g.heading_width + g.gutter_width + g.lr_border), g.y0 - m_extra_top - g.tb_border,
				HEADING_BOX_COLOUR);
		heading_layout->draw_to(m_container, (1.0f - heading_layout->width()) * 0.5f, g.y0 - g.extra_above + g.tb_border);
	}
	m_ui.draw_bordered_box(m_container, g.x0, g.y0, g.x1, g.y1, m_ui.colors().background_color());
}

// Keeps the selection in view: a selection outside the window is centred,
// and one near an edge keeps a row of context before the scroll arrow.
// Sets m_first_visible and m_window_items.
void menu::scroll_to_selection(bool &show_up, bool &show_down)
{
	int const n = item_count();
	int const L = m_window_lines;
	int const S = m_selected;
	int &T = m_first_visible;
	// A selection on the first row of the window counts as outside, because that row shows the up
	// arrow once the list has scrolled.
	if ((S >= T + L) || (S < T + 1))
		T = S - L / 2;
	// The ends come first: the first entry puts the window at the top and the last one puts it at
	// the bottom. Between them, with 10 lines and T = 5, selecting 14 moves T to 6, so that 14
	// lands on the ninth line, above the down arrow.
	if ((T < 0) || (S == 0))
		T = 0;
	else if ((T > n - L) || (S == n - 1))
		T = n - L;
	else if (S >= T + L - 2)
		T = S - L + 2;
	show_up = (n > L) && (T > 0);
	show_down = (n > L) && (T + L < n);
	// The lines that show entries, without the arrow lines. Paging and scrolling count with this
	// number.
	m_window_items = L - (show_up ? 1 : 0) - (show_down ? 1 : 0);
}

// Row k of the window: a scroll arrow, a separator, a centred line, or an
// entry with its subitem text; notes what the pointer is over.  True when
// the selected entry's subitem text did not fit.
bool menu::draw_menu_row(menu_geometry const &g, int k, bool up_row, bool down_row)
{
	vorn_ui_manager &ui = m_ui;
	ui_colors const &colors = ui.colors();
	int const i = m_first_visible + k;
	menu_entry const &entry = m_items[i];
	float const line_y = g.visible_top + float(k) * g.line_height;
	float const line_bottom = line_y + g.line_height;
	// The lower and right edges are left out, so a pointer on the boundary between two rows
	// belongs to one of them.
	bool const hovered = m_pointer_valid && (m_pointer_x >= g.hit_x0()) && (m_pointer_x < g.hit_x1()) && (m_pointer_y >= line_y) && (m_pointer_y < line_bottom);
	if (hovered)
	{
		if (up_row)
			m_hover = HOVER_ARROW_UP;
		else if (down_row)
			m_hover = HOVER_ARROW_DOWN;
		else if (is_selectable(entry))
			m_hover = i;
	}

	row_colors c{ colors.text_color(), colors.text_bg_color(), colors.subitem_color(), colors.clone_color() };
	// The selection's colours win over those of the pointer, so a selected row looks the same
	// whether hovered or not.
	if (i == m_selected)
	{
		c.fg = c.sub = c.alt = colors.selected_color();
		c.bg = colors.selected_bg_color();
	}
	else if (hovered && (up_row || down_row || is_selectable(entry)))
	{
		c.fg = c.sub = c.alt = colors.mouseover_color();
		c.bg = colors.mouseover_bg_color();
	}
	if (c.bg != colors.text_bg_color())
		draw_highlight_quad(g.hit_x0(), line_y, g.hit_x1(), line_bottom, c.bg);

	// The arrow takes the place of the entry on this line, which stays out of sight until the list
	// scrolls.
	if (up_row || down_row)
	{
		float const cx = (g.x0 + g.x1) * 0.5f;
		draw_arrow(cx - g.ud_arrow_width * 0.5f, line_y + 0.25f * g.line_height, cx + g.ud_arrow_width * 0.5f, line_y + 0.75f * g.line_height,
				c.fg, up_row ? ORIENT_UP : ORIENT_DOWN);
		return false;
	}

	if (entry.type == MENU_SEPARATOR_ITEM)
	{
		m_container.draw_line(g.visible_left, line_y + 0.5f * g.line_height, g.visible_left + g.visible_width, line_y + 0.5f * g.line_height,
				UI_LINE_WIDTH, rgb_t(colors.border_color()), UI_LINE_WIDTH_FLAGS);
		return false;
	}

	if (entry.subtext.empty())
	{
		// a heading has a rule either side of its text
		if (entry.flags & FLAG_HEADING)
		{
			// The free width on either side of the centred text; each rule stops one border short
			// of the text.
			float const d = (g.visible_width - ui.string_width(entry.text)) * 0.5f;
			float const ry = line_y + 0.5f * g.line_height;
			m_container.draw_line(g.visible_left, ry, g.visible_left + d - g.lr_border, ry, UI_LINE_WIDTH, rgb_t(colors.border_color()), UI_LINE_WIDTH_FLAGS);
			m_container.draw_line(g.visible_left + g.visible_width - d + g.lr_border, ry, g.visible_left + g.visible_width, ry, UI_LINE_WIDTH, rgb_t(colors.border_color()), UI_LINE_WIDTH_FLAGS);
		}
		ui.draw_text_block(m_container, entry.text, g.effective_left(), line_y, g.effective_width(),
				ui_text_flow::justify::center, ui_text_flow::wrap::truncate, vorn_ui_manager::draw_mode::normal, c.fg, c.bg);
		return false;
	}

	return draw_row_subtext(g, entry, i, line_y, c);
}

// The entry's text on the left and its subitem text (or colour swatch) on
// the right, with the selected entry's adjustment arrows.  True when the
// selected entry's subitem text did not fit and shows as "...".
bool menu::draw_row_subtext(menu_geometry const &g, menu_entry const &entry, int i, float line_y, row_colors const &c)
{
	vorn_ui_manager &ui = m_ui;
	float const effective_width = g.effective_width();
	float const effective_right = g.effective_right();
	float text_width = 0.0f;
	ui.draw_text_block(m_container, entry.text, g.effective_left(), line_y, effective_width,
			ui_text_flow::justify::left, ui_text_flow::wrap::truncate, vorn_ui_manager::draw_mode::normal, c.fg, c.bg, &text_width);
	float const w = text_width + 2.0f * g.gutter_width;

	if (entry.flags & FLAG_COLOUR_SWATCH)
	{
		// The subitem text is read as a hexadecimal colour and not shown. The swatch is as wide as
		// eight such digits would be.
		float const s = ui.string_width("FF00FF00");
		u32 const swatch = u32(std::strtoul(entry.subtext.c_str(), nullptr, 16));
		ui.draw_bordered_box(m_container, effective_right - s, line_y + 0.004f, effective_right, line_y + g.line_height - 0.004f, swatch);
		return false;
	}

	bool truncated = false;
	std::string_view subtext = entry.subtext;
	// What the entry's own text and the gutters leave is the room for the subitem text. The whole
	// of a selected entry's text is shown in a box by draw_truncated_subtext.
	if (ui.string_width(subtext) > effective_width - w)
	{
		subtext = "...";
		if (i == m_selected)
			truncated = true;
	}
	u32 subcolor = c.sub;
	// The flag goes before the words. On, Off and Auto are compared in translation and with the
	// entry's own text, not with the dots that may have replaced it.
	if (entry.flags & FLAG_ALT_COLOUR)
		subcolor = c.alt;
	else if (same_ignoring_case(entry.subtext, lang_translate("On")))
		subcolor = ON_COLOUR;
	else if (same_ignoring_case(entry.subtext, lang_translate("Off")))
		subcolor = OFF_COLOUR;
	else if (same_ignoring_case(entry.subtext, lang_translate("Auto")))
		subcolor = AUTO_COLOUR;
	float s = 0.0f;
	ui.draw_text_block(m_container, subtext, g.effective_left() + w, line_y, effective_width - w,
			ui_text_flow::justify::right, ui_text_flow::wrap::truncate, vorn_ui_manager::draw_mode::normal, subcolor, c.bg, &s);

	if (i == m_selected)
	{
		// The arrows belong to the selected row. Their hit test comes after the one for the row
		// and replaces its m_hover, so a press on an arrow adjusts the value instead of just
		// selecting the row.
		float const ay0 = line_y + 0.1f * g.line_height;
		float const ay1 = line_y + 0.9f * g.line_height;
		if (entry.flags & FLAG_LEFT_ARROW)
		{
			// Placed by the width of the text as drawn, s, so the left arrow stays next to a short
			// value.
			float const ax0 = effective_right - s - g.gutter_width;
			float const ax1 = ax0 + g.lr_arrow_width;
			draw_arrow(ax0, ay0, ax1, ay1, c.fg, ORIENT_LEFT);
			if (m_pointer_valid && (m_pointer_x >= ax0) && (m_pointer_x < ax1) && (m_pointer_y >= ay0) && (m_pointer_y < ay1))
				m_hover = HOVER_ARROW_LEFT;
		}
		if (entry.flags & FLAG_RIGHT_ARROW)
		{
			float const ax1 = effective_right + g.gutter_width;
			float const ax0 = ax1 - g.lr_arrow_width;
			draw_arrow(ax0, ay0, ax1, ay1, c.fg, ORIENT_RIGHT);
			if (m_pointer_valid && (m_pointer_x >= ax0) && (m_pointer_x < ax1) && (m_pointer_y >= ay0) && (m_pointer_y < ay1))
				m_hover = HOVER_ARROW_RIGHT;
		}
	}
	return truncated;
}

// the selected entry's whole subitem text, word-wrapped in a box below its
// row (above it when there is no room below)
void menu::draw_truncated_subtext(menu_geometry const &g)
{
	vorn_ui_manager &ui = m_ui;
	ui_colors const &colors = ui.colors();
	menu_entry const &entry = m_items[m_selected];
	float tw = 0.0f, th = 0.0f;
	// Nothing is drawn in this mode; the call wraps the text to three quarters of the window's
	// width and returns the size for the box.
	ui.draw_text_block(m_container, entry.subtext, 0.0f, 0.0f, g.visible_width * 0.75f,
			ui_text_flow::justify::right, ui_text_flow::wrap::word, vorn_ui_manager::draw_mode::none, 0, 0, &tw, &th);
	float const line_y = g.visible_top + float(m_selected - m_first_visible) * g.line_height;
	float const tx = g.visible_left + g.visible_width - tw - g.lr_border;
	float ty = line_y + g.line_height + g.tb_border;
	if (ty + th + g.tb_border > g.window_height)
		ty = line_y - th - g.tb_border;
	ui.draw_bordered_box(m_container, tx - g.lr_border, ty - g.tb_border, tx + tw + g.lr_border, ty + th + g.tb_border,
			(entry.flags & FLAG_ALT_COLOUR) ? colors.selected_bg_color() : colors.background_color());
	ui.draw_text_block(m_container, entry.subtext, tx, ty, tw, ui_text_flow::justify::right, ui_text_flow::wrap::word,
			vorn_ui_manager::draw_mode::normal, colors.selected_color(), colors.selected_bg_color());
}

void menu::draw_text_boxes_above_below(float top_height, float bottom_height, float x0, float y0, float x1, float y1, std::string_view top_text, std::string_view bottom_text)
{
	float const tb = m_ui.box_tb_border();
	// The heights are those the menu reserved above and below its box, and each text box leaves
	// one border free towards it. An empty text draws no box.
	if (!top_text.empty())
		draw_text_box({ std::string(top_text) }, x0, x1, y0 - top_height, y0 - tb, ui_text_flow::justify::center, ui_text_flow::wrap::truncate, false, m_ui.colors().text_color(), m_ui.colors().background_color(), 1.0f);
	if (!bottom_text.empty())
		draw_text_box({ std::string(bottom_text) }, x0, x1, y1 + tb, y1 + bottom_height, ui_text_flow::justify::center, ui_text_flow::wrap::truncate, false, m_ui.colors().text_color(), m_ui.colors().background_color(), 1.0f);
}

float menu::draw_text_box(std::vector<std::string> const &texts, float x1, float x2, float y1, float y2, ui_text_flow::justify justify, ui_text_flow::wrap wrap, bool shrink, u32 fgcolor, u32 bgcolor, float scale)
{
	float const aspect = machine().render().container_aspect(&m_container);
	float const vb = m_ui.box_tb_border();
	float const hb = vb * aspect;
	float const available = (x2 - x1) - 2.0f * hb;
	// The box is at least as wide as the space between x1 and x2, and grows when a text needs
	// more.
	float width = available;
	for (std::string const &text : texts)
	{
		if (text.empty())
			continue;
		ui_text_flow layout = m_ui.make_text_flow(m_container, 1.0f, justify, wrap, scale);
		layout.add_text(text, flow_char_style{ fgcolor, 0, scale });
		width = std::max(width, layout.total_width());
	}
	// With shrink the box keeps its width and the text gives way: 0.8 wide in 0.6 of space scales
	// by 0.75. Without it the box spreads beyond x1 and x2.
	if (shrink && (width > available))
	{
		scale *= available / width;
		width = available;
	}
	// Centred in the container, not between x1 and x2. Its height comes from the caller, who must
	// allow a line for each text, empty ones included.
	m_ui.draw_bordered_box(m_container, 0.5f - width * 0.5f - hb, y1, 0.5f + width * 0.5f + hb, y2, bgcolor);
	float y = y1 + vb;
	for (std::string const &text : texts)
	{
		m_ui.draw_text_block(m_container, text, 0.5f - width * 0.5f, y, width, justify, wrap, vorn_ui_manager::draw_mode::normal, fgcolor, 0, nullptr, nullptr, scale);
		y += m_ui.line_height();
	}
	return width;
}


//**************************************************************************
//  INPUT
//**************************************************************************

void menu::cancel_and_pop()
{
	// After the pop this object waits on the free list, so its members may still be used here.
	// Leaving a root menu asks the machine to exit.
	bool const root = m_is_root;
	m_global_state.pop_menu();
	if (root)
		machine().request_exit();
}

void menu::process_ui_events(u32 flags, menu_action &action)
{
	ui_input_manager &input = machine().ui_input();
	ui_input_event event;
	int const n = item_count();
	// Takes events until one of them is the action; the rest stay queued for the next frame.
	// Events that just move the selection do not end the loop.
	while (input.take_event(event))
	{
		switch (event.event_type)
		{
		case ui_input_event::type::MOUSE_DOWN:
			if (pointer_pressed(event))
				return;
			if (flags & PROCESS_TEXT_ONLY)
				break;
			if (press_at_hover(flags, action, n))
				return;
			break;

		case ui_input_event::type::MOUSE_DOUBLE_CLICK:
			if (flags & PROCESS_TEXT_ONLY)
				break;
			if ((m_hover >= 0) && (m_hover < n))
			{
				m_selected = m_hover;
				action.key = IPT_UI_SELECT;
				// A double click on the back row does what Select on it does, and reports Cancel.
				if ((m_selected == n - 1) && m_needs_back_item)
				{
					action.key = IPT_UI_CANCEL;
					cancel_and_pop();
				}
				return;
			}
			break;

		case ui_input_event::type::MOUSE_WHEEL:
			{
				// Negative lines mean up. wheel_scrolled gets them first, and when it returns true
				// the selection stays put; so it does for menus that report navigation or take
				// text alone.
				int const lines = (event.zdelta > 0) ? -event.num_lines : event.num_lines;
				if (wheel_scrolled(lines) || (flags & (PROCESS_REPORT_NAVIGATION | PROCESS_TEXT_ONLY)) || !n)
					break;
				scroll_selection_by_wheel(event, n);
			}
			break;

		case ui_input_event::type::IME_CHAR:
			// One character a frame: handle gets it with IPT_SPECIAL as the key. Text-only menus
			// get it too.
			action.key = IPT_SPECIAL;
			action.character = event.ch;
			return;

		default:
			break;
		}
	}
}

// A press on an entry selects it; on a scroll arrow it moves the selection
// a window on (or reports the move); on an adjustment arrow it is the key.
// True when the press is the action.
bool menu::press_at_hover(u32 flags, menu_action &action, int n)
{
	if ((m_hover >= 0) && (m_hover < n))
	{
		m_selected = m_hover;
	}
	else if (m_hover == HOVER_ARROW_UP)
	{
		if (flags & PROCESS_REPORT_NAVIGATION)
		{
			action.key = IPT_UI_PAGE_UP;
			return true;
		}
		// A page up. In the middle of 30 entries with 10 lines, 8 show at a time and T goes back
		// by 8. At the bottom there is no down arrow and 9 show, so the 1 is added and T goes from
		// 20 to 12, which ends the new page at entry 20, just above the old one.
		m_selected = std::max(m_selected - m_window_items, 0);
		m_first_visible += ((m_first_visible + m_window_lines >= n) ? 1 : 0) - m_window_items;
	}
	else if (m_hover == HOVER_ARROW_DOWN)
	{
		if (flags & PROCESS_REPORT_NAVIGATION)
		{
			action.key = IPT_UI_PAGE_DOWN;
			return true;
		}
		// A page down moves by the lines without the two arrows. From the top with 10 lines,
		// entries 0 to 8 show; T becomes 8 and the selection goes from 0 to 9, the first entry
		// below the new up arrow.
		m_selected += m_window_lines - 2 + ((m_selected == 0) ? 1 : 0);
		m_selected = std::min(m_selected, n - 1);
		m_first_visible += m_window_lines - 2;
	}
	else if (m_hover == HOVER_ARROW_LEFT)
	{
		action.key = IPT_UI_LEFT;
		return true;
	}
	else if (m_hover == HOVER_ARROW_RIGHT)
	{
		action.key = IPT_UI_RIGHT;
		return true;
	}
	return false;
}

// The wheel moves the selection by the event's lines, round the ends,
// scrolling the window to keep it in view
void menu::scroll_selection_by_wheel(ui_input_event const &event, int n)
{
	int const k = event.num_lines;
	int &S = m_selected;
	int &T = m_first_visible;
	int const V = m_window_items;
	int const L = m_window_lines;
	if (event.zdelta <= 0)
	{
		if (S == n - 1)
			T = S = 0;
		else
			S += k;
		fix_selection(1);
		// T + V is the first entry out of sight while the window is at the top. Once it has
		// scrolled, the up arrow takes a line and the limit moves on by one, so it is worked out
		// again after the first step.
		if (S >= T + V + ((T != 0) ? 1 : 0))
			++T;
		if (S >= T + V + ((T != 0) ? 1 : 0))
			T += k;
	}
	else
	{
		if (S == 0)
			T = S = n - 1;
		else
			S -= k;
		// Several lines at once may go past the top. They stop at the first entry here; wrapping
		// to the end happens when the selection already stood on entry 0.
		S = std::clamp(S, 0, n - 1);
		for (int steps = 0; (steps < n) && !is_selectable(m_items[S]); ++steps)
			S = (n - 1 + S) % n;
		if ((S <= T) && (T != 0))
			--T;
		if ((S <= T) && (V != L))
			T -= k;
	}
}

bool menu::check_exclusive_key(int &key, int type, int speed)
{
	// The first key found in a frame wins; later checks return false without asking the input at
	// all.
	if (key)
		return false;
	if (machine().ui_input().pressed_repeat(type, speed))
	{
		key = type;
		return true;
	}
	return false;
}

void menu::process_key_input(u32 flags, int &key)
{
	ui_input_manager &input = machine().ui_input();
	bool const root_on_stack = m_global_state.stack_has_root_menu();
	// While a root menu is on the stack the pause key does nothing, whatever the menu's flags say.
	bool const ignore_pause = (flags & PROCESS_PAUSE_KEY_IGNORED) || root_on_stack;

	if (key)
	{
		// already decided by an event
		if (!(flags & PROCESS_TEXT_ONLY))
			fix_selection(1);
	}
	else
	{
		if (m_items.empty())
			return;
		if (take_leaving_key(flags, key, root_on_stack))
			return;

		fix_selection(1);

		menu_entry const *const selected = selected_entry();
		// Left and Right are looked at when the selected entry has the arrow for that side, unless
		// the menu asks for them at all times.
		bool const look_left = (flags & PROCESS_LR_ALWAYS) || (selected && (selected->flags & FLAG_LEFT_ARROW));
		bool const look_right = (flags & PROCESS_LR_ALWAYS) || (selected && (selected->flags & FLAG_RIGHT_ARROW));
		int const lr_speed = (flags & PROCESS_LR_REPEAT) ? 6 : 0;
		if (look_left && check_exclusive_key(key, IPT_UI_LEFT, lr_speed))
			return;
		if (look_right && check_exclusive_key(key, IPT_UI_RIGHT, lr_speed))
			return;

		// a menu that reports navigation gets the key instead of the move
		bool const report = flags & PROCESS_REPORT_NAVIGATION;
		// Without report the selection moves and these return false, but key stays set. handle is
		// then told of the move too, with the newly selected entry.
		if (step_selection_by_key(key, report) || page_selection_by_key(key, report))
			return;

		if (!ignore_pause && !key && input.pressed(IPT_UI_PAUSE))
		{
			// Reported to handle as well as acted upon. A machine that is paused, or not in its
			// running phase, goes to leave_pause.
			key = IPT_UI_PAUSE;
			running_machine &mach = machine();
			if ((mach.phase() == MACHINE_PHASE_RUNNING) && !mach.paused())
				mach.enter_pause();
			else
				mach.leave_pause();
		}
	}

	if (input.pressed(IPT_UI_TOGGLE_CHEAT))
	{
		m_ui.toggle_cheats();
	}

	if (key)
		return;

	menu_entry const *const selected = selected_entry();
	bool const look_left = (flags & PROCESS_LR_ALWAYS) || (selected && (selected->flags & FLAG_LEFT_ARROW));
	bool const look_right = (flags & PROCESS_LR_ALWAYS) || (selected && (selected->flags & FLAG_RIGHT_ARROW));
	// Any other interface key that was pressed goes to handle unchanged, the lowest type first.
	// The loop relies on the order of the types between these two.
	for (int type = IPT_UI_CONFIGURE; type <= int(IPT_OSD_16); ++type)
	{
		if ((type == IPT_UI_PAUSE) && ignore_pause)
			continue;
		if (((type == IPT_UI_LEFT) && !look_left) || ((type == IPT_UI_RIGHT) && !look_right))
			continue;
		if (input.pressed(type))
		{
			key = type;
			return;
		}
	}
}

// Select (the back item leaves), the menu key (hides the menus, or pops a
// one-shot menu) and Cancel.  True when process_key_input is done: one of
// them was pressed, or a text-only menu takes no more keys.
bool menu::take_leaving_key(u32 flags, int &key, bool root_on_stack)
{
	ui_input_manager &input = machine().ui_input();
	if (input.pressed(IPT_UI_SELECT))
	{
		key = IPT_UI_SELECT;
		// The last row is the back row when the menu has one. The pop happens right here, and
		// handle then sees Cancel instead of Select.
		if ((m_selected == item_count() - 1) && m_needs_back_item)
		{
			key = IPT_UI_CANCEL;
			cancel_and_pop();
		}
		return true;
	}

	if (!(flags & PROCESS_SKIP_KEY_INPUT) && input.pressed(IPT_UI_CONFIGURE))
	{
		key = IPT_UI_CONFIGURE;
		// With a root menu on the stack the key is reported, but the menus stay.
		if (!root_on_stack)
		{
			if (m_one_shot)
				m_global_state.pop_menu();
			else
				m_global_state.request_hide();
		}
		return true;
	}

	// The order matters: Select and the menu key have been looked at, while Cancel, the movement
	// keys and the rest are not looked at for a text-only menu.
	if (flags & PROCESS_TEXT_ONLY)
		return true;

	if (input.pressed(IPT_UI_CANCEL))
	{
		key = IPT_UI_CANCEL;
		// A menu can use Cancel for itself by returning true from handle_cancel, and then it stays
		// open. The key is reported in both cases.
		if (!handle_cancel())
			cancel_and_pop();
		return true;
	}
	return false;
}

// Up and Down: the selection one selectable entry on, round the ends,
// scrolling the window to keep it in view.  True when the key is
// reported instead.
bool menu::step_selection_by_key(int &key, bool report)
{
	int const n = item_count();
	int &S = m_selected;
	int &T = m_first_visible;
	int const V = m_window_items;
	int const L = m_window_lines;
	if (check_exclusive_key(key, IPT_UI_UP, 6))
	{
		if (report)
			return true;
		if (S == 0)
		{
			jump_to_last();
		}
		else
		{
			--S;
			fix_selection(-1);
		}
		// The first step brings the selection out from under the up arrow; the second is taken if
		// it is still at the top line and the window has arrow lines.
		if ((S <= T) && (T != 0))
			--T;
		if ((S <= T) && (V != L))
			--T;
	}
	if (check_exclusive_key(key, IPT_UI_DOWN, 6))
	{
		if (report)
			return true;
		if (S == n - 1)
			T = S = 0;
		else
			++S;
		fix_selection(1);
		// With 10 lines at the top, entries 0 to 8 show. Moving to 9 meets T + V = 9, so T becomes
		// 1; the limit is then 1 + 9 + 1 = 11 and the second step is not needed.
		if (S >= T + V + ((T != 0) ? 1 : 0))
			++T;
		if (S >= T + V + ((T != 0) ? 1 : 0))
			++T;
	}
	return false;
}

// Page Up, Page Down, Home and End.  True when the key is reported instead.
bool menu::page_selection_by_key(int &key, bool report)
{
	int const n = item_count();
	int &S = m_selected;
	int &T = m_first_visible;
	int const V = m_window_items;
	int const L = m_window_lines;
	if (check_exclusive_key(key, IPT_UI_PAGE_UP, 6))
	{
		if (report)
			return true;
		// The same page steps as press_at_hover makes for the scroll arrows. T may leave its range
		// here; scroll_to_selection corrects it at the next draw.
		S -= V;
		T += ((L + T >= n) ? 1 : 0) - V;
		S = std::max(S, 0);
		fix_selection(1);
	}
	if (check_exclusive_key(key, IPT_UI_PAGE_DOWN, 6))
	{
		if (report)
			return true;
		S += L - 2 + ((S == 0) ? 1 : 0);
		T += L - 2;
		S = std::min(S, n - 1);
		// Page Down settles upwards and Page Up downwards, so that leaving a separator does not
		// carry the selection beyond the page it moved to.
		fix_selection(-1);
	}
	if (check_exclusive_key(key, IPT_UI_HOME, 0))
	{
		if (report)
			return true;
		T = S = 0;
		fix_selection(1);
	}
	if (check_exclusive_key(key, IPT_UI_END, 0))
	{
		if (report)
			return true;
		jump_to_last();
	}
	return false;
}

} // namespace ui
