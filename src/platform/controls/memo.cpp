/*
 * Keeps the text as one string in the editor and converts at the edges: SetLines joins its entries
 * with line feeds, Lines splits at them.
 */
#include "platform/controls/memo.h"

#include <QStringList>

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent), TControl(this, clWindow) {
  setBackgroundRole(QPalette::Base);  // Color is the colour behind the text
  setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTabChangesFocus(true);
  document()->setDocumentMargin(1);
}

bool TMemo::SetProperty(std::string_view name, const LayoutValue& value) {
  if (name == "Lines.Strings") {
    SetLines(value.AsTexts());
  } else {
    return TControl::SetProperty(name, value);
  }
  return true;
}

// Word wrap adds no entries, as only line feeds split. An empty memo gives one empty string, not
// an empty vector.
std::vector<std::string> TMemo::Lines() const {
  std::vector<std::string> lines;
  const QStringList shown = toPlainText().split(QLatin1Char('\n'));
  for (const QString& line : shown) {
    lines.push_back(line.toStdString());
  }
  return lines;
}

// Replaces the whole text and its undo history. An entry holding a line feed comes back from Lines
// as two.
void TMemo::SetLines(const std::vector<std::string>& lines) {
  QStringList text;
  for (const std::string& line : lines) text << QString::fromStdString(line);
  setPlainText(text.join(QLatin1Char('\n')));
}
