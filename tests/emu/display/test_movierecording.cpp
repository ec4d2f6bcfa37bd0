// Movie recording on a running machine: "aviwrite" and "mngwrite" files read
// back, frame pacing against the screen's refresh, per-screen movies, the
// record toggle, pauses, and failures ending the recordings.

#include "emu/device_test_support.h"
#include "emu/bare_root_device.h"

#include "display/movierecording.h"
#include "display/video.h"
#include "device/devenum.h"
#include "render/render.h"
#include "runtime/main.h"
#include "runtime/schedule.h"
#include "screen.h"
#include "ui/uimain.h"

#include "aviio.h"
#include "osdepend.h"
#include "emu/machine_builder.h"
#include "osd/file_size_limit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

DEFINE_DEVICE_TYPE(MOVIETEST_ROOT, vorn_test::bare_root_device, "movietest_root", "Movie Recording Test System")

namespace {

namespace fs = std::filesystem;
using devtest::output_capture;

game_driver const s_movie_driver{
	MOVIETEST_ROOT, "0", "2026", "Tests", &devtest::test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "movietest" };

constexpr attoseconds_t FRAME_60 = ATTOSECONDS_PER_SECOND / 60;
// 59.94 Hz
constexpr attoseconds_t FRAME_5994 = attoseconds_t(ATTOSECONDS_PER_SECOND / 59.94);
constexpr u32 FILL = 0xff204080;

class test_osd : public osd_interface
{
public:
	void init_machine(running_machine &machine) override { m_machine = &machine; }
	void frame_update(bool skip_redraw) override
	{
		if (m_machine)
			update_times.push_back(m_machine->scheduler().current_time());
	}
	void poll_input() override { }

	running_machine *m_machine = nullptr;
	std::vector<attotime> update_times;
};

class test_ui : public ui_manager
{
public:
	void show_timed_popup(s32 seconds, std::string const &text) override { popups.push_back(text); }
	std::vector<std::string> popups;
};

class test_manager : public machine_manager
{
public:
	using machine_manager::machine_manager;
	ui_manager *create_user_interface(running_machine &machine) override { return &m_ui; }
	test_ui m_ui;
};

struct screen_spec { char const *tag; s32 width, height; attoseconds_t period; };

std::vector<u8> read_all(fs::path const &path)
{
	std::ifstream in(path, std::ios::binary);
	return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
u32 le32(std::vector<u8> const &d, size_t o) { return u32(d[o]) | (u32(d[o + 1]) << 8) | (u32(d[o + 2]) << 16) | (u32(d[o + 3]) << 24); }
u32 be32(std::vector<u8> const &d, size_t o) { return (u32(d[o]) << 24) | (u32(d[o + 1]) << 16) | (u32(d[o + 2]) << 8) | u32(d[o + 3]); }

// chunks of an MNG file by type
std::vector<std::string> mng_chunk_types(std::vector<u8> const &d)
{
	std::vector<std::string> types;
	size_t pos = 8;
	while (pos + 12 <= d.size())
	{
		u32 const length = be32(d, pos);
		types.emplace_back(reinterpret_cast<char const *>(&d[pos + 4]), 4);
		pos += 12 + length;
	}
	return types;
}

class MovieRecordingTest : public devtest::config_test
{
protected:
	MovieRecordingTest()
	{
		char pattern[] = "/tmp/vorn_movie_XXXXXX";
		m_dir = mkdtemp(pattern);
	}
	~MovieRecordingTest() override
	{
		m_machine.reset();
		std::error_code ec;
		fs::remove_all(m_dir, ec);
	}

	running_machine &build(std::vector<std::string> const &arguments, std::vector<screen_spec> const &screens = { { "screen", 320, 240, FRAME_60 } })
	{
		std::vector<std::string> args{ "vorn", "-snapshot_directory", m_dir.string(), "-samplerate", "48000", "-nothrottle" };
		args.insert(args.end(), arguments.begin(), arguments.end());
		m_options.parse_arguments(args, OPTION_PRIORITY_CMDLINE);
		build_system([screens] (machine_config &config, device_t &owner) {
			for (auto const &spec : screens)
			{
				auto &screen = devtest::add_device<screen_device>(config, owner, spec.tag, SCREEN);
				screen.set_refresh(spec.period).set_size(spec.width, spec.height).set_visible_area(0, spec.width - 1, 0, spec.height - 1);
				screen.set_screen_update(screen_update_rgb32_delegate([] (screen_device &, bitmap_rgb32 &bitmap, pixel_rect const &clip) -> u32 {
					bitmap.fill(FILL, clip);
					return 0;
				}, "test::update"));
			}
		}, s_movie_driver);
		m_manager = std::make_unique<test_manager>(m_options, m_osd);
		m_machine = vorn_test::machine_builder(*m_config).manager(*m_manager).start();
		m_machine->soft_reset(0);
		m_target = m_machine->render().create_target(0);
		return *m_machine;
	}

	video_manager &video() { return m_machine->video(); }

	void run_until(attotime const &when)
	{
		bool reached = false;
		scheduler_timer &stop = m_machine->scheduler().allocate_timer(timer_expired_delegate([&reached] (s32) { reached = true; }, "test::stop"));
		stop.arm(when - m_machine->scheduler().current_time());
		while (!reached)
			m_machine->scheduler().run_timeslice();
	}

	// the movie frames due by the last frame update, the first at time 0:
	// an MNG runs at whole frames a second (1/rate, truncated), an AVI at
	// 1000 seconds over its timescale (rounded)
	u32 frames_due(attotime const &period) const
	{
		attotime const &last = m_osd.update_times.back();
		u32 count = 0;
		for (attotime due = attotime::zero; due <= last; due += period)
			count++;
		return count;
	}
	static attotime mng_period(u32 rate) { return attotime(0, ATTOSECONDS_PER_SECOND / rate); }
	static attotime avi_period(u32 timescale) { return attotime(1000, 0).divide(timescale); }

	fs::path m_dir;
	test_osd m_osd;
	std::unique_ptr<test_manager> m_manager;
	std::unique_ptr<running_machine> m_machine;
	render_target *m_target = nullptr;
};

TEST_F(MovieRecordingTest, AviwriteFileReadsBackWithHeadersFramesAndSoundLead)
{
	build({ "-aviwrite", "movie.avi" });
	ASSERT_TRUE(video().is_recording());
	run_until(attotime(0, FRAME_60 * 10 + FRAME_60 / 2));
	std::vector<s16> sound(800 * 2);
	for (int i = 0; i < 800; i++)
	{
		sound[i * 2] = s16(i);
		sound[i * 2 + 1] = s16(-i);
	}
	video().feed_recording_sound(sound.data(), 800);
	u32 const expected_frames = frames_due(avi_period(60000));
	video().end_recording();
	EXPECT_FALSE(video().is_recording());

	// one file, the extension not doubled
	EXPECT_TRUE(fs::exists(m_dir / "movie.avi"));
	EXPECT_FALSE(fs::exists(m_dir / "movie.avi.avi"));
	std::vector<u8> const d = read_all(m_dir / "movie.avi");

	// the first movie chunk is the sound lead of 46 frames at 60 Hz and
	// 48 kHz, 36,800 stereo sample frames; the first picture follows it
	size_t const movi = std::string(d.begin(), d.end()).find("movi");
	ASSERT_NE(std::string::npos, movi);
	EXPECT_EQ("01wb", std::string(reinterpret_cast<char const *>(&d[movi + 4]), 4));
	EXPECT_EQ(36800U * 4, le32(d, movi + 8));
	size_t const frame0 = movi + 4 + 8 + 36800 * 4;
	EXPECT_EQ("00db", std::string(reinterpret_cast<char const *>(&d[frame0]), 4));
	EXPECT_EQ(320U * 240 * 3, le32(d, frame0 + 4));
	// the last picture is the snapshot bitmap as it stands, bottom-up rows
	// of blue, green, red
	video().render_snapshot_bitmap(nullptr);
	bitmap_rgb32 const &snapshot = video().snapshot_bitmap();
	ASSERT_EQ(320, snapshot.width());
	ASSERT_EQ(240, snapshot.height());
	size_t const idx1 = std::string(d.begin(), d.end()).rfind("idx1");
	size_t const last = std::string(d.begin(), d.begin() + idx1).rfind("00db");
	ASSERT_NE(frame0, last);
	for (int y : { 0, 120, 239 })
		for (int x : { 0, 160, 319 })
		{
			size_t const o = last + 8 + (size_t(239 - y) * 320 + x) * 3;
			u32 const pixel = snapshot.pix(y, x);
			EXPECT_EQ(u8(pixel), d[o]);
			EXPECT_EQ(u8(pixel >> 8), d[o + 1]);
			EXPECT_EQ(u8(pixel >> 16), d[o + 2]);
		}

	avi_file::ptr avi;
	ASSERT_EQ(avi_file::error::NONE, avi_file::open_file((m_dir / "movie.avi").string(), avi));
	avi_movie_info const &info = avi->movie_info();
	EXPECT_EQ(60000U, info.video_timescale);
	EXPECT_EQ(1000U, info.video_sampletime);
	EXPECT_EQ(320U, info.video_width);
	EXPECT_EQ(240U, info.video_height);
	EXPECT_EQ(24U, info.video_depth);
	EXPECT_EQ(expected_frames, info.video_numsamples);
	EXPECT_EQ(2U, info.audio_channels);
	EXPECT_EQ(48000U, info.audio_samplerate);
	// the sound manager's mix and the 800 given here
	EXPECT_GE(info.audio_numsamples, 800U);
	bitmap_argb32 frame;
	ASSERT_EQ(avi_file::error::NONE, avi->read_rgb_frame(info.video_numsamples - 1, frame));
	EXPECT_EQ(0xff000000U | (snapshot.pix(0, 0) & 0xffffff), frame.pix(0, 0));
	EXPECT_EQ(0xff000000U | (snapshot.pix(239, 319) & 0xffffff), frame.pix(239, 319));
	std::vector<s16> right(800);
	ASSERT_EQ(avi_file::error::NONE, avi->read_sound(1, info.audio_numsamples - 800, 800, right.data()));
	EXPECT_EQ(0, right[0]);
	EXPECT_EQ(-799, right[799]);
}

TEST_F(MovieRecordingTest, MngwriteAndAviwriteAreBothRecorded)
{
	// one name for both: each gets its own extension
	build({ "-mngwrite", "both", "-aviwrite", "both" });
	run_until(attotime(0, FRAME_60 * 3 + FRAME_60 / 2));
	u32 const expected_mng_frames = frames_due(mng_period(60));
	u32 const expected_avi_frames = frames_due(avi_period(60000));
	video().end_recording();
	ASSERT_TRUE(fs::exists(m_dir / "both.mng"));
	ASSERT_TRUE(fs::exists(m_dir / "both.avi"));

	std::vector<u8> const d = read_all(m_dir / "both.mng");
	ASSERT_GT(d.size(), 40U);
	EXPECT_EQ(60U, be32(d, 8 + 8 + 8));     // MHDR ticks per second
	auto const types = mng_chunk_types(d);
	EXPECT_EQ(expected_mng_frames, u32(std::count(types.begin(), types.end(), "IHDR")));
	// the texts go with the first frame only
	EXPECT_EQ(2, std::count(types.begin(), types.end(), "tEXt"));
	EXPECT_EQ("MEND", types.back());

	// the AVI beside it takes the same frames, and the sound
	avi_file::ptr avi;
	ASSERT_EQ(avi_file::error::NONE, avi_file::open_file((m_dir / "both.avi").string(), avi));
	EXPECT_EQ(expected_avi_frames, avi->movie_info().video_numsamples);
	EXPECT_EQ(2U, avi->movie_info().audio_channels);
}

// a recording that fails ends alone: the one beside it goes on
TEST_F(MovieRecordingTest, AFailedRecordingEndsAloneBesideAnother)
{
	build({ "-mngwrite", "kept", "-aviwrite", "full" });
	run_until(attotime(0, FRAME_60 + FRAME_60 / 2));
	{
		output_capture capture;
		// the AVI's next frame is larger than the limit lets either file
		// grow by; the MNG's frames are small and compressed
		vorn_test::file_size_limit limit(fs::file_size(m_dir / "full.avi") + 4096);
		run_until(attotime(0, FRAME_60 * 2 + FRAME_60 / 2));
		EXPECT_EQ("Error recording movie: write error: File too large\n", capture.error());
	}
	EXPECT_TRUE(video().is_recording());
	run_until(attotime(0, FRAME_60 * 5 + FRAME_60 / 2));
	u32 const expected_frames = frames_due(mng_period(60));
	video().end_recording();
	auto const types = mng_chunk_types(read_all(m_dir / "kept.mng"));
	EXPECT_EQ(expected_frames, u32(std::count(types.begin(), types.end(), "IHDR")));
	EXPECT_EQ("MEND", types.back());
}

TEST_F(MovieRecordingTest, Screen5994HzIsMng59AndAvi59940Over1000)
{
	// the rate comes from the recording's own screen
	build({ "-mngwrite", "ntsc.MNG", "-snapview", "native" }, { { "screen", 256, 192, FRAME_5994 } });
	run_until(attotime(2, 0));
	u32 const expected_frames = frames_due(mng_period(59));
	video().begin_recording("ntsc", movie_format::AVI);     // ends the MNG
	run_until(attotime(2, FRAME_5994 * 3));
	video().end_recording();

	// the name's own letters for the extension
	ASSERT_TRUE(fs::exists(m_dir / "ntsc.MNG"));
	std::vector<u8> const mng = read_all(m_dir / "ntsc.MNG");
	EXPECT_EQ(59U, be32(mng, 24));
	auto const types = mng_chunk_types(mng);
	EXPECT_EQ(expected_frames, u32(std::count(types.begin(), types.end(), "IHDR")));

	avi_file::ptr avi;
	ASSERT_EQ(avi_file::error::NONE, avi_file::open_file((m_dir / "ntsc.avi").string(), avi));
	EXPECT_EQ(59940U, avi->movie_info().video_timescale);
	EXPECT_EQ(1000U, avi->movie_info().video_sampletime);
	EXPECT_EQ(256U, avi->movie_info().video_width);
	EXPECT_EQ(192U, avi->movie_info().video_height);
}

TEST_F(MovieRecordingTest, NativeSnapshotsGiveOneMoviePerScreen)
{
	build({ "-snapview", "native" }, { { "left", 320, 240, FRAME_60 }, { "right", 256, 192, FRAME_60 } });
	// each movie is as large as the snapshot of its own screen
	screen_device *const screens[2] = { device_type_enumerator<screen_device>::by_index(m_machine->root_device(), 255, 0), device_type_enumerator<screen_device>::by_index(m_machine->root_device(), 255, 1) };
	u32 sizes[2][2];
	for (int i = 0; i < 2; i++)
	{
		video().render_snapshot_bitmap(screens[i]);
		sizes[i][0] = u32(video().snapshot_bitmap().width()) & ~3U;
		sizes[i][1] = u32(video().snapshot_bitmap().height()) & ~3U;
	}
	video().begin_recording("clip", movie_format::AVI);
	run_until(attotime(0, FRAME_60 * 2 + FRAME_60 / 2));
	video().end_recording();

	for (int i = 0; i < 2; i++)
	{
		fs::path const path = m_dir / ("clip" + std::to_string(i) + ".avi");
		avi_file::ptr avi;
		ASSERT_EQ(avi_file::error::NONE, avi_file::open_file(path.string(), avi)) << path;
		EXPECT_EQ(sizes[i][0], avi->movie_info().video_width);
		EXPECT_EQ(sizes[i][1], avi->movie_info().video_height);
		EXPECT_GE(avi->movie_info().video_numsamples, 1U);
	}
	EXPECT_FALSE(fs::exists(m_dir / "clip.avi"));
}

TEST_F(MovieRecordingTest, ToggleStartsAndStopsWithPopups)
{
	build({ });
	EXPECT_FALSE(video().is_recording());
	video().toggle_movie_recording(movie_format::AVI);
	EXPECT_TRUE(video().is_recording());
	run_until(attotime(0, FRAME_60 * 3 + FRAME_60 / 2));
	video().toggle_movie_recording(movie_format::AVI);
	EXPECT_FALSE(video().is_recording());
	EXPECT_EQ((std::vector<std::string>{ "REC START (AVI)", "REC STOP" }), m_manager->m_ui.popups);

	// named by the snapshot template in the snapshot folder; nothing more
	// is written after the stop
	std::vector<fs::path> files;
	for (auto const &entry : fs::recursive_directory_iterator(m_dir))
		if (entry.is_regular_file())
			files.push_back(entry.path());
	ASSERT_EQ(1U, files.size());
	EXPECT_EQ(".avi", files[0].extension());
	auto const size = fs::file_size(files[0]);
	run_until(attotime(0, FRAME_60 * 6 + FRAME_60 / 2));
	EXPECT_EQ(size, fs::file_size(files[0]));

	video().toggle_movie_recording(movie_format::MNG);
	EXPECT_EQ("REC START (MNG)", m_manager->m_ui.popups.back());
	video().end_recording();
}

TEST_F(MovieRecordingTest, NothingIsAppendedWhilePaused)
{
	build({ "-aviwrite", "paused.avi" });
	run_until(attotime(0, FRAME_60 * 2 + FRAME_60 / 2));
	auto const size = fs::file_size(m_dir / "paused.avi");
	m_machine->enter_pause();
	for (int i = 0; i < 5; i++)
		video().frame_update(false);
	EXPECT_EQ(size, fs::file_size(m_dir / "paused.avi"));
	m_machine->leave_pause();
	video().end_recording();
}

using vorn_test::file_size_limit;

TEST_F(MovieRecordingTest, FailuresEndTheRecordingsWithTheWritersText)
{
	build({ "-aviwrite", "full.avi" });
	run_until(attotime(0, FRAME_60 + FRAME_60 / 2));
	ASSERT_TRUE(video().is_recording());
	{
		output_capture capture;
		file_size_limit limit(fs::file_size(m_dir / "full.avi"));
		run_until(attotime(0, FRAME_60 * 3 + FRAME_60 / 2));
		EXPECT_FALSE(video().is_recording());
		// the failed frame with the host's reason, once: the completion
		// that fails for the same reason is not said again
		EXPECT_EQ("Error recording movie: write error: File too large\n", capture.error());
	}

	// more than the writer's two seconds of sound with no frame: begun
	// while the machine runs, the recording starts with the frame shown
	// then, and the sound in front of it (the writer's lead of 60 * 3/4 + 1
	// = 46 frames of 800 samples) takes 36,800 samples
	video().begin_recording("sound.avi", movie_format::AVI);
	ASSERT_TRUE(video().is_recording());
	std::vector<s16> sound(48000 * 2, 0);
	output_capture capture;
	video().feed_recording_sound(sound.data(), 48000);
	video().feed_recording_sound(sound.data(), 48000);
	video().feed_recording_sound(sound.data(), 36800);
	EXPECT_TRUE(video().is_recording());
	video().feed_recording_sound(sound.data(), 1);
	EXPECT_FALSE(video().is_recording());
	EXPECT_EQ("Error recording movie: sound buffer overflow\n", capture.error());
}

TEST_F(MovieRecordingTest, FilesThatCannotBeMadeStartNoRecording)
{
	build({ });
	fs::path const blocker = m_dir / "blocker";
	std::ofstream(blocker) << "x";
	output_capture capture;
	video().begin_recording((blocker / "x.avi").string().c_str(), movie_format::AVI);
	EXPECT_FALSE(video().is_recording());
	// the host's reason, without the error's internal category and number
	EXPECT_EQ(0U, capture.error().find("Error creating movie (")) << capture.error();
	EXPECT_EQ(std::string::npos, capture.error().find("generic:")) << capture.error();
}

TEST_F(MovieRecordingTest, MoviesThatCannotTakeTheirHeadersAreNotLeft)
{
	// a full disk: the file is opened, its first bytes do not fit
	build({ });
	struct case_t { char const *name; movie_format format; char const *error; };
	case_t const cases[] = {
			{ "full.mng", movie_format::MNG, "Error capturing MNG (File too large)\n" },
			{ "full.avi", movie_format::AVI, "Error creating AVI: write error: File too large\n" } };
	for (case_t const &c : cases)
	{
		SCOPED_TRACE(c.name);
		output_capture capture;
		{
			vorn_test::file_size_limit const limit(4);
			video().begin_recording((m_dir / c.name).string().c_str(), c.format);
		}
		EXPECT_FALSE(video().is_recording());
		EXPECT_EQ(c.error, capture.error());
		EXPECT_FALSE(fs::exists(m_dir / c.name));
	}
}

TEST_F(MovieRecordingTest, AviTooSmallToHoldAPictureIsRefused)
{
	// sizes are stored in multiples of 4: a 2 x 2 snapshot leaves nothing
	build({ "-snapsize", "2x2" });
	output_capture capture;
	video().begin_recording("tiny.avi", movie_format::AVI);
	EXPECT_FALSE(video().is_recording());
	EXPECT_EQ("Error creating AVI: unsupported video format\n", capture.error());
	EXPECT_FALSE(fs::exists(m_dir / "tiny.avi"));

	// an MNG takes any size
	video().begin_recording("tiny.mng", movie_format::MNG);
	EXPECT_TRUE(video().is_recording());
	video().end_recording();
	std::vector<u8> const d = read_all(m_dir / "tiny.mng");
	ASSERT_GE(d.size(), 24U);
	EXPECT_EQ(2U, be32(d, 16));
	EXPECT_EQ(2U, be32(d, 20));
}

TEST(MovieFormat, NamesAndExtensions)
{
	EXPECT_STREQ("avi", movie_format_extension(movie_format::AVI));
	EXPECT_STREQ("mng", movie_format_extension(movie_format::MNG));
	EXPECT_STREQ("AVI", movie_format_name(movie_format::AVI));
	EXPECT_STREQ("MNG", movie_format_name(movie_format::MNG));
	EXPECT_THROW(movie_format_extension(movie_format(2)), std::invalid_argument);
}

} // anonymous namespace
