// Groups blobs into words, left to right. Vertical words are those of transposed blobs.
#pragma once

#include "platform/extraction/page/ink/PrintScale.h"
#include "platform/objects/blobs/Blobs.h"

namespace Paginax::Extraction {

enum TWordClass { WC_Word, WC_Letter, WC_Mark, WC_Drawing };

struct CWord {
    CRect rect;
    // Numbers of its blobs.
    std::vector<int> blobs;
    TWordClass wordClass = WC_Word;
    // The rows of its small letters; empty when they cannot be told.
    CInterval kernel;
    bool isCapital = false;
    // Its letters are of one size and stand on one line, as those of a formula or a picture's grain do not.
    bool isClean = false;
    // Clean, and long enough that chance does not make it.
    bool isSureText = false;
};

struct CWordStyle {
    CPrintScale scale;
    bool isHieroglyphic = false;
};

// Groups the blobs with the given numbers; no word reaches across a barrier. Stray specks end up in no word.
std::vector<CWord> GroupWords(
    std::span<const CBlob> blobs, std::span<const int> members, std::vector<CRect> barriers, const CWordStyle& style);

// Judges blobs that are known to be one word.
CWord DescribeWord(std::span<const CBlob> blobs, std::vector<int> members, const CWordStyle& style);

} // namespace Paginax::Extraction
