#version 330
// A palette-indexed screen: the source holds two bytes per pixel (the
// 16-bit index, low byte first) in a one-channel texture twice as wide as
// the screen; the palette texture holds 256 colours a row.

in vec4 v_color0;
in vec2 v_texcoord0;

uniform sampler2D s_tex;
uniform sampler2D s_pal;

out vec4 o_color;

void main()
{
	ivec2 size = textureSize(s_tex, 0);
	int x = int(floor(v_texcoord0.x * float(size.x) * 0.5));
	int y = clamp(int(floor(v_texcoord0.y * float(size.y))), 0, size.y - 1);
	x = clamp(x, 0, size.x / 2 - 1);
	int lo = int(texelFetch(s_tex, ivec2(x * 2, y), 0).r * 255.0 + 0.5);
	int hi = int(texelFetch(s_tex, ivec2(x * 2 + 1, y), 0).r * 255.0 + 0.5);
	int index = lo + hi * 256;
	ivec2 palette = textureSize(s_pal, 0);
	ivec2 entry = ivec2(index % 256, index / 256);
	entry = clamp(entry, ivec2(0), palette - ivec2(1));
	o_color = vec4(texelFetch(s_pal, entry, 0).rgb, 1.0) * v_color0;
}
