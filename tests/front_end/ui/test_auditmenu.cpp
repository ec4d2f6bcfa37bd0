// The media audit menu: what it offers, and an audit run to its end that
// marks the catalogue and writes the availability cache.

#include "ui_harness.h"

#include "auditmenu.h"
#include "catalog.h"

#include "osd/scratch_folder.h"

#include "runtime/main.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class AuditMenu : public testing::Test
{
protected:
	AuditMenu()
	{
		h.options.assign_value("rompath", folder.file("roms"), OPTION_PRIORITY_CMDLINE);
		h.start(ui_test::test_system());
		h.ui().options().assign_value("ui_path", folder.file("ui"), OPTION_PRIORITY_CMDLINE);
		system_catalog::singleton().wait_for_phases(system_catalog::phase_all);
		nabupc().available = false;
	}

	static ui_system_info &nabupc() { return *system_catalog::singleton().find("nabupc"); }

	ui::menu_audit &open()
	{
		ui::menu::push_new_menu<ui::menu_audit>(h.ui(), h.container());
		h.ui().activate_menu_ui();
		h.frame();
		return dynamic_cast<ui::menu_audit &>(*h.top_menu());
	}

	std::vector<std::string> texts()
	{
		std::vector<std::string> result;
		for (auto const &entry : h.top_menu()->items())
			result.push_back(entry.text);
		return result;
	}

	ui_test::ui_harness h;
	vorn_test::scratch_folder folder;
};

TEST_F(AuditMenu, EverySystemUnavailableOffersOneAudit)
{
	open();
	EXPECT_THAT(texts(), ElementsAre("Audit media for all 1 systems", "---", "Return to Previous Menu"));
	EXPECT_THAT(h.text(), HasSubstr("Results will be saved to vorn_avail.ini"));
	h.press(ITEM_ID_ESC);
	EXPECT_EQ(nullptr, h.top_menu());

	// none unavailable: the same single offer
	nabupc().available = true;
	open();
	EXPECT_THAT(texts(), ElementsAre("Audit media for all 1 systems", "---", "Return to Previous Menu"));
}

TEST_F(AuditMenu, ACompleteAuditWritesTheCache)
{
	nabupc().available = true;
	ui::menu *const audit = &open();
	h.press(ITEM_ID_ENTER);
	// the tasks end on their own; each frame looks whether they have
	for (int frame = 0; (frame < 100000) && (h.top_menu() == audit); ++frame)
		h.frame();
	EXPECT_NE(audit, h.top_menu());

	// no ROM path: the NABU PC's media are missing
	EXPECT_FALSE(nabupc().available);
	std::string const expected = std::string("\xEF\xBB\xBF#\r\n# UI INFO ") + bare_version_string() + "\r\n#\r\n\r\n";
	EXPECT_EQ(expected, vorn_test::read_file(folder.file("ui/vorn_avail.ini")));
}

} // anonymous namespace
