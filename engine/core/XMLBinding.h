#pragma once
// XML data binding: records, containers and scalars read from and written to XML elements by
// declaration (see XMLBindingRecord.h for how a record declares its binding), plus the load and
// save helpers that move one record through a file or a text with the document as its root.
#include "engine/core/XMLBindingContainer.h"
#include "engine/core/XMLBindingRecord.h"
#include "engine/core/XMLBindingScalar.h"

#include <cstddef>

namespace Engine
{

// Loads the file at fullPath into document. False, with one log line naming the path and the
// error, when the file is missing or not well-formed, or when it has no root element.
bool XMLLoadDocumentFile(tinyxml2::XMLDocument& document, char const* fullPath);
// Parses length bytes of text into document; the same failures as a file, logged once.
bool XMLParseDocumentText(tinyxml2::XMLDocument& document, char const* text, std::size_t length);
// Saves document to fullPath; false with one log line when it cannot be written.
bool XMLSaveDocumentFile(tinyxml2::XMLDocument& document, char const* fullPath);

// Reads record from the document's root element through its binding. False, record untouched,
// when there is no root.
template <typename R>
bool XMLReadRecord(tinyxml2::XMLDocument const& document, R* record)
{
    tinyxml2::XMLElement const* root = document.RootElement();
    if (root == nullptr || record == nullptr)
    {
        return false;
    }
    return GetXMLBinding(*record, Identity<R>()).fromXml(root, record, SerializeParams{});
}

// Reads record from the XML file at fullPath; on any failure the record keeps the values it had
// (its defaults) and at most one line is logged.
template <typename R>
bool XMLLoadRecordFile(char const* fullPath, R* record)
{
    tinyxml2::XMLDocument document;
    return XMLLoadDocumentFile(document, fullPath) && XMLReadRecord(document, record);
}

// Reads record from length bytes of XML text; failures as XMLLoadRecordFile.
template <typename R>
bool XMLLoadRecordText(char const* text, std::size_t length, R* record)
{
    tinyxml2::XMLDocument document;
    return XMLParseDocumentText(document, text, length) && XMLReadRecord(document, record);
}

// Writes record under a new root element named rootName into document (which should be empty).
template <typename R>
bool XMLWriteRecord(tinyxml2::XMLDocument& document, char const* rootName, R const& record)
{
    if (!XMLMemberTagUsable(rootName))
    {
        return false;
    }
    tinyxml2::XMLElement* root = document.NewElement(rootName);
    document.InsertEndChild(root);
    return GetXMLBinding(record, Identity<R>()).intoXml(root, record, SerializeParams{});
}

// Writes record under a root named rootName to the file at fullPath, replacing it.
template <typename R>
bool XMLSaveRecordFile(char const* fullPath, char const* rootName, R const& record)
{
    tinyxml2::XMLDocument document;
    return XMLWriteRecord(document, rootName, record) && XMLSaveDocumentFile(document, fullPath);
}

} // namespace Engine
