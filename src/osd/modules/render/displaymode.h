// Full-screen display modes and gamma ramps: which of a monitor's modes a
// full-screen window switches to, and the ramp that the full-screen
// brightness, contrast and gamma options ask for.
#pragma once

#include <cstdint>
#include <vector>

struct display_mode
{
	int width = 0;
	int height = 0;
	int refresh = 0;
};

// the score of a mode (higher wins): near the target's smallest size and
// the screen's refresh rate, the configured resolution and refresh best
float display_mode_score(display_mode const &mode, int min_width, int min_height, double target_refresh, int config_width, int config_height, int config_refresh);

// the mode with the best score, the first of equal ones; -1 when none scores
// above 0.  Each mode's score goes to the verbose channel.
int choose_display_mode(std::vector<display_mode> const &modes, int min_width, int min_height, double target_refresh, int config_width, int config_height, int config_refresh);

// one ramp of 256 entries for each colour: v = x^(1/gamma) * contrast +
// brightness - 1, clamped to [0, 1], in the high byte; false (the ramp left
// as it is) when all three are 1
bool compute_gamma_ramp(float brightness, float contrast, float gamma, std::uint16_t (&ramp)[256]);
