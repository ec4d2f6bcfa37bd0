// "Audit Media": checks the media of every built-in system, or of those
// marked unavailable, on parallel tasks, marks the catalogue's records and
// saves the availability cache when the audit completes.
#pragma once

#include "menu.h"

#include <atomic>
#include <future>
#include <string>
#include <vector>

struct ui_system_info;

namespace ui {

class menu_audit : public menu
{
public:
	menu_audit(vorn_ui_manager &ui, render_container &container);
	~menu_audit() override;

	// items: all systems, or only the unavailable ones
	enum : std::uintptr_t { AUDIT_ALL = 1, AUDIT_UNAVAILABLE = 2 };

	// the body of each task: true when the records ran out, false when it
	// stopped for cancellation
	bool audit_task();
	// the availability cache of the records found available
	void save_results();

	int phase() const { return m_phase; }
	std::size_t audited() const { return m_audited.load(); }

protected:
	void populate(float &extra_top, float &extra_bottom) override;
	void handle(menu_action const *action) override;
	void draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1) override;
	bool handle_cancel() override { return m_phase != 0; }

private:
	std::string m_prompt;
	std::vector<ui_system_info *> const &m_systems;
	std::size_t m_unavailable = 0;
	std::vector<std::future<bool>> m_futures;
	std::atomic<std::size_t> m_next{ 0 };
	std::atomic<std::size_t> m_audited{ 0 };
	std::atomic<ui_system_info *> m_current{ nullptr };
	std::atomic<bool> m_cancel{ false };
	int m_phase = 0;        // 0 choosing, 1 auditing, 2 asking whether to cancel
	bool m_fast = true;
};

} // namespace ui
