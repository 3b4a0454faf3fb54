#include "table/save_failure.h"

#include <QMessageBox>
#include <QPushButton>

namespace kavalo {

bool save_with_retry(QWidget* parent, const QString& what,
                     const std::function<SaveResult()>& save) {
    for (;;) {
        const SaveResult r = save();
        if (r.ok) return true;
        QMessageBox box(QMessageBox::Warning, QString::fromUtf8("保存エラー"),
                        what + QString::fromUtf8("を保存できませんでした。\n") +
                            QString::fromStdString(r.path) + "\n" +
                            QString::fromStdString(r.reason) +
                            QString::fromUtf8("\n\nもう一度保存しますか？"),
                        QMessageBox::Retry | QMessageBox::Cancel, parent);
        box.setObjectName("saveFailed");
        box.setTextFormat(Qt::PlainText);
        box.button(QMessageBox::Retry)->setText(QString::fromUtf8("再試行"));
        box.button(QMessageBox::Cancel)->setText(QString::fromUtf8("キャンセル"));
        box.setDefaultButton(QMessageBox::Retry);
        if (box.exec() != QMessageBox::Retry) return false;
    }
}

}  // namespace kavalo
