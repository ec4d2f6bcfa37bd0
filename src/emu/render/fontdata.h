// The fonts built into the program, as BDC data made at build time: the UI
// font and the command glyphs (buttons, joysticks) at U+E000 to U+E095.
#pragma once

#include <cstddef>
#include <cstdint>

extern std::uint8_t const font_builtin_ui[];
extern std::size_t const font_builtin_ui_size;
extern std::uint8_t const font_builtin_command[];
extern std::size_t const font_builtin_command_size;
