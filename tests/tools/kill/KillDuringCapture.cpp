// gravlin-kill-capture-test: runs gravlin-headless with --capture-audio, kills it with SIGKILL once
// the file holds a random number of frames, and reads what it left: a WAV whose header is whole (16-bit
// stereo at 48 kHz) and counts whole frames of 1/60 s, all of them on the disk, with at most the one
// frame being written when the kill came beyond them. Repeated ROUNDS times.
// Usage: gravlin-kill-capture-test HEADLESS ASSETS FOLDER ROUNDS SEED
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// 800 samples of two channels at two bytes each make 3200 bytes. The kill point and the checks
// both count in this unit.
constexpr std::uint64_t kFrameBytes = 800u * 2u * 2u; // 1/60 s at 48 kHz, two 16-bit channels

pid_t Start(std::vector<std::string> const& args)
{
    // The pointers borrow the characters of args, which must outlive the call. The list is built
    // before fork, so the child allocates nothing before execv.
    std::vector<char*> argv;
    for (std::string const& arg : args)
    {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    pid_t const pid = fork();
    if (pid == 0)
    {
        int const quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers the child
        // copied from the parent.
        _exit(127);
    }
    return pid;
}

// Reads n bytes, at most four, as a little-endian number by going from the last byte down: 80 BB
// 00 00 gives 0xBB80, which is 48000. The caller must make sure the range lies inside bytes.
std::uint32_t Le(std::string const& bytes, std::size_t at, int n)
{
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
    {
        v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return v;
}

// An empty text when the file is sound, else what is wrong with it.
std::string Check(std::string const& path, std::uint64_t& frames)
{
    std::ifstream in(path, std::ios::binary);
    std::string const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The reads below reach up to byte 43, so this test has to come first. A file that cannot be
    // opened reads as empty and ends here too.
    if (bytes.size() < 44)
    {
        return "only " + std::to_string(bytes.size()) + " bytes, no whole header";
    }
    if (bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 8, "WAVEfmt ") != 0 ||
        bytes.compare(36, 4, "data") != 0)
    {
        return "not a RIFF/WAVE header";
    }
    if (Le(bytes, 20, 2) != 1 || Le(bytes, 22, 2) != 2 || Le(bytes, 24, 4) != 48000 || Le(bytes, 34, 2) != 16)
    {
        return "not 16-bit PCM stereo at 48 kHz";
    }
    std::uint64_t const data = Le(bytes, 40, 4);
    std::uint64_t const onDisk = bytes.size() - 44u;
    // The RIFF size leaves out the first 8 bytes of the file, so it is the other 36 header bytes
    // plus the samples: two frames give 6400 and 6436.
    if (Le(bytes, 4, 4) != 36u + data)
    {
        return "the RIFF size does not match the data size";
    }
    if (data % kFrameBytes != 0)
    {
        return "the header counts " + std::to_string(data) + " bytes, not whole frames";
    }
    // The first comparison keeps the unsigned subtraction from wrapping. With 6400 in the header,
    // 6400 to 9600 sample bytes on disk pass.
    if (data > onDisk || onDisk - data > kFrameBytes)
    {
        return "the header counts " + std::to_string(data) + " bytes, the disk holds " +
               std::to_string(onDisk);
    }
    frames = data / kFrameBytes;
    return {};
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 6)
    {
        std::fprintf(stderr, "usage: gravlin-kill-capture-test HEADLESS ASSETS FOLDER ROUNDS SEED\n");
        return 2;
    }
    std::string const headless = argv[1];
    std::string const assets = argv[2];
    std::string const folder = argv[3];
    int const rounds = std::atoi(argv[4]);
    // The kill points and the polling pauses draw from this one generator, so the seed alone fixes
    // the first kill point; later ones also depend on how many polls came before.
    std::mt19937 random(static_cast<unsigned>(std::atoi(argv[5])));
    // Everything already in the folder is deleted, so it must be one kept for this test.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::string const wav = folder + "/capture.wav";
    std::uint64_t total = 0;
    for (int round = 0; round < rounds; ++round)
    {
        // A file left from the round before would already be large enough and trigger the kill at
        // once.
        std::filesystem::remove(wav);
        // The header plus 1 to 600 frames: a draw of 1 waits for 3244 bytes, a draw of 600 for
        // 1920044.
        std::uint64_t const killAt =
            44u + kFrameBytes * std::uniform_int_distribution<std::uint64_t>(1, 600)(random);
        pid_t const pid = Start({headless, "--frames", "100000", "--assets", assets, "--time-of-day",
                                 "1000000000", "--capture-audio", wav});
        if (pid < 0)
        {
            std::printf("kill capture test: cannot start %s\n", headless.c_str());
            return 1;
        }
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        std::error_code ec;
        while (true)
        {
            // The error code form does not throw while the child has yet to create the file; the
            // loop just polls again.
            std::uintmax_t const size = std::filesystem::file_size(wav, ec);
            if (!ec && size >= killAt)
            {
                break;
            }
            if (std::chrono::steady_clock::now() > deadline)
            {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
                std::printf(
                    "kill capture test: round %d: the capture did not reach %llu bytes in 2 minutes\n", round,
                    static_cast<unsigned long long>(killAt));
                return 1;
            }
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<int>(50, 2000)(random)));
        }
        // Waiting for the child also guarantees that it writes nothing more before Check reads the
        // file.
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // A child that had already exited was not stopped by the signal, so its file would prove
        // nothing about a kill.
        if (!WIFSIGNALED(status))
        {
            std::printf("kill capture test: round %d: the run ended before the kill\n", round);
            return 1;
        }
        std::uint64_t frames = 0;
        std::string const fault = Check(wav, frames);
        if (!fault.empty())
        {
            std::printf("kill capture test: round %d: %s\n", round, fault.c_str());
            return 1;
        }
        total += frames;
    }
    std::printf("kill capture test ok: %d rounds, %llu frames counted\n", rounds,
                static_cast<unsigned long long>(total));
    return 0;
}
