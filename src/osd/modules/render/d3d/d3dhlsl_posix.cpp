// Without D3DX9 the post processor stays inactive.

#include "d3dhlsl.h"

std::unique_ptr<hlsl_post_processor> make_hlsl_post_processor()
{
	return std::make_unique<hlsl_post_processor>();
}
