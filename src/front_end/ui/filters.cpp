// System and software filters, their choice lists and filter files.

#include "filters.h"

#include "catalog.h"
#include "category.h"
#include "favorites.h"
#include "softinfo.h"
#include "uihost.h"

#include "render/rendfont.h"
#include "runtime/driver.h"
#include "runtime/drivenum.h"
#include "media/romentry.h"

#include "corefile.h"
#include "corestr.h"
#include "language.h"
#include "strformat.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <unordered_set>
#include <utility>

namespace ui {

namespace {

// flags of a system's record that the filters test
constexpr u32 FLAG_SWAP_XY = 0x00000004;
constexpr u32 FLAG_NOT_WORKING = 0x00000040;
constexpr u32 FLAG_SUPPORTS_SAVE = 0x00000080;
constexpr u32 FLAG_IS_BIOS_ROOT = 0x00000200;
constexpr u32 FLAG_MECHANICAL = 0x00004000;

// Indexed by machine_filter::type, so the order here has to follow the enumeration. The
// untranslated names are also the keys in filter files, which means a changed name would no longer
// be found when an existing file is read.
constexpr std::array<char const *, machine_filter::COUNT> MACHINE_FILTER_NAMES{
	"Unfiltered", "Available", "Unavailable", "Working", "Not Working", "Mechanical", "Not Mechanical",
	"Category", "Favorites", "BIOS", "Not BIOS", "Parents", "Clones", "Manufacturer", "Year",
	"Save Supported", "Save Unsupported", "CHD Required", "No CHD Required", "Vertical Screen",
	"Horizontal Screen", "Custom Filter" };

constexpr std::array<char const *, software_filter::COUNT> SOFTWARE_FILTER_NAMES{
	"Unfiltered", "Available", "Unavailable", "Favorites", "Parents", "Clones", "Year", "Publisher",
	"Developer", "Distributor", "Author", "Programmer", "Supported", "Partially Supported", "Unsupported",
	"Release Region", "Device Type", "Software List", "Custom Filter" };

// The slot array holds this many sub-filters, and the custom filter's menu walks it up to
// composite_filter's MAX_CHILDREN, so that limit must not exceed this one.
constexpr unsigned MAX_CUSTOM_FILTERS = 8;

// the translated names of the two families
template <class Interface> struct family;
template <> struct family<machine_filter>
{
	using choices = system_filter_set;
	static constexpr char const *CONTEXT = "machine-filter";
	static char const *name(unsigned which) { return MACHINE_FILTER_NAMES[which]; }
};
template <> struct family<software_filter>
{
	using choices = software_filter_choices;
	static constexpr char const *CONTEXT = "software-filter";
	static char const *name(unsigned which) { return SOFTWARE_FILTER_NAMES[which]; }
};

// the label prefix of the filter panel's pointer
std::string pointer_prefix()
{
	return render_font::substitute_command_glyphs("_> ");
}

// one line of a filter file
void write_filter_line(util::core_file &file, unsigned indent, char const *key, std::string_view value)
{
	// Two spaces per level show the nesting: indent 1, key Year and value 1985 give two spaces
	// followed by "Year = 1985". read_filter_line relies on exactly this shape.
	std::string line(2 * indent, ' ');
	line.append(key).append(" = ").append(value).append("\n");
	file.write_text(line);
}

// inserts a text at its ordered place unless it is there
void insert_sorted(std::vector<std::string> &list, std::string_view text)
{
	// The binary search needs the list to be in order already, and each insertion keeps it so.
	// Equal texts are stored once.
	auto const pos = std::lower_bound(list.begin(), list.end(), text);
	if ((pos == list.end()) || (*pos != text))
		list.emplace(pos, text);
}

// the index of the first entry equal to the value; 0 when none is
u32 index_of(std::vector<std::string> const &list, char const *value)
{
	if (!value)
		return 0;
	auto const found = std::find(list.begin(), list.end(), value);
	return (found != list.end()) ? u32(found - list.begin()) : 0;
}


category_file_index const *manager_categories()
{
	ui_host *const manager = ui_host::current();
	return manager ? manager->category_index() : nullptr;
}

favorites_store *manager_favorites()
{
	ui_host *const manager = ui_host::current();
	return manager ? manager->favorites() : nullptr;
}

// the type is admitted at the position unless another sub-filter holds its
// inverse
template <class Interface, typename Conflict>
bool type_allowed_beside(std::unique_ptr<Interface> const *children, unsigned count, unsigned position, unsigned which, Conflict &&conflict)
{
	// Slots are filled from the front, so the first empty one ends the search. The position being
	// decided is skipped, because its present filter is about to be replaced and shouldn't block
	// its own successor: a slot holding Available may become Unavailable.
	for (unsigned i = 0; (i < count) && children[i]; ++i)
		if ((i != position) && conflict(which, unsigned(children[i]->filter_type())))
			return false;
	return true;
}


//-------------------------------------------------
//  the template bases
//-------------------------------------------------

template <class Interface, typename Interface::type Type>
class simple_filter_impl_base : public Interface
{
public:
	char const *settings_key_name() const override { return family<Interface>::name(Type); }
	std::string shown_name() const override { return lang_translate_in_context(family<Interface>::CONTEXT, family<Interface>::name(Type)); }
	char const *choice_text() const override { return nullptr; }
	void open_config_menu(vorn_ui_manager &ui, render_container &container, typename Interface::handler &&done) override { done(*this); }
	bool has_adjuster() const override { return false; }
	std::string adjuster_text() const override { char const *const text = this->choice_text(); return text ? text : ""; }
	u32 adjuster_arrows() const override { return 0; }
	bool step_back() override { return false; }
	bool step_forward() override { return false; }
	// The types that keep this version are restored by the key alone; the value 1 only completes
	// the line and isn't looked at when they are created.
	void write_settings(util::core_file &file, unsigned indent) const override { write_filter_line(file, indent, settings_key_name(), "1"); }
	typename Interface::type filter_type() const override { return Type; }
};

template <class Interface, typename Interface::type Type>
class choice_filter_impl_base : public simple_filter_impl_base<Interface, Type>
{
public:
	// Keeps a reference to the list and a position in it, not the text. The list must outlive the
	// filter, and a text inserted before the chosen one would make the position name its
	// neighbour, so a list should be filled before its filters are made.
	choice_filter_impl_base(std::vector<std::string> const &choices, char const *value)
		: m_choices(choices)
		, m_selection(index_of(choices, value))
	{
	}

	char const *choice_text() const override { return (m_selection < m_choices.size()) ? m_choices[m_selection].c_str() : nullptr; }
	void open_config_menu(vorn_ui_manager &ui, render_container &container, typename Interface::handler &&done) override;
	bool has_adjuster() const override { return !m_choices.empty(); }
	u32 adjuster_arrows() const override
	{
		// The value 1 marks a possible step back and 2 a step forward. Of three entries, selection
		// 0 gives 2, selection 1 gives 3 and selection 2 gives 1; an empty list gives 0.
		u32 arrows = 0;
		if (!m_choices.empty() && m_selection)
			arrows |= 1;
		if ((m_selection + 1) < m_choices.size())
			arrows |= 2;
		return arrows;
	}
	bool step_back() override
	{
		if (m_choices.empty() || !m_selection)
			return false;
		// The clamp matters for a selection outside the list: 9 with three entries would step to
		// 8, which is still outside, and is brought to 2 instead.
		m_selection = std::min<u32>(m_selection - 1, u32(m_choices.size() - 1));
		return true;
	}
	bool step_forward() override
	{
		if ((m_selection + 1) >= m_choices.size())
			return false;
		++m_selection;
		return true;
	}
	void write_settings(util::core_file &file, unsigned indent) const override
	{
		write_filter_line(file, indent, this->settings_key_name(), text_or_empty(choice_text()));
	}

	std::vector<std::string> const &choices() const { return m_choices; }
	u32 selection() const { return m_selection; }
	void set_selection(u32 selection) { m_selection = selection; }

protected:
	// the prelude of every choice filter: an empty list passes everything,
	// a selection outside it nothing; otherwise the chosen text
	bool unfiltered() const { return m_choices.empty(); }
	std::string const *chosen() const { return (m_selection < m_choices.size()) ? &m_choices[m_selection] : nullptr; }

private:
	std::vector<std::string> const &m_choices;
	u32 m_selection;
};

template <class Interface, typename Interface::type Type>
void choice_filter_impl_base<Interface, Type>::open_config_menu(vorn_ui_manager &ui, render_container &container, typename Interface::handler &&done)
{
	// with nothing to choose the filter is handed back at once
	if (m_choices.empty())
	{
		done(*this);
		return;
	}
	// Both callbacks need the handler, but open_choice_menu runs at most one of them, so they
	// share it instead of each moving from done. They also hold this, so the filter has to stay
	// alive until the list is closed.
	auto const handler = std::make_shared<typename Interface::handler>(std::move(done));
	open_choice_menu(ui, container, lang_translate("Filter"), m_choices, m_selection,
			[this, handler] (u32 chosen) { m_selection = chosen; (*handler)(*this); },
			[this, handler] () { (*handler)(*this); });
}


// A custom filter: up to eight sub-filters of its own family, tested in
// order.  Types that pick one value ("or" types) pass when any sub-filter of
// the type passes; every other sub-filter must pass.
template <class Impl, class Interface, typename Interface::type Type>
class composite_filter_impl_base : public composite_filter<Interface>
{
public:
	using choices_type = typename family<Interface>::choices;

	// Reads the sub-filters that follow the custom filter's own line in the file, one level
	// deeper. Without a value or a file nothing is read, and the filter starts with Available
	// alone.
	composite_filter_impl_base(choices_type &choices, char const *value, util::core_file *file, unsigned indent)
		: m_choices(choices)
	{
		if (value && file)
		{
			long const count = std::strtol(value, nullptr, 10);
			// Brings the count into 0 to 8: 12 becomes 8, while a negative number, or text that
			// isn't a number, for which strtol gives 0, reads nothing.
			unsigned const limit = (count > long(MAX_CUSTOM_FILTERS)) ? MAX_CUSTOM_FILTERS : (count > 0) ? unsigned(count) : 0U;
			for (unsigned i = 0; i < limit; ++i)
			{
				typename Interface::ptr child = Interface::read_from_file(*file, choices, indent + 1);
				// Reading stops at the first line that is unreadable or conflicts with the
				// sub-filters taken so far. Skipping it instead would leave a gap, and the loops
				// over the slots end at the first empty one. After Available, a following
				// Unavailable line is dropped along with the rest.
				if (!child || !custom_filter_type_allowed(m_children, MAX_CUSTOM_FILTERS, i, child->filter_type()))
					break;
				m_children[i] = std::move(child);
			}
		}
		// Slot 0 is not left empty, so matches and the menu have at least one sub-filter to work
		// with.
		if (!m_children[0])
			m_children[0] = Interface::create(Interface::AVAILABLE, choices);
	}

	char const *settings_key_name() const override { return family<Interface>::name(Type); }
	std::string shown_name() const override { return lang_translate_in_context(family<Interface>::CONTEXT, family<Interface>::name(Type)); }
	char const *choice_text() const override { return nullptr; }
	bool matches(typename Interface::entry_type const &entry) const override
	{
		// Both arrays are indexed by type. seen marks an "or" type that was tested, passed one
		// that let the entry through. With Year 1985, Year 1986 and Working, a working system of
		// 1986 sets seen and passed for Year and is accepted; one of 1987 sets seen alone and is
		// refused.
		std::array<bool, Interface::COUNT> seen{ }, passed{ };
		for (auto const &child : m_children)
		{
			if (!child)
				break;
			unsigned const which = child->filter_type();
			if (Impl::is_inclusion(child->filter_type()))
			{
				if (passed[which])
					continue;
				seen[which] = true;
				if (child->matches(entry))
					passed[which] = true;
			}
			else if (!child->matches(entry))
			{
				return false;
			}
		}
		// The "or" types can be judged only after the loop, as a later sub-filter may still pass
		// where an earlier one failed.
		for (unsigned i = 0; i < Interface::COUNT; ++i)
			if (seen[i] && !passed[i])
				return false;
		return true;
	}
	void open_config_menu(vorn_ui_manager &ui, render_container &container, typename Interface::handler &&done) override
	{
		open_custom_filter_menu(ui, container, *this, std::move(done));
	}
	bool has_adjuster() const override { return true; }
	std::string adjuster_text() const override { return lang_translate("<set up filters>"); }
	u32 adjuster_arrows() const override { return 0; }
	bool step_back() override { return false; }
	bool step_forward() override { return false; }
	void write_settings(util::core_file &file, unsigned indent) const override
	{
		// The count goes first because the constructor needs it to know how many lines to read.
		// Available plus Year 1985 at indent 0 gives "Custom Filter = 2", then "Available = 1" and
		// "Year = 1985", each after two spaces.
		unsigned count = 0;
		while ((count < MAX_CUSTOM_FILTERS) && m_children[count])
			++count;
		write_filter_line(file, indent, settings_key_name(), std::to_string(count));
		for (unsigned i = 0; i < count; ++i)
			m_children[i]->write_settings(file, indent + 1);
	}
	typename Interface::type filter_type() const override { return Type; }
	std::string menu_label(typename Interface::type which) const override
	{
		std::string label;
		if (which == Type)
		{
			label = pointer_prefix();
		}
		else
		{
			// A type used by sub-filters is marked with the number of the first slot that has it,
			// counted from 1. Year in the second and fourth slots gets the glyph for @custom2.
			for (unsigned i = 0; (i < MAX_CUSTOM_FILTERS) && m_children[i]; ++i)
			{
				if (m_children[i]->filter_type() == which)
				{
					label = render_font::substitute_command_glyphs(util::string_format("@custom%u ", i + 1));
					break;
				}
			}
		}
		return label + Interface::display_name_of(which);
	}

	// Gives out the slots themselves for editing. Whoever changes them has to keep the filled ones
	// together at the front and slot 0 in use.
	std::unique_ptr<Interface> *children() override { return m_children; }
	typename Interface::ptr make_child(typename Interface::type which) override { return Interface::create(which, m_choices); }

private:
	std::unique_ptr<Interface> m_children[MAX_CUSTOM_FILTERS];
	choices_type &m_choices;
};


//-------------------------------------------------
//  system filters
//-------------------------------------------------

template <machine_filter::type Type>
class inclusive_machine_filter_impl : public simple_filter_impl_base<machine_filter, Type>
{
public:
	bool matches(ui_system_info const &system) const override { return true; }
};

template <machine_filter::type Type, u32 Flag>
class flag_machine_filter_impl : public simple_filter_impl_base<machine_filter, Type>
{
public:
	bool matches(ui_system_info const &system) const override { return (system.driver->flags & Flag) != 0; }
};

template <machine_filter::type Type>
class available_machine_filter_impl : public simple_filter_impl_base<machine_filter, Type>
{
public:
	bool matches(ui_system_info const &system) const override { return system.available; }
};

template <machine_filter::type Type>
class working_machine_filter_impl : public simple_filter_impl_base<machine_filter, Type>
{
public:
	bool matches(ui_system_info const &system) const override { return !(system.driver->flags & FLAG_NOT_WORKING); }
};

// The type stays a parameter in these aliases because inverted_machine_filter takes a template
// over the type and fills in the inverse one, so the result carries its own name.
template <machine_filter::type Type> using mechanical_machine_filter_impl = flag_machine_filter_impl<Type, FLAG_MECHANICAL>;
template <machine_filter::type Type> using bios_machine_filter_impl = flag_machine_filter_impl<Type, FLAG_IS_BIOS_ROOT>;
template <machine_filter::type Type> using save_machine_filter_impl = flag_machine_filter_impl<Type, FLAG_SUPPORTS_SAVE>;
template <machine_filter::type Type> using vertical_machine_filter_impl = flag_machine_filter_impl<Type, FLAG_SWAP_XY>;

template <machine_filter::type Type>
class parents_machine_filter_impl : public simple_filter_impl_base<machine_filter, Type>
{
public:
	bool matches(ui_system_info const &system) const override
	{
		// a clone of a BIOS set or of a system not built in is a parent too
		char const *const parent = system.driver->parent;
		// A null parent and the text "0" both mean that the system has none.
		if (!parent || !std::strcmp(parent, "0"))
			return true;
		// A negative index means the parent isn't in the list, and it must be ruled out before the
		// index is used. CLONES inverts this whole test, so a system passes one of the two filters
		// and never both.
		int const index = system_list::find_index(parent);
		return (index < 0) || (system_list::driver(index).flags & FLAG_IS_BIOS_ROOT);
	}
};

template <machine_filter::type Type>
class chd_machine_filter_impl : public simple_filter_impl_base<machine_filter, Type>
{
public:
	// One disk region is enough. A null definition has no entries and fails, so NOCHD passes it;
	// otherwise the loop depends on the end entry to stop.
	bool matches(ui_system_info const &system) const override
	{
		// a region of disk images before the end of the definition
		for (compact_rom_entry const *rom = system.driver->rom; rom && (romentry_type(rom->flags) != ROMENTRYTYPE_END); ++rom)
			if ((romentry_type(rom->flags) == ROMENTRYTYPE_REGION) && (rom->flags & ROMREGION_DATATYPEDISK))
				return true;
		return false;
	}
};

// passes exactly what its base fails, under the inverse type's names
template <template <machine_filter::type> class Base, machine_filter::type Type>
class inverted_machine_filter : public Base<Type>
{
public:
	// The call names Base<Type> explicitly; a plain call to matches would come back to this
	// override without end.
	bool matches(ui_system_info const &system) const override { return !Base<Type>::matches(system); }
};

class manufacturer_machine_filter : public choice_filter_impl_base<machine_filter, machine_filter::MANUFACTURER>
{
public:
	manufacturer_machine_filter(system_filter_set &set, char const *value) : choice_filter_impl_base(set.manufacturers(), value) { }

	bool matches(ui_system_info const &system) const override
	{
		if (unfiltered())
			return true;
		std::string const *const choice = chosen();
		if (!choice)
			return false;
		// The list was built with manufacturer_key as well, so both sides are cut the same way:
		// "Foo (Bar license)" becomes "Foo" and matches that entry. A system whose key is empty
		// passes none of the choices.
		std::string const key = manufacturer_key(text_or_empty(system.driver->manufacturer));
		return !key.empty() && (key == *choice);
	}
};

class year_machine_filter : public choice_filter_impl_base<machine_filter, machine_filter::YEAR>
{
public:
	year_machine_filter(system_filter_set &set, char const *value) : choice_filter_impl_base(set.years(), value) { }

	bool matches(ui_system_info const &system) const override
	{
		if (unfiltered())
			return true;
		std::string const *const choice = chosen();
		return choice && (*choice == text_or_empty(system.driver->year));
	}
};

class custom_machine_filter : public composite_filter_impl_base<custom_machine_filter, machine_filter, machine_filter::CUSTOM>
{
public:
	using composite_filter_impl_base::composite_filter_impl_base;

	static bool is_inclusion(type which)
	{
		// A system has one year, so two different Year sub-filters would pass nothing if both had
		// to hold. As "or" types, several of them widen the result instead.
		return (which == CATEGORY) || (which == MANUFACTURER) || (which == YEAR);
	}
};

} // anonymous namespace


//-------------------------------------------------
//  the category filter
//-------------------------------------------------

category_machine_filter::category_machine_filter(char const *value)
{
	category_file_index const *const index = manager_categories();
	if (value && index)
	{
		std::string_view const text(value);
		// The value has the form file/group and is split at the first slash, so a group name may
		// contain more of them. "category.ini/Driving" splits at 12 into "category.ini" and
		// "Driving"; without a slash the whole text is the file name and no group is looked up.
		std::string_view::size_type const split = text.find('/');
		std::string_view const file = text.substr(0, split);
		for (std::size_t i = 0; i < index->file_count(); ++i)
		{
			if (index->file_name(i) == file)
			{
				m_file_index = u32(i);
				break;
			}
		}
		if ((split != std::string_view::npos) && (m_file_index < index->file_count()))
		{
			std::string_view const group = text.substr(split + 1);
			for (std::size_t i = 0; i < index->group_count(m_file_index); ++i)
			{
				if (index->group_name(m_file_index, i) == group)
				{
					m_group_index = u32(i);
					break;
				}
			}
		}
	}
	// The value names file and group but not the clone setting, so that starts from the default
	// for the file's name. This comes after the search because it depends on the file found.
	m_include_clones = index && (m_file_index < index->file_count()) && includes_clones_by_default(index->file_name(m_file_index));
	update_label();
}

bool category_machine_filter::includes_clones_by_default(std::string_view file)
{
	return text_equals_nocase(file, "category.ini") || text_equals_nocase(file, "alltime.ini");
}

char const *category_machine_filter::choice_text() const
{
	category_file_index const *const index = manager_categories();
	// Null stands for no usable group, so the messages that update_label puts in the label when
	// there are no files or groups are not taken as a choice or written to a settings file.
	if (!index || (m_file_index >= index->file_count()) || (m_group_index >= index->group_count(m_file_index)))
		return nullptr;
	return m_value_label.c_str();
}

bool category_machine_filter::has_adjuster() const
{
	category_file_index const *const index = manager_categories();
	return index && index->file_count();
}

void category_machine_filter::write_settings(util::core_file &file, unsigned indent) const
{
	write_filter_line(file, indent, settings_key_name(), text_or_empty(choice_text()));
}

bool category_machine_filter::matches(ui_system_info const &system) const
{
	category_file_index const *const index = manager_categories();
	// Having no category files at all lets everything pass, whereas a file or group position that
	// doesn't exist lets nothing pass.
	if (!index || !index->file_count())
		return true;
	if ((m_file_index >= index->file_count()) || (m_group_index >= index->group_count(m_file_index)))
		return false;
	// The group's systems are loaded at the first test and kept, as matches is called for one
	// system after another. set_choice drops them when it is given a different file or group.
	if (!m_group_loaded)
	{
		index->load_group_systems(m_file_index, m_group_index, m_group_systems);
		m_group_loaded = true;
	}
	if (m_group_systems.count(system.driver))
		return true;
	if (!m_include_clones)
		return false;
	// A clone that isn't listed itself can pass through its parent. A negative index means there
	// is no such parent in the list, and the test fails.
	int const parent = system_list::find_index(system.driver->parent);
	return (parent >= 0) && m_group_systems.count(&system_list::driver(parent));
}

void category_machine_filter::set_choice(u32 file, u32 group, bool include_clones)
{
	category_file_index const *const index = manager_categories();
	bool const have_file = index && (file < index->file_count());
	if (!have_file)
	{
		group = 0;
		include_clones = false;
	}
	// The cached systems belong to one file and group, so a change of either discards them. A new
	// clone setting alone keeps them, since matches applies it separately.
	if ((file != m_file_index) || (group != m_group_index))
	{
		m_group_systems.clear();
		m_group_loaded = false;
	}
	m_file_index = file;
	m_group_index = group;
	m_include_clones = include_clones;
	update_label();
}

void category_machine_filter::update_label()
{
	category_file_index const *const index = manager_categories();
	if (!index || !index->file_count())
	{
		m_value_label = lang_translate("[no category INI files]");
		return;
	}
	// Both positions are clamped so that the names below can be read: file 7 of three becomes 2,
	// and then the group is clamped against the count of that file.
	m_file_index = std::min<u32>(m_file_index, u32(index->file_count() - 1));
	std::size_t const groups = index->group_count(m_file_index);
	if (groups)
	{
		m_group_index = std::min<u32>(m_group_index, u32(groups - 1));
		m_value_label = util::string_format("%s/%s", index->file_name(m_file_index), index->group_name(m_file_index, m_group_index));
	}
	else
	{
		m_value_label = lang_translate("[no groups in INI file]");
	}
}


//-------------------------------------------------
//  software filters
//-------------------------------------------------

namespace {

template <software_filter::type Type>
class plain_software_filter : public simple_filter_impl_base<software_filter, Type>
{
public:
	bool matches(ui_software_info const &item) const override
	{
		// The switch is on the template argument, so each instance has one fixed branch. For the
		// support types, 0, 1 and 2 in the item mean full, partial and no support; another number
		// fails all three tests.
		switch (Type)
		{
		case software_filter::AVAILABLE: return item.available;
		case software_filter::UNAVAILABLE: return !item.available;
		case software_filter::PARENTS: return item.parentname.empty();
		case software_filter::CLONES: return !item.parentname.empty();
		case software_filter::SUPPORTED: return item.supported == 0;
		case software_filter::PARTIAL_SUPPORTED: return item.supported == 1;
		case software_filter::UNSUPPORTED: return item.supported == 2;
		default: return true;
		}
	}
};

class favorite_software_filter : public simple_filter_impl_base<software_filter, software_filter::FAVORITE>
{
public:
	explicit favorite_software_filter(favorites_store *store) : m_store(store) { }
	// Without a store nothing is a favorite, so nothing passes. The pointer was taken when the
	// filter was made and must remain valid as long as the filter is used.
	bool matches(ui_software_info const &item) const override { return m_store && m_store->contains_software(item); }

private:
	favorites_store *m_store;
};

// a choice over one list, matched against a text the item gives
template <software_filter::type Type>
class text_choice_software_filter : public choice_filter_impl_base<software_filter, Type>
{
public:
	using text_of = std::string (*)(ui_software_info const &);
	text_choice_software_filter(std::vector<std::string> const &choices, char const *value, text_of text) : choice_filter_impl_base<software_filter, Type>(choices, value), m_text(text) { }

	bool matches(ui_software_info const &item) const override
	{
		if (this->unfiltered())
			return true;
		std::string const *const choice = this->chosen();
		if (!choice)
			return false;
		std::string const text = m_text(item);
		// publisher_key can return an empty text, for a name that begins with a parenthesis for
		// example, and an empty entry can be in the list too. Such items pass no publisher choice.
		if ((Type == software_filter::PUBLISHERS) && text.empty())
			return false;
		return text == *choice;
	}

private:
	text_of m_text;
};

// a choice over the values of one kind of information pair
template <software_filter::type Type>
class software_info_filter_base : public choice_filter_impl_base<software_filter, Type>
{
public:
	software_info_filter_base(std::vector<std::string> const &choices, char const *value, char const *info_name) : choice_filter_impl_base<software_filter, Type>(choices, value), m_info_name(info_name) { }

	bool matches(ui_software_info const &item) const override
	{
		if (this->unfiltered())
			return true;
		std::string const *const choice = this->chosen();
		if (!choice)
			return false;
		// An item can carry several pairs of the same name, so the search goes on past an unequal
		// value, and one equal value is enough.
		for (auto const &pair : item.info)
			if ((pair.first == m_info_name) && (pair.second == *choice))
				return true;
		return false;
	}

private:
	char const *m_info_name;
};

class list_software_filter : public choice_filter_impl_base<software_filter, software_filter::LIST>
{
public:
	list_software_filter(software_filter_choices &choices, char const *value) : choice_filter_impl_base(choices.list_descriptions(), value), m_choices(choices) { }

	bool matches(ui_software_info const &item) const override
	{
		if (unfiltered())
			return true;
		// The user chooses among descriptions, but items carry the list's name. add_list appends
		// to both lists together, so the selected position in one also finds the entry in the
		// other; sorting either would break that.
		return (selection() < m_choices.list_names().size()) && (item.listname == m_choices.list_names()[selection()]);
	}

private:
	software_filter_choices &m_choices;
};

class custom_software_filter : public composite_filter_impl_base<custom_software_filter, software_filter, software_filter::CUSTOM>
{
public:
	using composite_filter_impl_base::composite_filter_impl_base;

	static bool is_inclusion(type which)
	{
		// Ranges are tested instead of single types, so this depends on the enumeration order:
		// YEAR to PROGRAMMERS and REGION to LIST must hold nothing but types that pick one value.
		return ((which >= YEAR) && (which <= PROGRAMMERS)) || ((which >= REGION) && (which <= LIST));
	}
};

// reads "key = value" at the indent; the key's type in the family
template <class Interface>
typename Interface::ptr read_filter_line(util::core_file &file, typename family<Interface>::choices &choices, unsigned indent)
{
	char buffer[256];
	// A null result covers every failure alike: nothing to read, a wrong indent, no separator or
	// an unknown key. After the later failures the line has already been consumed.
	if (!file.read_line(buffer, sizeof(buffer)))
		return nullptr;
	std::string_view line(buffer);
	std::size_t const spaces = 2 * std::size_t(indent);
	if (line.size() < spaces)
		return nullptr;
	// For indent 1 the line must begin with two spaces. Extra ones stay in the key, which then
	// equals no name, so a line nested too deeply is refused as well.
	for (std::size_t i = 0; i < spaces; ++i)
		if (line[i] != ' ')
			return nullptr;
	line.remove_prefix(spaces);
	if (line.size() < 3)
		return nullptr;
	// The first separator ends the key, so the value may contain " = " itself.
	std::string_view::size_type const split = line.find(" = ");
	if (split == std::string_view::npos)
		return nullptr;
	std::string_view const key = line.substr(0, split);
	std::string_view value = line.substr(split + 3);
	value = value.substr(0, value.find_first_of("\r\n"));
	// The file and the indent go along because a custom filter reads its sub-filters from the
	// lines that follow.
	for (unsigned which = 0; which < Interface::COUNT; ++which)
		if (key == family<Interface>::name(which))
			return Interface::create(typename Interface::type(which), choices, std::string(value).c_str(), &file, indent);
	return nullptr;
}

} // anonymous namespace


//-------------------------------------------------
//  the families
//-------------------------------------------------

std::string machine_filter::menu_label(type which) const
{
	std::string label = (which == filter_type()) ? pointer_prefix() : std::string();
	return label + display_name_of(which);
}

char const *machine_filter::config_name(type which)
{
	return (which < COUNT) ? MACHINE_FILTER_NAMES[which] : "";
}

std::string machine_filter::display_name_of(type which)
{
	return (which < COUNT) ? lang_translate_in_context("machine-filter", MACHINE_FILTER_NAMES[which]) : "";
}

machine_filter::ptr machine_filter::create(type which, system_filter_set &choices, char const *value, util::core_file *file, unsigned indent)
{
	// The value goes to the category and choice filters, the file and indent to the custom one,
	// and the remaining types ignore them. A number that is no type gives null, so a caller that
	// can't rule this out has to test for it.
	switch (which)
	{
	case UNFILTERED: return std::make_unique<inclusive_machine_filter_impl<UNFILTERED>>();
	case AVAILABLE: return std::make_unique<available_machine_filter_impl<AVAILABLE>>();
	case UNAVAILABLE: return std::make_unique<inverted_machine_filter<available_machine_filter_impl, UNAVAILABLE>>();
	case WORKING: return std::make_unique<working_machine_filter_impl<WORKING>>();
	case NOT_WORKING: return std::make_unique<inverted_machine_filter<working_machine_filter_impl, NOT_WORKING>>();
	case MECHANICAL: return std::make_unique<mechanical_machine_filter_impl<MECHANICAL>>();
	case NOT_MECHANICAL: return std::make_unique<inverted_machine_filter<mechanical_machine_filter_impl, NOT_MECHANICAL>>();
	case CATEGORY: return std::make_unique<category_machine_filter>(value);
	// For FAVORITE this object passes every system, so it doesn't narrow a list by itself;
	// custom_filter_type_allowed refuses the type as a sub-filter.
	case FAVORITE: return std::make_unique<inclusive_machine_filter_impl<FAVORITE>>();
	case BIOS: return std::make_unique<bios_machine_filter_impl<BIOS>>();
	case NOT_BIOS: return std::make_unique<inverted_machine_filter<bios_machine_filter_impl, NOT_BIOS>>();
	case PARENTS: return std::make_unique<parents_machine_filter_impl<PARENTS>>();
	case CLONES: return std::make_unique<inverted_machine_filter<parents_machine_filter_impl, CLONES>>();
	case MANUFACTURER: return std::make_unique<manufacturer_machine_filter>(choices, value);
	case YEAR: return std::make_unique<year_machine_filter>(choices, value);
	case SAVE: return std::make_unique<save_machine_filter_impl<SAVE>>();
	case NOSAVE: return std::make_unique<inverted_machine_filter<save_machine_filter_impl, NOSAVE>>();
	case CHD: return std::make_unique<chd_machine_filter_impl<CHD>>();
	case NOCHD: return std::make_unique<inverted_machine_filter<chd_machine_filter_impl, NOCHD>>();
	case VERTICAL: return std::make_unique<vertical_machine_filter_impl<VERTICAL>>();
	case HORIZONTAL: return std::make_unique<inverted_machine_filter<vertical_machine_filter_impl, HORIZONTAL>>();
	case CUSTOM: return std::make_unique<custom_machine_filter>(choices, value, file, indent);
	default: return nullptr;
	}
}

machine_filter::ptr machine_filter::read_from_file(util::core_file &file, system_filter_set &choices, unsigned indent)
{
	return read_filter_line<machine_filter>(file, choices, indent);
}

std::string software_filter::menu_label(type which) const
{
	std::string label = (which == filter_type()) ? pointer_prefix() : std::string();
	return label + display_name_of(which);
}

char const *software_filter::config_name(type which)
{
	return (which < COUNT) ? SOFTWARE_FILTER_NAMES[which] : "";
}

std::string software_filter::display_name_of(type which)
{
	return (which < COUNT) ? lang_translate_in_context("software-filter", SOFTWARE_FILTER_NAMES[which]) : "";
}

software_filter::ptr software_filter::create(type which, software_filter_choices &choices, char const *value, util::core_file *file, unsigned indent)
{
	switch (which)
	{
	case ALL: return std::make_unique<plain_software_filter<ALL>>();
	case AVAILABLE: return std::make_unique<plain_software_filter<AVAILABLE>>();
	case UNAVAILABLE: return std::make_unique<plain_software_filter<UNAVAILABLE>>();
	case FAVORITE: return std::make_unique<favorite_software_filter>(manager_favorites());
	case PARENTS: return std::make_unique<plain_software_filter<PARENTS>>();
	case CLONES: return std::make_unique<plain_software_filter<CLONES>>();
	case YEAR: return std::make_unique<text_choice_software_filter<YEAR>>(choices.years(), value, +[] (ui_software_info const &item) { return item.year; });
	case PUBLISHERS: return std::make_unique<text_choice_software_filter<PUBLISHERS>>(choices.publishers(), value, +[] (ui_software_info const &item) { return publisher_key(item.publisher); });
	case DEVELOPERS: return std::make_unique<software_info_filter_base<DEVELOPERS>>(choices.developers(), value, "developer");
	case DISTRIBUTORS: return std::make_unique<software_info_filter_base<DISTRIBUTORS>>(choices.distributors(), value, "distributor");
	case AUTHORS: return std::make_unique<software_info_filter_base<AUTHORS>>(choices.authors(), value, "author");
	case PROGRAMMERS: return std::make_unique<software_info_filter_base<PROGRAMMERS>>(choices.programmers(), value, "programmer");
	case SUPPORTED: return std::make_unique<plain_software_filter<SUPPORTED>>();
	case PARTIAL_SUPPORTED: return std::make_unique<plain_software_filter<PARTIAL_SUPPORTED>>();
	case UNSUPPORTED: return std::make_unique<plain_software_filter<UNSUPPORTED>>();
	case REGION: return std::make_unique<text_choice_software_filter<REGION>>(choices.regions(), value, +[] (ui_software_info const &item) { return region_of_title(item.longname); });
	case DEVICE_TYPE: return std::make_unique<text_choice_software_filter<DEVICE_TYPE>>(choices.device_types(), value, +[] (ui_software_info const &item) { return item.devicetype; });
	case LIST: return std::make_unique<list_software_filter>(choices, value);
	case CUSTOM: return std::make_unique<custom_software_filter>(choices, value, file, indent);
	default: return nullptr;
	}
}

software_filter::ptr software_filter::read_from_file(util::core_file &file, software_filter_choices &choices, unsigned indent)
{
	return read_filter_line<software_filter>(file, choices, indent);
}

bool custom_filter_type_allowed(std::unique_ptr<machine_filter> const *children, unsigned count, unsigned position, machine_filter::type which)
{
	if ((which <= machine_filter::UNFILTERED) || (which == machine_filter::FAVORITE) || (which >= machine_filter::CUSTOM))
		return false;
	auto const conflict = [] (unsigned a, unsigned b)
	{
		// The pairs are type numbers and follow the order of MACHINE_FILTER_NAMES: 3 and 4 are
		// Working and Not Working, 19 and 20 Vertical Screen and Horizontal Screen. They have to
		// change with the enumeration.
		static constexpr unsigned PAIRS[][2]{ { 1, 2 }, { 3, 4 }, { 5, 6 }, { 9, 10 }, { 11, 12 }, { 15, 16 }, { 17, 18 }, { 19, 20 } };
		for (auto const &pair : PAIRS)
			if (((a == pair[0]) && (b == pair[1])) || ((a == pair[1]) && (b == pair[0])))
				return true;
		return false;
	};
	return type_allowed_beside(children, count, position, which, conflict);
}

bool custom_filter_type_allowed(std::unique_ptr<software_filter> const *children, unsigned count, unsigned position, software_filter::type which)
{
	if ((which <= software_filter::ALL) || (which >= software_filter::CUSTOM))
		return false;
	auto const support = [] (unsigned t) { return (t >= software_filter::SUPPORTED) && (t <= software_filter::UNSUPPORTED); };
	auto const conflict = [&support] (unsigned a, unsigned b)
	{
		// The three support states exclude one another, since an item has just one; the same state
		// twice is no conflict.
		if (support(a) && support(b))
			return a != b;
		// Ordering the two numbers lets each pair below be tested one way round. Unavailable (2)
		// against Available (1) becomes 1 and 2 and is found.
		if (a > b)
			std::swap(a, b);
		return ((a == software_filter::AVAILABLE) && (b == software_filter::UNAVAILABLE)) ||
				((a == software_filter::PARENTS) && (b == software_filter::CLONES));
	};
	return type_allowed_beside(children, count, position, which, conflict);
}

void category_machine_filter::open_config_menu(vorn_ui_manager &ui, render_container &container, handler &&done)
{
	open_category_menu(ui, container, *this, std::move(done));
}

} // namespace ui


//-------------------------------------------------
//  the choice lists
//-------------------------------------------------

namespace {

// the region codes a title's first parenthesis may begin with
constexpr std::array<std::string_view, 49> REGION_CODES{
	"arab", "arg", "asia", "aus", "aut", "bel", "blr", "bra", "can", "chi", "chn", "cze", "den", "ecu", "esp",
	"euro", "fin", "fra", "gbr", "ger", "gre", "hkg", "hun", "irl", "isr", "isv", "ita", "jpn", "kaz", "kor",
	"lat", "lux", "mex", "ned", "nld", "nor", "nzl", "pol", "rus", "slo", "spa", "sui", "swe", "tha", "tpe",
	"tw", "uk", "ukr", "usa" };

} // anonymous namespace

system_filter_set::system_filter_set() = default;
system_filter_set::~system_filter_set() = default;

void system_filter_set::add_manufacturer(std::string_view manufacturer)
{
	ui::insert_sorted(m_manufacturers, manufacturer_key(manufacturer));
}

void system_filter_set::add_year(std::string_view year)
{
	ui::insert_sorted(m_years, year);
}

void system_filter_set::finish()
{
	// the lists are kept in order as they grow
	std::sort(m_manufacturers.begin(), m_manufacturers.end());
	std::sort(m_years.begin(), m_years.end());
}

ui::machine_filter &system_filter_set::filter_of_type(ui::machine_filter::type which)
{
	// A filter is made at its first use and then kept, so its choice survives switching to another
	// type and back. which must be a type that create knows, since the pointer is followed without
	// a test.
	auto found = m_filters.find(which);
	if (found == m_filters.end())
		found = m_filters.emplace(which, ui::machine_filter::create(which, *this)).first;
	return *found->second;
}

void system_filter_set::set_filter(ui::machine_filter::ptr &&filter)
{
	// The type is read before the move empties the pointer. An earlier filter of the same type is
	// destroyed, so references to it obtained from filter_of_type end here.
	ui::machine_filter::type const which = filter->filter_type();
	m_filters[which] = std::move(filter);
}

bool system_filter_set::load_current(util::core_file &file)
{
	// Reads at indent 0, as the current filter isn't nested. On failure the current type remains
	// as it was.
	ui::machine_filter::ptr filter = ui::machine_filter::read_from_file(file, *this, 0);
	if (!filter)
		return false;
	m_current_type = filter->filter_type();
	m_filters.emplace(m_current_type, std::move(filter));
	return true;
}

std::string system_filter_set::last_used_text() const
{
	// Gives the name alone for a type with no choice or no filter yet, such as "Working", and
	// otherwise name and choice with a comma, such as "Year,1985".
	auto const found = m_filters.find(m_current_type);
	if (found == m_filters.end())
		return ui::machine_filter::config_name(m_current_type);
	char const *const choice = found->second->choice_text();
	if (!choice)
		return found->second->settings_key_name();
	return util::string_format("%s,%s", found->second->settings_key_name(), choice);
}

void software_filter_choices::add_region(std::string_view longname)
{
	ui::insert_sorted(m_regions, region_of_title(longname));
}

void software_filter_choices::add_publisher(std::string_view publisher)
{
	ui::insert_sorted(m_publishers, publisher_key(publisher));
}

void software_filter_choices::add_year(std::string_view year)
{
	ui::insert_sorted(m_years, year);
}

void software_filter_choices::add_info(std::string_view name, std::string_view value)
{
	if (name == "developer")
		ui::insert_sorted(m_developers, value);
	else if (name == "distributor")
		ui::insert_sorted(m_distributors, value);
	else if (name == "author")
		ui::insert_sorted(m_authors, value);
	else if (name == "programmer")
		ui::insert_sorted(m_programmers, value);
}

void software_filter_choices::add_device_type(std::string_view device_type)
{
	ui::insert_sorted(m_device_types, device_type);
}

void software_filter_choices::add_list(std::string_view name, std::string_view description)
{
	m_list_names.emplace_back(name);
	m_list_descriptions.emplace_back(description);
}

void software_filter_choices::finish()
{
	// The list names and descriptions are not among these, as sorting each by itself would pair
	// names with the wrong descriptions.
	for (auto *list : { &m_regions, &m_publishers, &m_years, &m_device_types, &m_developers, &m_distributors, &m_authors, &m_programmers })
		std::sort(list->begin(), list->end());
}


//-------------------------------------------------
//  text helpers
//-------------------------------------------------

std::string manufacturer_key(std::string_view manufacturer)
{
	// the character before the parenthesis, normally a space, goes with it
	std::string_view::size_type const paren = manufacturer.find('(');
	// A parenthesis at the very start leaves the name whole, while publisher_key returns an empty
	// text for it. The test also keeps paren - 1 from wrapping around below.
	if ((paren == std::string_view::npos) || !paren)
		return std::string(manufacturer);
	return std::string(manufacturer.substr(0, paren - 1));
}

std::string publisher_key(std::string_view publisher)
{
	std::string_view::size_type const paren = publisher.find('(');
	if (paren == std::string_view::npos)
		return std::string(publisher);
	if (!paren)
		return std::string();
	// "Foo (Bar)" has the parenthesis at 4 and keeps 3 characters, "Foo".
	return std::string(publisher.substr(0, paren - 1));
}

std::string region_of_title(std::string_view longname)
{
	std::string const lower = to_lower_text(longname);
	std::string::size_type const paren = lower.find('(');
	if (paren == std::string::npos)
		return "<none>";
	std::string::size_type const begin = paren + 1;
	// The word ends at the first character that isn't a letter: in "Game (Euro, v2)" it runs from
	// 6 to 10 and is "euro". "Game (Europe)" gives "europe", which isn't in the table, so that
	// title counts as having no region.
	std::string::size_type end = lower.find_first_not_of("abcdefghijklmnopqrstuvwxyz", begin);
	if (end == std::string::npos)
		end = lower.size();
	std::string_view const word = std::string_view(lower).substr(begin, end - begin);
	if (std::find(REGION_CODES.begin(), REGION_CODES.end(), word) == REGION_CODES.end())
		return "<none>";
	// Takes the word from the title itself, so its capitals are kept. The positions come from the
	// lowered copy and fit as long as lowering doesn't change the length.
	return std::string(longname.substr(begin, end - begin));
}

char *strip_line_end(char *text)
{
	// Cuts the caller's buffer in place. "abc" followed by CR and LF loses the LF first and then
	// the CR; a text with neither stays as it is.
	if (char *const lf = std::strrchr(text, '\n'))
		*lf = '\0';
	if (char *const cr = std::strrchr(text, '\r'))
		*cr = '\0';
	return text;
}

int fraction_digits(std::string_view text)
{
	// "1.25" has its dot at 1 and gives 4 - 1 - 1 = 2; "3." gives 0, and a text without a dot
	// gives 1.
	std::string_view::size_type const dot = text.find('.');
	return (dot == std::string_view::npos) ? 1 : int(text.size() - dot - 1);
}
