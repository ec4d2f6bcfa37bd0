// Vector lines: the beam dims along long lines and softens at its edges.

uniform float2 ScreenDims;
uniform float2 QuadDims;
uniform float LengthRatio = 0.5f;
uniform float LengthScale = 0.5f;
uniform float BeamSmooth = 0.0f;

struct VS_INPUT
{
	float4 Position : POSITION;
	float4 Color : COLOR0;
	float2 TexCoord : TEXCOORD0;
};

struct VS_OUTPUT
{
	float4 Position : POSITION;
	float4 Color : COLOR0;
	float2 TexCoord : TEXCOORD0;
};

// the quads come in window pixels; D3D9 centres a pixel half a pixel off
VS_OUTPUT vs_main(VS_INPUT Input)
{
	VS_OUTPUT Output = (VS_OUTPUT)0;
	Output.Position = float4(Input.Position.xyz, 1.0f);
	Output.Position.xy -= 0.5f;
	Output.Position.xy /= ScreenDims;
	Output.Position.y = 1.0f - Output.Position.y;
	Output.Position.xy = Output.Position.xy * 2.0f - 1.0f;
	Output.Color = Input.Color;
	Output.TexCoord = Input.TexCoord;
	return Output;
}

float4 ps_main(VS_OUTPUT Input) : COLOR
{
	// the texture coordinates of a line run 0..1 along and across it
	float across = abs(Input.TexCoord.y - 0.5f) * 2.0f;
	float edge = 1.0f - smoothstep(1.0f - BeamSmooth, 1.0f, across);

	// lines longer than the ratio of the screen are attenuated, at most by
	// the scale
	float length_ratio = length(QuadDims) / max(length(ScreenDims), 1.0f);
	float attenuation = 1.0f - LengthScale * saturate((length_ratio - LengthRatio) / max(1.0f - LengthRatio, 0.0001f));
	float4 color = Input.Color;
	color.rgb *= attenuation;
	color.a *= (BeamSmooth > 0.0f) ? edge : 1.0f;
	return color;
}

technique DefaultTechnique
{
	pass Pass0
	{
		Lighting = FALSE;
		VertexShader = compile vs_3_0 vs_main();
		PixelShader = compile ps_3_0 ps_main();
	}
}
