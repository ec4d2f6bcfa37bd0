// Bloom: the downsampled levels added to (or taken from) the picture.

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

texture BloomTextureA;

sampler BloomTextureASampler = sampler_state
{
	Texture = <BloomTextureA>;
	MipFilter = LINEAR;
	MinFilter = LINEAR;
	MagFilter = LINEAR;
	AddressU = CLAMP;
	AddressV = CLAMP;
};

texture BloomTextureB;

sampler BloomTextureBSampler = sampler_state
{
	Texture = <BloomTextureB>;
	MipFilter = LINEAR;
	MinFilter = LINEAR;
	MagFilter = LINEAR;
	AddressU = CLAMP;
	AddressV = CLAMP;
};

texture BloomTextureC;

sampler BloomTextureCSampler = sampler_state
{
	Texture = <BloomTextureC>;
	MipFilter = LINEAR;
	MinFilter = LINEAR;
	MagFilter = LINEAR;
	AddressU = CLAMP;
	AddressV = CLAMP;
};

texture BloomTextureD;

sampler BloomTextureDSampler = sampler_state
{
	Texture = <BloomTextureD>;
	MipFilter = LINEAR;
	MinFilter = LINEAR;
	MagFilter = LINEAR;
	AddressU = CLAMP;
	AddressV = CLAMP;
};

texture BloomTextureE;

sampler BloomTextureESampler = sampler_state
{
	Texture = <BloomTextureE>;
	MipFilter = LINEAR;
	MinFilter = LINEAR;
	MagFilter = LINEAR;
	AddressU = CLAMP;
	AddressV = CLAMP;
};

texture BloomTextureF;

sampler BloomTextureFSampler = sampler_state
{
	Texture = <BloomTextureF>;
	MipFilter = LINEAR;
	MinFilter = LINEAR;
	MagFilter = LINEAR;
	AddressU = CLAMP;
	AddressV = CLAMP;
};

texture BloomTextureG;

sampler BloomTextureGSampler = sampler_state
{
	Texture = <BloomTextureG>;
	MipFilter = LINEAR;
	MinFilter = LINEAR;
	MagFilter = LINEAR;
	AddressU = CLAMP;
	AddressV = CLAMP;
};

texture BloomTextureH;

sampler BloomTextureHSampler = sampler_state
{
	Texture = <BloomTextureH>;
	MipFilter = LINEAR;
	MinFilter = LINEAR;
	MagFilter = LINEAR;
	AddressU = CLAMP;
	AddressV = CLAMP;
};

texture BloomTextureI;

sampler BloomTextureISampler = sampler_state
{
	Texture = <BloomTextureI>;
	MipFilter = LINEAR;
	MinFilter = LINEAR;
	MagFilter = LINEAR;
	AddressU = CLAMP;
	AddressV = CLAMP;
};

texture BloomTextureJ;

sampler BloomTextureJSampler = sampler_state
{
	Texture = <BloomTextureJ>;
	MipFilter = LINEAR;
	MinFilter = LINEAR;
	MagFilter = LINEAR;
	AddressU = CLAMP;
	AddressV = CLAMP;
};

texture BloomTextureK;

sampler BloomTextureKSampler = sampler_state
{
	Texture = <BloomTextureK>;
	MipFilter = LINEAR;
	MinFilter = LINEAR;
	MagFilter = LINEAR;
	AddressU = CLAMP;
	AddressV = CLAMP;
};

texture BloomTextureL;

sampler BloomTextureLSampler = sampler_state
{
	Texture = <BloomTextureL>;
	MipFilter = LINEAR;
	MinFilter = LINEAR;
	MagFilter = LINEAR;
	AddressU = CLAMP;
	AddressV = CLAMP;
};

texture BloomTextureM;

sampler BloomTextureMSampler = sampler_state
{
	Texture = <BloomTextureM>;
	MipFilter = LINEAR;
	MinFilter = LINEAR;
	MagFilter = LINEAR;
	AddressU = CLAMP;
	AddressV = CLAMP;
};

texture BloomTextureN;

sampler BloomTextureNSampler = sampler_state
{
	Texture = <BloomTextureN>;
	MipFilter = LINEAR;
	MinFilter = LINEAR;
	MagFilter = LINEAR;
	AddressU = CLAMP;
	AddressV = CLAMP;
};

uniform float2 ScreenDims;
uniform float Level0Weight = 1.0f;
uniform float Level1Weight = 0.64f;
uniform float Level2Weight = 0.32f;
uniform float Level3Weight = 0.16f;
uniform float Level4Weight = 0.08f;
uniform float Level5Weight = 0.06f;
uniform float Level6Weight = 0.04f;
uniform float Level7Weight = 0.02f;
uniform float Level8Weight = 0.01f;
uniform int BloomBlendMode = 0;
uniform float BloomScale = 0.0f;
uniform float3 BloomOverdrive = float3(1.0f, 1.0f, 1.0f);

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
	float2 uv = Input.TexCoord;
	float4 base = tex2D(DiffuseTextureSampler, uv);
	// level k of the chain is letter k + 1; the levels past the ninth
	// (vector screens) share the last weight
	float3 bloom = tex2D(BloomTextureASampler, uv).rgb * Level0Weight;
	bloom += tex2D(BloomTextureBSampler, uv).rgb * Level1Weight;
	bloom += tex2D(BloomTextureCSampler, uv).rgb * Level2Weight;
	bloom += tex2D(BloomTextureDSampler, uv).rgb * Level3Weight;
	bloom += tex2D(BloomTextureESampler, uv).rgb * Level4Weight;
	bloom += tex2D(BloomTextureFSampler, uv).rgb * Level5Weight;
	bloom += tex2D(BloomTextureGSampler, uv).rgb * Level6Weight;
	bloom += tex2D(BloomTextureHSampler, uv).rgb * Level7Weight;
	bloom += tex2D(BloomTextureISampler, uv).rgb * Level8Weight;
	bloom += tex2D(BloomTextureJSampler, uv).rgb * Level8Weight;
	bloom += tex2D(BloomTextureKSampler, uv).rgb * Level8Weight;
	bloom += tex2D(BloomTextureLSampler, uv).rgb * Level8Weight;
	bloom += tex2D(BloomTextureMSampler, uv).rgb * Level8Weight;
	bloom += tex2D(BloomTextureNSampler, uv).rgb * Level8Weight;
	bloom *= BloomScale;

	float3 rgb;
	if (BloomBlendMode == 0)
	{
		// brighten: what goes past white spills over by the overdrive
		rgb = base.rgb + bloom;
		float3 over = max(rgb - 1.0f, 0.0f);
		rgb = saturate(rgb + over * (BloomOverdrive - 1.0f));
	}
	else
	{
		// darken: the bloom shades the picture
		rgb = saturate(base.rgb * (1.0f - saturate(bloom * BloomOverdrive)));
	}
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
