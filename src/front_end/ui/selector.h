// The searchable selector: one text chosen out of a list, by moving through
// it or by typing a search text that ranks the list by similarity; the
// caller's handler receives the chosen index and the menu closes.
#pragma once

#include "menu.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace ui {

class menu_selector : public menu
{
public:
	static constexpr std::size_t MAX_RESULTS = 200;

	menu_selector(vorn_ui_manager &ui, render_container &container, std::string &&title, std::vector<std::string> &&items, int initial, std::function<void (int)> &&handler);
	~menu_selector() override;

	std::string const &search() const { return m_search; }

	// the items ranked for a search text, best first, at most MAX_RESULTS;
	// the menu's own search text stays as it is
	std::vector<int> rank(std::string_view text);

protected:
	void draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1) override;
	bool handle_cancel() override { return !m_search.empty(); }
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;

private:
	void find_matches(std::string_view text);
	bool append_filtered(std::string_view text);

	std::string m_title;
	std::string m_search;
	std::vector<std::string> m_items;
	std::function<void (int)> m_handler;
	std::vector<std::u32string> m_normalised;
	int m_initial;
	std::array<std::string const *, MAX_RESULTS + 1> m_results;
};

} // namespace ui
