#pragma once
// XML data binding of sequence containers: one child element per item, each item bound with its
// own type's binding. With no child name the items are named like the container's element, so a
// vector under "VEC" is written as a "VEC" element holding one "VEC" element per item.
#include "engine/core/XMLBindingScalar.h"

#include <string>
#include <vector>

namespace Engine
{

template <typename T, typename Container>
class StlContainerXMLBinding : public XMLBinding<Container>
{
public:
    // childName and sizeAttributeName are borrowed (literals); null means none.
    StlContainerXMLBinding(char const* childName, bool useChildName, char const* sizeAttributeName)
        : m_childName(childName), m_useChildName(useChildName), m_sizeAttributeName(sizeAttributeName)
    {
    }

    // Clears out, then reads one item from every child element whatever its name, in document
    // order. An item that cannot be read makes the whole read fail (the caller keeps its old
    // value); a size attribute, when named, is read but its value is not used.
    bool fromXml(tinyxml2::XMLElement const* element, Container* out,
                 SerializeParams const& params) const override
    {
        if (element == nullptr || out == nullptr)
        {
            return false;
        }
        out->clear();
        if (m_sizeAttributeName != nullptr)
        {
            unsigned int ignoredCount = 0;
            element->QueryUnsignedAttribute(m_sizeAttributeName, &ignoredCount);
        }
        for (tinyxml2::XMLElement const* child = element->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement())
        {
            T item{};
            if (!GetXMLBinding(item, Identity<T>()).fromXml(child, &item, params))
            {
                return false;
            }
            out->push_back(item);
        }
        return true;
    }

    // Writes the item count into the size attribute when one is named, then appends one child
    // per item. An item that fails stops the write with false; items already appended stay.
    bool intoXml(tinyxml2::XMLElement* element, Container const& value,
                 SerializeParams const& params) const override
    {
        if (element == nullptr)
        {
            return false;
        }
        if (m_sizeAttributeName != nullptr)
        {
            element->SetAttribute(m_sizeAttributeName, static_cast<unsigned int>(value.size()));
        }
        tinyxml2::XMLDocument* document = element->GetDocument();
        char const* childName = (m_useChildName && m_childName != nullptr) ? m_childName : element->Name();
        for (T const& item : value)
        {
            tinyxml2::XMLElement* child = document->NewElement(childName);
            if (!GetXMLBinding(item, Identity<T>()).intoXml(child, item, params))
            {
                document->DeleteNode(child);
                return false;
            }
            element->InsertEndChild(child);
        }
        return true;
    }

private:
    char const* m_childName; // borrowed, may be null
    bool m_useChildName;
    char const* m_sizeAttributeName; // borrowed, null for none
};

// The static container bindings: no child name, items named like their parent, no size attribute.
XMLBinding<std::vector<int>> const& GetXMLBinding(std::vector<int> const&, IdentityBase);
XMLBinding<std::vector<std::string>> const& GetXMLBinding(std::vector<std::string> const&, IdentityBase);
// Older call form for a vector of int whose second argument is a vector of int too; same binding.
XMLBinding<std::vector<int>> const& GetXMLBinding(std::vector<int> const&, std::vector<int> const&);

} // namespace Engine
