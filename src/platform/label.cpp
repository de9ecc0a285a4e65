/*
 * Keeps a label's size in step with its text and font. SetCaption, the AutoSize property and font
 * changes all lead to AdjustBounds, which does nothing while automatic sizing is off.
 */
#include "platform/label.h"

#include <QEvent>
#include <QFontMetrics>

#include "platform/display.h"
#include "platform/layout_names.h"

TLabel::TLabel(QWidget* parent) : QLabel(parent), TControl(this) {
  // Without this Qt would guess the format and could render a caption holding tags as rich text.
  setTextFormat(Qt::PlainText);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Window);
  setFocusPolicy(Qt::NoFocus);
  setMargin(0);
  setIndent(0);
}

void TLabel::SetCaption(const std::string& caption) {
  setText(QString::fromStdString(caption));
  AdjustBounds();
}

void TLabel::Update() {
  // repaint() paints at once, where QLabel's update() would only queue it; the sync then waits for
  // the X server.
  repaint();
  SyncWithDisplay();
}

bool TLabel::SetProperty(std::string_view name, const LayoutValue& value) {
  if (name == "Caption") {
    SetCaption(value.AsText());
  } else if (name == "AutoSize") {
    autoSize_ = value.AsBool();
    AdjustBounds();
  } else if (name == "Transparent") {
    // Inverted: a transparent label is one that does not fill its background.
    setAutoFillBackground(!value.AsBool());
  } else {
    return TControl::SetProperty(name, value);
  }
  return true;
}

void TLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) AdjustBounds();
}

void TLabel::AdjustBounds() {
  if (!autoSize_) return;
  const QFontMetrics metrics(font());
  // An empty label keeps the size of a blank, so it never collapses to nothing.
  resize(metrics.horizontalAdvance(text().isEmpty() ? QStringLiteral(" ") : text()),
         metrics.height());
}
