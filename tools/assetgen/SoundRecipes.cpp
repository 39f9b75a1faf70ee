/*
 * Turns a sound rule and a job into the float samples of one file. ParseSoundRules reads the rule
 * table, FindSoundRule picks the rule for a name, and RenderSound settles length, pitch and loop
 * into a Render_s, which the recipe functions read but do not change. Apart from the plain tone,
 * which returns early, a recipe draws its chance values from one Random_c seeded with the job's
 * name. Its raw samples are then turned to a loop start or faded at the ends, and scaled last, so
 * recipes need not care about absolute level.
 */
#include "tools/assetgen/SoundRecipes.h"

#include "tools/assetgen/Drawings.h"
#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/Wave.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

namespace AssetGen
{
namespace
{
constexpr double kTwoPi = 2.0 * M_PI;
// The peak every file stays under: -1 dBFS with room for the 16-bit rounding.
double const kPeakLimit = std::pow(10.0, -1.05 / 20.0);

// One row of the table that maps the word opening a rule line to its recipe.
struct RecipeName_s
{
    char const* name;
    RECIPE::Enum recipe;
};

// The comparison with these words is exact. A new recipe also needs a case in RenderSound's
// switch, without which its file would be all zeros, and a pitch in DefaultHz unless 300 Hz suits
// it.
constexpr RecipeName_s kRecipes[] = {
    {"tone", RECIPE::TONE},       {"wind", RECIPE::WIND},     {"noise", RECIPE::NOISE},
    {"thunder", RECIPE::THUNDER}, {"boom", RECIPE::BOOM},     {"guns", RECIPE::GUNS},
    {"engine", RECIPE::ENGINE},   {"click", RECIPE::CLICK},   {"chime", RECIPE::CHIME},
    {"whoosh", RECIPE::WHOOSH},   {"strain", RECIPE::STRAIN}, {"babble", RECIPE::BABBLE},
    {"bark", RECIPE::BARK},       {"tune", RECIPE::TUNE},
};

// splitmix64 over a seed taken from the name (FNV-1a), so every name has a stream of its own.
class Random_c
{
public:
    // The same name gives the same sequence on each run, so a file can be rendered again
    // unchanged. Recipes share the stream in call order: one more draw early in a recipe alters
    // every random value after it.
    explicit Random_c(std::string_view name)
    {
        std::uint64_t h = 1469598103934665603ull;
        for (char c : name)
        {
            // The cast keeps the hash of non-ASCII names the same whether the platform's char is
            // signed or not.
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        }
        m_state = h;
    }
    std::uint64_t Next()
    {
        // The state advances by an odd constant, so it passes through all 64-bit values before it
        // repeats; the lines below only mix a copy of it.
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // [0, 1)
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    // [-1, 1)
    double Signed() { return 2.0 * Unit() - 1.0; }
    double Between(double low, double high) { return low + (high - low) * Unit(); }
    // A whole number from 0 to n - 1: with n = 6 a draw of 0.99 gives 5.94, cut to 5. It costs one
    // draw.
    int Below(int n) { return static_cast<int>(Unit() * n); }

private:
    std::uint64_t m_state = 0;
};

// A state-variable filter (trapezoidal): low-pass and band-pass outputs; the band-pass is scaled to a
// gain of one at its centre.
class Svf_c
{
public:
    // Changes the coefficients only and keeps the filter's memory, so a recipe can move the centre
    // while samples are running without restarting the filter.
    void Set(double centre, double q, int rate)
    {
        // The tangent below grows without bound at half the sample rate, so the centre stops at
        // 0.45 of it: 9922.5 Hz at a rate of 22050.
        double const f = std::clamp(centre, 10.0, 0.45 * rate);
        m_g = std::tan(M_PI * f / rate);
        m_k = 1.0 / std::max(q, 0.1);
    }
    // Band and Low each advance the filter by one sample, so call just one of them per input
    // sample.
    double Band(double x)
    {
        Step(x);
        // The raw band output peaks at 1 / m_k, that is at q, so this factor brings the centre
        // back to a gain of one whatever the sharpness.
        return m_k * m_band;
    }
    double Low(double x)
    {
        Step(x);
        return m_low;
    }

private:
    // Solves both integrators of the filter together for this sample, so no delay sits in the
    // feedback path and the centre stays in tune at high frequencies.
    void Step(double x)
    {
        double const a1 = 1.0 / (1.0 + m_g * (m_g + m_k));
        double const a2 = m_g * a1;
        double const a3 = m_g * a2;
        double const v3 = x - m_ic2;
        double const v1 = a1 * m_ic1 + a2 * v3;
        double const v2 = m_ic2 + a2 * m_ic1 + a3 * v3;
        // m_ic1 and m_ic2 carry the integrators over to the next sample; the trapezoidal rule
        // makes the new state twice the output less the old state.
        m_ic1 = 2.0 * v1 - m_ic1;
        m_ic2 = 2.0 * v2 - m_ic2;
        m_band = v1;
        m_low = v2;
    }

    double m_g = 0.1;
    double m_k = 1.0;
    double m_ic1 = 0.0;
    double m_ic2 = 0.0;
    double m_band = 0.0;
    double m_low = 0.0;
};

// One-pole low-pass.
class Smooth_c
{
public:
    void Set(double cutoff, int rate) { m_a = 1.0 - std::exp(-kTwoPi * std::max(cutoff, 1.0) / rate); }
    double Run(double x) { return m_y += m_a * (x - m_y); }

private:
    // At one, Run passes its input through unchanged, which is what happens until Set is called.
    double m_a = 1.0;
    double m_y = 0.0;
};

// Leaky integrated white noise: most of its energy low.
class Brown_c
{
public:
    double Run(Random_c& random)
    {
        // The leak bounds the sum: with inputs within one, the value stays within 0.06 / (1 -
        // 0.996) = 15. The leak is per sample, so the tone colour shifts with the sample rate.
        m_y = 0.996 * m_y + 0.06 * random.Signed();
        return m_y;
    }

private:
    double m_y = 0.0;
};

// The samples a recipe writes into: a loop's events wrap around its end, a one-shot's stop there.
class Track_c
{
public:
    Track_c(std::size_t count, bool circular) : m_samples(count, 0.0), m_circular(circular) {}
    void Add(std::size_t i, double v)
    {
        if (i < m_samples.size())
        {
            m_samples[i] += v;
        }
        else if (m_circular && !m_samples.empty())
        {
            // The remainder takes events of any length: in a loop of 100 samples, index 250 lands
            // on 50. The test for an empty track avoids a division by zero.
            m_samples[i % m_samples.size()] += v;
        }
    }
    std::size_t Size() const { return m_samples.size(); }
    std::vector<double>& Samples() { return m_samples; }

private:
    std::vector<double> m_samples;
    bool m_circular;
};

// The parameters a render uses, the rule's own or the defaults put in.
struct Render_s
{
    RECIPE::Enum recipe = RECIPE::TONE;
    int rate = 22050;
    double seconds = 0.3;
    double hz = 300.0;
    // Zero or less means not given, and each recipe that uses it then takes a figure of its own.
    // What it counts differs: shots, strikes, beats, ticks or syllables per second.
    double speed = -1.0; // the rule's rate=
    // Scales the formant frequencies of Babble and Bark; above one sounds like a smaller throat.
    double formant = 1.0;
    double bpm = 120.0;
    bool loop = false;
    bool whistle = false;
    // Samples in the finished file. RenderSound sets seconds to count / rate, and the loop
    // arithmetic relies on the two agreeing.
    std::size_t count = 0;
};

// A whole number of cycles over the loop's length, so a periodic part joins itself.
double LoopFrequency(double hz, double seconds, bool loop)
{
    // A one-shot has no seam, so its pitch is left exactly as asked.
    if (!loop || seconds <= 0.0)
    {
        return hz;
    }
    // 0.7 Hz over 2 s is 1.4 cycles, rounded to 1, which gives 0.5 Hz. The floor of one cycle
    // keeps a slow movement from rounding down to 0 Hz and standing still.
    return std::max(1.0, std::round(hz * seconds)) / seconds;
}

// Streams rendered past a loop's end are folded back over its start, so the join is seamless.
std::vector<double> FoldLoop(std::vector<double> const& x, std::size_t count)
{
    // Needs x to hold at least count samples; what lies beyond them is the overlap that gets
    // folded.
    std::vector<double> y(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(count));
    std::size_t const overlap = x.size() - count;
    for (std::size_t i = 0; i < overlap; ++i)
    {
        // At i = 0 the result is x[count], the sample that naturally follows the last one kept, so
        // the wrap is continuous. The weight then moves over to the file's own start. Parts with
        // whole cycles over count samples are equal in both places and pass through unchanged.
        double const w = static_cast<double>(i) / static_cast<double>(overlap);
        y[i] = x[i] * w + x[count + i] * (1.0 - w);
    }
    return y;
}

std::size_t Overlap(Render_s const& r)
{
    // The extra samples a loop renders for FoldLoop: 80 ms, or a quarter of a short file. At 22050
    // that is 1764 samples, but 551 for a loop of 2205. One-shots get none, so their render is
    // exactly count samples long.
    return r.loop ? std::min<std::size_t>(r.count / 4, static_cast<std::size_t>(0.08 * r.rate)) : 0u;
}

// A straight rise multiplied by an exponential fall, both starting at t = 0; decay is the time in
// which the fall reaches 1/e, about 0.37. It must be positive, while an attack of zero skips the
// rise.
double Envelope(double t, double attack, double decay)
{
    double const rise = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
    return rise * std::exp(-t / decay);
}

// Serves two recipes: with steady false it makes gusting wind whose band moves with the gusts,
// with steady true an even noise at a fixed centre.
std::vector<double> Wind(Render_s const& r, Random_c& random, bool steady)
{
    std::size_t const total = r.count + Overlap(r);
    std::vector<double> x(total, 0.0);
    double const seconds = r.seconds;
    // Gusts: slow swells with a whole number of cycles over the file, so the loop joins in phase.
    double const g1 = std::max(1.0, std::round(seconds / 2.5)) / seconds;
    // For n slow swells this one makes 2n + 1, and the two numbers share no factor, so the joint
    // pattern does not repeat within the file. Over 10 s that is 4 and 9 cycles, or 0.4 and 0.9
    // Hz.
    double const g2 = (2.0 * std::max(1.0, std::round(seconds / 2.5)) + 1.0) / seconds;
    double const p1 = random.Unit() * kTwoPi;
    double const p2 = random.Unit() * kTwoPi;
    double const whistleHz = LoopFrequency(r.hz, seconds, r.loop);
    Svf_c band;
    Smooth_c low;
    low.Set(120.0, r.rate);
    for (std::size_t i = 0; i < total; ++i)
    {
        double const t = static_cast<double>(i) / r.rate;
        double gust =
            steady ? 0.85 + 0.1 * std::sin(kTwoPi * g2 * t + p2)
                   : 0.55 + 0.28 * std::sin(kTwoPi * g1 * t + p1) + 0.17 * std::sin(kTwoPi * g2 * t + p2);
        gust = std::max(gust, 0.08);
        // Set takes a tangent, so the centre is refreshed every 32 samples only. Index 0 passes
        // the test, so the filter is tuned before its first sample.
        if ((i & 31u) == 0u)
        {
            // With a whistle, the rush of air sits an octave above it.
            double const centre = r.whistle ? 2.0 * r.hz : r.hz;
            // A gust runs from 0.10 to 1.00, which moves the centre between 0.68 and 1.4 times its
            // base: 306 to 630 Hz for the default 450.
            band.Set(centre * (steady ? 1.0 : 0.6 + 0.8 * gust), steady ? 0.8 : 1.3, r.rate);
        }
        double const white = random.Signed();
        // Wind loudness follows the gust to the power 1.5, so strong gusts stand out more than the
        // swell alone would make them.
        double v = band.Band(white) * gust * (steady ? 1.0 : std::sqrt(gust));
        if (!steady && !r.whistle)
        {
            v += 1.5 * low.Run(white) * gust;
        }
        if (r.whistle)
        {
            // The whistle uses the frequency fitted to the loop, as a sine must close on itself;
            // the noise above can use the plain one because FoldLoop blends it.
            v += 0.8 * (0.7 + 0.3 * gust) * std::sin(kTwoPi * whistleHz * t);
        }
        x[i] = v;
    }
    return r.loop ? FoldLoop(x, r.count) : x;
}

// A short bright crack after a random delay, over a long low rumble that swells irregularly.
std::vector<double> Thunder(Render_s const& r, Random_c& random)
{
    std::vector<double> x(r.count, 0.0);
    double const crackAt = random.Between(0.01, 0.08);
    Smooth_c crackLow;
    crackLow.Set(1500.0, r.rate);
    Smooth_c rumble1;
    Smooth_c rumble2;
    rumble1.Set(160.0, r.rate);
    rumble2.Set(160.0, r.rate);
    Smooth_c swell;
    swell.Set(2.5, r.rate);
    Brown_c brown;
    // For the default 4 s this is 1.2 s, so the rumble has dropped to about 0.04 of its level by
    // the end and FadeEnds has little left to cut.
    double const decay = r.seconds * 0.3;
    for (std::size_t i = 0; i < r.count; ++i)
    {
        double const t = static_cast<double>(i) / r.rate;
        double const white = random.Signed();
        double v = 0.0;
        if (t >= crackAt)
        {
            // White noise less its low-passed part leaves the highs. Shot and Drum get their
            // bright noise in the same way.
            double const hp = white - crackLow.Run(white);
            v += 0.9 * hp * Envelope(t - crackAt, 0.002, 0.09);
        }
        double const mod = 0.6 + 2.5 * std::fabs(swell.Run(random.Signed()));
        // Two one-pole filters in a row fall off twice as steeply as one and keep hiss out of the
        // rumble.
        double const low = rumble2.Run(rumble1.Run(brown.Run(random) * 4.0));
        v += low * mod * Envelope(t, 0.12, decay);
        x[i] = v;
    }
    return x;
}

// Noise through a low-pass that closes over time, with a sine thump falling from 90 towards 40 Hz
// beneath it.
std::vector<double> Boom(Render_s const& r, Random_c& random)
{
    std::vector<double> x(r.count, 0.0);
    Smooth_c lp1;
    Smooth_c lp2;
    Brown_c brown;
    double const start = r.hz;
    double const end = 50.0;
    double const decay = r.seconds * 0.28;
    double thumpPhase = random.Unit();
    for (std::size_t i = 0; i < r.count; ++i)
    {
        double const t = static_cast<double>(i) / r.rate;
        // Falls by equal ratios, as the ear hears pitch: from 1400 to 50 Hz the halfway value is
        // about 265, not 725.
        double const cutoff = start * std::pow(end / start, t / r.seconds);
        if ((i & 15u) == 0u)
        {
            lp1.Set(cutoff, r.rate);
            lp2.Set(cutoff, r.rate);
        }
        double const source = 0.7 * brown.Run(random) * 3.0 + 0.3 * random.Signed();
        double v = lp2.Run(lp1.Run(source)) * Envelope(t, 0.004, decay);
        double const thumpHz = 40.0 + 50.0 * std::exp(-t * 6.0);
        // The phase is summed in cycles, sample by sample, because the pitch changes; multiplying
        // the current pitch by the time would bend it wrongly. The other gliding voices here do
        // the same.
        thumpPhase += thumpHz / r.rate;
        v += 0.6 * std::sin(kTwoPi * thumpPhase) * Envelope(t, 0.003, std::min(0.35, decay));
        x[i] = v;
    }
    return x;
}

// One shot of a gun at sample `at`: a bright crack over a short thump.
void Shot(Track_c& track, std::size_t at, Render_s const& r, Random_c& random, double pitch)
{
    // 90 ms is longer than the gap of 83 ms between shots at the default 12 per second, so tails
    // overlap and Add sums them.
    std::size_t const length = static_cast<std::size_t>(0.09 * r.rate);
    Smooth_c low;
    low.Set(2000.0, r.rate);
    double phase = 0.0;
    for (std::size_t i = 0; i < length; ++i)
    {
        double const t = static_cast<double>(i) / r.rate;
        double const white = random.Signed();
        double const crack = (white - low.Run(white)) * Envelope(t, 0.0005, 0.006);
        // The thump starts at three times its pitch and drops to it within a few hundredths of a
        // second.
        phase += (pitch * (1.0 + 2.0 * std::exp(-t * 60.0))) / r.rate;
        double const thump = std::sin(kTwoPi * phase) * Envelope(t, 0.001, 0.025);
        track.Add(at + i, 0.8 * crack + 0.7 * thump);
    }
}

std::vector<double> Guns(Render_s const& r, Random_c& random)
{
    Track_c track(r.count, r.loop);
    double const speed = r.speed > 0.0 ? r.speed : 12.0;
    // A loop holds a whole number of shots; a burst fires while a shot still fits.
    double const shots =
        r.loop ? std::max(1.0, std::round(speed * r.seconds)) : std::floor(speed * r.seconds);
    // For 0.7 s at 12 per second, 8.4 shots become 8: a loop spreads them 0.0875 s apart so the
    // last gap equals the others, while a burst keeps 1/12 s and leaves the rest for the tail.
    double const every = r.loop ? r.seconds / shots : 1.0 / speed;
    // A burst shorter than one interval has zero shots by the formula but still fires once.
    for (int k = 0; k < static_cast<int>(std::max(1.0, shots)); ++k)
    {
        std::size_t const at = static_cast<std::size_t>(std::llround(k * every * r.rate));
        if (at >= r.count)
        {
            break;
        }
        // The default 240 Hz gives thumps from about 110 to 130 Hz. The cap keeps a high hz= from
        // turning the thump into a beep.
        Shot(track, at, r, random, std::min(r.hz, 400.0) * random.Between(0.92, 1.08) * 0.5);
    }
    return track.Samples();
}

std::vector<double> Engine(Render_s const& r, Random_c& random)
{
    std::size_t const total = r.count + Overlap(r);
    std::vector<double> x(total, 0.0);
    double const f = LoopFrequency(r.hz, r.seconds, r.loop);
    // The throb in loudness. Unless rate= sets it, it is a quarter of the pitch and at least 2 Hz:
    // 22.5 per second at 90 Hz. It is fitted to the loop just like the pitch.
    double const beat = LoopFrequency(r.speed > 0.0 ? r.speed : std::max(2.0, f / 4.0), r.seconds, r.loop);
    Svf_c band;
    band.Set(3.0 * f, 2.0, r.rate);
    // Harmonics above half the sample rate would fold back as false tones. At 1000 Hz and a rate
    // of 22050 nine fit; lower pitches are limited to 24 by the loop below.
    int const harmonics = std::max(1, static_cast<int>(0.45 * r.rate / f));
    for (std::size_t i = 0; i < total; ++i)
    {
        double const t = static_cast<double>(i) / r.rate;
        double v = 0.0;
        for (int n = 1; n <= harmonics && n <= 24; ++n)
        {
            double const nf = n * f;
            // Levels fall as 1 / n, like a sawtooth, and further with frequency: a harmonic at
            // 1500 Hz is halved again.
            v += std::sin(kTwoPi * nf * t) / (n * (1.0 + (nf / 1500.0) * (nf / 1500.0)));
        }
        v *= 0.65 + 0.35 * std::sin(kTwoPi * beat * t);
        v += 0.3 * band.Band(random.Signed());
        x[i] = v;
    }
    return r.loop ? FoldLoop(x, r.count) : x;
}

// Two short sines and a still shorter noise burst, with the pitch moved by up to 5 percent so that
// clicks of different names differ.
std::vector<double> Click(Render_s const& r, Random_c& random)
{
    std::vector<double> x(r.count, 0.0);
    double const hz = r.hz * random.Between(0.95, 1.05);
    for (std::size_t i = 0; i < r.count; ++i)
    {
        double const t = static_cast<double>(i) / r.rate;
        double v = std::sin(kTwoPi * hz * t) * Envelope(t, 0.0003, 0.008);
        // The upper partial is left out where it would pass 0.45 of the sample rate; at 22050 that
        // happens from about 5735 Hz.
        if (1.73 * hz < 0.45 * r.rate)
        {
            v += 0.5 * std::sin(kTwoPi * 1.73 * hz * t) * Envelope(t, 0.0003, 0.004);
        }
        v += 0.6 * random.Signed() * Envelope(t, 0.0002, 0.0025);
        x[i] = v;
    }
    return x;
}

// One chime strike at sample `at`: bell partials with their own decays.
void Strike(Track_c& track, std::size_t at, double hz, double decay, Render_s const& r)
{
    // Each pair is a multiple of the pitch and its level. The uneven multiples make it sound like
    // a bell, and higher partials die sooner because their decay is divided by the multiple.
    static constexpr double kPartials[][2] = {{1.0, 1.0}, {2.0, 0.5}, {3.01, 0.3}, {4.17, 0.18}};
    // After five decay times the lowest partial is below 0.01, so stopping there is not heard; two
    // seconds bounds the work for long files.
    std::size_t const length = static_cast<std::size_t>(std::min(5.0 * decay, 2.0) * r.rate);
    for (std::size_t i = 0; i < length; ++i)
    {
        double const t = static_cast<double>(i) / r.rate;
        double v = 0.0;
        for (auto const& p : kPartials)
        {
            if (p[0] * hz < 0.45 * r.rate)
            {
                v += p[1] * std::sin(kTwoPi * p[0] * hz * t) * Envelope(t, 0.001, decay / p[0]);
            }
        }
        track.Add(at + i, v);
    }
}

std::vector<double> Chime(Render_s const& r, Random_c& random)
{
    Track_c track(r.count, r.loop);
    double const hz = r.hz * random.Between(0.98, 1.02);
    if (r.loop)
    {
        double const speed = r.speed > 0.0 ? r.speed : 6.0;
        int const strikes = static_cast<int>(std::max(1.0, std::round(speed * r.seconds)));
        for (int k = 0; k < strikes; ++k)
        {
            // Placed by fraction of the file rather than by 1 / speed, so the gap across the seam
            // equals the others. Strikes that ring past the end wrap round to the start through
            // Track_c.
            std::size_t const at = static_cast<std::size_t>(std::llround(r.seconds * k / strikes * r.rate));
            Strike(track, at, k % 2 == 0 ? hz : hz * 1.26, 0.12, r);
        }
        return track.Samples();
    }
    // A rising pair: the struck note, then a fourth above.
    Strike(track, 0, hz, r.seconds * 0.25, r);
    Strike(track, static_cast<std::size_t>(0.07 * r.rate), hz * 1.335, r.seconds * 0.3, r);
    return track.Samples();
}

std::vector<double> Whoosh(Render_s const& r, Random_c& random)
{
    std::vector<double> x(r.count, 0.0);
    Svf_c band;
    Smooth_c flutter;
    flutter.Set(30.0, r.rate);
    for (std::size_t i = 0; i < r.count; ++i)
    {
        double const u = static_cast<double>(i) / static_cast<double>(r.count);
        // Zero at the first sample, one in the middle and back towards zero at the end. It drives
        // both loudness and pitch, so the default 900 Hz band sweeps from 360 up to 1800 and back.
        double const swell = std::pow(std::sin(M_PI * u), 2.0);
        if ((i & 15u) == 0u)
        {
            band.Set(r.hz * (0.4 + 1.6 * swell), 1.4, r.rate);
        }
        double const flap = 0.7 + 3.0 * std::fabs(flutter.Run(random.Signed()));
        x[i] = band.Band(random.Signed()) * swell * flap;
    }
    return x;
}

// A creak: single-sample pulses ring a narrow filter while a slow pull varies their rate and
// strength, with a little airy noise on top.
std::vector<double> Strain(Render_s const& r, Random_c& random)
{
    std::size_t const total = r.count + Overlap(r);
    std::vector<double> x(total, 0.0);
    Svf_c body;
    body.Set(r.hz, 7.0, r.rate);
    Svf_c air;
    air.Set(r.hz * 4.0, 1.0, r.rate);
    double const tick = LoopFrequency(r.speed > 0.0 ? r.speed : 28.0, r.seconds, r.loop);
    double const sway = LoopFrequency(0.7, r.seconds, r.loop);
    double phase = 0.0;
    for (std::size_t i = 0; i < total; ++i)
    {
        double const t = static_cast<double>(i) / r.rate;
        double const pull = 0.55 + 0.45 * std::sin(kTwoPi * sway * t);
        // The pull lies between 0.1 and 1, so the ticks run at 0.92 to 1.1 times their rate: about
        // 26 to 31 per second for the default 28.
        phase += tick * (0.9 + 0.2 * pull) / r.rate;
        double pulse = 0.0;
        if (phase >= 1.0)
        {
            // Subtracting one rather than setting zero keeps the fraction, so the average tick
            // rate stays true.
            phase -= 1.0;
            pulse = 8.0 * pull;
        }
        x[i] = body.Band(pulse + 0.2 * random.Signed()) + 0.15 * pull * air.Band(random.Signed());
    }
    return r.loop ? FoldLoop(x, r.count) : x;
}

// The vowels' first three formants (Hz) of a grown voice.
constexpr double kVowels[][3] = {
    {730.0, 1090.0, 2440.0}, {530.0, 1840.0, 2480.0}, {300.0, 2200.0, 2900.0},
    {570.0, 840.0, 2410.0},  {320.0, 870.0, 2240.0},  {660.0, 1700.0, 2400.0},
};

struct Syllable_s
{
    // The syllable covers samples from begin up to but not including end.
    std::size_t begin = 0;
    std::size_t end = 0;
    int vowel = 0;
    std::size_t consonant = 0; // samples of noise before the vowel
};

// First lays out syllables with pauses between words, then runs a buzzing source through three
// moving vowel filters, with hiss for the consonants. All timing comes from the name's random
// stream.
std::vector<double> Babble(Render_s const& r, Random_c& random)
{
    std::vector<double> x(r.count, 0.0);
    double const speed = r.speed > 0.0 ? r.speed : 5.0;
    std::vector<Syllable_s> syllables;
    double t = 0.03;
    int inWord = 0;
    int wordLength = 2 + random.Below(3);
    while (t + 0.12 < r.seconds)
    {
        // The second limit ends the last syllable 50 ms before the file does. The loop's condition
        // guarantees that more than 70 ms remain for it.
        double const d = std::min(random.Between(0.6, 1.4) / speed, r.seconds - 0.05 - t);
        Syllable_s s;
        s.consonant =
            random.Unit() < 0.6 ? static_cast<std::size_t>(random.Between(0.02, 0.045) * r.rate) : 0u;
        s.begin = static_cast<std::size_t>(t * r.rate);
        s.end = static_cast<std::size_t>((t + d) * r.rate);
        s.vowel = random.Below(6);
        syllables.push_back(s);
        t += d;
        // A word has two to four syllables, then a pause of 70 to 140 ms; inside a word the gaps
        // are 10 to 30 ms.
        if (++inWord >= wordLength)
        {
            t += random.Between(0.07, 0.14);
            inWord = 0;
            wordLength = 2 + random.Below(3);
        }
        else
        {
            t += random.Between(0.01, 0.03);
        }
    }
    if (syllables.empty()) // a line too short for a syllable and its pause still says one
    {
        // Reached for files of 0.15 s or less: one vowel without a consonant, over the middle 80
        // percent.
        Syllable_s s;
        s.begin = static_cast<std::size_t>(0.1 * static_cast<double>(r.count));
        s.end = static_cast<std::size_t>(0.9 * static_cast<double>(r.count));
        syllables.push_back(s);
    }
    Svf_c formants[3];
    Svf_c hiss;
    hiss.Set(3800.0 * r.formant, 1.2, r.rate);
    Smooth_c glottal;
    glottal.Set(1800.0, r.rate);
    double target[3] = {kVowels[0][0], kVowels[0][1], kVowels[0][2]};
    double current[3] = {target[0], target[1], target[2]};
    // The formants approach each new vowel with a time constant of 25 ms, so the vowels slide into
    // each other as in speech instead of jumping.
    double const glide = 1.0 - std::exp(-1.0 / (0.025 * r.rate));
    double phase = 0.0;
    double const contour = random.Unit() * kTwoPi;
    // The first syllable that has not ended yet. The list is in time order without overlaps, so
    // this index only moves forward.
    std::size_t next = 0;
    for (std::size_t i = 0; i < r.count; ++i)
    {
        while (next < syllables.size() && syllables[next].end <= i)
        {
            ++next;
        }
        double voiced = 0.0;
        double noisy = 0.0;
        if (next < syllables.size() && i >= syllables[next].begin)
        {
            Syllable_s const& s = syllables[next];
            std::size_t const vowelAt = s.begin + s.consonant;
            for (int f = 0; f < 3; ++f)
            {
                target[f] = kVowels[s.vowel][f] * r.formant;
            }
            if (i < vowelAt)
            {
                double const u = static_cast<double>(i - s.begin) /
                                 static_cast<double>(std::max<std::size_t>(1, s.consonant));
                // Half a sine wave, so the hiss swells and fades within the consonant and leaves
                // no click where the vowel takes over.
                noisy = std::sin(M_PI * u);
            }
            else
            {
                double const in = static_cast<double>(i - vowelAt) / r.rate;
                double const out = static_cast<double>(s.end - i) / r.rate;
                // The smallest of the three wins: full level, a rise over 20 ms or a fall over 40
                // ms. Ten milliseconds into a long vowel the level is 0.5.
                voiced = std::min({1.0, in / 0.02, out / 0.04});
            }
        }
        for (int f = 0; f < 3; ++f)
        {
            current[f] += glide * (target[f] - current[f]);
        }
        if ((i & 15u) == 0u)
        {
            for (int f = 0; f < 3; ++f)
            {
                // The sharpness is the centre over the wanted width, which is 60, 80 and 100 Hz
                // for the three formants; 730 Hz gives about 12.2.
                formants[f].Set(current[f], current[f] / (60.0 + 20.0 * f), r.rate);
            }
        }
        double const tt = static_cast<double>(i) / r.rate;
        // A slow melody of 12 percent either way over a steady fall from 1.08 to 0.92 of the
        // pitch, like the end of a sentence. For 150 Hz the fall alone runs from 162 to 138.
        double const pitch =
            r.hz * (1.0 + 0.12 * std::sin(kTwoPi * 0.9 * tt + contour)) * (1.08 - 0.16 * tt / r.seconds);
        phase += pitch * (1.0 + 0.01 * random.Signed()) / r.rate;
        phase -= std::floor(phase);
        // A sawtooth softened by the low-pass stands in for the vocal cords. Loudness is applied
        // before the formant filters, so they ring out naturally when a vowel stops.
        double const source = glottal.Run(1.0 - 2.0 * phase) * voiced;
        double v =
            formants[0].Band(source) + 0.7 * formants[1].Band(source) + 0.35 * formants[2].Band(source);
        // The hiss filter and its random draw run on every sample, even when noisy is zero, so the
        // number of draws here does not depend on the syllables.
        v += 0.5 * noisy * hiss.Band(random.Signed());
        x[i] = v;
    }
    return x;
}

std::vector<double> Bark(Render_s const& r, Random_c& random)
{
    std::vector<double> x(r.count, 0.0);
    Svf_c formants[2];
    formants[0].Set(650.0 * r.formant, 5.0, r.rate);
    formants[1].Set(1300.0 * r.formant, 6.0, r.rate);
    double phase = 0.0;
    double const rough = random.Between(0.2, 0.4);
    for (std::size_t i = 0; i < r.count; ++i)
    {
        double const u = static_cast<double>(i) / static_cast<double>(r.count);
        double const t = static_cast<double>(i) / r.rate;
        // The square root makes the pitch drop fastest at the start: the default 420 Hz begins at
        // 609, has done half its fall after a quarter of the file and ends near 294.
        double const pitch = r.hz * (1.45 - 0.75 * std::sqrt(u));
        phase += pitch / r.rate;
        phase -= std::floor(phase);
        double const source = (1.0 - 2.0 * phase) + rough * random.Signed();
        double const env = std::min(1.0, t / 0.006) * std::pow(1.0 - u, 1.5);
        x[i] = (formants[0].Band(source) + 0.6 * formants[1].Band(source)) * env;
    }
    return x;
}

// A note of the tune: odd harmonics (lead) or a rounded tone (bass), shaped by its length.
void Note(Track_c& track, std::size_t at, std::size_t length, double hz, double level, bool lead, int rate)
{
    // The release comes after the given length, so a note sounds 30 ms longer than asked; Tune
    // shortens its notes with this in mind.
    std::size_t const tail = static_cast<std::size_t>(0.03 * rate);
    for (std::size_t i = 0; i < length + tail; ++i)
    {
        double const t = static_cast<double>(i) / rate;
        double const held =
            i < length ? 1.0 : 1.0 - static_cast<double>(i - length) / static_cast<double>(tail);
        // A 6 ms attack avoids a click, then the level settles from full to 0.6 like a plucked
        // note, until the release in held takes it to zero.
        double const env = std::min(1.0, t / 0.006) * (0.6 + 0.4 * std::exp(-t / 0.08)) * held;
        double const w = kTwoPi * hz * t;
        double const v = lead ? std::sin(w) + std::sin(3.0 * w) / 3.0 + std::sin(5.0 * w) / 6.0
                              : std::sin(w) + 0.25 * std::sin(2.0 * w);
        track.Add(at + i, level * env * v);
    }
}

// Kind 0 is the kick, 1 the snare and anything else the hat. The sound is added at its fixed
// length whatever the tempo, and Track_c wraps or cuts what passes the end.
void Drum(Track_c& track, std::size_t at, int kind, Random_c& random, int rate)
{
    double const seconds = kind == 0 ? 0.18 : (kind == 1 ? 0.14 : 0.035);
    std::size_t const length = static_cast<std::size_t>(seconds * rate);
    Smooth_c low;
    low.Set(kind == 1 ? 1200.0 : 6000.0, rate);
    double phase = 0.0;
    for (std::size_t i = 0; i < length; ++i)
    {
        double const t = static_cast<double>(i) / rate;
        double const white = random.Signed();
        double v = 0.0;
        if (kind == 0) // kick: a falling sine
        {
            phase += (45.0 + 90.0 * std::exp(-t * 30.0)) / rate;
            v = 0.9 * std::sin(kTwoPi * phase) * Envelope(t, 0.001, 0.07);
        }
        else if (kind == 1) // snare: noise over a body tone
        {
            v = 0.45 * (white - low.Run(white)) * Envelope(t, 0.001, 0.05) +
                0.3 * std::sin(kTwoPi * 190.0 * t) * Envelope(t, 0.001, 0.03);
        }
        else // hat: bright noise
        {
            v = 0.18 * (white - low.Run(white)) * Envelope(t, 0.0005, 0.01);
        }
        track.Add(at + i, v);
    }
}

// Composes and plays a small tune on a grid of half beats: chords chosen per bar, a bass and drums
// on the beats, a hat on each step and a melody that wanders along the scale.
std::vector<double> Tune(Render_s const& r, Random_c& random)
{
    Track_c track(r.count, r.loop);
    // Whole beats over the file, so a loop ends on its bar line.
    double const beats = std::max(2.0, std::round(r.seconds * r.bpm / 60.0));
    // The tempo gives way to the length: 10.3 s at 120 bpm is 20.6 beats, rounded to 21 of about
    // 0.49 s each.
    double const beat = r.seconds / beats;
    int const steps = static_cast<int>(beats) * 2;
    double const step = beat / 2.0;
    static constexpr int kMajor[] = {0, 2, 4, 5, 7, 9, 11};
    static constexpr int kMinor[] = {0, 2, 3, 5, 7, 8, 10};
    int const* scale = random.Unit() < 0.5 ? kMajor : kMinor;
    double root = r.hz;
    // Moves the root by octaves into 165 up to 330 Hz, so any hz= keeps its note but melody and
    // bass stay in a usable register; 440 becomes 220.
    while (root >= 330.0)
    {
        root *= 0.5;
    }
    while (root < 165.0)
    {
        root *= 2.0;
    }
    auto degreeHz = [&](int degree, double base)
    {
        // Division that rounds down, which C++ does not do for negatives: degree -1 gives octave
        // -1 and scale step 6, where plain division would give an index of -1.
        int const octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
        int const d = degree - 7 * octave;
        return base * std::pow(2.0, octave + scale[d] / 12.0);
    };
    // Chord roots as steps of the scale; 0 and 4 are listed twice and so come up twice as often.
    static constexpr int kChords[] = {0, 3, 4, 5, 0, 4};
    int const bars = std::max(1, static_cast<int>(beats) / 4);
    std::vector<int> chords(static_cast<std::size_t>(bars));
    for (int b = 0; b < bars; ++b)
    {
        chords[static_cast<std::size_t>(b)] = b == 0 ? 0 : kChords[random.Below(6)];
    }
    // Each step is rounded from the start of the file, so rounding errors do not add up over a
    // long tune.
    auto at = [&](int s) { return static_cast<std::size_t>(std::llround(s * step * r.rate)); };
    int degree = 0;
    for (int s = 0; s < steps; ++s)
    {
        // Beats left over after the last whole bar stay on its chord: 21 beats make 5 bars, and
        // steps 40 and 41 use the fifth.
        int const bar = std::min(bars - 1, s / 8);
        int const chord = chords[static_cast<std::size_t>(bar)];
        if (s % 2 == 0) // bass on every beat: the chord's root, its fifth on the off beats of the bar
        {
            int const d = chord + ((s / 2) % 4 == 2 ? 4 : 0);
            // One beat less 20 ms; with the 30 ms release the bass runs 10 ms into the next beat,
            // which joins the notes smoothly.
            Note(track, at(s), at(2) - at(0) - static_cast<std::size_t>(0.02 * r.rate),
                 degreeHz(d, root * 0.5), 0.35, false, r.rate);
            // Kick on the first and third beat of the bar, snare on the second and fourth.
            int const inBar = (s / 2) % 4;
            Drum(track, at(s), inBar % 2 == 0 ? 0 : 1, random, r.rate);
        }
        Drum(track, at(s), 2, random, r.rate);
        // About a quarter of the steps have no new melody note, which gives the tune its rhythm.
        if (random.Unit() < 0.72)
        {
            int const moves[] = {-2, -1, -1, 1, 1, 2, 0, 3};
            // A random walk: half of the moves go to a neighbouring note. The clamp matches the
            // highest bar-line note, chord 5 plus 4, so both ways of choosing stay at 9 or below.
            degree = std::clamp(degree + moves[random.Below(8)], -2, 9);
            if (s % 8 == 0)
            {
                degree = chord + 2 * random.Below(3); // a chord note on the bar line
            }
            // Some notes last two steps and may sound on under the next one. The last step does
            // not, as it would reach past the end.
            int const held = (s + 1 < steps && random.Unit() < 0.3) ? 2 : 1;
            Note(track, at(s), at(held) - static_cast<std::size_t>(0.015 * r.rate), degreeHz(degree, root),
                 0.22, true, r.rate);
        }
    }
    return track.Samples();
}

std::vector<double> ToneOf(Render_s const& r, double leveldB)
{
    Tone_s tone;
    tone.seconds = r.seconds;
    tone.frequency = r.hz;
    tone.leveldB = leveldB;
    tone.rate = r.rate;
    std::vector<float> const s = ToneSamples(tone);
    return std::vector<double>(s.begin(), s.end());
}

// A loop starts at the first rise through zero from a level that stays below zero once written as
// 16 bits, so its last sample is negative and its first not: it starts and ends on a crossing.
void StartOnCrossing(std::vector<double>& x)
{
    double peak = 0.0;
    for (double v : x)
    {
        peak = std::max(peak, std::fabs(v));
    }
    // If no such crossing exists the samples stay as they are. Rotating suits loops only: it moves
    // the starting point on the circle and changes nothing in what is heard.
    for (std::size_t i = 1; i < x.size(); ++i)
    {
        if (x[i - 1] < -0.002 * peak && x[i] >= 0.0)
        {
            std::rotate(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(i), x.end());
            return;
        }
    }
}

void FadeEnds(std::vector<double>& x, int rate)
{
    // One millisecond in and 20 out, each at most a quarter of the file so they cannot meet. A
    // click of 1323 samples at 22050 fades out over 330 rather than 441. The first and last
    // samples become zero.
    std::size_t const in = std::min<std::size_t>(x.size() / 4, static_cast<std::size_t>(0.001 * rate));
    std::size_t const out = std::min<std::size_t>(x.size() / 4, static_cast<std::size_t>(0.02 * rate));
    for (std::size_t i = 0; i < in; ++i)
    {
        x[i] *= static_cast<double>(i) / static_cast<double>(in);
    }
    for (std::size_t i = 0; i < out; ++i)
    {
        x[x.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(out);
    }
}

double DefaultSeconds(RECIPE::Enum recipe)
{
    switch (recipe)
    {
    case RECIPE::THUNDER:
        return 4.0;
    case RECIPE::BOOM:
        return 1.4;
    case RECIPE::CLICK:
        return 0.06;
    case RECIPE::CHIME:
        return 0.7;
    case RECIPE::WHOOSH:
        return 0.8;
    case RECIPE::BARK:
        return 0.3;
    // Negative means the recipe has no length of its own, and RenderSound keeps the job's.
    default:
        return -1.0;
    }
}

// What the figure means depends on the recipe: the centre of a noise band for wind, the start of
// the closing filter for boom, the speaking pitch for babble. Thunder does not read it.
double DefaultHz(RECIPE::Enum recipe)
{
    switch (recipe)
    {
    case RECIPE::WIND:
        return 450.0;
    case RECIPE::NOISE:
        return 2500.0;
    case RECIPE::BOOM:
        return 1400.0;
    case RECIPE::GUNS:
        return 240.0;
    case RECIPE::ENGINE:
        return 90.0;
    case RECIPE::CLICK:
        return 3200.0;
    case RECIPE::CHIME:
        return 1320.0;
    case RECIPE::WHOOSH:
        return 900.0;
    case RECIPE::STRAIN:
        return 260.0;
    case RECIPE::BABBLE:
        return 150.0;
    case RECIPE::BARK:
        return 420.0;
    case RECIPE::TUNE:
        return 220.0;
    default:
        return 300.0;
    }
}
} // namespace

// Rules are appended in table order, which FindSoundRule depends on. On a fault the function stops
// with error set, and rules from the lines before it stay in the vector.
bool ParseSoundRules(std::string_view text, std::vector<SoundRule_s>& rules, std::string& error)
{
    std::vector<ManifestLine_s> lines;
    if (!ParseManifest(text, lines, error))
    {
        return false;
    }
    for (ManifestLine_s const& line : lines)
    {
        SoundRule_s rule;
        rule.line = line.number;
        bool known = false;
        for (RecipeName_s const& r : kRecipes)
        {
            if (line.kind == r.name)
            {
                rule.recipe = r.recipe;
                known = true;
            }
        }
        if (!known)
        {
            error = "line " + std::to_string(line.number) + ": unknown recipe \"" + line.kind + "\"";
            return false;
        }
        FieldReader_c fields(line);
        std::string const match = fields.Text("match");
        // Splitting "a||b" or "|a" would give an empty pattern, so such text is refused before
        // SplitOn.
        if (match.empty() || match.front() == '|' || match.back() == '|' ||
            match.find("||") != std::string::npos)
        {
            fields.Fail("an empty glob in 'match'");
        }
        rule.patterns = SplitOn(match, '|');
        // Optional fields are read only when present, so the defaults of SoundRule_s remain
        // otherwise; RenderSound takes a length or pitch that is not positive as not given.
        if (fields.Has("seconds"))
        {
            rule.seconds = fields.Real("seconds", 0.02, 60.0);
        }
        if (fields.Has("hz"))
        {
            rule.hz = fields.Real("hz", 20.0, 10000.0);
        }
        if (fields.Has("rate"))
        {
            rule.rate = fields.Real("rate", 0.1, 100.0);
        }
        if (fields.Has("formant"))
        {
            rule.formant = fields.Real("formant", 0.4, 2.5);
        }
        if (fields.Has("bpm"))
        {
            rule.bpm = fields.Real("bpm", 40.0, 240.0);
        }
        if (fields.Has("loop"))
        {
            rule.loop = fields.Int("loop", 0, 1) == 1;
        }
        if (fields.Has("whistle"))
        {
            rule.whistle = fields.Int("whistle", 0, 1) == 1;
        }
        // The field reads above are not checked one by one; a fault in the line ends the parse
        // here, before its rule is stored.
        if (!fields.Finish(error))
        {
            return false;
        }
        rules.push_back(std::move(rule));
    }
    return true;
}

// The first match in table order wins, so special patterns must stand above general ones. The
// result points into rules and is no longer valid once that vector is changed or destroyed; null
// means no rule fits.
SoundRule_s const* FindSoundRule(std::vector<SoundRule_s> const& rules, std::string_view name)
{
    for (SoundRule_s const& rule : rules)
    {
        for (std::string const& pattern : rule.patterns)
        {
            if (GlobMatch(pattern, name))
            {
                return &rule;
            }
        }
    }
    return nullptr;
}

// These kinds skip the loudness cap in RenderSound and are held by the peak limit alone.
bool IsLoudRecipe(RECIPE::Enum recipe)
{
    return recipe == RECIPE::THUNDER || recipe == RECIPE::BOOM;
}

// Estimates speaking time from the letters after the last slash; digits and underscores do not
// count. "voice/hello_there" has 10 letters and gets 0.35 + 0.75 = 1.1 s. The limits take over at
// 3 letters or fewer and at 42 or more.
double SpokenSeconds(std::string_view name)
{
    std::size_t const slash = name.rfind('/');
    std::string_view const line = slash == std::string_view::npos ? name : name.substr(slash + 1);
    int letters = 0;
    for (char c : line)
    {
        letters += std::isalpha(static_cast<unsigned char>(c)) ? 1 : 0;
    }
    return std::clamp(0.35 + 0.075 * letters, 0.6, 3.5);
}

// The steps build on each other: the length fixes the sample count, the count fixes the exact
// seconds, and only then can pitches be fitted to a loop. A null rule gives the plain tone.
std::vector<float> RenderSound(SoundRule_s const* rule, SoundJob_s const& job)
{
    Render_s r;
    r.rate = job.rate;
    r.recipe = rule != nullptr ? rule->recipe : RECIPE::TONE;
    // Length: the rule's, else the entry's own, else the recipe's, else the entry's default.
    r.seconds = job.seconds;
    if (rule != nullptr && rule->seconds > 0.0)
    {
        r.seconds = rule->seconds;
    }
    else if (!job.secondsGiven && r.recipe == RECIPE::BABBLE)
    {
        r.seconds = SpokenSeconds(job.name);
    }
    else if (!job.secondsGiven && DefaultSeconds(r.recipe) > 0.0)
    {
        r.seconds = DefaultSeconds(r.recipe);
    }
    // Pitch: the rule's, else the entry's own, else the recipe's.
    r.hz = job.frequency;
    if (rule != nullptr && rule->hz > 0.0)
    {
        r.hz = rule->hz;
    }
    else if (!job.frequencyGiven && r.recipe != RECIPE::TONE)
    {
        r.hz = DefaultHz(r.recipe);
    }
    if (rule != nullptr)
    {
        r.speed = rule->rate;
        r.formant = rule->formant;
        r.bpm = rule->bpm;
        r.whistle = rule->whistle;
    }
    // Either side can ask for a loop; loop=0 in a rule does not undo the entry's.
    r.loop = job.loop || (rule != nullptr && rule->loop);
    // Rounds to the nearest sample and keeps at least one, so the average over the samples further
    // down does not divide by zero.
    r.count = static_cast<std::size_t>(std::max(1.0, std::floor(r.seconds * r.rate + 0.5)));
    // The exact length, so that a loop's periodic parts hold whole cycles of it.
    r.seconds = static_cast<double>(r.count) / r.rate;
    // The tone takes its level from ToneOf, so it returns before the crossing, fade and gain
    // steps.
    if (r.recipe == RECIPE::TONE)
    {
        // A looped tone holds whole cycles: it starts on a rise through zero and ends just before one.
        r.hz = LoopFrequency(r.hz, r.seconds, r.loop);
        std::vector<double> const tone = ToneOf(r, job.toneLeveldB);
        return std::vector<float>(tone.begin(), tone.end());
    }
    // Seeded with the job's name, not the rule's pattern, so files under one rule differ from each
    // other.
    Random_c random(job.name);
    std::vector<double> x;
    switch (r.recipe)
    {
    case RECIPE::WIND:
        x = Wind(r, random, false);
        break;
    case RECIPE::NOISE:
        x = Wind(r, random, true);
        break;
    case RECIPE::THUNDER:
        x = Thunder(r, random);
        break;
    case RECIPE::BOOM:
        x = Boom(r, random);
        break;
    case RECIPE::GUNS:
        x = Guns(r, random);
        break;
    case RECIPE::ENGINE:
        x = Engine(r, random);
        break;
    case RECIPE::CLICK:
        x = Click(r, random);
        break;
    case RECIPE::CHIME:
        x = Chime(r, random);
        break;
    case RECIPE::WHOOSH:
        x = Whoosh(r, random);
        break;
    case RECIPE::STRAIN:
        x = Strain(r, random);
        break;
    case RECIPE::BABBLE:
        x = Babble(r, random);
        break;
    case RECIPE::BARK:
        x = Bark(r, random);
        break;
    case RECIPE::TUNE:
        x = Tune(r, random);
        break;
    case RECIPE::TONE:
        break;
    }
    x.resize(r.count, 0.0);
    // A fade would leave a gap on each pass of a loop, so loops are rotated to a crossing instead.
    if (r.loop)
    {
        StartOnCrossing(x);
    }
    else
    {
        FadeEnds(x, r.rate);
    }
    // Levels: under the peak limit; as loud as the tone it replaces at most, unless the kind is loud.
    double peak = 0.0;
    double energy = 0.0;
    for (double v : x)
    {
        peak = std::max(peak, std::fabs(v));
        energy += v * v;
    }
    double const rms = std::sqrt(energy / static_cast<double>(x.size()));
    // A silent render has no peak to divide by, so its gain is zero.
    double gain = peak > 0.0 ? kPeakLimit / peak : 0.0;
    // The average level of a sine is its peak over the square root of two: -20 dB is a peak of 0.1
    // and an average of about 0.071.
    double const toneRms = std::pow(10.0, job.toneLeveldB / 20.0) / std::sqrt(2.0);
    if (!IsLoudRecipe(r.recipe) && rms > 0.0)
    {
        // The smaller gain wins, so both limits hold. With a peak of 0.8 and an average of 0.2,
        // the peak limit allows about 1.11 but a tone at -20 dB allows 0.35, which is used.
        gain = std::min(gain, toneRms / rms);
    }
    std::vector<float> out(x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        out[i] = static_cast<float>(x[i] * gain);
    }
    return out;
}
} // namespace AssetGen
