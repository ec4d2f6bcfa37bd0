// The placeholder system "___empty": a black screen with the system
// selection menu over it, run when no system is named.

#include "runtime/driver.h"
#include "runtime/systype.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "ui/uimain.h"
#include "runtime/mconfig.h"
#include "media/romentry.h"
#include "screen.h"

namespace {

class empty_state : public driver_device
{
public:
	empty_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	// the placeholder loads no ROMs
	std::vector<std::string> rom_search_paths() const override { return std::vector<std::string>(); }

	u32 screen_update(screen_device &screen, bitmap_rgb32 &bitmap, pixel_rect const &cliprect);

	static void machine_config_empty(machine_config &config, device_t &owner);

protected:
	// the system selection menu opens as the root menu, the simple one when
	// the option "ui" holds exactly "simple"
	void on_machine_start() override
	{
		if (ui_manager *const ui = machine().ui())
			ui->open_system_selection(machine().options().ui() == emu_options::ui_simple);
	}
};

compact_rom_entry const rom____empty[] = {
	{ nullptr, nullptr, 0, 0, 2 }    // end of the list
};

void driver_init_empty(device_t &owner)
{
}

} // anonymous namespace

DEFINE_SYSTEM_TYPE(EMPTY_STATE, empty_state, "___empty", "No Driver Loaded")

namespace {

empty_state::empty_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: driver_device(mconfig, EMPTY_STATE, tag)
{
}

u32 empty_state::screen_update(screen_device &screen, bitmap_rgb32 &bitmap, pixel_rect const &cliprect)
{
	bitmap.fill(0xff000000, cliprect & bitmap.cliprect());
	return 0;
}

void empty_state::machine_config_empty(machine_config &config, device_t &owner)
{
	auto *const screen = static_cast<screen_device *>(config.add_device_by_type("screen", SCREEN, 0));
	screen->set_type(SCREEN_TYPE_RASTER)
			.set_refresh(33'333'333'333'333'333)
			.set_size(640, 480)
			.set_visarea(0, 639, 0, 479)
			.set_screen_update(VORN_FUNC(empty_state::screen_update));
}

} // anonymous namespace

game_driver const driver____empty{
	EMPTY_STATE,
	"0",
	"2007",
	"VORN",
	&empty_state::machine_config_empty,
	nullptr,
	&driver_init_empty,
	rom____empty,
	nullptr,
	nullptr,
	0x2008,
	"___empty" };
