#pragma once
// Message boxes of the materials windows, built by the table's one message-box builder.

#include <QMessageBox>
#include <QString>

#include "engine/view.h"

namespace kavalo {

using MsgButtons = Buttons;
using MsgIcon = Icon;

// show_message_box answered as a QMessageBox button (Ok, Cancel, Yes or No).
QMessageBox::StandardButton show_message(QWidget* parent, const QString& text, const QString& title,
                                         MsgButtons buttons, MsgIcon icon);

inline QString u8(const char* s) {
    return QString::fromUtf8(s);
}

}  // namespace kavalo
