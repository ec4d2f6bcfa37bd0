// The D3DX9 effect library and compiled effects.

#include "hlsleffect.h"

#include "osdprint.h"

#include <windows.h>
#include <d3d9.h>
#include <d3dx9effect.h>

#include <string>

// Loads the D3DX effect compiler at run time and wraps one compiled effect file per hlsl_effect. A
// library that did not open hands the constructor a null entry, which counts as a failed compile.
// Uniforms registered with add_uniform are computed by update and sent through the set_ methods,
// while begin and end enclose the drawing passes. Every call tests m_effect first, so an effect
// that failed to compile does nothing.
static_assert(sizeof(hlsl_d3dx_library::create_effect_fn) == sizeof(&D3DXCreateEffectFromFileW));

namespace {

// The first call only measures, and the -1 makes it count the terminator: "ab" gives 3. The second
// call fills the buffer and the resize drops the terminator, leaving 2 characters. A failed
// conversion yields an empty path.
std::wstring wide_path(std::string const &utf8)
{
	int const length = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
	if (length <= 0)
		return std::wstring();
	std::wstring result(std::size_t(length), L'\0');
	MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, result.data(), length);
	result.resize(std::size_t(length - 1));
	return result;
}

} // anonymous namespace


bool hlsl_d3dx_library::open()
{
	m_library = osd::dynamic_module::open_first({ "d3dx9_43.dll" });
	m_create_effect = m_library ? m_library->bind<create_effect_fn>("D3DXCreateEffectFromFileW") : nullptr;
	if (!m_create_effect)
	{
		osd_print_verbose("Direct3D: Unable to find D3DXCreateEffectFromFileW\n");
		// Dropping the library here keeps the two members in step: either both are set or both are
		// empty.
		m_library.reset();
		return false;
	}
	return true;
}

hlsl_effect::hlsl_effect(hlsl_d3dx_library const &library, IDirect3DDevice9 *device, char const *name, char const *folder)
{
	std::wstring const path = wide_path(std::string(folder) + "\\" + name);
	ID3DXBuffer *errors = nullptr;
	// A missing entry becomes E_FAIL, so it takes the same path as a compile error.
	long const result = library.create_effect()
			? library.create_effect()(device, path.c_str(), nullptr, nullptr, 0, nullptr, &m_effect, reinterpret_cast<void **>(&errors))
			: E_FAIL;
	if (FAILED(result) || !m_effect)
	{
		if (errors)
		{
			// the compiler's messages end with a terminator of their own
			std::string const text(static_cast<char const *>(errors->GetBufferPointer()), errors->GetBufferSize());
			osd_print_verbose("Unable to compile shader: %s\n", text.c_str());
		}
		else
		{
			osd_print_verbose("Shader %s is missing, corrupt or cannot be compiled.\n", name);
		}
		// Clearing the pointer keeps the rule that an effect that is not valid has no m_effect.
		if (m_effect)
		{
			m_effect->Release();
			m_effect = nullptr;
		}
	}
	else
	{
		m_valid = true;
	}
	// Released after both branches, so a buffer that comes with a successful compile is freed too.
	if (errors)
		errors->Release();
}

hlsl_effect::~hlsl_effect()
{
	if (m_effect)
		m_effect->Release();
}

// The index must be a real row of hlsl_uniform_table.
void hlsl_effect::add_uniform(int index)
{
	char const *const handle = m_effect ? m_effect->GetParameterByName(nullptr, hlsl_uniform_table[index].name) : nullptr;
	m_uniforms.push_back({ index, handle });
}

void hlsl_effect::update(hlsl_uniform_state const &state)
{
	for (uniform const &u : m_uniforms)
	{
		hlsl_uniform_value const value = hlsl_uniform_compute(u.index, state);
		// A uniform with no value for this state is left as the effect last had it.
		if (!value.set)
			continue;
		char const *const name = hlsl_uniform_table[u.index].name;
		switch (hlsl_uniform_table[u.index].kind)
		{
		case hlsl_uniform_desc::VECTOR3: set_vector(name, 3, value.vector); break;
		case hlsl_uniform_desc::VECTOR2: set_vector(name, 2, value.vector); break;
		case hlsl_uniform_desc::FLOAT: set_float(name, value.scalar); break;
		case hlsl_uniform_desc::INT: set_int(name, value.integer); break;
		case hlsl_uniform_desc::BOOL: set_bool(name, value.flag); break;
		}
	}
}

// a parameter the effect does not declare is ignored by the library
void hlsl_effect::set_technique(char const *name)
{
	if (m_effect)
		m_effect->SetTechnique(name);
}

void hlsl_effect::set_texture(char const *name, IDirect3DBaseTexture9 *texture)
{
	if (m_effect)
		m_effect->SetTexture(name, texture);
}

void hlsl_effect::set_float(char const *name, float value)
{
	if (m_effect)
		m_effect->SetFloat(name, value);
}

void hlsl_effect::set_int(char const *name, int value)
{
	if (m_effect)
		m_effect->SetInt(name, value);
}

void hlsl_effect::set_bool(char const *name, bool value)
{
	if (m_effect)
		m_effect->SetBool(name, value ? TRUE : FALSE);
}

void hlsl_effect::set_vector(char const *name, int count, float const *values)
{
	if (!m_effect)
		return;
	// SetVector takes four floats, so unused ones go out as 0: two values 0.5 and 0.25 are sent as
	// (0.5, 0.25, 0, 0).
	D3DXVECTOR4 vector(0.0f, 0.0f, 0.0f, 0.0f);
	float *const components[4] = { &vector.x, &vector.y, &vector.z, &vector.w };
	for (int i = 0; i < count && i < 4; ++i)
		*components[i] = values[i];
	m_effect->SetVector(name, &vector);
}

// Returns the pass count, or 0 without an effect or when Begin fails, so a loop over the passes
// does not run.
unsigned hlsl_effect::begin()
{
	UINT passes = 0;
	if (m_effect && FAILED(m_effect->Begin(&passes, 0)))
		passes = 0;
	return passes;
}

void hlsl_effect::begin_pass(unsigned pass)
{
	if (m_effect)
		m_effect->BeginPass(pass);
}

void hlsl_effect::end_pass()
{
	if (m_effect)
		m_effect->EndPass();
}

void hlsl_effect::end()
{
	if (m_effect)
		m_effect->End();
}
