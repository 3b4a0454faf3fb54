#include "materials/message.h"

#include <QPushButton>

namespace kavalo {

QMessageBox::StandardButton show_message(QWidget* parent, const QString& text, const QString& title,
                                         MsgButtons buttons, MsgIcon icon) {
    QMessageBox box(parent);
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
    box.setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    box.setIcon(icon == MsgIcon::Exclamation ? QMessageBox::Warning : QMessageBox::Information);
    switch (buttons) {
        case MsgButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MsgButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.button(QMessageBox::Cancel)->setText(u8("キャンセル"));
            box.setDefaultButton(QMessageBox::Ok);
            break;
        case MsgButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.button(QMessageBox::Yes)->setText(u8("はい"));
            box.button(QMessageBox::No)->setText(u8("いいえ"));
            box.setDefaultButton(QMessageBox::Yes);
            break;
    }
    const auto r = static_cast<QMessageBox::StandardButton>(box.exec());
    if (r == QMessageBox::Ok || r == QMessageBox::Cancel || r == QMessageBox::Yes ||
        r == QMessageBox::No)
        return r;
    return buttons == MsgButtons::OkCancel ? QMessageBox::Cancel
           : buttons == MsgButtons::YesNo  ? QMessageBox::No
                                           : QMessageBox::Ok;
}

}  // namespace kavalo
