// The SDL sound provider: queue size, gain, and a real device (SDL's disk
// driver writing to a file at the device's pace).

#include "modules/sound/sound_sdl.h"
#include "modules/provider_creators.h"
#include "osdoptions.h"

#include "../output_capture.h"
#include "../scratch_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

TEST(SoundSdl, QueueSizeFromLatency)
{
	struct row { int rate; int latency; u32 bytes; };
	row const rows[] =
	{
		{ 48000, 1, 18432 },
		{ 48000, 0, 18432 },    // below 1 counts as 1
		{ 48000, 2, 37888 },
		{ 44100, 2, 34816 },
		{ 1000, 1, 1024 },      // never below one kilobyte
	};
	for (row const &r : rows)
		EXPECT_EQ(r.bytes, sound_buffer_bytes(r.rate, r.latency)) << r.rate << " " << r.latency;
}

TEST(SoundSdl, GainFromAttenuation)
{
	EXPECT_EQ(65536, sound_gain_for_attenuation(0));
	EXPECT_EQ(65536, sound_gain_for_attenuation(5));
	EXPECT_EQ(0, sound_gain_for_attenuation(-32));
	EXPECT_EQ(0, sound_gain_for_attenuation(-100));
	// -20 dB is a tenth, -6 dB about a half
	EXPECT_EQ(6554, sound_gain_for_attenuation(-20));
	EXPECT_NEAR(32845, sound_gain_for_attenuation(-6), 2);
}

TEST(SoundSdl, DiskDriverGetsTwoSecondsOfSound)
{
	vorn_test::scratch_folder folder;
	std::string const path = folder.path() + "/audio.raw";
	::setenv("SDL_AUDIODRIVER", "disk", 1);
	::setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);

	osd_options options;
	osd_module::ptr module = make_sound_sdl();
	auto *const sound = dynamic_cast<sound_module *>(module.get());
	sound->m_sample_rate = 48000;
	sound->m_audio_latency = 2;
	ASSERT_EQ(0, module->start(options));

	// 100 blocks of 20 ms, handed over at the pace of real time
	std::vector<s16> block(960 * 2, 1000);
	auto next = std::chrono::steady_clock::now();
	for (int i = 0; i < 100; ++i)
	{
		sound->stream_frame(true, block.data(), 960);
		next += std::chrono::milliseconds(20);
		std::this_thread::sleep_until(next);
	}
	module->stop();
	::unsetenv("SDL_AUDIODRIVER");
	::unsetenv("SDL_DISKAUDIOFILE");

	// 2 seconds of 48 kHz 16-bit stereo: 384,000 bytes, give or take what
	// the device had not played yet
	auto const size = std::filesystem::file_size(path);
	EXPECT_GT(size, 384000u * 8 / 10);
	EXPECT_LT(size, 384000u * 12 / 10);
}

TEST(SoundSdl, FailedDeviceReportsFailure)
{
	::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
	vorn_test::output_capture capture;
	osd_options options;
	osd_module::ptr module = make_sound_sdl();
	auto *const sound = dynamic_cast<sound_module *>(module.get());
	sound->m_sample_rate = 48000;
	EXPECT_NE(0, module->start(options));
	EXPECT_FALSE(capture.error().empty());
	// and then drops blocks quietly
	std::vector<s16> block(960 * 2, 0);
	sound->stream_frame(true, block.data(), 960);
	module->stop();
	::unsetenv("SDL_AUDIODRIVER");
}

} // anonymous namespace
