// The comparison two Z80 tests make of a processor run on a fast path and
// the same run on the slow one: after each slice the registers a run moves
// must agree.  Works for any processor type with the engine's registers in
// reach (the test host, the device's probe).
#pragma once

#include <gtest/gtest.h>

namespace z80_test {

template <class Cpu>
void expect_same_registers(Cpu const &fast, Cpu const &slow, int budget)
{
	EXPECT_EQ(fast.m_pc.d, slow.m_pc.d) << "budget " << budget;
	EXPECT_EQ(fast.m_af.d, slow.m_af.d) << "budget " << budget;
	EXPECT_EQ(fast.m_bc.d, slow.m_bc.d) << "budget " << budget;
	EXPECT_EQ(fast.m_de.d, slow.m_de.d) << "budget " << budget;
	EXPECT_EQ(fast.m_hl.d, slow.m_hl.d) << "budget " << budget;
	EXPECT_EQ(fast.m_wz.d, slow.m_wz.d) << "budget " << budget;
	EXPECT_EQ(fast.m_sp.d, slow.m_sp.d) << "budget " << budget;
	EXPECT_EQ(fast.m_r, slow.m_r) << "budget " << budget;
	EXPECT_EQ(fast.m_iff1, slow.m_iff1) << "budget " << budget;
}

} // namespace z80_test
