#pragma once
// Fonts of the Japanese user interface. The windows name the two classic Japanese Gothic
// faces; they are mapped to the IPA Gothic faces so every text renders on any machine that
// has fonts-ipafont-gothic, also without another Japanese font.

#include <QFont>

namespace kavalo {

inline constexpr const char* kPGothic = "ＭＳ Ｐゴシック";  // proportional
inline constexpr const char* kGothic = "ＭＳ ゴシック";     // fixed pitch

// Maps the two face names to IPAPGothic and IPAGothic. Idempotent.
void install_font_substitutions();

// Japanese text in the default font (menus, buttons, message boxes, file dialogs) falls back to
// the proportional face, as on a Japanese desktop, instead of to the face fontconfig ranks first
// for Japanese. Needs the application object; call once after it exists.
void prefer_proportional_japanese_fallback();

// A font of the named face (kPGothic or kGothic); installs the substitutions on first use.
QFont japanese_font(const char* faceName, double pointSize, bool bold = false);

// The small font of captions that use the system default (speech window, rules text).
QFont default_ui_font();

}  // namespace kavalo

class QLabel;
class QRect;
class QString;
class QWidget;

namespace kavalo {

// Moves a top-level window so that it stands in the middle of its screen.
void center_on_screen(QWidget* w);

// A cell of the results and ranking tables: plain text, centred, in a sunken one-pixel panel.
QLabel* sunken_label(QWidget* parent, const QString& name, const QRect& geometry,
                     const QFont& font);

}  // namespace kavalo
