#version 330
// Brightness, contrast and gamma as the render system gives them: three
// 256-entry tables in the palette texture, one a row (blue, green, red),
// each indexed by its channel of the pixel and holding the result in place.

in vec4 v_color0;
in vec2 v_texcoord0;

uniform sampler2D s_tex;
uniform sampler2D s_pal;

out vec4 o_color;

void main()
{
	vec4 c = texture(s_tex, v_texcoord0);
	ivec3 index = clamp(ivec3(c.rgb * 255.0 + 0.5), ivec3(0), ivec3(255));
	float r = texelFetch(s_pal, ivec2(index.r, 2), 0).r;
	float g = texelFetch(s_pal, ivec2(index.g, 1), 0).g;
	float b = texelFetch(s_pal, ivec2(index.b, 0), 0).b;
	o_color = vec4(r, g, b, c.a) * v_color0;
}
