// The HLSL post-processing of the Direct3D 9 renderer: the screens drawn
// through a chain of effects that imitate a cathode-ray tube.
//
// This form is inactive: init reports that nothing was started, resources
// are made without effects, and every frame entry does nothing, so the
// renderer draws its batches directly.  The entries are virtual so that a
// stand-in can take the renderer through the post-processing paths.
#pragma once

#include "ui/menuitem.h"

#include "osdcomm.h"

#include <memory>
#include <vector>

class d3d9_render_target;
class d3d9_texture;
class renderer_d3d9;
class render_primitive;
class running_machine;
struct d3d9_batch;
struct d3d9_runtime;

class hlsl_post_processor
{
public:
	hlsl_post_processor() = default;
	virtual ~hlsl_post_processor() = default;

	hlsl_post_processor(hlsl_post_processor const &) = delete;
	hlsl_post_processor &operator=(hlsl_post_processor const &) = delete;

	// true only on the first successful start of this object
	virtual bool init(d3d9_runtime *runtime, running_machine *machine, renderer_d3d9 *renderer) { return false; }
	virtual bool initialized() const { return false; }
	// the "hlsl_enable" flag, switched by the effects toggle
	virtual bool enabled() const { return false; }
	virtual void set_enable(bool enable) { }

	virtual void build_slider_list() { }
	virtual std::vector<menu_entry> slider_list() const { return {}; }

	// 0 on success, also when nothing is to be made
	virtual int create_resources() { return 0; }
	virtual void delete_resources() { }

	virtual void begin_frame() { }
	virtual void end_frame() { }
	virtual void set_texture(d3d9_texture *texture) { }
	virtual void init_fullscreen_quad() { }
	virtual void render_quad(d3d9_batch *batch, int vertnum) { }

	virtual d3d9_render_target *find_texture_target(render_primitive *prim, int width, int height, int screen) { return nullptr; }
	virtual bool create_texture_target(render_primitive *prim, int width, int height, int screen) { return false; }
	virtual d3d9_render_target *find_vector_target(render_primitive *prim, int screen) { return nullptr; }
	virtual bool create_vector_target(render_primitive *prim, int screen) { return false; }

	virtual void request_snapshot() { }
	virtual void toggle_recording() { }
	virtual bool recording() const { return false; }
	virtual void add_audio(s16 const *samples, int count) { }
};

// the post processor of this host: the D3DX9 one on Windows, this inactive
// form elsewhere
std::unique_ptr<hlsl_post_processor> make_hlsl_post_processor();
