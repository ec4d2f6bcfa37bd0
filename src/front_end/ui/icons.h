// The icons before the entries of the selection menus: Windows icon and
// cursor files (".ico") found along the UI option "icons_directory", one per
// system, or per software item in a folder named after its list.
#pragma once

#include "bitmap.h"

#include <string>
#include <string_view>

namespace util { class random_read; }

// the best image of an icon or cursor file (the largest, then the deepest,
// then the first listed), PNG or device-independent bitmap; the bitmap is
// reset when nothing could be read
void load_ico_file(util::random_read &file, bitmap_argb32 &bitmap);

// whether a folder of "icons_directory" (with the list name appended when
// one is given) holds an icon file or an icon collection ("icons" or
// "icons.*"); stops at the first
bool check_for_icons(std::string_view icons_directory, char const *list);

// the search path of the icon files of the systems (list null) or of one
// software list: each folder, then its "icons" collection
std::string make_icon_paths(std::string_view icons_directory, char const *list);
