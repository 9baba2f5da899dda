/*
 * Flattens the extracted page objects into a report without nesting. Textures and inverted zones
 * come first, then separators, then words. When the report is drawn, later items are painted over
 * earlier ones, so words end up on top. Two local helpers do the shared work of mapping a region
 * to the input and attaching its details.
 */
#include "Report.h"
#include "Page.h"

#include <paginax/platform/objects/ExtractedObjects.h>

using namespace Paginax;

namespace {

const char* typeOf(const CWordFragment& word)
{
    // The picture kind is tested first and the direction last, so a vertical punctuation mark is
    // reported as "mark".
    if (word.HasKind(WFK_Picture))
        return "picture";
    return word.HasKind(WFK_PunctuationMark) ? "mark" : word.IsVertical() ? "vertical_word" : "word";
}

} // namespace

CReport ReportObjects(const IExtractedObjects& objects, const CPage& page)
{
    CReport report;
    const auto add = [&](const char* type, const CPageObject& object, decltype(CReportedItem::details) details) {
        report.push_back({ type, page.ToInput(*object.GetRegion()), std::move(details) });
    };
    const auto addSeparators = [&](const char* type, const auto& separators) {
        for (const CPageSeparator* separator : separators)
            add(type, *separator,
                { { "quality", separator->Quality().Value() }, { "vertical", separator->IsVertical() } });
    };

    for (const CTextureArea* texture : objects.TextureAreas())
        add("texture", *texture, {});
    for (const CInvertedZone* zone : objects.InvertedZones())
        add("inverted_zone", *zone, { { "quality", zone->Quality().Value() } });
    // All four kinds are listed for one direction before the other begins.
    for (const bool isVertical : { false, true }) {
        addSeparators("white_separator", objects.WhiteSeparators(isVertical));
        addSeparators("gradient_separator", objects.GradientSeparators(isVertical));
        addSeparators("dotted_separator", objects.DottedSeparators(isVertical));
        addSeparators("black_separator", objects.BlackSeparators(isVertical));
    }
    // Pointers let one loop serve both collections without copying them into the list.
    for (const CWordFragments* words : { &objects.VerticalWordFragments(), &objects.WordFragments() }) {
        for (const CWordFragment* word : *words) {
            add(typeOf(*word), *word,
                { { "quality", word->TextQuality().Value() }, { "punctuation", word->PunctuationQuality().Value() },
                    { "inverted", word->IsInverted() } });
        }
    }
    return report;
}
