// How the native debugger decides which parts of a window to change.

#include "modules/debugger/windowplacement.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowPlacement, OnlyWhatDiffersIsChanged)
{
	window_edges const wanted{ 10, 20, 110, 220 };
	struct row { window_edges current; u32 flags; };
	// Flags name what stays untouched, so 0 means both move and resize. The third row is 100 by
	// 200 like the wanted edges, yet NOSIZE is not expected: a shifted window gets neither flag.
	row const rows[] =
	{
		{ { 10, 20, 110, 220 }, WINDOW_PLACE_NOMOVE | WINDOW_PLACE_NOSIZE },   // nothing to do
		{ { 10, 20, 150, 220 }, WINDOW_PLACE_NOMOVE },                         // resize only
		{ { 0, 0, 100, 200 }, 0 },                                             // same size elsewhere: move
		{ { 10, 21, 110, 221 }, 0 },
	};
	for (row const &r : rows)
		EXPECT_EQ(r.flags, window_placement_flags(r.current, wanted)) << r.current.left << "," << r.current.top;
	EXPECT_EQ(0x214u, WINDOW_PLACE_KEEP_ORDER);
}

TEST(WindowPlacement, RelativeToTheParentsOuterCorner)
{
	window_edges const parent{ 100, 50, 900, 650 };
	window_edges const child{ 110, 70, 210, 270 };
	// Only the parent's left and top are subtracted: 110 - 100 = 10 and 70 - 50 = 20, while the
	// child keeps its 100 by 200 size.
	window_edges const relative = window_relative_to(child, &parent);
	EXPECT_EQ(10, relative.left);
	EXPECT_EQ(20, relative.top);
	EXPECT_EQ(110, relative.right);
	EXPECT_EQ(220, relative.bottom);
	EXPECT_EQ(WINDOW_PLACE_NOMOVE | WINDOW_PLACE_NOSIZE, window_placement_flags(relative, window_edges{ 10, 20, 110, 220 }));
	// Without a parent the edges come back unchanged.
	EXPECT_EQ(110, window_relative_to(child, nullptr).left);
}

} // anonymous namespace
