#include "table/preferences.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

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
}  // namespace

QString preferences_path() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("kavalo/kavalo.ini"));
}

Preferences load_preferences() {
    QSettings file(preferences_path(), QSettings::IniFormat);
    Preferences p;
    const QString speed = file.value(QStringLiteral("pace/speed")).toString();
    if (speed == QLatin1String("fast")) p.speed = GameSpeed::Fast;
    if (speed == QLatin1String("fastest")) p.speed = GameSpeed::Fastest;
    p.voices = file.value(QStringLiteral("sound/voices"), true).toBool();
    p.jingles = file.value(QStringLiteral("sound/jingles"), true).toBool();
    if (file.value(QStringLiteral("computer/strength")).toString() == QLatin1String("strong"))
        p.strength = Strength::Strong;
    return p;
}

bool save_preferences(const Preferences& prefs) {
    QSettings file(preferences_path(), QSettings::IniFormat);
    file.setValue(QStringLiteral("pace/speed"), QString::fromLatin1(speed_word(prefs.speed)));
    file.setValue(QStringLiteral("sound/voices"), prefs.voices);
    file.setValue(QStringLiteral("sound/jingles"), prefs.jingles);
    file.setValue(QStringLiteral("computer/strength"), prefs.strength == Strength::Strong
                                                           ? QStringLiteral("strong")
                                                           : QStringLiteral("normal"));
    file.sync();
    return file.status() == QSettings::NoError;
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
