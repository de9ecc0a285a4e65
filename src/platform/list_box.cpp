/*
 * Implements a list box on QListWidget whose entries are reached through a small view object that
 * holds only a reference to the widget. The row height is a field of the list box, and the
 * delegate reads it back each time Qt asks for a size hint, so the delegate itself never has to be
 * told of a change. Property names the list box does not handle go on to TControl.
 */
#include "platform/list_box.h"

#include <QStyledItemDelegate>

#include "platform/layout_names.h"

namespace {

// Gives every row the list box's fixed item height.
class FixedHeightDelegate final : public QStyledItemDelegate {
 public:
  FixedHeightDelegate(const TListBox& list, QObject* parent)
      : QStyledItemDelegate(parent), list_(list) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), list_.ItemHeight()};
  }

 private:
  const TListBox& list_;
};

}  // namespace

std::string TListBoxStrings::operator[](int index) const {
  const QListWidgetItem* item = list_.item(index);
  return item != nullptr ? item->text().toStdString() : std::string();
}

int TListBoxStrings::Add(const std::string& text) {
  list_.addItem(QString::fromStdString(text));
  return list_.count() - 1;
}

int TListBoxStrings::IndexOf(std::string_view text) const {
  // A string_view need not end in a null, so its size is passed along.
  const QString wanted = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  for (int i = 0; i < list_.count(); ++i) {
    if (list_.item(i)->text().compare(wanted, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

TListBox::TListBox(QWidget* parent) : QListWidget(parent), TControl(this) {
  setBackgroundRole(QPalette::Base);  // Color is the colour behind the text
  setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  // The view does not own its delegate; the parent argument makes the list box delete it.
  setItemDelegate(new FixedHeightDelegate(*this, this));
}

bool TListBox::SetProperty(std::string_view name, const LayoutValue& value) {
  if (name == "ItemHeight") {
    SetItemHeight(value.AsInt());
  } else if (name == "Sorted") {
    NamedValue<bool>(name, value, {{"False", false}});  // entries stay in the order added
  } else {
    return TControl::SetProperty(name, value);
  }
  return true;
}

void TListBox::SetItemIndex(int index) {
  if (index < 0 || index >= count()) {
    // Qt keeps the current row apart from the selection, so both are reset.
    setCurrentRow(-1);
    clearSelection();
    return;
  }
  setCurrentRow(index);
  scrollToItem(item(index));
}

void TListBox::SetItemHeight(int height) {
  itemHeight_ = height;
  // The delegate now answers differently; a new layout makes the view ask it again.
  doItemsLayout();
}
