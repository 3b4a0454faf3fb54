#pragma once
// The materials reset of the start menu: the material sets and the sound files go back to the
// program's defaults; the ranking, the high score, the lines and "Ocx_Flg" stay.

#include "model/program_data.h"
#include "settings/settings.h"

class QWidget;

namespace kavalo {

enum class ResetOutcome { Declined, Reset, Failed };

// Asks first (No: Declined, nothing written). Reset: the keys are written and load_state is
// MustRead, so the start menu reads the file again. Failed: the failure message has been shown and
// the caller ends the program; keys written before the failure stay written.
ResetOutcome materials_reset(QWidget* parent, ProgramData& pd);

// "素材情報の初期化に失敗しました。" for a failure after the keys were written.
void show_reset_failure(QWidget* parent, const SaveResult& why = {});

}  // namespace kavalo
