#include "platform/controls/list_box.h"

#include <QAccessible>
#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>

#include "platform/controls/property_values.h"
#include "platform/controls/text_pixmaps.h"

namespace {

// Draws every row at the list box's fixed item height: its text on the base colour, or on the
// highlight when selected.
class RowDelegate final : public QStyledItemDelegate {
  Q_OBJECT

 public:
  RowDelegate(const TListBox& list, QObject* parent) : QStyledItemDelegate(parent), list_(list) {}

  // Rows span the list's whole width.
  QSize sizeHint(const QStyleOptionViewItem& /*option*/,
                 const QModelIndex& /*index*/) const override {
    return {list_.viewport()->width(), list_.ItemHeight()};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const QPalette::ColorGroup group =
        (option.state & QStyle::State_Active) != 0 ? QPalette::Active : QPalette::Inactive;
    const QColor background =
        option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
    const QColor ink =
        option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    pixmaps_.Draw(*painter, option.rect.topLeft(), index.data(Qt::DisplayRole).toString(),
                  option.font, {ink, background, option.rect.size(), TextInset, true});
    if ((option.state & QStyle::State_HasFocus) != 0) {
      QStyleOptionFocusRect focus;
      focus.QStyleOption::operator=(option);
      focus.backgroundColor = background;
      const QWidget* widget = option.widget;
      QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
      style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
  }

 private:
  static constexpr int TextInset = 2;

  const TListBox& list_;
  mutable TextPixmaps pixmaps_;  // a cache: painting changes nothing the list shows
};

}  // namespace

TListBox::TListBox(QWidget* parent) : QListWidget(parent), TControl(this, clWindow) {
  setBackgroundRole(QPalette::Base);  // Color is the colour behind the text
  setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  setAutoScroll(true);  // the current entry is scrolled into view whenever it changes
}

void TListBox::rowsInserted(const QModelIndex& parent, int start, int end) {
  // The rows' painter comes with the first row: an empty list paints none, and a painter set
  // at start would make every start pay for it.
  if (rowPainter_ == nullptr) {
    rowPainter_ = new RowDelegate(*this, this);
    setItemDelegate(rowPainter_);
  }
  QListWidget::rowsInserted(parent, start, end);
  for (int row = start; row <= end; ++row) TellIfLive(item(row)->text().toStdString());
}

bool TListBox::SetProperty(std::string_view name, const LayoutValue& value) {
  if (name == "ItemHeight") {
    SetItemHeight(value.AsInt());
  } else if (name == "Sorted") {
    NamedValue<bool>(name, value, {{"False", false}});  // entries stay in the order added
  } else if (name == "AccessibleLive") {
    SetAccessibleLive(value.AsBool());
  } else {
    return TControl::SetProperty(name, value);
  }
  return true;
}

void TListBox::SetItemIndex(int index) {
  if (index < 0 || index >= count()) {
    setCurrentRow(-1);
    clearSelection();
    return;
  }
  setCurrentRow(index);  // which also scrolls it into view: see the constructor
}

void TListBox::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  if (hasFocus()) {
    QListWidget::currentChanged(current, previous);
  } else {
    // All of QListView's own but its focus event: the selection, the scrolling, the repaint.
    QAbstractItemView::currentChanged(current, previous);  // NOLINT(bugprone-parent-virtual-call)
  }
}

void TListBox::focusInEvent(QFocusEvent* event) {
  QListWidget::focusInEvent(event);
  if (!QAccessible::isActive()) return;
  QTimer::singleShot(0, this, [this] {
    const QModelIndex current = currentIndex();
    if (!hasFocus() || !current.isValid()) return;
    QAccessibleEvent told(this, QAccessible::Focus);
    told.setChild(current.row());  // one column, no header: the entry's row is its index
    QAccessible::updateAccessibility(&told);
  });
}

void TListBox::SetItemHeight(int height) {
  itemHeight_ = height;
  doItemsLayout();
}

#include "list_box.moc"
