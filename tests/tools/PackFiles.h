#pragma once
// Building a manifest into a temporary pack and reading its files back.
#include "tools/assetgen/Pack.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>

namespace ToolsTest
{
// Writes the pack of manifestPath into folder; fails the test on an error.
inline void BuildInto(std::string const& manifestPath, std::string const& folder)
{
    int files = 0;
    std::string error;
    ASSERT_TRUE(AssetGen::BuildPack(manifestPath, folder, files, error)) << error;
}

// The root <dict> of a property-list file, or null (with a failure) when it is not one.
inline tinyxml2::XMLElement const* LoadPlistRoot(tinyxml2::XMLDocument& document, std::string const& path)
{
    EXPECT_EQ(document.LoadFile(path.c_str()), tinyxml2::XML_SUCCESS) << path;
    tinyxml2::XMLElement const* plist = document.FirstChildElement("plist");
    EXPECT_NE(plist, nullptr) << path;
    return plist != nullptr ? plist->FirstChildElement("dict") : nullptr;
}

// The value element after <key>key</key> in dict, or null.
inline tinyxml2::XMLElement const* ValueOf(tinyxml2::XMLElement const* dict, std::string const& key)
{
    for (tinyxml2::XMLElement const* e = dict != nullptr ? dict->FirstChildElement("key") : nullptr;
         e != nullptr; e = e->NextSiblingElement("key"))
    {
        if (e->GetText() != nullptr && key == e->GetText())
        {
            return e->NextSiblingElement();
        }
    }
    return nullptr;
}
} // namespace ToolsTest
