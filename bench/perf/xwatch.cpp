// The display side of bench/run, for any program alike (ours, aisleriot, kpat):
//
//   xwatch launch [--keep | --linger MS] [--log FILE] [--timeout S] [--verbose]
//                 -- PROGRAM ARGS...
//       Starts PROGRAM in a process group of its own and prints "PID MAP_MS PAINT_MS": the
//       milliseconds from the launch until its first top-level window was mapped, and until
//       something was first drawn into that window (its first DAMAGE report once viewable).
//       An argument "{t0}" is replaced by the launch moment in nanoseconds since the epoch,
//       for programs that time their own first paint. The program's output goes to FILE
//       (default /dev/null). Without --keep the program is ended once painted (--linger: MS
//       later); with it xwatch stays until the program ends (end it with kill -- -PID).
//       --verbose lists the window events on stderr.
//   xwatch quiet SECONDS [TIMEOUT]
//       Returns 0 once no top-level window has been drawn into, mapped or unmapped for
//       SECONDS, 1 when that has not happened within TIMEOUT seconds (default 60).
//
// Windows with override-redirect (menus, tooltips) are not top-level windows here. The
// display must have no window manager: top-level windows are then children of the root.

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Windows come and go while we look at them; their errors are expected.
int ignore_errors(Display*, XErrorEvent*) {
    return 0;
}

struct Watch {
    Display* dpy = nullptr;
    Window root = 0;
    int damage_event = 0;
    std::map<Window, Damage> damages;

    bool open() {
        dpy = XOpenDisplay(nullptr);
        if (dpy == nullptr) {
            std::fprintf(stderr, "xwatch: cannot open display\n");
            return false;
        }
        int damage_error = 0;
        if (!XDamageQueryExtension(dpy, &damage_event, &damage_error)) {
            std::fprintf(stderr, "xwatch: no DAMAGE extension\n");
            return false;
        }
        XSetErrorHandler(ignore_errors);
        fcntl(ConnectionNumber(dpy), F_SETFD, FD_CLOEXEC);
        root = DefaultRootWindow(dpy);
        XSelectInput(dpy, root, SubstructureNotifyMask);
        return true;
    }

    void track(Window w) {
        if (damages.count(w) == 0) damages[w] = XDamageCreate(dpy, w, XDamageReportNonEmpty);
    }

    void track_existing() {
        Window r = 0, parent = 0, *children = nullptr;
        unsigned n = 0;
        if (!XQueryTree(dpy, root, &r, &parent, &children, &n)) return;
        for (unsigned i = 0; i < n; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(dpy, children[i], &a) && !a.override_redirect) {
                track(children[i]);
            }
        }
        if (children != nullptr) XFree(children);
    }

    // Waits for the next event up to `ms` milliseconds; false on time-out.
    bool next(XEvent& ev, int ms) {
        if (XPending(dpy) == 0) {
            XFlush(dpy);
            pollfd p{ConnectionNumber(dpy), POLLIN, 0};
            if (poll(&p, 1, ms) <= 0) return false;
        }
        XNextEvent(dpy, &ev);
        return true;
    }

    // The kind of event for the two commands.
    enum Kind { Other, Created, Mapped, Unmapped, Drawn };
    Kind classify(const XEvent& ev, Window& w) {
        if (ev.type == damage_event + XDamageNotify) {
            const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(ev);
            XDamageSubtract(dpy, d.damage, None, None);  // re-arm for the next drawing
            w = d.drawable;
            return Drawn;
        }
        switch (ev.type) {
            case CreateNotify:
                w = ev.xcreatewindow.window;
                if (ev.xcreatewindow.parent != root || ev.xcreatewindow.override_redirect) {
                    return Other;
                }
                track(w);
                return Created;
            case MapNotify:
                w = ev.xmap.window;
                return ev.xmap.event == root && !ev.xmap.override_redirect ? Mapped : Other;
            case UnmapNotify:
                w = ev.xunmap.window;
                return ev.xunmap.event == root ? Unmapped : Other;
            case DestroyNotify:
                damages.erase(ev.xdestroywindow.window);  // the damage object went with it
                return Other;
            default:
                return Other;
        }
    }
};

void end_group(pid_t pid) {
    kill(-pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        usleep(10000);
    }
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

int launch(int argc, char** argv) {
    bool keep = false, verbose = false;
    std::string log = "/dev/null";
    double timeout_s = 30;
    int linger_ms = 0;
    int i = 0;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--keep") == 0) {
            keep = true;
        } else if (std::strcmp(argv[i], "--verbose") == 0) {
            verbose = true;
        } else if (std::strcmp(argv[i], "--log") == 0 && i + 1 < argc) {
            log = argv[++i];
        } else if (std::strcmp(argv[i], "--linger") == 0 && i + 1 < argc) {
            linger_ms = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) {
            timeout_s = std::atof(argv[++i]);
        }
    }
    if (i + 1 >= argc) {
        std::fprintf(stderr, "xwatch launch: no program\n");
        return 2;
    }
    Watch x;
    if (!x.open()) return 2;
    XSync(x.dpy, False);

    const long long t0_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
    const Clock::time_point t0 = Clock::now();
    std::vector<std::string> args(argv + i + 1, argv + argc);
    for (std::string& a : args) {
        if (a == "{t0}") a = std::to_string(t0_ns);
    }
    const pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
        setpgid(0, 0);
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
            close(fd);
        }
        std::vector<char*> cargs;
        for (std::string& a : args) cargs.push_back(a.data());
        cargs.push_back(nullptr);
        execvp(cargs[0], cargs.data());
        _exit(127);
    }
    setpgid(pid, pid);

    Window first = 0;
    double map_ms = -1, paint_ms = -1;
    XEvent ev;
    while (paint_ms < 0) {
        const double left = timeout_s * 1000 - ms_since(t0);
        if (left <= 0 || waitpid(pid, nullptr, WNOHANG) == pid) break;
        if (!x.next(ev, static_cast<int>(left < 50 ? left : 50))) continue;
        Window w = 0;
        const Watch::Kind kind = x.classify(ev, w);
        if (verbose && kind != Watch::Other) {
            static const char* const names[] = {"", "created", "mapped", "unmapped", "drawn"};
            std::fprintf(stderr, "%8.1f ms  %-8s 0x%lx\n", ms_since(t0), names[kind], w);
        }
        switch (kind) {
            case Watch::Mapped:
                if (first == 0) {
                    x.track(w);
                    first = w;
                    map_ms = ms_since(t0);
                }
                break;
            case Watch::Drawn:
                if (w == first) paint_ms = ms_since(t0);
                break;
            default:
                break;
        }
    }
    std::printf("%d %.1f %.1f\n", static_cast<int>(pid), map_ms, paint_ms);
    std::fflush(stdout);
    XCloseDisplay(x.dpy);
    if (!keep || paint_ms < 0) {
        if (paint_ms >= 0 && linger_ms > 0) usleep(static_cast<useconds_t>(linger_ms) * 1000);
        end_group(pid);
        return paint_ms < 0 ? 1 : 0;
    }
    // Stays the program's parent until it ends, so that it is reaped.
    int status = 0;
    waitpid(pid, &status, 0);
    return 0;
}

int quiet(int argc, char** argv) {
    const double quiet_ms = argc > 0 ? std::atof(argv[0]) * 1000 : 2000;
    const double timeout_ms = argc > 1 ? std::atof(argv[1]) * 1000 : 60000;
    Watch x;
    if (!x.open()) return 2;
    x.track_existing();
    const Clock::time_point t0 = Clock::now();
    Clock::time_point last = t0;
    XEvent ev;
    for (;;) {
        if (ms_since(last) >= quiet_ms) break;
        if (ms_since(t0) >= timeout_ms) {
            XCloseDisplay(x.dpy);
            return 1;
        }
        if (!x.next(ev, 20)) continue;
        Window w = 0;
        if (x.classify(ev, w) != Watch::Other) last = Clock::now();
    }
    XCloseDisplay(x.dpy);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "launch") == 0) return launch(argc - 2, argv + 2);
    if (argc >= 2 && std::strcmp(argv[1], "quiet") == 0) return quiet(argc - 2, argv + 2);
    std::fprintf(
        stderr,
        "usage: xwatch launch [--keep | --linger MS] [--log FILE] [--timeout S] [--verbose]\n"
        "                     -- PROGRAM ARGS...\n"
        "       xwatch quiet SECONDS [TIMEOUT]\n");
    return 2;
}
