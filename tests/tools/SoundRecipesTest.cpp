// The bank's sound recipes: the rules file and its faults by line, the first matching rule, the levels
// and joins every recipe keeps, one rule over many names, and a pack built with rules (a bad rule stops
// it at both lines, an unmatched name is listed once).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tools/assetgen/Pack.h"
#include "tools/assetgen/SoundRecipes.h"

namespace
{
double PeakOf(std::vector<float> const& s)
{
    double peak = 0.0;
    for (float v : s)
    {
        peak = std::max(peak, std::fabs(static_cast<double>(v)));
    }
    return peak;
}

// The squares are summed in double to keep precision over many samples. Dividing by at least 1
// makes an empty sound give 0 instead of NaN.
double RmsOf(std::vector<float> const& s)
{
    double energy = 0.0;
    for (float v : s)
    {
        energy += static_cast<double>(v) * v;
    }
    return std::sqrt(energy / static_cast<double>(std::max<std::size_t>(1, s.size())));
}

// Compares neighbours only, so the jump from the last sample back to the first is left out; the
// loop check measures that one against this result. Fewer than two samples give 0.
double LargestStep(std::vector<float> const& s)
{
    double step = 0.0;
    for (std::size_t i = 1; i < s.size(); ++i)
    {
        step = std::max(step, std::fabs(static_cast<double>(s[i]) - s[i - 1]));
    }
    return step;
}

// Parses a one-rule text and returns the rule by value, since the list is local. A parse error is
// recorded as a failure and a default rule is returned, because a fatal gtest assertion cannot be
// used in a function that returns a value.
AssetGen::SoundRule_s Rule(std::string const& text)
{
    std::vector<AssetGen::SoundRule_s> rules;
    std::string error;
    EXPECT_TRUE(AssetGen::ParseSoundRules(text, rules, error)) << text << ": " << error;
    return rules.empty() ? AssetGen::SoundRule_s{} : rules[0];
}

// Reads in binary so sizes and bytes compare exactly. A file that cannot be opened gives an empty
// string, which the size check in the pack test would catch.
std::string ReadFile(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
} // namespace

TEST(AssetGenSoundRules, FaultsNameTheirLine)
{
    struct Case_s
    {
        char const* text;
        char const* error;
    };
    Case_s const cases[] = {
        {"wind match=\"*/a\"\nrattle match=\"*/b\"", "line 2: unknown recipe \"rattle\""},
        {"boom match=\"*\" seconds=0", "line 1: "},
        {"boom match=\"*\" seconds=abc", "line 1: "},
        {"guns match=\"*\" rate=500", "line 1: "},
        {"babble match=\"*\" formant=9", "line 1: "},
        {"tune match=\"*\" loop=2", "line 1: "},
        {"click match=\"*\" colour=#FF0000", "line 1: "},
        {"click hz=3000", "line 1: "},
        {"click match=\"*/a||*/b\"", "line 1: an empty glob in 'match'"},
        {"# fine\nchime match=\"*\"\n\nclick match=\"*\" hz=-5", "line 4: "},
    };
    for (Case_s const& c : cases)
    {
        std::vector<AssetGen::SoundRule_s> rules;
        std::string error;
        EXPECT_FALSE(AssetGen::ParseSoundRules(c.text, rules, error)) << c.text;
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
    }
}

TEST(AssetGenSoundRules, FirstMatchingRuleMakesTheName)
{
    std::vector<AssetGen::SoundRule_s> rules;
    std::string error;
    ASSERT_TRUE(AssetGen::ParseSoundRules("bark match=\"*/Dawg/bark short*\" hz=480\n"
                                          "bark match=\"*/Dawg/bark *|*/Dawg/yelp ?\" hz=420\n"
                                          "tune match=\"*/Music/*\" seconds=8 bpm=100 loop=1\n",
                                          rules, error))
        << error;
    ASSERT_EQ(rules.size(), 3u);
    // The name fits the first two rules, as "bark *" covers "bark short 3" too, and the earlier
    // one wins. A narrow rule therefore has to stand above the wider one. The results are compared
    // as addresses within the rules vector.
    EXPECT_EQ(AssetGen::FindSoundRule(rules, "Gravlin/Audio/Sfx/Dawg/bark short 3"), &rules[0]);
    EXPECT_EQ(AssetGen::FindSoundRule(rules, "Gravlin/Audio/Sfx/Dawg/bark 3"), &rules[1]);
    EXPECT_EQ(AssetGen::FindSoundRule(rules, "Gravlin/Audio/Sfx/Dawg/yelp 7"), &rules[1]);
    // The question mark stands for exactly one character, so "yelp 7" matches and "yelp 17" finds
    // no rule.
    EXPECT_EQ(AssetGen::FindSoundRule(rules, "Gravlin/Audio/Sfx/Dawg/yelp 17"), nullptr);
    EXPECT_EQ(AssetGen::FindSoundRule(rules, "Gravlin/Audio/Music/shop"), &rules[2]);
    EXPECT_EQ(rules[2].recipe, AssetGen::RECIPE::TUNE);
    EXPECT_DOUBLE_EQ(rules[2].bpm, 100.0);
    EXPECT_TRUE(rules[2].loop);
}

// Every recipe, once and looped: the peak at or below -1 dBFS; no louder than the replaced tone
// (peak -12 dBFS) unless loud; a loop rises through zero at its start, its join is no bigger a step
// than the file takes anywhere else; a one-shot ends in silence; the same name renders the same.
TEST(AssetGenSoundRules, EveryRecipeKeepsTheLevelsAndJoins)
{
    // Each word is used as the recipe of a rule line, so a new recipe is covered only once its
    // name is added here.
    char const* const recipes[] = {"wind",  "noise",  "thunder", "boom",   "guns", "engine", "click",
                                   "chime", "whoosh", "strain",  "babble", "bark", "tune",   "tone"};
    // -1 dBFS as a factor is about 0.891 of full scale.
    double const limit = std::pow(10.0, -1.0 / 20.0);
    // A sine's RMS is its peak divided by the square root of 2: about 0.251 / 1.414 = 0.178.
    double const toneRms = std::pow(10.0, -12.0 / 20.0) / std::sqrt(2.0);
    for (char const* name : recipes)
    {
        for (bool loop : {false, true})
        {
            AssetGen::SoundRule_s const rule = Rule(std::string(name) + " match=\"*\"");
            AssetGen::SoundJob_s job;
            job.name = std::string("Gravlin/Audio/Test/") + name + " 1";
            job.seconds = 1.5;
            // The rule text gives no length, so the job's 1.5 s decides it: 1.5 * 22050 = 33075
            // samples.
            job.secondsGiven = true;
            job.loop = loop;
            std::vector<float> const s = AssetGen::RenderSound(&rule, job);
            std::string const what = std::string(name) + (loop ? " looped" : " once");
            ASSERT_EQ(s.size(), 33075u) << what;
            EXPECT_LE(PeakOf(s), limit) << what;
            // Without a lower bound, a silent result would pass the upper limits.
            EXPECT_GT(PeakOf(s), 0.01) << what << " is heard";
            if (!AssetGen::IsLoudRecipe(rule.recipe))
            {
                // Allows up to 3 dB above the tone's RMS, a factor of about 1.41, so roughly 0.25.
                EXPECT_LE(20.0 * std::log10(RmsOf(s) / toneRms), 3.0) << what;
            }
            if (loop)
            {
                // Ending below zero and starting at or above it means playback crosses zero
                // upwards at the join.
                EXPECT_GE(s.front(), 0.0f) << what;
                EXPECT_LT(s.back(), 0.0f) << what;
                std::vector<float> inner(s.begin(), s.end());
                // The join has to be no larger than a step the sound already makes elsewhere; the
                // small margin allows for rounding.
                EXPECT_LE(std::fabs(static_cast<double>(s.front()) - s.back()), LargestStep(inner) + 1e-6)
                    << what;
            }
            else if (rule.recipe != AssetGen::RECIPE::TONE)
            {
                EXPECT_LE(std::fabs(s.back()), 1e-3f) << what << " fades out";
            }
            // The comparison is exact for each sample, so noise in a recipe has to follow from the
            // rule and job, not from state carried over between calls.
            EXPECT_EQ(AssetGen::RenderSound(&rule, job), s) << what << " repeats";
        }
    }
}

// Forty names under one rule: forty different sounds of the rule's kind, not one copied.
TEST(AssetGenSoundRules, FortyNamesOfOneRuleDiffer)
{
    AssetGen::SoundRule_s const rule = Rule("boom match=\"*/blast *\" seconds=0.5");
    std::set<std::vector<float>> seen;
    for (int i = 1; i <= 40; ++i)
    {
        AssetGen::SoundJob_s job;
        job.name = "Gravlin/Audio/Sfx/blast " + std::to_string(i);
        std::vector<float> const s = AssetGen::RenderSound(&rule, job);
        // The length comes from the rule here, as the job sets none: 0.5 * 22050 = 11025.
        EXPECT_EQ(s.size(), 11025u);
        seen.insert(s);
    }
    // The set drops equal vectors, so 40 remain only if no two sounds are identical. Only the name
    // changes between jobs, so the variation has to come from it.
    EXPECT_EQ(seen.size(), 40u);
}

TEST(AssetGenSoundRules, SpeechLastsAsLongAsItsWords)
{
    EXPECT_LT(AssetGen::SpokenSeconds("Gravlin/Audio/Speech/Bexo/Jump/jump 1"),
              AssetGen::SpokenSeconds("Gravlin/Audio/Speech/Bexo/Terminal velocity/terminal velocity 1"));
    AssetGen::SoundRule_s const rule = Rule("babble match=\"*\" hz=230");
    AssetGen::SoundJob_s job;
    job.name = "Gravlin/Audio/Speech/Bexo/Terminal velocity/terminal velocity 1";
    // Neither rule nor job gives a length, so the estimate from the name decides it, rounded to
    // the nearest sample.
    EXPECT_EQ(AssetGen::RenderSound(&rule, job).size(),
              static_cast<std::size_t>(std::lround(AssetGen::SpokenSeconds(job.name) * 22050)));
}

// The shortest lengths a rule may give still sound.
TEST(AssetGenSoundRules, ShortestSoundsAreHeard)
{
    // At 40 bpm a beat lasts 60 / 40 = 1.5 s, five times the 0.3 s of the tune, so it has to sound
    // within its first beat.
    for (char const* text : {"babble match=\"*\" seconds=0.05", "guns match=\"*\" seconds=0.05 rate=2",
                             "tune match=\"*\" seconds=0.3 bpm=40", "click match=\"*\" hz=10000"})
    {
        AssetGen::SoundRule_s const rule = Rule(text);
        AssetGen::SoundJob_s job;
        job.name = "Gravlin/Audio/Sfx/short";
        std::vector<float> const s = AssetGen::RenderSound(&rule, job);
        EXPECT_GT(PeakOf(s), 0.1) << text;
        EXPECT_LE(PeakOf(s), std::pow(10.0, -1.0 / 20.0)) << text;
    }
}

TEST(AssetGenSoundRules, NoRuleKeepsTheTone)
{
    AssetGen::SoundJob_s job;
    job.name = "Gravlin/Audio/Sfx/x";
    job.frequency = 500.0;
    std::vector<float> const s = AssetGen::RenderSound(nullptr, job);
    // The job sets no length; 6615 samples are 0.3 s at 22050.
    ASSERT_EQ(s.size(), 6615u);
    EXPECT_NEAR(PeakOf(s), std::pow(10.0, -12.0 / 20.0), 1e-3);
    // Sample 11 lies 500 * 11 / 22050 = 0.249 of a cycle in, almost on the crest, so the value
    // pins level, frequency and a start at phase zero.
    EXPECT_NEAR(s[11], std::pow(10.0, -12.0 / 20.0) * std::sin(2.0 * M_PI * 500.0 * 11 / 22050.0), 1e-5);
}

TEST(AssetGenSoundRules, PackWithRules)
{
    TestSupport::TempDir dir;
    // The three entries give 1 + 1 + 2 = 4 names, which is the count of files expected from the
    // build. No rule below covers the Odd folder.
    dir.Write("soundbank.txt",
              "11 0 0 1 0 A_ONE A 1 0 names=\"Gravlin/Audio/Sfx/Bullet/bullet metal 1\"\n"
              "11 0 0 1 1 B_LOOP A 1 0 names=\"Gravlin/Audio/Ambience/Wind/gusts\" seconds=2\n"
              "11 0 0 1 0 C_LOST A 2 0 names=\"Gravlin/Audio/Sfx/Odd/odd {1..2}\"\n");
    std::string const manifest =
        dir.Write("manifest.txt", "# the bank\nsoundbank table=soundbank.txt rules=soundrules.txt\n");
    dir.Write("soundrules.txt", "click match=\"*/Bullet/*\" hz=4200\nwind match=\"*/Wind/*\"\n");
    AssetGen::BuildReport_s report;
    std::string error;
    ASSERT_TRUE(AssetGen::BuildPack(manifest, dir.Path() + "/pack", false, report, error)) << error;
    EXPECT_EQ(report.filesWritten, 4);
    ASSERT_EQ(report.notes.size(), 1u);
    EXPECT_EQ(report.notes[0], "line 2: 2 sound names match no rule and keep their tone: "
                               "Gravlin/Audio/Sfx/Odd/odd 1; Gravlin/Audio/Sfx/Odd/odd 2");
    std::string const wind = ReadFile(dir.Path() + "/pack/Gravlin/Audio/Ambience/Wind/gusts.wav");
    // A 44-byte header and two bytes for each of 2 * 22050 = 44100 samples.
    EXPECT_EQ(wind.size(), 44u + 2u * 44100u);
    std::string const again = dir.Path() + "/again";
    // Builds into a second folder, so the comparison is between two separate renderings.
    ASSERT_TRUE(AssetGen::BuildPack(manifest, again, false, report, error)) << error;
    EXPECT_EQ(ReadFile(again + "/Gravlin/Audio/Ambience/Wind/gusts.wav"), wind) << "the same on every build";

    dir.Write("soundrules.txt", "click match=\"*/Bullet/*\" hz=4200\nrattle match=\"*/Wind/*\"\n");
    EXPECT_FALSE(AssetGen::BuildPack(manifest, dir.Path() + "/bad", false, report, error));
    EXPECT_NE(error.find("line 2: "), std::string::npos) << error;
    EXPECT_NE(error.find("soundrules.txt: line 2: unknown recipe \"rattle\""), std::string::npos) << error;

    std::remove((dir.Path() + "/soundrules.txt").c_str());
    // A rules file that is named but missing stops the build; it does not fall back to plain
    // tones.
    EXPECT_FALSE(AssetGen::BuildPack(manifest, dir.Path() + "/none", false, report, error));
    EXPECT_NE(error.find("cannot read the sound rules"), std::string::npos) << error;
}
