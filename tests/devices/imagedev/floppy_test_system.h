// A test system with floppy connectors, shared by the drive and controller
// tests: the case's configuration function adds connectors (and whatever
// else), and the fixture runs the scheduler to a given time and mounts
// images from a scratch folder.
#pragma once

#include "emu/bare_root_device.h"
#include "emu/device_test_support.h"
#include "osd/scratch_folder.h"

#include "imagedev/floppy.h"
#include "nabupc_dsk.h"

#include "runtime/driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace floppytest {

constexpr attotime ms(int n) { return attotime(0, n * ATTOSECONDS_PER_MILLISECOND); }
constexpr attotime us(s64 n) { return attotime(0, n * ATTOSECONDS_PER_MICROSECOND); }

// the NABU PC card's registration: the CP/M format after the built-in two
inline void nabu_formats(format_registration &fr)
{
	fr.add(FLOPPY_NABUPC_CPM_FORMAT);
}

// adds a connector whose one option is the 5.25" double-density drive
inline floppy_connector &add_nabu_connector(machine_config &config, device_t &owner, char const *tag)
{
	auto &con = devtest::add_device<floppy_connector>(config, owner, tag, FLOPPY_CONNECTOR, 0);
	con.add_card_option("525dd", FLOPPY_525_DD);
	con.set_default_option("525dd");
	con.set_formats(nabu_formats);
	return con;
}

class floppy_machine_test : public devtest::machine_test
{
protected:

	// runs the machine's timers up to the time given (from the start)
	void run_until(attotime const &when)
	{
		bool reached = false;
		attotime const now = sched().current_time();
		if (when > now)
		{
			sched().schedule_after(when - now, timer_expired_delegate([&reached] (s32) { reached = true; }));
			while (!reached)
				sched().run_timeslice();
		}
	}
	void run_for(attotime const &duration) { run_until(sched().current_time() + duration); }

	attotime now() { return sched().current_time(); }

	template <class T = floppy_image_device>
	T &dev(char const *tag) { return dynamic_cast<T &>(*m_machine->root_device().subdevice(tag)); }

	vorn_test::scratch_folder m_folder;
};

// a NABU file of the given size with recognisable sector contents
inline std::string nabu_file(std::size_t size, u8 seed = 0)
{
	std::string file(size, '\0');
	for (std::size_t i = 0; i < size; i++)
		file[i] = char(u8(i * 13 + (i >> 10) * 7 + seed));
	return file;
}

} // namespace floppytest
