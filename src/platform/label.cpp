#include "platform/label.h"

#include <QEvent>
#include <QFontMetrics>

#include "platform/display.h"

TLabel::TLabel(QWidget* parent) : QLabel(parent), TControl(this) {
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
  repaint();
  SyncWithDisplay();
}

void TLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) AdjustBounds();
}

void TLabel::AdjustBounds() {
  const QFontMetrics metrics(font());
  resize(metrics.horizontalAdvance(text()), metrics.height());
}
