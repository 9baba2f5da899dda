/*
 * Counts the pieces over a zone by adding the answers of two spatial indexes, which the
 * constructor fills once and the counting only reads.
 */
#include "models/pgx7/builders/ShadowPieces.h"

namespace Pgx7 {
namespace {

int piecesOf(const CImageObject& object)
{
    // An object with four children counts four, one without children counts one.
    return std::max(object.Children.Size(), 1);
}

// What the index holds that overlaps the zone strictly, other than the zone itself.
int piecesAmong(const Paginax::CRectangularAreasMapBody& index, const CImageObject& zone)
{
    int pieces = 0;
    for (const int found : index.FindRectObjects(zone.Rect())) {
        const auto& object = static_cast<const CImageObject&>(*index.GetObjects().Object(found));
        // The zone stands in the page index too, so its own rectangle would find it.
        if (&object != &zone)
            pieces += piecesOf(object);
    }
    return pieces;
}

} // namespace

CShadowPieces::CShadowPieces(const CImageObjectList& pageObjects, const CArray<const CImageObject*>& doubtful)
{
    for (const CImageObject& object : pageObjects)
        pageIndex.AddObject(&object);
    for (const CImageObject* object : doubtful)
        doubtfulIndex.AddObject(object);
}

int CShadowPieces::Over(const CImageObject& zone) const
{
    return piecesAmong(doubtfulIndex, zone) + piecesAmong(pageIndex, zone);
}

} // namespace Pgx7
