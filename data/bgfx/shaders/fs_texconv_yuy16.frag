#version 330
// A YUY16 screen: each texel of the source holds two pixels as the bytes
// Cb, Y0, Cr, Y1 (blue, green, red, alpha of the texel), turned into RGB
// with the video-range coefficients.

in vec4 v_color0;
in vec2 v_texcoord0;

uniform sampler2D s_tex;

out vec4 o_color;

void main()
{
	ivec2 size = textureSize(s_tex, 0);
	float px = v_texcoord0.x * float(size.x) * 2.0;
	int pair = clamp(int(floor(px * 0.5)), 0, size.x - 1);
	int y = clamp(int(floor(v_texcoord0.y * float(size.y))), 0, size.y - 1);
	vec4 texel = texelFetch(s_tex, ivec2(pair, y), 0) * 255.0;
	bool second = mod(floor(px), 2.0) >= 1.0;
	float luma = second ? texel.a : texel.g;
	float cb = texel.b - 128.0;
	float cr = texel.r - 128.0;
	float c = 1.164 * (luma - 16.0);
	vec3 rgb = vec3(c + 1.596 * cr, c - 0.813 * cr - 0.391 * cb, c + 2.018 * cb) / 255.0;
	o_color = vec4(clamp(rgb, 0.0, 1.0), 1.0) * v_color0;
}
