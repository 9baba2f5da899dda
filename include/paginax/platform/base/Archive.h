// Stores values in a file, or loads them, little-endian and without padding.
// Short or foreign data raises ERR_BAD_ARCHIVE with the archive's name, and never leads to a huge allocation.
#pragma once

#include <paginax/platform/base/BaseFile.h>
#include <paginax/platform/base/Geometry.h>

#include <type_traits>

namespace Vexo {

class CDynamicBitSet;
class rational;

template<class T>
concept CArchivedAsBytes = (std::is_arithmetic_v<T> || std::is_enum_v<T>)&&!std::is_same_v<T, bool>;

class CArchive {
public:
    enum TDirection { AD_Load, AD_Store };

    CArchive(CBaseFile& file, TDirection direction);

    bool IsLoading() const { return direction == AD_Load; }
    bool IsStoring() const { return direction == AD_Store; }
    std::wstring Name() const { return file.GetFileName(); }

    // Raises ERR_BAD_ARCHIVE unless the loaded data meets the condition.
    void Check(bool condition) const;

    void Read(void* buffer, int size);
    void Write(const void* buffer, int size);

    // The compact integer: one byte for 0 to 254, else the byte 255 and four more.
    int ReadSmallValue();
    void WriteSmallValue(int value);

    // Stores the current version and answers it, or answers the stored one, which the caller judges.
    int SerializeVersion(int currentVersion);

    // Loads a four-byte count of items that take at least the given bytes each; the file must have room for them.
    int ReadCount(int minItemSize = 1);

    template<class T>
    T Read()
    {
        T value{};
        *this >> value;
        return value;
    }

    // Loads or stores the values, by the archive's direction.
    template<class... T>
    void Serialize(T&... values)
    {
        if (IsLoading())
            (void)(*this >> ... >> values);
        else
            (void)(*this << ... << values);
    }

    template<CArchivedAsBytes T>
    CArchive& operator<<(T value)
    {
        Write(&value, sizeof(value));
        return *this;
    }
    template<CArchivedAsBytes T>
    CArchive& operator>>(T& value)
    {
        Read(&value, sizeof(value));
        return *this;
    }

    template<std::same_as<bool> T>
    CArchive& operator<<(T value)
    {
        return *this << static_cast<std::uint8_t>(value);
    }
    CArchive& operator>>(bool& value);
    CArchive& operator<<(const std::wstring& text);
    CArchive& operator>>(std::wstring& text);
    CArchive& operator<<(const rational& value);
    CArchive& operator>>(rational& value);
    // The number of words up to the last that is not zero, then those words.
    CArchive& operator<<(const CDynamicBitSet& set);
    CArchive& operator>>(CDynamicBitSet& set);

    template<class T>
    CArchive& operator<<(const CBasicPoint<T>& point)
    {
        return *this << point.x << point.y;
    }
    template<class T>
    CArchive& operator>>(CBasicPoint<T>& point)
    {
        return *this >> point.x >> point.y;
    }
    template<class T>
    CArchive& operator<<(const CBasicRect<T>& rect)
    {
        return *this << rect.left << rect.top << rect.right << rect.bottom;
    }
    template<class T>
    CArchive& operator>>(CBasicRect<T>& rect)
    {
        return *this >> rect.left >> rect.top >> rect.right >> rect.bottom;
    }

    template<class T>
    CArchive& operator<<(const std::vector<T>& items)
    {
        *this << static_cast<int>(items.size());
        for (const T& item : items)
            *this << item;
        return *this;
    }
    template<class T>
    CArchive& operator>>(std::vector<T>& items)
    {
        std::vector<T> loaded;
        for (int count = ReadCount(); count > 0; --count)
            loaded.push_back(Read<T>());
        items = std::move(loaded);
        return *this;
    }

private:
    CBaseFile& file;
    TDirection direction;
};

} // namespace Vexo
