// NTSC: the picture encoded into a composite signal and decoded again,
// which brings the colour bleeding and artefacts of the carrier.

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
uniform float CCValue = 3.57954545f;
uniform float AValue = 0.5f;
uniform float BValue = 0.5f;
uniform float OValue = 0.0f;
uniform float PValue = 1.0f;
uniform float NotchHalfWidth = 1.0f;
uniform float YFreqResponse = 6.0f;
uniform float IFreqResponse = 1.2f;
uniform float QFreqResponse = 0.6f;
uniform float ScanTime = 52.6f;
uniform float SignalOffset = 0.0f;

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

static const float PI2 = 6.2831853f;

// the composite signal at source coordinate uv: luma plus the chroma on
// the colour carrier, whose phase advances along the line and per line
float composite(float2 uv, out float phase)
{
	float3 rgb = tex2D(DiffuseSampler, uv).rgb;
	float y = dot(rgb, float3(0.299f, 0.587f, 0.114f));
	float i = dot(rgb, float3(0.596f, -0.275f, -0.321f));
	float q = dot(rgb, float3(0.212f, -0.523f, 0.311f));
	float2 pixel = uv * SourceDims;
	float t = pixel.x / SourceDims.x * ScanTime * PValue;
	phase = PI2 * (CCValue * t + AValue * pixel.y + BValue * SignalOffset) + OValue;
	return y + i * cos(phase) + q * sin(phase);
}

float4 ps_main(VS_OUTPUT Input) : COLOR
{
	float3 yiq = 0.0f;
	float3 weights = 0.0f;
	// box filters over the neighbouring samples of the line, as wide as
	// each signal's bandwidth allows
	[unroll]
	for (int n = -4; n <= 4; n++)
	{
		float offset = float(n);
		float2 uv = Input.TexCoord + float2(offset / SourceDims.x, 0.0f);
		float phase;
		float signal = composite(uv, phase);
		float t = abs(offset) / SourceDims.x * ScanTime;
		float3 band = float3(t * YFreqResponse < NotchHalfWidth * 0.5f ? 1.0f : 0.0f,
			t * IFreqResponse < 0.5f ? 1.0f : 0.0f,
			t * QFreqResponse < 0.5f ? 1.0f : 0.0f);
		band = max(band, (n == 0) ? 1.0f : 0.0f);
		yiq += band * signal * float3(1.0f, 2.0f * cos(phase), 2.0f * sin(phase));
		weights += band;
	}
	yiq /= max(weights, 1.0f);
	float3 rgb = float3(
		dot(yiq, float3(1.0f, 0.956f, 0.621f)),
		dot(yiq, float3(1.0f, -0.272f, -0.647f)),
		dot(yiq, float3(1.0f, -1.106f, 1.703f)));
	return float4(saturate(rgb), tex2D(DiffuseSampler, Input.TexCoord).a);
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
