// PC floppy disk images: raw sector dumps of the IBM PC's 5.25-inch and
// 3.5-inch disks, 160 KB to 2.88 MB, known by their size.
#pragma once

#include "upd765_dsk.h"

class pc_format : public upd765_format
{
public:
	pc_format();

	char const *name() const noexcept override { return "pc"; }
	char const *description() const noexcept override { return "PC floppy disk image"; }
	char const *extensions() const noexcept override { return "dsk,ima,img,ufi,360"; }
};

extern const pc_format FLOPPY_PC_FORMAT;
