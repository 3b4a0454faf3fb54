/*
 * Builds the four-tab options dialog (pictures, female lines, male lines, sounds) and writes its
 * edits back to the program data. Edits set a dirty flag per tab and enable the apply button;
 * on_apply walks the flagged tabs in order, checks the input, asks, saves to the file and only
 * then copies the values into pd_. The picture tab works in one of three modes, add, delete or
 * change, read from its radio buttons. Sets count from 1 in pd_ but from 0 in the list and the
 * menu. The last tab and set live in an OptionsMemory that outlives the window.
 */
#include "materials/options_window.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QValidator>
#include <algorithm>
#include <vector>

#include "materials/file_chooser.h"
#include "materials/start_menu.h"
#include "settings/settings.h"
#include "table/message_box.h"
#include "table/save_failure.h"
#include "table/ui_text.h"

namespace kavalo {

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}
std::string ss(const QString& s) {
    return s.toStdString();
}

// The name holds at most 8 bytes of Shift-JIS, however it is typed.
class NameBytesValidator : public QValidator {
  public:
    using QValidator::QValidator;
    // Returning Invalid, not Intermediate, makes the field refuse the keystroke at once. Four
    // full-width characters take 8 bytes and pass; a ninth byte is refused. QLineEdit::setText
    // does not consult the validator, so a longer stored name can still be shown, and
    // check_pictures measures a changed name again.
    State validate(QString& input, int&) const override {
        return ansi_byte_length(ss(input)) <= 8 ? Acceptable : Invalid;
    }
};

// Row distance on the line and sound tabs. Fields are 22 high, so 4 pixels stay free between rows;
// the picture tab has its own step of 27.
constexpr int kRowStep = 26;

// QT_TRANSLATE_NOOP only marks the text for the translation tools. label() does the lookup at run
// time, and the context there must be the same "Kavalo" or the translation is not found.
const char* const kPictureLabels[4] = {QT_TRANSLATE_NOOP("Kavalo", "プレイ中顔表示用："),
                                       QT_TRANSLATE_NOOP("Kavalo", "ﾌﾟﾚｲﾔｰが１位のとき表示用："),
                                       QT_TRANSLATE_NOOP("Kavalo", "ｺﾝﾋﾟｭｰﾀが１位のとき表示用："),
                                       QT_TRANSLATE_NOOP("Kavalo", "ﾊｲｽｺｱorﾗﾝｸｲﾝのとき表示用：")};
// The order is that of line numbers 1 to 9 in pd_.lines. build_lines_tab puts entries 0 to 4 in
// the box for lines during play and 5 to 8 in the one for lines after it, so moving an entry moves
// its meaning too.
const char* const kLineLabels[9] = {QT_TRANSLATE_NOOP("Kavalo", "カン、ポン、チーするとき："),
                                    QT_TRANSLATE_NOOP("Kavalo", "チートイツのとき："),
                                    QT_TRANSLATE_NOOP("Kavalo", "７を出すとき："),
                                    QT_TRANSLATE_NOOP("Kavalo", "場に付けるとき："),
                                    QT_TRANSLATE_NOOP("Kavalo", "上がるとき："),
                                    QT_TRANSLATE_NOOP("Kavalo", "１位のとき："),
                                    QT_TRANSLATE_NOOP("Kavalo", "２位のとき："),
                                    QT_TRANSLATE_NOOP("Kavalo", "３位のとき："),
                                    QT_TRANSLATE_NOOP("Kavalo", "４位のとき：")};
// The order is that of sound numbers 1 to 7 in pd_.sounds. Entries 0 to 2 go in the upper box and
// 3 to 6 in the lower one; open_sound_chooser relies on the two voices being the last.
const char* const kSoundLabels[7] = {QT_TRANSLATE_NOOP("Kavalo", "ＢＧＭ："),
                                     QT_TRANSLATE_NOOP("Kavalo", "勝った時："),
                                     QT_TRANSLATE_NOOP("Kavalo", "負けた時："),
                                     QT_TRANSLATE_NOOP("Kavalo", "１位の時："),
                                     QT_TRANSLATE_NOOP("Kavalo", "２位以下の時："),
                                     QT_TRANSLATE_NOOP("Kavalo", "１位の時のボイス："),
                                     QT_TRANSLATE_NOOP("Kavalo", "２位以下の時のボイス：")};

// `text` is the untranslated source text. The parent owns the label, so callers may drop the
// returned pointer.
QLabel* label(QWidget* parent, const char* text, int x, int y, int w) {
    auto* l = new QLabel(QCoreApplication::translate("Kavalo", text), parent);
    l->setGeometry(x, y, w, 22);
    return l;
}

// `caption` is the untranslated source text, `name` the object name; the boxes of the line and
// sound tabs pass an empty name. The parent owns the frame.
QGroupBox* frame(QWidget* parent, const QString& name, const char* caption, QRect r) {
    auto* f = new QGroupBox(QCoreApplication::translate("Kavalo", caption), parent);
    f->setObjectName(name);
    f->setGeometry(r);
    return f;
}

}  // namespace

// One instance for the whole process, made on the first call. Each window keeps a reference to it,
// which is how the last tab carries over to the next opening.
OptionsMemory& options_memory() {
    static OptionsMemory memory;
    return memory;
}

// Creates the widgets, connects the change handlers and loads the stored values last. `pd` is kept
// by reference and must outlive the window; `menu` may be null, and the calls to it are guarded
// for that.
OptionsWindow::OptionsWindow(ProgramData& pd, StartMenu* menu, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      pd_(pd),
      menu_(menu),
      mem_(options_memory()) {
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QCoreApplication::translate("Kavalo", "ｵﾌﾟｼｮﾝの設定"));
    setFont(japanese_font(kPGothic, 9));
    setFixedSize(549, 377);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    tabs_->setGeometry(6, 6, 537, 328);
    // The tab order is fixed by its users: on_apply switches to tabs 0 to 3 by number, and
    // options_tab remembers such a number.
    const char* const captions[4] = {
        QT_TRANSLATE_NOOP("Kavalo", "画像"), QT_TRANSLATE_NOOP("Kavalo", "セリフ女性"),
        QT_TRANSLATE_NOOP("Kavalo", "セリフ男性"), QT_TRANSLATE_NOOP("Kavalo", "サウンド")};
    std::array<QWidget*, 4> pages{};
    // addTab makes the tab widget the owner of the page, so the pages need no parent of their own
    // here.
    for (int t = 0; t < 4; ++t) {
        pages[static_cast<size_t>(t)] = new QWidget;
        tabs_->addTab(pages[static_cast<size_t>(t)],
                      QCoreApplication::translate("Kavalo", captions[t]));
    }
    build_picture_tab(pages[0]);
    build_lines_tab(pages[1], female_line_fields_, "Text11");
    build_lines_tab(pages[2], male_line_fields_, "Text12");
    build_sound_tab(pages[3]);

    apply_button_ = new QPushButton(QCoreApplication::translate("Kavalo", "適用"), this);
    apply_button_->setObjectName(QStringLiteral("cmdOK"));
    apply_button_->setGeometry(333, 342, 100, 28);
    // Push buttons in a dialog are auto-default, so without this Enter in a text field would press
    // one of them.
    apply_button_->setAutoDefault(false);
    close_button_ = new QPushButton(QCoreApplication::translate("Kavalo", "終了"), this);
    close_button_->setObjectName(QStringLiteral("cmdCancel"));
    close_button_->setGeometry(441, 342, 100, 28);
    close_button_->setAutoDefault(false);
    connect(apply_button_, &QPushButton::clicked, this, &OptionsWindow::on_apply);
    // Escape and the close button of the title bar also end in reject(), so the question about
    // unsaved edits covers these ways out as well.
    connect(close_button_, &QPushButton::clicked, this, &OptionsWindow::reject);

    // `i` is captured by value, since the handlers run long after the loop. Field i belongs to
    // line i + 1. Text equal to the stored line returns early, so filling the fields from pd_
    // marks nothing; once set, a flag is cleared by a finished save and not by typing the old text
    // back.
    for (int i = 0; i < 9; ++i) {
        connect(female_line_fields_[static_cast<size_t>(i)], &QLineEdit::textChanged, this,
                [this, i](const QString& t) {
                    if (ss(t) == pd_.lines.female(i + 1)) return;
                    apply_button_->setEnabled(true);
                    female_lines_dirty_ = true;
                });
        connect(male_line_fields_[static_cast<size_t>(i)], &QLineEdit::textChanged, this,
                [this, i](const QString& t) {
                    if (ss(t) == pd_.lines.male(i + 1)) return;
                    apply_button_->setEnabled(true);
                    male_lines_dirty_ = true;
                });
    }
    for (int i = 0; i < 7; ++i) {
        // Same scheme as for the lines: field i holds sound i + 1, and a text equal to the stored
        // file name is no edit.
        connect(sound_fields_[static_cast<size_t>(i)], &QLineEdit::textChanged, this,
                [this, i](const QString& t) {
                    if (ss(t) == pd_.sounds.file(i + 1)) return;
                    apply_button_->setEnabled(true);
                    sounds_dirty_ = true;
                });
    }

    // The load of the window.
    apply_button_->setEnabled(false);
    // The tab shown when the window was last closed or apply was last pressed.
    tabs_->setCurrentIndex(mem_.options_tab);
    pictures_dirty_ = female_lines_dirty_ = male_lines_dirty_ = sounds_dirty_ = false;
    prompt_label_->setText(
        QCoreApplication::translate("Kavalo", "追加する画像を指定してください。"));
    picture_group_->setEnabled(true);
    group_box(3)->setEnabled(true);
    group_box(2)->setEnabled(false);
    // Twenty sets are the limit. With the list full the add button is off and the window opens in
    // delete mode instead.
    if (pd_.characters.count < 20) {
        radio(1)->setEnabled(true);
    } else {
        radio(1)->setEnabled(false);
        radio(2)->setChecked(true);
        // setChecked does not emit clicked, the signal this slot is connected to, so the slot has
        // to be called by hand.
        on_remove_chosen();
        group_box(3)->setEnabled(false);
    }
    // Four sets must remain, so deleting is offered from five upwards.
    radio(2)->setEnabled(pd_.characters.count > 4);
    // Leaves no entry chosen: chosen_set() is 0 until the user picks one.
    rebuild_combo();
    // These setText calls run the handlers connected above. They compare with pd_ and find no
    // difference, so the apply button stays off.
    for (int n = 1; n <= 9; ++n) {
        female_line_field(n - 1)->setText(qs(pd_.lines.female(n)));
        male_line_field(n - 1)->setText(qs(pd_.lines.male(n)));
    }
    for (int n = 1; n <= 7; ++n) sound_field(n - 1)->setText(qs(pd_.sounds.file(n)));
    center_on_screen(this);
}

// Makes a text field and puts it under the window's event filter, which selects its text on focus.
// The parent owns the field.
QLineEdit* OptionsWindow::field(QWidget* parent, const QString& name, int x, int y, int w) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(x, y, w, 22);
    e->installEventFilter(this);
    return e;
}

// Builds the mode buttons, the list of sets, the four picture rows, the sex buttons and the name
// field. group_boxes_ and radios_ are indexed by the number in the object name, so "Frame2" is
// group_boxes_[2] and "Option3" is radios_[3].
void OptionsWindow::build_picture_tab(QWidget* page) {
    group_boxes_[1] =
        frame(page, "Frame1", QT_TRANSLATE_NOOP("Kavalo", "区分"), QRect(6, 4, 206, 48));
    const char* const modes[3] = {QT_TRANSLATE_NOOP("Kavalo", "追加"),
                                  QT_TRANSLATE_NOOP("Kavalo", "削除"),
                                  QT_TRANSLATE_NOOP("Kavalo", "変更")};
    for (int n = 1; n <= 3; ++n) {
        auto* o =
            new QRadioButton(QCoreApplication::translate("Kavalo", modes[n - 1]), group_boxes_[1]);
        o->setObjectName(QStringLiteral("Option%1").arg(n));
        o->setGeometry(10 + (n - 1) * 64, 20, 60, 22);
        radios_[static_cast<size_t>(n)] = o;
    }
    radio(1)->setChecked(true);
    // clicked comes from the user or click(), not from setChecked. Code that switches the mode
    // with setChecked must therefore call the slot itself, as the constructor and closing_steps
    // do.
    connect(radio(1), &QRadioButton::clicked, this, &OptionsWindow::on_add_chosen);
    connect(radio(2), &QRadioButton::clicked, this, &OptionsWindow::on_remove_chosen);
    connect(radio(3), &QRadioButton::clicked, this, &OptionsWindow::on_change_chosen);

    group_boxes_[2] =
        frame(page, "Frame2", QT_TRANSLATE_NOOP("Kavalo", "画像№"), QRect(218, 4, 190, 48));
    set_combo_ = new QComboBox(group_boxes_[2]);
    set_combo_->setObjectName(QStringLiteral("Combo1"));
    set_combo_->setGeometry(8, 19, 174, 22);
    // activated is emitted for a choice by the user, not for setCurrentIndex. Rebuilding the list
    // thus does not run on_combo, and select_combo has to call it.
    connect(set_combo_, &QComboBox::activated, this, &OptionsWindow::on_combo);

    prompt_label_ = new QLabel(page);
    prompt_label_->setObjectName(QStringLiteral("Label1"));
    prompt_label_->setFont(japanese_font(kPGothic, 9, true));
    prompt_label_->setGeometry(10, 58, 510, 20);

    picture_group_ = frame(page, "fraSample1", QT_TRANSLATE_NOOP("Kavalo", "画像の指定"),
                           QRect(6, 80, 519, 134));
    for (int i = 0; i < 4; ++i) {
        // Rows at y = 20, 47, 74 and 101; the last one ends at 123, inside the frame's height of
        // 134.
        const int y = 20 + i * 27;
        label(picture_group_, kPictureLabels[i], 10, y, 176);
        picture_fields_[static_cast<size_t>(i)] =
            field(picture_group_, QStringLiteral("Text1(%1)").arg(i), 188, y, 286);
        auto* b = new QPushButton(QStringLiteral("..."), picture_group_);
        b->setObjectName(QStringLiteral("Command1(%1)").arg(i));
        b->setGeometry(478, y, 32, 22);
        b->setAutoDefault(false);
        picture_browse_[static_cast<size_t>(i)] = b;
        connect(picture_field(i), &QLineEdit::textChanged, this, &OptionsWindow::on_picture_edited);
        connect(b, &QPushButton::clicked, this, [this, i] { open_picture_chooser(i); });
    }

    group_boxes_[3] =
        frame(page, "Frame3", QT_TRANSLATE_NOOP("Kavalo", "性別"), QRect(6, 220, 206, 48));
    // Radio buttons exclude each other within one parent. The sex pair sits in its own box, so
    // choosing a sex does not disturb the mode buttons. Button 4 stands for sex 1 in pd_, button 5
    // for sex 2.
    radios_[4] = new QRadioButton(QCoreApplication::translate("Kavalo", "女性"), group_boxes_[3]);
    radios_[4]->setObjectName(QStringLiteral("Option4"));
    radios_[4]->setGeometry(10, 20, 70, 22);
    radios_[5] = new QRadioButton(QCoreApplication::translate("Kavalo", "男性"), group_boxes_[3]);
    radios_[5]->setObjectName(QStringLiteral("Option5"));
    radios_[5]->setGeometry(84, 20, 70, 22);
    radio(4)->setChecked(true);

    group_boxes_[4] = frame(page, "Frame4", QT_TRANSLATE_NOOP("Kavalo", "名前（全角４文字以内）"),
                            QRect(218, 220, 190, 48));
    name_field_ = field(group_boxes_[4], QStringLiteral("Text5"), 8, 19, 120);
    // The field is the validator's parent and deletes it along with itself; setValidator alone
    // does not take ownership.
    name_field_->setValidator(new NameBytesValidator(name_field_));
    connect(name_field_, &QLineEdit::textChanged, this, &OptionsWindow::on_name_edited);
}

// Builds either line tab. `fields` is filled in place and read later by the checks and
// apply_lines; `name` is the stem of the object names, so "Text11" gives "Text11(0)" to
// "Text11(8)".
void OptionsWindow::build_lines_tab(QWidget* page, std::array<QLineEdit*, 9>& fields,
                                    const char* name) {
    QGroupBox* during =
        frame(page, {}, QT_TRANSLATE_NOOP("Kavalo", "プレイ中のセリフ"), QRect(6, 4, 519, 156));
    QGroupBox* after =
        frame(page, {}, QT_TRANSLATE_NOOP("Kavalo", "プレイ後のセリフ"), QRect(6, 164, 519, 130));
    for (int i = 0; i < 9; ++i) {
        QGroupBox* f = i < 5 ? during : after;
        // The row count starts again in the lower box: i = 4 gives y = 124 in the upper box, i = 5
        // gives 20 and i = 8 gives 98 in the lower.
        const int y = 20 + (i < 5 ? i : i - 5) * kRowStep;
        label(f, kLineLabels[i], 10, y, 170);
        fields[static_cast<size_t>(i)] =
            field(f, QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i), 182, y, 326);
    }
}

// Lays out seven rows of label, field and browse button, three in the upper box and four in the
// lower. No clicked handler sets the dirty flag: a chosen file changes the field's text, and that
// signal does.
void OptionsWindow::build_sound_tab(QWidget* page) {
    QGroupBox* outer =
        frame(page, {}, QT_TRANSLATE_NOOP("Kavalo", "サウンドの指定"), QRect(6, 4, 519, 268));
    QGroupBox* during =
        frame(outer, {}, QT_TRANSLATE_NOOP("Kavalo", "プレイ中のサウンド"), QRect(8, 20, 503, 102));
    QGroupBox* after = frame(outer, {}, QT_TRANSLATE_NOOP("Kavalo", "プレイ終了後のサウンド"),
                             QRect(8, 130, 503, 128));
    for (int i = 0; i < 7; ++i) {
        QGroupBox* f = i < 3 ? during : after;
        // i = 2 gives y = 72 in the upper box, i = 3 starts the lower box at 20 and i = 6 gives
        // 98.
        const int y = 20 + (i < 3 ? i : i - 3) * kRowStep;
        label(f, kSoundLabels[i], 10, y, 150);
        sound_fields_[static_cast<size_t>(i)] =
            field(f, QStringLiteral("Text20(%1)").arg(i), 162, y, 294);
        auto* b = new QPushButton(QStringLiteral("..."), f);
        b->setObjectName(QStringLiteral("Command5(%1)").arg(i));
        b->setGeometry(460, y, 32, 22);
        b->setAutoDefault(false);
        sound_browse_[static_cast<size_t>(i)] = b;
        connect(b, &QPushButton::clicked, this, [this, i] { open_sound_chooser(i); });
    }
}

// Sees the events of the fields made by field(). It only looks at FocusIn and passes the event on
// to the base class, so the field still handles it as usual.
bool OptionsWindow::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        // Select from the start, at most 100 characters, once the click has placed the cursor.
        QPointer<QLineEdit> edit = qobject_cast<QLineEdit*>(watched);
        // The cast gives null for an object that is no line edit. The field may be gone when the
        // timer fires: as the timer's context it cancels the call then, and the QPointer is tested
        // once more inside.
        if (edit) {
            QTimer::singleShot(0, edit, [edit] {
                if (edit) edit->setSelection(0, std::min<int>(100, edit->text().size()));
            });
        }
    }
    return QDialog::eventFilter(watched, e);
}

// Read from the buttons each time, so there is no second copy of the mode to keep in step. A
// disabled button can still be checked and then still decides the mode.
OptionsWindow::Mode OptionsWindow::mode() const {
    if (radio(2)->isChecked()) return Mode::Delete;
    if (radio(3)->isChecked()) return Mode::Change;
    return Mode::Add;
}

// The set number, from 1. With nothing chosen currentIndex is -1 and the result is 0, which
// callers test before using it as a set number.
int OptionsWindow::chosen_set() const {
    return set_combo_->currentIndex() + 1;
}

// --- the mode buttons, the list and the fields

void OptionsWindow::on_add_chosen() {
    // Adding takes its values from the fields and no set from the list, so the fields are opened
    // and the list is closed. With 20 sets only the message appears and the boxes stay as they
    // were.
    if (pd_.characters.count < 20) {
        prompt_label_->setText(
            QCoreApplication::translate("Kavalo", "追加する画像を指定してください。"));
        picture_group_->setEnabled(true);
        group_box(3)->setEnabled(true);
        group_box(4)->setEnabled(true);
        group_box(2)->setEnabled(false);
    } else {
        show_message_box(this,
                         QCoreApplication::translate("Kavalo", "これ以上画像は追加できません！"),
                         QCoreApplication::translate("Kavalo", "指定エラー"), Buttons::OkCancel,
                         Icon::Exclamation);
    }
}

// The reverse of adding: the set comes from the list, so the list is opened and the fields are
// closed. The apply button goes off here and on_combo turns it on again once a set is picked.
void OptionsWindow::on_remove_chosen() {
    if (pd_.characters.count > 4) {
        prompt_label_->setText(
            QCoreApplication::translate("Kavalo", "削除する画像№を選択してください。"));
        group_box(2)->setEnabled(true);
        picture_group_->setEnabled(false);
        group_box(3)->setEnabled(false);
        group_box(4)->setEnabled(false);
        apply_button_->setEnabled(false);
    } else {
        show_message_box(this,
                         QCoreApplication::translate("Kavalo", "これ以上画像は削除できません！"),
                         QCoreApplication::translate("Kavalo", "指定エラー"), Buttons::OkCancel,
                         Icon::Exclamation);
    }
}

// Changing needs both a set and the fields. With a set already chosen the fields open now;
// otherwise on_combo opens them when one is picked.
void OptionsWindow::on_change_chosen() {
    prompt_label_->setText(
        QCoreApplication::translate("Kavalo", "変更する画像№と画像を指定してください。"));
    group_box(2)->setEnabled(true);
    if (set_combo_->currentIndex() >= 0) {
        picture_group_->setEnabled(true);
        group_box(3)->setEnabled(true);
        group_box(4)->setEnabled(true);
    }
}

// Shows the chosen set in the fields; `index` counts from 0 and a negative one is ignored. The set
// number is remembered in option_member, which apply_pictures uses to return to this set after an
// addition.
void OptionsWindow::on_combo(int index) {
    if (index < 0) return;
    picture_group_->setEnabled(true);
    group_box(3)->setEnabled(true);
    group_box(4)->setEnabled(true);
    const int m = index + 1;
    mem_.option_member = m;
    // In delete mode the choice is itself the edit. The text handlers do nothing in this mode, so
    // the flag and the button have to be set here.
    if (mode() == Mode::Delete) {
        apply_button_->setEnabled(true);
        pictures_dirty_ = true;
    }
    for (int j = 1; j <= 4; ++j) picture_field(j - 1)->setText(qs(pd_.characters.picture(m, j)));
    name_field_->setText(qs(pd_.characters.name(m)));
    (pd_.characters.sex(m) == 1 ? radio(4) : radio(5))->setChecked(true);
}

// Shared by the picture and name handlers, so the flag and the button change together.
void OptionsWindow::mark_pictures_changed() {
    apply_button_->setEnabled(true);
    pictures_dirty_ = true;
}

// Runs for typing, for a file chosen in the dialog and for setText in on_combo. An empty field
// marks nothing: when changing it means that the stored picture stays, and when adding
// check_pictures turns it down.
void OptionsWindow::on_picture_edited(const QString& text) {
    if (text.isEmpty()) return;
    switch (mode()) {
        case Mode::Add:
            mark_pictures_changed();
            break;
        case Mode::Change:
            // Compared with the set's first picture, whichever field changed.
            if (chosen_set() > 0 && ss(text) != pd_.characters.picture(chosen_set(), 1))
                mark_pictures_changed();
            break;
        case Mode::Delete:
            break;
    }
}

// Follows on_picture_edited, but compares with the name of the chosen set. chosen_set() is tested
// first because 0 is no set number.
void OptionsWindow::on_name_edited(const QString& text) {
    if (text.isEmpty()) return;
    switch (mode()) {
        case Mode::Add:
            mark_pictures_changed();
            break;
        case Mode::Change:
            if (chosen_set() > 0 && ss(text) != pd_.characters.name(chosen_set()))
                mark_pictures_changed();
            break;
        case Mode::Delete:
            break;
    }
}

// Lists the sets as "1 : name", "2 : name" and so on, with entry 0 for set 1. A combo box selects
// the first item added to an empty list by itself, so the -1 at the end is needed to leave it
// without a choice.
void OptionsWindow::rebuild_combo() {
    set_combo_->clear();
    for (int n = 1; n <= pd_.characters.count; ++n)
        set_combo_->addItem(QStringLiteral("%1 : %2").arg(n).arg(qs(pd_.characters.name(n))));
    set_combo_->setCurrentIndex(-1);
}

// Chooses an entry as a click would, with on_combo called by hand. A position outside the list is
// ignored, so a remembered set that is gone does no harm to the choice.
void OptionsWindow::select_combo(int position) {
    if (position < 0 || position >= set_combo_->count()) return;
    set_combo_->setCurrentIndex(position);
    on_combo(position);
}

// exec() blocks until the chooser closes. On OK it puts the path into the field, whose change
// signal runs on_picture_edited; on cancel the field is left alone. chooser_field counts from 1,
// and chosen_picture gives the string that takes the clicked path.
void OptionsWindow::open_picture_chooser(int i) {
    mem_.chooser_field = i + 1;
    FileChooser chooser(QStringLiteral("Dialog"),
                        QCoreApplication::translate("Kavalo", "画像ファイルの指定"),
                        QStringLiteral("*.bmp;*.jpg;*.jpeg;*.gif"), picture_field(i),
                        mem_.chosen_picture(mem_.chooser_field), this);
    chooser.exec();
}

// Works like the picture chooser. Sounds 1 to 5 are offered as *.mid and the two voices, 6 and 7,
// as *.wav.
void OptionsWindow::open_sound_chooser(int i) {
    mem_.chooser_field = i + 1;
    FileChooser chooser(QStringLiteral("Dialog1"),
                        QCoreApplication::translate("Kavalo", "サウンドファイルの指定"),
                        mem_.chooser_field <= 5 ? QStringLiteral("*.mid") : QStringLiteral("*.wav"),
                        sound_field(i), mem_.chosen_sound(mem_.chooser_field), this);
    chooser.exec();
}

// Closes the window, but asks first when the last apply had a failed save and some tab is still
// flagged. An answer other than Yes keeps the window open with its edits.
void OptionsWindow::reject() {
    // Edits that could not be saved are not dropped without a word (closing otherwise leaves
    // pending edits as it always has).
    const bool pending =
        pictures_dirty_ || female_lines_dirty_ || male_lines_dirty_ || sounds_dirty_;
    if (save_failed_ && pending &&
        show_message_box(
            this,
            QCoreApplication::translate("Kavalo", "保存できなかった変更があります。終了しますか？"),
            QCoreApplication::translate("Kavalo", "終了"), Buttons::YesNo,
            Icon::Exclamation) != Answer::Yes)
        return;
    // Stored on closing as well, since the user may have changed tabs without pressing apply.
    mem_.options_tab = tabs_->currentIndex();
    QDialog::reject();
}

// --- the apply sequence

void OptionsWindow::on_apply() {
    // Both flags belong to one run of apply. input_error_ is not cleared between the tabs: after
    // an error on the picture tab the later flagged tabs are still checked, but none of them is
    // saved. A failed save, by contrast, does not hold the later tabs back.
    input_error_ = false;
    save_failed_ = false;
    mem_.options_tab = tabs_->currentIndex();
    if (pictures_dirty_) {
        // Brings the tab to the front before the check, so that a message and the focus land on a
        // field the user can see.
        tabs_->setCurrentIndex(0);
        check_pictures();
        if (!input_error_) apply_pictures();
    }
    if (female_lines_dirty_) {
        tabs_->setCurrentIndex(1);
        check_female_lines();
        if (!input_error_) apply_female_lines();
    }
    if (male_lines_dirty_) {
        tabs_->setCurrentIndex(2);
        check_male_lines();
        if (!input_error_) apply_male_lines();
    }
    if (sounds_dirty_) {
        tabs_->setCurrentIndex(3);
        check_sounds();
        // This is the last tab, so leaving here skips just the save and the switching off of the
        // apply button.
        if (input_error_) return;
        apply_sounds();
    }
    // After a failed save 適用 stays live: the edit is not saved and may be applied again.
    if (!input_error_ && !save_failed_) apply_button_->setEnabled(false);
}

// Hands `ok` through, so it can wrap a save inside a condition. It only ever sets the flag: a
// later tab saved well in the same run does not hide an earlier failure.
bool OptionsWindow::saved(bool ok) {
    if (!ok) save_failed_ = true;
    return ok;
}

// Reports bad input and makes on_apply hold back its saves. `text` is the untranslated source
// text. The focus is set after the box has been answered, so it ends on the field to be corrected.
void OptionsWindow::input_message(const char* text, QWidget* focus) {
    show_message_box(this, QCoreApplication::translate("Kavalo", text),
                     QCoreApplication::translate("Kavalo", "入力エラー"), Buttons::Ok,
                     Icon::Exclamation);
    input_error_ = true;
    focus->setFocus();
}

// Stops at the first problem, so one press of apply gives at most one message for this tab. It
// changes no data; the result is carried by input_error_.
void OptionsWindow::check_pictures() {
    switch (mode()) {
        // A new set has no stored values to fall back on, so the four pictures and the name must
        // all be filled in.
        case Mode::Add:
            for (int i = 0; i < 4; ++i) {
                if (picture_field(i)->text().isEmpty()) {
                    input_message(QT_TRANSLATE_NOOP("Kavalo", "画像ファイルを指定して下さい！"),
                                  picture_field(i));
                    return;
                }
            }
            if (name_field_->text().isEmpty())
                input_message(QT_TRANSLATE_NOOP("Kavalo", "プレイヤーの名前を入力して下さい！"),
                              name_field_);
            return;
        // An empty name is accepted here because it leaves the stored one in place, and an
        // unchanged name passes at whatever length it has. A new one may take 8 bytes: four
        // full-width characters pass, five make 10 and are turned down.
        case Mode::Change: {
            const int c = chosen_set();
            const std::string name = ss(name_field_->text());
            if (c > 0 && !name.empty() && name != pd_.characters.name(c) &&
                ansi_byte_length(name) >= 9)
                input_message(QT_TRANSLATE_NOOP("Kavalo", "名前は全角４文字以内で入力して下さい！"),
                              name_field_);
            return;
        }
        case Mode::Delete:
            // Deleting mode can outlive the fifth set (the button stays chosen when it is
            // disabled); four sets are the least every window counts on.
            if (pd_.characters.count <= 4) {
                show_message_box(
                    this, QCoreApplication::translate("Kavalo", "これ以上画像は削除できません！"),
                    QCoreApplication::translate("Kavalo", "指定エラー"), Buttons::OkCancel,
                    Icon::Exclamation);
                input_error_ = true;
            }
            return;
    }
}

// Each mode asks, builds its CharacterSetUpdate, saves, and then brings pd_, the start menu and
// the list up to date in that order. After a cancel or a failed save pd_ and the dirty flag stay
// as they were, so the edit can be applied again.
void OptionsWindow::apply_pictures() {
    const Mode m = mode();
    // Deleting or changing needs a set shown in the list; without one there is nothing to do.
    if (m != Mode::Add && chosen_set() == 0) return;

    // Each change is written first and shown only once it is in the file.
    bool done = false;
    const QString what = QCoreApplication::translate("Kavalo", "画像情報");
    if (m == Mode::Add) {
        if (show_message_box(
                this,
                QCoreApplication::translate("Kavalo", "画像情報を追加します。よろしいですか？"),
                QCoreApplication::translate("Kavalo", "画像の追加"), Buttons::OkCancel,
                Icon::Exclamation) == Answer::Ok) {
            // The new set goes to the end: with 6 sets stored it becomes set 7. The save is given
            // this new count while pd_ still holds the old one, which is raised after the save
            // succeeds.
            const int n = pd_.characters.count + 1;
            CharacterSetUpdate u;
            u.set = n;
            u.name = ss(name_field_->text());
            for (int j = 1; j <= 4; ++j)
                u.pictures[static_cast<size_t>(j - 1)] = ss(picture_field(j - 1)->text());
            const int16_t sex = radio(4)->isChecked() ? 1 : 2;
            u.sex = std::to_string(sex);
            if (saved(save_with_retry(this, what,
                                      [&] { return save_character_sets(pd_, n, {u}); }))) {
                pd_.characters.count = n;
                pd_.characters.name(n) = *u.name;
                for (int j = 1; j <= 4; ++j)
                    pd_.characters.picture(n, j) = *u.pictures[static_cast<size_t>(j - 1)];
                pd_.characters.sex(n) = sex;
                // The menu counts its pictures from 0, so set n is picture n - 1.
                if (menu_) menu_->add_picture(n - 1);
                show_message_box(this,
                                 QCoreApplication::translate("Kavalo", "画像情報を追加しました。"),
                                 QCoreApplication::translate("Kavalo", "追加完了！"), Buttons::Ok,
                                 Icon::Information);
                rebuild_combo();
                // Goes back to the set last picked in the list, if there is one; rebuild_combo has
                // just dropped the choice.
                if (mem_.option_member > 0) select_combo(mem_.option_member - 1);
                done = true;
            }
        }
    } else if (m == Mode::Delete) {
        if (show_message_box(
                this,
                QCoreApplication::translate("Kavalo", "画像情報を削除します。よろしいですか？"),
                QCoreApplication::translate("Kavalo", "画像の削除"), Buttons::OkCancel,
                Icon::Exclamation) == Answer::Ok) {
            // The new order is built in a copy, `next`, so a failed save leaves pd_ in the old
            // order.
            const int d = chosen_set();
            const int last = pd_.characters.count;
            // The sets after the deleted one move up by one; the last one is emptied.
            ProgramData next = pd_;
            std::vector<CharacterSetUpdate> sets;
            // With 6 sets and d = 3, sets 4, 5 and 6 are copied to 3, 4 and 5. The rising order
            // matters: each set is read before it is overwritten. If the last set is the one
            // deleted, the loop does not run and only the emptying below is left.
            for (int k = d + 1; k <= last; ++k) {
                next.characters.name(k - 1) = next.characters.name(k);
                for (int j = 1; j <= 4; ++j)
                    next.characters.picture(k - 1, j) = next.characters.picture(k, j);
                next.characters.sex(k - 1) = next.characters.sex(k);
                sets.push_back(CharacterSetUpdate::whole(next, k - 1, false));
            }
            sets.push_back(CharacterSetUpdate::whole(next, last, true));
            if (saved(save_with_retry(this, what,
                                      [&] { return save_character_sets(pd_, last - 1, sets); }))) {
                // Only these three members are taken over from the copy; the count is lowered
                // separately, after the menu has been updated.
                pd_.characters.name = next.characters.name;
                pd_.characters.picture = next.characters.picture;
                pd_.characters.sex = next.characters.sex;
                if (menu_) {
                    // Set k - 1 has new content, and counted from 0 that is picture k - 2. With d
                    // = 3 and last = 6, pictures 2, 3 and 4 are repainted and the one at the end
                    // is removed.
                    for (int k = d + 1; k <= last; ++k) menu_->repaint_picture(k - 2);
                    menu_->remove_last_picture();
                }
                pd_.characters.count -= 1;
                show_message_box(this,
                                 QCoreApplication::translate("Kavalo", "画像情報を削除しました。"),
                                 QCoreApplication::translate("Kavalo", "削除完了！"), Buttons::Ok,
                                 Icon::Information);
                rebuild_combo();
                // The deleted number may no longer exist, so the new last set is shown.
                select_combo(set_combo_->count() - 1);
                done = true;
            }
        }
    } else {
        if (show_message_box(
                this,
                QCoreApplication::translate("Kavalo", "画像情報を変更します。よろしいですか？"),
                QCoreApplication::translate("Kavalo", "画像の変更"), Buttons::OkCancel,
                Icon::Exclamation) == Answer::Ok) {
            const int c = chosen_set();
            // Carries just the values that differ from pd_. A member left unset means no change,
            // and the same test decides below what is copied into pd_.
            CharacterSetUpdate u;
            u.set = c;
            bool changed = false;
            const std::string name = ss(name_field_->text());
            if (!name.empty() && name != pd_.characters.name(c)) {
                u.name = name;
                changed = true;
            }
            for (int j = 1; j <= 4; ++j) {
                const std::string path = ss(picture_field(j - 1)->text());
                // An empty field keeps the stored picture; it does not erase it.
                if (path.empty() || path == pd_.characters.picture(c, j)) continue;
                u.pictures[static_cast<size_t>(j - 1)] = path;
                changed = true;
            }
            const int16_t sex = radio(4)->isChecked() ? 1 : 2;
            if (sex != pd_.characters.sex(c)) {
                u.sex = std::to_string(sex);
                changed = true;
            }
            // With nothing changed the write is skipped and counts as done, so the user still gets
            // the closing message. nullopt stands in for the count, because the number of sets
            // stays the same.
            if (!changed || saved(save_with_retry(this, what, [&] {
                    return save_character_sets(pd_, std::nullopt, {u});
                }))) {
                if (u.name) pd_.characters.name(c) = *u.name;
                for (int j = 1; j <= 4; ++j) {
                    const auto& pic = u.pictures[static_cast<size_t>(j - 1)];
                    if (pic) pd_.characters.picture(c, j) = *pic;
                }
                if (u.sex) pd_.characters.sex(c) = sex;
                if (menu_) menu_->repaint_picture(c - 1);
                show_message_box(this,
                                 QCoreApplication::translate("Kavalo", "画像情報を変更しました。"),
                                 QCoreApplication::translate("Kavalo", "変更完了！"), Buttons::Ok,
                                 Icon::Information);
                rebuild_combo();
                select_combo(c - 1);
                done = true;
            }
        }
    }
    // This has to follow select_combo: loading the fields runs the change handlers, and in delete
    // mode on_combo sets the flag directly, so clearing it earlier would leave the tab flagged
    // after a finished save.
    if (done) {
        pd_.load_state = LoadState::MustRead;
        pictures_dirty_ = false;
    }
    // Runs after a cancel or a failed save too; it works from the current count alone.
    closing_steps();
}

// Fits the mode buttons to the number of sets. At 20 adding is off and delete mode is forced, with
// the slot called by hand as in the constructor; below 20 adding is possible again.
void OptionsWindow::closing_steps() {
    group_box(3)->setEnabled(true);
    if (pd_.characters.count > 19) {
        radio(1)->setEnabled(false);
        radio(2)->setChecked(true);
        on_remove_chosen();
        group_box(3)->setEnabled(false);
    } else {
        radio(1)->setEnabled(true);
    }
    // After going from five sets to four the delete button is disabled but may stay checked, the
    // case check_pictures catches.
    radio(2)->setEnabled(pd_.characters.count > 4);
}

// Reports the first empty field and gives it the focus. All nine must be filled because
// apply_lines writes the nine lines together, not just the edited ones.
void OptionsWindow::check_lines(const std::array<QLineEdit*, 9>& fields) {
    for (QLineEdit* f : fields) {
        if (f->text().isEmpty()) {
            input_message(QT_TRANSLATE_NOOP("Kavalo", "コンピュータのセリフを全て入力して下さい！"),
                          f);
            return;
        }
    }
}

void OptionsWindow::check_female_lines() {
    check_lines(female_line_fields_);
}
void OptionsWindow::check_male_lines() {
    check_lines(male_line_fields_);
}

// As for the lines: the seven file names are saved together, so one empty field holds back the
// whole tab. Only emptiness is tested, not whether the file exists.
void OptionsWindow::check_sounds() {
    for (QLineEdit* f : sound_fields_) {
        if (f->text().isEmpty()) {
            input_message(QT_TRANSLATE_NOOP("Kavalo", "サウンド情報を全て入力して下さい！"), f);
            return;
        }
    }
}

namespace {

// True for OK alone. Both strings are untranslated source texts, marked by the callers and looked
// up here.
bool ask_update(QWidget* parent, const char* text, const char* title) {
    return show_message_box(parent, QCoreApplication::translate("Kavalo", text),
                            QCoreApplication::translate("Kavalo", title), Buttons::OkCancel,
                            Icon::Exclamation) == Answer::Ok;
}

}  // namespace

void OptionsWindow::apply_female_lines() {
    apply_lines(false);
}

void OptionsWindow::apply_male_lines() {
    apply_lines(true);
}

// Both line tabs save the same way; `male` picks the tab, its keys and its dirty flag.
void OptionsWindow::apply_lines(bool male) {
    if (!ask_update(this, QT_TRANSLATE_NOOP("Kavalo", "セリフ情報を更新します。よろしいですか？"),
                    QT_TRANSLATE_NOOP("Kavalo", "セリフの更新")))
        return;
    // Collected once before the save, so a repeated attempt writes the same texts and pd_ then
    // receives what was written.
    std::array<std::string, 9> lines;
    for (int n = 1; n <= 9; ++n) {
        QLineEdit* field = male ? male_line_field(n - 1) : female_line_field(n - 1);
        lines[static_cast<size_t>(n - 1)] = ss(field->text());
    }
    // On a failure pd_ and the dirty flag stay untouched: the tab remains pending, and reject()
    // asks before dropping it.
    if (!saved(save_with_retry(this, QCoreApplication::translate("Kavalo", "セリフ情報"),
                               [&] { return save_lines(pd_, male, lines); })))
        return;
    for (int n = 1; n <= 9; ++n) {
        (male ? pd_.lines.male(n) : pd_.lines.female(n)) = lines[static_cast<size_t>(n - 1)];
    }
    show_message_box(this, QCoreApplication::translate("Kavalo", "セリフ情報を変更しました。"),
                     QCoreApplication::translate("Kavalo", "変更完了！"), Buttons::Ok,
                     Icon::Information);
    (male ? male_lines_dirty_ : female_lines_dirty_) = false;
}

void OptionsWindow::apply_sounds() {
    // Declining leaves sounds_dirty_ set, so the next run of apply checks this tab and asks again.
    if (!ask_update(this, QT_TRANSLATE_NOOP("Kavalo", "サウンド情報を更新します。よろしいですか？"),
                    QT_TRANSLATE_NOOP("Kavalo", "サウンドの更新")))
        return;
    std::array<std::string, 7> sounds;
    for (int n = 1; n <= 7; ++n)
        sounds[static_cast<size_t>(n - 1)] = ss(sound_field(n - 1)->text());
    // The same order as in apply_lines: the file first, then pd_, then the message and the flag.
    if (!saved(save_with_retry(this, QCoreApplication::translate("Kavalo", "サウンド情報"),
                               [&] { return save_sounds(pd_, sounds); })))
        return;
    for (int n = 1; n <= 7; ++n) pd_.sounds.file(n) = sounds[static_cast<size_t>(n - 1)];
    show_message_box(this, QCoreApplication::translate("Kavalo", "サウンド情報を変更しました。"),
                     QCoreApplication::translate("Kavalo", "変更完了！"), Buttons::Ok,
                     Icon::Information);
    // Reached only after a successful save; each earlier return leaves the tab pending.
    sounds_dirty_ = false;
}

}  // namespace kavalo
