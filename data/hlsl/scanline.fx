// Scanlines: each source line drawn as a beam whose height and brightness
// follow the picture, with jitter between frames.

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
uniform float2 QuadDims;
uniform bool SwapXY = false;
uniform float2 ScreenScale = float2(1.0f, 1.0f);
uniform float2 ScreenOffset = float2(0.0f, 0.0f);
uniform float ScanlineAlpha = 0.0f;
uniform float ScanlineScale = 1.0f;
uniform float ScanlineHeight = 1.0f;
uniform float ScanlineVariation = 1.0f;
uniform float ScanlineBrightScale = 1.0f;
uniform float ScanlineBrightOffset = 0.0f;
uniform float ScanlineOffset = 0.0f;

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
	float4 base = tex2D(DiffuseSampler, Input.TexCoord);
	float2 screen = (Input.TexCoord - 0.5f) * ScreenScale + 0.5f + ScreenOffset;
	float position = SwapXY ? screen.x : screen.y;
	float lines = SwapXY ? SourceDims.x : SourceDims.y;

	float luma = dot(base.rgb, float3(0.299f, 0.587f, 0.114f));
	// brighter lines are taller beams
	float height = ScanlineHeight * lerp(1.0f, 0.5f + luma, saturate(ScanlineVariation - 1.0f + 0.5f));
	float phase = frac(position * lines * ScanlineScale + ScanlineOffset) - 0.5f;
	float beam = exp(-phase * phase / max(0.02f * height * height, 0.0001f));
	float brightness = beam * ScanlineBrightScale + ScanlineBrightOffset;
	float3 rgb = lerp(base.rgb, base.rgb * brightness, ScanlineAlpha);
	return float4(rgb, base.a);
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
