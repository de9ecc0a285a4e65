#include "platform/button.h"

TButton::TButton(QWidget* parent) : QPushButton(parent), TControl(this) {
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, [this] {
    if (OnClick) OnClick(this);
  });
}
