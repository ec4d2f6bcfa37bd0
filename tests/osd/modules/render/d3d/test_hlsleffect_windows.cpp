// The HLSL effects through the host's D3DX9: the library and its entry are
// found, every effect file beside the program is compiled, and one that
// does not compile (every one under Wine, whose effect compiler has no
// fx_2_0 output) or is missing gives its message and stays not valid.

#include "osd/output_capture.h"

#include "modules/render/d3d/hlslchain.h"
#include "modules/render/d3d/hlsleffect.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <d3d9.h>

#include <string>

namespace {

// a hidden window with a windowed device on it
class d3d9_device_fixture : public testing::Test
{
protected:
	void SetUp() override
	{
		m_library = LoadLibraryW(L"d3d9.dll");
		auto const create = m_library ? reinterpret_cast<IDirect3D9 *(WINAPI *)(UINT)>(reinterpret_cast<void (*)()>(GetProcAddress(m_library, "Direct3DCreate9"))) : nullptr;
		m_d3d = create ? create(D3D_SDK_VERSION) : nullptr;
		m_window = CreateWindowW(L"STATIC", L"hlsl", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
		if (!m_d3d || !m_window)
			GTEST_SKIP() << "no Direct3D 9 here";
		D3DPRESENT_PARAMETERS params = { };
		params.Windowed = TRUE;
		params.SwapEffect = D3DSWAPEFFECT_DISCARD;
		params.BackBufferFormat = D3DFMT_UNKNOWN;
		params.hDeviceWindow = m_window;
		if (FAILED(m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &m_device)))
			GTEST_SKIP() << "no Direct3D 9 device here";
	}

	void TearDown() override
	{
		if (m_device)
			m_device->Release();
		if (m_d3d)
			m_d3d->Release();
		if (m_window)
			DestroyWindow(m_window);
		if (m_library)
			FreeLibrary(m_library);
	}

	HMODULE m_library = nullptr;
	IDirect3D9 *m_d3d = nullptr;
	HWND m_window = nullptr;
	IDirect3DDevice9 *m_device = nullptr;
};

TEST_F(d3d9_device_fixture, effect_files_compile_or_report_why_not)
{
	vorn_test::output_capture capture;
	hlsl_d3dx_library library;
	ASSERT_TRUE(library.open());
	EXPECT_EQ("", capture.verbose());

	// the build puts the effects in "hlsl" beside the program's folder
	for (char const *name : hlsl_effect_files)
	{
		SCOPED_TRACE(name);
		capture.clear();
		hlsl_effect effect(library, m_device, name, "..\\hlsl");
		if (effect.valid())
		{
			EXPECT_EQ("", capture.verbose());
			// every file has at least one pass in its first technique
			EXPECT_LT(0u, effect.begin());
			effect.end();
		}
		else
		{
			EXPECT_EQ(0u, capture.verbose().rfind("Unable to compile shader: ", 0)) << capture.verbose();
		}
	}
}

TEST_F(d3d9_device_fixture, a_missing_effect_file_is_named)
{
	vorn_test::output_capture capture;
	hlsl_d3dx_library library;
	ASSERT_TRUE(library.open());
	hlsl_effect effect(library, m_device, "nothere.fx", "..\\hlsl");
	EXPECT_FALSE(effect.valid());
	std::string const text = capture.verbose();
	bool const named = text == "Shader nothere.fx is missing, corrupt or cannot be compiled.\n" || text.rfind("Unable to compile shader: ", 0) == 0;
	EXPECT_TRUE(named) << text;
	// an effect that is not valid takes every call without a crash
	effect.set_float("Anything", 1.0f);
	EXPECT_EQ(0u, effect.begin());
}

} // anonymous namespace
