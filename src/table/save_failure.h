#pragma once
// A save of the settings file that failed is never passed over: the player is told which file
// could not be written and why, and may try again.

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

}  // namespace kavalo
