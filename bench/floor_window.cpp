// The floor the program's start-up is measured against: the program's first frame written the
// most direct way in Qt Widgets. The same texts, fonts, colours, positions and icon, the grid's
// numbers painted in a plain paintEvent; no layer, no stored layout, no game logic, and nothing
// of the program linked. It pays only what a careful plain Qt program would: its icon, say, is
// read as the PNG it is, since a guessed format loads every image plug-in to ask it.

#include <QApplication>
#include <QFrame>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <array>

#include "bench/floor_places.h"
#include "bench/floor_texts.h"

namespace {

constexpr int Side = 4;
constexpr std::array<int, Side * Side> Numbers{16, 3, 2, 13, 5, 10, 11, 8,
                                               9,  6, 7, 12, 4, 15, 14, 1};

QFont Face(int pixels, bool bold, bool underline) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixels);
  font.setBold(bold);
  font.setUnderline(underline);
  return font;
}

class Square final : public QFrame {
 public:
  explicit Square(QWidget* parent) : QFrame(parent), numbers_(Face(11, true, false)) {
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QFrame::paintEvent(event);
    constexpr int Cell = layout::Cell;
    constexpr int Pitch = Cell + 1;  // a cell and the line right of or below it
    constexpr int Lines = Side * Pitch;
    QPainter painter(this);
    const QRect inside = contentsRect();
    painter.fillRect(inside, Qt::white);
    painter.translate(inside.topLeft());
    for (int i = 1; i <= Side; ++i) {
      painter.fillRect(i * Pitch - 1, 0, 1, Lines, QColor(192, 192, 192));
      painter.fillRect(0, i * Pitch - 1, Lines, 1, QColor(192, 192, 192));
    }
    painter.setFont(numbers_);
    painter.setPen(Qt::black);
    for (int cell = 0; cell < Side * Side; ++cell) {
      const QRect face(cell % Side * Pitch, cell / Side * Pitch, Cell, Cell);
      painter.drawText(face.adjusted(6, 6, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                       QString::number(Numbers[cell]));
    }
  }

 private:
  QFont numbers_;
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QGuiApplication::setDesktopFileName(QString::fromUtf8(DesktopEntry));
  QImageReader icon(QStringLiteral(":/icon.png"), "PNG");
  icon.setAutoDetectImageFormat(false);
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon.read())));

  QWidget window;
  window.setWindowTitle(QStringLiteral("Velmor's Magic Square"));
  window.setFont(Face(13, true, false));
  window.resize(layout::Client);
  const QSize desktop = QGuiApplication::primaryScreen()->virtualGeometry().size();
  window.move((desktop.width() - layout::Window.width()) / 2,
              (desktop.height() - layout::Window.height()) / 2);

  // The find's number and the message, empty at the start.
  for (const QRect& place : {layout::Label1, layout::Msglbl}) {
    auto* label = new QLabel(&window);
    label->setGeometry(place);
  }
  auto* square = new Square(&window);
  square->setGeometry(layout::Grid1);
  square->setAccessibleName(QStringLiteral("Magic square"));
  auto* show = new QPushButton(QStringLiteral("Show me"), &window);
  show->setGeometry(layout::ShowBtn);
  show->hide();

  auto* memo = new QPlainTextEdit(&window);
  memo->setGeometry(layout::Memo1);
  memo->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->document()->setDocumentMargin(1);
  QPalette yellow = memo->palette();
  yellow.setColor(QPalette::Base, Qt::yellow);
  memo->setPalette(yellow);
  memo->setPlainText(QString::fromUtf8(InstructionsText));

  for (const QRect& place : {layout::ListBox1, layout::ListBox2}) {
    auto* list = new QListWidget(&window);
    list->setGeometry(place);
    list->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    if (place == layout::ListBox2) list->hide();  // all solutions, shown by the walk
  }

  auto* credit = new QLabel(QString::fromUtf8(CreditText), &window);
  credit->setGeometry(layout::StaticText1);
  credit->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  credit->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  credit->setFont(Face(13, false, true));
  QPalette blue = credit->palette();
  blue.setColor(QPalette::WindowText, Qt::blue);
  credit->setPalette(blue);
  credit->setCursor(Qt::PointingHandCursor);

  window.show();
  square->setFocus();
  return QApplication::exec();
}
