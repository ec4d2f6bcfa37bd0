// The machine manager base and the program's identity.

#include "runtime/main.h"

#include "runtime/emuopts.h"
#include "http/http.h"
#include "http/machine_route.h"
#include "emucore.h"

#include "osdfile.h"
#include "osdsocketfile.h"

#include <istream>
#include <string>
#include <system_error>
#include <vector>

char const *application_name()
{
	return "VORN";
}

char const *application_name_lower()
{
	return "vorn";
}

char const *build_version_string()
{
	return "0.1";
}

char const *bare_version_string()
{
	return "0.1";
}

char const *copyright_short()
{
	return "Copyright the VORN developers";
}

char const *copyright_with_url()
{
	return "Copyright the VORN developers\nhttps://vorn.dev/";
}

char const *build_notice_text()
{
	return "Copyright the VORN developers\n"
			"This program is free software: you may redistribute it and modify it.\n"
			"It comes without any warranty.";
}


machine_manager::machine_manager(emu_options &options, osd_interface &osd)
	: m_osd(osd)
	, m_options(options)
{
}

machine_manager::~machine_manager()
{
}

void machine_manager::launch_http_server()
{
	std::string const root = m_options.http_root();
	int const port = m_options.http_port();
	bool const active = m_options.value_integer("http") != 0;
	if ((port < 0) || (port > 65535))
		throw emu_fatalerror(6, "Option http_port: %d is not a TCP port (0-65535)", port); // an invalid configuration

	// the old server goes first, so that the new one can take its port
	m_http.reset();
	try
	{
		m_http = std::make_unique<http_manager>(active, port, root, std::vector<std::string>{ MACHINE_ROUTE });
	}
	catch (std::system_error const &ex)
	{
		// a port in use, or no socket to be had: the start fails, saying why
		// in the host's words, as the other socket failures do
		throw emu_fatalerror(3, "The web server could not listen on port %d: %s\n", port, osd_error_text(osd_socket_error(ex.code())));
	}
}
