// The filters of the selection menus: small objects that each pass or fail
// one list entry, in two families over one template base.  System filters
// test the catalogue's records, software filters the software records; each
// family has a custom filter that combines up to eight filters of its own
// kind.  A filter is written to and read from a filter file as indented
// "key = value" lines.
//
// Choice filters keep a reference into the lists of their family's choice
// object (system_filter_set, software_filter_choices), which must outlive
// them.
#pragma once

#include "osdcomm.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace util { class core_file; }
class render_container;
class vorn_ui_manager;
struct ui_system_info;
struct ui_software_info;
struct game_driver;
class system_filter_set;
class software_filter_choices;

namespace ui {

template <class Interface, class Entry>
class filter_base
{
public:
	using ptr = std::unique_ptr<Interface>;
	using entry_type = Entry;
	using handler = std::function<void (Interface &)>;

	virtual ~filter_base() = default;

	// the type's name as a filter file stores it, and translated
	virtual char const *settings_key_name() const = 0;
	virtual std::string shown_name() const = 0;
	// the current choice, or null without one
	virtual char const *choice_text() const = 0;
	virtual bool matches(Entry const &entry) const = 0;

	// lets the user configure the filter, then calls the handler with it
	// (at once when there is nothing to configure)
	virtual void open_config_menu(vorn_ui_manager &ui, render_container &container, handler &&done) = 0;

	// the value item of the custom filter's menu, stepped by left and right;
	// arrows: bit 0 left, bit 1 right
	virtual bool has_adjuster() const = 0;
	virtual std::string adjuster_text() const = 0;
	virtual u32 adjuster_arrows() const = 0;
	virtual bool step_back() = 0;
	virtual bool step_forward() = 0;

	// the filter's lines of a filter file, two spaces per indent level
	virtual void write_settings(util::core_file &file, unsigned indent) const = 0;
};


class machine_filter : public filter_base<machine_filter, ui_system_info>
{
public:
	enum type : u16
	{
		UNFILTERED = 0, AVAILABLE, UNAVAILABLE, WORKING, NOT_WORKING, MECHANICAL, NOT_MECHANICAL,
		CATEGORY, FAVORITE, BIOS, NOT_BIOS, PARENTS, CLONES, MANUFACTURER, YEAR, SAVE, NOSAVE,
		CHD, NOCHD, VERTICAL, HORIZONTAL, CUSTOM,
		COUNT
	};

	virtual type filter_type() const = 0;
	// the filter panel's text of a type as seen from this filter: the
	// pointer glyph before its own type
	virtual std::string menu_label(type which) const;

	// a filter of the type, with a value read from a filter file; a custom
	// filter reads its sub-filters from the file at indent + 1.  None for a
	// type outside the family.
	static ptr create(type which, system_filter_set &choices, char const *value = nullptr, util::core_file *file = nullptr, unsigned indent = 0);
	// one filter line at the indent, or none when it is missing or malformed
	static ptr read_from_file(util::core_file &file, system_filter_set &choices, unsigned indent);

	static char const *config_name(type which);
	static std::string display_name_of(type which);
};

class software_filter : public filter_base<software_filter, ui_software_info>
{
public:
	enum type : u16
	{
		ALL = 0, AVAILABLE, UNAVAILABLE, FAVORITE, PARENTS, CLONES, YEAR, PUBLISHERS, DEVELOPERS,
		DISTRIBUTORS, AUTHORS, PROGRAMMERS, SUPPORTED, PARTIAL_SUPPORTED, UNSUPPORTED, REGION,
		DEVICE_TYPE, LIST, CUSTOM,
		COUNT
	};

	virtual type filter_type() const = 0;
	virtual std::string menu_label(type which) const;

	static ptr create(type which, software_filter_choices &choices, char const *value = nullptr, util::core_file *file = nullptr, unsigned indent = 0);
	static ptr read_from_file(util::core_file &file, software_filter_choices &choices, unsigned indent);

	static char const *config_name(type which);
	static std::string display_name_of(type which);
};

// The category filter: the systems of one group of one category file,
// optionally with their clones.  The members are read from the file on the
// first test and kept.
class category_machine_filter : public machine_filter
{
public:
	explicit category_machine_filter(char const *value);

	char const *settings_key_name() const override { return config_name(CATEGORY); }
	std::string shown_name() const override { return display_name_of(CATEGORY); }
	char const *choice_text() const override;
	bool matches(ui_system_info const &system) const override;
	void open_config_menu(vorn_ui_manager &ui, render_container &container, handler &&done) override;
	bool has_adjuster() const override;
	std::string adjuster_text() const override { return m_value_label; }
	u32 adjuster_arrows() const override { return 0; }
	bool step_back() override { return false; }
	bool step_forward() override { return false; }
	void write_settings(util::core_file &file, unsigned indent) const override;
	type filter_type() const override { return CATEGORY; }

	u32 file_index() const { return m_file_index; }
	u32 group_index() const { return m_group_index; }
	bool include_clones() const { return m_include_clones; }
	// takes a choice from the configuration menu; another file or group
	// forgets the members read
	void set_choice(u32 file, u32 group, bool include_clones);
	bool group_loaded() const { return m_group_loaded; }

	// "category.ini" and "alltime.ini" include clones unless told otherwise
	static bool includes_clones_by_default(std::string_view file);

private:
	void update_label();

	u32 m_file_index = 0;
	u32 m_group_index = 0;
	bool m_include_clones = false;
	std::string m_value_label;
	mutable std::unordered_set<game_driver const *> m_group_systems;
	mutable bool m_group_loaded = false;
};

// What the custom filter's menu edits: up to eight sub-filters of one family
// in slots filled from the first, and new filters of the family made over
// the custom filter's own choice lists.
template <class Interface>
class composite_filter : public Interface
{
public:
	static constexpr unsigned MAX_CHILDREN = 8;
	using child_slots = std::unique_ptr<Interface>[MAX_CHILDREN];

	virtual std::unique_ptr<Interface> *children() = 0;
	virtual typename Interface::ptr make_child(typename Interface::type which) = 0;
	// the number of filled slots
	unsigned child_count()
	{
		unsigned count = 0;
		while ((count < MAX_CHILDREN) && children()[count])
			++count;
		return count;
	}
};

// whether a custom filter admits a sub-filter of the type at the position:
// never the types that list everything or combine, never the inverse of
// another sub-filter's type
bool custom_filter_type_allowed(std::unique_ptr<machine_filter> const *children, unsigned count, unsigned position, machine_filter::type which);
bool custom_filter_type_allowed(std::unique_ptr<software_filter> const *children, unsigned count, unsigned position, software_filter::type which);

// The configuration menus of the filters (the choice list, the custom
// filter's sub-filters, the category file and group).  A choice menu calls
// picked with the index chosen; with no choices it calls unchanged at once.
void open_choice_menu(vorn_ui_manager &ui, render_container &container, std::string title, std::vector<std::string> const &choices,
		u32 selection, std::function<void (u32)> &&picked, std::function<void ()> &&unchanged);
void open_custom_filter_menu(vorn_ui_manager &ui, render_container &container, composite_filter<machine_filter> &filter, machine_filter::handler &&done);
void open_custom_filter_menu(vorn_ui_manager &ui, render_container &container, composite_filter<software_filter> &filter, software_filter::handler &&done);
void open_category_menu(vorn_ui_manager &ui, render_container &container, category_machine_filter &filter, machine_filter::handler &&done);

} // namespace ui


// The choice lists of the system filters, the system filter in use and one
// filter object per type; the catalogue fills it while it loads.
class system_filter_set
{
public:
	system_filter_set();
	~system_filter_set();

	system_filter_set(system_filter_set const &) = delete;
	system_filter_set &operator=(system_filter_set const &) = delete;

	// manufacturer keys and year texts, each once, in byte order
	std::vector<std::string> const &manufacturers() const { return m_manufacturers; }
	std::vector<std::string> const &years() const { return m_years; }
	void add_manufacturer(std::string_view manufacturer);
	void add_year(std::string_view year);
	void finish();

	ui::machine_filter::type current_type() const { return m_current_type; }
	void set_current_type(ui::machine_filter::type which) { m_current_type = which; }
	std::map<ui::machine_filter::type, ui::machine_filter::ptr> const &filters() const { return m_filters; }

	// the stored filter of the type, made when there is none
	ui::machine_filter &filter_of_type(ui::machine_filter::type which);
	// stores the filter under its own type, replacing what was there
	void set_filter(ui::machine_filter::ptr &&filter);
	// reads one filter line; the current type becomes the filter's type and
	// a filter read is kept only when none of its type is stored yet
	bool load_current(util::core_file &file);
	// the current filter as "key" or "key,choice"
	std::string last_used_text() const;

private:
	std::vector<std::string> m_manufacturers;
	std::vector<std::string> m_years;
	ui::machine_filter::type m_current_type = ui::machine_filter::UNFILTERED;
	std::map<ui::machine_filter::type, ui::machine_filter::ptr> m_filters;
};


// The choice lists of the software filters, gathered while the software
// selection menu reads a system's software lists.
class software_filter_choices
{
public:
	std::vector<std::string> const &regions() const { return m_regions; }
	std::vector<std::string> const &publishers() const { return m_publishers; }
	std::vector<std::string> const &years() const { return m_years; }
	std::vector<std::string> const &developers() const { return m_developers; }
	std::vector<std::string> const &distributors() const { return m_distributors; }
	std::vector<std::string> const &authors() const { return m_authors; }
	std::vector<std::string> const &programmers() const { return m_programmers; }
	std::vector<std::string> const &device_types() const { return m_device_types; }
	std::vector<std::string> const &list_names() const { return m_list_names; }
	std::vector<std::string> const &list_descriptions() const { return m_list_descriptions; }

	void add_region(std::string_view longname);
	void add_publisher(std::string_view publisher);
	void add_year(std::string_view year);
	void add_info(std::string_view name, std::string_view value);
	void add_device_type(std::string_view device_type);
	void add_list(std::string_view name, std::string_view description);
	void finish();

private:
	std::vector<std::string> m_regions, m_publishers, m_years, m_developers, m_distributors, m_authors, m_programmers, m_device_types;
	std::vector<std::string> m_list_names, m_list_descriptions;
};


// A manufacturer without its parenthesised note: "Foo (Japan)" is "Foo";
// a text that begins with "(" stays whole
std::string manufacturer_key(std::string_view manufacturer);
// the same for publishers, except that a text beginning with "(" is empty
std::string publisher_key(std::string_view publisher);
// the release region a software title names in its first parenthesis
// ("Game (USA, Europe)" is "USA"), in the title's letter case, or "<none>"
std::string region_of_title(std::string_view longname);

// cuts the text at its last line feed, then at its last carriage return
char *strip_line_end(char *text);
// the text, or an empty one for null
inline char const *text_or_empty(char const *text) { return text ? text : ""; }
// the number of characters after the first ".", 1 without one
int fraction_digits(std::string_view text);
