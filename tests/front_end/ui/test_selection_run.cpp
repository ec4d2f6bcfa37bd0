// The program run without a system, as "vorn" runs it: the front end starts
// the placeholder, whose system selection menu is the root menu; the host
// here draws nothing but gives the UI a target, fakes the keyboard and
// types, and reads the drawn frames.  A search, two cancels, and the
// program ends with 0.

#include "ui_harness.h"

#include "clifront.h"

#include "osd/scratch_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using testing::Contains;
using testing::HasSubstr;

namespace {

// the harness host with a UI target of its own and a script run per frame
class run_host : public ui_test::harness_osd
{
public:
	void init_machine(running_machine &machine) override
	{
		harness_osd::init_machine(machine);
		m_machine = &machine;
		target = machine.render().create_target(0);
		target->set_size(640, 480, 1.0f);
		machine.render().set_ui_target(*target);
	}

	std::vector<std::string> lines()
	{
		auto *const ui = dynamic_cast<vorn_ui_manager *>(m_machine->ui());
		return ui ? ui_test::text_lines(m_machine->render().ui_container(), *ui) : std::vector<std::string>();
	}

	running_machine &machine() { return *m_machine; }

	render_target *target = nullptr;

private:
	running_machine *m_machine = nullptr;
};

TEST(SelectionRun, WithoutASystemTheMenuSearchesAndTheSecondCancelEndsTheProgram)
{
	vorn_test::scratch_folder folder;
	std::ofstream(folder.file("ui.ini")) << "ui_path " << folder.file("ui") << "\nskip_warnings 1\n";
	folder.write("roms/.keep", "");

	run_host host;
	std::vector<std::string> first, searched, cleared;
	std::string search_after_cancel = "unset";
	host.on_frame = [&] (int frame)
	{
		// the frame hook runs after the UI drew: what it reads is that frame
		switch (frame)
		{
		case 4:
			first = host.lines();
			for (char32_t ch : std::u32string(U"nab"))
				host.machine().ui_input().queue_char(host.target, ch);
			break;
		case 7:
			searched = host.lines();
			host.host.key(ITEM_ID_ESC, true);
			break;
		case 9:
			host.host.key(ITEM_ID_ESC, false);
			break;
		case 11:
			cleared = host.lines();
			host.host.key(ITEM_ID_ESC, true);
			break;
		case 13:
			host.host.key(ITEM_ID_ESC, false);
			break;
		default:
			// a run that does not end by itself ends here, failing below
			if (frame > 600)
				host.machine().request_exit();
			break;
		}
	};

	emu_options options;
	std::vector<std::string> args = { "vorn", "-inipath", folder.path(), "-rompath", folder.file("roms"),
			"-cfg_directory", folder.file("cfg"), "-nvram_directory", folder.file("nvram"), "-nothrottle" };
	int const code = run_frontend(options, host, args);
	EXPECT_EQ(0, code);
	EXPECT_LT(host.frames, 600);
	EXPECT_THAT(first, Contains("VORN 0.1 ( 1 / 1 systems (0 BIOS) )"));
	EXPECT_THAT(first, Contains(HasSubstr("NABU PC")));
	EXPECT_THAT(searched, Contains("Search: nab_"));
	EXPECT_THAT(searched, Contains(HasSubstr("NABU PC")));
	EXPECT_THAT(cleared, Contains("Search: _"));
}

} // anonymous namespace
