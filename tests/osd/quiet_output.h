// Host output that goes nowhere, for the fuzzing harnesses: the messages are
// the code's answers to bad input, and a run of thousands of inputs must not
// print them all.
#pragma once

#include "osdcore.h"

#include <string_view>

namespace vorn_test {

class quiet_output : public osd_output
{
public:
	quiet_output() { osd_output::push_handler(this); }
	~quiet_output() override { osd_output::pop_handler(this); }
	void write_channel_text(osd_output_channel channel, std::string_view text) override { }
};

} // namespace vorn_test
