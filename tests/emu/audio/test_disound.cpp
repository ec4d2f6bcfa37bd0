// Sound routes: automatic and named inputs, mixer outputs and gains, a
// mixer with nothing routed to it, and the refusals of impossible routes.

#include "emu/audio/sound_test_fixture.h"

#include "runtime/validity.h"

namespace {

using namespace sound_test;

// Each case hands a configuration to the fixture's run(), which builds a machine, plays the steps
// and returns the exit code; the case then inspects the streams, the log or the host's samples, as
// the fixture keeps the finished machine. The last case never builds a machine: it runs the
// validity check on a bare configuration.
class SoundRoutes : public fixture { };

// a device without sound
class silent_device : public device_t
{
public:
	silent_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
protected:
	// Nothing to start. What matters is that the class lacks device_sound_interface, so a route
	// can find the device by tag and still have no sound target.
	void on_start() override { }
};

} // anonymous namespace

// The definition sits between the two halves of the anonymous namespace, after the class it names
// and before the constructor, which passes SOUND_TEST_SILENT to device_t.
DEFINE_DEVICE_TYPE(SOUND_TEST_SILENT, silent_device, "soundtest_silent", "Sound Test Silent Device")

namespace {

silent_device::silent_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, SOUND_TEST_SILENT, tag, owner, clock)
{
}

TEST_F(SoundRoutes, AutomaticInputsFollowTheTreeAndNamedInputsSetTheMask)
{
	// The step has no action but is still needed: the machine requests its exit when the last
	// step's timer fires, so an empty list would never end the run.
	ASSERT_EQ(0, run([] (machine_config &config, device_t &owner)
	{
		add<speaker_device>(config, owner, "speaker", SPEAKER);
		auto &three = add<source_device>(config, owner, "three", SOUND_TEST_SOURCE, 48000);
		three.set_outputs(3);
		auto &one = add<source_device>(config, owner, "one", SOUND_TEST_SOURCE, 48000);
		auto &dst = add<source_device>(config, owner, "dst", SOUND_TEST_SOURCE, 48000);
		dst.set_inputs(2);
		// This route is made before the one from "three", yet "three" takes the mixer's first
		// inputs below, so the order comes from the devices and not from the route calls.
		route(config, owner, one, 0, "speaker", 0.5);
		route(config, owner, three, device_sound_interface::ROUTE_ALL_OUTPUTS, "speaker", 0.3);
		route(config, owner, one, 0, "dst", 1.0, 1);
	}, { { attotime::from_msec(1), nullptr } })) << m_log;

	auto &speaker = device<speaker_device>("speaker");
	sound_stream &mixer = *speaker.mixer_stream();
	// the three outputs first (the earlier device), then the other source
	ASSERT_EQ(4u, mixer.input_count());
	for (u32 i = 0; i < 3; i++)
	{
		EXPECT_EQ(&device<source_device>("three").stream()->output(i), mixer.input(i).source()) << i;
		EXPECT_FLOAT_EQ(0.3f, mixer.input_gain(i));
	}
	EXPECT_EQ(&device<source_device>("one").stream()->output(0), mixer.input(3).source());
	EXPECT_FLOAT_EQ(0.5f, mixer.input_gain(3));
	EXPECT_EQ(4, speaker.auto_allocated_inputs());

	auto &dst = device<source_device>("dst");
	// The mask has one bit per input named by a route: input 1 gives 1 << 1 = 2. A named input is
	// not counted as automatic.
	EXPECT_EQ(2u, dst.specified_inputs_mask());
	EXPECT_EQ(0, dst.auto_allocated_inputs());
	EXPECT_FALSE(dst.stream()->input(0).valid());
	EXPECT_TRUE(dst.stream()->input(1).valid());
}

TEST_F(SoundRoutes, MixerOutputsAddSilentInputsAreSkipped)
{
	// Set before run(), which builds the configuration from m_options; with the compressor on, the
	// exact level below could not be relied on.
	m_options.assign_value_int("compressor", 0, OPTION_PRIORITY_CMDLINE);
	ASSERT_EQ(0, run([] (machine_config &config, device_t &owner)
	{
		add<speaker_device>(config, owner, "speaker", SPEAKER);
		auto &a = add<source_device>(config, owner, "a", SOUND_TEST_SOURCE, 48000);
		a.set_generator([] (int, s64) { return 0.25f; });
		auto &b = add<source_device>(config, owner, "b", SOUND_TEST_SOURCE, 48000);
		b.set_generator([] (int, s64) { return 0.125f; });
		auto &c = add<source_device>(config, owner, "c", SOUND_TEST_SOURCE, 48000);
		// Full scale, so that any leak past the zero gain would move the sum far from 0.375.
		c.set_generator([] (int, s64) { return 1.0f; });
		route(config, owner, a, 0, "speaker", 1.0);
		route(config, owner, b, 0, "speaker", 1.0);
		route(config, owner, c, 0, "speaker", 0.0);
	}, { { attotime::from_msec(30), nullptr } })) << m_log;
	// 0.375 of full scale on both channels; the muted input adds nothing
	ASSERT_FALSE(m_host.streamed.empty());
	// 0.25 + 0.125 + 1.0 x 0.0 = 0.375, and 0.375 x 32767 = 12287.6, cut to 12287. The sources run
	// at 48000, so the very first sample already has this level, without a resampler's leading
	// zeros.
	for (s16 value : m_host.streamed)
		ASSERT_EQ(12287, value);
}

TEST_F(SoundRoutes, MixerWithNothingRoutedWarnsAndStaysSilent)
{
	ASSERT_EQ(0, run([] (machine_config &config, device_t &owner)
	{
		add<speaker_device>(config, owner, "speaker", SPEAKER);
	}, { { attotime::from_msec(30), nullptr } }));
	EXPECT_NE(std::string::npos, m_log.find("Warning: mixer \":speaker\" has no inputs\n")) << m_log;
	EXPECT_EQ(nullptr, device<speaker_device>("speaker").mixer_stream());
	for (s16 value : m_host.streamed)
		ASSERT_EQ(0, value);
}

TEST_F(SoundRoutes, RouteIntoAMissingInputStopsTheMachine)
{
	// Created before run() so that it is in place when the error text is written; the failure
	// itself shows as a nonzero exit code.
	vorn_test::output_capture output;
	EXPECT_NE(0, run([] (machine_config &config, device_t &owner)
	{
		auto &src = add<source_device>(config, owner, "src", SOUND_TEST_SOURCE, 48000);
		auto &dst = add<source_device>(config, owner, "dst", SOUND_TEST_SOURCE, 48000);
		dst.set_inputs(1);
		// With set_inputs(1) the only input is 0, so 5 is out of range although ':dst' exists.
		route(config, owner, src, 0, "dst", 1.0, 5);
	}, { { attotime::from_msec(1), nullptr } }));
	EXPECT_NE(std::string::npos, output.error().find("Sound device ':src' targeted output #0 to nonexistent device ':dst' input 5\n")) << output.error();
}

TEST_F(SoundRoutes, ValidityNamesMissingAndSilentTargets)
{
	vorn_test::test_system const system(s_driver, [] (machine_config &config, device_t &owner)
	{
		auto &src = add<source_device>(config, owner, "src", SOUND_TEST_SOURCE, 48000);
		add<silent_device>(config, owner, "uart", SOUND_TEST_SILENT);
		route(config, owner, src, 0, "nowhere", 1.0);
		route(config, owner, src, 0, "uart", 1.0);
	});
	// Declared after the system whose driver it refers to, so it is destroyed first.
	machine_config config(system.driver(), m_options);
	validity_checker checker;
	vorn_test::output_capture output;
	device_interface &sound = dynamic_cast<device_sound_interface &>(*config.root_device().subdevice("src"));
	sound.hook_validity_check(checker);
	// The whole list is compared, so an extra error fails too. The messages come in the order the
	// routes were added.
	EXPECT_EQ((std::vector<std::string>{
		"Attempting to route sound to non-existent device ':nowhere'\n",
		"Attempting to route sound to a non-sound device ':uart' (Sound Test Silent Device)\n" }),
		output.messages(OSD_OUTPUT_CHANNEL_ERROR));
}

} // anonymous namespace
