/*
 * Puts the message-box builder's Answer into QMessageBox terms, so that callers here compare
 * against Yes or Ok.
 */
#include "materials/message.h"

#include "table/message_box.h"

namespace kavalo {

QMessageBox::StandardButton show_message(QWidget* parent, const QString& text, const QString& title,
                                         MsgButtons buttons, MsgIcon icon) {
    switch (show_message_box(parent, text, title, buttons, icon)) {
        case Answer::Cancel:
            return QMessageBox::Cancel;
        case Answer::Yes:
            return QMessageBox::Yes;
        case Answer::No:
            return QMessageBox::No;
        // Ok and Retry leave the switch and share the return after it.
        case Answer::Ok:
        case Answer::Retry:  // the materials windows ask no Retry/Cancel question
            break;
    }
    return QMessageBox::Ok;
}

}  // namespace kavalo
