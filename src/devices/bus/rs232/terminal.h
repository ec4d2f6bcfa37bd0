// Serial terminal card: the generic terminal on an RS-232 port.  What the
// host sends on TxD is received and drawn; what is typed is queued (16
// characters) and sent to the host on RxD.
#pragma once

#include "device/device.h"

extern device_type_record const &SERIAL_TERMINAL;
