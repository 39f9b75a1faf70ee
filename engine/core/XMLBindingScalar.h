#pragma once
// XML data binding, scalar half: the binding interface, the overload-selecting identity tags, the
// text forms of scalar values (ConvertToString / ConvertFromString) and the binding of a scalar
// as the text of one element. Conversion buffers are static: use from one thread (the GL thread).
#include <tinyxml2.h>

#include <cstddef>
#include <string>

namespace Engine
{

// What a member hands to its value's binding: the member's tag and two further words. The
// bindings of this layer do not read them; they are there for bindings that need options.
struct SerializeParams
{
    char const* m_tag = nullptr;
    int m_param1 = 0;
    int m_param2 = 0;
};

// Empty tag type selecting a GetXMLBinding overload: scalars and containers take IdentityBase,
// a record R takes Identity<R>, so a record overload is an exact match and wins.
struct IdentityBase
{
};

template <typename T>
struct Identity : IdentityBase
{
};

// Binding of one type to an XML element. Both operations return false on failure and then
// leave their output as it was (fromXml) or add nothing meaningful (intoXml).
template <typename T>
class XMLBinding
{
public:
    virtual ~XMLBinding() = default;
    // Reads *out from element; a null element or out gives false.
    virtual bool fromXml(tinyxml2::XMLElement const* element, T* out,
                         SerializeParams const& params) const = 0;
    // Writes value into element (text or child elements); a null element gives false.
    virtual bool intoXml(tinyxml2::XMLElement* element, T const& value,
                         SerializeParams const& params) const = 0;
};

// Size of the one buffer every char const* read shares, terminator included. Longer text is cut
// to XMLStringBufferSize - 1 bytes (still 0-terminated) and logged once per cut.
constexpr std::size_t XMLStringBufferSize = 1024;

// Text of value in a per-type static buffer, valid until the next conversion of the same type.
// Integers in decimal, bool as "1"/"0", unsigned char and short as numbers, float and double with
// six significant digits in general notation (1234567 gives "1.23457e+06"), strings as they are
// (a null char const* gives ""). Only the types specialised below exist.
template <typename T>
char const* ConvertToString(T value) = delete;

// Parses text into *out by stream extraction: text that is not a number gives 0; bool reads an
// integer (non-zero is true); unsigned char and short read a number narrowed to the type;
// std::string takes the whole text; char const* points *out into the shared read buffer (the next
// char const* read replaces it). A null text reads as ""; a null out does nothing.
template <typename T>
void ConvertFromString(char const* text, T* out) = delete;

template <>
char const* ConvertToString<bool>(bool value);
template <>
char const* ConvertToString<int>(int value);
template <>
char const* ConvertToString<unsigned int>(unsigned int value);
template <>
char const* ConvertToString<unsigned long>(unsigned long value);
template <>
char const* ConvertToString<unsigned char>(unsigned char value);
template <>
char const* ConvertToString<unsigned short>(unsigned short value);
template <>
char const* ConvertToString<float>(float value);
template <>
char const* ConvertToString<double>(double value);
template <>
char const* ConvertToString<std::string>(std::string value);
template <>
char const* ConvertToString<char const*>(char const* value);

template <>
void ConvertFromString<bool>(char const* text, bool* out);
template <>
void ConvertFromString<int>(char const* text, int* out);
template <>
void ConvertFromString<unsigned int>(char const* text, unsigned int* out);
template <>
void ConvertFromString<unsigned long>(char const* text, unsigned long* out);
template <>
void ConvertFromString<unsigned char>(char const* text, unsigned char* out);
template <>
void ConvertFromString<unsigned short>(char const* text, unsigned short* out);
template <>
void ConvertFromString<float>(char const* text, float* out);
template <>
void ConvertFromString<double>(char const* text, double* out);
template <>
void ConvertFromString<std::string>(char const* text, std::string* out);
template <>
void ConvertFromString<char const*>(char const* text, char const** out);

// Text of element's first child node, or null when element is null, has no child, or its first
// child is not text (an element whose first child is another element reads as missing).
char const* XMLFirstChildText(tinyxml2::XMLElement const* element);

// Appends a text node holding text to element; empty text appends nothing, so an element written
// from an empty string has no text child. Returns false only for a null element.
bool XMLAppendText(tinyxml2::XMLElement* element, char const* text);

// Tag comparison used when matching child elements to members: ASCII letters compare without
// regard to case; null matches nothing.
bool XMLTagEquals(char const* name, char const* tag);

// Binding of a scalar as the text of one element; stateless.
template <typename T>
class GenericXMLBinding : public XMLBinding<T>
{
public:
    // False, out unchanged, when there is no text child; otherwise converts the text and returns
    // true even when the text is not a valid number.
    bool fromXml(tinyxml2::XMLElement const* element, T* out, SerializeParams const& params) const override
    {
        char const* text = XMLFirstChildText(element);
        if (text == nullptr || out == nullptr)
        {
            return false;
        }
        ConvertFromString<T>(text, out);
        return true;
    }

    bool intoXml(tinyxml2::XMLElement* element, T const& value, SerializeParams const& params) const override
    {
        return XMLAppendText(element, ConvertToString<T>(value));
    }
};

// The one static binding of each scalar type.
XMLBinding<bool> const& GetXMLBinding(bool const&, IdentityBase);
XMLBinding<int> const& GetXMLBinding(int const&, IdentityBase);
XMLBinding<unsigned int> const& GetXMLBinding(unsigned int const&, IdentityBase);
XMLBinding<unsigned long> const& GetXMLBinding(unsigned long const&, IdentityBase);
XMLBinding<unsigned char> const& GetXMLBinding(unsigned char const&, IdentityBase);
XMLBinding<unsigned short> const& GetXMLBinding(unsigned short const&, IdentityBase);
XMLBinding<float> const& GetXMLBinding(float const&, IdentityBase);
XMLBinding<double> const& GetXMLBinding(double const&, IdentityBase);
XMLBinding<std::string> const& GetXMLBinding(std::string const&, IdentityBase);
XMLBinding<char const*> const& GetXMLBinding(char const* const&, IdentityBase);

} // namespace Engine
