// Registers or unregisters what a script describes; see RegScriptParser.h for the language.
#pragma once

#include "utility/Namespace.h"

#include <map>

namespace Utility {

class CRegScriptInterpreter {
public:
    // For "%name%" in a script, in any case; "%%" is a percent sign. The name must be new and not empty.
    void AddMacro(const CUnicodeString& name, const CUnicodeString& value);

    // Nothing is written before the whole script has parsed. An error of the registry raises CLastErrorException,
    // and what was done before it stays done.
    void RunScript(const CUnicodeString& script, bool shouldRegister) const;

private:
    std::map<CUnicodeString, CUnicodeString> macros;

    CUnicodeString preprocess(const CUnicodeString& script) const;
};

} // namespace Utility
