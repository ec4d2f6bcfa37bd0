// The sound provider that plays nothing and opens no audio device.

#include "modules/provider_creators.h"

namespace {

class sound_none : public osd_module, public sound_module
{
public:
	sound_none() : osd_module("sound", "none") { }
	int start(osd_options const &options) override { return 0; }
	void stream_frame(bool throttled, s16 const *buffer, int samples_this_frame) override { }
	void set_attenuation(int attenuation) override { }
};

} // anonymous namespace

osd_module::ptr make_sound_none()
{
	return std::make_unique<sound_none>();
}
