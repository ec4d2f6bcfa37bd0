// The rendered-video recorder: its movie description, the pacing of frames
// against machine time, the file names and the failures it reports.  The
// test system has no screen; the clock is the test's.

#include "osd/sdl/sdl_machine_fixture.h"

#include "modules/render/aviwrite.h"

#include "aviio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// a machine run whose callback gets a recorder over the test's clock
class recorder_run
{
public:
	// The options must be set before go(), since the machine run reads them. The snapshot
	// directory points into the scratch folder, which is where the recorder then puts its files.
	recorder_run()
	{
		m_run.options().assign_value("video", "none", OPTION_PRIORITY_CMDLINE);
		m_run.options().assign_value("snapshot_directory", m_folder.file("snap"), OPTION_PRIORITY_CMDLINE);
	}

	vorn_test::scratch_folder &folder() { return m_folder; }
	sdl_options &options() { return m_run.options(); }

	// Runs body inside a machine run. The recorder's clock reads now by reference, so body moves
	// time on by assigning to it. A failed ASSERT in body leaves only body: the rest of the test
	// still runs.
	void go(std::function<void (avi_recorder &, attotime &, vorn_test::output_capture &)> body)
	{
		EXPECT_EQ(0, m_run.run([&] (running_machine &machine)
		{
			// The capture is declared before the recorder and so outlives it, and also catches
			// what the recorder prints while being destroyed. Both end with the callback, so a
			// test must copy out any text it needs later.
			vorn_test::output_capture capture;
			attotime now = attotime::from_seconds(1);
			avi_recorder recorder(machine, 64, 48, [&now] { return now; });
			body(recorder, now, capture);
		}));
	}

private:
	// Declared before the run, so that the folder exists when the options are set and is removed
	// only after the run is gone.
	vorn_test::scratch_folder m_folder;
	sdltest::sdl_machine_run m_run;
};

std::vector<std::filesystem::path> avi_files(std::string const &folder)
{
	std::vector<std::filesystem::path> files;
	// The directory iterator throws on a missing folder; a recorder that wrote nothing should
	// simply count as no files.
	if (std::filesystem::exists(folder))
		for (auto const &entry : std::filesystem::recursive_directory_iterator(folder))
			if (entry.path().extension() == ".avi")
				files.push_back(entry.path());
	return files;
}

// The scale is the frame rate times 1000, with the period in attoseconds: 10^18 / (2 x 10^16) = 50
// frames per second gives 50000. A period of 0 cannot be divided by and gets a rate of its own.
TEST(avi_recorder, time_scale_of_the_screen_frame_period)
{
	struct { attoseconds_t period; u32 scale; } const cases[] = {
		{ 0, 60000 },                          // no screen: 60 frames per second
		{ 16'683'350'016'683'350, 59940 },     // 59.94 Hz
		{ 20'000'000'000'000'000, 50000 },     // 50 Hz
	};
	for (auto const &c : cases)
		EXPECT_EQ(c.scale, avi_recorder::video_time_scale(c.period)) << c.period;
}

TEST(avi_recorder, frames_follow_machine_time_and_the_file_holds_them_with_the_sound)
{
	recorder_run run;
	std::string output;
	run.go([&] (avi_recorder &recorder, attotime &now, vorn_test::output_capture &capture)
	{
		recorder.begin("movie.avi");
		ASSERT_TRUE(recorder.recording());
		// A frame lasts 1000 units of a 60000 per second time scale, which is 1/60 second.
		EXPECT_EQ(attotime(1000, 0).divide(60000), recorder.frame_period());

		bitmap_rgb32 picture(64, 48);
		picture.fill(0xff2040ff);
		// at the start, again at once, then three periods later
		u32 const expected[] = { 1, 1, 4 };
		attotime const times[] = { now, now, now + recorder.frame_period() * 3 };
		for (int i = 0; i < 3; ++i)
		{
			now = times[i];
			recorder.add_video_frame(picture);
			EXPECT_EQ(expected[i], recorder.frame_count()) << "call " << i;
		}
		std::vector<s16> sound(2 * 800);
		for (std::size_t i = 0; i < sound.size(); ++i)
			sound[i] = s16((i & 1) ? -1000 : 1000);
		// The count is in stereo pairs, not values: 800 pairs are the 1600 values of the buffer.
		recorder.add_audio(sound.data(), 800);

		recorder.finish();
		EXPECT_FALSE(recorder.recording());
		output = capture.text(OSD_OUTPUT_CHANNEL_INFO);
	});
	EXPECT_EQ("Stopping AVI recording after 4 frames.\n", output);

	avi_file::ptr file;
	ASSERT_EQ(avi_file::error::NONE, avi_file::open_file(run.folder().file("snap/movie.avi"), file));
	avi_movie_info const &info = file->movie_info();
	EXPECT_EQ(60000U, info.video_timescale);
	EXPECT_EQ(1000U, info.video_sampletime);
	EXPECT_EQ(64U, info.video_width);
	EXPECT_EQ(48U, info.video_height);
	EXPECT_EQ(24U, info.video_depth);
	EXPECT_EQ(4U, info.video_numsamples);
	EXPECT_EQ(2U, info.audio_channels);
	EXPECT_EQ(16U, info.audio_samplebits);
	EXPECT_EQ(800U, info.audio_numsamples);
	// the left channel is every first value, the right every second
	s16 left = 0, right = 0;
	// Reads one sample at position 10 of a channel. That pair came from elements 20 and 21 of the
	// buffer, the even one 1000 and the odd one -1000.
	ASSERT_EQ(avi_file::error::NONE, file->read_sound(0, 10, 1, &left));
	ASSERT_EQ(avi_file::error::NONE, file->read_sound(1, 10, 1, &right));
	EXPECT_EQ(1000, left);
	EXPECT_EQ(-1000, right);
}

TEST(avi_recorder, empty_and_auto_names_take_the_next_snapshot_name)
{
	for (char const *name : { "", "auto" })
	{
		// A new run for each name has its own folder, so a file left by the first name cannot
		// satisfy the check for the second.
		recorder_run run;
		run.go([&] (avi_recorder &recorder, attotime &, vorn_test::output_capture &)
		{
			recorder.begin(name);
			EXPECT_TRUE(recorder.recording()) << '"' << name << '"';
			recorder.stop_if_recording();
		});
		EXPECT_EQ(1U, avi_files(run.folder().file("snap")).size()) << '"' << name << '"';
	}
}

TEST(avi_recorder, restart_begins_afresh_without_the_finish_message)
{
	recorder_run run;
	run.go([&] (avi_recorder &recorder, attotime &now, vorn_test::output_capture &capture)
	{
		bitmap_rgb32 picture(64, 48);
		recorder.begin("one.avi");
		recorder.add_video_frame(picture);
		recorder.restart("two.avi");
		EXPECT_TRUE(recorder.recording());
		// The frame written to the first movie must not count towards the second.
		EXPECT_EQ(0U, recorder.frame_count());
		EXPECT_EQ("", capture.text(OSD_OUTPUT_CHANNEL_INFO));
		recorder.finish();
		EXPECT_EQ("Stopping AVI recording after 0 frames.\n", capture.text(OSD_OUTPUT_CHANNEL_INFO));
	});
	EXPECT_EQ(2U, avi_files(run.folder().file("snap")).size());
}

TEST(avi_recorder, a_file_that_cannot_be_opened_is_reported)
{
	recorder_run run;
	// a folder below a plain file cannot be made
	run.folder().write("blocker", "x");
	// Replaces the directory set by the constructor, which has the same priority.
	run.options().assign_value("snapshot_directory", run.folder().file("blocker/snap"), OPTION_PRIORITY_CMDLINE);
	std::string error;
	run.go([&] (avi_recorder &recorder, attotime &, vorn_test::output_capture &capture)
	{
		recorder.begin("movie.avi");
		EXPECT_FALSE(recorder.recording());
		bitmap_rgb32 picture(64, 48);
		// With no movie open, a frame must be dropped without being counted.
		recorder.add_video_frame(picture);
		EXPECT_EQ(0U, recorder.frame_count());
		error = capture.error();
	});
	EXPECT_EQ(0U, error.find("Error creating AVI: ")) << error;
	// Longer than the bare prefix and newline means that some reason was printed, without tying
	// the test to its wording.
	EXPECT_GT(error.size(), std::string("Error creating AVI: \n").size()) << "the file error's text";
}

} // anonymous namespace
