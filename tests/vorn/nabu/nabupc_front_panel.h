// The NABU PC's own view as a picture: where its four lamps and their labels
// lie, and the colours a lit and a dark lamp show.  The view places the
// screen at 0, 30 (800 x 600) and the lamps above it at y 1, so it spans
// 800 x 629 units from y 1; a picture of that size has one pixel per unit.
#pragma once

#include "osdcomm.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace nabupc_test {

constexpr int VIEW_WIDTH = 800;
constexpr int VIEW_HEIGHT = 629;
constexpr int VIEW_TOP = 1;

struct lamp
{
	char const *name;
	int x;                 // left edge in view units; 5 wide, at y 1, 15 high
	int label_x;           // its label's left edge; 15 wide, at y 17, 13 high
	u8 red, green, blue;   // 1 when lit in that colour, 0 when not
};

// "led0" ON green, "led1" PAUSE yellow, "led2" ALERT red, "led3" CHECK green
inline lamp const front_panel[4] = {
	{ "led0", 30, 25, 0, 1, 0 },
	{ "led1", 60, 55, 1, 1, 0 },
	{ "led2", 90, 85, 1, 0, 0 },
	{ "led3", 120, 115, 0, 1, 0 },
};

// a picture of the view, 0xAARRGGBB pixels row after row
struct view_picture
{
	int width = 0, height = 0;
	std::vector<u32> pixels;

	u32 at_unit(double x, double y) const
	{
		int const px = int(x * width / VIEW_WIDTH);
		int const py = int((y - VIEW_TOP) * height / VIEW_HEIGHT);
		return pixels[std::size_t(py) * width + px];
	}
};

// the colour channels of a lamp's middle against the layout's colours: a lit
// lamp's channels are 0.75 (191 of 255), a dark one's 0.20 (51), the others 0
inline void expect_lamp(view_picture const &picture, lamp const &l, bool lit, std::string const &where)
{
	u32 const pixel = picture.at_unit(l.x + 2.5, 8.5);
	int const level = lit ? 191 : 51;
	int const channels[3] = { int((pixel >> 16) & 0xff), int((pixel >> 8) & 0xff), int(pixel & 0xff) };
	int const wanted[3] = { l.red ? level : 0, l.green ? level : 0, l.blue ? level : 0 };
	for (int c = 0; c < 3; c++)
		EXPECT_LE(std::abs(channels[c] - wanted[c]), 2) << where << ": " << l.name << (lit ? " lit" : " dark") << ", channel " << c << " of " << std::hex << pixel;
}

// a white label draws some grey to white pixels in its box (the longer
// words are squeezed into 15 units, a few pixels a letter)
inline bool label_drawn(view_picture const &picture, lamp const &l)
{
	for (double y = 17; y < 30; y += 0.5)
		for (double x = l.label_x; x < l.label_x + 15; x += 0.5)
		{
			u32 const pixel = picture.at_unit(x, y);
			if (((pixel >> 16) & 0xff) > 80 && ((pixel >> 8) & 0xff) > 80 && (pixel & 0xff) > 80)
				return true;
		}
	return false;
}

} // namespace nabupc_test
