#pragma once
// Writing XML property lists: dictionaries, arrays, strings, integers, reals and booleans, indented
// one tab per level, in the order the caller adds them. Text is escaped for XML; reals are written in
// their shortest round-trip form.
#include <string>
#include <string_view>

namespace AssetGen
{
class PlistWriter_c
{
public:
    PlistWriter_c();

    // A dictionary key; the value written next belongs to it.
    void Key(std::string_view key);
    void BeginDictionary();
    void EndDictionary();
    void BeginArray();
    void EndArray();
    void String(std::string_view text);
    void Integer(long long value);
    void Real(double value);
    void Bool(bool value);

    // The whole document; the caller closes every dictionary and array first.
    std::string Finish();

private:
    void Line(std::string_view text);

    std::string m_text;
    int m_depth = 0;
};

// The shortest text without exponent that reads back as value ("-0" as "0").
std::string FormatReal(double value);
} // namespace AssetGen
