// Letters, words, lines, paragraphs and tables.
#include "support/TestPage.h"

namespace Paginax {
namespace {

// The proportions of the type, in kernel heights.
constexpr rational ascent{ 1, 2 };
constexpr rational descent{ 2, 5 };
constexpr rational strokeWidth{ 3, 20 };
// Covers a letter with the gap after it: at a kernel of 20 the pitch is 21 and the gap 3, which
// leaves 18 for the letter.
constexpr rational letterPitch{ 21, 20 };
constexpr rational letterGap{ 3, 20 };
constexpr rational wordSpace{ 4, 5 };
constexpr rational usualLinePitch{ 5, 2 };
constexpr rational paragraphIndent{ 3 };
constexpr rational cellPadding{ 1 };

constexpr int minWordLetters = 2;
constexpr int maxWordLetters = 8;
constexpr int minParagraphLines = 5;
constexpr int maxParagraphLines = 9;
constexpr int tableRuleThickness = 3;
constexpr CQuality wordPunctuationQuality{ 20 };
// A mark scores low as text and high as punctuation, while a word gets a low quality as
// punctuation.
constexpr CQuality markTextQuality{ 50 };
constexpr CQuality markPunctuationQuality{ 960 };
constexpr CQuality glyphQuality{ 800 };

constexpr unsigned wordKind = WFK_AnyText | WFK_SmallLetterText | WFK_LineFragmentSmallLetterText;

// A letter is a stem on the left with some of these attached: n, u, c, o, e, a.
enum TLetterPart { LP_Top = 1, LP_Middle = 2, LP_Bottom = 4, LP_Right = 8, LP_UpperRight = 16 };
// The stem has no bit of its own, as it is drawn for every shape.
constexpr std::array letterShapes{ LP_Top | LP_Right, LP_Bottom | LP_Right, LP_Top | LP_Bottom,
    LP_Top | LP_Bottom | LP_Right, LP_Top | LP_Middle | LP_Bottom | LP_UpperRight, LP_Middle | LP_Bottom | LP_Right };
constexpr int hieroglyphShape = LP_Top | LP_Middle | LP_Bottom | LP_Right;

int pixels(rational kernels, int kernelHeight)
{
    // At least one pixel, so that strokes and gaps don't vanish in small type: 3/20 of a kernel of
    // 2 would round to 0. It also keeps pitches fit to divide by.
    return std::max(1, kernels.RoundedOf(kernelHeight));
}

int lineHeightOf(int kernelHeight)
{
    // Each part is rounded by itself, as it is where lines are placed. A kernel of 20 gives 10 +
    // 20 + 8 = 38.
    return pixels(ascent, kernelHeight) + kernelHeight + pixels(descent, kernelHeight);
}

int linePitchOf(const CTextStyle& style)
{
    return style.linePitch > 0 ? style.linePitch : pixels(usualLinePitch, style.kernelHeight);
}

int fittingLinesCount(int height, const CTextStyle& style)
{
    // The last line needs only its height, not a whole pitch, hence the 1 added. With a height of
    // 38 and a pitch of 50, 138 pixels hold 3 lines and 137 hold 2. Rounding down matters when not
    // even one line fits: 30 pixels give -1 + 1 = 0, where truncation would give 1.
    return std::max(0, FloorDiv(height - lineHeightOf(style.kernelHeight), linePitchOf(style)) + 1);
}

CInterval kernelOfLine(const CSRect& rect)
{
    // The inverse of the line height: the ascent takes 5/19 of the whole and the descent 4/19, so
    // a height of 38 gives back a kernel of 20.
    const rational wholeHeight = ascent + 1 + descent;
    return { rect.top + (ascent / wholeHeight).RoundedOf(rect.Height()),
        rect.bottom - (descent / wholeHeight).RoundedOf(rect.Height()) };
}

// The stem may be taller than the body.
void drawLetter(const CRect& body, CInterval stemRows, int shape, CArray<CRect>& ink)
{
    // Limited by the smaller side of the body, so that a stroke never reaches outside a very
    // narrow letter.
    const int stroke = std::min(pixels(strokeWidth, body.Height()), body.MinDimension());
    ink.push_back(body.InnerStrip(SD_Left, stroke).WithInterval(AX_Vertical, stemRows));
    const CRect middle = body.InnerStrip(SD_Top, stroke).Shifted(0, (body.Height() - stroke) / 2);
    const CRect right = body.InnerStrip(SD_Right, stroke);
    // The upper right part ends at the foot of the middle bar, which leaves the letter open below
    // it.
    const std::pair<TLetterPart, CRect> parts[] = { { LP_Top, body.InnerStrip(SD_Top, stroke) }, { LP_Middle, middle },
        { LP_Bottom, body.InnerStrip(SD_Bottom, stroke) }, { LP_Right, right },
        { LP_UpperRight, right.WithSide(SD_Bottom, middle.bottom) } };
    for (const auto& [part, rect] : parts) {
        if ((shape & part) != 0)
            ink.push_back(rect);
    }
}

CInterval alignedIn(CInterval room, int width, TTestAlignment alignment)
{
    const int slack = room.Length() - width;
    const int shift = alignment == TTestAlignment::Right ? slack
        : alignment == TTestAlignment::Centered          ? slack / 2
                                                         : 0;
    return { room.start + shift, room.start + shift + width };
}

CInterval evenPart(CInterval whole, int index, int count)
{
    // Both ends are computed from the whole, so neighbours meet exactly and the remainder is
    // spread: 10 pixels in 3 parts give 0 to 3, 3 to 6 and 6 to 10.
    return { whole.start + whole.Length() * index / count, whole.start + whole.Length() * (index + 1) / count };
}

} // namespace

CWordFragment& CTestPage::Word(const CSRect& rect, CQuality quality)
{
    const CInterval kernel = kernelOfLine(rect);
    return Word(rect, kernel.start, kernel.end, quality);
}

CWordFragment& CTestPage::Word(const CSRect& rect, int upperLine, int baseLine, CQuality quality)
{
    // The kernel may reach beyond the rectangle; letters are drawn only in the part they share,
    // which must not be empty.
    const CInterval body = CInterval(upperLine, baseLine) & rect.VertInterval();
    VEXO_ASSUME(!rect.IsEmpty() && !body.IsEmpty());
    const int gap = pixels(letterGap, body.Length());
    // The last letter has no gap after it, so one is added to the width: at a kernel of 20, 60
    // pixels give 63 / 21 = 3 letters. The lower limit of 2 leaves a letter at least one pixel
    // beside a gap of one.
    const int count = std::max(1, (rect.Width() + gap) / std::max(2, pixels(letterPitch, body.Length())));
    // One letter is sure to reach the top of the rectangle and one the bottom, so that the ink
    // fills its height. They may be the same letter.
    const int tallLetter = randomBetween(0, count - 1);
    const int deepLetter = randomBetween(0, count - 1);

    CRects ink;
    for (int i = 0; i < count; ++i) {
        // The cells run one gap past the rectangle and each letter gives its gap back, so the last
        // one ends exactly at the right edge.
        const CInterval cell = evenPart({ rect.left, rect.right + gap }, i, count);
        const bool isTall = i == tallLetter || (i != deepLetter && randomBetween(0, 4) == 0);
        drawLetter({ cell.start, body.start, cell.end - gap, body.end },
            { isTall ? rect.top : body.start, i == deepLetter ? rect.bottom : body.end },
            letterShapes[randomBetween(0, SizeOf(letterShapes) - 1)], ink);
    }

    const unsigned kind =
        wordKind | (count == 1 ? WFK_Letter : 0u) | (rect.Width() > 3 * rect.Height() ? WFK_LineSmallLetterText : 0u);
    CWordFragment& word = addWord(std::move(ink), quality, wordPunctuationQuality, kind);
    word.SetKernel(upperLine, baseLine);
    return word;
}

CWordFragment& CTestPage::Mark(const CSRect& rect)
{
    return addWord({ rect }, markTextQuality, markPunctuationQuality, WFK_PunctuationMark);
}

CSRect CTestPage::Line(const CSRect& rect, CQuality quality)
{
    return addLine(rect.HorzInterval(), rect.VertInterval(), kernelOfLine(rect), quality);
}

CSRect CTestPage::addLine(CInterval columns, CInterval rows, CInterval kernel, CQuality quality)
{
    VEXO_ASSUME(!columns.IsEmpty());
    const int pitch = pixels(letterPitch, kernel.Length());
    const int space = pixels(wordSpace, kernel.Length());
    const auto line = MakeObject<CLineFragment>();
    for (int left = columns.start; left < columns.end;) {
        // Without its last gap, the width gives the same number of letters when the word is drawn:
        // 3 letters at a pitch of 21 make 60 pixels.
        int right = left + pitch * randomBetween(minWordLetters, maxWordLetters) - pixels(letterGap, kernel.Length());
        // When a space and a word of two letters no longer fit, this word takes up the rest. The
        // line thus ends exactly at its right edge, without a scrap of a word.
        if (right + space + pitch * minWordLetters > columns.end)
            right = columns.end;
        // The first word gives the line its full height.
        const bool isFirst = left == columns.start;
        // After the first word, three in four reach up to the ascent, and one in three down to the
        // descent.
        const int top = isFirst || randomBetween(0, 3) != 0 ? rows.start : kernel.start;
        const int bottom = isFirst || randomBetween(0, 2) == 0 ? rows.end : kernel.end;
        const CWordFragment& word = Word({ left, top, right, bottom }, kernel.start, kernel.end, quality);
        line->AddWordFragment(&word);
        line->SetInverted(word.IsInverted());
        left = right + space;
    }
    line->SetRect(CSRect::FromIntervals(columns, rows));
    line->SetKernel(kernel.start, kernel.end);
    lines.push_back(line);
    return line->Rect();
}

CSRect CTestPage::Paragraph(const CSRect& rect, const CTextStyle& style)
{
    const int count = fittingLinesCount(rect.Height(), style);
    VEXO_ASSUME(count > 0);
    CSRect inkRect;
    for (int i = 0; i < count; ++i) {
        const CInterval room(rect.left + (i == 0 ? style.firstLineIndent : 0), rect.right);
        int widthPercent = 100;
        // The first line is left at full width, so a paragraph of a single line is not shortened.
        if (i > 0 && i == count - 1 && style.hasShortLastLine)
            widthPercent = randomBetween(40, 70);
        else if (i > 0 && style.alignment != TTestAlignment::Justified)
            widthPercent = randomBetween(75, 97);

        const int top = rect.top + i * linePitchOf(style);
        const int upperLine = top + pixels(ascent, style.kernelHeight);
        // The width is at least one pixel, since an empty line is refused. The result joins the
        // lines as drawn, so it can be smaller than the given rectangle.
        inkRect |= addLine(alignedIn(room, std::max(1, room.Length() * widthPercent / 100), style.alignment),
            { top, top + lineHeightOf(style.kernelHeight) }, { upperLine, upperLine + style.kernelHeight },
            style.quality);
    }
    return inkRect;
}

CSRect CTestPage::Column(const CSRect& rect, const CTextStyle& style)
{
    CTextStyle indented = style;
    // An indent that the style sets is kept. Otherwise it is three kernels, but at most a quarter
    // of the column: at a kernel of 20, a column of 200 gets 50 and not 60.
    if (style.firstLineIndent == 0)
        indented.firstLineIndent = std::min(pixels(paragraphIndent, style.kernelHeight), rect.Width() / 4);

    CSRect inkRect;
    int top = rect.top;
    for (int linesLeft = fittingLinesCount(rect.Height(), style); linesLeft > 0;) {
        int count = randomBetween(minParagraphLines, maxParagraphLines);
        // No single line may be left over, nor more lines be taken than there are. With 10 left
        // and 9 drawn, all 10 are taken, so a paragraph can exceed the usual maximum.
        if (linesLeft - count < 2)
            count = linesLeft;
        // Just high enough for these lines, so that the paragraph arrives at the same count. The
        // next one starts a pitch below its last line, without extra space between them.
        const int bottom = top + (count - 1) * linePitchOf(style) + lineHeightOf(style.kernelHeight);
        inkRect |= Paragraph({ rect.left, top, rect.right, bottom }, indented);
        top += count * linePitchOf(style);
        linesLeft -= count;
    }
    return inkRect;
}

CArray<CSRect> CTestPage::Columns(const CSRect& rect, int count, int gutter, const CTextStyle& style)
{
    CArray<CSRect> columns;
    for (int i = 0; i < count; ++i) {
        // The gutter is added once and taken from each cell: 1000 pixels in 2 columns with a
        // gutter of 40 give 0 to 480 and 520 to 1000.
        const CInterval cell = evenPart({ rect.left, rect.right + gutter }, i, count);
        const CSRect column = Column({ cell.start, rect.top, cell.end - gutter, rect.bottom }, style);
        if (i > 0) {
            // Spans the space between the inks, which is wider than the gutter where lines end
            // short, and has the height of the right column's ink.
            data.whiteSeparators.push_back(MakeObject<CWhiteSeparator>(
                column.WithInterval(AX_Horizontal, { columns.back().right, column.left }), true, SeparatorQuality));
        }
        columns.push_back(column);
    }
    return columns;
}

CSRect CTestPage::VerticalLine(const CSRect& rect)
{
    const int gap = pixels(letterGap, rect.Width());
    // Makes the glyphs about square: a width of 40 has a gap of 6, so a height of 500 holds 506 /
    // 46 = 11.
    const int count = std::max(1, (rect.Height() + gap) / (rect.Width() + gap));
    CRects wholeInk;
    for (int i = 0; i < count; ++i) {
        const CInterval cell = evenPart({ rect.top, rect.bottom + gap }, i, count);
        const CRect glyph(rect.left, cell.start, rect.right, cell.end - gap);
        CRects ink;
        drawLetter(glyph, glyph.VertInterval(), hieroglyphShape, ink);
        // Copied before the glyph's ink is moved away, because the word for the whole line needs
        // the ink of all glyphs.
        wholeInk.insert(wholeInk.end(), ink.begin(), ink.end());
        addWord(std::move(ink), glyphQuality, wordPunctuationQuality, wordKind | WFK_Letter)
            .SetKernel(glyph.top, glyph.bottom);
    }

    const auto word = MakeObject<CWordFragment>(rect, WordQuality, wordPunctuationQuality);
    word->SetVertical(true);
    word->SetInverted(isOnDarkGround(rect));
    word->SetKind(wordKind);
    // The kernel of the vertical word is measured across the line, from left to right, while its
    // glyphs have theirs from top to bottom.
    word->SetKernel(rect.left, rect.right);
    drawnWords.push_back({ word, std::move(wholeInk) });
    verticalWords.push_back(word);
    lines.push_back(MakeObject<CLineFragment>(word));
    return rect;
}

CSRect CTestPage::RuledTable(const CSRect& rect, const CTableStyle& style)
{
    for (const TAxis axis : AllAxes) {
        const int count = axis == AX_Vertical ? style.rows : style.columns;
        for (int i = 0; i <= count; ++i) {
            // The thickness is taken off first, so that the last rule ends on the edge: a length
            // of 303 with 3 rows puts rules at 0, 100, 200 and 300.
            const int start = rect.Start(axis) + (rect.Length(axis) - tableRuleThickness) * i / count;
            Rule(rect.WithInterval(axis, { start, start + tableRuleThickness }));
        }
    }
    CArray<CSRect> columnRects;
    fillCells(rect, style, columnRects);
    return rect;
}

CSRect CTestPage::UnruledTable(const CSRect& rect, const CTableStyle& style)
{
    CArray<CSRect> columnRects;
    const CSRect inkRect = fillCells(rect, style, columnRects);
    // The separators lie between the inks of neighbouring columns, over the height of all the ink,
    // so the cells must be filled first. A single column gets none.
    for (int i = 1; i < style.columns; ++i) {
        const CSRect gap = inkRect.WithInterval(AX_Horizontal, { columnRects[i - 1].right, columnRects[i].left });
        data.whiteSeparators.push_back(MakeObject<CWhiteSeparator>(gap, true, SeparatorQuality));
    }
    return inkRect;
}

CSRect CTestPage::CellRect(const CSRect& table, const CTableStyle& style, int row, int column)
{
    return CSRect::FromIntervals(
        evenPart(table.HorzInterval(), column, style.columns), evenPart(table.VertInterval(), row, style.rows));
}

// The head row fills three quarters of each cell, the others less.
CSRect CTestPage::fillCells(const CSRect& rect, const CTableStyle& style, CArray<CSRect>& columnRects)
{
    const CTextStyle text{ .kernelHeight = style.kernelHeight, .alignment = TTestAlignment::Left };
    // One empty rectangle for each column, to which the ink of its cells is then joined.
    columnRects.assign(style.columns, {});
    for (int row = 0; row < style.rows; ++row) {
        for (int column = 0; column < style.columns; ++column) {
            // The cells are cut without regard to rules, so the inset keeps the text off them: at
            // a kernel of 20, 20 pixels at the sides and 4 above and below.
            const CSRect room = CellRect(rect, style, row, column)
                                    .Inflated(-pixels(cellPadding, style.kernelHeight), -(tableRuleThickness + 1));
            const int count = std::min(style.linesInCell, fittingLinesCount(room.Height(), text));
            VEXO_ASSUME(count > 0 && room.Width() > 0);
            const int height = (count - 1) * linePitchOf(text) + lineHeightOf(style.kernelHeight);
            const int width = room.Width() * (row == 0 ? 75 : randomBetween(40, 75)) / 100;
            // Puts the block of lines in the middle of the cell's height, whatever number of them
            // fitted.
            const int top = room.top + (room.Height() - height) / 2;
            columnRects[column] |= Paragraph({ room.left, top, room.left + width, top + height }, text);
        }
    }
    return UnionOfRects(columnRects);
}

CSRect CTestPage::InvertedBand(const CSRect& rect, const CTextStyle& style)
{
    InvertedZone(rect);
    const CSRect room = rect.Inflated(-2 * style.kernelHeight, -pixels(descent, style.kernelHeight));
    // What is left below the last line that fits is shared between top and bottom. At a kernel of
    // 20 and a pitch of 50, a room of 100 leaves 62 % 50 = 12, so 6 go from either end, and the
    // remaining 88 still hold both lines.
    const int spareHeight = (room.Height() - lineHeightOf(style.kernelHeight)) % linePitchOf(style);
    Paragraph(room.Inflated(0, -spareHeight / 2), style);
    return rect;
}

} // namespace Paginax
