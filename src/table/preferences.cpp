#include "table/preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <string>

#include "model/timings.h"

namespace kavalo {

namespace {
constexpr int kFastestSpeechMs = 500;

const char* speed_word(GameSpeed s) {
    switch (s) {
        case GameSpeed::Fast:
            return "fast";
        case GameSpeed::Fastest:
            return "fastest";
        case GameSpeed::Standard:
            break;
    }
    return "standard";
}

std::string value_of(const ProfileDocument& file, const char* section, const char* key) {
    std::string v;
    file.get(section, key, v, 0);
    return v;
}

// A switch is on unless the file switches it off, read as QSettings read its "true"/"false".
bool switch_of(const ProfileDocument& file, const char* section, const char* key) {
    if (!file.has_key(section, key)) return true;
    const QString v = QString::fromStdString(value_of(file, section, key));
    return !(v.isEmpty() || v == QLatin1String("0") ||
             v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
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
    const std::string speed = value_of(file, "pace", "speed");
    if (speed == "fast") p.speed = GameSpeed::Fast;
    if (speed == "fastest") p.speed = GameSpeed::Fastest;
    p.voices = switch_of(file, "sound", "voices");
    p.jingles = switch_of(file, "sound", "jingles");
    if (value_of(file, "computer", "strength") == "strong") p.strength = Strength::Strong;
    return p;
}

SaveResult save_preferences(const Preferences& prefs) {
    const QString path = preferences_path();
    QDir().mkpath(QFileInfo(path).path());  // a failure here is the write's to tell
    const auto on_off = [](bool on) { return std::string(on ? "true" : "false"); };
    return save_profile_strings(
        {{"pace", "speed", speed_word(prefs.speed)},
         {"sound", "voices", on_off(prefs.voices)},
         {"sound", "jingles", on_off(prefs.jingles)},
         {"computer", "strength", prefs.strength == Strength::Strong ? "strong" : "normal"}},
        path.toStdString());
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
            return 0;
        case GameSpeed::Standard:
            break;
    }
    return kMotionStepPx;
}

}  // namespace kavalo
