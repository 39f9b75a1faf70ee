// XML data binding, scalar half: the text forms of scalar values and the static scalar bindings.
// Numbers read by stream extraction in the classic locale, so a file reads the same everywhere;
// every conversion buffer is static and shared by its type (one thread).
#include "engine/core/XMLBindingScalar.h"

#include "engine/core/DebugPrintf.h"

#include <cstdio>
#include <cstring>
#include <locale>
#include <sstream>
#include <utility>

namespace Engine
{
namespace
{
// Integers and floats in text: 24 bytes hold any 64-bit decimal and any "%g" form.
constexpr std::size_t NumberBufferSize = 32;

// Stream extraction of one N from text: text that is not a number gives 0, a number out of
// range gives the nearest limit (what the stream stores).
template <typename N>
N ExtractNumber(char const* text)
{
    // A string stream cannot be built from a null pointer, so null becomes empty text, which
    // extracts as 0.
    std::istringstream stream((text != nullptr) ? text : "");
    // A new stream starts with the global locale, so this must come before the extraction; under a
    // decimal comma "1.5" would stop at the point and read as 1.
    stream.imbue(std::locale::classic());
    N value{};
    // Leading white space is skipped and reading stops at the first character that does not fit:
    // "12abc" gives 12, "abc" gives 0.
    stream >> value;
    return value;
}

// There is one buffer per N, not per caller: unsigned int, unsigned char and unsigned short all
// format as unsigned int and so overwrite each other's text. The format must match N.
template <typename N>
char const* FormatNumber(char const* format, N value)
{
    static char s_buffer[NumberBufferSize];
    std::snprintf(s_buffer, sizeof(s_buffer), format, value);
    return s_buffer;
}

// General notation, six significant digits: what a default-formatted stream writes.
template <typename F>
char const* FormatFloat(F value)
{
    // The longest results, such as "-1.23457e-308", take 13 characters; float and double each have
    // their own buffer.
    static char s_buffer[NumberBufferSize];
    std::snprintf(s_buffer, sizeof(s_buffer), "%g", static_cast<double>(value));
    return s_buffer;
}

char s_stringReadBuffer[XMLStringBufferSize];
} // namespace

template <>
char const* ConvertToString<bool>(bool value)
{
    // Literals, so this text stays valid whatever is converted next.
    return value ? "1" : "0";
}
template <>
char const* ConvertToString<int>(int value)
{
    return FormatNumber("%d", value);
}
template <>
char const* ConvertToString<unsigned int>(unsigned int value)
{
    return FormatNumber("%u", value);
}
template <>
char const* ConvertToString<unsigned long>(unsigned long value)
{
    return FormatNumber("%lu", value);
}
template <>
char const* ConvertToString<unsigned char>(unsigned char value)
{
    // The cast matches "%u" and makes the byte a number: 65 is written as "65", not "A".
    return FormatNumber("%u", static_cast<unsigned int>(value));
}
template <>
char const* ConvertToString<unsigned short>(unsigned short value)
{
    return FormatNumber("%u", static_cast<unsigned int>(value));
}
template <>
char const* ConvertToString<float>(float value)
{
    return FormatFloat(value);
}
template <>
char const* ConvertToString<double>(double value)
{
    // Six digits do not carry a full double: 0.123456789 is written as "0.123457" and reads back
    // as that.
    return FormatFloat(value);
}

template <>
char const* ConvertToString<std::string>(std::string value)
{
    static std::string s_buffer;
    // value dies when the function returns, so its text is moved into the static string before the
    // pointer is taken.
    s_buffer = std::move(value);
    return s_buffer.c_str();
}

template <>
char const* ConvertToString<char const*>(char const* value)
{
    // Nothing is copied: the result is the caller's own pointer and lives as long as that text
    // does.
    return (value != nullptr) ? value : "";
}

template <>
void ConvertFromString<bool>(char const* text, bool* out)
{
    // Read as a number, so "2" and "-1" give true, while the word "true" is no number and gives
    // false.
    if (out != nullptr)
    {
        *out = ExtractNumber<long>(text) != 0;
    }
}

template <>
void ConvertFromString<int>(char const* text, int* out)
{
    if (out != nullptr)
    {
        *out = ExtractNumber<int>(text);
    }
}

template <>
void ConvertFromString<unsigned int>(char const* text, unsigned int* out)
{
    if (out != nullptr)
    {
        *out = ExtractNumber<unsigned int>(text);
    }
}

template <>
void ConvertFromString<unsigned long>(char const* text, unsigned long* out)
{
    if (out != nullptr)
    {
        *out = ExtractNumber<unsigned long>(text);
    }
}

template <>
void ConvertFromString<unsigned char>(char const* text, unsigned char* out)
{
    // Extracting straight into an unsigned char would take one character, '6' from "65". Going
    // through long reads the number, and the cast keeps its low 8 bits: "300" gives 44.
    if (out != nullptr)
    {
        *out = static_cast<unsigned char>(ExtractNumber<long>(text));
    }
}

template <>
void ConvertFromString<unsigned short>(char const* text, unsigned short* out)
{
    // The cast keeps the low 16 bits: "70000" gives 4464.
    if (out != nullptr)
    {
        *out = static_cast<unsigned short>(ExtractNumber<long>(text));
    }
}

template <>
void ConvertFromString<float>(char const* text, float* out)
{
    if (out != nullptr)
    {
        *out = ExtractNumber<float>(text);
    }
}

template <>
void ConvertFromString<double>(char const* text, double* out)
{
    if (out != nullptr)
    {
        *out = ExtractNumber<double>(text);
    }
}

template <>
void ConvertFromString<std::string>(char const* text, std::string* out)
{
    if (out != nullptr)
    {
        // Assigned whole rather than extracted, because extraction would stop at the first space.
        out->assign((text != nullptr) ? text : "");
    }
}

// Copies at most XMLStringBufferSize - 1 bytes, always 0-terminated; a longer text is cut there
// and logged, never written past the buffer's end.
template <>
void ConvertFromString<char const*>(char const* text, char const** out)
{
    if (out == nullptr)
    {
        return;
    }
    if (text == nullptr)
    {
        text = "";
    }
    std::size_t length = std::strlen(text);
    // The terminator needs one byte, so 1023 bytes fit whole and 1024 are cut to 1023.
    if (length >= XMLStringBufferSize)
    {
        DebugPrintf("XML BINDING: text of %zu bytes cut to %zu for a char const* value\n", length,
                    XMLStringBufferSize - 1);
        length = XMLStringBufferSize - 1;
    }
    std::memmove(s_stringReadBuffer, text, length); // text may already lie in the buffer
    s_stringReadBuffer[length] = '\0';
    *out = s_stringReadBuffer;
}

char const* XMLFirstChildText(tinyxml2::XMLElement const* element)
{
    if (element == nullptr)
    {
        return nullptr;
    }
    tinyxml2::XMLNode const* first = element->FirstChild();
    // Only the first node counts, so a comment placed before the text also makes the element read
    // as missing. The returned text belongs to the document and must not outlive it.
    tinyxml2::XMLText const* text = (first != nullptr) ? first->ToText() : nullptr;
    return (text != nullptr) ? text->Value() : nullptr;
}

bool XMLAppendText(tinyxml2::XMLElement* element, char const* text)
{
    if (element == nullptr)
    {
        return false;
    }
    // An element left without text makes GenericXMLBinding::fromXml return false, so a member
    // saved as an empty string keeps its previous value when it is read back.
    if (text != nullptr && text[0] != '\0')
    {
        // A node can only be linked into the document that created it, so the text comes from the
        // element's own document.
        element->InsertEndChild(element->GetDocument()->NewText(text));
    }
    return true;
}

bool XMLTagEquals(char const* name, char const* tag)
{
    if (name == nullptr || tag == nullptr)
    {
        return false;
    }
    // The loop needs no length check: if one string is shorter, its terminator differs from the
    // other's character and ends the comparison, as for "Tag" and "Tags".
    for (;; ++name, ++tag)
    {
        unsigned char a = static_cast<unsigned char>(*name);
        unsigned char b = static_cast<unsigned char>(*tag);
        // Folded by hand so that the result does not depend on the locale; bytes outside A to Z
        // must match exactly.
        if (a >= 'A' && a <= 'Z')
        {
            a = static_cast<unsigned char>(a - 'A' + 'a');
        }
        if (b >= 'A' && b <= 'Z')
        {
            b = static_cast<unsigned char>(b - 'A' + 'a');
        }
        if (a != b)
        {
            return false;
        }
        // Both bytes are equal here, so a zero means both strings ended together.
        if (a == '\0')
        {
            return true;
        }
    }
}

// Defines one overload whose arguments serve only to select it by type; Identity of a scalar type
// converts to IdentityBase. The static is built on first use and can be shared because the binding
// has no state.
#define ENGINE_SCALAR_XML_BINDING(Type)                                                                      \
    XMLBinding<Type> const& GetXMLBinding(Type const&, IdentityBase)                                         \
    {                                                                                                        \
        static GenericXMLBinding<Type> const s_binding{};                                                    \
        return s_binding;                                                                                    \
    }

// Each type listed needs both conversions specialised above, since the general templates are
// deleted and the binding would not compile, and a matching declaration in the header.
ENGINE_SCALAR_XML_BINDING(bool)
ENGINE_SCALAR_XML_BINDING(int)
ENGINE_SCALAR_XML_BINDING(unsigned int)
ENGINE_SCALAR_XML_BINDING(unsigned long)
ENGINE_SCALAR_XML_BINDING(unsigned char)
ENGINE_SCALAR_XML_BINDING(unsigned short)
ENGINE_SCALAR_XML_BINDING(float)
ENGINE_SCALAR_XML_BINDING(double)
ENGINE_SCALAR_XML_BINDING(std::string)
ENGINE_SCALAR_XML_BINDING(char const*)

#undef ENGINE_SCALAR_XML_BINDING

} // namespace Engine
