// The one way a run says that it lost one of its files: the line on the
// console, and the mark that makes the program's status say so.
//
// The files that count are the ones the run writes on its own or because
// it was asked to; the one list of them is src/osd/README.md's ("The
// files that count for 11", under "Exit statuses"), and a new kind of file
// goes there.  Each that could not be created, or
// could not be written to its end, is said here, and the program's status
// is then 11 (LOST_OUTPUT_STATUS) whatever the exit.
#pragma once

#include "osdentry.h"
#include "osdprint.h"

template <typename Format, typename... Params>
void report_lost_output(Format const &format, Params const &... args)
{
	osd_print_error(format, args...);
	osd_output_given_up();
}
