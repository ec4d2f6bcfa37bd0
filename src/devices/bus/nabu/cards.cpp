// The NABU PC's card lists, in their registration order.

#include "bus/nabu/cards.h"

#include "bus/nabu/fdc.h"
#include "bus/nabu/hcca_local.h"
#include "bus/nabu/hcca_remote.h"
#include "bus/nabu/hdd.h"
#include "bus/nabu/keyboard/hlekeyboard.h"
#include "bus/nabu/keyboard/nabu_kbd.h"
#include "bus/nabu/rs232.h"
#include "bus/rs232/null_modem.h"
#include "bus/rs232/pty.h"

#include "cpu/m6800/m6801.h"
#include "device/dislot.h"
#include "imagedev/bitbngr.h"
#include "imagedev/floppy.h"
#include "machine/i8251.h"
#include "machine/pit8253.h"
#include "machine/wd1000.h"
#include "machine/wd_fdc.h"
#include "runtime/devoptions.h"

namespace bus::nabu {

void keyboard_port_cards(device_slot_interface &slot)
{
	slot.add_card_option("nabu", NABU_KEYBOARD);
	slot.add_card_option("nabu_hle", NABU_HLE_KEYBOARD);
}

void hcca_port_cards(device_slot_interface &slot)
{
	slot.add_card_option("pty", PSEUDO_TERMINAL);
	slot.add_card_option("null_modem", NULL_MODEM);
	slot.add_card_option("hcca_local", NABU_NETWORK_ADAPTER_LOCAL);
	slot.add_card_option("hcca_remote", NABU_NETWORK_ADAPTER_REMOTE);
}

// the remote adapter's settings are options of the program; registered
// here, beside the card that needs them, so that every program that can
// plug the card in has them
device_option_table const remote_adapter_options(network_adapter_remote::option_table());

void option_bus_cards(device_slot_interface &slot)
{
	slot.add_card_option("fdc", NABU_OPTION_FDC);
	slot.add_card_option("hdd", NABU_OPTION_HDD);
	slot.add_card_option("rs232", NABU_OPTION_RS232);
}

} // namespace bus::nabu
