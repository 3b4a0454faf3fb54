#pragma once
// Message boxes of the materials windows, with the button captions of a Japanese system.

#include <QMessageBox>
#include <QString>

namespace kavalo {

enum class MsgButtons { Ok, OkCancel, YesNo };
enum class MsgIcon { Exclamation, Information };

// Shows a modal message box and answers the button pressed (Ok, Cancel, Yes or No). Closing an
// OK/Cancel box by its title bar answers Cancel, a Yes/No box No. CR LF in text breaks the line.
QMessageBox::StandardButton show_message(QWidget* parent, const QString& text, const QString& title,
                                         MsgButtons buttons, MsgIcon icon);

inline QString u8(const char* s) {
    return QString::fromUtf8(s);
}

}  // namespace kavalo
