// What the image files need beyond Leptonica: the PNM kinds read to the byte by a reader of our own, a look at a
// TIFF's first image before it is decoded, the TIFF kinds that Leptonica does not decode, the decoders' reports of
// damaged data, and the orientation that a JPEG or PNG file states.
#pragma once

#include "platform/image/Pix.h"

#include <paginax/platform/base/Geometry.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace Image {

// The size that the header of a PNM file of the kinds P1 to P6 states; nothing for any other file. Throws the reason
// when the header is damaged. The file is left at its start.
std::optional<Vexo::CSize> PnmSize(std::FILE* file, const std::filesystem::path& path);

// A PNM file of the kinds P1 to P6, of any maximum sample, as a pix of depth 1, 8 or 32; nothing for any other file.
// Throws the reason when the file is damaged. The file is left at its start.
std::optional<CPix> ReadPnm(std::FILE* file, const std::filesystem::path& path);

// Why the first image of a TIFF file cannot be read, or nothing: a kind that is not read, or data that the file does
// not hold. The file is left at its start.
std::optional<std::string> TiffRefusal(std::FILE* file);

// The decoded pixels of the file as the file says that they are shown: turned and mirrored by the EXIF orientation of
// a JPEG or PNG file, the two resolutions swapped with the axes. A missing or unreadable orientation leaves them as
// they are stored; TIFF files are shown so by Leptonica. The file is left at its start.
CPix ShowAsStated(CPix pix, std::FILE* file);
// The pixels as the orientation, numbered as EXIF and the TIFF tag number it, shows them; any other number shows them
// as they are stored.
CPix ShowOriented(CPix pix, int number);

// The first image of a TIFF file, decoded by Leptonica or, for the kinds that it does not decode (tiles, samples in
// separate planes, 16-bit CMYK, old-style JPEG) or decodes otherwise than the file means them, through the TIFF
// library. Throws the reason when the kind is not read or when the decoder reports damage in the image's data. The
// file is left at its start.
CPix ReadTiff(std::FILE* file, const std::filesystem::path& path);

// Why a JPEG file cannot be read: its decoder reports damage in the image's data. Nothing when it reports none. The
// file is left at its start.
std::optional<std::string> JpegRefusal(std::FILE* file);

// Why a PNG file cannot be read: its image's data hold more rows than its header states. Nothing otherwise, also where
// the data are damaged in a way that the decoder finds. The file is left at its start.
std::optional<std::string> PngRefusal(std::FILE* file);

} // namespace Image
