// EXIF data written byte by byte, and put where a JPEG or PNG file keeps it, for files that state their orientation.
#pragma once

#include <cstdint>
#include <string>

namespace Image {

// Numbers of a TIFF structure in either byte order, after its header.
class CTiffWriter {
public:
    explicit CTiffWriter(bool isBigEndian);

    CTiffWriter& Put(uint32_t value, int size);
    // A short value lies in the first two bytes of the entry's value, any other one fills it.
    CTiffWriter& Entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value);

    std::string Bytes;

private:
    bool isBigEndian;
};

// EXIF data of one directory, right after the header, that state the orientation among other tags.
std::string ExifStating(int orientation, bool isBigEndian = false);

// The file with the EXIF data where its format keeps them: a PNG's eXIf chunk after the header chunk, a JPEG's APP1
// segment after the JFIF segment. The chunk's check sum may be made wrong.
std::string WithExif(std::string file, const std::string& exif, bool isCrcRight = true);

} // namespace Image
