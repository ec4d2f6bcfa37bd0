// The UI font provider that opens nothing, so the user interface uses its
// bitmap font.

#include "modules/provider_creators.h"

namespace {

class osd_font_none : public osd_font
{
public:
	bool open_face(std::string const &font_path, std::string const &name, int &height) override { return false; }
	void close_face() override { }
	bool render_glyph(char32_t chnum, bitmap_argb32 &bitmap, std::int32_t &width, std::int32_t &xoffs, std::int32_t &yoffs) override { return false; }
};

class font_none : public osd_module, public font_module
{
public:
	font_none() : osd_module("uifontprovider", "none") { }
	int start(osd_options const &options) override { return 0; }
	osd_font::ptr make_font() override { return std::make_unique<osd_font_none>(); }
	bool list_families(std::string const &font_path, std::vector<std::pair<std::string, std::string> > &result) override { return false; }
};

} // anonymous namespace

osd_module::ptr make_font_none()
{
	return std::make_unique<font_none>();
}
