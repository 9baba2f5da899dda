// A working block of the free text builder: the block that will be handed out, its links to its neighbours, and the
// measures on which merges are rated. Measures are computed on first use and kept until the block changes.
#pragma once

#include "elements/free_text/AdditionalTextBlockBuilder.h"

#include <memory>
#include <optional>
#include <utility>

namespace Paginax {
namespace FreeText {

using CTextBlock = CAdditionalTextBlockBuilder::CTextBlock;
using CTextBlocks = CPointerArray<CTextBlock>;

struct CMergeRequest;
class CFragmentRows;

// The link between two adjacent blocks, held by both.
struct CTextBlockConnection : CFastObject {
    const CQuality adjacencyQuality;
    CTextBlock* const firstBlock;
    CTextBlock* const secondBlock;
    // Lies in the merge queue; null when there is none.
    CMergeRequest* request = nullptr;

    CTextBlockConnection(CQuality adjacencyQuality, CTextBlock* firstBlock, CTextBlock* secondBlock);

    bool Links(const CTextBlock* block) const { return block == firstBlock || block == secondBlock; }
    // The block must be one of the two.
    CTextBlock* OtherThan(const CTextBlock* block) const;
};

// The word of a fragment that has exactly one; else null.
const CWordFragment* OnlyWordOf(const CLineFragment& fragment);

} // namespace FreeText

class CAdditionalTextBlockBuilder::CTextBlock : public CRectangularArea {
public:
    using CConnection = FreeText::CTextBlockConnection;

    class CBlockLine : public CRectangularArea {
    public:
        const CArray<const CLineFragment*>& GetLineFragments() const { return fragments; }
        void AddLineFragment(const CLineFragment* fragment);
        // The rows of the letters' bodies.
        CSInterval GetVertKernel() const;

    private:
        CArray<const CLineFragment*> fragments;
        mutable CSInterval vertKernel;

        CSInterval calcVertKernel() const;
    };

    // The fragment must be horizontal and not empty.
    explicit CTextBlock(const CLineFragment* fragment);
    // The copy has no connections.
    CTextBlock(const CTextBlock& other);
    CTextBlock& operator=(const CTextBlock&) = delete;
    // Unlinks the block from its neighbours.
    ~CTextBlock();

    const CAdditionalTextBlock& ResultBlock() const { return resultBlock; }
    const CAdditionalTextBlock::CFragments& Fragments() const { return resultBlock.GetLineFragments(); }
    // The word of a block of one fragment of one word; else null.
    const CWordFragment* OnlyWord() const;
    // The places of its fragments that overlap the rows vertically, ascending.
    CArray<int> FragmentPlacesBeside(CSInterval rows) const;

    const CArray<CPtr<CConnection>>& Connections() const { return connections; }
    void AddConnection(CConnection* connection);
    void RemoveConnection(const CConnection* connection);
    // Leaves the block without connections; the other blocks still hold theirs.
    CArray<CPtr<CConnection>> TakeConnections() { return std::exchange(connections, {}); }

    int MaxFragmentHeight() const { return maxFragmentHeight; }
    int GetAverageLineHeight() const { return resultBlock.GetAverageLineHeight(); }
    // Some word of it is text beyond doubt.
    bool HasSureText() const { return sureTextHeight != -1; }
    CQuality GetTextQuality() const;
    // 0 without words.
    int GetAverageLetterHeight() const;
    // From the top. Lines that are a lone piece of noise are left out.
    const CArray<CBlockLine>& Lines() const;
    int GetLinesCount() const { return SizeOf(Lines()); }
    const CBlockLine& GetLine(int index) const { return At(Lines(), index); }
    // The widths of the spaces between the words of its lines, ascending.
    const CArray<int>& GetWordSpacesHisto() const;

    void SetExactRegion(const Image::IRegion* region) { resultBlock.SetExactRegion(region); }
    // Makes every row of the exact region one run.
    void FillHorzSpaces();
    // Takes the fragments of a block with the same flags. Without regions neither block may have an exact one.
    // The block must have been unlinked, or be a copy.
    void MergeWith(const CTextBlock& other, bool withRegions);
    void AddLineFragment(const CLineFragment* fragment);
    // What merging with the other would give.
    CTextBlock MergedWith(const CTextBlock& other) const;

private:
    CAdditionalTextBlock resultBlock;
    CArray<CPtr<CConnection>> connections;
    int maxFragmentHeight;
    int sureTextHeight = -1;
    mutable CQuality textQuality;
    mutable std::optional<int> averageLetterHeight;
    mutable std::optional<CArray<CBlockLine>> lines;
    mutable std::optional<CArray<int>> wordSpaces;
    mutable std::unique_ptr<const FreeText::CFragmentRows> fragmentRows;

    CQuality calcTextQuality() const;
    int calcAverageLetterHeight() const;
    CArray<CBlockLine> calcLinesInfo() const;
    CArray<int> calcWordSpacesHisto() const;
    void setFilledRegion(Image::IRegion* region);
};

} // namespace Paginax
