// Defocus: a blur whose reach in X and Y is the defocus amount in target pixels.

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
uniform float2 TargetDims;
uniform float2 Defocus = float2(0.0f, 0.0f);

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
	float2 reach = Defocus / TargetDims;
	float4 sum = tex2D(DiffuseSampler, Input.TexCoord) * 2.0f;
	sum += tex2D(DiffuseSampler, Input.TexCoord + float2(-0.326f, -0.406f) * reach);
	sum += tex2D(DiffuseSampler, Input.TexCoord + float2(-0.840f, -0.074f) * reach);
	sum += tex2D(DiffuseSampler, Input.TexCoord + float2(-0.696f, 0.457f) * reach);
	sum += tex2D(DiffuseSampler, Input.TexCoord + float2(-0.203f, 0.621f) * reach);
	sum += tex2D(DiffuseSampler, Input.TexCoord + float2(0.962f, -0.195f) * reach);
	sum += tex2D(DiffuseSampler, Input.TexCoord + float2(0.473f, -0.480f) * reach);
	sum += tex2D(DiffuseSampler, Input.TexCoord + float2(0.519f, 0.767f) * reach);
	sum += tex2D(DiffuseSampler, Input.TexCoord + float2(0.185f, -0.893f) * reach);
	return sum / 10.0f;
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
