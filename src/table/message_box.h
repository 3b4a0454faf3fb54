#pragma once
// The one builder of the program's message boxes: the button captions of a Japanese system,
// plain text, CR LF as a line break.

#include <QString>

#include "engine/view.h"

class QWidget;

namespace kavalo {

// Shows a modal box and answers the button pressed. Esc or closing the box by its title bar
// answers Cancel for OK/Cancel and Retry/Cancel and OK for a lone OK; a Yes/No question has no
// such answer (Esc and the close button do nothing) and takes Y and N as keys. object_name,
// when given, names the box for tests that look for it.
Answer show_message_box(QWidget* parent, const QString& text, const QString& title, Buttons buttons,
                        Icon icon, const QString& object_name = {});
// The same box with OK alone, for a notice that does not wait: it is shown and left to the
// person, so that nothing in progress stops for it; it is deleted once closed.
void show_notice_box(QWidget* parent, const QString& text, const QString& title, Icon icon,
                     const QString& object_name = {});

}  // namespace kavalo
