#version 330
// The vertex colour alone.

in vec4 v_color0;

out vec4 o_color;

void main()
{
	o_color = v_color0;
}
