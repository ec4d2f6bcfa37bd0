// Output notifications that go nowhere, and to the console.

#include "modules/provider_creators.h"

#include "osdprint.h"

namespace {

// Offers two providers that need no client or connection: one drops every notification, the other
// prints it as a name and value line, and neither keeps state of its own.
class output_none : public osd_module, public output_module
{
public:
	output_none() : osd_module("output", "none") { }
	int start(osd_options const &options) override { return 0; }
	void report_output(char const *name, s32 value) override { }
};

class output_console : public osd_module, public output_module
{
public:
	output_console() : osd_module("output", "console") { }
	int start(osd_options const &options) override { return 0; }
	void report_output(char const *name, s32 value) override
	{
		// A null name prints as none, since a null pointer must not reach the %s conversion.
		osd_print_info("%s = %d\n", name ? name : "none", value);
	}
};

} // anonymous namespace

osd_module::ptr make_output_none()
{
	return std::make_unique<output_none>();
}

osd_module::ptr make_output_console()
{
	return std::make_unique<output_console>();
}
