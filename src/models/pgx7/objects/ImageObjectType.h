// The type bits of image objects and document nodes. The attributes survive a change of kind.
#pragma once

#include <cstdint>

namespace Pgx7 {

using CImageObjectType = std::uint64_t;

// Each kind has a bit of its own, so one Type can hold several kinds and one mask can ask for
// several. Bits 0 to 31 are taken; a new kind needs a free bit above them.
inline constexpr CImageObjectType IOT_PICTURE = 1ULL << 0;
inline constexpr CImageObjectType IOT_SHADOW = 1ULL << 1;
inline constexpr CImageObjectType IOT_BLACK_HOR_SEPARATOR = 1ULL << 2;
inline constexpr CImageObjectType IOT_BLACK_VERT_SEPARATOR = 1ULL << 3;
inline constexpr CImageObjectType IOT_WHITE_HOR_SEPARATOR = 1ULL << 4;
inline constexpr CImageObjectType IOT_WHITE_VERT_SEPARATOR = 1ULL << 5;
// An attribute, not a kind: it is not part of IOT_SEPARATOR, so an object with this bit alone does
// not pass as a separator.
inline constexpr CImageObjectType IOT_DOTTED_SEPARATOR = 1ULL << 6;
// A single bit in spite of its name. The mask that unites the text kinds is IOT_ALL_TEXT.
inline constexpr CImageObjectType IOT_ANY_TEXT = 1ULL << 7;
inline constexpr CImageObjectType IOT_SMALL_LETTER_TEXT = 1ULL << 8;
inline constexpr CImageObjectType IOT_LINE_FRAGMENT_SMALL_LETTER_TEXT = 1ULL << 9;
inline constexpr CImageObjectType IOT_LINE_SMALL_LETTER_TEXT = 1ULL << 10;
inline constexpr CImageObjectType IOT_CAPITAL_LETTER_TEXT = 1ULL << 11;
inline constexpr CImageObjectType IOT_LINE_FRAGMENT_CAPITAL_LETTER_TEXT = 1ULL << 12;
inline constexpr CImageObjectType IOT_LINE_CAPITAL_LETTER_TEXT = 1ULL << 13;
inline constexpr CImageObjectType IOT_LETTER = 1ULL << 14;
inline constexpr CImageObjectType IOT_PUNCTUATION_MARK = 1ULL << 15;
inline constexpr CImageObjectType IOT_PROBABLY_LETTER = 1ULL << 16;
inline constexpr CImageObjectType IOT_TABLE = 1ULL << 17;
inline constexpr CImageObjectType IOT_PARAGRAPH = 1ULL << 18;
inline constexpr CImageObjectType IOT_CHART = 1ULL << 19;
inline constexpr CImageObjectType IOT_TEXT_IN_PICTURE = 1ULL << 20;
inline constexpr CImageObjectType IOT_REMOVED_FROM_IMAGE = 1ULL << 21;
inline constexpr CImageObjectType IOT_BARCODE = 1ULL << 22;
inline constexpr CImageObjectType IOT_INVERTED = 1ULL << 23;
inline constexpr CImageObjectType IOT_RECOGNIZED_TEXT = 1ULL << 24;
inline constexpr CImageObjectType IOT_BIG_NONRECT_OBJECT_CHILD = 1ULL << 25;
inline constexpr CImageObjectType IOT_TEXTURE = 1ULL << 26;
inline constexpr CImageObjectType IOT_DOESNT_SEPARATE = 1ULL << 27;
inline constexpr CImageObjectType IOT_COLOR_GRADIENT_HOR_SEPARATOR = 1ULL << 28;
inline constexpr CImageObjectType IOT_COLOR_GRADIENT_VERT_SEPARATOR = 1ULL << 29;
inline constexpr CImageObjectType IOT_XTEXT_OBJECT = 1ULL << 30;
inline constexpr CImageObjectType IOT_UNDEFINED = 1ULL << 31;

// These bits outlive SetKindBits, and a paragraph takes them over from its lines: one inverted
// line is enough to give the whole paragraph IOT_INVERTED.
inline constexpr CImageObjectType IOT_ATTRIBUTES =
    IOT_DOTTED_SEPARATOR | IOT_INVERTED | IOT_BIG_NONRECT_OBJECT_CHILD | IOT_XTEXT_OBJECT;
// The complement, so a newly added bit counts as a kind until it is listed among the attributes.
// An object with IOT_INVERTED alone passes IOT_ANY but not this mask.
inline constexpr CImageObjectType IOT_ANY_TYPE = ~IOT_ATTRIBUTES;
inline constexpr CImageObjectType IOT_BLACK_SEPARATOR = IOT_BLACK_HOR_SEPARATOR | IOT_BLACK_VERT_SEPARATOR;
inline constexpr CImageObjectType IOT_WHITE_SEPARATOR = IOT_WHITE_HOR_SEPARATOR | IOT_WHITE_VERT_SEPARATOR;
inline constexpr CImageObjectType IOT_HOR_SEPARATOR =
    IOT_BLACK_HOR_SEPARATOR | IOT_WHITE_HOR_SEPARATOR | IOT_COLOR_GRADIENT_HOR_SEPARATOR;
inline constexpr CImageObjectType IOT_VERT_SEPARATOR =
    IOT_BLACK_VERT_SEPARATOR | IOT_WHITE_VERT_SEPARATOR | IOT_COLOR_GRADIENT_VERT_SEPARATOR;
inline constexpr CImageObjectType IOT_COLOR_GRADIENT_SEPARATOR =
    IOT_COLOR_GRADIENT_HOR_SEPARATOR | IOT_COLOR_GRADIENT_VERT_SEPARATOR;
// Both directions of the black, white and colour gradient separators, six bits in all.
// IOT_DOESNT_SEPARATE is not among them and has to be tested apart, as SeparatesAs does.
inline constexpr CImageObjectType IOT_SEPARATOR = IOT_HOR_SEPARATOR | IOT_VERT_SEPARATOR;
inline constexpr CImageObjectType IOT_LINE_FRAGMENT =
    IOT_LINE_FRAGMENT_SMALL_LETTER_TEXT | IOT_LINE_FRAGMENT_CAPITAL_LETTER_TEXT;
inline constexpr CImageObjectType IOT_LINE = IOT_LINE_SMALL_LETTER_TEXT | IOT_LINE_CAPITAL_LETTER_TEXT;
inline constexpr CImageObjectType IOT_SURE_TEXT = IOT_LINE | IOT_LETTER;
inline constexpr CImageObjectType IOT_TEXT = IOT_LINE_FRAGMENT | IOT_PARAGRAPH;
// IOT_SMALL_LETTER_TEXT, IOT_CAPITAL_LETTER_TEXT, IOT_PUNCTUATION_MARK and IOT_PROBABLY_LETTER are
// left out, so an object with nothing but those bits does not pass as text here.
inline constexpr CImageObjectType IOT_ALL_TEXT = IOT_ANY_TEXT | IOT_TEXT | IOT_SURE_TEXT;
// Selects every object of a list, even one without any bit.
inline constexpr CImageObjectType IOT_ANY = ~CImageObjectType{};

// Holds the bits and the tests on them. A change of kind should go through SetKindBits: a picture
// with IOT_INVERTED that becomes a table keeps IOT_INVERTED, while a plain assignment to Type
// would drop it.
class CTypedObject {
public:
    CImageObjectType Type = 0;

    bool HasAny(CImageObjectType mask) const { return (Type & mask) != 0; }
    // For one bit this equals HasAny. With a united mask it differs: a black horizontal separator
    // has any of IOT_SEPARATOR but not all of it. An empty mask gives true here and false in
    // HasAny.
    bool HasAll(CImageObjectType mask) const { return (Type & mask) == mask; }
    CImageObjectType Attributes() const { return Type & IOT_ATTRIBUTES; }
    // Replaces all bits but the attributes.
    void SetKindBits(CImageObjectType kind) { Type = Attributes() | kind; }
    // A separator of one of these kinds that text does not run across.
    bool SeparatesAs(CImageObjectType mask) const { return HasAny(mask) && !HasAny(IOT_DOESNT_SEPARATE); }
};

} // namespace Pgx7
