// The floor the program's start-up is measured against: a bare Qt Widgets window of the same
// client size holding the same kinds of widgets, placed in code, with no logic and no layout.

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Floor"));
  window.resize(632, 453);
  auto place = [&window](QWidget* widget, int left, int top, int width, int height) {
    widget->setParent(&window);
    widget->setGeometry(left, top, width, height);
    return widget;
  };
  place(new QLabel, 526, 176, 5, 16);
  place(new QLabel, 296, 176, 5, 16);
  place(new QFrame, 296, 16, 137, 137);
  place(new QPushButton(QStringLiteral("Show me")), 456, 16, 129, 25)->hide();
  auto* memo = new QPlainTextEdit(QStringLiteral("There are 86 different\ncombinations"));
  place(memo, 16, 16, 257, 369);
  place(new QListWidget, 296, 200, 145, 209);
  place(new QListWidget, 464, 200, 145, 209)->hide();
  place(new QLabel(QStringLiteral("credit line")), 0, 433, 632, 20);
  window.show();
  return QApplication::exec();
}
