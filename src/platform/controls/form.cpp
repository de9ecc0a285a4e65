#include "platform/controls/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QWindow>
#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "platform/controls/accessible_notification.h"
#include "platform/controls/property_values.h"
#include "platform/controls/readable_colours.h"

namespace {

constexpr int DesignPixelsPerInch = 96;  // layouts are in pixels at this resolution

// Keeps the scrolled area as large as the visible controls in it reach, so that scroll bars
// appear exactly when the window is smaller than that.
class ScrollRange final : public QObject {
  Q_OBJECT

 public:
  explicit ScrollRange(QWidget& area) : QObject(&area), area_(area) {
    area.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::ChildAdded:
        if (watched == &area_) {
          static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
        }
        break;
      case QEvent::ChildRemoved:
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::ShowToParent:
      case QEvent::HideToParent:
        if (watched != &area_) Recompute();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void Recompute() {
    QSize reach(0, 0);
    const QList<QWidget*> children = area_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* child : children) {
      if (child->isHidden()) continue;
      reach =
          reach.expandedTo(QSize(child->geometry().right() + 1, child->geometry().bottom() + 1));
    }
    area_.setMinimumSize(reach);
  }

  QWidget& area_;
};

}  // namespace

TForm::TForm(QWidget* parent) : QWidget(parent), readerNews_(new AccessibleNotification(*this)) {
  scroller_ = new QScrollArea(this);
  scroller_->setFrameShape(QFrame::NoFrame);
  scroller_->setFocusPolicy(Qt::NoFocus);
  scroller_->setWidgetResizable(true);
  client_ = new QWidget;
  new ScrollRange(*client_);
  scroller_->setWidget(client_);
  paletteFollow_.setSingleShot(true);
  paletteFollow_.setInterval(0);
  connect(&paletteFollow_, &QTimer::timeout, this, &TForm::FollowDesktopPalette);
  // Told after what the activation itself tells readers, the focus included, which Qt and the
  // controls tell in this pass of the event loop, some from timers of their own started after
  // this one: hence one pass more.
  heldNewsRelease_.setSingleShot(true);
  heldNewsRelease_.setInterval(0);
  heldNewsTold_.setSingleShot(true);
  heldNewsTold_.setInterval(0);
  connect(&heldNewsRelease_, &QTimer::timeout, &heldNewsTold_, qOverload<>(&QTimer::start));
  connect(&heldNewsTold_, &QTimer::timeout, this, [this] {
    activationTold_ = true;
    if (!heldNews_.empty()) TellReaders(std::exchange(heldNews_, {}));
  });
}

bool TForm::SetProperty(std::string_view name, const LayoutValue& value) {
  if (name == "Left") {
    designBounds_.moveLeft(value.AsInt());
  } else if (name == "Top") {
    designBounds_.moveTop(value.AsInt());
  } else if (name == "Width") {
    designBounds_.setWidth(value.AsInt());
  } else if (name == "Height") {
    designBounds_.setHeight(value.AsInt());
  } else if (name == "ClientWidth") {
    resize(value.AsInt(), height());
  } else if (name == "ClientHeight") {
    resize(width(), value.AsInt());
  } else if (name == "Caption") {
    SetCaption(value.AsText());
  } else if (name == "Color") {
    color_ = ColorValue(name, value);  // applied once the window's properties are loaded
  } else if (name == "Position") {
    position_ = NamedValue<TPosition>(
        name, value, {{"poDesigned", poDesigned}, {"poDesktopCenter", poDesktopCenter}});
  } else if (name == "PixelsPerInch") {
    // The desktop's own scaling takes the layout from its design resolution to the screen's.
    if (value.AsInt() != DesignPixelsPerInch) UnsupportedValue(name, value);
  } else if (name == "TextHeight") {
    value.AsInt();  // the design's text height; scaling is the desktop's, as above
  } else if (!SetFontProperty(font_, name, value)) {
    return false;
  }
  return true;
}

EventSlot TForm::Event(std::string_view name) {
  if (name == "OnActivate") return &OnActivate;
  if (name == "OnCloseQuery") return &OnCloseQuery;
  return {};
}

void TForm::InsertControl(TControl& control) {
  controls_.push_back(&control);
  control.ApplyColours(Colours());
}

void TForm::PropertiesLoaded() {
  // Before any control exists, so that each is created with the window's font and colours
  // instead of having them handed down afterwards.
  setFont(font_.ToQFont());
  ApplyOwnColours();
}

void TForm::ApplyOwnColours() {
  QPalette palette;  // the rest is inherited from the desktop's
  SetReadableColours(palette, QApplication::palette(this), font_.Color, QPalette::WindowText,
                     color_, QPalette::Window);
  setPalette(palette);
}

void TForm::FollowDesktopPalette() {
  ApplyOwnColours();
  // What the window is made of besides its controls (scroll areas, viewports, scroll bars)
  // takes its colours from them, whatever a desktop tool handed it.
  std::set<const QWidget*> controls;
  for (const TControl* control : controls_) controls.insert(&control->Widget());
  const QList<QWidget*> widgets = findChildren<QWidget*>();
  for (QWidget* widget : widgets) {
    if (!controls.contains(widget) && widget->testAttribute(Qt::WA_SetPalette)) {
      widget->setPalette(QPalette());
    }
  }
  for (TControl* control : controls_) control->ApplyColours(Colours());
}

void TForm::Loaded() {
  for (TControl* control : controls_) {
    if (control->Align() == alBottom) DockBottom(*control);
  }
  ApplyTabOrder();
}

void TForm::DockBottom(TControl& control) {
  QWidget& widget = control.Widget();
  widget.setParent(this);
  widget.setFixedHeight(widget.height());
  docked_.push_back(&widget);
  ArrangeClientArea();
}

void TForm::ApplyTabOrder() {
  // By tab order, and controls of the same one in the order they were made. (Not by
  // std::stable_sort: with libstdc++ 12, clang warns of the deprecated buffer it uses.)
  std::multimap<int, TControl*> byTabOrder;
  for (TControl* control : controls_) {
    if (control->TabStop() && (control->Widget().focusPolicy() & Qt::TabFocus)) {
      byTabOrder.emplace(control->TabOrder(), control);
    }
  }
  tabCycle_.clear();
  for (const auto& [order, control] : byTabOrder) tabCycle_.push_back(control);
  for (std::size_t i = 1; i < tabCycle_.size(); ++i) {
    QWidget::setTabOrder(&tabCycle_[i - 1]->Widget(), &tabCycle_[i]->Widget());
  }
}

void TForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ArrangeClientArea();
}

void TForm::ArrangeClientArea() {
  // Docked controls stack up from the bottom edge at the full width, the first lowest; the
  // scrolled controls take what is left.
  int bottom = height();
  for (QWidget* widget : docked_) {
    bottom -= widget->height();
    widget->setGeometry(0, bottom, width(), widget->height());
  }
  scroller_->setGeometry(0, 0, width(), std::max(0, bottom));
}

bool TForm::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) ActivateOnce();
  const bool handled = QWidget::event(event);
  // The desktop's palette changed while the program runs: the colours are worked out anew.
  if (event->type() == QEvent::ApplicationPaletteChange) FollowDesktopPalette();
  // A desktop tool may go on to hand every widget its palette after telling it of a theme
  // change: the colours are worked out again once it is done.
  if (event->type() == QEvent::ThemeChange) paletteFollow_.start();
  if (event->type() == QEvent::WindowActivate && !activationTold_) heldNewsRelease_.start();
  return handled;
}

void TForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shownBefore_) return;
  shownBefore_ = true;
  // Focus goes to the first visible control in tab order, as when the window is activated.
  if (focusWidget() == nullptr) {
    const auto first = std::find_if(tabCycle_.begin(), tabCycle_.end(),
                                    [](const TControl* control) { return control->Visible(); });
    if (first != tabCycle_.end()) (*first)->Widget().setFocus(Qt::ActiveWindowFocusReason);
  }
  ActivateOnce();
}

void TForm::ActivateOnce() {
  if (activated_) return;
  activated_ = true;
  if (OnActivate) OnActivate(this);
}

void TForm::setVisible(bool visible) {
  // Before the window exists: a position given then is the frame's (the window system keeps
  // the frame's corner there), and the first size goes out with the window itself. The frame
  // is not known yet: allow for the one the design was drawn with.
  const bool first = visible && !placed_;
  if (first) {
    placed_ = true;
    designClient_ = size();
    FitAndPlace((designBounds_.size() - designClient_).expandedTo(QSize(0, 0)));
  }
  QWidget::setVisible(visible);
  // Where the toolkit knows the frame once the window is shown (Qt's own title bar on Wayland),
  // nothing of the window has been drawn yet: the first size allows for the real frame instead.
  // On X the frame is the window manager's, known only once it has taken the window, after the
  // first size has gone out.
  if (first && windowHandle() != nullptr &&
      QGuiApplication::platformName() != QLatin1String("xcb")) {
    const QMargins frame = windowHandle()->frameMargins();
    if (!frame.isNull()) {
      FitAndPlace(QSize(frame.left() + frame.right(), frame.top() + frame.bottom()));
    }
  }
}

void TForm::FitAndPlace(QSize frame) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  // Never larger than the screen's free area, frame included: the scroll bars show the rest.
  resize(
      designClient_.boundedTo(screen->availableGeometry().size() - frame).expandedTo(QSize(1, 1)));
  if (position_ == poDesigned) {
    move(designBounds_.topLeft());
    return;
  }
  // Centred over the whole desktop spanning all monitors, never off its top-left corner.
  move(DesktopCentre(screen->virtualGeometry().size(), size() + frame));
}

QPoint DesktopCentre(QSize desktop, QSize outer) {
  return {std::max(0, (desktop.width() - outer.width()) / 2),
          std::max(0, (desktop.height() - outer.height()) / 2)};
}

void TForm::closeEvent(QCloseEvent* event) {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  if (!canClose) {
    event->ignore();
    return;
  }
  event->accept();
  emit Closed();
}

void TForm::TellReaders(const std::string& text) {
  if (!activationTold_) {
    heldNews_ = text;
    return;
  }
  readerNews_->Tell(QString::fromStdString(text));
}

#include "form.moc"
