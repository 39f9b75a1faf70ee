#pragma once
// The bank's sounds by recipe: a rules file beside the sound-bank table maps bank names (globs) to a
// recipe and its numbers, and a small seeded synthesiser of our own renders each name from its
// recipe. The rules are read like the manifest, one "RECIPE match=\"GLOB|GLOB...\" [key=value ...]"
// entry a line; the first rule in file order whose glob matches a name makes it. Every render is
// seeded by the name, so a pack is the same on every build and two names of one rule differ.
#include <string>
#include <string_view>
#include <vector>

namespace AssetGen
{
struct RECIPE
{
    enum Enum
    {
        TONE,    // today's sine at the entry's pitch
        WIND,    // band-passed noise with slow gusts; whistle=1 adds a tone at the pitch
        NOISE,   // steady band-passed noise (rain, fizz)
        THUNDER, // a crack, then a low rumble with a long decay
        BOOM,    // a noise burst whose low-pass falls over its length; the longer, the bigger
        GUNS,    // shots at rate= per second: a bright crack over a short thump each
        ENGINE,  // a buzz at the pitch, beating at rate= per second
        CLICK,   // a short bright click
        CHIME,   // bright bell partials, one strike or (looped) strikes at rate= per second
        WHOOSH,  // a swell of cloth-like noise
        STRAIN,  // a low creaking loop
        BABBLE,  // syllables through a speaker's formants (formant= scales them, hz= is the voice)
        BARK,    // a voiced burst gliding down from the pitch (barks, yelps, whines, howls)
        TUNE,    // a sequenced piece: melody, bass and drums at bpm=
    };
};

struct SoundRule_s
{
    int line = 0;
    RECIPE::Enum recipe = RECIPE::TONE;
    std::vector<std::string> patterns; // globs over the bank name; '*' any run, '?' one character
    double seconds = -1.0;             // length; negative: the entry's (speech: from the name)
    double hz = -1.0;                  // pitch, centre or root; negative: the entry's, else the recipe's
    double rate = -1.0;                // shots, beats, strikes or syllables per second; negative: default
    double formant = 1.0;              // babble and bark: the formants' scale (a smaller head is higher)
    double bpm = 120.0;                // tune
    bool loop = false;                 // render as a seamless loop even when the entry plays once
    bool whistle = false;              // wind: with a tone at the pitch
};

// Reads a rules file; false with "line N: ..." at the first bad line (an unknown recipe, a number out
// of range, a field no recipe takes, a missing or empty match).
bool ParseSoundRules(std::string_view text, std::vector<SoundRule_s>& rules, std::string& error);
// The first rule one of whose globs matches name, or null.
SoundRule_s const* FindSoundRule(std::vector<SoundRule_s> const& rules, std::string_view name);
// Whether the recipe's kind is loud (its level is kept at the peak limit, not the tone's loudness).
bool IsLoudRecipe(RECIPE::Enum recipe);

// What one file of the bank is made from.
struct SoundJob_s
{
    std::string name;     // bank name (the seed)
    double seconds = 0.3; // the entry's length
    bool secondsGiven = false;
    double frequency = 300; // the entry's tone pitch for this name
    bool frequencyGiven = false;
    bool loop = false;        // the entry plays it looped
    double toneLeveldB = -12; // the peak of the tone it replaces
    int rate = 22050;
};

// The samples of a job by its rule (null: the tone), levelled: the peak at or below -1 dBFS, the RMS
// at most the replaced tone's unless the kind is loud; a loop joins seamlessly and starts and ends on
// a zero crossing; a one-shot fades to silence.
std::vector<float> RenderSound(SoundRule_s const* rule, SoundJob_s const& job);
// The length a speech line of this name takes, from the words of its last path part.
double SpokenSeconds(std::string_view name);
} // namespace AssetGen
