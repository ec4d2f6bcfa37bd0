// UI fonts through DirectWrite: faces are looked up by family name in the
// system font collection, family names are listed in the user's language,
// and glyphs are drawn by Direct2D without antialiasing into an 8-bit alpha
// WIC bitmap, then cropped to their inked columns.

#include "modules/font/font_glyphs.h"
#include "modules/provider_creators.h"

#include "bitmap.h"
#include "osdprint.h"
#include "osdlib.h"
#include "strconv.h"

#include <windows.h>
#include <d2d1.h>
#include <dwrite.h>
#include <objbase.h>
#include <wincodec.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// the first-generation WIC imaging factory class and the 8-bit alpha format
constexpr GUID WIC_IMAGING_FACTORY = { 0xcacaf262, 0x9370, 0x4615, { 0xa1, 0x3b, 0x9f, 0x55, 0x39, 0xda, 0x4c, 0x0a } };
constexpr GUID WIC_FORMAT_8BPP_ALPHA = { 0xe6cd0116, 0xeeba, 0x4161, { 0xaa, 0x85, 0x27, 0xdd, 0x9f, 0xb3, 0xa8, 0x95 } };
constexpr GUID WIC_FORMAT_32BPP_PBGRA = { 0x6fddc324, 0x4e03, 0x4bfe, { 0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x10 } };

using dwrite_create_fn = HRESULT (WINAPI *)(DWRITE_FACTORY_TYPE, REFIID, IUnknown **);
using d2d1_create_fn = HRESULT (WINAPI *)(D2D1_FACTORY_TYPE, REFIID, D2D1_FACTORY_OPTIONS const *, void **);
using locale_name_fn = int (WINAPI *)(LPWSTR, int);

// an owned interface reference, released when it goes
template <typename T>
class com_ref
{
public:
	com_ref() = default;
	com_ref(com_ref const &other) : m_object(other.m_object) { if (m_object) m_object->AddRef(); }
	com_ref &operator=(com_ref const &other) { com_ref copy(other); std::swap(m_object, copy.m_object); return *this; }
	~com_ref() { reset(); }

	T *get() const { return m_object; }
	T *operator->() const { return m_object; }
	explicit operator bool() const { return m_object != nullptr; }
	T **put() { reset(); return &m_object; }
	void reset() { if (m_object) { m_object->Release(); m_object = nullptr; } }

private:
	T *m_object = nullptr;
};

void report(char const *text, HRESULT result)
{
	osd_print_error(text, unsigned(result));
}

class osd_font_dwrite : public osd_font
{
public:
	osd_font_dwrite(com_ref<ID2D1Factory> const &d2d, com_ref<IDWriteFactory> const &dwrite, com_ref<IWICImagingFactory> const &wic)
		: m_d2dfactory(d2d), m_dwriteFactory(dwrite), m_wicFactory(wic)
	{
	}

	~osd_font_dwrite() override { close_face(); }

	bool open_face(std::string const &font_path, std::string const &name, int &height) override
	{
		if (!m_d2dfactory || !m_dwriteFactory || !m_wicFactory)
			return false;
		bool bold = false, italic = false;
		std::string const family = apply_font_name_markers(name, "Segoe UI", bold, italic);
		std::u16string const familyName = wide_from_utf8(family.c_str());

		HRESULT const result = find_font(familyName, bold ? DWRITE_FONT_WEIGHT_BOLD : DWRITE_FONT_WEIGHT_NORMAL, DWRITE_FONT_STRETCH_NORMAL, italic ? DWRITE_FONT_STYLE_ITALIC : DWRITE_FONT_STYLE_NORMAL);
		if (FAILED(result))
		{
			report("find_font( familyName, bold ? DWRITE_FONT_WEIGHT_BOLD : DWRITE_FONT_WEIGHT_NORMAL, DWRITE_FONT_STRETCH_NORMAL, italic ? DWRITE_FONT_STYLE_ITALIC : DWRITE_FONT_STYLE_NORMAL, m_font.GetAddressOf()) failed with error 0x%X\n", result);
			return false;
		}
		m_fontEmHeightInDips = 166.5f;
		height = 222;
		return true;
	}

	void close_face() override
	{
		m_font.reset();
		m_fontEmHeightInDips = 0;
	}

	bool render_glyph(char32_t chnum, bitmap_argb32 &bitmap, s32 &width, s32 &xoffs, s32 &yoffs) override
	{
		if (!m_font)
			return false;
		com_ref<IDWriteFontFace> face;
		HRESULT result = m_font->CreateFontFace(face.put());
		if (FAILED(result))
			return report("m_font->CreateFontFace(face.GetAddressOf()) failed with error 0x%X\n", result), false;

		DWRITE_FONT_METRICS gdi_metrics{};
		result = face->GetGdiCompatibleMetrics(m_fontEmHeightInDips, 1.0f, nullptr, &gdi_metrics);
		if (FAILED(result))
			return report("face->GetGdiCompatibleMetrics( m_fontEmHeightInDips, 1.0f, nullptr, &gdi_metrics) failed with error 0x%X\n", result), false;

		UINT32 const tempChar = UINT32(chnum);
		UINT16 glyphIndex = 0;
		result = face->GetGlyphIndicesW(&tempChar, 1, &glyphIndex);
		if (FAILED(result))
			return report("face->GetGlyphIndicesW(&tempChar, 1, &glyphIndex) failed with error 0x%X\n", result), false;

		DWRITE_GLYPH_METRICS glyph_metrics{};
		result = face->GetGdiCompatibleGlyphMetrics(m_fontEmHeightInDips, 1.0f, nullptr, FALSE, &glyphIndex, 1, &glyph_metrics, FALSE);
		if (FAILED(result))
			return report("face->GetGdiCompatibleGlyphMetrics( m_fontEmHeightInDips, 1.0f, nullptr, 0, &glyphIndex, 1, &glyph_metrics) failed with error 0x%X\n", result), false;

		glyph_cell const cell = glyph_cell_from_metrics(gdi_metrics.designUnitsPerEm, m_fontEmHeightInDips,
				gdi_metrics.ascent, gdi_metrics.descent, glyph_metrics.leftSideBearing, glyph_metrics.advanceWidth, glyph_metrics.rightSideBearing);
		width = cell.width();
		int const advance = FontDimension(gdi_metrics.designUnitsPerEm, m_fontEmHeightInDips, float(glyph_metrics.advanceWidth)).to_pixels();

		int const bmwidth = glyph_work_width(cell.width());
		int const bmheight = cell.cell_height + 100;
		if ((bmwidth <= 0) || (bmheight <= 0))
			return false;

		// 8-bit alpha pixels as asked; a host whose imaging or drawing lacks
		// that format gets premultiplied 32-bit pixels, whose alpha is the same
		std::vector<u8> alpha;
		HRESULT const drawn = draw_glyph(face.get(), glyphIndex, float(advance), cell, bmwidth, bmheight, WIC_FORMAT_8BPP_ALPHA, DXGI_FORMAT_A8_UNORM, D2D1_ALPHA_MODE_STRAIGHT, 1, false, alpha);
		if (FAILED(drawn) && FAILED(draw_glyph(face.get(), glyphIndex, float(advance), cell, bmwidth, bmheight, WIC_FORMAT_32BPP_PBGRA, DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED, 4, true, alpha)))
			return false;
		int const rows = int(alpha.size() / std::size_t(bmwidth));
		int x_left = 0;
		if (!crop_alpha_glyph(alpha.data(), bmwidth, bmwidth, rows, cell.cell_height, bitmap, x_left))
			return false;
		xoffs = x_left - cell.left - 50;
		yoffs = cell.cell_height - cell.ascent - 1;
		return bitmap.valid();
	}

private:
	// draws the glyph into a WIC bitmap of the format and takes its alpha
	// plane, bmwidth bytes a row; messages only when told to report
	HRESULT draw_glyph(IDWriteFontFace *face, UINT16 glyphIndex, float glyphAdvance, glyph_cell const &cell, int bmwidth, int bmheight,
			GUID const &source_bitmap_wic_format, DXGI_FORMAT target_format, D2D1_ALPHA_MODE alpha_mode, int pixel_bytes, bool verbose, std::vector<u8> &alpha)
	{
		auto const fail = [verbose] (char const *text, HRESULT result) { if (verbose) report(text, result); return result; };
		com_ref<IWICBitmap> wicBitmap;
		HRESULT result = m_wicFactory->CreateBitmap(UINT(bmwidth), UINT(bmheight), source_bitmap_wic_format, WICBitmapCacheOnLoad, wicBitmap.put());
		if (FAILED(result))
			return fail("m_wicFactory->CreateBitmap( bmwidth, bmheight, source_bitmap_wic_format, WICBitmapCacheOnLoad, wicBitmap.GetAddressOf()) failed with error 0x%X\n", result);

		D2D1_RENDER_TARGET_PROPERTIES targetProps{};
		targetProps.type = D2D1_RENDER_TARGET_TYPE_DEFAULT;
		targetProps.pixelFormat.format = target_format;
		targetProps.pixelFormat.alphaMode = alpha_mode;
		targetProps.dpiX = targetProps.dpiY = 0.0f;
		targetProps.usage = D2D1_RENDER_TARGET_USAGE_NONE;
		targetProps.minLevel = D2D1_FEATURE_LEVEL_DEFAULT;
		com_ref<ID2D1RenderTarget> target;
		result = m_d2dfactory->CreateWicBitmapRenderTarget(wicBitmap.get(), &targetProps, target.put());
		if (FAILED(result))
			return fail("this->m_d2dfactory->CreateWicBitmapRenderTarget( wicBitmap.Get(), &targetProps, reinterpret_cast<ID2D1RenderTarget**>(target.GetAddressOf())) failed with error 0x%X\n", result);

		target->SetTextAntialiasMode(D2D1_TEXT_ANTIALIAS_MODE_ALIASED);
		com_ref<ID2D1SolidColorBrush> pWhiteBrush;
		D2D1_COLOR_F const white{ 1.0f, 1.0f, 1.0f, 1.0f };
		result = target->CreateSolidColorBrush(&white, nullptr, pWhiteBrush.put());
		if (FAILED(result))
			return fail("target->CreateSolidColorBrush(D2D1::ColorF(1.0f, 1.0f, 1.0f, 1.0f), pWhiteBrush.GetAddressOf()) failed with error 0x%X\n", result);

		DWRITE_GLYPH_OFFSET const offset{ 0.0f, 0.0f };
		DWRITE_GLYPH_RUN run{};
		run.fontFace = face;
		run.fontEmSize = m_fontEmHeightInDips;
		run.glyphCount = 1;
		run.glyphIndices = &glyphIndex;
		run.glyphAdvances = &glyphAdvance;
		run.glyphOffsets = &offset;
		run.isSideways = FALSE;
		run.bidiLevel = 0;
		D2D1_COLOR_F const clear{ 0.0f, 0.0f, 0.0f, 0.0f };
		target->BeginDraw();
		target->Clear(&clear);
		// the baseline one pixel further right than the work origin
		target->DrawGlyphRun(D2D1_POINT_2F{ float(cell.left + 51), float(cell.ascent + 50) }, &run, pWhiteBrush.get(), DWRITE_MEASURING_MODE_GDI_CLASSIC);
		result = target->EndDraw(nullptr, nullptr);
		if (FAILED(result))
			return fail("target->EndDraw() failed with error 0x%X\n", result);

		WICRect const rect{ 0, 0, bmwidth, bmheight };
		com_ref<IWICBitmapLock> lock;
		result = wicBitmap->Lock(&rect, WICBitmapLockRead, lock.put());
		if (FAILED(result))
			return fail("wicBitmap->Lock(&rect, WICBitmapLockRead, lock.GetAddressOf()) failed with error 0x%X\n", result);
		UINT cbData = 0;
		BYTE *pixels = nullptr;
		result = lock->GetDataPointer(&cbData, &pixels);
		if (FAILED(result))
			return fail("lock->GetDataPointer(&cbData, static_cast<BYTE**>(&pixels)) failed with error 0x%X\n", result);
		UINT stride = UINT(bmwidth * pixel_bytes);
		lock->GetStride(&stride);
		if (!pixels || !stride)
			return fail("lock->GetDataPointer(&cbData, static_cast<BYTE**>(&pixels)) failed with error 0x%X\n", E_FAIL);

		// never read past what the lock gave
		int const rows = std::min<int>(bmheight, int(cbData / stride));
		alpha.assign(std::size_t(bmwidth) * std::size_t(std::max(rows, 0)), 0);
		for (int y = 0; y < rows; ++y)
		{
			BYTE const *const row = pixels + std::size_t(y) * stride;
			for (int x = 0; (x < bmwidth) && (UINT((x + 1) * pixel_bytes) <= stride); ++x)
				alpha[std::size_t(y) * std::size_t(bmwidth) + std::size_t(x)] = row[x * pixel_bytes + (pixel_bytes - 1)];
		}
		return S_OK;
	}

	HRESULT find_font(std::u16string const &familyName, DWRITE_FONT_WEIGHT weight, DWRITE_FONT_STRETCH stretch, DWRITE_FONT_STYLE style)
	{
		com_ref<IDWriteFontCollection> fonts;
		HRESULT result = m_dwriteFactory->GetSystemFontCollection(fonts.put(), FALSE);
		if (FAILED(result))
			return report("m_dwriteFactory->GetSystemFontCollection(fonts.GetAddressOf()) failed with error 0x%X\n", result), result;
		UINT32 family_index = 0;
		BOOL exists = FALSE;
		result = fonts->FindFamilyName(reinterpret_cast<wchar_t const *>(familyName.c_str()), &family_index, &exists);
		if (FAILED(result))
			return report("fonts->FindFamilyName(familyName.c_str(), &family_index, &exists) failed with error 0x%X\n", result), result;
		if (!exists)
		{
			osd_print_error("Font with family name %s does not exist.\n", utf8_from_wide(familyName.c_str()));
			return E_FAIL;
		}
		com_ref<IDWriteFontFamily> family;
		result = fonts->GetFontFamily(family_index, family.put());
		if (FAILED(result))
			return report("fonts->GetFontFamily(family_index, family.GetAddressOf()) failed with error 0x%X\n", result), result;
		result = family->GetFirstMatchingFont(weight, stretch, style, m_font.put());
		if (FAILED(result))
			return report("family->GetFirstMatchingFont(weight, stretch, style, font.GetAddressOf()) failed with error 0x%X\n", result), result;
		return S_OK;
	}

	com_ref<ID2D1Factory> m_d2dfactory;
	com_ref<IDWriteFactory> m_dwriteFactory;
	com_ref<IWICImagingFactory> m_wicFactory;
	com_ref<IDWriteFont> m_font;
	float m_fontEmHeightInDips = 0;
};

HRESULT get_localized_familyname(IDWriteLocalizedStrings *family_names, wchar_t const *locale, std::u16string &name)
{
	UINT32 index = 0;
	BOOL exists = FALSE;
	HRESULT result = family_names->FindLocaleName(locale, &index, &exists);
	if (FAILED(result))
	{
		if (!exists)
			index = 0;
	}
	else if (!exists)
	{
		result = family_names->FindLocaleName(L"en-us", &index, &exists);
		if (FAILED(result) || !exists)
			index = 0;
	}

	UINT32 name_length = 0;
	result = family_names->GetStringLength(index, &name_length);
	if (FAILED(result))
		return report("family_names->GetStringLength(index, &name_length) failed with error 0x%X\n", result), result;
	std::vector<wchar_t> name_buffer(std::size_t(name_length) + 1, 0);
	result = family_names->GetString(index, name_buffer.data(), name_length + 1);
	if (FAILED(result))
		return report("family_names->GetString(index, name_buffer.get(), name_length + 1) failed with error 0x%X\n", result), result;
	name.assign(reinterpret_cast<char16_t const *>(name_buffer.data()));
	return S_OK;
}

class font_dwrite : public osd_module, public font_module
{
public:
	font_dwrite()
		: osd_module("uifontprovider", "dwrite")
		, m_dwrite_dll(osd::dynamic_module::open_first({ "dwrite.dll" }))
		, m_d2d1_dll(osd::dynamic_module::open_first({ "d2d1.dll" }))
		, m_kernel32_dll(osd::dynamic_module::open_first({ "kernel32.dll" }))
	{
		m_DWriteCreateFactory_pfn = m_dwrite_dll->bind<dwrite_create_fn>("DWriteCreateFactory");
		m_D2D1CreateFactory_pfn = m_d2d1_dll->bind<d2d1_create_fn>("D2D1CreateFactory");
		m_GetUserDefaultLocaleName_pfn = m_kernel32_dll->bind<locale_name_fn>("GetUserDefaultLocaleName");
	}

	bool is_available() const override { return m_D2D1CreateFactory_pfn && m_DWriteCreateFactory_pfn; }

	int start(osd_options const &options) override
	{
		osd_print_verbose("FontProvider: Initializing DirectWrite\n");
		if (!m_D2D1CreateFactory_pfn || !m_DWriteCreateFactory_pfn)
		{
			osd_print_error("ERROR: FontProvider: Failed to load DirectWrite functions.\n");
			return -1;
		}
		HRESULT result = m_D2D1CreateFactory_pfn(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory), nullptr, reinterpret_cast<void **>(m_d2dfactory.put()));
		if (FAILED(result))
			return report("(*m_D2D1CreateFactory_pfn) ( D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory), nullptr, reinterpret_cast<void**>(this->m_d2dfactory.GetAddressOf()) ) failed with error 0x%X\n", result), 1;
		CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
		result = m_DWriteCreateFactory_pfn(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory), reinterpret_cast<IUnknown **>(m_dwriteFactory.put()));
		if (FAILED(result))
			return report("(*m_DWriteCreateFactory_pfn) ( DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory), reinterpret_cast<IUnknown **>(m_dwriteFactory.GetAddressOf()) ) failed with error 0x%X\n", result), 1;
		result = CoCreateInstance(WIC_IMAGING_FACTORY, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IWICImagingFactory), reinterpret_cast<void **>(m_wicFactory.put()));
		if (FAILED(result))
			return report("CoCreateInstance( CLSID_WICImagingFactory2, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IWICImagingFactory), static_cast<void**>(&m_wicFactory)) failed with error 0x%X\n", result), 1;
		osd_print_verbose("FontProvider: DirectWrite initialized successfully.\n");
		return 0;
	}

	osd_font::ptr make_font() override { return std::make_unique<osd_font_dwrite>(m_d2dfactory, m_dwriteFactory, m_wicFactory); }

	bool list_families(std::string const &font_path, std::vector<std::pair<std::string, std::string> > &result) override
	{
		// a provider whose start failed has no factory to list with
		if (!m_dwriteFactory)
			return false;
		com_ref<IDWriteFontCollection> fonts;
		HRESULT status = m_dwriteFactory->GetSystemFontCollection(fonts.put(), FALSE);
		if (FAILED(status))
			return report("m_dwriteFactory->GetSystemFontCollection(fonts.GetAddressOf()) failed with error 0x%X\n", status), false;

		wchar_t locale[LOCALE_NAME_MAX_LENGTH] = { };
		if (!m_GetUserDefaultLocaleName_pfn || !m_GetUserDefaultLocaleName_pfn(locale, LOCALE_NAME_MAX_LENGTH) || !locale[0])
			lstrcpyW(locale, L"en-us");

		UINT32 const count = fonts->GetFontFamilyCount();
		for (UINT32 i = 0; i < count; ++i)
		{
			com_ref<IDWriteFontFamily> family;
			status = fonts->GetFontFamily(i, family.put());
			if (FAILED(status))
				return report("fonts->GetFontFamily(i, family.ReleaseAndGetAddressOf()) failed with error 0x%X\n", status), false;
			com_ref<IDWriteLocalizedStrings> names;
			status = family->GetFamilyNames(names.put());
			if (FAILED(status))
				return report("family->GetFamilyNames(names.ReleaseAndGetAddressOf()) failed with error 0x%X\n", status), false;
			std::u16string name;
			status = get_localized_familyname(names.get(), locale, name);
			if (FAILED(status))
				return report("get_localized_familyname(names, name) failed with error 0x%X\n", status), false;
			std::string const utf8 = utf8_from_wide(name.c_str());
			result.emplace_back(utf8, utf8);
		}
		font_family_list_sort(result);
		return true;
	}

private:
	osd::dynamic_module::ptr m_dwrite_dll;
	osd::dynamic_module::ptr m_d2d1_dll;
	osd::dynamic_module::ptr m_kernel32_dll;
	dwrite_create_fn m_DWriteCreateFactory_pfn = nullptr;
	d2d1_create_fn m_D2D1CreateFactory_pfn = nullptr;
	locale_name_fn m_GetUserDefaultLocaleName_pfn = nullptr;
	com_ref<ID2D1Factory> m_d2dfactory;
	com_ref<IDWriteFactory> m_dwriteFactory;
	com_ref<IWICImagingFactory> m_wicFactory;
};

} // anonymous namespace

osd_module::ptr make_font_dwrite()
{
	return std::make_unique<font_dwrite>();
}
