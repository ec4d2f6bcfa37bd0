// Distortion: screen curvature, corners, border, reflection and vignetting.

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
uniform float2 QuadDims;
uniform bool SwapXY = false;
uniform float VignettingAmount = 0.0f;
uniform float DistortionAmount = 0.0f;
uniform float CubicDistortionAmount = 0.0f;
uniform float DistortCornerAmount = 0.0f;
uniform float RoundCornerAmount = 0.0f;
uniform float SmoothBorderAmount = 0.0f;
uniform float ReflectionAmount = 0.0f;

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

// quadric and cubic lens distortion around the centre
float2 distort(float2 centred, float quadric, float cubic)
{
	float r2 = dot(centred, centred);
	float f = 1.0f + r2 * (quadric + cubic * sqrt(r2));
	// keeps the corners inside the picture as the amounts grow
	float fit = 1.0f + 0.5f * (quadric + cubic * 0.7071f);
	return centred * f / max(fit, 0.0001f);
}

// 1 inside a rectangle whose corners are rounded by `radius`, fading out
// over `smooth` at its edge (both in fractions of the smaller side)
float rounded_box(float2 centred, float2 aspect, float radius, float smooth)
{
	float2 half_size = 0.5f * aspect;
	float r = radius * min(aspect.x, aspect.y) * 0.5f;
	float2 d = abs(centred * aspect) - half_size + r;
	float outside = length(max(d, 0.0f)) + min(max(d.x, d.y), 0.0f) - r;
	float edge = max(smooth * min(aspect.x, aspect.y) * 0.5f, 0.0005f);
	return saturate(-outside / edge);
}

float4 ps_main(VS_OUTPUT Input) : COLOR
{
	float2 aspect = SwapXY ? float2(QuadDims.y / max(QuadDims.x, 1.0f), 1.0f) : float2(QuadDims.x / max(QuadDims.y, 1.0f), 1.0f);
	float2 centred = Input.TexCoord - 0.5f;
	float2 picture = distort(centred, DistortionAmount, CubicDistortionAmount);
	float2 corner = distort(picture, DistortCornerAmount, 0.0f);
	float2 uv = picture + 0.5f;

	float4 base = tex2D(DiffuseTextureSampler, uv);
	float mask = rounded_box(corner, aspect, RoundCornerAmount, SmoothBorderAmount);
	float3 rgb = base.rgb * mask;

	// vignetting darkens towards the edges
	float vignette = 1.0f - VignettingAmount * saturate(dot(centred, centred) * 2.0f);
	rgb *= vignette;

	// a soft highlight from the upper left of the glass
	float2 light = centred - float2(-0.25f, -0.25f);
	float reflection = saturate(1.0f - length(light * aspect) * 2.0f);
	rgb += ReflectionAmount * reflection * reflection * 0.25f * mask;
	return float4(saturate(rgb), base.a);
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
