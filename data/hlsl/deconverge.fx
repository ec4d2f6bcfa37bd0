// Deconvergence: each colour gun's picture shifted linearly and radially.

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
uniform float3 ConvergeX = float3(0.0f, 0.0f, 0.0f);
uniform float3 ConvergeY = float3(0.0f, 0.0f, 0.0f);
uniform float3 RadialConvergeX = float3(0.0f, 0.0f, 0.0f);
uniform float3 RadialConvergeY = float3(0.0f, 0.0f, 0.0f);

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

// the shift of one gun: linear in source pixels, radial growing from the
// centre to the edges
float2 gun_coord(float2 uv, float linear_x, float linear_y, float radial_x, float radial_y)
{
	float2 centred = uv - 0.5f;
	float2 pixel = 1.0f / SourceDims;
	return uv - float2(linear_x, linear_y) * pixel - centred * float2(radial_x, radial_y) * pixel;
}

float4 ps_main(VS_OUTPUT Input) : COLOR
{
	float2 uv = Input.TexCoord;
	float4 red = tex2D(DiffuseSampler, gun_coord(uv, ConvergeX.x, ConvergeY.x, RadialConvergeX.x, RadialConvergeY.x));
	float4 green = tex2D(DiffuseSampler, gun_coord(uv, ConvergeX.y, ConvergeY.y, RadialConvergeX.y, RadialConvergeY.y));
	float4 blue = tex2D(DiffuseSampler, gun_coord(uv, ConvergeX.z, ConvergeY.z, RadialConvergeX.z, RadialConvergeY.z));
	return float4(red.r, green.g, blue.b, (red.a + green.a + blue.a) / 3.0f);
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
