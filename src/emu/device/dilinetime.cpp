// Clock line timing: how a clock and the device on its edges find each other.

#include "device/dilinetime.h"

device_edge_source_interface::device_edge_source_interface(machine_config const &mconfig, device_t &device)
	: device_interface(device, "edge_source")
{
}

device_edge_source_interface::~device_edge_source_interface()
{
}

void device_edge_source_interface::connect_edge_sink(devcb_write_line const &line)
{
	if (m_sink)
		m_sink->m_source = nullptr;
	device_t *const target = line.sole_target_device();
	m_sink = target ? dynamic_cast<device_edge_sink_interface *>(target) : nullptr;
	if (m_sink && !m_sink->is_edge_input(line))
		m_sink = nullptr;
	if (m_sink)
		m_sink->m_source = this;
}

device_edge_sink_interface::device_edge_sink_interface(machine_config const &mconfig, device_t &device)
	: device_interface(device, "edge_sink")
{
}

device_edge_sink_interface::~device_edge_sink_interface()
{
}
