// Tilemaps: grids of tiles drawn from gfx elements, and the machine-level
// collection that owns them.
#pragma once

#include "osdcomm.h"

#include <memory>
#include <vector>

class running_machine;

class tilemap_collection
{
public:
	explicit tilemap_collection(running_machine &machine) : m_machine(machine) { }
	~tilemap_collection();

	running_machine &machine() const { return m_machine; }

private:
	running_machine &m_machine;
};
