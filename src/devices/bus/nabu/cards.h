// The card lists of the NABU PC's pluggable positions: the keyboard port,
// the HCCA port and the four option slots.
#pragma once

class device_slot_interface;

namespace bus::nabu {

void keyboard_port_cards(device_slot_interface &slot);
void hcca_port_cards(device_slot_interface &slot);
void option_bus_cards(device_slot_interface &slot);

} // namespace bus::nabu
