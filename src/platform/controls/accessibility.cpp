#include "platform/controls/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QStringList>
#include <QtGlobal>
#include <mutex>

#include "platform/controls/accessible_notification.h"
#include "platform/controls/form.h"
#include "platform/controls/grid/string_grid_accessible.h"
#include "platform/controls/label.h"
#include "platform/controls/static_text.h"

namespace {

// The window: a frame, which screen readers name by its caption (Qt's own name for a window),
// with its controls' notifications after its child widgets.
class FormAccessible final : public QAccessibleWidget {
 public:
  explicit FormAccessible(TForm& form) : QAccessibleWidget(&form, QAccessible::Window) {}

  int childCount() const override {
    return QAccessibleWidget::childCount() + static_cast<int>(Notifications().size());
  }
  QAccessibleInterface* child(int index) const override {
    const int widgets = QAccessibleWidget::childCount();
    if (index < widgets) return QAccessibleWidget::child(index);
    const QList<QAccessibleInterface*> notifications = Notifications();
    return index - widgets < notifications.size() ? notifications[index - widgets] : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const qsizetype notification = Notifications().indexOf(child);
    if (notification >= 0) return QAccessibleWidget::childCount() + static_cast<int>(notification);
    return QAccessibleWidget::indexOfChild(child);
  }

 private:
  QList<QAccessibleInterface*> Notifications() const { return NotificationsOf(*widget()); }
};

// A label: its text is its name, and its role is what the layout says it is, read whenever a
// reader asks, so that nothing cached before the layout was read can go stale.
class LabelAccessible final : public QAccessibleWidget {
 public:
  explicit LabelAccessible(TLabel& label) : QAccessibleWidget(&label) {}

  QAccessible::Role role() const override {
    return Label().AccessibleRole() == arStatusBar ? QAccessible::StatusBar
                                                   : QAccessible::StaticText;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && Label().accessibleName().isEmpty()) return Label().text();
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    return state;
  }

 private:
  const TLabel& Label() const { return *static_cast<const TLabel*>(widget()); }
};

// A static text that is a mouse target (the credit line): a link to readers, pressed by their
// own commands as by a click, once the program is free to handle one (never inside a sleep).
class LinkAccessible final : public QAccessibleWidget {
 public:
  explicit LinkAccessible(TStaticText& text) : QAccessibleWidget(&text, QAccessible::Link) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return Text().text();
    return QAccessibleWidget::text(t);
  }
  QStringList actionNames() const override {
    return Text().OnClick ? QStringList{pressAction()} : QStringList{};
  }
  void doAction(const QString& action) override {
    if (action != pressAction() || !Text().OnClick || !widget()->isVisible()) return;
    QMetaObject::invokeMethod(
        widget(),
        [text = QPointer<TStaticText>(&Text())] {
          if (text && text->OnClick) text->OnClick(text.data());
        },
        Qt::QueuedConnection);
  }

 private:
  TStaticText& Text() const { return *static_cast<TStaticText*>(widget()); }
};

QAccessibleInterface* ControlsFactory(const QString& className, QObject* object) {
  if (className == QLatin1String(TForm::staticMetaObject.className())) {
    return new FormAccessible(*static_cast<TForm*>(object));
  }
  if (className == QLatin1String(TLabel::staticMetaObject.className())) {
    return new LabelAccessible(*static_cast<TLabel*>(object));
  }
  if (className == QLatin1String(TStaticText::staticMetaObject.className())) {
    return new LinkAccessible(*static_cast<TStaticText*>(object));
  }
  return StringGridAccessible(className, object);
}

// Qt 6.4's item views deny the widgets they hold besides their entries: a list box's interface
// (Qt's QAccessibleTable, private to Qt) has no place among its children for the container of
// its scroll bar, which still names the list as its parent. Asked where that container is in the
// list, as Orca asks whenever the scroll bar moves, Qt answers "nowhere", which a reader copes
// with, and prints this. Neither that interface nor the container's parent can be changed from
// outside Qt short of replacing Qt's whole list interface, so this one message is dropped.
constexpr char DeniedScrollBarContainer[] =
    R"(WARNING QAccessibleTable::indexOfChild Fix my children... QAccessible::Client "")";

QtMessageHandler qtMessages = nullptr;

void DropDeniedScrollBarContainer(QtMsgType type, const QMessageLogContext& context,
                                  const QString& message) {
  if (type == QtWarningMsg && message == QLatin1String(DeniedScrollBarContainer)) return;
  qtMessages(type, context, message);
}

}  // namespace

void InstallControlsAccessibility() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    QAccessible::installFactory(&ControlsFactory);
    qtMessages = qInstallMessageHandler(&DropDeniedScrollBarContainer);
  });
}
