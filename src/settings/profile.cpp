// The profile layer: INI reads and writes on the raw bytes of the file, so that a write keeps
// every line it does not change byte for byte. Files are CP932. A file that begins with a
// UTF-8 byte order mark, or that is valid UTF-8 with characters beyond ASCII, is taken as UTF-8
// throughout and stays so; one in UTF-16 (with its mark) is read and written back as UTF-8 with
// a mark. A value CP932 cannot hold (or whose CP932 bytes would make the file read as UTF-8)
// turns a CP932 file into UTF-8 with a mark rather than becoming '?', unless the file holds bytes
// that are no CP932 text (then the value's characters CP932 lacks become '?', and U+FFFD a broken
// byte again). Lines may end in CR LF, LF or CR alone.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "model/texts.h"
#include "settings/cp932.h"
#include "settings/settings.h"

namespace kavalo {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

WriteFaultHook g_fault_hook = nullptr;
ReadFaultHook g_read_fault_hook = nullptr;
// How long a ProfileLock waits for another copy of the program before it gives up.
std::chrono::milliseconds g_lock_wait{10000};

enum class FileState { Ok, Missing, NotRegular, TooLarge, Unreadable };

// System error text for the player, in the interface's language where it is a common one.
std::string error_text(int err) {
    switch (err) {
        case ENOSPC:
        case EDQUOT:
            return "ディスクの空き容量が足りません (" + std::string(std::strerror(err)) + ")";
        case EACCES:
        case EPERM:
            return "書き込みまたは読み込みが許可されていません (" +
                   std::string(std::strerror(err)) + ")";
        case EROFS:
            return "読み取り専用の場所です (" + std::string(std::strerror(err)) + ")";
        default:
            return std::strerror(err);
    }
}

// Only a regular file of at most kMaxSettingsBytes is read: a FIFO or device would block or
// never end. Opened without blocking, and checked again once open against a swap in between.
// `error` gets the system's error number of an Unreadable file.
FileState read_file(const std::string& path, std::string& bytes, std::string* reason = nullptr,
                    int* error = nullptr) {
    bytes.clear();
    auto fail = [&](FileState st, const std::string& why) {
        if (reason) *reason = why;
        return st;
    };
    auto unreadable = [&](int err) {
        if (error) *error = err;
        return fail(FileState::Unreadable, error_text(err));
    };
    if (g_read_fault_hook != nullptr) {
        if (const int err = g_read_fault_hook(path)) return unreadable(err);
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return FileState::Missing;
        return unreadable(errno);
    }
    if (!S_ISREG(st.st_mode)) return fail(FileState::NotRegular, "通常のファイルではありません");
    if (static_cast<std::size_t>(st.st_size) > kMaxSettingsBytes)
        return fail(FileState::TooLarge, "ファイルが大きすぎます (1 MB 超)");
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return FileState::Missing;
        return unreadable(errno);
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(FileState::NotRegular, "通常のファイルではありません");
    }
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            bytes.append(buf, static_cast<std::size_t>(n));
            if (bytes.size() > kMaxSettingsBytes) {
                ::close(fd);
                bytes.clear();
                return fail(FileState::TooLarge, "ファイルが大きすぎます (1 MB 超)");
            }
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            const int err = errno;
            ::close(fd);
            return unreadable(err);
        }
    }
    ::close(fd);
    return FileState::Ok;
}

// The file a write must replace: a symbolic link is followed to its target, so that the link
// stays and the target gets the new text.
std::string write_target(const std::string& path) {
    std::string target = path;
    for (int hops = 0; hops < 16; ++hops) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
        std::string link(4096, '\0');
        const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return target;
        link.resize(static_cast<std::size_t>(n));
        if (link.front() != '/') {
            const std::size_t slash = target.rfind('/');
            link =
                (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + link;
        }
        target = link;
    }
    return target;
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

// Writes a temporary file beside the file, flushes it to the disk and renames it over the file,
// so that the file is always either the old one or the new one, never a part of either. A
// symbolic link is written through to its target.
bool replace_file(const std::string& link_path, std::string_view bytes, std::string* reason) {
    const std::string path = write_target(link_path);
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    auto fail = [&](int err) {
        if (reason) *reason = error_text(err);
        return false;
    };

    mode_t mode = 0666;  // narrowed by the umask for a new file
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;

    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = dir + "." + base + "." + std::to_string(::getpid()) + "." + std::to_string(attempt) +
               ".tmp";
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) return fail(errno);
    }
    if (fd < 0) return fail(EEXIST);
    int err = 0;
    if (!write_all(fd, bytes) || ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && g_fault_hook != nullptr && !g_fault_hook(temp)) err = EIO;
    if (err == 0 && ::rename(temp.c_str(), path.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        return fail(err);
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

constexpr std::string_view kReplacementMark = "\xEF\xBF\xBD";  // U+FFFD

// Bytes that are no CP932 character: a lone 0x80, 0xA0, 0xFD-0xFF, or a lead byte without its
// second byte.
std::size_t cp932_faults(std::string_view s) {
    std::size_t faults = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) continue;
        if (cp932::is_lead(c) && i + 1 < s.size() &&
            cp932::is_trail(static_cast<unsigned char>(s[i + 1]))) {
            ++i;
            continue;
        }
        ++faults;
    }
    return faults;
}

// Bytes that begin no valid UTF-8 character.
std::size_t utf8_faults(std::string_view s) {
    std::size_t faults = 0;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n =
            static_cast<unsigned char>(s[i]) < 0x80 ? 1 : cp932::utf8_seq_len(s, i);
        faults += n == 0;
        i += n == 0 ? 1 : n;
    }
    return faults;
}

// Whether the body is data rather than a text a person wrote. A hand edit may leave a stray NUL
// or control byte, a broken character or a line of notes; data that is no text (a picture, an
// archive, random bytes) has more of them than lines of an INI file (sections, keys, comments).
// Measured against those lines, since the load's repairs and the game's saves only ever add or
// rewrite such lines: a file once taken as text stays text. A DOS end-of-file mark (0x1A) at
// the end is text.
bool looks_binary(std::string_view body, bool utf8) {
    while (!body.empty() && body.back() == '\x1A') body.remove_suffix(1);
    if (body.empty()) return false;
    std::size_t nul = 0;
    std::size_t control = 0;
    for (const char ch : body) {
        const auto c = static_cast<unsigned char>(ch);
        nul += c == 0;
        control += (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F;
    }
    if (nul * 8 > body.size()) return true;
    std::size_t lines = 0;
    std::size_t ini_lines = 0;
    for (std::size_t begin = 0; begin < body.size();) {
        std::size_t end = body.find_first_of("\r\n", begin);
        if (end == std::string_view::npos) end = body.size();
        const std::string_view t = trim(body.substr(begin, end - begin));
        begin = end + 1;
        if (t.empty()) continue;
        ++lines;
        ini_lines += t.front() == '[' || t.front() == ';' || t.front() == '#' ||
                     t.find('=') != std::string_view::npos;
    }
    if (control > 4 && control > ini_lines) return true;
    // Bytes its encoding does not read: a few per line are a broken value, not more.
    const std::size_t faults = utf8 ? utf8_faults(body) : cp932_faults(body);
    if (faults > 4 && faults > 4 * ini_lines) return true;
    // A text of other lines is no settings file either.
    return lines >= 4 && ini_lines * 4 < lines;
}

// The file body (without byte order mark) and how its text is encoded.
struct IniText {
    bool utf8 = false;
    bool bom = false;     // UTF-8 with its byte order mark
    bool binary = false;  // not a text file at all (looks_binary)
    std::string body;

    void assign(std::string bytes) {
        utf8 = bom = binary = false;
        const auto starts = [&](const char* mark) { return bytes.starts_with(mark); };
        if (bytes.starts_with(kBom)) {
            utf8 = bom = true;
            body = bytes.substr(kBom.size());
        } else if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
            // UTF-16 from an editor: read as text, written back as UTF-8 with its mark.
            utf8 = bom = true;
            body = cp932::utf16_to_utf8(std::string_view(bytes).substr(2), bytes[0] == '\xFF');
        } else {
            body = std::move(bytes);
            // Japanese in UTF-8 is practically never valid CP932 text that is also valid UTF-8
            // (CP932 lead bytes 0x81-0x9F cannot begin a UTF-8 character), so a file that is
            // valid UTF-8 with characters beyond ASCII is a hand edit saved as UTF-8.
            bool multibyte = false;
            utf8 = cp932::is_valid_utf8(body, &multibyte) && multibyte;
        }
        binary = looks_binary(body, utf8);
    }
    std::string bytes() const { return bom ? std::string(kBom) + body : body; }
    // Turns a CP932 file into UTF-8 with a byte order mark, for a value CP932 cannot hold.
    // A file with bytes that are no CP932 text stays as it is: they would all become U+FFFD,
    // and a value cut to its read buffer would then keep other characters (a broken double
    // byte counts two bytes in CP932, its mark one in UTF-8), so a ranking name could change.
    // True when the file is UTF-8 afterwards.
    bool make_utf8() {
        if (utf8) return true;
        std::string text = cp932::to_utf8(body);
        if (text.find(kReplacementMark) != std::string::npos) return false;
        body = std::move(text);
        utf8 = bom = true;
        return true;
    }
    // Text from memory (UTF-8) in the file's encoding. In CP932, U+FFFD (what a byte that is
    // no text reads as) goes back as such a byte, 0xFF, so that a name read from a file with
    // broken bytes is written back as it reads, one byte wide as before.
    std::string encode(std::string_view utf8_text) const {
        if (utf8) return cp932::clean_utf8(utf8_text);
        std::string out;
        for (;;) {
            const std::size_t mark = utf8_text.find(kReplacementMark);
            out += cp932::from_utf8(utf8_text.substr(0, mark));
            if (mark == std::string_view::npos) return out;
            out += '\xFF';
            utf8_text.remove_prefix(mark + kReplacementMark.size());
        }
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
        const std::size_t brk = s.find_first_of("\r\n", begin);
        if (brk == std::string::npos) {
            lines.push_back({begin, s.size(), s.size()});
            break;
        }
        std::size_t end = brk + 1;
        if (s[brk] == '\r' && end < s.size() && s[end] == '\n') ++end;
        lines.push_back({begin, brk, end});
        begin = end;
    }
    return lines;
}

// The line end a file uses (of its first line); a new file gets CR LF.
std::string line_end_of(const std::string& body) {
    const std::size_t brk = body.find_first_of("\r\n");
    if (brk == std::string::npos) return "\r\n";
    if (body[brk] == '\n') return "\n";
    return brk + 1 < body.size() && body[brk + 1] == '\n' ? "\r\n" : "\r";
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

void put_value(IniText& ini, const ProfileEntry& e);

// Sets one key in the body, as the profile write does.
void set_value(IniText& ini, const ProfileEntry& e) {
    if (!ini.utf8 &&
        !(cp932::encodable(e.value) && cp932::encodable(e.section) && cp932::encodable(e.key))) {
        ini.make_utf8();
    }
    if (ini.utf8) {
        put_value(ini, e);
        return;
    }
    // CP932 bytes can happen to be valid UTF-8 (a user-defined character and a kanji read as
    // one 4-byte character); a file that became so would be read back as UTF-8, other text than
    // was written. Such a file is written as UTF-8 with its mark instead.
    IniText written = ini;
    put_value(written, e);
    bool multibyte = false;
    if (cp932::is_valid_utf8(written.body, &multibyte) && multibyte && ini.make_utf8()) {
        put_value(ini, e);
        return;
    }
    ini = std::move(written);
}

// Sets one key in the body, in the body's encoding.
void put_value(IniText& ini, const ProfileEntry& e) {
    std::string value = ini.encode(e.value);
    for (char& c : value) {
        if (c == '\r' || c == '\n' || c == '\0') c = ' ';  // a value is one line of text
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
    // New lines take the line end the file already uses.
    const std::string eol = line_end_of(ini.body);
    const std::string key_line = key + "=" + value + eol;
    if (loc.section_found) {
        const Line& l = lines[loc.last_filled_line];
        const bool terminated = l.end > l.content_end;
        ini.body.insert(l.end, terminated ? key_line : eol + key_line);
        return;
    }
    if (!ini.body.empty() && ini.body.back() != '\n' && ini.body.back() != '\r') ini.body += eol;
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

// Normalised name for the index: ASCII letters folded, double-byte characters kept whole.
std::string fold_name(const IniText& ini, std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (!ini.utf8 && cp932::is_lead(c) && i + 1 < name.size()) {
            out += name[i];
            out += name[++i];
            continue;
        }
        out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    return out;
}

// The calling process's hold on the lock file; re-entrant, one thread at a time.
struct LockState {
    std::recursive_mutex mutex;
    int depth = 0;
    int fd = -1;
    bool held = false;
    int error = 0;
    std::string failure;
};
LockState& lock_state() {
    static LockState state;
    return state;
}

// The lock is taken on the settings file's folder: it outlives every rename of the file, needs
// no lock file of its own, and can be taken in a folder that is read-only.
std::string lock_folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

// Another copy holds the lock only for the moment of its write, so a long wait means a copy that
// is stuck. Nothing is written without the lock (another copy's ranking row could be lost); the
// caller reports the failure and the person may try again.
ProfileLock::ProfileLock(const std::string& settings_path) {
    LockState& st = lock_state();
    st.mutex.lock();
    if (st.depth++ > 0) return;  // within this process's hold: the outer lock answers
    st.held = false;
    st.error = 0;
    st.failure.clear();
    const std::string folder = lock_folder_of(settings_path);
    st.fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (st.fd < 0) {
        st.error = errno;
        st.failure = folder + ": " + error_text(st.error);
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + g_lock_wait;
    auto pause = std::chrono::milliseconds(2);
    for (;;) {
        if (::flock(st.fd, LOCK_EX | LOCK_NB) == 0) {
            st.held = true;
            return;
        }
        if (errno == EINTR) continue;
        st.error = errno;
        const auto now = std::chrono::steady_clock::now();
        if (st.error != EWOULDBLOCK || now >= deadline) break;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
    st.failure = st.error == EWOULDBLOCK ? texts::tr(texts::kLockBusy) + folder
                                         : folder + ": " + error_text(st.error);
    ::close(st.fd);
    st.fd = -1;
}

ProfileLock::~ProfileLock() {
    LockState& st = lock_state();
    if (--st.depth == 0) {
        if (st.fd >= 0) {
            ::flock(st.fd, LOCK_UN);
            ::close(st.fd);
            st.fd = -1;
        }
        st.held = false;
    }
    st.mutex.unlock();
}

bool ProfileLock::held() const {
    return lock_state().held;
}
int ProfileLock::error() const {
    return lock_state().error;
}
const std::string& ProfileLock::failure() const {
    return lock_state().failure;
}

void set_lock_wait(std::chrono::milliseconds wait) {
    g_lock_wait = wait;
}

struct ProfileDocument::Impl {
    Status status = Status::Missing;
    bool readable() const { return status == Status::Ok || status == Status::Binary; }
    std::string reason;
    int error = 0;
    std::string raw;
    IniText ini;
    std::vector<Line> lines;
    // folded "section\nkey" -> line of the key (first key of the first section of that name)
    std::unordered_map<std::string, std::size_t> index;

    void build_index() {
        std::unordered_map<std::string, bool> seen_sections;
        bool active = false;
        std::string section;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string_view text(ini.body.data() + lines[i].begin,
                                        lines[i].content_end - lines[i].begin);
            const std::string_view t = trim(text);
            if (t.starts_with('[')) {
                std::string_view name = t.substr(1);
                name = trim(name.substr(0, ini.find(name, ']')));
                section = fold_name(ini, name);
                active = seen_sections.emplace(section, true).second;
                continue;
            }
            if (!active) continue;
            const std::size_t eq = ini.find(text, '=');
            if (eq == std::string_view::npos) continue;
            index.emplace(section + '\n' + fold_name(ini, trim(text.substr(0, eq))), i);
        }
    }
    const Line* find(const std::string& section, const std::string& key) const {
        const auto it = index.find(fold_name(ini, ini.encode(section)) + '\n' +
                                   fold_name(ini, ini.encode(key)));
        return it == index.end() ? nullptr : &lines[it->second];
    }
};

ProfileDocument::ProfileDocument() : impl_(std::make_unique<Impl>()) {}
ProfileDocument::~ProfileDocument() = default;
ProfileDocument::ProfileDocument(ProfileDocument&&) noexcept = default;
ProfileDocument& ProfileDocument::operator=(ProfileDocument&&) noexcept = default;

ProfileDocument::Status ProfileDocument::read(const std::string& path) {
    impl_ = std::make_unique<Impl>();
    Impl& d = *impl_;
    switch (read_file(path, d.raw, &d.reason, &d.error)) {
        case FileState::Missing:
            return d.status = Status::Missing;
        case FileState::NotRegular:
            return d.status = Status::NotRegular;
        case FileState::TooLarge:
            return d.status = Status::TooLarge;
        case FileState::Unreadable:
            return d.status = Status::Unreadable;
        case FileState::Ok:
            break;
    }
    d.ini.assign(d.raw);
    d.lines = split_lines(d.ini.body);
    d.build_index();
    // Still readable key by key; the load sets such a file aside rather than repair it.
    if (d.ini.binary) {
        d.reason = "テキストファイルではありません";
        return d.status = Status::Binary;
    }
    return d.status = Status::Ok;
}

ProfileDocument::Status ProfileDocument::status() const {
    return impl_->status;
}
const std::string& ProfileDocument::error_reason() const {
    return impl_->reason;
}
int ProfileDocument::error_number() const {
    return impl_->error;
}
bool ProfileDocument::empty() const {
    return impl_->raw.empty();
}
const std::string& ProfileDocument::bytes() const {
    return impl_->raw;
}

bool ProfileDocument::has_key(const std::string& section, const std::string& key) const {
    return impl_->readable() && impl_->find(section, key) != nullptr;
}

int ProfileDocument::get(const std::string& section, const std::string& key, std::string& out,
                         int buffer_size) const {
    out.clear();
    const Impl& d = *impl_;
    if (!d.readable() || buffer_size == 1 || buffer_size < 0) return 0;
    const Line* line = d.find(section, key);
    if (line == nullptr) return 0;
    const std::string_view text(d.ini.body.data() + line->begin, line->content_end - line->begin);
    const std::string_view raw = trim(text.substr(d.ini.find(text, '=') + 1));
    const std::size_t limit =
        buffer_size == 0 ? std::string_view::npos : static_cast<std::size_t>(buffer_size - 1);

    if (!d.ini.utf8) {
        const std::size_t kept = cut_cp932(raw, limit);
        out = cp932::to_utf8(raw.substr(0, kept));
        return static_cast<int>(kept);
    }
    // UTF-8 file: the buffer still counts CP932 bytes, character by character.
    const std::string clean = cp932::clean_utf8(raw);
    if (buffer_size == 0) {
        out = clean;
        return static_cast<int>(clean.size());
    }
    std::size_t used = 0;
    for (std::size_t i = 0; i < clean.size();) {
        const std::size_t n = cp932::utf8_seq_len(clean, i);
        const std::size_t width = cp932::from_utf8(std::string_view(clean).substr(i, n)).size();
        if (used + width > limit) break;
        out.append(clean, i, n);
        used += width;
        i += n;
    }
    return static_cast<int>(used);
}

void set_write_fault_hook(WriteFaultHook hook) {
    g_fault_hook = hook;
}

void set_read_fault_hook(ReadFaultHook hook) {
    g_read_fault_hook = hook;
}

int get_profile_string(const std::string& section, const std::string& key, std::string& out,
                       int buffer_size, const std::string& path) {
    out.clear();
    if (buffer_size <= 1) return 0;
    ProfileDocument doc;
    doc.read(path);
    return doc.get(section, key, out, buffer_size);
}

SaveResult save_profile_strings(const std::vector<ProfileEntry>& entries, const std::string& path) {
    ProfileLock lock(path);
    if (!lock.held()) return SaveResult::failed(path, lock.failure());
    std::string bytes;
    std::string reason;
    const FileState state = read_file(path, bytes, &reason);
    // A file that is there but cannot be read must not be replaced by the few keys written now;
    // one that may not be written is left alone: a failed write changes nothing.
    if (state != FileState::Ok && state != FileState::Missing)
        return SaveResult::failed(path, reason);
    if (state == FileState::Ok && ::access(path.c_str(), W_OK) != 0)
        return SaveResult::failed(path, error_text(errno));
    IniText ini;
    ini.assign(std::move(bytes));
    for (const ProfileEntry& e : entries) set_value(ini, e);
    if (!replace_file(path, ini.bytes(), &reason)) return SaveResult::failed(path, reason);
    return {};
}

SaveResult write_file_atomically(const std::string& path, std::string_view bytes) {
    std::string reason;
    if (!replace_file(path, bytes, &reason)) return SaveResult::failed(path, reason);
    return {};
}

bool write_profile_strings(const std::vector<ProfileEntry>& entries, const std::string& path) {
    return save_profile_strings(entries, path).ok;
}

bool write_profile_string(const std::string& section, const std::string& key,
                          const std::string& value, const std::string& path) {
    return write_profile_strings({{section, key, value}}, path);
}

}  // namespace kavalo
