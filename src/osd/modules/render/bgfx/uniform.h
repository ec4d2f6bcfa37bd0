// One shader uniform: a kit handle and a value buffer of the size its type
// gives.  A sampler uniform holds one 32-bit value and uploads nothing: its
// texture is bound through the handle instead.
#pragma once

#include "modules/render/kit/bgfx.h"

#include <cstddef>
#include <memory>
#include <string>

class bgfx_uniform
{
public:
	// the buffer starts zeroed
	bgfx_uniform(std::string name, bgfx::UniformType::Enum type);
	virtual ~bgfx_uniform();

	bgfx_uniform(bgfx_uniform const &) = delete;
	bgfx_uniform &operator=(bgfx_uniform const &) = delete;

	virtual void submit_value();

	void create_handle();
	// copies at most the buffer's size; the rest of the buffer stays
	void set_value(void const *data, std::size_t size);

	std::string const &name() const { return m_name; }
	bgfx::UniformType::Enum type() const { return m_type; }
	bgfx::UniformHandle handle() const { return m_handle; }
	void const *data() const { return m_data.get(); }
	std::size_t size() const { return m_data_size; }

	static std::size_t size_for_type(bgfx::UniformType::Enum type);

protected:
	bgfx::UniformHandle m_handle;
	std::string m_name;
	bgfx::UniformType::Enum m_type;
	std::unique_ptr<std::uint8_t[]> m_data;
	std::size_t m_data_size;
};
