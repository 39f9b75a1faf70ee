#pragma once
// The pack manifest: a line-based text of "kind key=value ..." entries. This module splits the text
// into lines of fields and reads typed values out of them; it knows nothing about what a kind makes.
// Every error names the manifest line it comes from.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace AssetGen
{
struct Field_s
{
    std::string key;
    std::string value;
};

struct ManifestLine_s
{
    int number = 0; // 1-based line number in the manifest text
    std::string kind;
    std::vector<Field_s> fields;
};

struct Colour_s
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};

// Splits the manifest into its entries; blank lines and '#' comments are dropped. Values are bare
// words or double-quoted text (\" and \\ inside). Returns false with "line N: ..." on the first
// malformed line.
bool ParseManifest(std::string_view text, std::vector<ManifestLine_s>& lines, std::string& error);

// Reads the fields of one entry by key. The first failure is kept (later reads then do nothing) and
// Finish() reports it, or a key that no read asked for, or a key given twice.
class FieldReader_c
{
public:
    explicit FieldReader_c(ManifestLine_s const& line);

    // True when the entry gives key (for optional fields); marks nothing as read.
    bool Has(std::string_view key) const;
    std::string Text(std::string_view key);
    // A pack-relative output path: no leading '/', no "..", no empty parts.
    std::string OutputPath(std::string_view key);
    int Int(std::string_view key, int low, int high);
    // A decimal number low..high.
    double Real(std::string_view key, double low, double high);
    // "WxH", each side 1..4096.
    void Size(std::string_view key, int& width, int& height);
    // "#RRGGBB".
    Colour_s Colour(std::string_view key);
    // "A-B" with low <= A <= B <= high.
    void Range(std::string_view key, int low, int high, int& first, int& last);

    bool Finish(std::string& error);
    void Fail(std::string message);

private:
    Field_s const* Find(std::string_view key);

    ManifestLine_s const& m_line;
    std::vector<bool> m_used;
    std::string m_error;
};

// Checks that a text is a valid pack-relative path (see FieldReader_c::OutputPath).
bool IsPackRelativePath(std::string_view path);

// Value pieces shared by the kinds. Each is false on anything but the whole text in its form.
bool ParseWholeNumber(std::string_view text, int& value);
bool ParseDecimal(std::string_view text, double& value); // finite, optional '-', no exponent needed
// "#RRGGBB"; with alpha non-null also "#RRGGBBAA" (alpha 255 when not given).
bool ParseColour(std::string_view text, Colour_s& colour, int* alpha = nullptr);
// "WxH" with sides low..high.
bool ParseSize(std::string_view text, int low, int high, int& width, int& height);
// The parts of text between runs of separator (no empty parts).
std::vector<std::string> SplitOn(std::string_view text, char separator);
} // namespace AssetGen
