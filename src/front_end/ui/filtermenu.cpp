// The configuration menus of the filters: the list a choice filter picks
// from, the custom filter's sub-filters, and the category file and group.

#include "filters.h"

#include "category.h"
#include "menu.h"
#include "uihost.h"

#include "render/rendfont.h"

#include "corestr.h"
#include "language.h"
#include "strformat.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace ui {

namespace {

// Item refs are small numbers carried in a pointer, and these menus don't dereference them. Zero
// would become a null pointer, which the handlers here take as no item, so the refs of selectable
// items start at 1.
void *ref_of(std::uintptr_t value) { return reinterpret_cast<void *>(value); }
std::uintptr_t number_of(void const *ref) { return reinterpret_cast<std::uintptr_t>(ref); }


// A one-of-many list: choosing an entry hands its index over and closes the
// list; cancelling closes it without a choice.
class choice_list_menu : public menu
{
public:
	choice_list_menu(vorn_ui_manager &ui, render_container &container, std::string title, std::vector<std::string> choices, u32 selection, std::function<void (u32)> &&picked)
		: menu(ui, container)
		, m_choices(std::move(choices))
		, m_initial(selection)
		, m_picked(std::move(picked))
	{
		set_heading(std::move(title));
	}

protected:
	void populate(float &extra_top, float &extra_bottom) override
	{
		for (std::size_t i = 0; i < m_choices.size(); ++i)
			add_item(m_choices[i], ref_of(i + 1));
		// The starting row is selected on the first fill alone; without the flag a later fill
		// would pull the highlight back from where the user had moved it. Selection 2 is found
		// under ref 3, since refs are index plus one.
		if (m_first)
			select_by_ref(ref_of(std::uintptr_t(m_initial) + 1));
		m_first = false;
	}

	void handle(menu_action const *action) override
	{
		if (!action || !action->ref || (action->key != IPT_UI_SELECT))
			return;
		// The callback and the index are taken into locals before stack_pop, because this menu has
		// left the stack after it and its members must not be used any more. Popping first also
		// means the callback runs with the list already closed.
		std::function<void (u32)> const picked = std::move(m_picked);
		u32 const chosen = u32(number_of(action->ref) - 1);
		stack_pop();
		picked(chosen);
	}

private:
	std::vector<std::string> m_choices;
	u32 m_initial;
	std::function<void (u32)> m_picked;
	bool m_first = true;
};


// the two families of the custom filter's menu
template <class Interface> struct custom_family;
template <> struct custom_family<machine_filter>
{
	static constexpr unsigned LAST = machine_filter::HORIZONTAL;
	static bool never(unsigned which) { return (which == machine_filter::UNFILTERED) || (which == machine_filter::FAVORITE) || (which >= machine_filter::CUSTOM); }
};
template <> struct custom_family<software_filter>
{
	static constexpr unsigned LAST = software_filter::LIST;
	static bool never(unsigned which) { return (which == software_filter::ALL) || (which >= software_filter::CUSTOM); }
};


// The custom filter's sub-filters: one item per sub-filter whose type left
// and right step, its value item when it has one, and items to remove the
// last or add one.  A filter switched away from or removed keeps its value
// at its position while the menu is open.
template <class Interface>
class custom_filter_menu : public menu
{
public:
	using type = typename Interface::type;
	static constexpr unsigned SLOTS = composite_filter<Interface>::MAX_CHILDREN;
	// Each position p owns two refs, REF_FILTER + p and REF_VALUE + p; position 2 has 3 and 11.
	// The ranges 1 to 8 and 9 to 16 leave room for eight positions, so SLOTS can't grow beyond
	// eight without moving the later values.
	enum : std::uintptr_t { REF_FILTER = 1, REF_VALUE = 9, REF_REMOVE = 17, REF_ADD = 18 };

	custom_filter_menu(vorn_ui_manager &ui, render_container &container, composite_filter<Interface> &filter, typename Interface::handler &&done)
		: menu(ui, container)
		, m_filter(filter)
		, m_handler(std::move(done))
	{
		set_heading(lang_translate("Select Filters"));
		set_process_flags(PROCESS_LR_REPEAT);
	}

	// The result is handed over from the destructor, so the caller hears of it however the menu is
	// closed. m_filter refers to the caller's filter and is edited in place, so it must outlive
	// this menu, and leaving the menu keeps the edits.
	~custom_filter_menu() override
	{
		m_handler(m_filter);
	}

protected:
	void populate(float &extra_top, float &extra_bottom) override
	{
		unsigned const count = m_filter.child_count();
		for (unsigned p = 0; p < count; ++p)
		{
			Interface &child = *m_filter.children()[p];
			add_item(util::string_format(lang_translate("Filter %1$u"), p + 1), child.shown_name(), arrows_for(p), ref_of(REF_FILTER + p));
			// While m_just_added is set, each filter line is selected in turn and the last call
			// wins, which puts the highlight on the filter that was just appended.
			if (m_just_added)
				select_by_ref(ref_of(REF_FILTER + p));
			if (child.has_adjuster())
				add_item(render_font::substitute_command_glyphs("^!"), child.adjuster_text(), child.adjuster_arrows(), ref_of(REF_VALUE + p));
			add_separator();
		}
		m_just_added = false;
		// The first filter can't be removed, so the custom filter keeps at least one; the add line
		// goes once all slots are taken.
		if (count >= 2)
			add_item(lang_translate("Remove last filter"), std::string(), 0, ref_of(REF_REMOVE));
		if (count < SLOTS)
			add_item(lang_translate("Add filter"), std::string(), 0, ref_of(REF_ADD));
		add_separator();
	}

	void handle(menu_action const *action) override
	{
		m_just_added = false;
		if (!action || !action->ref)
			return;
		std::uintptr_t const ref = number_of(action->ref);
		bool const left = action->key == IPT_UI_LEFT;
		bool const right = action->key == IPT_UI_RIGHT;
		bool const select = action->key == IPT_UI_SELECT;

		if ((ref >= REF_FILTER) && (ref < REF_VALUE))
		{
			unsigned const p = unsigned(ref - REF_FILTER);
			unsigned const current = m_filter.children()[p]->filter_type();
			if (left || right)
			{
				// Passes over types that aren't admitted instead of stopping at them. With
				// Available in another slot, going left from Working (3) skips Unavailable (2) and
				// lands on Available (1). If no admitted type is left in that direction, the loop
				// ends and nothing changes.
				for (unsigned t = current; left ? (t > 1) : (t < custom_family<Interface>::LAST); )
				{
					t = left ? (t - 1) : (t + 1);
					if (admitted(p, t))
					{
						set_filter_type(p, type(t));
						clear_items(2);
						break;
					}
				}
			}
			else if (select)
			{
				std::vector<std::string> names;
				// The list shows admitted types only, so a row number is not a type number, and
				// this vector maps it back. With Available in another slot, row 0 is type 1 and
				// row 1 is type 3, as Unavailable is left out.
				std::vector<unsigned> types;
				u32 preselect = 0;
				for (unsigned t = 1; t <= custom_family<Interface>::LAST; ++t)
				{
					if (!admitted(p, t))
						continue;
					if (t == current)
						preselect = u32(types.size());
					types.push_back(t);
					names.push_back(Interface::display_name_of(type(t)));
				}
				menu::push_new_menu<choice_list_menu>(ui(), container(), action->entry ? action->entry->text : std::string(), std::move(names), preselect,
						[this, p, types] (u32 chosen)
						{
							set_filter_type(p, type(types[chosen]));
							clear_items(2);
						});
			}
		}
		else if ((ref >= REF_VALUE) && (ref < REF_REMOVE))
		{
			Interface &child = *m_filter.children()[ref - REF_VALUE];
			if ((left && child.step_back()) || (right && child.step_forward()))
				clear_items(2);
			else if (select)
				child.open_config_menu(ui(), container(), [this] (Interface &) { clear_items(2); });
		}
		else if ((ref == REF_REMOVE) && select)
		{
			// Removal takes the last slot, which keeps the filled slots together at the front. A
			// filter with a value is stashed first, so choosing the same type at this position
			// again brings its choice back.
			unsigned const last = m_filter.child_count() - 1;
			std::unique_ptr<Interface> &slot = m_filter.children()[last];
			if (slot->has_adjuster())
				stash_filter(last, std::move(slot));
			slot.reset();
			clear_items(2);
		}
		else if ((ref == REF_ADD) && select)
		{
			m_just_added = add_filter();
			if (m_just_added)
				clear_items(0);
		}
	}

private:
	bool admitted(unsigned position, unsigned which)
	{
		return !custom_family<Interface>::never(which) && custom_filter_type_allowed(m_filter.children(), SLOTS, position, type(which));
	}

	// Looks at the types on both sides of the current one, so an arrow appears exactly when a left
	// or right step in handle would find an admitted type.
	u32 arrows_for(unsigned position)
	{
		unsigned const current = m_filter.children()[position]->filter_type();
		u32 arrows = 0;
		for (unsigned t = 1; t < current; ++t)
			if (admitted(position, t))
				arrows |= FLAG_LEFT_ARROW;
		for (unsigned t = current + 1; t <= custom_family<Interface>::LAST; ++t)
			if (admitted(position, t))
				arrows |= FLAG_RIGHT_ARROW;
		return arrows;
	}

	// Takes the first admitted type for the new slot. Next to a lone Available that is Available
	// again, as a type conflicts with its inverse but not with itself.
	bool add_filter()
	{
		unsigned const position = m_filter.child_count();
		if (position >= SLOTS)
			return false;
		for (unsigned t = 1; t <= custom_family<Interface>::LAST; ++t)
		{
			if (admitted(position, t))
			{
				set_filter_type(position, type(t));
				return true;
			}
		}
		return false;
	}

	// Stashing comes before the lookup, so choosing the type the slot already has puts the same
	// object back with its value. A filter without an adjuster has nothing to keep and is simply
	// replaced. The saved entry is erased once moved out, which leaves no null pointer in the map.
	void set_filter_type(unsigned position, type which)
	{
		std::unique_ptr<Interface> &slot = m_filter.children()[position];
		if (slot && slot->has_adjuster())
			stash_filter(position, std::move(slot));
		auto const saved = m_saved[position].find(which);
		if (saved != m_saved[position].end())
		{
			slot = std::move(saved->second);
			m_saved[position].erase(saved);
		}
		else
		{
			slot = m_filter.make_child(which);
		}
	}

	void stash_filter(unsigned position, std::unique_ptr<Interface> &&filter)
	{
		// The type is read before the move, because filter may be the slot itself and is empty
		// afterwards.
		type const which = filter->filter_type();
		m_saved[position][which] = std::move(filter);
	}

	composite_filter<Interface> &m_filter;
	std::map<type, std::unique_ptr<Interface>> m_saved[SLOTS];
	typename Interface::handler m_handler;
	bool m_just_added = false;
};


// The category filter's file, group and clone setting; each file keeps its
// own group and setting while the menu is open.
class category_menu : public menu
{
public:
	enum : std::uintptr_t { REF_FILE = 1, REF_GROUP = 2, REF_CLONES = 3 };

	// Each file gets a state up front: the current one starts from the filter's own group and
	// clone setting, the others from group 0 and the default for their name. Without an index the
	// list stays empty, and populate then shows a single disabled line.
	category_menu(vorn_ui_manager &ui, render_container &container, category_file_index const *index, category_machine_filter &filter, machine_filter::handler &&done)
		: menu(ui, container)
		, m_index(index)
		, m_filter(filter)
		, m_handler(std::move(done))
		, m_current_file(filter.file_index())
	{
		set_heading("Select Category");
		set_process_flags(PROCESS_LR_REPEAT);
		std::size_t const files = index ? index->file_count() : 0;
		for (std::size_t i = 0; i < files; ++i)
		{
			if (i == m_current_file)
				m_files.push_back(file_state{ filter.group_index(), filter.include_clones() });
			else
				m_files.push_back(file_state{ 0, category_machine_filter::includes_clones_by_default(index->file_name(i)) });
		}
	}

	// The choice is written to the filter when the menu goes away, and the handler runs after that
	// so it sees the new choice. With no files, m_current_file names no entry, and the group falls
	// back to 0 without clones.
	~category_menu() override
	{
		if (m_current_file < m_files.size())
			m_filter.set_choice(m_current_file, m_files[m_current_file].group, m_files[m_current_file].include_clones);
		else
			m_filter.set_choice(m_current_file, 0, false);
		m_handler(m_filter);
	}

protected:
	void populate(float &extra_top, float &extra_bottom) override
	{
		if (m_files.empty())
		{
			add_item(lang_translate("No category INI files found"), std::string(), FLAG_DISABLE, nullptr);
			add_separator();
			return;
		}
		// An index past the files, say 7 with three files, is brought to 2, since the lines below
		// use it on both m_files and m_index.
		m_current_file = std::min<u32>(m_current_file, u32(m_files.size() - 1));
		add_item(lang_translate("File"), m_index->file_name(m_current_file), arrows(m_current_file, m_files.size()), ref_of(REF_FILE));
		std::size_t const groups = m_index->group_count(m_current_file);
		if (!groups)
		{
			add_item(lang_translate("No groups found in category file"), std::string(), FLAG_DISABLE, nullptr);
			add_separator();
			return;
		}
		file_state &state = m_files[m_current_file];
		state.group = std::min<u32>(state.group, u32(groups - 1));
		add_item(lang_translate("Group"), m_index->group_name(m_current_file, state.group), arrows(state.group, groups), ref_of(REF_GROUP));
		add_item(lang_translate("Include clones"), state.include_clones ? lang_translate("Yes") : lang_translate("No"),
				state.include_clones ? FLAG_LEFT_ARROW : FLAG_RIGHT_ARROW, ref_of(REF_CLONES));
		add_separator();
	}

	void handle(menu_action const *action) override
	{
		if (!action || !action->ref || m_files.empty())
			return;
		bool const left = action->key == IPT_UI_LEFT;
		bool const right = action->key == IPT_UI_RIGHT;
		bool const select = action->key == IPT_UI_SELECT;
		// This reference, also held by the callbacks below, stays valid because m_files isn't
		// resized after the constructor.
		file_state &state = m_files[m_current_file];
		switch (number_of(action->ref))
		{
		case REF_FILE:
			if (left && m_current_file)
				change([this] { --m_current_file; });
			else if (right && ((m_current_file + 1) < m_files.size()))
				change([this] { ++m_current_file; });
			else if (select)
			{
				std::vector<std::string> names;
				for (std::size_t i = 0; i < m_files.size(); ++i)
					names.push_back(m_index->file_name(i));
				menu::push_new_menu<choice_list_menu>(ui(), container(), lang_translate("Category File"), std::move(names), m_current_file,
						[this] (u32 chosen) { if (chosen != m_current_file) change([this, chosen] { m_current_file = chosen; }); });
			}
			break;
		case REF_GROUP:
			{
				std::size_t const groups = m_index->group_count(m_current_file);
				if (left && state.group)
					change([&state] { --state.group; });
				else if (right && ((state.group + 1) < groups))
					change([&state] { ++state.group; });
				else if (select)
				{
					std::vector<std::string> names;
					for (std::size_t i = 0; i < groups; ++i)
						names.push_back(m_index->group_name(m_current_file, i));
					menu::push_new_menu<choice_list_menu>(ui(), container(), lang_translate("Group"), std::move(names), state.group,
							[this, &state] (u32 chosen) { if (chosen != state.group) change([&state, chosen] { state.group = chosen; }); });
				}
			}
			break;
		case REF_CLONES:
			// Left acts only on Yes and right only on No, matching the one arrow that populate
			// shows; select toggles either way.
			if ((left && state.include_clones) || (right && !state.include_clones) || select)
				change([&state] { state.include_clones = !state.include_clones; });
			break;
		}
	}

private:
	struct file_state
	{
		u32 group;
		bool include_clones;
	};

	static u32 arrows(std::size_t index, std::size_t count)
	{
		// Index 0 of 3 gives the right arrow, 1 gives both and 2 the left; a single entry gives
		// none.
		return (index ? FLAG_LEFT_ARROW : 0) | (((index + 1) < count) ? FLAG_RIGHT_ARROW : 0);
	}

	template <typename Change>
	void change(Change &&apply)
	{
		apply();
		clear_items(2);
	}

	category_file_index const *m_index;
	category_machine_filter &m_filter;
	machine_filter::handler m_handler;
	std::vector<file_state> m_files;
	u32 m_current_file;
};

} // anonymous namespace


void open_choice_menu(vorn_ui_manager &ui, render_container &container, std::string title, std::vector<std::string> const &choices,
		u32 selection, std::function<void (u32)> &&picked, std::function<void ()> &&unchanged)
{
	// An empty list opens no menu: unchanged is called at once, so the caller can go on. Otherwise
	// picked runs after a choice, and a cancelled list calls neither.
	if (choices.empty())
	{
		unchanged();
		return;
	}
	menu::push_new_menu<choice_list_menu>(ui, container, std::move(title), choices, selection, std::move(picked));
}

void open_custom_filter_menu(vorn_ui_manager &ui, render_container &container, composite_filter<machine_filter> &filter, machine_filter::handler &&done)
{
	menu::push_new_menu<custom_filter_menu<machine_filter>>(ui, container, filter, std::move(done));
}

void open_custom_filter_menu(vorn_ui_manager &ui, render_container &container, composite_filter<software_filter> &filter, software_filter::handler &&done)
{
	menu::push_new_menu<custom_filter_menu<software_filter>>(ui, container, filter, std::move(done));
}

void open_category_menu(vorn_ui_manager &ui, render_container &container, category_machine_filter &filter, machine_filter::handler &&done)
{
	ui_host *const manager = ui_host::current();
	menu::push_new_menu<category_menu>(ui, container, manager ? manager->category_index() : nullptr, filter, std::move(done));
}

} // namespace ui
