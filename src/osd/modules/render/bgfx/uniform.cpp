// Shader uniforms.

#include "uniform.h"

#include <algorithm>
#include <cstring>
#include <utility>

bgfx_uniform::bgfx_uniform(std::string name, bgfx::UniformType::Enum type)
	: m_name(std::move(name))
	, m_type(type)
	, m_data_size(size_for_type(type))
{
	// A type that size_for_type does not know has size 0 and gets no buffer; set_value then copies
	// nothing into it.
	if (m_data_size)
		m_data.reset(new std::uint8_t[m_data_size]());
}

bgfx_uniform::~bgfx_uniform()
{
	if (bgfx::isValid(m_handle))
		bgfx::destroy(m_handle);
}

void bgfx_uniform::create_handle()
{
	// The array length of 1 given here is also the element count that submit_value uploads, so the
	// two must change together.
	m_handle = bgfx::createUniform(m_name.c_str(), m_type, 1);
}

void bgfx_uniform::set_value(void const *data, std::size_t size)
{
	// The smaller size wins, so 64 bytes offered to a Vec4 fill its 16 and stop.
	std::size_t const count = std::min(size, m_data_size);
	if (count)
		std::memcpy(m_data.get(), data, count);
}

void bgfx_uniform::submit_value()
{
	if (m_type != bgfx::UniformType::Sampler)
		bgfx::setUniform(m_handle, m_data.get(), 1);
}

std::size_t bgfx_uniform::size_for_type(bgfx::UniformType::Enum type)
{
	switch (type)
	{
	case bgfx::UniformType::Sampler: return 4;
	case bgfx::UniformType::Vec4: return 16;
	case bgfx::UniformType::Mat3: return 36;
	case bgfx::UniformType::Mat4: return 64;
	default: return 0;
	}
}
