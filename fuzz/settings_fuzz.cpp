// libFuzzer target: arbitrary bytes as the settings file, through the profile layer, the CP932
// conversion and load_settings. A broken property aborts, so libFuzzer keeps the input.
//
// Input: the file content, then (taken from the end) up to 31 bytes of a value to write, its
// length, a buffer-size byte, a key byte and a section byte.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "settings/cp932.h"
#include "settings/settings.h"

namespace {

using namespace kavalo;

#define CHECK(cond)                                   \
    do {                                              \
        if (!(cond)) fail(#cond, __LINE__, __func__); \
    } while (0)

[[noreturn]] void fail(const char* what, int line, const char* func) {
    std::fprintf(stderr, "settings_fuzz: property broken in %s (line %d): %s\n", func, line, what);
    std::abort();
}

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

std::string g_dir;  // program folder, created once per process
std::string g_help;
std::string g_ini;

// --- files

void put(std::string_view bytes) {
    const int fd = ::open(g_ini.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    CHECK(fd >= 0);
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        CHECK(n > 0);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    ::close(fd);
}

std::string slurp_path(const std::string& path) {
    std::string s;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return s;
    char buf[65536];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        s.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return s;
}

std::string slurp() {
    return slurp_path(g_ini);
}

std::vector<std::string> help_entries() {
    std::vector<std::string> names;
    DIR* d = ::opendir(g_help.c_str());
    CHECK(d != nullptr);
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
    return names;
}

void clear_help() {
    for (const std::string& name : help_entries()) ::unlink((g_help + "/" + name).c_str());
}

void remove_dir() {
    if (g_dir.empty()) return;
    clear_help();
    ::rmdir(g_help.c_str());
    ::rmdir(g_dir.c_str());
}

// --- text

bool valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = cp932::utf8_seq_len(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string replace_all(std::string s, std::string_view from, std::string_view to) {
    for (std::size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size()) {
        s.replace(p, from.size(), to);
    }
    return s;
}

// The model of what a reader sees, kept apart from the code under test: spaces, tabs and
// carriage returns around a section name, a key or a value are not part of it.
constexpr std::string_view kAround = " \t\r";

std::string_view strip(std::string_view s) {
    const std::size_t first = s.find_first_not_of(kAround);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kAround) - first + 1);
}

// Text of the file's encoding as memory holds it, and back.
std::string decode(std::string_view raw, bool utf8) {
    return utf8 ? cp932::clean_utf8(raw) : cp932::to_utf8(raw);
}
std::string encode(std::string_view text, bool utf8) {
    return utf8 ? cp932::clean_utf8(text) : cp932::from_utf8(text);
}

// A name the INI form can hold: the write of such a name must be read back under it. The
// program's own names are text; a NUL would make the file look like binary data.
bool sane_name(const std::string& n, bool utf8) {
    if (n.empty() || n.find(kReplacement) != std::string::npos) return false;
    if (n.find('\0') != std::string::npos) return false;
    if (n.find_first_of("[]=\r\n") != std::string::npos) return false;
    if (strip(n) != n) return false;
    return decode(encode(n, utf8), utf8) == n;
}

// Lines of a file body as a reader sees them: a line ends at CR LF, LF or a CR alone.
std::vector<std::string> norm_lines(std::string_view body) {
    std::vector<std::string> lines;
    while (!body.empty()) {
        const std::size_t brk = body.find_first_of("\r\n");
        lines.emplace_back(body.substr(0, brk));
        if (brk == std::string_view::npos) break;
        const bool crlf = body[brk] == '\r' && brk + 1 < body.size() && body[brk + 1] == '\n';
        body.remove_prefix(brk + (crlf ? 2 : 1));
    }
    return lines;
}

// --- the conversions

void check_cp932(std::string_view raw) {
    const std::string u = cp932::to_utf8(raw);
    CHECK(valid_utf8(u));
    CHECK(raw.empty() == u.empty());
    // Whatever CP932 decodes to encodes back to text that decodes the same; only the replacement
    // character of an undecodable byte comes back as '?'.
    CHECK(cp932::to_utf8(cp932::from_utf8(u)) == replace_all(u, kReplacement, "?"));

    const std::string c = cp932::clean_utf8(raw);
    CHECK(valid_utf8(c));
    CHECK(cp932::clean_utf8(c) == c);
    if (valid_utf8(raw)) CHECK(c == raw);

    const std::string b = break_after_period(u);
    const std::size_t p = u.find("。");
    if (p == std::string::npos) {
        CHECK(b == u);
    } else {
        const std::size_t at = p + std::string_view("。").size();
        CHECK(b.size() == u.size() + 2 && b.compare(at, 2, "\r\n") == 0);
        CHECK(b.substr(0, at) + b.substr(at + 2) == u);
    }
    CHECK(ansi_byte_length(u) == static_cast<int>(cp932::from_utf8(u).size()));
}

// --- the profile layer

struct Name {
    std::string section;
    std::string key;
};

struct Read {
    int n = 0;
    std::string out;
    bool operator==(const Read&) const = default;
};

Read get(const Name& k, int buffer) {
    Read r;
    r.out = "junk";
    r.n = get_profile_string(k.section, k.key, r.out, buffer, g_ini);
    return r;
}

// A cut read is the start of the whole value and holds at most buffer - 1 bytes.
void check_cut(const Name& k, int buffer, const Read& whole) {
    const Read r = get(k, buffer);
    CHECK(r.n >= 0 && r.n <= std::max<int64_t>(0, int64_t{buffer} - 1));
    CHECK((r.n == 0) == r.out.empty());
    CHECK(r.n <= whole.n);
    CHECK(whole.out.starts_with(r.out));
}

bool same_ascii_ci(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        return lower(x) == lower(y);
    });
}

// Section and key names found in the file (raw bytes up to ']' or '='), decoded.
void extract_names(std::string_view body, bool utf8, std::vector<std::string>& sections,
                   std::vector<std::string>& keys) {
    for (const std::string& line : norm_lines(body)) {
        const std::string_view t = strip(line);
        if (t.starts_with('[')) {
            if (sections.size() < 4) {
                const std::string_view name = t.substr(1, t.find(']') - 1);
                sections.push_back(decode(strip(name), utf8));
            }
        } else if (const std::size_t eq = t.find('='); eq != std::string_view::npos) {
            if (keys.size() < 4) keys.push_back(decode(strip(t.substr(0, eq)), utf8));
        }
        if (sections.size() >= 4 && keys.size() >= 4) break;
    }
}

void check_profile(std::string_view file, std::string_view value_raw, uint8_t sec_pick,
                   uint8_t key_pick, uint8_t buf_pick) {
    // How the file is taken: UTF-8 with its mark, or without one when it is valid UTF-8 with
    // characters beyond ASCII; otherwise CP932. UTF-16 and files of mostly NULs are the load's
    // business (checked there), not the profile layer's.
    if (file.starts_with("\xFF\xFE") || file.starts_with("\xFE\xFF")) return;
    if (static_cast<std::size_t>(std::count(file.begin(), file.end(), '\0')) * 8 > file.size())
        return;
    if (file.size() > kMaxSettingsBytes) return;
    const bool bom = file.starts_with(kBom);
    const std::string_view body = bom ? file.substr(kBom.size()) : file;
    const bool utf8 = bom || (valid_utf8(body) && [&] {
                          for (char c : body) {
                              if (static_cast<unsigned char>(c) >= 0x80) return true;
                          }
                          return false;
                      }());

    std::vector<std::string> sections = {"HiScore", "Lank1",  "lank10", "Mentu", "Sanka20",
                                         "Serifu",  "Saundo", "Active", "ソ",    "New"};
    std::vector<std::string> keys = {"Score", "Player",   "Name", "Ten",     "Ninzu", "Sex",
                                     "Gazo4", "Kotoba21", "Oto7", "Ocx_Flg", "表",    "Kotoba2"};
    const std::size_t fixed_sections = sections.size();
    const std::size_t fixed_keys = keys.size();
    extract_names(body, utf8, sections, keys);

    std::vector<Name> probes;
    for (std::size_t i = 0; i < std::min(fixed_sections, fixed_keys); ++i) {
        probes.push_back({sections[i], keys[i]});
    }
    // Names from the file: its sections with its keys, pairwise.
    for (std::size_t i = 0; fixed_sections + i < sections.size(); ++i) {
        const std::size_t k = fixed_keys + i;
        probes.push_back({sections[fixed_sections + i], k < keys.size() ? keys[k] : "Name"});
    }
    for (std::size_t k = fixed_keys; k < keys.size(); ++k) probes.push_back({"HiScore", keys[k]});
    const Name target = {sections[sec_pick % sections.size()], keys[key_pick % keys.size()]};
    probes.push_back(target);

    const int unlimited = static_cast<int>(std::min<std::size_t>(file.size() + 2, INT_MAX - 1));
    std::vector<Read> before;
    for (const Name& k : probes) {
        const Read whole = get(k, unlimited);
        CHECK(whole.n >= 0 && valid_utf8(whole.out));
        CHECK((whole.n == 0) == whole.out.empty());
        if (whole.n > 0) {
            CHECK(get(k, whole.n + 1) == whole);
            check_cut(k, whole.n, whole);  // one byte short: the last character goes
            check_cut(k, whole.n / 2 + 1, whole);
        }
        before.push_back(whole);
    }
    for (int buffer : {INT_MIN, -1, 0, 1, 2, 3, 10, 25, static_cast<int>(buf_pick)}) {
        check_cut(target, buffer, before.back());
    }

    // The write of a value the file can hold is read back as written, and changes no other line
    // and no other key.
    if (!sane_name(target.section, utf8) || !sane_name(target.key, utf8)) return;
    // A value is one line of text: the writer turns CR, LF and NUL into spaces, so the value
    // written here has none and must come back unchanged.
    std::string value = replace_all(cp932::to_utf8(value_raw), kReplacement, "?");
    for (char& c : value) {
        if (c == '\r' || c == '\n' || c == '\0') c = ' ';
    }
    value = std::string(strip(value));

    CHECK(write_profile_string(target.section, target.key, value, g_ini));
    const std::string after = slurp();
    // A CP932 file turns into UTF-8 with its mark only where the value's CP932 bytes would make
    // it read as UTF-8 (and so read back as other text).
    const bool converted = !bom && after.starts_with(kBom);
    CHECK(after.starts_with(kBom) == bom ||
          (converted && !utf8 && valid_utf8(encode(value, false)) && [&] {
              for (char c : encode(value, false)) {
                  if (static_cast<unsigned char>(c) >= 0x80) return true;
              }
              return false;
          }()));
    CHECK(help_entries() == std::vector<std::string>{"Kavalo.ini"});

    const Read back = get(target, unlimited + static_cast<int>(value.size()) * 2 + 2);
    CHECK(back.out == value);
    CHECK(back.n == ansi_byte_length(value));  // CP932 bytes in either encoding

    // After a conversion the other lines hold the same text in UTF-8.
    const std::vector<std::string> old_lines =
        norm_lines(converted ? cp932::to_utf8(body) : std::string(body));
    const std::vector<std::string> new_lines =
        norm_lines(std::string_view(after).substr(after.starts_with(kBom) ? kBom.size() : 0));
    std::size_t prefix = 0;
    while (prefix < old_lines.size() && prefix < new_lines.size() &&
           old_lines[prefix] == new_lines[prefix]) {
        ++prefix;
    }
    std::size_t suffix = 0;
    while (suffix + prefix < old_lines.size() && suffix + prefix < new_lines.size() &&
           old_lines[old_lines.size() - 1 - suffix] == new_lines[new_lines.size() - 1 - suffix]) {
        ++suffix;
    }
    CHECK(new_lines.size() >= old_lines.size());
    CHECK(old_lines.size() - prefix - suffix <= 1);  // the replaced value's line
    CHECK(new_lines.size() - prefix - suffix <= 2);  // or a new section and key

    for (std::size_t i = 0; i + 1 < probes.size(); ++i) {
        const Name& k = probes[i];
        if (same_ascii_ci(encode(k.section, utf8), encode(target.section, utf8)) &&
            same_ascii_ci(encode(k.key, utf8), encode(target.key, utf8))) {
            continue;  // the same key under another spelling
        }
        const Read now = get(k, unlimited);
        CHECK(now == before[i]);
    }

    // Writing the same value again leaves the file as it is.
    CHECK(write_profile_string(target.section, target.key, value, g_ini));
    CHECK(slurp() == after);
}

// --- the load

void check_field(const std::string& s, int buffer) {
    CHECK(valid_utf8(s));
    CHECK(ansi_byte_length(s) <= buffer - 1);
}

bool same_settings(const ProgramData& a, const ProgramData& b) {
    return a.ranking.high_score == b.ranking.high_score &&
           a.ranking.high_name == b.ranking.high_name && a.ranking.name == b.ranking.name &&
           a.ranking.total == b.ranking.total && a.ranking.date == b.ranking.date &&
           a.ranking.time == b.ranking.time && a.characters.count == b.characters.count &&
           a.characters.name == b.characters.name && a.characters.picture == b.characters.picture &&
           a.characters.sex == b.characters.sex && a.lines.female == b.lines.female &&
           a.lines.male == b.lines.male && a.sounds.file == b.sounds.file &&
           a.load_state == b.load_state;
}

// Ranking rows as the file holds them before the load, read by the profile layer.
struct Row {
    std::string name, ten;
};
std::vector<Row> rows_in_file() {
    std::vector<Row> rows;
    for (int n = 1; n <= 10; ++n) {
        Row r;
        get_profile_string("Lank" + std::to_string(n), "Name", r.name, 10, g_ini);
        get_profile_string("Lank" + std::to_string(n), "Ten", r.ten, 10, g_ini);
        rows.push_back(r);
    }
    return rows;
}

bool plain_number(const std::string& s) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

void check_load(std::string_view file) {
    put(file);
    const std::vector<Row> rows_before = rows_in_file();
    ProgramData pd;
    pd.program_dir = g_dir;
    LoadReport report;
    const LoadResult r = load_settings(pd, &report);
    // A file the program wrote itself can always be used or set aside.
    CHECK(r == LoadResult::Ok);
    const std::string after = slurp();

    // No ranking row disappears: it is read as it stood, or the whole file was kept aside.
    if (!report.set_aside_path.empty()) {
        CHECK(slurp_path(report.set_aside_path) == file);
    } else {
        for (int n = 1; n <= 10; ++n) {
            const Row& row = rows_before[static_cast<std::size_t>(n - 1)];
            CHECK(pd.ranking.name(n) == row.name);
            if (plain_number(row.ten)) CHECK(pd.ranking.total(n) == std::stoi(row.ten));
        }
        if (!report.repairs.empty() && !report.backup_path.empty())
            CHECK(slurp_path(report.backup_path) == file);
    }
    CHECK(pd.load_state == LoadState::Read);
    CHECK(pd.characters.count >= 4 && pd.characters.count <= 20);
    check_field(pd.ranking.high_name, 255);
    for (int n = 1; n <= 10; ++n) {
        check_field(pd.ranking.name(n), 10);
        check_field(pd.ranking.date(n), 20);
        check_field(pd.ranking.time(n), 20);
    }
    for (int m = 1; m <= pd.characters.count; ++m) {
        check_field(pd.characters.name(m), 10);
        for (int j = 1; j <= 4; ++j) CHECK(valid_utf8(pd.characters.picture(m, j)));
        CHECK(pd.characters.sex(m) >= 0 && pd.characters.sex(m) <= 9);
    }
    for (int n = 1; n <= 9; ++n) {
        CHECK(valid_utf8(pd.lines.female(n)));
        CHECK(valid_utf8(pd.lines.male(n)));
    }
    for (int n = 1; n <= 7; ++n) CHECK(valid_utf8(pd.sounds.file(n)));

    // A match result only ever pushes the last row out.
    {
        ProgramData copy = pd;
        CHECK(save_match_result(copy, [](ProgramData& p) {
                  p.ranking.name(10) = "new";
                  p.ranking.total(10) = 1;
                  return false;
              }).ok);
        ProgramData back;
        back.program_dir = g_dir;
        back.ini_path = g_ini;
        CHECK(read_ranking(back));
        // A name is written as one line of text: CR, LF and NUL become spaces, blanks around
        // it are not kept.
        auto as_written = [](std::string name) {
            for (char& c : name) {
                if (c == '\r' || c == '\n' || c == '\0') c = ' ';
            }
            return std::string(strip(name));
        };
        for (int n = 1; n <= 9; ++n) CHECK(back.ranking.name(n) == as_written(pd.ranking.name(n)));
        CHECK(write_profile_strings(match_result_entries(pd, false), pd.ini_path));
    }

    // The match end writes the ranking and the high score back as memory holds them: the file
    // still loads, to the same numbers and the same other settings, and is not written again.
    CHECK(write_profile_strings(match_result_entries(pd, true), pd.ini_path));
    const std::string written = slurp();
    ProgramData again;
    again.program_dir = g_dir;
    LoadReport again_report;
    CHECK(load_settings(again, &again_report) == LoadResult::Ok);
    CHECK(!again_report.has_news());  // nothing left to repair
    CHECK(slurp() == written);
    CHECK(again.ranking.high_score == pd.ranking.high_score &&
          again.ranking.total == pd.ranking.total);
    again.ranking.high_name =
        pd.ranking.high_name;  // names may differ in what the file cannot hold
    again.ranking.name = pd.ranking.name;
    again.ranking.date = pd.ranking.date;
    again.ranking.time = pd.ranking.time;
    CHECK(same_settings(pd, again));
}

}  // namespace

// Every read of the settings file allocates afresh; the default 256 MB quarantine of freed memory
// makes each run fault in new pages and halves the speed. ASAN_OPTIONS still overrides this.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (const char* base : {"/dev/shm", "/tmp"}) {
        std::string tmpl = std::string(base) + "/kavalo-fuzz-XXXXXX";
        if (::mkdtemp(tmpl.data()) == nullptr) continue;
        g_dir = tmpl;
        break;
    }
    CHECK(!g_dir.empty());
    g_help = g_dir + "/help";
    g_ini = g_help + "/Kavalo.ini";
    CHECK(::mkdir(g_help.c_str(), 0755) == 0);
    std::atexit(remove_dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    auto take = [&rest]() -> uint8_t {
        if (rest.empty()) return 0;
        const auto c = static_cast<uint8_t>(rest.back());
        rest.remove_suffix(1);
        return c;
    };
    const uint8_t sec_pick = take();
    const uint8_t key_pick = take();
    const uint8_t buf_pick = take();
    const std::size_t value_len = std::min<std::size_t>(take() % 32, rest.size());
    const std::string_view value_raw = rest.substr(rest.size() - value_len);
    rest.remove_suffix(value_len);
    const std::string_view file = rest;

    clear_help();
    check_cp932(file);
    put(file);
    check_profile(file, value_raw, sec_pick, key_pick, buf_pick);
    clear_help();
    check_load(file);
    return 0;
}
