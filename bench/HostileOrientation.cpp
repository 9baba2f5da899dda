/*
 * Prepares pages that a reader must turn or mirror to show upright: StoredForOrientation undoes in
 * advance what the table says the reader does, and StatingOrientation adds the matching statement
 * to the encoded file. Both need the same orientation.
 */
#include "HostileOrientation.h"

#include "support/ExifBytes.h"

#include <paginax/platform/image/MemoryImage.h>
#include <paginax/platform/image/Transformations.h>

#include <array>

namespace Paginax {
namespace {

// How a reader shows the stored pixels: turned clockwise by so many quarters, then mirrored left to right.
struct CShowing {
    int QuarterTurns;
    bool IsMirrored;
};

constexpr std::array<CShowing, MaxExifOrientation> showings{ {
    { 0, false },
    { 0, true },
    { 2, false },
    { 2, true },
    { 1, true },
    { 1, false },
    { 3, true },
    { 3, false },
} };

constexpr int quarterTurnsInCircle = 4;
constexpr int degreesInQuarterTurn = 90;

} // namespace

CImagePtr StoredForOrientation(const Image::IImage& page, int orientation)
{
    // An orientation outside 1 to 8 makes at() throw.
    const CShowing showing = showings.at(orientation - MinExifOrientation);
    // A reader mirrors last, so the mirror is undone first; the other order would confuse
    // orientations 5 and 7.
    CImagePtr stored = showing.IsMirrored ? Image::MirrorImage(&page, Image::MT_LeftRight) : Image::CopyImage(page);
    // Orientation 6 is shown by 1 quarter turn, so 3 more, 270 degrees, complete the circle; 0
    // turns stay 0.
    const int turnsBack = (quarterTurnsInCircle - showing.QuarterTurns) % quarterTurnsInCircle;
    if (turnsBack != 0)
        stored = Image::RotateImage(
            stored.Ptr(), Vexo::rational(turnsBack * degreesInQuarterTurn), Image::CColorValue::White());
    return stored;
}

std::string StatingOrientation(const std::string& file, int orientation)
{
    return Image::WithExif(file, Image::ExifStating(orientation));
}

} // namespace Paginax
