// startup-probe: starts a program on the X display and watches a rectangle of the screen
// from outside the program until the picture there settles. It prints the time from the
// program's start until the rectangle first changed and until it took its final picture,
// and the program's resident memory once it has settled.
//
//   startup-probe [--region X,Y,W,H] [--quiet-ms N] [--timeout-ms N] [--screenshot FILE.ppm]
//                 [--frames FOLDER] -- PROGRAM [ARGUMENTS...]
//
// --screenshot writes the whole screen once the program has settled; --frames writes the
// rectangle at each change, as FOLDER/<ms>.ppm.
//
// The rectangle is read every 10 ms. The program has settled when the rectangle has not
// changed for --quiet-ms (3000) and the program's own process used less than 2% of a core
// in the last second. Output, one line: "first_change_ms=.. final_ms=.. changes=..
// rss_kb=.. anon_rss_kb=.. file_rss_kb=.. tree_rss_kb=.. change_times_ms=a,b,.." (VmRSS,
// RssAnon and RssFile of the program; tree: VmRSS of the program and of the processes it
// started, added up), then the program and its process group are ended.

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Options
{
    int x = 0, y = 0, width = 0, height = 0; // zero size: the whole screen
    long quietMs = 3000;
    long timeoutMs = 120000;
    std::string screenshot;
    std::string frames;
    std::vector<char*> command;
};

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: startup-probe [--region X,Y,W,H] [--quiet-ms N] [--timeout-ms N] "
                         "[--screenshot FILE.ppm] [--frames FOLDER] -- PROGRAM [ARGUMENTS...]\n");
    std::exit(2);
}

Options parse(int argc, char** argv)
{
    Options o;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") {
            ++i;
            break;
        }
        if (i + 1 >= argc)
            usage();
        const char* value = argv[++i];
        if (a == "--region") {
            if (std::sscanf(value, "%d,%d,%d,%d", &o.x, &o.y, &o.width, &o.height) != 4)
                usage();
        } else if (a == "--quiet-ms") {
            o.quietMs = std::atol(value);
        } else if (a == "--timeout-ms") {
            o.timeoutMs = std::atol(value);
        } else if (a == "--screenshot") {
            o.screenshot = value;
        } else if (a == "--frames") {
            o.frames = value;
        } else {
            usage();
        }
    }
    for (; i < argc; ++i)
        o.command.push_back(argv[i]);
    if (o.command.empty())
        usage();
    o.command.push_back(nullptr);
    return o;
}

// FNV-1a over the rectangle's pixels.
std::uint64_t pictureHash(Display* display, Window root, const Options& o)
{
    XImage* image = XGetImage(display, root, o.x, o.y, unsigned(o.width), unsigned(o.height),
                              AllPlanes, ZPixmap);
    if (!image)
        return 0;
    std::uint64_t h = 1469598103934665603ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(image->data);
    const std::size_t size = std::size_t(image->bytes_per_line) * std::size_t(image->height);
    for (std::size_t i = 0; i < size; ++i)
        h = (h ^ bytes[i]) * 1099511628211ull;
    XDestroyImage(image);
    return h;
}

// Writes a rectangle of the screen as a PPM picture.
void writePicture(Display* display, Window root, int x, int y, int width, int height,
                  const std::string& path)
{
    XImage* image =
        XGetImage(display, root, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image)
        return;
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << ' ' << height << "\n255\n";
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            const char rgb[3] = {char((p >> 16) & 0xff), char((p >> 8) & 0xff), char(p & 0xff)};
            out.write(rgb, 3);
        }
    }
    XDestroyImage(image);
}

// The fields of /proc/PID/stat after the command name.
std::vector<std::string> statFields(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    std::vector<std::string> fields;
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return fields;
    std::istringstream rest(line.substr(close + 2));
    std::string f;
    while (rest >> f)
        fields.push_back(f);
    return fields;
}

// User and system time of the process, in clock ticks.
long cpuTicks(pid_t pid)
{
    const auto f = statFields(pid);
    return f.size() > 12 ? std::atol(f[11].c_str()) + std::atol(f[12].c_str()) : 0;
}

// A "Name: N kB" field of /proc/PID/status.
long statusKb(pid_t pid, const std::string& name)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(name + ':', 0) == 0)
            return std::atol(line.c_str() + name.size() + 1);
    }
    return 0;
}

long residentKb(pid_t pid)
{
    return statusKb(pid, "VmRSS");
}

// The resident memory of the process and of every process below it.
long treeResidentKb(pid_t top)
{
    std::multimap<pid_t, pid_t> children;
    if (DIR* proc = opendir("/proc")) {
        while (const dirent* entry = readdir(proc)) {
            const pid_t pid = std::atoi(entry->d_name);
            if (pid <= 0)
                continue;
            const auto f = statFields(pid);
            if (f.size() > 1)
                children.emplace(pid_t(std::atoi(f[1].c_str())), pid);
        }
        closedir(proc);
    }
    long total = 0;
    std::vector<pid_t> todo{top};
    while (!todo.empty()) {
        const pid_t pid = todo.back();
        todo.pop_back();
        total += residentKb(pid);
        const auto range = children.equal_range(pid);
        for (auto it = range.first; it != range.second; ++it)
            todo.push_back(it->second);
    }
    return total;
}

void endProgram(pid_t pid)
{
    ::kill(-pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) {
            ::kill(-pid, SIGKILL); // helpers it left behind
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::kill(-pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

} // namespace

int main(int argc, char** argv)
{
    Options o = parse(argc, argv);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "startup-probe: cannot open the display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    if (o.width <= 0 || o.height <= 0) {
        o.x = o.y = 0;
        o.width = screenWidth;
        o.height = screenHeight;
    }

    std::uint64_t picture = pictureHash(display, root, o);
    const Clock::time_point start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        ::dup2(STDERR_FILENO, STDOUT_FILENO); // the measurement is the only output
        ::execvp(o.command[0], o.command.data());
        std::perror("startup-probe: exec");
        ::_exit(127);
    }
    ::setpgid(pid, pid);

    const auto sinceStart = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    };
    long firstChange = -1;
    long lastChange = -1;
    std::string changeTimes;
    int changes = 0;
    long ticks = cpuTicks(pid);
    long ticksAt = 0;
    bool idle = false;
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const long now = sinceStart();
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "startup-probe: the program ended (status %d) after %ld ms\n",
                         status, now);
            return 1;
        }
        const std::uint64_t h = pictureHash(display, root, o);
        if (h != picture) {
            picture = h;
            ++changes;
            lastChange = now;
            changeTimes += (changeTimes.empty() ? "" : ",") + std::to_string(now);
            if (!o.frames.empty())
                writePicture(display, root, o.x, o.y, o.width, o.height,
                             o.frames + "/" + std::to_string(now) + ".ppm");
            if (firstChange < 0)
                firstChange = now;
        }
        if (now - ticksAt >= 1000) {
            const long t = cpuTicks(pid);
            idle = (t - ticks) * 50 < ticksPerSecond * (now - ticksAt) / 1000;
            ticks = t;
            ticksAt = now;
        }
        if (lastChange >= 0 && now - lastChange >= o.quietMs && idle)
            break;
        if (now >= o.timeoutMs) {
            std::fprintf(stderr, "startup-probe: nothing settled within %ld ms\n", o.timeoutMs);
            endProgram(pid);
            return 1;
        }
    }
    const long rss = residentKb(pid);
    const long anonRss = statusKb(pid, "RssAnon");
    const long fileRss = statusKb(pid, "RssFile");
    const long treeRss = treeResidentKb(pid);
    if (!o.screenshot.empty())
        writePicture(display, root, 0, 0, screenWidth, screenHeight, o.screenshot);
    std::printf("first_change_ms=%ld final_ms=%ld changes=%d rss_kb=%ld anon_rss_kb=%ld "
                "file_rss_kb=%ld tree_rss_kb=%ld change_times_ms=%s\n",
                firstChange, lastChange, changes, rss, anonRss, fileRss, treeRss,
                changeTimes.c_str());
    std::fflush(stdout);
    endProgram(pid);
    XCloseDisplay(display);
    return 0;
}
