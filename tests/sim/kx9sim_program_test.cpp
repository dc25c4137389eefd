// The kx9sim program over its pseudo-terminal, and its command line.
#include "sim/sim_options.h"
#include "tests/common/printers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Failure guard only: every wait ends as soon as its condition holds.
constexpr auto kPatience = std::chrono::seconds(20);

// A scratch directory for one test, removed with its contents at the end of the scope. The tests
// declare it before the SimProcess, so the program is gone before its files are deleted.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp replaces the six X in place, so it needs a writable string of its own, not the
        // temporary path.
        std::string pattern = (fs::temp_directory_path() / "kx9sim-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path_); }
    fs::path operator/(const char* name) const { return path_ / name; }

private:
    fs::path path_;
};

// Runs the program at KX9SIM_PATH as a child, with a pipe each for its stdout and stderr. A test
// ends it through Wait or Terminate; if the test leaves early, the destructor kills and reaps it.
class SimProcess {
public:
    explicit SimProcess(std::vector<std::string> args)
    {
        int out[2];
        int err[2];
        if (::pipe(out) != 0 || ::pipe(err) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::dup2(err[1], STDERR_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::close(err[0]);
            ::close(err[1]);
            // The program's own path goes first, as argv[0]. The pointers lead into args, which
            // the child has as its own copy after the fork and which lives until execv. If execv
            // fails, the child exits with 127, which no test here takes for an expected code.
            std::vector<char*> argv{const_cast<char*>(KX9SIM_PATH)};
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(KX9SIM_PATH, argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        // The parent has just closed its copies of the write ends. Without that the pipes would
        // not report end of file after the program's exit, and Stderr would wait out kPatience.
        stdout_ = out[0];
        stderr_ = err[0];
    }

    ~SimProcess()
    {
        // pid_ is -1 if the start failed or Wait has already reaped the child. The check matters:
        // kill(-1, SIGKILL) would hit every process that this user may signal.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(stdout_);
        ::close(stderr_);
    }

    std::string ReadStdoutLine() { return ReadLine(stdout_); }

    // Waits for the exit; returns the exit code, or -1 if it did not exit normally.
    int Wait()
    {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // A reaped pid may be given to another process, so the destructor must not signal it
        // again.
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Gives 0 only if the program handles SIGTERM and exits by itself; death by the signal comes
    // back from Wait as -1.
    int Terminate()
    {
        ::kill(pid_, SIGTERM);
        return Wait();
    }
    // Collects lines until ReadLine gives an empty one, as it does at end of file. It can be
    // called after Wait, since the pipe keeps what was written before the exit.
    std::string Stderr()
    {
        std::string all;
        while (true) {
            std::string line = ReadLine(stderr_);
            if (line.empty())
                return all;
            all += line + "\n";
        }
    }

private:
    // Reads one byte at a time, so nothing behind the newline is taken and the next call starts on
    // the next line. The newline is dropped. At end of file or at the deadline it returns what it
    // has so far.
    static std::string ReadLine(int fd)
    {
        std::string line;
        const auto deadline = Clock::now() + kPatience;
        char c = 0;
        while (Clock::now() < deadline) {
            pollfd p{fd, POLLIN, 0};
            // The wait is cut into 100 ms slices so that the deadline is looked at again. A closed
            // pipe also wakes poll, and the read then ends the loop.
            if (::poll(&p, 1, 100) <= 0)
                continue;
            if (::read(fd, &c, 1) != 1 || c == '\n')
                break;
            line += c;
        }
        return line;
    }

    // -1 while there is no child to signal or to wait for.
    pid_t pid_ = -1;
    int stdout_ = -1;
    int stderr_ = -1;
};

// The PC side: opens the slave in raw mode.
class Terminal {
public:
    // O_NOCTTY keeps the pty from becoming the test's controlling terminal. Raw mode turns off
    // echo and the translation of CR and LF, which would otherwise change the bytes that the test
    // compares.
    explicit Terminal(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY))
    {
        termios tio{};
        if (fd_ >= 0 && ::tcgetattr(fd_, &tio) == 0) {
            ::cfmakeraw(&tio);
            ::tcsetattr(fd_, TCSANOW, &tio);
        }
    }
    ~Terminal()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool IsOpen() const { return fd_ >= 0; }

    // Sends bytes and collects the reply up to and including its CR LF.
    std::string Ask(const std::string& bytes)
    {
        // A short write counts as a failure too; the text returned matches no expected reply, so
        // the comparison in the test shows it.
        if (::write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            return "(write failed)";
        std::string reply;
        const auto deadline = Clock::now() + kPatience;
        while (Clock::now() < deadline && reply.find("\r\n") == std::string::npos) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n > 0)
                reply.append(buffer, static_cast<size_t>(n));
        }
        return reply;
    }

private:
    int fd_;
};

// Binary mode keeps CR and LF as they are in the file. A file that can't be opened gives an empty
// string.
std::string FileContent(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

TEST(Kx9simProgram, AnswersOverItsPtyRecordsCommandsAndStopsCleanly)
{
    TempDir dir;
    const fs::path transcript = dir / "transcript.txt";
    const fs::path link = dir / "device";
    SimProcess sim({"--restart-s", "0", "--transcript", transcript.string(), "--link", link.string()});
    const std::string path = sim.ReadStdoutLine();
    // rfind with position 0 looks only at the start, so this is a prefix check.
    ASSERT_EQ(path.rfind("/dev/", 0), 0u) << "first line: " << path;
    EXPECT_NE(sim.ReadStdoutLine().find(path), std::string::npos);  // the hint names it too
    EXPECT_EQ(fs::read_symlink(link), path);

    // The CR LF inside the JSON string belongs to the document: the device must not end the
    // command there, and must give it back unchanged.
    const std::string document = "{\"t\":\"a\r\nb\"}";
    {
        Terminal pc(path);
        ASSERT_TRUE(pc.IsOpen());
        // No --imei was passed, so this is the program's default number.
        EXPECT_EQ(pc.Ask("rrpc,getimei\r\n"), "+IMEI: 861234567890123\r\n");
        // Sent without a closing CR LF, unlike the two other commands.
        EXPECT_EQ(pc.Ask("config,writeconfig," + document), "OK\r\n");
    }
    {
        // The PC side closed and comes back: the device is still there and kept the document.
        Terminal pc(link.string());
        ASSERT_TRUE(pc.IsOpen());
        EXPECT_EQ(pc.Ask("config,readconfig\r\n"), document + "\r\n");
    }

    // The link and the transcript are checked only after the exit, when the program has finished
    // with both.
    EXPECT_EQ(sim.Terminate(), 0);
    EXPECT_FALSE(fs::is_symlink(link));
    // Each command stands in the transcript with a single LF behind it, whether it was sent with
    // CR LF or without; the CR LF within the document stays.
    EXPECT_EQ(FileContent(transcript), "rrpc,getimei\nconfig,writeconfig," + document + "\nconfig,readconfig\n");
    // The mask leaves the nine permission bits, which must be exactly 0600.
    EXPECT_EQ(fs::status(transcript).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(Kx9simProgram, BadArgumentsExitWithUsageError)
{
    SimProcess sim({"--pace", "fast"});
    EXPECT_EQ(sim.Wait(), 2);
    const std::string err = sim.Stderr();
    EXPECT_NE(err.find("--pace"), std::string::npos) << err;
    EXPECT_NE(err.find("--help"), std::string::npos) << err;
}

// Three paths that exist but are not regular files: a FIFO, a character device and, through the
// empty name, the directory itself.
TEST(Kx9simProgram, ConfigThatIsNoRegularFileIsRefusedAtOnce)
{
    TempDir dir;
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO with no writer would block the start; /dev/zero would never end.
    for (const std::string& path : {fifo.string(), std::string("/dev/zero"), (dir / "").string()}) {
        SCOPED_TRACE(path);
        SimProcess sim({"--config", path});
        EXPECT_EQ(sim.Wait(), 2);
        EXPECT_NE(sim.Stderr().find("is not a regular file"), std::string::npos);
    }
}

TEST(SimOptions, RejectsBadCommandLines)
{
    // Values that are no number or out of range, options that need or exclude another, an IMEI
    // that is too short or has a letter among its 15 characters, a missing value, an unknown
    // option and a stray word.
    const std::vector<QStringList> cases = {
        {"--restart-s", "x"},
        {"--restart-s", "-1"},
        {"--pace", "0"},
        {"--unsolicited-ms", "0"},
        {"--split-after", "0"},
        {"--split-pause-ms", "100"},  // without --split-after
        {"--port", "COM1", "--link", "/tmp/x"},
        {"--baud", "9600"},  // without --port
        {"--imei", "12345"},
        {"--imei", "86123456789012x"},
        {"--config"},
        {"--nope"},
        {"stray"},
    };
    for (const QStringList& args : cases) {
        QString error;
        EXPECT_FALSE(ParseSimArguments(args, &error)) << args.join(' ').toStdString();
        // The string is new for each case, so a message can't be left over from the one before.
        EXPECT_FALSE(error.isEmpty()) << args.join(' ').toStdString();
    }
}

TEST(SimOptions, ReadsEveryOption)
{
    QString error;
    const auto options = ParseSimArguments({"--port",        "COM5",        "--baud",           "9600",
                                            "--config",      "f.txt",       "--restart-s",      "0",
                                            "--split-after", "500",         "--split-pause-ms", "120",
                                            "--pace",        "115200",      "--unsolicited-ms", "250",
                                            "--silent",      "--imei",      "860000000000001",  "--transcript",
                                            "t.txt",         "--csq-wander"},
                                           &error);
    ASSERT_TRUE(options) << error.toStdString();
    EXPECT_EQ(options->port, "COM5");
    EXPECT_EQ(options->baud, 9600);
    EXPECT_EQ(options->configFile, "f.txt");
    EXPECT_EQ(options->transcriptFile, "t.txt");
    const kx9sim::DeviceOptions& d = options->device;
    EXPECT_EQ(d.restartTime, std::chrono::seconds(0));
    EXPECT_EQ(d.splitAfter, 500u);
    EXPECT_EQ(d.splitPause, std::chrono::milliseconds(120));
    EXPECT_EQ(d.paceBaud, 115200);
    EXPECT_EQ(d.unsolicitedEvery, std::chrono::milliseconds(250));
    EXPECT_TRUE(d.silent);
    EXPECT_EQ(d.facts.imei, "860000000000001");
    EXPECT_TRUE(d.csqWanders);

    const auto defaults = ParseSimArguments({}, &error);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->device.restartTime, std::chrono::seconds(30));
    // This 0 comes only from leaving the option out: RejectsBadCommandLines expects --split-after
    // 0 to be refused.
    EXPECT_EQ(defaults->device.splitAfter, 0u);
    EXPECT_FALSE(defaults->device.silent);
    EXPECT_FALSE(defaults->device.csqWanders);
}

}  // namespace
