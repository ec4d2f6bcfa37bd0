// A small system run through the running machine under a machine manager:
// the order of start-up hooks, NVRAM and configuration files kept between
// runs, state saves and loads that continue the machine exactly, rewind,
// pause, pop-ups and the machine's small services.

#include "emu/runtime/config_fixture.h"

#include "device/device.h"
#include "device/dinvram.h"
#include "runtime/driver.h"
#include "emucore.h"
#include "runtime/emuopts.h"
#include "http/http.h"
#include "http/machine_route.h"
#include "utility/http/loopback_client.h"
#include "runtime/machine.h"
#include "runtime/main.h"
#include "runtime/mconfig.h"
#include "render/render.h"
#include "runtime/output.h"
#include "runtime/save.h"
#include "runtime/schedule.h"
#include "strformat.h"
#include "ui/uimain.h"

#include "osdepend.h"

#include "ioprocs.h"
#include "emu/machine_builder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

using vorn_test::output_capture;
using cfg_test::scratch_folder;

DECLARE_DEVICE_TYPE(MACHTEST_ROOT, machtest_state)
DECLARE_DEVICE_TYPE(MACHTEST_COUNTER, machtest_counter_device)

namespace {

// when the driver asks to exit, and a state the run saves on the way
attotime g_exit_time;
attotime g_save_time = attotime::never;
// the counter's tick that asks to exit (0 for none); a loaded state restores
// the driver's exit timer as it was saved, so a run that continues a state
// that was saved at the exit ends on the counter instead
u32 g_exit_count = 0;
std::vector<std::string> g_events;
// called on the counter's first tick, inside the machine's loop
std::function<void ()> g_first_tick;
// called on every tick with the count
std::function<void (u32)> g_each_tick;

} // anonymous namespace

// Counts a 1 ms tick and adds one of the machine's random numbers each time;
// its count is kept in NVRAM between runs.
class machtest_counter_device : public device_t, public device_nvram_interface
{
public:
	machtest_counter_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: device_t(mconfig, MACHTEST_COUNTER, tag, owner, clock)
		, device_nvram_interface(mconfig, *this)
	{
	}

	u32 count = 0;
	u32 sum = 0;
	u32 kept = 0;       // the NVRAM contents
	bool defaults_loaded = false;

protected:
	void on_start() override
	{
		g_events.push_back("device_start");
		m_tick = &machine().scheduler().allocate_timer(timer_expired_delegate(VORN_FUNC(machtest_counter_device::tick), this));
		machine().save().register_item(this, name(), tag(), 0, "count", &count, 4, 1, 1, 4);
		machine().save().register_item(this, name(), tag(), 0, "sum", &sum, 4, 1, 1, 4);
	}
	void on_reset() override
	{
		m_tick->arm(attotime::from_msec(1), 0, attotime::from_msec(1));
	}

	void load_default_contents() override { kept = 0x1000; defaults_loaded = true; }
	bool read_contents(util::read_stream &file) override
	{
		std::size_t actual = 0;
		return !file.read(&kept, sizeof(kept), actual) && (actual == sizeof(kept));
	}
	bool write_contents(util::write_stream &file) override
	{
		std::size_t actual = 0;
		return !file.write(&kept, sizeof(kept), actual) && (actual == sizeof(kept));
	}

private:
	void tick(s32 param)
	{
		++count;
		sum = sum * 31 + machine().random_number();
		++kept;
		if ((count == 1) && g_first_tick)
			g_first_tick();
		if (g_each_tick)
			g_each_tick(count);
		if (count == g_exit_count)
			machine().request_exit();
	}

	scheduler_timer *m_tick = nullptr;
};

class machtest_state : public driver_device
{
public:
	machtest_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: driver_device(mconfig, MACHTEST_ROOT, tag)
	{
	}

protected:
	void on_machine_start() override
	{
		m_exit = &machine().scheduler().allocate_timer(timer_expired_delegate(VORN_FUNC(machtest_state::exit_now), this));
		m_save = &machine().scheduler().allocate_timer(timer_expired_delegate(VORN_FUNC(machtest_state::save_now), this));
		m_exit->arm(g_exit_time);
		m_save->arm(g_save_time);
	}

private:
	void exit_now(s32 param) { machine().request_exit(); }
	void save_now(s32 param) { machine().request_state_save("mid"); }

	scheduler_timer *m_exit = nullptr;
	scheduler_timer *m_save = nullptr;
};

DEFINE_DEVICE_TYPE(MACHTEST_ROOT, machtest_state, "machtest", "Machine Test Driver")
DEFINE_DEVICE_TYPE(MACHTEST_COUNTER, machtest_counter_device, "machtest_counter", "Machine Test Counter")

namespace {

void machtest_config(machine_config &config, device_t &owner)
{
	config.add_device_by_type("counter", MACHTEST_COUNTER, 0);
}

game_driver const s_machtest_driver{
	MACHTEST_ROOT, "0", "2026", "Tests", &machtest_config, nullptr, nullptr, nullptr, nullptr, nullptr, MACHINE_SUPPORTS_SAVE, "machtest" };

class test_osd : public osd_interface
{
public:
	void init_machine(running_machine &machine) override { g_events.push_back("osd_init"); }
};

class test_ui : public ui_manager
{
public:
	void show_timed_popup(s32 seconds, std::string const &text) override { popups.emplace_back(seconds, text); }
	std::vector<std::pair<s32, std::string>> popups;
};

// records its hooks and what the machine holds at each
class test_manager : public machine_manager
{
public:
	using machine_manager::machine_manager;

	ui_manager *create_user_interface(running_machine &machine) override
	{
		g_events.push_back("create_ui");
		return &ui;
	}
	void on_managers_ready(running_machine &machine) override
	{
		g_events.push_back(util::string_format("managers_ready config=%d output=%d phase=%d",
				&machine.configuration().machine() == &machine, &machine.output().machine() == &machine, machine.phase()));
		if (managers_ready)
			managers_ready(machine);
	}
	void on_devices_started(running_machine &machine) override { g_events.push_back("devices_started"); }
	void on_settings_about_to_load(running_machine &machine) override { g_events.push_back("settings_about_to_load"); }
	void on_before_first_reset(running_machine &machine) override
	{
		auto &counter = dynamic_cast<machtest_counter_device &>(*machine.root_device().subdevice("counter"));
		g_events.push_back(util::string_format("before_first_reset registration_open=%d kept=%X", machine.save().registration_open(), counter.kept));
	}
	void attach_scripting() override { g_events.push_back("attach_scripting"); }

	test_ui ui;
	std::function<void (running_machine &)> managers_ready;
};

class MachineTest : public ::testing::Test
{
protected:
	MachineTest()
	{
		g_events.clear();
		g_exit_time = attotime::from_msec(10);
		g_save_time = attotime::never;
		g_exit_count = 0;
		m_options.assign_value("cfg_directory", m_folder.file("cfg"), OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("ctrlrpath", m_folder.file("ctrlr"), OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("nvram_directory", m_folder.file("nvram"), OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("state_directory", m_folder.file("sta"), OPTION_PRIORITY_CMDLINE);
	}

	// a WebSocket client on "/", its upgrade answered and its greeting read
	static void greet(vorn_test::loopback_client &client)
	{
		client.send("GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
		std::string const answer = "HTTP/1.1 101 Web Socket Protocol Handshake\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
				"Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n\x81\x0eupdate_machine";
		EXPECT_EQ(answer, client.read_exact(answer.size()));
	}

	// an active web server on a port of the system's choosing
	void serve_http()
	{
		m_options.assign_value("http", "1", OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("http_port", "0", OPTION_PRIORITY_CMDLINE);
	}

	running_machine &make()
	{
		m_machine.reset();
		m_config = std::make_unique<machine_config>(s_machtest_driver, m_options);
		m_machine = vorn_test::machine_builder(*m_config).manager(m_manager).construct();
		return *m_machine;
	}
	int run()
	{
		make();
		return m_machine->run(false);
	}

	machtest_counter_device &counter() { return dynamic_cast<machtest_counter_device &>(*m_config->root_device().subdevice("counter")); }
	std::vector<std::pair<s32, std::string>> &popups() { return m_manager.ui.popups; }

	scratch_folder m_folder;
	emu_options m_options;
	test_osd m_osd;
	test_manager m_manager{ m_options, m_osd };
	std::unique_ptr<machine_config> m_config;
	std::unique_ptr<running_machine> m_machine;
};

} // anonymous namespace


TEST_F(MachineTest, HooksAndManagersComeUpInOrder)
{
	output_capture output;
	ASSERT_EQ(0, run()) << output.all();
	std::vector<std::string> const expected{
		"osd_init",
		"create_ui",
		"managers_ready config=1 output=1 phase=1",
		"device_start",
		"devices_started",
		"attach_scripting",
		"settings_about_to_load",
		"before_first_reset registration_open=0 kept=1000" };
	EXPECT_EQ(expected, g_events);
	EXPECT_EQ(MACHINE_PHASE_EXITING, m_machine->phase());
	EXPECT_NE(0, m_machine->base_time());
	EXPECT_EQ(10u, counter().count);
}

TEST_F(MachineTest, NvramAndConfigurationAreWrittenAndReadBack)
{
	m_options.assign_value("nvram_save", "1", OPTION_PRIORITY_CMDLINE);
	ASSERT_EQ(0, run());
	EXPECT_TRUE(counter().defaults_loaded);
	// 10 ticks on top of the default 0x1000
	EXPECT_EQ(0x100Au, counter().kept);
	EXPECT_TRUE(m_folder.exists("nvram/machtest/counter"));
	EXPECT_TRUE(m_folder.exists("cfg/machtest.cfg"));
	EXPECT_TRUE(m_folder.exists("cfg/default.cfg"));
	// nor the file it was written to first, under a name with the process's id
	EXPECT_FALSE(m_folder.exists("nvram/machtest/counter.0.tmp"));

	// the second run starts from the file
	ASSERT_EQ(0, run());
	EXPECT_FALSE(counter().defaults_loaded);
	EXPECT_EQ(0x1014u, counter().kept);

	// without "nvram_save" the file stays as it was
	m_options.assign_value("nvram_save", "0", OPTION_PRIORITY_CMDLINE);
	ASSERT_EQ(0, run());
	std::string const kept = m_folder.read("nvram/machtest/counter");
	ASSERT_EQ(4u, kept.size());
	EXPECT_EQ(0x14, u8(kept[0]));
}

TEST_F(MachineTest, SavedStateContinuesTheMachineIdentically)
{
	// the whole run, uninterrupted
	ASSERT_EQ(0, run());
	u32 const count = counter().count;
	u32 const sum = counter().sum;
	EXPECT_EQ(10u, count);

	// a run that saves at 4.5 ms, then a run that starts from that state
	g_save_time = attotime::from_usec(4500);
	ASSERT_EQ(0, run());
	EXPECT_EQ(sum, counter().sum);
	ASSERT_TRUE(m_folder.exists("sta/machtest/mid.sta"));
	ASSERT_FALSE(popups().empty());
	EXPECT_EQ("State successfully saved.", popups().back().second);

	g_save_time = attotime::never;
	m_options.assign_value("state", "mid", OPTION_PRIORITY_CMDLINE);
	popups().clear();
	ASSERT_EQ(0, run());
	ASSERT_FALSE(popups().empty());
	EXPECT_EQ("State successfully loaded.", popups().front().second);
	EXPECT_EQ(count, counter().count);
	EXPECT_EQ(sum, counter().sum);
	EXPECT_EQ(attotime::from_msec(10), m_machine->time());
}

TEST_F(MachineTest, FailedLoadsAndSavesKeepMachineAndFiles)
{
	running_machine &machine = make();
	m_manager.managers_ready = [] (running_machine &) { };
	g_exit_time = attotime::from_msec(3);
	ASSERT_EQ(0, machine.run(false));

	// a missing state
	machine.load_state_immediately("absent");
	ASSERT_EQ(1u, popups().size());
	EXPECT_EQ("Error: No savestate file to load.", popups().back().second);
	EXPECT_FALSE(machine.save_load_pending());

	// a good state, then a corrupt file under another name: the load is
	// refused and the machine keeps its values
	machine.save_state_immediately("good");
	EXPECT_EQ("State successfully saved.", popups().back().second);
	std::string const good = m_folder.read("sta/machtest/good.sta");
	ASSERT_GT(good.size(), 32u);
	std::string corrupt = good;
	corrupt.resize(40);
	m_folder.write("sta/machtest/bad.sta", corrupt);
	u32 const before = counter().sum;
	counter().sum = before + 1;
	{
		// the error channel, which a run without a window shows, says why
		output_capture output;
		machine.load_state_immediately("bad");
		EXPECT_EQ("Error: Unable to load state due to a read error (file is likely corrupt).", popups().back().second);
		EXPECT_EQ("Error: state machtest/bad.sta was not loaded: Unable to load state due to a read error (file is likely corrupt).\n", output.error());
	}
	EXPECT_EQ(before + 1, counter().sum);

	// a state of another system: refused by its header
	std::string other = good;
	other[10] ^= 0x20;
	m_folder.write("sta/machtest/other.sta", other);
	{
		output_capture output;
		machine.load_state_immediately("other");
		EXPECT_EQ("Error: Unable to load state due to an invalid header. Make sure the save state is correct for this machine.", popups().back().second);
		EXPECT_EQ("Error: state machtest/other.sta was not loaded: Unable to load state due to an invalid header. "
				"Make sure the save state is correct for this machine.\n", output.error());
	}
	EXPECT_EQ(before + 1, counter().sum);

	// the good state loads
	machine.load_state_immediately("good");
	EXPECT_EQ("State successfully loaded.", popups().back().second);
	EXPECT_EQ(before, counter().sum);

	// a save whose name is a folder is refused before anything is made,
	// with the host's reason; the good state is untouched by a later
	// failed save
	std::filesystem::create_directories(m_folder.file("sta/machtest/dir.sta"));
	machine.save_state_immediately("dir");
	EXPECT_EQ("Error: Failed to open file for save operation (" + std::generic_category().message(EISDIR) + ").", popups().back().second);
	EXPECT_FALSE(m_folder.exists("sta/machtest/dir.sta.0.tmp"));
	EXPECT_EQ(good, m_folder.read("sta/machtest/good.sta"));
}

TEST_F(MachineTest, ExitWritesTheAutosaveStateOnlyPastTimeZero)
{
	m_options.assign_value("autosave", "1", OPTION_PRIORITY_CMDLINE);
	g_exit_time = attotime::zero;
	ASSERT_EQ(0, run());
	EXPECT_FALSE(m_folder.exists("sta/machtest/auto.sta"));

	g_exit_time = attotime::from_msec(2);
	ASSERT_EQ(0, run());
	EXPECT_TRUE(m_folder.exists("sta/machtest/auto.sta"));
	EXPECT_EQ(2u, counter().count);

	// the next run starts from it
	g_exit_count = 5;
	popups().clear();
	ASSERT_EQ(0, run());
	ASSERT_FALSE(popups().empty());
	EXPECT_EQ("State successfully loaded.", popups().front().second);
	EXPECT_EQ(5u, counter().count);
}

TEST_F(MachineTest, RewindStepsBack)
{
	m_options.assign_value("rewind", "1", OPTION_PRIORITY_CMDLINE);
	g_exit_time = attotime::from_msec(3);
	running_machine &machine = make();
	ASSERT_EQ(0, machine.run(false));
	u32 const at_exit = counter().sum;
	ASSERT_TRUE(machine.rewind_capture_state());
	counter().sum = 1;
	ASSERT_TRUE(machine.rewind_capture_state());
	counter().sum = 2;
	ASSERT_TRUE(machine.rewind_one_step());
	EXPECT_EQ(at_exit, counter().sum);
}

TEST_F(MachineTest, NotifiersRunInTheirOrderAndOnlyWhileStarting)
{
	std::vector<std::string> order;
	std::vector<std::unique_ptr<std::function<void ()>>> holders;
	auto note = [&] (char const *name) { return [&order, name] { order.push_back(name); }; };
	struct caller { std::function<void ()> f; void call() { f(); } };
	std::vector<std::unique_ptr<caller>> callers;
	m_manager.managers_ready = [&] (running_machine &machine)
	{
		for (char const *name : { "exitA", "exitB", "exitC" })
		{
			callers.push_back(std::make_unique<caller>(caller{ note(name) }));
			machine.add_notifier(MACHINE_NOTIFY_EXIT, machine_notify_delegate(VORN_FUNC(caller::call), callers.back().get()));
		}
		for (char const *name : { "resetA", "resetB" })
		{
			callers.push_back(std::make_unique<caller>(caller{ note(name) }));
			machine.add_notifier(MACHINE_NOTIFY_RESET, machine_notify_delegate(VORN_FUNC(caller::call), callers.back().get()));
		}
		callers.push_back(std::make_unique<caller>(caller{ note("resetFirst") }));
		machine.add_notifier(MACHINE_NOTIFY_RESET, machine_notify_delegate(VORN_FUNC(caller::call), callers.back().get()), true);
	};
	g_exit_time = attotime::from_msec(1);
	ASSERT_EQ(0, run());
	// the machine's own exit notifier (stopping devices) was added after these
	std::vector<std::string> const expected{ "resetFirst", "resetA", "resetB", "exitC", "exitB", "exitA" };
	EXPECT_EQ(expected, order);

	try
	{
		m_machine->add_notifier(MACHINE_NOTIFY_FRAME, machine_notify_delegate(VORN_FUNC(caller::call), callers.back().get()));
		FAIL() << "no exception";
	}
	catch (emu_fatalerror const &e)
	{
		EXPECT_STREQ("Can only call running_machine::add_notifier at init time!", e.what());
	}
	EXPECT_THROW(m_machine->add_logerror_callback([] (char const *) { }), emu_fatalerror);
}

TEST_F(MachineTest, OwnedRegistrationsEndWithTheirHandles)
{
	// a part that registers and is then destroyed (as the debugger's parts
	// are when one of them fails to build) leaves nothing called
	std::vector<std::string> order;
	struct caller { std::vector<std::string> *order; char const *name; void call() { order->push_back(name); } };
	caller kept{ &order, "kept" }, dropped{ &order, "dropped" };
	machine_registration kept_exit, kept_log, outliving;
	m_manager.managers_ready = [&] (running_machine &machine)
	{
		kept_exit = machine.add_owned_notifier(MACHINE_NOTIFY_EXIT, machine_notify_delegate(VORN_FUNC(caller::call), &kept));
		kept_log = machine.add_owned_logerror_callback([&order] (char const *text) { if (std::string_view(text) == "marker\n") order.push_back("log"); });
		{
			machine_registration gone = machine.add_owned_notifier(MACHINE_NOTIFY_EXIT, machine_notify_delegate(VORN_FUNC(caller::call), &dropped));
			machine_registration gone_log = machine.add_owned_logerror_callback([&order] (char const *) { order.push_back("dropped log"); });
			EXPECT_TRUE(gone.active());
		}
		outliving = machine.add_owned_notifier(MACHINE_NOTIFY_RESET, machine_notify_delegate(VORN_FUNC(caller::call), &dropped));
		outliving.release();
		EXPECT_FALSE(outliving.active());
		outliving = machine.add_owned_notifier(MACHINE_NOTIFY_PAUSE, machine_notify_delegate(VORN_FUNC(caller::call), &dropped));
		machine.logerror("marker\n");
	};
	g_exit_time = attotime::from_msec(1);
	ASSERT_EQ(0, run());
	EXPECT_EQ((std::vector<std::string>{ "log", "kept" }), order);

	// handles that outlive the machine end without touching it
	EXPECT_TRUE(kept_exit.active());
	m_machine.reset();
	EXPECT_FALSE(kept_exit.active());
	kept_exit.release();
	kept_log = machine_registration();
}

TEST_F(MachineTest, SmallServices)
{
	running_machine &machine = make();

	// the generator from its fixed seed
	EXPECT_EQ(0x574a3af2u, machine.random_number());
	EXPECT_EQ(0xde214fbeu, machine.random_number());

	EXPECT_EQ("(no context)", machine.context_description());

	{
		auto outer = machine.disable_side_effects();
		EXPECT_TRUE(machine.side_effects_disabled());
		{
			auto inner = machine.disable_side_effects();
		}
		EXPECT_TRUE(machine.side_effects_disabled());
	}
	EXPECT_FALSE(machine.side_effects_disabled());

	// state and NVRAM names
	std::optional<std::string> searchpath;
	EXPECT_EQ("machtest/1.sta", machine.state_file_path("1", searchpath));
	EXPECT_EQ(m_folder.file("sta"), searchpath.value_or("none"));
	EXPECT_EQ("/abs/1.sta", machine.state_file_path("/abs/1.sta", searchpath));
	EXPECT_FALSE(searchpath);
	EXPECT_EQ("machtest", machine.expand_state_name(""));
	EXPECT_EQ("machtest/x", machine.expand_state_name("%g/x.ext"));
	EXPECT_EQ("machtest", machine.expand_state_name("%d_flop1/%g"));      // nothing mounted
	EXPECT_EQ("machtest", machine.expand_state_name("%d_a/%d_b"));
	EXPECT_EQ("machtest/counter", machine.nvram_name_for(counter()));
	EXPECT_EQ("machtest", machine.nvram_name_for(machine.root_device()));

	// the machine route's body
	EXPECT_EQ("{\"name\":\"machtest\",\"devices\":[\":\",\":counter\"]}", machine_info_json(machine));
}

TEST_F(MachineTest, PauseAndPopups)
{
	std::vector<std::string> order;
	struct caller { std::vector<std::string> *out; char const *name; void call() { out->push_back(name); } };
	caller pause{ &order, "pause" }, resume{ &order, "resume" };
	m_manager.managers_ready = [&] (running_machine &machine)
	{
		machine.add_notifier(MACHINE_NOTIFY_PAUSE, machine_notify_delegate(VORN_FUNC(caller::call), &pause));
		machine.add_notifier(MACHINE_NOTIFY_RESUME, machine_notify_delegate(VORN_FUNC(caller::call), &resume));
	};
	g_exit_time = attotime::from_msec(1);
	running_machine &machine = make();
	ASSERT_EQ(0, machine.run(false));

	order.clear();
	machine.leave_pause();
	machine.enter_pause();
	machine.enter_pause();
	EXPECT_TRUE(machine.paused());
	// a machine that is not running counts as paused: flipping only leaves the pause
	machine.flip_pause_state();
	machine.flip_pause_state();
	EXPECT_EQ((std::vector<std::string>{ "pause", "resume" }), order);

	// two seconds, and one more per 40 characters
	popups().clear();
	machine.show_popup_message("%s", std::string(39, 'x'));
	machine.show_popup_message("%s", std::string(40, 'x'));
	machine.show_popup_message("");
	machine.show_popup_text(nullptr);
	machine.show_popup_formatted("n=%s", "5");
	ASSERT_EQ(5u, popups().size());
	EXPECT_EQ(2, popups()[0].first);
	EXPECT_EQ(3, popups()[1].first);
	EXPECT_EQ(2, popups()[2].first);
	EXPECT_EQ((std::pair<s32, std::string>(0, " ")), popups()[3]);
	EXPECT_EQ((std::pair<s32, std::string>(2, "n=5")), popups()[4]);
}

TEST_F(MachineTest, FatalErrorCodesAndTheBaseManager)
{
	// the base manager gives no user interface and the machine still runs
	test_osd osd;
	machine_manager base(m_options, osd);
	EXPECT_EQ(nullptr, base.http());
	base.launch_http_server();
	ASSERT_NE(nullptr, base.http());
	EXPECT_FALSE(base.http()->is_active());
	m_config = std::make_unique<machine_config>(s_machtest_driver, m_options);
	auto const machine_owner = vorn_test::machine_builder(*m_config).manager(base).construct();
	running_machine &machine = *machine_owner;
	EXPECT_EQ(0, machine.run(false));
	EXPECT_EQ(nullptr, machine.ui());
	EXPECT_EQ(0u, base.http()->handler_count());

	EXPECT_STREQ("VORN", application_name());
	EXPECT_STREQ("vorn", application_name_lower());
}

TEST_F(MachineTest, MachineRouteLivesWithTheLoop)
{
	// an active server on a port of the system's choosing: the route answers
	// while the loop runs, and before and after it the server answers that
	// no machine runs
	test_osd osd;
	serve_http();
	machine_manager base(m_options, osd);
	base.launch_http_server();
	ASSERT_TRUE(base.http()->is_active());
	std::uint16_t const port = base.http()->listening_port();
	ASSERT_NE(0, port);
	auto const fetch = [port] ()
	{
		vorn_test::loopback_client client(port);
		client.send("GET /api/machine HTTP/1.0\r\n\r\n");
		return client.read_to_eof();
	};

	std::string const unavailable = "HTTP/1.0 503 Service Unavailable\r\nContent-Type: text/plain\r\nContent-Length: 21\r\n\r\nNo machine is running";
	EXPECT_EQ(unavailable, fetch());

	std::string during;
	g_first_tick = [&] () { during = fetch(); };
	g_exit_count = 3;
	m_config = std::make_unique<machine_config>(s_machtest_driver, m_options);
	auto const machine_owner = vorn_test::machine_builder(*m_config).manager(base).construct();
	EXPECT_EQ(0, machine_owner->run(false));
	g_first_tick = nullptr;

	std::string const body = "{\"name\":\"machtest\",\"devices\":[\":\",\":counter\"]}";
	EXPECT_EQ("HTTP/1.0 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body, during);
	EXPECT_EQ(0u, base.http()->handler_count());
	EXPECT_EQ(unavailable, fetch());
}

TEST_F(MachineTest, WebSocketClientOutlivesMachineRuns)
{
	// a client connected before the first run is greeted once, and is still
	// served after two machines have run and ended
	test_osd osd;
	serve_http();
	machine_manager base(m_options, osd);
	base.launch_http_server();
	vorn_test::loopback_client client(base.http()->listening_port());
	greet(client);

	for (int run = 0; run < 2; ++run)
	{
		m_config = std::make_unique<machine_config>(s_machtest_driver, m_options);
		auto const machine_owner = vorn_test::machine_builder(*m_config).manager(base).construct();
		EXPECT_EQ(0, machine_owner->run(false));
	}

	// a masked ping "abc" (key 0): its pong is the next thing that arrives
	client.send(std::string("\x89\x83\0\0\0\0abc", 9));
	EXPECT_EQ("\x8a\x03" "abc", client.read_exact(5));
}

TEST_F(MachineTest, TheUserInterfaceIsSeenWhileAWebSocketClientIsConnected)
{
	// a client connected before the run makes the user interface seen from
	// the first frame; once it has closed, the next frame lets it rest
	test_osd osd;
	serve_http();
	machine_manager base(m_options, osd);
	base.launch_http_server();
	auto client = std::make_unique<vorn_test::loopback_client>(base.http()->listening_port());
	greet(*client);

	m_config = std::make_unique<machine_config>(s_machtest_driver, m_options);
	auto const machine_owner = vorn_test::machine_builder(*m_config).manager(base).construct();
	running_machine &machine = *machine_owner;
	bool const shown_before = machine.consumers().consumed(consumer_kind::ui);
	bool seen_connected = false, seen_closed = true;
	g_each_tick = [&] (u32 count)
	{
		if (count == 1)
		{
			// no host display, as with "-video none"
			machine.render().set_no_display(true);
			seen_connected = machine.consumers().consumed(consumer_kind::ui);
		}
		if (count == 2)
		{
			// the server has counted the close before the machine goes on
			client.reset();
			auto const limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
			while (base.http()->client_count() != 0 && std::chrono::steady_clock::now() < limit)
				std::this_thread::yield();
		}
		if (count == 100)
			seen_closed = machine.consumers().consumed(consumer_kind::ui);
	};
	g_exit_time = attotime::from_msec(500);
	g_exit_count = 100;
	EXPECT_EQ(0, machine.run(false));
	g_each_tick = nullptr;
	EXPECT_FALSE(shown_before);
	EXPECT_TRUE(seen_connected);
	EXPECT_FALSE(seen_closed);
}

TEST_F(MachineTest, HttpPortOutsideTheTcpRangeStopsTheStart)
{
	test_osd osd;
	for (char const *port : { "-1", "65536" })
	{
		m_options.assign_value("http_port", port, OPTION_PRIORITY_CMDLINE);
		machine_manager base(m_options, osd);
		try
		{
			base.launch_http_server();
			FAIL() << port;
		}
		catch (emu_fatalerror const &error)
		{
			EXPECT_NE(nullptr, std::strstr(error.what(), "http_port")) << error.what();
		}
		EXPECT_EQ(nullptr, base.http());
	}
}
