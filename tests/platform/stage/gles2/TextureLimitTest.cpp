// The largest texture: the backend's initialisation reports the context's GL_MAX_TEXTURE_SIZE to the
// image decoder, which then refuses larger images before decoding them.
#include <GLES2/gl2.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/stage/Texture.h"
#include "tests/platform/stage/gles2/GlFixture.h"

namespace
{
using GlTest::GlFixture;

TEST_F(GlFixture, TheBackendReportsTheContextsLargestTexture)
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    ASSERT_GT(largest, 0);
    EXPECT_EQ(Stage::Texture::MaxSide(), std::min<int>(largest, Stage::Texture::MaxTextureSide));
    Stage::Texture::SetMaxSide(0);
    EXPECT_EQ(Stage::Texture::MaxSide(), Stage::Texture::DefaultMaxSide);
}
} // namespace
