#pragma once
// A save of the settings file that failed is never passed over: the player is told which file
// could not be written and why, and may try again. So is a load that may succeed once the cause
// is gone (the file's permissions, another copy holding the lock).

#include <QWidget>
#include <functional>

#include "settings/settings.h"

namespace kavalo {

// Runs `save` until it succeeds or the player gives up; true when it was saved. `what` names
// what was being saved ("セリフ情報" ...).
bool save_with_retry(QWidget* parent, const QString& what, const std::function<SaveResult()>& save);

// Tells that `what` could not be saved, with the file and the reason, in a box that does not
// wait: for a save that is not tried again because what it keeps holds for this run anyway.
void tell_save_failure(QWidget* parent, const QString& what, const SaveResult& failure);

// Reads the settings into pd (load_settings). An error that may_retry is told with the file
// and the reason, with 再試行 and キャンセル; any other error shows the settings-file error. False
// when the settings were not read (after the error, or キャンセル): the caller ends the program.
bool load_settings_with_retry(QWidget* parent, ProgramData& pd, LoadReport& report);

}  // namespace kavalo
