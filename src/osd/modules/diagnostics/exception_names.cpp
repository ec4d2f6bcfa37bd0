// The crash report's names of the Windows exception codes.

#include "modules/diagnostics/diagnostics_module.h"

// Looks the code up in a fixed table by linear search and returns a string literal, which the
// caller must not free. The table need not be sorted, and a new code only needs a new row. The
// crash filter passes 0 when it has no exception record.
char const *crash_exception_name(unsigned long code)
{
	struct row { unsigned long code; char const *name; };
	static row const names[] =
	{
		{ 0xC0000005, "ACCESS VIOLATION" },
		{ 0x80000002, "DATATYPE MISALIGNMENT" },
		{ 0x80000003, "BREAKPOINT" },
		{ 0x80000004, "SINGLE STEP" },
		{ 0xC000008C, "ARRAY BOUNDS EXCEEDED" },
		{ 0xC000008D, "FLOAT DENORMAL OPERAND" },
		{ 0xC000008E, "FLOAT DIVIDE BY ZERO" },
		{ 0xC000008F, "FLOAT INEXACT RESULT" },
		{ 0xC0000090, "FLOAT INVALID OPERATION" },
		{ 0xC0000091, "FLOAT OVERFLOW" },
		{ 0xC0000092, "FLOAT STACK CHECK" },
		{ 0xC0000093, "FLOAT UNDERFLOW" },
		{ 0xC0000094, "INTEGER DIVIDE BY ZERO" },
		{ 0xC0000095, "INTEGER OVERFLOW" },
		{ 0xC0000096, "PRIVILEGED INSTRUCTION" },
		{ 0xC0000006, "IN PAGE ERROR" },
		{ 0xC000001D, "ILLEGAL INSTRUCTION" },
		{ 0xC0000025, "NONCONTINUABLE EXCEPTION" },
		{ 0xC00000FD, "STACK OVERFLOW" },
		{ 0xC0000026, "INVALID DISPOSITION" },
		{ 0x80000001, "GUARD PAGE VIOLATION" },
		{ 0xC0000008, "INVALID HANDLE" },
	};
	for (row const &r : names)
		if (r.code == code)
			return r.name;
	// No row has code 0, so a report without a record gets this name too.
	return "UNKNOWN EXCEPTION";
}
