// Downsampling: each bloom level is a box filter of the one before.

texture DiffuseTexture;

sampler DiffuseTextureSampler = sampler_state
{
	Texture = <DiffuseTexture>;
	MipFilter = LINEAR;
	MinFilter = LINEAR;
	MagFilter = LINEAR;
	AddressU = CLAMP;
	AddressV = CLAMP;
};

uniform float2 ScreenDims;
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
	float2 half_texel = 0.5f / TargetDims;
	float4 sum = tex2D(DiffuseTextureSampler, Input.TexCoord + float2(-half_texel.x, -half_texel.y));
	sum += tex2D(DiffuseTextureSampler, Input.TexCoord + float2(half_texel.x, -half_texel.y));
	sum += tex2D(DiffuseTextureSampler, Input.TexCoord + float2(-half_texel.x, half_texel.y));
	sum += tex2D(DiffuseTextureSampler, Input.TexCoord + float2(half_texel.x, half_texel.y));
	return sum * 0.25f;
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
