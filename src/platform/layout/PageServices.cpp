/*
 * Gets the page processor from a page services object created by name; it must not be null.
 */
#include <paginax/platform/layout/PageServices.h>

#include <paginax/platform/base/Factory.h>

namespace Paginax {

CPtr<const IPageProcessor> CreatePageProcessor()
{
    auto processor = CreateObject<IPageServices>(L"Paginax.PageServices")->Processor();
    VEXO_ASSUME(processor != nullptr);
    return processor;
}

} // namespace Paginax
