// Prescale: enlarges the source image to the target size, sharp inside
// each source pixel and blended only across its edges.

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
uniform float2 SourceDims;
uniform float2 TargetDims;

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
	float2 texel = Input.TexCoord * SourceDims;
	float2 scale = max(TargetDims / SourceDims, 1.0f);
	// the fraction inside the source pixel, squeezed so that only the
	// outermost target pixel of each source pixel blends with its neighbour
	float2 base = floor(texel - 0.5f) + 0.5f;
	float2 fraction = saturate((texel - base - 0.5f) * scale + 0.5f);
	return tex2D(DiffuseSampler, (base + fraction) / SourceDims);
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
