#pragma once
// A text label drawn from a bitmap font: one letter sprite per character of the text, laid out from the
// font descriptor's offsets, advances and kerning, on one line per '\n'. The letters share one colour and
// opacity and are drawn by the label, one DrawQuads per run of letters on the same page. Main (GL) thread.
//
// Label space is the label's node space: one point per font pixel, origin at the bottom-left corner of the
// content, y up. Line i (from 0) occupies the band from H - (i + 1) x lineHeight to H - i x lineHeight,
// H being the content height.
//
// Label width: the pen position at the end of the widest line, i.e. per line the sum of the xadvance of
// its characters plus the kerning between each consecutive pair. The content size is (label width,
// number of lines x lineHeight); an empty text has height one line and width 0.
//
// Letter position: a letter sprite's position is the centre of its glyph rectangle in label space, i.e.
// x = pen + xoffset + width / 2 and y = H - (lineTop + yoffset + height / 2), where lineTop is
// line x lineHeight. Every letter's anchor point is (0.5, 0.5) and its content size the glyph's size.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/stage/BitmapFontDescriptor.h"
#include "platform/stage/Node.h"
#include "platform/stage/RenderBackend.h"
#include "platform/stage/Types.h"

namespace Stage
{
class Sprite;
class Texture;

class BitmapLabel : public Node
{
public:
    // An autoreleased label of text in the font of the ".fnt" asset fontName. A font that does not load
    // leaves the label empty (no letters, zero size) after one log line; the label is still made.
    static BitmapLabel* create(std::string const& text, std::string const& fontName);

    BitmapLabel(std::string text, std::string fontName);
    bool init() override;

    // Replaces the text and lays the letters out again; existing letter sprites are reused in order,
    // so a letter pointer stays valid while the letter count does not shrink below its index.
    void SetString(std::string const& text);
    std::string const& GetString() const { return m_text; }
    std::string const& GetFontName() const { return m_fontName; }
    // The descriptor in use; null when the font did not load.
    BitmapFontDescriptor const* GetFont() const { return m_font.get(); }

    // Letters, one per byte of the text that the font has a glyph for, in text order. '\n' and
    // characters missing from the font get no letter and take no space. Each letter shows its glyph's
    // rectangle of the page texture (not rotated), with the position described above. The label owns
    // the letters; they are not its children (getParent() is null), and their node transform is taken
    // relative to the label. Borrowed; null for an index past the end.
    std::size_t GetLetterCount() const { return m_letters.size(); }
    Sprite* GetLetter(std::size_t index) const;
    // The character code a letter was made from (0 past the end).
    std::uint32_t GetLetterCharacter(std::size_t index) const;
    // Number of lines laid out (at least 1).
    int GetLineCount() const { return m_lineCount; }

    // Colour and opacity of every letter, also of letters made later.
    void setColor(Color3B colour);
    Color3B GetColour() const { return m_colour; }
    void setOpacity(std::uint8_t opacity);
    std::uint8_t GetOpacity() const { return m_opacity; }
    void SetBlend(BlendFunc blend) { m_blend = blend; }
    BlendFunc GetBlend() const { return m_blend; }
    void setVertexZ(float z) override;

    void draw() override;

protected:
    ~BitmapLabel() override;

private:
    void Rebuild();
    void ReleaseLettersFrom(std::size_t count);
    // The page's texture through the texture cache (retained by the label); the placeholder when it does
    // not load. Borrowed.
    Texture* PageTexture(int page);

    std::string m_text;
    std::string m_fontName;
    std::shared_ptr<BitmapFontDescriptor const> m_font; // shared with the font cache
    std::vector<Sprite*> m_letters;                     // one reference owned per letter
    std::vector<std::uint32_t> m_letterCharacters;
    std::vector<Texture*> m_pageTextures; // one reference owned per loaded page (null: not loaded yet)
    std::vector<Quad> m_quads;            // scratch for draw()
    int m_lineCount = 1;
    Color3B m_colour;
    std::uint8_t m_opacity = 255;
    BlendFunc m_blend;
};
} // namespace Stage
