// Phosphor persistence: the previous frame fades at each gun's own rate.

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

texture LastPass;

sampler LastPassSampler = sampler_state
{
	Texture = <LastPass>;
	MipFilter = LINEAR;
	MinFilter = LINEAR;
	MagFilter = LINEAR;
	AddressU = CLAMP;
	AddressV = CLAMP;
};

uniform float2 ScreenDims;
uniform float3 Phosphor = float3(0.0f, 0.0f, 0.0f);
uniform float DeltaTime = 0.0f;
uniform bool Passthrough = false;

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
	float4 current = tex2D(DiffuseSampler, Input.TexCoord);
	if (Passthrough)
		return current;
	float3 previous = tex2D(LastPassSampler, Input.TexCoord).rgb;
	// a life of 1 keeps the picture forever, 0 not at all; the decay per
	// frame follows the time the frame took (nominally 1/60 s)
	float3 decay = pow(saturate(Phosphor), max(DeltaTime, 0.0f) * 60.0f);
	return float4(max(current.rgb, previous * decay), current.a);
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
