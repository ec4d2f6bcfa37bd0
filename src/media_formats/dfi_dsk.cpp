// DiscFerret flux dumps: the format's one object.

#include "dfi_dsk.h"

const dfi_format FLOPPY_DFI_FORMAT;
