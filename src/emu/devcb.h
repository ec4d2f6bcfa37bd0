// Device callbacks: a device's input and output lines and ports, bound by
// the configuration and resolved before start.
#pragma once

#include "emufwd.h"

class devcb_base
{
public:
	virtual ~devcb_base() = default;

	// checks the callback's bindings during validation
	virtual void validity_check(validity_checker &valid) const { }
};
