#include "service/PublicCall.h"

#include "toolset/ranges/Selection.h"
#include "toolset/settings/ValidationServices.h"

namespace Paginax {

void CheckArguments(const wchar_t* interfaceName, const wchar_t* methodName, std::initializer_list<bool> areAcceptable)
{
    if (const int index = IndexOf(areAcceptable, false); index >= 0)
        CValidationServices::ThrowBadParamsCallException(interfaceName, methodName, index);
}

} // namespace Paginax
