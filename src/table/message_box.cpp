#include "table/message_box.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

namespace kavalo {

namespace {
// A Yes/No question has no escape answer: Esc and the title bar's close button would
// otherwise count as いいえ and could throw a match away by a slip. A close the dialog asks
// for itself (after a button) is not spontaneous and passes. Y and N answer, as the letters of
// the buttons on a Latin keyboard.
class QuestionKeys : public QObject {
  public:
    // The box is also the QObject parent, so it deletes the filter and box_ stays valid for the
    // filter's whole life.
    QuestionKeys(QMessageBox* box) : QObject(box), box_(box) {}

  protected:
    // Returning true swallows the event; false lets it go on to the watched widget.
    bool eventFilter(QObject*, QEvent* e) override {
        // Spontaneous means that the close came from the window system, such as a window manager's
        // close command, which can arrive even without a close button in the title bar.
        if (e->type() == QEvent::Close && e->spontaneous()) {
            e->ignore();
            return true;
        }
        if (e->type() != QEvent::KeyPress) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        // Combinations with Ctrl or Alt keep their usual meaning in the dialog. Shift is not
        // tested, so a capital Y or N answers too.
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
        if (k->key() == Qt::Key_Y || k->key() == Qt::Key_N) {
            // click() takes the same path as the mouse, so exec() returns the matching button.
            // button() would give null for a box without Yes and No, so this filter belongs only
            // on a Yes/No box.
            box_->button(k->key() == Qt::Key_Y ? QMessageBox::Yes : QMessageBox::No)->click();
            return true;
        }
        // Only Esc is swallowed here; Enter, Tab and the arrows still reach the buttons.
        return k->key() == Qt::Key_Escape;
    }

  private:
    QMessageBox* box_;
};

// A narrow box would have its title cut by the window manager: it is made as wide as its
// title with room for the frame's buttons, and as its detail line (which would otherwise be
// broken inside a name).
void fit_title(QMessageBox& box, const QString& title) {
    const QFontMetrics fm(box.font());
    const int need = std::max(fm.horizontalAdvance(title) + 120,
                              fm.horizontalAdvance(box.informativeText()) + 100);
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(need, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

void set_up(QMessageBox& box, const QString& text, const QString& title, Icon icon,
            const QString& object_name) {
    if (!object_name.isEmpty()) box.setObjectName(object_name);
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
    box.setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    box.setIcon(icon == Icon::Exclamation   ? QMessageBox::Warning
                : icon == Icon::Information ? QMessageBox::Information
                                            : QMessageBox::NoIcon);
}

// Moves the box to its place once its size is known, before it is mapped.
class BoxPlacer : public QObject {
  public:
    BoxPlacer(QMessageBox* box, std::function<QPoint(QSize)> place)
        : QObject(box), box_(box), place_(std::move(place)) {}

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::Show) return false;
        // The box sizes itself in its own show handling: let it, then move it.
        box_->removeEventFilter(this);
        QCoreApplication::sendEvent(box_, e);
        box_->installEventFilter(this);
        box_->move(place_(box_->size()));
        return true;
    }

  private:
    QMessageBox* box_;
    std::function<QPoint(QSize)> place_;
};
}  // namespace

Answer show_message_box(QWidget* parent, const QString& text, const QString& title, Buttons buttons,
                        Icon icon, const QString& object_name) {
    BoxExtras extras;
    extras.object_name = object_name;
    return show_message_box(parent, text, title, buttons, icon, extras);
}

Answer ask_before_loss(QWidget* parent, const QString& text, const QString& title, Buttons buttons,
                       const QString& object_name) {
    BoxExtras extras;
    extras.object_name = object_name;
    extras.keep_by_default = true;
    return show_message_box(parent, text, title, buttons, Icon::Exclamation, extras);
}

Answer show_message_box(QWidget* parent, const QString& text, const QString& title, Buttons buttons,
                        Icon icon, const BoxExtras& extras) {
    QMessageBox box(parent);
    set_up(box, text, title, icon, extras.object_name);
    if (!extras.detail.isEmpty()) box.setInformativeText(extras.detail);
    if (extras.place) box.installEventFilter(new BoxPlacer(&box, extras.place));
    switch (buttons) {
        case Buttons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.button(QMessageBox::Yes)
                ->setText(QCoreApplication::translate("MessageBox", "はい"));
            box.button(QMessageBox::No)
                ->setText(QCoreApplication::translate("MessageBox", "いいえ"));
            box.setDefaultButton(QMessageBox::Yes);
            {
                // Keys reach the focused button first: watch the box and its buttons.
                auto* keys = new QuestionKeys(&box);
                box.installEventFilter(keys);
                for (QAbstractButton* b : box.buttons()) b->installEventFilter(keys);
            }
            box.setWindowFlags((box.windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                               ~Qt::WindowCloseButtonHint);
            break;
        case Buttons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.button(QMessageBox::Cancel)
                ->setText(QCoreApplication::translate("MessageBox", "キャンセル"));
            box.setDefaultButton(QMessageBox::Ok);
            break;
        case Buttons::RetryCancel:
            box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
            box.button(QMessageBox::Retry)
                ->setText(QCoreApplication::translate("MessageBox", "再試行"));
            box.button(QMessageBox::Cancel)
                ->setText(QCoreApplication::translate("MessageBox", "キャンセル"));
            box.setDefaultButton(QMessageBox::Retry);
            break;
        case Buttons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
    }
    if (extras.keep_by_default) {
        if (QAbstractButton* keep = box.button(QMessageBox::No) ? box.button(QMessageBox::No)
                                                                : box.button(QMessageBox::Cancel))
            box.setDefaultButton(static_cast<QPushButton*>(keep));
    }
    fit_title(box, title);  // last: the setters above may lay the box out again
    switch (box.exec()) {
        case QMessageBox::Ok:
            return Answer::Ok;
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Cancel:
            return Answer::Cancel;
        case QMessageBox::Retry:
            return Answer::Retry;
        default:
            return buttons == Buttons::YesNo ? Answer::No
                   : buttons == Buttons::Ok  ? Answer::Ok
                                             : Answer::Cancel;
    }
}

void show_notice_box(QWidget* parent, const QString& text, const QString& title, Icon icon,
                     const QString& object_name) {
    auto* box = new QMessageBox(parent);
    set_up(*box, text, title, icon, object_name);
    box->setStandardButtons(QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    fit_title(*box, title);
    box->show();
}

}  // namespace kavalo
