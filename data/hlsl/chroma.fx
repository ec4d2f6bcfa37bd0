// Chromaticity: the three phosphor intensities through their CIE xy
// chromaticities and gains to XYZ, then to the display's sRGB.

texture Diffuse;

sampler DiffuseSampler = sampler_state
{
	Texture = <Diffuse>;
	MipFilter = LINEAR;
	MinFilter = LINEAR;
	MagFilter = LINEAR;
	AddressU = CLAMP;
	AddressV = CLAMP;
};

uniform float2 ScreenDims;
uniform float2 ChromaA = float2(0.64f, 0.33f);
uniform float2 ChromaB = float2(0.30f, 0.60f);
uniform float2 ChromaC = float2(0.15f, 0.06f);
uniform float3 YGain = float3(0.2126f, 0.7152f, 0.0722f);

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

static const float3x3 XYZ_TO_SRGB =
{
	3.2406f, -1.5372f, -0.4986f,
	-0.9689f, 1.8758f, 0.0415f,
	0.0557f, -0.2040f, 1.0570f
};

// the XYZ of a phosphor of chromaticity xy whose luminance is 1
float3 phosphor_xyz(float2 xy)
{
	float y = max(xy.y, 0.0001f);
	return float3(xy.x / y, 1.0f, (1.0f - xy.x - xy.y) / y);
}

float4 ps_main(VS_OUTPUT Input) : COLOR
{
	float4 cin = tex2D(DiffuseSampler, Input.TexCoord);
	float3 xyz = phosphor_xyz(ChromaA) * (cin.r * YGain.x)
		+ phosphor_xyz(ChromaB) * (cin.g * YGain.y)
		+ phosphor_xyz(ChromaC) * (cin.b * YGain.z);
	return float4(mul(XYZ_TO_SRGB, xyz), cin.a);
}

technique DefaultTechnique
{
	pass Pass0
	{
		Lighting = FALSE;
		AlphaBlendEnable = FALSE;
		VertexShader = compile vs_3_0 vs_main();
		PixelShader = compile ps_3_0 ps_main();
	}
}
