#pragma once
// The reader of line-based "KEY = value" token files (the language files are token files): the
// whole file is read into memory, split into lines and handed to a callback entry by entry, with an
// optional UTF-8 decoding that keeps the low 8 bits of every character. GL thread or loading thread.
#include <string>
#include <utility>
#include <vector>

namespace Engine::General::FileUtils
{
/// Receives one entry of a token file: the trimmed key and the trimmed value.
using TokenCallback = void (*)(std::string const& key, std::string const& value);

/// A plain record: where to read, whom to tell, and whether to decode UTF-8.
///
/// Text model: the text ends at its first 0 byte, like the C string it is read as; bytes after an
/// embedded 0 are never looked at. Lines end at line feeds or carriage returns; spaces and tabs
/// before the key are skipped; a line whose first other character is ";" is a comment; the key runs
/// up to the first "=" (a line without "=" is ignored); the value runs after the "=" and its leading
/// blanks up to the line end or the first ";". Key and value are trimmed before the callback.
///
/// Decoding: UTF-8 is decoded only when m_decodeUtf8 is set and the text starts with the byte-order
/// mark; otherwise Parse clears the flag and every byte is one character. A leading byte-order mark
/// is skipped in both cases so that it never glues itself to the first key. Line breaks, "=", ";"
/// and blanks are recognised on the decoded character; keys and values receive its low 8 bits.
struct ParseTokenFile
{
    ParseTokenFile() = default;
    ParseTokenFile(std::string fileName, TokenCallback callback, bool decodeUtf8)
        : m_fileName(std::move(fileName)), m_callback(callback), m_decodeUtf8(decodeUtf8)
    {
    }

    /// Reads m_fileName through the stage's file access and calls m_callback once per entry, in
    /// file order. False (no callback, one log line) when the file is missing or empty.
    bool Parse();

    /// The same over bytes already in memory (Parse hands the file's bytes here). False when bytes
    /// is empty.
    bool ParseBytes(std::vector<unsigned char> bytes);

    /// The character at text and its length in bytes. At the terminating 0 byte (or a null text)
    /// the result is 0 with length 0, so readers never step past the end. With decoding on, an
    /// invalid sequence gives -1 and the length its lead byte announces (1 when it announces none),
    /// cut short at the terminating 0.
    int PeekNextChar(unsigned char* text, int& length) const;

    /// PeekNextChar, then advances text by the character's length.
    int ReadNextChar(unsigned char*& text) const;

    /// ReadNextChar's low 8 bits (0xFF for an invalid sequence).
    unsigned char ReadNextCharAsU8(unsigned char*& text) const;

    std::string m_fileName;
    TokenCallback m_callback = nullptr;
    bool m_decodeUtf8 = true;
};
} // namespace Engine::General::FileUtils
