// Tests of the image interface and the image manager: instance names, the
// names taken from a path, the open plan with its read-only fallback, hashes,
// the error texts, loads deferred while the machine starts, loads of images
// that reset on load, and the manager's mounting from options, write-back at
// exit and remembered folders.

#include "media/diimage.h"
#include "media/image.h"

#include "emu/bare_root_device.h"
#include "emu/device_test_support.h"
#include "osd/scratch_folder.h"

#include "runtime/config.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"

#include "xmlfile.h"
#include "emu/machine_builder.h"

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// a tape-like image whose answers and load result each case chooses
class test_image_device : public device_t, public device_image_interface
{
public:
	// Defined further down, after DEFINE_DEVICE_TYPE, because the initialiser names TEST_IMAGE.
	test_image_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	// The answers the open plan is built from. They are plain fields so that a case can flip them
	// between two loads on the same device; as they stand, a load tries read/write first and then
	// read only.
	bool readable = true;
	bool writeable = true;
	bool creatable = true;
	bool reset_on_load = false;
	bool creates = false;
	int load_result = 0;
	char const *load_message = nullptr;
	// The hooks that ran, in order, each with the image's base name. Cases compare the whole list,
	// so an extra or missing call fails them as well as a wrong one.
	std::vector<std::string> calls;

	// The call is recorded before the result is chosen, so a refused load still shows in calls. A
	// message counts only together with a non-zero load_result; with a null message no error is
	// set here and the caller has to supply the text.
	int call_load() override
	{
		calls.push_back("load " + basename());
		if (load_result && load_message)
			set_image_error(image_error::INVALIDIMAGE, load_message);
		return load_result;
	}
	int call_create(int format_index, image_option_values const *options) override { calls.push_back("create " + basename()); return 0; }
	// Records the base name, which therefore has to be still in place when the hook runs;
	// NamesTakenFromThePath checks that with "unload plain".
	void call_unload() override { calls.push_back("unload " + basename()); }
	bool is_readable() const noexcept override { return readable; }
	bool is_writeable() const noexcept override { return writeable; }
	bool is_creatable() const noexcept override { return creatable; }
	bool is_reset_on_load() const noexcept override { return reset_on_load; }
	// Lets the manager create the file when loading it at the start fails;
	// ManagerCreatesWhatAPrinterLikeImageCannotLoad turns it on.
	bool creates_when_load_fails() const noexcept override { return creates; }
	char const *supported_extensions() const noexcept override { return "wav"; }
	char const *image_type_name() const noexcept override { return "cassette"; }
	char const *brief_type_name() const noexcept override { return "cass"; }

protected:
	void on_start() override { }
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(TEST_IMAGE, test_image_device, "test_image", "Test Tape")
DEFINE_DEVICE_TYPE(IMAGE_TEST_ROOT, vorn_test::bare_root_device, "imgtest_root", "Image test system")
DEFINE_DEVICE_TYPE(IMAGE_TEST_PLAIN_ROOT, vorn_test::plain_root_device, "imgtest_plain_root", "Image test system started device by device")

namespace {

// The definition has to follow DEFINE_DEVICE_TYPE, since it passes TEST_IMAGE to device_t.
test_image_device::test_image_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, TEST_IMAGE, tag, owner, clock)
	, device_image_interface(mconfig, *this)
{
}

game_driver const s_driver{
	IMAGE_TEST_ROOT, "0", "2026", "Tests", &devtest::test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "imgtest" };
// Same short name over the plain root, for bound_machine(), which passes it to build_machine()
// directly and not through test_system.
game_driver const s_plain_driver{
	IMAGE_TEST_PLAIN_ROOT, "0", "2026", "Tests", &devtest::test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "imgtest" };

// A case calls configure() first, then one of two ways up: start_machine() for the whole start
// with the image manager's mounting, or bound_machine() when only the device's own behaviour
// matters. The options, configuration and machine are inherited, while the system they are built
// over is a member here.
class ImageInterface : public devtest::machine_test
{
protected:
	// the machine and its configuration go before the system they refer to
	~ImageInterface() override
	{
		// Members of this class are destroyed before those of the base, so without these resets
		// m_tapes would go while the inherited configuration still refers to its record. The
		// machine goes first because it refers to the configuration.
		m_machine.reset();
		m_config.reset();
	}

	// a system of the given number of tapes
	void configure(int tapes)
	{
		// The count is captured by value because the callable runs later, when a configuration is
		// built, after this function has returned.
		m_configure = [tapes] (machine_config &config, device_t &owner)
		{
			// Index 0 gets the tag "tape" and any other index "tape2", so two tapes is the most
			// this can add without repeating a tag.
			for (int i = 0; i < tapes; ++i)
				devtest::add_device(config, owner, i ? "tape2" : "tape", TEST_IMAGE);
		};
		// Comes after m_configure is set: cases look up image options such as "cassette1" right
		// after configure(), before they build any machine.
		m_options.select_system(&m_tapes.driver());
		// Keeps ini files inside the scratch folder; the write-back case reads imgtest.ini from
		// there.
		m_options.assign_value("inipath", folder.path(), OPTION_PRIORITY_CMDLINE);
	}

	// the machine over the configuration, started as a run starts it
	void start_machine()
	{
		// Kept in a member because the builder only points at the configuration, which must live
		// as long as the machine.
		m_config = std::make_unique<machine_config>(m_tapes.driver(), m_options);
		m_machine = vorn_test::machine_builder(*m_config).start();
		// The builder's start leaves the machine in its starting phase. After this reset the cases
		// rely on the running phase, and one asserts it.
		m_machine->soft_reset(0);
	}

	// a machine whose devices were bound and started directly (past its
	// start-up phase)
	void bound_machine()
	{
		// Takes m_configure itself and not m_tapes, so configure() has to come first for the
		// machine to have a tape.
		build_machine(m_configure, s_plain_driver);
		start_devices();
	}

	// The tag must name a tape that configure() added, as the pointer found is dereferenced at
	// once. With two tapes the default is the first.
	test_image_device &tape(char const *tag = "tape") { return *m_machine->root_device().subdevice<test_image_device>(tag); }

	std::string write(char const *name, std::string const &data)
	{
		// The stream is a temporary, closed at the end of the next statement, so the data is in
		// the file before the path is returned. It makes no folders: a name such as
		// "media/game.tar.gz" needs its folder created first.
		std::string const path = folder.file(name);
		std::ofstream(path, std::ios::binary) << data;
		return path;
	}

	vorn_test::scratch_folder folder;
	// what the system of the tapes adds, as the case set it last
	vorn_test::system_configuration m_configure;
	// The callable reads m_configure each time a configuration is built instead of copying it, so
	// a case may replace m_configure after configure() and the next machine follows the change.
	// The test guards against calling an empty function, which would throw.
	vorn_test::test_system m_tapes{ s_driver, [this] (machine_config &config, device_t &owner) { if (m_configure) m_configure(config, owner); } };
};

} // anonymous namespace


TEST_F(ImageInterface, InstanceNamesNumberOnlyWhenThereAreSeveral)
{
	// Names follow from the devices in the configuration alone, so no machine is built. With one
	// tape the plain names have no number, but the canonical name has one all the same.
	configure(1);
	machine_config one(m_tapes.driver(), m_options);
	auto &single = *one.root_device().subdevice<test_image_device>("tape");
	EXPECT_EQ("cassette", single.instance_name());
	EXPECT_EQ("cass", single.brief_instance_name());
	EXPECT_EQ("cassette1", single.canonical_instance_name());

	// This changes only what is built next; the configuration above already has its single tape.
	configure(2);
	machine_config two(m_tapes.driver(), m_options);
	auto &first = *two.root_device().subdevice<test_image_device>("tape");
	auto &second = *two.root_device().subdevice<test_image_device>("tape2");
	EXPECT_EQ("cassette1", first.instance_name());
	EXPECT_EQ("cass1", first.brief_instance_name());
	EXPECT_EQ("cassette2", second.instance_name());
	EXPECT_EQ("cass2", second.brief_instance_name());
}

TEST_F(ImageInterface, NamesTakenFromThePath)
{
	configure(1);
	bound_machine();
	std::filesystem::create_directory(folder.file("media"));
	// Two dots show where the name is split: at the last one, giving "game.tar" and "gz".
	std::string const path = write("media/game.tar.gz", "tape");
	ASSERT_EQ(IMAGE_INIT_PASS, tape().load(path));
	EXPECT_EQ(path, tape().filename());
	EXPECT_EQ("game.tar.gz", tape().basename());
	EXPECT_EQ("game.tar", tape().basename_noext());
	EXPECT_EQ("gz", tape().filetype());
	EXPECT_EQ(folder.file("media/"), tape().working_directory());
	EXPECT_TRUE(tape().has_file_type("gz"));
	// The type is compared with case.
	EXPECT_FALSE(tape().has_file_type("GZ"));

	std::string const plain = write("plain", "x");
	// The path loaded next has no folder part, so it is found only if the current folder is the
	// one holding the file.
	std::filesystem::current_path(folder.path());
	ASSERT_EQ(IMAGE_INIT_PASS, tape().load("plain"));
	EXPECT_EQ("plain", tape().basename());
	EXPECT_EQ("plain", tape().basename_noext());
	EXPECT_EQ("", tape().filetype());
	// Taken while the image is still mounted, to be compared after the unload.
	std::string const where = tape().working_directory();

	// the working folder outlives the unmount
	tape().unload();
	EXPECT_EQ("", tape().basename());
	EXPECT_FALSE(tape().exists());
	EXPECT_EQ(where, tape().working_directory());
	// The second load was made without an unload in between, yet "unload game.tar.gz" stands
	// before "load plain": loading over a mounted image unmounts it first.
	EXPECT_EQ((std::vector<std::string>{ "load game.tar.gz", "unload game.tar.gz", "load plain", "unload plain" }), tape().calls);
}

TEST_F(ImageInterface, OpenPlanAndTheReportOfAMissingFile)
{
	configure(1);
	bound_machine();
	// Each plan lists the open flags to try in order; the rows show 1 for reading, 2 for writing
	// and 4 for creating. A readable and writeable image tries 3, then falls back to 1. A
	// write-only one has just 2, with no fallback. Creating tries 7 alone, and nothing at all when
	// the image is not creatable.
	struct { bool r, w, c; bool create; std::vector<u32> plan; } const cases[] = {
		{ true, true, true, false, { 0x3, 0x1 } },
		{ false, true, true, false, { 0x2 } },
		{ true, false, false, false, { 0x1 } },
		{ true, true, true, true, { 0x7 } },
		{ true, true, false, true, { } },
	};
	for (auto const &c : cases)
	{
		tape().readable = c.r;
		tape().writeable = c.w;
		tape().creatable = c.c;
		EXPECT_EQ(c.plan, tape().open_plan(c.create));
	}

	// The last row left creatable false, and the load below needs the full plan of 3, then 1.
	tape().readable = tape().writeable = tape().creatable = true;
	std::string const missing = folder.file("missing.wav");
	devtest::output_capture out;
	EXPECT_EQ(IMAGE_INIT_FAIL, tape().load(missing));
	std::string const tag = tape().tag();
	// One verbose line for each entry of the plan, so both 3 and 1 were tried. Code 2 of the
	// generic category is ENOENT.
	EXPECT_EQ(tag + ": error opening image file " + missing + " with flags=00000003 (generic:2 No such file or directory)\n"
			+ tag + ": error opening image file " + missing + " with flags=00000001 (generic:2 No such file or directory)\n", out.verbose());
	// The user sees a single error for the load, however many attempts were made.
	EXPECT_EQ("Error: Unable to load image '" + missing + "': No such file or directory\n", out.error());
	EXPECT_FALSE(tape().exists());
	EXPECT_EQ(std::error_condition(std::errc::no_such_file_or_directory), tape().image_error_code());

	// creating on an image that is not creatable: nothing to try
	tape().creatable = false;
	// The plan is empty here, so no open is attempted and no file appears, but the caller still
	// gets an error.
	EXPECT_EQ(IMAGE_INIT_FAIL, tape().create(folder.file("new.wav")));
	EXPECT_EQ(std::error_condition(std::errc::no_such_file_or_directory), tape().image_error_code());
	EXPECT_FALSE(std::filesystem::exists(folder.file("new.wav")));
	tape().creatable = true;
	EXPECT_EQ(IMAGE_INIT_PASS, tape().create(folder.file("new.wav")));
	EXPECT_TRUE(tape().is_created());
	// Neither the failed load nor the refused create reached the device: its hooks run only once a
	// file is open.
	EXPECT_EQ((std::vector<std::string>{ "create new.wav" }), tape().calls);
}

TEST_F(ImageInterface, HashesOnlyOfImagesOpenedReadOnly)
{
	configure(1);
	bound_machine();
	std::string const path = write("data.wav", "123456789");

	// read/write: no hashing at all
	ASSERT_EQ(IMAGE_INIT_PASS, tape().load(path));
	// Opened with flags 3, so the contents may still change and the checksum stays zero.
	EXPECT_FALSE(tape().is_readonly());
	EXPECT_EQ(0u, tape().crc());
	EXPECT_FALSE(tape().hashes().has_crc());

	// a read-only image is hashed when its load finishes: CRC-32 of
	// "123456789" is cbf43926
	tape().writeable = false;
	// The image is still mounted from the first load. Loading it again opens it afresh, now with a
	// plan of reading only.
	ASSERT_EQ(IMAGE_INIT_PASS, tape().load(path));
	EXPECT_TRUE(tape().is_readonly());
	EXPECT_EQ(0xcbf43926u, tape().crc());
	EXPECT_TRUE(tape().hashes().has_sha1());

	std::unique_ptr<util::core_file> file;
	// An error condition converts to true when there is an error, so ASSERT_FALSE asks for success
	// here.
	ASSERT_FALSE(util::core_file::open_file(path, OPEN_FLAG_FOR_READ, file));
	// Hashes the file it is handed, opened separately from the mounted image.
	EXPECT_EQ(0xcbf43926u, tape().hash_of_file(*file).crc());
}

TEST_F(ImageInterface, ReadOnlyMountFallsBackToReading)
{
	// a file on a read-only file system refuses writing with EROFS
	std::string const mountpoint = folder.file("ro");
	std::filesystem::create_directory(mountpoint);
	// Mounting needs privileges that many test hosts do not grant, so a refusal skips the case
	// instead of failing it.
	if (::mount("vornimg", mountpoint.c_str(), "tmpfs", 0, "size=64k") != 0)
		GTEST_SKIP() << "cannot mount a file system here: " << std::strerror(errno);
	// Written before the remount, after which nothing can be added to the file system.
	std::ofstream(mountpoint + "/tape.wav", std::ios::binary) << "123456789";
	// The result is only noted here. An ASSERT at this point would return from the test and leave
	// the file system mounted.
	bool const remounted = ::mount(nullptr, mountpoint.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;

	configure(1);
	bound_machine();
	devtest::output_capture out;
	// The results go into locals and the image is unloaded before anything is checked: an open
	// file would keep the file system busy, and a failed ASSERT would skip the umount.
	image_init_result const result = tape().load(mountpoint + "/tape.wav");
	bool const readonly = tape().is_readonly();
	u32 const crc = tape().crc();
	tape().unload();
	::umount(mountpoint.c_str());
	ASSERT_TRUE(remounted);

	EXPECT_EQ(IMAGE_INIT_PASS, result);
	EXPECT_TRUE(readonly);
	EXPECT_EQ(0xcbf43926u, crc);
	// The two messages show the order: flags 3 were refused first, then the file was opened with
	// flags 1.
	EXPECT_NE(std::string::npos, out.verbose().find("error opening image file " + mountpoint + "/tape.wav with flags=00000003")) << out.verbose();
	EXPECT_NE(std::string::npos, out.verbose().find("opened image file " + mountpoint + "/tape.wav with flags=00000001")) << out.verbose();
}

TEST_F(ImageInterface, ErrorTexts)
{
	// Codes 0 to 5 have texts of their own; 6 and -1 lie just outside that range on either side
	// and share one.
	struct { int code; char const *text; } const cases[] = {
		{ 0, "No error" }, { 1, "Internal error" }, { 2, "Unsupported operation" }, { 3, "Invalid image" },
		{ 4, "File already open" }, { 5, "Unspecified error" }, { 6, "Unknown error" }, { -1, "Unknown error" },
	};
	for (auto const &c : cases)
		EXPECT_EQ(c.text, std::error_condition(c.code, image_category()).message()) << c.code;
	EXPECT_STREQ("image", image_category().name());

	// the device's message outlives the code, which becomes "Internal error"
	configure(1);
	bound_machine();
	std::string const path = write("bad.wav", "x");
	// A non-zero result with a message makes call_load set INVALIDIMAGE and then fail, so the code
	// and the text can be told apart below.
	tape().load_result = 1;
	tape().load_message = "Tape header is damaged";
	devtest::output_capture out;
	EXPECT_EQ(IMAGE_INIT_FAIL, tape().load(path));
	EXPECT_EQ(std::error_condition(image_error::INTERNAL), tape().image_error_code());
	EXPECT_EQ("Tape header is damaged", tape().error_text());
	EXPECT_EQ("Error: Unable to load image '" + path + "': Tape header is damaged\n", out.error());
	// A refused load leaves nothing mounted, although the file itself was opened.
	EXPECT_FALSE(tape().exists());

	// a failure without a message reads "Internal error"
	tape().load_message = nullptr;
	EXPECT_EQ(IMAGE_INIT_FAIL, tape().load(path));
	EXPECT_EQ("Internal error", tape().error_text());
}

TEST_F(ImageInterface, LoadWhileRunningOnAnImageThatResetsOnLoad)
{
	configure(1);
	start_machine();
	ASSERT_EQ(MACHINE_PHASE_RUNNING, m_machine->phase());
	std::string const path = write("next.wav", "x");
	tape().reset_on_load = true;
	// The load reports success without mounting: the device hook is not called, the path is put in
	// the image option and a hard reset is requested.
	EXPECT_EQ(IMAGE_INIT_PASS, tape().load(path));
	EXPECT_FALSE(tape().exists());
	EXPECT_TRUE(tape().calls.empty());
	EXPECT_TRUE(tape().option_pending_reset());
	EXPECT_TRUE(m_machine->hard_reset_pending());
	EXPECT_EQ(path, m_options.image_option_by_name("cassette").value());

	// at exit the pending value is kept
	m_machine->image().store_image_options();
	EXPECT_EQ(path, m_options.image_option_by_name("cassette").value());
}

TEST_F(ImageInterface, ManagerMountsAtStartAndWritesBackAtExit)
{
	configure(2);
	std::string const first = write("one.wav", "1");
	// With two tapes the options carry numbers; with one the name would be "cassette".
	m_options.image_option_by_name("cassette1").assign_value(first);
	m_options.assign_value("writeconfig", "1", OPTION_PRIORITY_CMDLINE);

	start_machine();
	// the device's step ran only after every device had started
	EXPECT_EQ((std::vector<std::string>{ "load one.wav" }), tape("tape").calls);
	EXPECT_TRUE(tape("tape").exists());
	EXPECT_FALSE(tape("tape").is_loading());

	// a second tape mounted while running goes into the options at exit
	std::string const second = write("two.wav", "2");
	ASSERT_EQ(IMAGE_INIT_PASS, tape("tape2").load(second));
	// Stands for the exit. The options must be stored before the images go, as afterwards the
	// tapes are empty but both options still hold their paths.
	m_machine->image().unload_all();
	EXPECT_EQ(second, m_options.image_option_by_name("cassette2").value());
	EXPECT_EQ(first, m_options.image_option_by_name("cassette1").value());
	EXPECT_FALSE(tape("tape").exists());
	// Written because "writeconfig" is on, under the system's short name in the folder given as
	// "inipath".
	std::string const ini = vorn_test::read_file(folder.file("imgtest.ini"));
	EXPECT_NE(std::string::npos, ini.find(second)) << ini;
}

TEST_F(ImageInterface, ManagerFailsTheStartWithExitCodeFour)
{
	configure(1);
	m_options.image_option_by_name("cassette").assign_value(folder.file("gone.wav"));
	m_config = std::make_unique<machine_config>(m_tapes.driver(), m_options);
	// Only constructed here, so that the exception comes from the start inside the try block and
	// the fixture already owns the machine when it is thrown.
	m_machine = vorn_test::machine_builder(*m_config).construct();
	devtest::output_capture out;
	try
	{
		m_machine->start_machine();
		FAIL() << "the start went on";
	}
	catch (emu_fatalerror const &err)
	{
		EXPECT_EQ(4, err.exit_status());
		// The message names the device by its type's full name, "Test Tape", and the option by its
		// instance name.
		EXPECT_EQ("Device Test Tape load (-cassette " + folder.file("gone.wav") + ") failed: No such file or directory", std::string(err.what()));
	}
	// the failing value is not kept
	EXPECT_EQ("", m_options.image_option_by_name("cassette").value());
	// nothing is reported by the image itself while the machine starts
	EXPECT_EQ("", out.error());
}

TEST_F(ImageInterface, ManagerCreatesWhatAPrinterLikeImageCannotLoad)
{
	configure(1);
	std::string const path = folder.file("out.wav");
	m_options.image_option_by_name("cassette").assign_value(path);
	// Replaces the callable configure() set. The tag is the same, so the option assigned above
	// still belongs to this tape.
	m_configure = [] (machine_config &config, device_t &owner)
	{
		devtest::add_device<test_image_device>(config, owner, "tape", TEST_IMAGE).creates = true;
	};
	start_machine();
	EXPECT_TRUE(tape().exists());
	EXPECT_TRUE(std::filesystem::exists(path));
	// There is no "load" entry: the file does not exist, so opening it failed before call_load
	// could run, and the manager went on to create it.
	EXPECT_EQ((std::vector<std::string>{ "create out.wav" }), tape().calls);
}

TEST_F(ImageInterface, ManagerRemembersFoldersInTheConfiguration)
{
	configure(2);
	start_machine();

	tape("tape").set_working_directory("/kept/");
	// the section is read from the system's own file and written back to it
	std::string const cfg = folder.file("cfg");
	std::filesystem::create_directory(cfg);
	// Three entries: one with a folder for the second tape, one for an instance that does not
	// exist, and one for the first tape without a folder, which must not wipe the "/kept/" set
	// above.
	std::ofstream(cfg + "/imgtest.cfg") << "<?xml version=\"1.0\"?>\n<vornconfig version=\"10\"><system name=\"imgtest\"><image_directories>"
			"<device instance=\"cassette2\" directory=\"/tapes/two/\"/><device instance=\"nosuch\" directory=\"/x/\"/><device instance=\"cassette1\"/>"
			"</image_directories></system></vornconfig>\n";
	// Set only after the start, so the file is read by the explicit call below.
	m_options.assign_value("cfg_directory", cfg, OPTION_PRIORITY_CMDLINE);
	m_machine->configuration().read_all_files();
	EXPECT_EQ("/tapes/two/", tape("tape2").working_directory());
	EXPECT_EQ("/kept/", tape("tape").working_directory());

	m_machine->configuration().write_all_files();
	std::string const saved = vorn_test::read_file(cfg + "/imgtest.cfg");
	// Both tapes are written, including the first, whose folder came from the device and not from
	// the file.
	EXPECT_NE(std::string::npos, saved.find("<device instance=\"cassette1\" directory=\"/kept/\" />")) << saved;
	EXPECT_NE(std::string::npos, saved.find("<device instance=\"cassette2\" directory=\"/tapes/two/\" />")) << saved;
}

TEST_F(ImageInterface, InitialWorkingDirectory)
{
	configure(1);
	start_machine();
	// Fixes the folder the fallback below should arrive at.
	std::filesystem::current_path(folder.path());

	// "swpath" missing, no "software" folder: the absolute current folder
	m_options.assign_value("swpath", folder.file("nowhere"), OPTION_PRIORITY_CMDLINE);
	// The scratch path may contain symbolic links while the current folder is reported resolved,
	// so the expected side is made canonical before the two are compared.
	EXPECT_EQ(std::filesystem::canonical(folder.path()).string(), std::filesystem::path(m_machine->image().initial_working_directory()).lexically_normal().string());

	// two folders, the first one exists and holds the system's folder in
	// other letters: its real name is entered
	std::filesystem::create_directories(folder.file("soft/IMGTEST"));
	// The list needs only one usable folder: "other" is never created.
	m_options.assign_value("swpath", folder.file("soft") + ";" + folder.file("other"), OPTION_PRIORITY_CMDLINE);
	EXPECT_EQ(folder.file("soft/IMGTEST"), m_machine->image().initial_working_directory());
}
