// gravlin-check-png: exits 0 when the PNG at the given path can be read and is not one flat colour,
// 1 otherwise (with a line saying why). The desktop host's window test checks its screenshot with it.
#include <cstdio>
#include <cstring>

#include <stb_image.h>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: gravlin-check-png FILE\n");
        return 2;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* pixels = stbi_load(argv[1], &width, &height, &channels, 4);
    if (pixels == nullptr)
    {
        std::fprintf(stderr, "check-png: cannot read %s: %s\n", argv[1], stbi_failure_reason());
        return 1;
    }
    long long differing = 0;
    long long const count = static_cast<long long>(width) * height;
    for (long long i = 1; i < count; ++i)
    {
        differing += std::memcmp(pixels + i * 4, pixels, 4) != 0 ? 1 : 0;
    }
    stbi_image_free(pixels);
    std::printf("check-png: %s %dx%d, %lld pixels differ from the first\n", argv[1], width, height,
                differing);
    if (differing == 0)
    {
        std::fprintf(stderr, "check-png: %s is one flat colour\n", argv[1]);
        return 1;
    }
    return 0;
}
