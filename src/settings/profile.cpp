// The profile layer: INI reads and writes on the raw bytes of the file, so that a write keeps
// every line it does not change byte for byte. Files are CP932; a file that begins with a
// UTF-8 byte order mark is taken as UTF-8 throughout and stays UTF-8 when written.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

#include "settings/cp932.h"
#include "settings/settings.h"

namespace kavalo {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

WriteFaultHook g_fault_hook = nullptr;

enum class FileState { Ok, Missing, Unreadable };

FileState read_file(const std::string& path, std::string& bytes) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? FileState::Missing : FileState::Unreadable;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            bytes.append(buf, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ::close(fd);
            return FileState::Unreadable;
        }
    }
    ::close(fd);
    return FileState::Ok;
}

bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Temporary files left by a writer that was killed mid-write (its process is gone) would pile
// up in the program folder; they are never the settings file itself, so they can simply go.
void remove_orphaned_temps(const std::string& dir, const std::string& base) {
    const std::string prefix = "." + base + ".";
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name(e->d_name);
        if (!name.starts_with(prefix) || !name.ends_with(".tmp")) continue;
        const std::string_view rest = name.substr(prefix.size());
        const std::size_t dot = rest.find('.');
        if (dot == std::string_view::npos || dot == 0) continue;
        long pid = 0;
        bool digits = true;
        for (char c : rest.substr(0, dot)) {
            if (c < '0' || c > '9' || pid > 100000000) {
                digits = false;
                break;
            }
            pid = pid * 10 + (c - '0');
        }
        if (!digits || pid <= 0 || pid == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH) {
            ::unlink((dir + std::string(name)).c_str());
        }
    }
    ::closedir(d);
}

// Writes a temporary file beside `path`, flushes it to the disk and renames it over `path`,
// so that the file is always either the old one or the new one, never a part of either.
bool replace_file(const std::string& path, std::string_view bytes) {
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);

    mode_t mode = 0666;  // narrowed by the umask for a new file
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;

    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = dir + "." + base + "." + std::to_string(::getpid()) + "." + std::to_string(attempt) +
               ".tmp";
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    bool ok = write_all(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok && g_fault_hook != nullptr) ok = g_fault_hook(temp);
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable; some file systems refuse fsync on a folder.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    remove_orphaned_temps(dir, base);
    return true;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

// The file body (without byte order mark) and how its text is encoded.
struct IniText {
    bool utf8 = false;
    std::string body;

    void assign(std::string bytes) {
        utf8 = bytes.starts_with(kBom);
        body = utf8 ? bytes.substr(kBom.size()) : std::move(bytes);
    }
    std::string bytes() const { return utf8 ? std::string(kBom) + body : body; }
    // Text from memory (UTF-8) in the file's encoding.
    std::string encode(std::string_view utf8_text) const {
        return utf8 ? cp932::clean_utf8(utf8_text) : cp932::from_utf8(utf8_text);
    }
    // Position of the first `c` that is a character of its own (not the second byte of a
    // double-byte CP932 character).
    std::size_t find(std::string_view s, char c) const {
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == c) return i;
            if (!utf8 && cp932::is_lead(static_cast<unsigned char>(s[i]))) ++i;
        }
        return std::string_view::npos;
    }
    // Names compare without regard to ASCII case; double-byte characters compare exactly.
    bool same_name(std::string_view a, std::string_view b) const {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const auto ca = static_cast<unsigned char>(a[i]);
            const auto cb = static_cast<unsigned char>(b[i]);
            if (!utf8 && cp932::is_lead(ca) && i + 1 < a.size()) {
                if (ca != cb || a[i + 1] != b[i + 1]) return false;
                ++i;
                continue;
            }
            auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
            if (lower(ca) != lower(cb)) return false;
        }
        return true;
    }
};

struct Line {
    std::size_t begin;
    std::size_t content_end;  // before the line end
    std::size_t end;          // after the line end
};

std::vector<Line> split_lines(const std::string& s) {
    std::vector<Line> lines;
    std::size_t begin = 0;
    while (begin < s.size()) {
        const std::size_t nl = s.find('\n', begin);
        if (nl == std::string::npos) {
            lines.push_back({begin, s.size(), s.size()});
            break;
        }
        const std::size_t content_end = nl > begin && s[nl - 1] == '\r' ? nl - 1 : nl;
        lines.push_back({begin, content_end, nl + 1});
        begin = nl + 1;
    }
    return lines;
}

// Where a key stands in the body: the first section of that name, the first key of that name.
struct Location {
    bool section_found = false;
    std::size_t section_line = 0;
    std::size_t last_filled_line = 0;  // last non-blank line of the section (or its header)
    bool key_found = false;
    std::size_t key_line = 0;
    std::size_t value_begin = 0;  // byte after '='
};

Location locate(const IniText& ini, const std::vector<Line>& lines, std::string_view section,
                std::string_view key) {
    Location loc;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view text(ini.body.data() + lines[i].begin,
                                    lines[i].content_end - lines[i].begin);
        const std::string_view t = trim(text);
        if (t.starts_with('[')) {
            if (loc.section_found) break;  // end of the first matching section
            std::string_view name = t.substr(1);
            name = trim(name.substr(0, ini.find(name, ']')));
            if (ini.same_name(name, section)) {
                loc.section_found = true;
                loc.section_line = loc.last_filled_line = i;
            }
            continue;
        }
        if (!loc.section_found) continue;
        if (!t.empty()) loc.last_filled_line = i;
        const std::size_t eq = ini.find(text, '=');
        if (eq == std::string_view::npos || loc.key_found) continue;
        if (ini.same_name(trim(text.substr(0, eq)), key)) {
            loc.key_found = true;
            loc.key_line = i;
            loc.value_begin = lines[i].begin + eq + 1;
        }
    }
    return loc;
}

// Sets one key in the body, as the profile write does.
void set_value(IniText& ini, const ProfileEntry& e) {
    std::string value = ini.encode(e.value);
    for (char& c : value) {
        if (c == '\r' || c == '\n') c = ' ';  // a value is one line
    }
    const std::string section = ini.encode(e.section);
    const std::string key = ini.encode(e.key);
    const std::vector<Line> lines = split_lines(ini.body);
    const Location loc = locate(ini, lines, section, key);

    if (loc.key_found) {
        const Line& l = lines[loc.key_line];
        ini.body.replace(loc.value_begin, l.content_end - loc.value_begin, value);
        return;
    }
    // New lines take the line end the file already uses; a new file gets CR LF.
    const std::size_t first_nl = ini.body.find('\n');
    const std::string eol =
        first_nl == std::string::npos || (first_nl > 0 && ini.body[first_nl - 1] == '\r') ? "\r\n"
                                                                                          : "\n";
    const std::string key_line = key + "=" + value + eol;
    if (loc.section_found) {
        const Line& l = lines[loc.last_filled_line];
        const bool terminated = l.end > l.content_end;
        ini.body.insert(l.end, terminated ? key_line : eol + key_line);
        return;
    }
    if (!ini.body.empty() && ini.body.back() != '\n') ini.body += eol;
    ini.body += "[" + section + "]" + eol + key_line;
}

// Cuts a value to `limit` bytes of CP932 without splitting a character; answers the bytes kept.
std::size_t cut_cp932(std::string_view v, std::size_t limit) {
    std::size_t i = 0;
    while (i < v.size()) {
        const std::size_t n =
            cp932::is_lead(static_cast<unsigned char>(v[i])) && i + 1 < v.size() ? 2 : 1;
        if (i + n > limit) break;
        i += n;
    }
    return i;
}

}  // namespace

void set_write_fault_hook(WriteFaultHook hook) {
    g_fault_hook = hook;
}

int get_profile_string(const std::string& section, const std::string& key, std::string& out,
                       int buffer_size, const std::string& path) {
    out.clear();
    if (buffer_size <= 1) return 0;
    std::string bytes;
    if (read_file(path, bytes) != FileState::Ok) return 0;
    IniText ini;
    ini.assign(std::move(bytes));
    const std::vector<Line> lines = split_lines(ini.body);
    const Location loc = locate(ini, lines, ini.encode(section), ini.encode(key));
    if (!loc.key_found) return 0;
    const std::string_view raw = trim(std::string_view(ini.body).substr(
        loc.value_begin, lines[loc.key_line].content_end - loc.value_begin));
    const auto limit = static_cast<std::size_t>(buffer_size - 1);

    if (!ini.utf8) {
        const std::size_t kept = cut_cp932(raw, limit);
        out = cp932::to_utf8(raw.substr(0, kept));
        return static_cast<int>(kept);
    }
    // UTF-8 file: the buffer still counts CP932 bytes, character by character.
    const std::string text = cp932::clean_utf8(raw);
    std::size_t used = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = cp932::utf8_seq_len(text, i);
        const std::size_t width = cp932::from_utf8(std::string_view(text).substr(i, n)).size();
        if (used + width > limit) break;
        out.append(text, i, n);
        used += width;
        i += n;
    }
    return static_cast<int>(used);
}

bool write_profile_strings(const std::vector<ProfileEntry>& entries, const std::string& path) {
    std::string bytes;
    const FileState state = read_file(path, bytes);
    // A file that is there but cannot be read must not be replaced by the few keys written now;
    // one that may not be written is left alone as the Windows profile write leaves it.
    if (state == FileState::Unreadable) return false;
    if (state == FileState::Ok && ::access(path.c_str(), W_OK) != 0) return false;
    IniText ini;
    ini.assign(std::move(bytes));
    for (const ProfileEntry& e : entries) set_value(ini, e);
    return replace_file(path, ini.bytes());
}

bool write_profile_string(const std::string& section, const std::string& key,
                          const std::string& value, const std::string& path) {
    return write_profile_strings({{section, key, value}}, path);
}

}  // namespace kavalo
