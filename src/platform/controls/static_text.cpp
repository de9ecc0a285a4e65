/*
 * Shows a caption that can be clicked, configured by name from a stored layout. The mouse handlers
 * pass presses, releases and double clicks to click_, whose answer on release decides whether
 * OnClick runs.
 */
#include "platform/controls/static_text.h"

#include <QMouseEvent>

#include "platform/controls/property_values.h"

TStaticText::TStaticText(QWidget* parent) : QLabel(parent), TCaptionedControl(this) {
  setTextFormat(Qt::PlainText);
  setFocusPolicy(Qt::NoFocus);
  // It paints its own face, so that its text is read against that and not whatever is below.
  setAutoFillBackground(true);
}

bool TStaticText::SetProperty(std::string_view name, const LayoutValue& value) {
  if (name == "Alignment") {
    setAlignment(NamedValue<Qt::Alignment>(name, value,
                                           {{"taLeftJustify", Qt::AlignLeft | Qt::AlignTop},
                                            {"taCenter", Qt::AlignHCenter | Qt::AlignTop},
                                            {"taRightJustify", Qt::AlignRight | Qt::AlignTop}}));
  } else if (name == "BorderStyle") {
    setFrameStyle(NamedValue<int>(name, value,
                                  {{"sbsNone", QFrame::NoFrame},
                                   {"sbsSingle", QFrame::Box | QFrame::Plain},
                                   {"sbsSunken", QFrame::Panel | QFrame::Sunken}}));
    setLineWidth(1);
  } else {
    return TCaptionedControl::SetProperty(name, value);
  }
  return true;
}

EventSlot TStaticText::Event(std::string_view name) {
  // The slot points at the member itself, so a handler stored through it is the one the release
  // calls. Other names give an empty slot.
  return name == "OnClick" ? EventSlot(&OnClick) : EventSlot();
}

void TStaticText::mousePressEvent(QMouseEvent* event) {
  event->accept();
  click_.Press(*event);
}

void TStaticText::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  // Release is tested first so that click_ hears of every release, even one outside the label or
  // with no handler set.
  if (click_.Release(*event) && rect().contains(event->position().toPoint()) && OnClick) {
    OnClick(this);
  }
}

// Qt sends this in place of the second press, and another release follows it, so click_ must be
// told of it separately.
void TStaticText::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  click_.DoubleClick(*event);
}
