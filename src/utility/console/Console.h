// Text to the standard output, with CR LF for every line break. A terminal, a pipe and a file that has content get
// UTF-8; a new file gets tagged wide text. One write is never interleaved with another thread's.
#pragma once

#include "utility/Namespace.h"

#include <mutex>
#include <optional>

namespace Utility {

class CConsole {
public:
    class CWriteStream {
    public:
        // Settles the encoding by what the descriptor is now.
        explicit CWriteStream(int descriptor);

        void Write(const CUnicodeString& text) const;

    private:
        int descriptor;
        bool isTerminal;
        uint32_t codePage;

        void writeFile(std::string_view bytes) const;
    };

    void Write(const CUnicodeString& text);
    void WriteLine(const CUnicodeString& text = {});
    void Printf(const wchar_t* format, ...);
    void PrintfLine(const wchar_t* format, ...);

private:
    std::recursive_mutex lock;
    // Opened by the first text.
    std::optional<CWriteStream> stream;
};

extern CConsole Console;

} // namespace Utility
