/*
 * Wraps saving and loading the settings in dialogs that report a failure and, where it makes
 * sense, offer another try. The two retry functions loop until the operation succeeds or the
 * player declines, and their result tells the caller which it was; tell_save_failure only reports.
 */
#include "table/save_failure.h"

#include <QCoreApplication>

#include "table/message_box.h"

namespace kavalo {

namespace {
// What, the file and why, one to a line.
QString failure_text(const QString& what, const SaveResult& r) {
    // The sentence begins with a particle, so `what` must be a bare noun that runs straight into
    // it.
    return what + QCoreApplication::translate("SaveFailure", "を保存できませんでした。\n") +
           QString::fromStdString(r.path) + "\n" + QString::fromStdString(r.reason);
}
}  // namespace

bool save_with_retry(QWidget* parent, const QString& what,
                     const std::function<SaveResult()>& save) {
    for (;;) {
        // Each round runs the whole save again, so the callback must bear being called repeatedly.
        const SaveResult r = save();
        if (r.ok) return true;
        const QString text =
            failure_text(what, r) +
            QCoreApplication::translate("SaveFailure", "\n\nもう一度保存しますか？");
        if (show_message_box(parent, text, QCoreApplication::translate("SaveFailure", "保存エラー"),
                             Buttons::RetryCancel, Icon::Exclamation,
                             QStringLiteral("saveFailed")) != Answer::Retry)
            return false;
    }
}

void tell_save_failure(QWidget* parent, const QString& what, const SaveResult& failure) {
    show_notice_box(parent, failure_text(what, failure),
                    QCoreApplication::translate("SaveFailure", "保存エラー"), Icon::Exclamation,
                    QStringLiteral("saveFailedNotice"));
}

bool load_settings_with_retry(QWidget* parent, ProgramData& pd, LoadReport& report) {
    for (;;) {
        // Cleared for each attempt so that no details of an earlier failure remain; the caller
        // gets the report of the last one.
        report = LoadReport{};
        if (load_settings(pd, &report) == LoadResult::Ok) return true;
        const QString title = QCoreApplication::translate("Engine", kSettingsErrorTitle);
        // Another attempt would not help here, so the box has only an OK button.
        if (!report.may_retry) {
            show_message_box(parent, QString::fromStdString(settings_error_text(pd, report)), title,
                             Buttons::Ok, Icon::Exclamation);
            return false;
        }
        if (show_message_box(parent, QString::fromStdString(settings_retry_text(pd, report)), title,
                             Buttons::RetryCancel, Icon::Exclamation,
                             QStringLiteral("settingsUnreadable")) != Answer::Retry)
            return false;
    }
}

}  // namespace kavalo
