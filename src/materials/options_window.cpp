#include "materials/options_window.h"

#include <QComboBox>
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
#include "materials/message.h"
#include "materials/start_menu.h"
#include "settings/settings.h"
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
    State validate(QString& input, int&) const override {
        return ansi_byte_length(ss(input)) <= 8 ? Acceptable : Invalid;
    }
};

constexpr int kRowStep = 26;

const char* const kPictureLabels[4] = {"プレイ中顔表示用：", "ﾌﾟﾚｲﾔｰが１位のとき表示用：",
                                       "ｺﾝﾋﾟｭｰﾀが１位のとき表示用：", "ﾊｲｽｺｱorﾗﾝｸｲﾝのとき表示用："};
const char* const kLineLabels[9] = {"カン、ポン、チーするとき：",
                                    "チートイツのとき：",
                                    "７を出すとき：",
                                    "場に付けるとき：",
                                    "上がるとき：",
                                    "１位のとき：",
                                    "２位のとき：",
                                    "３位のとき：",
                                    "４位のとき："};
const char* const kSoundLabels[7] = {"ＢＧＭ：",
                                     "勝った時：",
                                     "負けた時：",
                                     "１位の時：",
                                     "２位以下の時：",
                                     "１位の時のボイス：",
                                     "２位以下の時のボイス："};

QLabel* label(QWidget* parent, const char* text, int x, int y, int w) {
    auto* l = new QLabel(u8(text), parent);
    l->setGeometry(x, y, w, 22);
    return l;
}

QGroupBox* frame(QWidget* parent, const QString& name, const char* caption, QRect r) {
    auto* f = new QGroupBox(u8(caption), parent);
    f->setObjectName(name);
    f->setGeometry(r);
    return f;
}

}  // namespace

OptionsMemory& options_memory() {
    static OptionsMemory memory;
    return memory;
}

frmOptions::frmOptions(ProgramData& pd, frmspl5* menu, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      pd_(pd),
      menu_(menu),
      mem_(options_memory()) {
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(u8("ｵﾌﾟｼｮﾝの設定"));
    setFont(japanese_font(kPGothic, 9));
    setFixedSize(549, 377);

    SSTab1_ = new QTabWidget(this);
    SSTab1_->setObjectName(QStringLiteral("SSTab1"));
    SSTab1_->setGeometry(6, 6, 537, 328);
    const char* const captions[4] = {"画像", "セリフ女性", "セリフ男性", "サウンド"};
    std::array<QWidget*, 4> pages{};
    for (int t = 0; t < 4; ++t) {
        pages[static_cast<size_t>(t)] = new QWidget;
        SSTab1_->addTab(pages[static_cast<size_t>(t)], u8(captions[t]));
    }
    build_picture_tab(pages[0]);
    build_lines_tab(pages[1], Text11_, "Text11");
    build_lines_tab(pages[2], Text12_, "Text12");
    build_sound_tab(pages[3]);

    cmdOK_ = new QPushButton(u8("適用"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setGeometry(333, 342, 100, 28);
    cmdOK_->setAutoDefault(false);
    cmdCancel_ = new QPushButton(u8("終了"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->setGeometry(441, 342, 100, 28);
    cmdCancel_->setAutoDefault(false);
    connect(cmdOK_, &QPushButton::clicked, this, &frmOptions::on_apply);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmOptions::reject);

    for (int i = 0; i < 9; ++i) {
        connect(Text11_[static_cast<size_t>(i)], &QLineEdit::textChanged, this,
                [this, i](const QString& t) {
                    if (ss(t) == pd_.kotoba(i + 1)) return;
                    cmdOK_->setEnabled(true);
                    female_lines_dirty_ = true;
                });
        connect(Text12_[static_cast<size_t>(i)], &QLineEdit::textChanged, this,
                [this, i](const QString& t) {
                    if (ss(t) == pd_.kotoba2(i + 1)) return;
                    cmdOK_->setEnabled(true);
                    male_lines_dirty_ = true;
                });
    }
    for (int i = 0; i < 7; ++i) {
        connect(Text20_[static_cast<size_t>(i)], &QLineEdit::textChanged, this,
                [this, i](const QString& t) {
                    if (ss(t) == pd_.oto(i + 1)) return;
                    cmdOK_->setEnabled(true);
                    sounds_dirty_ = true;
                });
    }

    // The load of the window.
    cmdOK_->setEnabled(false);
    SSTab1_->setCurrentIndex(mem_.options_tab);
    pictures_dirty_ = female_lines_dirty_ = male_lines_dirty_ = sounds_dirty_ = false;
    Label1_->setText(u8("追加する画像を指定してください。"));
    fraSample1_->setEnabled(true);
    Frame(3)->setEnabled(true);
    Frame(2)->setEnabled(false);
    if (pd_.ninzu < 20) {
        Option(1)->setEnabled(true);
    } else {
        Option(1)->setEnabled(false);
        Option(2)->setChecked(true);
        on_option2();
        Frame(3)->setEnabled(false);
    }
    Option(2)->setEnabled(pd_.ninzu > 4);
    rebuild_combo();
    for (int n = 1; n <= 9; ++n) {
        Text11(n - 1)->setText(qs(pd_.kotoba(n)));
        Text12(n - 1)->setText(qs(pd_.kotoba2(n)));
    }
    for (int n = 1; n <= 7; ++n) Text20(n - 1)->setText(qs(pd_.oto(n)));
    center_on_screen(this);
}

QLineEdit* frmOptions::field(QWidget* parent, const QString& name, int x, int y, int w) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(x, y, w, 22);
    e->installEventFilter(this);
    return e;
}

void frmOptions::build_picture_tab(QWidget* page) {
    frame_[1] = frame(page, "Frame1", "区分", QRect(6, 4, 206, 48));
    const char* const modes[3] = {"追加", "削除", "変更"};
    for (int n = 1; n <= 3; ++n) {
        auto* o = new QRadioButton(u8(modes[n - 1]), frame_[1]);
        o->setObjectName(QStringLiteral("Option%1").arg(n));
        o->setGeometry(10 + (n - 1) * 64, 20, 60, 22);
        option_[static_cast<size_t>(n)] = o;
    }
    Option(1)->setChecked(true);
    connect(Option(1), &QRadioButton::clicked, this, &frmOptions::on_option1);
    connect(Option(2), &QRadioButton::clicked, this, &frmOptions::on_option2);
    connect(Option(3), &QRadioButton::clicked, this, &frmOptions::on_option3);

    frame_[2] = frame(page, "Frame2", "画像№", QRect(218, 4, 190, 48));
    Combo1_ = new QComboBox(frame_[2]);
    Combo1_->setObjectName(QStringLiteral("Combo1"));
    Combo1_->setGeometry(8, 19, 174, 22);
    connect(Combo1_, &QComboBox::activated, this, &frmOptions::on_combo);

    Label1_ = new QLabel(page);
    Label1_->setObjectName(QStringLiteral("Label1"));
    Label1_->setFont(japanese_font(kPGothic, 9, true));
    Label1_->setGeometry(10, 58, 510, 20);

    fraSample1_ = frame(page, "fraSample1", "画像の指定", QRect(6, 80, 519, 134));
    for (int i = 0; i < 4; ++i) {
        const int y = 20 + i * 27;
        label(fraSample1_, kPictureLabels[i], 10, y, 176);
        Text1_[static_cast<size_t>(i)] =
            field(fraSample1_, QStringLiteral("Text1(%1)").arg(i), 188, y, 286);
        auto* b = new QPushButton(QStringLiteral("..."), fraSample1_);
        b->setObjectName(QStringLiteral("Command1(%1)").arg(i));
        b->setGeometry(478, y, 32, 22);
        b->setAutoDefault(false);
        Command1_[static_cast<size_t>(i)] = b;
        connect(Text1(i), &QLineEdit::textChanged, this, &frmOptions::on_text1_changed);
        connect(b, &QPushButton::clicked, this, [this, i] { open_picture_chooser(i); });
    }

    frame_[3] = frame(page, "Frame3", "性別", QRect(6, 220, 206, 48));
    option_[4] = new QRadioButton(u8("女性"), frame_[3]);
    option_[4]->setObjectName(QStringLiteral("Option4"));
    option_[4]->setGeometry(10, 20, 70, 22);
    option_[5] = new QRadioButton(u8("男性"), frame_[3]);
    option_[5]->setObjectName(QStringLiteral("Option5"));
    option_[5]->setGeometry(84, 20, 70, 22);
    Option(4)->setChecked(true);

    frame_[4] = frame(page, "Frame4", "名前（全角４文字以内）", QRect(218, 220, 190, 48));
    Text5_ = field(frame_[4], QStringLiteral("Text5"), 8, 19, 120);
    Text5_->setValidator(new NameBytesValidator(Text5_));
    connect(Text5_, &QLineEdit::textChanged, this, &frmOptions::on_text5_changed);
}

void frmOptions::build_lines_tab(QWidget* page, std::array<QLineEdit*, 9>& fields,
                                 const char* name) {
    QGroupBox* during = frame(page, {}, "プレイ中のセリフ", QRect(6, 4, 519, 156));
    QGroupBox* after = frame(page, {}, "プレイ後のセリフ", QRect(6, 164, 519, 130));
    for (int i = 0; i < 9; ++i) {
        QGroupBox* f = i < 5 ? during : after;
        const int y = 20 + (i < 5 ? i : i - 5) * kRowStep;
        label(f, kLineLabels[i], 10, y, 170);
        fields[static_cast<size_t>(i)] =
            field(f, QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i), 182, y, 326);
    }
}

void frmOptions::build_sound_tab(QWidget* page) {
    QGroupBox* outer = frame(page, {}, "サウンドの指定", QRect(6, 4, 519, 268));
    QGroupBox* during = frame(outer, {}, "プレイ中のサウンド", QRect(8, 20, 503, 102));
    QGroupBox* after = frame(outer, {}, "プレイ終了後のサウンド", QRect(8, 130, 503, 128));
    for (int i = 0; i < 7; ++i) {
        QGroupBox* f = i < 3 ? during : after;
        const int y = 20 + (i < 3 ? i : i - 3) * kRowStep;
        label(f, kSoundLabels[i], 10, y, 150);
        Text20_[static_cast<size_t>(i)] =
            field(f, QStringLiteral("Text20(%1)").arg(i), 162, y, 294);
        auto* b = new QPushButton(QStringLiteral("..."), f);
        b->setObjectName(QStringLiteral("Command5(%1)").arg(i));
        b->setGeometry(460, y, 32, 22);
        b->setAutoDefault(false);
        Command5_[static_cast<size_t>(i)] = b;
        connect(b, &QPushButton::clicked, this, [this, i] { open_sound_chooser(i); });
    }
}

bool frmOptions::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        // Select from the start, at most 100 characters, once the click has placed the cursor.
        QPointer<QLineEdit> edit = qobject_cast<QLineEdit*>(watched);
        if (edit) {
            QTimer::singleShot(0, edit, [edit] {
                if (edit) edit->setSelection(0, std::min<int>(100, edit->text().size()));
            });
        }
    }
    return QDialog::eventFilter(watched, e);
}

frmOptions::Mode frmOptions::mode() const {
    if (Option(2)->isChecked()) return Mode::Delete;
    if (Option(3)->isChecked()) return Mode::Change;
    return Mode::Add;
}

int frmOptions::chosen_set() const {
    return Combo1_->currentIndex() + 1;
}

// --- the mode buttons, the list and the fields

void frmOptions::on_option1() {
    if (pd_.ninzu < 20) {
        Label1_->setText(u8("追加する画像を指定してください。"));
        fraSample1_->setEnabled(true);
        Frame(3)->setEnabled(true);
        Frame(4)->setEnabled(true);
        Frame(2)->setEnabled(false);
    } else {
        show_message(this, u8("これ以上画像は追加できません！"), u8("指定エラー"),
                     MsgButtons::OkCancel, MsgIcon::Exclamation);
    }
}

void frmOptions::on_option2() {
    if (pd_.ninzu > 4) {
        Label1_->setText(u8("削除する画像№を選択してください。"));
        Frame(2)->setEnabled(true);
        fraSample1_->setEnabled(false);
        Frame(3)->setEnabled(false);
        Frame(4)->setEnabled(false);
        cmdOK_->setEnabled(false);
    } else {
        show_message(this, u8("これ以上画像は削除できません！"), u8("指定エラー"),
                     MsgButtons::OkCancel, MsgIcon::Exclamation);
    }
}

void frmOptions::on_option3() {
    Label1_->setText(u8("変更する画像№と画像を指定してください。"));
    Frame(2)->setEnabled(true);
    if (Combo1_->currentIndex() >= 0) {
        fraSample1_->setEnabled(true);
        Frame(3)->setEnabled(true);
        Frame(4)->setEnabled(true);
    }
}

void frmOptions::on_combo(int index) {
    if (index < 0) return;
    fraSample1_->setEnabled(true);
    Frame(3)->setEnabled(true);
    Frame(4)->setEnabled(true);
    const int m = index + 1;
    mem_.option_member = m;
    if (mode() == Mode::Delete) {
        cmdOK_->setEnabled(true);
        pictures_dirty_ = true;
    }
    for (int j = 1; j <= 4; ++j) Text1(j - 1)->setText(qs(pd_.sanka_gazo(m, j)));
    Text5_->setText(qs(pd_.sanka_name(m)));
    (pd_.sanka_sex(m) == 1 ? Option(4) : Option(5))->setChecked(true);
}

void frmOptions::mark_pictures_changed() {
    cmdOK_->setEnabled(true);
    pictures_dirty_ = true;
}

void frmOptions::on_text1_changed(const QString& text) {
    if (text.isEmpty()) return;
    switch (mode()) {
        case Mode::Add:
            mark_pictures_changed();
            break;
        case Mode::Change:
            // Compared with the set's first picture, whichever field changed.
            if (chosen_set() > 0 && ss(text) != pd_.sanka_gazo(chosen_set(), 1))
                mark_pictures_changed();
            break;
        case Mode::Delete:
            break;
    }
}

void frmOptions::on_text5_changed(const QString& text) {
    if (text.isEmpty()) return;
    switch (mode()) {
        case Mode::Add:
            mark_pictures_changed();
            break;
        case Mode::Change:
            if (chosen_set() > 0 && ss(text) != pd_.sanka_name(chosen_set()))
                mark_pictures_changed();
            break;
        case Mode::Delete:
            break;
    }
}

void frmOptions::rebuild_combo() {
    Combo1_->clear();
    for (int n = 1; n <= pd_.ninzu; ++n)
        Combo1_->addItem(QStringLiteral("%1 : %2").arg(n).arg(qs(pd_.sanka_name(n))));
    Combo1_->setCurrentIndex(-1);
}

void frmOptions::select_combo(int position) {
    if (position < 0 || position >= Combo1_->count()) return;
    Combo1_->setCurrentIndex(position);
    on_combo(position);
}

void frmOptions::open_picture_chooser(int i) {
    mem_.chooser_field = i + 1;
    FileChooser chooser(QStringLiteral("Dialog"), u8("画像ファイルの指定"),
                        QStringLiteral("*.bmp;*.jpg;*.jpeg;*.gif"), Text1(i),
                        mem_.chosen_picture(mem_.chooser_field), this);
    chooser.exec();
}

void frmOptions::open_sound_chooser(int i) {
    mem_.chooser_field = i + 1;
    FileChooser chooser(QStringLiteral("Dialog1"), u8("サウンドファイルの指定"),
                        mem_.chooser_field <= 5 ? QStringLiteral("*.mid") : QStringLiteral("*.wav"),
                        Text20(i), mem_.chosen_sound(mem_.chooser_field), this);
    chooser.exec();
}

void frmOptions::reject() {
    mem_.options_tab = SSTab1_->currentIndex();
    QDialog::reject();
}

// --- the apply sequence

void frmOptions::on_apply() {
    input_error_ = false;
    mem_.options_tab = SSTab1_->currentIndex();
    if (pictures_dirty_) {
        SSTab1_->setCurrentIndex(0);
        check_pictures();
        if (!input_error_) apply_pictures();
    }
    if (female_lines_dirty_) {
        SSTab1_->setCurrentIndex(1);
        check_female_lines();
        if (!input_error_) apply_female_lines();
    }
    if (male_lines_dirty_) {
        SSTab1_->setCurrentIndex(2);
        check_male_lines();
        if (!input_error_) apply_male_lines();
    }
    if (sounds_dirty_) {
        SSTab1_->setCurrentIndex(3);
        check_sounds();
        if (input_error_) return;
        apply_sounds();
    }
    if (!input_error_) cmdOK_->setEnabled(false);
}

void frmOptions::input_message(const char* text, QWidget* focus) {
    show_message(this, u8(text), u8("入力エラー"), MsgButtons::Ok, MsgIcon::Exclamation);
    input_error_ = true;
    focus->setFocus();
}

void frmOptions::check_pictures() {
    switch (mode()) {
        case Mode::Add:
            for (int i = 0; i < 4; ++i) {
                if (Text1(i)->text().isEmpty()) {
                    input_message("画像ファイルを指定して下さい！", Text1(i));
                    return;
                }
            }
            if (Text5_->text().isEmpty())
                input_message("プレイヤーの名前を入力して下さい！", Text5_);
            return;
        case Mode::Change: {
            const int c = chosen_set();
            const std::string name = ss(Text5_->text());
            if (c > 0 && !name.empty() && name != pd_.sanka_name(c) && ansi_byte_length(name) >= 9)
                input_message("名前は全角４文字以内で入力して下さい！", Text5_);
            return;
        }
        case Mode::Delete:
            // Deleting mode can outlive the fifth set (the button stays chosen when it is
            // disabled); four sets are the least every window counts on.
            if (pd_.ninzu <= 4) {
                show_message(this, u8("これ以上画像は削除できません！"), u8("指定エラー"),
                             MsgButtons::OkCancel, MsgIcon::Exclamation);
                input_error_ = true;
            }
            return;
    }
}

void frmOptions::apply_pictures() {
    const Mode m = mode();
    // Deleting or changing needs a set shown in the list; without one there is nothing to do.
    if (m != Mode::Add && chosen_set() == 0) return;

    // Each change is written first and shown only once it is in the file.
    bool done = false;
    const QString what = u8("画像情報");
    if (m == Mode::Add) {
        if (show_message(this, u8("画像情報を追加します。よろしいですか？"), u8("画像の追加"),
                         MsgButtons::OkCancel, MsgIcon::Exclamation) == QMessageBox::Ok) {
            const int n = pd_.ninzu + 1;
            CharacterSetUpdate u;
            u.set = n;
            u.name = ss(Text5_->text());
            for (int j = 1; j <= 4; ++j)
                u.pictures[static_cast<size_t>(j - 1)] = ss(Text1(j - 1)->text());
            const int16_t sex = Option(4)->isChecked() ? 1 : 2;
            u.sex = std::to_string(sex);
            if (save_with_retry(this, what, [&] { return save_character_sets(pd_, n, {u}); })) {
                pd_.ninzu = n;
                pd_.sanka_name(n) = *u.name;
                for (int j = 1; j <= 4; ++j)
                    pd_.sanka_gazo(n, j) = *u.pictures[static_cast<size_t>(j - 1)];
                pd_.sanka_sex(n) = sex;
                if (menu_) menu_->add_picture(n - 1);
                show_message(this, u8("画像情報を追加しました。"), u8("追加完了！"), MsgButtons::Ok,
                             MsgIcon::Information);
                rebuild_combo();
                if (mem_.option_member > 0) select_combo(mem_.option_member - 1);
                done = true;
            }
        }
    } else if (m == Mode::Delete) {
        if (show_message(this, u8("画像情報を削除します。よろしいですか？"), u8("画像の削除"),
                         MsgButtons::OkCancel, MsgIcon::Exclamation) == QMessageBox::Ok) {
            const int d = chosen_set();
            const int last = pd_.ninzu;
            // The sets after the deleted one move up by one; the last one is emptied.
            ProgramData next = pd_;
            std::vector<CharacterSetUpdate> sets;
            for (int k = d + 1; k <= last; ++k) {
                next.sanka_name(k - 1) = next.sanka_name(k);
                for (int j = 1; j <= 4; ++j) next.sanka_gazo(k - 1, j) = next.sanka_gazo(k, j);
                next.sanka_sex(k - 1) = next.sanka_sex(k);
                sets.push_back(CharacterSetUpdate::whole(next, k - 1, false));
            }
            sets.push_back(CharacterSetUpdate::whole(next, last, true));
            if (save_with_retry(this, what,
                                [&] { return save_character_sets(pd_, last - 1, sets); })) {
                pd_.sanka_name = next.sanka_name;
                pd_.sanka_gazo = next.sanka_gazo;
                pd_.sanka_sex = next.sanka_sex;
                if (menu_) {
                    for (int k = d + 1; k <= last; ++k) menu_->repaint_picture(k - 2);
                    menu_->remove_last_picture();
                }
                pd_.ninzu -= 1;
                show_message(this, u8("画像情報を削除しました。"), u8("削除完了！"), MsgButtons::Ok,
                             MsgIcon::Information);
                rebuild_combo();
                select_combo(Combo1_->count() - 1);
                done = true;
            }
        }
    } else {
        if (show_message(this, u8("画像情報を変更します。よろしいですか？"), u8("画像の変更"),
                         MsgButtons::OkCancel, MsgIcon::Exclamation) == QMessageBox::Ok) {
            const int c = chosen_set();
            CharacterSetUpdate u;
            u.set = c;
            bool changed = false;
            const std::string name = ss(Text5_->text());
            if (!name.empty() && name != pd_.sanka_name(c)) {
                u.name = name;
                changed = true;
            }
            for (int j = 1; j <= 4; ++j) {
                const std::string path = ss(Text1(j - 1)->text());
                if (path.empty() || path == pd_.sanka_gazo(c, j)) continue;
                u.pictures[static_cast<size_t>(j - 1)] = path;
                changed = true;
            }
            const int16_t sex = Option(4)->isChecked() ? 1 : 2;
            if (sex != pd_.sanka_sex(c)) {
                u.sex = std::to_string(sex);
                changed = true;
            }
            if (!changed || save_with_retry(this, what, [&] {
                    return save_character_sets(pd_, std::nullopt, {u});
                })) {
                if (u.name) pd_.sanka_name(c) = *u.name;
                for (int j = 1; j <= 4; ++j) {
                    const auto& pic = u.pictures[static_cast<size_t>(j - 1)];
                    if (pic) pd_.sanka_gazo(c, j) = *pic;
                }
                if (u.sex) pd_.sanka_sex(c) = sex;
                if (menu_) menu_->repaint_picture(c - 1);
                show_message(this, u8("画像情報を変更しました。"), u8("変更完了！"), MsgButtons::Ok,
                             MsgIcon::Information);
                rebuild_combo();
                select_combo(c - 1);
                done = true;
            }
        }
    }
    if (done) {
        pd_.load_state = 0;
        pictures_dirty_ = false;
    }
    closing_steps();
}

void frmOptions::closing_steps() {
    Frame(3)->setEnabled(true);
    if (pd_.ninzu > 19) {
        Option(1)->setEnabled(false);
        Option(2)->setChecked(true);
        on_option2();
        Frame(3)->setEnabled(false);
    } else {
        Option(1)->setEnabled(true);
    }
    Option(2)->setEnabled(pd_.ninzu > 4);
}

void frmOptions::check_lines(const std::array<QLineEdit*, 9>& fields) {
    for (QLineEdit* f : fields) {
        if (f->text().isEmpty()) {
            input_message("コンピュータのセリフを全て入力して下さい！", f);
            return;
        }
    }
}

void frmOptions::check_female_lines() {
    check_lines(Text11_);
}
void frmOptions::check_male_lines() {
    check_lines(Text12_);
}

void frmOptions::check_sounds() {
    for (QLineEdit* f : Text20_) {
        if (f->text().isEmpty()) {
            input_message("サウンド情報を全て入力して下さい！", f);
            return;
        }
    }
}

namespace {

bool ask_update(QWidget* parent, const char* text, const char* title) {
    return show_message(parent, u8(text), u8(title), MsgButtons::OkCancel, MsgIcon::Exclamation) ==
           QMessageBox::Ok;
}

}  // namespace

void frmOptions::apply_female_lines() {
    if (!ask_update(this, "セリフ情報を更新します。よろしいですか？", "セリフの更新")) return;
    std::array<std::string, 9> lines;
    for (int n = 1; n <= 9; ++n) lines[static_cast<size_t>(n - 1)] = ss(Text11(n - 1)->text());
    if (!save_with_retry(this, u8("セリフ情報"), [&] { return save_lines(pd_, false, lines); }))
        return;
    for (int n = 1; n <= 9; ++n) pd_.kotoba(n) = lines[static_cast<size_t>(n - 1)];
    show_message(this, u8("セリフ情報を変更しました。"), u8("変更完了！"), MsgButtons::Ok,
                 MsgIcon::Information);
    female_lines_dirty_ = false;
}

void frmOptions::apply_male_lines() {
    if (!ask_update(this, "セリフ情報を更新します。よろしいですか？", "セリフの更新")) return;
    std::array<std::string, 9> lines;
    for (int n = 1; n <= 9; ++n) lines[static_cast<size_t>(n - 1)] = ss(Text12(n - 1)->text());
    if (!save_with_retry(this, u8("セリフ情報"), [&] { return save_lines(pd_, true, lines); }))
        return;
    for (int n = 1; n <= 9; ++n) pd_.kotoba2(n) = lines[static_cast<size_t>(n - 1)];
    show_message(this, u8("セリフ情報を変更しました。"), u8("変更完了！"), MsgButtons::Ok,
                 MsgIcon::Information);
    male_lines_dirty_ = false;
}

void frmOptions::apply_sounds() {
    if (!ask_update(this, "サウンド情報を更新します。よろしいですか？", "サウンドの更新")) return;
    std::array<std::string, 7> sounds;
    for (int n = 1; n <= 7; ++n) sounds[static_cast<size_t>(n - 1)] = ss(Text20(n - 1)->text());
    if (!save_with_retry(this, u8("サウンド情報"), [&] { return save_sounds(pd_, sounds); }))
        return;
    for (int n = 1; n <= 7; ++n) pd_.oto(n) = sounds[static_cast<size_t>(n - 1)];
    show_message(this, u8("サウンド情報を変更しました。"), u8("変更完了！"), MsgButtons::Ok,
                 MsgIcon::Information);
    sounds_dirty_ = false;
}

}  // namespace kavalo
