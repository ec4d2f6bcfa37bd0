// NABU network adapter that downloads segments from a segment server over
// HTTP.  Segment n is the file "/cycle1/<name>.npak" (or "/cycle2/...", by
// the "Network Cycle" setting read at reset), where <name> is the MD5 digest
// of "%06Xnabu" as 16 upper-case hexadecimal byte pairs joined by "-".  The
// file is a packet file encrypted with DES in CBC mode; it is decrypted in
// place in the segment buffer.
//
// Settings, options of the program: segment_server ("host[:port]", port 80
// when none), segment_key and segment_iv (16 hexadecimal digits each; they
// must be the key and initial vector the server's files were encrypted
// with), segment_connect and segment_timeout (seconds for connecting and for
// a whole download).  A missing or malformed server, key or vector refuses
// the start.
//
// A file the server does not give (a status other than "200 OK", a length
// of 0 or over 65,536, a short body, a length that is no multiple of 8, a
// file that does not decrypt to packets with the key and vector given)
// answers the NABU "not found" and says why on the error channel; the
// machine runs on.  A failed exchange (no connection, a name that does not
// resolve, no answer in time, an answer whose framing cannot be read) ends
// the run with a fatal error that names the server and what failed.
#pragma once

#include "bus/nabu/hcca_adapter.h"

#include <array>
#include <memory>
#include <string>

struct option_table_row;

namespace webpp { class http_client; }

namespace bus::nabu {

class network_adapter_remote : public network_adapter_base
{
public:
	network_adapter_remote(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	~network_adapter_remote() override;

	// the path of a segment's file on the server
	static std::string segment_path(u32 segment, bool cycle1);

	// the settings' option rows (a section header and five options), for the
	// program's option set; without them a start is refused for want of a server
	static option_table_row const *option_table();
	static constexpr s32 DEFAULT_CONNECT_TIMEOUT = 5;
	static constexpr s32 DEFAULT_REQUEST_TIMEOUT = 10;
	// the largest response body the adapter's client reads
	static constexpr std::size_t BODY_LIMIT = 16 * 65536;

	bool cycle1() const { return m_cycle1; }

protected:
	ioport_constructor input_port_definition() const override;
	void on_start() override;
	void on_reset() override;
	std::error_condition fetch_segment(u32 segment) override;

private:
	static void remote_config_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf);

	bool m_cycle1 = false;
	std::string m_server;               // the segment_server setting, for messages
	std::unique_ptr<webpp::http_client> m_client;
	std::array<u8, 8> m_key{};
	std::array<u8, 8> m_iv{};
};

} // namespace bus::nabu

extern device_type_record const &NABU_NETWORK_ADAPTER_REMOTE;
