#pragma once
// The end-of-match cut-in screens frmspl3 (match winner), frmSpl4 (the person won) and
// frmspl2 (the person lost): a character picture as background, a band across it at half
// brightness, white text on the band; a click on the background, Enter, Return, Esc or Space
// closes the screen, as a small hint in the bottom-right corner says.

#include <QDialog>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

#include "engine/view.h"

class QLabel;

namespace kavalo {

// Halves every colour byte of the strip x 0-399, y 300-399 (clipped to the image); the
// result is the image in Format_RGB32.
void darken_band(QImage& img);

class CutInWindow : public QDialog {
    Q_OBJECT
  public:
    CutInWindow(QWidget* parent, const CutInScreen& screen, const QString& picturePath);

    // The client area as drawn: picture, band and all (the label stands on top of it).
    const QImage& surface_image() const { return surface_; }
    QWidget* surface_widget() const { return surfaceWidget_; }
    QLabel* label() const { return label_; }
    bool picture_loaded() const { return loaded_; }
    // The hint, painted over the surface (not into surface_image()), in surface coordinates.
    const QString& hint_text() const { return hint_; }
    const QFont& hint_font() const { return hintFont_; }
    QRect hint_rect() const { return hintRect_; }

  protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    QImage surface_;
    QWidget* surfaceWidget_;
    QLabel* label_;
    bool loaded_ = false;
    QString hint_;
    QFont hintFont_;
    QRect hintRect_;
};

// Creates the screen, runs it modally until it is closed, and destroys it.
void show_cutin_modal(QWidget* parent, const CutInScreen& screen, const QString& picturePath);

}  // namespace kavalo
