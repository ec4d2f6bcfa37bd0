// The "/api/machine" route.  The server calls it on its own thread while the
// machine runs; it only reads the basename and walks the device tree, which
// does not change once the machine has started.

#include "http/machine_route.h"

#include "http/http.h"
#include "device/device.h"
#include "runtime/machine.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <memory>
#include <string_view>

namespace {

// the walk goes at most this deep below the root, as every walk of the tree
constexpr int MAX_TREE_DEPTH = 255;

void write_tags(rapidjson::Writer<rapidjson::StringBuffer> &writer, device_t &device, int depth)
{
	std::string_view const tag = device.tag();
	writer.String(tag.data(), rapidjson::SizeType(tag.length()));
	if (depth < MAX_TREE_DEPTH)
		for (device_t *child = device.first_child(); child; child = child->next())
			write_tags(writer, *child, depth + 1);
}

} // anonymous namespace


std::string machine_info_json(running_machine const &machine)
{
	std::string const &name = machine.basename();
	rapidjson::StringBuffer buffer;
	rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
	writer.StartObject();
	writer.Key("name");
	writer.String(name.c_str(), rapidjson::SizeType(name.length()));
	writer.Key("devices");
	writer.StartArray();
	write_tags(writer, machine.root_device(), 0);
	writer.EndArray();
	writer.EndObject();
	return std::string(buffer.GetString(), buffer.GetSize());
}

void add_machine_route(http_manager &http, running_machine const &machine)
{
	http.add_handler(MACHINE_ROUTE, [&machine] (std::shared_ptr<http_manager::http_request>, std::shared_ptr<http_manager::http_response> response)
	{
		response->set_status_code(200);
		response->set_content_type("application/json");
		response->set_body_text(machine_info_json(machine));
	});
}
