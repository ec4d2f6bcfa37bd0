// The uniforms fed to the HLSL effects before each pass: which effect
// registers which parameter, and the value each takes from the settings
// and the current target, texture and batch.
#pragma once

#include "hlslchain.h"

#include <vector>

struct hlsl_uniform_desc
{
	enum kind_t : int { VECTOR3, VECTOR2, FLOAT, INT, BOOL };

	char const *name;
	kind_t kind;
	hlsl_effect_id effect;      // COUNT: every effect
};

// every uniform, in the order of their identities
extern hlsl_uniform_desc const hlsl_uniform_table[];
extern int const hlsl_uniform_count;

// the uniforms an effect registers, in registration order: the eight of
// every effect ("SourceDims" to "VectorScreen"), then its own (indices
// into the table)
std::vector<int> hlsl_effect_uniforms(hlsl_effect_id effect);

// what the uniforms are computed from
struct hlsl_uniform_state
{
	hlsl_settings const *settings = nullptr;
	float screen_dims[2] = { 0.0f, 0.0f };      // the renderer's output size
	int screen_count = 0;                        // screens in the target's view
	bool vector_screen = false;                  // the machine's first screen
	bool swap_xy = false;
	bool oversampling = false;
	bool has_target = false;
	hlsl_target_layout const *target = nullptr;
	bool has_texture = false;
	float texture_dims[2] = { 0.0f, 0.0f };      // raw width and height
	bool has_batch = false;
	float quad_dims[2] = { 0.0f, 0.0f };         // the batch primitive's width and height
	bool has_shadow = false;
	float shadow_dims[2] = { 1.0f, 1.0f };
};

// one uniform's value; `set` is false when its source is absent and the
// parameter keeps its previous value
struct hlsl_uniform_value
{
	bool set = false;
	float vector[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
	float scalar = 0.0f;
	int integer = 0;
	bool flag = false;
};

hlsl_uniform_value hlsl_uniform_compute(int index, hlsl_uniform_state const &state);
