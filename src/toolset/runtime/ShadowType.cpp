#include "toolset/runtime/ShadowType.h"

#include <array>

namespace Vexo {

CUnicodeString UnicodeStr(Paginax::TShadowType type)
{
    static constexpr std::array names{ L"Sure", L"Noise", L"ByTextKernel" };
    return At(names, type);
}

} // namespace Vexo
