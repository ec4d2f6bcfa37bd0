// renderer_bgfx: a window drawn through the rendering kit.  Lines,
// untextured quads and small textures go out in batches of one blend mode
// from one 1024 x 1024 atlas; larger textures are drawn alone; emulated
// screens go through their post-processing chains and are drawn from the
// chain's "output" target.  Window 0 starts the kit; the last window ends
// each kit frame.  While a recording runs, window 0's picture and the
// machine's sound go to an AVI file.
#pragma once

#include "sdl/window.h"

#include "bgfx/chainmanager.h"
#include "bgfx/texturepacker.h"

#include "modules/render/kit/bgfx.h"

#include "bitmap.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class avi_recorder;
class bgfx_ortho_view;
class bgfx_target;
class bgfx_texture;
class effect_cache;
class render_primitive;
class shader_cache;
class shader_effect;
class target_registry;
class texture_registry;

// one vertex of the user interface: colour alpha in the top byte, then
// blue, green, red
struct gui_vertex
{
	float x, y, z;
	std::uint32_t rgba;
	float u, v;
};

class renderer_bgfx : public osd_renderer, public slider_dirty_notifier
{
public:
	static constexpr std::int32_t ATLAS_SIZE = 1024;
	static constexpr std::uint32_t WHITE_HASH = 0x87654321;
	static constexpr std::uint32_t PACKABLE_SIZE = 128;

	enum batch_result
	{
		BATCH_FLUSH_BEFORE = 0,
		BATCH_FLUSH = 1,
		BATCH_SCREEN_DRAWN = 2,
		BATCH_DRAWN_ALONE = 3,
		BATCH_DONE = 4
	};

	explicit renderer_bgfx(std::shared_ptr<osd_window> window);
	~renderer_bgfx() override;

	bool create() override;
	primitive_list *prepare_primitives() override;
	void record_audio(s16 const *buffer, int samples_this_frame) override;
	std::vector<menu_entry> slider_list() override;
	int render_frame(int update) override;
	void toggle_recording() override;

	void mark_sliders_changed() override { set_sliders_dirty(); }

	// the sizes every bgfx window stored at its last frame, by window index
	static std::uint32_t window_width(std::uint32_t index);
	static std::uint32_t window_height(std::uint32_t index);

	chain_manager *chains() const { return m_chains.get(); }
	target_registry *targets() const { return m_targets.get(); }
	effect_cache *effects() const { return m_effects.get(); }
	avi_recorder *recorder() const { return m_avi_writer.get(); }
	bool recording() const;
	// the hashes the atlas holds, and how many times it was packed
	std::map<std::uint32_t, atlas_entry> const &atlas_map() const { return m_hash_to_entry; }
	std::uint32_t atlas_pack_count() const { return m_pack_count; }

	// the vertices of a line (30) and of an atlas quad (6), written at dest;
	// public for the tests of their geometry
	void put_line(render_primitive const &prim, gui_vertex *dest) const;
	void put_atlas_quad(render_primitive const &prim, std::uint32_t hash, gui_vertex *dest) const;
	void put_fringed_polygon(float const *points, std::uint32_t count, float fringe, std::uint32_t rgba, gui_vertex *dest) const;

	static std::uint32_t texture_hash(render_primitive const &prim);
	static std::uint32_t vertex_colour(render_primitive const &prim);

	static bgfx::VertexLayout const &gui_layout();
	// the process-wide frame state back to its start, as when the kit stops
	static void forget_frames();

private:
	std::shared_ptr<osd_window> assert_window() const;
	bool init_kit(osd_window &window);
	bool follow_window_size(osd_window &window);
	void prepare_gui_view(osd_window &window);
	void draw_primitives(osd_window &window, primitive_list &list);
	std::uint32_t batch_size(render_primitive const *prim, bool atlas_valid) const;
	batch_result batch_primitives(osd_window &window, bool atlas_valid, render_primitive const *&prim, bgfx::TransientVertexBuffer *buffer,
			std::uint32_t &written, std::int32_t screen);
	void draw_screen_quad(render_primitive const &prim, bgfx::TransientVertexBuffer *buffer, std::int32_t screen);
	void draw_textured_quad(render_primitive const &prim, bgfx::TransientVertexBuffer *buffer);
	bool packable(render_primitive const &prim, bool atlas_valid) const;
	bool collect_atlas_sources(primitive_list const &list);
	bool refresh_atlas(primitive_list const &list);
	void upload_atlas(std::vector<std::vector<atlas_entry>> const &bins);
	void start_recording(osd_window &window);
	void stop_recording();
	void record_frame();

	static void store_window_size(std::uint32_t index, std::uint32_t width, std::uint32_t height);

	// the sizes of the bgfx windows by window index; the next free kit view
	// of the frame and the most views a frame used; the last kit frame
	static std::vector<std::pair<std::uint32_t, std::uint32_t>> s_window_sizes;
	static std::uint32_t s_current_view;
	static std::uint32_t s_max_view;
	static std::uint32_t s_last_frame;

	core_options const &m_options;
	bgfx::PlatformData m_platform_data;
	bgfx_target *m_framebuffer = nullptr;        // the back buffer of a window other than window 0
	bgfx_texture *m_texture_cache = nullptr;     // the atlas
	std::uint32_t m_width = 0;
	std::uint32_t m_height = 0;

	std::unique_ptr<texture_registry> m_textures;
	std::unique_ptr<target_registry> m_targets;
	std::unique_ptr<shader_cache> m_shaders;
	std::unique_ptr<effect_cache> m_effects;
	std::unique_ptr<chain_manager> m_chains;

	shader_effect *m_gui_effect[4] = { nullptr, nullptr, nullptr, nullptr };
	shader_effect *m_screen_effect[4] = { nullptr, nullptr, nullptr, nullptr };
	std::vector<std::uint32_t> m_seen_views;

	std::map<std::uint32_t, atlas_entry> m_hash_to_entry;
	std::vector<atlas_source> m_texinfo;
	atlas_packer m_packer;
	std::vector<std::vector<atlas_entry>> m_bins;
	std::uint32_t m_pack_count = 0;
	std::uint32_t m_white[16 * 16];

	std::unique_ptr<bgfx_ortho_view> m_ortho_view;
	std::vector<render_primitive const *> m_screen_prims;

	std::unique_ptr<avi_recorder> m_avi_writer;
	bgfx_target *m_avi_target = nullptr;
	bgfx::TextureHandle m_avi_texture;
	bitmap_rgb32 m_avi_bitmap;
	std::vector<std::uint8_t> m_avi_data;
	std::uint32_t m_avi_pending = 0;             // the kit frame that fills the read-back buffer, 0 for none
};

