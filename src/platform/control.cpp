#include "platform/control.h"

void TControl::SetFont(const TFont& font) {
  widget_.setFont(font.ToQFont());
  QPalette palette = widget_.palette();
  palette.setColor(widget_.foregroundRole(), font.Color.Resolve(palette));
  widget_.setPalette(palette);
}

void TControl::SetColor(TColor color) {
  QPalette palette = widget_.palette();
  palette.setColor(widget_.backgroundRole(), color.Resolve(palette));
  widget_.setPalette(palette);
}
