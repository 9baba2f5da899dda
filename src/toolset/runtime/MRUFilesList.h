// A bounded list of the most recently used files, kept in the settings store or in an INI file under the keys
// "0" (the least recent), "1" and so on.
#pragma once

#include <paginax/platform/base/Containers.h>

#include <functional>

class CMRUFilesList {
public:
    explicit CMRUFilesList(int maxCount);

    int Size() const { return Vexo::SizeOf(names); }

    // Makes the path the most recent entry.
    void Add(const Vexo::CUnicodeString& path);
    // An entry, 0 being the most recent, in at most maxLength characters.
    Vexo::CUnicodeString GetAbbrevFileName(int index, int maxLength) const;

    // Loading appends to what the list holds.
    void Load(const Vexo::CUnicodeString& section);
    void Load(const Vexo::CUnicodeString& iniFileName, const Vexo::CUnicodeString& section);
    void Save(const Vexo::CUnicodeString& section) const;
    void Save(const Vexo::CUnicodeString& iniFileName, const Vexo::CUnicodeString& section) const;

private:
    using TReader = std::function<Vexo::CUnicodeString(const Vexo::CUnicodeString& key)>;
    using TWriter = std::function<void(const Vexo::CUnicodeString& key, const Vexo::CUnicodeString& name)>;

    int maxCount;
    // Canonical paths, the most recent last.
    Vexo::CArray<Vexo::CUnicodeString> names;

    void add(const Vexo::CUnicodeString& name);
    void bringToFront(int position);
    int findPos(const Vexo::CUnicodeString& name) const;
    void loadWith(const TReader& read);
    void saveWith(const TWriter& write) const;
};
