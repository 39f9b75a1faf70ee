// Fuzzes the XML data binding: the input bytes are parsed as a document; when it has a root, a
// record holding every scalar kind and both containers is read from it and written back into a
// new document, which must print. Anything the binding does wrong shows as a sanitizer report.
#include "engine/core/XMLBinding.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace FuzzXMLBinding
{
struct Record_s
{
    bool m_flag = false;
    int m_int = 0;
    unsigned int m_unsigned = 0;
    unsigned long m_unsignedLong = 0;
    unsigned char m_byte = 0;
    unsigned short m_short = 0;
    float m_float = 0.0f;
    double m_double = 0.0;
    std::string m_string;
    char const* m_text = nullptr;
    std::vector<int> m_numbers;
    std::vector<std::string> m_strings;
};

Engine::XMLBinding<Record_s> const& GetXMLBinding(Record_s const&, Engine::Identity<Record_s>)
{
    static Engine::MemberXMLBinding<Record_s> const s_binding{
        {"FLAG", Engine::Member(&Record_s::m_flag)},     {"INT", Engine::Member(&Record_s::m_int)},
        {"UINT", Engine::Member(&Record_s::m_unsigned)}, {"ULONG", Engine::Member(&Record_s::m_unsignedLong)},
        {"BYTE", Engine::Member(&Record_s::m_byte)},     {"SHORT", Engine::Member(&Record_s::m_short)},
        {"FLOAT", Engine::Member(&Record_s::m_float)},   {"DOUBLE", Engine::Member(&Record_s::m_double)},
        {"STRING", Engine::Member(&Record_s::m_string)}, {"TEXT", Engine::Member(&Record_s::m_text)},
        {"VEC", Engine::Member(&Record_s::m_numbers)},   {"VEC", Engine::Member(&Record_s::m_strings)},
    };
    return s_binding;
}
} // namespace FuzzXMLBinding

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    tinyxml2::XMLDocument input;
    if (input.Parse(reinterpret_cast<char const*>(data), size) != tinyxml2::XML_SUCCESS)
    {
        return 0;
    }
    tinyxml2::XMLElement const* root = input.RootElement();
    if (root == nullptr)
    {
        return 0;
    }
    FuzzXMLBinding::Record_s record;
    GetXMLBinding(record, Engine::Identity<FuzzXMLBinding::Record_s>())
        .fromXml(root, &record, Engine::SerializeParams{});

    tinyxml2::XMLDocument output;
    if (Engine::XMLWriteRecord(output, "Record", record))
    {
        tinyxml2::XMLPrinter printer;
        output.Print(&printer);
    }
    return 0;
}
