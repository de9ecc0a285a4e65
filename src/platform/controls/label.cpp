/*
 * Keeps a label exactly as large as its one line of text: a new caption, a font change and the end
 * of loading all lead to AdjustBounds, which measures the text in the current font.
 */
#include "platform/controls/label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include "platform/controls/paint_alone.h"
#include "platform/desktop/display/display.h"

TLabel::TLabel(QWidget* parent) : QLabel(parent), TCaptionedControl(this) {
  setTextFormat(Qt::PlainText);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Window);
  // With a margin or indent the text would no longer fit the size AdjustBounds gives, which allows
  // for the text alone.
  setFocusPolicy(Qt::NoFocus);
  setMargin(0);
  setIndent(0);
}

void TLabel::ShowCaption(const std::string& caption) {
  setText(QString::fromStdString(caption));
  AdjustBounds();
}

void TLabel::Update() {
  // repaint() is the fallback while PaintAlone cannot paint; either way the painting comes before
  // the wait for the display.
  if (!PaintAlone(*this, rect())) repaint();
  SyncWithDisplay();
}

bool TLabel::SetProperty(std::string_view name, const LayoutValue& value) {
  if (name != "AccessibleRole") return TCaptionedControl::SetProperty(name, value);
  accessibleRole_ = NamedValue<TAccessibleRole>(
      name, value, {{"arStaticText", arStaticText}, {"arStatusBar", arStatusBar}});
  return true;
}

void TLabel::Loaded() {
  TControl::Loaded();
  AdjustBounds();  // the stored size is the designer's; the text decides
}

void TLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) AdjustBounds();
}

void TLabel::AdjustBounds() {
  const QFontMetrics metrics(font());
  // An empty label keeps the size of a blank, so it never collapses to nothing.
  resize(metrics.horizontalAdvance(text().isEmpty() ? QStringLiteral(" ") : text()),
         metrics.height());
}
