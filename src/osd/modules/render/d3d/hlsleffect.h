// The D3DX9 side of the HLSL post-processing (Windows only): the effect
// library found at run time, one compiled effect file with its uniforms,
// and the effect calls the passes make.
#pragma once

#include "hlsluniforms.h"

#include "osdlib.h"

#include <cstdint>
#include <memory>
#include <vector>

struct IDirect3DBaseTexture9;
struct IDirect3DDevice9;
struct ID3DXEffect;

// "d3dx9_43.dll" and its effect compiler entry
class hlsl_d3dx_library
{
public:
	using create_effect_fn = long (__stdcall *)(IDirect3DDevice9 *device, wchar_t const *path, void const *defines, void *include,
			unsigned long flags, void *pool, ID3DXEffect **effect, void **errors);

	// false (with "Direct3D: Unable to find D3DXCreateEffectFromFileW\n")
	// when the library or its entry is missing
	bool open();
	create_effect_fn create_effect() const { return m_create_effect; }

private:
	osd::dynamic_module::ptr m_library;
	create_effect_fn m_create_effect = nullptr;
};

// one compiled effect file
class hlsl_effect
{
public:
	// compiles "<folder>\<name>"; a failure leaves it not valid, with the
	// compiler's messages ("Unable to compile shader: %s\n") or "Shader %s
	// is missing, corrupt or cannot be compiled.\n"
	hlsl_effect(hlsl_d3dx_library const &library, IDirect3DDevice9 *device, char const *name, char const *folder);
	~hlsl_effect();

	hlsl_effect(hlsl_effect const &) = delete;
	hlsl_effect &operator=(hlsl_effect const &) = delete;

	bool valid() const { return m_valid; }

	// registers one uniform (an index into hlsl_uniform_table)
	void add_uniform(int index);
	// every registered uniform from the current state, in registration order
	void update(hlsl_uniform_state const &state);

	void set_technique(char const *name);
	void set_texture(char const *name, IDirect3DBaseTexture9 *texture);
	void set_float(char const *name, float value);
	void set_int(char const *name, int value);
	void set_bool(char const *name, bool value);
	void set_vector(char const *name, int count, float const *values);

	// Begin (flags 0) to End around the effect's passes
	unsigned begin();
	void begin_pass(unsigned pass);
	void end_pass();
	void end();

private:
	struct uniform
	{
		int index;
		char const *handle;     // the parameter's handle, or none when not declared
	};

	ID3DXEffect *m_effect = nullptr;
	std::vector<uniform> m_uniforms;
	bool m_valid = false;
};
