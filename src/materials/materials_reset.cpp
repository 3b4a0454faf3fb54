/*
 * Puts the material settings back to their defaults after a question and reports a write that did
 * not succeed; materials_reset runs the steps and hands the result of its last attempt to
 * show_reset_failure, which can also be called alone.
 */
#include "materials/materials_reset.h"

#include <QCoreApplication>

#include "settings/settings.h"
#include "table/message_box.h"
#include "table/save_failure.h"

namespace kavalo {

ResetOutcome materials_reset(QWidget* parent, ProgramData& pd) {
    // いいえ is the default: a slip of Enter or Space keeps the materials.
    if (ask_before_loss(parent,
                        QCoreApplication::translate("OptionsWindow",
                                                    "素材情報を初期化します。よろしいですか？"),
                        QCoreApplication::translate("OptionsWindow", "素材情報初期化"),
                        Buttons::YesNo, QStringLiteral("materialsResetQuestion")) != Answer::Yes)
        return ResetOutcome::Declined;
    // The lambda stores each attempt's result here, so after the retries the failure message can
    // name the path and reason of the last one.
    SaveResult saved;
    if (!save_with_retry(parent, QCoreApplication::translate("OptionsWindow", "素材情報"),
                         [&] { return saved = reset_materials(pd); })) {
        show_reset_failure(parent, saved);
        return ResetOutcome::Failed;
    }
    pd.load_state = LoadState::MustRead;
    return ResetOutcome::Reset;
}

void show_reset_failure(QWidget* parent, const SaveResult& why) {
    QString text = QCoreApplication::translate("OptionsWindow", "素材情報の初期化に失敗しました。");
    // When `why` reports ok there is no cause to add, and the box shows the headline alone.
    if (!why.ok)
        text +=
            "\n\n" + QString::fromStdString(why.path) + "\n" + QString::fromStdString(why.reason);
    show_message_box(parent, text, QCoreApplication::translate("OptionsWindow", "初期化失敗！"),
                     Buttons::Ok, Icon::Exclamation);
}

}  // namespace kavalo
