// Primary: the final screen pass, the vector buffer and the UI, each with
// an optional 3D look-up table.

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

texture LutTexture;

sampler LutTextureSampler = sampler_state
{
	Texture = <LutTexture>;
	MipFilter = LINEAR;
	MinFilter = LINEAR;
	MagFilter = LINEAR;
	AddressU = CLAMP;
	AddressV = CLAMP;
};

uniform float2 ScreenDims;
uniform float2 TargetDims;
uniform float2 QuadDims;
uniform bool LutEnable = false;
uniform bool UiLutEnable = false;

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

// a 3D table of 16 steps per channel kept as a 256 x 16 strip of 16 slices
// along blue
float3 apply_lut(float3 rgb)
{
	float3 scaled = saturate(rgb) * 15.0f;
	float slice = floor(scaled.b);
	float blend = scaled.b - slice;
	float2 uv = float2((scaled.r + 0.5f) / 256.0f, (scaled.g + 0.5f) / 16.0f);
	float3 lower = tex2D(LutTextureSampler, uv + float2(slice / 16.0f, 0.0f)).rgb;
	float3 upper = tex2D(LutTextureSampler, uv + float2(min(slice + 1.0f, 15.0f) / 16.0f, 0.0f)).rgb;
	return lerp(lower, upper, blend);
}

float4 ps_screen(VS_OUTPUT Input) : COLOR
{
	float4 base = tex2D(DiffuseSampler, Input.TexCoord);
	float3 rgb = LutEnable ? apply_lut(base.rgb) : base.rgb;
	return float4(rgb, base.a) * Input.Color;
}

float4 ps_vector_buffer(VS_OUTPUT Input) : COLOR
{
	float4 base = tex2D(DiffuseSampler, Input.TexCoord);
	float3 rgb = LutEnable ? apply_lut(base.rgb) : base.rgb;
	return float4(rgb, base.a);
}

float4 ps_ui(VS_OUTPUT Input) : COLOR
{
	float4 base = tex2D(DiffuseSampler, Input.TexCoord);
	float3 rgb = UiLutEnable ? apply_lut(base.rgb) : base.rgb;
	return float4(rgb, base.a) * Input.Color;
}

// the screen and UI passes keep the blend mode of their batch
technique ScreenTechnique
{
	pass Pass0
	{
		Lighting = FALSE;
		VertexShader = compile vs_3_0 vs_main();
		PixelShader = compile ps_3_0 ps_screen();
	}
}

technique VectorBufferTechnique
{
	pass Pass0
	{
		Lighting = FALSE;
		AlphaBlendEnable = FALSE;
		VertexShader = compile vs_3_0 vs_main();
		PixelShader = compile ps_3_0 ps_vector_buffer();
	}
}

technique UiTechnique
{
	pass Pass0
	{
		Lighting = FALSE;
		VertexShader = compile vs_3_0 vs_main();
		PixelShader = compile ps_3_0 ps_ui();
	}
}
