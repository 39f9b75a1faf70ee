#pragma once
// XML data binding of records: a record's binding is a list of member holders, each tying one data
// member to a child element named by its tag (matched without regard to case). A record type R
// declares GetXMLBinding(R const&, Identity<R>) returning a function-local static
// MemberXMLBinding<R> built from { tag, Member(&R::m_x) } pairs; the holders live with it.
#include "engine/core/XMLBindingContainer.h"
#include "engine/core/XMLBindingScalar.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace Engine
{

// True when tag can name an element; an empty tag is logged and its member is not written.
bool XMLMemberTagUsable(char const* tag);
// Logs a record binding handed a null member holder.
void XMLLogNullMember(char const* tag);

// Reads and writes one member of a record through an accessor.
template <typename T, typename M>
class IMemberValuePolicy
{
public:
    virtual ~IMemberValuePolicy() = default;
    virtual M getMemberValue(T const* record) const = 0;
    virtual void setMemberValue(T* record, M const& value) const = 0;
};

// The policy of a plain data member.
template <typename T, typename M>
class MemberPtrHolder : public IMemberValuePolicy<T, M>
{
public:
    explicit MemberPtrHolder(M T::*member) : m_member(member) {}
    M getMemberValue(T const* record) const override { return record->*m_member; }
    void setMemberValue(T* record, M const& value) const override { record->*m_member = value; }

private:
    M T::*m_member;
};

// One member of a record T as its binding sees it.
template <typename T>
class IMemberHolder
{
public:
    virtual ~IMemberHolder() = default;
    // which = 0 gives the tag; any other value gives null.
    virtual char const* tag(int which) const = 0;
    // Takes child when its name is the tag (any case) and its value reads; else false, record untouched.
    virtual bool fromXml(tinyxml2::XMLElement const* child, T* record) = 0;
    // Appends this member's element to parent; false (nothing appended) when the value cannot be bound.
    virtual bool intoXml(tinyxml2::XMLElement* parent, T const* record) = 0;
    virtual bool isAttributeMember() const = 0;

    // The record's binding names the member once, before first use.
    void SetTag(char const* tag) { m_tag = (tag != nullptr) ? tag : ""; }

protected:
    // Fills the parameters handed to the value's binding from the tag and the member's words.
    SerializeParams const& PrepareParams()
    {
        m_params.m_tag = m_tag.c_str();
        m_params.m_param1 = m_param1;
        m_params.m_param2 = m_param2;
        return m_params;
    }

    int m_flags = 0;
    std::string m_tag;
    int m_param1 = 0;
    int m_param2 = 0;
    SerializeParams m_params;
};

// A member stored as one child element named by the tag.
template <typename T, typename M>
class FromXmlChildElement : public IMemberHolder<T>
{
public:
    // Takes ownership of policy.
    explicit FromXmlChildElement(IMemberValuePolicy<T, M>* policy) : m_policy(policy) {}

    char const* tag(int which) const override { return (which == 0) ? this->m_tag.c_str() : nullptr; }

    bool fromXml(tinyxml2::XMLElement const* child, T* record) override
    {
        if (child == nullptr || record == nullptr || m_policy == nullptr ||
            !XMLTagEquals(child->Name(), this->m_tag.c_str()))
        {
            return false;
        }
        M value{};
        if (!GetXMLBinding(value, Identity<M>()).fromXml(child, &value, this->PrepareParams()))
        {
            return false;
        }
        m_policy->setMemberValue(record, value);
        return true;
    }

    bool intoXml(tinyxml2::XMLElement* parent, T const* record) override
    {
        if (parent == nullptr || record == nullptr || m_policy == nullptr ||
            !XMLMemberTagUsable(this->m_tag.c_str()))
        {
            return false;
        }
        tinyxml2::XMLDocument* document = parent->GetDocument();
        tinyxml2::XMLElement* element = document->NewElement(this->m_tag.c_str());
        M const value = m_policy->getMemberValue(record);
        if (!GetXMLBinding(value, Identity<M>()).intoXml(element, value, this->PrepareParams()))
        {
            document->DeleteNode(element);
            return false;
        }
        parent->InsertEndChild(element);
        return true;
    }

    bool isAttributeMember() const override { return false; }

private:
    std::unique_ptr<IMemberValuePolicy<T, M>> m_policy; // owned
};

// A holder for data member `member` with flags 0, no tag and parameters 0; the caller owns it
// until it hands it to a MemberXMLBinding, which names it and keeps it.
template <typename T, typename M>
IMemberHolder<T>* Member(M T::*member)
{
    return new FromXmlChildElement<T, M>(new MemberPtrHolder<T, M>(member));
}

// Binding of a record: its member holders in declaration order, owned for the binding's life.
template <typename T>
class MemberXMLBinding : public XMLBinding<T>
{
public:
    struct Entry_s
    {
        char const* m_tag = nullptr;
        IMemberHolder<T>* m_holder = nullptr; // ownership passes to the binding
    };

    MemberXMLBinding() = default;
    MemberXMLBinding(std::initializer_list<Entry_s> entries)
    {
        for (Entry_s const& entry : entries)
        {
            AddMember(entry.m_tag, entry.m_holder);
        }
    }
    ~MemberXMLBinding() override
    {
        for (IMemberHolder<T>* holder : m_members)
        {
            delete holder;
        }
    }
    MemberXMLBinding(MemberXMLBinding const&) = delete;
    MemberXMLBinding& operator=(MemberXMLBinding const&) = delete;

    // Names holder with tag and appends it; a null holder is logged and skipped.
    void AddMember(char const* tag, IMemberHolder<T>* holder)
    {
        if (holder == nullptr)
        {
            XMLLogNullMember(tag);
            return;
        }
        holder->SetTag(tag);
        m_members.push_back(holder);
    }

    std::size_t MemberCount() const { return m_members.size(); }

    // Offers each child element, in document order, to the holders in declaration order; the first
    // that takes it ends the offer. Untaken children are ignored; members with no element keep
    // their values. False only for a null element or record.
    bool fromXml(tinyxml2::XMLElement const* element, T* out, SerializeParams const& params) const override
    {
        if (element == nullptr || out == nullptr)
        {
            return false;
        }
        for (tinyxml2::XMLElement const* child = element->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement())
        {
            for (IMemberHolder<T>* holder : m_members)
            {
                if (holder->fromXml(child, out))
                {
                    break;
                }
            }
        }
        return true;
    }

    // Every holder appends its element in declaration order; a failing member adds nothing and the
    // others still run. False only for a null element.
    bool intoXml(tinyxml2::XMLElement* element, T const& value, SerializeParams const& params) const override
    {
        if (element == nullptr)
        {
            return false;
        }
        for (IMemberHolder<T>* holder : m_members)
        {
            holder->intoXml(element, &value);
        }
        return true;
    }

private:
    std::vector<IMemberHolder<T>*> m_members; // owned
};

} // namespace Engine
