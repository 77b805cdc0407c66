// Start-up cost of the program against a bare Qt window, on the X server in DISPLAY.
//
// Starts each in turn, several times, and measures the time from exec to the first top-level
// window being mapped (the server's MapNotify, not a sleep) and the peak resident memory of the
// run (from wait4, once the window is up and the program is ended). Prints the medians and the
// two ratios, ours over bare; and, for scale, the same for a bare window with one line of text.
//
//   startup_bench [runs [launcher bottle bare_window]]
// With a launcher (wine, say) it starts the given builds of the two through it.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Run
{
    double milliseconds;
    double mebibytes;
};

struct Sample
{
    std::vector<double> milliseconds;
    std::vector<double> mebibytes;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

class Screen
{
public:
    Screen() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }
    ~Screen() { xcb_disconnect(m_connection); }
    Screen(const Screen &) = delete;
    Screen &operator=(const Screen &) = delete;

    bool usable() const { return m_root != 0; }

    // Waits for a window to be mapped straight on the root: a top-level window.
    std::optional<Clock::time_point> nextTopLevelMapped(Clock::time_point deadline)
    {
        pollfd server{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        while (Clock::now() < deadline) {
            while (std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event{
                xcb_poll_for_event(m_connection), &std::free}) {
                if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
                    continue;
                const auto *mapped = reinterpret_cast<xcb_map_notify_event_t *>(event.get());
                if (mapped->event == m_root && !mapped->override_redirect)
                    return Clock::now();
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            poll(&server, 1, int(std::max<long long>(left.count(), 0)));
        }
        return std::nullopt;
    }

    // Drops what the last run left, such as its windows going away.
    void drain()
    {
        sync();
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
            std::free(event);
    }

private:
    // A round trip: every event the server sent before it has arrived.
    void sync()
    {
        std::free(
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
};

struct Program
{
    const char *name;
    const char *path;
    const char *argument;
    const char *launcher;
};

std::optional<Run> startOnce(Screen &screen, const Program &program)
{
    screen.drain();
    std::vector<char *> arguments;
    if (program.launcher)
        arguments.push_back(const_cast<char *>(program.launcher));
    arguments.push_back(const_cast<char *>(program.path));
    if (program.argument)
        arguments.push_back(const_cast<char *>(program.argument));
    arguments.push_back(nullptr);
    pid_t child = 0;
    const Clock::time_point start = Clock::now();
    if (posix_spawnp(&child, arguments.front(), nullptr, nullptr, arguments.data(), environ) != 0)
        return std::nullopt;
    const auto mapped = screen.nextTopLevelMapped(start + std::chrono::seconds(20));
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!mapped)
        return std::nullopt;
    return Run{std::chrono::duration<double, std::milli>(*mapped - start).count(),
               double(usage.ru_maxrss) / 1024.0};
}

} // namespace

int main(int argc, char *argv[])
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    const bool launched = argc > 4;
    const char *launcher = launched ? argv[2] : nullptr;
    const char *bottle = launched ? argv[3] : BOTTLE_EXECUTABLE;
    const char *bare = launched ? argv[4] : BARE_WINDOW_EXECUTABLE;
    const Program programs[] = {{"bottle", bottle, nullptr, launcher},
                                {"bare Qt window", bare, nullptr, launcher},
                                {"bare window with text", bare, "--label", launcher}};
    constexpr int count = std::size(programs);

    Screen screen;
    if (!screen.usable()) {
        std::fprintf(stderr, "startup_bench: no X server in DISPLAY\n");
        return 1;
    }
    Sample samples[count];
    // One start of each first, to fill the caches; then they take turns.
    for (int run = -1; run < runs; ++run) {
        for (int p = 0; p < count; ++p) {
            const auto result = startOnce(screen, programs[p]);
            if (!result) {
                std::fprintf(stderr, "startup_bench: %s put up no window\n", programs[p].name);
                return 1;
            }
            if (run < 0)
                continue;
            samples[p].milliseconds.push_back(result->milliseconds);
            samples[p].mebibytes.push_back(result->mebibytes);
        }
    }

    double time[count];
    double memory[count];
    std::printf("%d runs each, medians        start-up to window (ms)   peak resident (MiB)\n",
                runs);
    for (int p = 0; p < count; ++p) {
        time[p] = median(samples[p].milliseconds);
        memory[p] = median(samples[p].mebibytes);
        std::printf("  %-24s %12.1f %24.1f\n", programs[p].name, time[p], memory[p]);
    }
    std::printf("  ratio, ours over bare    %12.2f %24.2f   (targets 1.20, 1.15)\n",
                time[0] / time[1], memory[0] / memory[1]);
    std::printf("  ours over bare with text %12.2f %24.2f\n", time[0] / time[2],
                memory[0] / memory[2]);
    return 0;
}
