// Stepper motors: phase decoding of the standard wiring and the reel
// wirings, the delta correction, positions, the index sensor and reset.

#include "machine/steppers.h"

#include "devices/machine/chip_test_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Steppers : public chip_test::fixture
{
protected:
	stepper_device &build_stepper(u8 init_phase, std::function<void (stepper_device &)> more = nullptr)
	{
		build([this, init_phase, more] (machine_config &config, device_t &owner) {
			auto &stepper = add<stepper_device>(config, owner, "stepper", STEPPER);
			stepper.set_init_phase(init_phase);
			stepper.optic_handler().set([this] (int s) { optic.push_back(s); }, "optic");
			if (more)
				more(stepper);
		});
		return dev<stepper_device>("stepper");
	}

	reel_device &build_reel(u8 type, u8 init_phase)
	{
		build([this, type, init_phase] (machine_config &config, device_t &owner) {
			auto &reel = add<reel_device>(config, owner, "reel", REEL);
			reel.set_reel_type(type);
			reel.set_init_phase(init_phase);
		});
		return dev<reel_device>("reel");
	}

	std::vector<int> optic;
};

TEST_F(Steppers, StandardWiringMovesByTheChangeOfPhase)
{
	stepper_device &s = build_stepper(3);
	// pattern 1 is phase 3: nothing moves
	EXPECT_EQ(0, s.update(1));
	EXPECT_EQ(0, s.step_pos());
	EXPECT_EQ(0, s.abs_step_pos());
	// pattern 5 is phase 4: delta 3 - 4 = -1
	EXPECT_EQ(1, s.update(5));
	EXPECT_EQ(95, s.step_pos());
	EXPECT_EQ(-1, s.abs_step_pos());
	// pattern 0 moves nothing
	EXPECT_EQ(0, s.update(0));
	EXPECT_EQ(-1, s.abs_step_pos());
}

TEST_F(Steppers, DeltaIsCorrectedOnceEachWay)
{
	struct delta_case { u8 init_phase; std::vector<u8> patterns; s32 expected_abs; u8 expected_phase; };
	delta_case const cases[] = {
		{ 0, { 5 }, -4, 4 },            // phase 0 to 4: -4 kept
		{ 4, { 10 }, 4, 0 },            // phase 4 to 0: +4 kept
		{ 6, { 3 }, -1, 7 },            // pattern 3 after phase 6 is 7
		{ 2, { 3 }, -1, 3 },            // and after phase 2 is 3
		{ 0, { 3 }, 1, 7 },             // 0 to 7: -7 becomes +1
		{ 4, { 12 }, -1, 5 },           // pattern 12 after 4 is 5
		{ 2, { 12 }, 1, 1 },            // and after 2 is 1
		// the bitmap printer's initial phase 10: the first phase p moves 10 - p once corrected
		{ 10, { 10 }, 2, 0 },
		{ 10, { 9 }, 0, 2 },
		{ 10, { 4 }, -3, 5 },
		{ 10, { 6 }, 4, 6 },
		// patterns that decode nothing
		{ 3, { 7, 11, 13, 14, 15, 16, 0xff }, 0, 3 },
	};
	for (delta_case const &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "from " << int(c.init_phase) << " pattern " << int(c.patterns.front()));
		stepper_device &s = build_stepper(c.init_phase);
		for (u8 p : c.patterns)
			s.update(p);
		EXPECT_EQ(c.expected_abs, s.abs_step_pos());
		EXPECT_EQ(c.expected_phase, s.phase());
		EXPECT_EQ((c.expected_abs % 96 + 96) % 96, s.step_pos());
	}
}

TEST_F(Steppers, NoStepsPerRevolutionHoldsThePositions)
{
	stepper_device &s = build_stepper(3, [] (stepper_device &st) { st.set_max_steps(0); });
	EXPECT_EQ(0, s.update(5));
	EXPECT_EQ(0, s.update(4));
	EXPECT_EQ(0, s.step_pos());
	EXPECT_EQ(0, s.abs_step_pos());
}

TEST_F(Steppers, IndexWindowWrapsAroundTheRevolution)
{
	stepper_device &s = build_stepper(0, [] (stepper_device &st) { st.set_index(90, 5, 0); });
	// walk forwards one half-step at a time: phases 0, 7, 6 ... (patterns
	// of the phases going down) raise the position
	u8 const pattern_of_phase[8] = { 10, 8, 9, 1, 5, 4, 6, 2 };
	std::vector<int> inside;
	u8 phase = 0;
	for (int step = 0; step < 96; ++step)
	{
		phase = u8((phase + 7) & 7);
		s.update(pattern_of_phase[phase]);
		if (s.optic())
			inside.push_back(s.step_pos());
	}
	std::vector<int> const expected = { 1, 2, 3, 4, 91, 92, 93, 94, 95, 0 };
	EXPECT_EQ(expected, inside);
	// every update drives the sensor, changed or not
	EXPECT_EQ(96u + 1u, optic.size());
}

TEST_F(Steppers, IndexPatternMustMatch)
{
	stepper_device &s = build_stepper(0, [] (stepper_device &st) { st.set_index(-1, 5, 8); });
	s.update(8);                        // phase 1: position 95... out of 0..4
	s.update(10);                       // back to phase 0: position 0
	EXPECT_EQ(0, s.step_pos());
	EXPECT_EQ(0, s.optic());            // pattern 10, not 8
	s.update(8);
	EXPECT_EQ(95, s.step_pos());
}

TEST_F(Steppers, ResetRestoresTheInitialPhase)
{
	stepper_device &s = build_stepper(3);
	s.update(5);
	s.update(4);
	m_machine->root_device().reset_with_children();
	EXPECT_EQ(3, s.phase());
	EXPECT_EQ(0, s.step_pos());
	EXPECT_EQ(0, s.abs_step_pos());
	EXPECT_EQ(0, s.update(1));
}

TEST_F(Steppers, ReelWiringsDecodeTheirOwnPatterns)
{
	// the phase each pattern 0..15 gives from phase 2 (a dash: unchanged, 2)
	struct reel_case { u8 type; std::vector<int> phases; };
	reel_case const cases[] = {
		{ 0, { 2, 3, 7, 3, 5, 4, 6, 2, 1, 2, 0, 2, 1, 2, 2, 2 } },
		{ 9, { 2, 3, 7, 3, 5, 4, 6, 2, 1, 2, 0, 2, 1, 2, 2, 2 } },
		{ 4, { 2, 7, 5, 6, 3, 3, 4, 2, 1, 0, 1, 2, 2, 2, 2, 2 } },
		{ 5, { 0, 2, 6, 4, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2 } },
		{ 6, { 2, 1, 3, 2, 5, 2, 4, 1, 7, 0, 3, 2, 6, 2, 2, 2 } },
		{ 10, { 2, 3, 1, 2, 5, 4, 1, 2, 7, 3, 0, 2, 6, 2, 2, 2 } },
		{ 11, { 2, 5, 7, 6, 1, 2, 0, 2, 3, 4, 2, 2, 2, 2, 2, 2 } },
		{ 12, { 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2 } },
	};
	for (reel_case const &c : cases)
	{
		for (int pattern = 0; pattern < 16; ++pattern)
		{
			SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " pattern " << pattern);
			reel_device &r = build_reel(c.type, 2);
			r.update(u8(pattern));
			EXPECT_EQ(c.phases[pattern], r.phase());
		}
	}
	EXPECT_NE(std::string::npos, m_log.find("No reel type specified!"));
}

TEST_F(Steppers, ReelDecodesByTheOldPhase)
{
	// type 4: pattern 5 is 7 after phase 0 or 6, else 3; pattern 10 is 5 after 4 or 6, else 1
	struct old_case { u8 from; u8 pattern; u8 phase; };
	for (old_case const &c : { old_case{ 0, 5, 7 }, old_case{ 6, 5, 7 }, old_case{ 1, 5, 3 }, old_case{ 4, 10, 5 }, old_case{ 6, 10, 5 }, old_case{ 0, 10, 1 } })
	{
		SCOPED_TRACE(testing::Message() << int(c.from) << " " << int(c.pattern));
		reel_device &r = build_reel(4, c.from);
		r.update(c.pattern);
		EXPECT_EQ(c.phase, r.phase());
	}
}

} // anonymous namespace
