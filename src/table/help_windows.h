#pragma once
// The ﾍﾙﾌﾟ menu's windows: the rules window (objectName frmTip) and the version window
// (frmAbout). Both are modal, fixed, centred on the screen; Enter and Esc close them.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace kavalo {

// The rules summary: 34 lines joined by CR LF, no line break at the end.
QString rules_text();

class RulesWindow : public QDialog {
    Q_OBJECT
  public:
    explicit RulesWindow(QWidget* parent = nullptr);
    QLabel* text_label() const { return text_label_; }
    QPushButton* ok_button() const { return ok_button_; }

  private:
    QLabel* text_label_;
    QPushButton* ok_button_;
};

class AboutWindow : public QDialog {
    Q_OBJECT
  public:
    explicit AboutWindow(QWidget* parent = nullptr);
    QPushButton* ok_button() const { return ok_button_; }

  private:
    QPushButton* ok_button_;
};

}  // namespace kavalo
