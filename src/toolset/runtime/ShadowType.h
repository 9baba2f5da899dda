// The ways in which the shadow of the facing page is detected.
#pragma once

#include <paginax/platform/base/Containers.h>

namespace Paginax {

enum TShadowType : int { ST_Sure, ST_Noise, ST_ByTextKernel, ST_Count };

} // namespace Paginax

namespace Vexo {

CUnicodeString UnicodeStr(Paginax::TShadowType type);

} // namespace Vexo
