// Stand-in entry of vorn.exe while the Win32 host layer's entry
// (osd/windows/host/winmain.cpp) is missing: the program links and says so.
#include <cstdio>

int main()
{
	std::fputs("vorn.exe: built without the Win32 host layer\n", stderr);
	return 1;
}
