// XML data binding: the static container bindings, the member checks of record bindings and the
// document load/save helpers. Every failure here is one "XML BINDING:" log line and a false result.
#include "engine/core/XMLBinding.h"

#include "engine/core/DebugPrintf.h"

namespace Engine
{
namespace
{
// A document that parsed but holds no element (only a declaration or comments) has nothing to read.
bool CheckParsedDocument(tinyxml2::XMLDocument const& document, tinyxml2::XMLError result, char const* source)
{
    if (result != tinyxml2::XML_SUCCESS)
    {
        DebugPrintf("XML BINDING: cannot read %s: %s line %d\n", source,
                    tinyxml2::XMLDocument::ErrorIDToName(result), document.ErrorLineNum());
        return false;
    }
    // Tested only after a successful parse, so a document that failed logs its parse error alone,
    // not a missing root as well.
    if (document.RootElement() == nullptr)
    {
        DebugPrintf("XML BINDING: %s has no root element\n", source);
        return false;
    }
    return true;
}
} // namespace

XMLBinding<std::vector<int>> const& GetXMLBinding(std::vector<int> const&, IdentityBase)
{
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference.
    static StlContainerXMLBinding<int, std::vector<int>> const s_binding(nullptr, false, nullptr);
    return s_binding;
}

XMLBinding<std::vector<int>> const& GetXMLBinding(std::vector<int> const& value, std::vector<int> const&)
{
    // The explicit IdentityBase picks the overload above; passing a vector here would make this
    // function call itself.
    return GetXMLBinding(value, IdentityBase());
}

XMLBinding<std::vector<std::string>> const& GetXMLBinding(std::vector<std::string> const&, IdentityBase)
{
    static StlContainerXMLBinding<std::string, std::vector<std::string>> const s_binding(nullptr, false,
                                                                                         nullptr);
    return s_binding;
}

// Guards the root name in XMLWriteRecord and each member's tag in FromXmlChildElement, before an
// element is created. Only null and empty are refused; the spelling of a tag is up to its
// declarer.
bool XMLMemberTagUsable(char const* tag)
{
    if (tag == nullptr || tag[0] == '\0')
    {
        DebugPrintf("XML BINDING: element without a name not written\n");
        return false;
    }
    return true;
}

void XMLLogNullMember(char const* tag)
{
    // "%s" must not be handed a null pointer, so a null tag prints as an empty name.
    DebugPrintf("XML BINDING: member \"%s\" has no holder, skipped\n", (tag != nullptr) ? tag : "");
}

bool XMLLoadDocumentFile(tinyxml2::XMLDocument& document, char const* fullPath)
{
    // The path also goes into the log line of a failed load, so a null one must stop here.
    if (fullPath == nullptr || fullPath[0] == '\0')
    {
        DebugPrintf("XML BINDING: cannot read a file without a path\n");
        return false;
    }
    // LoadFile runs while the arguments are evaluated, and document is passed by reference, so the
    // check sees the loaded tree.
    return CheckParsedDocument(document, document.LoadFile(fullPath), fullPath);
}

bool XMLParseDocumentText(tinyxml2::XMLDocument& document, char const* text, std::size_t length)
{
    if (text == nullptr || length == 0)
    {
        DebugPrintf("XML BINDING: cannot read empty text\n");
        return false;
    }
    // The length goes to the parser, so text need not be 0-terminated; the log calls the source
    // "text" because there is no path.
    return CheckParsedDocument(document, document.Parse(text, length), "text");
}

bool XMLSaveDocumentFile(tinyxml2::XMLDocument& document, char const* fullPath)
{
    if (fullPath == nullptr || fullPath[0] == '\0')
    {
        DebugPrintf("XML BINDING: cannot write a file without a path\n");
        return false;
    }
    // SaveFile records its result in the document, which is why the parameter is not const.
    tinyxml2::XMLError const result = document.SaveFile(fullPath);
    if (result != tinyxml2::XML_SUCCESS)
    {
        DebugPrintf("XML BINDING: cannot write %s: %s\n", fullPath,
                    tinyxml2::XMLDocument::ErrorIDToName(result));
        return false;
    }
    return true;
}

} // namespace Engine
