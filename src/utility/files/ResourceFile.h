// A read-only file over a module's resource. Unlike other files it raises when read at its end, and a seek from the
// end counts backwards.
#pragma once

#include "utility/port/File.h"
#include "utility/port/Module.h"

namespace Utility {

class CResourceFile : public CBaseFile {
public:
    CResourceFile() = default;
    CResourceFile(const wchar_t* name, const wchar_t* type, const CModule* owner) { Open(name, type, owner); }

    // The file must be closed. Without a module, the one that has such a resource is taken.
    void Open(const wchar_t* name, const wchar_t* type, const CModule* owner);

    // The module's.
    std::wstring GetFileName() const override { return (module != nullptr ? *module : ExecutableModule()).FileName; }
    int Read(void* buffer, int size) override;
    void Write(const void*, int) override { VEXO_UNREACHABLE(); }
    // Position and length are -1 while the file is closed.
    int64_t GetPosition() const override { return position; }
    int64_t Seek(int64_t offset, TSeekPosition from) override;
    void SetLength(int64_t length) override { VEXO_ASSUME(length == GetLength()); }
    int64_t GetLength() const override { return module != nullptr ? SizeOf(data) : -1; }
    void Abort() override { Close(); }
    void Flush() override { }
    void Close() override;

private:
    const CModule* module = nullptr;
    std::span<const uint8_t> data;
    int64_t position = -1;
};

} // namespace Utility
