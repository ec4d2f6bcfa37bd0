#version 330
// Scanlines: every second row of the source screen darkened by the
// strength (in percent); with alternation on, the darkened rows swap every frame.

in vec4 v_color0;
in vec2 v_texcoord0;

uniform sampler2D s_tex;
uniform vec4 u_source_dims;
uniform vec4 u_strength;
uniform vec4 u_alternate;
uniform vec4 u_frame;

out vec4 o_color;

void main()
{
	vec4 c = texture(s_tex, v_texcoord0);
	float row = floor(v_texcoord0.y * max(u_source_dims.y, 1.0));
	float phase = (u_alternate.x > 0.5) ? u_frame.x : 0.0;
	float dark = mod(row + phase, 2.0) >= 1.0 ? 1.0 - clamp(u_strength.x * 0.01, 0.0, 1.0) : 1.0;
	o_color = vec4(c.rgb * dark, c.a) * v_color0;
}
