// The media audit menu.

#include "auditmenu.h"

#include "availability.h"
#include "catalog.h"
#include "info/audit.h"

#include "runtime/drivenum.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"

#include "language.h"
#include "strformat.h"

#include <algorithm>
#include <thread>

namespace ui {

namespace {

// Audits the media of the catalogue's systems on parallel tasks while the menu stays live.
// Choosing an item in handle starts the tasks, and each claims records through the shared counter
// m_next until these run out or m_cancel is set. On later frames handle polls the same atomics and
// the keys, and draw_extra shows the progress or the cancel question according to m_phase. At the
// end handle collects the futures, saves the cache only if no task stopped early, and leaves the
// menu.
void *ref_of(std::uintptr_t value) { return reinterpret_cast<void *>(value); }

constexpr u32 PROMPT_BACKGROUND = 0xef0a660a;   // green
constexpr u32 CANCEL_BACKGROUND = 0xefb20000;   // red

} // anonymous namespace

menu_audit::menu_audit(vorn_ui_manager &ui, render_container &container)
	: menu(ui, container)
	, m_systems([] () -> std::vector<ui_system_info *> const &
		{
			// The member is a reference to the catalogue's own list, so the loader must have
			// finished sorting it before anything here counts or indexes it.
			system_catalog::singleton().wait_for_phases(system_catalog::phase_sorted);
			return system_catalog::singleton().sorted_systems();
		}())
{
	// Counted before the tasks change any flag, so it stays the fixed total of a fast audit.
	m_unavailable = std::size_t(std::count_if(m_systems.begin(), m_systems.end(), [] (ui_system_info const *system) { return !system->available; }));
	set_heading(lang_translate("Audit Media"));
	m_prompt = util::string_format(lang_translate("Results will be saved to %1$s"), availability_cache_name());
}

menu_audit::~menu_audit()
{
	// leaving waits for every task to finish the system it audits
	m_cancel = true;
	// The tasks use this object's atomics, which are destroyed before m_futures, so they must end
	// here. A future that never received a task is not valid and may not be waited on.
	for (std::future<bool> &task : m_futures)
		if (task.valid())
			task.wait();
}

void menu_audit::populate(float &extra_top, float &extra_bottom)
{
	// Offered only for a true subset: with 0 of 500 unavailable there is nothing to audit, and
	// with 500 of 500 it would equal the item below.
	if (m_unavailable && (m_unavailable != m_systems.size()))
		add_item(util::string_format(lang_translate("Audit media for %1$u systems marked unavailable"), unsigned(m_unavailable)), std::string(), 0, ref_of(AUDIT_UNAVAILABLE));
	add_item(util::string_format(lang_translate("Audit media for all %1$u systems"), unsigned(m_systems.size())), std::string(), 0, ref_of(AUDIT_ALL));
	add_separator();
	extra_bottom = ui().line_height() + 3.0f * ui().box_tb_border();
}

void menu_audit::handle(menu_action const *action)
{
	if (!m_phase)
	{
		if (!action || (action->key != IPT_UI_SELECT) || ((action->ref != ref_of(AUDIT_ALL)) && (action->ref != ref_of(AUDIT_UNAVAILABLE))))
			return;
		// from now on only the progress is drawn, and handle runs every frame
		set_process_flags(PROCESS_EXTRA_ONLY | PROCESS_PASSIVE);
		m_phase = 1;
		// A plain bool that the tasks read, so it has to be set before they start.
		m_fast = action->ref == ref_of(AUDIT_UNAVAILABLE);
		m_prompt = util::string_format(lang_translate("Press %1$s to cancel\n"), ui().general_input_setting(IPT_UI_CANCEL));
		// one task per hardware thread, and one at least
		unsigned const tasks = std::max(1U, std::thread::hardware_concurrency());
		m_futures.resize(tasks);
		for (std::future<bool> &task : m_futures)
			task = std::async(std::launch::async, [this] () { return audit_task(); });
		return;
	}

	// The counter reaches the size when the last record is claimed, not when it is finished; get
	// below blocks for audits still running.
	if ((m_next.load() >= m_systems.size()) || m_cancel.load())
	{
		bool complete = true;
		// get comes first in the expression, so it runs for every future even after one has
		// returned false.
		for (std::future<bool> &task : m_futures)
			complete = task.get() && complete;
		m_futures.clear();
		if (complete)
		{
			save_results();
			if (menu *const below = parent())
				below->clear_items(0);
		}
		stack_pop();
	}
	else if (machine().ui_input().pressed(IPT_UI_CANCEL))
	{
		// The tasks go on auditing while the question is shown.
		m_phase = (m_phase == 1) ? 2 : 1;
	}
	else if ((m_phase == 2) && machine().ui_input().pressed(IPT_UI_SELECT))
	{
		m_cancel = true;
	}
}

bool menu_audit::audit_task()
{
	// fetch_add gives each index to one task alone, so records need no lock. The counter
	// overshoots: 4 tasks over 10 systems leave it at 14.
	for (std::size_t i = m_next.fetch_add(1); i < m_systems.size(); i = m_next.fetch_add(1))
	{
		ui_system_info &system = *m_systems[i];
		// Skipped records are not added to m_audited, which keeps it in step with the total of
		// m_unavailable.
		if (m_fast && system.available)
			continue;
		if (m_cancel.load())
			return false;
		m_current.exchange(&system);
		emu_options &options = machine().options();
		system_enumerator enumerator(options, *system.driver);
		enumerator.advance();
		media_audit_engine auditor(enumerator, options);
		system.available = auditor.check_system_media("R") < media_audit_engine::incorrect;
		++m_audited;
	}
	return true;
}

void menu_audit::save_results()
{
	save_availability_cache(ui().options(), system_catalog::singleton());
}

void menu_audit::draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1)
{
	float const tb = ui().box_tb_border();
	switch (m_phase)
	{
	case 0:
		if ((selectedref == ref_of(AUDIT_ALL)) || (selectedref == ref_of(AUDIT_UNAVAILABLE)))
			draw_text_box({ m_prompt }, x0, x1, y1 + tb, y1 + bottom, ui_text_flow::justify::center, ui_text_flow::wrap::never, false, ui().colors().text_color(), PROMPT_BACKGROUND, 1.0f);
		break;
	case 1:
		{
			ui_system_info const *const current = m_current.load();
			std::size_t const total = m_fast ? m_unavailable : m_systems.size();
			// m_audited counts finished systems, so one more is in progress; the minimum keeps 10
			// finished of 10 from showing as 11.
			std::string const text = util::string_format(lang_translate("Auditing media for system %2$u of %3$u...\n%1$s"),
					current ? current->display_name : std::string(), unsigned(std::min(m_audited.load() + 1, total)), unsigned(total));
			ui().draw_text_in_box(container(), text + "\n" + m_prompt, ui_text_flow::justify::center, 0.5f, 0.5f, ui().colors().background_color());
		}
		break;
	case 2:
		// The keys change roles here: select confirms the cancellation, and the cancel key returns
		// to the audit.
		ui().draw_text_in_box(container(), util::string_format(lang_translate("Cancel audit?\n\nPress %1$s to cancel\nPress %2$s to continue"),
				ui().general_input_setting(IPT_UI_SELECT), ui().general_input_setting(IPT_UI_CANCEL)), ui_text_flow::justify::center, 0.5f, 0.5f, CANCEL_BACKGROUND);
		break;
	}
}

} // namespace ui
