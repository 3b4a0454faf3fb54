#include "table/preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <array>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "model/timings.h"

namespace kavalo {

namespace {
// A fixed time, not a lower limit: at Fastest a speech of 3000 ms and one of 300 ms both take 500.
constexpr int kFastestSpeechMs = 500;

// The words of the choices in the file, the i-th for the value i of the choice's enum.
constexpr const char* kSpeedWords[] = {"standard", "fast", "fastest"};
constexpr int word_count(GameSpeed) {
    return static_cast<int>(std::size(kSpeedWords));
}
const char* word_of(GameSpeed s) {
    return kSpeedWords[static_cast<size_t>(s)];
}
int word_count(Strength) {
    return static_cast<int>(strengths().size());
}
const char* word_of(Strength s) {
    return strength_info(s).key;
}

std::string value_of(const ProfileDocument& file, const char* section, const char* key) {
    std::string v;
    file.get(section, key, v, 0);
    return v;
}

// One key of the file and the field of Preferences it keeps; the field's default is the one
// Preferences starts with, and stands for a missing key or a value that is none of its words.
struct PreferenceKey {
    const char* section;
    const char* key;
    std::string (*write)(const Preferences&);
    void (*read)(Preferences&, const std::string& value);  // the key is in the file
};

// A choice of an enum, written as its word.
template <auto Field>
PreferenceKey choice(const char* section, const char* key) {
    using Choice = std::remove_cvref_t<decltype(Preferences{}.*Field)>;
    return {section, key, [](const Preferences& p) { return std::string(word_of(p.*Field)); },
            [](Preferences& p, const std::string& value) {
                for (int i = 0; i < word_count(Choice{}); ++i) {
                    if (value == word_of(static_cast<Choice>(i))) p.*Field = static_cast<Choice>(i);
                }
            }};
}

// A switch, written "true"/"false" and read as QSettings read it: off only when empty, "0" or
// "false" in any case.
template <bool Preferences::*Field>
PreferenceKey on_off(const char* section, const char* key) {
    return {section, key,
            [](const Preferences& p) { return std::string(p.*Field ? "true" : "false"); },
            [](Preferences& p, const std::string& value) {
                const QString v = QString::fromStdString(value);
                p.*Field = !(v.isEmpty() || v == QLatin1String("0") ||
                             v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
            }};
}

// Every preference, in the order the file is written.
const std::array<PreferenceKey, 4>& preference_keys() {
    static const std::array<PreferenceKey, 4> keys = {
        choice<&Preferences::speed>("pace", "speed"),
        on_off<&Preferences::voices>("sound", "voices"),
        on_off<&Preferences::jingles>("sound", "jingles"),
        choice<&Preferences::strength>("computer", "strength"),
    };
    return keys;
}
}  // namespace

QString preferences_path() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("kavalo/kavalo.ini"));
}

Preferences load_preferences() {
    Preferences p;
    ProfileDocument file;
    if (file.read(preferences_path().toStdString()) != ProfileDocument::Status::Ok) return p;
    for (const PreferenceKey& k : preference_keys()) {
        if (file.has_key(k.section, k.key)) k.read(p, value_of(file, k.section, k.key));
    }
    return p;
}

SaveResult save_preferences(const Preferences& prefs) {
    const QString path = preferences_path();
    QDir().mkpath(QFileInfo(path).path());  // a failure here is the write's to tell
    std::vector<ProfileEntry> entries;
    for (const PreferenceKey& k : preference_keys())
        entries.push_back({k.section, k.key, k.write(prefs)});
    return save_profile_strings(entries, path.toStdString());
}

WindowPlace load_window_place() {
    WindowPlace w;
    ProfileDocument file;
    if (file.read(preferences_path().toStdString()) != ProfileDocument::Status::Ok) return w;
    const auto number = [&](const char* key, int lo, int hi, int& out) {
        bool ok = false;
        const int v = QString::fromStdString(value_of(file, "window", key)).toInt(&ok);
        if (ok && v >= lo && v <= hi) out = v;
        return ok && v >= lo && v <= hi;
    };
    // A value out of reason (a hand edit, another screen's numbers) leaves the place unknown.
    constexpr int kFar = 100000;
    WindowPlace read;
    if (number("x", -kFar, kFar, read.x) && number("y", -kFar, kFar, read.y) &&
        number("width", 1, kFar, read.width) && number("height", 1, kFar, read.height)) {
        w = read;
        const std::string m = value_of(file, "window", "maximised");
        w.maximised = m == "true" || m == "1";
    }
    return w;
}

SaveResult save_window_place(const WindowPlace& place) {
    const QString path = preferences_path();
    QDir().mkpath(QFileInfo(path).path());
    return save_profile_strings({{"window", "x", std::to_string(place.x)},
                                 {"window", "y", std::to_string(place.y)},
                                 {"window", "width", std::to_string(place.width)},
                                 {"window", "height", std::to_string(place.height)},
                                 {"window", "maximised", place.maximised ? "true" : "false"}},
                                path.toStdString());
}

int paced_pause_ms(GameSpeed speed, int ms) {
    switch (speed) {
        case GameSpeed::Fast:
            // Whole-number division drops the half: 1501 ms becomes 750.
            return ms / 2;
        case GameSpeed::Fastest:
            return 0;
        case GameSpeed::Standard:
            break;
    }
    return ms;
}

int paced_speech_ms(GameSpeed speed, int ms) {
    switch (speed) {
        case GameSpeed::Fast:
            return ms / 2;
        case GameSpeed::Fastest:
            return kFastestSpeechMs;
        case GameSpeed::Standard:
            break;
    }
    return ms;
}

int paced_motion_step_px(GameSpeed speed) {
    switch (speed) {
        case GameSpeed::Fast:
            return 2 * kMotionStepPx;  // half the steps: the motion takes half the time
        case GameSpeed::Fastest:
            // Zero is a signal, not a distance. The caller must test for it and move the card in
            // one go; a loop that stepped by 0 would never arrive.
            return 0;
        case GameSpeed::Standard:
            break;
    }
    return kMotionStepPx;
}

}  // namespace kavalo
