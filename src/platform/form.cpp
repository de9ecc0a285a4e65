/*
 * Implements the window's one-time placing, its activation notice and its closing. The first show
 * places the window, sets the focus and then raises OnActivate, unless an activation event came
 * earlier; two flags keep these steps from repeating when the window is hidden and shown again.
 */
#include "platform/form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "platform/application.h"

TForm::TForm(QWidget* parent) : QWidget(parent) {}

void TForm::SetDesignBounds(int left, int top, int outerWidth, int outerHeight) {
  designBounds_ = QRect(left, top, outerWidth, outerHeight);
}

void TForm::SetColor(TColor color) {
  QPalette palette = this->palette();
  // Colours are resolved against the current palette, then stored as fixed entries in it.
  palette.setColor(QPalette::Window, color.Resolve(palette));
  setPalette(palette);
}

void TForm::SetFont(const TFont& font) {
  setFont(font.ToQFont());
  QPalette palette = this->palette();
  palette.setColor(QPalette::WindowText, font.Color.Resolve(palette));
  setPalette(palette);
}

bool TForm::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) ActivateOnce();
  return QWidget::event(event);
}

void TForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shownBefore_) return;
  shownBefore_ = true;
  PlaceOnFirstShow();
  // Focus goes to the first control in tab order, as when the window is activated.
  if (focusWidget() == nullptr) focusNextPrevChild(true);
  ActivateOnce();
}

void TForm::ActivateOnce() {
  if (activated_) return;
  // Set before the handler runs, so an activation caused by the handler itself does not raise it
  // again.
  activated_ = true;
  if (OnActivate) OnActivate(this);
}

void TForm::PlaceOnFirstShow() {
  if (position_ == poDesigned) {
    move(designBounds_.topLeft());
    return;
  }
  // Centred over the whole desktop spanning all monitors, worked out from the design's outer
  // size, never off its top-left corner.
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect desktop = screen->virtualGeometry();
  // On a 1920 wide desktop an 800 wide window goes to x = 560; one 2000 wide would get -40 and is
  // held at 0.
  move(std::max(0, (desktop.width() - designBounds_.width()) / 2),
       std::max(0, (desktop.height() - designBounds_.height()) / 2));
}

void TForm::closeEvent(QCloseEvent* event) {
  bool canClose = true;
  // The handler vetoes by clearing canClose; without a handler the window closes.
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  if (!canClose) {
    event->ignore();
    return;
  }
  event->accept();
  if (Application != nullptr && Application->MainForm() == this) Application->Terminate();
}
