// Post: signal power and floor, phosphor mode, shadow mask, hum bar and
// back colour; in its bloom preparation it gives the picture the bloom
// levels start from.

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

texture ShadowTexture;

sampler ShadowTextureSampler = sampler_state
{
	Texture = <ShadowTexture>;
	MipFilter = LINEAR;
	MinFilter = LINEAR;
	MagFilter = LINEAR;
	AddressU = WRAP;
	AddressV = WRAP;
};

uniform float2 ScreenDims;
uniform float2 SourceDims;
uniform float2 TargetDims;
uniform float2 QuadDims;
uniform bool SwapXY = false;
uniform float2 ScreenScale = float2(1.0f, 1.0f);
uniform float2 ScreenOffset = float2(0.0f, 0.0f);
uniform float ShadowAlpha = 0.0f;
uniform float2 ShadowCount = float2(6.0f, 4.0f);
uniform float2 ShadowUV = float2(0.1875f, 0.25f);
uniform float2 ShadowUVOffset = float2(0.0f, 0.0f);
uniform float2 ShadowDims = float2(1.0f, 1.0f);
uniform int ShadowTileMode = 0;
uniform float3 Power = float3(1.0f, 1.0f, 1.0f);
uniform float3 Floor = float3(0.0f, 0.0f, 0.0f);
uniform int ChromaMode = 3;
uniform float3 ConversionGain = float3(0.299f, 0.587f, 0.114f);
uniform float3 BackColor = float3(0.0f, 0.0f, 0.0f);
uniform float TimeMilliseconds = 0.0f;
uniform float HumBarAlpha = 0.0f;
uniform bool PrepareBloom = false;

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

// the hum bar: a dark band rolling up the screen at the beat of mains and
// field rate
static const float HUM_BAR_PERIOD_MS = 1000.0f / 0.55f;

float3 signal(float3 rgb)
{
	rgb = Floor + (1.0f - Floor) * pow(max(rgb, 0.0f), Power);
	// one or two phosphors see the sum of the guns
	float mono = dot(rgb, ConversionGain);
	if (ChromaMode == 1)
		return float3(mono, 0.0f, 0.0f);
	if (ChromaMode == 2)
		return float3(mono, mono, 0.0f);
	return rgb;
}

float4 ps_main(VS_OUTPUT Input) : COLOR
{
	float2 uv = Input.TexCoord;
	float4 base = tex2D(DiffuseTextureSampler, uv);
	float3 rgb = signal(base.rgb);
	if (PrepareBloom)
		return float4(rgb, 1.0f);

	// the screen's own coordinates, which the container adjustment moves
	float2 screen = (uv - 0.5f) * ScreenScale + 0.5f + ScreenOffset;

	if (ShadowAlpha > 0.0f)
	{
		// a tile of the mask covers ShadowCount pixels of the target
		// (screen based) or of the source (source based)
		float2 pixels = (ShadowTileMode == 0) ? TargetDims : SourceDims;
		float2 tile = (SwapXY ? screen.yx * pixels.yx : screen * pixels) / ShadowCount;
		float2 shadow_uv = frac(tile) * ShadowUV + ShadowUVOffset + 0.5f / ShadowDims;
		float3 mask = tex2D(ShadowTextureSampler, shadow_uv).rgb;
		rgb *= lerp(1.0f, mask, ShadowAlpha);
	}

	if (HumBarAlpha > 0.0f)
	{
		float bar = frac(screen.y + TimeMilliseconds / HUM_BAR_PERIOD_MS);
		rgb *= 1.0f - HumBarAlpha * (0.5f + 0.5f * sin(bar * 6.2831853f));
	}

	// the glow of the tube's face where the picture is dark
	rgb = max(rgb, BackColor);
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
