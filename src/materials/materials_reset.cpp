#include "materials/materials_reset.h"

#include "materials/message.h"
#include "settings/settings.h"

namespace kavalo {

ResetOutcome materials_reset(QWidget* parent, ProgramData& pd) {
    if (show_message(parent, u8("素材情報を初期化します。よろしいですか？"), u8("素材情報初期化"),
                     MsgButtons::YesNo, MsgIcon::Exclamation) != QMessageBox::Yes)
        return ResetOutcome::Declined;
    if (!reset_materials_file(pd)) {
        show_reset_failure(parent);
        return ResetOutcome::Failed;
    }
    pd.load_state = 0;
    return ResetOutcome::Reset;
}

void show_reset_failure(QWidget* parent) {
    show_message(parent, u8("素材情報の初期化に失敗しました。"), u8("初期化失敗！"), MsgButtons::Ok,
                 MsgIcon::Exclamation);
}

}  // namespace kavalo
