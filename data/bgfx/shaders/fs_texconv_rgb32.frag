#version 330
// An RGB32 screen made opaque: the pixels' unused top byte is no alpha.

in vec4 v_color0;
in vec2 v_texcoord0;

uniform sampler2D s_tex;

out vec4 o_color;

void main()
{
	o_color = vec4(texture(s_tex, v_texcoord0).rgb, 1.0) * v_color0;
}
