// The rendering kit started on its no-op back end for one test, with the
// record of its calls on.
#pragma once

#include "modules/render/kit/bgfx.h"
#include "modules/render/kit/kit_trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vorn_test {

class noop_kit : public ::testing::Test
{
protected:
	void SetUp() override
	{
		bgfx::Init init;
		init.type = bgfx::RendererType::Noop;
		init.resolution.width = 64;
		init.resolution.height = 32;
		ASSERT_TRUE(bgfx::init(init));
		bgfx::trace::start();
	}

	void TearDown() override
	{
		bgfx::trace::stop();
		bgfx::shutdown();
	}

	// the recorded calls of one kind, in order
	static std::vector<bgfx::trace::record> calls_of(bgfx::trace::call what)
	{
		std::vector<bgfx::trace::record> result;
		for (bgfx::trace::record const &record : bgfx::trace::calls())
			if (record.what == what)
				result.push_back(record);
		return result;
	}
};

} // namespace vorn_test
