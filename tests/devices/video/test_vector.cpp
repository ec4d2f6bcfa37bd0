// The vector display device: the beam settings it takes from the options,
// shared by every vector device of the program, its empty point list, and
// the screen it needs.

#include "video/vector.h"

#include "devices/machine/chip_test_system.h"

#include "runtime/validity.h"
#include "screen.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class VectorTest : public chip_test::fixture
{
protected:
	~VectorTest() override { vector_device::settings() = vector_display_settings{}; }

	void build_vector(int devices = 1)
	{
		build([devices, this] (machine_config &config, device_t &owner) {
			add<screen_device>(config, owner, "screen", SCREEN).set_type(SCREEN_TYPE_VECTOR).set_raw(6'000'000, 400, 0, 400, 300, 0, 300)
					.set_screen_update(screen_update_rgb32_delegate([] (screen_device &, bitmap_rgb32 &, pixel_rect const &) -> u32 { return 0; }, "test::update"));
			for (int i = 0; i < devices; ++i)
				add<vector_device>(config, owner, i ? "vector2" : "vector", VECTOR);
		});
	}

	void set_beam(char const *wmin, char const *wmax, char const *dot, char const *weight, char const *flicker)
	{
		m_options.assign_value("beam_width_min", wmin, OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("beam_width_max", wmax, OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("beam_dot_size", dot, OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("beam_intensity_weight", weight, OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("flicker", flicker, OPTION_PRIORITY_CMDLINE);
	}

	static void expect_beam(float wmin, float wmax, float dot, float weight, float flicker)
	{
		vector_display_settings const &beam = vector_device::settings();
		EXPECT_FLOAT_EQ(wmin, beam.beam_width_min);
		EXPECT_FLOAT_EQ(wmax, beam.beam_width_max);
		EXPECT_FLOAT_EQ(dot, beam.beam_dot_size);
		EXPECT_FLOAT_EQ(weight, beam.beam_intensity_weight);
		EXPECT_FLOAT_EQ(flicker, beam.flicker);
	}
};

TEST_F(VectorTest, StartReadsTheBeamOptions)
{
	// defaults, read over whatever the settings held before
	vector_device::settings() = { 9.0f, 9.0f, 9.0f, 9.0f, 9.0f };
	build_vector();
	expect_beam(1.0f, 1.0f, 1.0f, 0.0f, 0.0f);

	// each option lands in its own setting
	set_beam("0.5", "2.25", "1.75", "-0.5", "0.125");
	build_vector();
	expect_beam(0.5f, 2.25f, 1.75f, -0.5f, 0.125f);
}

TEST_F(VectorTest, UnreadableOptionCountsAsZero)
{
	// the option set refuses such a value from the user, but a default can
	// still hold one
	m_options.find_entry("beam_dot_size")->replace_default("wide");
	m_options.find_entry("flicker")->replace_default("");
	build_vector();
	expect_beam(1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
}

TEST_F(VectorTest, SettingsAreSharedAndEachStartRereadsThem)
{
	set_beam("0.5", "3", "2", "0.25", "0.5");
	build_vector(2);
	expect_beam(0.5f, 3.0f, 2.0f, 0.25f, 0.5f);

	// a slider changes the one set every device sees ...
	vector_device::settings().flicker = 0.9f;
	EXPECT_FLOAT_EQ(0.9f, vector_device::settings().flicker);

	// ... and the next machine's start reads the options into it again
	set_beam("1.5", "1.5", "1", "0", "0.25");
	build_vector();
	expect_beam(1.5f, 1.5f, 1.0f, 0.0f, 0.25f);
}

TEST_F(VectorTest, StartHoldsTwentyThousandZeroedPoints)
{
	build_vector();
	vector_device &vector = dev<vector_device>("vector");
	ASSERT_NE(nullptr, vector.points());
	EXPECT_EQ(0, vector.point_count());
	EXPECT_EQ(255, vector.min_intensity());
	EXPECT_EQ(0, vector.max_intensity());
	EXPECT_EQ(20000, vector_device::MAX_POINTS);

	static u8 const zero[sizeof(vector_device::point)] = { };
	for (int i = 0; i < vector_device::MAX_POINTS; ++i)
		ASSERT_EQ(0, std::memcmp(zero, &vector.points()[i], sizeof(zero))) << "point " << i;
	EXPECT_EQ(16u, sizeof(vector_device::point));

	// bound to the system's screen
	EXPECT_EQ(&dev<screen_device>("screen"), vector.screen());
}

TEST_F(VectorTest, NeedsAScreen)
{
	machine_config &config = configure([] (machine_config &config, device_t &owner) {
		devtest::add_device<vector_device>(config, owner, "vector", VECTOR);
	});
	validity_checker checker(m_options, true);
	devtest::output_capture capture;
	config.root_device().subdevice("vector")->check_validity(checker);
	EXPECT_EQ("Device ':vector' requires a screen\n", capture.error());

	// and a machine built without one does not start
	EXPECT_EQ("Device ':vector' requires a screen", devtest::fatal_text([this] {
		build([] (machine_config &config, device_t &owner) {
			devtest::add_device<vector_device>(config, owner, "vector", VECTOR);
		});
	}));
}

TEST_F(VectorTest, TypeNames)
{
	EXPECT_STREQ("vector_device", VECTOR.shortname);
	EXPECT_STREQ("VECTOR", VECTOR.fullname);
}

} // anonymous namespace
