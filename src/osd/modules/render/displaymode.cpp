// Full-screen display modes and gamma ramps.

#include "displaymode.h"

#include "osdprint.h"

#include <cmath>

// Rates display modes and builds gamma ramps. A mode's score is the sum of a size part and a
// refresh part, each at most 1 unless it matches the configured value, which makes it 2. The
// chooser scores each mode this way and keeps the best index; the ramp function is independent of
// both.
float display_mode_score(display_mode const &mode, int min_width, int min_height, double target_refresh, int config_width, int config_height, int config_refresh)
{
	float size_score = 1.0f / (1.0f + std::fabs(float(mode.width - min_width)) + std::fabs(float(mode.height - min_height)));
	// One pixel too narrow gives 0.5 * 0.001 = 0.0005, less than a mode 280 pixels too large in
	// total (1/281).
	if (mode.width < min_width || mode.height < min_height)
		size_score *= 0.001f;
	// Tested after the penalty, so a configured size wins even when it is below the minimum.
	if (mode.width == config_width && mode.height == config_height)
		size_score = 2.0f;

	float refresh_score = float(1.0 / (1.0 + std::fabs(double(mode.refresh) - target_refresh)));
	// For a target of 60, 59 Hz scores 0.05 and 75 Hz 0.0625.
	if (double(mode.refresh) < target_refresh)
		refresh_score *= 0.1f;
	if (mode.refresh == config_refresh)
		refresh_score = 2.0f;

	return size_score + refresh_score;
}

int choose_display_mode(std::vector<display_mode> const &modes, int min_width, int min_height, double target_refresh, int config_width, int config_height, int config_refresh)
{
	int best = -1;
	float best_score = 0.0f;
	for (std::size_t index = 0; index < modes.size(); index++)
	{
		display_mode const &mode = modes[index];
		float const score = display_mode_score(mode, min_width, min_height, target_refresh, config_width, config_height, config_refresh);
		osd_print_verbose("  %4dx%4d@%3dHz -> %f\n", mode.width, mode.height, mode.refresh, double(score * 1000.0f));
		// a later mode wins only with a strictly greater score
		if (score > best_score)
		{
			best_score = score;
			best = int(index);
		}
	}
	return best;
}

bool compute_gamma_ramp(float brightness, float contrast, float gamma, std::uint16_t (&ramp)[256])
{
	if (brightness == 1.0f && contrast == 1.0f && gamma == 1.0f)
		return false;

	for (int i = 0; i < 256; i++)
	{
		float value = std::pow(float(i) * (1.0f / 255.0f), 1.0f / gamma) * contrast + brightness - 1.0f;
		// written so that a value that is not a number ends at 0
		if (!(value > 0.0f))
			value = 0.0f;
		else if (value > 1.0f)
			value = 1.0f;
		// The product is truncated: with gamma 2 and the others 1, entry 64 gives 127.75 and is
		// stored as 0x7f00.
		ramp[i] = std::uint16_t((int(value * 255.0f) & 0xff) << 8);
	}
	return true;
}
