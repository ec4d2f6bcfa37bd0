// RS-232 patch box: a card that carries a second RS-232 port, "dce", for
// another card, and routes each of the thirteen lines it drives from any
// line coming in (five from the host, eight from the inner card) or from a
// constant, as chosen by its settings.  The defaults pass every line
// straight through.
#pragma once

#include "device/device.h"

extern device_type_record const &RS232_PATCH_BOX;
