#pragma once
// The one builder of the program's message boxes: the button captions of a Japanese system,
// plain text, CR LF as a line break.

#include <QPoint>
#include <QSize>
#include <QString>
#include <functional>

#include "engine/view.h"

class QWidget;

namespace kavalo {

// Shows a modal box and answers the button pressed. Esc or closing the box by its title bar
// answers Cancel for OK/Cancel and Retry/Cancel and OK for a lone OK; a Yes/No question has no
// such answer (Esc and the close button do nothing) and takes Y and N as keys. object_name,
// when given, names the box for tests that look for it.
Answer show_message_box(QWidget* parent, const QString& text, const QString& title, Buttons buttons,
                        Icon icon, const QString& object_name = {});
// What a box may add to the above.
struct BoxExtras {
    QString object_name;
    // A question whose はい / OK throws something away: いいえ / キャンセル is the default button,
    // so that Enter or Space pressed by a slip keeps what is there.
    bool keep_by_default = false;
    // A second, smaller text under the question (what it is about).
    QString detail;
    // Where the box goes, from its size (global coordinates); empty: centred on the parent.
    std::function<QPoint(QSize)> place;
};
Answer show_message_box(QWidget* parent, const QString& text, const QString& title, Buttons buttons,
                        Icon icon, const BoxExtras& extras);
// A question whose yes throws something away (keep_by_default).
Answer ask_before_loss(QWidget* parent, const QString& text, const QString& title, Buttons buttons,
                       const QString& object_name = {});
// The same box with OK alone, for a notice that does not wait: it is shown and left to the
// person, so that nothing in progress stops for it; it is deleted once closed.
void show_notice_box(QWidget* parent, const QString& text, const QString& title, Icon icon,
                     const QString& object_name = {});

}  // namespace kavalo
