// Damaged asset files met by the text renderer and the animated sprites on the null backend: each
// damage gives its log lines once over 600 frames, names its cause, reads the disk only in the first
// frame, and draws the visible default (the placeholder pattern, what lies on a small page, or the
// glyphs that survive).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/scene/sprites/AdvancedSprite.h"
#include "platform/stage/BitmapFontDescriptor.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/Texture.h"
#include "platform/stage/TextureCache.h"
#include "tests/engine/scene/drawing/DebugDrawTestSupport.h"
#include "tests/support/Images.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace
{
using Engine::Debug::DebugDraw_c;

std::string PackFile(std::string const& name)
{
    std::ifstream in(std::string(GRAVLIN_TEST_PACK_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Replaced(std::string text, std::string const& from, std::string const& to)
{
    std::size_t const at = text.find(from);
    if (at != std::string::npos)
    {
        text.replace(at, from.size(), to);
    }
    return text;
}

class AssetFailureTest : public DebugDrawTest::DrawingFixture
{
protected:
    void SetUp() override
    {
        DrawingFixture::SetUp();
        Stage::FileUtils::Instance().SetAssetRoot(m_dir.Path());
        Stage::TextureCache::Instance().RemoveAll();
        Stage::BitmapFontCache::Instance().RemoveAll();
    }
    void TearDown() override
    {
        Stage::TextureCache::Instance().RemoveAll();
        Stage::BitmapFontCache::Instance().RemoveAll();
        DrawingFixture::TearDown();
        Stage::FileUtils::Instance().SetAssetRoot(GRAVLIN_TEST_PACK_DIR);
    }

    void Restart()
    {
        DrawingFixture::TearDown();
        DrawingFixture::SetUp();
        Stage::FileUtils::Instance().SetAssetRoot(m_dir.Path());
    }

    // Draws text in the font for 600 frames; returns the disk accesses made after the first frame.
    std::uint64_t DrawFor600Frames(DebugDraw_c::FontDescription const& font)
    {
        DebugDraw_c::TextStyle style;
        style.m_font = font;
        style.m_shadow = false;
        std::uint64_t afterFirst = 0;
        for (int frame = 0; frame < 600; ++frame)
        {
            DebugDraw_c::DrawText(b2Vec2(100, 100), style, "Size %d", frame % 7);
            Render();
            EndFrame();
            if (frame == 0)
            {
                afterFirst = Stage::FileUtils::Instance().DiskAccessCount();
            }
        }
        return Stage::FileUtils::Instance().DiskAccessCount() - afterFirst;
    }

    // Quads of the last frame drawn with a texture from folder, and how many of them use a
    // placeholder texture.
    void CountQuads(std::string const& folder, int& textured, int& placeholders,
                    Stage::Texture const** texture) const
    {
        textured = 0;
        placeholders = 0;
        for (Stage::DrawRecord const& record : m_backend->LastFrame())
        {
            if (record.texture == nullptr || record.texture->GetPath().find(folder) == std::string::npos)
            {
                continue;
            }
            textured += static_cast<int>(record.vertexCount / 4);
            if (record.texture->IsPlaceholder())
            {
                placeholders += static_cast<int>(record.vertexCount / 4);
            }
            *texture = record.texture;
        }
    }

    TestSupport::TempDir m_dir;
};

TEST_F(AssetFailureTest, EachDamagedFontFileLogsOnceReadsOnceAndDrawsItsDefault)
{
    std::string const descriptor =
        Replaced(PackFile("Shared/Fonts/Arial@24.fnt"), "file=\"Arial@24_0.png\"", "file=\"Page_0.png\"");
    std::string const page = PackFile("Shared/Fonts/Arial@24_0.png");
    ASSERT_FALSE(descriptor.empty());
    ASSERT_FALSE(page.empty());
    std::size_t const sLine = static_cast<std::size_t>(
        std::count(descriptor.begin(), descriptor.begin() + static_cast<long>(descriptor.find("char id=83 ")),
                   '\n') +
        1);
    std::string const garbledCause =
        "line " + std::to_string(sLine) + " (char) cannot be read: non-numeric id";
    struct Case
    {
        char const* name;
        std::string fnt;
        std::string png;    // empty: no page file at all
        char const* cause;  // in the one FONT or TEXTURE line
        char const* second; // a second line of the same cause, or null
        bool placeholder;   // the letters show the placeholder pattern
        int lostGlyphs;     // glyphs of "Size n" that no longer draw
    };
    Case const cases[] = {
        {"intact", descriptor, page, nullptr, nullptr, false, 0},
        {"missing page", descriptor, "", "cannot read", "its letters show the placeholder", true, 0},
        {"zero-byte page", descriptor, std::string(), "is empty", "its letters show the placeholder", true,
         0},
        {"truncated page", descriptor, page.substr(0, page.size() / 3), "could not be decoded",
         "its letters show the placeholder", true, 0},
        {"random bytes page", descriptor, std::string(300, '\x5a'), "not a readable image",
         "its letters show the placeholder", true, 0},
        {"page of the wrong type", descriptor, descriptor, "not a readable image",
         "its letters show the placeholder", true, 0},
        {"page of 1 x 1", descriptor, TestSupport::SolidPng(1, 1, {255, 255, 255, 255}),
         "is 1x1, smaller than", nullptr, false, 0},
        {"one garbled char line", Replaced(descriptor, "char id=83 ", "char id=83x "), page,
         garbledCause.c_str(), nullptr, false, 1},
    };
    int caseNumber = 0;
    int intactGlyphs = 0;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A font of its own per case: the text renderer keeps its glyph labels per descriptor name.
        std::string const folder = "Fonts" + std::to_string(caseNumber++) + "/";
        m_dir.Write(folder + "Font.fnt", c.fnt);
        bool const zeroBytes = std::string(c.name) == "zero-byte page";
        if (!c.png.empty() || zeroBytes)
        {
            m_dir.Write(folder + "Page_0.png", c.png);
        }
        DebugDraw_c::FontDescription const font{24.0f, folder + "Font.fnt", folder + "Page_0.png"};
        TestSupport::LogCapture log;
        EXPECT_EQ(DrawFor600Frames(font), 0u) << "the disk is read in the first frame only";
        int const expectedLines = c.cause == nullptr ? 0 : (c.second != nullptr ? 2 : 1);
        if (c.cause != nullptr)
        {
            EXPECT_EQ(log.Count(c.cause), 1);
        }
        if (c.second != nullptr)
        {
            EXPECT_EQ(log.Count(c.second), 1);
        }
        EXPECT_EQ(static_cast<int>(log.Lines().size()), expectedLines);
        int textured = 0;
        int placeholders = 0;
        Stage::Texture const* texture = nullptr;
        CountQuads(m_dir.Path() + "/" + folder, textured, placeholders, &texture);
        EXPECT_GT(textured, 0) << "the text still draws";
        if (caseNumber == 1)
        {
            intactGlyphs = textured;
        }
        EXPECT_EQ(textured, intactGlyphs - c.lostGlyphs);
        if (c.placeholder)
        {
            EXPECT_EQ(placeholders, textured);
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(texture->PixelsWide(), 256); // the descriptor's page size: every glyph lies on it
            EXPECT_EQ(texture->PixelsHigh(), 128);
        }
        else
        {
            EXPECT_EQ(placeholders, 0);
        }
        Restart(); // a fresh scene: the released one takes its glyph batches along
    }
}
} // namespace

namespace
{
// A sheet found nowhere, asked for by a sprite made in every frame: one log line, one disk look-up.
TEST_F(AssetFailureTest, AMissingSheetIsLookedUpAndLoggedOnceOver600Frames)
{
    using Engine::AdvancedSprite::AdvancedSprite_c;
    TestSupport::LogCapture log;
    std::uint64_t afterFirst = 0;
    for (int frame = 0; frame < 600; ++frame)
    {
        auto* sprite = new AdvancedSprite_c("NoSuchSheet");
        sprite->ScheduleForDeletion(); // a sprite outside any layer goes at once
        Render();
        EndFrame();
        if (frame == 0)
        {
            afterFirst = Stage::FileUtils::Instance().DiskAccessCount();
        }
    }
    EXPECT_EQ(Stage::FileUtils::Instance().DiskAccessCount(), afterFirst);
    EXPECT_EQ(log.Count("Unable to find texture: 'NoSuchSheet'"), 1);
    EXPECT_EQ(log.Count("NoSuchSheet"), 2); // the missed file and the sheet, once each
    // The scene release forgets the miss: the next scene looks again (the file may be there now).
    AdvancedSprite_c::ReleaseAll(nullptr);
    auto* again = new AdvancedSprite_c("NoSuchSheet");
    again->ScheduleForDeletion();
    EXPECT_EQ(log.Count("Unable to find texture: 'NoSuchSheet'"), 2);
    EXPECT_GT(Stage::FileUtils::Instance().DiskAccessCount(), afterFirst);
}
} // namespace
