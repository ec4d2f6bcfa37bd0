// The network device provider that offers no adapters.

#include "modules/netdev/netdev_module.h"
#include "modules/provider_creators.h"

namespace {

class netdev_none : public osd_module, public netdev_module
{
public:
	netdev_none() : osd_module("netdevprovider", "none") { }
	int start(osd_options const &options) override { return 0; }
};

} // anonymous namespace

osd_module::ptr make_netdev_none()
{
	return std::make_unique<netdev_none>();
}
