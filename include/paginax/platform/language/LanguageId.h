// The languages that a recogniser can be asked for.
#pragma once

using TLanguageId = unsigned short;

// The primary language identifiers of Windows.
inline constexpr TLanguageId LID_Arabic = 0x01;
inline constexpr TLanguageId LID_Chinese = 0x04;
inline constexpr TLanguageId LID_German = 0x07;
inline constexpr TLanguageId LID_Greek = 0x08;
inline constexpr TLanguageId LID_English = 0x09;
inline constexpr TLanguageId LID_Spanish = 0x0A;
inline constexpr TLanguageId LID_French = 0x0C;
inline constexpr TLanguageId LID_Hebrew = 0x0D;
inline constexpr TLanguageId LID_Japanese = 0x11;
inline constexpr TLanguageId LID_Korean = 0x12;
inline constexpr TLanguageId LID_Russian = 0x19;
inline constexpr TLanguageId LID_Thai = 0x1E;
inline constexpr TLanguageId LID_Turkish = 0x1F;
inline constexpr TLanguageId LID_Urdu = 0x20;
inline constexpr TLanguageId LID_Persian = 0x29;
inline constexpr TLanguageId LID_Vietnamese = 0x2A;
// No language, or several.
inline constexpr TLanguageId LID_None = 255;
