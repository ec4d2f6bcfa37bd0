// A NABU PC past its first reset, its memory mapped as programs find it (RAM
// read in place), with the machine manager's Lua engine attached to it, for
// tests and benchmarks that call into Lua directly.  Needs the boot ROM the
// build assembles (VORN_NABUPC_BOOT_ROM).
#pragma once

#include "luaengine.h"
#include "vornmgr.h"

#include "nabu/nabupc.h"

#include "osd/scratch_folder.h"
#include "front_end/quiet_host.h"

#include "device/device.h"
#include "device/dimemory.h"
#include "emucore.h"
#include "memory/emumem.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "emu/machine_builder.h"

#include "nabupc_build_files.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace vorn_test {

class scripted_nabupc
{
public:
	// before_start sees the machine constructed, while it may still add
	// what its state saves (banks, for one)
	explicit scripted_nabupc(std::function<void (running_machine &)> before_start = nullptr)
	{
		std::string rom = read_file(VORN_NABUPC_BOOT_ROM);
		rom.resize(0x1000, '\0');
		m_roms.write("nabupc/nabupc-u53-90020060-reva-2732.bin", rom);
		m_options.assign_value("rompath", m_roms.path(), OPTION_PRIORITY_CMDLINE);
		m_options.assign_value_int("throttle", 0, OPTION_PRIORITY_CMDLINE);
		m_manager = vorn_machine_manager::create_singleton(m_manager_options, m_host);
		m_manager->lua().initialize(m_manager, m_manager->plugins());
		m_config = std::make_unique<machine_config>(driver_nabupc, m_options);
		m_machine = machine_builder(*m_config).before_start(std::move(before_start)).running();
		m_manager->lua().attach_running_machine(*m_machine);
	}

	~scripted_nabupc()
	{
		end_machine();
		m_config.reset();
		vorn_machine_manager::destroy_singleton();
	}

	lua_State *lua() { return m_manager->lua().lua(); }

	running_machine &machine() { return *m_machine; }

	address_space &program() { return m_machine->root_device().subdevice("maincpu")->memory_interface()->space(AS_PROGRAM); }

	// ends the machine as the front end does: the engine lets go of it first,
	// and what scripts still hold stays behind in Lua
	void end_machine()
	{
		if (!m_machine)
			return;
		m_manager->lua().detach_running_machine();
		m_machine.reset();
	}

	// runs a chunk that leaves its results on the stack
	void run(char const *code)
	{
		if (luaL_dostring(lua(), code) != LUA_OK)
			throw std::runtime_error(lua_tostring(lua(), -1));
	}

private:
	scratch_folder m_roms;
	emu_options m_options;
	emu_options m_manager_options;
	quiet_host m_host;
	vorn_machine_manager *m_manager = nullptr;
	std::unique_ptr<machine_config> m_config;
	std::unique_ptr<running_machine> m_machine;
};

} // namespace vorn_test
