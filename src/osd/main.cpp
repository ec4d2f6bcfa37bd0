// Program entry of the vorn executable on POSIX hosts.
//
// The command-line front end is not part of this build yet: the program only
// says who it is and what it can do so far.

#include <cstdio>

int main(int argc, char *argv[])
{
	std::printf("VORN multi-system emulator\n");
	std::printf("No system can be run yet: the front end and the NABU PC driver are still to come.\n");
	return 0;
}
